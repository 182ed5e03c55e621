/*
 * Checks, parses, shifts and formats DateTime values. ParseDateTime scans the server's text with
 * readNumber and readChar, turns zero parts into the zero date and leaves range checks to
 * MakeDate. AddDays and DaysBetween convert dates to a day count with daysFromCivil and back with
 * civilFromDays. Now and FromTimeT go through the C library's local time into fromTm. No state is
 * kept between calls.
 */
#include "values/DateTime.h"

#include <cstdio>

#include <stdexcept>
#include <string>

namespace kex {

namespace {

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month must be 1 to 12 because it indexes the table directly. February gives 29 in 2000 and
    // 28 in 1900, since a century year is a leap year only when divisible by 400.
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's civil-date algorithms).
long long daysFromCivil(long long year, int month, int day)
{
    // The year is counted from March, so January and February belong to the year before and the
    // leap day falls at its end. Traced for 1970-01-01: the year becomes 1969, era 4, yearOfEra
    // 369, dayOfYear 306, dayOfEra 135080, and the result is 0.
    if (month <= 2)
        --year;
    // Floor division, so a negative year lands in the era below zero instead of rounding toward
    // it.
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yearOfEra = year - era * 400;
    const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 146097 is the number of days in a 400-year Gregorian cycle.
    return era * 146097 + dayOfEra - 719468;
}

void civilFromDays(long long days, long long& year, int& month, int& day)
{
    // Reverses the shift in daysFromCivil, so that 0000-03-01 is day 0 again.
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    // monthIndex 0 is March, so indexes 10 and 11 are January and February of the following civil
    // year, which the next line adds back.
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// Reads minDigits to maxDigits decimal digits at pos; false when there are fewer or more.
bool readNumber(std::string_view text, std::size_t& pos, std::size_t maxDigits, std::size_t minDigits, int& value)
{
    const std::size_t start = pos;
    value = 0;
    // Stops after maxDigits digits even when more follow; the test at the return then rejects that
    // case, so "20061-01-01" fails as a four-digit year.
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < maxDigits) {
        value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    const std::size_t count = pos - start;
    return count >= minDigits && !(pos < text.size() && text[pos] >= '0' && text[pos] <= '9');
}

bool readChar(std::string_view text, std::size_t& pos, char c)
{
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

DateTime fromTm(const std::tm& tm)
{
    // tm counts years from 1900 and months from 0.
    return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                    tm.tm_sec > 59 ? 59 : tm.tm_sec}; // a leap second stays within the minute
}

} // namespace

DateTime ZeroDate()
{
    return DateTime{};
}

bool IsZeroDate(const DateTime& value)
{
    return value == ZeroDate();
}

DateTime MakeDate(int year, int month, int day, int hour, int minute, int second)
{
    // The month is tested before daysInMonth runs, so that call never sees a month outside 1 to
    // 12.
    const bool valid = year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1
                       && day <= daysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0
                       && minute <= 59 && second >= 0 && second <= 59;
    if (!valid)
        throw std::invalid_argument("not a valid date and time: " + std::to_string(year) + "-" + std::to_string(month)
                                    + "-" + std::to_string(day) + " " + std::to_string(hour) + ":"
                                    + std::to_string(minute) + ":" + std::to_string(second));
    return DateTime{year, month, day, hour, minute, second};
}

DateTime ParseDateTime(std::string_view serverText)
{
    if (serverText.empty())
        return ZeroDate();
    const auto garbage = [&] {
        return std::invalid_argument("not a date: '" + std::string(serverText) + "'");
    };
    std::size_t pos = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    if (!readNumber(serverText, pos, 4, 4, year) || !readChar(serverText, pos, '-')
        || !readNumber(serverText, pos, 2, 1, month) || !readChar(serverText, pos, '-')
        || !readNumber(serverText, pos, 2, 1, day))
        throw garbage();
    // Without a blank the text must end after the day, which the position test below enforces; the
    // time then stays 00:00:00.
    if (readChar(serverText, pos, ' ')) {
        if (!readNumber(serverText, pos, 2, 1, hour) || !readChar(serverText, pos, ':')
            || !readNumber(serverText, pos, 2, 1, minute) || !readChar(serverText, pos, ':')
            || !readNumber(serverText, pos, 2, 1, second))
            throw garbage();
        if (readChar(serverText, pos, '.')) {
            int fraction = 0;
            // One to nine fraction digits are read only to be skipped. A tenth digit fails the
            // read.
            if (!readNumber(serverText, pos, 9, 1, fraction))
                throw garbage();
        }
    }
    if (pos != serverText.size())
        throw garbage();
    // Tested before MakeDate, which would reject these parts, so "2006-00-15" also reads as the
    // zero date.
    if (year == 0 || month == 0 || day == 0)
        return ZeroDate();
    // A well-formed but impossible date such as 2006-02-30 is reported with the whole input text,
    // not with MakeDate's message.
    try {
        return MakeDate(year, month, day, hour, minute, second);
    } catch (const std::invalid_argument&) {
        throw garbage();
    }
}

DateTime AddDays(const DateTime& value, int days)
{
    long long year = 0;
    int month = 0;
    int day = 0;
    // The day count is long long, so adding any int cannot overflow. Example: 2006-01-31 plus 30
    // days gives 2006-03-02.
    civilFromDays(daysFromCivil(value.year, value.month, value.day) + days, year, month, day);
    if (year < 1 || year > 9999)
        throw std::out_of_range("date out of range: " + std::to_string(days) + " days from year "
                                + std::to_string(value.year));
    return DateTime{static_cast<int>(year), month, day, value.hour, value.minute, value.second};
}

int DaysBetween(const DateTime& a, const DateTime& b)
{
    // Only year, month and day enter the count, so two times on the same day give 0.
    return static_cast<int>(daysFromCivil(b.year, b.month, b.day) - daysFromCivil(a.year, a.month, a.day));
}

DateTime Now()
{
    return FromTimeT(std::time(nullptr));
}

DateTime FromTimeT(std::time_t time)
{
    std::tm tm{};
    // localtime_r applies the workstation's time zone and returns null for a time it cannot
    // express as a tm.
    if (localtime_r(&time, &tm) == nullptr)
        throw std::out_of_range("time outside the calendar: " + std::to_string(static_cast<long long>(time)));
    return fromTm(tm);
}

int YearOf(const DateTime& value)
{
    return value.year;
}

int MonthOf(const DateTime& value)
{
    return value.month;
}

std::string DisplayDateTime(const DateTime& v)
{
    // Checked first, so the zero date shows as the empty text and never as 30.12.1899 0:00:00.
    if (IsZeroDate(v)) return {};
    char text[48];
    std::snprintf(text, sizeof text, "%d.%d.%d %d:%02d:%02d", v.day, v.month, v.year, v.hour, v.minute, v.second);
    return text;
}

} // namespace kex

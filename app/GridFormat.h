#pragma once
// How the grids show what the server returns, the way an accountant reads figures: amounts with a
// decimal comma and blanks between thousands, dates as dd.mm.yyyy, the suite's marker dates as
// nothing, and the columns under Czech captions.
#include <QString>
#include <string_view>

namespace kex::ui {

// An amount with two decimals ("1 434 732 390,12", "-0,50"); a value with more decimals than the
// cents (a quantity, a rate) keeps up to four of them, so nothing is rounded away unseen.
QString GridNumber(double value);

// A date column's text "yyyy-mm-dd" or "yyyy-mm-dd hh:mm:ss" as "dd.mm.yyyy" (with the time when
// `withTime`). The dates that only mark a state (no date, 1900-01-01, the session marker
// 1999-09-09, the boundaries 2002-02-02, 2002-12-12 and the like) show as nothing; a text that is
// no date shows as it is.
QString GridDate(std::string_view text, bool withTime);

// Whether a date is one of the suite's markers rather than a date of a document or a posting.
bool IsMarkerDate(int year, int month, int day);

// The Czech caption of a column the accountant reads (ucet "Účet", md "MD", …); other fields keep
// their name.
QString ColumnCaption(const QString& field);

} // namespace kex::ui

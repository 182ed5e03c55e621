// The code page conversions against the system's iconv: every character and every byte must come
// out as iconv gives it, and whatever iconv refuses must be refused.
#include <gtest/gtest.h>

#include <iconv.h>

#include <optional>
#include <random>
#include <string>

#include "platform/Cp1250.h"

using namespace kex;

namespace {

// Runs one conversion through the system's iconv and gives nullopt whenever iconv stops with an
// error or leaves any input unconverted, so a partial result never counts as a conversion.
std::optional<std::string> viaIconv(const char* to, const char* from, const std::string& in)
{
    iconv_t cd = iconv_open(to, from);
    // No input byte grows to more than four output bytes in either direction, so this buffer never
    // runs short; a three-byte input gets 20 bytes.
    std::string out(in.size() * 4 + 8, '\0');
    char* src = const_cast<char*>(in.data());
    char* dst = out.data();
    size_t srcLeft = in.size(), dstLeft = out.size();
    const bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1) && srcLeft == 0;
    iconv_close(cd);
    if (!ok) return std::nullopt;
    // The distance dst has moved from the start of the buffer is the number of bytes written, so
    // the trailing zeros are cut off.
    out.resize(static_cast<std::size_t>(dst - out.data()));
    return out;
}

// Turns an EncodingError into nullopt so the result compares directly with viaIconv's; any other
// exception still ends the test.
std::optional<std::string> ours(std::string (*convert)(std::string_view), const std::string& in)
{
    try {
        return convert(in);
    } catch (const EncodingError&) {
        return std::nullopt;
    }
}

// Encodes a code point by its range into one to four bytes; U+017D gives 0xC0|5 = 0xC5 and
// 0x80|0x3D = 0xBD. Surrogates are not filtered here, so callers skip them.
std::string utf8Of(char32_t cp)
{
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

TEST(Cp1250, EveryByteAndEveryCharacterConvertsAsIconvConvertsIt)
{
    // Each byte sits between two ASCII letters, so neither end of the text is tested alone.
    for (int b = 1; b < 256; ++b) {
        const std::string in = "x" + std::string(1, static_cast<char>(b)) + "y";
        ASSERT_EQ(ours(Cp1250ToUtf8, in), viaIconv("UTF-8", "CP1250", in)) << "byte " << b;
    }
    for (char32_t cp = 1; cp <= 0x10FFFF; ++cp) {
        // Surrogates are no characters; their encoded forms are tested as malformed input below.
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        // The leading Ž makes each case a two-character text whose first character CP1250 holds.
        const std::string in = "Ž" + utf8Of(cp);
        ASSERT_EQ(ours(Utf8ToCp1250, in), viaIconv("CP1250", "UTF-8", in)) << "code point " << std::hex << static_cast<unsigned long>(cp);
    }
}

TEST(Cp1250, MalformedUtf8IsRefusedWhereIconvRefusesIt)
{
    const std::string cases[] = {
        "\xC5",              // cut off at the end
        "\xC5x",             // cut off inside
        "\xC0\xAF",          // overlong
        "\xE0\x80\xAF",      // overlong
        "\xED\xA0\x80",      // a surrogate
        "\xF4\x90\x80\x80",  // beyond U+10FFFF
        "\x80",              // a continuation byte alone
        "\xFF",
    };
    for (const auto& c : cases) {
        const std::string in = "č" + c;
        EXPECT_EQ(ours(Utf8ToCp1250, in), viaIconv("CP1250", "UTF-8", in));
        // Both sides agreeing is not enough here: each listed case must also be refused.
        EXPECT_FALSE(ours(Utf8ToCp1250, in).has_value());
    }
    // Random byte strings: whatever iconv takes comes out the same, whatever it refuses is refused.
    std::mt19937 random(1250);
    // A fixed seed keeps the 200000 random strings the same on every run.
    std::uniform_int_distribution<int> byte(0x01, 0xFF), length(1, 6);
    for (int i = 0; i < 200000; ++i) {
        std::string in;
        for (int k = length(random); k > 0; --k) in += static_cast<char>(byte(random));
        ASSERT_EQ(ours(Utf8ToCp1250, in), viaIconv("CP1250", "UTF-8", in));
        ASSERT_EQ(ours(Cp1250ToUtf8, in), viaIconv("UTF-8", "CP1250", in));
    }
}

TEST(Cp1250, ARefusalNamesWhereTheTextGoesWrong)
{
    try {
        Utf8ToCp1250("Sušení 😀");
        FAIL() << "no error";
    } catch (const EncodingError& e) {
        // "Sušení " takes 9 bytes (š and í take two each), so the emoji starts at byte 9.
        EXPECT_NE(std::string(e.what()).find("at byte 9 of the text \"Sušení"), std::string::npos) << e.what();
    }
}

} // namespace

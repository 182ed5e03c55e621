#include "platform/Cp1250.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <vector>

namespace kex {
namespace {

bool isAscii(std::string_view s)
{
    // Eight bytes at a time: most texts are plain ASCII and pass through unchanged.
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, s.data() + i, 8);
        if (word & 0x8080808080808080ULL) return false;
    }
    for (; i < s.size(); ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
    return true;
}

// The code page as two tables, taken once from the system's iconv so that both directions agree
// with it: each byte's UTF-8 text (empty where cp1250 has no character) and, by code point, the
// byte that holds it (0 where none does). Every text passes through here, so a conversion is a
// table look-up per character rather than a round through iconv.
struct Tables {
    std::array<std::string, 256> utf8;
    std::vector<unsigned char> byteOf;
};

const Tables& tables()
{
    static const Tables t = [] {
        Tables t;
        iconv_t cd = iconv_open("UTF-8", "CP1250");
        if (cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("The system cannot convert CP1250 to UTF-8.");
        for (int b = 0; b < 256; ++b) {
            char in = static_cast<char>(b);
            char out[8];
            char* src = &in;
            char* dst = out;
            size_t srcLeft = 1, dstLeft = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1))
                t.utf8[static_cast<std::size_t>(b)].assign(out, dst);
        }
        iconv_close(cd);
        for (int b = 0x80; b < 256; ++b) {
            const std::string& s = t.utf8[static_cast<std::size_t>(b)];
            if (s.empty()) continue;
            const auto* u = reinterpret_cast<const unsigned char*>(s.data());
            const std::uint32_t cp = s.size() == 2 ? ((u[0] & 0x1Fu) << 6) | (u[1] & 0x3Fu)
                                                   : ((u[0] & 0x0Fu) << 12) | ((u[1] & 0x3Fu) << 6) | (u[2] & 0x3Fu);
            if (cp >= t.byteOf.size()) t.byteOf.resize(cp + 1, 0);
            t.byteOf[cp] = static_cast<unsigned char>(b);
        }
        return t;
    }();
    return t;
}

[[noreturn]] void refuse(const char* what, std::string_view in, std::size_t at)
{
    throw EncodingError(std::string(what) + " at byte " + std::to_string(at) + " of the text \""
                        + std::string(in.substr(0, 60)) + "\".");
}

// The code point of the well-formed UTF-8 sequence at `i` (advancing `i`), or -1 for a sequence
// that is cut off, overlong, a surrogate or beyond U+10FFFF, as iconv refuses them.
long decode(std::string_view s, std::size_t& i)
{
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const unsigned char c = p[i];
    int length = 0;
    std::uint32_t cp = 0, least = 0;
    if (c >= 0xC2 && c <= 0xDF) length = 2, cp = c & 0x1Fu, least = 0x80;
    else if (c >= 0xE0 && c <= 0xEF) length = 3, cp = c & 0x0Fu, least = 0x800;
    else if (c >= 0xF0 && c <= 0xF4) length = 4, cp = c & 0x07u, least = 0x10000;
    else return -1;
    if (i + static_cast<std::size_t>(length) > s.size()) return -1;
    for (int k = 1; k < length; ++k) {
        const unsigned char n = p[i + static_cast<std::size_t>(k)];
        if ((n & 0xC0) != 0x80) return -1;
        cp = (cp << 6) | (n & 0x3Fu);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    i += static_cast<std::size_t>(length);
    return static_cast<long>(cp);
}

} // namespace

std::string Utf8ToCp1250(std::string_view utf8)
{
    if (isAscii(utf8)) return std::string(utf8);
    const Tables& t = tables();
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        const std::size_t at = i;
        const long cp = decode(utf8, i);
        // Unicode's tag characters carry no text; iconv drops them, and so do we.
        if (cp >= 0xE0000 && cp <= 0xE007F) continue;
        if (cp < 0 || static_cast<std::size_t>(cp) >= t.byteOf.size() || !t.byteOf[static_cast<std::size_t>(cp)])
            refuse("A character that the code page cp1250 cannot hold", utf8, at);
        out += static_cast<char>(t.byteOf[static_cast<std::size_t>(cp)]);
    }
    return out;
}

std::string Cp1250ToUtf8(std::string_view cp1250)
{
    if (isAscii(cp1250)) return std::string(cp1250);
    const Tables& t = tables();
    std::string out;
    out.reserve(cp1250.size() + cp1250.size() / 2);
    for (std::size_t i = 0; i < cp1250.size(); ++i) {
        const auto c = static_cast<unsigned char>(cp1250[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        const std::string& s = t.utf8[c];
        if (s.empty()) refuse("A byte that is not a cp1250 character", cp1250, i);
        out += s;
    }
    return out;
}

} // namespace kex

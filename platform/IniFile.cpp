/*
 * Reads an ini file into an ordered list of sections, each holding its entries, and answers
 * lookups from that list. load drops any earlier contents and strips a UTF-8 byte order mark. It
 * converts text that is not valid UTF-8 from cp1250 when it can, then parses line by line.
 * hasSection, has and value all match names through Impl::same. A section repeated in the file is
 * merged into its first occurrence, and a repeated key keeps its first value.
 */
#include "platform/IniFile.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/Cp1250.h"

namespace kex {

// Sections and keys keep their first spelling for writing and are matched without regard to
// letter case, as Windows does.
struct IniFile::Impl {
    struct Entry {
        std::string key, value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };
    // Sections in the order they first appear; load re-points its current section after each
    // push_back, since appending may move the vector's elements.
    std::vector<Section> sections;

    // Lengths must agree first, then each byte is folded alone with std::tolower: "Abc" matches
    // "aBC" but not "abc ".
    static bool same(std::string_view a, std::string_view b)
    {
        return a.size() == b.size()
               && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                      return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
                  });
    }
    Section* find(std::string_view name)
    {
        for (auto& s : sections)
            if (same(s.name, name)) return &s;
        return nullptr;
    }
    // Scans every section with a matching name, though load merges duplicates so at most one such
    // section exists.
    const Entry* find(std::string_view section, std::string_view key) const
    {
        for (const auto& s : sections)
            if (same(s.name, section))
                for (const auto& e : s.entries)
                    if (same(e.key, key)) return &e;
        return nullptr;
    }
};

IniFile::IniFile() : m_impl(std::make_unique<Impl>()) {}
IniFile::~IniFile() = default;
IniFile::IniFile(IniFile&&) noexcept = default;
IniFile& IniFile::operator=(IniFile&&) noexcept = default;

namespace {

bool validUtf8(const std::string& s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = s[i];
        // n is the count of continuation bytes the lead byte announces: 0 for ASCII, 1 for
        // 110xxxxx, 2 for 1110xxxx, 3 for 11110xxx; any other lead, including a stray 10xxxxxx,
        // gives -1 and fails.
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A sequence running past the end fails: for "\xC3" alone, i=0 and n=1, and 1 >= 1.
        if (n < 0 || i + n >= s.size()) return false;
        for (int k = 1; k <= n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += n + 1;
    }
    return true;
}

std::string trim(std::string_view s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

// A value enclosed in double or single quotes loses that one pair, as the Windows profile
// functions read it: Password="x y" is x y, and ""x"" is "x".
std::string unquote(std::string value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

} // namespace

bool IniFile::load(const std::string& path)
{
    // Clearing first means a failed load leaves an empty file rather than the previous contents,
    // with loaded() false.
    m_impl->sections.clear();
    m_loaded = false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    // Only text that fails the UTF-8 check is converted, so cp1250 bytes that happen to form valid
    // UTF-8 are read as UTF-8.
    if (!validUtf8(text)) {
        try {
            text = Cp1250ToUtf8(text);
        } catch (const EncodingError&) {
            // Not cp1250 either: keep the bytes as they are.
        }
    }
    std::istringstream lines(text);
    std::string line;
    Impl::Section* current = nullptr;
    while (std::getline(lines, line)) {
        std::string t = trim(line);
        if (t.empty() || t[0] == ';' || t[0] == '#') continue;
        // Only a line that both starts with [ and ends with ] names a section; "[a" without the
        // bracket falls through and, having no =, is skipped.
        if (t.front() == '[' && t.back() == ']') {
            std::string name = trim(std::string_view(t).substr(1, t.size() - 2));
            current = m_impl->find(name);
            if (!current) {
                m_impl->sections.push_back({name, {}});
                current = &m_impl->sections.back();
            }
            continue;
        }
        auto eq = t.find('=');
        // Lines without = and key lines before the first section header are dropped.
        if (eq == std::string::npos || !current) continue;
        // The key is split at the first =, so a value may contain = itself: "a=b=c" gives key a
        // and value b=c.
        std::string key = trim(std::string_view(t).substr(0, eq));
        std::string value = unquote(trim(std::string_view(t).substr(eq + 1)));
        bool known = false;
        for (const auto& e : current->entries)
            if (Impl::same(e.key, key)) known = true;
        // The first occurrence of a key wins, as in the Windows profile functions.
        if (!known) current->entries.push_back({key, value});
    }
    m_loaded = true;
    return true;
}

bool IniFile::hasSection(std::string_view section) const
{
    for (const auto& s : m_impl->sections)
        if (Impl::same(s.name, section)) return true;
    return false;
}

bool IniFile::has(std::string_view section, std::string_view key) const
{
    return m_impl->find(section, key) != nullptr;
}

std::string IniFile::value(std::string_view section, std::string_view key, std::string_view fallback) const
{
    const Impl::Entry* e = m_impl->find(section, key);
    return e ? e->value : std::string(fallback);
}

} // namespace kex

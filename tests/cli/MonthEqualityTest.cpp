// A whole demo month posted, committed and exported by kexc, compared with what the program wrote
// for the same month before its posting road was made faster: every journal line and open-item
// record value by value (amounts as the bits of their doubles), the posting's header, every
// document's state stamp and period, and the export files byte for byte. Nothing may differ.
//
// tests/data/month-equality.txt holds the month as the earlier program left it. To write it anew
// with some build's kexc: KEX_TEST_KEXC=that/kexc KEX_WRITE_GOLDEN=1 kextests --gtest_filter='MonthEquality*'
#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/PostingSession.h"
#include "engine/Workstation.h"
#include "support/FakePrompter.h"
#include "support/KexcProcess.h"
#include "support/DemoMonth.h"
#include "values/DateTime.h"
#include "values/Values.h"

using namespace kex;

namespace {

const char* const kGolden = KEX_SOURCE_DIR "/tests/data/month-equality.txt";

std::string fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// FNV-1a: a stable fingerprint of a file's bytes.
std::string fingerprint(const std::string& bytes)
{
    std::uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ULL;
    char out[32];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

// A double as the exact bits it holds, whatever text the server gave for it.
std::string exactDouble(std::string_view text)
{
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    char out[64];
    std::snprintf(out, sizeof out, "%a", value);
    return out;
}

// Every row of a table in id order, one line each: column=value, doubles by their bits, the
// posting's time as T.
void dumpTable(std::ostringstream& out, db::Connection& c, const std::string& table, const std::string& stamp,
               const std::string& where = "")
{
    db::Result rows = c.query("select * from " + table + where + " order by id");
    for (db::Row r : rows) {
        out << table;
        for (std::size_t i = 0; i < rows.columns().size(); ++i) {
            const db::Column& column = rows.columns()[i];
            const auto raw = r.raw(i);
            std::string value = !raw ? "NULL" : column.kind == db::ColumnKind::Float ? exactDouble(*raw) : std::string(*raw);
            // The export's own time: only whether it is there counts.
            if (column.name == "doucta" && raw && !IsZeroDate(ParseDateTime(*raw))) value = "EXPORTED";
            else if (value == stamp) value = "T";
            out << ' ' << column.name << '=' << value;
        }
        out << '\n';
    }
}

TEST(MonthEquality, PostedCommittedAndExportedAsTheProgramAlwaysDid)
{
    test::DemoMonth demo(120, 3);
    if (!demo.db.available()) GTEST_SKIP() << demo.db.reason();
    db::Connection& c = demo.db.sql();
    const test::ProgramDir& dir = demo.dir;
    // Files only: the export's own work, no converter program.
    c.execute("UPDATE keximpl SET ucet = 'K2' WHERE popis = 'TypUcto'");
    std::filesystem::create_directories(dir.program());
    std::filesystem::create_directories(dir.root() / "export");
    std::ofstream(dir.program() / "kex.ini") << "[cestyKEXC]\r\ncestaUCTO=" << (dir.root() / "export").string() << "/\r\n";

    std::vector<std::string> post = {"--dir", dir.program().string(), "post", "--period", "04/2006", "--yes", "--commit"};
    for (const char* tab : {"PV", "VN", "VNnc", "VP", "VU", "VUnc", "KA", "SM", "PO", "DP", "KS"}) {
        post.push_back("--tab");
        post.push_back(tab);
    }
    ASSERT_EQ(test::RunKexc(post, dir.root() / "post.txt"), 0) << dir.readFile("post.txt");
    ASSERT_EQ(test::RunKexc({"--dir", dir.program().string(), "export", "1", "--yes"}, dir.root() / "export.txt"), 0)
        << dir.readFile("export.txt");

    const std::string stamp = c.query("select datum from kexinfo where cislo = 1")[0].text("datum");
    std::ostringstream month;
    dumpTable(month, c, "kexinfo", stamp);
    dumpTable(month, c, "kexcto", stamp);
    dumpTable(month, c, "kexctof", stamp);
    // The documents' state and period, every row of every table a tab stamps.
    for (const char* table : {"pv", "vn", "vu", "vp", "pv9", "smesi", "krsmesi", "pokladna", "dopr_kexc"}) {
        db::Result rows = c.query(std::string("select * from ") + table + " order by id");
        for (db::Row r : rows) {
            month << table << ' ' << r.text("id");
            for (const char* column : {"datumkexct", "datumkexcf", "mesic", "rok"})
                if (r.has(column)) {
                    const std::string value = r.text(column);
                    month << ' ' << column << '=' << (value == stamp ? "T" : value);
                }
            month << '\n';
        }
    }
    // The export files: texts with the posting's time as they print it, tables with its date.
    const DateTime when = ParseDateTime(stamp);
    const std::string printed = stamp.substr(0, 11) + std::to_string(when.hour) + stamp.substr(13);
    for (const char* file : {"D00001.txt", "F00001.txt"})
        month << "export " << file << ' ' << fingerprint(replaceAll(fileBytes(dir.root() / "export" / file), printed, "T"))
              << '\n';
    for (const char* file : {"denik.dbf", "saldo.dbf"})
        month << "export " << file << ' '
              << fingerprint(replaceAll(fileBytes(dir.program() / "data" / file), DateYYYYMMDD(when), "TTTTTTTT")) << '\n';

    if (std::getenv("KEX_WRITE_GOLDEN")) {
        std::ofstream(kGolden, std::ios::binary) << month.str();
        GTEST_SKIP() << "written " << kGolden;
    }
    std::istringstream expected(fileBytes(kGolden)), actual(month.str());
    ASSERT_FALSE(expected.str().empty()) << kGolden << " is missing";
    std::string want, got;
    int line = 0;
    while (std::getline(expected, want)) {
        ++line;
        ASSERT_TRUE(std::getline(actual, got)) << "line " << line << " is missing: " << want;
        ASSERT_EQ(got, want) << "line " << line;
    }
    EXPECT_FALSE(std::getline(actual, got)) << "more than expected from line " << line + 1 << ": " << got;
}

// A tab's sums are the writer's running sums of what it bound; they must be the server's sums of
// the tab's lines bit for bit, after a first post and after going back and posting again.
TEST(MonthEquality, EachTabsSumsAreTheServersSumsOfItsLines)
{
    test::DemoMonth demo(300);
    if (!demo.db.available()) GTEST_SKIP() << demo.db.reason();
    db::Connection& c = demo.db.sql();
    const test::ProgramDir& dir = demo.dir;
    test::FakePrompter prompter;
    Workstation ws(prompter, dir.program());
    ws.start();
    PostingSession& s = ws.posting();
    s.open(ValidatePeriod("4", "2006", "", false));
    auto check = [&](Tab tab) {
        s.selectAll(tab);
        const TabPostResult r = s.post(tab);
        db::Row sums = c.query("select sum(md) as smd, sum(dal) as sdal from kexcdotmp where id = "
                               + std::to_string(static_cast<int>(tab) + 1))[0];
        EXPECT_EQ(r.md, sums.asFloat("smd")) << InfoOf(tab).code;
        EXPECT_EQ(r.dal, sums.asFloat("sdal")) << InfoOf(tab).code;
        return r;
    };
    for (Tab tab : {Tab::PV, Tab::VN, Tab::VNnc, Tab::VP, Tab::VU, Tab::VUnc, Tab::KA, Tab::SM, Tab::PO, Tab::DP, Tab::KS})
        check(tab);
    s.back(Tab::VN);
    const TabPostResult again = check(Tab::VN);
    EXPECT_GT(again.lines, 0);
}

} // namespace

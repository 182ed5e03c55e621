/*
 * Checks that LineWriter's bulk inserts store exactly what its statement log records for them. The
 * fixture makes kexcdotmp and kexcfatmp as empty copies of kexcto and kexctof, each with a _text
 * twin. The test writes lines and records through a connection that logs its statements, then cuts
 * each logged insert out of the log file and replays it into the twin. Finally it compares each
 * table with its twin row by row, using null-safe equality for numbers and binary equality for
 * text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>

#include "core/LineWriter.h"
#include "db/StatementLog.h"
#include "support/TestDatabase.h"

using namespace kex;

namespace {

class LineWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!db.available()) GTEST_SKIP() << db.reason();
        // limit 0,0 copies only the column layout, so each table starts empty with its source's
        // columns.
        for (const char* table : {"kexcdotmp", "kexcfatmp"}) {
            std::string source = std::string(table) == "kexcdotmp" ? "kexcto" : "kexctof";
            db.sql().execute(std::string("CREATE TABLE ") + table + " select * from " + source + " limit 0,0");
            db.sql().execute(std::string("CREATE TABLE ") + table + "_text select * from " + source + " limit 0,0");
        }
        // Lines get id2 as an auto-increment primary key, on which the join and the gap-free check
        // below depend; kexcfatmp has no such key and is joined on symbol instead.
        db.sql().execute("ALTER TABLE kexcdotmp ADD PRIMARY KEY (id2), CHANGE id2 id2 INT NOT NULL AUTO_INCREMENT");
        db.sql().execute("ALTER TABLE kexcdotmp_text ADD PRIMARY KEY (id2), CHANGE id2 id2 INT NOT NULL AUTO_INCREMENT");
    }

    test::TestDatabase db;
};

// The rows a bulk insert stores are exactly those its logged statement text stores: every text
// byte for byte and every amount bit for bit, so a statement log replayed gives the same journal.
TEST_F(LineWriterTest, BoundRowsEqualTheirLoggedStatementTextBitForBit)
{
    std::filesystem::path logPath = std::filesystem::temp_directory_path() / ("kexlinewriter" + db.name() + ".log");
    db::StatementLog log;
    log.open(logPath.string());
    db::Connection c;
    ASSERT_TRUE(c.connect(db.params()));
    c.setStatementLog(&log);

    // A fixed seed gives the same amounts on every run, so a failure repeats.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<long double> amount(-1e7L, 1e7L);
    const std::vector<std::string> texts = {"O'Neil", "C:\\data\\", "Příjemka žluťoučkého koně", "", "50 % _x_; --",
                                            "\"quoted\""};
    // The first eight lines take these md values, which a shortened decimal text could turn into a
    // neighbouring double; the remaining lines take random amounts.
    const std::vector<long double> edges = {0.0L, -0.5L, 0.1L, 1.333L * 3, 1e-5L, 123456789.125L, 4.0L / 3,
                                            0.30000000000000004L};
    LineWriter writer(c, 7); // small batches: several bulk statements and a partial last one
    writer.setTag(3);
    // Forty lines and forty records in batches of 7 give five full statements and a last one of 5
    // rows for each table, twelve in all.
    for (int i = 0; i < 40; ++i) {
        JournalLine l;
        l.doklad = std::to_string(i);
        l.denik = "PV";
        l.ucet = "131.100";
        l.text = texts[i % texts.size()];
        l.md = i < static_cast<int>(edges.size()) ? edges[i] : amount(random);
        l.dal = std::round(amount(random) * 100) / 100;
        l.kurz = 25.5;
        l.datzdp = MakeDate(2006, 4, 1 + i % 28);
        writer.add(l);
        OpenItemRecord r;
        r.symbol = "F" + std::to_string(i);
        r.text = texts[(i + 1) % texts.size()];
        r.castka = static_cast<double>(amount(random));
        r.datspl = MakeDate(2006, 5, 1 + i % 28);
        writer.add(r);
    }
    // All 40 rows of each table are expected stored after flush, and the log is closed before its
    // file is read back.
    writer.flush();
    log.close();

    // Replay every logged insert into the _text copies.
    std::ifstream in(logPath);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t replayed = 0;
    for (const char* table : {"kexcdotmp", "kexcfatmp"}) {
        const std::string start = std::string("insert into ") + table + "\n";
        // Searching again from at + 1 skips the header just found and reaches the next insert into
        // the same table.
        for (std::size_t at = content.find(start); at != std::string::npos; at = content.find(start, at + 1)) {
            // Each entry ends where the next time-stamped entry begins.
            std::smatch next;
            std::string rest = content.substr(at);
            // An entry runs up to the next newline followed by a timestamp with milliseconds and a
            // space; the last entry runs to the end of the file.
            std::string sql = std::regex_search(rest, next, std::regex("\n\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} "))
                                  ? rest.substr(0, next.position(0))
                                  : rest;
            // Only the header without its newline is swapped for the twin's name, so the newline
            // and the values stay as logged.
            sql.replace(0, start.size() - 1, std::string("insert into ") + table + "_text");
            db.sql().execute(sql);
            ++replayed;
        }
    }
    EXPECT_EQ(replayed, 12u); // 6 batches of lines and 6 of records

    // Counts joined pairs where any compared column differs; <=> treats two NULLs as equal, and
    // binary stops the collation from treating case or accent variants as equal.
    auto differing = [&](const std::string& table, const std::string& key) {
        return db.sql()
            .query("select count(*) n from " + table + " a join " + table + "_text b using (" + key
                   + ") where not (a.md <=> b.md and a.dal <=> b.dal and binary a.text = binary b.text"
                     " and a.datzdp = b.datzdp and a.kurz <=> b.kurz and a.id = b.id)")[0]
            .asInt("n");
    };
    EXPECT_EQ(db.sql().query("select count(*) n from kexcdotmp")[0].asInt("n"), 40);
    EXPECT_EQ(db.sql().query("select count(*) n from kexcdotmp_text")[0].asInt("n"), 40);
    EXPECT_EQ(differing("kexcdotmp", "id2"), 0);
    // id2 numbers the lines gap-free in writing order.
    db::Result ids = db.sql().query("select min(id2) lo, max(id2) hi, min(doklad + 0 = id2 - 1) ordered from kexcdotmp");
    EXPECT_EQ(ids[0].asInt("lo"), 1);
    EXPECT_EQ(ids[0].asInt("hi"), 40);
    EXPECT_EQ(ids[0].asInt("ordered"), 1);

    // Records are joined on symbol, which runs F0 to F39 and so is unique.
    EXPECT_EQ(db.sql()
                  .query("select count(*) n from kexcfatmp a join kexcfatmp_text b using (symbol) where not "
                         "(a.castka <=> b.castka and binary a.text = binary b.text and a.datspl = b.datspl and a.id = b.id)")[0]
                  .asInt("n"),
              0);
    EXPECT_EQ(db.sql().query("select count(*) n from kexcfatmp_text")[0].asInt("n"), 40);
    std::filesystem::remove(logPath);
}

} // namespace

/*
 * Checks the files an export writes from the journal (kexcto) and open-item (kexctof) tables. The
 * text files are compared byte for byte with golden files, and the dBase tables are read back by a
 * Python helper and through their field descriptors. The fixture fills one posting stamped
 * 2006-04-30 09:05:03 with lines and an open-item record, and a second one stamped at midnight of
 * 2006-05-31 with lines only; WriteExportFiles is handed the stamp of the posting to write. A
 * failed export must leave earlier files untouched, and a link at a file's name must be replaced.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "export/ExportFiles.h"
#include "support/Fixtures.h"
#include "support/TestDatabase.h"
#include "values/Values.h"

using namespace kex;

namespace {

// Reads a whole file as raw bytes; a file that cannot be opened reads as an empty string.
std::string readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::vector<std::string>> dbfAsRead(const std::filesystem::path& path)
{
    const std::string command =
        "PYTHONIOENCODING=utf-8 /usr/bin/python3 " KEX_SOURCE_DIR "/tests/export/dbf_rows.py '" + path.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    std::array<char, 4096> buffer{};
    while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
    // A status of 0 means the helper exited normally; a failed read surfaces here along with the
    // command.
    EXPECT_EQ(pclose(pipe), 0) << command;
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::size_t start = 0;
        // A line with n tabs gives n + 1 cells, and an empty line gives one empty cell.
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            cells.push_back(line.substr(start, tab - start));
        cells.push_back(line.substr(start));
        lines.push_back(cells);
    }
    return lines;
}

// The decimals of each numeric field, from the table's field descriptors.
std::map<std::string, int> decimalsOf(const std::filesystem::path& path)
{
    const std::string bytes = readBytes(path);
    std::map<std::string, int> out;
    // dBase field descriptors are 32 bytes each, start after the 32-byte header and end at the
    // 0x0D byte. Byte 11 holds the type, byte 17 the decimal count, and the name starts the
    // descriptor, ending at its first zero byte.
    for (std::size_t at = 32; at + 32 <= bytes.size() && bytes[at] != '\x0D'; at += 32)
        if (bytes[at + 11] == 'N' && bytes[at + 17] != 0)
            out[std::string(bytes.c_str() + at)] = static_cast<unsigned char>(bytes[at + 17]);
    return out;
}

class ExportFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!db.available()) GTEST_SKIP() << db.reason();
        test::Fixtures fx(db.sql());
        const char* first = "2006-04-30 09:05:03";
        // Sets the columns shared by the first posting's lines and returns the builder, so each
        // caller adds its own columns before add().
        auto line = [&](const char* doklad, const char* ucet, double md, double dal, const char* text) {
            return fx.row("kexcto")
                .set("mesic", "04")
                .set("rok", "2006")
                .set("doklad", doklad)
                .set("denik", "PV")
                .set("ucet", ucet)
                .set("stredisko", "10")
                .set("md", md)
                .set("dal", dal)
                .set("text", text)
                .set("datum", first)
                .set("cislo", 1);
        };
        // Czech diacritics in the text and in the partner name test the cp1250 bytes the golden
        // files hold.
        line("P10", "131100", 1234.5, 0, "Pšenice ozimá")
            .set("symbol", "F103")
            .set("datzdp", "2006-04-12")
            .set("ico", "12345678")
            .set("nazevpodni", "Žluťoučký kůň")
            .set("kodpar", "P7")
            .set("nomenkla", "PSOZ")
            .set("datspl", "2006-04-26")
            .set("mena", "CZK")
            .set("kurz", 1)
            .set("id2", 1)
            .add();
        // A negative credit, a semicolon, a quote inside a name and a foreign currency with rate
        // 25.5: values whose written form the golden files fix.
        line("P10", "321", 0, -0.5, "A;B")
            .set("symbol", "F103")
            .set("datzdp", "2006-04-12")
            .set("ico", "12345678")
            .set("nazevpodni", "12\"3")
            .set("datspl", "2006-04-26")
            .set("mena", "EUR")
            .set("kurz", 25.5)
            .set("dal8", 0.02)
            .set("id2", 2)
            .add();
        line("P11", "343", 0, 1234.5, "řekl \"ano\"").set("id2", 3).add();
        fx.row("kexctof")
            .set("mesic", "04")
            .set("rok", "2006")
            .set("doklad", "P10")
            .set("denik", "PV")
            .set("ucet", "321")
            .set("stredisko", "10")
            .set("symbol", "F103")
            .set("castka", -1234.5)
            .set("ico", "12345678")
            .set("kodpar", "P7")
            .set("dic", "CZ12345678")
            .set("nazevpodni", "Žluťoučký kůň")
            .set("sidlo", "Brno")
            .set("ulicecislo", "Dlouhá 5")
            .set("psc", "60200")
            .set("posta", "Brno")
            .set("text", "Faktura F103")
            .set("datum", first)
            .set("datzdp", "2006-04-12")
            .set("datvyst", "2006-04-12")
            .set("datspl", "2006-04-26")
            .set("dan5", 61.75)
            .set("zakl5", 1234.5)
            .set("cislo", 1)
            .set("mena", "CZK")
            .set("kurz", 1)
            .add();
        // A posting stamped at midnight, without open-item records.
        fx.row("kexcto")
            .set("mesic", "05")
            .set("rok", "2006")
            .set("doklad", "V1")
            .set("denik", "VN")
            .set("ucet", "311")
            .set("stredisko", "20")
            .set("md", 10.0)
            .set("text", "Tržba")
            .set("datum", "2006-05-31 00:00:00")
            .set("cislo", 2)
            .set("id2", 1)
            .add();
    }

    // Golden files live under the source tree, so the comparison does not depend on the build
    // directory.
    void expectGolden(const std::filesystem::path& written, const char* golden)
    {
        EXPECT_EQ(readBytes(written), readBytes(std::string(KEX_SOURCE_DIR "/tests/export/golden/") + golden))
            << golden;
    }

    test::TestDatabase db;
    test::ProgramDir dir;
};

TEST_F(ExportFilesTest, TextFilesAreByteExactInCp1250)
{
    std::filesystem::create_directories(dir.root() / "ucto");
    std::filesystem::create_directories(dir.program() / "data");
    // The F file's name follows from the D name, here F00001.txt beside D00001.txt in the given
    // folder.
    ExportFiles first = ExportFileNames(dir.program(), (dir.root() / "ucto").string() + "/", "D00001");
    EXPECT_EQ(first.dFile, dir.root() / "ucto" / "D00001.txt");
    EXPECT_EQ(first.fFile, dir.root() / "ucto" / "F00001.txt");
    WriteExportFiles(db.sql(), MakeDate(2006, 4, 30, 9, 5, 3), first);
    expectGolden(first.dFile, "D00001.txt");
    expectGolden(first.fFile, "F00001.txt");
    // Nothing in this posting was reported as cut.
    EXPECT_TRUE(first.cutValues.empty());

    // A relative cestaUCTO is put in front of the name as it stands, from the program directory.
    ExportFiles second = ExportFileNames(dir.program(), "out-", "D00002");
    EXPECT_EQ(second.dFile, dir.program() / "out-D00002.txt");
    WriteExportFiles(db.sql(), MakeDate(2006, 5, 31), second);
    expectGolden(second.dFile, "D00002.txt");
    // The midnight posting has no open-item records, so its F file is written but empty.
    EXPECT_TRUE(std::filesystem::exists(second.fFile));
    EXPECT_EQ(readBytes(second.fFile), "");
}

// Every value reads back as the journal holds it, numbers with every digit the text file writes
// (a rate 0.06123, a currency amount of fifteen digits, crowns with five decimals); a decimal
// field gets the decimals its values need, at least two.
TEST_F(ExportFilesTest, DbaseTablesReadBackAsTheDatabaseHoldsThem)
{
    test::Fixtures fx(db.sql());
    const char* third = "2006-06-30 18:00:00";
    // Extra rows under a third stamp, whose values need more decimals than the fixture's.
    fx.row("kexcto").set("ucet", "311").set("md", 27443.23425).set("mena", "EUR").set("kurz", 0.06123)
        .set("md8", 1.63318634656214).set("datum", third).set("cislo", 3).set("id2", 1).add();
    fx.row("kexcto").set("ucet", "602").set("dal", 27443.23425).set("mena", "EUR").set("kurz", 0.06123)
        .set("dal8", -123456.25).set("datum", third).set("cislo", 3).set("id2", 2).add();
    fx.row("kexctof").set("symbol", "F9").set("castka", 27443.23).set("kurz", 25.123).set("devizy", 1092.3468)
        .set("datum", third).set("cislo", 3).add();
    std::filesystem::create_directories(dir.program() / "data");
    // Both exports use the same file names, so the second one overwrites the first.
    for (const char* datum : {"2006-04-30 09:05:03", third}) {
        SCOPED_TRACE(datum);
        ExportFiles files = ExportFileNames(dir.program(), "", "D00001");
        WriteExportFiles(db.sql(), ParseDateTime(datum), files);
        EXPECT_TRUE(files.cutValues.empty()) << files.cutValues.front();
        for (auto [table, dbf] : {std::pair{"kexcto", files.denik}, std::pair{"kexctof", files.saldo}}) {
            SCOPED_TRACE(table);
            // Ordered by id, the order the table rows are expected in.
            db::Result rows = db.sql().query(std::string("select * from ") + table + " where datum = '" + datum
                                             + "' order by id");
            auto read = dbfAsRead(dbf);
            // Two lines more than the records: the encoding line and the field-name line.
            ASSERT_EQ(read.size(), rows.size() + 2);
            EXPECT_EQ(read[0], std::vector<std::string>{"cp1250"});
            std::vector<std::string> names;
            for (const auto& c : rows.columns()) names.push_back(c.name);
            EXPECT_EQ(read[1], names);
            for (std::size_t r = 0; r < rows.size(); ++r) {
                for (std::size_t i = 0; i < names.size(); ++i) {
                    SCOPED_TRACE(names[i] + " of row " + std::to_string(r + 1));
                    const std::string& got = read[r + 2].at(i);
                    switch (rows.columns()[i].kind) {
                    // A float is parsed and written back as text, so every digit the database
                    // holds, such as rate 0.06123, must survive the table.
                    case db::ColumnKind::Float: EXPECT_EQ(FloatToText(std::stod(got)), rows[r].text(i)); break;
                    case db::ColumnKind::Date:
                    case db::ColumnKind::DateTime:
                        // Dates and stamps are compared by their first ten characters, the date
                        // alone, which is what the table holds.
                        EXPECT_EQ(got, FormatStamp(ParseDateTime(*rows[r].raw(i))).substr(0, 10));
                        break;
                    default: EXPECT_EQ(got, rows[r].text(i));
                    }
                }
            }
        }
        if (std::string(datum) == third) {
            // Each field gets the decimals its values need, at least two. md 27443.23425 needs 5,
            // md8 1.63318634656214 needs 14, and dal8 -123456.25 only 2. On the open-item side
            // kurz 25.123 needs 3 and devizy 1092.3468 needs 4.
            EXPECT_EQ(decimalsOf(files.denik),
                      (std::map<std::string, int>{{"md", 5}, {"dal", 5}, {"kurz", 5}, {"md8", 14}, {"dal8", 2}}));
            EXPECT_EQ(decimalsOf(files.saldo)["castka"], 2);
            EXPECT_EQ(decimalsOf(files.saldo)["kurz"], 3);
            EXPECT_EQ(decimalsOf(files.saldo)["devizy"], 4);
        }
    }
}

// A failure after the first table is written leaves the previous export's four files as they
// were, and no temporary file; a link at a file's name is replaced, not written through.
TEST_F(ExportFilesTest, AFailedExportLeavesThePreviousFilesAndALinkIsNotFollowed)
{
    std::filesystem::create_directories(dir.root() / "ucto");
    std::filesystem::create_directories(dir.program() / "data");
    std::filesystem::create_directories(dir.root() / "elsewhere");
    ExportFiles files = ExportFileNames(dir.program(), (dir.root() / "ucto").string() + "/", "D00001");
    // All four files exist with known content before the failing export.
    for (const auto& f : {files.dFile, files.fFile, files.denik, files.saldo}) std::ofstream(f) << "previous";
    // With the open-item table renamed, the export fails after the journal table has been read.
    db.sql().execute("rename table kexctof to kexctof_away");
    EXPECT_ANY_THROW(WriteExportFiles(db.sql(), MakeDate(2006, 4, 30, 9, 5, 3), files));
    db.sql().execute("rename table kexctof_away to kexctof");
    for (const auto& f : {files.dFile, files.fFile, files.denik, files.saldo}) EXPECT_EQ(readBytes(f), "previous") << f;
    // No file with ".tmp-" in its name may be left in either folder.
    for (const auto& d : {dir.root() / "ucto", dir.program() / "data"})
        for (const auto& e : std::filesystem::directory_iterator(d))
            EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();

    std::filesystem::remove(files.dFile);
    std::ofstream(dir.root() / "elsewhere" / "victim") << "victim";
    // The D file's name now is a link pointing at a file in another folder.
    std::filesystem::create_symlink(dir.root() / "elsewhere" / "victim", files.dFile);
    WriteExportFiles(db.sql(), MakeDate(2006, 4, 30, 9, 5, 3), files);
    // The export leaves a regular file with the expected content at that name, and the file the
    // link pointed at is unchanged.
    EXPECT_FALSE(std::filesystem::is_symlink(files.dFile));
    expectGolden(files.dFile, "D00001.txt");
    EXPECT_EQ(readBytes(dir.root() / "elsewhere" / "victim"), "victim");
}

} // namespace

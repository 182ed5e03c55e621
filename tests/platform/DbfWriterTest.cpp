// The dBASE writer against shapelib itself: the same fields and values must give the same bytes,
// since the suite's other programs and the accounting systems' converters read these tables.
#include <gtest/gtest.h>

#include <shapefil.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/Cp1250.h"
#include "platform/DbfTable.h"

using namespace kex;

namespace {

// Reads the whole file as raw bytes for the byte-by-byte comparison.
std::string bytesOf(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The table as shapelib writes it, field by field through its own calls. Returns the cut cells.
std::vector<std::pair<int, int>> writeWithShapelib(const std::string& path, const std::vector<DbfField>& fields,
                                                   const std::vector<DbfRow>& rows)
{
    // One (record, field) pair for each write call that shapelib reported as failed.
    std::vector<std::pair<int, int>> cut;
    DBFHandle h = DBFCreateEx(path.c_str(), "LDID/200");
    for (const auto& f : fields) {
        // The name is cut to its first 10 bytes before conversion, as dBASE field names hold at
        // most ten characters.
        const std::string name = Utf8ToCp1250(f.name.substr(0, 10));
        switch (f.type) {
        // A width of 0 picks shapelib's defaults here (50 for text, 11 for integers, 19 with 4
        // decimals for floats), and dates always take 8, so WriteDbf must choose the same to match
        // byte for byte.
        case DbfType::Text: DBFAddField(h, name.c_str(), FTString, f.width > 0 ? f.width : 50, 0); break;
        case DbfType::Integer: DBFAddField(h, name.c_str(), FTInteger, f.width > 0 ? f.width : 11, 0); break;
        case DbfType::Float:
            DBFAddField(h, name.c_str(), FTDouble, f.width > 0 ? f.width : 19, f.decimals > 0 ? f.decimals : 4);
            break;
        case DbfType::Date: DBFAddNativeFieldType(h, name.c_str(), 'D', 8, 0); break;
        }
    }
    int record = 0;
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            const int field = static_cast<int>(i);
            const std::string& v = row[i];
            int ok = 1;
            // An empty value of any type is written as shapelib's null value for its field.
            if (v.empty()) ok = DBFWriteNULLAttribute(h, record, field);
            else if (fields[i].type == DbfType::Text) ok = DBFWriteStringAttribute(h, record, field, Utf8ToCp1250(v).c_str());
            else if (fields[i].type == DbfType::Integer) ok = DBFWriteIntegerAttribute(h, record, field, std::stoi(v));
            else if (fields[i].type == DbfType::Float) ok = DBFWriteDoubleAttribute(h, record, field, std::stod(v));
            else ok = DBFWriteAttributeDirectly(h, record, field, const_cast<char*>(v.c_str()));
            // A zero return means shapelib did not write the value as given, and the cell is
            // listed as cut.
            if (!ok) cut.emplace_back(record, field);
        }
        ++record;
    }
    DBFClose(h);
    return cut;
}

class DbfWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path() / ("kexdbfw-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(DbfWriterTest, WritesTheBytesShapelibWritesForEveryKindOfCell)
{
    // Widths of 0 take the defaults; the names longer than ten characters are cut.
    const std::vector<DbfField> fields = {
        {"doklad", DbfType::Text, 10, 0},  {"nazevpodniku", DbfType::Text, 5, 0}, {"cislo", DbfType::Integer, 0, 0},
        {"kratke", DbfType::Integer, 3, 0}, {"md", DbfType::Float, 0, 0},         {"kurz", DbfType::Float, 8, 3},
        {"datum", DbfType::Date, 0, 0},     {"text", DbfType::Text, 0, 0},
    };
    const std::vector<DbfRow> rows = {
        {"106000001", "Žďár", "1", "12", "1234.5", "25.125", "20060430", "Nákup obilí"},
        {"", "", "", "", "", "", "", ""},                                    // every kind of missing value
        {"1234567890", "Přerov nad Labem", "-2147483648", "12345", "-0.00005", "123456.789", "2006043", "x"},
        {"a b", "ščř", "0", "-99", "1e20", "-0", "20061231", std::string(60, 'y')},
        {"", "abc", "42", "", "99999999999999.99995", "0.0005", "", "€ sign"},
        {"only two"},                                                        // the rest of the record blank
    };
    const auto ours = (dir / "ours.dbf").string(), theirs = (dir / "theirs.dbf").string();
    const std::vector<DbfCutValue> cut = WriteDbf(ours, fields, rows);
    const auto shapelibCut = writeWithShapelib(theirs, fields, rows);

    EXPECT_EQ(bytesOf(ours), bytesOf(theirs));
    // The cut lists must agree in order, and each of ours names the row, the field name and the
    // original value.
    ASSERT_EQ(cut.size(), shapelibCut.size());
    for (std::size_t i = 0; i < cut.size(); ++i) {
        EXPECT_EQ(cut[i].row, static_cast<std::size_t>(shapelibCut[i].first));
        EXPECT_EQ(cut[i].field, fields[static_cast<std::size_t>(shapelibCut[i].second)].name);
        EXPECT_EQ(cut[i].value, rows[cut[i].row][static_cast<std::size_t>(shapelibCut[i].second)]);
    }
    // And it reads back through shapelib as written.
    const DbfContent back = ReadDbf(ours);
    ASSERT_EQ(back.rows.size(), rows.size());
    EXPECT_EQ(back.rows[0][1], "Žďár");
    // The default four decimals turn "1234.5" into "1234.5000".
    EXPECT_EQ(back.rows[0][4], "1234.5000");
}

TEST_F(DbfWriterTest, AnEmptyTableAndATableOfManyRecordsMatchShapelibToo)
{
    const std::vector<DbfField> fields = {{"n", DbfType::Integer, 0, 0}, {"castka", DbfType::Float, 0, 0},
                                          {"popis", DbfType::Text, 20, 0}};
    // Zero records checks the header alone; 20000 checks the record count and the size at scale.
    for (const std::size_t count : {std::size_t{0}, std::size_t{20000}}) {
        std::vector<DbfRow> rows;
        for (std::size_t i = 0; i < count; ++i)
            rows.push_back({std::to_string(i), std::to_string(static_cast<double>(i) * 0.37 - 1000.0),
                            "řádek " + std::to_string(i)});
        const auto ours = (dir / "many.dbf").string(), theirs = (dir / "many-shapelib.dbf").string();
        WriteDbf(ours, fields, rows);
        writeWithShapelib(theirs, fields, rows);
        EXPECT_EQ(bytesOf(ours), bytesOf(theirs)) << count << " records";
    }
}

// The desktop program runs under the accountant's locale, whose decimal comma Qt puts into
// LC_NUMERIC: the numbers of the tab lists keep their decimals all the same.
TEST_F(DbfWriterTest, NumbersKeepTheirDecimalsUnderACzechLocale)
{
    if (!std::setlocale(LC_NUMERIC, "cs_CZ.UTF-8")) GTEST_SKIP() << "no locale cs_CZ.UTF-8 (scripts/setup makes it)";
    const auto path = (dir / "czech.dbf").string();
    // The table is written while LC_NUMERIC holds the Czech decimal comma.
    WriteDbf(path, {{"castka", DbfType::Float, 12, 2}}, {{"10.05"}, {"-31025708.44"}});
    // Back to "C" before reading, so the check is on the written bytes, not on how the locale
    // would read them.
    std::setlocale(LC_NUMERIC, "C");
    const DbfContent back = ReadDbf(path);
    ASSERT_EQ(back.rows.size(), 2u);
    EXPECT_EQ(back.rows[0][0], "10.05");
    EXPECT_EQ(back.rows[1][0], "-31025708.44");
}

TEST_F(DbfWriterTest, ATableThatCannotBeCreatedIsNamed)
{
    const std::string path = (dir / "missing" / "denik.dbf").string();
    try {
        WriteDbf(path, {{"a", DbfType::Text, 5, 0}}, {{"x"}});
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        // The message names the path and carries the system's reason.
        EXPECT_EQ(std::string(e.what()), "Tabulku dBASE " + path + " nelze vytvořit: No such file or directory.");
    }
}

} // namespace

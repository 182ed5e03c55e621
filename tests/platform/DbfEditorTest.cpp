/*
 * Checks the in-place dBASE editor on a three-record table that SetUp writes through WriteDbf and
 * TearDown removes. Updates, appends and deletion marks must reach the file while the editor is
 * still open, as a separate ReadDbf shows, and the file must keep its inode and its header from
 * byte 8 on. Values that CheckDbfValue finds unfit must make update and append throw before
 * anything changes, and a second editor on the same file must be refused until the first is
 * destroyed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/DbfEditor.h"

using namespace kex;

namespace {

class DbfEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the name keeps concurrent test runs out of each other's directories.
        dir = std::filesystem::temp_directory_path() / ("kexdbf-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        path = (dir / "vykony.dbf").string();
        WriteDbf(path, fields, {{"1", "Sušení", "SUS"}, {"2", "Čištění", "CIS"}, {"3", "Moření", "MOR"}});
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string header()
    {
        std::ifstream in(path, std::ios::binary);
        // A 32-byte table header plus one 32-byte descriptor per field: 128 bytes for these three
        // fields.
        std::string h(32 + 32 * fields.size(), '\0');
        in.read(h.data(), static_cast<std::streamsize>(h.size()));
        return h;
    }

    std::filesystem::path dir;
    std::string path;
    std::vector<DbfField> fields = {
        {"DRUH", DbfType::Integer, 3}, {"NAZEV", DbfType::Text, 40}, {"VYKON", DbfType::Text, 3}};
};

TEST_F(DbfEditorTest, EditsInPlaceKeepingTheHeaderAndHidingDeletedRecords)
{
    struct stat before {};
    ::stat(path.c_str(), &before);
    const std::string headerBefore = header();
    {
        DbfEditor table(path);
        table.update(1, {"12", "Čištění osiva", "ČIS"});
        // Appended after records 0 to 2, the new record gets number 3.
        EXPECT_EQ(table.append({"4", "Doprava", "DOP"}), 3);
        // records() leaves the deleted record out: four records stand in the file, three are
        // listed, and the first listed keeps its own number 1.
        table.markDeleted(0);
        ASSERT_EQ(table.records().size(), 3u);
        EXPECT_EQ(table.records()[0].number, 1);
        // Each change is in the file while the editor still holds it.
        EXPECT_EQ(ReadDbf(path).rows.size(), 3u);
    }
    DbfContent c = ReadDbf(path);
    EXPECT_EQ(c.rows,
              (std::vector<DbfRow>{{"12", "Čištění osiva", "ČIS"}, {"3", "Moření", "MOR"}, {"4", "Doprava", "DOP"}}));
    ASSERT_EQ(c.fields.size(), 3u);
    EXPECT_EQ(c.fields[0].width, 3);
    EXPECT_EQ(c.fields[1].width, 40);

    struct stat after {};
    ::stat(path.c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino); // the same file, not a new one
    const std::string headerAfter = header();
    EXPECT_EQ(headerAfter[29], headerBefore[29]);             // code page
    // Bytes 0 to 7 hold the version, the date of the last update and the record count, which the
    // append changed; from byte 8 on nothing may differ.
    EXPECT_EQ(headerAfter.substr(8), headerBefore.substr(8)); // lengths and field descriptors
}

TEST_F(DbfEditorTest, ValuesThatDoNotFitAreRefusedBeforeAnythingIsWritten)
{
    // Each case puts exactly one unfit value into the field it names, so the expected DbfFit
    // belongs to that field alone.
    const struct {
        DbfRow values;
        DbfFit fit;
        int field;
    } cases[] = {
        {{"x1", "Sušení", "SUS"}, DbfFit::NotANumber, 0}, {{"1.5", "Sušení", "SUS"}, DbfFit::NotANumber, 0},
        {{"1234", "Sušení", "SUS"}, DbfFit::TooLong, 0},  {{"1", std::string(41, 'a'), "SUS"}, DbfFit::TooLong, 1},
        {{"1", "Sušení", "SUSX"}, DbfFit::TooLong, 2},    {{"1", "Søren", "SUS"}, DbfFit::NotEncodable, 1},
    };
    DbfEditor table(path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.values[0] + " " + c.values[1] + " " + c.values[2]);
        EXPECT_EQ(CheckDbfValue(fields[static_cast<std::size_t>(c.field)], c.values[static_cast<std::size_t>(c.field)]),
                  c.fit);
        // Record 0 is the target of every refused update, and it must still hold its original
        // values afterwards.
        EXPECT_THROW(table.update(0, c.values), std::invalid_argument);
        EXPECT_THROW(table.append(c.values), std::invalid_argument);
    }
    EXPECT_EQ(CheckDbfValue(fields[1], std::string(40, 'a')), DbfFit::Fits);
    // The minus sign counts toward the width: "-12" takes all three places of DRUH.
    EXPECT_EQ(CheckDbfValue(fields[0], "-12"), DbfFit::Fits);
    EXPECT_EQ(table.records().size(), 3u);
    EXPECT_EQ(table.records()[0].values, (DbfRow{"1", "Sušení", "SUS"}));
}

TEST_F(DbfEditorTest, IsHeldExclusivelyAndAMissingTableIsTold)
{
    {
        DbfEditor first(path);
        try {
            DbfEditor second(path);
            FAIL() << "a second editor opened the table";
        } catch (const DbfOpenError& e) {
            EXPECT_EQ(e.reason(), DbfOpenError::Reason::Locked);
        }
    }
    // The lock goes with the first editor's destruction at the end of its block.
    EXPECT_NO_THROW(DbfEditor again(path)); // released when the first one closed
    std::filesystem::remove(path);
    try {
        DbfEditor missing(path);
        FAIL() << "a missing table opened";
    } catch (const DbfOpenError& e) {
        EXPECT_EQ(e.reason(), DbfOpenError::Reason::Missing);
    }
}

} // namespace

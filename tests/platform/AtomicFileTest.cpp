// A file written for others is whole or absent under its name: what happens to the old file and
// to the temporary one when the writing succeeds, fails half-way or is abandoned, and what a link
// planted at the name does.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/AtomicFile.h"

using namespace kex;

namespace {

std::string readAll(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kexatomicXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        std::ofstream(dir / "out.txt") << "old";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Names in the directory besides out.txt and what a case put there itself.
    std::vector<std::string> strays() const
    {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().filename().string().find(".tmp-") != std::string::npos)
                out.push_back(e.path().filename().string());
        return out;
    }
    std::filesystem::path dir;
};

TEST_F(AtomicFileTest, TheNewFileReplacesTheOldOnlyWhenCommitted)
{
    {
        AtomicFile f(dir / "out.txt");
        EXPECT_EQ(f.temporary().parent_path(), dir);
        f.write("new ");
        f.write("content");
        // While it is written the old file is what others read.
        EXPECT_EQ(readAll(dir / "out.txt"), "old");
        EXPECT_EQ(strays().size(), 1u);
    }
    // Abandoned (an exception, a return before commit): the old file stays, nothing is left.
    EXPECT_EQ(readAll(dir / "out.txt"), "old");
    EXPECT_TRUE(strays().empty());

    AtomicFile f(dir / "out.txt");
    f.write("new content");
    f.writeAt(0, "NEW");
    f.commit();
    EXPECT_EQ(readAll(dir / "out.txt"), "NEW content");
    EXPECT_TRUE(strays().empty());
    struct stat st {};
    ASSERT_EQ(stat((dir / "out.txt").c_str(), &st), 0);
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST_F(AtomicFileTest, ALinkAtTheNameIsReplacedAndWhatItNamesIsNotWritten)
{
    std::ofstream(dir / "victim") << "victim";
    std::filesystem::create_symlink(dir / "victim", dir / "link.txt");
    AtomicFile f(dir / "link.txt");
    f.write("ours");
    f.commit();
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "link.txt"));
    EXPECT_EQ(readAll(dir / "link.txt"), "ours");
    EXPECT_EQ(readAll(dir / "victim"), "victim");
}

// Writes that stop half-way: a file-size limit stands in for a full disk (the write fails with
// EFBIG as it would with ENOSPC). The old file stays and the temporary one goes.
TEST_F(AtomicFileTest, AWriteThatFailsHalfWayLeavesTheOldFile)
{
    const std::string big(64 * 1024, 'x');
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 16 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string reason;
    try {
        AtomicFile f(dir / "out.txt");
        f.write(big);
        f.commit();
    } catch (const FileError& e) {
        reason = e.reason();
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(reason, "File too large");
    EXPECT_EQ(readAll(dir / "out.txt"), "old");
    EXPECT_TRUE(strays().empty());
}

TEST_F(AtomicFileTest, ADirectoryThatDoesNotTakeTheFileIsNamedWithTheReason)
{
    try {
        AtomicFile f(dir / "missing" / "out.txt");
        FAIL() << "created";
    } catch (const FileError& e) {
        EXPECT_EQ(e.path(), dir / "missing" / "out.txt");
        EXPECT_EQ(e.reason(), "No such file or directory");
    }
    // A directory at the name: the rename fails, the directory and its content stay.
    std::filesystem::create_directories(dir / "taken" / "inner");
    AtomicFile f(dir / "taken");
    f.write("x");
    EXPECT_THROW(f.commit(), FileError);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken" / "inner"));
    EXPECT_TRUE(strays().empty());
}

// Only a regular file is read, and only up to its limit; a FIFO is refused without waiting for
// a writer that never comes.
TEST_F(AtomicFileTest, ReadingTakesOnlyARegularFileOfBoundedSize)
{
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink(dir / "fifo", dir / "link-to-fifo");
    std::filesystem::create_symlink(dir / "out.txt", dir / "link-to-file");
    std::ofstream(dir / "big") << std::string(2000, 'b');
    struct Case {
        const char* name;
        const char* reason; // nullptr: read
    };
    const Case cases[] = {{"out.txt", nullptr},
                          {"link-to-file", nullptr},
                          {"fifo", "not a regular file"},
                          {"link-to-fifo", "not a regular file"},
                          {".", "not a regular file"},
                          {"big", "larger than 1000 bytes"},
                          {"none", "No such file or directory"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            EXPECT_EQ(ReadRegularFile(dir / c.name, 1000), "old");
            EXPECT_EQ(c.reason, nullptr);
        } catch (const FileError& e) {
            ASSERT_NE(c.reason, nullptr) << e.what();
            EXPECT_EQ(e.reason(), c.reason);
        }
    }
}

} // namespace

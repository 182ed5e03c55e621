// Outputs under faults: the Navision hand-over killed part-way (kexc by SIGKILL or SIGTERM, the
// server by SIGKILL), the export and the printout killed or meeting a full disk, and a cancel
// while a slow converter runs. Every file under its own name is the old one or the whole new
// one, every interface table holds the whole batch or nothing, and the next attempt goes through.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "reliability/ReliabilitySupport.h"
#include "support/DemoMonth.h"

using namespace kex;
using namespace std::chrono;

namespace {

const std::vector<std::string> kTabs = {"PV", "VN", "VNnc", "VU", "VUnc", "VP", "KA", "SM", "PO", "DP", "KS"};
const char* const kInterfaceTables[] = {"znakup", "zprodej", "zvnitro", "zdoprava"};

unsigned Seed()
{
    const char* s = std::getenv("KEX_TORTURE_SEED");
    return s && *s ? static_cast<unsigned>(std::atoi(s)) : 20062;
}

std::string readAll(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> PostArgs(const test::ProgramDir& dir)
{
    std::vector<std::string> a = {"--dir", dir.program().string(), "post", "--period", "04/2006"};
    for (const auto& t : kTabs) a.insert(a.end(), {"--tab", t});
    a.insert(a.end(), {"--commit", "--yes"});
    return a;
}

// Temporary files a kill left beside the outputs; they never carry an output's own name.
std::vector<std::filesystem::path> Leftovers(const std::vector<std::filesystem::path>& dirs)
{
    std::vector<std::filesystem::path> out;
    for (const auto& d : dirs)
        for (const auto& e : std::filesystem::directory_iterator(d))
            if (e.path().filename().string().find(".tmp-") != std::string::npos) out.push_back(e.path());
    return out;
}

// A demo month committed as posting 1, its program directory exporting to ROOT/ucto/.
class OutputFaultsTest : public ::testing::Test {
protected:
    OutputFaultsTest() : month(test::Scaled(300, 1500)) {}
    void SetUp() override
    {
        if (!month.db.available()) GTEST_SKIP() << month.db.reason();
        std::filesystem::create_directories(dir().root() / "ucto");
        std::filesystem::create_directories(dir().program() / "data");
        kexIni(dir().root() / "ucto");
        test::KexcRun post = test::RunKexc(PostArgs(dir()), dir().root());
        ASSERT_EQ(post.code, 0) << post.err;
    }
    const test::ProgramDir& dir() const { return month.dir; }
    db::Connection& c() { return month.db.sql(); }
    void kexIni(const std::filesystem::path& ucto) const
    {
        std::ofstream(dir().program() / "kex.ini") << "[cestyKEXC]\ncestaUCTO=" << ucto.string() << "/\n";
    }
    void typUcto(const std::string& t) { c().execute("update keximpl set ucet = '" + t + "' where popis = 'TypUcto'"); }
    std::string doucta() { return c().query("select doucta from kexinfo where cislo = 1")[0].text("doucta"); }
    std::vector<std::string> exportArgs() const
    {
        return {"--dir", dir().program().string(), "export", "1", "--yes", "--again"};
    }
    // A killed client's locks are free once the server has seen its connection go.
    void waitForLocks()
    {
        for (int i = 0; i < 100; ++i) {
            if (c().query("select IS_FREE_LOCK(CONCAT(DATABASE(),'.kex_export')) and "
                          "IS_FREE_LOCK(CONCAT(DATABASE(),'.kex_working_tables')) and "
                          "IS_FREE_LOCK(CONCAT(DATABASE(),'.kex_posting_1')) as f")[0]
                    .asInt("f")
                == 1)
                return;
            std::this_thread::sleep_for(milliseconds(100));
        }
    }
    std::vector<std::filesystem::path> outputs() const
    {
        return {dir().root() / "ucto" / "D00001.txt", dir().root() / "ucto" / "F00001.txt",
                dir().program() / "data" / "denik.dbf", dir().program() / "data" / "saldo.dbf"};
    }

    test::DemoMonth month;
};

// The interface tables as the hand-over leaves them: rows and amounts of each, and the history.
std::string InterfaceState(db::Connection& c)
{
    std::string s;
    for (const char* t : kInterfaceTables) {
        db::Row r = c.query(std::string("select count(*) as n, round(sum(castka), 2) as s from ") + t)[0];
        s += std::string(t) + "=" + r.text("n") + "/" + r.text("s") + " ";
    }
    return s + "zhistorie=" + c.query("select count(*) as n from zhistorie")[0].text("n");
}

void EmptyInterfaceTables(db::Connection& c)
{
    for (const char* t : kInterfaceTables) c.execute(std::string("delete from ") + t);
    c.execute("delete from zhistorie");
}

// kexc killed (SIGKILL, SIGTERM) at random moments of an export to Navision: afterwards the
// interface tables hold the whole batch with its history row, the stamp and the export's row of
// the record of actions, or nothing and no stamp; the next export goes through.
TEST_F(OutputFaultsTest, NavisionKilledPartWayLeavesTheWholeBatchOrNothingAndTheRetryWorks)
{
    typUcto("Navision");
    const std::string empty = InterfaceState(c());
    const std::string notExported = doucta();
    auto started = steady_clock::now();
    test::KexcRun whole = test::RunKexc(exportArgs(), dir().root());
    ASSERT_EQ(whole.code, 0) << whole.err;
    const auto span = duration_cast<milliseconds>(steady_clock::now() - started).count();
    const std::string batch = InterfaceState(c());
    ASSERT_NE(batch, empty);

    std::mt19937 random(Seed());
    const int kills = test::Scaled(4, 24);
    long long violations = 0;
    for (int k = 0; k < kills; ++k) {
        EmptyInterfaceTables(c());
        c().execute("update kexinfo set doucta = '" + notExported + "' where cislo = 1");
        const long long at = static_cast<long long>(random() % static_cast<unsigned>(span + 1));
        const int signal = k % 2 ? SIGTERM : SIGKILL;
        SCOPED_TRACE("signal " + std::to_string(signal) + " after " + std::to_string(at) + " ms of "
                     + std::to_string(span));
        auto exportRows = [&] {
            return c().query("select count(*) as n from kexaudit where akce = 'export'")[0].asInt("n");
        };
        const long long rowsBefore = exportRows();
        test::KexcProcess victim(exportArgs(), dir().root());
        std::this_thread::sleep_for(milliseconds(at));
        ::kill(victim.pid(), signal);
        victim.wait();
        waitForLocks();
        const std::string after = InterfaceState(c());
        const bool stamped = doucta() != notExported;
        // The export's row of the record of actions commits with the hand-over, or not at all.
        EXPECT_EQ(exportRows() - rowsBefore, stamped ? 1 : 0);
        // How the kills fell: before the hand-over committed, or after.
        test::AddFigure(stamped ? "navision kills after the commit" : "navision kills before the commit", 1);
        if (!((after == empty && !stamped) || (after == batch && stamped))) {
            ++violations;
            ADD_FAILURE() << "half a hand-over: " << after << (stamped ? ", stamped" : ", not stamped");
        }
        // Navision took the batch, or there was none: the next export is not refused.
        EmptyInterfaceTables(c());
        test::KexcRun retry = test::RunKexc(exportArgs(), dir().root());
        EXPECT_EQ(retry.code, 0) << retry.err;
        EXPECT_EQ(InterfaceState(c()), batch);
    }
    test::AddFigure("navision kills", kills);
    test::AddFigure("violations", violations);
}

// The server killed during the hand-over and started again: its recovery leaves the whole batch
// or nothing, and the retry goes through.
TEST(OutputFaults, ServerKilledDuringTheNavisionHandOver)
{
    if (!test::TestServer().port) GTEST_SKIP() << "no test server configured (run the tests through scripts/test)";
    test::PrivateServer server;
    if (!server.available()) GTEST_SKIP() << server.reason();
    server.client("", "CREATE DATABASE tervan CHARACTER SET cp1250", false);
    for (const char* f : {"sql/schema.sql", "sql/keximpl.sql", "sql/tervan.sql", "demo/settings.sql"})
        server.client("tervan", std::string(KEX_SOURCE_DIR) + "/" + f, true);
    auto connect = [&] {
        auto c = std::make_unique<db::Connection>();
        if (!c->connect(server.params("tervan"))) throw std::runtime_error("the private server does not answer");
        c->execute("set @@session.sql_mode=\"\"");
        return c;
    };
    test::ProgramDir dir;
    dir.writeIni({"IP=127.0.0.1", "User=root", "Password=", "Database=tervan",
                  "SQLport=" + std::to_string(server.port()), "CisloPC=09"});
    const std::string documents = std::to_string(test::Scaled(300, 1200));
    test::KexcRun demo =
        test::RunKexc({"--dir", dir.program().string(), "demo-data", "--documents", documents, "--yes"}, dir.root());
    ASSERT_EQ(demo.code, 0) << demo.err;
    std::filesystem::create_directories(dir.program() / "data");
    test::KexcRun post = test::RunKexc(PostArgs(dir), dir.root());
    ASSERT_EQ(post.code, 0) << post.err;
    connect()->execute("update keximpl set ucet = 'Navision' where popis = 'TypUcto'");
    const std::vector<std::string> exportArgs = {"--dir", dir.program().string(), "export", "1", "--yes", "--again"};
    const std::string notExported = connect()->query("select doucta from kexinfo")[0].text("doucta");
    const std::string empty = InterfaceState(*connect());
    auto started = steady_clock::now();
    ASSERT_EQ(test::RunKexc(exportArgs, dir.root()).code, 0);
    const auto span = duration_cast<milliseconds>(steady_clock::now() - started).count();
    const std::string batch = InterfaceState(*connect());

    std::mt19937 random(Seed() + 1);
    const int kills = test::Scaled(2, 8);
    long long violations = 0;
    for (int k = 0; k < kills; ++k) {
        {
            auto c = connect();
            EmptyInterfaceTables(*c);
            c->execute("update kexinfo set doucta = '" + notExported + "'");
        }
        const long long at = static_cast<long long>(random() % static_cast<unsigned>(span + 1));
        SCOPED_TRACE("server killed after " + std::to_string(at) + " ms of " + std::to_string(span));
        test::KexcProcess victim(exportArgs, dir.root());
        std::this_thread::sleep_for(milliseconds(at));
        server.kill9();
        test::KexcRun run = victim.wait();
        ASSERT_TRUE(server.start());
        EXPECT_TRUE(run.code == 0 || run.code == 3) << run.code << ": " << run.err;
        auto c = connect();
        const std::string after = InterfaceState(*c);
        const bool stamped = c->query("select doucta from kexinfo")[0].text("doucta") != notExported;
        test::AddFigure(stamped ? "navision kills after the commit" : "navision kills before the commit", 1);
        if (!((after == empty && !stamped) || (after == batch && stamped))) {
            ++violations;
            ADD_FAILURE() << "half a hand-over: " << after << (stamped ? ", stamped" : ", not stamped");
        }
        EmptyInterfaceTables(*c);
        test::KexcRun retry = test::RunKexc(exportArgs, dir.root());
        EXPECT_EQ(retry.code, 0) << retry.err;
        EXPECT_EQ(InterfaceState(*c), batch);
    }
    test::AddFigure("navision server kills", kills);
    test::AddFigure("violations", violations);
}

// kexc killed at random moments of an export to files and of a printout: every output under its
// own name is the previous one or the whole new one.
TEST_F(OutputFaultsTest, ExportAndPrintKilledLeaveTheOldFileOrTheWholeNewOne)
{
    typUcto("K2");
    const auto pdf = dir().root() / "ucto" / "opis.pdf";
    const std::vector<std::string> printArgs = {
        "--dir", dir().program().string(), "print", "d", "--posting", "1", "--out", pdf.string()};
    struct Work {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::filesystem::path> files;
        const char* figure;
    };
    const Work works[] = {{"export", exportArgs(), outputs(), "export kills"},
                          {"print", printArgs, {pdf}, "print kills"}};
    std::mt19937 random(Seed() + 2);
    long long violations = 0;
    for (const Work& w : works) {
        SCOPED_TRACE(w.name);
        auto started = steady_clock::now();
        test::KexcRun whole = test::RunKexc(w.args, dir().root());
        ASSERT_EQ(whole.code, 0) << whole.err;
        const auto span = duration_cast<milliseconds>(steady_clock::now() - started).count();
        std::vector<std::string> fresh;
        for (const auto& f : w.files) fresh.push_back(readAll(f));

        const int kills = test::Scaled(4, 30);
        for (int k = 0; k < kills; ++k) {
            for (const auto& f : w.files) std::ofstream(f, std::ios::trunc) << "OLD";
            const long long at = static_cast<long long>(random() % static_cast<unsigned>(span + 1));
            SCOPED_TRACE("kill after " + std::to_string(at) + " ms of " + std::to_string(span));
            test::KexcProcess victim(w.args, dir().root());
            std::this_thread::sleep_for(milliseconds(at));
            victim.kill9();
            victim.wait();
            for (std::size_t i = 0; i < w.files.size(); ++i) {
                const std::string now = readAll(w.files[i]);
                // A PDF carries its moment of writing: a whole one starts and ends as a PDF does.
                const bool complete =
                    std::string(w.name) == "print"
                        ? now.rfind("%PDF", 0) == 0 && now.find("%%EOF", now.size() - 8) != std::string::npos
                        : now == fresh[i];
                test::AddFigure(now == "OLD" ? "outputs left old" : "outputs left new", 1);
                if (now != "OLD" && !complete) {
                    ++violations;
                    ADD_FAILURE() << w.files[i] << " is neither the old file nor the whole new one (" << now.size()
                                  << " bytes)";
                }
            }
            for (const auto& stray : Leftovers({dir().root() / "ucto", dir().program() / "data"}))
                std::filesystem::remove(stray);
            waitForLocks();
        }
        test::AddFigure(w.figure, kills);
    }
    test::AddFigure("violations", violations);
}

// An export or a printout that meets a full disk fails with the reason, leaves the previous files
// as they were and no temporary file, and stamps nothing. The disk is a small tmpfs where this
// machine lets the test mount one; a file-size limit (the write fails with EFBIG as it would with
// ENOSPC) stands in everywhere.
TEST_F(OutputFaultsTest, ExportAndPrintOnAFullDiskKeepThePreviousFiles)
{
    typUcto("K2");
    const std::filesystem::path disk = dir().root() / "disk";
    std::filesystem::create_directories(disk);
    const bool mounted = ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") == 0;
    struct Unmount {
        std::filesystem::path at;
        bool active;
        ~Unmount()
        {
            if (active) ::umount2(at.c_str(), MNT_DETACH);
        }
    } unmount{disk, mounted};
    std::filesystem::create_directories(disk / "ucto");
    std::filesystem::create_directories(disk / "data");
    std::filesystem::remove_all(dir().program() / "data");
    std::filesystem::create_directory_symlink(disk / "data", dir().program() / "data");
    kexIni(disk / "ucto");
    const std::vector<std::filesystem::path> files = {disk / "ucto" / "D00001.txt", disk / "ucto" / "F00001.txt",
                                                      disk / "data" / "denik.dbf", disk / "data" / "saldo.dbf",
                                                      disk / "ucto" / "opis.pdf"};
    for (const auto& f : files) std::ofstream(f) << "OLD";
    const std::string before = doucta();

    struct Limit {
        const char* name;
        std::string prefix; // of the shell command that runs kexc
        const char* reason;
    };
    std::vector<Limit> limits;
    if (mounted) {
        // Leave 8 KiB: less than either output needs.
        struct statvfs fs {};
        ASSERT_EQ(statvfs(disk.c_str(), &fs), 0);
        const auto free = static_cast<long long>(fs.f_bavail) * static_cast<long long>(fs.f_frsize);
        std::ofstream(disk / "filler", std::ios::binary) << std::string(static_cast<std::size_t>(free - 8192), 'f');
        limits.push_back({"full tmpfs", "", "No space left on device"});
    } else {
        std::cout << "[ INFO     ] no tmpfs could be mounted here; the file-size limit stands in\n";
    }
    limits.push_back({"file-size limit", "ulimit -f 16; trap '' XFSZ; ", "File too large"});

    for (const Limit& l : limits) {
        SCOPED_TRACE(l.name);
        for (const std::vector<std::string>& args :
             {exportArgs(), std::vector<std::string>{"--dir", dir().program().string(), "print", "d", "--posting", "1",
                                                     "--out", (disk / "ucto" / "opis.pdf").string()}}) {
            SCOPED_TRACE(args[2]);
            std::string command = l.prefix + "exec '" KEXC_PATH "'";
            for (const auto& a : args) command += " '" + a + "'";
            const auto err = dir().root() / "full.err";
            const std::string shell = "/bin/bash -c \"" + command + "\" > /dev/null 2> '" + err.string() + "'";
            const int status = std::system(shell.c_str());
            EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 3) << readAll(err);
            EXPECT_NE(readAll(err).find(l.reason), std::string::npos) << readAll(err);
            for (const auto& f : files) EXPECT_EQ(readAll(f), "OLD") << f;
            EXPECT_TRUE(Leftovers({disk / "ucto", disk / "data"}).empty());
            EXPECT_EQ(doucta(), before);
            test::AddFigure("full-disk failures", 1);
        }
    }
}

// A cancel while the converter runs is refused; the export finishes and stamps the posting,
// which stays uncancelled. Never both.
TEST_F(OutputFaultsTest, CancelDuringASlowConverterIsRefusedAndTheExportStampsThePosting)
{
    typUcto("Helios");
    const auto bin = dir().root() / "bin";
    std::filesystem::create_directories(bin);
    const auto running = dir().root() / "converter-running";
    std::ofstream(bin / "cnvhelios.exe") << "#!/bin/sh\ntouch '" << running.string() << "'\nsleep 2\n";
    std::filesystem::permissions(bin / "cnvhelios.exe", std::filesystem::perms::owner_all);
    struct PathFirst {
        std::string old = std::getenv("PATH");
        explicit PathFirst(const std::filesystem::path& d) { setenv("PATH", (d.string() + ":" + old).c_str(), 1); }
        ~PathFirst() { setenv("PATH", old.c_str(), 1); }
    } pathFirst(bin);

    std::mt19937 random(Seed() + 3);
    const int rounds = test::Scaled(2, 10);
    for (int k = 0; k < rounds; ++k) {
        SCOPED_TRACE("round " + std::to_string(k));
        std::filesystem::remove(running);
        test::KexcProcess exporting(exportArgs(), dir().root());
        for (int i = 0; i < 300 && !std::filesystem::exists(running); ++i)
            std::this_thread::sleep_for(milliseconds(20));
        ASSERT_TRUE(std::filesystem::exists(running));
        std::this_thread::sleep_for(milliseconds(random() % 1000));
        test::KexcRun cancel = test::RunKexc(
            {"--dir", dir().program().string(), "cancel", "1", "--password", "KlidneSmazeme", "--yes"}, dir().root());
        test::KexcRun exported = exporting.wait();
        EXPECT_EQ(cancel.code, 1) << cancel.err;
        EXPECT_NE(cancel.err.find("se právě exportuje do účetnictví"), std::string::npos) << cancel.err;
        EXPECT_EQ(exported.code, 0) << exported.err;
        db::Row header = c().query("select zruseno, doucta from kexinfo where cislo = 1")[0];
        EXPECT_LT(header.text("zruseno"), "2002-02-02");
        EXPECT_GT(header.text("doucta"), "2002-12-12");
    }
    test::AddFigure("cancels during an export", rounds);
}

} // namespace

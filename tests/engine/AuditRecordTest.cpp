// The record of actions: one row per action that changes the books, in the action's own
// transaction, naming who did what; a chain of hashes that verify checks; one head that
// serialises the writers.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include "core/AuditRecord.h"
#include "core/Errors.h"
#include "db/DbError.h"
#include "engine/AuditTrail.h"
#include "engine/PeriodClosing.h"
#include "engine/PostingSession.h"
#include "engine/SettingsEditor.h"
#include "engine/Workstation.h"
#include "platform/Host.h"
#include "support/FakePrompter.h"
#include "support/TestDatabase.h"

using namespace kex;

namespace {

class AuditRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!db.available()) GTEST_SKIP() << db.reason();
        dir.writeIni(test::ProgramDir::iniFor(db, "07"));
        test::AddReceipts(db.sql());
        // An export target without a converter program: the files and the stamp alone.
        db.sql().execute("update keximpl set ucet = 'K2' where popis = 'TypUcto'");
        ws = start(prompter);
    }
    std::unique_ptr<Workstation> start(test::FakePrompter& p)
    {
        auto w = std::make_unique<Workstation>(p, dir.program());
        w->start();
        return w;
    }
    long long count(const std::string& sql) { return db.sql().query(sql)[0].asInt("n"); }
    long long rows() { return count("select count(*) as n from kexaudit"); }
    db::Row lastRow() { return db.sql().query("select * from kexaudit order by poradi desc limit 1")[0]; }
    CommitResult commitReceipts(Workstation& w, const std::vector<std::string>& keys)
    {
        PostingSession& s = w.posting();
        s.open(ValidatePeriod("4", "2006", "", false));
        EXPECT_TRUE(s.selectByKeys(Tab::PV, keys).empty());
        s.post(Tab::PV);
        return s.commit();
    }
    void cancel(Workstation& w, int number, const std::string& password = "KlidneSmazeme")
    {
        static_cast<test::FakePrompter&>(w.prompter()).passwords.push_back(password);
        w.posting().review(*w.posting().postingByNumber(number));
        if (!w.posting().cancelReviewed()) w.posting().returnToIdle();
    }
    // Every value of the settings dialog as loaded, with `changes` applied.
    SettingsChange dialogSave(const std::map<std::string, std::string>& changes)
    {
        SettingsEditor editor(*ws);
        SettingsSnapshot now = editor.load(false);
        SettingsChange change;
        for (const auto& k : SettingKeys())
            if (auto v = now.value(k.key))
                change.values.emplace_back(k.key, changes.count(k.key) ? changes.at(k.key) : *v);
        change.journalCodes = now.journalCodes;
        return change;
    }
    std::vector<Finding> chainFindings() { return VerifyAuditRecord(db.sql()); }

    test::TestDatabase db;
    test::ProgramDir dir;
    test::FakePrompter prompter;
    std::unique_ptr<Workstation> ws;
};

std::string findingsText(const std::vector<Finding>& findings)
{
    std::string text;
    for (const auto& f : findings) text += f.check + ": " + f.text + "\n";
    return text;
}

TEST_F(AuditRecordTest, EachActionWritesOneRowNamingWhoDidWhatAndWhatItReplaced)
{
    const struct Step {
        const char* name;
        std::function<void()> act;
        const char* action;
        long long posting;
        std::string subject, before, afterStart;
    } steps[] = {
        {"commit", [&] { commitReceipts(*ws, {"101"}); }, "commit", 1, "D00001", "",
         "04/2006, všechna střediska, MD 1 000,00, DAL 1 000,00"},
        {"second commit", [&] { commitReceipts(*ws, {"102"}); }, "commit", 2, "D00002", "", "04/2006"},
        {"export", [&] { ws->posting().exportPosting(*ws->posting().postingByNumber(1)); }, "export", 1, "D00001", "",
         "K2: "},
        {"export again", [&] { ws->posting().exportPosting(*ws->posting().postingByNumber(1)); }, "export", 1, "D00001",
         "exportováno ", "K2: "},
        {"cancel", [&] { cancel(*ws, 2); }, "cancel", 2, "D00002", "", "zrušeno"},
        {"unmark",
         [&] {
             ws->posting().findDocument("PV", "101");
             prompter.passwords.push_back("KlidnePotvrdime");
             ASSERT_TRUE(ws->posting().unmarkFound());
         },
         "unmark", 1, "PV 101", "zaúčtováno zaúčtováním 1 (D00001)", "nezaúčtováno"},
        {"period closing", [&] { ASSERT_TRUE(PeriodClosing(*ws).close(3, 2008)); }, "close-period", 0,
         "uzavřené ÚO (tervan.uzavreneuo)", "200603", "200803"},
        {"settings set", [&] { SettingsEditor(*ws).set("A311", "311.555"); }, "settings", 0, "A311", "311.100",
         "311.555"},
        {"settings dialog",
         [&] {
             SettingsEditor(*ws).save(dialogSave({{"A321", "321.777"}}));
         },
         "settings", 0, "A321", "321.100", "321.777"},
        {"settings set of a journal code", [&] { SettingsEditor(*ws).set("Denik-PV", "FP"); }, "settings", 0,
         "Denik-PV", "PV", "FP"},
    };
    long long expected = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        ++expected;
        ASSERT_EQ(rows(), expected);
        db::Row r = lastRow();
        EXPECT_EQ(r.asInt("poradi"), expected);
        EXPECT_EQ(r.text("akce"), step.action);
        EXPECT_EQ(r.asInt("cislo"), step.posting);
        EXPECT_EQ(r.text("predmet"), step.subject);
        EXPECT_EQ(r.text("pred").substr(0, step.before.size()), step.before);
        EXPECT_EQ(r.text("po").substr(0, step.afterStart.size()), step.afterStart) << r.text("po");
        EXPECT_EQ(r.text("cislopc"), "07");
        EXPECT_EQ(r.text("uzivatel"), UserName());
        EXPECT_EQ(r.text("pocitac"), ComputerName());
        EXPECT_EQ(r.text("hash").size(), 64u);
    }
    EXPECT_TRUE(chainFindings().empty()) << findingsText(chainFindings());
    const VerifyReport report = VerifyBooks(*ws);
    EXPECT_EQ(report.actions, expected);
}

// An action refused by a check or by the accountant, or one that changes nothing, writes no row.
TEST_F(AuditRecordTest, RefusedAbandonedOrEmptyActionsWriteNoRow)
{
    commitReceipts(*ws, {"101"});
    cancel(*ws, 1);
    commitReceipts(*ws, {"102"});
    const long long before = rows();
    const struct {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        {"commit answered Zpět",
         [&] {
             prompter.answers = {true, false}; // the tab's post, then the commit's question
             EXPECT_THROW(commitReceipts(*ws, {"103"}), Refused);
             ws->posting().returnToIdle();
         }},
        {"commit without lines",
         [&] {
             ws->posting().open(ValidatePeriod("4", "2006", "", false));
             EXPECT_THROW(ws->posting().commit(), Refused);
             ws->posting().returnToIdle();
         }},
        {"cancel with a wrong password", [&] { cancel(*ws, 2, "klidnesmazeme"); }},
        {"cancel answered Zpět",
         [&] {
             prompter.answers = {false};
             cancel(*ws, 2);
             prompter.passwords.clear();
         }},
        {"export answered Zpět",
         [&] {
             prompter.answers = {false};
             EXPECT_THROW(ws->posting().exportPosting(*ws->posting().postingByNumber(2)), Refused);
         }},
        {"export of a cancelled posting",
         [&] { EXPECT_THROW(ws->posting().exportPosting(*ws->posting().postingByNumber(1)), Refused); }},
        {"unmark of a document not posted",
         [&] {
             ws->posting().findDocument("PV", "104");
             EXPECT_THROW(ws->posting().unmarkFound(), Refused);
             ws->posting().returnToIdle();
         }},
        {"period closing answered Zpět",
         [&] {
             prompter.answers = {false};
             EXPECT_FALSE(PeriodClosing(*ws).close(4, 2008));
         }},
        {"period closing to no month", [&] { EXPECT_THROW(PeriodClosing(*ws).close(13, 2008), UsageError); }},
        {"settings value refused", [&] { EXPECT_THROW(SettingsEditor(*ws).set("sou311321", "X"), UsageError); }},
        {"settings value as it is", [&] { SettingsEditor(*ws).set("A311", "311.100"); }},
        {"TypUcto typed in another letter case, stored as before",
         [&] { SettingsEditor(*ws).set("TypUcto", "k2"); }}, // stored as the export spells it: K2
        {"settings dialog saved unchanged", [&] { SettingsEditor(*ws).save(dialogSave({})); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        k.act();
        EXPECT_EQ(rows(), before);
    }
    EXPECT_EQ(count("select poradi as n from kexaudithead"), before);
    EXPECT_TRUE(chainFindings().empty()) << findingsText(chainFindings());
}

// The row and its action commit together: when the row cannot be written (another transaction
// holds the head past the lock wait), the action is not done either.
TEST_F(AuditRecordTest, AnActionWhoseRowCannotBeWrittenIsNotDone)
{
    commitReceipts(*ws, {"101"});
    const struct {
        const char* name;
        std::function<void(Workstation&)> act;
        const char* unchanged; // a query whose answer the failed action must leave as it was
    } cases[] = {
        {"commit", [&](Workstation& w) { commitReceipts(w, {"102"}); },
         "select concat(count(*), '/', (select count(*) from pv where datumkexct > '2002-12-12')) as n from kexinfo"},
        {"cancel", [&](Workstation& w) { cancel(w, 1); }, "select zruseno as n from kexinfo where cislo = 1"},
        {"export", [&](Workstation& w) { w.posting().exportPosting(*w.posting().postingByNumber(1)); },
         "select doucta as n from kexinfo where cislo = 1"},
        {"period closing", [&](Workstation& w) { PeriodClosing(w).close(5, 2008); },
         "select uzavreneuo as n from tervan"},
        {"settings set", [&](Workstation& w) { SettingsEditor(w).set("A311", "311.999"); },
         "select ucet as n from keximpl where popis = 'A311'"},
        {"unmark",
         [&](Workstation& w) {
             w.posting().findDocument("PV", "101");
             static_cast<test::FakePrompter&>(w.prompter()).passwords.push_back("KlidnePotvrdime");
             w.posting().unmarkFound();
         },
         "select datumkexct as n from pv where cislodokla = '101'"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const long long before = rows();
        const std::string state = db.sql().query(k.unchanged)[0].text("n");
        test::FakePrompter p;
        auto w = start(p);
        db::Connection holder;
        ASSERT_TRUE(holder.connect(db.params()));
        holder.execute("BEGIN");
        holder.query("select * from kexaudithead where id = 1 for update");
        w->connection().execute("set session innodb_lock_wait_timeout = 1");
        EXPECT_ANY_THROW(k.act(*w));
        holder.execute("ROLLBACK");
        EXPECT_EQ(rows(), before);
        EXPECT_EQ(db.sql().query(k.unchanged)[0].text("n"), state);
    }
    EXPECT_TRUE(chainFindings().empty()) << findingsText(chainFindings());
}

// The server rejects an action's transaction once, at the update of the record's head (as a
// cluster rejects the later of two nodes that wrote the head at the same moment): the action runs
// again as a whole and leaves its one row, and the chain holds.
TEST_F(AuditRecordTest, AnActionTheServerRejectsOnceRunsAgainAndLeavesOneRow)
{
    auto& c = db.sql();
    test::AddRejections(c, "reject_head", "before update on kexaudithead");
    const struct {
        const char* name;
        std::function<void()> act;
        const char* action;
    } cases[] = {
        {"commit", [&] { commitReceipts(*ws, {"101"}); }, "commit"},
        {"export", [&] { ws->posting().exportPosting(*ws->posting().postingByNumber(1)); }, "export"},
        {"second commit", [&] { commitReceipts(*ws, {"102"}); }, "commit"},
        {"cancel", [&] { cancel(*ws, 2); }, "cancel"},
        {"unmark",
         [&] {
             ws->posting().findDocument("PV", "101");
             prompter.passwords.push_back("KlidnePotvrdime");
             ASSERT_TRUE(ws->posting().unmarkFound());
         },
         "unmark"},
        {"period closing", [&] { ASSERT_TRUE(PeriodClosing(*ws).close(3, 2008)); }, "close-period"},
        {"settings set", [&] { SettingsEditor(*ws).set("A311", "311.555"); }, "settings"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const long long before = rows();
        prompter.shown.clear();
        c.execute("update rejects set n = 1 where id = 1");
        k.act();
        EXPECT_EQ(count("select n from rejects where id = 1"), 0) << "the server never rejected it";
        long long told = 0;
        for (const auto& shown : prompter.shown) told += shown.find("transakce se provádí znovu") != std::string::npos;
        EXPECT_EQ(told, 1);
        EXPECT_EQ(rows(), before + 1);
        EXPECT_EQ(lastRow().text("akce"), k.action);
    }
    EXPECT_TRUE(chainFindings().empty()) << findingsText(chainFindings());
}

// Each way of tampering with the record is found by verify, which names the first row where the
// chain breaks; a rewrite of the whole chain is seen only against the last hash noted before.
TEST_F(AuditRecordTest, TamperingIsFoundAndTheFirstBrokenRowNamed)
{
    // Five rows: the keys A343nVU … A343e3VN changed one after another.
    const char* const keys[] = {"A343nVU", "A343vVU", "A343nVN", "A343vVN", "A3430VN"};
    const std::string rehash = "update kexaudit set hash = " + AuditHashSql();
    const struct {
        const char* name;
        std::vector<std::string> sql;
        std::string names;
    } damages[] = {
        {"subject changed", {"update kexaudit set predmet = 'A311' where poradi = 3"}, "řádek 3 (nastavení A311"},
        {"time changed",
         {"update kexaudit set cas = cas - interval 1 hour where poradi = 4"},
         "řádek 4 (nastavení A343vVN"},
        {"value changed", {"update kexaudit set po = '0' where poradi = 2"}, "řádek 2 (nastavení A343vVU"},
        {"row removed", {"delete from kexaudit where poradi = 3"}, "chybí řádek 3"},
        {"two rows removed", {"delete from kexaudit where poradi in (2, 3)"}, "chybí řádky 2 až 3"},
        {"order swapped",
         {"update kexaudit set poradi = 0 where poradi = 2", "update kexaudit set poradi = 2 where poradi = 3",
          "update kexaudit set poradi = 3 where poradi = 0"},
         "řádek 2 (nastavení A343nVN"},
        {"order swapped and both hashes made anew",
         {"update kexaudit set poradi = 0 where poradi = 2", "update kexaudit set poradi = 2 where poradi = 3",
          "update kexaudit set poradi = 3 where poradi = 0", rehash + " where poradi in (2, 3)"},
         "řádek 2 (nastavení A343nVN"},
        {"last row removed",
         {"delete from kexaudit where poradi = 5"},
         "končí řádkem 4, ale její hlavička uvádí řádek 5"},
        {"row added behind the head with a hash that fits",
         {"insert into kexaudit (poradi, cas, akce, predmet, predhash) select 6, now(), 'settings', 'A311', hash"
          " from kexaudithead",
          rehash + " where poradi = 6"},
         "nesouhlasí s jejím posledním řádkem 6"},
        {"head removed", {"delete from kexaudithead"}, "nemá svou hlavičku"},
    };
    int round = 0;
    for (const auto& d : damages) {
        SCOPED_TRACE(d.name);
        db.sql().execute("delete from kexaudit");
        db.sql().execute("delete from kexaudithead");
        db.sql().execute("insert into kexaudithead (id) values (1)");
        for (int i = 0; i < 5; ++i)
            SettingsEditor(*ws).set(keys[i], "343.9" + std::to_string(round) + std::to_string(i));
        ++round;
        ASSERT_EQ(rows(), 5);
        ASSERT_TRUE(chainFindings().empty()) << findingsText(chainFindings());
        for (const auto& s : d.sql) db.sql().execute(s);
        const std::vector<Finding> findings = chainFindings();
        ASSERT_EQ(findings.size(), 1u) << findingsText(findings);
        EXPECT_EQ(findings[0].check, "chain");
        EXPECT_NE(findings[0].text.find(d.names), std::string::npos) << findings[0].text;
    }
    // Without its head the record takes no more rows, and an action is refused rather than done unrecorded.
    EXPECT_THROW(SettingsEditor(*ws).set("A311", "311.000"), Refused);
    EXPECT_THROW(PeriodClosing(*ws).close(6, 2008), Refused);
    EXPECT_EQ(count("select count(*) as n from keximpl where popis = 'A311' and ucet = '311.000'"), 0);
    EXPECT_EQ(count("select count(*) as n from tervan where uzavreneuo = '200806'"), 0);

    // Someone who rewrites the whole chain by the same formula leaves a chain that holds; only the
    // last hash noted down before shows it.
    db.sql().execute("delete from kexaudit");
    db.sql().execute("insert into kexaudithead (id) values (1)");
    for (int i = 1; i <= 3; ++i) SettingsEditor(*ws).set("A311", "311.00" + std::to_string(i));
    const std::string noted = lastRow().text("hash");
    db.sql().execute("update kexaudit set po = '311.009' where poradi = 2");
    for (int i = 2; i <= 3; ++i) {
        const std::string row = std::to_string(i);
        db.sql().execute("update kexaudit a join kexaudit b on b.poradi = a.poradi - 1 set a.predhash = b.hash"
                         " where a.poradi = "
                         + row);
        db.sql().execute(rehash + " where poradi = " + row);
    }
    db.sql().execute("update kexaudithead h join kexaudit a on a.poradi = h.poradi set h.hash = a.hash");
    EXPECT_TRUE(chainFindings().empty()) << findingsText(chainFindings());
    EXPECT_NE(lastRow().text("hash"), noted);
}

// Every posting committed since the record began has its commit row and every one cancelled since
// then its cancel row; a row naming a posting the books do not show as recorded is found too.
TEST_F(AuditRecordTest, PostingsWithoutTheirRowsAndRowsWithoutTheirPostingsAreFound)
{
    commitReceipts(*ws, {"101"});
    commitReceipts(*ws, {"102"});
    ASSERT_TRUE(chainFindings().empty());
    const struct {
        const char* name;
        const char* sql;
        const char* names;
    } gaps[] = {
        {"posting written past the program",
         "insert into kexinfo (datum, cislo, soubor, obdobi) values ('2006-05-01 10:00:00', 3, 'D00003', '05/2006')",
         "Zaúčtování 3 (D00003"},
        {"posting cancelled past the program", "update kexinfo set zruseno = now() where cislo = 1",
         "Zaúčtování 1 (D00001) je zrušeno"},
        {"posting removed", "delete from kexinfo where cislo = 2",
         "zaznamenává zaúčtování 2 (D00002), které v kexinfo není"},
    };
    for (const auto& g : gaps) {
        SCOPED_TRACE(g.name);
        db.sql().execute(g.sql);
        bool named = false;
        for (const auto& f : chainFindings()) named |= f.check == "record" && f.text.find(g.names) != std::string::npos;
        EXPECT_TRUE(named) << findingsText(chainFindings());
    }
    // A cancel row for a posting that is no longer cancelled.
    db.sql().execute("delete from kexinfo where cislo = 3");
    db.sql().execute("update kexinfo set zruseno = '0000-00-00' where cislo = 1");
    db.sql().execute(
        "insert into kexinfo (datum, cislo, soubor, obdobi) values ('2006-05-01 11:00:00', 2, 'D00002', '04/2006')");
    cancel(*ws, 2);
    db.sql().execute("update kexinfo set zruseno = '0000-00-00' where cislo = 2");
    bool named = false;
    for (const auto& f : chainFindings())
        named |= f.check == "record"
                 && f.text.find("zrušení zaúčtování 2 (D00002), které ale zrušeno není") != std::string::npos;
    EXPECT_TRUE(named) << findingsText(chainFindings());
}

// A database from before the record: the program creates it at start, as sql/schema.sql does, and
// the postings made before it began are no finding.
TEST_F(AuditRecordTest, AnOlderDatabaseGetsTheRecordAtStart)
{
    commitReceipts(*ws, {"101"});
    cancel(*ws, 1);
    commitReceipts(*ws, {"102"});
    auto createOf = [](db::Connection& c, const char* table) {
        return c.query(std::string("show create table ") + table)[0].text(1);
    };
    const std::string fresh = createOf(db.sql(), "kexaudit"), freshHead = createOf(db.sql(), "kexaudithead");
    db.sql().execute("drop table kexaudit, kexaudithead");

    test::FakePrompter p;
    auto w = start(p);
    EXPECT_EQ(createOf(db.sql(), "kexaudit"), fresh);
    EXPECT_EQ(createOf(db.sql(), "kexaudithead"), freshHead);
    EXPECT_EQ(count("select odcisla as n from kexaudithead"), 2);
    EXPECT_EQ(rows(), 0);
    // A save that changes nothing leaves the new record empty.
    SettingsEditor(*w).save(dialogSave({}));
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(chainFindings().empty()) << findingsText(chainFindings());

    commitReceipts(*w, {"103"});
    cancel(*w, 2);
    EXPECT_EQ(rows(), 2);
    EXPECT_TRUE(chainFindings().empty()) << findingsText(chainFindings());
    // A second start finds the record and leaves it as it is.
    auto again = start(p);
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(count("select count(*) as n from kexaudithead"), 1);
}

// Two writers at once: the second waits for the first's head and then follows the first's row,
// also when its transaction began (and read) before the first committed.
TEST_F(AuditRecordTest, TheHeadSerialisesWritersSoTheChainStaysWhole)
{
    db::Connection first, second;
    ASSERT_TRUE(first.connect(db.params()));
    ASSERT_TRUE(second.connect(db.params()));
    for (auto* c : {&first, &second}) c->execute("SET names cp1250");
    const AuditActor one{"01", "anna", "pc-anna"}, two{"02", "petr", "pc-petr"};
    second.execute("BEGIN");
    second.query("select count(*) from kexaudit"); // its snapshot is taken before the first commits
    first.execute("BEGIN");
    AppendAudit(first, one, AuditEntry{"commit", 1, "D00001", "", "první", "", ""});
    std::thread writer([&] {
        AppendAudit(second, two, AuditEntry{"commit", 2, "D00002", "", "druhé", "", ""});
        second.execute("COMMIT");
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(rows(), 0); // neither is committed yet: the second waits for the head
    first.execute("COMMIT");
    writer.join();

    db::Result r = db.sql().query("select poradi, cislopc, predhash, hash from kexaudit order by poradi");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].text("cislopc"), "01");
    EXPECT_EQ(r[1].text("cislopc"), "02");
    EXPECT_EQ(r[1].text("predhash"), r[0].text("hash"));
    std::vector<Finding> findings;
    for (const auto& f : chainFindings())
        if (f.check == "chain") findings.push_back(f);
    EXPECT_TRUE(findings.empty()) << findingsText(findings);
}

// The hash is the documented SHA-256, so an auditor can recompute it without the program: here
// python's hashlib over the fields as the mariadb client prints them.
TEST_F(AuditRecordTest, TheHashIsTheDocumentedSha256)
{
    SettingsEditor(*ws).set("A311", "311.555");
    commitReceipts(*ws, {"101"});
    const test::ServerAddress s = db.server();
    const std::string script =
        "import subprocess, hashlib\n"
        "out = subprocess.run(['mariadb', '--no-defaults', '--protocol=TCP', '-h', '"
        + s.host + "', '-P', '" + std::to_string(s.port) + "', '-u" + s.user + "', '" + db.name()
        + "', '-N', '--raw', '--batch', '--default-character-set=utf8mb4', '-e', \"select predhash, poradi,"
          " date_format(cas, '%Y-%m-%d %H:%i:%s'), cislopc, uzivatel, pocitac, akce, cislo, predmet, pred, po, hash"
          " from kexaudit order by poradi\"], capture_output=True, text=True, check=True).stdout\n"
          "for line in out.rstrip('\\n').split('\\n'):\n"
          "    f = line.split('\\t')\n"
          "    text = ''.join(str(len(x)) + ':' + x for x in f[:11])\n"
          "    print(hashlib.sha256(text.encode('utf-8')).hexdigest() == f[11])\n";
    const std::filesystem::path file = dir.root() / "rehash.py";
    std::ofstream(file) << script;
    FILE* pipe = popen(("python3 '" + file.string() + "'").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(output, "True\nTrue\n");
}

} // namespace

// kexc verify finds each way the books can be wrong, names it, and exits 1; clean books pass.
#include <gtest/gtest.h>

#include "reliability/ReliabilitySupport.h"

using namespace kex;

namespace {

struct Damage {
    const char* check;            // the finding expected
    std::vector<std::string> sql; // what breaks the books
    const char* names;            // a part of the finding's sentence
};

const Damage kDamages[] = {
    {"balance", {"update kexcto set md = md + 1 where cislo = 1 order by id limit 1"}, "Zaúčtování 1 (D00001"},
    {"header", {"update kexinfo set dal = dal + 5 where cislo = 2"}, "Zaúčtování 2 (D00002"},
    {"header", {"update kexcto set cislo = 7 where cislo = 1 order by id limit 1"}, "jiné číslo"},
    {"number", {"alter table kexinfo drop index kexinfo_cislo", "update kexinfo set cislo = 1"}, "Číslo zaúčtování 1"},
    {"file", {"update kexinfo set soubor = 'D00001'"}, "Název souboru D00001"},
    {"orphan", {"insert into kexcto (datum, md, dal) values ('2005-01-01 10:00:00', 3, 3)"}, "2005-01-01 10:00:00"},
    {"empty",
     {"insert into kexinfo (datum, cislo, soubor) values ('2005-01-01 10:00:00', 3, 'D00003')"},
     "Zaúčtování 3 (D00003"},
    {"stamp", {"update kexinfo set zruseno = now() where cislo = 1"}, "Doklad PV 101"},
    {"stamp",
     {"insert into pv (cislodokla, datum, dp, stredisko, datumkexct) select '102', '2006-04-10', '2', '10', datum"
      " from kexinfo where cislo = 1"},
     "Doklad PV 102 je označen 2"},
    {"leftover", {"update pv set datumkexct = '1999-09-09' where cislodokla = '104'"}, "Tabulka pv: 1 dokladů"},
};

class VerifyTest : public ::testing::TestWithParam<Damage> {};

TEST_P(VerifyTest, NamesTheDamage)
{
    const Damage& d = GetParam();
    test::TestDatabase db;
    if (!db.available()) GTEST_SKIP() << db.reason();
    test::AddReceipts(db.sql());
    test::ProgramDir dir;
    dir.writeIni(test::ProgramDir::iniFor(db));
    for (const char* key : {"101", "102"}) {
        test::KexcRun post = test::RunKexc({"--dir", dir.program().string(), "post", "--period", "04/2006", "--tab",
                                            std::string("PV=") + key, "--commit", "--yes"},
                                           dir.root());
        ASSERT_EQ(post.code, 0) << post.err;
    }
    test::Audit audit = test::RunVerify(dir);
    ASSERT_TRUE(audit.clean()) << audit.raw;

    for (const auto& s : d.sql) db.sql().execute(s);
    audit = test::RunVerify(dir);
    EXPECT_EQ(audit.code, 1);
    bool named = false;
    for (const auto& [check, text] : audit.findings)
        named |= check == d.check && text.find(d.names) != std::string::npos;
    EXPECT_TRUE(named) << audit.raw;

    // The plain report: one line per finding after the summary.
    test::KexcRun plain = test::RunKexc({"--dir", dir.program().string(), "verify"}, dir.root());
    EXPECT_EQ(plain.code, 1);
    EXPECT_NE(plain.out.find(std::string(d.check) + ": "), std::string::npos) << plain.out;
}

INSTANTIATE_TEST_SUITE_P(Books, VerifyTest, ::testing::ValuesIn(kDamages), [](const auto& param) {
    return std::string(param.param.check) + std::to_string(param.index);
});

} // namespace

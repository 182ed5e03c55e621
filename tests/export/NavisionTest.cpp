/*
 * Tests an export that reads the kexcto lines and kexctof records of posting 7 from a seeded test
 * database. It writes them into znakup, zdoprava, zvnitro and zprodej, plus one zhistorie row.
 * Every test's fixture seeds the same posting through arrange(), calls Navision with a recording
 * prompter, and compares rows read back in poradi order against expected text cells. Other tests
 * check four things: a failing late step or stamp callback leaves every target table empty and
 * doucta unset; a second connection sees the batch only at the last progress step;
 * foreign-currency VAT follows the crown amount; and a malformed period is refused before anything
 * is written.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Errors.h"
#include "export/Navision.h"
#include "support/FakePrompter.h"
#include "support/Fixtures.h"
#include "support/LineTable.h"
#include "support/TestDatabase.h"

using namespace kex;
using test::Cells;

namespace {

// A prompter that also keeps the labels of the working window.
class RecordingPrompter : public test::FakePrompter {
public:
    // One entry per change of label, in call order; consecutive steps under the same label add
    // nothing.
    std::vector<std::string> labels;
    // Ignores the step counters and records the label only when it differs from the last one
    // recorded, so the hand-over test can compare the list to exactly two labels.
    void progress(std::string_view what, long, long) override
    {
        if (labels.empty() || labels.back() != what) labels.emplace_back(what);
    }
};

// Trailing fields default to zero or an empty string, so a brace list may give only the leading
// ones: {"343.221", 210} sets md to 210 and leaves dal and the rest at 0 or "".
struct Line {
    const char* ucet;
    double md = 0, dal = 0;
    const char* v343 = "";
    const char* nomenkla = "";
    const char* mena = "";
    // For {"311.100", 2850, 0, "", "", "EUR", 28.5, 100}, kurz is 28.5 and md8 100; the expected
    // zprodej row has castka 100 and castkaczk 2850.
    double kurz = 0, md8 = 0, dal8 = 0;
    const char* text = "";
};

// Header values copied onto every kexcto row of the document's lines; pestitel stays empty unless
// given, as it is only for PV0042 and DP0005.
struct Document {
    const char* denik;
    const char* doklad;
    const char* symbol;
    const char* ico;
    const char* kodpar;
    const char* datzdp;
    std::vector<Line> lines;
    const char* pestitel = "";
};

// Written as datum of posting 7's lines, records and kexinfo row; every target table is expected
// to carry it back as datumkexct.
constexpr const char* kStamp = "2006-05-03 10:15:00";
// Its 7 matches the cislo put on every seeded row, which is how the export finds this batch; the
// period test copies it and replaces obdobi.
const NavisionPosting kPosting{7, "4/2006", MakeDate(2006, 5, 3, 10, 15, 0)};

// Posting 7 as the commit left it: purchases from a partner (ico of four characters), from an own
// centre and from a partner without any ico, a transfer, transport, a CZK invoice whose rows
// compute 0.01 more VAT than is booked and that has a settlement discount, an EUR invoice handed
// over already ("U"), a credit note with a VAT date before the period, a service invoice, an
// invoice whose VAT lines add up to a binary fraction, and a cash sale with a zero-rated part.
// clang-format off
const std::vector<Document> kPostingLines = {
    {"PV", "PV0042", "F555", "1234", "P100", "2006-04-10",
     {{"131.100", 1000, 0, "", "20010", "", 0, 0, 0, "Nákup přípravku"}, {"343.221", 210}, {"321.100", 0, 1210}},
     "P100"},
    {"PV", "PV0043", "PV0043", "043", "S043", "2006-04-11", {{"131.200", 500, 0, "", "70000"}, {"321.300", 0, 500}}},
    {"PV", "PV0044", "PV0044", "", "S050", "2006-04-12", {{"131.300", 80, 0, "", "00013"}, {"321.300", 0, 80}}},
    {"VP", "VP0007", "VP0007", "", "S043", "2006-04-13",
     {{"501.100", 300, 0, "", "30001"}, {"132.100", 0, 300, "", "30001"}}},
    {"DP", "DP0005", "DP0005", "87654321", "D200", "2006-04-14",
     {{"518.100", 2000, 0, "", "70000"}, {"343.221", 420}, {"321.200", 0, 2420}},
     "P100"},
    {"VN", "VN0100", "2006001", "11112222", "K300", "2006-04-20",
     {{"311.100", 1310.02, 0, "", "", "CZK"},
      {"602.220", 0, 250.03, "021", "70001", "CZK"},
      {"602.220", 0, 749.99, "021", "00026", "CZK"},
      {"602.220", 0, 100, "012", "60001", "CZK"},
      {"343.221", 0, 210},
      {"604.000", 0, 0}}},
    {"VN", "VN0101", "2006002", "99998888", "K400", "2006-04-21",
     {{"311.100", 2850, 0, "", "", "EUR", 28.5, 100},
      {"602.220", 0, 2850, "021", "00107", "EUR", 28.5, 0, 100},
      {"311.100", 598.5},
      {"343.221", 0, 598.5}}},
    {"VN", "VN0102", "2006003", "11112222", "K300", "2006-03-28",
     {{"311.100", 0, 605, "", "", "", 1}, {"602.220", 500, 0, "021", "00005", "", 1}, {"343.221", 105, 0, "", "", "", 1}}},
    {"VU", "VU0003", "2006004", "11112222", "K300", "2006-04-22", {{"311.100", 100}, {"602.300", 0, 100, "", "S01"}}},
    {"VN", "VN0103", "2006005", "11112222", "K300", "2006-04-23",
     {{"311.100", 1.73}, {"602.220", 0, 1.43, "021"}, {"343.221", 0, 0.1}, {"343.221", 0, 0.2}}},
    {"VC", "VC0009", "VC0009", "", "K500", "2006-04-25",
     {{"211.100", 171}, {"604.015", 0, 100, "021", "00009"}, {"604.015", 0, 50, "000", "00024"}, {"343.221", 0, 21}}},
};
// clang-format on

class NavisionTest : public ::testing::Test {
protected:
    // Every test is skipped with the database's reason when no test database is reachable, so
    // seeding runs only when it can succeed.
    void SetUp() override
    {
        if (!db.available()) GTEST_SKIP() << db.reason();
        arrange();
    }

    void arrange()
    {
        // All seeding goes through this one connection, the same one the tests later pass to
        // Navision.
        db::Connection& c = db.sql();
        // Older databases of the suite allow a missing registration number.
        c.execute("alter table kexcto modify ico varchar(10) null");
        // Lines and a record of an earlier posting that carried the same number: not this batch.
        line("VN", "VN0999", "2006002", "", "K400", "2006-03-31", {"311.100", 999})
            .set("datum", "2006-03-31 12:00:00")
            .add();
        // Same symbol and cislo as the EUR invoice's record, but an earlier datum and its own
        // discount; the expected 2006002 rows show no discount, so this record must not be picked.
        fx.row("kexctof")
            .set("symbol", "2006002")
            .set("castka", 999.0)
            .set("skontokc", 5.0)
            .set("skontospla", "2006-04-01")
            .set("datum", "2006-03-31 12:00:00")
            .set("cislo", 7)
            .add();
        int id2 = 0;
        // Each line gets its document's header values plus its own fields, added in the order
        // listed.
        for (const Document& d : kPostingLines)
            for (const Line& l : d.lines)
                line(d.denik, d.doklad, d.symbol, d.ico, d.kodpar, d.datzdp, l)
                    .set("pestitel", d.pestitel)
                    .set("id2", ++id2)
                    .add();
        // Document cannot hold NULL, so PV0044's ico is nulled after insertion; this is why the
        // column was made nullable. Its rows are expected in zvnitro with an empty uctoskupina.
        c.execute("update kexcto set ico = NULL where doklad = 'PV0044'");
        // castka 1310.02 equals the CZK invoice's 311.100 md; skontospla comes back as datumskonta
        // 2006-05-01 in the expected discount cells.
        record("2006001", 1310.02).set("skontokc", 20.0).set("skontospla", "2006-05-01").add();
        // 3448.5 is 2850 + 598.5, the two md amounts of the EUR invoice's 311.100 lines.
        record("2006002", 3448.5).add();
        // The credit note's record is negative, matching its dal of 605 on 311.100.
        record("2006003", -605).add();
        // The failure test expects doucta here to read 0000-00-00 00:00:00 whenever no stamp was
        // committed.
        fx.row("kexinfo").set("datum", kStamp).set("cislo", 7).set("obdobi", "4/2006").set("soubor", "D00007").add();

        // Rates per nomenkla. The expected sazbadph of the purchase, transport and internal rows
        // follow them: 20010 gives 21, 70000 gives 15 on both 131.200 and 518.100, 00013 gives 15,
        // and 30001 gives 21.
        for (auto [nomenkla, dan] : {std::pair{"20010", 21}, {"70000", 15}, {"00013", 15}, {"30001", 21}})
            fx.row("cenik").set("nomenkla", nomenkla).set("dan", dan).add();
        // S050 and K500 get no group, and their rows are expected with an empty uctoskupina.
        for (auto [kodpar, skupina] :
             {std::pair{"P100", "DOM"}, {"S043", "VNITRO"}, {"D200", "DOPR"}, {"K300", "ODB"}, {"K400", "ZAHR"}})
            fx.row("adresarbor").set("kodpar", kodpar).set("uctoskupina", skupina).add();
        // With the next row, skonto_z5 sums to 4 + 6 = 10 and skonto_z23 to 60 + 40 = 100, the
        // skontoz5 and skontoz23 expected for 2006001.
        fx.row("vn").set("cislofakt", "2006001").set("skonto_z5", 4.0).set("skonto_z23", 60.0).add();
        fx.row("vn").set("cislofakt", "2006001").set("skonto_z5", 6.0).set("skonto_z23", 40.0).add();
        // Without exportz here, the expected uf of 2006001's rows is 0.
        fx.invoice("2006001").add();
        // exportz "U" shows up as uf 1 on every 2006002 row.
        fx.invoice("2006002").set("exportz", "U").add();
    }

    // Sets the columns shared by all lines of posting 7 (month, year, stamp, cislo 7, stredisko
    // 10, datspl) plus the document and line values. It returns the builder so the caller can
    // chain further set calls before add().
    test::RowBuilder line(const char* denik, const char* doklad, const char* symbol, const char* ico,
                          const char* kodpar, const char* datzdp, const Line& l)
    {
        return std::move(fx.row("kexcto")
                             .set("mesic", "04")
                             .set("rok", "2006")
                             .set("datum", kStamp)
                             .set("cislo", 7)
                             .set("denik", denik)
                             .set("doklad", doklad)
                             .set("symbol", symbol)
                             .set("ico", ico)
                             .set("kodpar", kodpar)
                             .set("datzdp", datzdp)
                             .set("datspl", "2006-05-15")
                             .set("stredisko", "10")
                             .set("ucet", l.ucet)
                             .set("md", l.md)
                             .set("dal", l.dal)
                             .set("v343", l.v343)
                             .set("nomenkla", l.nomenkla)
                             .set("mena", l.mena)
                             .set("kurz", l.kurz)
                             .set("md8", l.md8)
                             .set("dal8", l.dal8)
                             .set("text", l.text));
    }

    // A kexctof record of posting 7 stamped with kStamp; callers may add discount columns before
    // add().
    test::RowBuilder record(const char* symbol, double castka)
    {
        return std::move(
            fx.row("kexctof").set("symbol", symbol).set("castka", castka).set("datum", kStamp).set("cislo", 7));
    }

    // Returns every row of the table in poradi order, reduced to the named columns as text, so
    // each expected list must follow poradi.
    std::vector<Cells> rows(const std::string& table, const Cells& columns)
    {
        std::vector<Cells> out;
        for (const db::Row& r : db.sql().query("select * from " + table + " order by poradi"))
            out.push_back(test::RowCells(r, columns));
        return out;
    }

    // Row count of the table, used to prove that nothing or exactly a batch was written.
    long long count(const std::string& table)
    {
        return db.sql().query("select count(*) as n from " + table)[0].asInt("n");
    }

    test::TestDatabase db;
    // Built from db's connection, so it must stay declared after db, which is initialised first.
    test::Fixtures fx{db.sql()};
    RecordingPrompter prompter;
};

// Columns checked in every purchase, transport and internal row; tests append the columns specific
// to their table.
const Cells kOther = {"cislodokla", "vs",       "ucet",     "md",          "dal",         "castka",
                      "castkaczk",  "sazbadph", "komodita", "uctoskupina", "cisloplatce", "typdokladu"};

// ucet is expected without its dot (131.100 becomes 131100), and castka is md minus dal, e.g. 0 -
// 1210 = -1210.
TEST_F(NavisionTest, PurchasesTransportAndInternalDocumentsGoToTheirTables)
{
    Navision(db.sql(), kPosting, prompter);

    // clang-format off
    Cells purchase = kOther;
    // popis carries the line's text, empty for lines booked without one.
    purchase.insert(purchase.end(), {"pestitel", "popis"});
    EXPECT_TRUE(test::LinesMatch(purchase,
                                 {
                                     {"240042", "F555", "321100", "0", "1210", "-1210", "-1210", "0", "5OSIVOST", "DOM", "P100", "nákup", "P100", ""},
                                     {"240042", "F555", "343221", "210", "0", "210", "210", "0", "5OSIVOST", "DOM", "P100", "nákup", "P100", ""},
                                     {"240042", "F555", "131100", "1000", "0", "1000", "1000", "21", "4CHEMIE", "DOM", "P100", "nákup", "P100", "Nákup přípravku"},
                                 },
                                 rows("znakup", purchase)));
    // Transport rows are also checked for pestitel, here P100 as seeded on DP0005.
    Cells transport = kOther;
    transport.push_back("pestitel");
    EXPECT_TRUE(test::LinesMatch(transport,
                                 {
                                     {"300005", "DP0005", "321200", "0", "2420", "-2420", "-2420", "0", "5OSIVOST", "DOPR", "D200", "doprava", "P100"},
                                     {"300005", "DP0005", "343221", "420", "0", "420", "420", "0", "5OSIVOST", "DOPR", "D200", "doprava", "P100"},
                                     {"300005", "DP0005", "518100", "2000", "0", "2000", "2000", "15", "5OSIVOBIL", "DOPR", "D200", "doprava", "P100"},
                                 },
                                 rows("zdoprava", transport)));
    // The purchase without any ico is internal, like the own centre's.
    EXPECT_TRUE(test::LinesMatch(kOther,
                                 {
                                     {"210007", "VP0007", "501100", "300", "0", "300", "300", "21", "3HNOJIVA", "VNITRO", "S043", "vnitro"},
                                     {"210007", "VP0007", "132100", "0", "300", "-300", "-300", "21", "3HNOJIVA", "VNITRO", "S043", "vnitro"},
                                     {"240043", "PV0043", "321300", "0", "500", "-500", "-500", "0", "5OSIVOST", "VNITRO", "S043", "vnitro"},
                                     {"240043", "PV0043", "131200", "500", "0", "500", "500", "15", "5OSIVOST", "VNITRO", "S043", "vnitro"},
                                     {"240044", "PV0044", "321300", "0", "80", "-80", "-80", "0", "5OSIVOST", "", "S050", "vnitro"},
                                     {"240044", "PV0044", "131300", "80", "0", "80", "80", "15", "5OSIVKUK", "", "S050", "vnitro"},
                                 },
                                 rows("zvnitro", kOther)));
    // clang-format on
    for (const char* table : {"znakup", "zdoprava", "zvnitro", "zprodej"}) {
        // Exactly one distinct combination per table means every row of the batch shares kStamp,
        // batch 7, an empty kontrakt and stredisko 10.
        db::Result batch =
            db.sql().query(std::string("select distinct datumkexct,davka,kontrakt,stredisko from ") + table);
        ASSERT_EQ(batch.size(), 1u) << table;
        EXPECT_TRUE(test::LinesMatch({"datumkexct", "davka", "kontrakt", "stredisko"}, {{kStamp, "7", "", "10"}},
                                     {test::RowCells(batch[0], {"datumkexct", "davka", "kontrakt", "stredisko"})}))
            << table;
    }
}

// Covers zprodej: the CZK, EUR, credit-note, service, binary-fraction and cash-sale documents.
TEST_F(NavisionTest, SalesCarryCurrencyAmountsVatCorrectionAndInvoiceData)
{
    Navision(db.sql(), kPosting, prompter);

    // clang-format off
    const Cells sale = {"cislodokla", "vs",        "ucet",        "typdokladu", "mena",      "md",       "dal",
                        "castka",     "castkaczk", "sazbadph",    "komodita",   "uctoskupina", "datumdokl", "datumdph"};
    // 2006001's 604.000 line with md and dal both 0 has no row, leaving 22. The credit note keeps
    // datumdokl 2006-03-28 but is expected with datumdph 2006-04-01. The cash sale's 211100, its
    // first line, comes last in poradi.
    EXPECT_TRUE(test::LinesMatch(sale,
        {
            {"2006001", "2006001", "311100", "F", "CZK", "1310.02", "0", "1310.02", "1310.02", "0", "5OSIVOST", "ODB", "2006-04-20", "2006-04-20"},
            {"2006001", "2006001", "602200", "F", "CZK", "0", "250.03", "-250.03", "-250.03", "21", "5OSIVOBIL", "ODB", "2006-04-20", "2006-04-20"},
            {"2006001", "2006001", "602220", "F", "CZK", "0", "749.99", "-749.99", "-749.99", "21", "5OSIVOLEJ", "ODB", "2006-04-20", "2006-04-20"},
            {"2006001", "2006001", "602220", "F", "CZK", "0", "100", "-100", "-100", "12", "9OBALY", "ODB", "2006-04-20", "2006-04-20"},
            {"2006001", "2006001", "343221", "F", "", "0", "210", "-210", "-210", "0", "5OSIVOST", "ODB", "2006-04-20", "2006-04-20"},
            {"2006002", "2006002", "311100", "F", "EUR", "2850", "0", "100", "2850", "0", "5OSIVOST", "ZAHR", "2006-04-21", "2006-04-21"},
            {"2006002", "2006002", "311100", "F", "", "598.5", "0", "598.5", "598.5", "0", "5OSIVOST", "ZAHR", "2006-04-21", "2006-04-21"},
            {"2006002", "2006002", "602220", "F", "EUR", "0", "2850", "-100", "-2850", "21", "5OSIVKUK", "ZAHR", "2006-04-21", "2006-04-21"},
            {"2006002", "2006002", "343221", "F", "", "0", "598.5", "-598.5", "-598.5", "0", "5OSIVOST", "ZAHR", "2006-04-21", "2006-04-21"},
            {"2006003", "2006003", "311100", "D", "", "0", "605", "-605", "-605", "0", "5OSIVOST", "ODB", "2006-03-28", "2006-04-01"},
            {"2006003", "2006003", "602220", "D", "", "500", "0", "500", "500", "21", "5OSIVOBIL", "ODB", "2006-03-28", "2006-04-01"},
            {"2006003", "2006003", "343221", "D", "", "105", "0", "105", "105", "0", "5OSIVOST", "ODB", "2006-03-28", "2006-04-01"},
            {"2006004", "2006004", "311100", "F", "", "100", "0", "100", "100", "0", "8SL", "ODB", "2006-04-22", "2006-04-22"},
            {"2006004", "2006004", "602300", "F", "", "0", "100", "-100", "-100", "0", "8SL", "ODB", "2006-04-22", "2006-04-22"},
            {"2006005", "2006005", "311100", "F", "", "1.73", "0", "1.73", "1.73", "0", "5OSIVOST", "ODB", "2006-04-23", "2006-04-23"},
            {"2006005", "2006005", "602220", "F", "", "0", "1.43", "-1.43", "-1.43", "21", "5OSIVOST", "ODB", "2006-04-23", "2006-04-23"},
            {"2006005", "2006005", "343221", "F", "", "0", "0.1", "-0.1", "-0.1", "0", "5OSIVOST", "ODB", "2006-04-23", "2006-04-23"},
            {"2006005", "2006005", "343221", "F", "", "0", "0.2", "-0.2", "-0.2", "0", "5OSIVOST", "ODB", "2006-04-23", "2006-04-23"},
            {"250009", "250009", "604021", "F", "", "0", "100", "-100", "-100", "21", "5OSIVOBIL", "", "2006-04-25", "2006-04-25"},
            {"250009", "250009", "604100", "F", "", "0", "50", "-50", "-50", "0", "5OSIVOLEJ", "", "2006-04-25", "2006-04-25"},
            {"250009", "250009", "343221", "F", "", "0", "21", "-21", "-21", "0", "5OSIVOST", "", "2006-04-25", "2006-04-25"},
            {"250009", "250009", "211100", "F", "", "171", "0", "171", "171", "0", "5OSIVOST", "", "2006-04-25", "2006-04-25"},
        },
        rows("zprodej", sale)));

    // The computed VAT of the CZK invoice (-52.51 - 157.50) meets the booked -210.00 on its first
    // row at 21 %; the 12 % row has no VAT account and stays as computed. The EUR invoice's row
    // takes the crown VAT, and DPH is it in euros. A row without a rate has no DPH.
    const Cells invoice = {"cislodokla", "ucet",      "kurz",      "dphczk",    "dph",       "prodej",   "skonto",
                           "datumskonta", "castkaskonta", "skontoz5", "skontoz23", "skontod5", "skontod23", "uf"};
    // skonto 1, datumskonta from the record, skontoz5 10 and skontoz23 100 from the two vn rows,
    // and uf 0, appended to every 2006001 row.
    const Cells discount = {"1", "2006-05-01", "132.5", "10", "100", "1.5", "21", "0"};
    // Seven cells without uf, because uf differs by invoice and row() appends it separately.
    const Cells none = {"0", "1900-01-01", "0", "0", "0", "0", "0"};
    // Joins leading and trailing cells and appends uf only when given, so the discount tail, which
    // already holds uf, takes none.
    auto row = [](Cells head, const Cells& tail, const char* uf = nullptr) {
        head.insert(head.end(), tail.begin(), tail.end());
        if (uf) head.push_back(uf);
        return head;
    };
    // prodej sits only on the receivable rows: for 2006001 it is -(250.03 + 749.99 + 100) =
    // -1100.02, and the credit note's is +500. For 2006005, 1.43 at 21 % gives 0.3003, which
    // rounds to the -0.3 expected.
    EXPECT_TRUE(test::LinesMatch(invoice,
        {
            row({"2006001", "311100", "0", "0", "0", "-1100.02"}, discount),
            row({"2006001", "602200", "0", "-52.5", "0", "0"}, discount),
            row({"2006001", "602220", "0", "-157.5", "0", "0"}, discount),
            row({"2006001", "602220", "0", "-12", "0", "0"}, discount),
            row({"2006001", "343221", "0", "0", "0", "0"}, discount),
            row({"2006002", "311100", "28.5", "0", "0", "-100"}, none, "1"),
            row({"2006002", "311100", "0", "0", "0", "-100"}, none, "1"),
            row({"2006002", "602220", "28.5", "-598.5", "-21", "0"}, none, "1"),
            row({"2006002", "343221", "0", "0", "0", "0"}, none, "1"),
            row({"2006003", "311100", "1", "0", "0", "500"}, none, "0"),
            row({"2006003", "602220", "1", "105", "105", "0"}, none, "0"),
            row({"2006003", "343221", "1", "0", "0", "0"}, none, "0"),
            row({"2006004", "311100", "0", "0", "0", "-100"}, none, "0"),
            row({"2006004", "602300", "0", "0", "0", "0"}, none, "0"),
            row({"2006005", "311100", "0", "0", "0", "-1.43"}, none, "0"),
            row({"2006005", "602220", "0", "-0.3", "0", "0"}, none, "0"),
            row({"2006005", "343221", "0", "0", "0", "0"}, none, "0"),
            row({"2006005", "343221", "0", "0", "0", "0"}, none, "0"),
            row({"250009", "604021", "0", "-21", "0", "0"}, none, "0"),
            row({"250009", "604100", "0", "0", "0", "0"}, none, "0"),
            row({"250009", "343221", "0", "0", "0", "0"}, none, "0"),
            row({"250009", "211100", "0", "0", "0", "0"}, none, "0"),
        },
        rows("zprodej", invoice)));
    // clang-format on
    // Booked 0.1 + 0.2 is 0.30000000000000004 in binary: no difference worth a cent, no correction.
    EXPECT_EQ(
        db.sql().query("select dphczk = -0.3 as exact from zprodej where vs = '2006005' and sazbadph = 21")[0].text(
            "exact"),
        "1");
}

// The callback receives the export's connection and sets doucta. Afterwards there is one zhistorie
// row for batch 7, doucta as the callback wrote it, one final message and two window labels.
TEST_F(NavisionTest, HandOverIsRecordedLastWithTheCallersStamp)
{
    Navision(db.sql(), kPosting, prompter,
             [](db::Connection& c) { c.execute("update kexinfo set doucta = '2006-05-04 08:00:00' where cislo = 7"); });

    // Comparing zapsano to now() within 300 seconds checks that it is written at run time without
    // pinning an exact instant.
    db::Result history = db.sql().query("select davka, abs(timestampdiff(second, zapsano, now())) < 300 as recent "
                                        "from zhistorie");
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].text("davka"), "7");
    EXPECT_EQ(history[0].text("recent"), "1");
    EXPECT_EQ(db.sql().query("select doucta from kexinfo")[0].text("doucta"), "2006-05-04 08:00:00");
    EXPECT_EQ(prompter.shown, std::vector<std::string>{"Export ukončen."});
    EXPECT_EQ(prompter.labels, (std::vector<std::string>{"Tervan05 - Navision", "Tervan05 - Navision 5"}));
}

// One way to make a run fail after earlier steps have already written rows.
struct Failure {
    const char* name;
    const char* breakIt;  // SQL that makes a late step fail
    const char* repairIt; // SQL that undoes it
    bool stampFails;      // the caller's stamp fails instead
};

// The first two hide a table the export needs; the third lets the stamp run its update and then
// throw.
const Failure kFailures[] = {
    {"posting groups", "rename table adresarbor to adresarbor_old", "rename table adresarbor_old to adresarbor", false},
    {"history", "rename table zhistorie to zhistorie_old", "rename table zhistorie_old to zhistorie", false},
    {"stamp", nullptr, nullptr, true},
};

// For each case, checks that a failed run leaves the tables empty, doucta unset and no message
// shown, then that a repaired rerun writes the batch.
TEST_F(NavisionTest, FailureLeavesNoRowsNoHistoryNoStampAndRetryWorks)
{
    for (const Failure& f : kFailures) {
        SCOPED_TRACE(f.name);
        if (f.breakIt) db.sql().execute(f.breakIt);
        // A local captured by reference lets the retry reuse the same lambda with the failure
        // switched off.
        bool stampFails = f.stampFails;
        auto stamp = [&stampFails](db::Connection& c) {
            c.execute("update kexinfo set doucta = now() where cislo = 7");
            if (stampFails) throw std::runtime_error("stamp failed");
        };
        // In the stamp case, the lambda's own doucta update ran before the throw, yet doucta is
        // still expected unset afterwards.
        EXPECT_ANY_THROW(Navision(db.sql(), kPosting, prompter, stamp));
        // Undone only after the failed run, so the retry sees the original tables.
        if (f.repairIt) db.sql().execute(f.repairIt);
        for (const char* table : {"znakup", "zdoprava", "zvnitro", "zprodej", "zhistorie"})
            EXPECT_EQ(count(table), 0) << table;
        EXPECT_EQ(db.sql().query("select doucta from kexinfo")[0].text("doucta"), "0000-00-00 00:00:00");
        EXPECT_TRUE(prompter.shown.empty());

        stampFails = false;
        Navision(db.sql(), kPosting, prompter, stamp);
        // 22 is the full zprodej batch, as in the sales test.
        EXPECT_EQ(count("zprodej"), 22);
        EXPECT_EQ(count("zhistorie"), 1);
        EXPECT_EQ(prompter.shown, std::vector<std::string>{"Export ukončen."});

        // Navision reads the batch; the next case starts from empty tables.
        for (const char* table : {"znakup", "zdoprava", "zvnitro", "zprodej", "zhistorie"})
            db.sql().execute(std::string("delete from ") + table);
        // Resets the stamp as well as the tables, because each case checks doucta unset after its
        // failure.
        db.sql().execute("update kexinfo set doucta = '0000-00-00 00:00:00'");
        // The next case checks that a failure shows nothing, so the last success's message is
        // cleared.
        prompter.shown.clear();
    }
}

// An invoice in euros at rate 25, 600 + 400 EUR at 21 %: the VAT in crowns of each row comes from
// its crown amount, so it meets the 5,250 CZK booked without a correction, and the VAT in euros
// is 126 and 84 (computed from the euro amounts and corrected onto one row it was -5166/-84 CZK).
TEST_F(NavisionTest, ForeignCurrencyVatInCrownsComesFromTheCrownAmount)
{
    // Removing posting 7's seeded lines and records leaves only this invoice in the batch.
    db.sql().execute("delete from kexcto");
    db.sql().execute("delete from kexctof");
    // At kurz 25, 600 EUR is 15000 CZK and 400 EUR is 10000 CZK. 21 % of these is 3150 + 2100 =
    // 5250, the booked VAT, and in euros it is 126 and 84.
    const Document eur = {"VN", "VN0200", "2006010", "99998888", "K400", "2006-04-21",
                          {{"311.100", 30250, 0, "", "", "EUR", 25, 1210},
                           {"602.220", 0, 15000, "021", "00107", "EUR", 25, 0, 600},
                           {"602.220", 0, 10000, "021", "00107", "EUR", 25, 0, 400},
                           {"343.221", 0, 5250}}};
    // id2 restarts at 1 because the table was emptied.
    int id2 = 0;
    for (const Line& l : eur.lines)
        line(eur.denik, eur.doklad, eur.symbol, eur.ico, eur.kodpar, eur.datzdp, l).set("id2", ++id2).add();
    // No kexctof record exists for 2006010, so only the line amounts drive the expected VAT.
    Navision(db.sql(), kPosting, prompter);
    const Cells vat = {"ucet", "castka", "castkaczk", "dphczk", "dph"};
    EXPECT_TRUE(test::LinesMatch(vat,
                                 {{"311100", "1210", "30250", "0", "0"},
                                  {"602220", "-600", "-15000", "-3150", "-126"},
                                  {"602220", "-400", "-10000", "-2100", "-84"},
                                  {"343221", "-5250", "-5250", "0", "0"}},
                                 rows("zprodej", vat)));
}

// Until the hand-over is committed, another connection sees none of its rows: Navision never reads
// half a batch. After it (the last step's label) it sees all of them with the history row.
TEST_F(NavisionTest, AReaderSeesTheWholeBatchOrNothing)
{
    // A separate session on the same database, so its counts show only what the export's
    // connection has committed.
    db::Connection reader;
    ASSERT_TRUE(reader.connect(db.params()));
    // Total rows across the four target tables and zhistorie, as seen by the reader.
    auto visible = [&] {
        long long n = 0;
        for (const char* table : {"znakup", "zprodej", "zvnitro", "zdoprava", "zhistorie"})
            n += reader.query(std::string("select count(*) as n from ") + table)[0].asInt("n");
        return n;
    };
    // Samples the reader at every progress call after recording the label.
    class Watching : public RecordingPrompter {
    public:
        std::function<void()> onProgress;
        void progress(std::string_view what, long step, long steps) override
        {
            RecordingPrompter::progress(what, step, steps);
            onProgress();
        }
    } watching;
    std::vector<long long> seen;
    watching.onProgress = [&] { seen.push_back(visible()); };
    Navision(db.sql(), kPosting, watching);
    // Rows written to the four target tables plus the single history row; above 1 proves the batch
    // is not empty.
    const long long whole = count("znakup") + count("zprodej") + count("zvnitro") + count("zdoprava") + 1;
    EXPECT_GT(whole, 1);
    // Twelve progress calls are expected: the first eleven see nothing and only the twelfth sees
    // the whole batch at once.
    std::vector<long long> expected(11, 0);
    expected.push_back(whole);
    EXPECT_EQ(seen, expected);
}

TEST_F(NavisionTest, PeriodThatIsNoMonthAndYearIsRefusedBeforeAnythingIsWritten)
{
    // Each value lacks a month/year form: a bare year, month 13, a two-digit year and an empty
    // string.
    for (const char* obdobi : {"2006", "13/2006", "04/06", ""}) {
        SCOPED_TRACE(obdobi);
        // Copied so only obdobi changes for each attempt.
        NavisionPosting posting = kPosting;
        posting.obdobi = obdobi;
        // The error must be Refused specifically, not any exception.
        EXPECT_THROW(Navision(db.sql(), posting, prompter), Refused);
        // The posting is seeded, yet no target table may gain a row.
        for (const char* table : {"znakup", "zdoprava", "zvnitro", "zprodej", "zhistorie"})
            EXPECT_EQ(count(table), 0) << table;
    }
}

} // namespace

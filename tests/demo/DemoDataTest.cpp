/*
 * Tests GenerateDemoData against throwaway test databases, judging every result by SQL run on the
 * generated tables. The standalone tests cover several properties. A seed must reproduce identical
 * table checksums, and another seed must give different ones. Document totals must match any
 * requested size. Out-of-range options must be refused before anything changes. Text must fit its
 * columns under strict mode, and VAT rates must follow the period's year. DemoDataContent
 * generates one 400-document period per suite. Its tests run counting queries over that period:
 * consistency checks must find zero offending rows, and awkward-case checks must find at least
 * one.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "demo/DemoData.h"
#include "core/Errors.h"
#include "support/TestDatabase.h"

using namespace kex;

namespace {

// The twenty tables checksummed by checksums(). The order matters:
// SummaryCountsTheRowsOfEveryTable requires DemoDataSummary rows to name these tables at the same
// indexes, and std::size(kTables) must equal the summary's row count.
const char* const kTables[] = {"strtopc", "dealertopc", "adresar", "adresarbor", "cenik",    "skarta",   "pokl_typd",
                               "fakt",    "pv",         "pvrad",   "vn",         "vnrad",    "vu",       "vurad",
                               "pv9",     "vp",         "smesi",   "krsmesi",    "pokladna", "dopr_kexc"};

// Builds generator options whose defaults are seed 1 and April 2006. The content tests rely on
// that default period: their fixed date limits such as '2006-04-01', '2006-04-30' and
// '2006-02-01', and the literal rates 5 and 19, assume month 4 of 2006.
DemoDataOptions demo(int documents, unsigned seed = 1, int month = 4, int year = 2006)
{
    // Fields not assigned here keep whatever DemoDataOptions sets by default.
    DemoDataOptions o;
    o.documents = documents;
    o.seed = seed;
    o.month = month;
    o.year = year;
    return o;
}

// The first row's column n of a counting query.
long long count(db::Connection& c, const std::string& sql) { return c.query(sql)[0].asInt("n"); }

// Collects one checksum per table of kTables, keyed by table name, so two databases can be
// compared with a single map equality. The table is qualified with the database name, so one
// connection can read another test database's tables.
std::map<std::string, std::string> checksums(db::Connection& c, const std::string& database)
{
    std::map<std::string, std::string> sums;
    for (const char* table : kTables) {
        // CHECKSUM TABLE returns one row per named table; its Checksum column is kept as text, so
        // the values are only compared, never computed with.
        db::Result r = c.query("CHECKSUM TABLE " + database + "." + table);
        sums[table] = r[0].text("Checksum");
    }
    return sums;
}

// Source documents (list headers) of every tab, counted as the posting lists count them.
const char* const kDocumentCount =
    "select (select count(*) from pv) + (select count(*) from vn) + (select count(*) from vu)"
    " + (select count(*) from pv9 where pohyb = '9')"
    " + (select count(*) from (select distinct cislodokla, pohyb from vp) t)"
    " + (select count(*) from smesi where smes = '1') + (select count(*) from krsmesi where smes = '1')"
    " + (select count(*) from pokladna where cislo = 1) + (select count(distinct faktura) from dopr_kexc) as n";

// Seeds 7 and 8 generate 400 documents each into two separate databases. Seed 7 is then generated
// again into the second database and must reproduce the first database's checksums exactly.
TEST(DemoData, SameSeedGivesTheSameTablesAnotherSeedOthers)
{
    // Only the first database's availability decides the skip; both come from the same
    // TestDatabase setup.
    test::TestDatabase first, second;
    if (!first.available()) GTEST_SKIP() << first.reason();
    GenerateDemoData(first.sql(), demo(400, 7));
    GenerateDemoData(second.sql(), demo(400, 8));
    auto a = checksums(first.sql(), first.name());
    // The second database is read through the first database's connection, using the qualified
    // names built in checksums().
    auto b = checksums(first.sql(), second.name());
    // Only these ten tables must change with the seed; the other ten may hold the same content
    // under both seeds.
    for (const char* table : {"adresar", "skarta", "fakt", "pv", "pvrad", "vn", "vnrad", "vu", "vp", "pokladna"})
        EXPECT_NE(a[table], b[table]) << table;

    // Generated again over the other seed's rows: the old rows go, the ids start again at 1.
    GenerateDemoData(second.sql(), demo(400, 7));
    // The whole map is compared, all twenty tables. A single leftover row from seed 8, or an id
    // that continued counting instead of restarting, would change a checksum.
    EXPECT_EQ(checksums(first.sql(), second.name()), a);
}

// Generates into the same database five times. Each run must replace the previous one, so the
// total equals only the latest size; after the 13-document run, the 57-document run must count 57,
// not 70.
TEST(DemoData, DocumentsAddUpForAnySize)
{
    test::TestDatabase db;
    if (!db.available()) GTEST_SKIP() << db.reason();
    // Sizes 1 and 2 are below the nine terms of kDocumentCount, so most tabs must get no document
    // at all and the sum must still come out exact.
    for (int documents : {1, 2, 7, 13, 57}) {
        GenerateDemoData(db.sql(), demo(documents, 3));
        // kDocumentCount counts headers the way the posting lists do. Examples are distinct
        // cislodokla/pohyb pairs in vp, rows with cislo = 1 in pokladna, and distinct faktura in
        // dopr_kexc, so item rows are not counted as documents.
        EXPECT_EQ(count(db.sql(), kDocumentCount), documents) << documents << " documents";
    }
}

// A marker row is inserted first, and every option set must throw UsageError. The pv count stays
// at 1 afterwards only if validation happens before any table is cleared or filled.
TEST(DemoData, OptionsOutOfRangeChangeNothing)
{
    test::TestDatabase db;
    if (!db.available()) GTEST_SKIP() << db.reason();
    // Marker row; a generator that cleared pv before validating would remove it.
    db.sql().execute("insert into pv (cislodokla) values ('1')");
    // Each option set is out of range in one field only. Documents are tried at 0 and 1000001,
    // month at 0 and 13, and year at 999 and 10000, values just past each end of the accepted
    // ranges.
    for (DemoDataOptions o :
         {demo(0), demo(1000001), demo(10, 1, 0), demo(10, 1, 13), demo(10, 1, 4, 999), demo(10, 1, 4, 10000)})
        EXPECT_THROW(GenerateDemoData(db.sql(), o), UsageError) << o.documents << " " << o.month << "/" << o.year;
    // Exactly the marker row remains after all six rejected calls.
    EXPECT_EQ(count(db.sql(), "select count(*) as n from pv"), 1);
}

// Every text fits its column: in strict mode the server refuses what it would otherwise cut.
TEST(DemoData, LargerPeriodFitsTheColumnsInStrictMode)
{
    // Uses a later period (December 2013) and a larger size (3000 documents) than the other tests,
    // so longer generated texts are exercised.
    test::TestDatabase db;
    if (!db.available()) GTEST_SKIP() << db.reason();
    // STRICT_ALL_TABLES turns an over-long value into an error instead of a silent truncation, so
    // EXPECT_NO_THROW fails on any text that does not fit.
    db.sql().execute("set session sql_mode = 'STRICT_ALL_TABLES'");
    EXPECT_NO_THROW(GenerateDemoData(db.sql(), demo(3000, 11, 12, 2013)));
    db.sql().execute("set session sql_mode = ''");
    // The strict run must still produce the full 3000 documents, not a partial set left by an
    // error.
    EXPECT_EQ(count(db.sql(), kDocumentCount), 3000);
}

// One period and the reduced and standard VAT percentages expected for its year.
struct YearRates {
    int month, year, reduced, standard;
};

TEST(DemoData, VatRatesAreThoseOfThePeriodsYear)
{
    test::TestDatabase db;
    if (!db.available()) GTEST_SKIP() << db.reason();
    auto& c = db.sql();
    // Five periods with different rate pairs, from 5/19 in 2006 to 15/21 in 2013; each pair is
    // checked against the rows generated for that period.
    const YearRates cases[] = {
        {4, 2006, 5, 19}, {1, 2008, 9, 19}, {6, 2011, 10, 20}, {3, 2012, 14, 20}, {2, 2013, 15, 21}};
    for (const YearRates& y : cases) {
        SCOPED_TRACE(std::to_string(y.month) + "/" + std::to_string(y.year));
        // Every case regenerates 250 documents with seed 5 into the same database, replacing the
        // previous period's rows before the checks run.
        GenerateDemoData(c, demo(250, 5, y.month, y.year));
        const std::string r = std::to_string(y.reduced), s = std::to_string(y.standard);
        // The allowed set includes zero; for 2008 it reads "(0,9,19)" and is appended to each "not
        // in" query below.
        const std::string rates = "(0," + r + "," + s + ")";
        // Four columns that each hold a rate, on delivery items, purchase items, price-list
        // articles and cash rows, must use only zero or this year's two rates.
        for (const char* sql :
             {"select count(*) as n from vnrad where dan not in ", "select count(*) as n from pvrad where dan not in ",
              "select count(*) as n from cenik where dan not in ",
              "select count(*) as n from pokladna where dph not in "})
            EXPECT_EQ(count(c, sql + rates), 0) << sql;
        // Both rates must actually occur on delivery items, not just be allowed, so a generator
        // fixed on one rate fails here.
        EXPECT_GT(count(c, "select count(*) as n from vnrad where dan = " + r), 0);
        EXPECT_GT(count(c, "select count(*) as n from vnrad where dan = " + s), 0);
        // The VAT of every document is its base at the year's rate (the server may round a half
        // cent the other way).
        for (const char* table : {"vn", "pv", "vu"}) {
            // dan5 is checked against zaklad_5 at the reduced rate and dan23 against zaklad_23 at
            // the standard rate, whatever the column names say. For example, base 100.00 at 19
            // gives round(19.00, 2) = 19.00, and a difference above 0.011 counts as a failure.
            EXPECT_EQ(count(c, std::string("select count(*) as n from ") + table +
                                   " where abs(dan5 - round(zaklad_5 * " + r +
                                   " / 100, 2)) > 0.011 or abs(dan23 - round(zaklad_23 * " + s + " / 100, 2)) > 0.011"),
                      0)
                << table;
        }
        // Earlier documents stay within the period's year, so one set of rates holds.
        EXPECT_EQ(count(c, "select count(*) as n from pv where year(datum) <> " + std::to_string(y.year)), 0);
    }
}

// One generated period of 400 documents, read by the content tests below.
class DemoDataContent : public ::testing::Test {
protected:
    // Creates the database and generates the period once for all tests of the suite. When no
    // server is available, s_summary keeps its default value and every test is skipped in SetUp,
    // so the summary is never read unfilled.
    static void SetUpTestSuite()
    {
        s_db = std::make_unique<test::TestDatabase>();
        if (s_db->available()) s_summary = GenerateDemoData(s_db->sql(), demo(400, 1));
    }
    // Releases the shared database after the suite's last test.
    static void TearDownTestSuite() { s_db.reset(); }
    void SetUp() override
    {
        // Each test skips individually, because SetUpTestSuite cannot skip the suite itself.
        if (!s_db->available()) GTEST_SKIP() << s_db->reason();
    }
    // Every test reads the same generated tables, so none of them may change the data.
    db::Connection& c() { return s_db->sql(); }

    // Shared by all tests of the suite, so the expensive generation runs once.
    static std::unique_ptr<test::TestDatabase> s_db;
    static DemoDataSummary s_summary;
};
std::unique_ptr<test::TestDatabase> DemoDataContent::s_db;
DemoDataSummary DemoDataContent::s_summary;

// Compares the generator's own row counts with live counts. Each count must match and be positive,
// and the documents must add up to 400, of which pv holds 160, that is 40 percent.
TEST_F(DemoDataContent, SummaryCountsTheRowsOfEveryTable)
{
    // Asserted rather than expected, so the indexed loop never reads past the end of kTables.
    ASSERT_EQ(s_summary.rows.size(), std::size(kTables));
    for (std::size_t i = 0; i < s_summary.rows.size(); ++i) {
        // Each summary entry pairs a table name with its row count, taken apart by a structured
        // binding.
        const auto& [table, rows] = s_summary.rows[i];
        EXPECT_EQ(table, kTables[i]);
        EXPECT_EQ(count(c(), "select count(*) as n from " + table), rows) << table;
        EXPECT_GT(rows, 0) << table;
    }
    EXPECT_EQ(count(c(), kDocumentCount), 400);
    // Purchases are the largest share.
    EXPECT_EQ(count(c(), "select count(*) as n from pv"), 160);
}

// A labelled counting query, used in two opposite ways: DocumentsHangTogether requires a count of
// zero, and AwkwardCasesArePresent requires a positive count.
struct Check {
    const char* what;
    const char* sql; // counts the rows that break it
};

// Every query counts the rows that break a rule, so an empty result passes. Unposted rows carry
// '1900-01-01 00:00:00' in datumkexct, so any other value counts as posted; dopr_kexc uses null
// instead. The date limits assume the default April 2006 period.
TEST_F(DemoDataContent, DocumentsHangTogether)
{
    const Check checks[] = {
        {"pvrad without its pv",
         "select count(*) as n from pvrad r left join pv h on h.cislodokla = r.cislodokla where h.id is null"},
        {"vnrad without its vn",
         "select count(*) as n from vnrad r left join vn h on h.cislodokla = r.cislodokla where h.id is null"},
        {"vurad without its vu",
         "select count(*) as n from vurad r left join vu h on h.cislodokla = r.cislodokla where h.id is null"},
        {"pv without 1-4 items", "select count(*) as n from pv h where (select count(*) from pvrad r where "
                                 "r.cislodokla = h.cislodokla) not between 1 and 4"},
        {"vn with more than 4 items", "select count(*) as n from vn h where (select count(*) from vnrad r where "
                                      "r.cislodokla = h.cislodokla) > 4"},
        // The one delivery without items is an emptied note beside another of its invoice.
        {"vn without items and not beside another delivery of its invoice",
         "select count(*) as n from vn h where not exists (select 1 from vnrad r where r.cislodokla = h.cislodokla)"
         " and (h.cislofakt = '' or (select count(*) from vn o where o.cislofakt = h.cislofakt) < 2)"},
        {"vu without 1-4 items", "select count(*) as n from vu h where (select count(*) from vurad r where "
                                 "r.cislodokla = h.cislodokla) not between 1 and 4"},
        {"calculation without a product or with more than 4 other rows",
         "select count(*) as n from (select cislodokla from pv9 group by cislodokla"
         " having sum(pohyb = '9') <> 1 or count(*) - 1 not between 1 and 4) t"},
        {"voucher with more than 4 items", "select count(*) as n from pokladna where cislo not between 1 and 4"},
        {"document number used twice",
         "select count(*) as n from (select cislodokla from pv group by cislodokla having count(*) > 1"
         " union all select cislodokla from vn group by cislodokla having count(*) > 1) t"},
        {"pvrad article missing in cenik",
         "select count(*) as n from pvrad r left join cenik c on c.nomenkla = r.nomenkla where c.id is null"},
        {"vnrad article missing in cenik",
         "select count(*) as n from vnrad r left join cenik c on c.nomenkla = r.nomenkla where c.id is null"},
        {"article of vurad, pv9, vp or mixtures missing in cenik",
         "select count(*) as n from (select nomenkla from vurad union all select nomenkla from pv9 union all select "
         "nomenkla"
         " from vp union all select nomenkla from smesi union all select nomenkla from krsmesi) r"
         " left join cenik c on c.nomenkla = r.nomenkla where c.id is null"},
        {"work of a calculation without its price-list work code",
         "select count(*) as n from pv9 w left join cenik c on c.prace = w.partie where w.pohyb = '3' and c.id is "
         "null"},
        {"invoice number without fakt row",
         "select count(*) as n from (select cislofakt from pv union all select cislofakt from vn union all select "
         "cislofakt"
         " from vu) d left join fakt f on f.cfakt = d.cislofakt where d.cislofakt <> '' and f.id is null"},
        {"fakt total not its bases and VAT plus rounding",
         "select count(*) as n from fakt where abs(zaok - halere - (suma_z0 + suma_zn + suma_zv + suma_dphn + "
         "suma_dphv)) > 0.005"},
        // The program's stock-price check ("chyba NC") finds nothing in a fresh demo.
        {"stock item without its card or at another price",
         "select count(*) as n from (select partiecela, lomeni, stredisko, nc from pvrad union all select partiecela, "
         "lomeni,"
         " stredisko, nc from vnrad where char_length(partiecela) > 3 union all select partiecela, lomeni, stredisko, "
         "nc"
         " from pv9 where pohyb <> '3') r left join skarta s on s.partiecela = r.partiecela and s.lomeni = r.lomeni"
         " and s.stredisko = r.stredisko where s.id is null or s.nc <> r.nc"},
        {"posted stock side of pv, vn, vu, pv9",
         "select count(*) as n from (select datumkexct d from pv union all select datumkexct from vn"
         " union all select datumkexct from vu union all select datumkexct from pv9) t"
         " where d <> '1900-01-01 00:00:00'"},
        // An invoice side may be posted, but only by a posting before the period and after the
        // document's date, and only when no lot of the document still waits for its price.
        {"invoice side of vn, vu posted other than by an earlier posting",
         "select count(*) as n from (select datumvn1 d, datumkexcf p from vn union all select datumvu, datumkexcf"
         " from vu) t where p <> '1900-01-01 00:00:00' and not (p > '2002-12-12' and p < '2006-04-01' and p >= d)"},
        {"invoice side posted while a 9-character lot has no price",
         "select count(*) as n from (select h.datumkexcf p, r.partie, r.nc from vn h join vnrad r on r.cislodokla ="
         " h.cislodokla union all select h.datumkexcf, r.partie, r.nc from vu h join vurad r on r.cislodokla ="
         " h.cislodokla) t where p > '2002-12-12' and char_length(partie) = 9 and nc = 0"},
        {"posted vp, mixtures, cash desk",
         "select count(*) as n from (select datumkexct d from vp union all select datumkexct"
         " from smesi union all select datumkexct from krsmesi union all select datumkexct"
         " from pokladna) t where d <> '1900-01-01 00:00:00'"},
        {"posted transport", "select count(*) as n from dopr_kexc where datumkexct is not null"},
        {"document after the period or more than two months before it",
         "select count(*) as n from (select datum d from pv union all select datumvn1 from vn union all select datumvu "
         "from vu"
         " union all select datum from vp union all select zedne from pokladna union all select dne from dopr_kexc) t"
         " where d > '2006-04-30' or d < '2006-02-01'"},
    };
    // One expectation per check, each labelled with its description, so one failure does not hide
    // the others.
    for (const Check& check : checks) EXPECT_EQ(count(c(), check.sql), 0) << check.what;
    // Most documents are dated in the period's month, a few before it.
    const long long april = count(c(), "select count(*) as n from pv where datum >= '2006-04-01'");
    // 160 * 7 / 10 is 112 in integer arithmetic, so at least 112 of the 160 pv documents must be
    // dated in April.
    EXPECT_GE(april, 160 * 7 / 10);
    // Fewer than all 160, so at least one purchase must be dated before the period.
    EXPECT_LT(april, 160);
}

// Each query counts the rows of one case that a maintainer would want covered, and passes with at
// least one row. The rates 5 and 19 are the literals for April 2006, matching the first case of
// VatRatesAreThoseOfThePeriodsYear, so the queries hold only for the default period generated with
// seed 1.
TEST_F(DemoDataContent, AwkwardCasesArePresent)
{
    // Several cases exclude each other on the same table, such as exports with and without
    // kod_platce, or grower receipts with and without an invoice, so a single kind of document
    // cannot satisfy them all.
    const Check cases[] = {
        {"invoice over several deliveries", "select count(*) as n from (select cislofakt from vn where cislofakt <> '' "
                                            "group by cislofakt having count(*) > 1) t"},
        {"service invoice over several documents", "select count(*) as n from (select cislofakt from vu where "
                                                   "cislofakt <> '' group by cislofakt having count(*) > 1) t"},
        {"9-character lot without price delivered",
         "select count(*) as n from vnrad where char_length(partie) = 9 and nc = 0"},
        {"9-character agent without price in a service",
         "select count(*) as n from vurad where char_length(partie) = 9 and nc = 0"},
        {"service invoice of series VZ",
         "select count(*) as n from vu v join fakt f on f.cfakt = v.cislofakt where f.rada = 'VZ'"},
        {"service invoice without a journal code",
         "select count(*) as n from vu v join fakt f on f.cfakt = v.cislofakt where f.denik = ''"},
        {"service at neither rate of the year",
         "select count(*) as n from vu where (celc <> 0 and dphc not in (5, 19)) or (cels <> 0 and dphs not in (5, 19))"
         " or (celd <> 0 and dphd not in (5, 19))"},
        {"service item from another centre than its document's",
         "select count(*) as n from vurad r join vu v on v.cislodokla = r.cislodokla where r.stredisko <> v.stredisko"},
        {"service to a customer with a receivable account of its own",
         "select count(*) as n from vu v join adresar a on a.ico = v.ico where a.analucet1 <> ''"},
        {"service invoice posted earlier, stock side waiting with priced agents",
         "select count(*) as n from vu v where datumkexcf > '2002-12-12' and datumkexct < '2002-12-12'"
         " and exists (select 1 from vurad r where r.cislodokla = v.cislodokla and char_length(r.partie) = 9"
         " and r.nc > 0)"},
        {"own product delivered", "select count(*) as n from vnrad r join skarta s on s.partiecela = r.partiecela"
                                  " and s.lomeni = r.lomeni and s.stredisko = r.stredisko where s.vlast_vyro = 'A'"},
        {"lot of a calculation delivered", "select count(*) as n from vnrad r join pv9 k on k.partiecela = r.partiecela"
                                           " and k.lomeni = r.lomeni and k.pohyb = '9' where r.lomeni > 59"},
        {"lot of a calculation that produced nothing delivered",
         "select count(*) as n from vnrad r join pv9 k on k.partiecela = r.partiecela"
         " and k.lomeni = r.lomeni and k.pohyb = '9' where r.lomeni > 59 and k.mnozstvi = 0"},
        {"lot of two calculations delivered",
         "select count(*) as n from vnrad r where r.lomeni > 59 and (select count(distinct k.cislodokla) from pv9 k"
         " where k.partiecela = r.partiecela and k.lomeni = r.lomeni and k.pohyb = '9') > 1"},
        {"VZ advance on a delivery of its own",
         "select count(*) as n from vn v join fakt f on f.cfakt = v.cislofakt where f.rada = 'VZ'"},
        {"VZU advance on a delivery of its own",
         "select count(*) as n from vn v join fakt f on f.cfakt = v.cislofakt where f.rada = 'VZU'"},
        {"VZPP tax document of a received advance",
         "select count(*) as n from vn v join fakt f on f.cfakt = v.cislofakt where f.rada = 'VZPP' and f.zaok > 0"},
        {"advance deducted on an invoice of the advance journal",
         "select count(*) as n from vnrad r join vn v on v.cislodokla = r.cislodokla join fakt f on f.cfakt ="
         " v.cislofakt where f.denik = 'VZ' and f.rada not like 'VZ%' and r.storzalohy <> ''"},
        {"advance deducted on a later invoice",
         "select count(*) as n from vnrad r join fakt z on z.cfakt = r.storzalohy join vn v on v.cislodokla = "
         "r.cislodokla"
         " join fakt f on f.cfakt = v.cislofakt where z.rada = 'VZ' and f.rada <> 'VZ' and r.hmotnostvn < 0"},
        {"credit note",
         "select count(*) as n from vn v join fakt f on f.cfakt = v.cislofakt where f.zaok < 0 and v.dobropiskf <> ''"},
        {"cash receipt", "select count(*) as n from vn where uctenka <> '' and cislofakt = ''"},
        {"export to a VAT payer of the EU",
         "select count(*) as n from vn where znakdodav = '4' and kod_platce <> '' and zaklad_0 <> 0"},
        {"export outside the EU", "select count(*) as n from vn where znakdodav = '4' and kod_platce = ''"},
        {"3-character lot exported to a VAT payer of the EU",
         "select count(*) as n from vnrad r join vn v on v.cislodokla = r.cislodokla"
         " where v.znakdodav = '4' and v.kod_platce <> '' and char_length(r.partie) = 3"},
        {"3-character lot exported outside the EU",
         "select count(*) as n from vnrad r join vn v on v.cislodokla = r.cislodokla"
         " where v.znakdodav = '4' and v.kod_platce = '' and char_length(r.partie) = 3"},
        {"domestic zero-rated base", "select count(*) as n from vn where znakdodav <> '4' and zaklad_0 <> 0"},
        {"domestic item at neither rate of the year",
         "select count(*) as n from vnrad r join vn v on v.cislodokla = r.cislodokla"
         " where v.znakdodav <> '4' and r.dan not in (5, 19)"},
        {"delivery without items on an invoice",
         "select count(*) as n from vn h where cislofakt <> ''"
         " and not exists (select 1 from vnrad r where r.cislodokla = h.cislodokla)"},
        {"invoice over several deliveries rounded by -0.40",
         "select count(*) as n from fakt f where abs(f.halere + 0.4) < 0.001"
         " and (select count(*) from vn v where v.cislofakt = f.cfakt) > 1"},
        {"delivery to a customer with a receivable account of its own",
         "select count(*) as n from vn v join adresar a on a.ico = v.ico"
         " where a.analucet1 <> '' and v.cislofakt <> ''"},
        {"invoice posted earlier, stock side waiting",
         "select count(*) as n from vn where datumkexcf > '2002-12-12' and datumkexct < '2002-12-12'"
         " and cislofakt <> '' and uctenka = ''"},
        {"receipt posted earlier, stock side waiting",
         "select count(*) as n from vn where datumkexcf > '2002-12-12' and datumkexct < '2002-12-12'"
         " and uctenka <> ''"},
        {"9-character lot priced since on a delivery whose stock side waits",
         "select count(*) as n from vnrad r join vn v on v.cislodokla = r.cislodokla"
         " where v.datumkexcf > '2002-12-12' and char_length(r.partie) = 9 and r.nc > 0"},
        {"invoice without exchange rate", "select count(*) as n from vn where cislofakt <> '' and kurz = 0"},
        {"zero sales price", "select count(*) as n from vnrad where pc = 0 and nomenkla not like 'ZAL%'"},
        {"zero purchase price", "select count(*) as n from pvrad where nc = 0"},
        {"return to a grower", "select count(*) as n from pvrad where hmotnostpv < 0"},
        {"receipt from a grower without invoice", "select count(*) as n from pv where dp = '1' and cislofakt = ''"},
        {"receipt from a grower with invoice", "select count(*) as n from pv where dp = '1' and cislofakt <> ''"},
        {"invoice of a grower with a payable account of its own",
         "select count(*) as n from pv p join adresar a on a.ico = p.ico"
         " where a.analucet2 <> '' and p.cislofakt <> ''"},
        {"purchase of goods with invoice",
         "select count(*) as n from pv where dp = '2' and cislofakt <> '' and cisdododav <> ''"},
        {"purchase with dp 0 and invoice", "select count(*) as n from pv where dp = '0' and cislofakt <> ''"},
        {"receipt from another centre with an own account",
         "select count(*) as n from pv h join pvrad r on r.cislodokla = h.cislodokla where h.dp = '5' and r.analucet2 "
         "<> ''"},
        {"receipt from a centre strtopc does not know",
         "select count(*) as n from pv where dp = '5' and ico not in (select stred from strtopc)"},
        {"own product taken over from another centre",
         "select count(*) as n from pv h join pvrad r on r.cislodokla = h.cislodokla join skarta s on s.partiecela ="
         " r.partiecela and s.lomeni = r.lomeni and s.stredisko = r.stredisko where h.dp = '5' and s.vlast_vyro = 'A'"},
        {"purchase item settling an advance",
         "select count(*) as n from pvrad r join fakt f on f.cfakt = r.storzalohy"},
        {"confirmed transfer in both directions",
         "select count(*) as n from vp v join vp p on p.cislodokla = v.cislodokla and p.pohyb = 'P'"
         " where v.pohyb = 'V' and v.potvrzeno > '2002-12-12' and p.potvrzeno > '2002-12-12'"},
        {"transfer of an own product", "select count(*) as n from vp r join skarta s on s.partiecela = r.partiecela"
                                       " and s.lomeni = r.lomeni and s.stredisko = r.stredisko"
                                       " where r.pohyb = 'V' and s.vlast_vyro = 'A'"},
        {"transfer with a row without price", "select count(*) as n from vp where nc = 0"},
        {"transfer of a 3-character lot",
         "select count(*) as n from vp where char_length(partiecela) = 3 and pohyb = 'V'"},
        {"calculation with work charged",
         "select count(*) as n from pv9 where pohyb = '3' and char_length(partiecela) = 3"},
        {"mixture", "select count(*) as n from smesi where smes = '1' and nc > 0"},
        {"feed mixture with a component without lot",
         "select count(*) as n from krsmesi where smes <> '1' and char_length(partie) <= 3"},
        {"cash taken for receipts (SEU)", "select count(*) as n from pokladna where typ = 'SEU' and cislo = 1"},
        {"voucher mixing receipts and payments", "select count(*) as n from (select pokdoklad from pokladna group by "
                                                 "pokdoklad having count(distinct pohyb) > 1) t"},
        {"transport split by tonnes", "select count(*) as n from dopr_kexc where km = 0 and tun <> 0"},
        {"transport order without tonnage", "select count(*) as n from dopr_kexc where tun = 0"},
        {"transport invoice of one order",
         "select count(*) as n from (select faktura from dopr_kexc group by faktura having count(*) = 1) t"},
        {"transfer item with a settlement account of its own", "select count(*) as n from vp where analucet1 <> ''"},
        {"payment at the reduced rate under a voucher type of another rate",
         "select count(*) as n from pokladna p join pokl_typd t on t.zkratka = p.typ and t.stredisko = p.stredisko"
         " where p.pohyb <> 'P' and p.dph = 5 and t.sazba <> 'N'"},
        {"payment at the standard rate under a voucher type of another rate",
         "select count(*) as n from pokladna p join pokl_typd t on t.zkratka = p.typ and t.stredisko = p.stredisko"
         " where p.pohyb <> 'P' and p.dph = 19 and t.sazba <> 'V'"},
        {"cash item of nothing at all", "select count(*) as n from pokladna where zakl = 0 and dan = 0 and zaok = 0"},
        {"mixture component of own production",
         "select count(*) as n from (select * from smesi union all select * from krsmesi) m join skarta s"
         " on s.partiecela = m.partiecela and s.lomeni = m.lomeni and s.stredisko = m.stredisko"
         " where m.smes <> '1' and s.vlast_vyro = 'A'"},
        {"mixture component of value 0",
         "select count(*) as n from (select * from smesi union all select * from krsmesi) m"
         " where m.smes <> '1' and m.nc * m.mnozstvi = 0"},
        {"calculation whose first row is own production",
         "select count(*) as n from pv9 r join skarta s on s.partiecela = r.partiecela and s.lomeni = r.lomeni"
         " and s.stredisko = r.stredisko where r.pohyb = '1' and s.vlast_vyro = 'A'"},
        {"calculation row with an account of its own unlike the price list's",
         "select count(*) as n from pv9 r join cenik c on c.nomenkla = r.nomenkla"
         " where r.analucet1 <> '' and r.analucet1 <> c.analucet1"},
        {"transport invoice without a weighed order",
         "select count(*) as n from (select faktura from dopr_kexc group by faktura having sum(tun <> 0) = 0) t"},
        {"empty run with a distance beside a weighed order without one",
         "select count(*) as n from (select faktura from dopr_kexc group by faktura"
         " having sum(tun = 0 and km <> 0) > 0 and sum(tun <> 0 and km = 0) > 0) t"},
        {"centre with a structure code of its own", "select count(*) as n from strtopc where structo <> stred"},
        {"dealer without a centre",
         "select count(*) as n from adresar where dealer not in (select dealer from dealertopc)"},
        {"price-list article of the UNI set", "select count(*) as n from cenik where UNISTREDISKO = 'V'"},
    };
    // Strictly greater than zero: each listed case must appear at least once in the 400 generated
    // documents.
    for (const Check& check : cases) EXPECT_GT(count(c(), check.sql), 0) << check.what;
}

} // namespace

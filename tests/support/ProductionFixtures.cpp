/*
 * Fills the production, cash-desk and transport test tables through Fixtures' row builders. Dates,
 * centres and accounts are fixed, so each test sets only the values it checks. The builder methods
 * return an unadded RowBuilder, so a test can override fields before adding the row itself; ownLot
 * is the exception and adds its stock card at once. post reopens the period before selecting and
 * posting. postingStates and expectLines read the results back as text cells for comparing tables.
 */
#include "support/ProductionFixtures.h"

#include "values/Values.h"

namespace kex::test {

void ProductionRulesFixture::suite(const std::string& column, const std::string& value)
{
    // There is no where clause, so the value goes into every row of tervan; the column name goes
    // into the SQL as given, and only the value is quoted.
    db.sql().execute("update tervan set " + column + " = " + TextLiteral(value));
}

PostingSession& ProductionRulesFixture::post(Tab tab, const std::vector<std::string>& keys)
{
    // The period is reopened first so the session reads the settings and rows the test changed
    // before posting.
    openPeriod();
    return selectAndPost(tab, keys);
}

RowBuilder ProductionRulesFixture::transferItem(const std::string& number, const std::string& pohyb,
                                                const std::string& centre, const std::string& nomenkla,
                                                const std::string& lot, double quantity, double nc)
{
    // cislodokl2 names the counterpart document: an item with pohyb P points to V plus the number
    // and any other pohyb to P, so number 100 with P gives V100. The partner ico is the other
    // centre: 43 gets 44, and any other centre gets 43.
    return std::move(fx->row("vp")
                         .set("cislodokla", number)
                         .set("cislodokl2", (pohyb == "P" ? "V" : "P") + number)
                         .set("pohyb", pohyb)
                         .set("datum", "2006-03-10")
                         .set("potvrzeno", "2006-03-10 10:00:00")
                         .set("stredisko", centre)
                         .set("ico", centre == "43" ? "44" : "43")
                         .set("nazevpodni", "Sklad Úvaly")
                         .set("kodpar", "STR")
                         .set("nomenkla", nomenkla)
                         .set("nazevosiva", "Zboží " + nomenkla)
                         .set("partie", lot)
                         .set("partiecela", lot)
                         .set("mnozstvi", quantity)
                         .set("nc", nc));
}

RowBuilder ProductionRulesFixture::cashItem(const std::string& voucher, int cislo, const std::string& pohyb,
                                            double zakl, double dan, double zaok, int dph)
{
    // cislo feeds text and predko so items can be told apart, e.g. cislo 2 gives Text 2 and
    // Předkontace 2. typ follows pohyb, with P giving PPD and anything else VPD. poradovec and
    // koddp are built from the voucher, e.g. voucher 7 gives 43/7 and DD7.
    return std::move(fx->row("pokladna")
                         .set("pokdoklad", voucher)
                         .set("cislo", cislo)
                         .set("poradovec", "43/" + voucher)
                         .set("zedne", "2006-03-15")
                         .set("typ", pohyb == "P" ? "PPD" : "VPD")
                         .set("pohyb", pohyb)
                         .set("jmeno", "Jan Novák")
                         .set("identifik", "OP 123")
                         .set("text", "Text " + std::to_string(cislo))
                         .set("predko", "Předkontace " + std::to_string(cislo))
                         .set("koddp", "DD" + voucher)
                         .set("zakl", zakl)
                         .set("dan", dan)
                         .set("zaok", zaok)
                         .set("dph", dph)
                         .set("ucet1", "211.100")
                         .set("ucet2", "604.900")
                         .set("ucet3", "343.120")
                         .set("ucet4", "648.300")
                         .set("stredisko", "43")
                         .set("nstredisko", "44"));
}

RowBuilder ProductionRulesFixture::productionRow(const std::string& table, const std::string& number,
                                                 const std::string& kind, const std::string& nomenkla,
                                                 const std::string& lot, double quantity, double nc)
{
    // The kind is written to pohyb for pv9 and to smes for any other table.
    return std::move(fx->row(table)
                         .set("cislodokla", number)
                         .set("datum", "2006-03-12")
                         .set("stredisko", "43")
                         .set(table == "pv9" ? "pohyb" : "smes", kind)
                         .set("nomenkla", nomenkla)
                         .set("nazevosiva", "Zboží " + nomenkla)
                         .set("partie", lot)
                         .set("partiecela", lot)
                         .set("mnozstvi", quantity)
                         .set("nc", nc));
}

RowBuilder ProductionRulesFixture::transportOrder(const std::string& invoice, const std::string& order, double total,
                                                  double tun, double km)
{
    // Every order is on partner 43 with the same carrier and commodity; only the invoice, the
    // order and the amounts come from the test.
    return std::move(fx->row("dopr_kexc")
                         .set("faktura", invoice)
                         .set("objednavka", order)
                         .set("ode_ico", "43")
                         .set("den_plneni", "2006-03-20")
                         .set("den_splat", "2006-04-10")
                         .set("dne", "2006-03-18")
                         .set("suma_fa", total)
                         .set("ic", "55667788")
                         .set("dopravce", "Autodoprava Kos")
                         .set("kodpar", "KOS")
                         .set("tun", tun)
                         .set("km", km)
                         .set("nomenkla", "PSE")
                         .set("nazevosiva", "Pšenice"));
}

void ProductionRulesFixture::ownLot(const std::string& lot, int lomeni, const std::string& centre)
{
    // Unlike the row builders, this adds the card at once, marked vlast_vyro A.
    fx->stockCard(lot, lomeni, centre).set("vlast_vyro", "A").add();
}

std::vector<Cells> ProductionRulesFixture::postingStates(const std::string& table, const Cells& columns,
                                                         const CommitResult& posting)
{
    std::string list;
    // Each column gets a trailing comma so datumkexct can end the select list; with no columns,
    // only datumkexct is selected.
    for (const auto& c : columns) list += c + ", ";
    std::vector<Cells> out;
    for (db::Row r : db.sql().query("select " + list + "datumkexct from " + table + " order by id")) {
        Cells cells = RowCells(r, columns);
        const std::string state = r.text("datumkexct");
        // A stamp equal to this posting's formatted stamp becomes the fixed text "this posting",
        // so expected tables need not know the stamp; any other state, an empty one included,
        // stays as stored.
        cells.push_back(state == FormatStamp(posting.stamp) ? "this posting" : state);
        out.push_back(cells);
    }
    return out;
}

void ProductionRulesFixture::expectLines(const Cells& columns, const std::vector<Cells>& expected)
{
    std::vector<Cells> actual;
    // datzdp and datspl are shown as year-month-day dates, and amount columns as exact numbers,
    // through RowCells.
    for (db::Row r : ws->posting().workingLines()) actual.push_back(RowCells(r, columns, {"datzdp", "datspl"}));
    EXPECT_TRUE(LinesMatch(columns, expected, actual));
}

} // namespace kex::test

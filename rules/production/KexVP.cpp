// Intra-company transfers: an issue (pohyb "V", journal VV) from one centre and its receipt
// (pohyb "P", journal VP) in another, each number and direction a document of its own.
#include "rules/production/ProductionRows.h"
#include "rules/production/ProductionRules.h"
#include "values/Values.h"

namespace kex {
namespace {

// With TrzbaVNdefi every item takes the single A132 template; otherwise it takes the first 7
// characters of the price list's first analytic account. Either is expanded by the item's centre
// and the structure current in strtopc, so strtopc must be located before the call.
std::string goodsAccount(const RuleContext& ctx, const db::Row& item)
{
    const std::string tmpl = ctx.settings.TrzbaVNdefi ? ctx.settings.A132 : LeftText(item.text("ucet1c"), 7);
    return ExpandAccount(tmpl, item.text("stredisko"), ctx.strtopc.structo(), "");
}

std::string settlementAccount(const RuleContext& ctx, const db::Row& document, const db::Row& item)
{
    // Under Horry an own product settles on A613. Otherwise the transfer row's own analucet1 is
    // taken unexpanded (the price list's arrives as ucet1c). Without it, A395 is expanded by the
    // document's centre.
    if (item.text("vlast_vyro") == "A" && ctx.settings.TypUcto == "Horry") return ctx.settings.A613;
    const std::string own = item.text("analucet1");
    if (!own.empty()) return LeftText(own, 7);
    return ExpandAccount(ctx.settings.A395, document.text("stredisko"), ctx.strtopc.structo(), "");
}

// With the extension an issued own product leaves as goods, and lines C to F move its value there.
std::string stockAccount(const RuleContext& ctx, const db::Row& item, bool extension)
{
    const bool issue = item.text("pohyb") == "V";
    // Material and packaging of three-character lots are kept on the price list's fourth account.
    if (TextLength(item.text("partiecela")) == 3 && issue)
        return ExpandAccount(LeftText(item.text("ucet4c"), 7), item.text("stredisko"), ctx.strtopc.structo(), "");
    // With the extension only a received own product stays on A123: pohyb "V" with vlast_vyro "A"
    // gives the goods account, and pohyb "P" gives A123.
    if (item.text("vlast_vyro") == "A" && !(extension && item.text("pohyb") != "P")) return ctx.settings.A123;
    return goodsAccount(ctx, item);
}

} // namespace

void KexVP(RuleContext& ctx)
{
    const Settings& s = ctx.settings;
    SessionState& st = ctx.state;
    // Rows are matched on number and direction, so an issue and a receipt of one number are read
    // apart. The left joins leave ucet1c, ucet4c and vlast_vyro empty where the price list or
    // stock card has no row.
    const GroupedRows documents = ReadDocumentRows(
        ctx, "vp", "vp.*,cenik.analucet1 as ucet1c,cenik.analucet4 as ucet4c,skarta.vlast_vyro",
        "\n LEFT JOIN cenik\n ON (vp.nomenkla=cenik.nomenkla)\n LEFT JOIN skarta\n ON (vp.partiecela=skarta.partiecela"
        "\n and vp.lomeni=skarta.lomeni\n and vp.stredisko=skarta.stredisko)",
        "vp.cislodokla=h.cislodokla AND vp.pohyb=h.pohyb AND " + UnpostedRows("vp"), "vp.id");
    const db::Result suite = ctx.db.query("select VP_123_132 from tervan");
    // The extension is on only when tervan has a row whose VP_123_132 is 1.
    const bool extension = !suite.empty() && suite[0].asInt("VP_123_132") == 1;
    const bool partnerFromDocument = s.TypUcto == "Horry" || s.TypUcto == "UNI";

    for (std::size_t i = 0; i < ctx.list.size(); ++i) {
        if (!ctx.list.selected[i]) continue;
        const db::Row document = ctx.list.rows[i];
        const std::string number = document.text("cislodokla");
        // Recorded before the rows are read, so a document with no unposted rows is listed too.
        AppendKey(document.text("pohyb") == "P" ? st.PostedIdsVPprijem : st.PostedIdsVPvydej, number);
        const std::vector<db::Row>& items = documents.of(document.text("id"));
        if (items.empty()) continue;
        // Located once, at the first item's centre, so every item of the document is expanded with
        // that structure.
        ctx.strtopc.locate(items.front().text("stredisko"));
        const DateTime date = DateByPeriod(st, document.asDate("datum"));
        const std::string centre = document.text("stredisko");

        for (const db::Row& item : items) {
            // Price times quantity, kept unrounded.
            st.LineAmount = static_cast<long double>(item.asFloat("nc")) * item.asFloat("mnozstvi");
            const bool receipt = item.text("pohyb") == "P";
            JournalLine line = DocumentLine(ctx, number, receipt ? "VP" : "VV");
            line.symbol = receipt ? document.text("cislodokl2") : number;
            line.text = item.text("nazevosiva");
            line.datzdp = date;
            line.ico = partnerFromDocument ? document.text("ico") : centre;
            line.nazevpodni = partnerFromDocument ? document.text("nazevpodni") : "středisko " + centre;
            line.kodpar = document.text("kodpar");
            line.nomenkla = item.text("nomenkla");
            auto write = [&](const JournalLine& base, const std::string& account, bool debit) {
                JournalLine l = base;
                l.ucet = account;
                (debit ? l.md : l.dal) = st.LineAmount;
                ctx.lines.add(l);
            };

            // A receipt debits stock and credits settlement; an issue does the reverse, both for
            // the same amount.
            write(line, settlementAccount(ctx, document, item), !receipt);
            write(line, stockAccount(ctx, item, extension), receipt);
            // Four more lines in two balanced pairs on journal VV: a debit to A613 against a
            // credit to A123, then a debit to goods against a credit to A621, each of the item's
            // amount.
            if (extension && item.text("pohyb") == "V" && item.text("vlast_vyro") == "A") {
                JournalLine moved = line;
                moved.denik = "VV";
                moved.symbol = number;
                write(moved, s.A613, true);
                write(moved, s.A123, false);
                write(moved, goodsAccount(ctx, item), true);
                write(moved, s.A621, false);
            }
        }
    }
}

} // namespace kex

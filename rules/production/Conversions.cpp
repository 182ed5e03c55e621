/*
 * Posts the selected mixture, feed-mixture or calculation documents as journal lines;
 * ConversionKind supplies the table, columns and settings that differ between them.
 * PostConversions reads the documents' unposted rows joined with cenik and skarta, then handles
 * each selected list row once per document number. For every row with a nonzero value it writes a
 * settlement line, a stock line when the row has a lot, and cost lines when costs are switched on.
 * A running debit-minus-credit sum per document produces a warning when the sides differ.
 * stockAccount picks the stock account for a row.
 */
#include "rules/production/Conversions.h"

#include "rules/production/ProductionRows.h"
#include "values/Values.h"

namespace kex {
namespace {

std::string stockAccount(const RuleContext& ctx, const ConversionKind& kind, const db::Row& row)
{
    // Own production takes A123 as it stands. Otherwise A132, when TrzbaVNdefi is set, or the
    // first 7 characters of the row's stock column are expanded with the row's centre.
    if (row.text("vlast_vyro") == "A") return ctx.settings.A123;
    const std::string centre = row.text("stredisko");
    if (ctx.settings.TrzbaVNdefi) return ExpandAccount(ctx.settings.A132, centre, ctx.strtopc.structo(), "");
    return ExpandAccount(LeftText(row.text(kind.stockColumn), 7), centre, ctx.strtopc.structo(), "");
}

} // namespace

void PostConversions(RuleContext& ctx, const ConversionKind& kind)
{
    const Settings& s = ctx.settings;
    SessionState& st = ctx.state;
    const std::string t = kind.table;
    // pv9 has an analucet1 of its own, so the price list's comes under another name.
    const std::string priceListAccount = kind.calculation ? "cenik.analucet1 as analucet1_1" : "cenik.analucet1";
    const GroupedRows documents = ReadDocumentRows(
        ctx, t, t + ".*," + priceListAccount + ",skarta.vlast_vyro",
        "\n LEFT JOIN cenik\n ON (" + t + ".nomenkla=cenik.nomenkla)\n LEFT JOIN skarta\n ON (" + t
            + ".partiecela=skarta.partiecela\n and " + t + ".lomeni=skarta.lomeni\n and " + t
            + ".stredisko=skarta.stredisko)",
        t + ".cislodokla=h.cislodokla AND " + UnpostedRows(t), t + "." + kind.rowKind + ", " + t + ".id");
    // The suite switch counts as on only when tervan's column holds "A".
    const bool suiteOn = SuiteDefinition(ctx, kind.suiteSwitch) == "A";
    const bool costsOn = s.*kind.costSwitch;
    // Swapped sides put a consumed row's value positive on the debit of the settlement account.
    const bool swapped = suiteOn || (kind.calculation && costsOn);

    DocumentsWritten written;
    for (std::size_t i = 0; i < ctx.list.size(); ++i) {
        if (!ctx.list.selected[i]) continue;
        const db::Row document = ctx.list.rows[i];
        const std::string number = document.text("cislodokla");
        // A by-product is a second product row, so a second list row, of the same document.
        if (!written.first(number)) {
            ++ctx.rowsWithoutDocument;
            continue;
        }
        // The number goes on the posted list before the rows are looked up, so a selected document
        // without unposted rows is also recorded.
        AppendKey(st.*kind.postedIds, number);
        const std::vector<db::Row>& rows = documents.of(document.text("id"));
        if (rows.empty()) continue;
        const bool firstRowOwn = rows.front().text("vlast_vyro") == "A";
        // Located once per document, from the first row's centre, before any account is expanded
        // for its rows.
        ctx.strtopc.locate(rows.front().text("stredisko"));
        const DateTime date = DateByPeriod(st, document.asDate("datum"));
        const std::string centre = document.text("stredisko");
        // A row without a lot has no stock line, so unless its cost lines make up for it the
        // document's sides differ; the accountant is told after the post, and the commit refuses.
        long double difference = 0;

        for (const db::Row& row : rows) {
            // Computed as nc × mnozstvi in long double, e.g. 12.5 × 4 = 50; a zero value writes no
            // line.
            st.LineAmount = static_cast<long double>(row.asFloat("nc")) * row.asFloat("mnozstvi");
            if (st.LineAmount == 0) continue;
            const bool consumed = row.text(kind.rowKind) != kind.product;
            // Traced for a value of 50: a consumed row without swapping credits −50 to settlement
            // and debits −50 to stock. With swapping it debits 50 to settlement and credits 50 to
            // stock. A product row credits 50 to settlement and debits 50 to stock.
            if (consumed && !swapped) st.LineAmount = -st.LineAmount;
            const bool debitSettlement = consumed && swapped;
            const bool own = row.text("vlast_vyro") == "A";
            const bool lot = TextLength(row.text("partie")) > 3;
            // Cost lines are written only for consumed rows with the cost switch on; calculation
            // rows whose kind is "1" get none.
            const bool costs = consumed && costsOn && !(kind.calculation && row.text(kind.rowKind) == "1");

            JournalLine line = DocumentLine(ctx, number, kind.denik);
            line.text = row.text("nazevosiva");
            line.datzdp = date;
            line.ico = centre;
            line.nazevpodni = "středisko " + centre;
            line.nomenkla = row.text("nomenkla");
            auto write = [&](const std::string& account, bool debit) {
                JournalLine l = line;
                l.ucet = account;
                (debit ? l.md : l.dal) = st.LineAmount;
                // Debits add to the difference and credits subtract from it, so a balanced
                // document ends at zero.
                difference += debit ? st.LineAmount : -st.LineAmount;
                ctx.lines.add(l);
            };

            // With costs off, own production settles on A613; in every other case the kind's
            // settlement account is used.
            write(!costsOn && own ? s.A613 : s.*kind.settlement, debitSettlement);
            if (lot) write(stockAccount(ctx, kind, row), !debitSettlement);
            if (costs) {
                if (lot) write(s.*kind.cost, true);
                // The cost counter line is credited even for a row without a lot. For calculations
                // it goes to A621 unless the first row is own production, otherwise to A613.
                write(kind.calculation && !firstRowOwn ? s.A621 : s.A613, false);
            }
        }
        // A difference under half a tenth of a cent either way is treated as balanced.
        if (difference >= 0.0005L || difference <= -0.0005L)
            ctx.warnings.push_back("Doklad " + std::string(kind.denik) + " " + number
                                   + " nemá vyrovnané strany MD - DAL, rozdíl " + MessageAmount(difference)
                                   + ": řádek bez partie nemá skladový řádek.");
    }
}

} // namespace kex

// Carriers' transport invoices: the invoice total split over its weighed transport orders, each
// share an acquisition cost of the goods carried against the carrier's liability.
#include <algorithm>

#include "rules/production/ProductionRows.h"
#include "rules/production/ProductionRules.h"
#include "values/Values.h"

namespace kex {
namespace {

enum class Split { TonneKilometres, Tonnes, Equal };

struct Totals {
    long long weighed = 0, withDistance = 0; // pocr, pocrkm
    double tonnes = 0, tonneKm = 0;          // tun, tunkm
    bool everyWeighedHasDistance = true;
};

Totals totalsOf(const std::vector<db::Row>& rows)
{
    Totals t;
    for (const db::Row& r : rows) {
        const double tun = r.asFloat("tun"), km = r.asFloat("km");
        if (km != 0) {
            ++t.withDistance;
            t.tonneKm += tun * km;
        }
        if (tun != 0) {
            ++t.weighed;
            t.tonnes += tun;
            if (km == 0) t.everyWeighedHasDistance = false;
        }
    }
    return t;
}

// By tonne-kilometres when the weighed orders are exactly those with a distance, otherwise by
// tonnes. A weighed order without a distance would take no share (or the whole remainder), and a
// zero total has no proportion, so those fall back to tonnes and then to equal shares.
Split splitOf(const Totals& t)
{
    if (t.weighed == t.withDistance && t.everyWeighedHasDistance && t.tonneKm != 0) return Split::TonneKilometres;
    if (t.tonnes != 0) return Split::Tonnes;
    return Split::Equal;
}

} // namespace

void KexDopra(RuleContext& ctx)
{
    const Settings& s = ctx.settings;
    SessionState& st = ctx.state;
    // Every order of the invoice, posted or not: an order added to an invoice already posted takes
    // its share of the invoice as the whole invoice is split, and only the orders still unposted
    // are written.
    const GroupedRows invoices = ReadDocumentRows(ctx, "dopr_kexc", "dopr_kexc.*", "", "dopr_kexc.faktura=h.faktura",
                                                  "dopr_kexc.objednavka, dopr_kexc.id");
    auto unposted = [](const db::Row& order) { return order.isNull("datumkexct"); };

    for (std::size_t i = 0; i < ctx.list.size(); ++i) {
        if (!ctx.list.selected[i]) continue;
        const db::Row invoice = ctx.list.rows[i];
        const std::string number = invoice.text("faktura");
        const std::vector<db::Row>& rows = invoices.of(invoice.text("id"));
        const Totals totals = totalsOf(rows);
        // Nothing to split the invoice over: stamping it would hide it without a line.
        if (std::none_of(rows.begin(), rows.end(),
                         [&](const db::Row& r) { return unposted(r) && r.asFloat("tun") != 0; })) {
            ctx.warnings.push_back("Faktura dopravy " + number
                                   + " nemá žádnou objednávku s tonáží; nebyla zaúčtována a zůstává v seznamu.");
            ++ctx.rowsWithoutDocument;
            continue;
        }
        AppendKey(st.PostedIdsDP, number);
        ctx.strtopc.locate(invoice.text("ode_ico"));
        st.CurrentDocDate = invoice.asDate("den_splat");
        const double total = invoice.asFloat("suma_fa");
        const Split split = splitOf(totals);

        long double allocated = 0;
        long long counter = 0;
        for (const db::Row& row : rows) {
            const double tun = row.asFloat("tun");
            if (tun == 0) continue;
            ++counter;
            double amount;
            if (counter == totals.weighed)
                amount = RoundTo(2, static_cast<double>(total - allocated));
            else if (split == Split::TonneKilometres)
                amount = RoundTo(2, static_cast<double>(row.asFloat("km") * (static_cast<long double>(tun) * total)
                                                        / totals.tonneKm));
            else if (split == Split::Tonnes)
                amount = RoundTo(2, static_cast<double>(static_cast<long double>(tun) * total / totals.tonnes));
            else
                amount = RoundTo(2, total / static_cast<double>(totals.weighed));
            allocated += amount;
            if (!unposted(row)) continue;
            st.LineAmount = amount;

            JournalLine line = DocumentLine(ctx, row.text("objednavka"), "DP");
            line.symbol = number;
            line.text = row.text("nazevosiva");
            line.datzdp = DateByPeriod(st, row.asDate("dne"));
            line.ico = invoice.text("ic");
            line.nazevpodni = invoice.text("dopravce");
            line.kodpar = invoice.text("kodpar");
            line.nomenkla = row.text("nomenkla");
            line.datspl = st.CurrentDocDate;
            JournalLine debit = line;
            line.ucet = s.A131dopr;
            line.dal = st.LineAmount;
            ctx.lines.add(line);
            debit.ucet = s.A518dopr;
            debit.md = st.LineAmount;
            ctx.lines.add(debit);
        }
    }
}

} // namespace kex

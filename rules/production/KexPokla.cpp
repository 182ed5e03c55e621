// Cash-desk vouchers: every item's base, VAT and rounding against its cash account. Accounts are
// taken as the cash book stores them, amounts without rounding.
#include "rules/production/ProductionRows.h"
#include "rules/production/ProductionRules.h"
#include "values/Values.h"

namespace kex {
namespace {

// The voucher types with a current row: a type not found keeps the one found before, and before
// the first search the first type is current, as the rows of an opened table stand.
class VoucherTypes {
public:
    explicit VoucherTypes(db::Connection& c) : m_rows(c.query("select * from pokl_typd")) {}
    void locate(const std::string& zkratka, const std::string& stredisko)
    {
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].text("zkratka") == zkratka && m_rows[i].text("stredisko") == stredisko) {
                m_current = i;
                return;
            }
    }
    std::string sazba() const { return m_rows.empty() ? std::string() : m_rows[m_current].text("sazba"); }

private:
    db::Result m_rows;
    std::size_t m_current = 0;
};

std::string itemText(const RuleContext& ctx, const db::Row& item)
{
    switch (ctx.settings.PokladnaDoRadkuPrenaset) {
    case 0: return item.text("text");
    case 1: return item.text("identifik");
    default: return item.text("predko");
    }
}

std::string vatCode(const RuleContext& ctx, const db::Row& item, bool receipt)
{
    const long long dph = item.asInt("dph");
    const Settings& s = ctx.settings;
    if (dph == 0) return "";
    if (dph == ctx.state.VatRateReduced) return receipt ? s.KODnVN : s.KODnVL;
    return receipt ? s.KODvVN : s.KODvVL;
}

// The VAT of a payment goes to the input-VAT account of its rate unless the voucher type keeps
// VAT of that rate on the item's own account.
std::string vatAccount(const RuleContext& ctx, const db::Row& item, bool receipt, const std::string& sazba)
{
    const long long dph = item.asInt("dph");
    if (!receipt && dph == ctx.state.VatRateReduced && sazba != "N") return ctx.settings.A343nVL;
    if (!receipt && dph == ctx.state.VatRateStandard && sazba != "V") return ctx.settings.A343vVL;
    return item.text("ucet3");
}

} // namespace

void KexPokla(RuleContext& ctx)
{
    const Settings& s = ctx.settings;
    SessionState& st = ctx.state;
    const GroupedRows vouchers = ReadDocumentRows(ctx, "pokladna", "pokladna.*", "",
                                                  "pokladna.pokdoklad=h.pokdoklad AND " + UnpostedRows("pokladna"),
                                                  "pokladna.cislo, pokladna.id");
    VoucherTypes types(ctx.db);

    DocumentsWritten written;
    for (std::size_t i = 0; i < ctx.list.size(); ++i) {
        if (!ctx.list.selected[i]) continue;
        const db::Row voucher = ctx.list.rows[i];
        const std::string number = voucher.text("pokdoklad");
        // Two unposted vouchers of one number are read, and stamped, as one.
        if (!written.first(number)) {
            ++ctx.rowsWithoutDocument;
            continue;
        }
        AppendKey(st.PostedIdsPO, number);
        st.SumBase = 0;
        const std::vector<db::Row>& items = vouchers.of(voucher.text("id"));
        if (items.empty()) continue;
        // With the cash side summed, an item against the last item's direction counts negative:
        // the summary line stands on the last item's side and must balance receipts and payments.
        const bool lastReceipt = items.back().text("pohyb") == "P";

        JournalLine line = DocumentLine(ctx, number, "PO");
        line.symbol = voucher.text("poradovec");
        line.datzdp = line.datspl = voucher.asDate("zedne");
        line.ico = voucher.text("jmeno");
        line.nazevpodni = voucher.text("identifik");
        auto write = [&](const db::Row& item, const std::string& account, bool debit, long double amount) {
            JournalLine l = line;
            l.ucet = account;
            l.stredisko = ctx.strtopc.structo();
            l.text = itemText(ctx, item);
            l.pdoklad = item.text("koddp");
            (debit ? l.md : l.dal) = amount;
            return l;
        };

        for (const db::Row& item : items) {
            const bool receipt = item.text("pohyb") == "P";
            const int sign = receipt == lastReceipt ? 1 : -1;
            // The cash side and its counter line of one amount; the cash side waits for the sum.
            auto cashSide = [&]() {
                if (s.sou311321)
                    st.SumBase += sign * st.LineAmount;
                else
                    ctx.lines.add(write(item, item.text("ucet1"), receipt, st.LineAmount));
            };
            ctx.strtopc.locate(item.text("stredisko"));

            st.LineAmount = item.asFloat("zakl");
            if (st.LineAmount != 0) {
                cashSide();
                ctx.strtopc.locate(item.text("nstredisko"));
                JournalLine base = write(item, item.text("ucet2"), !receipt, st.LineAmount);
                base.v343 = vatCode(ctx, item, receipt);
                ctx.lines.add(base);
            }
            ctx.strtopc.locate(item.text("stredisko"));

            st.LineAmount = item.asFloat("dan");
            if (st.LineAmount != 0) {
                cashSide();
                types.locate(item.text("typ"), item.text("stredisko"));
                JournalLine vat = write(item, vatAccount(ctx, item, receipt, types.sazba()), !receipt, st.LineAmount);
                vat.zaklad = std::to_string(item.asInt("dph")) + "/" + FloatToText(item.asFloat("zakl"));
                ctx.lines.add(vat);
            }

            st.LineAmount = item.asFloat("zaok");
            if (st.LineAmount != 0) {
                cashSide();
                ctx.lines.add(write(item, item.text("ucet4"), !receipt, st.LineAmount));
            }
        }
        if (s.sou311321 && st.SumBase != 0) {
            const db::Row& last = items.back();
            ctx.lines.add(write(last, last.text("ucet1"), lastReceipt, st.SumBase));
        }
    }
}

} // namespace kex

// The stock lines every delivery and service rule shares, and the item query behind them.
#include "rules/sales/StockSide.h"

#include "values/StateDates.h"
#include "values/Values.h"
#include "rules/sales/SalesPosting.h"

namespace kex {

const DocumentKind kSalesDeliveries{"vn", "vnrad", "datumvn1", "hmotnostvn", "analucet3", true};
// Only the sales kind has the flag set that adds the item's dealer, the receipt number and a
// revenue centre to the stock lines.
const DocumentKind kServiceDeliveries{"vu", "vurad", "datumvu", "hmotnostvu", "analucet6", false};

namespace {

// Own production ("A") takes A123 before the TrzbaVNdefi setting is even checked. Otherwise the
// account comes from the A132 template, or from the first 7 characters of the item's price-list
// analucet1. Either of those is expanded for the template centre.
std::string stockAccount(const RuleContext& ctx, const db::Row& item, std::string_view centre)
{
    const Settings& s = ctx.settings;
    if (item.text("vlast_vyro") == "A") return s.A123;
    if (s.TrzbaVNdefi) return ExpandAccount(s.A132, centre, ctx.strtopc.structo(), "");
    return ExpandAccount(LeftText(item.text("analucet1"), 7), centre, ctx.strtopc.structo(), "");
}

// This follows the same precedence as stockAccount, but A504 is returned as it stands, without
// expansion. The item's template column depends on the kind.
std::string costAccount(const RuleContext& ctx, const DocumentKind& kind, const db::Row& item, std::string_view centre)
{
    const Settings& s = ctx.settings;
    if (item.text("vlast_vyro") == "A") return s.A613;
    if (s.TrzbaVNdefi) return s.A504;
    return ExpandAccount(LeftText(item.text(kind.costAccountColumn), 7), centre, ctx.strtopc.structo(), "");
}

} // namespace

// With nothing selected, this returns no groups and runs no query. cenik.analucet2 comes back as
// analucet2_1. The left joins leave the price-list and stock-card columns null when nothing
// matches, and skarta is matched on lot, split and centre together. A document without items has
// no group.
GroupedRows ReadDocumentItems(RuleContext& ctx, const DocumentKind& kind)
{
    const std::string keys = ctx.selectedKeysLiteral("id");
    if (keys.empty()) return {};
    const std::string h = kind.headerTable, i = kind.itemTable;
    // clang-format off
    return GroupedRows(ctx.db.query("select " + i + ".*,cenik.analucet1,cenik.analucet2 as analucet2_1,cenik.analucet3,"
                                    "cenik.analucet5,cenik.analucet6,skarta.vlast_vyro," + h + ".id as document_id from " + h + "\n"
                                    " JOIN " + i + "\n"
                                    " ON (" + i + ".cislodokla=" + h + ".cislodokla)\n"
                                    " LEFT JOIN cenik\n"
                                    " ON (" + i + ".nomenkla=cenik.nomenkla)\n"
                                    " LEFT JOIN skarta\n"
                                    " ON (" + i + ".partiecela=skarta.partiecela\n"
                                    " and " + i + ".lomeni=skarta.lomeni\n"
                                    " and " + i + ".stredisko=skarta.stredisko)\n"
                                    " where " + h + ".id in (" + keys + ")\n"
                                    " order by " + h + ".id, " + i + ".id"),
                       "document_id");
    // clang-format on
}

// One item with a 9-character lot and a zero purchase price blocks the whole delivery's stock
// side, for example lot 123456789 with nc 0. A delivery without items counts as complete.
bool StockSideComplete(const std::vector<db::Row>& items)
{
    for (const db::Row& item : items)
        if (TextLength(item.text("partie")) == 9 && item.asFloat("nc") == 0) return false;
    return true;
}

// A datumkexct equal to the boundary counts as unposted.
bool StockSidePosted(const db::Row& document) { return DateYYYYMMDD(document.asDate("datumkexct")) > kPostedBoundary.digits(); }

// Both lines share every field except the account and the side. Writing the same amount, for
// example 150.00, as dal on stock and md on cost keeps the pair balanced. datspl takes
// CurrentDocDate at call time, so this must run after the invoice side.
void WriteStockPair(RuleContext& ctx, const DocumentKind& kind, const db::Row& document, const db::Row& item,
                    long double amount, std::string_view templateCentre, const DateTime& datzdp)
{
    JournalLine line = DocumentLine(ctx, document);
    line.symbol = document.text("cislofakt");
    if (kind.dealers) {
        line.dealer = item.text("dealer");
        line.symbol += document.text("uctenka");
    }
    line.text = item.text("nazevosiva");
    line.datzdp = datzdp;
    line.nomenkla = item.text("nomenkla");
    line.datspl = ctx.state.CurrentDocDate;

    JournalLine stock = line;
    stock.ucet = stockAccount(ctx, item, templateCentre);
    stock.dal = amount;
    ctx.lines.add(stock);

    JournalLine cost = line;
    cost.ucet = costAccount(ctx, kind, item, templateCentre);
    // Only the cost line moves to the revenue centre; the stock line keeps the document's
    // structure.
    if (kind.dealers) cost.stredisko = RevenueCentre(ctx, item);
    cost.md = amount;
    ctx.lines.add(cost);
}

} // namespace kex

// The look-ups of a post of the VN or VU tab, each read in one query for all selected documents.
#include <set>

#include "values/Values.h"
#include "rules/sales/SalesPosting.h"

namespace kex {
namespace {

// Joins the keys as text literals separated by commas, for an "in (...)" list. The set sorts the
// keys and drops duplicates, so {"F2","F1","F2"} gives the literal of F1, a comma, then the
// literal of F2. An empty set gives an empty string, so both callers check for emptiness first.
std::string inList(const std::set<std::string>& keys)
{
    std::string out;
    for (const auto& key : keys) out += (out.empty() ? "" : ",") + TextLiteral(key);
    return out;
}

// Looks up the owner's group by its id. Because each look-up query orders by the document id and
// then the joined table's id, the first row of a group is the one with the lowest id. Returns null
// when the owner has no rows.
const db::Row* firstOf(const GroupedRows& rows, const db::Row& owner)
{
    const auto& group = rows.of(owner.text("id"));
    return group.empty() ? nullptr : &group.front();
}

void readProduction(RuleContext& ctx, const DocumentKind& kind, const std::string& keys, const GroupedRows& items,
                    SalesLookups& out)
{
    // Only lots of a split from 60 on come out of a calculation.
    bool produced = false;
    // The scan stops once any selected document has an item with a split of 60 or more, for
    // example 60 but not 59. Unselected rows are skipped, so with nothing selected no query runs
    // with an empty key list.
    for (std::size_t i = 0; i < ctx.list.size() && !produced; ++i) {
        if (!ctx.list.selected[i]) continue;
        for (const db::Row& item : items.of(ctx.list.rows[i].text("id")))
            if (item.asInt("lomeni") > 59) produced = true;
    }
    // With no such item, calculations and work stay empty, so calculation() returns null for every
    // item.
    if (!produced) return;
    const std::string h = kind.headerTable, i = kind.itemTable;
    // The first movement-9 row of each item's lot and split, in row order, as the query per item
    // "where partiecela = … and lomeni = … and pohyb = "9"" finds it.
    // clang-format off
    db::Result made = ctx.db.query("select " + i + ".id as item_id,pv9.id as made_id,pv9.cislodokla,pv9.mnozstvi from " + h + "\n"
                                   " JOIN " + i + "\n"
                                   " ON (" + i + ".cislodokla=" + h + ".cislodokla)\n"
                                   " JOIN pv9\n"
                                   " ON (pv9.partiecela=" + i + ".partiecela\n"
                                   " and pv9.lomeni=" + i + ".lomeni\n"
                                   " and pv9.pohyb = \"9\")\n"
                                   " where " + h + ".id in (" + keys + ")\n"
                                   " and " + i + ".lomeni > 59\n"
                                   " order by " + i + ".id, pv9.id");
    // clang-format on
    std::set<std::string> madeIds;
    for (db::Row row : made) {
        ProducingCalculation calculation{row.text("made_id"), row.text("cislodokla"), row.asFloat("mnozstvi")};
        // The rows arrive ordered by item id, then pv9 id. emplace keeps the first row per item
        // and ignores later ones. If item 7 matches movement-9 rows 20 and 25, it keeps row 20.
        // madeIds collects only the kept rows, once each even when several items share one
        // calculation.
        if (out.calculations.emplace(row.text("item_id"), calculation).second) madeIds.insert(calculation.rowId);
    }
    // No item found a movement-9 row, so no work is read.
    if (madeIds.empty()) return;
    // clang-format off
    out.work = GroupedRows(ctx.db.query("select made.id as made_id,pv9.partie,pv9.mnozstvi,cenik.analucet2,"
                                        "cenik.pc,cenik.nazevosiva,cenik.nomenkla from pv9 made\n"
                                        " JOIN pv9\n"
                                        " ON (pv9.cislodokla=made.cislodokla)\n"
                                        " LEFT JOIN cenik\n"
                                        " ON (pv9.partie=cenik.prace)\n"
                                        " where made.id in (" + inList(madeIds) + ")\n"
                                        " and LENGTH(pv9.partiecela) = 3\n"
                                        " and pv9.pohyb = \"3\"\n"
                                        " order by made.id, pv9.id, cenik.id"),
                           "made_id");
    // clang-format on
}

} // namespace

// With nothing selected, every look-up stays empty and no query runs. Invoices are joined only for
// documents with a non-empty cislofakt, and partners are joined on the document's ico.
SalesLookups ReadInvoiceLookups(RuleContext& ctx, const DocumentKind& kind)
{
    SalesLookups out;
    const std::string keys = ctx.selectedKeysLiteral("id");
    if (keys.empty()) return out;
    const std::string h = kind.headerTable;
    // clang-format off
    out.invoices = GroupedRows(ctx.db.query("select fakt.*," + h + ".id as document_id from " + h + "\n"
                                            " JOIN fakt ON (fakt.cfakt=" + h + ".cislofakt)\n"
                                            " where " + h + ".id in (" + keys + ") and " + h + ".cislofakt <> ''\n"
                                            " order by " + h + ".id, fakt.id"),
                               "document_id");
    out.partners = GroupedRows(ctx.db.query("select " + h + ".id as document_id,adresar.dealer,adresar.banka,"
                                            "adresar.zvla_dispo,adresar.bank_ucet,adresar.analucet1 from " + h + "\n"
                                            " JOIN adresar ON (adresar.ico=" + h + ".ico)\n"
                                            " where " + h + ".id in (" + keys + ")\n"
                                            " order by " + h + ".id, adresar.id"),
                               "document_id");
    // clang-format on
    std::set<std::string> invoices;
    // The invoice numbers come from the list rows themselves. They are distinct and never empty,
    // which makes inList's input non-empty below.
    for (std::size_t i = 0; i < ctx.list.size(); ++i)
        if (ctx.list.selected[i] && !ctx.list.rows[i].text("cislofakt").empty())
            invoices.insert(ctx.list.rows[i].text("cislofakt"));
    if (!invoices.empty()) {
        // Records of these invoices that earlier tabs of the session already wrote.
        ctx.lines.flush();
        // The query has no order by, so the record emplace keeps for each symbol is the first one
        // the server returns.
        for (db::Row row :
             ctx.db.query("select symbol,denik,datspl from kexcfatmp\n where symbol in (" + inList(invoices) + ")"))
            out.recorded.emplace(row.text("symbol"), RecordedInvoice{row.text("denik"), row.asDate("datspl")});
    }
    return out;
}

SalesLookups ReadSalesLookups(RuleContext& ctx, const DocumentKind& kind, const GroupedRows& items)
{
    SalesLookups out = ReadInvoiceLookups(ctx, kind);
    // The production look-ups are read only with PraceZKalkulaceNaVN set. Otherwise calculation()
    // is null for every item.
    if (ctx.settings.PraceZKalkulaceNaVN) readProduction(ctx, kind, ctx.selectedKeysLiteral("id"), items, out);
    return out;
}

const db::Row* SalesLookups::invoice(const db::Row& document) const { return firstOf(invoices, document); }

const db::Row* SalesLookups::partner(const db::Row& document) const { return firstOf(partners, document); }

// Returns null when the item's id has no entry, for example when its lot did not come from a
// calculation.
const ProducingCalculation* SalesLookups::calculation(const db::Row& item) const
{
    auto it = calculations.find(item.text("id"));
    return it == calculations.end() ? nullptr : &it->second;
}

} // namespace kex

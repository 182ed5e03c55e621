#include "engine/Verify.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "db/NamedLock.h"
#include "engine/AuditTrail.h"
#include "engine/PostingSession.h"
#include "engine/Workstation.h"
#include "values/StateDates.h"
#include "values/Values.h"

namespace kex {
namespace {

// A document table's posting state and the column that numbers its documents.
struct StampedTable {
    const char* table;
    const char* state;
    const char* kind;
    const char* number;
    const char* split = ""; // a further column telling documents of one number apart
};

const StampedTable kStamped[] = {
    {"pv", "datumkexct", "PV", "cislodokla"},      {"vn", "datumkexct", "VN", "cislodokla"},
    {"vn", "datumkexcf", "FA", "cislofakt"},       {"vu", "datumkexct", "VU", "cislodokla"},
    {"vu", "datumkexcf", "FA", "cislofakt"},       {"pv9", "datumkexct", "KA", "cislodokla"},
    {"smesi", "datumkexct", "SM", "cislodokla"},   {"vp", "datumkexct", "VP", "cislodokla", ", x.pohyb"},
    {"pokladna", "datumkexct", "PO", "pokdoklad"}, {"krsmesi", "datumkexct", "KS", "cislodokla"},
    {"dopr_kexc", "datumkexct", "DP", "faktura"},
};

// How a document stamped by a posting shows in the posting's lines, and whether it has an amount
// the rules write lines for. A document the rules stamp without lines on purpose (a zero amount,
// an advance invoice, a receipt for SBK) has no such amount.
struct DocumentLines {
    const char* table;
    const char* state;
    std::string named;       // the document as a finding names it, over the row x
    std::string lineKey;     // a key of a journal line, over kexcto
    std::string documentKey; // the same key of the document, over x
    std::string otherKey;    // a second key its lines may carry instead, or empty
    std::string amount;      // true for a row of the document with an amount of its own
};

// `receiptsWritten`: receipts write lines (for every target but SBK).
std::vector<DocumentLines> documentLines(bool receiptsWritten)
{
    auto items = [](const char* table, const char* price, const char* quantity) {
        return std::string("exists (select 1 from ") + table + " r where r.cislodokla = x.cislodokla and round(r."
               + price + " * r." + quantity + ", 2) <> 0)";
    };
    // Invoices of the advance series write no lines.
    const std::string notAdvance =
        "not exists (select 1 from fakt f where f.cfakt = x.cislofakt and f.rada in ('VZ','VZU'))";
    const std::string written = receiptsWritten ? "true" : "trim(x.uctenka) = ''";
    const std::string rows = "x.nc * x.mnozstvi <> 0";
    return {
        // For Abra a receipt with a supplier's number names its lines by its invoice.
        {"pv", "datumkexct", "concat('PV ', x.cislodokla)", "doklad", "x.cislodokla", "nullif(trim(x.cislofakt), '')",
         "x.dan5 <> 0 or x.dan23 <> 0 or " + items("pvrad", "nc", "hmotnostpv")},
        {"vn", "datumkexct", "concat('VN ', x.cislodokla)", "doklad", "x.cislodokla", "",
         items("vnrad", "nc", "hmotnostvn")},
        {"vn", "datumkexcf", "concat('FA ', trim(concat(x.cislofakt, ' ', x.uctenka)), ' (VN ', x.cislodokla, ')')",
         "doklad", "x.cislodokla", "",
         notAdvance + " and " + written
             + " and (x.zaklad_0 <> 0 or x.zaklad_5 <> 0 or x.zaklad_23 <> 0 or x.dan5 <> 0 or x.dan23 <> 0 or "
             + items("vnrad", "pc", "hmotnostvn") + ")"},
        {"vu", "datumkexct", "concat('VU ', x.cislodokla)", "doklad", "x.cislodokla", "",
         items("vurad", "nc", "hmotnostvu")},
        {"vu", "datumkexcf", "concat('FA ', x.cislofakt, ' (VU ', x.cislodokla, ')')", "doklad", "x.cislodokla", "",
         "x.celc <> 0 or x.cels <> 0 or x.celd <> 0 or x.dan5 <> 0 or x.dan23 <> 0 or "
             + items("vurad", "pc", "hmotnostvu")},
        {"pv9", "datumkexct", "concat('KA ', x.cislodokla)", "doklad", "x.cislodokla", "", rows},
        {"smesi", "datumkexct", "concat('SM ', x.cislodokla)", "doklad", "x.cislodokla", "", rows},
        {"krsmesi", "datumkexct", "concat('KS ', x.cislodokla)", "doklad", "x.cislodokla", "", rows},
        // A receipt's lines carry the number as their symbol, an issue's its own.
        {"vp", "datumkexct", "concat(if(x.pohyb = 'P', 'VP ', 'VV '), x.cislodokla)", "concat(doklad, '|', symbol)",
         "concat(x.cislodokla, '|', if(x.pohyb = 'P', x.cislodokl2, x.cislodokla))", "", rows},
        {"pokladna", "datumkexct", "concat('PO ', x.pokdoklad)", "doklad", "x.pokdoklad", "",
         "x.zakl <> 0 or x.dan <> 0 or x.zaok <> 0"},
        // Transport lines carry the order as their document and the invoice as their symbol.
        {"dopr_kexc", "datumkexct", "concat('DP ', x.faktura)", "symbol", "x.faktura", "", "x.suma_fa <> 0"},
    };
}

std::string money(double v) { return FixedText(v, 2); }

} // namespace

VerifyReport VerifyBooks(Workstation& ws)
{
    db::Connection& c = ws.connection();
    // On a cluster node, the audit sees whatever the cluster committed before it began.
    db::PrepareClusterSession(c);
    VerifyReport report;
    auto add = [&](const char* check, const std::string& text) { report.findings.push_back({check, text}); };
    auto posting = [](const db::Row& r) {
        return "Zaúčtování " + r.text("cislo") + " (" + r.text("soubor") + ", " + r.text("datum") + ")";
    };

    report.postings = c.query("select count(*) as n from kexinfo")[0].asInt("n");
    report.lines = c.query("select count(*) as n from kexcto")[0].asInt("n");
    report.records = c.query("select count(*) as n from kexctof")[0].asInt("n");

    // Lines against their header: balance, sums, number; and postings with nothing at all.
    for (db::Row r :
         c.query("select i.cislo, i.soubor, i.datum, i.md, i.dal,\n"
                 " (select count(*) from kexcto t where t.datum = i.datum) as n,\n"
                 " (select count(*) from kexctof f where f.datum = i.datum) as nf,\n"
                 " (select sum(t.md) from kexcto t where t.datum = i.datum) as smd,\n"
                 " (select sum(t.dal) from kexcto t where t.datum = i.datum) as sdal,\n"
                 " (select count(*) from kexcto t where t.datum = i.datum and t.cislo <> i.cislo) as wrong,\n"
                 " (select count(*) from kexctof f where f.datum = i.datum and f.cislo <> i.cislo) as wrongf\n"
                 " from kexinfo i order by i.cislo")) {
        const double smd = r.asFloat("smd"), sdal = r.asFloat("sdal");
        if (r.asInt("n") == 0 && r.asInt("nf") == 0)
            add("empty", posting(r) + " nemá žádné řádky ani saldokontní záznamy.");
        if (std::fabs(smd - sdal) >= 0.005)
            add("balance", posting(r) + ": strany řádků se liší, MD " + money(smd) + " a DAL " + money(sdal) + ".");
        if (std::fabs(smd - r.asFloat("md")) >= 0.005 || std::fabs(sdal - r.asFloat("dal")) >= 0.005)
            add("header", posting(r) + ": hlavička uvádí MD " + money(r.asFloat("md")) + " a DAL "
                              + money(r.asFloat("dal")) + ", řádky dávají MD " + money(smd) + " a DAL " + money(sdal)
                              + ".");
        if (r.asInt("wrong") + r.asInt("wrongf") > 0)
            add("header", posting(r) + ": " + std::to_string(r.asInt("wrong") + r.asInt("wrongf"))
                              + " řádků nese jiné číslo zaúčtování.");
    }
    for (db::Row r : c.query("select cislo, count(*) as n from kexinfo group by cislo having count(*) > 1"))
        add("number", "Číslo zaúčtování " + r.text("cislo") + " má " + r.text("n") + " zaúčtování.");
    for (db::Row r : c.query("select soubor, count(*) as n from kexinfo group by soubor having count(*) > 1"))
        add("file", "Název souboru " + r.text("soubor") + " má " + r.text("n") + " zaúčtování.");
    for (const char* table : {"kexcto", "kexctof"})
        for (db::Row r : c.query(std::string("select t.datum, count(*) as n from ") + table
                                 + " t left join kexinfo i on i.datum = t.datum\n where i.id is null group by t.datum"))
            add("orphan", "Tabulka " + std::string(table) + ": " + r.text("n") + " řádků s časem " + r.text("datum")
                              + " nepatří k žádnému zaúčtování.");

    // Documents stamped with a posting's time: the posting is not cancelled, no document carries
    // two postings' stamps. (A stamped document may have no lines of its own: the rules stamp what
    // they skip, an advance-only delivery or a zero amount; a posting with nothing at all is found
    // above.) Stamps of postings the journal does not hold, older books, are left alone.
    for (const auto& t : kStamped) {
        const std::string T = std::string(t.table), S = std::string("x.") + t.state, N = std::string("x.") + t.number;
        const std::string doc = std::string("Doklad ") + t.kind + " ";
        const std::string stamped = S + " > " + kPostedBoundary.sql() + " and " + N + " <> ''";
        for (db::Row r : c.query("select " + N + " as doc, " + S + " as stamp, i.cislo from " + T
                                 + " x join kexinfo i on i.datum = " + S + "\n where " + stamped
                                 + " and i.zruseno >= " + kCancelledFrom.sql() + "\n group by " + N + t.split
                                 + ", " + S))
            add("stamp", doc + r.text("doc") + " (" + T + "." + t.state + " = " + r.text("stamp")
                             + ") ukazuje na zrušené zaúčtování " + r.text("cislo") + ".");
        for (db::Row r : c.query("select " + N + " as doc, count(distinct " + S + ") as n from " + T + " x\n where "
                                 + stamped + "\n group by " + N + t.split + " having count(distinct " + S + ") > 1"))
            add("stamp", doc + r.text("doc") + " je označen " + r.text("n") + " různými zaúčtováními.");
    }

    // Documents stamped by a posting that is not cancelled, with an amount of their own, yet
    // without a line in it: their lines were removed, or never written.
    db::Result target = c.query("select ucet from keximpl where popis = 'TypUcto' order by id limit 1");
    const bool receiptsWritten = target.empty() || target[0].text("ucet") != "SBK";
    for (const auto& t : documentLines(receiptsWritten)) {
        const std::string S = std::string("x.") + t.state;
        const std::string lines = "(select distinct datum, " + t.lineKey + " as k from kexcto)";
        const bool other = !t.otherKey.empty();
        std::string sql = "select d.named, i.cislo, i.soubor from (select " + t.named + " as named, " + S
                          + " as stamp, " + t.documentKey + " as k1, " + (other ? t.otherKey : "null") + " as k2, ("
                          + t.amount + ") as amount from " + t.table + " x where " + S + " > " + kPostedBoundary.sql()
                          + ") d\n join kexinfo i on i.datum = d.stamp and i.zruseno < " + kCancelledFrom.sql() + "\n"
                          + " left join " + lines + " l1 on l1.datum = d.stamp and l1.k = d.k1\n";
        if (other) sql += " left join " + lines + " l2 on l2.datum = d.stamp and l2.k = d.k2\n";
        sql += " group by d.named, i.cislo, i.soubor\n having max(d.amount) = 1 and count(l1.datum) = 0";
        if (other) sql += " and count(l2.datum) = 0";
        for (db::Row r : c.query(sql))
            add("lines", "Doklad " + r.text("named") + " je označen zaúčtováním " + r.text("cislo") + " ("
                             + r.text("soubor") + "), ale nemá v něm žádný řádek, ačkoli jeho částka není nulová.");
    }

    // Markers of an open session: nobody holds the working tables, on this server or on any node
    // of its cluster, yet documents are marked.
    if (db::NamedLockFree(c, kWorkingTablesLock)) {
        for (const auto& t : kStamped) {
            if (std::string(t.table) == "dopr_kexc") continue;
            long long n = c.query(std::string("select count(*) as n from ") + t.table + " where " + t.state
                                  + " > \"1900-01-01\" and " + t.state + " < \"2000-01-01\"")[0]
                              .asInt("n");
            if (n > 0)
                add("leftover",
                    "Tabulka " + std::string(t.table) + ": " + std::to_string(n) + " dokladů je v " + t.state
                        + " označeno relací, která skončila bez úklidu (uklidí je příští otevření období).");
        }
    }

    report.actions = AuditRowCount(c);
    for (auto& f : VerifyAuditRecord(c)) report.findings.push_back(std::move(f));
    return report;
}

} // namespace kex

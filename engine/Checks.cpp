#include "engine/Checks.h"

#include <string>

#include "core/Errors.h"
#include "core/WorkingTables.h"
#include "db/NamedLock.h"
#include "db/Script.h"
#include "engine/Workstation.h"

namespace kex {

namespace {

// The sources of the price check in their order: documents with item rows compare the item's
// price, the header-only tables (calculations, mixtures, feed mixtures, all typed "KA") the
// header's.
struct PriceSource {
    const char* typd;
    const char* header;
    const char* items; // null: the header holds the lot and the price
};

const PriceSource kPriceSources[] = {
    {"VU", "vu", "vurad"},      {"PV", "pv", "pvrad"}, {"KA", "pv9", nullptr}, {"KA", "smesi", nullptr},
    {"KA", "krsmesi", nullptr}, {"DL", "dl", "dlrad"}, {"VN", "vn", "vnrad"},
};

constexpr const char* kPriceCheckLock = "kex_price_check";

} // namespace

db::Result CheckPrices(Workstation& workstation)
{
    db::Connection& c = workstation.connection();
    db::NamedLock lock(c, kPriceCheckLock);
    if (!lock.held()) throw Refused("Kontrolu cen právě provádí jiná pracovní stanice; zkuste to po jejím skončení.");

    // The work table anew, before its transaction (a CREATE would end one). Its key is of its own
    // and stays out of sight: the table reads as the suite always had it.
    c.execute("DROP TABLE IF EXISTS kexctmpnc");
    c.execute("CREATE TABLE kexctmpnc (CISLODOKLA VARCHAR(10), TYPD VARCHAR(10), STREDISKO CHAR(3), "
              "DATUMKEXCT DATETIME, PARTIECELA VARCHAR(16), LOMENI SMALLINT(2), NCD DOUBLE(14,2), NC DOUBLE(14,2), "
              + std::string(kRowKey) + " INT UNSIGNED NOT NULL AUTO_INCREMENT INVISIBLE, PRIMARY KEY (" + kRowKey
              + "))");
    db::Script script;
    script.add("BEGIN;");
    for (const PriceSource& s : kPriceSources) {
        const std::string line = s.items ? "r" : "h";
        std::string sql = "insert into kexctmpnc (CISLODOKLA,TYPD,STREDISKO,DATUMKEXCT,PARTIECELA,LOMENI,NCD,NC)\n"
                          "select h.CISLODOKLA,\""
                          + std::string(s.typd) + "\",h.STREDISKO,h.DATUMKEXCT," + line + ".PARTIECELA," + line
                          + ".LOMENI," + line + ".NC,s.NC\nfrom " + s.header + " h, ";
        if (s.items) sql += std::string(s.items) + " r, ";
        sql += "skarta s\nwhere ";
        if (s.items) sql += "h.CISLODOKLA=r.CISLODOKLA and ";
        sql += line + ".NC<>s.NC and " + line + ".PARTIECELA=s.PARTIECELA and " + line + ".LOMENI=s.LOMENI and " + line
               + ".STREDISKO=s.STREDISKO";
        script.add(sql).add(";");
    }
    script.add("commit;");
    workstation.runScript(script, {kPriceCheckLock});

    db::Result rows = c.query("select * from kexctmpnc");
    if (!rows.empty()) workstation.prompter().message("chyba NC", Icon::Warning);
    return rows;
}

std::optional<long long> CheckCredit(Workstation& workstation)
{
    db::Connection& c = workstation.connection();
    c.execute("call kontrola_kreditu;");
    db::Result table = c.query("select count(*) as n from information_schema.tables\n"
                               " where table_schema = DATABASE() and table_name = 'kredit_prekroceni'");
    if (table[0].asInt("n") == 0) return std::nullopt;
    return c.query("select count(*) as n from kredit_prekroceni")[0].asInt("n");
}

} // namespace kex

/*
 * Builds the SQL that appends one action to a hash-chained audit record, and checks or creates the
 * record's tables. Each append is two statements: an UPDATE of head row 1 that moves its hash into
 * predhash, computes a new hash over that hash and the new fields, and writes those fields, then
 * an INSERT that copies the head row into kexaudit. Values are made fit for the code page and cut
 * to their column widths before they go into the statements. AppendAudit sends both statements and
 * refuses when the head is missing.
 */
#include "core/AuditRecord.h"

#include "core/Errors.h"
#include "db/Connection.h"
#include "platform/Cp1250.h"
#include "platform/Host.h"
#include "values/Values.h"

namespace kex {
namespace {

// Column widths in characters: predmet is VARCHAR(255), pred and po are cut to 4000, and uzivatel
// and pocitac are VARCHAR(64).
constexpr int kSubjectWidth = 255;
constexpr int kChangeWidth = 4000;
constexpr int kNameWidth = 64;

// The columns of a row, in the order the hash reads them.
const char* const kHashedColumns[] = {"predhash", "poradi", "cas",     "cislopc", "uzivatel", "pocitac",
                                      "akce",     "cislo",  "predmet", "pred",    "po"};

// A text the suite's code page holds, one character at a time: a character it lacks (or a byte
// that is no UTF-8) becomes "?". The record must not fail the action it records over a user name.
std::string codePageSafe(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The byte count of one UTF-8 character comes from its lead byte: below 0x80 one, from
        // 0xC0 two, from 0xE0 three, from 0xF0 four; a stray continuation byte counts as one.
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // A character cut off by the end of the text takes only the bytes that are left, so the
        // loop never reads past the end.
        if (i + length > text.size()) length = text.size() - i;
        const std::string_view one = text.substr(i, length);
        try {
            // Each character is tried on its own; the converted result is dropped, since only
            // whether the conversion throws matters, and a character that fails becomes a single
            // "?".
            Utf8ToCp1250(one);
            out += one;
        } catch (const EncodingError&) {
            out += '?';
        }
        i += length;
    }
    return out;
}

std::string fitted(std::string_view text, int width) { return TextLiteral(LeftText(codePageSafe(text), width)); }

// SHA-256 over the fields given as SQL expressions, in the order of kHashedColumns.
std::string hashOf(const std::vector<std::string>& fields)
{
    std::string parts;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Field 2 is the time, formatted so that the hash reads it as YYYY-MM-DD HH:MM:SS.
        const std::string field = i == 2 ? "DATE_FORMAT(" + fields[i] + ", '%Y-%m-%d %H:%i:%s')" : fields[i];
        if (!parts.empty()) parts += ", ";
        // Each field is prefixed by its length and ":", so field boundaries cannot shift: "ab","c"
        // hashes "2:ab1:c" while "a","bc" hashes "1:a2:bc".
        parts += "CHAR_LENGTH(" + field + "), ':', " + field;
    }
    // The text is converted to utf8mb4 before SHA2, so the hash is taken over UTF-8 bytes whatever
    // the columns' own character set.
    return "SHA2(CONVERT(CONCAT(" + parts + ") USING utf8mb4), 256)";
}

// The columns of a row after the head's own key.
const char* kRowColumns = "poradi, cas, cislopc, uzivatel, pocitac, akce, cislo, predmet, pred, po, predhash, hash";

} // namespace

AuditActor CurrentActor(const std::string& cisloPC) { return AuditActor{cisloPC, UserName(), ComputerName()}; }

const std::vector<AuditAction>& AuditActions()
{
    static const std::vector<AuditAction> actions = {
        {"commit", "zaúčtování"},           {"cancel", "zrušení zaúčtování"}, {"unmark", "odznačení dokladu"},
        {"export", "export do účetnictví"}, {"close-period", "uzavření ÚO"},  {"settings", "nastavení"},
        {"demo-data", "demo data"},
    };
    return actions;
}

std::string AuditActionLabel(const std::string& code)
{
    for (const auto& a : AuditActions())
        if (code == a.code) return a.label;
    return code;
}

std::string AuditHashSql(const std::string& tableAlias)
{
    // An alias "h" gives "h.predhash", "h.poradi" and so on; an empty alias leaves the bare column
    // names.
    const std::string prefix = tableAlias.empty() ? std::string() : tableAlias + ".";
    std::vector<std::string> fields;
    for (const char* column : kHashedColumns) fields.push_back(prefix + column);
    return hashOf(fields);
}

std::vector<std::string> AuditStatements(const AuditActor& actor, const AuditEntry& entry)
{
    // Without beforeSql the given text is cut and quoted; with it, the subquery's value, or empty
    // text when it is NULL, is cut to 4000 on the server. The field list that follows starts with
    // the head's current hash and poradi + 1, so the new hash covers the previous hash and the
    // next order number.
    const std::string before =
        entry.beforeSql.empty() ? fitted(entry.before, kChangeWidth)
                                : "LEFT(COALESCE((" + entry.beforeSql + "), ''), " + std::to_string(kChangeWidth) + ")";
    // The head's previous values are read before any of them is assigned, whichever way the
    // server orders the assignments of one UPDATE: the hash reads the old hash and order number.
    const std::vector<std::string> fields = {"hash",
                                             "poradi + 1",
                                             "NOW()",
                                             fitted(actor.cisloPC, 20),
                                             fitted(actor.user, kNameWidth),
                                             fitted(actor.host, kNameWidth),
                                             fitted(entry.action, 20),
                                             IntLiteral(entry.posting),
                                             fitted(entry.subject, kSubjectWidth),
                                             before,
                                             fitted(entry.after, kChangeWidth)};
    std::string head =
        "UPDATE kexaudithead SET predhash = hash, hash = " + hashOf(fields) + ", poradi = poradi + 1, cas = NOW()";
    // Fields 3 onward are assigned by column name; predhash, hash, poradi and cas are set in the
    // text above.
    for (std::size_t i = 3; i < fields.size(); ++i) head += std::string(", ") + kHashedColumns[i] + " = " + fields[i];
    head += " WHERE id = 1";
    // The row copies the head after the UPDATE, so it carries the same order number, fields and
    // hashes.
    std::string row = std::string("INSERT INTO kexaudit (") + kRowColumns + ") SELECT " + kRowColumns
                      + " FROM kexaudithead h WHERE h.id = 1";
    if (!entry.onlyIf.empty()) {
        // Both statements ask the same question of the same rows: the statements after the append
        // change them only later, and every audited writer waits for the head first.
        head += " AND (" + entry.onlyIf + ")";
        row += " AND (" + entry.onlyIf + ")";
    }
    return {head, row};
}

void RefuseWithoutAuditHead()
{
    throw Refused("Historie akcí nemá svou hlavičku (tabulka kexaudithead, řádek 1), akci do ní nelze zapsat; "
                  "nic se nezměnilo. Co v historii chybí, řekne kexc verify.");
}

void AppendAudit(db::Connection& connection, const AuditActor& actor, const AuditEntry& entry)
{
    const std::vector<std::string> statements = AuditStatements(actor, entry);
    connection.execute(statements[0]);
    // Without onlyIf, no changed row means there is no head row; with onlyIf, a false condition
    // also changes nothing, so the code does not refuse then.
    if (entry.onlyIf.empty() && connection.affectedRows() == 0) RefuseWithoutAuditHead();
    connection.execute(statements[1]);
}

void RequireAuditHead(db::Connection& connection)
{
    if (connection.query("select count(*) as n from kexaudithead where id = 1")[0].asInt("n") == 0)
        RefuseWithoutAuditHead();
}

std::vector<std::string> AuditTableStatements()
{
    const std::string columns = "  poradi   INT          NOT NULL DEFAULT 0,\n"
                                "  cas      DATETIME     NOT NULL DEFAULT '1900-01-01 00:00:00',\n"
                                "  cislopc  VARCHAR(20)  NOT NULL DEFAULT '',\n"
                                "  uzivatel VARCHAR(64)  NOT NULL DEFAULT '',\n"
                                "  pocitac  VARCHAR(64)  NOT NULL DEFAULT '',\n"
                                "  akce     VARCHAR(20)  NOT NULL DEFAULT '',\n"
                                "  cislo    INT          NOT NULL DEFAULT 0,\n"
                                "  predmet  VARCHAR(255) NOT NULL DEFAULT '',\n"
                                "  pred     TEXT         NOT NULL DEFAULT '',\n"
                                "  po       TEXT         NOT NULL DEFAULT '',\n"
                                "  predhash CHAR(64)     NOT NULL DEFAULT '',\n"
                                "  hash     CHAR(64)     NOT NULL DEFAULT '',\n";
    return {
        "CREATE TABLE IF NOT EXISTS kexaudit (\n" + columns
            + "  PRIMARY KEY (poradi),\n  KEY kexaudit_cas (cas),\n  KEY kexaudit_cislo (cislo)\n"
              ") ENGINE=InnoDB DEFAULT CHARSET=cp1250",
        "CREATE TABLE IF NOT EXISTS kexaudithead (\n  id       INT          NOT NULL,\n" + columns
            + "  zalozeno DATETIME     NOT NULL DEFAULT '1900-01-01 00:00:00',\n"
              "  odcisla  INT          NOT NULL DEFAULT 0,\n"
              "  PRIMARY KEY (id)\n) ENGINE=InnoDB DEFAULT CHARSET=cp1250",
        "INSERT IGNORE INTO kexaudithead (id, zalozeno, odcisla) SELECT 1, NOW(), COALESCE(MAX(cislo), 0) FROM kexinfo",
    };
}

void EnsureAuditRecord(db::Connection& connection)
{
    db::Result r = connection.query("select count(*) as n from information_schema.tables\n"
                                    " where table_schema = DATABASE() and table_name in ('kexaudit','kexaudithead')");
    // When both tables are present nothing is run; otherwise every statement runs, and IF NOT
    // EXISTS with INSERT IGNORE let them meet a table or a head row that is already there.
    if (!r.empty() && r[0].asInt("n") == 2) return;
    for (const auto& sql : AuditTableStatements()) connection.execute(sql);
}

} // namespace kex

#include "engine/SettingsEditor.h"

#include <algorithm>
#include <fstream>
#include <optional>

#include "core/AuditRecord.h"
#include "core/Errors.h"
#include "core/Prompter.h"
#include "db/Script.h"
#include "engine/Workstation.h"
#include "platform/Cp1250.h"
#include "values/Values.h"

namespace kex {

namespace {

const std::string kJournalPrefix = "Denik-";
constexpr int kValueWidth = 255; // keximpl.ucet

// The journal column a value ends in and its width: an account is written into ucet, a VAT code
// into v343, a journal code's translation into denik. The session talks to the server without a
// strict SQL mode, so a longer value would be cut there without a word.
struct JournalColumn {
    const char* name;
    int width;
};

std::optional<JournalColumn> journalColumnOf(const std::string& key)
{
    if (key.rfind(kJournalPrefix, 0) == 0) return JournalColumn{"denik", 2};
    const SettingKey* k = FindSettingKey(key);
    if (k && k->kind == SettingKind::Account) return JournalColumn{"ucet", 7};
    if (k && k->kind == SettingKind::VatCode) return JournalColumn{"v343", 3};
    return std::nullopt;
}

// TypUcto as the export names the system, whatever the letter case typed; empty for no system.
std::string accountingSystem(const std::string& value)
{
    for (const auto& name : AccountingSystems())
        if (UpperText(name) == UpperText(value)) return name;
    return {};
}

// The server compares keys without regard to letter case and trailing blanks; so do we when we
// tell whether a key has a row.
std::string keyForm(std::string_view key)
{
    std::string k = UpperText(key);
    while (!k.empty() && k.back() == ' ') k.pop_back();
    return k;
}

bool isBlank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

std::string updateStatement(const std::string& key, const std::string& value)
{
    return "UPDATE keximpl SET UCET = " + TextLiteral(value) + " where popis = " + TextLiteral(key) + ";";
}

// The row of the record of actions for one value, sent before its update: written only when the
// value stored differs from the new one (a save stores every value of the dialog), with the value
// it replaces read under the transaction's lock, so a change made meanwhile by another
// workstation is recorded as what was really replaced.
std::vector<std::string> auditStatements(const AuditActor& actor, const std::string& key, const std::string& value)
{
    AuditEntry entry;
    entry.action = "settings";
    entry.subject = key;
    entry.after = value;
    entry.beforeSql = "select ucet from keximpl where popis = " + TextLiteral(key) + " order by id limit 1";
    entry.onlyIf = "exists (select 1 from keximpl where popis = " + TextLiteral(key) + " and binary ucet <> binary "
                   + TextLiteral(value) + ")";
    return AuditStatements(actor, entry);
}

} // namespace

std::optional<std::string> SettingsSnapshot::value(const std::string& key) const
{
    if (auto it = values.find(key); it != values.end()) return it->second;
    return std::nullopt;
}

const char* SettingKindName(SettingKind kind)
{
    switch (kind) {
    case SettingKind::Account: return "account";
    case SettingKind::VatCode: return "vat-code";
    case SettingKind::Switch: return "switch";
    case SettingKind::Choice: return "choice";
    case SettingKind::Text: return "text";
    }
    return "text";
}

const SettingKey* FindSettingKey(const std::string& key)
{
    for (const auto& k : SettingKeys())
        if (key == k.key) return &k;
    return nullptr;
}

SettingsSnapshot SettingsEditor::load(bool reportMissing)
{
    SettingsSnapshot s;
    db::Connection& c = m_ws.connection();
    db::Result journal = c.query("select * from keximpl where left(popis,6)= \"Denik-\" order by id");
    for (db::Row row : journal) s.journalCodes.emplace_back(LeftText(row.text("popis").substr(6), 2), row.text("ucet"));
    db::Result all = c.query("select * from keximpl");
    // The first row of a key wins, as a locate from the first row finds it.
    for (db::Row row : all) s.values.emplace(row.text("popis"), row.text("ucet"));
    if (reportMissing)
        for (const auto& k : SettingKeys())
            if (!s.values.count(k.key)) m_ws.prompter().message(std::string("Neni ") + k.key, Icon::Stop);
    return s;
}

void SettingsEditor::checkValue(const std::string& key, const std::string& value)
{
    try {
        Utf8ToCp1250(value);
    } catch (const EncodingError&) {
        throw UsageError("Nastavení " + key + " („" + value
                         + "“) obsahuje znak, který databáze v kódové stránce cp1250 neuloží.");
    }
    if (TextLength(value) > kValueWidth)
        throw UsageError("Nastavení " + key + " je delší než " + std::to_string(kValueWidth) + " znaků.");
    if (auto column = journalColumnOf(key); column && TextLength(value) > column->width)
        throw UsageError("Nastavení " + key + " („" + value + "“) se nevejde do sloupce " + column->name
                         + " deníku (šířka " + std::to_string(column->width) + "); do deníku by se zapsalo zkrácené.");
    if (key == "TypUcto" && accountingSystem(value).empty()) {
        std::string names;
        for (const auto& name : AccountingSystems()) names += (names.empty() ? "" : ", ") + name;
        throw UsageError("Nastavení TypUcto („" + value
                         + "“) není žádný z účetních systémů, do kterých se exportuje: " + names + ".");
    }
    const SettingKey* k = FindSettingKey(key);
    if (!k) return; // a journal code: any text
    if (k->kind == SettingKind::Switch && value != "A" && value != "N")
        throw UsageError("Nastavení " + key + " je přepínač: A (ano) nebo N (ne), ne „" + value + "“.");
    if (k->kind == SettingKind::Choice && value != "0" && value != "1" && value != "2")
        throw UsageError("Nastavení " + key + " musí být 0, 1 nebo 2, ne „" + value + "“.");
    if (key == "BezStredisko") ValidateBezStredisko(value);
}

void SettingsEditor::check(const SettingsChange& change, const SettingsSnapshot& current) const
{
    for (const auto& [key, value] : change.values) checkValue(key, value);
    std::vector<std::string> known;
    for (const auto& [code, value] : current.journalCodes) known.push_back(keyForm(code));
    int row = 0;
    for (const auto& [code, value] : change.journalCodes) {
        ++row;
        if (isBlank(code) && isBlank(value)) continue;
        if (isBlank(code))
            throw UsageError("Řádek " + std::to_string(row) + " deníků nemá kód Tervanu; hodnota „" + value
                             + "“ by se neuložila.");
        if (std::find(known.begin(), known.end(), keyForm(code)) == known.end())
            throw UsageError("Deník „" + code + "“ (řádek " + std::to_string(row)
                             + ") v nastavení není; jeho hodnota by se neuložila.");
        checkValue(kJournalPrefix + code, value);
    }
}

std::string SettingsEditor::storedValue(const std::string& key, const std::string& value)
{
    return key == "TypUcto" ? accountingSystem(value) : value;
}

std::string SettingsEditor::saveScript(const SettingsChange& change) const
{
    db::Script script;
    script.add("BEGIN;");
    auto store = [&](const std::string& key, const std::string& value) {
        for (const auto& sql : auditStatements(m_ws.actor(), key, value)) script.add(sql + ";");
        script.add(updateStatement(key, value));
    };
    for (const auto& [key, value] : change.values) store(key, storedValue(key, value));
    for (const auto& [code, value] : change.journalCodes)
        if (!(isBlank(code) && isBlank(value))) store(kJournalPrefix + code, value);
    script.add("commit;");
    return script.text();
}

void SettingsEditor::save(const SettingsChange& change)
{
    check(change, load(false));
    RequireAuditHead(m_ws.connection());
    db::Script script(saveScript(change));
    {
        std::ofstream copy(m_ws.file("ai.txt"), std::ios::binary | std::ios::trunc);
        copy << script.text() << '\n';
    }
    m_ws.runScript(script);
}

std::string SettingsEditor::get(const std::string& key)
{
    const bool journal = key.rfind(kJournalPrefix, 0) == 0;
    if (!journal && !FindSettingKey(key))
        throw UsageError("„" + key + "“ není klíč nastavení; seznam dá kexc settings list.");
    db::Result r =
        m_ws.connection().query("select ucet from keximpl where popis = " + TextLiteral(key) + " order by id");
    if (r.empty()) throw Refused("Neni " + key);
    return r[0].text("ucet");
}

void SettingsEditor::set(const std::string& key, const std::string& value)
{
    get(key); // an unknown key or one without a row is refused before the value is looked at
    checkValue(key, value);
    RequireAuditHead(m_ws.connection());
    db::Script script;
    script.add("BEGIN;");
    for (const auto& sql : auditStatements(m_ws.actor(), key, storedValue(key, value))) script.add(sql + ";");
    script.add(updateStatement(key, storedValue(key, value)));
    script.add("commit;");
    m_ws.runScript(script);
}

} // namespace kex

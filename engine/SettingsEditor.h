#pragma once
// Editing the posting settings of keximpl ("Implicitní účty", kexc settings): reading every key
// with its value, and storing changed values in one transaction after checking each of them, so
// that no value a later posting would refuse, and no text the database cannot hold, is stored.
// Rows are never inserted or deleted here: a key without a row cannot be stored.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Settings.h"

namespace kex {

class Workstation;

// The rows of keximpl as the editor sees them.
struct SettingsSnapshot {
    std::map<std::string, std::string> values; // key -> ucet, for every key that has a row
    // The journal-code translations in the order of the table's id: the code after "Denik-"
    // (characters 7 and 8 of the key) and its value.
    std::vector<std::pair<std::string, std::string>> journalCodes;

    std::optional<std::string> value(const std::string& key) const;
};

// What the dialog stores: every key's value in loading order, then the journal-code rows of its
// grid (code, value) as typed.
struct SettingsChange {
    std::vector<std::pair<std::string, std::string>> values;
    std::vector<std::pair<std::string, std::string>> journalCodes;
};

// A kind's name as the command line prints it: account, vat-code, switch, choice, text.
const char* SettingKindName(SettingKind kind);
const SettingKey* FindSettingKey(const std::string& key);

class SettingsEditor {
public:
    explicit SettingsEditor(Workstation& workstation) : m_ws(workstation) {}

    // Reads keximpl. With `reportMissing`, every key of the loading order without a row is
    // reported as "Neni " + key, one message each, in that order.
    SettingsSnapshot load(bool reportMissing);

    // Checks every value of the change (see checkValue) and every journal-code row: a row whose
    // code names no "Denik-" row is refused naming it, a row without code and value is passed
    // over. Throws UsageError naming the field before anything is sent.
    void check(const SettingsChange& change, const SettingsSnapshot& current) const;

    // Stores the change in one "BEGIN;" … "commit;" script after check(), each value with its row
    // of the record of actions when it changes; the script is also written to ai.txt in the
    // program directory. A failing statement ends the program as every failed script does (ProgramEnd).
    void save(const SettingsChange& change);

    // The script save() runs, for a checked change.
    std::string saveScript(const SettingsChange& change) const;

    // One key on its own (kexc settings set): checked as the dialog checks it, stored in one
    // "BEGIN;" … "commit;" script with its row of the record of actions. Refused with "Neni " + key
    // when the key has no row; UsageError for a key that is no setting or a value the key cannot take.
    void set(const std::string& key, const std::string& value);

    // The value of one key or "Denik-" row; Refused with "Neni " + key when it has no row.
    std::string get(const std::string& key);

    // A value the key may take: a switch "A" or "N", a choice 0–2, BezStredisko by the posting
    // rule's own test, TypUcto one of AccountingSystems() in any letter case, an account, a VAT
    // code or a journal code no wider than the journal column it is written into (7, 3, 2), any
    // text that the database's code page holds and its column takes.
    static void checkValue(const std::string& key, const std::string& value);

    // The value as it is stored: TypUcto spelt as the export names the system.
    static std::string storedValue(const std::string& key, const std::string& value);

private:
    Workstation& m_ws;
};

} // namespace kex

// "Najít doklad": the lines one source document left in the journal, shown as a posting under
// review so that they can be printed and the document unmarked.
#include <map>
#include <vector>

#include "core/Errors.h"
#include "core/Settings.h"
#include "core/WorkingTables.h"
#include "engine/PostingSession.h"
#include "engine/Workstation.h"
#include "values/Values.h"

namespace kex {

namespace {

// Each kind of document is found through the journal code(s) its lines carry after the commit's
// translation ("Denik-" + code in keximpl) and the column holding its number.
struct FindKind {
    const char* kind;
    std::vector<const char*> codes;
    const char* numberColumn;
};

const std::vector<FindKind>& FindKinds()
{
    // An invoice may be a sales-delivery or a service invoice; both are found by its symbol.
    static const std::vector<FindKind> kinds = {
        {"FA", {"VU", "VN"}, "symbol"}, {"VC", {"VC"}, "symbol"}, {"PV", {"PV"}, "doklad"}, {"VP", {"VP"}, "doklad"},
        {"VV", {"VV"}, "doklad"},       {"KA", {"KA"}, "doklad"}, {"PO", {"PO"}, "doklad"},
    };
    return kinds;
}

const FindKind& findKind(const std::string& kind)
{
    for (const FindKind& k : FindKinds())
        if (kind == k.kind) return k;
    throw UsageError("The kind of document must be one of FA, VC, PV, VP, VV, KA, PO, not \"" + kind + "\".");
}

} // namespace

void PostingSession::findDocument(const std::string& kind, const std::string& number)
{
    const FindKind& k = findKind(kind);
    // A blank number is no number either: the server compares texts without their trailing blanks.
    if (number.find_first_not_of(' ') == std::string::npos)
        throw Refused("Zadejte číslo dokladu: bez čísla by se hledaly a odznačily všechny doklady bez čísla.");
    if (m_state != AreaState::Idle) returnToIdle();
    db::Connection& c = m_ws.connection();
    Prompter& prompter = m_ws.prompter();
    acquireWorkingTables();
    try {
        std::map<std::string, std::string> settings;
        for (db::Row r : c.query("select * from keximpl")) settings.emplace(r.text("popis"), r.text("ucet"));
        // A missing code is named and the search goes on with an empty one, which finds nothing.
        std::string codes;
        for (const char* code : k.codes) {
            auto it = settings.find(std::string("Denik-") + code);
            if (it == settings.end()) prompter.message(std::string("Neni Denik-") + code, Icon::Warning);
            codes += (codes.empty() ? "" : ",") + TextLiteral(it == settings.end() ? std::string() : it->second);
        }
        LoadSettingKeys(c, prompter, m_session.settings, {"UctovatPokladnu", "UctovatDopravu", "UctovatKrmneSmesi"});
        m_session.PostingCentre.clear();
        for (auto& l : m_lists) l.clear();
        m_reviewed.reset();

        const std::string filter = k.codes.size() > 1 ? " where denik IN (" + codes + ")" : " where denik=" + codes;
        CreateWorkingTable(c, "kexcdotmp", "kexcto", WorkingShape::Copy);
        c.execute("INSERT INTO kexcdotmp\nselect * from kexcto\n" + filter + " and " + k.numberColumn + "="
                  + TextLiteral(number));
        c.execute("DELETE from kexcdotmp where cislo IN (select cislo from kexinfo where zruseno>\"20001111\")");
    } catch (...) {
        releaseWorkingTables();
        throw;
    }
    m_foundKind = kind;
    m_foundNumber = number;
    m_state = AreaState::FoundDocument;
}

} // namespace kex

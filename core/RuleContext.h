#pragma once
// Everything a posting rule works with: the connection, the session state with its settings,
// the tab's list and selection, the centre-structure cursor, the dealer centres, the UNI price
// list set and the line writer. Rules show no messages; a database error is raised and the
// session rolls the tab's post back.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/LineWriter.h"
#include "core/SessionState.h"
#include "db/Connection.h"
#include "db/Result.h"

namespace kex {

// A tab's list: the rows of its query and the accountant's selection.
struct TabList {
    db::Result rows;
    std::vector<char> selected;
    bool open = false;

    std::size_t size() const { return rows.size(); }
    bool anySelected() const;
    std::size_t selectedCount() const;
    void selectAll();
    void clear();
};

// The centre structures of strtopc with a current row, read once per session. Like the table of
// the suite it stands on its first row until a locate succeeds, and a failed locate keeps the
// previous row current, which several rules rely on. A failed locate is remembered until the next
// successful one, so the lines written meanwhile can be named to the accountant.
class StrtopcCursor {
public:
    void load(db::Connection& connection);
    bool locate(const std::string& stred);
    // structo of the current row; empty only while strtopc has no rows.
    const std::string& structo() const;
    // The centre of the last locate when it failed and none has succeeded since.
    const std::optional<std::string>& missingCentre() const { return m_missing; }
    void forgetMissing() { m_missing.reset(); }
    // Where the cursor stands, so that a tab posted again starts from the row its first post
    // started from. Valid until the next load.
    struct Position {
        const std::string* current = nullptr;
        std::optional<std::string> missing;
    };
    Position position() const { return {m_current, m_missing}; }
    void restore(const Position& p)
    {
        m_current = p.current;
        m_missing = p.missing;
    }
    bool loaded() const { return m_loaded; }
    void close();

private:
    std::map<std::string, std::string> m_structo;
    const std::string* m_current = nullptr;
    std::optional<std::string> m_missing;
    bool m_loaded = false;
};

// Rows of one query grouped by a key column, each group in query order: the item rows of all
// selected documents of a tab are read at once and handed to the rule document by document.
class GroupedRows {
public:
    GroupedRows() = default;
    GroupedRows(const db::Result& result, const std::string& keyColumn);
    const std::vector<db::Row>& of(const std::string& key) const;

private:
    std::map<std::string, std::vector<db::Row>> m_groups;
    std::vector<db::Row> m_empty;
};

struct RuleContext {
    db::Connection& db;
    SessionState& state;
    const Settings& settings;
    TabList& list;
    StrtopcCursor& strtopc;
    const std::map<std::string, std::string>& dealertopc; // dealer → centre
    const std::set<std::string>& uniArticles;             // price-list articles of the "V" set (TypUcto UNI)
    LineWriter& lines;
    // What the accountant must know about the post, shown as warnings once it is done (a
    // document left unposted, a document whose sides will not balance).
    std::vector<std::string> warnings{};
    // Documents posted without their invoice header in fakt (number, invoice): their lines and
    // record lack the journal code, dates and amounts the header gives, so they are named.
    std::vector<std::pair<std::string, std::string>> missingInvoices{};
    // Selected list rows that posted no document of their own: a transport invoice left on the
    // list, a further list row of a document already written. The post counts the documents
    // posted without them.
    std::size_t rowsWithoutDocument = 0;

    // The keys of the selected rows in list order, joined for an IN condition as quoted texts.
    std::string selectedKeysLiteral(const std::string& column) const;
};

} // namespace kex

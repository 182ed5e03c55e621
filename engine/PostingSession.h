#pragma once
// The posting area of a workstation: an open posting session with its tab lists, the tab posts
// and back buttons, the commit, the review of a committed posting with its cancel, and the
// unmark of a found document. Every menu command and button of the posting area is one method;
// questions and messages go through the Prompter.
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "core/LineWriter.h"
#include "core/Period.h"
#include "core/RuleContext.h"
#include "core/SessionState.h"
#include "engine/Tabs.h"
#include "reports/Printouts.h"
#include "reports/Report.h"

namespace kex {

class Workstation;

enum class AreaState { Idle, SessionOpen, Review, FoundDocument };

// What shows a printout once the engine has its rows and template: the print preview of the
// window, the PDF file of the command line.
using ReportViewer = std::function<void(const reports::Report&)>;

struct TabPostResult {
    Tab tab;
    std::size_t documents = 0; // posted: a selected row the rule left on the list does not count
    long long lines = 0, records = 0;
    double md = 0, dal = 0;
};

// What a back button removed: the lines and records of the tab's post, and the tabs posted after
// it, which are posted again with the documents they took.
struct TabBackResult {
    Tab tab;
    bool wasPosted = false; // false: nothing to remove
    long long lines = 0, records = 0;
    double md = 0, dal = 0;
    std::vector<TabPostResult> postedAgain;
};

struct CommitResult {
    int number = 0;
    std::string file; // D00001
    DateTime stamp;
    double md = 0, dal = 0, vl = 0, fa = 0;
};

// What the working tables hold, for the totals under "Účto" and "Saldo".
struct WorkingSums {
    long long lines = 0;   // journal lines
    double md = 0, dal = 0;
    long long records = 0; // open-item records (0 when they are not shown)
    double castka = 0;
};

// A committed posting as the posting list shows it.
struct PostingRow {
    DateTime datum;
    std::string obdobi, stredisko, soubor;
    int cislo = 0;
    double md = 0, dal = 0, vl = 0, fa = 0;
    DateTime zruseno, doucta;
    std::string zrusenoX, douctaX;
    bool cancelled() const;   // drawn and counted as cancelled
    bool cancellable() const; // a review may still cancel it
    bool notExported() const;
};

// The lock of the shared working tables (db/NamedLock.h): a session, a review, a find, a Navision
// export and the clean-up of markers hold it, on whichever server or cluster node they work.
inline constexpr const char* kWorkingTablesLock = "kex_working_tables";

// How the rules take one document in a dry run ("Prověřit" of the month state).
enum class CheckOutcome {
    Ok,      // posted, balanced, nothing to say
    Warning, // posted, but the rules warn (a centre strtopc does not know, …)
    Refused, // the rules leave it on the list or unbalanced
};

struct DocumentCheck {
    CheckOutcome outcome = CheckOutcome::Ok;
    std::string message; // the rules' own words; empty for Ok
};

// Per tab, per document as DocumentKeyOf names it.
using RulesCheck = std::map<Tab, std::map<std::string, DocumentCheck>>;

// The named lock an export and a cancel of posting `cislo` both take, so that neither runs while
// the other does.
std::string PostingLockName(int cislo);

// What one export did.
struct ExportResult {
    int cislo = 0;
    std::string target;             // TypUcto as it was used
    std::vector<std::string> files; // the two text files, denik.dbf, saldo.dbf
    std::string commandLine;        // the converter's, empty when none ran
    int exitStatus = 0;             // the converter's
    DateTime stamp;                 // the new doucta
};

// What the working tables hold for a reader outside any session.
struct WorkingTables {
    enum class Origin {
        Empty,
        NotCommitted, // lines a session wrote and did not commit
        Committed,    // lines a session wrote and committed as `postings[0]`
        Copy,         // journal lines of `postings` copied back by a review, a find or an export
    };
    db::Result lines, records;
    Origin origin = Origin::Empty;
    std::vector<int> postings;
    std::string period; // of the lines a session wrote: MM/YYYY
};

class PostingSession {
public:
    explicit PostingSession(Workstation& workstation);
    ~PostingSession();

    AreaState areaState() const { return m_state; }
    SessionState& state() { return m_session; }
    const Period& period() const { return m_period; }

    // "Zaúčtování dokladů" once the period dialog gave its values: marks the candidates, empties
    // the working tables and fills every visible tab's list. A period at or before the suite's
    // closed period is asked about first ("Období 03/2006 je uzavřené. Přesto účtovat?"; "Zpět"
    // is Refused, nothing changed). Refused (exit 1) while another workstation holds the working
    // tables.
    void open(const Period& period);

    bool tabVisible(Tab tab) const;
    bool tabPosted(Tab tab) const { return m_posted[index(tab)]; }
    TabList& list(Tab tab) { return m_lists[index(tab)]; }

    // "Vybrat vše".
    void selectAll(Tab tab);
    // A click in the VN or VU list: every row of a multi-delivery invoice takes the clicked row's
    // selection state.
    void rowClicked(Tab tab, std::size_t row);
    // Selects the rows whose key column (cislodokla, pokdoklad, faktura) is one of `keys`,
    // spreading over invoices of several rows as a click does. Returns keys no row has.
    std::vector<std::string> selectByKeys(Tab tab, const std::vector<std::string>& keys);
    // Selects the one document the month state names ("101", a transfer as "5001/V") and nothing
    // else, spreading over an invoice of several rows as a click does. The list row of the
    // document's first row, nullopt when the list does not hold it.
    std::optional<std::size_t> selectDocument(Tab tab, const std::string& document);

    // The post button: refuses with "Není vybrán žádny doklad." when nothing is selected, asks
    // the tab's question, then runs the rule in one transaction. A database error rolls the
    // tab's lines, records and key-list additions back, and the tab stays postable.
    TabPostResult post(Tab tab);
    // The back button: removes exactly what the tab's post wrote, whatever journal codes its lines
    // took from their invoices, and makes the tab postable again. The working tables then hold
    // what posting the remaining tabs in their order would write: the tabs posted after it are
    // posted again with the documents they took, so a record one of them reused from this tab is
    // written as that tab writes it. Nothing is asked. A database error rolls the whole back
    // out, and the session stands as before it. A tab not posted removes nothing.
    TabBackResult back(Tab tab);

    // "Prověřit": a dry run of the rules over every document the lists of `period` offer, every
    // switched-on tab posted in the order of the tab bar with all its rows, as a session would
    // post them, and then rolled back. It holds the working-tables lock like a session (refused
    // while another workstation holds it) and writes into temporary working tables of its own
    // connection, so the shared working tables, whatever they hold, are not touched at all; no
    // stamp, journal row or marker changes. Refused while this workstation's posting area shows
    // anything: its lists and state would be lost.
    RulesCheck checkRules(const Period& period);

    // "Zaúčtovat": checks, numbers and commits the open posting; returns to idle.
    CommitResult commit();

    // The button "Zpět" of the posting area.
    void returnToIdle();
    // "čistí VU, PV, VN, KA, VP, PO, DP", also run when the program closes.
    void cleanUpMarkers();

    // The posting list (newest first unless `order` names a column).
    std::vector<PostingRow> postings(const std::string& order = "order by datum DESC");
    std::optional<PostingRow> postingByNumber(int number);

    // Review of a committed posting: its lines and records in the working tables.
    void review(const PostingRow& posting);
    const std::optional<PostingRow>& reviewed() const { return m_reviewed; }
    // "Zrušit" in a review. False when the accountant stopped (answer or password); Refused when
    // the posting is already cancelled.
    bool cancelReviewed();
    // "Najít doklad": the journal lines that document `number` of `kind` (FA, VC, PV, VP, VV, KA,
    // PO) left in postings not cancelled, copied into kexcdotmp; the area shows them and
    // "Odznačit" can release the document. Holds the working tables until the return to idle. An
    // empty number is refused: its unmark would release every document without a number.
    void findDocument(const std::string& kind, const std::string& number);
    const std::string& foundKind() const { return m_foundKind; }
    const std::string& foundNumber() const { return m_foundNumber; }
    // "Odznačit" after the find command: releases one document.
    bool unmarkFound();

    // "Export do účetnictví": writes the posting's files, asks, hands the posting to the target
    // named by TypUcto and stamps it as exported. Refused (nothing stamped) for a cancelled
    // posting, an answer "Zpět", a batch of the target still waiting or another export running;
    // a file that cannot be written or a converter that fails throws std::runtime_error, and
    // nothing is stamped either.
    ExportResult exportPosting(const PostingRow& posting);

    // The working tables as they stand: journal lines in writing order, open-item records.
    db::Result workingLines();
    db::Result workingRecords();
    // Their counts and sums as the server adds them up; the records only where recordsShown().
    WorkingSums workingSums();
    // The same for a reader outside any session (kexc lines), with what they hold: refused while
    // another workstation holds the working tables (a session is open there), and when no
    // session has made them yet.
    WorkingTables readWorkingTables();

    // Holds the shared working tables for work that replaces what a session lists (the demo
    // data); refused while another workstation holds them.
    void acquireWorkingTables();
    void releaseWorkingTables();

    // The printouts of "Účto" and "Saldo" (Printing.cpp): the rows of `printout` from the working
    // tables and its template, handed to `show`. "O2-stř,deník " orders the journal-line view by
    // centre while it prints; it and "O2-deník,stř. " leave the view ordered by "id2" afterwards,
    // also when something fails. A template that is missing or malformed is named in one message
    // and nothing is shown (Refused, already shown). Refused when the posting area shows nothing
    // to print.
    void print(reports::Printout printout, const ReportViewer& show);
    // A period summary of the posting list's context menu for `obdobi` as the selected posting's
    // header holds it; it reads the journal, so it runs in any state of the posting area.
    void printPeriod(reports::Printout printout, const std::string& obdobi, const ReportViewer& show);
    // Whether `printout` can run now; the window enables its buttons by it.
    bool printable(reports::Printout printout) const;
    // Whether the working open-item records belong to what the posting area shows. A find
    // rebuilds only the journal lines, so after it they still hold another posting's records:
    // "Saldo" shows nothing then and its printouts are disabled.
    bool recordsShown() const { return m_state == AreaState::SessionOpen || m_state == AreaState::Review; }
    // The order of the journal-line view ("id2", the order the rules wrote in, unless a printout
    // has just changed it).
    const std::string& linesOrder() const { return m_linesOrder; }

    // Passwords of cancel and unmark; kex.ini [Hesla] may replace them.
    std::string cancelPassword() const;
    std::string unmarkPassword() const;

private:
    // A post as the back button needs it to post the tab again: the rows it took, the session
    // and the centre cursor as they stood before it, what it wrote and the warnings it showed.
    struct PostedTab {
        Tab tab;
        std::vector<char> selection;
        SessionState before;
        StrtopcCursor::Position cursorBefore;
        TabPostResult result;
        std::vector<std::string> warnings;
    };

    static std::size_t index(Tab tab) { return static_cast<std::size_t>(tab); }
    // The tag a tab's rows carry in `id` of the working tables.
    static int tagOf(Tab tab) { return static_cast<int>(tab) + 1; }
    PostedTab postedTab(Tab tab, const std::vector<char>& selection) const;
    // Runs the tab's rule over `selection` inside the caller's transaction and gathers the
    // warnings its post shows (the dry run shows no progress of its own posts).
    TabPostResult runRule(Tab tab, const std::vector<char>& selection, std::vector<std::string>& warnings,
                          bool showProgress = true);
    // Drops the lines still being sent and rolls back a tab's transaction that failed.
    void abandonTransaction();
    // The session and cursor as they stood before a post (the settings stay as loaded).
    void restoreBefore(const SessionState& state, const StrtopcCursor::Position& cursor);
    // The period and centre of a session with its settings and VAT rates; no key list, no list.
    // UsageError for a bad BezStredisko.
    void startPeriod(const Period& period);
    // The look-ups the rules read once per session: the UNI price-list set, dealer centres, strtopc.
    void loadLookups();
    // The list's rows as the rules walk them, nothing selected; fillList also writes its dBASE copy.
    void loadList(Tab tab, const std::string& sql);
    void fillList(Tab tab, const std::string& sql);
    // The dry run of one tab (DryRun.cpp): its documents as units of rows a click selects
    // together, and the units [begin, end) posted as one run, halved while the run is not clean.
    std::map<std::string, DocumentCheck> checkTab(Tab tab, long& done, long total);
    std::vector<std::vector<std::size_t>> checkUnits(Tab tab, const std::vector<std::string>& keys);
    void checkRange(Tab tab, const std::vector<std::string>& keys, const std::vector<std::vector<std::size_t>>& units,
                    std::size_t begin, std::size_t end, int depth, std::map<std::string, DocumentCheck>& out,
                    long& done, long total);
    void countMultiDelivery(const std::string& sql, std::string& target);
    void writeDbf(Tab tab);
    void requireFoundDocumentPosted();
    // The postings whose stamps the found document carries: the latest number and "zaúčtováno
    // zaúčtováním 12 (D00012), …" (empty when none of them is in the journal).
    std::pair<long long, std::string> foundDocumentPostings();
    RuleContext ruleContext(Tab tab);
    std::string printHeading() const;
    reports::Report prepareReport(const reports::PrintoutInfo& info, const std::string& sql, std::string heading);

    Workstation& m_ws;
    AreaState m_state = AreaState::Idle;
    Period m_period;
    SessionState m_session;
    std::array<TabList, 11> m_lists;
    std::array<bool, 11> m_posted{};
    std::vector<PostedTab> m_postOrder; // the posted tabs in the order of their posts
    StrtopcCursor m_strtopc;
    std::map<std::string, std::string> m_dealertopc;
    std::set<std::string> m_uniArticles;
    LineWriter m_writer;
    bool m_holdsWorkingTables = false;
    bool m_cleanUpMayFail = false; // after a commit, a failed clean-up is a warning only
    std::optional<PostingRow> m_reviewed;
    std::string m_foundKind, m_foundNumber;
    std::string m_linesOrder = reports::kWritingOrder;
};

} // namespace kex

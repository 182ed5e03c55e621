#pragma once
// The printouts of the posting area ("Účto", "Saldo") and the period summaries of the posting list:
// which rows each command prints, in which order, through which template. The SQL is built here;
// the engine runs it and hands the rows to the renderer. No Qt in this file.
#include <string>
#include <string_view>
#include <vector>

namespace kex::reports {

enum class Printout {
    Opis,            // "Opis" on "Účto"
    Opis2,           // "Opis 2"
    O2DenikStr,      // "O2-deník,stř. "
    O2StrDenik,      // "O2-stř,deník "
    StredUcet,       // "Střed.-účet"
    UcetStred,       // "Účet-střed."
    Ucet,            // "Účet"
    SaldoOpis,       // "Opis" on "Saldo"
    SaldoOpis2,      // "Opis 2" on "Saldo"
    PeriodUcet,      // "Opis MD, Dal za ÚO" → "Účet celkem"
    PeriodUcetStred, // → "Účet, středisko"
    PeriodStredUcet, // → "Středisko, účet"
};

enum class PrintSource {
    Lines,          // the journal lines of the posting shown (kexcdotmp)
    Records,        // its open-item records (kexcfatmp)
    PostingSummary, // its lines summed by account and centre
    PeriodSummary,  // the lines of every uncancelled posting of one period, summed
};

struct PrintoutInfo {
    Printout printout;
    const char* caption;      // the button or menu item, blanks included
    const char* key;          // a plain name for object names and logs: "O2StrDenik"
    const char* templateName; // "d2s.pts"
    PrintSource source;
    // Lines: the view's order while printing, empty for the order it has. Summaries: the columns
    // grouped and ordered by.
    const char* order;
};

const std::vector<PrintoutInfo>& AllPrintouts();
const PrintoutInfo& PrintoutInfoOf(Printout printout);

// The order the journal-line view has when nothing asks otherwise: the order the rules wrote in.
inline constexpr const char* kWritingOrder = "id2";

// The journal lines of the posting shown in the view's order ("id2", "stredisko,id2").
std::string LinesSql(std::string_view order);
// Its open-item records, in the order they were written.
std::string RecordsSql();
// The lines of the posting shown summed per group: "stredisko,ucet", "ucet,stredisko", "ucet".
// Besides the group columns and the sums the rows carry datum, cislo, mesic and rok from one line
// of the group; they say nothing about the group and are not printed as its values.
std::string PostingSummarySql(std::string_view grouping);
// The same over the journal, for every posting of the period that was never cancelled.
// `obdobi` is the period as a posting header stores it ("4/2006" or "04/2006"): postings stored
// either way count, since the period dialog has written both over the years.
std::string PeriodSummarySql(std::string_view obdobi, std::string_view grouping);
// The ways a period can be stored: "4/2006" gives {"04/2006", "4/2006"}; a text that is no period
// gives itself alone.
std::vector<std::string> PeriodForms(std::string_view obdobi);

} // namespace kex::reports

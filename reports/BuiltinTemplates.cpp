// The templates built into the program. A file of the same name in the program directory's
// "reports" folder replaces one (see ReportTemplate.h for the format). Printable width: 186 mm
// on a portrait page, 273 mm on a landscape one.
#include <map>

#include "reports/ReportTemplate.h"

namespace kex::reports {

namespace {

// Returns the one table of built-in template texts, keyed by file name. The map is built on the
// first call and lives to the end of the program, so the string_views it holds and hands out point
// at string literals that stay valid throughout.
const std::map<std::string_view, std::string_view>& builtins()
{
    // Each raw string is a whole template text: a title, a portrait or landscape page, then one
    // column line per printed column. A column line gives the field, the heading, a width and
    // optionally right, amount or date. Optional subtotal and total lines follow. Field names are
    // those of the rows each printout selects, and amount fields must be numeric, as CheckFields
    // demands. The nine widths of d.pts add up to 186 (11+11+21+15+12+21+26+26+43), and those of
    // stav.pts to 273, the two printable widths named above.
    static const std::map<std::string_view, std::string_view> texts = {
        {"d.pts", R"(# The journal lines of the posting shown, in the order of the view.
title: Opis zaúčtování
page: portrait
column: id2 | Ř. | 11 | right
column: denik | Deník | 11
column: doklad | Doklad | 21
column: ucet | Účet | 15
column: stredisko | Stř. | 12
column: symbol | Symbol | 21
column: md | MD | 26 | amount
column: dal | DAL | 26 | amount
column: text | Text | 43
total: md dal
)"},
        {"d2.pts", R"(# The journal lines with their partners, dates and VAT, in the order of the view.
title: Opis zaúčtování 2
page: landscape
column: denik | Deník | 12
column: doklad | Doklad | 20
column: pdoklad | Pár. doklad | 19
column: ucet | Účet | 14
column: v343 | DPH | 9
column: stredisko | Středisko | 19
column: symbol | Symbol | 20
column: datzdp | DUZP | 17 | date
column: ico | IČO | 17
column: md | MD | 25 | amount
column: dal | DAL | 25 | amount
column: zaklad | Sazba/základ | 22
column: text | Text | 48
total: md dal
)"},
        {"d2s.pts", R"(# The journal lines with a subtotal whenever the centre changes: one per centre when the view
# is ordered by centre, as "O2-stř,deník " orders it.
title: Opis zaúčtování podle středisek
page: landscape
column: stredisko | Středisko | 19
column: denik | Deník | 12
column: doklad | Doklad | 20
column: pdoklad | Pár. doklad | 19
column: ucet | Účet | 14
column: v343 | DPH | 9
column: symbol | Symbol | 20
column: datzdp | DUZP | 17 | date
column: ico | IČO | 17
column: md | MD | 25 | amount
column: dal | DAL | 25 | amount
column: zaklad | Sazba/základ | 22
column: text | Text | 48
subtotal: stredisko | Celkem středisko
total: md dal
)"},
        {"ds.pts", R"(# The posting's debits and credits by centre and account.
title: Souhrn zaúčtování: středisko, účet
page: portrait
column: stredisko | Středisko | 30
column: ucet | Účet | 30
column: md | MD | 40 | amount
column: dal | DAL | 40 | amount
subtotal: stredisko | Celkem středisko
total: md dal
)"},
        {"du.pts", R"(# The posting's debits and credits by account and centre.
title: Souhrn zaúčtování: účet, středisko
page: portrait
column: ucet | Účet | 30
column: stredisko | Středisko | 30
column: md | MD | 40 | amount
column: dal | DAL | 40 | amount
subtotal: ucet | Celkem účet
total: md dal
)"},
        {"du1.pts", R"(# Debits and credits by account, of the posting shown or of a whole period. The centre of a
# row is one line's centre, not the account's, so it is not printed.
title: Souhrn podle účtů
page: portrait
column: ucet | Účet | 30
column: md | MD | 40 | amount
column: dal | DAL | 40 | amount
total: md dal
)"},
        {"du2.pts", R"(# Debits and credits of every uncancelled posting of a period by account and centre.
title: Obraty MD a DAL za období: účet, středisko
page: portrait
column: ucet | Účet | 30
column: stredisko | Středisko | 30
column: md | MD | 40 | amount
column: dal | DAL | 40 | amount
subtotal: ucet | Celkem účet
total: md dal
)"},
        {"ds2.pts", R"(# Debits and credits of every uncancelled posting of a period by centre and account.
title: Obraty MD a DAL za období: středisko, účet
page: portrait
column: stredisko | Středisko | 30
column: ucet | Účet | 30
column: md | MD | 40 | amount
column: dal | DAL | 40 | amount
subtotal: stredisko | Celkem středisko
total: md dal
)"},
        {"akce.pts", R"(# The record of actions ("Historie akcí"), in its order.
title: Historie akcí
page: landscape
column: poradi | Ř. | 10 | right
column: kdy | Čas | 30
column: cislopc | Stanice | 14
column: uzivatel | Uživatel | 22
column: pocitac | Počítač | 22
column: nazevakce | Akce | 30
column: zauctovani | Zaúčt. | 12 | right
column: predmet | Předmět | 40
column: pred | Před | 35
column: po | Po | 55
)"},
        {"stav.pts", R"(# "Stav měsíce": per tab the documents of the month, those posted, those open and the postings;
# then every open document with the reason it is open and, after "Prověřit", what the rules say.
title: Stav měsíce
page: landscape
column: zalozka | Záložka | 16
column: dokladu | Dokladů | 16 | right
column: zauctovano | Zaúčtováno | 19 | right
column: otevreno | Otevřeno | 16 | right
column: zauctovani | Zaúčtování | 34
column: doklad | Doklad | 22
column: mesic | Měsíc | 16
column: duvod | Důvod | 40
column: kontrola | Prověření | 24
column: zprava | Zpráva pravidel | 70
)"},
        {"f.pts", R"(# The open-item records of the posting shown.
title: Opis saldokonta
page: portrait
column: denik | Deník | 11
column: doklad | Doklad | 21
column: symbol | Symbol | 21
column: ucet | Účet | 15
column: stredisko | Stř. | 12
column: ico | IČO | 18
column: nazevpodni | Partner | 40
column: datspl | Splatnost | 20 | date
column: castka | Částka | 28 | amount
total: castka
)"},
        {"f2.pts", R"(# The open-item records with their partners, dates and rounding.
title: Opis saldokonta 2
page: landscape
column: denik | Deník | 12
column: doklad | Doklad | 20
column: pdoklad | Pár. doklad | 19
column: symbol | Symbol | 20
column: ucet | Účet | 14
column: ico | IČO | 17
column: dic | DIČ | 22
column: nazevpodni | Partner | 46
column: datvyst | Vystaveno | 18 | date
column: datzdp | DUZP | 18 | date
column: datspl | Splatnost | 18 | date
column: rozdil | Rozdíl | 20 | amount
column: castka | Částka | 28 | amount
total: castka
)"},
    };
    // The reference stays valid for every later call, since texts is never changed once built.
    return texts;
}

} // namespace

// Looks a text up by its exact file name under std::map's ordering of string_view, so letter case
// must match: "D.pts" finds nothing.
std::optional<std::string_view> BuiltinTemplate(std::string_view name)
{
    auto it = builtins().find(name);
    // A name not in the table gives std::nullopt rather than an empty text.
    if (it == builtins().end()) return std::nullopt;
    // The view points into static storage, so the caller may keep it after the call.
    return it->second;
}

} // namespace kex::reports

#include "export/Navision.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/Errors.h"
#include "core/Period.h"
#include "core/WorkingTables.h"
#include "db/TableDefinition.h"
#include "db/Transaction.h"
#include "values/Values.h"

namespace kex {
namespace {

constexpr std::string_view kLabel = "Tervan05 - Navision";
constexpr std::string_view kLabelVat = "Tervan05 - Navision 5";

// The four interface tables in the order they are filled; the order matters only for the
// statement log, each line goes to exactly one of them.
enum Target { Nakup, Doprava, Vnitro, Prodej, TargetCount };

struct InterfaceTable {
    const char* name;
    const char* lines; // which journal lines of the work copy it takes
    const char* order;
};

// A purchase line whose partner has no registration number at all (NULL ico) is an internal one
// like those of the own centres with their short numbers; it must not fall between the tables.
constexpr std::array<InterfaceTable, TargetCount> kTables{{
    {"znakup", "(left(denik,1)=\"P\" and LENGTH(ico)>3)", "order by doklad,id,id2"},
    {"zdoprava", "denik=\"DP\"", "order by doklad,id,id2"},
    {"zvnitro", "left(denik,2) in (\"KA\",\"VV\",\"VP\") or (left(denik,1)=\"P\" and ifnull(LENGTH(ico),0)<4)",
     "order by doklad,id,id2"},
    {"zprodej", "left(denik,1)<>\"P\" and left(denik,2) not in (\"DP\",\"KA\",\"VV\",\"VP\")",
     "order by symbol,id,id2"},
}};

// Which journal line column (or expression) fills each interface column; nullptr where the
// table has no such column.
struct ColumnSource {
    const char* column;
    std::array<const char*, TargetCount> source;
};

constexpr ColumnSource kColumns[] = {
    {"DATUMKEXCT", {"DATUM", "DATUM", "DATUM", "DATUM"}},
    {"DATUMDOKL", {"DATZDP", "DATZDP", "DATZDP", "DATZDP"}},
    {"DATUMDPH", {"DATZDP", "DATZDP", "DATZDP", "DATZDP"}},
    {"TYPDOKLADU", {"\"nákup\"", "\"doprava\"", "\"vnitro\"", "left(denik,1)"}},
    {"CISLODOKLA", {"DOKLAD", "DOKLAD", "DOKLAD", "SYMBOL"}},
    {"DATUMSPL", {"DATSPL", "DATSPL", "DATSPL", "DATSPL"}},
    {"VS", {"SYMBOL", "SYMBOL", "SYMBOL", "SYMBOL"}},
    {"UCET", {"UCET", "UCET", "UCET", "UCET"}},
    {"POPIS", {"TEXT", "TEXT", "TEXT", "TEXT"}},
    {"MENA", {nullptr, nullptr, nullptr, "MENA"}},
    {"MD", {"MD", "MD", "MD", "MD"}},
    {"DAL", {"DAL", "DAL", "DAL", "DAL"}},
    {"CISLOPLATCE", {"KODPAR", "KODPAR", "KODPAR", "KODPAR"}},
    {"SAZBADPH", {"V343", "V343", "V343", "V343"}},
    {"STREDISKO", {"STREDISKO", "STREDISKO", "STREDISKO", "STREDISKO"}},
    {"KONTRAKT", {"NOMENKLA", "NOMENKLA", "NOMENKLA", "NOMENKLA"}},
    {"KURZ", {nullptr, nullptr, nullptr, "KURZ"}},
    {"DAVKA", {"CISLO", "CISLO", "CISLO", "CISLO"}},
    {"MD8", {nullptr, nullptr, nullptr, "MD8"}},
    {"DAL8", {nullptr, nullptr, nullptr, "DAL8"}},
    {"PESTITEL", {"PESTITEL", "PESTITEL", nullptr, nullptr}},
};

// Seed groups by the first five characters of the contract. Transport books the mixed seed
// 70000 as cereal seed; the other tables leave it to the catch-all group.
constexpr const char* kCerealSeed = "\"00001\",\"00003\",\"00006\",\"00007\",\"00005\",\"00009\",\"00010\",\"00008\","
                                    "\"00447\",\"00011\",\"00012\",\"70001\",\"70003\",\"70006\",\"70007\",\"70005\","
                                    "\"70009\",\"70010\",\"70008\",\"70447\",\"70011\",\"70012\"";
constexpr const char* kOilSeed = "\"00026\",\"00027\",\"00023\",\"00433\",\"00068\",\"00028\",\"00029\",\"00025\","
                                 "\"00024\",\"00030\",\"00409\",\"70026\",\"70027\",\"70023\",\"70433\",\"70068\","
                                 "\"70028\",\"70029\",\"70025\",\"70024\",\"70030\",\"70409\"";
constexpr const char* kMaizeSeed = "\"00013\",\"00107\",\"00108\",\"70013\",\"70107\",\"70108\"";

// The VAT account a sales document books each rate on, dots removed as in the table.
std::optional<std::string> vatAccount(long long rate)
{
    switch (rate) {
    case 9: return "343209";
    case 10: return "343210";
    case 14: return "343214";
    case 15: return "343215";
    case 19: return "343219";
    case 20: return "343220";
    case 21: return "343221";
    default: return std::nullopt;
    }
}

class Run {
public:
    Run(db::Connection& c, const NavisionPosting& posting, Prompter& prompter)
        : m_c(c), m_posting(posting), m_prompter(prompter), m_batch(IntLiteral(posting.cislo))
    {
    }

    void progress(std::string_view label)
    {
        m_label = label;
        m_prompter.progress(m_label, ++m_step, kSteps);
    }
    void exec(const std::string& sql) { m_c.execute(sql); }

    void helperTables();
    void workCopy();
    void prepareLines();
    void fill(Target target);
    void postingGroups();
    void revenuePerInvoice();
    void vatCorrection();
    void salesDetails(const DateTime& periodStart);
    void record(const std::function<void(db::Connection&)>& alongside);

private:
    static constexpr long kSteps = 12;
    void insertLines(Target target);
    void commodities(Target target);

    db::Connection& m_c;
    const NavisionPosting& m_posting;
    Prompter& m_prompter;
    std::string m_batch;
    std::string m_label;
    long m_step = 0;
};

// The tables the hand-over works in, made empty before its transaction (a CREATE or DROP would
// end the transaction there and then), each with its columns and a key: the work copy of the
// posting, zbortmp (the revenue per invoice, by invoice) and tmpkex1 (the deliveries' discounts,
// by invoice). Their rows come inside the transaction.
void Run::helperTables()
{
    CreateWorkingTable(m_c, "kexcdotmp", "kexcto", WorkingShape::Copy);
    CreateWorkingTable(m_c, "kexcfatmp", "kexctof", WorkingShape::Copy);
    const std::string charset = db::ReadTableDefinition(m_c, "zprodej").characterSetOptions();
    exec("DROP TABLE IF EXISTS zbortmp");
    exec("CREATE TABLE zbortmp (" + db::KeyColumnDefinition(m_c, "zprodej", "vs", "vs")
         + ", suma DOUBLE, PRIMARY KEY (vs)) ENGINE=InnoDB" + charset);
    exec("DROP TABLE IF EXISTS tmpkex1");
    exec("CREATE TABLE tmpkex1 (" + db::KeyColumnDefinition(m_c, "vn", "cislofakt", "CISLOFAKT")
         + ", sskonto_z5 DOUBLE, sskonto_z23 DOUBLE, PRIMARY KEY (CISLOFAKT)) ENGINE=InnoDB"
         + db::ReadTableDefinition(m_c, "vn").characterSetOptions());
}

// The posting's lines and records, found by the timestamp that identifies it (as the export
// files are), become the work area that is reshaped below.
void Run::workCopy()
{
    m_step = 1; // a transaction run again counts its steps again
    exec("delete from kexcdotmp");
    exec("INSERT into kexcdotmp select * from kexcto where kexcto.datum = " + StampLiteral(m_posting.datum)
         + " order by kexcto.id2");
    exec("delete from kexcfatmp");
    exec("INSERT into kexcfatmp select * from kexctof where kexctof.datum = " + StampLiteral(m_posting.datum)
         + " order by kexctof.symbol");
}

void Run::prepareLines()
{
    // Ranks of the lines inside a document: partner first, then revenue, VAT and stock.
    exec("update kexcdotmp\n set id = 0\n where left(UCET,3) = \"321\"\n    or left(UCET,3) = \"311\"");
    exec("update kexcdotmp\n set id = 1\n where left(UCET,1) = \"6\"");
    exec("update kexcdotmp\n set id = 2\n where left(UCET,3) = \"343\"");
    exec("update kexcdotmp\n set id = 3\n where left(UCET,1) = \"1\"\n    or left(UCET,1) = \"5\"");
    // Navision numbers each kind of document in its own series.
    exec("update kexcdotmp\n set doklad = CONCAT(\"30\",SUBSTRING(doklad,3))\n where denik = \"DP\"");
    exec("update kexcdotmp\n set symbol = CONCAT(\"25\",SUBSTRING(symbol,3))\n,doklad = "
         "CONCAT(\"25\",SUBSTRING(doklad,3))\n where denik = \"VC\"");
    exec("update kexcdotmp\n set doklad = CONCAT(\"24\",SUBSTRING(doklad,3))\n where denik = \"PV\"");
    exec("update kexcdotmp\n set doklad = CONCAT(\"23\",SUBSTRING(doklad,3))\n where denik = \"KA\"");
    exec("update kexcdotmp\n set doklad = CONCAT(\"22\",SUBSTRING(doklad,3))\n where denik = \"VV\"");
    exec("update kexcdotmp\n set doklad = CONCAT(\"21\",SUBSTRING(doklad,3))\n where denik = \"VP\"");
    // Services are one contract for Navision.
    exec("update kexcdotmp\n set nomenkla = \"VU\"\n where denik = \"VU\" or denik = \"DU\"");
    // Revenue of 604.015 is split by its VAT code.
    exec("update kexcdotmp\n set ucet = \"604.021\"\n where ucet = \"604.015\" AND v343=\"021\"");
    exec("update kexcdotmp\n set ucet = \"604.100\"\n where ucet = \"604.015\" AND v343=\"000\"");
}

void Run::insertLines(Target target)
{
    std::string columns, sources;
    for (const ColumnSource& column : kColumns) {
        const char* source = column.source[target];
        if (!source) continue;
        columns += std::string(columns.empty() ? "" : ",") + column.column;
        sources += std::string(sources.empty() ? "" : ",") + source;
    }
    const InterfaceTable& t = kTables[target];
    // The caller found the table empty; only this batch's rows can be there.
    exec(std::string("delete from ") + t.name + " where DAVKA = " + m_batch);
    exec(std::string("insert into ") + t.name + " (" + columns + ")\n select " + sources + " from kexcdotmp\n where "
         + t.lines + "\n " + t.order);
}

void Run::commodities(Target target)
{
    const std::string update = std::string("update ") + kTables[target].name + " set komodita=";
    exec(update + "\"4CHEMIE\" where left(kontrakt,1)=\"2\"");
    exec(update + "\"3HNOJIVA\" where left(kontrakt,1)=\"3\"");
    exec(update + "\"9OBALY\" where left(kontrakt,1)=\"6\"");
    if (target == Prodej) exec(update + "\"8SL\" where left(kontrakt,2)=\"VU\"");
    const std::string cereal = target == Doprava ? std::string(kCerealSeed) + ",\"70000\"" : kCerealSeed;
    exec(update + "\"5OSIVOBIL\" where left(kontrakt,5) in (" + cereal + ")");
    exec(update + "\"5OSIVOLEJ\" where left(kontrakt,5) in (" + kOilSeed + ")");
    exec(update + "\"5OSIVKUK\" where left(kontrakt,5) in (" + kMaizeSeed + ")");
    exec(update + "\"5OSIVOST\" where komodita=\"\"");
}

void Run::fill(Target target)
{
    const std::string name = kTables[target].name;
    insertLines(target);
    if (target == Prodej) {
        exec("update zprodej set typdokladu=\"F\"");
        exec("update zprodej set ucet=\"602.200\"\n where left(kontrakt,1)=\"7\" and ucet=\"602.220\"");
    } else {
        exec("update " + name + ",cenik set " + name + ".sazbadph=cenik.dan where " + name
             + ".kontrakt=cenik.nomenkla");
    }
    exec("update " + name + " set ucet=replace(ucet,\".\",\"\"),castka=md-dal,\ncastkaczk=md-dal");
    if (target == Prodej) {
        // Only foreign-currency rows carry the currency amount; CZK rows and the VAT lines, which
        // carry no currency, keep their crown amount.
        exec("update zprodej set castka=md8-dal8\n where mena <> \"CZK\" and mena <> \"\"");
        // The VAT in crowns comes from the crown amount; castka of a foreign-currency row is in
        // its currency, and the VAT in the currency (DPH) is divided back from this one.
        exec("update zprodej set dphczk=ROUND(castkaczk*sazbadph/100,2)");
    }
    commodities(target);
    exec("update " + name + " set kontrakt=\"\"");
}

void Run::postingGroups()
{
    for (const InterfaceTable& t : kTables)
        exec(std::string("update ") + t.name + ",adresarbor set " + t.name
             + ".uctoskupina=adresarbor.uctoskupina where " + t.name + ".cisloplatce=adresarbor.kodpar");
}

// The receivable line of each invoice carries the invoice's revenue total. A row without an
// invoice (vs NULL) matches none anyway.
void Run::revenuePerInvoice()
{
    exec("insert into zbortmp\nselect vs,sum(castka) as suma from zprodej\n where left(ucet,2) = '60' and vs is not "
         "null\n group by vs");
    exec("update zprodej,zbortmp set zprodej.prodej=zbortmp.suma where left(zprodej.ucet,3)=\"311\" and "
         "zprodej.vs=zbortmp.vs");
}

// VAT computed row by row must add up to the VAT booked for the document at that rate; the
// difference, to the cent, goes onto the document's first row at the rate. A rate without a VAT
// account of its own has nothing booked to compare with and stays as computed.
void Run::vatCorrection()
{
    db::Result groups = m_c.query("select cislodokla,min(poradi) as poradi,sazbadph,sum(dphczk) as ss from zprodej\n"
                                  " where sazbadph > 0 group by cislodokla,sazbadph");
    for (const db::Row& group : groups) {
        std::optional<std::string> account = vatAccount(group.asInt("sazbadph"));
        if (!account) continue;
        db::Result booked = m_c.query("select sum(castka) as suc from zprodej\n where cislodokla = "
                                      + TextLiteral(group.text("cislodokla")) + " and ucet = " + TextLiteral(*account));
        const double difference = RoundTo(2, booked[0].asFloat("suc") - group.asFloat("ss"));
        if (difference == 0) continue;
        exec("update zprodej set dphczk=dphczk+(" + HeaderAmountLiteral(difference)
             + ")\n where poradi = " + IntLiteral(group.asInt("poradi")));
    }
}

void Run::salesDetails(const DateTime& periodStart)
{
    // Settlement discounts: the invoice's due date of the discount and the discount bases of its
    // deliveries with their VAT.
    exec("update zprodej z, kexcfatmp f set z.skonto=1, z.datumskonta=f.skontospla\n where z.vs=f.symbol and "
         "f.skontokc<>0");
    exec("insert into tmpkex1 select vn.CISLOFAKT,sum(vn.skonto_z5) as sskonto_z5, sum(vn.skonto_z23) as "
         "sskonto_z23 from vn where vn.cislofakt is not null group by vn.cislofakt");
    exec("update zprodej, tmpkex1 set zprodej.SKONTOZ5=tmpkex1.sskonto_z5, zprodej.SKONTOZ23=tmpkex1.sskonto_z23 "
         "where zprodej.VS=tmpkex1.cislofakt");
    // A row without an exchange rate has no VAT in a currency.
    exec("update zprodej set zprodej.SKONTOD5=zprodej.SKONTOZ5*0.15,\nzprodej.SKONTOD23=zprodej.SKONTOZ23*0.21,\n"
         "zprodej.DPH=if(KURZ=0,0,zprodej.DPHCZK/KURZ)");
    exec("update zprodej set "
         "zprodej.CASTKASKONTA=zprodej.SKONTOD5+zprodej.SKONTOZ5+zprodej.SKONTOD23+zprodej.SKONTOZ23");
    exec("update zprodej z, kexcfatmp f set z.typdokladu=\"D\" where z.vs=f.symbol and f.castka<0");
    exec("update zprodej z, fakt f set z.uf=1 where z.vs=f.cfakt and f.exportz=\"U\"");
    // VAT of an earlier date is declared in the posting's period.
    const std::string start = DateLiteral(periodStart);
    exec("update zprodej set datumdph=" + start + " where datumdph < " + start);
    exec("delete from zprodej where castka=0 and md=0 and dal=0");
}

// The hand-over is recorded last, together with whatever the caller records alongside it.
void Run::record(const std::function<void(db::Connection&)>& alongside)
{
    exec("INSERT into zhistorie SET DAVKA=" + m_batch + "\n ,ZAPSANO=NOW()");
    if (alongside) alongside(m_c);
}

// The first day of the posting's period. Headers hold the month with or without its leading zero.
DateTime periodStart(const NavisionPosting& posting)
{
    try {
        const Period period = ParsePeriod(posting.obdobi, "", false);
        return MakeDate(std::stoi(period.year), std::stoi(period.month), 1);
    } catch (const std::exception&) {
        throw Refused("Období dávky " + std::to_string(posting.cislo) + " („" + posting.obdobi
                      + "“) nemá tvar měsíc/rok.");
    }
}

} // namespace

void Navision(db::Connection& connection, const NavisionPosting& posting, Prompter& prompter,
              const std::function<void(db::Connection&)>& alongside)
{
    const DateTime start = periodStart(posting);
    Run run(connection, posting, prompter);
    run.progress(kLabel);
    run.helperTables();
    // One transaction from the first row to the zhistorie record and the caller's stamp: Navision
    // (or anyone reading the interface tables) sees the whole batch or nothing, also when the
    // program or the server is killed half-way, and the next attempt is not refused. A transaction
    // the server rejects (another workstation changed the same rows at the same moment) starts
    // again from the work copy; still rejected, db::TransactionRejected.
    db::TransactionOptions options;
    options.onRetry = [&](int attempt, int attempts, const db::DbError&) {
        prompter.notice(RetryNotice(attempt, attempts));
    };
    db::RunTransaction(
        connection,
        [&] {
            run.workCopy();
            run.progress(kLabel);
            run.prepareLines();
            for (Target target : {Nakup, Doprava, Vnitro, Prodej}) {
                run.progress(kLabel);
                run.fill(target);
            }
            run.progress(kLabel);
            run.postingGroups();
            run.progress(kLabelVat);
            run.revenuePerInvoice();
            run.progress(kLabelVat);
            run.vatCorrection();
            run.progress(kLabelVat);
            run.salesDetails(start);
            run.progress(kLabelVat);
            run.record(alongside);
        },
        options);
    run.progress(kLabelVat);
    prompter.message("Export ukončen.", Icon::Information);
}

} // namespace kex

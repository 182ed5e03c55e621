#include "core/LineWriter.h"

#include "db/BulkInsert.h"
#include "db/Connection.h"

namespace kex {
namespace {

using db::BulkType;

const char* kLineColumns = "insert into kexcdotmp\n"
                           "(mesic,rok,doklad,denik,ucet,v343,stredisko,dealer,\n"
                           "symbol,md,dal,text,datzdp,ico,nazevpodni,kodpar,zaklad,nomenkla,datspl,\n"
                           "pdoklad,mena,kurz,md8,dal8,pestitel,id,id2)\n values";

const char* kRecordColumns = "insert into kexcfatmp\n"
                             "(mesic,rok,doklad,pdoklad,denik,ucet,v343,stredisko,\n"
                             "symbol,castka,rozdil,ico,kodpar,dic,nazevpodni,sidlo,\n"
                             "ulicecislo,psc,posta,text,datzdp,datvyst,datspl,\n"
                             "dan5,dan23,zakl0,zakl5,zakl23,dealer,banka,zvla_dispo,bank_ucet,\n"
                             "mena,kurz,devizy,skontokc,skontospla,id)\n values";

// The columns of a statement text above, with the kind of value each takes.
std::vector<db::BulkRows::Column> columnsOf(const char* statement, const std::string& doubles,
                                            const std::string& dates, const std::string& integers)
{
    std::string text = statement;
    text = text.substr(text.find('(') + 1);
    text = text.substr(0, text.find(')'));
    std::vector<db::BulkRows::Column> columns;
    std::string name;
    auto within = [](const std::string& list, const std::string& n) { return ("," + list + ",").find("," + n + ",") != std::string::npos; };
    for (char ch : text + ",") {
        if (ch == '\n') continue;
        if (ch != ',') {
            name += ch;
            continue;
        }
        BulkType type = within(doubles, name)    ? BulkType::Double
                        : within(dates, name)    ? BulkType::Date
                        : within(integers, name) ? BulkType::Integer
                                                 : BulkType::Text;
        columns.push_back({name, type});
        name.clear();
    }
    return columns;
}

// One row: its values as statement text for the log, one per line as the suite's statements
// always had them, and the same values bound for the server. An amount is bound as the double
// its literal reads as, so the stored bits are those the statement text would give.
class Row {
public:
    explicit Row(db::BulkRows& bulk) : m_bulk(bulk) {}
    Row& text(const std::string& v)
    {
        m_bulk.text(v);
        return put(TextLiteral(v));
    }
    Row& amount(long double v, double* bound = nullptr)
    {
        std::string literal = ExtendedAmountLiteral(v);
        const double value = TextToFloat(std::string_view(literal).substr(1));
        m_bulk.number(value);
        if (bound) *bound = value;
        return put(literal);
    }
    Row& date(const DateTime& v)
    {
        m_bulk.date(v.year, v.month, v.day);
        return put(DateLiteral(v));
    }
    Row& integer(long long v)
    {
        m_bulk.integer(v);
        return put(IntLiteral(v));
    }
    std::string done() { return m_s + ")"; }

private:
    Row& put(const std::string& v)
    {
        m_s += m_s.empty() ? "(" : ",\n";
        m_s += v;
        return *this;
    }
    db::BulkRows& m_bulk;
    std::string m_s;
};

std::string statementText(const char* columns, const std::vector<std::string>& rows)
{
    std::string sql = columns;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i) sql += ",\n";
        sql += rows[i];
    }
    return sql;
}

} // namespace

LineWriter::LineWriter(db::Connection& connection, std::size_t batchRows)
    : m_connection(connection), m_batchRows(batchRows),
      m_lineRows(std::make_shared<db::BulkRows>(
          "kexcdotmp", columnsOf(kLineColumns, "md,dal,kurz,md8,dal8", "datzdp,datspl", "id,id2"))),
      m_recordRows(std::make_shared<db::BulkRows>(
          "kexcfatmp", columnsOf(kRecordColumns, "castka,rozdil,dan5,dan23,zakl0,zakl5,zakl23,kurz,devizy,skontokc",
                                 "datzdp,datvyst,datspl,skontospla", "id")))
{
}

LineWriter::~LineWriter() = default;

void LineWriter::add(const JournalLine& l)
{
    if (m_onLine) m_onLine(l);
    if (m_lineValues.empty()) m_firstId2 = nextId2();
    Row v(*m_lineRows);
    v.text(l.mesic).text(l.rok).text(l.doklad).text(l.denik).text(l.ucet).text(l.v343).text(l.stredisko);
    double md = 0, dal = 0;
    v.text(l.dealer).text(l.symbol).amount(l.md, &md).amount(l.dal, &dal).text(l.text).date(l.datzdp).text(l.ico);
    v.text(l.nazevpodni).text(l.kodpar).text(l.zaklad).text(l.nomenkla).date(l.datspl).text(l.pdoklad);
    v.text(l.mena).amount(l.kurz).amount(l.md8).amount(l.dal8).text(l.pestitel).integer(m_tag);
    v.integer(m_firstId2 + static_cast<long long>(m_lineValues.size()));
    m_lineValues.push_back(v.done());
    ++m_lines;
    m_mdWritten += md;
    m_dalWritten += dal;
    if (m_lineValues.size() >= m_batchRows) flushLines();
}

void LineWriter::add(const OpenItemRecord& r)
{
    Row v(*m_recordRows);
    v.text(r.mesic).text(r.rok).text(r.doklad).text(r.pdoklad).text(r.denik).text(r.ucet).text(r.v343);
    v.text(r.stredisko).text(r.symbol).amount(r.castka).amount(r.rozdil).text(r.ico).text(r.kodpar).text(r.dic);
    v.text(r.nazevpodni).text(r.sidlo).text(r.ulicecislo).text(r.psc).text(r.posta).text(r.text).date(r.datzdp);
    v.date(r.datvyst).date(r.datspl).amount(r.dan5).amount(r.dan23).amount(r.zakl0).amount(r.zakl5);
    v.amount(r.zakl23).text(r.dealer).text(r.banka).text(r.zvla_dispo).text(r.bank_ucet).text(r.mena);
    v.amount(r.kurz).amount(r.devizy).amount(r.skontokc).date(r.skontospla).integer(m_tag);
    m_recordValues.push_back(v.done());
    ++m_records;
    if (m_recordValues.size() >= m_batchRows) flushRecords();
}

long long LineWriter::nextId2()
{
    // Lines are numbered here, not by the table's auto-increment: the server hands a bulk insert
    // blocks of numbers and would leave gaps. id2 stays gap-free and in writing order. The table
    // is asked once per post; while a tab posts, only this writer adds lines.
    if (m_nextId2 == 0) {
        db::Result r = m_connection.query("select ifnull(max(id2),0) as last from kexcdotmp");
        m_nextId2 = r[0].asInt("last") + 1;
    }
    return m_nextId2;
}

namespace {

// Hands the gathered rows to the connection, which sends them while the rules go on, and gives
// the writer fresh rows to gather the next batch in.
void sendBehind(db::Connection& connection, std::shared_ptr<db::BulkRows>& rows, std::string sql)
{
    std::shared_ptr<db::BulkRows> sending = std::move(rows);
    rows = std::make_shared<db::BulkRows>(sending->table(), sending->columns());
    connection.bulkInsertBehind(std::move(sending), std::move(sql));
}

} // namespace

void LineWriter::flushLines()
{
    if (m_lineValues.empty()) return;
    std::string sql = statementText(kLineColumns, m_lineValues);
    m_nextId2 = m_firstId2 + static_cast<long long>(m_lineValues.size());
    m_lineValues.clear();
    sendBehind(m_connection, m_lineRows, std::move(sql));
    if (m_onFlush) m_onFlush(m_lines + m_records);
}

void LineWriter::flushRecords()
{
    if (m_recordValues.empty()) return;
    std::string sql = statementText(kRecordColumns, m_recordValues);
    m_recordValues.clear();
    sendBehind(m_connection, m_recordRows, std::move(sql));
    if (m_onFlush) m_onFlush(m_lines + m_records);
}

void LineWriter::flush()
{
    // Journal lines first: their id2 numbers the lines in the order the rules wrote them.
    flushLines();
    flushRecords();
    // Everything is stored when flush returns, or its failure is thrown here.
    m_connection.settle();
}

void LineWriter::discard()
{
    // A batch still being sent ends first; its failure is moot, its transaction is rolled back.
    try {
        m_connection.settle();
    } catch (const std::exception&) {
    }
    m_nextId2 = 0;
    m_lineValues.clear();
    m_recordValues.clear();
    m_lineRows->clear();
    m_recordRows->clear();
}

} // namespace kex

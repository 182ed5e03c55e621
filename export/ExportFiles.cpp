#include "export/ExportFiles.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "core/ResultDbf.h"
#include "export/DelimitedText.h"
#include "values/Values.h"

namespace kex {

ExportFiles ExportFileNames(const std::filesystem::path& programDir, const std::string& cestaUCTO,
                            const std::string& soubor)
{
    ExportFiles f;
    f.dFile = programDir / (cestaUCTO + soubor + ".txt");
    f.fFile = programDir / (cestaUCTO + ReplaceChar(soubor, U'D', "F") + ".txt");
    f.denik = programDir / "data" / "denik.dbf";
    f.saldo = programDir / "data" / "saldo.dbf";
    return f;
}

namespace {

// Runs `work` on each slice handed to it, in order, on a thread of its own. The queue is short, so
// the slices fetched ahead stay few; after a failure the rest are passed over and finish() throws it.
class SliceWorker {
public:
    explicit SliceWorker(std::function<void(const db::Result&)> work)
        : m_work(std::move(work)), m_thread([this] { run(); })
    {
    }
    ~SliceWorker()
    {
        if (m_thread.joinable()) stop();
    }
    SliceWorker(const SliceWorker&) = delete;
    SliceWorker& operator=(const SliceWorker&) = delete;

    void push(db::Result slice)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_room.wait(lock, [&] { return m_queue.size() < 4 || m_error; });
        m_queue.push_back(std::move(slice));
        m_ready.notify_one();
    }
    // Waits until every slice is done; throws the work's failure.
    void finish()
    {
        stop();
        if (m_error) std::rethrow_exception(m_error);
    }

private:
    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_closing = true;
        }
        m_ready.notify_one();
        m_thread.join();
    }
    void run()
    {
        for (;;) {
            db::Result slice;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_ready.wait(lock, [&] { return !m_queue.empty() || m_closing; });
                if (m_queue.empty()) return;
                slice = std::move(m_queue.front());
                m_queue.pop_front();
                m_room.notify_one();
                if (m_error) continue;
            }
            try {
                m_work(slice);
            } catch (...) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_error = std::current_exception();
                m_room.notify_one();
            }
        }
    }

    std::function<void(const db::Result&)> m_work;
    std::mutex m_mutex;
    std::condition_variable m_ready, m_room;
    std::deque<db::Result> m_queue;
    bool m_closing = false;
    std::exception_ptr m_error;
    std::thread m_thread;
};

// One table's two files, complete under their temporary names, waiting to be put in place.
struct TableFiles {
    std::optional<DelimitedTextFile> text;
    std::optional<ResultDbfFile> dbf;
};

// The decimals the table's decimal columns need for the posting's rows: read first, so that the
// dBASE table keeps the numbers as the text file writes them.
DecimalsNeeded decimalsFor(db::Connection& connection, const std::string& table, const std::string& where)
{
    const db::Result none = connection.query("select * from " + table + " limit 0");
    DecimalsNeeded needed(none.columns());
    std::string columns;
    for (const db::Column& c : none.columns())
        if (c.kind == db::ColumnKind::Float) columns += (columns.empty() ? "" : ",") + c.name;
    if (!columns.empty())
        connection.queryInSlices("select " + columns + " from " + table + where, 8192,
                                 [&](db::Result slice) { needed.add(slice); });
    return needed;
}

// One table of the posting to its text file and its dBASE table, streamed: the rows are fetched
// slice by slice while two threads write the two files, so neither the whole table nor a second
// copy of it is ever in memory. A text file that cannot be written is given up with a warning
// when the target does not read it; any other failure throws, and the files go.
void exportTable(db::Connection& connection, const std::string& table, const std::string& where,
                 const std::filesystem::path& text, const std::filesystem::path& dbf, ExportFiles& files,
                 bool textRequired, TableFiles& out)
{
    const DecimalsNeeded decimals = decimalsFor(connection, table, where);
    std::optional<SliceWorker> textWorker, dbfWorker;
    bool started = false;
    auto giveUpText = [&](const std::exception& e) {
        if (textRequired) throw;
        files.skippedTexts.push_back(e.what());
        out.text.reset();
    };
    connection.queryInSlices("select * from " + table + where + " order by id", 2048, [&](db::Result slice) {
        if (!started) {
            started = true;
            out.dbf.emplace(dbf, slice.columns(), &decimals);
            dbfWorker.emplace([&](const db::Result& rows) { out.dbf->write(rows); });
            try {
                out.text.emplace(text);
                textWorker.emplace([&](const db::Result& rows) { out.text->write(rows); });
            } catch (const std::runtime_error& e) {
                giveUpText(e);
            }
        }
        dbfWorker->push(slice);
        if (textWorker) textWorker->push(std::move(slice));
    });
    dbfWorker->finish();
    if (textWorker) {
        try {
            textWorker->finish();
            out.text->complete();
        } catch (const std::runtime_error& e) {
            textWorker.reset();
            giveUpText(e);
        }
    }
    for (const DbfCutValue& c : out.dbf->complete())
        files.cutValues.push_back(dbf.filename().string() + " řádek " + std::to_string(c.row + 1) + ", " + c.field
                                  + ": " + c.value);
}

} // namespace

void WriteExportFiles(db::Connection& connection, const DateTime& datum, ExportFiles& files, bool textFilesRequired)
{
    const std::string where = " where datum = " + StampLiteral(datum);
    TableFiles lines, records;
    exportTable(connection, "kexcto", where, files.dFile, files.denik, files, textFilesRequired, lines);
    exportTable(connection, "kexctof", where, files.fFile, files.saldo, files, textFilesRequired, records);
    // The two texts go together: a new D file beside an old F file would be one batch of two.
    if (!lines.text || !records.text) lines.text.reset(), records.text.reset();
    // Only when all four are whole do they replace the previous export's, one right after the
    // other: a failure before leaves the previous files as they were.
    for (TableFiles* t : {&lines, &records}) {
        if (t->text) t->text->commit();
        t->dbf->commit();
    }
    files.textsWritten = lines.text.has_value() && records.text.has_value();
}

} // namespace kex

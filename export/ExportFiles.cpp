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

// One table of the posting to its text file and its dBASE table, streamed: the rows are fetched
// slice by slice while two threads write the two files, so neither the whole table nor a second
// copy of it is ever in memory.
void exportTable(db::Connection& connection, const std::string& sql, const std::filesystem::path& text,
                 const std::filesystem::path& dbf, std::vector<std::string>& cutValues)
{
    std::optional<DelimitedTextFile> textFile;
    std::optional<ResultDbfFile> dbfFile;
    std::optional<SliceWorker> textWorker, dbfWorker;
    connection.queryInSlices(sql, 2048, [&](db::Result slice) {
        if (!dbfFile) {
            dbfFile.emplace(dbf, slice.columns());
            textFile.emplace(text);
            dbfWorker.emplace([&](const db::Result& rows) { dbfFile->write(rows); });
            textWorker.emplace([&](const db::Result& rows) { textFile->write(rows); });
        }
        dbfWorker->push(slice);
        textWorker->push(std::move(slice));
    });
    dbfWorker->finish();
    textWorker->finish();
    for (const DbfCutValue& c : dbfFile->finish())
        cutValues.push_back(dbf.filename().string() + " řádek " + std::to_string(c.row + 1) + ", " + c.field + ": "
                            + c.value);
    textFile->close();
}

} // namespace

void WriteExportFiles(db::Connection& connection, const DateTime& datum, ExportFiles& files)
{
    const std::string where = " where datum = " + StampLiteral(datum) + " order by id";
    exportTable(connection, "select * from kexcto" + where, files.dFile, files.denik, files.cutValues);
    exportTable(connection, "select * from kexctof" + where, files.fFile, files.saldo, files.cutValues);
}

} // namespace kex

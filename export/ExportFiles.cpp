#include "export/ExportFiles.h"

#include <exception>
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

void WriteExportFiles(db::Connection& connection, const DateTime& datum, ExportFiles& files)
{
    const std::string where = " where datum = " + StampLiteral(datum) + " order by id";
    auto noteCut = [&](const std::filesystem::path& dbf, const std::vector<DbfCutValue>& cut) {
        for (const DbfCutValue& c : cut)
            files.cutValues.push_back(dbf.filename().string() + " řádek " + std::to_string(c.row + 1) + ", " + c.field
                                      + ": " + c.value);
    };
    // The journal's dBASE table is written beside its text file, on a second core: both only read
    // the one result, and the records are fetched meanwhile.
    db::Result lines = connection.query("select * from kexcto" + where);
    std::vector<DbfCutValue> linesCut;
    std::exception_ptr linesFailed;
    std::thread denik([&] {
        try {
            linesCut = WriteResultDbf(files.denik, lines);
        } catch (...) {
            linesFailed = std::current_exception();
        }
    });
    struct Join {
        std::thread& t;
        ~Join()
        {
            if (t.joinable()) t.join();
        }
    } join{denik};
    WriteDelimitedText(files.dFile, lines);
    db::Result records = connection.query("select * from kexctof" + where);
    denik.join();
    if (linesFailed) std::rethrow_exception(linesFailed);
    noteCut(files.denik, linesCut);
    noteCut(files.saldo, WriteResultDbf(files.saldo, records));
    WriteDelimitedText(files.fFile, records);
}

} // namespace kex

#include "export/ExportFiles.h"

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
    auto write = [&](const char* table, const std::filesystem::path& text, const std::filesystem::path& dbf) {
        db::Result rows = connection.query(std::string("select * from ") + table + where);
        for (const DbfCutValue& cut : WriteResultDbf(dbf, rows))
            files.cutValues.push_back(dbf.filename().string() + " řádek " + std::to_string(cut.row + 1) + ", "
                                      + cut.field + ": " + cut.value);
        WriteDelimitedText(text, rows);
    };
    write("kexcto", files.dFile, files.denik);
    write("kexctof", files.fFile, files.saldo);
}

} // namespace kex

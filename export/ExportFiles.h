#pragma once
// The four files every export writes first, whatever the target: the posting's journal lines
// and open-item records as delimited text (where kex.ini's cestaUCTO says) and as the dBASE
// tables data/denik.dbf and data/saldo.dbf.
#include <filesystem>
#include <string>
#include <vector>

#include "db/Connection.h"
#include "values/DateTime.h"

namespace kex {

struct ExportFiles {
    std::filesystem::path dFile, fFile; // cestaUCTO + soubor + ".txt", and the same with every D made F
    std::filesystem::path denik, saldo;
    std::vector<std::string> cutValues;    // "denik.dbf řádek 3, text: …" for values that did not fit
    std::vector<std::string> skippedTexts; // why a text file was not written, when it was allowed
    bool textsWritten = false;             // both text files are in place
};

// The names for a posting whose file stem is `soubor`. `cestaUCTO` is put in front as it stands
// (it ends with "/" when it names a directory); a relative name counts from the program directory.
ExportFiles ExportFileNames(const std::filesystem::path& programDir, const std::string& cestaUCTO,
                            const std::string& soubor);

// Writes the lines and records whose datum is the posting's, in id order. The four files replace
// those of the previous export together, once all are whole. Throws std::runtime_error naming
// the file that cannot be written and why; then none of the previous files is touched. A text
// file that cannot be written is only noted in `skippedTexts` when `textFilesRequired` is false
// (a target that reads the dBASE tables or the database, not the texts); both texts are then
// left out and the previous ones stay.
void WriteExportFiles(db::Connection& connection, const DateTime& datum, ExportFiles& files,
                      bool textFilesRequired = true);

} // namespace kex

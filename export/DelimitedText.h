#pragma once
// The export's delimited text: the format the accounting systems' converters have always read.
// One line per row ended by CR LF, no header, values joined by ";" in column order. A value
// holding a blank or a ";" is put in double quotes (a quote inside is left as it is). Texts as
// stored, a NULL text as "** NULL **"; numbers as their 15-digit general text with a decimal
// comma, a NULL number empty; dates yyyy-mm-dd, date-times yyyy-mm-dd H:mm:ss, or the date alone
// at midnight.
#include <filesystem>
#include <string>

#include "db/Result.h"
#include "platform/AtomicFile.h"

namespace kex {

// The text of a result in UTF-8.
std::string DelimitedText(const db::Result& result);

// Writes the text of a result to `path` in cp1250, replacing the file once the new one is whole.
// Throws std::runtime_error naming the file when it cannot be written completely; the old file
// is then left as it was.
void WriteDelimitedText(const std::filesystem::path& path, const db::Result& result);

// The same file written a part of the result at a time, for a result fetched in slices, under a
// temporary name until it is committed (AtomicFile). Every failure throws std::runtime_error
// naming the file and the reason.
class DelimitedTextFile {
public:
    explicit DelimitedTextFile(std::filesystem::path path);
    void write(const db::Result& rows);
    // Writes the rest and closes the file, still under its temporary name.
    void complete();
    // Puts the completed file in place of the old one.
    void commit();

private:
    [[noreturn]] void fail(const FileError& e) const;
    static AtomicFile create(const std::filesystem::path& path);
    std::filesystem::path m_path;
    AtomicFile m_file;
    std::string m_slice, m_line;
};

} // namespace kex

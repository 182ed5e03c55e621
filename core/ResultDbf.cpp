#include "core/ResultDbf.h"

#include "values/Values.h"

namespace kex {

namespace {

std::vector<DbfField> fieldsOf(const std::vector<db::Column>& columns)
{
    std::vector<DbfField> fields;
    for (const auto& col : columns) {
        DbfField f;
        f.name = col.name;
        switch (col.kind) {
        case db::ColumnKind::Integer: f.type = DbfType::Integer; break;
        case db::ColumnKind::Float: f.type = DbfType::Float; break;
        case db::ColumnKind::Date:
        case db::ColumnKind::DateTime: f.type = DbfType::Date; break;
        default: f.type = DbfType::Text; f.width = static_cast<int>(col.length ? col.length : 50);
        }
        fields.push_back(f);
    }
    return fields;
}

} // namespace

ResultDbfFile::ResultDbfFile(const std::filesystem::path& path, const std::vector<db::Column>& columns)
    : m_fields(fieldsOf(columns)), m_writer(path.string(), m_fields)
{
}

void ResultDbfFile::write(const db::Result& rows)
{
    // Record by record: the table is never held a second time beside the result.
    for (db::Row r : rows) {
        for (std::size_t i = 0; i < m_fields.size(); ++i) {
            const auto raw = r.raw(i);
            if (!raw) {
                m_writer.set(i, {});
            } else if (m_fields[i].type == DbfType::Date) {
                const DateTime d = ParseDateTime(*raw);
                m_writer.set(i, IsZeroDate(d) ? std::string() : DateYYYYMMDD(d));
            } else if (m_fields[i].type == DbfType::Float) {
                m_writer.set(i, r.text(i));
            } else {
                m_writer.set(i, *raw);
            }
        }
        m_writer.endRecord();
    }
}

std::vector<DbfCutValue> WriteResultDbf(const std::filesystem::path& path, const db::Result& result)
{
    ResultDbfFile file(path, result.columns());
    file.write(result);
    return file.finish();
}

} // namespace kex

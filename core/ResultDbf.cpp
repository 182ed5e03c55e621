#include "core/ResultDbf.h"

#include "values/Values.h"

namespace kex {

std::vector<DbfCutValue> WriteResultDbf(const std::filesystem::path& path, const db::Result& result)
{
    std::vector<DbfField> fields;
    for (const auto& col : result.columns()) {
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
    std::vector<DbfRow> rows;
    rows.reserve(result.size());
    for (db::Row r : result) {
        DbfRow row;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (!r.raw(i)) {
                row.emplace_back();
            } else if (fields[i].type == DbfType::Date) {
                DateTime d = ParseDateTime(*r.raw(i));
                row.push_back(IsZeroDate(d) ? std::string() : DateYYYYMMDD(d));
            } else {
                row.push_back(r.text(i));
            }
        }
        rows.push_back(std::move(row));
    }
    return WriteDbf(path.string(), fields, rows);
}

} // namespace kex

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
    // Record by record: the table is never held a second time beside the result.
    DbfWriter writer(path.string(), fields);
    for (db::Row r : result) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const auto raw = r.raw(i);
            if (!raw) {
                writer.set(i, {});
            } else if (fields[i].type == DbfType::Date) {
                const DateTime d = ParseDateTime(*raw);
                writer.set(i, IsZeroDate(d) ? std::string() : DateYYYYMMDD(d));
            } else if (fields[i].type == DbfType::Float) {
                writer.set(i, r.text(i));
            } else {
                writer.set(i, *raw);
            }
        }
        writer.endRecord();
    }
    return writer.finish();
}

} // namespace kex

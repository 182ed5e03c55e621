#pragma once
// What the dBASE files of platform/ share over shapelib; not for use outside platform/.
#include <shapefil.h>
#include <string>
#include <vector>

#include "platform/DbfTable.h"

namespace kex::dbf {

std::vector<DbfField> FieldsOf(DBFHandle handle);
// A cell as ReadDbf gives it: UTF-8, blanks around it dropped, "" for NULL.
std::string CellOf(DBFHandle handle, int record, int field);

} // namespace kex::dbf

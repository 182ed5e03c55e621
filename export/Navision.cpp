#include "export/Navision.h"

#include "core/Errors.h"

namespace kex {

void Navision(db::Connection&, const NavisionPosting&, Prompter&)
{
    throw Refused("Export do Navision zatím není k dispozici.");
}

} // namespace kex

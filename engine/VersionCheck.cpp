#include "engine/VersionCheck.h"

#include "engine/Workstation.h"
#include "platform/Host.h"

namespace kex {

UpdateResult CheckForNewVersion(Workstation& workstation)
{
    UpdateRequest request;
    request.server = ReadUpdateServer(workstation.file("../Tervan05.ini").string());
    request.localDir = workstation.programDir();
    request.programFile = ProgramPath();
    return CheckNewVersion(request);
}

std::string AboutText() { return std::string("Verze ") + ProgramVersionText(); }

} // namespace kex

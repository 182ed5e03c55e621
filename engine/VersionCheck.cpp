/*
 * Builds the update request from the update server named in the suite's ini file, the program
 * directory and the running program's path, runs the version check with it, and formats the About
 * text.
 */
#include "engine/VersionCheck.h"

#include "engine/Workstation.h"
#include "platform/Host.h"

namespace kex {

UpdateRequest UpdateRequestFor(Workstation& workstation)
{
    UpdateRequest request;
    request.server = ReadUpdateServer(workstation.file("../Tervan05.ini").string());
    request.localDir = workstation.programDir();
    request.programFile = ProgramPath();
    return request;
}

UpdateResult CheckForNewVersion(Workstation& workstation) { return CheckNewVersion(UpdateRequestFor(workstation)); }

std::string AboutText() { return std::string("Verze ") + ProgramVersionText(); }

} // namespace kex

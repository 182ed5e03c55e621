#pragma once
// "Kontrola nové verze" and "O programu" for both front ends.
#include <string>

#include "update/UpdateCheck.h"

namespace kex {

class Workstation;

// Asks the update server named in ../Tervan05.ini; the version file, the installer and verze.log
// go into the program directory, the local stamp is the running program file's time.
UpdateResult CheckForNewVersion(Workstation& workstation);
// The request that check makes, for a caller that runs it elsewhere (the window, off its thread,
// with a cancel).
UpdateRequest UpdateRequestFor(Workstation& workstation);

// "Verze 2.14.1.1445".
std::string AboutText();

} // namespace kex

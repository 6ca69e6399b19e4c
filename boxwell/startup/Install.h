// The contracts between the subsystems (workbench/Neighbours.h), each given its subsystem's real
// implementation.
#pragma once

namespace startup {

// Installs every real implementation there is (contracts::Install), replacing what was installed.
// The program runs it before Main; a test that wants the real ones runs it too, then installs its
// fakes over them (a copy of contracts::Installed() with its members changed).
void InstallNeighbours();

}  // namespace startup

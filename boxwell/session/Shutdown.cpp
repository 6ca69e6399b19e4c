#include "session/modMain.h"

namespace modMain {

namespace {

Shutdown* g_shutdown = nullptr;

}  // namespace

Shutdown* InstallShutdown(Shutdown* shutdown) {
    Shutdown* previous = g_shutdown;
    g_shutdown = shutdown;
    return previous;
}

void TerminateModule() {
    if (g_shutdown) g_shutdown->TerminateModule();
}

bool ShutdownRunning() {
    return g_shutdown && g_shutdown->Running();
}

}  // namespace modMain

#include "session/SharedValues.h"

#include "hostlink/hostlink.h"
#include "session/modMain.h"

namespace General {

void InitModuleTable() {
    ModuleCaptions[modMain::ModuleNumber] = "Vurazeviv";
    ModuleWindowKeys[modMain::ModuleNumber] = SharedKey::MainWindow;
}

void SendCloseMessage(int32_t window, int16_t code) {
    // The host's copy of the old by-address lParam is a plain zero.
    hostlink::Post(window, {USER_MSG_CLOSE, code, 0});
}

}  // namespace General

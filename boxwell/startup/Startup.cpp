#include "startup/Startup.h"

#include <exception>
#include <string>
#include <vector>

#include "keywordindex/keywordindex.h"
#include "records/Vb_io.h"
#include "session/General.h"
#include "session/HostMessages.h"
#include "session/ModUserSec.h"
#include "session/RangeBrowse.h"
#include "session/StoreFailure.h"
#include "session/modMain.h"
#include "sharedvalues/sharedvalues.h"
#include "ui/ui.h"
#include "vb/text1252.h"
#include "workbench/Archiving.h"

namespace startup {

namespace {

bool g_terminating = false;
bool g_terminated = false;

// The shutdown as the layers below run it (modMain::TerminateModule).
class ModuleShutdown : public modMain::Shutdown {
  public:
    void TerminateModule() override { startup::TerminateModule(); }
    bool Running() override { return ShutdownRunning(); }
};

// A failure before the tables are all open, or a refused right: close what is open, disconnect
// and end.
[[noreturn]] void DisconnectAndEnd() {
    CloseAllFiles();
    Vb_io::vb_io_disconnect(1, modMain::DbHandle);
    modMain::DbHandle = -1;
    ui::End(1);
}

[[noreturn]] void BadPrefixAndEnd() {
    General::AppMsgBox("Unable to obtain a valid database prefix (DB_PREFIX)");
    DisconnectAndEnd();
}

[[noreturn]] void TerminateAndEnd() {
    TerminateModule();
    ui::End(1);
}

// The working tables in the order they are opened.
const int kWorkingTables[] = {Tbl::CONF, Tbl::UCFG, Tbl::BUP,  Tbl::FILE, Tbl::FACT, Tbl::AO,
                              Tbl::AUD,  Tbl::ORG,  Tbl::CODE, Tbl::DEPT, Tbl::DOMV, Tbl::DOCS,
                              Tbl::DWFL, Tbl::KWTH, Tbl::LOCN, Tbl::MOVE, Tbl::SNDR, Tbl::CIDI,
                              Tbl::PL,   Tbl::STOP, Tbl::ASEC, Tbl::FRZ};
// The box-management tables, opened in the standard data set, CONF last.
const int kBoxTables[] = {Tbl::MATR, Tbl::WORD, Tbl::DB,   Tbl::BOX,  Tbl::SEC,  Tbl::BOXT, Tbl::BXCT,
                          Tbl::BXMV, Tbl::CONT, Tbl::SERS, Tbl::SPCE, Tbl::RPST, Tbl::CIT,  Tbl::CONF};
// Every table, in the order they are closed (DMS's place is its hook's).
const int kCloseOrder[] = {Tbl::MATR, Tbl::WORD, Tbl::BUP, Tbl::FILE, Tbl::FACT, Tbl::AO, Tbl::AUD, Tbl::ORG,
                           Tbl::CODE, Tbl::CONF, Tbl::UCFG, Tbl::DEPT, Tbl::DOMV, Tbl::DOCS, Tbl::DWFL,
                           Tbl::KWTH, Tbl::LOCN, Tbl::MOVE, Tbl::SNDR, Tbl::PL, Tbl::DB, Tbl::BOX, Tbl::BOXT,
                           Tbl::BXCT, Tbl::BXMV, Tbl::CONT, Tbl::SERS, Tbl::SPCE, Tbl::RPST, Tbl::CIT,
                           Tbl::CIDI, Tbl::STOP, Tbl::SEC, Tbl::ASEC, Tbl::FRZ,
                           // opened by the loaders start-up calls, and left open by them
                           Tbl::UID, Tbl::UDB};

// The user's security groups and code-security lists, in this order, with the table switches
// around the all-databases load. The database list is looked up with the user id as read.
void LoadUserSecurity(const std::string& userIdAsRead) {
    ModUserSec::LoadUserSecurity();
    General::LoadCodeSecurityLists();
    ModUserSec::LoadUserDatabases(userIdAsRead);
    Vb_io::vb_io_close(Tbl::ASEC);
    ModUserSec::LoadUserSecurityAllDatabases();
    Vb_io::vb_io_setDirectory(modMain::DbHandle, modMain::DatabaseDir, modMain::DbPrefix);
    Vb_io::vb_io_open(Tbl::ASEC, "");
}

bool IsYes(const std::string& flag) {
    return flag == "Y" || flag == "y";
}

}  // namespace

// ---- Start-up ----------------------------------------------------------------------------------

void Main() {
    static ModuleShutdown shutdown;
    modMain::InstallShutdown(&shutdown);
    General::RouteRecordMessages();
    g_terminated = false;
    modMain::ConfigurationMissing = false;
    General::WatchModals();
    ui::App().Title = General::AppTitle;
    Archiving& mainWindow = ui::The<Archiving>();
    try {
        std::string trace;
        if (General::ipcReadString(SharedKey::VelwinTrace, trace, 1) && trace == "Y") Vb_io::InitTrace();
        General::TraceMsg("");
        General::TraceMsg("Starting BOXWELL module");
        Vb_io::vb_io_startClock();
        General::SetHelpFile();
        init(mainWindow);
        mainWindow.Show(ui::vbModeless);
        Vb_io::vb_io_stopClock();
    } catch (const std::exception&) {
        General::SetScreenPointer(ui::vbDefault);
        General::HandleError("MAIN", "main");
        TerminateAndEnd();
    }
}

void init(Archiving& mainWindow) {
    try {
        modMain::IsIdle = false;
        modMain::CrLf = "\r\n";
        General::ReadProductStamp();
        General::InitModuleTable();

        modMain::HostWindow = 0;
        sharedvalues::ipc_read_int32(SharedKey::HostWindow, modMain::HostWindow);

        Vb_io::vb_io_connect(1, modMain::DbHandle);
        if (Vb_io::IoStatus != Vb_io::Ok) {
            General::SendCloseMessage(modMain::HostWindow, modMain::ModuleNumber);
            ui::End(1);
        }
        Vb_io::vb_io_setup(modMain::DbHandle);

        std::string userId, password;
        if (!General::ipcReadString(SharedKey::UserId, userId) || General::IsBlank(userId) ||
            !General::ipcReadString(SharedKey::UserPassword, password)) {
            General::AppMsgBox("No permission to run this program");
            DisconnectAndEnd();
        }
        modMain::UserId = vb::Upper1252(userId);
        Vb_io::vb_io_set_userid(modMain::UserId);

        std::string level;
        if (!General::ipcReadString(SharedKey::UserSecurityLevel, level)) {
            ui::Beep();
            General::AppMsgBox(" Unable to obtain user security information.");
            DisconnectAndEnd();
        }
        if (!General::ipcReadString(SharedKey::UserAoNo, ModUserSec::UserAONo, SharedWidth::UserAoNo)) {
            General::AppMsgBox("IPC read error (2)");
            DisconnectAndEnd();
        }

        // Without a prefix that names tables no table of the user's database can be opened.
        const bool prefixRead = General::ipcReadString(SharedKey::DbPrefix, modMain::DbPrefix);
        General::ipcReadString(SharedKey::DatabaseName, modMain::DatabaseName, SharedWidth::DatabaseName);
        if (!prefixRead) BadPrefixAndEnd();
        if (!General::ipcReadString(SharedKey::DatabaseDir, modMain::DatabaseDir)) DisconnectAndEnd();
        Vb_io::vb_io_setDirectory(modMain::DbHandle, modMain::DatabaseDir, modMain::DbPrefix);
        if (Vb_io::IoStatus != Vb_io::Ok) BadPrefixAndEnd();

        Vb_io::InitTableCodes();
        Vb_io::InitFieldInfo();

        if (!OpenFiles()) TerminateAndEnd();
        if (!OpenBoxFiles()) TerminateAndEnd();

        conffld::SetDefaultRights();
        conffld::LoadLevelRights(level);
        if (General::SameText(conffld::ModuleRights.at(conffld::ThisModuleRight), "N")) {
            ui::Beep();
            General::AppMsgBox("Your security level does not permit you to run this module.",
                               ui::vbInformation);
            DisconnectAndEnd();
        }

        LoadUserSecurity(userId);

        conffld::LoadBoxAndSpaceLabels();
        conffld::LoadFileAndDocumentLabels();

        Vb_io::SetField(Fld::SystemConfig_RecordId, conffld::SystemConfigId);
        Vb_io::vb_io_read(Tbl::CONF, 0, 0);
        // A configuration that could not be read is not a missing one: start-up stops on it.
        General::CheckRead("the configuration record C00");
        // Without its configuration the module still answers the host; only its actions wait.
        modMain::ConfigurationMissing = Vb_io::IoStatus != Vb_io::Ok;
        // Before the main window loads: a failure of this read stops start-up before the window's
        // list is filled, not after it has said a failure of its own.
        General::LoadFourDigitYearOption();
        if (!modMain::ConfigurationMissing) {
            SetIndexOptions();
            General::LoadColourScheme();
            if (clsColours* scheme = General::ColourScheme) {
                ui::FocusHelper::Instance().SetInactiveColor(scheme->Item(ColourKey::Inactive).Colour());
                ui::FocusHelper::Instance().SetFocusColor(scheme->Item(ColourKey::Focus).Colour());
            }
            int16_t x = 0, y = 0;
            if (sharedvalues::ipc_read_int16(SharedKey::FormPosX, x) == sharedvalues::kOk &&
                sharedvalues::ipc_read_int16(SharedKey::FormPosY, y) == sharedvalues::kOk) {
                mainWindow.SetLeft(x);  // the window loads here
                mainWindow.SetTop(y);
            }
            mainWindow.SetCaption(General::ModuleCaptions[modMain::ModuleNumber]);
        }

        const int32_t handle = mainWindow.hWnd();
        if (sharedvalues::ipc_write_int32(General::ModuleWindowKeys[modMain::ModuleNumber], handle) !=
            sharedvalues::kOk) {
            General::AppMsgBox("IPC_WRITE error");
        }
        General::SetWindowHandle(mainWindow, handle);
        Vb_io::vb_io_setMainHwnd(modMain::DbHandle, handle);
        modMain::IsIdle = true;
    } catch (const std::exception&) {
        General::SetScreenPointer(ui::vbDefault);
        General::HandleError("MAIN", "init");
        TerminateAndEnd();
    }
}

bool OpenFiles() {
    for (int t : kWorkingTables) {
        Vb_io::vb_io_open(t, t == Tbl::PL ? modMain::UserId : std::string());
        if (Vb_io::IoStatus != Vb_io::Ok) return false;
        if (t == Tbl::AUD) modDms::DmsHook2(Tbl::DMS, "");
    }
    return true;
}

bool OpenBoxFiles() {
    Vb_io::vb_io_close(Tbl::CONF);
    Vb_io::vb_io_setDirectory(modMain::DbHandle, "data", "std");
    for (int t : kBoxTables) {
        Vb_io::vb_io_open(t, "");
        if (Vb_io::IoStatus != Vb_io::Ok) return false;
    }
    conffld::LoadBoxAndSpaceLabels();
    Vb_io::vb_io_close(Tbl::CONF);
    Vb_io::vb_io_setDirectory(modMain::DbHandle, modMain::DatabaseDir, modMain::DbPrefix);
    Vb_io::vb_io_open(Tbl::CONF, "");
    return Vb_io::IoStatus == Vb_io::Ok;
}

void SetIndexOptions() {
    const std::string option1 = Vb_io::GetText(Fld::SystemConfig_IndexOption1);
    const std::string option3 = Vb_io::GetText(Fld::SystemConfig_IndexOption3);
    const int option2 = Vb_io::GetNumber(Fld::SystemConfig_IndexOption2);
    const std::string option4 = Vb_io::GetText(Fld::SystemConfig_IndexOption4);
    const std::vector<std::string> words = Vb_io::GetTextArray(Fld::SystemConfig_IndexWords);

    modStpwrd::LoadNoiseWords();
    ornidx::clear_important();
    for (const std::string& word : words) {
        const std::string w = General::Trim(word);
        if (w.empty()) break;
        ornidx::index_important(w);
    }
    ornidx::index_option(IsYes(option1), IsYes(option3), option2, IsYes(option4));
}

void CloseAllFiles() {
    for (int t : kCloseOrder) {
        try {
            Vb_io::vb_io_close(t);
        } catch (const std::exception&) {
        }
        if (t == Tbl::AUD) modDms::DmsHook1(Tbl::DMS);
    }
}

// ---- Shutdown ----------------------------------------------------------------------------------

bool ShutdownRunning() {
    return g_terminating;
}

void TerminateModule() {
    if (g_terminating || g_terminated) return;
    g_terminating = true;
    auto step = [](auto&& f) {
        try {
            f();
        } catch (const std::exception&) {
        }
    };
    Archiving& mainWindow = ui::The<Archiving>();
    step([] { ui::FocusHelper::Release(); });
    step([] { General::CloseOtherForms(SharedKey::MainWindow); });
    step([] { General::TraceMsg("Terminate BOXWELL module Start"); });
    step([&] { General::CloseHelp(mainWindow.IsLoaded() ? mainWindow.hWnd() : 0); });
    step([] {
        General::UnloadLibrary("CBLWIN.DLL");
        General::UnloadLibrary("CBLWIN31.DLW");
    });
    step([&] {
        char handle[SharedWidth::Handle];
        int16_t length = 0;
        sharedvalues::ipc_extract(SharedKey::MainWindow, handle, length);
        if (mainWindow.IsLoaded()) General::SetWindowHandle(mainWindow, 0);
    });
    step([] { CloseAllFiles(); });
    step([] { General::SendCloseMessage(modMain::HostWindow, modMain::ModuleNumber); });
    step([] { Vb_io::vb_io_appTerminate(); });
    step([] {
        Vb_io::vb_io_disconnect(1, modMain::DbHandle);
        modMain::DbHandle = -1;
        if (Vb_io::IoStatus != Vb_io::Ok) General::AppMsgBox("Can't disconnect from database server");
    });
    step([] { General::TraceMsg("Terminating BOXWELL module"); });
    g_terminating = false;
    g_terminated = true;
}

}  // namespace startup

namespace modStpwrd {

void LoadNoiseWords() {
    ornstop::clear_noise();
    Vb_io::SetField(Fld::STOP_NoiseWord, " ");
    // A list cut short by a failed step would index the words it never read.
    General::RangeBrowse walk(Tbl::STOP, "the noise words");
    walk.Start(0, -1, 1025);
    while (walk.Next())
        ornstop::index_noise(Vb_io::GetText(Fld::STOP_NoiseWord));
}

}  // namespace modStpwrd

namespace modDms {

void DmsHook2(int, const std::string&) {}
void DmsHook1(int) {}

}  // namespace modDms

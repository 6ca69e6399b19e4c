// The settings file read and written the way Windows reads and writes profile files, and the
// options dialog over it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <filesystem>
#include <optional>

#include "Fakes.h"
#include "FormIniFile.h"
#include "FormOptions.h"

namespace qvcomms {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Every setting as read, in one line: assertions read as a table.
std::string AllSettings(const TFrmIniFile& ini) {
    return std::to_string(ini.ReadSerialPort()) + " | " + ini.ReadPDEType() + " | " + ini.ReadProgramFname() +
           " | " + ini.ReadPicklistFname() + " | " + ini.ReadPicklistFilePath() + " | " +
           ini.ReadDataFilePath() + " | " + ini.ReadProgramFilePath() + " | " +
           (ini.ReadActiveSyncGuestOnly() ? "guest" : "-");
}

TEST(SettingsTest, ReadingFollowsTheProfileRules) {
    struct Case {
        const char* name;
        std::optional<std::string> file;  // none: there is no settings file
        std::string settings;
    };
    const std::string home = DefaultFolder();
    const std::string defaults = " | PICKLIST.TXT | " + home + " | " + home + " | " + home + " | -";
    const Case cases[] = {
        {"no file", std::nullopt, "1 | F734 | QV-734V2.HEX" + defaults},
        {"empty file", "", "1 | F734 | QV-734V2.HEX" + defaults},
        {"mixed-case names, blanks around values",
         "[general]\r\n  serialport = 5  \r\nPDETYPE=MEMOR\r\npicklistFNAME =\tOrders Today.txt \r\n",
         "5 | MEMOR | PickmateCE_Install.CAB | Orders Today.txt | " + home + " | " + home + " | " + home +
             " | -"},
        {"quoted values",
         "[GENERAL]\nPicklistFilePath=\"/srv/Pick "
         "Lists/\"\nDataFilePath='/srv/In/'\nProgramFilePath=\"/srv/odd'\n"
         "PicklistFname=\"\"\nProgramFname=\"QV-734V2.HEX\"\n",
         "1 | F734 | QV-734V2.HEX |  | /srv/Pick Lists/ | /srv/In/ | \"/srv/odd' | -"},
        {"unreadable numbers", "[GENERAL]\nSerialPort=7x\nActiveSyncGuestOnly=yes\n",
         "1 | F734 | QV-734V2.HEX" + defaults},
        {"numbers", "[GENERAL]\nSerialPort=+12\nActiveSyncGuestOnly=2\n",
         "12 | F734 | QV-734V2.HEX | PICKLIST.TXT | " + home + " | " + home + " | " + home + " | guest"},
        {"only the GENERAL section, first of a repeated key",
         "SerialPort=9\n[OTHER]\nSerialPort=8\n[GENERAL]\nSerialPort=4\nSerialPort=3\n; SerialPort=2\n",
         "4 | F734 | QV-734V2.HEX" + defaults},
        {"the program file follows the type only when it is missing", "[GENERAL]\nPDEType=f734\n",
         "1 | f734 | PickmateCE_Install.CAB" + defaults},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string name = dir.path() + "QVCOMMS.INI";
        if (c.file) WriteFile(name, *c.file);
        TFrmIniFile ini(name);
        EXPECT_EQ(AllSettings(ini), c.settings);
        EXPECT_EQ(fs::exists(name), c.file.has_value());  // reading never creates the file
    }
}

TEST(SettingsTest, WritingCreatesFileAndSectionAndKeepsEverythingElse) {
    TempDir dir;
    std::string name = dir.path() + "QVCOMMS.INI";
    TFrmIniFile ini(name);
    ASSERT_TRUE(ini.WriteSerialPort(3));
    EXPECT_EQ(ReadFile(name), "[GENERAL]\nSerialPort=3\n");

    WriteFile(name,
              "; QVComms settings\n"
              "[Other]\n"
              "x = 1\n"
              "[general]\n"
              "; the cradle\n"
              "serialport=2\n"
              "PDEType=F734\n"
              "; written by hand\n");
    ASSERT_TRUE(ini.WriteSerialPort(4));
    ASSERT_TRUE(ini.WriteDataFilePath("/srv/Data In/"));
    ASSERT_TRUE(ini.WriteActiveSyncGuestOnly(true));
    EXPECT_EQ(ReadFile(name),
              "; QVComms settings\n"
              "\n\n[Other]\n"
              "x=1\n"
              "\n\n[general]\n"
              "\n; the cradle\n"
              "serialport=4\n"
              "PDEType=F734\n"
              "DataFilePath=/srv/Data In/\n"
              "ActiveSyncGuestOnly=1\n"
              "; written by hand\n");
    EXPECT_EQ(AllSettings(ini).substr(0, 2), "4 ");
    EXPECT_EQ(ini.ReadDataFilePath(), "/srv/Data In/");

    // Settings written again give the same file.
    std::string before = ReadFile(name);
    ASSERT_TRUE(ini.WriteSerialPort(4));
    EXPECT_EQ(ReadFile(name), before);
    EXPECT_EQ(fs::directory_iterator(dir.path())->path().filename(),
              "QVCOMMS.INI");  // nothing left beside it
}

TEST(SettingsTest, AFileThatCannotBeReadOrWrittenIsRefusedAndKept) {
    TempDir dir;
    TFrmIniFile nowhere(dir.path() + "missing/QVCOMMS.INI");
    EXPECT_FALSE(nowhere.WritePDEType("MEMOR"));
    EXPECT_EQ(nowhere.WriteError(), dir.path() + "missing/QVCOMMS.INI: No such file or directory");
    EXPECT_EQ(nowhere.ReadPDEType(), "F734");

    fs::create_directories(dir.path() + "QVCOMMS.INI");  // there, but not a file that can be read
    TFrmIniFile unreadable(dir.path() + "QVCOMMS.INI");
    EXPECT_FALSE(unreadable.WritePDEType("MEMOR"));
    EXPECT_EQ(unreadable.WriteError(), dir.path() + "QVCOMMS.INI: Is a directory");
    EXPECT_TRUE(fs::is_directory(dir.path() + "QVCOMMS.INI"));
}

TEST(SettingsTest, OnlyARegularFileOfBoundedSizeIsRead) {
    // A named pipe would wait for a writer, /dev/zero would never end: both read as no file, and
    // neither is written over.
    TempDir dir;
    std::string pipe = dir.path() + "PIPE.INI";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::string large = dir.path() + "LARGE.INI";
    WriteFile(large, "[GENERAL]\nPDEType=MEMOR\n" + std::string(kMaxSettingsFileBytes, ';') + "\n");
    auto largeSize = fs::file_size(large);
    struct Case {
        std::string file;
        std::string why;
    } cases[] = {
        {pipe, "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {large, "larger than " + std::to_string(kMaxSettingsFileBytes) + " bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TFrmIniFile ini(c.file);
        EXPECT_EQ(ini.ReadPDEType(), "F734");
        EXPECT_EQ(ini.ReadSerialDevicePattern(), "/dev/ttyS%d");
        EXPECT_FALSE(ini.WritePDEType("MEMOR"));
        EXPECT_EQ(ini.WriteError(), c.file + ": " + c.why);
    }
    EXPECT_EQ(fs::status(pipe).type(), fs::file_type::fifo);
    EXPECT_EQ(fs::file_size(large), largeSize);
}

TEST(SettingsTest, TheFileIsBesideTheProgramUnlessTheEnvironmentNamesOne) {
    test::EnsureQtApp();
    ::unsetenv(kSettingsFileVariable);
    EXPECT_EQ(SettingsFileName(), QCoreApplication::applicationDirPath().toStdString() + "/QVCOMMS.INI");
    ::setenv(kSettingsFileVariable, "/etc/qvcomms/Shop Floor.ini", 1);
    EXPECT_EQ(SettingsFileName(), "/etc/qvcomms/Shop Floor.ini");
    ::unsetenv(kSettingsFileVariable);
}

// ---- the options dialog ----

class OptionsTest : public ::testing::Test, protected test::WithQtApp {
  protected:
    OptionsTest() {
        dialog.SetFolderChooser([this](const std::string& title, const std::string&) {
            titles.push_back(title);
            return chosen;
        });
    }
    template <typename W>
    W* Find(const char* name) {
        return dialog.findChild<W*>(QString::fromLatin1(name));
    }
    std::string Label(const char* name) { return Find<QLabel>(name)->text().toStdString(); }
    bool Shown(const char* group) { return !Find<QGroupBox>(group)->isHidden(); }
    void Open() {
        dialog.show();
        ASSERT_TRUE(dialog.isVisible());
    }

    TempDir dir;
    std::string file = dir.path() + "QVCOMMS.INI";
    TFrmIniFile ini{file};
    test::RecordingMessages messages;
    TFrmOptions dialog{ini, messages};
    std::string chosen;
    std::vector<std::string> titles;
};

TEST_F(OptionsTest, WithNoSettingsFileTheDialogShowsTheDefaultsAndOkWritesThem) {
    Open();
    EXPECT_EQ(dialog.windowTitle(), "Options");
    EXPECT_EQ(Find<QComboBox>("CBoxPortNo")->currentText(), "COM1");
    EXPECT_EQ(Find<QComboBox>("CBoxPortNo")->count(), 16);
    EXPECT_EQ(Find<QComboBox>("CBoxPDEType")->currentText(), "F734");
    EXPECT_EQ(Label("LblProgramPath"), DefaultFolder());
    EXPECT_EQ(Label("LblPicklistPath"), DefaultFolder());
    EXPECT_EQ(Label("LblDataPath"), DefaultFolder());
    EXPECT_EQ(Find<QLineEdit>("EdPicklistFname")->text(), "PICKLIST.TXT");
    EXPECT_TRUE(Shown("GroupBoxFormula"));
    EXPECT_FALSE(Shown("GroupBoxCE"));
    EXPECT_FALSE(Find<QCheckBox>("CheckBoxActivesyncGuestOnly")->isChecked());
    EXPECT_EQ(ini.ReadProgramFname(), "QV-734V2.HEX");  // matches the terminal type before any OK
    EXPECT_FALSE(fs::exists(file));

    dialog.BtnOkClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    const std::string home = DefaultFolder();
    EXPECT_EQ(ReadFile(file),
              "[GENERAL]\nSerialPort=1\nPDEType=F734\nProgramFname=QV-734V2.HEX\nProgramFilePath=" + home +
                  "\nPicklistFname=PICKLIST.TXT\nPicklistFilePath=" + home + "\nDataFilePath=" + home +
                  "\nActiveSyncGuestOnly=0\n");
}

TEST_F(OptionsTest, TheTypeChoosesTheGroupAndTheProgramFile) {
    WriteFile(file, "[GENERAL]\nSerialPort=17\nPDEType=MEMOR\nActiveSyncGuestOnly=1\n");
    Open();
    EXPECT_EQ(Find<QComboBox>("CBoxPortNo")->currentText(), "COM1");  // out of range
    EXPECT_FALSE(Shown("GroupBoxFormula"));
    EXPECT_TRUE(Shown("GroupBoxCE"));
    EXPECT_TRUE(Find<QCheckBox>("CheckBoxActivesyncGuestOnly")->isChecked());

    Find<QComboBox>("CBoxPDEType")->setCurrentText("f734");  // only "F734" exactly is the cradle
    EXPECT_FALSE(Shown("GroupBoxFormula"));
    Find<QComboBox>("CBoxPDEType")->setCurrentText("F734");
    EXPECT_TRUE(Shown("GroupBoxFormula"));
    EXPECT_FALSE(Shown("GroupBoxCE"));
    Find<QComboBox>("CBoxPortNo")->setCurrentText("COM16");
    Find<QComboBox>("CBoxPDEType")->setCurrentText("f734");
    dialog.BtnOkClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(ini.ReadSerialPort(), 16);
    EXPECT_EQ(ini.ReadPDEType(), "f734");
    EXPECT_EQ(ini.ReadProgramFname(), "PickmateCE_Install.CAB");
    EXPECT_TRUE(ini.ReadActiveSyncGuestOnly());

    // Each opening reloads the controls from the file.
    ini.WritePDEType("F734");
    Open();
    EXPECT_EQ(Find<QComboBox>("CBoxPDEType")->currentText(), "F734");
    EXPECT_EQ(Find<QComboBox>("CBoxPortNo")->currentText(), "COM16");
    dialog.reject();
    EXPECT_EQ(ini.ReadProgramFname(), "PickmateCE_Install.CAB");  // Cancel writes nothing
}

TEST_F(OptionsTest, APortThatIsNotCom1ToCom16IsRefused) {
    Open();
    for (const char* text : {"com3", "COM17", "COM0", "COM03", "3", ""}) {
        SCOPED_TRACE(text);
        messages.errors.clear();
        Find<QComboBox>("CBoxPortNo")->setCurrentText(text);
        dialog.BtnOkClick();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(messages.errors, std::vector<std::string>{"Invalid Serial Port " + std::string(text) +
                                                            " - Choose COM1 to COM16"});
    }
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(PortNumberOfText("COM3"), 3);
    EXPECT_EQ(PortNumberOfText("COM16"), 16);
}

TEST_F(OptionsTest, FolderButtonsAddTheSlashAndCancelKeepsTheFolder) {
    WriteFile(file, "[GENERAL]\nPicklistFilePath=\n");
    Open();
    chosen = "/data/Data";
    dialog.BtnChangeDataPathClick();
    EXPECT_EQ(Label("LblDataPath"), "/data/Data/");
    chosen = "/srv/Programs/";
    dialog.BtnChangeProgramPathClick();
    EXPECT_EQ(Label("LblProgramPath"), "/srv/Programs/");
    chosen = "";  // cancelled
    dialog.BtnChangeDataPathClick();
    EXPECT_EQ(Label("LblDataPath"), "/data/Data/");
    dialog.BtnChangePicklistPathClick();
    EXPECT_EQ(Label("LblPicklistPath"), "");  // an empty folder stays empty
    EXPECT_EQ(titles, std::vector<std::string>(4, "Select path to store data"));

    dialog.BtnOkClick();
    EXPECT_EQ(ini.ReadDataFilePath(), "/data/Data/");
    EXPECT_EQ(ini.ReadProgramFilePath(), "/srv/Programs/");
}

TEST(OptionsFileTest, ASettingsFileThatCannotBeWrittenIsToldAndTheDialogStaysOpen) {
    test::EnsureQtApp();
    TempDir dir;
    TFrmIniFile ini(dir.path() + "gone/QVCOMMS.INI");
    test::RecordingMessages messages;
    TFrmOptions dialog(ini, messages);
    dialog.show();
    dialog.BtnOkClick();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(messages.errors,
              std::vector<std::string>{"Settings Not Saved - Cannot Write The Settings File\r" + dir.path() +
                                       "gone/QVCOMMS.INI: No such file or directory"});
}

}  // namespace
}  // namespace qvcomms

// The "Options" dialog: terminal type, serial port, the guest-only box, the three folders and
// the picking-list file name, loaded from the settings each time it opens and written on OK.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

#include "FormIniFile.h"
#include "Operation.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

namespace qvcomms {

// "COM1" to "COM16", compared exactly, as the port number; 0 for any other text.
int PortNumberOfText(const std::string& text);

// Created once and reused; borrows the settings and the messages. UI thread only.
class TFrmOptions : public QDialog {
    Q_OBJECT

  public:
    // Asks the user for a folder; returns it, or an empty text on cancel.
    using FolderChooser = std::function<std::string(const std::string& title, const std::string& start)>;

    TFrmOptions(TFrmIniFile& ini, UserMessages& messages, QWidget* parent = nullptr);

    // Tests put a scripted chooser in place of the folder dialog.
    void SetFolderChooser(FolderChooser chooser) { chooser_ = std::move(chooser); }

    // Loads every control from the settings; runs each time the dialog opens.
    void FormShow();
    // Shows the port group for "F734" exactly, else the Windows CE group.
    void DoShowhide();
    void CBoxPDETypeChange() { DoShowhide(); }
    // Writes the settings and closes. A port text other than "COM1" to "COM16", or a settings
    // file that cannot be written, is told and keeps the dialog open.
    void BtnOkClick();
    void BtnChangeDataPathClick() { ChangePath(lblDataPath_); }
    void BtnChangePicklistPathClick() { ChangePath(lblPicklistPath_); }
    void BtnChangeProgramPathClick() { ChangePath(lblProgramPath_); }
    std::string BrowseForFolder(const std::string& title, const std::string& start);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void ChangePath(QLabel* label);
    bool WriteSettings(int port);

    TFrmIniFile& ini_;
    UserMessages& messages_;
    FolderChooser chooser_;

    QComboBox* cBoxPDEType_;
    QGroupBox* groupBoxFormula_;
    QComboBox* cBoxPortNo_;
    QGroupBox* groupBoxCE_;
    QCheckBox* checkBoxActivesyncGuestOnly_;
    QLabel* lblProgramPath_;
    QLineEdit* edPicklistFname_;
    QLabel* lblPicklistPath_;
    QLabel* lblDataPath_;
    QPushButton* btnOk_;
    QPushButton* btnCancel_;
};

}  // namespace qvcomms

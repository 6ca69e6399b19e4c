#include "FormOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "Widgets.h"

namespace qvcomms {

namespace {

constexpr int kPortCount = 16;
constexpr const char* kBrowseTitle = "Select path to store data";

QLabel* PathLabel(const char* name) {
    auto* label = new QLabel;
    label->setObjectName(QString::fromLatin1(name));
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumWidth(260);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// A group box holding a folder label and its "..." button.
QGroupBox* PathGroup(const char* name, const QString& title, QLabel* label, QPushButton* button) {
    auto* box = new QGroupBox(title);
    box->setObjectName(QString::fromLatin1(name));
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 20);
    auto* row = new QHBoxLayout(box);
    row->addWidget(button);
    row->addWidget(label, 1);
    return box;
}

QPushButton* BrowseButton(const char* name) {
    auto* button = new QPushButton(QStringLiteral("..."));
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

std::string Text(const QLabel* label) {
    return label->text().toLocal8Bit().toStdString();
}

}  // namespace

int PortNumberOfText(const std::string& text) {
    for (int n = 1; n <= kPortCount; ++n)
        if (text == "COM" + std::to_string(n)) return n;
    return 0;
}

TFrmOptions::TFrmOptions(TFrmIniFile& ini, UserMessages& messages, QWidget* parent)
    : QDialog(parent),
      ini_(ini),
      messages_(messages),
      cBoxPDEType_(new QComboBox),
      groupBoxFormula_(new QGroupBox(QStringLiteral("Formula Options"))),
      cBoxPortNo_(new QComboBox),
      groupBoxCE_(new QGroupBox(QStringLiteral("CE Options"))),
      checkBoxActivesyncGuestOnly_(new QCheckBox(QStringLiteral("Set Activesync to Guest Only"))),
      lblProgramPath_(PathLabel("LblProgramPath")),
      edPicklistFname_(new QLineEdit),
      lblPicklistPath_(PathLabel("LblPicklistPath")),
      lblDataPath_(PathLabel("LblDataPath")),
      btnOk_(nullptr),
      btnCancel_(nullptr) {
    cBoxPDEType_->setObjectName(QStringLiteral("CBoxPDEType"));
    cBoxPDEType_->setEditable(true);
    cBoxPDEType_->addItems({QString::fromLatin1(kSerialTerminalType.data(), kSerialTerminalType.size()),
                            QStringLiteral("MEMOR")});
    groupBoxFormula_->setObjectName(QStringLiteral("GroupBoxFormula"));
    cBoxPortNo_->setObjectName(QStringLiteral("CBoxPortNo"));
    cBoxPortNo_->setEditable(true);
    for (int n = 1; n <= kPortCount; ++n)
        cBoxPortNo_->addItem(QStringLiteral("COM%1").arg(n));
    groupBoxCE_->setObjectName(QStringLiteral("GroupBoxCE"));
    checkBoxActivesyncGuestOnly_->setObjectName(QStringLiteral("CheckBoxActivesyncGuestOnly"));
    edPicklistFname_->setObjectName(QStringLiteral("EdPicklistFname"));
    QPushButton* btnChangeProgramPath = BrowseButton("BtnChangeProgramPath");
    QPushButton* btnChangePicklistPath = BrowseButton("BtnChangePicklistPath");
    QPushButton* btnChangeDataPath = BrowseButton("BtnChangeDataPath");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    btnOk_ = buttons->button(QDialogButtonBox::Ok);
    btnOk_->setObjectName(QStringLiteral("BtnOk"));
    btnCancel_ = buttons->button(QDialogButtonBox::Cancel);
    btnCancel_->setObjectName(QStringLiteral("BtnCancel"));

    connect(cBoxPDEType_, &QComboBox::currentTextChanged, this, &TFrmOptions::CBoxPDETypeChange);
    connect(btnChangeProgramPath, &QPushButton::clicked, this, &TFrmOptions::BtnChangeProgramPathClick);
    connect(btnChangePicklistPath, &QPushButton::clicked, this, &TFrmOptions::BtnChangePicklistPathClick);
    connect(btnChangeDataPath, &QPushButton::clicked, this, &TFrmOptions::BtnChangeDataPathClick);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFrmOptions::BtnOkClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* type = new QFormLayout;
    auto* label1 = new QLabel(QStringLiteral("PDE Terminal Type"));
    label1->setObjectName(QStringLiteral("Label1"));
    type->addRow(label1, cBoxPDEType_);

    auto* formula = new QVBoxLayout(groupBoxFormula_);
    formula->addWidget(
        new QLabel(QStringLiteral("The Serial Port on your PC that the\n"
                                  "PDE Terminal Cradle is connected to")));
    formula->addWidget(cBoxPortNo_);
    auto* ce = new QVBoxLayout(groupBoxCE_);
    ce->addWidget(checkBoxActivesyncGuestOnly_);

    auto* name = new QFormLayout;
    auto* label4 = new QLabel(QStringLiteral("Picklist Filename"));
    label4->setObjectName(QStringLiteral("Label4"));
    name->addRow(label4, edPicklistFname_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(type);
    layout->addWidget(groupBoxFormula_);
    layout->addWidget(groupBoxCE_);
    layout->addWidget(PathGroup("GroupBox3", QStringLiteral("Terminal Program Path"), lblProgramPath_,
                                btnChangeProgramPath));
    layout->addLayout(name);
    layout->addWidget(
        PathGroup("GroupBox2", QStringLiteral("Picklist Path"), lblPicklistPath_, btnChangePicklistPath));
    layout->addWidget(PathGroup("GroupBox1", QStringLiteral("Data Path"), lblDataPath_, btnChangeDataPath));
    layout->addStretch(1);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // follows the group shown

    setWindowTitle(QStringLiteral("Options"));
}

void TFrmOptions::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

void TFrmOptions::FormShow() {
    int port = ini_.ReadSerialPort();
    cBoxPortNo_->setCurrentText(QStringLiteral("COM%1").arg(port >= 1 && port <= kPortCount ? port : 1));
    cBoxPDEType_->setCurrentText(ToQt(ini_.ReadPDEType()));
    lblProgramPath_->setText(ToQt(ini_.ReadProgramFilePath()));
    edPicklistFname_->setText(ToQt(ini_.ReadPicklistFname()));
    lblPicklistPath_->setText(ToQt(ini_.ReadPicklistFilePath()));
    lblDataPath_->setText(ToQt(ini_.ReadDataFilePath()));
    checkBoxActivesyncGuestOnly_->setChecked(ini_.ReadActiveSyncGuestOnly());
    DoShowhide();
}

void TFrmOptions::DoShowhide() {
    bool serial =
        cBoxPDEType_->currentText() == QLatin1String(kSerialTerminalType.data(), kSerialTerminalType.size());
    groupBoxFormula_->setVisible(serial);
    groupBoxCE_->setVisible(!serial);
}

std::string TFrmOptions::BrowseForFolder(const std::string& title, const std::string& start) {
    if (chooser_) return chooser_(title, start);
    QString folder =
        QFileDialog::getExistingDirectory(this, ToQt(title), ToQt(start), QFileDialog::ShowDirsOnly);
    return folder.toLocal8Bit().toStdString();
}

void TFrmOptions::ChangePath(QLabel* label) {
    std::string folder = BrowseForFolder(kBrowseTitle, Text(label));
    if (!folder.empty()) label->setText(ToQt(folder));
    // A folder is joined to file names as it stands, so it ends with a slash.
    std::string shown = Text(label);
    if (!shown.empty() && shown.back() != '/') label->setText(ToQt(shown + "/"));
}

void TFrmOptions::BtnOkClick() {
    std::string portText = cBoxPortNo_->currentText().toLocal8Bit().toStdString();
    int port = PortNumberOfText(portText);
    if (port == 0) {
        messages_.ShowError("Invalid Serial Port " + portText + " - Choose COM1 to COM16");
        return;
    }
    if (!WriteSettings(port)) {
        messages_.ShowError("Settings Not Saved - Cannot Write The Settings File\r" + ini_.WriteError());
        return;
    }
    accept();
}

bool TFrmOptions::WriteSettings(int port) {
    std::string type = cBoxPDEType_->currentText().toLocal8Bit().toStdString();
    return ini_.WriteSerialPort(port) && ini_.WritePDEType(type) &&
           ini_.WriteProgramFname(ProgramFileOfType(type)) &&
           ini_.WriteProgramFilePath(Text(lblProgramPath_)) &&
           ini_.WritePicklistFname(edPicklistFname_->text().toLocal8Bit().toStdString()) &&
           ini_.WritePicklistFilePath(Text(lblPicklistPath_)) && ini_.WriteDataFilePath(Text(lblDataPath_)) &&
           ini_.WriteActiveSyncGuestOnly(checkBoxActivesyncGuestOnly_->isChecked());
}

}  // namespace qvcomms

#include "About.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "TerminalPictures.h"
#include "Widgets.h"

namespace qvcomms {

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("ProgramIcon"));
    picture->setPixmap(DrawTerminalPicture(TerminalPicture::WindowsCe));
    QLabel* name = Caption(QStringLiteral("QVComms Ver3.1"));
    name->setObjectName(QStringLiteral("ProductName"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* row = new QHBoxLayout;
    row->addWidget(picture);
    row->addWidget(name, 1, Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setWindowTitle(QStringLiteral("About"));
}

}  // namespace qvcomms

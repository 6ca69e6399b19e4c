#include "Widgets.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <climits>

namespace qvcomms {

QString ToQt(const std::string& text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

QLabel* Caption(const QString& text) {
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

void SetElidedText(QLabel* label, const std::string& text) {
    QString full = ToQt(text);
    int width = label->minimumWidth() > 0 ? label->minimumWidth() : label->width();
    label->setText(label->fontMetrics().elidedText(full, Qt::ElideMiddle, width));
    label->setToolTip(full);
}

void SetProgress(QProgressBar* bar, long long position, long long maximum) {
    if (maximum <= 0) {
        bar->setRange(0, 1);  // a range of 0 to 0 would make Qt show a busy indicator
        bar->setValue(0);
        return;
    }
    long long top = std::min<long long>(maximum, INT_MAX);
    bar->setRange(0, static_cast<int>(top));
    bar->setValue(static_cast<int>(std::clamp<long long>(position, 0, top)));
}

void ShowCentredOnTop(QWidget* window) {
    window->adjustSize();
    if (QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    window->show();
    window->raise();
}

namespace {

QLabel* ValueLabel(const char* name, int minimumWidth = 0) {
    auto* label = new QLabel;
    label->setObjectName(QString::fromLatin1(name));
    if (minimumWidth > 0) label->setMinimumWidth(minimumWidth);
    return label;
}

}  // namespace

void TransferControls::ShowTransfer(const std::string& fromDeviceText, const std::string& fromFileText,
                                    const std::string& toDeviceText, const std::string& toFileText) {
    fromDevice->setText(ToQt(fromDeviceText));
    SetElidedText(fromFile, fromFileText);
    toDevice->setText(ToQt(toDeviceText));
    SetElidedText(toFile, toFileText);
    fileSize->clear();
    status->clear();
    SetProgress(bar, 0, 0);
}

TransferControls BuildTransferWindow(QWidget* window) {
    TransferControls c{ValueLabel("LblFromDevice"),
                       ValueLabel("LblFromFile", 300),
                       ValueLabel("LblToDevice"),
                       ValueLabel("LblToFile", 300),
                       ValueLabel("LblFSize"),
                       ValueLabel("LblStatus", 340),
                       new QProgressBar};
    c.bar->setObjectName(QStringLiteral("ProgressBar1"));
    c.bar->setTextVisible(false);  // the status line carries the percentage
    SetProgress(c.bar, 0, 0);

    auto* grid = new QGridLayout(window);
    grid->setHorizontalSpacing(16);
    grid->addWidget(Caption(QStringLiteral("From")), 0, 0);
    grid->addWidget(c.fromDevice, 0, 1);
    grid->addWidget(c.fromFile, 0, 2);
    grid->addWidget(Caption(QStringLiteral("To")), 1, 0);
    grid->addWidget(c.toDevice, 1, 1);
    grid->addWidget(c.toFile, 1, 2);
    grid->addWidget(Caption(QStringLiteral("File Size (Bytes)")), 2, 0);
    grid->addWidget(c.fileSize, 2, 1, 1, 2);
    grid->addWidget(Caption(QStringLiteral("Status")), 3, 0);
    grid->addWidget(c.status, 3, 1, 1, 2);
    grid->addWidget(c.bar, 4, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    return c;
}

}  // namespace qvcomms

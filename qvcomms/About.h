// The About box: a picture, the program's name and version, and OK.
#pragma once

#include <QDialog>

namespace qvcomms {

class TAboutBox : public QDialog {
    Q_OBJECT

  public:
    explicit TAboutBox(QWidget* parent = nullptr);
};

}  // namespace qvcomms

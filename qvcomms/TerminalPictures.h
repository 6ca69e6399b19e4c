// Pictures of the two kinds of terminal, drawn in code.
#pragma once

#include <QPixmap>

namespace qvcomms {

enum class TerminalPicture {
    SerialCradle,  // a keypad terminal standing in its serial cradle
    WindowsCe,     // a Windows CE terminal with its colour screen
};

QPixmap DrawTerminalPicture(TerminalPicture kind);

}  // namespace qvcomms

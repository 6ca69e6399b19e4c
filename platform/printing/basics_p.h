// The program-wide basics this layer uses: Windows-1252 text and VB's run-time errors. They are
// reached only through this header, so that their home can change in one place.
#pragma once

#include <QString>
#include <string>

#include "ui/text1252.h"
#include "vb/error.h"
#include "vb/text1252.h"

namespace printing::internal {

inline QString ToQ(const std::string& text) {
    return ui::ToQString(text);
}
inline QChar CharOf(unsigned char c) {
    return ui::From1252(c);
}
inline std::string From(const QString& text) {
    return ui::FromQString(text);
}
inline bool SameName(const std::string& a, const std::string& b) {
    return vb::EqualNoCase(a, b);
}

// Error numbers this layer raises.
enum ErrorNumber : int {
    kErrNoDocument = 5,  // invalid procedure call: no document or table open
    kErrTypeMismatch = 13,
    kErrBadValue = 380,   // invalid property value
    kErrBadIndex = 381,   // invalid property array index
    kErrFileAccess = 75,  // path/file access error
    kErrPrinter = 482,    // printer error
};

[[noreturn]] inline void Raise(int number, std::string description = {}) {
    vb::Raise(number, std::move(description));
}

using RuntimeError = vb::RuntimeError;

}  // namespace printing::internal

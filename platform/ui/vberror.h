// VB's run-time errors as one C++ exception type: the error number and its description.
// A procedure with an error handler catches it and hands it to the error reporter.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace vb {

// The run-time error numbers the program raises or tests.
enum ErrorNumber : int {
    kInvalidProcedureCall = 5,
    kOverflow = 6,
    kOutOfMemory = 7,  // also a list box that refuses a further line
    kSubscriptOutOfRange = 9,
    kTypeMismatch = 13,
    kFileNotFound = 53,
    kPermissionDenied = 70,
    kObjectRequired = 424,
};

// The standard description of a run-time error number ("Overflow", "Out of memory", ...).
inline std::string DefaultDescription(int number) {
    switch (number) {
        case kInvalidProcedureCall: return "Invalid procedure call or argument";
        case kOverflow: return "Overflow";
        case kOutOfMemory: return "Out of memory";
        case kSubscriptOutOfRange: return "Subscript out of range";
        case kTypeMismatch: return "Type mismatch";
        case kFileNotFound: return "File not found";
        case kPermissionDenied: return "Permission denied";
        case kObjectRequired: return "Object required";
        default: return "Application-defined or object-defined error";
    }
}

class RuntimeError : public std::exception {
public:
    explicit RuntimeError(int number, std::string description = {})
        : number_(number), description_(description.empty() ? DefaultDescription(number) : std::move(description)) {}
    int Number() const noexcept { return number_; }
    const std::string& Description() const noexcept { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

private:
    int number_;
    std::string description_;
};

[[noreturn]] inline void Raise(int number, std::string description = {}) {
    throw RuntimeError(number, std::move(description));
}

}  // namespace vb

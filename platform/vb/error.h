// VB's run-time errors as one C++ exception type: the error number and its description.
// A procedure with an error handler catches it and hands it to the error reporter.
#pragma once

#include <exception>
#include <new>
#include <stdexcept>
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
    kInternalError = 51,
    kDivisionByZero = 11,
    kNoSuchArrayElement = 340,  // control array element does not exist
    kObjectUnloaded = 364,      // the form was unloaded while the statement ran
    kInvalidPropertyValue = 380,
    kInvalidPropertyIndex = 381,
    kPropertyReadOnly = 383,    // e.g. Text of a drop-down list set to no item
    kAlreadyShown = 400,        // modal show of a form that is already displayed
    kCancelSelected = 32755,    // common dialog cancelled with CancelError set
    kIndexOutOfBounds = 35600,  // list view item or column index
};

// The standard description of a run-time error number ("Overflow", "Out of memory", ...).
inline std::string DefaultDescription(int number) {
    switch (number) {
        case 0:
            return "";
        case kInvalidProcedureCall:
            return "Invalid procedure call or argument";
        case kOverflow:
            return "Overflow";
        case kOutOfMemory:
            return "Out of memory";
        case kSubscriptOutOfRange:
            return "Subscript out of range";
        case kTypeMismatch:
            return "Type mismatch";
        case kFileNotFound:
            return "File not found";
        case kPermissionDenied:
            return "Permission denied";
        case kObjectRequired:
            return "Object required";
        case kInternalError:
            return "Internal error";
        case kDivisionByZero:
            return "Division by zero";
        case kNoSuchArrayElement:
            return "Control array element does not exist";
        case kObjectUnloaded:
            return "Object was unloaded";
        case kInvalidPropertyValue:
            return "Invalid property value";
        case kInvalidPropertyIndex:
            return "Invalid property array index";
        case kPropertyReadOnly:
            return "Property is read-only";
        case kAlreadyShown:
            return "Form already displayed; can't show modally";
        case kCancelSelected:
            return "Cancel was selected.";
        case kIndexOutOfBounds:
            return "Index out of bounds";
        default:
            return "Application-defined or object-defined error";
    }
}

class RuntimeError : public std::exception {
  public:
    explicit RuntimeError(int number, std::string description = {})
        : number_(number),
          description_(description.empty() ? DefaultDescription(number) : std::move(description)) {}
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

// The run-time error in flight inside a catch block: a RuntimeError as it is, the standard
// library's failures as VB's nearest errors (out of memory, subscript out of range, overflow),
// anything else as an internal error. Outside a catch block: error 0 with an empty description.
inline RuntimeError CurrentError() {
    std::exception_ptr p = std::current_exception();
    if (!p) return RuntimeError(0);
    try {
        std::rethrow_exception(p);
    } catch (const RuntimeError& e) {
        return e;
    } catch (const std::bad_alloc&) {
        return RuntimeError(kOutOfMemory);
    } catch (const std::out_of_range&) {
        return RuntimeError(kSubscriptOutOfRange);
    } catch (const std::overflow_error&) {
        return RuntimeError(kOverflow);
    } catch (const std::exception& e) {
        return RuntimeError(kInternalError, e.what());
    } catch (...) {
        return RuntimeError(kInternalError);
    }
}

}  // namespace vb

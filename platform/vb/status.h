// The result of a call inside a library: a code from the library's own closed list of cases and,
// for a failure, a message that says what failed.
//
//   enum class Code { kOk, kNotFound, kError };        // kOk first: the default is success
//   using Status = vb::Status<Code>;
//   Status s = Status::Error(Code::kNotFound);
//   if (!s.ok()) ... s.code() ... s.message() ...
#pragma once

#include <string>
#include <utility>

namespace vb {

// REQUIRES: Code is an enumeration whose value-initialised case (the first, 0) means success.
template <class Code>
class Status {
  public:
    Status() = default;
    static Status Ok() { return {}; }
    static Status Error(Code code, std::string message = {}) { return Status(code, std::move(message)); }

    bool ok() const { return code_ == Code{}; }
    Code code() const { return code_; }
    // Empty when ok, and for a case that needs no words.
    const std::string& message() const { return message_; }

  private:
    Status(Code code, std::string message) : code_(code), message_(std::move(message)) {}
    Code code_{};
    std::string message_;
};

}  // namespace vb

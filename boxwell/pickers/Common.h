// Small pieces the three pickers share: error trapping in their handlers, captions with their
// built-in defaults, fixed-width texts and the form-name box.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace pickers {

// Runs a handler's work. A run-time error is reported through General::HandleError with the
// source file and the procedure, and the handler returns: no error leaves an event handler.
void Trapped(const char* sourceFile, const char* procedure, const std::function<void()>& work);

// Entry i of a caption array, or `fallback` when the array does not have it (not loaded).
std::string LabelOr(const std::vector<std::string>& labels, std::size_t i, const std::string& fallback);

// The text cut or blank-filled to `width` characters.
std::string Fixed(const std::string& text, std::size_t width);

// The right mouse button pressed with Ctrl alone: the pickers then say their form's name.
bool IsFormNameClick(int button, int shift);

}  // namespace pickers

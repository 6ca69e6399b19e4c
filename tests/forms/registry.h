// The forms whose texts must fit, of both programs: one entry per form, which shows the form in
// each of its layouts and hands every layout to the check.
//
// A new form joins with one entry, in the file of its program (boxwell_forms.cpp,
// qvcomms_forms.cpp) or in a file of its own in this folder:
//
//   void ShowFreezeReason(forms::Layouts& l) {
//       ... bring the form up in one layout ...
//       l.Check("freeze", window);          // window: the form's top-level QWidget
//       ... the next layout, its Check ...
//   }
//   [[maybe_unused]] const bool kFreezeReason =
//       forms::Register({forms::Program::Boxwell, "frmFrzReason", ShowFreezeReason});
//
// The function sets up what the form needs (scripted UI services, a records office, fakes), shows
// the form as its callers do, with the texts they give it, and calls Check once per layout while
// the form shows it. Headings that a form draws itself over a list (a heading line with tab stops)
// are passed with the layout, each with the text the design gives it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "forms/fit.h"

class QWidget;

namespace forms {

enum class Program { Boxwell, QVComms };

class Layouts {
  public:
    virtual ~Layouts() = default;
    // Checks the visible texts of `window`, and `headings`, in the layout named `layout`.
    virtual void Check(const std::string& layout, QWidget& window,
                       const std::vector<Heading>& headings = {}) = 0;
};

struct Entry {
    Program program;
    std::string form;
    std::function<void(Layouts&)> show;
};

// Adds an entry (at static initialisation); true, to initialise a constant with.
bool Register(Entry entry);
// Every entry, Boxwell's first, each program's by form name.
std::vector<Entry> Entries();

}  // namespace forms

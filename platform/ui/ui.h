// The UI layer: forms and controls as the program's forms use them, over Qt Widgets.
//
// Writing a form
// --------------
// A form is a class derived from ui::Form. Its controls are members, declared in tab order; each
// gets the form and its name. Design() sets what the designer would: positions in twips, captions,
// design properties. Handlers are wired once in the constructor (the member objects outlive every
// unload); Form_Load and the other form events are virtual functions.
//
//   class FreezeReason : public ui::Form {
//   public:
//       FreezeReason() : Form("frmFrzReason") {
//           Ok.Click = [this] { Ok_Click(); };
//           Cancel.Click = [this] { Unload(); };
//       }
//       ui::Label Label1{this, "Label1"};
//       ui::TextBox frzReason{this, "frzReason"};
//       ui::CommandButton Ok{this, "Ok"};
//       ui::CommandButton Cancel{this, "Cancel"};
//
//   protected:
//       void Design() override {
//           SetCaption("Freeze reason");
//           SetBorderStyle(ui::vbFixedDialog);
//           SetClientSize(5040, 1500);
//           Label1.Move(120, 120, 4800, 255);
//           frzReason.Move(120, 420, 4800, 285);
//           frzReason.SetMaxLength(60);
//           Ok.Move(2400, 960, 1215, 375);
//           Ok.SetCaption("&OK");
//           Ok.SetDefault(true);
//           Cancel.Move(3720, 960, 1215, 375);
//           Cancel.SetCaption("&Cancel");
//           Cancel.SetCancel(true);
//       }
//       void Form_Load() override { ui::FocusHelper::Instance().Register(*this); }
//       void Form_Unload(int&) override { ui::FocusHelper::Instance().Unregister(*this); }
//       void Form_Activate() override { frzReason.SetFocus(); }
//
//   private:
//       void Ok_Click() {
//           if (!General::IsBlank(frzReason.Text())) Hide();
//       }
//   };
//
// The program-wide instance is ui::The<FreezeReason>(); touching any of its properties or
// controls loads it, and after an unload the next touch loads it afresh:
//
//   ui::The<FreezeReason>().Label1.SetCaption("Reason for freezing:");
//   ui::The<FreezeReason>().Show(ui::vbModal);        // returns when it hides or unloads
//   std::string reason = ui::The<FreezeReason>().frzReason.Text();
//
// Control arrays: ui::ControlArray<ui::TextBox> txtUserCode{this, "txtUserCode", 3}; elements are
// txtUserCode(i), and their events are raised on the array with the index
// (txtUserCode.GotFocus = [this](int i) { ... }).
//
// Semantics to rely on: a code set of Text raises Change at once and only when the text changes;
// code sets of ListIndex, Selected and Value raise no Click (call the handler when its work is
// needed); Validate with Cancel keeps the focus and swallows the click that moved it; Enter and
// Esc click the form's Default and Cancel buttons without moving the focus; Visible and Enabled
// answer the control's own setting; sizes are twips, Width and Height of a form are outer sizes.
// Message boxes, DoEvents, the screen pointer, beep, help, the clock and the keyboard state go
// through ui::Svc() (ui/services.h) so that tests can script them.
//
// Testing a form
// --------------
//   ui::test::TestUi ui;                               // ui/gtest_ui.h: scripted services
//   ui.OnModal<FreezeReason>([](FreezeReason& f) {
//       ui::test::Type(f.frzReason, "water damage");
//       ui::test::Click(f.Ok);
//   });
//   ui.AnswerMsgBox(ui::vbYes, "Freeze");
//   ... run the code that shows the form ...
//
// Unscripted modal forms and message boxes fail the test. ui::test::SaveScreenshot(form, path)
// writes a PNG of a form to look at.
#pragma once

#include "ui/control.h"
#include "ui/controls.h"
#include "ui/event.h"
#include "ui/focushelper.h"
#include "ui/form.h"
#include "ui/metrics.h"
#include "ui/services.h"
#include "ui/text1252.h"
#include "vb/error.h"

// Small forms for the layer's tests, written the way the program's forms are.
#pragma once

#include <string>
#include <vector>

#include "ui/ui.h"

// A dialog with a text field, a date box that validates, OK (default) and Cancel (cancel).
class EntryDialog : public ui::Form {
  public:
    EntryDialog() : Form("EntryDialog") {
        Number.Change = [this] {
            log.push_back("Number_Change:" + Number.Text());
            if (trimOnChange) Number.SetText(Trimmed(Number.Text()));
        };
        Number.GotFocus = [this] { log.push_back("Number_GotFocus"); };
        Number.LostFocus = [this] { log.push_back("Number_LostFocus"); };
        Date.Validate = [this](bool& cancel) {
            log.push_back("Date_Validate");
            cancel = Date.Text().find('_') != std::string::npos && Date.Text() != "__/__/____";
        };
        Date.LostFocus = [this] { log.push_back("Date_LostFocus"); };
        Ok.Click = [this] {
            log.push_back("Ok_Click");
            if (hideOnOk) Hide();
        };
        Cancel.Click = [this] {
            log.push_back("Cancel_Click");
            Unload();
        };
    }

    ui::Label Label1{this, "Label1"};
    ui::TextBox Number{this, "Number"};
    ui::Label Label2{this, "Label2"};
    ui::MaskEdBox Date{this, "Date"};
    ui::CommandButton Ok{this, "Ok"};
    ui::CommandButton Cancel{this, "Cancel"};
    ui::Timer Timer1{this, "Timer1"};

    // Survives unloads, as a form's own variables do.
    std::vector<std::string> log;
    int loads = 0, unloads = 0, activates = 0, resizes = 0;
    bool trimOnChange = false;
    bool hideOnOk = true;
    bool failLoad = false;
    bool keepLoaded = false;

    static std::string Trimmed(std::string s) {
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    }

  protected:
    void Design() override {
        SetCaption("Enter a number");
        SetBorderStyle(ui::vbFixedDialog);
        SetClientSize(4800, 1560);
        Label1.Move(120, 150, 1335, 255);
        Label1.SetCaption("File &Number:");
        Number.Move(1500, 120, 1935, 285);
        Number.SetMaxLength(20);
        Label2.Move(120, 540, 1335, 255);
        Label2.SetCaption("Movement date:");
        Date.Move(1500, 480, 1215, 285);
        Date.SetMask("##/##/####");
        Ok.Move(3480, 120, 1215, 375);
        Ok.SetCaption("&OK");
        Ok.SetDefault(true);
        Cancel.Move(3480, 600, 1215, 375);
        Cancel.SetCaption("&Cancel");
        Cancel.SetCancel(true);
        Timer1.SetTimerEnabled(false);
    }
    void Form_Load() override {
        ++loads;
        log.push_back("Form_Load");
        if (failLoad) vb::Raise(vb::kFileNotFound);
    }
    void Form_Unload(int& cancel) override {
        ++unloads;
        log.push_back("Form_Unload");
        if (keepLoaded) cancel = 1;
    }
    void Form_Activate() override {
        ++activates;
        log.push_back("Form_Activate");
    }
    void Form_Resize() override {
        ++resizes;
        log.push_back("Form_Resize");
    }
};

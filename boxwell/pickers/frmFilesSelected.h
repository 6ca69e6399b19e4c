// The hidden form that holds the pickers' baskets: lstFilesSelected (the file picker's file keys,
// or the box picker's box numbers) and lstDocsSelected (the document picker's registration
// numbers). It is loaded on first use and never shown.
#pragma once

#include "ui/ui.h"

class frmFilesSelected : public ui::Form {
  public:
    frmFilesSelected();

    // What lstFilesSelected holds: one kind at a time.
    enum class FileEntries { FileKeys, BoxNumbers };
    FileEntries Holds() const { return holds_; }
    void SetHolds(FileEntries kind) { holds_ = kind; }

    // Sorted: the file keys stand by file number, then part.
    ui::ListBox lstFilesSelected{this, "lstFilesSelected", ui::vbMultiSelectNone, ui::Sorting::Sorted};
    // In the order the documents were picked.
    ui::ListBox lstDocsSelected{this, "lstDocsSelected"};

  protected:
    void Design() override;
    void Form_Load() override;
    void Form_Unload(int& cancel) override;

  private:
    FileEntries holds_ = FileEntries::FileKeys;
};

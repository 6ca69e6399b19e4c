#include "selection/Dialogs.h"

#include "selection/BoxSelect.h"
#include "selection/DocSelect.h"
#include "selection/FileSelect.h"

namespace Selection {

namespace {

// Every opening starts from the dialog's design state.
template <class T>
void ShowAfresh() {
    T& dialog = ui::The<T>();
    if (dialog.IsLoaded()) dialog.Unload();
    dialog.Show(ui::vbModal);
}

}  // namespace

void Dialogs::ShowFileSelect() {
    ShowAfresh<FileSelect>();
}

void Dialogs::ShowBoxSelect() {
    ShowAfresh<BoxSelect>();
}

void Dialogs::ShowDocSelect() {
    ShowAfresh<DocSelect>();
}

}  // namespace Selection

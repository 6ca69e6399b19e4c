#include "pickers/Pickers.h"

#include <string>
#include <vector>

#include "pickers/BoxNumberList.h"
#include "pickers/Common.h"
#include "pickers/DocNumberList.h"
#include "pickers/FileNumberList.h"
#include "pickers/SpaceNoList2.h"
#include "pickers/modBxnumlst.h"
#include "pickers/modDnolist.h"
#include "pickers/modFnolist.h"
#include "session/SharedState.h"
#include "session/TextUtils.h"

namespace pickers {

namespace {

class PickersImpl : public contracts::Pickers {
  public:
    void ShowFileNumberList(bool multiSelect) override {
        modFnolist::MultiSelect = multiSelect;
        ui::The<FileNumberList>().Show(ui::vbModal);
    }
    void ShowDocNumberList(bool multiSelect) override {
        modDnolist::MultiSelect = multiSelect;
        ui::The<DocNumberList>().Show(ui::vbModal);
    }
    void ShowBoxNumberList(bool singleBox) override {
        modBxnumlst::SingleBox = singleBox;
        ui::The<BoxNumberList>().Show(ui::vbModal);
    }
    void ShowSpaceNoList2(const contracts::SpacePickerSource& source) override {
        pickers::ShowSpaceNoList2(source);
    }
    void SetAttachedDocsMode(bool attached) override { modDnolist::AttachedDocsMode = attached; }

    std::vector<std::string> FileBasket() override { return modFnolist::SelectedFiles(); }
    std::vector<std::string> DocBasket() override { return modDnolist::SelectedDocs(); }
    void ClearFileSelection() override { modFnolist::ClearFileSelection(); }
    void ClearDocSelection() override { modDnolist::ClearDocSelection(); }

    Fields TakeFilePick() override {
        if (modMain::PickAccepted != 1) return {};
        auto& numbers = modMain::SelectedFileNos;
        auto& parts = modMain::SelectedPartNos;
        numbers.clear();
        parts.clear();
        std::vector<std::string> keys = modFnolist::SelectedFiles();
        const std::size_t picked = keys.size();
        if (keys.empty()) keys.push_back(modMain::PickedValue);
        for (const std::string& key : keys) {
            const std::string k = General::CutOrPad(key, 24);
            numbers.push_back(k.substr(0, 20));
            parts.push_back(k.substr(20, 4));
        }
        Fields f;
        if (picked < 2) {
            f.number = General::RTrim(numbers[0]);
            f.part = General::RTrim(parts[0]);
        } else {
            f.number = modMain::MultipleSelectionMarker;
        }
        modFnolist::ClearFileSelection();
        return f;
    }

    Fields TakeDocPick(std::vector<std::string>& docNos) override {
        if (modMain::PickAccepted != 1) return {};
        docNos.clear();
        std::vector<std::string> keys = modDnolist::SelectedDocs();
        const std::size_t picked = keys.size();
        if (keys.empty()) keys.push_back(modMain::PickedValue);
        for (const std::string& key : keys)
            docNos.push_back(General::CutOrPad(key, 10));
        Fields f;
        f.number = picked > 1 ? std::string(modMain::MultipleSelectionMarker) : General::RTrim(docNos[0]);
        modDnolist::ClearDocSelection();
        return f;
    }
};

}  // namespace

contracts::Pickers& Installation() {
    static PickersImpl impl;
    return impl;
}

}  // namespace pickers

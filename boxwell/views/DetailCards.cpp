#include "views/DetailCards.h"

#include "ui/ui.h"
#include "views/BOXVIEW.h"
#include "views/FIC0.h"
#include "views/LDV0.h"

namespace views {
namespace {

class Cards : public contracts::DetailViews {
  public:
    void ShowFileDetails() override { ui::The<FIC0>().Show(ui::vbModal); }
    void ShowBoxDetails() override { ui::The<BOXVIEW>().Show(ui::vbModal); }
    void ShowDocumentDetails(bool attached) override { ui::The<LDV0>().ShowFor(attached); }
};

}  // namespace

contracts::DetailViews& DetailCards() {
    static Cards cards;
    return cards;
}

}  // namespace views

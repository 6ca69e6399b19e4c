// A selection basket: the picks of one picker in a list box of frmFilesSelected, filled by the
// click rules from the rows the user clicks or moves to.
//
//   Shift  Ctrl  Alt   effect                                               anchor
//   held   held  -     the range from the anchor to the key added           kept
//   held   -     -     emptied, then the range from the anchor to the key   kept
//   -      held  -     the key toggled                                      := key
//   any other state    emptied, then the key added                          := key
//
// The modifier keys are read from the keyboard when a rule runs. A key is held at most once; at
// most kLimit keys are held, an add beyond that is refused and the limit notice comes up once per
// filling up (again only after a removal). Adds are taken only while the picker's multi-selection
// flag is set. Keys compare exactly, letter case and blanks included.
//
// A range covers the table, not the page: it scans the listed records from the lower key to the
// upper one (both in, when listed) and stops beyond the upper key or once the basket is full. The
// limit notice of a range comes after its scan.
//
// UI thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ui {
class ListBox;
}

namespace pickers {

class Basket {
  public:
    struct Setup {
        std::function<ui::ListBox&()> list;  // the basket's list box (touching it loads its form)
        bool* multiSelect = nullptr;         // the picker's flag: adds are taken while it is set
        std::string* anchor = nullptr;       // the key a range runs from
        bool* limitWarned = nullptr;         // the notice was shown since the last removal
        int limit = 1000;
        std::function<void()> notice;  // the limit notice
        // Visits the keys of the listed records from `lower` on (including it), until visit
        // answers false.
        std::function<void(const std::string& lower, const std::function<bool(const std::string&)>& visit)>
            scan;
        std::function<void(const std::string& key)> added;  // optional: after each add
        std::function<void()> removed;  // optional: after a removal, or the emptying of entries
        std::function<void()> emptied;  // optional: after the basket was emptied
    };

    explicit Basket(Setup setup) : s_(std::move(setup)) {}

    // The click rules for one key.
    void Select(const std::string& key);
    // Adds the listed records between the two keys (either order).
    void SelectRange(const std::string& a, const std::string& b);
    void Add(const std::string& key);
    void Remove(const std::string& key);
    // Empties it; emptying a basket that holds entries clears the limit warning.
    void Clear();
    bool IsSelected(const std::string& key) { return Find(key) >= 0; }
    // The entry's index (0-based), or -1.
    int Find(const std::string& key);
    int Count();
    std::vector<std::string> Entries();

  private:
    void Append(const std::string& key);
    void WarnWhenFull();

    Setup s_;
    bool inRange_ = false;  // a range scan runs: its notice waits for its end
};

}  // namespace pickers

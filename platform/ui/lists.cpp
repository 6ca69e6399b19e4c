// List box and list view.
#include <QAbstractListModel>
#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTreeView>
#include <algorithm>

#include "ui/controls.h"
#include "ui/form.h"
#include "ui/metrics.h"
#include "ui/text1252.h"
#include "ui/widgets_p.h"
#include "vb/error.h"
#include "vb/text1252.h"

namespace ui {

// ---- List box ----------------------------------------------------------------------------------

// The lines of a list box; the model is the authority for their bytes.
class LinesModel : public QAbstractListModel {
  public:
    using QAbstractListModel::QAbstractListModel;
    std::vector<std::string> lines;

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(lines.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        return ToQString(lines[static_cast<std::size_t>(index.row())]);
    }
    void Insert(int row, const std::string& line) {
        beginInsertRows(QModelIndex(), row, row);
        lines.insert(lines.begin() + row, line);
        endInsertRows();
    }
    void Remove(int row) {
        beginRemoveRows(QModelIndex(), row, row);
        lines.erase(lines.begin() + row);
        endRemoveRows();
    }
    void Clear() {
        beginResetModel();
        lines.clear();
        endResetModel();
    }
    void Set(int row, const std::string& line) {
        lines[static_cast<std::size_t>(row)] = line;
        const QModelIndex i = index(row);
        emit dataChanged(i, i);
    }
};

// Paints lines with their tab characters aligned at the list's tab stops.
class TabStopDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    std::vector<int> stopsPx;  // empty: every 32 dialog units

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        const QString text = o.text;
        if (!text.contains(QChar('\t'))) return QStyledItemDelegate::paint(p, option, index);
        o.text.clear();
        const QWidget* w = o.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
        const QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &o, w).adjusted(2, 0, 0, 0);
        QTextLayout layout(text, o.font);
        QTextOption to;
        QList<QTextOption::Tab> tabs;
        for (int s : stopsPx)
            tabs.append(QTextOption::Tab(s, QTextOption::LeftTab));
        to.setTabs(tabs);
        to.setTabStopDistance(DialogUnitsToPixels(o.font, 32));
        to.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(to);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid()) line.setLineWidth(1e6);
        layout.endLayout();
        p->save();
        p->setClipRect(r);
        const bool selected = o.state & QStyle::State_Selected;
        p->setPen(o.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        layout.draw(p,
                    QPointF(r.left(), r.top() + (r.height() - (line.isValid() ? line.height() : 0)) / 2.0));
        p->restore();
    }
};

// A list that does not make a line current just because it got the focus.
class LinesView : public QListView {
  public:
    using QListView::QListView;

  protected:
    void focusInEvent(QFocusEvent* e) override {
        const bool hadCurrent = currentIndex().isValid();
        QListView::focusInEvent(e);
        if (!hadCurrent && currentIndex().isValid() && selectionModel())
            selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
};

QWidget* ListBox::CreateWidget(QWidget* parent) {
    auto* v = new VbWidget<LinesView>(this, parent);
    view_ = v;
    model_ = new LinesModel(v);
    delegate_ = new TabStopDelegate(v);
    v->setModel(model_);
    v->setItemDelegate(delegate_);
    v->setUniformItemSizes(true);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSelectionMode(multiSelect_ == vbMultiSelectSimple     ? QAbstractItemView::MultiSelection
                        : multiSelect_ == vbMultiSelectExtended ? QAbstractItemView::ExtendedSelection
                                                                : QAbstractItemView::SingleSelection);
    changed_ = false;
    auto mark = [this, v] {
        if (view_ == v) changed_ = true;
    };
    QObject::connect(v->selectionModel(), &QItemSelectionModel::selectionChanged, v, mark);
    QObject::connect(v->selectionModel(), &QItemSelectionModel::currentChanged, v, mark);
    return v;
}

void ListBox::Detach() {
    view_ = nullptr;
    model_ = nullptr;
    delegate_ = nullptr;
    Control::Detach();
}

void ListBox::AfterUserInput(Input) {
    if (!changed_) return;
    changed_ = false;
    Click();
}

void ListBox::CheckIndex(int index) {
    if (index < 0 || index >= ListCount()) vb::Raise(vb::kInvalidPropertyIndex);
}

void ListBox::AddItem(const std::string& line, int index) {
    EnsureWidget();
    const int count = static_cast<int>(model_->lines.size());
    if (index < -1 || index > count) vb::Raise(vb::kInvalidProcedureCall);
    if (count >= kCapacity) vb::Raise(vb::kOutOfMemory);
    int row = index < 0 ? count : index;
    if (sorted_) {
        // Letter case ignored; a line goes after the lines that sort equal to it.
        const std::string key = vb::Upper1252(line);
        const auto it =
            std::upper_bound(model_->lines.begin(), model_->lines.end(), key,
                             [](const std::string& k, const std::string& l) { return k < vb::Upper1252(l); });
        row = static_cast<int>(it - model_->lines.begin());
    }
    model_->Insert(row, line);
    changed_ = false;
}

void ListBox::RemoveItem(int index) {
    EnsureWidget();
    if (index < 0 || index >= ListCount()) vb::Raise(vb::kInvalidProcedureCall);
    model_->Remove(index);
    changed_ = false;
}

void ListBox::Clear() {
    EnsureWidget();
    model_->Clear();
    view_->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
    changed_ = false;
}

std::string ListBox::List(int index) {
    EnsureWidget();
    if (index < -1) vb::Raise(vb::kInvalidPropertyIndex);
    if (index == -1) {
        const int current = ListIndex();
        return current < 0 ? std::string() : model_->lines[static_cast<std::size_t>(current)];
    }
    return index < ListCount() ? model_->lines[static_cast<std::size_t>(index)] : std::string();
}

void ListBox::SetList(int index, const std::string& line) {
    EnsureWidget();
    CheckIndex(index);
    model_->Set(index, line);
}

int ListBox::ListCount() {
    EnsureWidget();
    return static_cast<int>(model_->lines.size());
}

int ListBox::ListIndex() {
    EnsureWidget();
    const QModelIndex i = view_->selectionModel()->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void ListBox::SetListIndex(int index) {
    EnsureWidget();
    if (index < -1 || index >= ListCount()) vb::Raise(vb::kInvalidPropertyValue);
    QItemSelectionModel* sel = view_->selectionModel();
    const QModelIndex i = index < 0 ? QModelIndex() : model_->index(index);
    if (multiSelect_ == vbMultiSelectNone) {
        if (i.isValid())
            sel->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
        else
            sel->setCurrentIndex(i, QItemSelectionModel::Clear);
    } else {
        sel->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
    }
    if (i.isValid()) view_->scrollTo(i);
    changed_ = false;
}

bool ListBox::Selected(int index) {
    EnsureWidget();
    CheckIndex(index);
    return view_->selectionModel()->isSelected(model_->index(index));
}

void ListBox::SetSelected(int index, bool selected) {
    EnsureWidget();
    CheckIndex(index);
    if (multiSelect_ == vbMultiSelectNone) {
        if (selected)
            SetListIndex(index);
        else if (ListIndex() == index)
            SetListIndex(-1);
        return;
    }
    view_->selectionModel()->select(model_->index(index),
                                    selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
    changed_ = false;
}

void ListBox::SetSelected(const std::vector<int>& indexes, bool selected) {
    EnsureWidget();
    for (int i : indexes)
        CheckIndex(i);
    if (multiSelect_ == vbMultiSelectNone) {
        for (int i : indexes)
            SetSelected(i, selected);
        return;
    }
    // Runs of adjacent lines as one range each: the selection model keeps ranges as it is given
    // them, and looks through all of them on every change and every question.
    std::vector<int> rows = indexes;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QItemSelection ranges;
    for (std::size_t from = 0; from < rows.size();) {
        std::size_t to = from;
        while (to + 1 < rows.size() && rows[to + 1] == rows[to] + 1)
            ++to;
        ranges.select(model_->index(rows[from]), model_->index(rows[to]));
        from = to + 1;
    }
    if (ranges.isEmpty()) return;
    view_->selectionModel()->select(ranges,
                                    selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
    changed_ = false;
}

int ListBox::SelCount() {
    EnsureWidget();
    return static_cast<int>(view_->selectionModel()->selectedIndexes().size());
}

int ListBox::TopIndex() {
    EnsureWidget();
    const QModelIndex i = view_->indexAt(QPoint(1, 1));
    return i.isValid() ? i.row() : 0;
}

void ListBox::SetTabStops(const std::vector<int>& dialogUnits) {
    EnsureWidget();
    delegate_->stopsPx.clear();
    for (int d : dialogUnits)
        delegate_->stopsPx.push_back(DialogUnitsToPixels(Font(), d));
    view_->viewport()->update();
}

// ---- List view ---------------------------------------------------------------------------------

struct ListRow {
    std::string key, text;
    std::vector<std::string> sub;
};

struct ListColumn {
    std::string key, text;
    double widthTwips = 0;
    int widthPx = 0;
};

class RowsModel : public QAbstractTableModel {
  public:
    using QAbstractTableModel::QAbstractTableModel;
    std::vector<ListRow> rows;
    std::vector<ListColumn> columns;

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows.size());
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(columns.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        return ToQString(Cell(index.row(), index.column()));
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount({}))
            return {};
        return ToQString(columns[static_cast<std::size_t>(section)].text);
    }
    std::string Cell(int row, int column) const {
        const ListRow& r = rows[static_cast<std::size_t>(row)];
        if (column == 0) return r.text;
        const auto j = static_cast<std::size_t>(column - 1);
        return j < r.sub.size() ? r.sub[j] : std::string();
    }
    void SetCell(int row, int column, const std::string& text) {
        ListRow& r = rows[static_cast<std::size_t>(row)];
        if (column == 0) {
            r.text = text;
        } else {
            const auto j = static_cast<std::size_t>(column - 1);
            if (r.sub.size() <= j) r.sub.resize(j + 1);
            r.sub[j] = text;
        }
        const QModelIndex i = index(row, column);
        emit dataChanged(i, i);
    }
    void InsertRow(int row, ListRow r) {
        beginInsertRows(QModelIndex(), row, row);
        rows.insert(rows.begin() + row, std::move(r));
        endInsertRows();
    }
    void ClearRows() {
        if (rows.empty()) return;
        beginRemoveRows(QModelIndex(), 0, static_cast<int>(rows.size()) - 1);
        rows.clear();
        endRemoveRows();
    }
    void InsertColumn(int column, ListColumn c) {
        beginInsertColumns(QModelIndex(), column, column);
        columns.insert(columns.begin() + column, std::move(c));
        endInsertColumns();
    }
    void ClearColumns() {
        beginResetModel();
        columns.clear();
        endResetModel();
    }
};

// Draws the rows as the list's owner has them picked, where it keeps picks of its own.
class ShownSelectionDelegate : public QStyledItemDelegate {
  public:
    ShownSelectionDelegate(ListView* list, QObject* parent) : QStyledItemDelegate(parent), list_(list) {}

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!list_->picked_) return;
        const std::optional<bool> picked = list_->picked_(index.row() + 1);
        if (!picked) return;
        if (*picked)
            option->state |= QStyle::State_Selected;
        else
            option->state &= ~QStyle::State_Selected;
    }

  private:
    ListView* list_;  // outlives its widgets
};

QWidget* ListView::CreateWidget(QWidget* parent) {
    auto* v = new VbWidget<QTreeView>(this, parent);
    view_ = v;
    model_ = new RowsModel(v);
    v->setModel(model_);
    v->setItemDelegate(new ShownSelectionDelegate(this, v));
    v->setRootIsDecorated(false);
    v->setItemsExpandable(false);
    v->setUniformRowHeights(true);
    v->setAllColumnsShowFocus(true);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(multiSelect_ ? QAbstractItemView::ExtendedSelection
                                     : QAbstractItemView::SingleSelection);
    v->header()->setSectionsMovable(true);
    v->header()->setStretchLastSection(false);
    v->header()->setSectionResizeMode(QHeaderView::Interactive);
    return v;
}

void ListView::Detach() {
    view_ = nullptr;
    model_ = nullptr;
    Control::Detach();
}

void ListView::AfterUserInput(Input input) {
    if (input == Input::Release) Click();
}

void ListView::CheckColumn(int column) {
    EnsureWidget();
    if (column < 1 || column > ColumnCount()) vb::Raise(vb::kIndexOutOfBounds);
}

void ListView::CheckItem(int index) {
    EnsureWidget();
    if (index < 1 || index > ItemCount()) vb::Raise(vb::kIndexOutOfBounds);
}

int ListView::AddColumn(const std::string& key, const std::string& text, double widthTwips, int index) {
    EnsureWidget();
    const int count = ColumnCount();
    if (index != -1 && (index < 1 || index > count + 1)) vb::Raise(vb::kIndexOutOfBounds);
    const int column = index < 0 ? count : index - 1;
    ListColumn c{key, text, widthTwips, TwipsToPixelsX(widthTwips)};
    model_->InsertColumn(column, c);
    view_->header()->resizeSection(column, c.widthPx);
    return column + 1;
}

void ListView::ClearColumns() {
    EnsureWidget();
    model_->ClearColumns();
}

int ListView::ColumnCount() {
    EnsureWidget();
    return static_cast<int>(model_->columns.size());
}

std::string ListView::ColumnKey(int column) {
    CheckColumn(column);
    return model_->columns[static_cast<std::size_t>(column - 1)].key;
}

std::string ListView::ColumnText(int column) {
    CheckColumn(column);
    return model_->columns[static_cast<std::size_t>(column - 1)].text;
}

void ListView::SetColumnText(int column, const std::string& text) {
    CheckColumn(column);
    model_->columns[static_cast<std::size_t>(column - 1)].text = text;
    emit model_->headerDataChanged(Qt::Horizontal, column - 1, column - 1);
}

double ListView::ColumnWidth(int column) {
    CheckColumn(column);
    const ListColumn& c = model_->columns[static_cast<std::size_t>(column - 1)];
    const int px = view_->header()->sectionSize(column - 1);
    return px == c.widthPx ? c.widthTwips : PixelsToTwipsX(px);
}

void ListView::SetColumnWidth(int column, double twips) {
    CheckColumn(column);
    if (twips < 0) vb::Raise(vb::kInvalidPropertyValue);
    ListColumn& c = model_->columns[static_cast<std::size_t>(column - 1)];
    c.widthTwips = twips;
    c.widthPx = TwipsToPixelsX(twips);
    view_->header()->resizeSection(column - 1, c.widthPx);
}

int ListView::ColumnPosition(int column) {
    CheckColumn(column);
    return view_->header()->visualIndex(column - 1) + 1;
}

void ListView::SetColumnPosition(int column, int position) {
    CheckColumn(column);
    if (position < 1 || position > ColumnCount()) vb::Raise(vb::kInvalidPropertyValue);
    QHeaderView* h = view_->header();
    h->moveSection(h->visualIndex(column - 1), position - 1);
}

ListItem ListView::AddItem(const std::string& key, const std::string& text, int index) {
    EnsureWidget();
    const int count = ItemCount();
    if (index != -1 && (index < 1 || index > count + 1)) vb::Raise(vb::kIndexOutOfBounds);
    if (!key.empty() && FindKey(key) != 0) vb::Raise(35602, "Key is not unique in collection");
    const int row = index < 0 ? count : index - 1;
    model_->InsertRow(row, ListRow{key, text, {}});
    if (count == 0) {
        // A list that was empty selects its first item, as the pickers rely on.
        view_->selectionModel()->setCurrentIndex(
            model_->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    return ListItem(*this, row + 1);
}

void ListView::ClearItems() {
    EnsureWidget();
    model_->ClearRows();
    view_->selectionModel()->clear();
}

int ListView::ItemCount() {
    EnsureWidget();
    return static_cast<int>(model_->rows.size());
}

ListItem ListView::Item(int index) {
    CheckItem(index);
    return ListItem(*this, index);
}

int ListView::FindKey(const std::string& key) {
    EnsureWidget();
    for (std::size_t i = 0; i < model_->rows.size(); ++i) {
        if (model_->rows[i].key == key) return static_cast<int>(i) + 1;
    }
    return 0;
}

int ListView::SelectedItem() {
    EnsureWidget();
    QItemSelectionModel* sel = view_->selectionModel();
    const QModelIndex current = sel->currentIndex();
    if (current.isValid() && sel->isRowSelected(current.row(), QModelIndex())) return current.row() + 1;
    const QModelIndexList rows = sel->selectedRows();
    if (rows.isEmpty()) return 0;
    int first = rows.first().row();
    for (const QModelIndex& r : rows)
        first = std::min(first, r.row());
    return first + 1;
}

void ListView::SetSelectedItem(int index) {
    EnsureWidget();
    if (index == 0) {
        view_->selectionModel()->clearSelection();
        return;
    }
    CheckItem(index);
    view_->selectionModel()->setCurrentIndex(model_->index(index - 1, 0),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ListView::SetShownSelection(std::function<std::optional<bool>(int index)> picked) {
    picked_ = std::move(picked);
    if (view_) view_->viewport()->update();
}

bool ListView::ItemShownSelected(int index) {
    CheckItem(index);
    if (picked_) {
        if (const std::optional<bool> picked = picked_(index)) return *picked;
    }
    return ItemSelected(index);
}

int ListView::SelCount() {
    EnsureWidget();
    return static_cast<int>(view_->selectionModel()->selectedRows().size());
}

std::string ListView::Cell(int index, int column) {
    CheckItem(index);
    return model_->Cell(index - 1, column);
}

void ListView::SetCell(int index, int column, const std::string& text) {
    CheckItem(index);
    if (column < 0) vb::Raise(vb::kIndexOutOfBounds);
    model_->SetCell(index - 1, column, text);
}

bool ListView::ItemSelected(int index) {
    CheckItem(index);
    return view_->selectionModel()->isRowSelected(index - 1, QModelIndex());
}

void ListView::SetItemSelected(int index, bool selected) {
    CheckItem(index);
    QItemSelectionModel* sel = view_->selectionModel();
    const QModelIndex i = model_->index(index - 1, 0);
    if (!selected) {
        sel->select(i, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        return;
    }
    if (multiSelect_) {
        sel->select(i, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        sel->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
    } else {
        sel->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    view_->scrollTo(i);
}

std::string ListItem::Key() const {
    list_->CheckItem(index_);
    return list_->model_->rows[static_cast<std::size_t>(index_ - 1)].key;
}
std::string ListItem::Text() const {
    return list_->Cell(index_, 0);
}
void ListItem::SetText(const std::string& text) const {
    list_->SetCell(index_, 0, text);
}
std::string ListItem::SubItems(int j) const {
    return list_->Cell(index_, j);
}
void ListItem::SetSubItems(int j, const std::string& text) const {
    list_->SetCell(index_, j, text);
}
bool ListItem::Selected() const {
    return list_->ItemSelected(index_);
}
void ListItem::SetSelected(bool selected) const {
    list_->SetItemSelected(index_, selected);
}

}  // namespace ui

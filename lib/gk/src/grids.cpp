// Grid controls: a QTableWidget whose columns come from a row-template dialog. Check cells use the
// item's check role and option cells a delegate that makes a combo box only while a cell is edited,
// so no cell owns a widget. Cell moves and check clicks become field-change messages of the grid.
#include "gk_state.hpp"

#include <cmath>

#include "gk/grids.hpp"
#include "math/fortran_format.hpp"

namespace gk {

using namespace detail;

namespace {

// An option cell without this role reads as 0, which stands for nothing chosen; real items
// therefore count from 1.
constexpr int Option_Role = Qt::UserRole + 1; // 1-based item index of an option cell
constexpr int State_Role = Qt::UserRole + 2;  // the cell's own state (absent: its column's)
// The two Kept roles work as a pair: grid_get_real gives the stored number back while the kept
// text still equals the cell's text. So 0.6666667 shown as 0.67 reads back as 0.6666667, but once
// the user types 0.68 the texts differ and the text is parsed.
constexpr int Kept_Text_Role = Qt::UserRole + 3;  // the text grid_put_real showed
constexpr int Kept_Value_Role = Qt::UserRole + 4; // and the number it showed

// One table column, built from one control of the row template. state applies to cells that carry
// no State_Role of their own. items is read each time an option editor opens, so a replaced list
// shows at the next edit.
struct Column {
    Control res;
    Cell_Kind kind = Cell_Kind::Text;
    std::vector<std::string> items;
    int state = Enabled;
};

// What is kept per grid beside the table widget. cols has one entry per table column, hidden ones
// included, so the 1-based column col is cols[col - 1]. limit caps the row count and stays at
// 10000 unless the template gives a positive row_limit.
struct Grid {
    int dialog = 0, field = 0;
    int limit = 10000;
    std::vector<Column> cols;
};

// Keyed by widget address: make_grid adds the entry and the widget's destroyed signal removes it.
// Map nodes do not move when other grids come and go, so a Grid pointer held in a Target stays
// valid while its table lives.
std::map<const QTableWidget*, Grid>& grids() {
    static std::map<const QTableWidget*, Grid> g;
    return g;
}

// Groups control kinds by how a cell stores and edits its value. Whatever has no case of its own,
// Read_Only included, becomes Text, so flags_for has to look at res.kind to keep read-only cells
// from being edited.
Cell_Kind kind_of(Control_Kind k) {
    switch (k) {
    case Control_Kind::Integer:
    case Control_Kind::Spinner: return Cell_Kind::Integer;
    case Control_Kind::Real: return Cell_Kind::Real;
    case Control_Kind::Check_Box: return Cell_Kind::Check;
    case Control_Kind::Combo:
    case Control_Kind::Option_List: return Cell_Kind::Option;
    default: return Cell_Kind::Text;
    }
}

// Option cells are edited in a combo box made on demand; hidden cells are not drawn.
class Delegate : public QStyledItemDelegate {
public:
    // Holds the table's address and not its columns, which are looked up in grids() at each edit.
    // This is why make_grid can create the delegate before the Grid is registered.
    Delegate(const QTableWidget* t, QObject* parent) : QStyledItemDelegate(parent), t_(t) {}

    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        // Only the cell's own state is tested. A column set to Hidden is taken out of view as a
        // whole by setColumnHidden and needs no rule here.
        if (i.data(State_Role).isValid() && i.data(State_Role).toInt() == Hidden) return;
        QStyledItemDelegate::paint(p, o, i);
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const Column* c = column(i.column());
        // An unknown column or another kind gets Qt's own editor. setEditorData and setModelData
        // tell the two sorts apart by casting the editor to QComboBox.
        if (c == nullptr || c->kind != Cell_Kind::Option) return QStyledItemDelegate::createEditor(parent, o, i);
        auto* b = new QComboBox(parent);
        for (const auto& s : c->items) b->addItem(to_qt(s));
        return b;
    }
    void setEditorData(QWidget* e, const QModelIndex& i) const override {
        // The role is 1-based and the combo box 0-based: item 2 selects index 1, and an unset cell
        // gives 0 - 1 = -1, which QComboBox takes as no selection. setModelData adds the 1 back.
        if (auto* b = qobject_cast<QComboBox*>(e)) b->setCurrentIndex(i.data(Option_Role).toInt() - 1);
        else QStyledItemDelegate::setEditorData(e, i);
    }
    void setModelData(QWidget* e, QAbstractItemModel* m, const QModelIndex& i) const override {
        auto* b = qobject_cast<QComboBox*>(e);
        if (b == nullptr) {
            QStyledItemDelegate::setModelData(e, m, i);
            return;
        }
        // Both roles are needed: grid_get_option reads the index, while the display and
        // grid_get_string use the text.
        m->setData(i, b->currentIndex() + 1, Option_Role);
        m->setData(i, b->currentText(), Qt::DisplayRole);
    }

private:
    const Column* column(int c) const {
        auto it = grids().find(t_);
        if (it == grids().end() || c < 0 || c >= static_cast<int>(it->second.cols.size())) return nullptr;
        return &it->second.cols[static_cast<std::size_t>(c)];
    }
    const QTableWidget* t_;
};

// Turns a state into what the user may do. Disabled gives no flags at all; any other state but
// Enabled leaves the cell selectable, yet neither editable nor checkable. grid_user_click_check
// relies on the checkable flag to refuse such cells.
Qt::ItemFlags flags_for(const Column& c, int state) {
    Qt::ItemFlags f = Qt::ItemIsSelectable;
    if (state == Disabled) return Qt::NoItemFlags;
    f |= Qt::ItemIsEnabled;
    if (state != Enabled) return f;
    if (c.kind == Cell_Kind::Check) f |= Qt::ItemIsUserCheckable;
    else if (c.res.kind != Control_Kind::Read_Only) f |= Qt::ItemIsEditable;
    return f;
}

// The cell's own state wins over the column's. A check state is given only where none is set yet,
// so dressing a cell again after a state change keeps its tick; without a first one Qt would draw
// no check box.
void dress(QTableWidgetItem& item, const Column& c) {
    const QVariant own = item.data(State_Role);
    item.setFlags(flags_for(c, own.isValid() ? own.toInt() : c.state));
    if (c.kind == Cell_Kind::Check && !item.data(Qt::CheckStateRole).isValid()) item.setCheckState(Qt::Unchecked);
}

// Fills rows [from, to) with items dressed by their column.
void make_rows(QTableWidget& t, const Grid& g, int from, int to) {
    for (int r = from; r < to; ++r)
        for (int c = 0; c < static_cast<int>(g.cols.size()); ++c) {
            auto* item = new QTableWidgetItem();
            // Dressed before it goes into the table, while its changes cannot yet raise the
            // table's itemChanged.
            dress(*item, g.cols[static_cast<std::size_t>(c)]);
            t.setItem(r, c, item);
        }
}

// Queues one field-change message with 1-based cells, 0 standing for no cell. Nothing is sent
// while st().suppress is above 0, once the dialog is no longer in st().dialogs, or while its
// modal_running is set.
void send_cells(const Grid& g, int left_col, int left_row, int col, int row) {
    if (st().suppress > 0) return;
    auto it = st().dialogs.find(g.dialog);
    if (it == st().dialogs.end() || it->second->modal_running) return;
    note_focus(*it->second, g.field);
    Message m;
    m.type = Field_Changed;
    m.win = g.dialog;
    m.dialog = g.dialog;
    m.value1 = g.field;
    m.value2 = g.field;
    m.cell_left_col = left_col;
    m.cell_left_row = left_row;
    m.cell_entered_col = col;
    m.cell_entered_row = row;
    enqueue(m);
}

// The result of a lookup: both pointers are set or both are null, so the bool test on t covers g
// as well. It owns neither.
struct Target {
    QTableWidget* t = nullptr;
    Grid* g = nullptr;
    explicit operator bool() const { return t != nullptr; }
};

// Three things must hold: field finds the control, its kind is Grid with a QTableWidget behind it,
// and that table is in grids(). If one of the last two fails, the control's kind is reported. The
// caller gets an empty Target in each of these cases and must test it before use.
Target grid_of(int number, const char* call) {
    Field* f = field(number, call);
    if (f == nullptr) return {};
    auto* t = f->res.kind == Control_Kind::Grid ? qobject_cast<QTableWidget*>(f->w) : nullptr;
    auto it = t != nullptr ? grids().find(t) : grids().end();
    if (it == grids().end()) {
        report(std::string(call) + ": control " + std::to_string(number) + " of dialog " +
               std::to_string(st().current_dialog) + " is a " + kind_name(f->res.kind));
        return {};
    }
    return {t, &it->second};
}

std::string where(int number, int col, int row) {
    return "cell (" + std::to_string(col) + ", " + std::to_string(row) + ") of grid " + std::to_string(number) +
           " in dialog " + std::to_string(st().current_dialog);
}

// The item of a cell, after the bounds check; kinds empty accepts any column.
QTableWidgetItem* cell(Target& g, int number, int col, int row, const char* call,
                       std::initializer_list<Cell_Kind> kinds = {}) {
    // col and row are 1-based. columnCount equals cols.size(), as grid_columns hides columns and
    // does not remove them; passing this check therefore also makes the index into cols valid, and
    // hidden columns stay addressable.
    if (col < 1 || col > g.t->columnCount() || row < 1 || row > g.t->rowCount()) {
        report(std::string(call) + ": " + where(number, col, row) + " is outside the grid (" +
               std::to_string(g.t->columnCount()) + " columns, " + std::to_string(g.t->rowCount()) + " rows)");
        return nullptr;
    }
    const Column& c = g.g->cols[static_cast<std::size_t>(col - 1)];
    bool fits = kinds.size() == 0;
    for (Cell_Kind k : kinds) fits = fits || k == c.kind;
    if (!fits) {
        report(std::string(call) + ": column " + std::to_string(col) + " of grid " + std::to_string(number) +
               " holds " + kind_name(c.res.kind) + " cells");
        return nullptr;
    }
    QTableWidgetItem* item = g.t->item(row - 1, col - 1);
    // A slot without an item gets a dressed one here, so callers, the reading ones too, need no
    // special case for an empty slot inside the grid.
    if (item == nullptr) {
        item = new QTableWidgetItem();
        dress(*item, c);
        g.t->setItem(row - 1, col - 1, item);
    }
    return item;
}

// Makes no range check of its own: col must already lie in 1 to cols.size(), as column_ok or cell
// has established for most callers.
Column& column_of(Target& g, int col) { return g.g->cols[static_cast<std::size_t>(col - 1)]; }

bool column_ok(Target& g, int number, int col, const char* call) {
    if (col >= 1 && col <= static_cast<int>(g.g->cols.size())) return true;
    report(std::string(call) + ": grid " + std::to_string(number) + " has no column " + std::to_string(col));
    return false;
}

// Colours are packed with red in the lowest byte: red 255, green 128, blue 0 is 255 + 256 * 128 =
// 33023, and pack gives that number back. Bits above the lowest 24 are ignored.
QColor packed(int rgb) { return QColor(rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff); }
int pack(const QColor& c) { return c.red() + 256 * c.green() + 65536 * c.blue(); }

} // namespace

namespace detail {

QWidget* make_grid(int dialog, const Control& res, QWidget* parent) {
    auto* t = new QTableWidget(parent);
    Grid g;
    g.dialog = dialog;
    g.field = res.number;
    const Dialog_Resource* tpl = find_dialog_resource(res.grid_template);
    // Without a template the grid is still made and registered, with no columns, so later calls
    // find it and report its cells as outside.
    if (tpl == nullptr) {
        report("dialog " + std::to_string(dialog) + ": grid " + std::to_string(res.number) + " names no row template (" +
               std::to_string(res.grid_template) + ")");
    } else {
        if (tpl->row_limit > 0) g.limit = tpl->row_limit;
        for (const auto& c : tpl->controls) {
            // These two give no column, so column numbers count only the other controls: a
            // template of label, integer, real has the integer as column 1 and the real as column
            // 2.
            if (c.kind == Control_Kind::Label || c.kind == Control_Kind::Group_Box) continue;
            Column col;
            col.res = c;
            col.kind = kind_of(c.kind);
            col.items = c.items;
            g.cols.push_back(std::move(col));
        }
    }
    t->setColumnCount(static_cast<int>(g.cols.size()));
    const int char_w = QFontMetrics(parent->font()).averageCharWidth();
    for (int c = 0; c < static_cast<int>(g.cols.size()); ++c) {
        const Column& col = g.cols[static_cast<std::size_t>(c)];
        t->setHorizontalHeaderItem(c, new QTableWidgetItem(display_text(col.res.text)));
        // never narrower than its heading; the last column takes the width the grid is given
        const int head = t->horizontalHeader()->fontMetrics().horizontalAdvance(display_text(col.res.text)) + 16;
        // A control's width counts characters, and two are added: with char_w 7 a width of 8 wants
        // 7 * 10 = 70 pixels. With no width given, Qt's default section size is wanted.
        const int want = col.res.width > 0 ? char_w * (col.res.width + 2) : t->horizontalHeader()->defaultSectionSize();
        t->setColumnWidth(c, std::max(want, head));
    }
    t->horizontalHeader()->setStretchLastSection(true);
    // Wide enough to show every column (up to a screen's share); the rows scroll.
    int total = 60;
    // The 60 pixels come on top of the columns: widths of 100, 120 and 80 give 360.
    for (int c = 0; c < t->columnCount(); ++c) total += t->columnWidth(c);
    t->setMinimumWidth(std::min(total, 900));
    t->setItemDelegate(new Delegate(t, t));
    t->verticalHeader()->setDefaultSectionSize(QFontMetrics(parent->font()).height() + 6);
    t->setMinimumHeight(200);
    // Registered before the signals are connected and the rows made, because the handlers look the
    // grid up here. g is moved from at this point, so the code below reads the entry again as ref.
    grids()[t] = std::move(g);
    // The handler uses t only as a key: when destroyed is emitted, the table part of the object is
    // already gone.
    QObject::connect(t, &QObject::destroyed, [t]() { grids().erase(t); });
    QObject::connect(t, &QTableWidget::currentCellChanged, [t](int row, int col, int prow, int pcol) {
        auto it = grids().find(t);
        // Qt counts from 0 and gives -1 for no cell, so entering the first cell with none current
        // before sends left (0, 0) and entered (1, 1). When the table is left without a current
        // cell, nothing is sent.
        if (it == grids().end() || row < 0 || col < 0) return;
        send_cells(it->second, pcol + 1, prow + 1, col + 1, row + 1);
    });
    QObject::connect(t, &QTableWidget::itemChanged, [t](QTableWidgetItem* item) {
        auto it = grids().find(t);
        if (it == grids().end() || item->column() >= static_cast<int>(it->second.cols.size())) return;
        // itemChanged is raised for other changes too, such as text and colours, so only check
        // columns pass. The message names the clicked cell as both the one left and the one
        // entered.
        if (it->second.cols[static_cast<std::size_t>(item->column())].kind != Cell_Kind::Check) return;
        send_cells(it->second, item->column() + 1, item->row() + 1, item->column() + 1, item->row() + 1);
    });
    const Grid& ref = grids()[t];
    {
        // The handlers are already connected, so the first filling needs Quiet to pass without
        // messages.
        Quiet q(t);
        const int rows = std::clamp(res.grid_rows, 0, ref.limit);
        t->setRowCount(rows);
        make_rows(*t, ref, 0, rows);
    }
    return t;
}

} // namespace detail

// Too many rows are reported and cut to the limit, and a negative number becomes 0. Going from 5
// to 8 rows fills only indexes 5 to 7, so existing cells keep their contents; going down drops the
// last rows with theirs.
void grid_rows(int number, int rows) {
    Target g = grid_of(number, "grid_rows");
    if (!g) return;
    if (rows > g.g->limit) {
        report("grid_rows: grid " + std::to_string(number) + " of dialog " + std::to_string(st().current_dialog) +
               " asked for " + std::to_string(rows) + " rows, more than its limit of " + std::to_string(g.g->limit));
        rows = g.g->limit;
    }
    rows = std::max(rows, 0);
    const int old = g.t->rowCount();
    Quiet q(g.t);
    g.t->setUpdatesEnabled(false);
    g.t->setRowCount(rows);
    if (rows > old) make_rows(*g.t, *g.g, old, rows);
    g.t->setUpdatesEnabled(true);
}

int grid_row_count(int number) {
    Target g = grid_of(number, "grid_row_count");
    return g ? g.t->rowCount() : 0;
}

// Hides the columns after the given number and keeps their data. With 5 template columns and
// columns = 3, indexes 3 and 4 are hidden; an earlier column is shown unless its own state is
// Hidden.
void grid_columns(int number, int columns) {
    Target g = grid_of(number, "grid_columns");
    if (!g) return;
    const int n = static_cast<int>(g.g->cols.size());
    if (columns < 1 || columns > n) {
        report("grid_columns: grid " + std::to_string(number) + " has " + std::to_string(n) + " template columns, not " +
               std::to_string(columns));
        return;
    }
    for (int c = 0; c < n; ++c)
        g.t->setColumnHidden(c, c >= columns || g.g->cols[static_cast<std::size_t>(c)].state == Hidden);
}

Grid_Info grid_info(int number) {
    Target g = grid_of(number, "grid_info");
    Grid_Info i;
    if (!g) return i;
    i.columns = g.t->columnCount();
    i.rows = g.t->rowCount();
    i.row_limit = g.g->limit;
    // With no current cell Qt gives -1, and current_col and current_row keep their Grid_Info
    // defaults.
    if (g.t->currentRow() >= 0 && g.t->currentColumn() >= 0) {
        i.current_col = g.t->currentColumn() + 1;
        i.current_row = g.t->currentRow() + 1;
    }
    return i;
}

// Text is also the answer for a missing grid or column.
Cell_Kind grid_column_kind(int number, int col) {
    Target g = grid_of(number, "grid_column_kind");
    if (!g || !column_ok(g, number, col, "grid_column_kind")) return Cell_Kind::Text;
    return column_of(g, col).kind;
}

void grid_row_label(int number, int row, std::string_view text) {
    Target g = grid_of(number, "grid_row_label");
    if (!g) return;
    if (row < 1 || row > g.t->rowCount()) {
        report("grid_row_label: grid " + std::to_string(number) + " has no row " + std::to_string(row));
        return;
    }
    g.t->setVerticalHeaderItem(row - 1, new QTableWidgetItem(display_text(text)));
}

void grid_column_label(int number, int col, std::string_view text) {
    Target g = grid_of(number, "grid_column_label");
    if (!g || !column_ok(g, number, col, "grid_column_label")) return;
    g.t->setHorizontalHeaderItem(col - 1, new QTableWidgetItem(display_text(text)));
}

std::string grid_row_label_of(int number, int row) {
    Target g = grid_of(number, "grid_row_label_of");
    if (!g || row < 1 || row > g.t->rowCount()) return {};
    const QTableWidgetItem* h = g.t->verticalHeaderItem(row - 1);
    // A row that was given no label answers with its number, as Qt's header shows it.
    return h != nullptr ? from_qt(h->text()) : std::to_string(row);
}

std::string grid_column_label_of(int number, int col) {
    Target g = grid_of(number, "grid_column_label_of");
    if (!g || col < 1 || col > g.t->columnCount()) return {};
    const QTableWidgetItem* h = g.t->horizontalHeaderItem(col - 1);
    return h != nullptr ? from_qt(h->text()) : std::string();
}

void grid_put_string(int number, int col, int row, std::string_view text) {
    Target g = grid_of(number, "grid_put_string");
    if (!g) return;
    QTableWidgetItem* item = cell(g, number, col, row, "grid_put_string", {Cell_Kind::Text, Cell_Kind::Integer, Cell_Kind::Real});
    if (item == nullptr) return;
    Quiet q(g.t);
    item->setText(to_qt(text));
    // Drops the number kept by grid_put_real. Otherwise, after 3.14159 shown as 3.14, putting the
    // string 3.14 would match the kept text and grid_get_real would still return 3.14159.
    item->setData(Kept_Value_Role, QVariant());
}

std::string grid_get_string(int number, int col, int row) {
    Target g = grid_of(number, "grid_get_string");
    if (!g) return {};
    QTableWidgetItem* item = cell(g, number, col, row, "grid_get_string");
    if (item == nullptr) return {};
    // A check cell holds its value in the check role and not in its text. Other kinds give the
    // text shown, which for a real is the formatted and perhaps shortened one.
    if (column_of(g, col).kind == Cell_Kind::Check) return item->checkState() == Qt::Checked ? "1" : "0";
    return from_qt(item->text());
}

void grid_put_integer(int number, int col, int row, long long value) {
    Target g = grid_of(number, "grid_put_integer");
    if (!g) return;
    QTableWidgetItem* item = cell(g, number, col, row, "grid_put_integer", {Cell_Kind::Integer, Cell_Kind::Text});
    if (item == nullptr) return;
    const Control& c = column_of(g, col).res;
    // Only an Integer column applies the control's range: with imin 0 and imax 100, 250 is stored
    // as 100, while a Text column takes 250 as it is. std::clamp needs imin not above imax.
    if (column_of(g, col).kind == Cell_Kind::Integer) value = std::clamp(value, c.imin, c.imax);
    Quiet q(g.t);
    item->setText(QString::number(value));
    item->setData(Kept_Value_Role, QVariant());
}

// Trouble with a cell is told by st().read_error, which is set here and not cleared. Text that
// does not parse gives 0; a number outside imin to imax sets the flag but is still returned.
long long grid_get_integer(int number, int col, int row) {
    Target g = grid_of(number, "grid_get_integer");
    if (!g) return 0;
    QTableWidgetItem* item = cell(g, number, col, row, "grid_get_integer", {Cell_Kind::Integer, Cell_Kind::Text});
    long long v = 0;
    if (item == nullptr || !parse_integer(item->text(), v)) {
        st().read_error = true;
        return 0;
    }
    const Control& c = column_of(g, col).res;
    if (column_of(g, col).kind == Cell_Kind::Integer && (v < c.imin || v > c.imax)) st().read_error = true;
    return v;
}

void grid_put_real(int number, int col, int row, double value, std::string_view format) {
    Target g = grid_of(number, "grid_put_real");
    if (!g) return;
    QTableWidgetItem* item = cell(g, number, col, row, "grid_put_real", {Cell_Kind::Real, Cell_Kind::Text});
    if (item == nullptr) return;
    const std::string fmt = format.empty() ? column_of(g, col).res.format : std::string(format);
    std::string text = shown_real(value, fmt);
    // A refused format shows asterisks over its width. The number is kept below all the same, so
    // grid_get_real still returns it.
    if (text.empty()) {
        report("grid_put_real: format \"" + fmt + "\" refused for " + where(number, col, row));
        text.assign(static_cast<std::size_t>(format_width(fmt)), '*');
    }
    Quiet q(g.t);
    item->setText(to_qt(text));
    // the number itself, given back while the cell's text is not edited
    item->setData(Kept_Text_Role, to_qt(text));
    // Infinity and NaN are not kept, so for them grid_get_real goes by the text.
    item->setData(Kept_Value_Role, std::isfinite(value) ? QVariant(value) : QVariant());
}

double grid_get_real(int number, int col, int row) {
    Target g = grid_of(number, "grid_get_real");
    if (!g) return 0;
    QTableWidgetItem* item = cell(g, number, col, row, "grid_get_real", {Cell_Kind::Real, Cell_Kind::Integer, Cell_Kind::Text});
    double v = 0;
    if (item != nullptr) {
        // Tried before parsing, as the text may show fewer digits than the number has. An edit by
        // the user leaves both kept roles in place, so comparing the texts is what shows that the
        // number is out of date.
        if (const QVariant kept = item->data(Kept_Value_Role);
            kept.isValid() && item->data(Kept_Text_Role).toString() == item->text())
            return kept.toDouble();
    }
    if (item == nullptr || !parse_real(item->text(), v)) {
        st().read_error = true;
        return 0;
    }
    return v;
}

void grid_put_check(int number, int col, int row, int state) {
    Target g = grid_of(number, "grid_put_check");
    if (!g) return;
    QTableWidgetItem* item = cell(g, number, col, row, "grid_put_check", {Cell_Kind::Check});
    if (item == nullptr) return;
    Quiet q(g.t);
    item->setCheckState(state != 0 ? Qt::Checked : Qt::Unchecked);
}

int grid_get_check(int number, int col, int row) {
    Target g = grid_of(number, "grid_get_check");
    if (!g) return 0;
    QTableWidgetItem* item = cell(g, number, col, row, "grid_get_check", {Cell_Kind::Check});
    return item != nullptr && item->checkState() == Qt::Checked ? 1 : 0;
}

// Element 0 is row 1. Items are read directly and not through cell, so an empty slot counts as 0
// and no item is made for it.
std::vector<int> grid_get_checks(int number, int col) {
    Target g = grid_of(number, "grid_get_checks");
    if (!g || !column_ok(g, number, col, "grid_get_checks")) return {};
    if (column_of(g, col).kind != Cell_Kind::Check) {
        report("grid_get_checks: column " + std::to_string(col) + " of grid " + std::to_string(number) +
               " holds no check cells");
        return {};
    }
    const int rows = g.t->rowCount();
    std::vector<int> out(static_cast<std::size_t>(rows), 0);
    for (int r = 0; r < rows; ++r) {
        const QTableWidgetItem* item = g.t->item(r, col - 1);
        out[static_cast<std::size_t>(r)] = item != nullptr && item->checkState() == Qt::Checked ? 1 : 0;
    }
    return out;
}

void grid_put_option(int number, int col, int row, int index) {
    Target g = grid_of(number, "grid_put_option");
    if (!g) return;
    QTableWidgetItem* item = cell(g, number, col, row, "grid_put_option", {Cell_Kind::Option});
    if (item == nullptr) return;
    const auto& items = column_of(g, col).items;
    // 0 is allowed and empties the choice. With items A, B and C, index 2 stores 2 and shows B,
    // and index 4 is refused with the cell unchanged.
    if (index < 0 || index > static_cast<int>(items.size())) {
        report("grid_put_option: item " + std::to_string(index) + " of " + where(number, col, row) + " is outside its " +
               std::to_string(items.size()) + " items");
        return;
    }
    Quiet q(g.t);
    item->setData(Option_Role, index);
    item->setText(index > 0 ? to_qt(items[static_cast<std::size_t>(index - 1)]) : QString());
}

int grid_get_option(int number, int col, int row) {
    Target g = grid_of(number, "grid_get_option");
    if (!g) return 0;
    QTableWidgetItem* item = cell(g, number, col, row, "grid_get_option", {Cell_Kind::Option});
    return item != nullptr ? item->data(Option_Role).toInt() : 0;
}

// col 0 stands for every option column. Only the lists change: cells already set keep their index
// and their copied text until they are put again or edited.
void grid_option_items(int number, int col, const std::vector<std::string>& items) {
    Target g = grid_of(number, "grid_option_items");
    if (!g) return;
    if (col != 0 && !column_ok(g, number, col, "grid_option_items")) return;
    if (col != 0 && column_of(g, col).kind != Cell_Kind::Option) {
        report("grid_option_items: column " + std::to_string(col) + " of grid " + std::to_string(number) +
               " holds no option cells");
        return;
    }
    for (int c = 1; c <= static_cast<int>(g.g->cols.size()); ++c)
        if ((col == 0 || c == col) && column_of(g, c).kind == Cell_Kind::Option) column_of(g, c).items = items;
}

// Removes the text, the choice, the kept number and the tick. The cell's own state and its colours
// stay.
void grid_clear_cell(int number, int col, int row) {
    Target g = grid_of(number, "grid_clear_cell");
    if (!g) return;
    QTableWidgetItem* item = cell(g, number, col, row, "grid_clear_cell");
    if (item == nullptr) return;
    Quiet q(g.t);
    item->setText(QString());
    item->setData(Option_Role, QVariant());
    item->setData(Kept_Value_Role, QVariant());
    if (column_of(g, col).kind == Cell_Kind::Check) item->setCheckState(Qt::Unchecked);
}

void grid_delete_rows(int number, int first, int count) {
    Target g = grid_of(number, "grid_delete_rows");
    if (!g) return;
    // With 10 rows, first 8 and count 3 end at 8 + 3 - 1 = 10 and pass, while count 4 ends at 11
    // and is refused as a whole, with no row deleted.
    if (first < 1 || count < 0 || first + count - 1 > g.t->rowCount()) {
        report("grid_delete_rows: rows " + std::to_string(first) + " to " + std::to_string(first + count - 1) +
               " of grid " + std::to_string(number) + " are not all in its " + std::to_string(g.t->rowCount()) + " rows");
        return;
    }
    Quiet q(g.t);
    auto* m = g.t->model();
    m->removeRows(first - 1, count);
}

// A negative colour removes the role, so the cell falls back to the table's own colour and the
// matching read call gives -1.
void grid_cell_colour(int number, int col, int row, int foreground, int background) {
    Target g = grid_of(number, "grid_cell_colour");
    if (!g) return;
    QTableWidgetItem* item = cell(g, number, col, row, "grid_cell_colour");
    if (item == nullptr) return;
    Quiet q(g.t);
    item->setData(Qt::ForegroundRole, foreground < 0 ? QVariant() : QVariant(QBrush(packed(foreground))));
    item->setData(Qt::BackgroundRole, background < 0 ? QVariant() : QVariant(QBrush(packed(background))));
}

int grid_cell_foreground(int number, int col, int row) {
    Target g = grid_of(number, "grid_cell_foreground");
    QTableWidgetItem* item = g ? cell(g, number, col, row, "grid_cell_foreground") : nullptr;
    if (item == nullptr || !item->data(Qt::ForegroundRole).isValid()) return -1;
    return pack(item->foreground().color());
}

int grid_cell_background(int number, int col, int row) {
    Target g = grid_of(number, "grid_cell_background");
    QTableWidgetItem* item = g ? cell(g, number, col, row, "grid_cell_background") : nullptr;
    if (item == nullptr || !item->data(Qt::BackgroundRole).isValid()) return -1;
    return pack(item->background().color());
}

void grid_column_state(int number, int col, int state) {
    Target g = grid_of(number, "grid_column_state");
    if (!g || !column_ok(g, number, col, "grid_column_state")) return;
    if (state < Disabled || state > Hidden) {
        report("grid_column_state: state " + std::to_string(state) + " for column " + std::to_string(col));
        return;
    }
    Column& c = column_of(g, col);
    c.state = state;
    Quiet q(g.t);
    // Flags live in each item, so the existing ones must be dressed again. A cell with its own
    // state keeps that state.
    for (int r = 0; r < g.t->rowCount(); ++r)
        if (QTableWidgetItem* item = g.t->item(r, col - 1)) dress(*item, c);
    g.t->setColumnHidden(col - 1, state == Hidden);
}

void grid_cell_state(int number, int col, int row, int state) {
    Target g = grid_of(number, "grid_cell_state");
    if (!g) return;
    QTableWidgetItem* item = cell(g, number, col, row, "grid_cell_state");
    if (item == nullptr) return;
    if (state < Disabled || state > Hidden) {
        report("grid_cell_state: state " + std::to_string(state) + " for " + where(number, col, row));
        return;
    }
    Quiet q(g.t);
    // Stored before dress, which reads it back. From here on the cell's flags no longer follow its
    // column's state.
    item->setData(State_Role, state);
    dress(*item, column_of(g, col));
}

// Disabled is also the answer when there is no such grid or cell.
int grid_cell_state_of(int number, int col, int row) {
    Target g = grid_of(number, "grid_cell_state_of");
    QTableWidgetItem* item = g ? cell(g, number, col, row, "grid_cell_state_of") : nullptr;
    if (item == nullptr) return Disabled;
    const QVariant own = item->data(State_Role);
    return own.isValid() ? own.toInt() : column_of(g, col).state;
}

void grid_set_current(int number, int col, int row) {
    Target g = grid_of(number, "grid_set_current");
    if (!g || cell(g, number, col, row, "grid_set_current") == nullptr) return;
    // A move made by the program sends no message; grid_user_enter makes the same move without
    // Quiet and does.
    Quiet q(g.t);
    g.t->setCurrentCell(row - 1, col - 1);
}

namespace {

// Runs a user action on a grid of any dialog, the current dialog kept.
template <class F>
void as_user(int dialog_number, int number, int col, int row, const char* call, F action) {
    // The lookup works on the current dialog, so that is switched for grid_of and cell only and
    // put back before action runs; signal handlers then see the caller's dialog. An unknown dialog
    // number returns before the switch.
    State& s = st();
    const int keep = s.current_dialog;
    if (detail::dialog(dialog_number, call) == nullptr) return;
    s.current_dialog = dialog_number;
    Target g = grid_of(number, call);
    QTableWidgetItem* item = g ? cell(g, number, col, row, call) : nullptr;
    s.current_dialog = keep;
    if (item != nullptr) action(*g.t, *item, column_of(g, col));
}

} // namespace

void grid_user_enter(int dialog_number, int number, int col, int row) {
    // The message comes from the currentCellChanged handler, so entering the cell that is already
    // current sends none.
    as_user(dialog_number, number, col, row, "grid_user_enter",
            [&](QTableWidget& t, QTableWidgetItem&, const Column&) { t.setCurrentCell(row - 1, col - 1); });
}

void grid_user_click_check(int dialog_number, int number, int col, int row) {
    as_user(dialog_number, number, col, row, "grid_user_click_check",
            [&](QTableWidget& t, QTableWidgetItem& item, const Column& c) {
                if (c.kind != Cell_Kind::Check) {
                    report("grid_user_click_check: column " + std::to_string(col) + " of grid " +
                           std::to_string(number) + " holds no check cells");
                    return;
                }
                if (!(item.flags() & Qt::ItemIsUserCheckable)) return; // read-only or disabled
                {
                    Quiet q(&t); // the move itself is part of the click, not a message of its own
                    t.setCurrentCell(row - 1, col - 1);
                }
                // Done after the Quiet block has ended: the itemChanged raised by this toggle is
                // what sends the message.
                item.setCheckState(item.checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            });
}

} // namespace gk

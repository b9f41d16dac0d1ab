// Field puts and gets on the current dialog. Programmatic puts send no messages; a read of an empty
// or unreadable number sets the last-error state and gives 0, as the dialogs' OK checks expect.
#include "gk_state.hpp"

#include <QButtonGroup>

#include <cerrno>
#include <cmath>
#include <cctype>
#include <cstdlib>

#include "math/number_scanning.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"

namespace gk {

using namespace detail;

namespace {

using K = Control_Kind;

// The guard in front of nearly every put and get. The callers cast the widget by its kind without
// a further check, so the kinds listed must match those casts. A control of another kind is
// reported under the caller's name and gives null, which callers turn into no action or a neutral
// value.
Field* typed(int number, const char* call, std::initializer_list<K> kinds) {
    Field* f = field(number, call);
    if (f == nullptr) return nullptr;
    for (K k : kinds)
        if (f->res.kind == k) return f;
    report(std::string(call) + ": control " + std::to_string(number) + " of dialog " +
           std::to_string(st().current_dialog) + " is a " + kind_name(f->res.kind));
    return nullptr;
}

// The reads here set the flag and never clear it, so one bad field in a series is still noticed
// after later good ones.
void read_fault() { st().read_error = true; }

} // namespace

namespace detail {

// Strict number reading: the whole trimmed text, Fortran's D exponent accepted.
bool parse_real(const QString& text, double& v) {
    const std::string t = Tessera::trim_both(from_qt(text));
    return TSML_Text_Tools::Read_Number_Word(t, v) == TSML_Text_Tools::Number_Word::number;
}

bool parse_integer(const QString& text, long long& v) {
    const std::string t = Tessera::trim_both(from_qt(text));
    if (t.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not reset it on success, so an old ERANGE would
    // condemn a good number.
    errno = 0;
    v = std::strtoll(t.c_str(), &end, 10);
    // The whole text must be used up: "12a" and "1.5" stop early and fail, and a number beyond
    // long long fails by ERANGE. v may then hold a partial value such as 12, so callers must look
    // at the result first.
    return end != nullptr && *end == '\0' && errno != ERANGE;
}

// Writes value by the format, then adds decimals if the text lies more than half a percent off.
// With F6.2, 0.0123 gives 0.01, which is too far off; 0.012 is as well; 0.0123 fits and is
// returned. An empty result means that the format was refused.
std::string shown_real(double value, std::string_view format) {
    const Tessera::Format_Result r = Tessera::write_format(format, {value});
    if (!r.ok || r.records.empty()) return {};
    std::string text = r.records.front();
    // a single Fw.d edit, with or without its parentheses
    std::string_view f = format;
    while (!f.empty() && (f.front() == ' ' || f.front() == '(')) f.remove_prefix(1);
    while (!f.empty() && (f.back() == ' ' || f.back() == ')')) f.remove_suffix(1);
    // d below 0 means that the format is not a plain Fw.d, in which case the text is left as the
    // format wrote it.
    int w = 0, d = -1;
    // Four characters are the least a plain edit can have, as in F6.2; the dot must also leave
    // room for a width.
    if (f.size() >= 4 && (f[0] == 'f' || f[0] == 'F')) {
        const auto dot = f.find('.');
        if (dot != std::string_view::npos && dot > 1) {
            w = std::atoi(std::string(f.substr(1, dot - 1)).c_str());
            d = std::atoi(std::string(f.substr(dot + 1)).c_str());
            // atoi stops at the first odd character, so "F6.2,I3" would pass as 6 and 2. Any
            // character other than digits and dots rules the format out.
            for (char c : f.substr(1)) if (c != '.' && !std::isdigit(static_cast<unsigned char>(c))) d = -1;
        }
    }
    // a value too wide for its field keeps the asterisks of the format
    if (d < 0 || w <= 0 || !std::isfinite(value) || value == 0.0 || text.find('*') != std::string::npos) return text;
    // The text is read back and compared with the value, with a relative tolerance: for 2.5 the
    // text may be off by 0.0125. Blank or asterisk text is never close.
    auto close = [&](const std::string& t) {
        const std::string s = Tessera::trim_both(t);
        if (s.empty() || s.find('*') != std::string::npos) return false;
        return std::fabs(std::strtod(s.c_str(), nullptr) - value) <= 0.005 * std::fabs(value);
    };
    if (close(text)) return text;
    // (a value below even six more decimals, float noise about 0, keeps the format's text)
    for (int k = d + 1; k <= d + 6; ++k) {
        // Width 0 asks for the shortest field, so the extra decimals cannot turn into asterisks;
        // the width w is restored below by padding.
        std::string t = Tessera::format("(F0." + std::to_string(k) + ")", {value});
        if (!close(t)) continue;
        // with the leading zero the format's own field shows
        if (t[0] == '.') t.insert(0, 1, '0');
        else if (t.size() > 1 && t[0] == '-' && t[1] == '.') t.insert(1, 1, '0');
        // Padded on the left up to w, but never cut: 0.00123 under F6.2 comes out 7 characters
        // wide.
        if (int(t.size()) < w) t.insert(0, std::size_t(w) - t.size(), ' ');
        return t;
    }
    return text;
}

// The width of the first edit of a format, for the asterisk field of a refused one.
int format_width(std::string_view format) {
    // Digits count only after a letter, so a repeat factor in front is skipped: "(2F8.3)" gives 8.
    // The dot ends the count.
    int w = 0;
    bool after_letter = false;
    for (char c : format) {
        if (std::isalpha(static_cast<unsigned char>(c))) after_letter = true;
        else if (after_letter && std::isdigit(static_cast<unsigned char>(c))) w = w * 10 + (c - '0');
        else if (after_letter && w > 0) break;
        // Stops before a long run of digits can overflow w; the result is limited to 200, and a
        // format without a width gives 8.
        if (w > 200) break;
    }
    return w > 0 ? std::min(w, 200) : 8;
}

} // namespace detail

namespace {

// Does the work of both put_real overloads. It leaves three things in step: the text shown, a copy
// of that text, and the number itself. get_real returns the number while the first two agree, so
// 1.23456 shown as 1.23 reads back as 1.23456 until the user edits the field.
template <class T>
void put_real_as(int number, T value, std::string_view format) {
    Field* f = typed(number, "put_real", {K::Real, K::Read_Only, K::Edit});
    if (f == nullptr) return;
    // An empty format means the one from the control's own resource.
    const std::string fmt = format.empty() ? f->res.format : std::string(format);
    std::string text = shown_real(static_cast<double>(value), fmt);
    if (text.empty()) {
        report("put_real: format \"" + fmt + "\" refused for control " + std::to_string(number));
        // A refused format is made visible as asterisks of its width. The number is still kept
        // below, so get_real does not have to read them.
        text.assign(static_cast<std::size_t>(format_width(fmt)), '*');
    }
    // Silences the widget while it is changed, so that a put by the program does not arrive as
    // input from the user.
    Quiet q(f->w);
    static_cast<QLineEdit*>(f->w)->setText(to_qt(text));
    // the number itself, given back while the text shown is not edited (the text may have fewer digits)
    f->w->setProperty("gk_real_text", to_qt(text));
    // An infinity or NaN is not kept: an invalid QVariant removes the property, and get_real then
    // goes by the text.
    f->w->setProperty("gk_real_value", std::isfinite(value) ? QVariant(static_cast<double>(value)) : QVariant());
}

QString multi_line(std::string_view text) {
    // CR LF and lone CR are the line breaks of the reports; everything else passes.
    QString q = to_qt(text);
    // The pairs must go first: with lone CRs replaced first, each CR LF would become two line
    // breaks.
    q.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    q.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return q;
}

} // namespace

// Sets the text of any control that has one, picking the widget class by kind. Captions go through
// display_text, data through to_qt. Kinds not listed, the integer fields among them, are reported
// and left alone.
void put_string(int number, std::string_view text) {
    Field* f = field(number, "put_string");
    if (f == nullptr) return;
    Quiet q(f->w);
    // Forgets the number of an earlier put_real. Otherwise get_real could return that number when
    // the new text happens to equal the old one.
    f->w->setProperty("gk_real_value", QVariant());
    switch (f->res.kind) {
    case K::Edit:
    case K::Read_Only:
    case K::Real: static_cast<QLineEdit*>(f->w)->setText(to_qt(text)); break;
    case K::Text:
    case K::Edit_Text: static_cast<QPlainTextEdit*>(f->w)->setPlainText(multi_line(text)); break;
    case K::Label: static_cast<QLabel*>(f->w)->setText(display_text(text)); break;
    case K::Group_Box: static_cast<QGroupBox*>(f->w)->setTitle(display_text(text)); break;
    case K::Push_Button:
    case K::Default_Button:
    case K::Check_Box:
    case K::Radio: static_cast<QAbstractButton*>(f->w)->setText(display_text(text)); break;
    // In an editable combo this sets the typed text; in a fixed one it selects the matching item,
    // and a text that matches none changes nothing.
    case K::Combo: static_cast<QComboBox*>(f->w)->setCurrentText(to_qt(text)); break;
    default:
        report("put_string: control " + std::to_string(number) + " of dialog " + std::to_string(st().current_dialog) +
               " is a " + kind_name(f->res.kind));
    }
}

std::string get_string(int number) {
    Field* f = field(number, "get_string");
    if (f == nullptr) return {};
    switch (f->res.kind) {
    case K::Edit:
    case K::Read_Only:
    case K::Real: return from_qt(static_cast<QLineEdit*>(f->w)->text());
    // Integer fields can be read as text, though put_string does not write them.
    case K::Integer:
    case K::Spinner: return from_qt(static_cast<QSpinBox*>(f->w)->text());
    case K::Text:
    case K::Edit_Text: {
        QString t = static_cast<QPlainTextEdit*>(f->w)->toPlainText();
        // The counterpart of multi_line: line ends leave as CR LF, so "a\nb" is returned as
        // "a\r\nb".
        t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        return from_qt(t);
    }
    case K::Label: return from_qt(static_cast<QLabel*>(f->w)->text());
    case K::Group_Box: return from_qt(static_cast<QGroupBox*>(f->w)->title());
    case K::Push_Button:
    case K::Default_Button:
    case K::Check_Box:
    case K::Radio: return from_qt(static_cast<QAbstractButton*>(f->w)->text());
    case K::Combo: return from_qt(static_cast<QComboBox*>(f->w)->currentText());
    default:
        report("get_string: control " + std::to_string(number) + " of dialog " + std::to_string(st().current_dialog) +
               " is a " + kind_name(f->res.kind));
        return {};
    }
}

// A negative width counts as 0.
std::string get_string(int number, int width) { return Tessera::fixed(get_string(number), std::max(0, width)); }

void put_integer(int number, long long value) {
    Field* f = typed(number, "put_integer", {K::Integer, K::Spinner});
    if (f == nullptr) return;
    auto* s = static_cast<QSpinBox*>(f->w);
    Quiet q(s);
    // Limited while still a long long, then cast: 3000000000 becomes the field's maximum instead
    // of wrapping to a negative int.
    s->setValue(static_cast<int>(std::clamp<long long>(value, s->minimum(), s->maximum())));
}

// Reads the typed text rather than the spin box's value, which is always some number and would
// hide an empty or half-typed entry. An unreadable text sets the fault and gives 0.
long long get_integer(int number) {
    Field* f = typed(number, "get_integer", {K::Integer, K::Spinner});
    if (f == nullptr) return 0;
    auto* s = static_cast<QSpinBox*>(f->w);
    long long v = 0;
    if (!parse_integer(s->findChild<QLineEdit*>()->text(), v)) {
        read_fault();
        return 0;
    }
    if (v < s->minimum() || v > s->maximum()) {
        read_fault();
        // Out of range sets the fault and gives the nearest limit: 50 in a field of 1 to 10
        // returns 10.
        return std::clamp<long long>(v, s->minimum(), s->maximum());
    }
    return v;
}

void range_integer(int number, long long lo, long long hi) {
    Field* f = typed(number, "range_integer", {K::Integer, K::Spinner});
    if (f == nullptr) return;
    // Reversed limits are refused and the old range stays, while range_trackbar and range_progress
    // swap them.
    if (lo > hi) {
        report("range_integer: range " + std::to_string(lo) + " > " + std::to_string(hi));
        return;
    }
    auto* s = static_cast<QSpinBox*>(f->w);
    // A new range can move the current value, and that change must not reach the program as a
    // message.
    Quiet q(s);
    // QSpinBox holds ints, so wider limits are cut to the int range for the widget; the resource
    // keeps them as given.
    s->setRange(static_cast<int>(std::clamp<long long>(lo, INT_MIN, INT_MAX)),
                static_cast<int>(std::clamp<long long>(hi, INT_MIN, INT_MAX)));
    f->res.imin = lo;
    f->res.imax = hi;
}

void spinner_step(int number, int small_step, int large_step) {
    Field* f = typed(number, "spinner_step", {K::Spinner, K::Integer});
    if (f == nullptr) return;
    auto* s = static_cast<QSpinBox*>(f->w);
    s->setSingleStep(std::max(1, small_step));
    // QSpinBox has no setting for a large step, so it is carried as a property of the widget.
    // Steps below 1 are raised to 1 there, while the resource keeps the numbers given.
    s->setProperty("gk_large_step", std::max(1, large_step));
    f->res.small_step = small_step;
    f->res.large_step = large_step;
}

void put_real(int number, double value, std::string_view format) { put_real_as(number, value, format); }
void put_real(int number, float value, std::string_view format) { put_real_as(number, value, format); }

// Prefers the number kept by put_real while its text still stands unedited, else reads the text.
// An empty or unreadable text sets the fault and gives 0.
double get_real(int number) {
    Field* f = typed(number, "get_real", {K::Real, K::Edit, K::Read_Only});
    if (f == nullptr) return 0;
    double v = 0;
    const QString text = static_cast<QLineEdit*>(f->w)->text();
    if (const QVariant kept = f->w->property("gk_real_value");
        kept.isValid() && f->w->property("gk_real_text").toString() == text) {
        v = kept.toDouble();
    } else if (!parse_real(text, v)) {
        read_fault();
        return 0;
    }
    // Checked for a kept number as well as a typed one. Unlike get_integer, a value out of range
    // is returned as it is, with only the fault set.
    if (v < f->res.rmin || v > f->res.rmax) read_fault();
    return v;
}

void put_check(int number, int state) {
    Field* f = typed(number, "put_check", {K::Check_Box});
    if (f == nullptr) return;
    Quiet q(f->w);
    // Any nonzero state checks the box; get_check gives back 1 for it.
    static_cast<QCheckBox*>(f->w)->setChecked(state != 0);
}

int get_check(int number) {
    Field* f = typed(number, "get_check", {K::Check_Box});
    return f != nullptr && static_cast<QCheckBox*>(f->w)->isChecked() ? 1 : 0;
}

void put_radio(int number) {
    Field* f = typed(number, "put_radio", {K::Radio});
    if (f == nullptr) return;
    Quiet q(f->w);
    static_cast<QRadioButton*>(f->w)->setChecked(true);
}

// number may be any button of the group; the whole group ends with nothing checked, after which
// get_radio returns 0.
void clear_radio(int number) {
    Field* f = typed(number, "clear_radio", {K::Radio});
    if (f == nullptr) return;
    Dialog& d = *st().dialogs[st().current_dialog];
    // an exclusive group keeps one button checked: it lets go for the moment of the clearing
    QButtonGroup* g = static_cast<QRadioButton*>(f->w)->group();
    if (g != nullptr) g->setExclusive(false);
    for (int m : d.radio_groups[f->res.group]) {
        auto* b = static_cast<QRadioButton*>(d.fields[m].w);
        // Each button is silenced on its own, since each one cleared would otherwise signal its
        // change.
        Quiet q(b);
        b->setChecked(false);
    }
    // Without this the group would afterwards allow several checked buttons at once.
    if (g != nullptr) g->setExclusive(true);
}

// Returns the place of the checked button within its group, counted from 1, not its control
// number: in a group of 101, 102, 103 with 102 checked, asking for any of the three gives 2. None
// checked gives 0.
int get_radio(int number) {
    Field* f = typed(number, "get_radio", {K::Radio});
    if (f == nullptr) return 0;
    Dialog& d = *st().dialogs[st().current_dialog];
    const auto& members = d.radio_groups[f->res.group];
    for (std::size_t i = 0; i < members.size(); ++i)
        if (static_cast<QRadioButton*>(d.fields[members[i]].w)->isChecked()) return static_cast<int>(i) + 1;
    return 0;
}

// Replaces the whole list. selected counts from 1; 0 or a number past the end leaves nothing
// selected.
void put_items(int number, const std::vector<std::string>& items, int selected) {
    Field* f = typed(number, "put_items", {K::Combo, K::Option_List});
    if (f == nullptr) return;
    Quiet q(f->w);
    if (f->res.kind == K::Combo) {
        auto* c = static_cast<QComboBox*>(f->w);
        c->clear();
        for (const auto& i : items) c->addItem(to_qt(i));
        // The index is set even for no selection, because a combo box makes the first item added
        // to an empty list current by itself.
        c->setCurrentIndex(selected >= 1 && selected <= c->count() ? selected - 1 : -1);
    } else {
        auto* l = static_cast<QListWidget*>(f->w);
        l->clear();
        for (const auto& i : items) l->addItem(to_qt(i));
        l->setCurrentRow(selected >= 1 && selected <= l->count() ? selected - 1 : -1);
    }
}

void put_selection(int number, int index) {
    Field* f = typed(number, "put_selection", {K::Combo, K::Option_List});
    if (f == nullptr) return;
    Quiet q(f->w);
    if (f->res.kind == K::Combo) {
        auto* c = static_cast<QComboBox*>(f->w);
        // The same counting as in put_items: 1 is the first entry, and a number outside the list
        // clears the selection.
        c->setCurrentIndex(index >= 1 && index <= c->count() ? index - 1 : -1);
    } else {
        auto* l = static_cast<QListWidget*>(f->w);
        l->setCurrentRow(index >= 1 && index <= l->count() ? index - 1 : -1);
    }
}

int get_selection(int number) {
    Field* f = typed(number, "get_selection", {K::Combo, K::Option_List});
    if (f == nullptr) return 0;
    const int i = f->res.kind == K::Combo ? static_cast<QComboBox*>(f->w)->currentIndex()
                                          : static_cast<QListWidget*>(f->w)->currentRow();
    // Qt's -1 for no selection becomes 0, so the result can go straight back into put_selection.
    return i + 1;
}

std::string get_selection_text(int number) {
    Field* f = typed(number, "get_selection_text", {K::Combo, K::Option_List});
    if (f == nullptr) return {};
    // For an editable combo this is the text typed, which need not be one of the items.
    if (f->res.kind == K::Combo) return from_qt(static_cast<QComboBox*>(f->w)->currentText());
    QListWidgetItem* i = static_cast<QListWidget*>(f->w)->currentItem();
    // A list without a current item gives an empty text.
    return i != nullptr ? from_qt(i->text()) : std::string();
}

void put_trackbar(int number, int position) {
    Field* f = typed(number, "put_trackbar", {K::Track_Bar});
    if (f == nullptr) return;
    Quiet q(f->w);
    static_cast<QSlider*>(f->w)->setValue(position);
}

int get_trackbar(int number) {
    Field* f = typed(number, "get_trackbar", {K::Track_Bar});
    return f != nullptr ? static_cast<QSlider*>(f->w)->value() : 0;
}

void range_trackbar(int number, int lo, int hi, int step) {
    Field* f = typed(number, "range_trackbar", {K::Track_Bar});
    if (f == nullptr) return;
    auto* s = static_cast<QSlider*>(f->w);
    Quiet q(s);
    // Limits given in reverse are swapped, so 10 and 0 mean 0 to 10.
    s->setRange(std::min(lo, hi), std::max(lo, hi));
    // A step of 0 or less becomes 1, for the movement and the tick marks alike.
    s->setSingleStep(std::max(1, step));
    s->setTickInterval(std::max(1, step));
}

void range_progress(int number, int lo, int hi) {
    Field* f = typed(number, "range_progress", {K::Progress_Bar});
    if (f != nullptr) static_cast<QProgressBar*>(f->w)->setRange(std::min(lo, hi), std::max(lo, hi));
}

void put_progress(int number, int position) {
    Field* f = typed(number, "put_progress", {K::Progress_Bar});
    if (f == nullptr) return;
    auto* p = static_cast<QProgressBar*>(f->w);
    // QProgressBar ignores a value outside its range, so 120 on a bar of 0 to 100 would leave it
    // standing; limited first, it shows 100.
    p->setValue(std::clamp(position, p->minimum(), p->maximum()));
}

void put_image(int number, std::string_view path) {
    Field* f = typed(number, "put_image", {K::Picture, K::Push_Button});
    if (f == nullptr) return;
    const QPixmap pm(to_qt(path));
    // A file that gives no image is reported, and the control keeps the picture it had.
    if (pm.isNull()) {
        report("put_image: no image in " + std::string(path));
        return;
    }
    if (f->res.kind == K::Picture) static_cast<QLabel*>(f->w)->setPixmap(pm);
    else static_cast<QPushButton*>(f->w)->setIcon(QIcon(pm));
}

namespace {
// Turns a page number into its tab position, which relies on res.pages having the order of the
// widget's tabs: with pages 201 and 205, page 205 is tab 1. An unknown page is reported and gives
// -1.
int tab_index(Field& f, int page) {
    for (std::size_t i = 0; i < f.res.pages.size(); ++i)
        if (f.res.pages[i] == page) return static_cast<int>(i);
    report("tab control " + std::to_string(f.res.number) + " has no page " + std::to_string(page));
    return -1;
}
} // namespace

void set_tab(int number, int page) {
    Field* f = typed(number, "set_tab", {K::Tab});
    if (f == nullptr) return;
    const int i = tab_index(*f, page);
    if (i < 0) return;
    Quiet q(f->w);
    static_cast<QTabWidget*>(f->w)->setCurrentIndex(i);
}

int get_tab(int number) {
    Field* f = typed(number, "get_tab", {K::Tab});
    if (f == nullptr) return 0;
    const int i = static_cast<QTabWidget*>(f->w)->currentIndex();
    // The way back from tab position to page number; 0 when no tab is current.
    return i >= 0 && i < static_cast<int>(f->res.pages.size()) ? f->res.pages[static_cast<std::size_t>(i)] : 0;
}

void tab_state(int number, int page, bool enabled) {
    Field* f = typed(number, "tab_state", {K::Tab});
    if (f == nullptr) return;
    const int i = tab_index(*f, page);
    if (i >= 0) static_cast<QTabWidget*>(f->w)->setTabEnabled(i, enabled);
}

namespace {
// Finds the widget item behind a handle. It uses find rather than [], which would add an empty
// entry for an unknown handle.
QTreeWidgetItem* tree_item(Field& f, int item, const char* call) {
    auto it = f.tree_items.find(item);
    if (it == f.tree_items.end()) {
        report(std::string(call) + ": tree view " + std::to_string(f.res.number) + " has no item " +
               std::to_string(item));
        return nullptr;
    }
    return it->second;
}
} // namespace

// Adds an item and returns its handle, or 0 when the control or the parent is not found. Parent 0
// stands for the top level.
int tree_insert(int number, int parent, std::string_view text) {
    Field* f = typed(number, "tree_insert", {K::Tree_View});
    if (f == nullptr) return 0;
    auto* t = static_cast<QTreeWidget*>(f->w);
    QTreeWidgetItem* item = nullptr;
    if (parent == 0) {
        // The constructor puts the item into the tree, which then owns it; tree_items holds only a
        // plain pointer.
        item = new QTreeWidgetItem(t);
    } else {
        QTreeWidgetItem* p = tree_item(*f, parent, "tree_insert");
        if (p == nullptr) return 0;
        item = new QTreeWidgetItem(p);
    }
    item->setText(0, display_text(text));
    // Handles only count up and clear_field does not reset the counter, so a handle from before a
    // clearing does not come to name a newer item.
    const int handle = f->next_tree_item++;
    // The handle is stored both ways: in the item, so that tree_selection can name the current
    // one, and in the map, so that tree_item can find it.
    item->setData(0, Qt::UserRole, handle);
    f->tree_items[handle] = item;
    return handle;
}

int tree_selection(int number) {
    Field* f = typed(number, "tree_selection", {K::Tree_View});
    if (f == nullptr) return 0;
    QTreeWidgetItem* i = static_cast<QTreeWidget*>(f->w)->currentItem();
    // The handle given by tree_insert, or 0 when no item is current.
    return i != nullptr ? i->data(0, Qt::UserRole).toInt() : 0;
}

void tree_select(int number, int item) {
    Field* f = typed(number, "tree_select", {K::Tree_View});
    if (f == nullptr) return;
    if (QTreeWidgetItem* i = tree_item(*f, item, "tree_select")) {
        Quiet q(f->w);
        static_cast<QTreeWidget*>(f->w)->setCurrentItem(i);
    }
}

std::string tree_text(int number, int item) {
    Field* f = typed(number, "tree_text", {K::Tree_View});
    if (f == nullptr) return {};
    QTreeWidgetItem* i = tree_item(*f, item, "tree_text");
    return i != nullptr ? from_qt(i->text(0)) : std::string();
}

void tree_set_text(int number, int item, std::string_view text) {
    Field* f = typed(number, "tree_set_text", {K::Tree_View});
    if (f == nullptr) return;
    if (QTreeWidgetItem* i = tree_item(*f, item, "tree_set_text")) i->setText(0, display_text(text));
}

int tree_state(int number, int item) {
    Field* f = typed(number, "tree_state", {K::Tree_View});
    if (f == nullptr) return 0;
    QTreeWidgetItem* i = tree_item(*f, item, "tree_state");
    // 1 for an expanded item, 0 for a collapsed one and also for an unknown handle.
    return i != nullptr && i->isExpanded() ? 1 : 0;
}

void tree_set_state(int number, int item, int state) {
    Field* f = typed(number, "tree_set_state", {K::Tree_View});
    if (f == nullptr) return;
    if (QTreeWidgetItem* i = tree_item(*f, item, "tree_set_state")) i->setExpanded(state != 0);
}

// Applies one state to any kind of control. The widget's class, not the kind, picks the branch,
// since only line edits, spin boxes and plain text edits can be read-only while still enabled.
void field_state(int number, int state) {
    Field* f = field(number, "field_state");
    if (f == nullptr) return;
    // Relies on Disabled being the lowest and Hidden the highest of the state numbers.
    if (state < Disabled || state > Hidden) {
        report("field_state: state " + std::to_string(state) + " for control " + std::to_string(number));
        return;
    }
    f->state = state;
    f->w->setVisible(state != Hidden);
    const bool ro = state == Read_Only_State;
    if (auto* e = qobject_cast<QLineEdit*>(f->w)) {
        e->setEnabled(state != Disabled);
        // A field that is read-only by its kind stays so in every state: enabling it must not open
        // it for typing. The same holds for K::Text below.
        e->setReadOnly(ro || f->res.kind == K::Read_Only);
    } else if (auto* s = qobject_cast<QAbstractSpinBox*>(f->w)) {
        s->setEnabled(state != Disabled);
        s->setReadOnly(ro);
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(f->w)) {
        t->setEnabled(state != Disabled);
        t->setReadOnly(ro || f->res.kind == K::Text);
    } else {
        // Kinds without a read-only look take it as disabled.
        f->w->setEnabled(state == Enabled || state == Hidden);
    }
}

int field_state_of(int number) {
    Field* f = field(number, "field_state_of");
    return f != nullptr ? f->state : 0;
}

namespace {
// Red is in the lowest byte, then green, then blue: 255 is pure red, 65280 green and 16711680
// blue.
QColor unpack(int c) { return QColor(c & 255, (c >> 8) & 255, (c >> 16) & 255); }
} // namespace

// Starts from the field's stored palette, not from the one showing, so calls do not add up: a
// negative colour returns that part to the stored one, even if an earlier call had set it.
void field_colour(int number, int foreground, int background) {
    Field* f = field(number, "field_colour");
    if (f == nullptr) return;
    QPalette p = f->palette;
    if (foreground >= 0) {
        // Widget classes take their text colour from different roles, so all three are set; the
        // background below is handled likewise.
        p.setColor(QPalette::Text, unpack(foreground));
        p.setColor(QPalette::WindowText, unpack(foreground));
        p.setColor(QPalette::ButtonText, unpack(foreground));
    }
    if (background >= 0) {
        p.setColor(QPalette::Base, unpack(background));
        p.setColor(QPalette::Window, unpack(background));
        p.setColor(QPalette::Button, unpack(background));
        // Labels and similar widgets do not paint a background of their own, so without this the
        // colour would not show.
        f->w->setAutoFillBackground(true);
    }
    f->w->setPalette(p);
}

void clear_field(int number) {
    Field* f = field(number, "clear_field");
    if (f == nullptr) return;
    Quiet q(f->w);
    switch (f->res.kind) {
    case K::Edit:
    case K::Read_Only:
    // A number kept by put_real needs no removal: the empty text no longer matches the stored one,
    // so get_real reads it, finds nothing and sets the fault.
    case K::Real: static_cast<QLineEdit*>(f->w)->clear(); break;
    case K::Integer:
    // A spin box always has a value, so the line edit inside is emptied instead; get_integer then
    // finds no number and sets the fault.
    case K::Spinner: static_cast<QSpinBox*>(f->w)->findChild<QLineEdit*>()->clear(); break;
    case K::Text:
    case K::Edit_Text: static_cast<QPlainTextEdit*>(f->w)->clear(); break;
    case K::Label: static_cast<QLabel*>(f->w)->clear(); break;
    // For combos and lists the items go as well, not just the selection.
    case K::Combo: static_cast<QComboBox*>(f->w)->clear(); break;
    case K::Option_List: static_cast<QListWidget*>(f->w)->clear(); break;
    case K::Tree_View:
        static_cast<QTreeWidget*>(f->w)->clear();
        // Clearing the widget deletes its items, so the pointers in the map must go with them, or
        // a later call with an old handle would follow a dead one.
        f->tree_items.clear();
        break;
    case K::Picture: static_cast<QLabel*>(f->w)->clear(); break;
    case K::Check_Box: static_cast<QCheckBox*>(f->w)->setChecked(false); break;
    // The remaining kinds are left as they are; a radio group is emptied through clear_radio.
    default: break;
    }
}

} // namespace gk

// Dialogs by number: the widgets built from the resource table with an automatic layout (labels and
// fields in a form, group boxes as frames, a row of buttons), and the show modes. A dialog's close box
// and Escape count as its Cancel button (2); Enter presses its default button.
#include "gk_state.hpp"

namespace gk {

namespace detail {

namespace {

// The dialog's own frame: closing it is pressing Cancel.
class Frame : public QDialog {
public:
    explicit Frame(int number) : number_(number) {}

protected:
    void reject() override { cancel(); }
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        cancel();
    }

private:
    void cancel() {
        auto it = st().dialogs.find(number_);
        if (it != st().dialogs.end()) on_button(*it->second, 2);
    }
    int number_;
};

// Enter presses the default button of the dialog the body belongs to, wherever the dialog sits.
class Enter_Filter : public QObject {
public:
    explicit Enter_Filter(int number, QObject* parent) : QObject(parent), number_(number) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return QObject::eventFilter(o, e);
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
        auto it = st().dialogs.find(number_);
        if (it == st().dialogs.end()) return false;
        for (auto& [n, f] : it->second->fields)
            if (f.res.kind == Control_Kind::Default_Button && f.w->isEnabled()) {
                static_cast<QPushButton*>(f.w)->click();
                return true;
            }
        return false;
    }

private:
    int number_;
};

bool is_field_kind(Control_Kind k) {
    switch (k) {
    case Control_Kind::Edit:
    case Control_Kind::Integer:
    case Control_Kind::Spinner:
    case Control_Kind::Real:
    case Control_Kind::Read_Only:
    case Control_Kind::Combo:
    case Control_Kind::Track_Bar:
    case Control_Kind::Progress_Bar: return true;
    default: return false;
    }
}

void field_changed(int dialog, int field) {
    if (st().suppress > 0) return;
    auto it = st().dialogs.find(dialog);
    if (it != st().dialogs.end() && it->second->modal_running) return; // no loop of the program serves it
    Message m;
    m.type = Field_Changed;
    m.win = dialog;
    m.dialog = dialog;
    m.value1 = field;
    m.value2 = field;
    enqueue(m);
}

QWidget* make_widget(Dialog& d, Field& f, QWidget* parent) {
    const Control& c = f.res;
    const int dn = d.res.number, fn = c.number;
    const QString text = display_text(c.text);
    const int char_w = QFontMetrics(parent->font()).averageCharWidth();
    QWidget* w = nullptr;
    switch (c.kind) {
    case Control_Kind::Label: w = new QLabel(text, parent); break;
    case Control_Kind::Group_Box: w = new QGroupBox(text, parent); break;
    case Control_Kind::Edit:
    case Control_Kind::Real:
    case Control_Kind::Read_Only: {
        auto* e = new QLineEdit(text, parent);
        e->setReadOnly(c.kind == Control_Kind::Read_Only);
        if (c.width > 0) e->setMinimumWidth(char_w * (c.width + 2));
        w = e;
        break;
    }
    case Control_Kind::Integer:
    case Control_Kind::Spinner: {
        auto* s = new QSpinBox(parent);
        s->setRange(static_cast<int>(std::clamp<long long>(c.imin, INT_MIN, INT_MAX)),
                    static_cast<int>(std::clamp<long long>(c.imax, INT_MIN, INT_MAX)));
        s->setSingleStep(c.small_step);
        if (c.kind == Control_Kind::Integer) s->setButtonSymbols(QAbstractSpinBox::NoButtons);
        s->setProperty("gk_large_step", c.large_step);
        w = s;
        break;
    }
    case Control_Kind::Text:
    case Control_Kind::Edit_Text: {
        auto* t = new QPlainTextEdit(parent);
        t->setReadOnly(c.kind == Control_Kind::Text);
        t->setLineWrapMode(QPlainTextEdit::NoWrap);
        t->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        t->setPlainText(text);
        const int lines = c.lines > 0 ? c.lines : 8;
        t->setMinimumHeight(QFontMetrics(t->font()).lineSpacing() * lines + 12);
        if (c.width > 0) t->setMinimumWidth(QFontMetrics(t->font()).averageCharWidth() * (c.width + 4));
        w = t;
        break;
    }
    case Control_Kind::Picture: {
        auto* l = new QLabel(parent);
        l->setMinimumSize(32, 32);
        l->setAlignment(Qt::AlignCenter);
        if (!c.text.empty()) l->setPixmap(QPixmap(text));
        w = l;
        break;
    }
    case Control_Kind::Check_Box: {
        auto* b = new QCheckBox(text, parent);
        b->setChecked(c.checked);
        QObject::connect(b, &QCheckBox::toggled, [dn, fn](bool) { field_changed(dn, fn); });
        w = b;
        break;
    }
    case Control_Kind::Radio: {
        auto* b = new QRadioButton(text, parent);
        QObject::connect(b, &QRadioButton::toggled, [dn, fn](bool on) {
            if (on) field_changed(dn, fn);
        });
        w = b;
        break;
    }
    case Control_Kind::Combo: {
        auto* b = new QComboBox(parent);
        for (const auto& i : c.items) b->addItem(to_qt(i));
        QObject::connect(b, &QComboBox::currentIndexChanged, [dn, fn](int) { field_changed(dn, fn); });
        w = b;
        break;
    }
    case Control_Kind::Option_List: {
        auto* l = new QListWidget(parent);
        for (const auto& i : c.items) l->addItem(to_qt(i));
        if (c.lines > 0) l->setMaximumHeight(QFontMetrics(l->font()).lineSpacing() * (c.lines + 1) + 8);
        QObject::connect(l, &QListWidget::currentRowChanged, [dn, fn](int) { field_changed(dn, fn); });
        w = l;
        break;
    }
    case Control_Kind::Push_Button:
    case Control_Kind::Default_Button: {
        auto* b = new QPushButton(text, parent);
        b->setAutoDefault(false);
        b->setDefault(c.kind == Control_Kind::Default_Button);
        QObject::connect(b, &QPushButton::clicked, [dn, fn]() {
            auto it = st().dialogs.find(dn);
            if (it == st().dialogs.end()) return;
            note_focus(*it->second, fn);
            on_button(*it->second, fn);
        });
        w = b;
        break;
    }
    case Control_Kind::Track_Bar: {
        auto* s = new QSlider(Qt::Horizontal, parent);
        s->setRange(static_cast<int>(c.imin), static_cast<int>(c.imax));
        s->setSingleStep(c.small_step);
        s->setPageStep(c.large_step);
        s->setTickPosition(QSlider::TicksBelow);
        QObject::connect(s, &QSlider::valueChanged, [dn, fn](int) { field_changed(dn, fn); });
        w = s;
        break;
    }
    case Control_Kind::Progress_Bar: {
        auto* p = new QProgressBar(parent);
        p->setRange(static_cast<int>(c.imin), static_cast<int>(c.imax));
        p->setValue(static_cast<int>(c.imin));
        w = p;
        break;
    }
    case Control_Kind::Tab: {
        auto* t = new QTabWidget(parent);
        QObject::connect(t, &QTabWidget::currentChanged, [dn, fn, t](int index) {
            if (st().suppress > 0 || index < 0) return;
            Message m;
            m.type = Tab_Changed;
            m.win = dn;
            m.dialog = dn;
            m.value1 = fn;
            m.value2 = t->widget(index) != nullptr ? t->widget(index)->property("gk_page").toInt() : 0;
            enqueue(m);
        });
        w = t;
        break;
    }
    case Control_Kind::Tree_View: {
        auto* t = new QTreeWidget(parent);
        t->setHeaderHidden(true);
        w = t;
        break;
    }
    case Control_Kind::Grid: w = make_grid(dn, c, parent); break;
    }
    w->setProperty("gk_dialog", dn);
    w->setProperty("gk_field", fn);
    f.w = w;
    f.palette = w->palette();
    return w;
}

QGridLayout* grid_of(QWidget* container) {
    if (auto* g = qobject_cast<QGridLayout*>(container->layout())) return g;
    return new QGridLayout(container);
}

} // namespace

void build_dialog(Dialog& d) {
    State& s = st();
    d.body = new QWidget();
    d.body->setProperty("gk_dialog", d.res.number);
    d.body->installEventFilter(new Enter_Filter(d.res.number, d.body));
    auto* outer = new QVBoxLayout(d.body);
    auto* form_host = new QWidget(d.body);
    outer->addWidget(form_host);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);

    // Containers by frame number; 0 is the dialog's form.
    std::map<int, QWidget*> frames{{0, form_host}};
    std::map<int, int> next_row;
    for (const auto& c : d.res.controls) {
        Field& f = d.fields[c.number];
        f.res = c;
    }
    const auto& cs = d.res.controls;
    for (std::size_t i = 0; i < cs.size(); ++i) {
        const Control& c = cs[i];
        Field& f = d.fields[c.number];
        auto fit = frames.find(c.frame);
        QWidget* host = fit != frames.end() ? fit->second : form_host;
        const bool button = c.kind == Control_Kind::Push_Button || c.kind == Control_Kind::Default_Button;
        if (button && c.frame == 0 && c.row < 0 && c.column < 0) {
            buttons->addWidget(make_widget(d, f, d.body));
            continue;
        }
        QWidget* w = make_widget(d, f, host);
        if (c.kind == Control_Kind::Group_Box) frames[c.number] = w;
        if (c.kind == Control_Kind::Radio) d.radio_groups[c.group].push_back(c.number);
        QGridLayout* g = grid_of(host);
        int& row = next_row[c.frame];
        const int r = c.row >= 0 ? c.row : row;
        row = std::max(row, r + 1);
        // A label followed by its field shares the field's row.
        const bool pair = c.kind == Control_Kind::Label && c.row < 0 && i + 1 < cs.size() &&
                          is_field_kind(cs[i + 1].kind) && cs[i + 1].frame == c.frame && cs[i + 1].row < 0;
        if (pair) {
            g->addWidget(w, r, 0);
            const Control& n = cs[++i];
            Field& nf = d.fields[n.number];
            g->addWidget(make_widget(d, nf, host), r, 1);
        } else if (c.column >= 0) {
            g->addWidget(w, r, c.column);
        } else if (is_field_kind(c.kind)) {
            g->addWidget(w, r, 1);
        } else {
            g->addWidget(w, r, 0, 1, 2);
        }
        if (c.kind == Control_Kind::Tab) {
            auto* tabs = static_cast<QTabWidget*>(w);
            for (int page : c.pages) {
                if (!dialog_loaded(page) && !dialog_load(page)) continue;
                Dialog& p = *s.dialogs[page];
                p.embedded = true;
                p.mode = Show_Mode::Client;
                p.shown = true;
                p.body->setProperty("gk_page", page);
                Quiet q(tabs);
                tabs->addTab(p.body, display_text(p.res.caption));
            }
        }
    }
    for (auto& [group, members] : d.radio_groups) {
        auto* bg = new QButtonGroup(d.body);
        bool any = false;
        for (int m : members) {
            auto* b = static_cast<QRadioButton*>(d.fields[m].w);
            bg->addButton(b);
            if (d.fields[m].res.checked && !any) {
                Quiet q(b);
                b->setChecked(true);
                any = true;
            }
        }
    }
    for (auto& [group, host] : frames) grid_of(host)->setColumnStretch(1, 1);
    outer->addLayout(buttons);
}

void note_focus(Dialog& d, int field) {
    if (d.focus_field == field) return;
    const int left = d.focus_field;
    d.focus_field = field;
    if (left == 0 || d.modal_running || st().suppress > 0) return;
    Message m;
    m.type = Field_Changed;
    m.win = d.res.number;
    m.dialog = d.res.number;
    m.value1 = left;
    m.value2 = field;
    enqueue(m);
}

void on_button(Dialog& d, int button) {
    if (d.modal_running) {
        d.exit_button = button;
        d.modal_running = false;
        return;
    }
    Message m;
    m.type = Push_Button;
    m.win = d.res.number;
    m.dialog = d.res.number;
    m.value1 = button;
    enqueue(m);
}

Dialog* dialog(int number, const char* call) {
    auto it = st().dialogs.find(number);
    if (it == st().dialogs.end()) {
        report(std::string(call) + ": dialog " + std::to_string(number) + " is not loaded");
        return nullptr;
    }
    return it->second.get();
}

Field* field(int number, const char* call) {
    Dialog* d = dialog(st().current_dialog, call);
    if (d == nullptr) return nullptr;
    auto it = d->fields.find(number);
    if (it == d->fields.end()) {
        report(std::string(call) + ": dialog " + std::to_string(d->res.number) + " has no control " +
               std::to_string(number));
        return nullptr;
    }
    return &it->second;
}

} // namespace detail

using namespace detail;

bool dialog_load(int number) {
    State& s = st();
    if (!s.running) init();
    if (s.dialogs.count(number) != 0) {
        s.current_dialog = number;
        return true;
    }
    const Dialog_Resource* r = find_dialog_resource(number);
    if (r == nullptr) {
        report("dialog_load: no dialog " + std::to_string(number));
        return false;
    }
    auto d = std::make_unique<Dialog>();
    d->res = *r;
    d->parent = s.current_dialog; // a dialog loaded from inside another's loop returns to it
    Dialog& ref = *d;
    s.dialogs[number] = std::move(d);
    build_dialog(ref);
    s.current_dialog = number;
    return true;
}

void dialog_unload(int number) {
    State& s = st();
    auto it = s.dialogs.find(number);
    if (it == s.dialogs.end()) return; // unloading twice is harmless
    Dialog& d = *it->second;
    // Tab pages go with their parent, and the pages of a tab inside a page with them: the parent's body
    // owns all their widgets.
    std::vector<int> pages;
    auto add_pages = [&](const Dialog& owner) {
        for (auto& [n, f] : owner.fields)
            if (f.res.kind == Control_Kind::Tab)
                for (int p : f.res.pages)
                    if (p != number && std::find(pages.begin(), pages.end(), p) == pages.end()) pages.push_back(p);
    };
    add_pages(d);
    for (std::size_t k = 0; k < pages.size(); ++k) {
        auto pit = s.dialogs.find(pages[k]);
        if (pit != s.dialogs.end()) add_pages(*pit->second);
    }
    const int parent = d.parent;
    if (d.host_window >= 0) {
        auto w = s.windows.find(d.host_window);
        auto* area = w != s.windows.end() ? qobject_cast<QScrollArea*>(w->second.w->centralWidget()) : nullptr;
        if (area != nullptr && area->widget() == d.body) {
            area->takeWidget();
            d.body->setParent(nullptr);
            w->second.client_dialog = 0;
        } else if (w != s.windows.end() && w->second.splitter != nullptr) {
            // a dialog in a pane of the split: its pane stays, empty
            for (int k = 0; k < w->second.splitter->count(); ++k) {
                auto* pane = qobject_cast<QScrollArea*>(w->second.splitter->widget(k));
                if (pane != nullptr && pane->widget() == d.body) {
                    pane->takeWidget();
                    d.body->setParent(nullptr);
                }
            }
            std::erase(w->second.pane_dialogs, number);
        }
    }
    std::unique_ptr<QDialog> top = std::move(d.top);
    QWidget* body = d.body;
    s.dialogs.erase(it);
    for (int p : pages) {
        auto pit = s.dialogs.find(p);
        if (pit != s.dialogs.end()) {
            pit->second->body = nullptr; // the parent's body owns it
            s.dialogs.erase(pit);
        }
    }
    if (top) top.reset(); // deletes the body with it
    else if (body != nullptr && body->parent() == nullptr) delete body;
    if (s.current_dialog == number || std::find(pages.begin(), pages.end(), s.current_dialog) != pages.end())
        s.current_dialog = s.dialogs.count(parent) != 0 ? parent : 0;
}

bool dialog_loaded(int number) { return st().dialogs.count(number) != 0; }

void dialog_select(int number) {
    if (dialog(number, "dialog_select") != nullptr) st().current_dialog = number;
}
int current_dialog() { return st().current_dialog; }

namespace {

QDialog& frame_of(Dialog& d) {
    if (!d.top) {
        d.top = std::make_unique<Frame>(d.res.number);
        d.top->setWindowTitle(display_text(d.res.caption));
        auto* l = new QVBoxLayout(d.top.get());
        l->setContentsMargins(0, 0, 0, 0);
        d.body->setParent(d.top.get());
        l->addWidget(d.body);
        d.body->show();
    }
    return *d.top;
}

void place(QWidget& w, int x, int y) {
    w.adjustSize();
    if (x >= 0 && y >= 0) {
        w.move(x, y);
    } else if (QScreen* sc = QGuiApplication::primaryScreen()) {
        const QRect g = sc->availableGeometry();
        w.move(g.center() - QPoint(w.width() / 2, w.height() / 2));
    }
}

} // namespace

void dialog_show(int number, Show_Mode mode, int x, int y) {
    State& s = st();
    Dialog* d = dialog(number, "dialog_show");
    if (d == nullptr) return;
    if (mode == Show_Mode::Client) {
        Window* w = window(s.current_window, "dialog_show");
        if (w != nullptr) place_client_dialog(*w, number);
        return;
    }
    if (d->embedded) {
        report("dialog_show: dialog " + std::to_string(number) + " is a client area or a tab page");
        return;
    }
    if (s.current_dialog != number) d->parent = s.current_dialog;
    d->mode = mode;
    d->shown = true;
    s.current_dialog = number;
    QDialog& f = frame_of(*d);
    f.setModal(mode == Show_Mode::Modal);
    place(f, x, y);
    f.show();
    f.raise();
    if (mode != Show_Mode::Modal) {
        if (hooks_on()) modal_hooks_serve(*d);
        return;
    }

    d->modal_running = true;
    d->exit_button = 0;
    if (hooks_on()) {
        if (!modal_hooks_serve(*d))
            unexpected(d->res.caption, "modal dialog " + std::to_string(number) + " shown with no answer scripted");
    }
    while (true) {
        auto it = s.dialogs.find(number);
        if (it == s.dialogs.end() || !it->second->modal_running) break;
        if (hooks_on()) {
            // Nothing else will end it under the hooks.
            unexpected(d->res.caption, "modal dialog " + std::to_string(number) + " left open by its script");
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    auto it = s.dialogs.find(number);
    if (it == s.dialogs.end()) return;
    s.result = it->second->exit_button;
    it->second->shown = false;
    if (it->second->top) it->second->top->hide();
    if (s.current_dialog == number && s.dialogs.count(it->second->parent) != 0) s.current_dialog = it->second->parent;
}

void dialog_hide(int number) {
    State& s = st();
    Dialog* d = dialog(number, "dialog_hide");
    if (d == nullptr) return;
    d->shown = false;
    if (d->top) d->top->hide();
    if (s.current_dialog == number && s.dialogs.count(d->parent) != 0) s.current_dialog = d->parent;
}

bool dialog_visible(int number) {
    auto it = st().dialogs.find(number);
    return it != st().dialogs.end() && it->second->shown;
}

void dialog_title(std::string_view caption) {
    Dialog* d = dialog(st().current_dialog, "dialog_title");
    if (d == nullptr) return;
    d->res.caption = std::string(caption);
    if (d->top) d->top->setWindowTitle(display_text(caption));
}

std::string dialog_title_of(int number) {
    Dialog* d = dialog(number, "dialog_title_of");
    return d != nullptr ? d->res.caption : std::string();
}

void dialog_size(int width, int height) {
    Dialog* d = dialog(st().current_dialog, "dialog_size");
    if (d == nullptr) return;
    if (d->top) d->top->resize(width, height);
    else d->body->resize(width, height);
}

int dialog_result() { return st().result; }
void set_dialog_result(int value) { st().result = value; }
void dialog_error_clear() { st().read_error = false; }
bool dialog_error() { return st().read_error; }

} // namespace gk#include <algorithm>


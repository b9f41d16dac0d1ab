// Start-up, the windows and their bars. Qt's events on a window only append messages to the queue;
// the close box asks (type 9) and closes nothing by itself.
#include "gk_state.hpp"

#include <QThreadPool>

#include <cmath>
#include <cstdlib>
#include <iostream>

#include "gk/help.hpp"
#include "gk/menus.hpp"
#include "gk/os.hpp"
#include "gk/message_windows.hpp"
#include "gk/test_hooks.hpp"
#include "gk/testing.hpp"

namespace gk {

void install_message_windows(); // message_windows.cpp
void remove_message_windows();

namespace detail {

State& st() {
    static State s;
    return s;
}

void report(const std::string& text) {
    Err_GK.set(text);
    State& s = st();
    ++s.reports;
    if (s.reported.insert(text).second) std::cerr << "gk: " << text << '\n';
}

QString to_qt(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
std::string from_qt(const QString& text) { return text.toUtf8().toStdString(); }

QString display_text(std::string_view text) {
    std::string t;
    t.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r') {
            t.push_back('\n');
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            t.push_back('\n');
        } else if (c < 32 || c == 127) {
            t.push_back(' ');
        } else {
            t.push_back(static_cast<char>(c));
        }
    }
    return to_qt(t);
}

Window* window(int number, const char* call) {
    auto it = st().windows.find(number);
    if (it == st().windows.end()) {
        report(std::string(call) + ": no window " + std::to_string(number));
        return nullptr;
    }
    return &it->second;
}

// The client area of a window without a dialog: draws the back image and turns Qt's events into
// messages of the window's number.
class Canvas : public QWidget {
public:
    Canvas(int number, QWidget* parent) : QWidget(parent), number_(number) {
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    QImage back;

protected:
    Message base(int type, QPointF p) const {
        Message m;
        m.type = type;
        m.win = number_;
        m.gx = static_cast<int>(p.x());
        m.gy = static_cast<int>(p.y());
        auto it = st().windows.find(number_);
        if (it != st().windows.end() && width() > 0 && height() > 0) {
            const auto& u = it->second.units;
            m.x = u[0] + (u[2] - u[0]) * p.x() / width();
            m.y = u[1] + (u[3] - u[1]) * (height() - p.y()) / height();
        }
        return m;
    }
    static int button_of(Qt::MouseButton b) {
        return b == Qt::LeftButton ? 1 : b == Qt::MiddleButton ? 2 : b == Qt::RightButton ? 3 : 0;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (back.isNull()) p.fillRect(rect(), palette().window());
        else p.drawImage(0, 0, back);
        auto it = st().windows.find(number_);
        if (it != st().windows.end() && !it->second.expose_pending && message_enabled(Expose)) {
            it->second.expose_pending = true;
            enqueue(base(Expose, {}));
        }
    }
    void resizeEvent(QResizeEvent*) override {
        auto it = st().windows.find(number_);
        if (it != st().windows.end() && !it->second.resize_pending && message_enabled(Resize)) {
            it->second.resize_pending = true;
            enqueue(base(Resize, {}));
        }
    }
    void mousePressEvent(QMouseEvent* e) override {
        Message m = base(Mouse_Down, e->position());
        m.value1 = button_of(e->button());
        enqueue(m);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        Message m = base(Mouse_Up, e->position());
        m.value1 = button_of(e->button());
        enqueue(m);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        Message m = base(Mouse_Move, e->position());
        m.value2 = detail::move_key_state(e->buttons(), e->modifiers());
        enqueue(m);
    }
    void wheelEvent(QWheelEvent* e) override {
        Message m = base(Mouse_Down, e->position());
        m.value1 = e->angleDelta().y() > 0 ? 4 : 5;
        enqueue(m);
    }
    void keyPressEvent(QKeyEvent* e) override {
        Message m = base(Key_Down, {});
        const QString t = e->text();
        m.value1 = !t.isEmpty() && t[0].unicode() < 128 && t[0].unicode() >= 32 ? t[0].unicode() : e->key();
        enqueue(m);
    }

private:
    int number_;
};

// The back image of a window's canvas (the graphics layer draws into it); null for other widgets.
QImage* canvas_back(QWidget* w) {
    auto* c = dynamic_cast<Canvas*>(w);
    return c != nullptr ? &c->back : nullptr;
}

// Toolbar buttons show their short text beside the icon while the window is wide enough for all its
// bars in one row, the icons alone when it is not; and when even the icons do not fit in one row, each
// bar gets a row of its own. So no button hides behind a bar's extension (a program keeps each bar's
// icons narrower than the windows it expects).
// The width a bar needs in its present button style: its buttons and separators as they are now (the
// bar's own size hint follows a style change only once laid out again), their spacing, its margins and
// handle.
int bar_width(QToolBar& bar) {
    int width = 0, items = 0;
    for (QAction* a : bar.actions())
        if (QWidget* b = bar.widgetForAction(a); b != nullptr && a->isVisible()) {
            width += b->sizeHint().width();
            ++items;
        }
    const QMargins m = bar.contentsMargins();
    const int spacing = bar.layout() != nullptr ? bar.layout()->spacing() : 0;
    return width + std::max(0, items - 1) * spacing + m.left() + m.right() +
           bar.style()->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, &bar) +
           2 * bar.style()->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, &bar) +
           2 * bar.style()->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, &bar);
}

void fit_toolbars(QMainWindow& w) {
    std::vector<QToolBar*> bars;
    for (QToolBar* bar : w.findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        if (w.toolBarArea(bar) == Qt::TopToolBarArea) bars.push_back(bar);
    int text_width = 0, icon_width = 0;
    for (QToolBar* bar : bars) {
        QVariant wide = bar->property("gk_text_width"), narrow = bar->property("gk_icon_width");
        if (!wide.isValid() || !narrow.isValid()) {
            bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            wide = bar_width(*bar);
            bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
            narrow = bar_width(*bar);
            bar->setProperty("gk_text_width", wide);
            bar->setProperty("gk_icon_width", narrow);
        }
        text_width += wide.toInt();
        icon_width += narrow.toInt();
    }
    const bool text = text_width <= w.width(), rows = !text && icon_width > w.width();
    for (std::size_t i = 0; i < bars.size(); ++i) {
        bars[i]->setToolButtonStyle(text ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
        if (i == 0) continue;
        if (rows && !w.toolBarBreak(bars[i])) w.insertToolBarBreak(bars[i]);
        else if (!rows && w.toolBarBreak(bars[i])) w.removeToolBarBreak(bars[i]);
    }
}

class Main_Window : public QMainWindow {
public:
    explicit Main_Window(int number) : number_(number) {}

protected:
    void resizeEvent(QResizeEvent* e) override {
        QMainWindow::resizeEvent(e);
        fit_toolbars(*this);
    }
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        if (is_help_window(number_)) {
            // after this event: the window is not deleted while it is being closed
            QMetaObject::invokeMethod(qApp, [] { help_close(); }, Qt::QueuedConnection);
            return;
        }
        if (auto& run = st().run) {
            // a program is waited for: the wait asks whether to stop it
            run->closes.push_back(number_);
            return;
        }
        if (!editor_may_close(number_)) return;
        Message m;
        m.type = Close_Request;
        m.win = number_;
        enqueue(m);
    }

private:
    int number_;
};

namespace {

// The offscreen platform warns about window-manager requests it cannot serve; those say nothing
// about the program, everything else goes on to Qt's own handler.
QtMessageHandler qt_handler = nullptr;
void filter_qt_messages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.startsWith(QLatin1String("This plugin does not support"))) return;
    if (qt_handler != nullptr) qt_handler(type, context, text);
    else std::cerr << text.toStdString() << '\n';
}

// A menu item or toolbar button sends its command as a type-2 message of its window.
void connect_command(QAction* a, int window, int command) {
    a->setData(command);
    QObject::connect(a, &QAction::triggered, [a, window, command](bool checked) {
        // Qt flips a checkable item's mark on the click; here only the program sets it.
        if (a->isCheckable()) {
            const QSignalBlocker quiet(a);
            a->setChecked(!checked);
        }
        // A value typed into a field that still has the focus (a menu or a toolbar button does not take
        // it) reaches the program before the command: a Save writes what the form shows.
        // (the layer's own record of the form's focus: a window the window manager never activated
        // has no Qt focus widget)
        if (auto w = st().windows.find(window); w != st().windows.end() && w->second.client_dialog > 0)
            if (auto d = st().dialogs.find(w->second.client_dialog); d != st().dialogs.end() && d->second->focus_field != 0)
                report_field_change(d->first, d->second->focus_field);
        Message m;
        m.type = Menu_Select;
        m.win = window;
        m.value1 = command;
        enqueue(m);
    });
}

QAction* add_item(Window& w, QMenu* menu, const Menu_Item& item) {
    if (item.separator) {
        menu->addSeparator();
        return nullptr;
    }
    if (!item.items.empty()) {
        QMenu* sub = menu->addMenu(to_qt(item.text));
        for (const auto& i : item.items) add_item(w, sub, i);
        // A popup with a number is addressed like an item: its state and check mark, never a command.
        if (item.command != 0) {
            QAction* a = sub->menuAction();
            a->setStatusTip(to_qt(item.help));
            a->setCheckable(item.checkable || item.checked);
            a->setChecked(item.checked);
            w.actions[item.command] = a;
        }
        return nullptr;
    }
    // "&Open\tCtrl+O": the keys after the tab are the item's shortcut, and they work
    std::string text = item.text, keys = item.shortcut;
    if (const std::size_t tab = text.find('\t'); tab != std::string::npos) {
        if (keys.empty()) keys = text.substr(tab + 1);
        text.resize(tab);
    }
    QAction* a = menu->addAction(to_qt(text));
    a->setStatusTip(to_qt(item.help));
    a->setCheckable(item.checkable || item.checked);
    a->setChecked(item.checked);
    if (!keys.empty()) a->setShortcut(QKeySequence(to_qt(keys)));
    connect_command(a, w.number, item.command);
    w.actions[item.command] = a;
    return a;
}

void build_menu(Window& w, int menu) {
    const Menu_Resource* r = nullptr;
    for (const auto& m : st().resources.menus)
        if (m.number == menu) r = &m;
    if (r == nullptr) {
        report("window_open: no menu " + std::to_string(menu));
        return;
    }
    QMenuBar* bar = w.w->menuBar();
    for (const auto& item : r->items) {
        if (!item.items.empty()) {
            QMenu* sub = bar->addMenu(to_qt(item.text));
            for (const auto& i : item.items) add_item(w, sub, i);
        } else if (!item.separator) {
            QMenu tmp;
            QAction* a = add_item(w, &tmp, item);
            if (a != nullptr) {
                tmp.removeAction(a);
                a->setParent(bar);
                bar->addAction(a);
            }
        }
    }
}

void build_status(Window& w, const std::vector<int>& parts) {
    if (parts.empty()) return;
    QStatusBar* bar = w.w->statusBar();
    for (int p : parts) {
        auto* l = new QLabel(bar);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        bar->addWidget(l, std::max(1, p));
        w.status_parts.push_back(l);
    }
}

int default_width() { return static_cast<int>(std::lround(0.8 * screen_width())); }
int default_height() { return static_cast<int>(std::lround(0.8 * screen_height())); }

// The open file's name (without its folders) before the window's caption.
void show_title(Window& w) {
    std::string t = w.caption;
    if (!w.file.empty()) {
        const std::size_t slash = w.file.find_last_of("/\\");
        t = (slash == std::string::npos ? w.file : w.file.substr(slash + 1)) + (t.empty() ? "" : " - " + t);
    }
    w.w->setWindowTitle(display_text(t));
}

Window& make_window(int number, const Window_Options& o) {
    State& s = st();
    Window& w = s.windows[number];
    w.number = number;
    w.w = std::make_unique<Main_Window>(number);
    w.caption = o.title;
    w.w->setWindowTitle(display_text(o.title));
    w.w->resize(o.width > 0 ? o.width : default_width(), o.height > 0 ? o.height : default_height());
    if (o.x >= 0 && o.y >= 0) w.w->move(o.x, o.y);
    if (o.menu != 0) build_menu(w, o.menu);
    for (std::size_t i = 0; i < o.toolbars.size() && i < 2; ++i) toolbar_attach(number, o.toolbars[i], int(i) + 1);
    build_status(w, o.status_parts);
    if (o.client_dialog != 0) {
        place_client_dialog(w, o.client_dialog);
    } else {
        auto* c = new Canvas(number, w.w.get());
        w.canvas = c;
        w.w->setCentralWidget(c);
    }
    if (o.show) w.w->show();
    s.current_window = number;
    return w;
}

// A wheel notch over a form scrolls the form: a spin box or a combo box takes it only after the user has
// clicked into it, and a count of rows ("gk_no_wheel") never; the notch goes to the scroll area around.
class Wheel_Guard : public QObject {
public:
    using QObject::QObject;

protected:
    static QWidget* guarded(QObject* o) {
        for (auto* w = qobject_cast<QWidget*>(o); w != nullptr && !w->isWindow(); w = w->parentWidget()) {
            if (qobject_cast<QAbstractSpinBox*>(w) != nullptr || qobject_cast<QComboBox*>(w) != nullptr) return w;
            if (qobject_cast<QAbstractScrollArea*>(w) != nullptr) return nullptr;
        }
        return nullptr;
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        const QEvent::Type t = e->type();
        if (t != QEvent::Wheel && t != QEvent::MouseButtonPress && t != QEvent::FocusOut) return false;
        QWidget* w = guarded(o);
        if (w == nullptr) return false;
        if (t == QEvent::MouseButtonPress) {
            w->setProperty("gk_clicked", true);
            return false;
        }
        if (t == QEvent::FocusOut) {
            if (static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) w->setProperty("gk_clicked", false);
            return false;
        }
        if (o != w) return false; // the inner line edit passes the notch on to its box
        QWidget* focus = w;
        while (focus->focusProxy() != nullptr) focus = focus->focusProxy();
        if (!w->property("gk_no_wheel").toBool() && w->property("gk_clicked").toBool() &&
            w->window()->focusWidget() == focus)
            return false;
        // the innermost area that can scroll (a form's own area may fit inside the window's)
        for (QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget())
            if (auto* area = qobject_cast<QAbstractScrollArea*>(p);
                area != nullptr && area->verticalScrollBar()->maximum() > area->verticalScrollBar()->minimum()) {
                QCoreApplication::sendEvent(area->verticalScrollBar(), e);
                break;
            }
        return true;
    }
};

} // namespace

void place_client_dialog(Window& w, int number) {
    State& s = st();
    if (!dialog_loaded(number) && !dialog_load(number)) return;
    Dialog& d = *s.dialogs[number];
    d.embedded = true;
    d.host_window = w.number;
    d.mode = Show_Mode::Client;
    d.shown = true;
    d.body->setParent(nullptr);
    // A dialog taller than the window scrolls instead of stretching the window past the screen.
    auto* area = new QScrollArea();
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(d.body); // the window owns the body from here; unload takes it back
    w.w->setCentralWidget(area);
    d.body->show();
    w.canvas = nullptr;
    w.client_dialog = number;
    s.current_dialog = number;
}

} // namespace detail

using namespace detail;

int report_count() { return st().reports; }

bool display_available() {
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v != nullptr && *v != '\0';
    };
    if (const char* p = std::getenv("QT_QPA_PLATFORM"); p != nullptr && *p != '\0') {
        const std::string_view platform(p);
        if (platform.starts_with("xcb")) return set("DISPLAY");
        if (platform.starts_with("wayland")) return set("WAYLAND_DISPLAY");
        return true;
    }
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

std::string no_display_message(std::string_view program, std::string_view console_program) {
    std::string m = std::string(program) + ": no display: set DISPLAY";
    if (!console_program.empty()) m += " or use the console program " + std::string(console_program);
    else m += " (" + std::string(program) + " is a windowed program only)";
    return m + "\n";
}

void init(int argc, char** argv) {
    State& s = st();
    if (argc > 0 && argv != nullptr) os::set_arguments(argc, argv);
    if (s.app == nullptr) {
        static int qt_argc = 1;
        static char name[] = "tessera";
        static char* qt_argv[] = {name, nullptr};
        if (argc > 0 && argv != nullptr) qt_argv[0] = argv[0];
        (void)argc;
        qt_handler = qInstallMessageHandler(filter_qt_messages);
        s.app = new QApplication(qt_argc, qt_argv);
        QApplication::setQuitOnLastWindowClosed(false);
        s.app->installEventFilter(new Wheel_Guard(s.app));
        // Qt's idle pool threads end on their own timer; one ending while the leak checker stops the
        // threads at exit brings the checker down. They are joined before exit instead.
        std::atexit([] { QThreadPool::globalInstance()->waitForDone(); });
        QObject::connect(s.app, &QApplication::focusChanged, [](QWidget*, QWidget* now) {
            for (QWidget* w = now; w != nullptr; w = w->parentWidget()) {
                const QVariant f = w->property("gk_field");
                if (!f.isValid()) continue;
                auto it = st().dialogs.find(w->property("gk_dialog").toInt());
                if (it != st().dialogs.end()) note_focus(*it->second, f.toInt());
                return;
            }
        });
    }
    s.running = true;
    s.enabled.fill(true);
    s.enabled[Mouse_Up] = s.enabled[Mouse_Move] = s.enabled[Field_Changed] = s.enabled[Tab_Changed] = false;
    s.queue.clear();
    s.result = 0;
    s.read_error = false;
    if (const char* h = std::getenv("TESSERA_GK_HOOKS"); h != nullptr && std::string_view(h) == "1")
        hooks::enable(true);
    // Once per process, before the program opens a window: a bad script never starts the program.
    static const bool player = testing::start_player_from_environment();
    (void)player;
    install_message_windows();
}

void shutdown() {
    State& s = st();
    if (!s.running) return;
    remove_message_windows();
    s.timers.clear();
    std::vector<int> loaded;
    for (auto& [n, d] : s.dialogs) loaded.push_back(n);
    for (int n : loaded) dialog_unload(n);
    s.windows.clear();
    s.queue.clear();
    if (s.cursor_overridden) QApplication::restoreOverrideCursor();
    s.cursor_overridden = false;
    s.current_window = s.current_dialog = 0;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    s.running = false;
}

bool running() { return st().running; }

int screen_width() {
    QScreen* sc = QGuiApplication::primaryScreen();
    return sc != nullptr ? sc->geometry().width() : 1024;
}
int screen_height() {
    QScreen* sc = QGuiApplication::primaryScreen();
    return sc != nullptr ? sc->geometry().height() : 768;
}

void window_open(const Window_Options& o) {
    State& s = st();
    if (!s.running) init();
    auto it = s.windows.find(0);
    if (it != s.windows.end()) {
        it->second.caption = o.title;
        show_title(it->second);
        if (o.width > 0 && o.height > 0) it->second.w->resize(o.width, o.height);
        s.current_window = 0;
        return;
    }
    make_window(0, o);
}

int window_open_child(const Window_Options& o) {
    State& s = st();
    if (!s.running) init();
    int n = 1;
    while (s.windows.count(n) != 0) ++n;
    make_window(n, o);
    return n;
}

void window_close(int number) {
    State& s = st();
    if (window(number, "window_close") == nullptr) return;
    if (number == 0) {
        std::vector<int> all;
        for (auto& [n, w] : s.windows) all.push_back(n);
        for (int n : all)
            if (n != 0) window_close(n);
    }
    Window& w = s.windows[number];
    if (w.client_dialog != 0 && dialog_loaded(w.client_dialog)) dialog_unload(w.client_dialog);
    // the window's widgets own these bodies: unloaded before they go
    for (const std::vector<int> panes = w.pane_dialogs; int d : panes)
        if (dialog_loaded(d) && st().dialogs[d]->host_window == number) dialog_unload(d);
    // Its number may go to another child: the Info Window's routines must not write there.
    if (number == TSML_Message_Windows::Info_Window_Handle) {
        TSML_Message_Windows::Info_Window_Handle = -1;
        TSML_Message_Windows::Info_Window_Open = false;
    }
    s.windows.erase(number);
    if (s.current_window == number) s.current_window = 0;
}

bool window_exists(int number) { return st().windows.count(number) != 0; }

void select_window(int number) {
    if (window(number, "select_window") != nullptr) st().current_window = number;
}
int current_window() { return st().current_window; }


void window_title(int number, std::string_view title) {
    if (Window* w = window(number, "window_title")) {
        w->caption = std::string(title);
        show_title(*w);
    }
}
void window_file(int number, std::string_view path) {
    if (Window* w = window(number, "window_file")) {
        w->file = std::string(path);
        show_title(*w);
    }
}
std::string window_title_of(int number) {
    Window* w = window(number, "window_title_of");
    return w != nullptr ? from_qt(w->w->windowTitle()) : std::string();
}

int client_width(int number) {
    Window* w = window(number, "client_width");
    return w != nullptr && w->w->centralWidget() != nullptr ? w->w->centralWidget()->width() : 0;
}
int client_height(int number) {
    Window* w = window(number, "client_height");
    return w != nullptr && w->w->centralWidget() != nullptr ? w->w->centralWidget()->height() : 0;
}
void window_resize(int number, int width, int height) {
    if (Window* w = window(number, "window_resize")) w->w->resize(width, height);
}

void window_fit_client(int number) {
    Window* w = window(number, "window_fit_client");
    if (w == nullptr) return;
    auto* area = qobject_cast<QScrollArea*>(w->w->centralWidget());
    if (area == nullptr || area->widget() == nullptr) return;
    // what the window puts around its dialog (menu, toolbars, status bar) stays as it is
    const QSize around = w->w->size() - area->viewport()->size();
    const QSize want = area->widget()->sizeHint() + around;
    QScreen* sc = w->w->screen() != nullptr ? w->w->screen() : QGuiApplication::primaryScreen();
    const QRect room = sc != nullptr ? sc->availableGeometry() : QRect(0, 0, 1024, 768);
    // title bar and borders: the window manager's once shown, else the style's guess
    QSize deco = w->w->frameGeometry().size() - w->w->size();
    if (deco.height() <= 0) deco = QSize(8, w->w->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 8);
    // from where the window stands, up to the screen's right and bottom edges
    const QPoint at = w->w->pos();
    const int free_w = room.right() + 1 - std::max(at.x(), room.left()) - deco.width();
    const int free_h = room.bottom() + 1 - std::max(at.y(), room.top()) - deco.height();
    // a form cut in one direction scrolls in it: its bar takes room in the other one
    const int bar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int width = std::min(want.width() + (want.height() > free_h ? bar : 0), free_w);
    const int height = std::min(want.height() + (want.width() > free_w ? bar : 0), free_h);
    w->w->resize(std::max(width, 200), std::max(height, 150));
}

namespace {

// A toolbar button's icon: the style's own for the usual commands, found by the words of the
// button's tooltip; otherwise its short text's first letters on a tile.
QIcon button_icon(QToolBar& bar, const QString& tip, const QString& text) {
    const QString t = tip.toLower();
    struct Word {
        const char* word;
        QStyle::StandardPixmap icon;
    };
    static const Word words[] = {
        {"open", QStyle::SP_DialogOpenButton},  {"save", QStyle::SP_DialogSaveButton},
        {"exit", QStyle::SP_DialogCloseButton}, {"quit", QStyle::SP_DialogCloseButton},
        {"close", QStyle::SP_DialogCloseButton}, {"help", QStyle::SP_DialogHelpButton},
        {"reset", QStyle::SP_BrowserReload},    {"reload", QStyle::SP_BrowserReload},
        {"home", QStyle::SP_DirHomeIcon},       {"explorer", QStyle::SP_DirOpenIcon},
        {"folder", QStyle::SP_DirOpenIcon},     {"disabled", QStyle::SP_DialogCancelButton},
        {"enabled", QStyle::SP_DialogApplyButton}, {"left", QStyle::SP_ArrowLeft},
        {"right", QStyle::SP_ArrowRight},       {"up", QStyle::SP_ArrowUp},
        {"down", QStyle::SP_ArrowDown},         {"console", QStyle::SP_ComputerIcon},
        {"editor", QStyle::SP_FileDialogContentsView}, {"edit", QStyle::SP_FileDialogContentsView},
        {"view", QStyle::SP_FileDialogInfoView}, {"new", QStyle::SP_FileIcon},
    };
    for (const Word& w : words) {
        const QString word = QString::fromLatin1(w.word);
        const QRegularExpression whole(QStringLiteral("\\b") + word + QStringLiteral("\\b"));
        if (t.contains(whole)) return bar.style()->standardIcon(w.icon, nullptr, &bar);
    }
    // a tile with the first letters of the text's words, drawn for each device pixel ratio in use
    QString letters;
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (letters.size() < 2 && part.front().isLetterOrNumber()) letters += part.front().toUpper();
    if (letters.isEmpty()) letters = QStringLiteral("?");
    QIcon icon;
    const int size = bar.iconSize().width() > 0 ? bar.iconSize().width() : 16;
    for (qreal dpr : {1.0, 2.0}) {
        QPixmap pm(QSize(size, size) * dpr);
        pm.setDevicePixelRatio(dpr);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        const uint hue = qHash(text) % 360;
        p.setBrush(QColor::fromHsv(int(hue), 90, 150));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), 3, 3);
        QFont f = bar.font();
        f.setPixelSize(letters.size() > 1 ? size * 9 / 16 : size * 11 / 16);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, letters);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace

void toolbar_attach(int number, int toolbar, int position) {
    Window* w = window(number, "toolbar_attach");
    if (w == nullptr) return;
    const Toolbar_Resource* r = nullptr;
    for (const auto& t : st().resources.toolbars)
        if (t.number == toolbar) r = &t;
    if (r == nullptr) {
        report("toolbar_attach: no toolbar " + std::to_string(toolbar));
        return;
    }
    if (position == 1 || position == 2) {
        const std::size_t at = static_cast<std::size_t>(position - 1);
        if (at < w->toolbars.size()) {
            w->w->removeToolBar(w->toolbars[at].second);
            delete w->toolbars[at].second;
            w->toolbars.erase(w->toolbars.begin() + static_cast<long>(at));
        }
    }
    auto* bar = new QToolBar(w->w.get());
    bar->setObjectName(QString::number(toolbar));
    bar->setMovable(false);
    const int icon = bar->style()->pixelMetric(QStyle::PM_SmallIconSize);
    bar->setIconSize(QSize(icon, icon));
    for (const auto& b : r->buttons) {
        if (b.command == 0) {
            bar->addSeparator();
            continue;
        }
        QAction* a = nullptr;
        if (auto it = w->actions.find(b.command); it != w->actions.end()) {
            a = it->second; // the menu's own action: the button follows its state
        } else {
            // owned by the window: the command and its check mark outlive the toolbar's removal
            a = new QAction(w->w.get());
            connect_command(a, number, b.command);
            w->actions[b.command] = a;
        }
        const std::string tip = resource_string(b.command);
        if (a->text().isEmpty()) a->setText(tip.empty() ? QString::number(b.command) : to_qt(tip));
        if (a->toolTip().isEmpty() || !tip.empty()) a->setToolTip(tip.empty() ? a->text() : to_qt(tip));
        // The button is the command's action under a short text of its own with an icon; it follows
        // the action's state and triggers it.
        QString menu_text = a->text();
        menu_text.remove(QLatin1Char('&'));
        const QString short_text = !b.text.empty() ? to_qt(b.text) : menu_text;
        auto* t = new QAction(short_text, bar);
        t->setToolTip(tip.empty() ? menu_text : to_qt(tip));
        t->setStatusTip(a->statusTip());
        t->setIcon(!b.image.empty() ? QIcon(to_qt(b.image)) : button_icon(*bar, tip.empty() ? menu_text : to_qt(tip), short_text));
        t->setData(b.command);
        auto sync = [a, t]() {
            t->setCheckable(a->isCheckable());
            t->setChecked(a->isChecked());
            t->setEnabled(a->isEnabled());
            t->setVisible(a->isVisible());
        };
        sync();
        QObject::connect(a, &QAction::changed, t, sync);
        QObject::connect(t, &QAction::triggered, a, [a, t, sync]() {
            a->trigger();
            sync();
        });
        bar->addAction(t);
    }
    w->w->addToolBar(Qt::TopToolBarArea, bar);
    w->toolbars.emplace_back(toolbar, bar);
    fit_toolbars(*w->w);
}

void toolbar_remove(int number, int toolbar) {
    Window* w = window(number, "toolbar_remove");
    if (w == nullptr) return;
    for (auto it = w->toolbars.begin(); it != w->toolbars.end(); ++it) {
        if (it->first != toolbar) continue;
        w->w->removeToolBar(it->second);
        delete it->second;
        w->toolbars.erase(it);
        return;
    }
    report("toolbar_remove: window " + std::to_string(number) + " has no toolbar " + std::to_string(toolbar));
}

std::string toolbar_tooltip(int number, int command) {
    Window* w = window(number, "toolbar_tooltip");
    if (w == nullptr) return {};
    for (auto& [n, bar] : w->toolbars)
        for (QAction* a : bar->actions())
            if (a->data().toInt() == command) return from_qt(a->toolTip());
    return {};
}

void status_text(int part, std::string_view text) {
    Window* w = window(st().current_window, "status_text");
    if (w == nullptr) return;
    if (part < 1 || part > static_cast<int>(w->status_parts.size())) {
        report("status_text: window " + std::to_string(w->number) + " has no status part " + std::to_string(part));
        return;
    }
    w->status_parts[static_cast<std::size_t>(part - 1)]->setText(display_text(text));
}

std::string status_text_of(int number, int part) {
    Window* w = window(number, "status_text_of");
    if (w == nullptr || part < 1 || part > static_cast<int>(w->status_parts.size())) return {};
    return from_qt(w->status_parts[static_cast<std::size_t>(part - 1)]->text());
}

bool split_window(int number, int panes, bool vertical) {
    Window* w = window(number, "split_window");
    if (w == nullptr) return false;
    if (panes < 1 || panes > 16) {
        report("split_window: " + std::to_string(panes) + " panes");
        return false;
    }
    auto* sp = new QSplitter(vertical ? Qt::Vertical : Qt::Horizontal, w->w.get());
    for (int i = 0; i < panes; ++i) sp->addWidget(new Canvas(number, sp));
    w->w->setCentralWidget(sp);
    w->splitter = sp;
    w->canvas = sp->widget(0);
    return true;
}

int pane_count(int number) {
    Window* w = window(number, "pane_count");
    return w != nullptr && w->splitter != nullptr ? w->splitter->count() : 1;
}

int text_window_open(const Window_Options& o) {
    const int n = window_open_child(o);
    Window& w = st().windows[n];
    auto* t = new QPlainTextEdit(w.w.get());
    t->setReadOnly(true);
    t->setLineWrapMode(QPlainTextEdit::NoWrap);
    t->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    t->setProperty("gk_window", n);
    w.w->setCentralWidget(t); // replaces (and deletes) the canvas
    w.canvas = nullptr;
    w.text = t;
    return n;
}

namespace detail {

// Lines wait in the window's pending text and reach the document in one insertion when Qt is next
// idle (or when the text is read): each append is O(1), the document's layout runs once per batch.
void flush_text(Window& w) {
    if (w.pending_lines == 0) return;
    QTextCursor c(w.text->document());
    c.movePosition(QTextCursor::End);
    if (w.text_lines > 0) c.insertBlock();
    c.insertText(w.pending);
    w.text_lines += w.pending_lines;
    w.pending.clear();
    w.pending_lines = 0;
    // A pane stays scrolled to its end.
    if (w.text->isReadOnly()) w.text->verticalScrollBar()->setValue(w.text->verticalScrollBar()->maximum());
}

} // namespace detail

void text_window_append(int number, std::string_view line) {
    Window* w = window(number, "text_window_append");
    if (w == nullptr) return;
    if (w->text == nullptr) {
        report("text_window_append: window " + std::to_string(number) + " holds no text");
        return;
    }
    if (w->pending_lines > 0) w->pending += QLatin1Char('\n');
    w->pending += display_text(line);
    ++w->pending_lines;
    if (w->pending_lines == 1) {
        QTimer::singleShot(0, w->text, [number]() {
            auto it = st().windows.find(number);
            if (it != st().windows.end() && it->second.text != nullptr) flush_text(it->second);
        });
    }
}

std::string text_window_text(int number) {
    Window* w = window(number, "text_window_text");
    if (w == nullptr || w->text == nullptr) return {};
    flush_text(*w);
    QString t = w->text->toPlainText();
    std::string out;
    if (w->text_lines == 0) return out;
    for (const QString& line : t.split(QLatin1Char('\n'))) out += from_qt(line) + "\r\n";
    return out;
}

void cursor_shape(Cursor shape) {
    State& s = st();
    if (s.cursor_overridden) QApplication::restoreOverrideCursor();
    s.cursor_overridden = shape != Cursor::Arrow;
    if (shape == Cursor::Busy) QApplication::setOverrideCursor(Qt::WaitCursor);
    if (shape == Cursor::Move) QApplication::setOverrideCursor(Qt::SizeAllCursor);
}

void process_pending() {
    if (st().app != nullptr) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Menus ------------------------------------------------------------------------------------------------

namespace {
QAction* action(int command, const char* call) {
    Window* w = window(st().current_window, call);
    if (w == nullptr) return nullptr;
    auto it = w->actions.find(command);
    if (it == w->actions.end()) {
        report(std::string(call) + ": window " + std::to_string(w->number) + " has no menu item " +
               std::to_string(command));
        return nullptr;
    }
    return it->second;
}
} // namespace

void menu_enable(int command, bool on) {
    if (QAction* a = action(command, "menu_enable")) a->setEnabled(on);
}
bool menu_enabled(int command) {
    QAction* a = action(command, "menu_enabled");
    return a != nullptr && a->isEnabled();
}
void menu_check(int command, bool on) {
    if (QAction* a = action(command, "menu_check")) {
        a->setCheckable(true);
        a->setChecked(on);
    }
}
bool menu_checked(int command) {
    QAction* a = action(command, "menu_checked");
    return a != nullptr && a->isChecked();
}
void menu_text(int command, std::string_view text) {
    if (QAction* a = action(command, "menu_text")) a->setText(to_qt(text));
}
std::string menu_text_of(int command) {
    QAction* a = action(command, "menu_text_of");
    return a != nullptr ? from_qt(a->text()) : std::string();
}

bool menu_insert(int after, int command, std::string_view text, int limit) {
    QAction* a = action(after, "menu_insert");
    if (a == nullptr) return false;
    Window& w = st().windows[st().current_window];
    if (w.actions.count(command) != 0) {
        report("menu_insert: command " + std::to_string(command) + " is already in the menu");
        return false;
    }
    QMenu* menu = nullptr;
    for (QObject* o : a->associatedObjects())
        if (auto* m = qobject_cast<QMenu*>(o)) menu = m;
    if (menu == nullptr) {
        report("menu_insert: item " + std::to_string(after) + " is in no popup");
        return false;
    }
    const int count = menu->property("gk_inserted").toInt();
    if (count >= limit) return false;
    const QList<QAction*> list = menu->actions();
    const qsizetype at = list.indexOf(a);
    QAction* before = at + 1 < list.size() ? list[at + 1] : nullptr;
    auto* added = new QAction(to_qt(text), menu);
    connect_command(added, w.number, command);
    menu->insertAction(before, added);
    w.actions[command] = added;
    menu->setProperty("gk_inserted", count + 1);
    return true;
}

} // namespace gk

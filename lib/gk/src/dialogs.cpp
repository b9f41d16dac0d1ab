// Dialogs by number: the widgets built from the resource table with an automatic layout (labels and
// fields in a form, group boxes as frames, a row of buttons), and the show modes. A dialog's close box
// and Escape count as its Cancel button (2); Enter presses its default button.
#include "gk_state.hpp"

#include "gk/boxes.hpp"
#include "gk/grids.hpp"

namespace gk {

namespace detail {

namespace {

// The dialog's own frame: closing it is pressing Cancel.
class Frame : public QDialog {
public:
    explicit Frame(int number) : number_(number) {}

protected:
    // The base reject() is not called, so Escape by itself hides nothing. The window goes away
    // when dialog_show leaves its modal loop, or when the program hides or unloads the dialog.
    void reject() override { cancel(); }
    void closeEvent(QCloseEvent* e) override {
        // An accepted close event would let Qt close the window at once, leaving the shown flag
        // and the modal loop behind. Ignoring it leaves that decision to the code that handles
        // button 2.
        e->ignore();
        cancel();
    }

private:
    void cancel() {
        // The dialog is found by number, not through a kept reference: dialog_unload erases the
        // entry before it destroys this frame, and an event arriving in between then finds nothing
        // and does nothing.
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
    // The filter sits on the body, so it sees a key after the focused control and the widgets
    // between have left it unhandled. An editable multi-line text therefore keeps Enter for its
    // own line breaks.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return QObject::eventFilter(o, e);
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
        auto it = st().dialogs.find(number_);
        if (it == st().dialogs.end()) return false;
        for (auto& [n, f] : it->second->fields)
            if (f.res.kind == Control_Kind::Default_Button && f.w->isEnabled()) {
                // click() emits clicked, so Enter takes the same path as the mouse: note_focus
                // first, then on_button.
                static_cast<QPushButton*>(f.w)->click();
                return true;
            }
        // With no enabled default button the key goes on to the parents. For a tab page that gives
        // the filter on the surrounding dialog's body its turn.
        return false;
    }

private:
    int number_;
};

// These kinds sit in the second column of a form, take a preceding label into their row and make
// that column stretch. Other kinds, such as check boxes and radio buttons, span both columns
// unless they name a column.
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

// Kinds that show more the more room they get: they take a dialog's spare height.
bool grows(Control_Kind k) {
    // make_widget turns this answer into the gk_grows property, which settle_rows reads when it
    // hands out row stretch.
    return k == Control_Kind::Text || k == Control_Kind::Edit_Text || k == Control_Kind::Grid ||
           k == Control_Kind::Option_List || k == Control_Kind::Tree_View || k == Control_Kind::Tab;
}

// Queues a message for the program's own loop. Nothing is queued while the shared suppress count
// is above zero, which keeps changes made by code from looking like the user's.
void field_changed(int dialog, int field) {
    if (st().suppress > 0) return;
    auto it = st().dialogs.find(dialog);
    if (it != st().dialogs.end() && it->second->modal_running) return; // no loop of the program serves it
    Message m;
    m.type = Field_Changed;
    m.win = dialog;
    m.dialog = dialog;
    // Both values name the same field for a change in place. note_focus sends the same message
    // type with two different numbers, the field left and the field entered, so a receiver can
    // tell the two apart.
    m.value1 = field;
    m.value2 = field;
    enqueue(m);
}

namespace {

// A click on a spin arrow (or the Up and Down keys) gives a value the user sees at once: the program
// hears of it at once too, not only when the focus leaves the field.
class Step_Spin_Box : public QSpinBox {
public:
    Step_Spin_Box(QWidget* parent, int dialog, int field) : QSpinBox(parent), dialog_(dialog), field_(field) {}
    void stepBy(int steps) override {
        // A step at the end of the range changes nothing and must not be reported: with a range of
        // 0 to 10, an up step at 10 leaves 10 and queues no message.
        const int before = value();
        QSpinBox::stepBy(steps);
        if (value() != before) field_changed(dialog_, field_);
    }

private:
    int dialog_, field_;
};

} // namespace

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
        // Widths are given in characters, with two more for the margins: a width of 10 at 7 pixels
        // per average character gives at least 84 pixels.
        if (c.width > 0) e->setMinimumWidth(char_w * (c.width + 2));
        if (c.max_chars > 0) e->setMaxLength(c.max_chars);
        w = e;
        break;
    }
    case Control_Kind::Integer:
    case Control_Kind::Spinner: {
        auto* s = new Step_Spin_Box(parent, dn, fn);
        // The limits are wider than the int that QSpinBox takes, so they are clamped first: an
        // upper limit of 3000000000 becomes 2147483647 and does not wrap to a negative number.
        s->setRange(static_cast<int>(std::clamp<long long>(c.imin, INT_MIN, INT_MAX)),
                    static_cast<int>(std::clamp<long long>(c.imax, INT_MIN, INT_MAX)));
        s->setSingleStep(c.small_step);
        // This hides the arrows but not the stepping: the Up and Down keys still go through
        // stepBy.
        if (c.kind == Control_Kind::Integer) s->setButtonSymbols(QAbstractSpinBox::NoButtons);
        // QSpinBox has no setting for a page step, so the large step travels with the widget as a
        // property.
        s->setProperty("gk_large_step", c.large_step);
        // The wheel neither focuses nor changes a field the user has not clicked into (see Wheel_Guard).
        s->setFocusPolicy(Qt::StrongFocus);
        // An Integer is marked whatever its wheel flag says; a Spinner is marked when its resource
        // turns the wheel off.
        if (!c.wheel || c.kind == Control_Kind::Integer) s->setProperty("gk_no_wheel", true);
        w = s;
        break;
    }
    case Control_Kind::Text:
    case Control_Kind::Edit_Text: {
        auto* t = new QPlainTextEdit(parent);
        t->setReadOnly(c.kind == Control_Kind::Text);
        t->setLineWrapMode(QPlainTextEdit::NoWrap);
        // The font must be set before the sizes below, which measure t->font(). Measured earlier,
        // they would fit the proportional font and come out wrong for this one.
        t->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        t->setPlainText(text);
        // Without a line count the box asks for 8 lines: at a line spacing of 15 pixels that is 15
        // * 8 + 12 = 132 pixels.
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
        // For a picture the text is a file name. A file that cannot be read gives a null pixmap,
        // and the label stays an empty area of at least 32 by 32.
        if (!c.text.empty()) l->setPixmap(QPixmap(text));
        w = l;
        break;
    }
    case Control_Kind::Check_Box: {
        auto* b = new QCheckBox(text, parent);
        // The initial state is set before the connection is made, so building the dialog reports
        // no change.
        b->setChecked(c.checked);
        QObject::connect(b, &QCheckBox::toggled, [dn, fn](bool) { field_changed(dn, fn); });
        w = b;
        break;
    }
    case Control_Kind::Radio: {
        auto* b = new QRadioButton(text, parent);
        // A switch within a group toggles two buttons, one off and one on. Reporting the one that
        // goes on gives the program a single message for each choice.
        QObject::connect(b, &QRadioButton::toggled, [dn, fn](bool on) {
            if (on) field_changed(dn, fn);
        });
        w = b;
        break;
    }
    case Control_Kind::Combo: {
        auto* b = new QComboBox(parent);
        b->setFocusPolicy(Qt::StrongFocus);
        // The first item added to an empty combo moves its index from -1 to 0 and emits the
        // signal, so the items go in before the connection.
        for (const auto& i : c.items) b->addItem(to_qt(i));
        QObject::connect(b, &QComboBox::currentIndexChanged, [dn, fn](int) { field_changed(dn, fn); });
        w = b;
        break;
    }
    case Control_Kind::Option_List: {
        auto* l = new QListWidget(parent);
        for (const auto& i : c.items) l->addItem(to_qt(i));
        // This is an upper bound, so it also limits a list that counts as growing: 5 lines at a
        // spacing of 16 pixels give 16 * 6 + 8 = 104 pixels at most.
        if (c.lines > 0) l->setMaximumHeight(QFontMetrics(l->font()).lineSpacing() * (c.lines + 1) + 8);
        QObject::connect(l, &QListWidget::currentRowChanged, [dn, fn](int) { field_changed(dn, fn); });
        w = l;
        break;
    }
    case Control_Kind::Push_Button:
    case Control_Kind::Default_Button: {
        auto* b = new QPushButton(text, parent);
        // Push buttons inside a QDialog are auto-default unless told otherwise, and the one with
        // the focus would then take Enter away from the dialog's default button.
        b->setAutoDefault(false);
        b->setDefault(c.kind == Control_Kind::Default_Button);
        QObject::connect(b, &QPushButton::clicked, [dn, fn]() {
            auto it = st().dialogs.find(dn);
            if (it == st().dialogs.end()) return;
            // The focus change comes first, so in a modeless dialog the message for the field just
            // left is queued ahead of the button's own message and the program can take in its
            // value before it acts on the button.
            note_focus(*it->second, fn);
            on_button(*it->second, fn);
        });
        w = b;
        break;
    }
    case Control_Kind::Track_Bar: {
        auto* s = new QSlider(Qt::Horizontal, parent);
        // The range is set before the connection below: a range that leaves out the current value
        // moves the slider, and that move would count as a change by the user.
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
            // The index is -1 when no page is left, and there is then no page to name.
            if (st().suppress > 0 || index < 0) return;
            Message m;
            m.type = Tab_Changed;
            m.win = dn;
            m.dialog = dn;
            m.value1 = fn;
            // The message carries the page's dialog number, not the tab index, since pages that
            // fail to load are left out: of pages 20, 21 and 22 with 21 failing, 22 sits at index
            // 1.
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
    if (grows(c.kind)) w->setProperty("gk_grows", true);
    f.w = w;
    f.palette = w->palette();
    return w;
}

QGridLayout* grid_of(QWidget* container) {
    if (auto* g = qobject_cast<QGridLayout*>(container->layout())) return g;
    return new QGridLayout(container);
}

// The form of a dialog scrolls when the dialog is given less than the form asks for (a screen smaller
// than the form); its size hint is the whole form's, so a dialog that fits shows no scroll bar.
class Form_Scroll : public QScrollArea {
public:
    explicit Form_Scroll(QWidget* parent) : QScrollArea(parent) {
        // The form is stretched to the viewport when there is room to spare; without this the
        // column and row stretches set in build_dialog would have no extra space to share.
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        viewport()->setAutoFillBackground(false);
        setFocusPolicy(Qt::NoFocus); // the first field keeps the focus a dialog opens with
    }
    // QScrollArea caps its own hint at a few dozen text heights, which would open a large form
    // with scroll bars even on a screen with room for it. This hint reports the form's full size.
    QSize sizeHint() const override {
        if (widget() == nullptr) return QScrollArea::sizeHint();
        QSize s = widget()->sizeHint().expandedTo(widget()->minimumSizeHint());
        // Room for the vertical bar when the form is taller than the screen it would show on.
        const QScreen* sc = screen();
        // On a screen with 1080 usable pixels in height, the bar's width is added from 811 pixels
        // of form height on. Otherwise the vertical bar would cover part of the width and bring up
        // a horizontal bar as well.
        if (sc != nullptr && s.height() > sc->availableGeometry().height() * 3 / 4)
            s.rwidth() += verticalScrollBar()->sizeHint().width();
        return s;
    }
    QSize minimumSizeHint() const override {
        if (widget() == nullptr) return QScrollArea::minimumSizeHint();
        // The form's width when it is no wider than a screen's third, a few lines of it in height.
        const QSize m = widget()->minimumSizeHint();
        const QScreen* sc = screen();
        // At 1920 usable pixels the cap is 640: a form that needs 500 keeps 500 as its minimum
        // width, one that needs 900 can be narrowed to 640 and scrolls sideways.
        const int wmax = sc != nullptr ? sc->availableGeometry().width() / 3 : 400;
        return {std::min(m.width(), wmax), std::min(m.height(), 120)};
    }
};

// The spare height of a frame goes to its growing controls, or below its last row when it has none,
// so that fields keep their height and stay in line with their labels.
bool settle_rows(QWidget* host, const std::map<QWidget*, bool>& frame_grows) {
    // The return value says whether something in this frame grows. build_dialog keeps it for each
    // group box, so that the enclosing frame can give the box's row the spare height in turn.
    QGridLayout* g = grid_of(host);
    bool any = false;
    for (int i = 0; i < g->count(); ++i) {
        QWidget* w = g->itemAt(i)->widget();
        if (w == nullptr) continue;
        bool grow = false;
        // Group boxes are looked up in the results of earlier calls, so a box must be settled
        // before the frame that holds it. Other widgets go by their own property.
        if (auto it = frame_grows.find(w); it != frame_grows.end()) grow = it->second;
        else if (w->property("gk_grows").toBool()) grow = true;
        if (!grow) continue;
        int r = 0, c = 0, rs = 0, cs = 0;
        g->getItemPosition(i, &r, &c, &rs, &cs);
        // A control over several rows grows in its last one: the rows beside it keep their height.
        g->setRowStretch(r + std::max(1, rs) - 1, 1);
        any = true;
    }
    if (!any) {
        // The order matters: setRowStretch on the row past the end enlarges the grid, and
        // rowCount() would then give one more. With rows 0 to 4 the empty tail row is 5, and
        // let_grow needs exactly that number.
        host->setProperty("gk_tail_row", g->rowCount());
        g->setRowStretch(g->rowCount(), 1);
    }
    return any;
}

} // namespace

// Opens field_changed, which is local to this source, to the other parts of the library.
void report_field_change(int dialog, int field) { field_changed(dialog, field); }

// Gives a widget spare height after its dialog has been built. It climbs through the parents and
// stretches the row that holds the child in each grid on the way, because one unstretched level
// would hold back all the levels inside it.
void let_grow(QWidget* w) {
    for (QWidget* child = w; child != nullptr && !child->isWindow(); child = child->parentWidget()) {
        QWidget* host = child->parentWidget();
        if (host == nullptr) break;
        auto* g = qobject_cast<QGridLayout*>(host->layout());
        if (g == nullptr) continue;
        const int i = g->indexOf(child);
        if (i < 0) continue;
        int r = 0, c = 0, rs = 0, cs = 0;
        g->getItemPosition(i, &r, &c, &rs, &cs);
        g->setRowStretch(r, 1);
        const QVariant tail = host->property("gk_tail_row");
        if (tail.isValid()) {
            // The empty tail row gives up its stretch, or it would go on taking a share of the
            // height meant for the widget. Clearing the property records that the tail is gone.
            g->setRowStretch(tail.toInt(), 0);
            host->setProperty("gk_tail_row", QVariant());
        }
        // The form is the outermost grid of a dialog, so a widget on a tab page changes its own
        // page and not the dialog around it.
        if (host->property("gk_form").toBool()) break;
    }
}

// Works in passes: fields, widgets and grid cells, radio groups, column stretch, row stretch, and
// last the buttons below the form. The stretch passes need every control in place, since they go
// by the finished grids.
void build_dialog(Dialog& d) {
    State& s = st();
    d.body = new QWidget();
    d.body->setProperty("gk_dialog", d.res.number);
    d.body->installEventFilter(new Enter_Filter(d.res.number, d.body));
    auto* outer = new QVBoxLayout(d.body);
    auto* scroll = new Form_Scroll(d.body);
    auto* form_host = new QWidget();
    form_host->setProperty("gk_form", true);
    scroll->setWidget(form_host);
    // The form takes the spare height, while the rows of buttons added later keep theirs and stay
    // in view when the form scrolls.
    outer->addWidget(scroll, 1);
    std::vector<QWidget*> row_buttons;

    // Containers by frame number; 0 is the dialog's form.
    std::map<int, QWidget*> frames{{0, form_host}};
    std::map<int, int> next_row;
    for (const auto& c : d.res.controls) {
        Field& f = d.fields[c.number];
        // Each field gets its resource before any widget is made, because make_widget reads f.res.
        f.res = c;
    }
    const auto& cs = d.res.controls;
    for (std::size_t i = 0; i < cs.size(); ++i) {
        const Control& c = cs[i];
        Field& f = d.fields[c.number];
        auto fit = frames.find(c.frame);
        // A group box has to be declared before its contents: a frame number not yet in the map
        // puts the control in the dialog's form.
        QWidget* host = fit != frames.end() ? fit->second : form_host;
        const bool button = c.kind == Control_Kind::Push_Button || c.kind == Control_Kind::Default_Button;
        // A button with no frame and no position belongs to the row below the form. Its parent is
        // the body, not the form, so it does not scroll away. A button with a frame or a position
        // is laid out like any other control.
        if (button && c.frame == 0 && c.row < 0 && c.column < 0) {
            row_buttons.push_back(make_widget(d, f, d.body));
            continue;
        }
        QWidget* w = make_widget(d, f, host);
        if (c.kind == Control_Kind::Group_Box) frames[c.number] = w;
        if (c.kind == Control_Kind::Radio) d.radio_groups[c.group].push_back(c.number);
        QGridLayout* g = grid_of(host);
        int& row = next_row[c.frame];
        const int r = c.row >= 0 ? c.row : row;
        // The counter of the next free row does not go back: after a control at row 5 it is 6, and
        // a later one placed at row 1 leaves it at 6.
        row = std::max(row, r + 1);
        // A label followed by its field shares the field's row.
        const bool pair = c.kind == Control_Kind::Label && c.row < 0 && i + 1 < cs.size() &&
                          is_field_kind(cs[i + 1].kind) && cs[i + 1].frame == c.frame && cs[i + 1].row < 0;
        if (pair) {
            g->addWidget(w, r, 0);
            // The increment uses up the field, so the loop does not build it a second time. The
            // checks for radios, group boxes and tabs are skipped for it, which is right because
            // no field kind is among them.
            const Control& n = cs[++i];
            Field& nf = d.fields[n.number];
            g->addWidget(make_widget(d, nf, host), r, 1);
        } else if (c.column >= 0) {
            // A span of 0 in the resource means one cell.
            g->addWidget(w, r, c.column, std::max(1, c.row_span), std::max(1, c.column_span));
        } else if (is_field_kind(c.kind)) {
            // A field without a label still goes in the second column, in line with the labelled
            // ones.
            g->addWidget(w, r, 1);
        } else {
            g->addWidget(w, r, 0, 1, 2);
        }
        if (c.kind == Control_Kind::Tab) {
            auto* tabs = static_cast<QTabWidget*>(w);
            for (int page : c.pages) {
                // Loading a page runs this whole function for it and makes it the current dialog;
                // dialog_load sets the outer dialog as current again once its build is finished. A
                // page that does not load is left out.
                if (!dialog_loaded(page) && !dialog_load(page)) continue;
                Dialog& p = *s.dialogs[page];
                // The flag makes dialog_show refuse to open the page in a frame of its own, which
                // would take its body out of the tab.
                p.embedded = true;
                p.mode = Show_Mode::Client;
                p.shown = true;
                p.body->setProperty("gk_page", page);
                Quiet q(tabs);
                // addTab makes the tab widget the owner of the page's body. dialog_unload relies
                // on this when it drops the entries of pages without deleting their widgets.
                tabs->addTab(p.body, display_text(p.res.caption));
            }
        }
    }
    for (auto& [group, members] : d.radio_groups) {
        // Qt by itself makes radio buttons with the same parent exclude each other. The explicit
        // group goes by the resource's group number instead, so one frame can hold two independent
        // sets.
        auto* bg = new QButtonGroup(d.body);
        bool any = false;
        for (int m : members) {
            auto* b = static_cast<QRadioButton*>(d.fields[m].w);
            bg->addButton(b);
            // The first member marked as checked wins: with 5 and 6 both marked in a group of 4, 5
            // and 6, button 5 ends up on.
            if (d.fields[m].res.checked && !any) {
                Quiet q(b);
                b->setChecked(true);
                any = true;
            }
        }
    }
    // The fields' column takes the spare width; a frame of buttons and captions shares it evenly.
    std::set<int> with_fields;
    for (const auto& c : cs)
        if (is_field_kind(c.kind) || grows(c.kind)) with_fields.insert(c.frame);
    for (auto& [group, host] : frames) {
        QGridLayout* g = grid_of(host);
        if (with_fields.count(group) != 0) g->setColumnStretch(1, 1);
        else
            for (int k = 0; k < g->columnCount(); ++k) g->setColumnStretch(k, 1);
    }
    // Inner frames first (a frame is declared before what it holds, so by descending declaration).
    std::map<QWidget*, bool> frame_grows;
    std::vector<std::pair<std::size_t, int>> order;
    for (std::size_t i = 0; i < cs.size(); ++i)
        if (cs[i].kind == Control_Kind::Group_Box && frames.count(cs[i].number) != 0) order.push_back({i, cs[i].number});
    // If box 20 lies inside box 10, 20 is settled first and its result is already in the map when
    // the grid of 10 asks for it. The form follows after all the boxes.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        QWidget* host = frames[it->second];
        frame_grows[host] = settle_rows(host, frame_grows);
    }
    settle_rows(form_host, frame_grows);
    // The buttons right-aligned below the form, in as many rows as a screen's width asks for.
    int limit = 900;
    if (const QScreen* sc = QGuiApplication::primaryScreen())
        limit = std::max(400, sc->availableGeometry().width() - Frame_Allowance.width() - 40);
    QHBoxLayout* line = nullptr;
    int used = 0;
    const int gap = 6;
    for (QWidget* b : row_buttons) {
        const int wb = b->sizeHint().width();
        // With a limit of 400, buttons 120 wide take 126 each: three make 378, and the fourth
        // would reach 504 and starts a new line. A button wider than the limit still gets a line
        // to itself.
        if (line == nullptr || used + gap + wb > limit) {
            line = new QHBoxLayout();
            line->addStretch(1);
            outer->addLayout(line);
            used = 0;
        }
        line->addWidget(b);
        used += gap + wb;
    }
}

void note_focus(Dialog& d, int field) {
    if (d.focus_field == field) return;
    const int left = d.focus_field;
    // The new focus is recorded even when no message follows, so that the next message names the
    // field that was really left. A previous value of 0 means no field had the focus yet.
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

// In a modal dialog the button is the answer: it is stored, and clearing modal_running ends the
// loop in dialog_show. In a modeless one the press is queued as a message, and the dialog stays
// open until the program acts on it.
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

// The name of the calling function goes into the report, so the message points at the call the
// program made. Callers must check for null.
Dialog* dialog(int number, const char* call) {
    auto it = st().dialogs.find(number);
    if (it == st().dialogs.end()) {
        report(std::string(call) + ": dialog " + std::to_string(number) + " is not loaded");
        return nullptr;
    }
    return it->second.get();
}

// Control numbers are looked up in the current dialog, so the right dialog must be selected first.
// The pointer is of no use once that dialog is unloaded.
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
    // Loading a dialog twice does not rebuild it: the second call makes it current and keeps what
    // the user has entered.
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
    // The dialog works on its own copy of the resource, so a caption changed by dialog_title is
    // gone after the next unload and load.
    d->res = *r;
    d->parent = s.current_dialog; // a dialog loaded from inside another's loop returns to it
    Dialog& ref = *d;
    // The entry is stored before the build so that lookups by number made meanwhile find it. The
    // reference stays valid because the map holds a pointer to the dialog, not the dialog itself.
    s.dialogs[number] = std::move(d);
    build_dialog(ref);
    // This has to follow the build, since tab pages loaded there make themselves current.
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
    // The list grows while it is walked, hence the index instead of iterators. With page 11 in
    // dialog 10 and page 12 in a tab of 11, it goes from {11} to {11, 12}. The duplicate check
    // also ends the walk if pages refer to each other.
    for (std::size_t k = 0; k < pages.size(); ++k) {
        auto pit = s.dialogs.find(pages[k]);
        if (pit != s.dialogs.end()) add_pages(*pit->second);
    }
    // Copied now, because d is destroyed when its entry is erased below.
    const int parent = d.parent;
    if (d.host_window >= 0) {
        auto w = s.windows.find(d.host_window);
        auto* area = w != s.windows.end() ? qobject_cast<QScrollArea*>(w->second.w->centralWidget()) : nullptr;
        if (area != nullptr && area->widget() == d.body) {
            // A scroll area deletes the widget it holds. Taking the body out hands it back, and
            // with no parent left it meets the condition for the delete further down.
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
    // The frame is moved out of the dialog so that it outlives the entry: by the time its widgets
    // are destroyed, handlers that look the number up find nothing.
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
    // If the current dialog was this one or one of its pages, the dialog that was current before
    // the load takes over when it is still loaded; otherwise there is no current dialog, shown as
    // 0.
    if (s.current_dialog == number || std::find(pages.begin(), pages.end(), s.current_dialog) != pages.end())
        s.current_dialog = s.dialogs.count(parent) != 0 ? parent : 0;
}

bool dialog_loaded(int number) { return st().dialogs.count(number) != 0; }

void dialog_select(int number) {
    if (dialog(number, "dialog_select") != nullptr) st().current_dialog = number;
}
int current_dialog() { return st().current_dialog; }

namespace {

// The top-level window is made on first use and kept for later shows. From then on it owns the
// body, so destroying the frame destroys the form too.
QDialog& frame_of(Dialog& d) {
    if (!d.top) {
        d.top = std::make_unique<Frame>(d.res.number);
        d.top->setWindowTitle(display_text(d.res.caption));
        auto* l = new QVBoxLayout(d.top.get());
        l->setContentsMargins(0, 0, 0, 0);
        d.body->setParent(d.top.get());
        l->addWidget(d.body);
        // Qt hides a widget when its parent changes, so the body must be shown again explicitly.
        d.body->show();
    }
    return *d.top;
}

// A dialog opens at its form's size, never larger than the screen it shows on (less the window
// manager's title bar and borders): a taller form scrolls above the row of buttons.
void place(QWidget& w, int x, int y) {
    QScreen* sc = nullptr;
    // The dialog goes to the screen of the active window, so on a desk with several screens it
    // opens where the user is working.
    if (QWidget* p = QApplication::activeWindow(); p != nullptr && p != &w) sc = p->screen();
    if (sc == nullptr) sc = QGuiApplication::primaryScreen();
    if (sc == nullptr) {
        w.adjustSize();
        if (x >= 0 && y >= 0) w.move(x, y);
        return;
    }
    if (w.screen() != sc) w.setScreen(sc);
    const QRect g = sc->availableGeometry();
    const QSize room(std::max(g.width() - Frame_Allowance.width(), 200),
                     std::max(g.height() - Frame_Allowance.height(), 150));
    // Brings the layout up to date before its hints are read; otherwise the size could be worked
    // out from hints that are out of date.
    if (QLayout* l = w.layout()) l->activate();
    const QSize want = w.sizeHint().expandedTo(w.minimumSizeHint());
    // A form that wants 700 by 1200 where there is room for 1900 by 1000 opens at 700 by 1000. A
    // fixed minimum size is respected, but it too is cut to the room.
    w.resize(want.boundedTo(room).expandedTo(w.minimumSize().boundedTo(room)));
    // A position counts when both coordinates are zero or more; -1 for either centres the window.
    int px = x >= 0 && y >= 0 ? x : g.center().x() - w.width() / 2;
    int py = x >= 0 && y >= 0 ? y : g.center().y() - (w.height() + Frame_Allowance.height()) / 2;
    // QRect::right() is the last pixel inside, hence the + 1. The inner max keeps the upper bound
    // from falling below the lower one for a window wider than the screen, which std::clamp does
    // not allow; such a window starts at the left edge.
    px = std::clamp(px, g.left(), std::max(g.left(), g.right() + 1 - w.width() - Frame_Allowance.width()));
    py = std::clamp(py, g.top(), std::max(g.top(), g.bottom() + 1 - w.height() - Frame_Allowance.height()));
    w.move(px, py);
}

} // namespace

namespace detail {

// Shows each dialog that can stand alone for a moment, measures it on the primary screen and hides
// it again. The result has one text for each problem and is empty when everything fits.
std::vector<std::string> dialogs_that_do_not_fit() {
    State& s = st();
    std::vector<std::string> faults;
    QScreen* sc = QGuiApplication::primaryScreen();
    if (sc == nullptr) return {"no screen"};
    const QRect room = sc->availableGeometry();
    // Pages and row templates never show by themselves.
    std::set<int> inner;
    for (const auto& r : s.resources.dialogs)
        for (const auto& c : r.controls) {
            for (int p : c.pages) inner.insert(p);
            if (c.grid_template != 0) inner.insert(c.grid_template);
        }
    const int was_current = s.current_dialog;
    for (const auto& r : s.resources.dialogs) {
        const int n = r.number;
        if (inner.count(n) != 0) continue;
        const bool loaded = dialog_loaded(n);
        if (!loaded && !dialog_load(n)) {
            faults.push_back("dialog " + std::to_string(n) + " does not load");
            continue;
        }
        Dialog& d = *s.dialogs[n];
        // A dialog that is in use is left alone, since placing and hiding it would disturb what
        // the user sees.
        if (d.embedded || (d.top && d.top->isVisible())) {
            if (!loaded) dialog_unload(n);
            continue;
        }
        QDialog& f = frame_of(d);
        {
            Quiet q(&f);
            place(f, -1, -1);
            f.show();
            // The window system needs its events handled before frameGeometry() can include the
            // real title bar and borders.
            QCoreApplication::processEvents();
        }
        const std::string name = "dialog " + std::to_string(n) + " \"" + r.caption + "\"";
        const QRect g = f.frameGeometry();
        char b[200];
        if (!room.contains(g)) {
            std::snprintf(b, sizeof b, " is %dx%d at (%d,%d), the screen %dx%d", g.width(), g.height(), g.x(), g.y(),
                          room.width(), room.height());
            faults.push_back(name + b);
        }
        for (auto& [fn, fl] : d.fields) {
            auto* button = qobject_cast<QPushButton*>(fl.w);
            // The test covers the buttons below the form. A button inside the form may lie out of
            // view legitimately, because the form scrolls.
            if (button == nullptr || fl.res.frame != 0 || fl.res.row >= 0 || fl.res.column >= 0 || button->isHidden())
                continue;
            const QRect br(button->mapTo(&f, QPoint(0, 0)), button->size());
            if (!f.rect().contains(br))
                faults.push_back(name + ": its button " + std::to_string(fn) + " \"" + fl.res.text + "\" lies outside it");
        }
        f.hide();
        if (!loaded) dialog_unload(n);
    }
    // Loading and unloading move the current dialog, so the one that was current at the start is
    // put back if it still exists.
    if (s.dialogs.count(was_current) != 0) s.current_dialog = was_current;
    return faults;
}

} // namespace detail

// A modeless show returns at once. A modal one handles events here until a button ends it, and
// leaves the button's number for dialog_result.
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
    // A dialog that is already current keeps its old parent; otherwise it would become its own
    // parent and closing it would lead back to itself.
    if (s.current_dialog != number) d->parent = s.current_dialog;
    d->mode = mode;
    d->shown = true;
    s.current_dialog = number;
    QDialog& f = frame_of(*d);
    // Modality has to be set before show(): Qt does not apply it to a window that is already
    // visible.
    f.setModal(mode == Show_Mode::Modal);
    place(f, x, y);
    f.show();
    f.raise();
    if (mode != Show_Mode::Modal) {
        if (hooks_on()) modal_hooks_serve(*d);
        return;
    }

    // Set before the hooks run, so that a button pressed by them ends this dialog instead of
    // queuing a message.
    d->modal_running = true;
    d->exit_button = 0;
    if (hooks_on()) {
        if (!modal_hooks_serve(*d))
            unexpected(d->res.caption, "modal dialog " + std::to_string(number) + " shown with no answer scripted");
    }
    while (true) {
        // The dialog is looked up again on each turn because an event handled below may unload it,
        // after which d would point to freed memory.
        auto it = s.dialogs.find(number);
        if (it == s.dialogs.end() || !it->second->modal_running) break;
        if (hooks_on()) {
            // Nothing else will end it under the hooks.
            unexpected(d->res.caption, "modal dialog " + std::to_string(number) + " left open by its script");
        }
        // Sleeps until something happens, so an open dialog uses no processor time while it waits.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    auto it = s.dialogs.find(number);
    // If the dialog was unloaded while it ran, there is no button to read and the previous result
    // stays as it was.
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

// Goes by the program's own flag, not by what Qt shows: a tab page counts as visible even while
// another tab is in front.
bool dialog_visible(int number) {
    auto it = st().dialogs.find(number);
    return it != st().dialogs.end() && it->second->shown;
}

void dialog_title(std::string_view caption) {
    Dialog* d = dialog(st().current_dialog, "dialog_title");
    if (d == nullptr) return;
    // The caption is stored as well as shown, so a title set before the first show reaches the
    // window when frame_of creates it.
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
// Packs what the user can change in a dialog into one string, to be compared with an earlier one.
// It is not meant to be read back. The search covers all descendants, so fields on tab pages are
// included.
std::string dialog_contents(int dialog) {
    auto it = st().dialogs.find(dialog);
    if (it == st().dialogs.end() || it->second->body == nullptr) {
        report("dialog_contents: dialog " + std::to_string(dialog) + " is not loaded");
        return {};
    }
    QString out;
    // Each value ends with a separator character, so that "ab" and "c" in neighbouring fields do
    // not look the same as "a" and "bc".
    const auto add = [&out](const QString& v) { out += v + QChar(0x1f); };
    for (QWidget* w : it->second->body->findChildren<QWidget*>()) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // Spin boxes and editable combos contain a line edit of their own. Skipping it keeps
            // their value from being added twice, as the branches below record it.
            if (!e->isReadOnly() && qobject_cast<QAbstractSpinBox*>(w->parentWidget()) == nullptr &&
                qobject_cast<QComboBox*>(w->parentWidget()) == nullptr)
                add(e->text());
        } else if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) {
            add(s->text());
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            add(QString::number(c->currentIndex()) + c->currentText());
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (b->isCheckable()) add(b->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        } else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
            if (!t->isReadOnly()) add(t->toPlainText());
        } else if (auto* l = qobject_cast<QListWidget*>(w)) {
            add(QString::number(l->currentRow()));
        } else if (auto* sl = qobject_cast<QSlider*>(w)) {
            add(QString::number(sl->value()));
        } else if (auto* g = qobject_cast<QTableWidget*>(w)) {
            add(QString::number(g->rowCount()));
            // The check state is added to each cell's text, so ticking a box in a grid counts as a
            // change even though no text differs.
            for (int r = 0; r < g->rowCount(); ++r)
                for (int k = 0; k < g->columnCount(); ++k)
                    if (const QTableWidgetItem* i = g->item(r, k))
                        add(i->data(Qt::DisplayRole).toString() + QString::number(int(i->checkState())));
        }
    }
    return from_qt(out);
}

// The saved text must come from an earlier dialog_contents call on the same dialog. With no
// difference the user is not asked, and the answer is 2, the place of Discard among the three
// buttons.
int ask_to_save(int dialog, const std::string& saved, std::string_view title) {
    if (dialog_contents(dialog) == saved) return 2;
    return message_box(Box_Buttons::Save_Discard_Cancel, Box_Icon::Question, 1,
                       "The form has changes that are not saved. Save them before closing?", title);
}

bool confirm_fewer_rows(int shown, int count, const std::vector<std::string>& dropped, std::string_view what,
                        std::string_view title) {
    // There is nothing to ask when the number of rows does not fall, or when the rows that go have
    // no names to list.
    if (count >= shown || dropped.empty()) return true;
    std::string names;
    for (const std::string& n : dropped) names += (names.empty() ? "" : ", ") + n;
    return message_box(Box_Buttons::Yes_No, Box_Icon::Question, 2,
                       "The number of " + std::string(what) + " goes from " + std::to_string(shown) + " to " +
                           std::to_string(count) + ": " + names + " will be left out. Go on?",
                       title) == 1;
}

bool confirm_fewer_grid_rows(int grid, int shown, int count, std::string_view what, std::string_view title) {
    std::vector<std::string> dropped;
    // Rows count from 1: going from 5 rows to 3 looks at rows 4 and 5. A negative count is treated
    // as 0, so the loop starts at row 1.
    for (int i = std::max(count, 0) + 1; i <= shown; ++i) {
        const std::string t = grid_get_string(grid, 1, i);
        const auto b = t.find_first_not_of(' ');
        // Keeps the first word of the row's first column: in "  Beam 12" the word starts at 2 and
        // the next space is at 6, which gives "Beam". Without a further space the length is huge
        // and substr stops at the end of the text. Blank rows are not listed.
        if (b != std::string::npos) dropped.push_back(t.substr(b, t.find(' ', b) - b));
    }
    return confirm_fewer_rows(shown, count, dropped, what, title);
}

void dialog_error_clear() { st().read_error = false; }
bool dialog_error() { return st().read_error; }

} // namespace gk#include <algorithm>


// The message-and-drawing split: the first canvas of a two-pane split becomes a read-only text that
// the window's text calls serve.
#include "gk_state.hpp"

#include "gk/panes.hpp"

namespace gk {

using namespace detail;

// Both failure returns come before the first pane is touched. On success the window's text and
// canvas pointers are moved to the two new panes together.
bool split_text_and_drawing(int number, bool vertical) {
    if (!split_window(number, 2, vertical)) return false;
    Window* w = window(number, "split_text_and_drawing");
    if (w == nullptr || w->splitter == nullptr) return false;
    auto* t = new QPlainTextEdit;
    t->setReadOnly(true);
    t->setLineWrapMode(QPlainTextEdit::NoWrap);
    t->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    t->setProperty("gk_window", number);
    QWidget* old = w->splitter->replaceWidget(0, t);
    // replaceWidget hands the replaced widget back to the caller, so it has to be deleted here.
    // w->canvas is pointed at the second pane just below.
    delete old;
    w->text = t;
    w->text_lines = 0;
    w->pending.clear();
    w->pending_lines = 0;
    w->canvas = w->splitter->widget(1);
    w->splitter->setStretchFactor(0, 1);
    w->splitter->setStretchFactor(1, 1);
    const int whole = vertical ? w->w->height() : w->w->width();
    // The second pane takes the odd pixel: 801 splits into 400 and 401.
    w->splitter->setSizes({whole / 2, whole - whole / 2});
    return true;
}

namespace {
// Panes count from 1. A window without a splitter has one pane, its central widget; other numbers
// give nullptr, which the size calls turn into 0.
QWidget* pane(int number, int k, const char* call) {
    Window* w = window(number, call);
    if (w == nullptr) return nullptr;
    if (w->splitter == nullptr) return k == 1 ? w->w->centralWidget() : nullptr;
    return k >= 1 && k <= w->splitter->count() ? w->splitter->widget(k - 1) : nullptr;
}
} // namespace

bool split_pane_dialog(int number, int k, int dialog_number) {
    Window* w = window(number, "split_pane_dialog");
    if (w == nullptr) return false;
    if (w->splitter == nullptr || k < 1 || k > w->splitter->count()) {
        report("split_pane_dialog: window " + std::to_string(number) + " has no pane " + std::to_string(k));
        return false;
    }
    if (!dialog_loaded(dialog_number) && !dialog_load(dialog_number)) return false;
    Dialog& d = *st().dialogs[dialog_number];
    // A dialog has a single body widget, so placing it here while it is shown elsewhere would pull
    // it out of that place.
    if (d.embedded || d.shown) {
        report("split_pane_dialog: dialog " + std::to_string(dialog_number) + " is shown already");
        return false;
    }
    d.embedded = true;
    d.host_window = number;
    d.mode = Show_Mode::Client;
    d.shown = true;
    d.body->setParent(nullptr);
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(d.body); // the pane owns the body from here; unload takes it back
    // The scroll bar's width is added so that a vertical bar, when it appears, does not cover part
    // of the dialog.
    const int width = d.body->sizeHint().width() + area->verticalScrollBar()->sizeHint().width();
    QWidget* old = w->splitter->replaceWidget(k - 1, area);
    // The pointer is cleared before the delete so that it cannot dangle; the loop further down
    // then looks for another canvas.
    if (w->canvas == old) w->canvas = nullptr;
    delete old;
    d.body->show();
    w->pane_dialogs.push_back(dialog_number);
    // the first canvas left takes the window's mouse and drawing
    if (w->canvas == nullptr)
        for (int j = 0; j < w->splitter->count() && w->canvas == nullptr; ++j)
            if (canvas_back(w->splitter->widget(j)) != nullptr) w->canvas = w->splitter->widget(j);
    // Stretch 0 keeps the dialog's pane at its size when the window grows; the other panes share
    // the extra room.
    for (int j = 0; j < w->splitter->count(); ++j) w->splitter->setStretchFactor(j, j == k - 1 ? 0 : 1);
    QList<int> sizes = w->splitter->sizes();
    const int whole = w->splitter->orientation() == Qt::Horizontal ? w->w->width() : w->w->height();
    const int n = static_cast<int>(sizes.size());
    // a wide dialog scrolls rather than squeeze the drawing
    const int own = std::min(width, n > 1 ? whole * 2 / 5 : whole);
    for (int j = 0; j < n; ++j) sizes[j] = j == k - 1 ? own : (whole - own) / std::max(1, n - 1);
    w->splitter->setSizes(sizes);
    st().current_dialog = dialog_number;
    return true;
}

int pane_width(int number, int k) {
    QWidget* p = pane(number, k, "pane_width");
    return p != nullptr ? p->width() : 0;
}

int pane_height(int number, int k) {
    QWidget* p = pane(number, k, "pane_height");
    return p != nullptr ? p->height() : 0;
}

} // namespace gk

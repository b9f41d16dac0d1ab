// The message-and-drawing split: the first canvas of a two-pane split becomes a read-only text that
// the window's text calls serve.
#include "gk_state.hpp"

#include "gk/panes.hpp"

namespace gk {

using namespace detail;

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
    delete old;
    w->text = t;
    w->text_lines = 0;
    w->pending.clear();
    w->pending_lines = 0;
    w->canvas = w->splitter->widget(1);
    w->splitter->setStretchFactor(0, 1);
    w->splitter->setStretchFactor(1, 1);
    const int whole = vertical ? w->w->height() : w->w->width();
    w->splitter->setSizes({whole / 2, whole - whole / 2});
    return true;
}

namespace {
QWidget* pane(int number, int k, const char* call) {
    Window* w = window(number, call);
    if (w == nullptr) return nullptr;
    if (w->splitter == nullptr) return k == 1 ? w->w->centralWidget() : nullptr;
    return k >= 1 && k <= w->splitter->count() ? w->splitter->widget(k - 1) : nullptr;
}
} // namespace

int pane_width(int number, int k) {
    QWidget* p = pane(number, k, "pane_width");
    return p != nullptr ? p->width() : 0;
}

int pane_height(int number, int k) {
    QWidget* p = pane(number, k, "pane_height");
    return p != nullptr ? p->height() : 0;
}

} // namespace gk

// Editor windows on a file and the modal viewer. A file is decoded as UTF-8 when it is valid UTF-8
// without NUL bytes, else as Latin-1, and CR LF line ends are kept apart, so a save writes the bytes
// back as they came; an unmodified document is written from the bytes read.
#include "gk_state.hpp"

#include <deque>
#include <filesystem>
#include <fstream>

#include "gk/boxes.hpp"
#include "gk/choosers.hpp"
#include "gk/editor.hpp"
#include "gk/events.hpp"
#include "gk/os.hpp"
#include "math/output_file.hpp"
#include "math/regular_file.hpp"

namespace gk {

using namespace detail;

namespace {

// An editor window's record: what is needed to write its file back and to notice that another
// program changed it. Records live in editors() under the window number, are filled by
// editor_open, updated by editor_save_as after a successful write, and erased when the widget is
// destroyed.
struct Editor {
    std::string path;
    Text_Encoding encoding = Text_Encoding::Utf8;
    bool crlf = false;
    // The bytes as last read or saved. encode hands them back for an unmodified document, so they
    // must change together with the document's modified flag.
    QByteArray original;
    os::File_Stamp read; // the file on disk when it was read or last saved
    // Not owned: the widget is a child of its window, and the destroyed handler set in editor_open
    // drops the record with it.
    QPlainTextEdit* edit = nullptr;
};

// Keyed by window number. A map keeps its elements in place, so an Editor pointer stays good while
// other editors open or close, until its own entry is erased.
std::map<int, Editor>& editors() {
    static std::map<int, Editor> e;
    return e;
}

// Scripted closings of the modal viewer, first in, first out: close_next_viewer appends and
// view_file_modal takes one per viewer shown.
std::deque<std::function<void(const std::string&)>>& viewer_steps() {
    static std::deque<std::function<void(const std::string&)>> s;
    return s;
}

// The whole of a regular file; why holds the reason otherwise (a named pipe would wait for a writer).
bool read_bytes(const std::string& path, QByteArray& out, std::string& why) {
    std::string text;
    if (!Tessera::read_input_file(path, text, why)) return false;
    // Built with an explicit length, so NUL bytes inside the file are copied too and decode can
    // see them.
    out = QByteArray(text.data(), static_cast<qsizetype>(text.size()));
    return true;
}

// The box's text for a file that could not be read: the caller's words for a missing one, else the reason.
std::string unread_text(const std::string& path, const std::string& missing_words, const std::string& why) {
    // The kind is looked up only after the read has failed. For a missing a.txt the words " does
    // not exist." give "The file a.txt does not exist."; for another failure the reason itself
    // becomes the sentence.
    return Tessera::file_kind(path) == Tessera::File_Kind::Missing ? "The file " + path + missing_words : why + ".";
}

// Through the checked writer: a failed write leaves the old file as it was; why names the reason.
bool write_bytes(const std::string& path, const QByteArray& bytes, std::string& why) {
    return Tessera::write_whole_file(path, std::string_view(bytes.constData(), std::size_t(bytes.size())), why);
}

// The text of bytes with the encoding and line ends found.
QString decode(const QByteArray& bytes, Text_Encoding& enc, bool& crlf) {
    QString text;
    // Latin-1 is the assumption until UTF-8 has proved itself, so a file with a NUL byte skips the
    // trial and keeps it.
    enc = Text_Encoding::Latin1;
    if (!bytes.contains('\0')) {
        QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = d.decode(bytes);
        if (!d.hasError()) enc = Text_Encoding::Utf8;
    }
    // Replaces whatever the failed UTF-8 trial left in text. Latin-1 gives each byte one
    // character, so this decoding cannot fail.
    if (enc == Text_Encoding::Latin1) text = QString::fromLatin1(bytes);
    const qsizetype lf = bytes.count('\n');
    // CR LF counts only when every LF has its CR: "a\r\nb\r\n" has 2 of 2 and sets crlf,
    // "a\r\nb\n" has 1 of 2 and does not. A file with no LF at all counts as LF.
    crlf = lf > 0 && bytes.count("\r\n") == lf;
    if (crlf) text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

// The reverse of decode, and the single place where the document becomes file bytes.
QByteArray encode(const Editor& e) {
    if (!e.edit->document()->isModified()) return e.original;
    QString text = e.edit->toPlainText();
    // The widget gives line ends as a lone LF, so a CR LF file needs its CRs back: "a\nb" is
    // written as "a\r\nb".
    if (e.crlf) text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return e.encoding == Text_Encoding::Utf8 ? text.toUtf8() : text.toLatin1();
}

// Resolves a window number for the editor calls in two steps: the window must exist, then it must
// have an Editor record. A window without one is reported under the caller's name. The pointer
// leads into the map, so it must not be kept past the life of the window.
Editor* editor_of(int window_number, const char* call) {
    if (window(window_number, call) == nullptr) return nullptr;
    auto it = editors().find(window_number);
    if (it == editors().end()) {
        report(std::string(call) + ": window " + std::to_string(window_number) + " is not an editor");
        return nullptr;
    }
    return &it->second;
}

// Wider than editor_of: it accepts a window with a text widget whether or not a file stands behind
// it. text_length, text_insert and editor_text go through it.
QPlainTextEdit* text_of(int window_number, const char* call) {
    Window* w = window(window_number, call);
    if (w == nullptr) return nullptr;
    if (w->text == nullptr) report(std::string(call) + ": window " + std::to_string(window_number) + " holds no text");
    return w->text;
}

// Looks both maps up itself instead of through editor_of, because it runs from cursor signals,
// where an absent record or status part is no error to report. Only the first status part is
// written.
void show_status(int n) {
    auto it = editors().find(n);
    auto w = st().windows.find(n);
    if (it == editors().end() || w == st().windows.end() || w->second.status_parts.empty()) return;
    w->second.status_parts.front()->setText(to_qt(editor_status(n)));
}

// The actions capture the window number, not the Editor record, so each trigger looks the record
// up afresh through the public calls. Those wired straight to the widget's slots have the widget
// as receiver and end with it.
void add_menu(int n, QMainWindow& mw, QPlainTextEdit* e) {
    QMenuBar* bar = mw.menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    QAction* save = file->addAction(QStringLiteral("&Save"));
    save->setShortcut(QKeySequence::Save);
    QObject::connect(save, &QAction::triggered, [n]() { editor_save(n); });
    QObject::connect(file->addAction(QStringLiteral("Save &As...")), &QAction::triggered, [n]() {
        std::string name = editor_path(n);
        // name goes in as the current path and is then used as the chosen one; with a result other
        // than 1 nothing is written.
        if (file_chooser(Save_File | Ask_Replace, "All files|*|", "Save As", name) == 1) editor_save_as(n, name);
    });
    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    // Text after the tab is shown in the shortcut column without registering a shortcut, so the
    // key itself is still handled by the text widget.
    QObject::connect(edit->addAction(QStringLiteral("&Undo\tCtrl+Z")), &QAction::triggered, e, &QPlainTextEdit::undo);
    edit->addSeparator();
    QObject::connect(edit->addAction(QStringLiteral("Cu&t")), &QAction::triggered, e, &QPlainTextEdit::cut);
    QObject::connect(edit->addAction(QStringLiteral("&Copy")), &QAction::triggered, e, &QPlainTextEdit::copy);
    QObject::connect(edit->addAction(QStringLiteral("&Paste")), &QAction::triggered, e, &QPlainTextEdit::paste);
    QObject::connect(edit->addAction(QStringLiteral("Select &All")), &QAction::triggered, e, &QPlainTextEdit::selectAll);
    edit->addSeparator();
    QObject::connect(edit->addAction(QStringLiteral("&Find...")), &QAction::triggered, [n, e]() {
        bool ok = false;
        const QString t = QInputDialog::getText(e, QStringLiteral("Find"), QStringLiteral("Find:"), QLineEdit::Normal, {}, &ok);
        // Cancel and an empty entry both end quietly. The box appears only after editor_find has
        // also searched from the start of the document.
        if (ok && !t.isEmpty() && !editor_find(n, from_qt(t)))
            message_box(Box_Buttons::Ok, Box_Icon::Information, 1, "\"" + from_qt(t) + "\" not found.", "Find");
    });
    QObject::connect(edit->addAction(QStringLiteral("&Replace...")), &QAction::triggered, [n, e]() {
        bool ok = false;
        const QString t = QInputDialog::getText(e, QStringLiteral("Replace"), QStringLiteral("Find:"), QLineEdit::Normal, {}, &ok);
        if (!ok || t.isEmpty()) return;
        const QString by = QInputDialog::getText(e, QStringLiteral("Replace"), QStringLiteral("Replace by:"), QLineEdit::Normal, {}, &ok);
        // Only Cancel stops here. An empty replacement is accepted and deletes the matches.
        if (ok) editor_replace_all(n, from_qt(t), from_qt(by));
    });
    QObject::connect(edit->addAction(QStringLiteral("&Go to Line...")), &QAction::triggered, [n, e]() {
        bool ok = false;
        // The box is limited to 1 up to the number of blocks, which is the range editor_go_to_line
        // accepts.
        const int line = QInputDialog::getInt(e, QStringLiteral("Go to Line"), QStringLiteral("Line:"), 1, 1,
                                              std::max(1, e->document()->blockCount()), 1, &ok);
        if (ok) editor_go_to_line(n, line);
    });
}

} // namespace

namespace detail {

// Answers whether window n may go. A window that is no editor, or whose document is unmodified,
// passes without a question; otherwise the user decides.
bool editor_may_close(int n) {
    auto it = editors().find(n);
    if (it == editors().end() || !it->second.edit->document()->isModified()) return true;
    const std::string title = window_title_of(n);
    switch (message_box(Box_Buttons::Save_Discard_Cancel, Box_Icon::Question, 1,
                        "The file " + it->second.path + " has been changed. Save the changes?", title)) {
    // A save that fails or is called off gives false, so the window stays open with its text.
    case 1: return editor_save(n);
    case 2: return true;
    // Cancel, and any other answer, keeps the window.
    default: return false;
    }
}

} // namespace detail

// Returns the new window's number, or -1 after a message box. The file is read before the window
// is made, so a failed read leaves no empty window behind.
int editor_open(std::string_view path_text, const Window_Options& options) {
    if (!st().running) init();
    const std::string path(path_text);
    QByteArray bytes;
    if (std::string why; !read_bytes(path, bytes, why)) {
        message_box(Box_Buttons::Ok, Box_Icon::Stop, 1, unread_text(path, " cannot be opened.", why), "Editor");
        return -1;
    }
    Window_Options o = options;
    if (o.title.empty()) o.title = path;
    // show_status writes into the first status part, so there has to be at least one.
    if (o.status_parts.empty()) o.status_parts = {1};
    const int n = window_open_child(o);
    Window& w = st().windows[n];
    Editor ed;
    ed.path = path;
    ed.original = bytes;
    // The stamp that editor_save later passes to save_target for comparison with the file on disk.
    ed.read = os::file_stamp(path);
    const QString text = decode(bytes, ed.encoding, ed.crlf);
    auto* e = new QPlainTextEdit(w.w.get());
    e->setLineWrapMode(QPlainTextEdit::NoWrap);
    e->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The document is filled before it meets the widget, with no undo record of the load.
    auto* doc = new QTextDocument(e);
    // QPlainTextEdit works only with a document that has this layout; a plain QTextDocument would
    // be refused by setDocument.
    doc->setDocumentLayout(new QPlainTextDocumentLayout(doc));
    doc->setDefaultFont(e->font());
    doc->setUndoRedoEnabled(false);
    doc->setPlainText(text);
    doc->setUndoRedoEnabled(true);
    // The load must not count as a change: encode would otherwise re-encode an untouched file, and
    // closing it would raise the save question.
    doc->setModified(false);
    e->setDocument(doc);
    e->setProperty("gk_window", n);
    w.w->setCentralWidget(e);
    // setCentralWidget disposes of an earlier central widget, so no canvas pointer is kept and
    // text becomes the window's content.
    w.canvas = nullptr;
    w.text = e;
    ed.edit = e;
    editors()[n] = std::move(ed);
    // The comparison with e matters when the number has meanwhile gone to a newer editor: the late
    // end of the old widget must not erase the new record. The pointer is only compared, never
    // followed.
    QObject::connect(e, &QObject::destroyed, [n, e]() {
        auto it = editors().find(n);
        if (it != editors().end() && it->second.edit == e) editors().erase(it);
    });
    QObject::connect(e, &QPlainTextEdit::cursorPositionChanged, [n]() { show_status(n); });
    add_menu(n, *w.w, e);
    // No cursor signal has come yet, so the first status text is set by hand.
    show_status(n);
    return n;
}

// Runs the editor as one blocking call: messages are taken and dropped until the first
// Close_Request, then the window is closed. False means the file could not be opened.
bool edit_file_until_closed(std::string_view path, const Window_Options& options) {
    const int w = editor_open(path, options);
    if (w < 0) return false;
    while (wait_message().type != Close_Request) {
    }
    window_close(w);
    return true;
}

// A plain question without a report, unlike editor_of. The record and the window must both be
// there.
bool is_editor(int n) { return editors().count(n) != 0 && window_exists(n); }

std::string editor_path(int n) {
    Editor* e = editor_of(n, "editor_path");
    return e != nullptr ? e->path : std::string();
}

bool editor_modified(int n) {
    Editor* e = editor_of(n, "editor_modified");
    return e != nullptr && e->edit->document()->isModified();
}

// Encodes, writes, and only then touches the record. After a failed write the path, the bytes and
// the modified flag are as before, so the text still counts as unsaved.
bool editor_save_as(int n, std::string_view path) {
    Editor* e = editor_of(n, "editor_save_as");
    if (e == nullptr) return false;
    const QByteArray bytes = encode(*e);
    std::string why;
    if (!write_bytes(std::string(path), bytes, why)) {
        message_box(Box_Buttons::Ok, Box_Icon::Stop, 1,
                    "The file " + std::string(path) + " cannot be written (" + why + ").", "Editor");
        return false;
    }
    e->path = std::string(path);
    // These steps belong together. With the flag cleared but the old bytes kept, the next save
    // would have encode return the earlier contents; with the old stamp kept, our own write would
    // look like another program's.
    e->original = bytes;
    e->read = os::file_stamp(e->path);
    e->edit->document()->setModified(false);
    window_title(n, e->path);
    return true;
}

bool editor_save(int n) {
    Editor* e = editor_of(n, "editor_save");
    if (e == nullptr) return false;
    // another program may have written the file meanwhile: its lines are not lost without a question
    const std::string target = save_target(e->path, e->read, "All files|*|", window_title_of(n));
    // An empty target gives the save up with false. A target other than the current path becomes
    // the editor's path through editor_save_as.
    return !target.empty() && editor_save_as(n, target);
}

bool editor_find(int n, std::string_view text) {
    Editor* e = editor_of(n, "editor_find");
    if (e == nullptr || text.empty()) return false;
    if (e->edit->find(to_qt(text))) return true;
    QTextCursor c = e->edit->textCursor();
    c.movePosition(QTextCursor::Start);
    e->edit->setTextCursor(c);
    return e->edit->find(to_qt(text));
}

int editor_replace_all(int n, std::string_view text, std::string_view by) {
    Editor* e = editor_of(n, "editor_replace_all");
    if (e == nullptr || text.empty()) return 0;
    QTextDocument* doc = e->edit->document();
    QTextCursor c(doc);
    int count = 0;
    // The block makes all replacements one undo step. It belongs to the document, so the edits
    // made through the search cursors fall inside it.
    c.beginEditBlock();
    const QString what = to_qt(text), with = to_qt(by);
    // Each search goes on from the end of the text just inserted, so replacements are never
    // searched again: "a" by "aa" turns "aba" into "aabaa" with a count of 2 and ends.
    for (QTextCursor f = doc->find(what, 0); !f.isNull(); f = doc->find(what, f)) {
        f.insertText(with);
        ++count;
    }
    c.endEditBlock();
    return count;
}

bool editor_go_to_line(int n, int line) {
    Editor* e = editor_of(n, "editor_go_to_line");
    if (e == nullptr) return false;
    const QTextBlock b = e->edit->document()->findBlockByNumber(line - 1);
    if (!b.isValid()) return false;
    e->edit->setTextCursor(QTextCursor(b));
    e->edit->ensureCursorVisible();
    return true;
}

void editor_select_all(int n) {
    if (Editor* e = editor_of(n, "editor_select_all")) e->edit->selectAll();
}

std::string editor_status(int n) {
    Editor* e = editor_of(n, "editor_status");
    if (e == nullptr) return {};
    const QTextCursor c = e->edit->textCursor();
    return "Line " + std::to_string(c.blockNumber() + 1) + ", Col " + std::to_string(c.positionInBlock() + 1) +
           (e->encoding == Text_Encoding::Utf8 ? "  UTF-8" : "  Latin-1") + (e->crlf ? "  CR LF" : "  LF");
}

Text_Encoding editor_encoding(int n) {
    Editor* e = editor_of(n, "editor_encoding");
    return e != nullptr ? e->encoding : Text_Encoding::Utf8;
}

long long text_length(int n) {
    QPlainTextEdit* t = text_of(n, "text_length");
    if (t == nullptr) return 0;
    flush_text(st().windows[n]);
    return t->document()->characterCount() - 1; // the document's closing paragraph mark
}

void text_insert(int n, long long position, std::string_view text) {
    QPlainTextEdit* t = text_of(n, "text_insert");
    if (t == nullptr) return;
    flush_text(st().windows[n]);
    QTextCursor c(t->document());
    const long long end = t->document()->characterCount() - 1;
    // A position outside 0 to the length means the end: in a text of 5 characters, -1 and 9 both
    // append at 5.
    c.setPosition(static_cast<int>(position < 0 || position > end ? end : position));
    QString q = to_qt(text);
    q.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    c.insertText(q);
}

std::string editor_text(int n) {
    QPlainTextEdit* t = text_of(n, "editor_text");
    if (t == nullptr) return {};
    flush_text(st().windows[n]);
    // Line ends come out as LF, also for a file kept with CR LF.
    return from_qt(t->toPlainText());
}

void text_select_window(int n) {
    Window* w = window(n, "text_select_window");
    if (w == nullptr) return;
    // Selecting makes the window current for the layer; raising and activating bring it to the
    // front and give it the keyboard.
    select_window(n);
    w->w->raise();
    w->w->activateWindow();
}

// Shows the file in one of three ways: a scripted step takes the text, a scripted run without a
// step reports the viewer, and otherwise a dialog blocks until closed. False means the file could
// not be read.
bool view_file_modal(std::string_view path_text, std::string_view title) {
    if (!st().running) init();
    const std::string path(path_text);
    QByteArray bytes;
    if (std::string why; !read_bytes(path, bytes, why)) {
        message_box(Box_Buttons::Ok, Box_Icon::Information, 1, unread_text(path, " does not exist.", why), std::string(title));
        return false;
    }
    Text_Encoding enc;
    bool crlf = false;
    const QString text = decode(bytes, enc, crlf);
    // Messages queued before the viewer are kept: with 2 waiting now and 5 afterwards, the last 3
    // are dropped.
    const std::size_t keep = st().queue.size();
    if (!viewer_steps().empty()) {
        // Moved out and removed before it runs, so a step that itself opens a viewer or adds a
        // step meets the queue without this entry. An empty function simply closes the viewer.
        auto step = std::move(viewer_steps().front());
        viewer_steps().pop_front();
        if (step) step(from_qt(text));
    } else if (hooks_on()) {
        unexpected(title, "modal viewer of " + path + " shown with no close scripted");
    } else {
        QDialog d;
        d.setWindowTitle(to_qt(title));
        auto* l = new QVBoxLayout(&d);
        auto* t = new QPlainTextEdit(&d);
        t->setReadOnly(true);
        t->setLineWrapMode(QPlainTextEdit::NoWrap);
        t->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        t->setPlainText(text);
        l->addWidget(t);
        auto* close = new QPushButton(QStringLiteral("Close"), &d);
        QObject::connect(close, &QPushButton::clicked, &d, &QDialog::accept);
        l->addWidget(close);
        d.resize(700, 500);
        d.exec();
    }
    // What came in while the viewer was up is not the program's.
    while (st().queue.size() > keep) st().queue.pop_back();
    return true;
}

void close_next_viewer(std::function<void(const std::string&)> step) { viewer_steps().push_back(std::move(step)); }

} // namespace gk

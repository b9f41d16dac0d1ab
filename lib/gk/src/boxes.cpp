// Modal message boxes. Under the test hooks a box takes the next scripted answer instead of waiting,
// and a box nobody answers ends the run naming its title and text.
#include "gk_state.hpp"

#include "gk/boxes.hpp"

namespace gk {

int next_box_answer(); // test_hooks.cpp; 0 when none is queued

using namespace detail;

namespace {
// One record serves all boxes and each call overwrites it, so a reference from last_box() shows
// the newest box, not the one it was taken for.
Box_Record last_record;
int boxes = 0;
} // namespace

int message_box(Box_Buttons buttons, Box_Icon icon, int default_button, std::string_view text,
                std::string_view title) {
    State& s = st();
    if (!s.running) init();
    last_record.buttons = buttons;
    last_record.icon = icon;
    // Any value but 2 counts as the first button. The record is filled before an answer is sought,
    // so that unexpected() can name this box.
    last_record.default_button = default_button == 2 ? 2 : 1;
    last_record.text = from_qt(display_text(text));
    last_record.title = from_qt(display_text(title));
    ++boxes;
    int answer = 0;
    if (hooks_on()) {
        answer = next_box_answer();
        if (answer == 0) unexpected(last_record.title, last_record.text);
        // An Ok box gives 1 whatever the script says, but the answer must still be queued, since 0
        // has already been refused above.
        if (buttons == Box_Buttons::Ok) answer = 1;
    } else {
        QMessageBox box;
        box.setWindowTitle(display_text(title));
        box.setText(display_text(text));
        switch (icon) {
        case Box_Icon::Stop: box.setIcon(QMessageBox::Critical); break;
        case Box_Icon::Question: box.setIcon(QMessageBox::Question); break;
        case Box_Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case Box_Icon::Information: box.setIcon(QMessageBox::Information); break;
        case Box_Icon::None: break;
        }
        QAbstractButton* first = nullptr;
        QAbstractButton* second = nullptr;
        QAbstractButton* third = nullptr;
        switch (buttons) {
        case Box_Buttons::Ok: first = box.addButton(QMessageBox::Ok); break;
        case Box_Buttons::Ok_Cancel:
            first = box.addButton(QMessageBox::Ok);
            second = box.addButton(QMessageBox::Cancel);
            break;
        case Box_Buttons::Yes_No:
            first = box.addButton(QMessageBox::Yes);
            second = box.addButton(QMessageBox::No);
            break;
        case Box_Buttons::Save_Discard_Cancel:
            first = box.addButton(QMessageBox::Save);
            second = box.addButton(QMessageBox::Discard);
            third = box.addButton(QMessageBox::Cancel);
            break;
        }
        // A default of 2 falls back to the first button when the box has only Ok.
        box.setDefaultButton(static_cast<QPushButton*>(default_button == 2 && second ? second : first));
        // Escape takes the last button: Cancel of three, No or Cancel of two, or the lone Ok.
        box.setEscapeButton(third != nullptr ? third : second != nullptr ? second : first);
        box.exec(); // a local loop of the box; program messages meanwhile stay queued
        // Answers are button positions, so Save, Discard and Cancel give 1, 2 and 3. The null
        // tests matter: in an Ok box second is null, and a null clickedButton() would otherwise
        // match it and give 2.
        answer = third != nullptr && box.clickedButton() == third ? 3
                 : box.clickedButton() == second && second != nullptr ? 2 : 1;
    }
    // Choosers store their own result here too, so it holds whatever finished last.
    s.result = answer;
    return answer;
}

const Box_Record& last_box() { return last_record; }
int box_count() { return boxes; }

} // namespace gk

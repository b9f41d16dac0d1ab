// The windowed message routines: box codes and titles, the framed copies on a registry unit
// (compared whole with expected files), the Info Window, the fatal stop's status, and the run-time
// back end of the library's message routines.
#include "gk_fixture.hpp"

#include "gk/boxes.hpp"
#include "gk/message_windows.hpp"
#include "math/messages.hpp"
#include "math/units.hpp"

namespace {

using namespace gk_test;
namespace W = TSML_Message_Windows;

class Message_Windows : public Layer {
protected:
    // Runs one routine with unit 7 open on a scratch file; the file's text.
    template <class F>
    std::string on_unit(const std::string& name, F routine) {
        // The file keeps its name in the scratch folder, so a failed comparison can be looked at
        // afterwards.
        const std::string path = scratch(name);
        EXPECT_EQ(Tessera::open_unit(7, path, Tessera::Unit_Action::Stream), 0);
        routine();
        // The unit must be closed before the file is read, or text still buffered could be absent
        // from the result.
        Tessera::close_unit(7);
        return read_file(path);
    }
    // The expected listings are read from the test data folder and compared as whole files, so
    // blank lines and indents count too.
    static std::string expected(const std::string& name) { return read_file(std::string(TESSERA_TEST_DATA) + "/" + name); }
};

TEST_F(Message_Windows, BoxesCarryTheirCodesAndTitles) {
    struct Case {
        // A plain function pointer is enough because none of the lambdas captures anything.
        void (*call)();
        gk::Box_Buttons buttons;
        gk::Box_Icon icon;
        const char* title;
    } cases[] = {
        {[] { W::Information_Message("Done.   "); }, gk::Box_Buttons::Ok, gk::Box_Icon::Information, "Information Message"},
        {[] { W::Warning_Message("Careful."); }, gk::Box_Buttons::Ok, gk::Box_Icon::Exclamation, "Warning Message"},
        {[] { W::Error_Message_Stop("Failed."); }, gk::Box_Buttons::Ok, gk::Box_Icon::Exclamation, "Error Message"},
        {[] { W::Question_Message("Go on?", "Question"); }, gk::Box_Buttons::Yes_No, gk::Box_Icon::Question, "Question"},
        {[] { W::Stop_Message("Stop?", "Stopping"); }, gk::Box_Buttons::Yes_No, gk::Box_Icon::Stop, "Stopping"},
    };
    for (const auto& c : cases) {
        // The answer is queued before the call, because the box takes it while the routine is
        // still running. Each box needs its own; 1 stands for the first button.
        gk::hooks::answer_next_box(1);
        c.call();
        EXPECT_EQ(gk::last_box().buttons, c.buttons) << c.title;
        EXPECT_EQ(gk::last_box().icon, c.icon) << c.title;
        EXPECT_EQ(gk::last_box().default_button, 1) << c.title;
        EXPECT_EQ(gk::last_box().title, c.title);
    }
    // The last box stays on record after the loop, so this is the text of the Stop_Message case.
    EXPECT_EQ(gk::last_box().text, "Stop?");
    // The answer is read afterwards: 1 Yes, 2 No.
    gk::hooks::answer_next_box(2);
    // No title is passed, so the box must come without one; the title given to the earlier
    // question must not be reused.
    W::Question_Message("Re-load PCR File?");
    EXPECT_EQ(gk::dialog_result(), 2);
    EXPECT_EQ(gk::last_box().title, "");
    // The title variable shared by the module is blank as well, so nothing is carried into the
    // next question.
    EXPECT_TRUE(W::Question_Title.blank());
}

TEST_F(Message_Windows, QuestionAndStopTitlesAreCutTo80) {
    // Longer than the 80 characters a title may have, so the last 20 must be dropped.
    const std::string title(100, 'T');
    gk::hooks::answer_next_box(1);
    W::Question_Message("Which?", title);
    EXPECT_EQ(gk::last_box().title, title.substr(0, 80));
    gk::hooks::answer_next_box(1);
    // The 94 characters are cut within the run of S, so nothing of the tail may appear.
    W::Stop_Message("Which?", std::string(90, 'S') + "tail");
    EXPECT_EQ(gk::last_box().title, std::string(80, 'S'));
    gk::hooks::answer_next_box(1);
    // Called straight after a title of full length: an untitled box must not show the one before.
    W::Stop_Message("Which?");
    EXPECT_EQ(gk::last_box().title, "");
}

TEST_F(Message_Windows, UnitCopiesAreFramedAsTheListingsExpect) {
    // Giving a unit does not replace the box: the routine shows it and writes the framed copy, so
    // each call still needs an answer.
    gk::hooks::answer_next_box(1);
    EXPECT_EQ(on_unit("information.txt", [] { W::Information_Message("The cell is reduced.  ", 7); }),
              expected("information_unit.txt"));
    gk::hooks::answer_next_box(1);
    EXPECT_EQ(on_unit("warning.txt", [] { W::Warning_Message("Two atoms share a site.", 7); }),
              expected("warning_unit.txt"));
    gk::hooks::answer_next_box(1);
    // The last argument is false, so the routine returns and the file can be compared within this
    // process. The fatal case has its own test below.
    EXPECT_EQ(on_unit("error.txt", [] { W::Error_Message_Stop("The file cannot be read.", 7, "Read_File", false); }),
              expected("error_unit.txt"));
    // Boxes show the text trimmed; carriage returns break its lines, other controls become blanks.
    gk::hooks::answer_next_box(1);
    // The carriage return becomes a line break, the tab one blank, and the trailing blanks go.
    W::Information_Message("first\rsecond\tthird   ");
    EXPECT_EQ(gk::last_box().text, "first\nsecond third");
}

TEST_F(Message_Windows, FatalStopWithAUnitEndsWithStatusOneAfterItsLines) {
    // In this style GoogleTest starts the test program anew for the child instead of going on from
    // a bare fork, which matters in a process where Qt may run threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string path = scratch("fatal.txt");
    // Clears the file of an earlier run, which could otherwise pass for the child's output.
    std::remove(path.c_str());
    // The block runs in the child process. The queued answer and the open unit 7 exist only there,
    // and the parent sees nothing but the exit status and the file.
    EXPECT_EXIT(
        {
            gk::hooks::answer_next_box(1);
            Tessera::open_unit(7, path, Tessera::Unit_Action::Stream);
            W::Error_Message_Stop("The file cannot be read.", 7, "Read_File", true);
        },
        ::testing::ExitedWithCode(1), "");
    // The parent reads what the child left behind, so the lines must have reached the disk before
    // the process ended.
    EXPECT_EQ(read_file(path), expected("error_fatal_unit.txt"));
    // Without a unit the box is shown and the call returns, fatal or not.
    gk::hooks::answer_next_box(1);
    // This runs in the test process itself: if the routine ended the program without a unit, the
    // whole test run would stop here.
    W::Error_Message_Stop("The file cannot be read.", {}, "Read_File", true);
    EXPECT_EQ(gk::last_box().title, "Error Message");
}

TEST_F(Message_Windows, InfoWindowKeepsLinesInOrderAndOpensAfreshAfterClose) {
    gk::window_open({});
    W::Close_Info_Window(); // nothing open: only the handle and the flag
    // A handle of -1 stands for no window; closing with nothing open must leave it so.
    EXPECT_EQ(W::Info_Window_Handle, -1);
    EXPECT_FALSE(W::Info_Window_Open);
    // The first write opens the window. Leading blanks are kept, trailing ones are dropped, and
    // each line ends with a carriage return and a line feed.
    W::Write_Plain_Text(" => First line   ");
    const int handle = W::Info_Window_Handle;
    W::Write_Plain_Text(" => Second line", 1);
    EXPECT_EQ(W::Info_Window_Handle, handle); // one window
    EXPECT_EQ(W::Info_Window_Text(), " => First line\r\n => Second line\r\n");
    // Writing to the Info Window does not make it the current one; window 0 stays current for the
    // program's further output.
    EXPECT_EQ(gk::current_window(), 0);
    EXPECT_EQ(gk::window_title_of(handle), "Info Window");
    gk::process_pending();
    EXPECT_NEAR(gk::client_height(handle) + 0.0, 0.5 * gk::screen_height(), 0.5 * gk::screen_height());
    W::Close_Info_Window();
    EXPECT_FALSE(gk::window_exists(handle));
    // The text goes with the window, so the next write starts from nothing and not after the two
    // earlier lines.
    EXPECT_EQ(W::Info_Window_Text(), "");
    W::Write_Plain_Text("Fresh", 5); // another mode opens the same read-only window
    EXPECT_EQ(W::Info_Window_Text(), "Fresh\r\n");
    // An empty text still adds a line of its own.
    W::Write_Plain_Text("");
    EXPECT_EQ(W::Info_Window_Text(), "Fresh\r\n\r\n");
}

TEST_F(Message_Windows, LibraryRoutinesReachTheWindowsOnlyWhileTheLayerRuns) {
    // Boxes are counted from here, so the checks do not depend on what was shown before.
    const int before = gk::box_count();
    gk::hooks::answer_next_box(1);
    // Fatal is set but the unit is null, so the call shows its box and returns, as the windowed
    // routine does.
    TSML_Messages::Error_Message_Stop("From the library", nullptr, std::nullopt, true); // no unit: returns
    EXPECT_EQ(gk::box_count(), before + 1);
    EXPECT_EQ(gk::last_box().title, "Error Message");
    gk::hooks::answer_next_box(1);
    std::ostringstream listing;
    TSML_Messages::Information_Message("Library information", &listing);
    EXPECT_EQ(gk::last_box().text, "Library information");
    // The copy has a line with one blank, the message indented by two blanks, and another line
    // with one blank.
    EXPECT_EQ(listing.str(), " \n  Library information\n \n");
    TSML_Messages::Write_Plain_Text("A library line");
    EXPECT_EQ(W::Info_Window_Text(), "A library line\r\n");
    // From here the library's routines must fall back to the console stream, without a window or a
    // box.
    gk::shutdown();
    std::ostringstream out;
    TSML_Messages::Set_Console_Streams(&out, nullptr);
    TSML_Messages::Write_Plain_Text("A console line");
    // The stream is a local variable, so the library must let go of it before the test ends.
    TSML_Messages::Set_Console_Streams(nullptr, nullptr);
    EXPECT_EQ(out.str(), "A console line\n");
    // Two boxes in all, the error and the information; neither plain text line showed one.
    EXPECT_EQ(gk::box_count(), before + 2);
    // Starts the layer again, so that the fixture's clean-up and later tests find it running.
    gk::init();
}

} // namespace

namespace {

using namespace gk_test;

// Without the hooks the boxes and modal dialogs are Qt's own and wait for a click.
class Without_Hooks : public Layer {
protected:
    void SetUp() override {
        Layer::SetUp();
        // Switched off after the base set-up, so nothing done there can turn them on again.
        gk::hooks::enable(false);
    }
    // Clicks the button with the text when Qt next runs its loop.
    static void click_later(const char* text) {
        // The box or dialog blocks its caller, so the click must be scheduled before it opens; the
        // timer then fires inside the loop that Qt runs for it. The text is copied into the
        // lambda. If no visible button matches, nothing is clicked and the box goes on waiting.
        QTimer::singleShot(20, [t = QString::fromLatin1(text)] {
            // Ampersands are taken out before comparing, since Qt marks shortcut letters with
            // them. The function returns on the first click, because that may close the window
            // whose buttons are being walked.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
                        if (b->text().remove(QLatin1Char('&')) == t) return b->click();
        });
    }
};

TEST_F(Without_Hooks, BoxButtonsAndModalDialogsAnswerThroughTheResultQuery) {
    // The result is the button's position, not its meaning: Yes and OK give 1, No and Cancel give
    // 2.
    struct Case {
        gk::Box_Buttons buttons;
        const char* click;
        int result;
    } cases[] = {{gk::Box_Buttons::Yes_No, "No", 2},
                 {gk::Box_Buttons::Yes_No, "Yes", 1},
                 {gk::Box_Buttons::Ok_Cancel, "Cancel", 2},
                 {gk::Box_Buttons::Ok, "OK", 1}};
    for (const auto& c : cases) {
        click_later(c.click);
        EXPECT_EQ(gk::message_box(c.buttons, gk::Box_Icon::Question, 1, "Re-load PCR File?", "Question"), c.result);
        // The same answer must come back both from the call and from the later query, which is how
        // callers of the message routines read it.
        EXPECT_EQ(gk::dialog_result(), c.result) << c.click;
    }
    gk::dialog_load(202);
    click_later("Cancel");
    gk::dialog_show(202, gk::Show_Mode::Modal);
    EXPECT_EQ(gk::dialog_result(), 2);
    // The dialog is loaded once and shown twice. OK comes after Cancel, so a result left over from
    // the first showing would be noticed.
    click_later("OK");
    gk::dialog_show(202, gk::Show_Mode::Modal);
    EXPECT_EQ(gk::dialog_result(), 1);
}

} // namespace

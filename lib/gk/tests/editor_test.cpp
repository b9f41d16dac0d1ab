// Editor windows keep a file's bytes; the pane keeps order and its end in view; the modal viewer
// drops what comes meanwhile; the help viewer follows local links.
#include <filesystem>

#include "gk/boxes.hpp"
#include "gk/choosers.hpp"
#include "gk/os.hpp"
#include "gk/editor.hpp"
#include "gk/help.hpp"
#include "gk/test_hooks.hpp"
#include "gk_fixture.hpp"
#include "not_regular_files.hpp"
#include "scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;
using gk_test::read_file;
using gk_test::scratch;

void write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

QPlainTextEdit* gk_test_editor(int w) {
    for (QWidget* x : QApplication::allWidgets())
        if (auto* t = qobject_cast<QPlainTextEdit*>(x); t != nullptr && t->property("gk_window").toInt() == w) return t;
    return nullptr;
}

using Editors = gk_test::Layer;

TEST_F(Editors, OpenAndSaveKeepsTheBytes) {
    struct Case { const char* name; std::string bytes; gk::Text_Encoding enc; };
    const Case cases[] = {
        {"utf8", "Ce\xC3\xA9rium\nline 2\n", gk::Text_Encoding::Utf8},
        {"latin1", "Ce\xE9rium\nline 2\n", gk::Text_Encoding::Latin1},
        {"crlf", "first\r\nsecond\r\nthird\r\n", gk::Text_Encoding::Utf8},
        {"no_final_end", "a\nb", gk::Text_Encoding::Utf8},
        {"nul", std::string("a\0b\nc\xFF\n", 7), gk::Text_Encoding::Latin1},
        {"empty", "", gk::Text_Encoding::Utf8},
    };
    for (const auto& c : cases) {
        const std::string path = scratch(std::string("edit_") + c.name + ".txt");
        write(path, c.bytes);
        const int w = gk::editor_open(path);
        ASSERT_GT(w, 0) << c.name;
        EXPECT_EQ(gk::editor_encoding(w), c.enc) << c.name;
        EXPECT_TRUE(gk::editor_save(w));
        EXPECT_EQ(read_file(path), c.bytes) << c.name << " unchanged";
        // Changed and changed back: the conversion itself keeps encoding and line ends.
        gk::text_insert(w, 0, "X");
        QTextCursor cur = gk_test_editor(w)->textCursor();
        cur.setPosition(0);
        cur.deleteChar();
        EXPECT_TRUE(gk::editor_modified(w));
        if (std::string(c.name) != "nul") {
            EXPECT_TRUE(gk::editor_save(w));
            EXPECT_EQ(read_file(path), c.bytes) << c.name << " edited";
        }
        gk::window_close(w);
    }
}

// A Save that cannot be written says why and leaves the file and the window's state as they were: a
// device that takes no byte (/dev/full), and a folder in the file's place.
TEST_F(Editors, AFailedSaveNamesTheReasonAndKeepsTheEdit) {
    const std::string path = scratch("edit_fail.txt");
    write(path, "one\n");
    const int w = gk::editor_open(path);
    ASSERT_GT(w, 0);
    gk::text_insert(w, 0, "X");
    gk::hooks::answer_next_box(1);
    EXPECT_FALSE(gk::editor_save_as(w, "/dev/full"));
    EXPECT_EQ(gk::last_box().text, "The file /dev/full cannot be written (No space left on device).");
    EXPECT_TRUE(gk::editor_modified(w));
    EXPECT_EQ(gk::editor_path(w), path);
    EXPECT_EQ(read_file(path), "one\n");
    gk::window_close(w);
}

// Lines another program added while the editor showed the file are not lost without a question: No
// keeps the file as it is now, Yes writes the editor's copy; a file unchanged on disk is saved silently.
TEST_F(Editors, ASaveOverAFileChangedOnDiskAsksFirst) {
    struct Case { int answer; bool written; };
    for (const Case c : {Case{2, false}, Case{1, true}}) {
        const std::string path = scratch("edit_changed.tsl");
        write(path, "TITLE x\nATOM Pb Pb 0.1 0.2 0.3\n");
        const int w = gk::editor_open(path);
        ASSERT_GT(w, 0);
        std::ofstream(path, std::ios::app) << "ATOM Li Li 0 0 0\n";
        const std::string on_disk = read_file(path);
        gk::text_insert(w, 0, "! my note\n");
        const int boxes = gk::box_count();
        gk::hooks::answer_next_box(c.answer);
        EXPECT_EQ(gk::editor_save(w), c.written);
        EXPECT_EQ(gk::box_count(), boxes + 1);
        EXPECT_EQ(gk::last_box().text, "The file " + path + " was changed on disk since it was read.\n"
                                       "Replace it with this window's copy?");
        EXPECT_EQ(read_file(path), c.written ? "! my note\nTITLE x\nATOM Pb Pb 0.1 0.2 0.3\n" : on_disk);
        EXPECT_EQ(gk::editor_modified(w), !c.written);
        if (c.written) {
            gk::text_insert(w, 0, "!");
            EXPECT_TRUE(gk::editor_save(w)); // its own write is no outside change
            EXPECT_EQ(gk::box_count(), boxes + 1);
        }
        gk::window_close(w);
    }
}

// The target of a window's Save: a missing file is written, a file the window did not read asks for a
// name (a cancelled chooser writes nothing), the one it read and that is unchanged is written.
TEST_F(Editors, ASaveTargetIsAFileReadWholeOrANameAsked) {
    const std::string path = scratch("target.pcr"), other = scratch("other.pcr");
    std::filesystem::remove(path);
    EXPECT_EQ(gk::save_target(path, {}, "", "T"), path);
    write(path, "refined job\n");
    const gk::os::File_Stamp read = gk::os::file_stamp(path);
    EXPECT_EQ(gk::save_target(path, read, "", "T"), path);
    gk::answer_next_chooser({true, {other}, 0});
    EXPECT_EQ(gk::save_target(path, {}, "", "T"), other);
    EXPECT_EQ(gk::last_chooser().options & (gk::Save_File | gk::Ask_Replace), gk::Save_File | gk::Ask_Replace);
    gk::answer_next_chooser({false, {}, 0});
    EXPECT_EQ(gk::save_target(path, {}, "", "T"), "");
    EXPECT_EQ(gk::save_check("", read, "T"), gk::Save_Check::Ask_Name);
    EXPECT_EQ(read_file(path), "refined job\n");
}

TEST_F(Editors, FindReplaceGoToAndStatus) {
    const std::string path = scratch("edit_find.txt");
    write(path, "alpha beta\r\ngamma beta\r\n");
    const int w = gk::editor_open(path);
    ASSERT_GT(w, 0);
    EXPECT_TRUE(gk::editor_go_to_line(w, 2));
    EXPECT_EQ(gk::editor_status(w), "Line 2, Col 1  UTF-8  CR LF");
    EXPECT_TRUE(gk::editor_find(w, "alpha")); // wraps to the start
    EXPECT_FALSE(gk::editor_find(w, "delta"));
    EXPECT_EQ(gk::editor_replace_all(w, "beta", "b\xC3\xA9ta"), 2);
    EXPECT_TRUE(gk::editor_save(w));
    EXPECT_EQ(read_file(path), "alpha b\xC3\xA9ta\r\ngamma b\xC3\xA9ta\r\n");
    EXPECT_EQ(gk::text_length(w), 22);
    gk::process_pending();
    EXPECT_TRUE(gk::hooks::snapshot(w, false, gk_test::snapshot_path("editor.png")));
}

TEST_F(Editors, AMissingFileGivesABoxAndNoWindow) {
    gk::hooks::answer_next_box(1);
    EXPECT_EQ(gk::editor_open(scratch("no_such_file.txt")), -1);
    EXPECT_NE(gk::last_box().text.find("cannot be opened"), std::string::npos);
    EXPECT_FALSE(gk::window_exists(1));
}

// A folder, a named pipe or /dev/zero in the file's place: the editor and the viewer name it as what it is
// at once, and no window opens (the pipe would have waited for a writer, /dev/zero never ended).
TEST_F(Editors, AFileThatIsNoRegularFileGivesItsReasonAndNoWindow) {
    Test_Support::Scratch_Dir dir("gk_editor_kinds");
    const auto places = Test_Support::Make_Not_Regular_Files(dir.path(), "txt");
    ASSERT_EQ(places.size(), 3u);
    for (const auto& f : places) {
        gk::hooks::answer_next_box(1);
        EXPECT_EQ(gk::editor_open(f.path), -1) << f.what;
        EXPECT_EQ(gk::last_box().text, f.reason() + ".");
        EXPECT_FALSE(gk::window_exists(1));
        gk::hooks::answer_next_box(1);
        EXPECT_FALSE(gk::view_file_modal(f.path, "Header")) << f.what;
        EXPECT_EQ(gk::last_box().text, f.reason() + ".");
    }
}

TEST_F(Editors, PaneAppendsStayInOrderAndAtTheEnd) {
    gk::Window_Options o;
    o.title = "Messages";
    o.width = 300;
    o.height = 150;
    const int w = gk::text_window_open(o);
    for (int i = 1; i <= 500; ++i) gk::text_window_append(w, "line " + std::to_string(i));
    gk::process_pending();
    const std::string t = gk::editor_text(w);
    EXPECT_EQ(t.substr(0, 14), "line 1\nline 2\n");
    EXPECT_EQ(t.substr(t.size() - 8), "line 500");
    auto* pane = gk_test_editor(w);
    EXPECT_EQ(pane->verticalScrollBar()->value(), pane->verticalScrollBar()->maximum());
    EXPECT_GT(pane->verticalScrollBar()->maximum(), 0);
    gk::text_insert(w, 0, ">");
    EXPECT_EQ(gk::editor_text(w).substr(0, 7), ">line 1");
    EXPECT_EQ(gk::text_length(w), static_cast<long long>(t.size()) + 1);
}

TEST_F(Editors, TheModalViewerDropsMessagesThatArriveMeanwhile) {
    const std::string path = scratch("view.txt");
    write(path, "header\r\nlines\r\n");
    gk::post_message({gk::Push_Button, 0, 7});
    std::string shown;
    gk::close_next_viewer([&](const std::string& text) {
        shown = text;
        gk::post_message({gk::Push_Button, 0, 8});
        gk::post_message({gk::Menu_Select, 0, 40001});
    });
    EXPECT_TRUE(gk::view_file_modal(path, "Header"));
    EXPECT_EQ(shown, "header\nlines\n");
    ASSERT_EQ(gk::queued_messages(), 1);
    EXPECT_EQ(gk::peek_message().value1, 7);
    gk::hooks::answer_next_box(1);
    EXPECT_FALSE(gk::view_file_modal(scratch("gone.txt"), "Header"));
}

TEST_F(Editors, HelpFollowsLocalLinks) {
    const std::string dir = scratch("help");
    fs::create_directories(dir + "/sub");
    write(dir + "/manual.html", "<html><head><title>Manual</title></head><body><a href=\"sub/page.html\">on</a></body></html>");
    write(dir + "/sub/page.html", "<html><head><title>Page</title></head><body><a href=\"../manual.html#top\">back</a></body></html>");
    EXPECT_TRUE(gk::help_open(dir + "/manual.chm")); // a compiled help name shows its .html page
    EXPECT_TRUE(gk::help_visible());
    EXPECT_EQ(gk::help_title(), "Manual");
    EXPECT_TRUE(gk::help_follow("sub/page.html"));
    EXPECT_EQ(gk::help_page(), dir + "/sub/page.html");
    EXPECT_TRUE(gk::help_follow("../manual.html#top"));
    EXPECT_EQ(gk::help_title(), "Manual");
    gk::hooks::answer_next_box(1);
    EXPECT_FALSE(gk::help_follow("https://example.org/"));
    gk::hooks::answer_next_box(1);
    EXPECT_FALSE(gk::help_open(dir + "/missing.html"));
    EXPECT_NE(gk::last_box().text.find(dir + "/missing.html"), std::string::npos);
    gk::help_close();
    EXPECT_FALSE(gk::help_visible());
    // its own close box closes it, whatever the program's loop does with the messages of its windows
    EXPECT_TRUE(gk::help_open(dir + "/manual.html"));
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->findChild<QTextBrowser*>() != nullptr) w->close();
    gk::process_pending();
    EXPECT_FALSE(gk::help_visible());
}

} // namespace

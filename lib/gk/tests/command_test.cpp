// The command runner through gk_demo_child, and the operating-system services.
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>

#include "gk/application.hpp"
#include "gk/boxes.hpp"
#include "gk/events.hpp"
#include "gk/command.hpp"
#include "gk/os.hpp"
#include "gk_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using gk_test::read_file;

// The hidden runs' logs of this process in the temporary folder.
int run_logs() {
    int n = 0;
    for (const auto& e : fs::directory_iterator(fs::temp_directory_path()))
        n += e.path().filename().string().rfind("gk_run_" + std::to_string(::getpid()) + "_", 0) == 0;
    return n;
}
using gk_test::scratch;

class Commands : public gk_test::Layer {
protected:
    void SetUp() override {
        Layer::SetUp();
        dir_ = scratch("runs");
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        record_ = dir_ + "/record";
        setenv("GK_DEMO_CHILD_RECORD", record_.c_str(), 1);
        unsetenv("GK_DEMO_CHILD_EXIT");
        unsetenv("GK_DEMO_CHILD_SLEEP_MS");
    }
    void TearDown() override {
        unsetenv("GK_DEMO_CHILD_RECORD");
        unsetenv("GK_DEMO_CHILD_EXIT");
        unsetenv("GK_DEMO_CHILD_SLEEP_MS");
        Layer::TearDown();
    }
    // The child's arguments as it recorded them (its working folder first).
    std::vector<std::string> recorded() const {
        const std::string t = read_file(record_);
        std::vector<std::string> out;
        std::size_t start = 0;
        while (true) {
            const std::size_t nul = t.find('\0', start);
            out.push_back(t.substr(start, nul == std::string::npos ? std::string::npos : nul - start));
            if (nul == std::string::npos) break;
            start = nul + 1;
        }
        return out;
    }
    std::string dir_, record_;
    const std::string child_ = TESSERA_GK_CHILD;
};

TEST_F(Commands, LinesSplitIntoTheExpectedVectorAndRunNothingElse) {
    struct Case { std::string line; std::vector<std::string> args; };
    const std::vector<Case> cases = {
        {"a b  c", {"a", "b", "c"}},
        {"\"name with blanks.pcr\" x", {"name with blanks.pcr", "x"}},
        {"\"say \"\"hi\"\"\" \\\"q\\\"", {"say \"hi\"", "\"q\""}},
        {"\"a;b\" c;touch_semicolon", {"a;b", "c;touch_semicolon"}},
        {"\"$(touch made_by_subst)\" `touch made_by_tick`", {"$(touch made_by_subst)", "`touch", "made_by_tick`"}},
        {"* *.pcr", {"*", "*.pcr"}},
        {"\"Ce\xC3\xA9rium \xE2\x84\xAB.pcr\"", {"Ce\xC3\xA9rium \xE2\x84\xAB.pcr"}},
        {"\"\" end", {"", "end"}},
        {"x\"y z\"w", {"xy zw"}},
    };
    for (const auto& c : cases) {
        auto split = gk::split_command_line(c.line);
        ASSERT_TRUE(split.has_value()) << c.line;
        EXPECT_EQ(*split, c.args) << c.line;
        gk::Run_Options o;
        o.hidden = o.wait = true;
        o.folder = dir_;
        const gk::Run_Result r = gk::run_command("\"" + child_ + "\" " + c.line, o);
        ASSERT_EQ(r.status, gk::Run_Status::Exited) << c.line << ": " << r.message;
        EXPECT_EQ(r.exit_code, 0);
        std::vector<std::string> want = {dir_};
        want.insert(want.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(recorded(), want) << c.line;
    }
    // Nothing but the record and the child's logs appeared.
    for (const auto& e : fs::directory_iterator(dir_)) EXPECT_EQ(e.path().filename(), "record");
    for (const char* made : {"made_by_subst", "made_by_tick", "touch_semicolon"}) {
        EXPECT_FALSE(fs::exists(fs::path(dir_) / made)) << made;
        EXPECT_FALSE(fs::exists(made)) << made;
    }
}

TEST_F(Commands, HiddenWaitGivesTheExitCodeAndTheLog) {
    setenv("GK_DEMO_CHILD_EXIT", "7", 1);
    const gk::Run_Result r = gk::run_program({child_, "one"}, {.hidden = true, .wait = true});
    EXPECT_EQ(r.status, gk::Run_Status::Exited);
    EXPECT_EQ(r.exit_code, 7);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.output, "gk_demo_child ran with 1 arguments\n");
    // A bare name is found in the program's own folder or PATH.
    EXPECT_EQ(gk::find_program("sh").empty(), false);
    EXPECT_EQ(gk::find_program("no-such-program-here"), "");
}

// What a box says of a run's end: the program's own last lines, blank ones left out, follow the status.
TEST_F(Commands, RunEndTextGivesTheStatusAndTheProgramsLastWords) {
    setenv("GK_DEMO_CHILD_EXIT", "3", 1);
    gk::Run_Result r = gk::run_program({child_}, {.hidden = true, .wait = true});
    EXPECT_EQ(gk::run_end_text(r, "Kovalent"), "Kovalent ended with exit status 3:\ngk_demo_child ran with 0 arguments");
    r.output = "a\n\n 1\n  *****\n  * A banner *\n ====\n == P ==\n3\n => 4\n5\n  \n6 \r\n";
    EXPECT_EQ(gk::run_end_text(r, "P"), "P ended with exit status 3:\n3\n => 4\n5\n6");
    setenv("GK_DEMO_CHILD_EXIT", "0", 1);
    EXPECT_EQ(gk::run_end_text(gk::run_program({child_}, {.hidden = true, .wait = true}), "P"), "");
    gk::Run_Result s;
    s.status = gk::Run_Status::Signalled;
    s.signal = 9;
    EXPECT_EQ(gk::run_end_text(s, "The refinement program"), "The refinement program was ended by signal 9");
    s.stopped = true;
    EXPECT_EQ(gk::run_end_text(s, "The refinement program"), "The run was stopped");
    s = {};
    s.message = "crvk: not found";
    EXPECT_EQ(gk::run_end_text(s, "P"), "crvk: not found");
    EXPECT_EQ(gk::run_end_text(gk::Run_Result{}, "P"), "P could not be started");
    s.status = gk::Run_Status::Timed_Out;
    EXPECT_EQ(gk::run_end_text(s, "P"), "P was ended after its time limit");
}

// A run's output shown as it comes: the program waits for the answer to its first line (a file made by
// the receiver), so it could not end had the line not been handed on while it ran; the last line comes
// without its line end, and no log file is left behind.
TEST_F(Commands, HiddenWaitHandsOnTheOutputLineByLineAndRemovesTheLog) {
    const fs::path go = fs::path(dir_) / "go";
    std::vector<std::string> lines;
    gk::Run_Options o;
    o.hidden = true;
    o.wait = true;
    o.timeout_ms = 20000;
    o.folder = dir_;
    o.output = [&lines, &go](const std::string& l) {
        lines.push_back(l);
        if (l == "one") std::ofstream(go) << "\n";
    };
    const auto logs = [] {
        int n = 0;
        for (const auto& e : fs::directory_iterator(fs::temp_directory_path()))
            n += e.path().filename().string().rfind("gk_run_" + std::to_string(::getpid()) + "_", 0) == 0;
        return n;
    };
    const int logs_before = logs();
    const gk::Run_Result r =
        gk::run_program({"sh", "-c", "echo one; while [ ! -e go ]; do sleep 0.05; done; echo two; printf three"}, o);
    EXPECT_EQ(r.status, gk::Run_Status::Exited);
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_TRUE(r.output.empty());
    EXPECT_EQ(logs(), logs_before);
}

// A stoppable run in its own text window: closing a window asks whether to stop it (No: it goes on and
// the close is dropped; Yes: SIGTERM, the program's own end, and a close of another window than the
// run's is handed on after the wait); the Stop button ends it without a question; the button goes with
// the wait. The program ticks every 50 ms, and the steps act on its ticks, so none is timed.
TEST_F(Commands, StoppableRunStopsFromItsWindowAndAsksOnAClose) {
    gk::Window_Options main;
    main.title = "main";
    gk::window_open(main);
    gk::Window_Options w;
    w.title = "Run of the child";
    const int shown = gk::text_window_open(w);
    ASSERT_GT(shown, 0);
    const std::vector<std::string> ticker = {
        "sh", "-c", "trap 'echo stopped; exit 143' TERM; while :; do echo tick; sleep 0.05; done"};

    int ticks = 0, boxes_at_first = 0;
    std::string question;
    gk::Run_Options o;
    o.hidden = true;
    o.wait = true;
    o.timeout_ms = 60000; // only a guard: the steps end it long before
    o.stoppable = true;
    o.stop_window = shown;
    o.stop_question = "The child is still running. Stop it?";
    o.output = [&](const std::string& l) {
        if (l != "tick") return;
        ++ticks;
        if (ticks == 2) {
            boxes_at_first = gk::box_count();
            gk::hooks::answer_next_box(2); // No: the run goes on
            gk::hooks::close_by_user(shown);
        } else if (ticks == 6) {
            EXPECT_EQ(gk::box_count(), boxes_at_first + 1);
            question = gk::last_box().text;
            gk::hooks::answer_next_box(1); // Yes
            gk::hooks::close_by_user(0);
        }
    };
    gk::Run_Result r = gk::run_program(ticker, o);
    EXPECT_EQ(r.status, gk::Run_Status::Exited);
    EXPECT_EQ(r.exit_code, 143);
    EXPECT_TRUE(r.stopped);
    EXPECT_GE(ticks, 6);
    EXPECT_EQ(question, "The child is still running. Stop it?");
    EXPECT_EQ(gk::last_box().title, "Stop the run");
    EXPECT_EQ(gk::box_count(), boxes_at_first + 2);
    // the main window's close (answered Yes) comes after the wait; the run window's does not
    std::vector<int> closed;
    for (gk::Message m = gk::peek_message(); m.type != -1; m = gk::peek_message())
        if (m.type == gk::Close_Request) closed.push_back(m.win);
    EXPECT_EQ(closed, std::vector<int>{0});
    EXPECT_FALSE(gk::hooks::press_run_stop(shown)); // no Stop button after the wait

    // Stop: no question
    ticks = 0;
    const int boxes = gk::box_count();
    o.output = [&](const std::string& l) {
        if (l == "tick" && ++ticks == 2) EXPECT_TRUE(gk::hooks::press_run_stop(shown));
    };
    r = gk::run_program(ticker, o);
    EXPECT_EQ(r.exit_code, 143);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(gk::box_count(), boxes);

    // a run that is not stoppable has no Stop button
    o.stoppable = false;
    bool had_stop = true;
    o.output = [&](const std::string& l) {
        if (l == "tick") had_stop = gk::hooks::press_run_stop(shown);
    };
    r = gk::run_program({"sh", "-c", "echo tick"}, o);
    EXPECT_FALSE(had_stop);
    EXPECT_FALSE(r.stopped);
}

TEST_F(Commands, ShownNoWaitReturnsAtOnceAndLeavesNoZombie) {
    // The child cannot end before the test makes its go file: a runner that waited would return only
    // after the child's own limit, with the child gone.
    const std::string go = dir_ + "/go";
    setenv("GK_DEMO_CHILD_WAIT_FILE", go.c_str(), 1);
    const gk::Run_Result r = gk::run_program({child_, "bg"}, {.hidden = true});
    unsetenv("GK_DEMO_CHILD_WAIT_FILE");
    ASSERT_EQ(r.status, gk::Run_Status::Started) << r.message;
    EXPECT_GT(r.pid, 0);
    EXPECT_EQ(kill(r.pid, 0), 0) << "the run returned after its program ended";
    // It is not our child: nothing of ours is left to reap, now or after it ends.
    int status = 0;
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    for (int i = 0; i < 500 && !fs::exists(record_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(fs::exists(record_));
    std::ofstream(go).put('\n');
    // and its log goes when it ends (the wait is bounded, not timed)
    bool gone = false;
    for (int i = 0; i < 1500 && !gone; ++i) {
        gone = run_logs() == 0;
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(gone) << "a hidden run left its log in the temporary folder";
}

TEST_F(Commands, TimeOutSignalAndRefusals) {
    setenv("GK_DEMO_CHILD_SLEEP_MS", "10000", 1);
    const auto t0 = std::chrono::steady_clock::now();
    gk::Run_Result r = gk::run_program({child_}, {.hidden = true, .wait = true, .timeout_ms = 100});
    EXPECT_EQ(r.status, gk::Run_Status::Timed_Out);
    EXPECT_EQ(r.signal, SIGTERM);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(3));
    EXPECT_EQ(run_logs(), 0);
    fs::remove(record_);
    unsetenv("GK_DEMO_CHILD_SLEEP_MS");

    r = gk::run_program({"sh", "-c", "kill -9 $$"}, {.wait = true});
    EXPECT_EQ(r.status, gk::Run_Status::Signalled);
    EXPECT_EQ(r.signal, SIGKILL);

    struct Case { std::string line; const char* reason; };
    const Case bad[] = {{"\"" + child_ + "\" \"unmatched", "unmatched double quote"},
                        {"   ", "empty"},
                        {"no-such-program-here x", "no such program"},
                        {dir_, "no such program"}};
    for (const auto& c : bad) {
        const int boxes = gk::box_count();
        gk::hooks::answer_next_box(1);
        r = gk::run_command(c.line, {.wait = true});
        EXPECT_EQ(r.status, gk::Run_Status::Not_Started) << c.line;
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(gk::box_count(), boxes + 1);
        EXPECT_NE(gk::last_box().text.find(c.reason), std::string::npos) << gk::last_box().text;
    }
    EXPECT_FALSE(fs::exists(record_));
}

TEST(Os, FolderListingsMatchCaseInsensitivelyAndSort) {
    const std::string dir = scratch("os_list");
    fs::remove_all(dir);
    ASSERT_TRUE(gk::os::make_folder(dir + "/deep/er"));
    for (const char* n : {"b.PRF", "a.prf", "C.prf", "run1.out", "run12.out", "x.sub"}) std::ofstream(dir + "/" + n) << n;
    struct Case { const char* pattern; std::vector<std::string> names; };
    const Case cases[] = {{"*.prf", {"C.prf", "a.prf", "b.PRF"}},
                          {"RUN*.OUT", {"run1.out", "run12.out"}},
                          {"run?.out", {"run1.out"}},
                          {"*", {"C.prf", "a.prf", "b.PRF", "run1.out", "run12.out", "x.sub"}},
                          {"*.pcr", {}}};
    for (const auto& c : cases) {
        EXPECT_EQ(gk::os::list_folder(dir, c.pattern), c.names) << c.pattern;
        EXPECT_EQ(gk::os::count_folder(dir, c.pattern), static_cast<int>(c.names.size()));
    }
    EXPECT_EQ(gk::os::list_folder(dir, "*", gk::os::Entry_Kind::Folders), (std::vector<std::string>{"deep"}));
    EXPECT_TRUE(gk::os::pattern_match("*a*b*c", "xxaYYbZZc"));
    EXPECT_FALSE(gk::os::pattern_match("*a*b*c", "xxaYYbZZ"));
    EXPECT_TRUE(gk::os::list_folder(dir + "/none", "*").empty());
}

TEST(Os, FilesStampsAndTheSystem) {
    const std::string dir = scratch("os_files");
    fs::remove_all(dir);
    gk::os::make_folder(dir);
    const std::string a = dir + "/a.pcr", b = dir + "/b.pcr";
    std::ofstream(a) << "12345";
    EXPECT_EQ(gk::os::file_size(a), 5);
    EXPECT_EQ(gk::os::file_size(b), -1);
    gk::os::File_Stamp s = gk::os::file_stamp(a);
    EXPECT_TRUE(s.exists);
    EXPECT_EQ(gk::os::file_changed(a, s), gk::os::File_Change::Unchanged);
    std::ofstream(a, std::ios::app) << "6";
    EXPECT_EQ(gk::os::file_changed(a, s), gk::os::File_Change::Changed);
    EXPECT_EQ(gk::os::file_changed(a, s), gk::os::File_Change::Unchanged);
    EXPECT_TRUE(gk::os::copy_file(a, b));
    EXPECT_EQ(read_file(b), "123456");
    EXPECT_TRUE(gk::os::delete_file(a));
    EXPECT_FALSE(gk::os::delete_file(a));
    EXPECT_FALSE(gk::os::delete_file(dir)); // a folder is no file
    EXPECT_EQ(gk::os::file_changed(a, s), gk::os::File_Change::Missing);

    EXPECT_EQ(gk::os::system_kind(), gk::os::System_Linux);
    EXPECT_NE(gk::os::system_kind(), gk::os::System_Windows);
    EXPECT_EQ(gk::os::path_separator(), '/');
    setenv("GK_OS_TEST_VAR", "v a l", 1);
    EXPECT_EQ(gk::os::variable("GK_OS_TEST_VAR"), "v a l");
    unsetenv("GK_OS_TEST_VAR");
    EXPECT_FALSE(gk::os::variable_set("GK_OS_TEST_VAR"));
    const std::string here = gk::os::current_folder();
    EXPECT_TRUE(gk::os::change_folder(dir));
    EXPECT_EQ(gk::os::current_folder(), dir);
    EXPECT_FALSE(gk::os::change_folder(dir + "/none"));
    EXPECT_TRUE(gk::os::change_folder(here));
    char p0[] = "prog", p1[] = "job.pcr", p2[] = "-v";
    char* argv[] = {p0, p1, p2, nullptr};
    gk::os::set_arguments(3, argv);
    EXPECT_EQ(gk::os::argument_count(), 2);
    EXPECT_EQ(gk::os::argument(1), "job.pcr");
    EXPECT_EQ(gk::os::argument(3), "");
    EXPECT_FALSE(gk::os::program_folder().empty());
}

} // namespace

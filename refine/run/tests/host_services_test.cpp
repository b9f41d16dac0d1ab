// Boxes, the stop-request file, the install directory, the run clock and the random seed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "math/fixed_text.hpp"
#include "math/random_source.hpp"
#include "math/units.hpp"
#include "refine/host/host_services.hpp"
#include "scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;
using refine::Box_Icon;
using refine::Host_Services;

// Checks the host services with recorded boxes, scratch folders and hand-set clocks in place of a
// real window, installation or time. Box_Host supplies a host whose message boxes land in a list
// of these records, while captured message lines show what went to the text side instead. The
// fixtures further down own the stop-request file and the two listing units, and the last tests
// seed the random generator that the program shares.
struct Box {
    std::string text, title;
    Box_Icon icon;
};

// A windowed host whose boxes are recorded and answered at once.
struct Box_Host {
    std::vector<Box> boxes;
    // The box function holds a pointer to this object, so the object must outlive every host or
    // interface that got the function.
    Host_Services host(const refine::Install_Places& places = {}) {
        Host_Services h;
        h.message_box = [this](std::string_view t, std::string_view title, Box_Icon i) {
            boxes.push_back({std::string(t), std::string(title), i});
        };
        // Without this flag the stop-request file is ignored, even when the places lead to it.
        h.reads_stop_requests = true;
        h.places = places;
        return h;
    }
};

// With a box available the message goes there and no line is written. Flag 0 returns after the
// box; flag 1 shows the box first and then throws, hence two boxes after the second call. Trailing
// blanks are cut from the text, leading ones kept.
TEST(Message_Boxes, StopWarningBoxStopsOnlyWithItsFlag) {
    refine::Capture_Messages cap;
    const auto m = cap.iface();
    Box_Host b;
    const auto h = b.host();
    refine::Stop_Warning_Message(m, h, " Check the file   ", 0);
    ASSERT_EQ(b.boxes.size(), 1u);
    EXPECT_EQ(b.boxes[0].text, " Check the file");
    EXPECT_EQ(b.boxes[0].title, "Stop/Warning Box");
    EXPECT_EQ(b.boxes[0].icon, Box_Icon::Stop);
    EXPECT_TRUE(cap.lines.empty());
    EXPECT_THROW(refine::Stop_Warning_Message(m, h, " Program interrupted", 1), refine::Fatal_Stop);
    EXPECT_EQ(b.boxes.size(), 2u);

    refine::Show_Error_Box(m, h, "Cannot start the editor");
    // A given title replaces the default one and is trimmed only at its end.
    refine::Show_Error_Box(m, h, "x", "  Run  ");
    ASSERT_EQ(b.boxes.size(), 4u);
    EXPECT_EQ(b.boxes[2].title, "Error Message");
    EXPECT_EQ(b.boxes[2].icon, Box_Icon::Exclamation);
    EXPECT_EQ(b.boxes[3].title, "  Run");
}

// A host that puts its boxes on the message interface gets them from the engine core's stops too,
// which reach the host through the interface alone.
TEST(Message_Boxes, BoxesReachedThroughTheInterface) {
    refine::Capture_Messages cap;
    auto m = cap.iface();
    Box_Host b;
    // The host here is a temporary, but the function refers to b, which lives to the end of the
    // test.
    m.message_box = b.host().message_box;
    refine::Stop_Warning_Message(m, " Zero time in *.DAT  ", 0);
    EXPECT_THROW(refine::Stop_Warning_Message(m, " Too many points ", 1), refine::Fatal_Stop);
    // The host passed in has no box function of its own, so this box can only come from the one on
    // the interface.
    refine::Show_Error_Box(m, Host_Services{}, "Cannot start the editor");
    ASSERT_EQ(b.boxes.size(), 3u);
    EXPECT_EQ(b.boxes[0].text, " Zero time in *.DAT");
    EXPECT_EQ(b.boxes[0].title, "Stop/Warning Box");
    EXPECT_EQ(b.boxes[0].icon, Box_Icon::Stop);
    EXPECT_EQ(b.boxes[1].text, " Too many points");
    EXPECT_EQ(b.boxes[2].title, "Error Message");
    EXPECT_EQ(b.boxes[2].icon, Box_Icon::Exclamation);
    EXPECT_TRUE(cap.lines.empty());
}

TEST(Message_Boxes, HostWithoutBoxesWritesMessageLines) {
    refine::Capture_Messages cap;
    const auto m = cap.iface();
    const Host_Services h;
    refine::Show_Error_Box(m, h, "Cannot start the editor");
    refine::Stop_Warning_Message(m, h, "warning", 0);
    // Flag 2 stops just as flag 1 does, and the line is written before the throw.
    EXPECT_THROW(refine::Stop_Warning_Message(m, h, "fatal", 2), refine::Fatal_Stop);
    EXPECT_EQ(cap.lines, (std::vector<std::string>{" => Cannot start the editor", " => warning", " => fatal"}));
}

TEST(Install_Dir, OneRuleForEverySettingsFile) {
    struct Case {
        refine::Install_Places places;
        fs::path dir;
    };
    // The order of choice is the install folder, then the home folder, then the third folder,
    // which counts only when the flag is true. Blanks around the install folder are cut, and one
    // of blanks alone counts as not set: "   " with "/home/u" gives "/home/u/.zevra". With nothing
    // usable the folder is empty and the bare file name is left, relative to the working
    // directory.
    const std::vector<Case> cases = {
        {{"/opt/corvalin", "/home/u", std::nullopt, false}, "/opt/corvalin"},
        {{"  /opt/c  ", std::nullopt, std::nullopt, false}, "/opt/c"},
        {{"   ", "/home/u", std::nullopt, false}, "/home/u/.zevra"},
        {{std::nullopt, "/home/u", std::nullopt, false}, "/home/u/.zevra"},
        {{std::nullopt, std::nullopt, "C:/Users/u", true}, "C:/Users/u/.zevra"},
        {{std::nullopt, std::nullopt, "C:/Users/u", false}, ""},
        {{std::nullopt, std::nullopt, std::nullopt, false}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(refine::Install_Dir(c.places), c.dir);
        EXPECT_EQ(refine::Install_File("corvalin.dim", c.places),
                  c.dir.empty() ? fs::path("corvalin.dim") : c.dir / "corvalin.dim");
    }
    // Without CORVALIN the stop-request file is looked for in the per-user folder, as the others are.
    EXPECT_EQ(refine::Stop_Request_File({std::nullopt, "/home/u", std::nullopt, false}),
              fs::path("/home/u/.zevra/corvalin.tmp"));
}

// The settings the programs write: read from the per-user folder first; written to the install folder
// when it takes a file, else to the per-user folder with a note (root writes anywhere: the folder that
// refuses is a path under a regular file).
TEST(Install_Dir, SettingsGoToTheUserFolderWhenTheInstallFolderRefuses) {
    Test_Support::Scratch_Dir dir{"settings_place"};
    const fs::path install = dir.path() / "install", home = dir.path() / "home";
    // Only the install folder is made; the home folder is left for the code under test to create.
    fs::create_directories(install);
    const refine::Install_Places places{install.string(), home.string(), std::nullopt, false};
    // Neither folder holds the file yet, and the answer is then the install folder's path.
    EXPECT_EQ(refine::Settings_Read_File("corvalin.dir", places), install / "corvalin.dir");
    auto t = refine::Settings_Write_File("corvalin.dir", places);
    EXPECT_EQ(t.file, install / "corvalin.dir");
    EXPECT_TRUE(t.note.empty());
    EXPECT_FALSE(fs::exists(install / "corvalin.dir")) << "asking creates no file";

    std::ofstream(dir.path() / "plain") << "x";
    const refine::Install_Places refusing{(dir.path() / "plain" / "sub").string(), home.string(), std::nullopt, false};
    t = refine::Settings_Write_File("corvalin.dir", refusing);
    EXPECT_EQ(t.file, home / ".zevra" / "corvalin.dir");
    EXPECT_NE(t.note.find("is not writable"), std::string::npos) << t.note;
    // A stream creates no folders, so this works only because the call above has already made the
    // per-user folder. The file must exist for the two checks below, which turn on its presence.
    std::ofstream(t.file) << "/jobs/\n";
    // once there, the per-user copy is read and written first, whatever the install folder
    EXPECT_EQ(refine::Settings_Read_File("corvalin.dir", places), home / ".zevra" / "corvalin.dir");
    EXPECT_EQ(refine::Settings_Write_File("corvalin.dir", places).file, home / ".zevra" / "corvalin.dir");
}

// Gives each test a scratch folder that serves as the install folder, with the request file in it.
// The folder must stay declared first, since the other two members are initialised from its path.
class Stop_Request_Test : public ::testing::Test {
protected:
    Test_Support::Scratch_Dir dir{"stop_request"};
    refine::Install_Places places{dir.path().string(), std::nullopt, std::nullopt, false};
    fs::path file = dir.path() / "corvalin.tmp";
    // Replaces the whole content, so a new request overrides the old one. The stream is closed at
    // the end of the statement, and the text is complete before anything reads it.
    void write(const std::string& text) { std::ofstream(file) << text; }
};

TEST_F(Stop_Request_Test, OnlyTheExactUpperCaseTextsCount) {
    using refine::Stop_Request;
    // Only the first line counts, after blanks and a carriage return around it are cut, and it
    // must then match whole. A text that starts with a newline therefore has an empty first line
    // and asks for nothing, while further lines after a valid request do no harm.
    const std::vector<std::pair<std::string, Stop_Request>> cases = {
        {"CORVALIN STOP REQUIRED\n", Stop_Request::Stop},
        {"   CORVALIN FINISH REQUIRED   \nmore\n", Stop_Request::Finish},
        {"CORVALIN FINISH REQUIRED\r\n", Stop_Request::Finish},
        {"corvalin stop required\n", Stop_Request::None},
        {"CORVALIN STOP REQUIRED NOW\n", Stop_Request::None},
        {"\nCORVALIN STOP REQUIRED\n", Stop_Request::None},
        {"", Stop_Request::None},
    };
    for (const auto& [text, request] : cases) {
        write(text);
        EXPECT_EQ(refine::Read_Stop_Request(file), request) << text;
    }
    fs::remove(file);
    EXPECT_EQ(refine::Read_Stop_Request(file), Stop_Request::None);
    // A folder under the file's name reads as no request, the same as a missing file.
    fs::create_directory(file);
    EXPECT_EQ(refine::Read_Stop_Request(file), Stop_Request::None);
}

TEST_F(Stop_Request_Test, StopHoldsEveryCycleFinishEndsTheCycles) {
    refine::Capture_Messages cap;
    const auto m = cap.iface();
    Box_Host b;
    const auto h = b.host(places);

    write("CORVALIN STOP REQUIRED\n");
    // A stop request leaves the cycle number alone and shows its box again at each call, so five
    // cycles give five boxes.
    for (int cycle = 1; cycle <= 5; ++cycle) {
        int c = cycle;
        refine::Check_Stop_Request(m, h, c, 5);
        EXPECT_EQ(c, cycle);
    }
    ASSERT_EQ(b.boxes.size(), 5u);
    EXPECT_EQ(b.boxes[4].text, "CORVALIN INTERRUPTED");
    EXPECT_EQ(b.boxes[4].title, "Stop/Warning Box");
    EXPECT_TRUE(fs::exists(file)); // never removed

    write("CORVALIN FINISH REQUIRED\n");
    // A finish request sets the cycle to one past the last, here 20 + 1 = 21, which ends a loop
    // that counts up to 20. The file stays in place, so the second run is ended in the same way.
    for (int run = 1; run <= 2; ++run) {
        int cycle = 1;
        refine::Check_Stop_Request(m, h, cycle, 20);
        EXPECT_EQ(cycle, 21);
    }
    EXPECT_TRUE(fs::exists(file));

    // The console reads no stop-request file.
    Host_Services console;
    // The file still holds the finish request and the places are the same; the only thing that
    // differs is that this host doesn't read requests.
    console.places = places;
    int cycle = 1;
    refine::Check_Stop_Request(m, console, cycle, 20);
    EXPECT_EQ(cycle, 1);
    EXPECT_TRUE(cap.lines.empty());
}

TEST(Run_Clock, DateAndTimeTexts) {
    refine::Run_Clock c;
    // Single-digit fields and 45 milliseconds are chosen to show the zero padding: 45 must come
    // out as .045, not .45.
    c.calendar = [] { return TSML_Host_System::Local_Date_Time{2026, 2, 1, 0, 1, 2, 45}; };
    c.utc_offset = [] { return 60; };
    const auto d = refine::Write_Date_Time(c);
    EXPECT_EQ(d.date, "20260201  ");
    EXPECT_EQ(d.time, "000102.045");
    EXPECT_EQ(d.text, Tessera::fixed("    Date: 01/02/2026  Time: 00:01:02.045", 70));
    // The offset from UTC, in minutes, sits fourth, between the day and the hour.
    EXPECT_EQ(d.values, (std::array<int, 8>{2026, 2, 1, 60, 0, 1, 2, 45}));
    EXPECT_EQ(c.Last.text, d.text);
}

// Opens units 7 and 8 as the two listings and drives the run clock from a variable that the tests
// move by hand. A failed open in SetUp is fatal, so the test body is then not run.
class Cpu_Time_Test : public ::testing::Test {
protected:
    Test_Support::Scratch_Dir dir{"cpu_time"};
    std::chrono::steady_clock::time_point now{};
    refine::Run_Clock clock;
    void SetUp() override {
        clock.ticks = [this] { return now; };
        ASSERT_EQ(Tessera::open_unit(7, (dir.path() / "a.out").string(), Tessera::Unit_Action::Stream), 0);
        ASSERT_EQ(Tessera::open_unit(8, (dir.path() / "a.sum").string(), Tessera::Unit_Action::Stream), 0);
    }
    void TearDown() override {
        Tessera::close_unit(7);
        Tessera::close_unit(8);
    }
    // Both units are closed first so that everything written is in the files. A report made after
    // this call no longer reaches the listings.
    std::vector<std::string> lines_of(const char* name) {
        Tessera::close_unit(7);
        Tessera::close_unit(8);
        std::ifstream in(dir.path() / name);
        std::vector<std::string> v;
        for (std::string l; std::getline(in, l);) v.push_back(l);
        return v;
    }
};

// Code 1 marks the start, code 2 writes the elapsed time, and code 3 writes nothing and leaves the
// start as it was. For 90.5 seconds the minutes are 90.5 / 60 = 1.508 to three decimals.
TEST_F(Cpu_Time_Test, SecondsAndMinutesOnMessagesAndListings) {
    refine::Capture_Messages cap;
    const auto m = cap.iface();
    refine::Report_CPU_Time(m, clock, 1);
    now += std::chrono::milliseconds(90500);
    refine::Report_CPU_Time(m, clock, 3); // nothing
    EXPECT_TRUE(cap.lines.empty());
    refine::Report_CPU_Time(m, clock, 2);
    const std::string sec = "              CPU Time:    90.500 seconds";
    const std::string min = std::string(23, ' ') + "     1.508 minutes";
    EXPECT_EQ(cap.lines, (std::vector<std::string>{"", "", " => " + sec, " => " + min}));
    // The listings carry the same two texts without the arrow, and their second blank line holds
    // one blank.
    const std::vector<std::string> listing{"", " ", sec, min};
    EXPECT_EQ(lines_of("a.out"), listing);
    EXPECT_EQ(lines_of("a.sum"), listing);

    // The pane shows the arrow and the text without its leading blanks.
    refine::Capture_Messages pane;
    auto p = pane.iface();
    p.to_file = false;
    // The start set by the first report still holds, so the time is again 90.500 seconds.
    refine::Report_CPU_Time(p, clock, 2);
    EXPECT_EQ(pane.lines, (std::vector<std::string>{"", "", " => CPU Time:    90.500 seconds", " => 1.508 minutes"}));
}

// The elapsed time comes from a steady clock, not from the day of the month: a run from 23:59 on
// 31 January to 00:01 on 1 February takes two minutes.
TEST_F(Cpu_Time_Test, RunAcrossTheEndOfAMonth) {
    refine::Capture_Messages cap;
    const auto m = cap.iface();
    TSML_Host_System::Local_Date_Time when{2026, 1, 31, 23, 59, 0, 0};
    clock.calendar = [&when] { return when; };
    // Leaves the January date in the clock, so the report that follows has a date from another
    // month behind it and must not take the difference from it.
    refine::Write_Date_Time(clock);
    refine::Report_CPU_Time(m, clock, 1);
    when = {2026, 2, 1, 0, 1, 0, 0};
    // The steady clock is moved apart from the calendar; these 120 seconds alone make the 2.000
    // minutes expected below.
    now += std::chrono::seconds(120);
    refine::Report_CPU_Time(m, clock, 2);
    ASSERT_EQ(cap.lines.size(), 4u);
    EXPECT_EQ(cap.lines[2], " =>               CPU Time:   120.000 seconds");
    EXPECT_EQ(cap.lines[3], " => " + std::string(23, ' ') + "     2.000 minutes");
}

TEST(Random_Seed, APairRepeatsItsDrawsAZeroSeedsFromTheClock) {
    auto draws = [] {
        std::vector<float> v;
        for (int i = 0; i < 8; ++i) v.push_back(TSML_Random::U());
        return v;
    };
    const std::array<int, 2> s{12345, 678};
    refine::Set_Random_Seed(s);
    const auto a = draws();
    refine::Set_Random_Seed(s);
    // Exact comparison of the floats is right here, because the same pair must restart the very
    // same sequence.
    EXPECT_EQ(draws(), a);
    // The first number differs by one, which must already be enough to give other draws.
    const std::array<int, 2> other{12346, 678};
    refine::Set_Random_Seed(other);
    EXPECT_NE(draws(), a);

    // A zero in the first place asks for a seed from the clock.
    const std::array<int, 2> clock_seed{0, 5};
    refine::Set_Random_Seed(clock_seed);
    const auto c1 = draws();
    refine::Set_Random_Seed(clock_seed);
    EXPECT_NE(draws(), c1); // the 5 is ignored: each call draws another sequence
    // The generator is shared by the whole program, so the test doesn't leave its own seed behind.
    TSML_Random::Reset_Random_Seed();
}

// Clock seeds taken in a row, faster than the clocks tick apart, still draw different sequences (the
// exclusive or of the two clocks alone repeated).
TEST(Random_Seed, ClockSeedsInARowAllDiffer) {
    // The set keeps one copy of equal sequences, so a repeated seed would leave fewer than 500
    // entries. Whole runs of four draws are compared, and a single draw that happens to recur
    // doesn't count.
    std::set<std::vector<float>> seen;
    const std::array<int, 2> clock_seed{0, 0};
    for (int i = 0; i < 500; ++i) {
        refine::Set_Random_Seed(clock_seed);
        std::vector<float> v;
        for (int k = 0; k < 4; ++k) v.push_back(TSML_Random::U());
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 500u);
    TSML_Random::Reset_Random_Seed();
}

} // namespace

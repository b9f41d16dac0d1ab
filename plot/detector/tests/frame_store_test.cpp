// The frame store: the instrument table, directory listings, reading a range of generated numors,
// stepping through numors and frames, view axis and projection.
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "numor_writer.hpp"
#include "numors/numor_records.hpp"
#include "plot/detector/detector_state.hpp"
#include "scratch_dir.hpp"

namespace fs = std::filesystem;
using namespace quintaro::detector;
using Detector_Test::Numor_Spec;

namespace {

// The process id keeps test processes running side by side apart, and whatever an earlier run left
// under the same name is removed first.
fs::path fresh_dir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("plot_detector_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// The temporary stream is closed at the end of the statement, so the file is complete before the
// next directory scan.
void touch(const fs::path& p) { std::ofstream(p) << "x\n"; }

// A directory of RK7 numors with the given numbers; frame 2 of each holds the largest count.
fs::path rk7_directory(const std::string& name, std::vector<int> numbers, int frames = 3) {
    auto d = fresh_dir(name);
    for (int n : numbers) {
        Numor_Spec s;
        s.numor = n;
        s.frames = frames;
        // The peak is 5000 plus the last two digits of the numor, and the other counts stay below
        // 50, so frame 2 wins whatever the number. With a single frame there is no peak.
        s.counts = [n](int p, int f) { return (f == 2 && p == 77) ? 5000 + n % 100 : (p + f) % 50; };
        char file[16];
        // Six digits with leading zeros, so numor 5 becomes the file 000005.
        std::snprintf(file, sizeof file, "%06d", n);
        Detector_Test::write_numor((d / file).string(), s);
    }
    return d;
}

// Item 3 is the RK7 with 32 x 32 pixels, the smallest detector in the table below.
Detector_State rk7_state() {
    Detector_State s;
    Select_Instrument(s, 3);
    return s;
}

} // namespace

TEST(InstrumentTable, ItemsSetNameGeometryAndSize) {
    // Items 3 and 4 share the instrument name and differ in the geometry key, so the key is what
    // tells the two detectors apart. Items 7 and 8 have a name but no size, and they do not count
    // as selected.
    struct Row {
        int item;
        const char* name;
        const char* key;
        int nx, ny;
        bool selected;
    } rows[] = {{1, "", "", 0, 0, false},         {2, "RK3", "RK3", 3200, 128, true}, {3, "RK7", "RK7", 32, 32, true},
                {4, "RK7", "RK7new", 128, 128, true}, {5, "RK8", "RK8", 32, 32, true},  {6, "RL2", "RL2", 640, 256, true},
                {7, "RL6", "RL6", 0, 0, false},     {8, "2DMatrix", "2DMatrix", 0, 0, false}};
    for (const auto& r : rows) {
        // A new state for each row, because a selection of zero size keeps arrays from the one
        // before, as the next test shows.
        Detector_State s;
        Select_Instrument(s, r.item);
        EXPECT_EQ(s.Instrument_Name, r.name) << r.item;
        EXPECT_EQ(s.Geometry_Key, r.key) << r.item;
        EXPECT_EQ(s.Detector_NX, r.nx) << r.item;
        EXPECT_EQ(s.Detector_NY, r.ny) << r.item;
        EXPECT_EQ(s.Instrument_Selected, r.selected) << r.item;
        EXPECT_EQ(s.Image_Points, static_cast<long long>(r.nx) * r.ny);
    }
    // The list counts from 0 and the items from 1, so index 3 is item 4.
    EXPECT_STREQ(Instrument_List[3].list_text, "RK7new");
}

TEST(InstrumentTable, ZeroSizeKeepsTheImageArraysAndBuiltinGeometries) {
    Detector_State s;
    // The first selection sizes the image to 32 * 32 = 1024 points, which gives the zero-size
    // selection after it something to keep.
    Select_Instrument(s, 3);
    ASSERT_EQ(s.Image_Z.size(), 1024u);
    Select_Instrument(s, 7);
    EXPECT_EQ(s.Image_Z.size(), 1024u);
    // Limits from 1 to 0 on both axes, an empty range, although the array still holds 1024 values.
    EXPECT_EQ(s.Image_Limits, (std::array<float, 4>{1.0f, 0.0f, 1.0f, 0.0f}));
    // the 128 x 128 detector keeps its own geometry although it reads as RK7
    EXPECT_EQ(Builtin_Detector("RK7new").pixels_h, 128);
    EXPECT_FLOAT_EQ(Builtin_Detector("RK7new").pitch_h, 1.0f);
    EXPECT_EQ(Builtin_Detector("RK7").pixels_h, 32);
    // An unknown key is not an error: it still gets a geometry, with 32 pixels vertically.
    EXPECT_EQ(Builtin_Detector("anything").pixels_v, 32);
    const auto r = Builtin_Detector("RL2");
    EXPECT_FLOAT_EQ(r.distance, 760.0f);
    EXPECT_FLOAT_EQ(r.pitch_v, 1.56f);
    EXPECT_EQ(r.pixels_h, 640);
    EXPECT_EQ(r.pixels_v, 256);
    EXPECT_EQ(r.kind, 3);
}

// Pins down the limits a caller sees in each case. An empty directory gives 0 and 0, while one
// with files but no numor name gives INT_MAX and -1, so any_numor is the field to ask and not the
// limits.
TEST(DirectoryListing, EmptyNonNumericZeroAndDefaultRange) {
    auto d = fresh_dir("listing");
    auto l = Scan_Data_Directory(d.string());
    EXPECT_EQ(l.first, 0);
    EXPECT_EQ(l.last, 0);
    EXPECT_FALSE(l.any_numor);

    touch(d / "notes.txt");
    // Digits followed by a suffix do not make a numor name; this file leaves the limits untouched.
    touch(d / "123456.Z");
    l = Scan_Data_Directory(d.string());
    EXPECT_EQ(l.first, INT_MAX);
    EXPECT_EQ(l.last, -1);
    EXPECT_FALSE(l.any_numor);

    // A file named 0 raises the upper limit from -1 to 0 but does not lower the first number.
    touch(d / "0");
    l = Scan_Data_Directory(d.string());
    EXPECT_EQ(l.first, INT_MAX);
    EXPECT_EQ(l.last, 0);

    auto e = fresh_dir("listing5");
    for (const char* n : {"000101", "000102", "000103", "000104", "000105"}) touch(e / n);
    l = Scan_Data_Directory(e.string());
    EXPECT_TRUE(l.any_numor);
    EXPECT_EQ(l.first, 101);
    EXPECT_EQ(l.last, 105);
    EXPECT_EQ(l.default_from, 101);
    EXPECT_EQ(l.default_to, 102); // the second file of five

    auto one = fresh_dir("listing1");
    // With one file the proposed range ends at that same file, as there is no second one to take.
    touch(one / "000777");
    l = Scan_Data_Directory(one.string());
    EXPECT_EQ(l.default_to, 777);

    // A directory that does not exist gives an empty listing and no exception.
    l = Scan_Data_Directory((d / "missing").string());
    EXPECT_TRUE(l.names.empty());
    fs::remove_all(d), fs::remove_all(e), fs::remove_all(one);
}

TEST(ReadRange, GapsLoadOnlyExistingFilesAndShowTheLargestFrame) {
    auto d = rk7_directory("gaps", {1001, 1003, 1004, 1010});
    auto s = rk7_state();
    s.Listing = Scan_Data_Directory(d.string());
    std::vector<int> progress;
    // Packs both progress arguments into one number: 103 is file 1 of 3. The total is thus the
    // number of files found in the range, not the five numbers it spans.
    auto r = Read_Numor_Range(s, 1001, 1005, [&](int k, int n) { progress.push_back(k * 100 + n); });
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(s.Numor_Count, 3);
    EXPECT_EQ(s.Numor_List.size(), 3u);
    EXPECT_EQ(progress, (std::vector<int>{103, 203, 303}));
    EXPECT_TRUE(s.Numors_Loaded);
    EXPECT_EQ(s.Current_Numor, 1001);
    EXPECT_EQ(s.Current_Numor_Index, 1);
    // Not the first frame but the one with the largest count, which rk7_directory puts in frame 2.
    EXPECT_EQ(s.Current_Frame, 2);
    EXPECT_EQ(s.Slice_Count, 3);
    // A successful read empties the listing, whereas the refused reads in the next test leave it
    // usable.
    EXPECT_TRUE(s.Listing.names.empty());
    fs::remove_all(d);
}

TEST(ReadRange, RefusalsChangeNothingAndAHugeRangeCostsOnlyItsFiles) {
    auto d = rk7_directory("refuse", {5});
    auto s = rk7_state();
    s.Listing = Scan_Data_Directory(d.string());
    auto r = Read_Numor_Range(s, 9, 8);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "No Numors for allocating are present!!!");
    EXPECT_FALSE(s.Numors_Loaded);
    // No instrument is selected here, so a frame has no pixels and the read is refused before the
    // range matters.
    Detector_State none;
    none.Listing = s.Listing;
    r = Read_Numor_Range(none, 1, 9);
    EXPECT_EQ(r.message, "Pixels by Frame is zero!!!");
    EXPECT_FALSE(none.Numors_Loaded);

    // Uses the listing that survived the refusal above. The range spans 2^31 numbers and ends at
    // INT_MAX, so the walk has to go over the files and must not step a counter past that end.
    r = Read_Numor_Range(s, 0, INT_MAX);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(s.Numor_List.size(), 1u);
    fs::remove_all(d);
}

TEST(ReadRange, ReaderErrorsAndSmallNumorsStopTheWalk) {
    auto d = rk7_directory("errors", {11, 12});
    // The unreadable file has the highest number, so two good numors are read before the walk
    // stops at it.
    std::ofstream(d / "000013") << "garbage\n";
    auto s = rk7_state();
    s.Listing = Scan_Data_Directory(d.string());
    auto r = Read_Numor_Range(s, 11, 13);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("000013"), std::string::npos) << r.message;
    // Numors read before the failure stay in the list and the first of them is current, but
    // Numors_Loaded remains false; code that needs a complete read has to ask that flag.
    EXPECT_EQ(s.Numor_Count, 2);
    EXPECT_FALSE(s.Numors_Loaded);
    EXPECT_EQ(s.current()->Numor, 11);
    // The reader's error record is global, so it must be clear again or the next read would find
    // this failure.
    EXPECT_FALSE(TSML_Numors::Err_Numors.Err_Flag);

    // RK3 is no single-crystal instrument
    auto p = rk7_state();
    Select_Instrument(p, 2);
    p.Listing = Scan_Data_Directory(d.string());
    r = Read_Numor_Range(p, 11, 12);
    EXPECT_FALSE(r.ok);
    // rfind with position 0 tests only the start of the message, whatever text follows the
    // instrument name.
    EXPECT_EQ(r.message.rfind(" Not Implemented for the SXTAL Instrument name: RK3", 0), 0u) << r.message;

    // a 32 x 32 numor read for the 128 x 128 detector
    auto big = rk7_state();
    Select_Instrument(big, 4);
    big.Listing = Scan_Data_Directory(d.string());
    r = Read_Numor_Range(big, 11, 12);
    EXPECT_FALSE(r.ok);
    // 32 * 32 = 1024 against 128 * 128 = 16384. The size check comes before the numor is added, so
    // the list stays empty and there is no current numor.
    EXPECT_EQ(r.message, "Numor 11 holds 1024 pixels per frame, the detector needs 16384");
    EXPECT_EQ(big.Numor_Count, 0);
    EXPECT_EQ(big.current(), nullptr);
    fs::remove_all(d);
}

TEST(Stepping, NumorsLandOnLoadedNumbersAndFramesStayInRange) {
    auto d = rk7_directory("step", {20, 22, 25});
    auto s = rk7_state();
    s.Listing = Scan_Data_Directory(d.string());
    // Neither end of the range is a loaded number, so the steps below have to move between list
    // entries and not count numbers up by one.
    ASSERT_TRUE(Read_Numor_Range(s, 19, 40).ok);
    // The first two buttons go back and the last two forward; at the first numor only the forward
    // pair is active.
    EXPECT_EQ(Numor_Buttons(s), (std::array<bool, 4>{false, false, true, true}));
    EXPECT_TRUE(Step_Numor(s, Numor_Step::Next).ok);
    EXPECT_EQ(s.Current_Numor, 22);
    EXPECT_EQ(s.Current_Frame, 2);
    EXPECT_TRUE(Step_Numor(s, Numor_Step::Last).ok);
    EXPECT_EQ(s.Current_Numor, 25);
    EXPECT_EQ(Numor_Buttons(s), (std::array<bool, 4>{true, true, false, false}));
    // Stepping past the last numor is refused with a message and the current one stays.
    auto r = Step_Numor(s, Numor_Step::Next);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "Searched Numor is not loaded in the list, change the range and re-start reading!");
    EXPECT_EQ(s.Current_Numor, 25);
    EXPECT_TRUE(Step_Numor(s, Numor_Step::Previous).ok);
    EXPECT_EQ(s.Current_Numor, 22);
    EXPECT_TRUE(Step_Numor(s, Numor_Step::First).ok);
    EXPECT_EQ(s.Current_Numor, 20);
    EXPECT_EQ(s.current()->Numor, 20);

    s.Current_Frame = 1;
    // Frame steps stop at the ends without a message, unlike the numor steps above.
    Step_Frame(s, Frame_Step::Previous);
    EXPECT_EQ(s.Current_Frame, 1);
    EXPECT_EQ(Frame_Buttons(s), (std::array<bool, 4>{false, false, true, true}));
    Step_Frame(s, Frame_Step::Last);
    EXPECT_EQ(s.Current_Frame, 3);
    Step_Frame(s, Frame_Step::Next);
    EXPECT_EQ(s.Current_Frame, 3);
    EXPECT_EQ(Frame_Buttons(s), (std::array<bool, 4>{true, true, false, false}));
    Step_Frame(s, Frame_Step::Previous);
    EXPECT_EQ(Frame_Buttons(s), (std::array<bool, 4>{true, true, true, true}));
    // Goes to frame 1 first, so that the jump to frame 2 shows that Largest did move.
    Step_Frame(s, Frame_Step::First);
    Step_Frame(s, Frame_Step::Largest);
    EXPECT_EQ(s.Current_Frame, 2);
    fs::remove_all(d);
}

TEST(Stepping, LargestCountTieGivesTheEarlierFrameAndOneFrameKeepsNext) {
    Detector_State s = rk7_state();
    Numor_Spec sp;
    sp.frames = 4;
    // Frames 2 and 4 share the maximum of 900, and the search must keep the first one it meets.
    sp.counts = [](int p, int f) { return (p == 5 && (f == 2 || f == 4)) ? 900 : 1; };
    // The record is built in memory and skips the reader, so count and range are set by hand
    // before Make_Current looks for the numor.
    s.Numor_List.push_back(Detector_Test::make_record(sp));
    s.Numor_Count = 1;
    s.Numor_From = s.Numor_To = 1;
    ASSERT_TRUE(Make_Current(s, 1));
    EXPECT_EQ(Frame_Of_Largest_Count(s), 2);
    s.Slice_Count = 1;
    s.Current_Frame = 1;
    // The forward pair stays active even when there is only one slice.
    EXPECT_EQ(Frame_Buttons(s), (std::array<bool, 4>{false, false, true, true}));
    // Indices into the list count from 1, which leaves 0 free to mean not found.
    EXPECT_EQ(Find_Loaded_Numor(s, 99), 0);
    EXPECT_FALSE(Make_Current(s, 99));
}

TEST(ViewAndProjection, SliceCountsFollowTheViewAxis) {
    Detector_State s = rk7_state();
    Numor_Spec sp;
    sp.frames = 6;
    s.Numor_List.push_back(Detector_Test::make_record(sp));
    s.Numor_Count = 1;
    Make_Current(s, 1);
    // The three divisions and the six frames are all different, so each slice count below shows
    // which source it came from.
    s.Grid_Divisions = {4, 5, 7};
    // A projection sums the slices into one image, hence a slice count of 1; the second call
    // switches it off and brings the count back.
    Toggle_Projection(s, 3);
    EXPECT_TRUE(s.Projection_Mode);
    EXPECT_EQ(s.Slice_Count, 1);
    Toggle_Projection(s, 3);
    EXPECT_EQ(s.Slice_Count, 6); // detector space: the numor's frames
    s.Recip_Space_Mode = true;
    Accept_View(s, 1);
    EXPECT_TRUE(s.View_H);
    EXPECT_EQ(s.Slice_Count, 4);
    Accept_View(s, 2);
    EXPECT_EQ(s.Slice_Count, 5);
    // 9 is not a view axis, so the view along K remains.
    Accept_View(s, 9);
    EXPECT_TRUE(s.View_K);
    // The axis passed to the toggle also becomes the view: after switching on and off again the
    // view is along L with its 7 slices.
    Toggle_Projection(s, 3);
    Toggle_Projection(s, 3);
    EXPECT_TRUE(s.View_L);
    EXPECT_EQ(s.Slice_Count, 7);
    EXPECT_EQ(s.Current_Frame, 1);
}

TEST(ReadRange, RL2FilesOfTheNonSquareDetector) {
    auto d = fresh_dir("rl2");
    Numor_Spec s;
    s.code = "RL2";
    s.numor = 900;
    s.frames = 2;
    s.nx = 640, s.ny = 256;
    s.scan = "q-scan";
    // Column 600 is larger than the number of rows, so swapping rows and columns, or using 256 as
    // the row length, would not find this pixel again.
    s.counts = [](int p, int f) { return f == 2 && p == int(Pixel_Index(7, 600, 640)) ? 777 : 1; };
    Detector_Test::write_numor((d / "000900").string(), s);
    Detector_State st;
    Select_Instrument(st, 6);
    st.Listing = Scan_Data_Directory(d.string());
    auto r = Read_Numor_Range(st, 900, 900);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(st.Current_Frame, 2);
    EXPECT_EQ(st.current()->Scan_Type.trimmed(), "q-scan");
    ASSERT_TRUE(Build_Image(st));
    // image takes column then row, Pixel_Index takes row then column.
    EXPECT_FLOAT_EQ(st.image(600, 7), 777.0f);
    EXPECT_FLOAT_EQ(st.image(7, 1), 1.0f);
    fs::remove_all(d);
}

// The choosers under scripted answers: multiple open, the NUL form, the overwrite question, the
// create offer, Cancel, the filter and starting-folder fallbacks, the length refusal, colours.
#include <filesystem>

#include "gk/boxes.hpp"
#include "gk/choosers.hpp"
#include "gk_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using gk_test::read_file;
using gk_test::scratch;

// Each test starts in an empty scratch folder and scripts its answers before calling a chooser.
// The working folder belongs to the whole process, so it is saved before the test and put back
// after it.
class Choosers : public gk_test::Layer {
protected:
    void SetUp() override {
        Layer::SetUp();
        dir_ = scratch("choosers");
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        keep_ = fs::current_path();
    }
    // The folder is restored first, since a test with Change_Folder leaves the process inside
    // dir_. The count must then be 0: a scripted answer that no chooser took fails the test here.
    void TearDown() override {
        fs::current_path(keep_);
        EXPECT_EQ(gk::pending_chooser_answers(), 0);
        Layer::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before a chooser looks for it.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
    }
    // Has no trailing slash, and must be spelt as fs::current_path() reports it, because the
    // Change_Folder check compares the two as text.
    std::string dir_;
    fs::path keep_;
};

TEST_F(Choosers, MultipleOpenGivesTheFolderNamesAndTheNulForm) {
    write("a.prf", "1");
    write("b c.prf", "2");
    gk::answer_next_chooser({true, {dir_ + "/a.prf", dir_ + "/b c.prf"}, 0});
    std::string name = dir_ + "/*.prf";
    gk::File_Choice c;
    ASSERT_EQ(gk::file_chooser(gk::Open_File | gk::Multiple_Files, "Profiles|*.prf;*.sub|All|*|", "Pick", name, &c), 1);
    EXPECT_EQ(gk::dialog_result(), 1);
    EXPECT_EQ(c.folder, dir_);
    EXPECT_EQ(c.names, (std::vector<std::string>{"a.prf", "b c.prf"}));
    // The length is given because a plain literal would end at its first NUL: 1 + 5 for "a.prf",
    // then 1 + 7 for "b c.prf", makes 14.
    EXPECT_EQ(name, dir_ + std::string("\0a.prf\0b c.prf", 14));
    EXPECT_EQ(c.nul_form, name);
    // The filter text is label and pattern pairs split by bars; the semicolon between patterns is
    // shown as a blank, and the closing bar adds no third entry.
    EXPECT_EQ(gk::last_chooser().filters, (std::vector<std::string>{"Profiles (*.prf *.sub)", "All (*)"}));
    EXPECT_EQ(gk::last_chooser().start_folder, dir_);
    EXPECT_EQ(gk::last_chooser().title, "Pick");
}

TEST_F(Choosers, FilterAndStartFallBack) {
    struct Case { const char* filter; std::vector<std::string> shown; };
    // An empty text and one without a bar both fall back to the single catch-all entry. The last
    // two cases show that the closing bar is optional.
    const Case cases[] = {{"", {"All files (*)"}},
                          {"no pair at all", {"All files (*)"}},
                          {"Input|*.pcr|", {"Input (*.pcr)"}},
                          {"A|*.a|B|*.b;*.c", {"A (*.a)", "B (*.b *.c)"}}};
    for (const auto& c : cases) {
        gk::answer_next_chooser({false, {}, 0});
        // The folder does not exist, so the chooser has to start in the current one.
        std::string name = "/no/such/folder/x.pcr";
        EXPECT_EQ(gk::file_chooser(gk::Open_File, c.filter, "T", name), 0);
        EXPECT_EQ(gk::last_chooser().filters, c.shown) << c.filter;
        EXPECT_EQ(gk::last_chooser().start_folder, fs::current_path().string());
        EXPECT_EQ(name, "/no/such/folder/x.pcr") << "a cancel leaves the name";
    }
    EXPECT_EQ(gk::dialog_result(), 0);
}

TEST_F(Choosers, SaveAsksBeforeReplacingAndNoKeepsTheFile) {
    write("job.pcr", "old");
    const std::string path = dir_ + "/job.pcr";
    gk::answer_next_chooser({true, {path}, 0});
    // The question comes up inside file_chooser, so its answer must be queued before the call.
    gk::hooks::answer_next_box(2); // No
    std::string name;
    EXPECT_EQ(gk::file_chooser(gk::Save_File | gk::Ask_Replace, "Input|*.pcr|", "Save", name), 0);
    EXPECT_NE(gk::last_box().text.find("already exists"), std::string::npos);
    EXPECT_EQ(read_file(path), "old");
    gk::answer_next_chooser({true, {path}, 0});
    gk::hooks::answer_next_box(1); // Yes
    EXPECT_EQ(gk::file_chooser(gk::Save_File | gk::Ask_Replace, "Input|*.pcr|", "Save", name), 1);
    EXPECT_EQ(name, path);
    // Without the option nothing is asked.
    const int boxes = gk::box_count();
    // No box answer is queued here; the unchanged box count shows that no question came.
    gk::answer_next_chooser({true, {path}, 0});
    EXPECT_EQ(gk::file_chooser(gk::Save_File, "", "Save", name), 1);
    EXPECT_EQ(gk::box_count(), boxes);
}

TEST_F(Choosers, OpenOffersToCreateAMissingName) {
    const std::string path = dir_ + "/new.pcr";
    std::string name;
    gk::answer_next_chooser({true, {path}, 0});
    gk::hooks::answer_next_box(2);
    EXPECT_EQ(gk::file_chooser(gk::Open_File | gk::Offer_Create, "", "Open", name), 0);
    EXPECT_FALSE(fs::exists(path));
    gk::answer_next_chooser({true, {path}, 0});
    gk::hooks::answer_next_box(1);
    // Yes creates the file, and Change_Folder then makes its folder the current one.
    EXPECT_EQ(gk::file_chooser(gk::Open_File | gk::Offer_Create | gk::Change_Folder, "", "Open", name), 1);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::current_path().string(), dir_);
    // A plain open of a missing name is refused with a box.
    gk::answer_next_chooser({true, {dir_ + "/gone.pcr"}, 0});
    gk::hooks::answer_next_box(1);
    EXPECT_EQ(gk::file_chooser(gk::Open_File, "", "Open", name), 0);
    EXPECT_NE(gk::last_box().text.find("File not found"), std::string::npos);
}

TEST_F(Choosers, APathLongerThanTheNameTextIsRefusedNotCut) {
    // The file must exist, or the refusal could come from the missing name instead of the length.
    write("a_rather_long_name.pcr", "");
    const std::string path = dir_ + "/a_rather_long_name.pcr";
    std::string name = "start";
    gk::answer_next_chooser({true, {path}, 0});
    gk::hooks::answer_next_box(1);
    // The file part alone, with its slash, has 23 characters, so the path passes the limit of 20
    // wherever the scratch folder lies.
    EXPECT_EQ(gk::file_chooser(gk::Open_File, "", "Open", name, nullptr, 20), 0);
    EXPECT_EQ(name, "start");
    EXPECT_NE(gk::last_box().text.find("has " + std::to_string(path.size()) + " characters"), std::string::npos)
        << gk::last_box().text;
}

TEST_F(Choosers, FolderAndColour) {
    std::string folder = "/no/such/place";
    gk::answer_next_chooser({true, {dir_}, 0});
    EXPECT_EQ(gk::folder_chooser("Folder", folder), 1);
    EXPECT_EQ(folder, dir_);
    EXPECT_EQ(gk::last_chooser().start_folder, fs::current_path().string());

    struct Case { int rgb, r, g, b; };
    // Red is the low byte, green the next, blue the third: 0x10ff20 gives 0x20, 0xff, 0x10, and
    // 16711680 (255 * 65536) is pure blue. Black packs to 0 yet still counts as a choice, so only
    // the return value tells it from Cancel.
    for (const Case c : {Case{255, 255, 0, 0}, Case{16711680, 0, 0, 255}, Case{0x10ff20, 0x20, 0xff, 0x10}, Case{0, 0, 0, 0}}) {
        gk::answer_next_chooser({true, {}, c.rgb});
        gk::Colour_Choice got;
        ASSERT_EQ(gk::colour_chooser(-1, got), 1);
        EXPECT_EQ(got.rgb, c.rgb);
        EXPECT_EQ(got.red, c.r);
        EXPECT_EQ(got.green, c.g);
        EXPECT_EQ(got.blue, c.b);
    }
    gk::answer_next_chooser({false, {}, 0});
    // The 7 is a marker that differs from both the starting colour 255 and the scripted 0, so a
    // write on Cancel would show.
    gk::Colour_Choice untouched{7, 7, 0, 0};
    EXPECT_EQ(gk::colour_chooser(255, untouched), 0);
    EXPECT_EQ(untouched.rgb, 7);
}

} // namespace

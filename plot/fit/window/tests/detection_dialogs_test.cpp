// Dialogs 148 and 149 through the layer's hooks: the settings shown, OK storing the fields, Cancel
// leaving them, and every control the detection commands name present in the tables.
#include <gtest/gtest.h>

#include "gk/application.hpp"
#include "gk/dialogs.hpp"
#include "gk/test_hooks.hpp"
#include "plot/fit/detection_dialogs.hpp"

using namespace quintaro::fit;

namespace {
// Installs the detection dialogs' resource tables in a layer driven by hooks. One test looks only
// at the tables, while the other opens both dialogs in turn on a single settings object, with a
// callback queued before each call to play the user. Teardown requires that no scripted answer is
// left, then switches the hooks off before the layer shuts down.
class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        gk::init();
        gk::hooks::enable(true);
        gk::Resources r;
        r.dialogs = Detection_Dialog_Resources();
        gk::install_resources(r);
    }
    void TearDown() override {
        EXPECT_EQ(gk::hooks::pending_answers(), 0);
        gk::hooks::enable(false);
        gk::shutdown();
    }
};
} // namespace

TEST_F(Dialogs, TablesHoldTheirControls) {
    struct Case { int dialog; std::vector<int> controls; const char* caption; };
    const Case cases[] = {{148, {1356, 1357, 1358, 1359, 1001, 1020, 1021, 1022, 1023, 1, 2}, "Peaks detection condition"},
                          {149, {1358, 1359, 1, 2}, "Background detect condition"}};
    for (const Case& c : cases) {
        const gk::Dialog_Resource* d = gk::find_dialog_resource(c.dialog);
        // Stops the test here on a missing dialog, since the next lines dereference the pointer.
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->caption, c.caption);
        // The streamed dialog and control numbers tell which entry of the loop failed.
        for (int n : c.controls) EXPECT_NE(gk::find_control(*d, n), nullptr) << c.dialog << " " << n;
    }
}

TEST_F(Dialogs, OkStoresCancelKeeps) {
    Detection_Settings s;
    s.peak_type = 3;
    float shown_type = 0, shown_threshold = 0;
    gk::hooks::on_modal(148, [&] {
        // The group is read through its first button and gives a position counted from 1, so peak
        // type 3 shows as 3. Choosing 1021, the second button, must then store 2.
        shown_type = static_cast<float>(gk::get_radio(1020));
        shown_threshold = static_cast<float>(gk::get_real(1356));
        gk::put_real(1357, 3.5);
        gk::put_integer(1359, 5);
        gk::hooks::choose_radio(148, 1021);
        gk::hooks::press(148, 1);
    });
    ASSERT_TRUE(Peaks_Detection_Dialog(s));
    EXPECT_EQ(shown_type, 3);
    // Not set in this test, so 0.02 is the default that Detection_Settings starts with.
    EXPECT_FLOAT_EQ(shown_threshold, 0.02f);
    EXPECT_FLOAT_EQ(s.shoulder_threshold, 3.5f);
    EXPECT_EQ(s.iterations, 5);
    EXPECT_EQ(s.peak_type, 2);
    gk::hooks::on_modal(149, [] {
        // Typed but then cancelled: 0.5 must not reach the settings, which still hold the default
        // 0.05 at the end.
        gk::put_real(1358, 0.5);
        gk::hooks::press(149, 2);
    });
    EXPECT_FALSE(Background_Detection_Dialog(s));
    EXPECT_FLOAT_EQ(s.bkg_threshold, 0.05f);
}

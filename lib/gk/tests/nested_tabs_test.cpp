// A tab page holding a tab of its own: unloading the dialog unloads every page under it, so the
// dialog can be loaded, shown and unloaded again.
#include "gk_fixture.hpp"

namespace {

using gk_test::control;

gk::Resources nested_resources() {
    using K = gk::Control_Kind;
    gk::Resources r;
    auto dialog = [&](int number, std::vector<gk::Control> controls) {
        gk::Dialog_Resource d;
        d.number = number;
        d.caption = "Dialog " + std::to_string(number);
        d.controls = std::move(controls);
        r.dialogs.push_back(d);
    };
    auto tab = [](int number, std::vector<int> pages) {
        gk::Control c = control(number, K::Tab);
        c.pages = std::move(pages);
        return c;
    };
    dialog(301, {tab(1101, {311, 312}), control(1, K::Default_Button, "OK"), control(2, K::Push_Button, "Cancel")});
    dialog(311, {tab(1111, {321, 322}), control(1001, K::Edit)});
    dialog(312, {control(1001, K::Edit)});
    dialog(321, {tab(1121, {331}), control(1001, K::Edit)});
    dialog(322, {control(1001, K::Edit)});
    dialog(331, {control(1001, K::Edit)});
    return r;
}

class NestedTabs : public gk_test::Layer {
protected:
    void SetUp() override {
        Layer::SetUp();
        gk::install_resources(nested_resources());
    }
};

} // namespace

TEST_F(NestedTabs, UnloadTakesThePagesOfPagesAndReloadWorks) {
    const std::vector<int> pages = {311, 312, 321, 322, 331};
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(gk::dialog_load(301));
        gk::dialog_show(301, gk::Show_Mode::Semi_Modeless);
        for (int p : pages) ASSERT_TRUE(gk::dialog_loaded(p)) << p;
        // Fields of the deepest page work on every load.
        gk::dialog_select(331);
        gk::put_string(1001, "round " + std::to_string(round));
        EXPECT_EQ(gk::get_string(1001), "round " + std::to_string(round));
        gk::dialog_select(321);
        EXPECT_EQ(gk::get_tab(1121), 331);
        gk::dialog_select(311);
        gk::set_tab(1111, 322);
        EXPECT_EQ(gk::get_tab(1111), 322);
        gk::dialog_unload(301);
        EXPECT_FALSE(gk::dialog_loaded(301));
        for (int p : pages) EXPECT_FALSE(gk::dialog_loaded(p)) << p;
        // The current dialog was a page: it does not point at a gone dialog.
        EXPECT_EQ(gk::current_dialog(), 0);
    }
    // Unloading twice stays harmless.
    gk::dialog_unload(301);
}

// The tolerant image comparison on made images: what must pass (identical, faint anti-aliasing
// noise, changes under a mask) and what must fail (a moved control, a changed colour, another size,
// a mask off the image, an unreadable file), and the difference image written on a failure.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "gk/testing.hpp"
#include "not_regular_files.hpp"
#include "scratch_dir.hpp"

namespace {

using gk::testing::Compare_Options;
using gk::testing::Image;

// Pixels are 0xAARRGGBB with full alpha. The probe test below names the same button colour without
// the alpha byte, as 3060C0.
constexpr std::uint32_t Back = 0xFFEFEFEFu, Button = 0xFF3060C0u;

// A 200x100 "dialog": a light background and one filled 40x20 "control" at (x, y).
Image dialog_with_control(int x, int y, std::uint32_t colour = Button) {
    Image im;
    im.width = 200;
    im.height = 100;
    // The buffer must have its full size before the control is drawn, since at() reaches into it.
    im.pixels.assign(200 * 100, Back);
    // Nothing is clipped here: callers must keep x at most 160 and y at most 80 for the control to
    // fit the image.
    for (int j = y; j < y + 20; ++j)
        for (int i = x; i < x + 40; ++i) im.at(i, j) = colour;
    return im;
}

std::string scratch(const std::string& name) { return std::string(TESSERA_GK_SCRATCH) + "/" + name; }

TEST(ImageComparison, PassesAndFailuresOnMadeImages) {
    const Image golden = dialog_with_control(50, 40);
    Image noisy = golden; // anti-aliasing: a few levels on every edge pixel of the control
    for (int i = 50; i < 90; ++i) {
        // Changes each colour channel by the same few levels without carrying into its neighbour:
        // 3060C0 becomes 2A5ABA on the top edge and 3565C5 on the bottom one. Larger steps or
        // other colours could spill between channels.
        noisy.at(i, 40) -= 0x00060606u;
        noisy.at(i, 59) += 0x00050505u;
    }
    Image masked = golden; // a blinking caret under a mask
    // Ten pixels, rows 10 to 19 of column 150; the unmasked case below expects exactly this count.
    for (int j = 10; j < 20; ++j) masked.at(150, j) = 0xFF000000u;
    struct Case {
        const char* what;
        Image actual;
        // A mask is x, y, width and height: 148 8 6 14 covers columns 148 to 153 and rows 8 to 21,
        // the whole caret with a margin.
        std::vector<gk::testing::Rect> masks;
        bool passes;
        // Expected counts follow from the geometry. Moving the control by 6 uncovers 6 columns on
        // the left and covers 6 on the right, each 20 high, so 240 pixels differ. A new colour
        // changes all 800.
        long long differing;
    } cases[] = {
        {"identical", golden, {}, true, 0},
        {"anti-aliasing noise inside the threshold", noisy, {}, true, 0},
        {"a change under a mask", masked, {{148, 8, 6, 14}}, true, 0},
        {"the same change unmasked", masked, {}, false, 10},
        {"the control moved 6 pixels", dialog_with_control(56, 40), {}, false, 2 * 6 * 20},
        {"the control in another colour", dialog_with_control(50, 40, 0xFFC03030u), {}, false, 40 * 20},
    };
    for (const Case& c : cases) {
        Compare_Options o;
        o.masks = c.masks;
        // Of 20000 pixels this allows two, so even the caret's ten, a share of 0.0005, must fail.
        o.max_share = 0.0001;
        const auto r = gk::testing::compare_images(c.actual, golden, o);
        EXPECT_EQ(r.passed, c.passes) << c.what << ": " << r.message;
        EXPECT_EQ(r.differing, c.differing) << c.what;
        // A message is present exactly when the comparison fails.
        EXPECT_EQ(r.message.empty(), c.passes) << c.what;
    }
}

TEST(ImageComparison, LimitsOnShareAndMeanEachDecide) {
    const Image golden = dialog_with_control(50, 40);
    const Image moved = dialog_with_control(56, 40); // 240 of 20000 pixels: share 0.012
    Compare_Options o;
    o.max_share = 0.02;
    // Channel differences cannot exceed 255, so this limit never decides and the share of 0.012 is
    // tested alone, from both sides.
    o.max_mean = 1000;
    EXPECT_TRUE(gk::testing::compare_images(moved, golden, o).passed);
    o.max_share = 0.01;
    EXPECT_FALSE(gk::testing::compare_images(moved, golden, o).passed);
    // Now the share can never be exceeded, which leaves the decision to the mean. The 240 changed
    // pixels keep it above 0.5 even when spread over the whole image.
    o.max_share = 1;
    o.max_mean = 0.5; // every differing pixel moves its channels by about 100 levels
    const auto r = gk::testing::compare_images(moved, golden, o);
    EXPECT_FALSE(r.passed);
    EXPECT_NE(r.message.find("mean"), std::string::npos) << r.message;
}

TEST(ImageComparison, BadInputIsAFailureWithItsReason) {
    const Image golden = dialog_with_control(50, 40);
    Image small = golden;
    small.width = 100;
    // The pixel buffer is cut along with the width, so the image stays consistent and only its
    // size is at fault.
    small.pixels.resize(100 * 100);
    auto r = gk::testing::compare_images(small, golden);
    EXPECT_FALSE(r.passed);
    EXPECT_EQ(r.message, "image size 100x100 differs from the golden image's 200x100");

    Compare_Options o;
    // The mask starts inside the image but ends at column 210 of 200. A mask partly off the image
    // is refused, even though the two images are identical.
    o.masks = {{190, 90, 20, 5}};
    r = gk::testing::compare_images(golden, golden, o);
    EXPECT_FALSE(r.passed);
    EXPECT_EQ(r.message, "mask 190 90 20 5 lies outside the 200x100 image");

    const std::string junk = scratch("not_a_png.png");
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // read.
    std::ofstream(junk) << "not an image";
    ASSERT_TRUE(gk::testing::save_png(golden, scratch("golden_made.png")));
    // Each pair has one good file, so the unreadable one is tried once as the actual image and
    // once as the golden image.
    for (const auto& [a, g] : {std::pair{junk, scratch("golden_made.png")},
                               {scratch("golden_made.png"), scratch("no_such_file.png")}}) {
        r = gk::testing::compare_images(a, g);
        EXPECT_FALSE(r.passed);
        // This flag separates a file that could not be read from images that were compared and
        // differ.
        EXPECT_FALSE(r.readable);
        EXPECT_NE(r.message.find("cannot read the PNG image"), std::string::npos) << r.message;
    }
    // A folder, a named pipe or /dev/zero in the golden image's place: unreadable at once, with the reason.
    Test_Support::Scratch_Dir dir("gk_png_kinds");
    const auto places = Test_Support::Make_Not_Regular_Files(dir.path(), "png");
    ASSERT_EQ(places.size(), 3u);
    for (const auto& f : places) {
        r = gk::testing::compare_images(scratch("golden_made.png"), f.path);
        EXPECT_FALSE(r.readable) << f.what;
        EXPECT_NE(r.message.find("cannot read the PNG image " + f.path + ": " + f.reason()), std::string::npos)
            << r.message;
    }
}

TEST(ImageComparison, DifferenceImageMarksTheMovedControlAndNothingElse) {
    const Image golden = dialog_with_control(50, 40);
    const Image moved = dialog_with_control(56, 40);
    ASSERT_TRUE(gk::testing::save_png(golden, scratch("diff_golden.png")));
    ASSERT_TRUE(gk::testing::save_png(moved, scratch("diff_actual.png")));
    const std::string diff = scratch("diff_actual.diff.png");
    // Removes the result of an earlier run, so the file loaded below can only come from this
    // comparison.
    std::remove(diff.c_str());
    const auto r = gk::testing::compare_images(scratch("diff_actual.png"), scratch("diff_golden.png"), {}, diff);
    ASSERT_FALSE(r.passed);
    EXPECT_NE(r.message.find(diff), std::string::npos);
    const auto d = gk::testing::load_png(diff);
    ASSERT_TRUE(d);
    for (int y = 0; y < d->height; ++y)
        for (int x = 0; x < d->width; ++x) {
            // Only the uncovered columns 50 to 55 and the newly covered 90 to 95 change. Columns
            // 56 to 89 hold the control in both images and must not be marked.
            const bool changed = y >= 40 && y < 60 && ((x >= 50 && x < 56) || (x >= 90 && x < 96));
            EXPECT_EQ(d->at(x, y) == 0xFFFF00FFu, changed) << x << " " << y;
            // Stops at the first wrong pixel, which would otherwise be followed by up to 20000
            // failure reports.
            if (changed != (d->at(x, y) == 0xFFFF00FFu)) return;
        }
}

TEST(ImageComparison, ProbeAsksForAColourAtAPoint) {
    const Image im = dialog_with_control(50, 40);
    EXPECT_EQ(gk::testing::probe(im, 60, 50, 0x3060C0, 0), "");
    // The tolerance applies to each channel and includes its bound: all three are off by exactly
    // 4.
    EXPECT_EQ(gk::testing::probe(im, 60, 50, 0x3464C4, 4), "");
    // Red differs by 10, more than the 8 allowed. One channel is enough to fail, and the message
    // names both colours.
    EXPECT_EQ(gk::testing::probe(im, 60, 50, 0x3A60C0, 8), "colour at 60 50 is 3060C0, expected 3A60C0 within 8");
    // Columns run from 0 to 199, so 200 is the first one outside.
    EXPECT_EQ(gk::testing::probe(im, 200, 0, 0x3060C0), "point 200 0 lies outside the 200x100 image");
}

} // namespace

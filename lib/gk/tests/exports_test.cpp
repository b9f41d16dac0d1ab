// The back ends against independent readers: PostScript by Ghostscript, PDF by pdftoppm, SVG by
// rsvg-convert, each raster compared with the screen raster of the same recording; DXF read by
// python3-ezdxf; BMP, PCX, PNG and JPEG by python3-pil; CGM by the small reader below. Also the
// hardcopy protocol, the deterministic bytes and the failures of the end step.
#include "gk_fixture.hpp"

#include "gk/graphics.hpp"
#include "gk/hardcopy.hpp"
#include "not_regular_files.hpp"
#include "scratch_dir.hpp"
#include "gk/plots.hpp"
#include "gk/testing.hpp"
#include "peer_skip.hpp"
#include "plot_core.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>

namespace {

using namespace gk_test;
namespace fs = std::filesystem;

// Draws one diffraction pattern into a bitmap, exports that recording through each back end, and
// lets separate programs or a small parser read the files back. The Exports fixture does the
// drawing and saves the screen's picture before each test, so the tests only export, convert and
// compare. Pixel positions in the checks belong to the sheet of 1200 by 800, whose plot area runs
// from x 180 to 1020 and y 120 to 680. A test whose outside program is not installed is skipped,
// and the helpers here find that out through the shell. Tests of the hardcopy protocol draw the
// pattern again between its begin and end steps.
bool have(const char* program) {
    const std::string cmd = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// Tries the import with /usr/bin/python3, the same interpreter the tests call, so a module
// installed for another Python does not count.
bool python_has(const char* module) {
    const std::string cmd = std::string("/usr/bin/python3 -c 'import ") + module + "' >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// Returns what the command writes to standard output; callers add 2>&1 to get the error text too.
// The exit status is not passed on, so callers judge by the text and the files made. A command
// that cannot be started gives an empty string.
std::string run_output(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char b[512];
        while (std::fgets(b, sizeof b, p) != nullptr) out += b;
        pclose(p);
    }
    return out;
}

class Exports : public Layer {
protected:
    void SetUp() override {
        Layer::SetUp();
        gk::graphics_reset();
        // A failed ASSERT in SetUp keeps the test's body from running, so no test compares against
        // a missing pattern or screen picture.
        ASSERT_TRUE(gk_demo_plot::read_pattern(TESSERA_TEST_DATA "/pbso4_window.dat", pat_));
        dir_ = scratch("exports");
        fs::create_directories(dir_);
        bitmap_ = gk::bitmap_create(1200, 800);
        // Drawing goes to the selected target, so the bitmap is selected before the pattern is
        // drawn. It stays selected, and its recording is what export_picture writes later.
        gk::graphics_select_bitmap(bitmap_);
        gk_demo_plot::draw_pattern(pat_, gk_demo_plot::full_view(pat_));
        ASSERT_FALSE(gk::graphics_error()) << gk::graphics_error_text();
        screen_ = dir_ + "/screen.png";
        // The reference picture comes from the same recording as the exports, so a difference is
        // due to the back end or its reader.
        ASSERT_TRUE(gk::save_image(screen_));
    }
    void TearDown() override {
        // The graphics state is dropped before the base fixture is taken down, the reverse of the
        // order in SetUp.
        gk::graphics_reset();
        Layer::TearDown();
    }
    std::string file(const std::string& name) const { return dir_ + "/" + name; }
    // The raster of an export beside the screen's: the same picture within the tolerance of fonts and
    // anti-aliasing (a mirrored, shifted or rescaled picture differs in far more pixels).
    void expect_like_screen(const std::string& png) {
        gk::testing::Compare_Options o;
        o.threshold = 96;
        o.max_share = 0.05;
        o.max_mean = 8.0;
        const auto r = gk::testing::compare_images(png, screen_, o, png + ".diff.png");
        EXPECT_TRUE(r.passed) << png << ": " << r.message;
        // The plot area's border (2 pixels wide) where the screen has it.
        const auto img = gk::testing::load_png(png);
        // ASSERT leaves only this helper; the calling test goes on with its next line.
        ASSERT_TRUE(img.has_value());
        // The middles of the left, right, top and bottom edges: (180 + 1020) / 2 = 600 and (120 +
        // 680) / 2 = 400. The right and bottom probes sit one pixel inside, at 1019 and 679, still
        // on the border.
        for (auto [x, y] : {std::pair{180, 400}, {1019, 400}, {600, 120}, {600, 679}})
            EXPECT_EQ(gk::testing::probe(*img, x, y, 0x000000, 100), "") << png << " at " << x << "," << y;
    }
    // Kept for the whole test, because several tests draw the same pattern again or check its
    // title and number of points.
    gk_demo_plot::Pattern pat_;
    std::string dir_, screen_;
    int bitmap_ = 0;
};

TEST_F(Exports, PostScriptRendersByGhostscriptLikeTheScreen) {
    if (!have("gs")) TESSERA_PEER_SKIP() << "ghostscript";
    const std::string eps = file("plot.eps"), png = file("plot_eps.png");
    ASSERT_TRUE(gk::export_picture(gk::Driver_PostScript, eps));
    // At 120 dots an inch 1200 pixels are 10 inches, or 720 PostScript points, so the raster has
    // the screen's size only if the bounding box has that width. EPSCrop cuts the page to this
    // box. Text is smoothed, lines are not.
    const std::string cmd = "gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=png16m -r120 -dTextAlphaBits=4 "
                            "-dGraphicsAlphaBits=1 -sOutputFile=" + png + " " + eps + " 2>&1";
    // In quiet mode Ghostscript prints nothing for a good file, so a single warning fails the
    // test.
    EXPECT_EQ(run_output(cmd), "");
    expect_like_screen(png);
    EXPECT_LT(fs::file_size(eps), 4u << 20);
    // The key's circle marker (radius 8 about (858, 160)): its path must survive to the stroke.
    const auto img = gk::testing::load_png(png);
    ASSERT_TRUE(img.has_value());
    // The rightmost point of the circle: 858 + 8 = 866 at the same height 160. A marker whose
    // outline was lost would leave the background here.
    EXPECT_EQ(gk::testing::probe(*img, 866, 160, 0xDC0000, 110), "");
}

TEST_F(Exports, PdfRendersByPdftoppmLikeTheScreen) {
    if (!have("pdftoppm")) TESSERA_PEER_SKIP() << "poppler-utils";
    const std::string pdf = file("plot.pdf");
    ASSERT_TRUE(gk::export_picture(gk::Driver_Printer, pdf));
    // The output name is given without its ending, because pdftoppm adds .png itself; singlefile
    // keeps it from adding a page number as well.
    EXPECT_EQ(run_output("pdftoppm -r 120 -png -singlefile " + pdf + " " + file("plot_pdf") + " 2>&1"), "");
    expect_like_screen(file("plot_pdf.png"));
}

TEST_F(Exports, SvgRendersByRsvgLikeTheScreen) {
    if (!have("rsvg-convert")) TESSERA_PEER_SKIP() << "librsvg2-bin";
    const std::string svg = file("plot.svg"), png = file("plot_svg.png");
    ASSERT_TRUE(gk::export_picture(gk::Driver_SVG, svg));
    // Without -b white the unpainted parts would come out transparent. No size is passed, so the
    // file itself has to ask for 1200 by 800.
    EXPECT_EQ(run_output("rsvg-convert -b white -o " + png + " " + svg + " 2>&1"), "");
    expect_like_screen(png);
    const std::string text = read_file(svg);
    EXPECT_EQ(text.find("<script"), std::string::npos);
}

TEST_F(Exports, BitmapsReadByPilWithTheirSizeAndProbePixels) {
    if (!python_has("PIL")) TESSERA_PEER_SKIP() << "python3-pil";
    // The plot area's corner inside the border (black), its white inside and the grey margin.
    for (const char* ext : {"png", "bmp", "pcx", "jpg", "jpeg"}) {
        const std::string f = file(std::string("plot.") + ext);
        ASSERT_TRUE(gk::export_picture(gk::Driver_Bitmap, f)) << ext;
        const std::string out = run_output(
            "/usr/bin/python3 -c \"from PIL import Image; im = Image.open('" + f +
            "').convert('RGB'); print(im.size, im.getpixel((180, 120)), im.getpixel((1000, 200)), im.getpixel((40, 40)))\"");
        // The size is fixed in the pattern, so a wrong size is no match. Groups 1 to 3 are the
        // border's colour, 4 to 6 the white inside, 7 to 9 the margin.
        const std::regex re(R"(\(1200, 800\) \((\d+), (\d+), (\d+)\) \((\d+), (\d+), (\d+)\) \((\d+), (\d+), (\d+)\))");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(out, m, re)) << ext << ": " << out;
        // JPEG does not keep colours exactly, hence the slack of 12 a channel: the margin's 236
        // may be read as 224 to 248.
        auto near = [&](int k, int v) { return std::abs(std::stoi(m[k]) - v) <= 12; };
        EXPECT_TRUE(near(1, 0) && near(2, 0) && near(3, 0)) << ext << ": " << out;
        EXPECT_TRUE(near(4, 255) && near(5, 255) && near(6, 255)) << ext << ": " << out;
        EXPECT_TRUE(near(7, 236) && near(8, 236) && near(9, 236)) << ext << ": " << out;
    }
}

TEST_F(Exports, DxfReadByEzdxfWithItsEntitiesAndCoordinates) {
    if (!python_has("ezdxf")) TESSERA_PEER_SKIP() << "python3-ezdxf";
    const std::string dxf = file("plot.dxf");
    ASSERT_TRUE(gk::export_picture(gk::Driver_DXF, dxf));
    // The script stands in double quotes for the shell, so Python's own strings use single ones.
    // It prints three things: the kinds of entity, the place and alignment of the axis title, and
    // the extent of the longest polyline, which is taken to be the calculated line.
    const std::string out = run_output(
        "/usr/bin/python3 -c \"import ezdxf, collections\n"
        "doc = ezdxf.readfile('" + dxf + "')\n"
        "c = collections.Counter(e.dxftype() for e in doc.modelspace())\n"
        "print(sorted(c))\n"
        "t = [e for e in doc.modelspace() if e.dxftype() == 'TEXT' and e.dxf.text == '2Theta (degrees)'][0]\n"
        "print(round(t.dxf.align_point[0]), t.dxf.halign)\n"
        "p = max((e for e in doc.modelspace() if e.dxftype() == 'POLYLINE'), key=lambda e: len(e))\n"
        "v = [x.dxf.location for x in p.vertices]\n"
        "print(len(v), round(v[0][0], 1), round(min(q[0] for q in v)), round(max(q[0] for q in v)))\"");
    // The calculated line runs across the plot area (x 180 to 1020 of the 1200 x 800 sheet).
    EXPECT_NE(out.find("'CIRCLE'"), std::string::npos) << out;
    EXPECT_NE(out.find("'LINE'"), std::string::npos) << out;
    EXPECT_NE(out.find("'POLYLINE'"), std::string::npos) << out;
    EXPECT_NE(out.find("'SOLID'"), std::string::npos) << out;
    EXPECT_NE(out.find("'TEXT'"), std::string::npos) << out;
    // The axis title is anchored at x = 600, the middle of 180 and 1020, and halign 1 means
    // centred in DXF.
    EXPECT_NE(out.find("\n600 1\n"), std::string::npos) << out;
    // The match starts after the number of vertices, which depends on the data. It checks the
    // first x, then the smallest and the largest.
    EXPECT_NE(out.find(" 180.0 180 1020\n"), std::string::npos) << out;
}

// A reader of our clear-text CGM: element names in order with their coordinate lists.
struct Cgm_Element {
    std::string name;
    // In the order of the file, in the sheet's units; empty for an element without coordinates.
    std::vector<std::pair<double, double>> points;
    // What stands between the first and the last quote, empty if there is none.
    std::string text;
};

// Cuts the text at each semicolon outside quotes and takes from every piece its name, its (x,y)
// pairs and its quoted string. It knows only the forms that our writer uses.
std::vector<Cgm_Element> read_cgm(const std::string& body) {
    std::vector<Cgm_Element> out;
    std::size_t i = 0;
    while (i < body.size()) {
        std::size_t end = i;
        bool quoted = false;
        while (end < body.size() && (quoted || body[end] != ';')) {
            // A quote written twice inside a string flips the state twice and leaves it as it was,
            // so a semicolon after it still belongs to the string.
            if (body[end] == '\'') quoted = !quoted;
            ++end;
        }
        std::string el = body.substr(i, end - i);
        i = end + 1;
        const auto b = el.find_first_not_of(" \n");
        // The line end after the last semicolon makes a blank piece. Skipping it leaves ENDMF as
        // the last element.
        if (b == std::string::npos) continue;
        el = el.substr(b);
        Cgm_Element e;
        e.name = el.substr(0, el.find_first_of(" \n"));
        static const std::regex pt(R"(\((-?[0-9.]+),(-?[0-9.]+)\))");
        for (std::sregex_iterator it(el.begin(), el.end(), pt), stop; it != stop; ++it)
            e.points.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
        const auto q = el.find('\'');
        if (q != std::string::npos) e.text = el.substr(q + 1, el.rfind('\'') - q - 1);
        out.push_back(e);
    }
    return out;
}

TEST_F(Exports, CgmReadBackWithItsElementsAndCoordinates) {
    const std::string cgm = file("plot.cgm");
    ASSERT_TRUE(gk::export_picture(gk::Driver_CGM, cgm));
    const auto els = read_cgm(read_file(cgm));
    // front and back are not defined for an empty list, so this check has to stop the test.
    ASSERT_GE(els.size(), 10u);
    EXPECT_EQ(els.front().name, "BEGMF");
    EXPECT_EQ(els.back().name, "ENDMF");
    int lines = 0, circles = 0, texts = 0, polygons = 0;
    bool title = false, border = false;
    for (const auto& e : els) {
        lines += e.name == "LINE";
        circles += e.name == "CIRCLE";
        polygons += e.name == "POLYGON";
        if (e.name == "TEXT") {
            ++texts;
            // The title counts only with its exact text, a single anchor point and x = 600, the
            // middle of the sheet.
            title = title || (e.text == pat_.title && e.points.size() == 1 && std::fabs(e.points[0].first - 600) < 1e-6);
        }
        // The plot area's border: the closed outline from (180, 120) to (1020, 680), y up.
        if (e.name == "POLYGON" && e.points.size() == 4 && e.points[0] == std::pair{180.0, 120.0} &&
            e.points[2] == std::pair{1020.0, 680.0})
            border = true;
    }
    EXPECT_GT(lines, 100);
    EXPECT_EQ(circles, static_cast<int>(pat_.x.size()) + 1); // one marker per observed point and the key's
    EXPECT_GT(texts, 10);
    EXPECT_TRUE(title);
    EXPECT_TRUE(border);
    EXPECT_GT(polygons, 0);
}

TEST_F(Exports, HatchedFillsBecomeLinesInsideTheirOutline) {
    const int b = gk::bitmap_create(400, 400);
    gk::graphics_select_bitmap(b);
    gk::graphics_area(0, 0, 1, 1);
    // Units equal pixels here, so the corners of the rectangle can be compared directly with the
    // coordinates in the file.
    gk::graphics_units(0, 0, 400, 400);
    gk::graphics_clear(gk::rgb(255, 255, 255));
    gk::colour_name("Black");
    for (int fill : {gk::Fill_Hatched, gk::Fill_Cross_Hatched}) {
        gk::graphics_clear(gk::rgb(255, 255, 255));
        gk::fill_style(fill);
        gk::rectangle(100, 100, 300, 300);
        const std::string cgm = file("hatch.cgm");
        ASSERT_TRUE(gk::export_picture(gk::Driver_CGM, cgm));
        int inside = 0, outside = 0;
        for (const auto& e : read_cgm(read_file(cgm))) {
            if (e.name != "LINE") continue;
            // The conditional picks the counter that is raised. The margin of 0.01 allows for the
            // rounding of line ends that lie on the outline.
            for (auto [x, y] : e.points) (x >= 99.99 && x <= 300.01 && y >= 99.99 && y <= 300.01 ? inside : outside)++;
        }
        // 45-degree lines 8 pixels apart across a 200-pixel square: about 35 a direction, two ends each.
        EXPECT_GT(inside, fill == gk::Fill_Hatched ? 60 : 120) << fill;
        EXPECT_EQ(outside, 0) << fill;
    }
    gk::bitmap_destroy(b);
}

TEST_F(Exports, TheSameRecordingGivesTheSameBytes) {
    for (int d : {gk::Driver_PostScript, gk::Driver_SVG, gk::Driver_DXF, gk::Driver_CGM}) {
        // Both exports use the same name, so a file name written into the output could not make
        // them differ.
        const std::string f = file("same." + std::to_string(d));
        ASSERT_TRUE(gk::export_picture(d, f));
        const std::string first = read_file(f);
        // The pattern is drawn a second time from the start, so the drawing has to be repeatable
        // as well as the writer.
        gk::graphics_select_bitmap(bitmap_);
        gk_demo_plot::draw_pattern(pat_, gk_demo_plot::full_view(pat_));
        ASSERT_TRUE(gk::export_picture(d, f));
        // Compared inside EXPECT_TRUE so that a failure prints the driver and not two whole files.
        EXPECT_TRUE(read_file(f) == first) << d;
    }
}

TEST_F(Exports, HardcopyProtocolPrintsToFilenamePsAndKeepsTheDriver) {
    const fs::path keep = fs::current_path();
    // The protocol is tested with a bare file name, which lands in the current folder. That folder
    // belongs to the whole process, so it is set back at the end for the tests that follow.
    fs::current_path(dir_);
    // A file left by an earlier run would otherwise satisfy the checks below.
    fs::remove("filename.ps");
    ASSERT_TRUE(gk::hardcopy_select(gk::Driver_PostScript));
    EXPECT_EQ(gk::hardcopy_options("filename.ps"), "filename.ps");
    ASSERT_TRUE(gk::hardcopy_begin());
    // Between begin and end the drawing calls go to the hardcopy, with the bitmap's width of 1200;
    // the end step selects the bitmap again.
    EXPECT_EQ(gk::selected_target(), gk::Target_Kind::Hardcopy);
    EXPECT_EQ(gk::target_width(), 1200);
    gk_demo_plot::draw_pattern(pat_, gk_demo_plot::full_view(pat_));
    ASSERT_TRUE(gk::hardcopy_end());
    EXPECT_EQ(gk::selected_target(), gk::Target_Kind::Bitmap);
    const std::string ps = read_file("filename.ps");
    // rfind with start 0 looks only at the beginning, so this asks whether the file starts with
    // the header.
    EXPECT_EQ(ps.rfind("%!PS-Adobe-3.0\n", 0), 0u);
    EXPECT_NE(ps.find("%%Pages: 1\n"), std::string::npos);
    EXPECT_NE(ps.find("%%EOF"), std::string::npos);
    EXPECT_EQ(gk::hardcopy_driver(), gk::Driver_PostScript);
    // The metafile driver is refused and the PostScript one stays chosen.
    EXPECT_FALSE(gk::hardcopy_select(gk::Driver_Metafile));
    EXPECT_TRUE(gk::graphics_error());
    EXPECT_EQ(gk::hardcopy_driver(), gk::Driver_PostScript);
    gk::graphics_error_clear();
    if (have("gs")) {
        // The nullpage device runs the whole file without making a picture, so any output is an
        // error message. Ghostscript is optional here, and the other checks run without it.
        EXPECT_EQ(run_output("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage filename.ps 2>&1"), "");
    }
    // A text file as paged monospaced PostScript.
    {
        // The inner block closes the stream, so that all lines are on disk before the file is
        // printed.
        std::ofstream t("listing.txt");
        for (int i = 1; i <= 140; ++i) t << "Line " << i << " (with brackets) \\ and a tab\there\n";
    }
    ASSERT_TRUE(gk::print_text_file("listing.txt", "listing.ps"));
    const std::string lp = read_file("listing.ps");
    // 140 lines on 3 pages means between 47 and 69 lines a page; a change of font size or margins
    // can break this number.
    EXPECT_NE(lp.find("%%Pages: 3\n"), std::string::npos);
    // Brackets and backslashes delimit or escape PostScript strings, so each needs a backslash
    // before it in the output.
    EXPECT_NE(lp.find("(Line 1 \\(with brackets\\) \\\\ and a tab"), std::string::npos);
    EXPECT_EQ(lp.find('\t'), std::string::npos);
    if (have("gs")) {
        EXPECT_EQ(run_output("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage listing.ps 2>&1"), "");
    }
    fs::current_path(keep);
}

// A folder, a named pipe or /dev/zero in the text file's place: refused at once with the reason, no
// PostScript file written.
TEST_F(Exports, PrintingATextFileThatIsNoRegularFile) {
    Test_Support::Scratch_Dir dir("gk_print_kinds");
    const auto places = Test_Support::Make_Not_Regular_Files(dir.path(), "txt");
    ASSERT_EQ(places.size(), 3u);
    const std::string ps = dir.file("out.ps");
    for (const auto& f : places) {
        // Cleared before each call, so that the text checked below comes from this place and not
        // from the one before.
        gk::graphics_error_clear();
        EXPECT_FALSE(gk::print_text_file(f.path, ps)) << f.what;
        EXPECT_EQ(gk::graphics_error_text(), "print_text_file: " + f.reason());
        EXPECT_FALSE(fs::exists(ps));
    }
    gk::graphics_error_clear();
}

TEST_F(Exports, FailedEndStepsNameTheFileAndLeaveNoFile) {
    struct Case {
        int driver;
        std::string name;
        std::string reason; // in the error text
    };
    const std::string missing = dir_ + "/no_such_folder/plot";
    const Case cases[] = {
        {gk::Driver_PostScript, missing + ".ps", "no_such_folder/plot.ps"},
        {gk::Driver_Printer, missing + ".pdf", "no_such_folder/plot.pdf"},
        {gk::Driver_SVG, missing + ".svg", "no_such_folder/plot.svg"},
        {gk::Driver_Bitmap, missing + ".png", "no_such_folder/plot.png"},
        {gk::Driver_Bitmap, file("plot.tiff"), "unknown image extension"},
        {gk::Driver_DXF, "   ", "blank output file name"},
    };
    // The drivers may refuse a name at different steps: a failed begin is checked and ends the
    // case, otherwise the pattern is drawn and the end step has to fail. Both ways the error text
    // must hold the reason.
    for (const Case& c : cases) {
        gk::graphics_error_clear();
        ASSERT_TRUE(gk::hardcopy_select(c.driver));
        gk::hardcopy_options(c.name);
        if (!gk::hardcopy_begin()) {
            EXPECT_NE(gk::graphics_error_text().find(c.reason), std::string::npos) << gk::graphics_error_text();
            continue;
        }
        gk_demo_plot::draw_pattern(pat_, gk_demo_plot::full_view(pat_));
        EXPECT_FALSE(gk::hardcopy_end()) << c.name;
        EXPECT_NE(gk::graphics_error_text().find(c.reason), std::string::npos) << gk::graphics_error_text();
        EXPECT_FALSE(fs::exists(c.name)) << c.name;
    }
    // An existing folder or device under the name is never replaced.
    gk::graphics_error_clear();
    EXPECT_FALSE(gk::export_picture(gk::Driver_SVG, dir_));
    EXPECT_NE(gk::graphics_error_text().find("not a regular file"), std::string::npos) << gk::graphics_error_text();
    // The error alone would not show that the folder survived, so its presence is checked too.
    EXPECT_TRUE(fs::is_directory(dir_));
    gk::graphics_error_clear();
}

} // namespace

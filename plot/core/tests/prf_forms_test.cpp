// The refinement-profile reader on hand-made files: every layout, the dispatch on line 2, the phase
// codes, and every bad layout the reader must refuse with its message and line.
#include <gtest/gtest.h>

#include "math/fortran_format.hpp"
#include "plot/profile_readers.hpp"
#include "test_support.hpp"

using namespace quintaro;
using Tessera::fmt_F;
using Tessera::fmt_I;

namespace {

struct Read {
    Diffraction_Pattern pat;
    Plot_Profile_Type prof;
    int status = 99;
    std::string message;
    int line = -1;
    explicit Read(const std::string& file) { Read_Prf_File(file, pat, prof, status, message, '/', &line); }
};

const std::string Heading46 = " 2Theta\tYobs\tYcal\tYobs-Ycal\tBackg\tPosr\t(hkl)\tK";
const std::string Heading52 = Heading46 + "\tPhase";

struct Reflection {
    float pos;
    int code, h, k, l, kv, wl;
};

// A refinement profile as the engine writes it: points x = 10, 10.5, ... with y = ycalc = the given
// intensities.
struct Prf {
    std::string title = "Test pattern  TEMP: 295.5";
    int nphases = 1;
    std::vector<int> ic{0}, nvk{0};
    std::vector<std::array<float, 3>> vectors;
    std::vector<std::pair<float, float>> excluded;
    std::vector<float> y{100, 200, 300};
    std::vector<Reflection> refl;
    float glb1 = 0, glb8 = 0, glb9 = 0;
    std::optional<int> tof_flag;
    bool minus3 = false;
    std::string heading;

    std::string text() const {
        std::string t = title + "\n";
        t += fmt_I(nphases, 3) + fmt_I(static_cast<int>(y.size()), 7) + fmt_F(1.5406, 12, 5) + fmt_F(1.5444, 12, 5) +
             fmt_F(glb1, 12, 5) + fmt_F(glb8, 12, 5) + fmt_F(glb9, 12, 5) + (tof_flag ? fmt_I(*tof_flag, 5) : "") + fmt_I(0, 5) +
             "\n";
        for (int v : ic) t += fmt_I(v, 6);
        for (int v : nvk) t += fmt_I(v, 6);
        t += fmt_I(static_cast<int>(excluded.size()), 6) + "\n";
        for (const auto& v : vectors) t += fmt_F(v[0], 10, 5) + fmt_F(v[1], 10, 5) + fmt_F(v[2], 10, 5) + "\n";
        for (const auto& e : excluded) t += fmt_F(e.first, 14, 5) + fmt_F(e.second, 14, 5) + "\n";
        t += (heading.empty() ? (minus3 ? Heading52 : Heading46) : heading) + "\n";
        auto refl_fields = [](const Reflection& r) {
            return fmt_I(r.code, 8) + "\t(" + fmt_I(r.h, 3) + fmt_I(r.k, 3) + fmt_I(r.l, 3) + ")\t" + fmt_I(r.kv, 3) +
                   fmt_I(r.wl, 3);
        };
        for (std::size_t i = 0; i < y.size(); ++i) {
            t += fmt_F(10.0 + 0.5 * i, 12, 4);
            for (float v : {y[i], y[i], 0.0f, 5.0f}) t += "\t" + fmt_F(v, 8, 1);
            if (minus3 && i < refl.size()) t += "\t" + fmt_F(refl[i].pos, 12, 4) + "\t" + refl_fields(refl[i]);
            t += "\n";
        }
        if (!minus3)
            for (const auto& r : refl) t += fmt_F(r.pos, 12, 4) + std::string(37, ' ') + refl_fields(r) + "\n";
        return t;
    }
};

} // namespace

TEST(Prf_Forms, Line_Two_Selects_The_Layout_And_The_Variable) {
    quintaro::testing::Scratch dir;
    struct Case {
        float glb8;
        std::optional<int> flag;
        std::string var;
        float lambda1;
    };
    for (const auto& c : std::vector<Case>{{10.0f, {}, "2theta", 1.5406f}, {10.5f, {}, "TOF", 10.5f},
                                           {0.0f, 1, "TOF", 0.0f}, {20.0f, 0, "2theta", 1.5406f}}) {
        Prf p;
        p.glb8 = c.glb8, p.tof_flag = c.flag;
        Read r(dir.write("a.prf", p.text()));
        ASSERT_EQ(r.status, 0) << r.message;
        EXPECT_EQ(r.pat.scattering_variable.trimmed(), c.var);
        EXPECT_FLOAT_EQ(r.pat.instrument_constants[0], c.lambda1);
    }
    Prf seven;
    std::string t = seven.text();
    const auto eol = t.find('\n', t.find('\n') + 1);
    const auto start = t.find('\n') + 1;
    t.replace(start, eol - start, "  1      3     1.54060     1.54440     0.00000     0.00000");
    Read r(dir.write("b.prf", t));
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.message, "Error in number of columns");
    EXPECT_EQ(r.line, 2);
}

TEST(Prf_Forms, Title_Temperature_And_Headings) {
    quintaro::testing::Scratch dir;
    Prf p;
    p.title = "  Title: PbSO4 TEMP: 295.5";
    Read a(dir.write("a.prf", p.text()));
    ASSERT_EQ(a.status, 0) << a.message;
    EXPECT_EQ(a.pat.title.trimmed(), " PbSO4 TEMP: 295.5");
    EXPECT_FLOAT_EQ(a.pat.t_sample, 295.5f);
    p.title = "x TEMP: warm";
    EXPECT_FLOAT_EQ(Read(dir.write("b.prf", p.text())).pat.t_sample, 0.0f);
    p.title = "x TEMP:";
    EXPECT_FLOAT_EQ(Read(dir.write("b.prf", p.text())).pat.t_sample, 0.0f);
    // a damaged temperature is refused at line 1, never shown as 0
    for (const char* word : {"295.5O", "nan", "1e39", "1.5-2", "-Inf"}) {
        p.title = std::string("x TEMP: ") + word + " K";
        Read d(dir.write("d.prf", p.text()));
        EXPECT_EQ(d.status, -1) << word;
        EXPECT_EQ(d.message, std::string("ERROR: Reading line 1: the temperature after TEMP: \"") + word +
                                 "\" is not a number");
        EXPECT_EQ(d.line, 1) << word;
    }
    p.title = "  Title: PbSO4 TEMP: 295.5";

    p.heading = Heading46 + "x"; // 47 characters
    Read c(dir.write("c.prf", p.text()));
    EXPECT_EQ(c.status, -1);
    EXPECT_EQ(c.message, std::string("Error! Prf is not => Prf=+3 or Prf=-3!") + CR + "Line read: " + p.heading);
    p.heading = std::string(300, 'h'); // a heading of any length
    EXPECT_EQ(Read(dir.write("c2.prf", p.text())).status, -1);
    p.heading = " h k l r.l.u. Log";
    Read d(dir.write("d.prf", p.text()));
    ASSERT_EQ(d.status, 0) << d.message;
    EXPECT_EQ(d.pat.scattering_variable.trimmed(), "r.l.u.");
    EXPECT_EQ(d.pat.legend_x.trimmed(), "Reciprocal Lattice Units (r.l.u.)");
    EXPECT_EQ(d.pat.legend_y.trimmed(), "Log(Intensity)(arb. units)");

    EXPECT_EQ(Read(dir.write("e.prf", "IGOR\n" + p.text())).message, "ERROR: file type IGOR");
    EXPECT_NE(Read(dir.write("f.prf", "igor\n" + p.text())).message, "ERROR: file type IGOR");
}

// Phase offsets 0 and -100 for a largest intensity of 1600; a code matching no offset gets no phase,
// whatever the file read before it held.
TEST(Prf_Forms, Phases_From_Codes_And_Labels) {
    quintaro::testing::Scratch dir;
    Prf p;
    p.nphases = 2, p.ic = {2, 1}, p.nvk = {0, 0};
    p.y = {100, 1600, 300};
    p.refl = {{11.0f, 0, 1, 0, 1, 0, 1}, {12.0f, -100, 0, 2, 0, 1, 1}, {13.0f, 0, 1, 1, 1, 2, 2}};
    Read r(dir.write("p.prf", p.text()));
    ASSERT_EQ(r.status, 0) << r.message;
    EXPECT_EQ(*r.prof.ref_phase, (std::vector<int>{1, 2, 1}));
    EXPECT_EQ((*r.prof.ref_label)[0], " (  1  0  1) ph: 1  Lambda:  1");
    EXPECT_EQ((*r.prof.ref_label)[1], " (  0  2  0) ph: 2 ->    Mag.");
    EXPECT_EQ((*r.prof.ref_label)[2], " (  1  1  1) ph: 1 -> Nuc.+Mag.");
    EXPECT_EQ((*r.prof.ref_code)[1], 2 * (1 << 27) + (1 << 24) + 128 * 65536 + 130 * 256 + 128);

    Prf q = p;
    q.refl = {{11.0f, -37, 1, 0, 1, 0, 1}, {12.0f, 0, 1, 0, 1, 0, 1}, {13.0f, -37, 2, 0, 0, 0, 1}};
    Read u(dir.write("q.prf", q.text()));
    ASSERT_EQ(u.status, 0) << u.message;
    EXPECT_EQ(*u.prof.ref_phase, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ((*u.prof.ref_label)[0], " (  1  0  1)  Lambda:  1");
    EXPECT_EQ((*u.prof.ref_code)[2], (1 << 24) + 130 * 65536 + 128 * 256 + 128);

    Prf v;
    v.nvk = {1};
    v.ic = {1};
    v.vectors = {{0.5f, 0.0f, 0.25f}};
    v.refl = {{11.0f, 0, 1, 0, 0, 1, 1}};
    Read k(dir.write("k.prf", v.text()));
    ASSERT_EQ(k.status, 0) << k.message;
    EXPECT_EQ((*k.prof.ref_label)[0], " (  1  0  0) ph: 1, nvk[ 0.5000 0.0000 0.2500]  Lambda:  1");
}

TEST(Prf_Forms, Minus_Three_Excluded_Regions_And_Position_Shift) {
    quintaro::testing::Scratch dir;
    Prf p;
    p.minus3 = true;
    p.ic = {5}; // more reflections than points: only those beside a point are read
    p.refl = {{11, 0, 1, 0, 0, 0, 1}, {12, 0, 2, 0, 0, 0, 1}, {13, 0, 3, 0, 0, 0, 1}};
    p.y = {100, 500, 300};
    p.excluded = {{10.4f, 10.6f}};
    p.glb1 = 0.1f;
    Read r(dir.write("m.prf", p.text()));
    ASSERT_EQ(r.status, 0) << r.message;
    EXPECT_EQ(r.prof.nref, 3);
    EXPECT_FLOAT_EQ((*r.prof.ref_pos)[2], 13.0f - 0.1f);
    EXPECT_FLOAT_EQ(r.pat.x[1], 10.5f - 0.1f);
    EXPECT_FLOAT_EQ(r.prof.excl_min[0], 10.3f);
    // The point at 10.4 lies in the excluded region: it counts for ymin but not for ymax.
    EXPECT_FLOAT_EQ(r.pat.ymax, 300.0f);
    EXPECT_FLOAT_EQ(r.pat.ymin, 100.0f);
}

TEST(Prf_Forms, Bad_Files_Are_Refused_With_Their_Message) {
    quintaro::testing::Scratch dir;
    auto with = [](auto change) {
        Prf p;
        change(p);
        return p.text();
    };
    auto line2 = [](std::string t, const std::string& l2) {
        const auto a = t.find('\n') + 1;
        return t.replace(a, t.find('\n', a) - a, l2);
    };
    const std::string good = Prf().text();
    struct Case {
        std::string name, text, message;
    };
    const std::vector<Case> cases = {
        {"phases", with([](Prf& p) { p.nphases = 17, p.ic.assign(17, 0), p.nvk.assign(17, 0); }),
         "ERROR: more than 16 phases"},
        {"excluded", with([](Prf& p) { p.excluded.assign(101, {1.0f, 2.0f}); }), "ERROR: more than 100 excluded regions"},
        {"huge", line2(good, "  1 9999999     1.54060     1.54440     0.00000     0.00000     0.00000    0"),
         "Error reading profile for Prf=+3"},
        {"none", line2(good, "  1      0     1.54060     1.54440     0.00000     0.00000     0.00000    0"),
         "ERROR Format Special: npts <= 0"},
        {"negative", with([](Prf& p) { p.ic = {-5}; }), "Error reading: ic, nvk"},
        {"many_refl", with([](Prf& p) { p.ic = {999999}; }), "Error reading reflections for Prf=+3"},
        {"vectors", with([](Prf& p) { p.nvk = {99999}; }), "Error reading propagation vectors"},
        {"letters", line2(good, "  1    abc     1.54060     1.54440     0.00000     0.00000     0.00000    0"),
         "Error reading (col=7): nphases,npts,lambda1,lambda2, glb1, ..."},
        {"short", good.substr(0, good.rfind('\n', good.size() - 2) + 1), "Error reading profile for Prf=+3"},
        {"counts", good.substr(0, good.find('\n', good.find('\n') + 1) + 1), "Error reading: ic, nvk"},
        {"one_line", "title only\n", "ERROR: Reading line 2"},
        {"empty", "", "ERROR: Reading line 1"},
    };
    for (const auto& c : cases) {
        Read r(dir.write(c.name + ".prf", c.text));
        EXPECT_EQ(r.status, -1) << c.name;
        EXPECT_EQ(r.message, c.message) << c.name;
        EXPECT_GT(r.line, 0) << c.name;
    }
    Read missing(dir.path("absent.prf"));
    EXPECT_EQ(missing.message, "ERROR 00: File not found");
}

TEST(Prf_Forms, Older_Fixed_Format_Profile) {
    quintaro::testing::Scratch dir;
    std::string t = "Old PbSO4\n3111\n";
    t += fmt_F(12.0, 8, 3) + fmt_F(10.0, 8, 3) + fmt_F(0.5, 8, 5) + fmt_I(3, 8) + "\n";
    t += fmt_I(1, 3) + fmt_I(5, 7) + fmt_F(1.5406, 10, 5) + fmt_F(1.5444, 10, 5) + fmt_F(0.1, 10, 5) +
         fmt_F(0.0, 10, 5) + fmt_F(0.0, 10, 5) + "\n";
    t += fmt_I(2, 5) + fmt_I(0, 5) + "\n";
    for (float v : {100.f, 200.f, 300.f, 200.f, 100.f}) t += fmt_F(v, 7, 0) + " ";
    t += "\n";
    for (float v : {90.f, 210.f, 310.f, 190.f, 110.f}) t += fmt_F(v, 7, 0) + " ";
    t += "\n";
    const int code = (1 << 27) + (1 << 24) + 129 * 65536 + 128 * 256 + 130;
    t += fmt_I(code, 10) + fmt_I(code, 10) + "\n";
    t += fmt_F(10.7, 8, 3) + fmt_F(11.2, 8, 3) + "\n";
    t += fmt_I(0, 8) + "\n";
    Read r(dir.write("old.prf", t));
    ASSERT_EQ(r.status, 0) << r.message;
    EXPECT_FLOAT_EQ(r.pat.xmin, 10.0f); // as read
    EXPECT_FLOAT_EQ(r.pat.x[0], 9.9f);  // corrected
    EXPECT_EQ(r.prof.nref, 2);
    EXPECT_EQ((*r.prof.ref_phase)[0], 1);
    EXPECT_EQ((*r.prof.ref_label)[0], " (  1  0  2) ph: 1  Lambda:  1");
    EXPECT_FLOAT_EQ(r.pat.ymax, 310.0f);
    EXPECT_EQ(r.pat.scattering_variable.trimmed(), "2theta");
}

TEST(Prf_Forms, Peak_Fitter_Profile) {
    quintaro::testing::Scratch dir;
    std::string t = "Fit\nanything\n Scattering Variable: Distance\n Number of points: 5\n Number of peaks: 3\nheader\n";
    t += "1 10 11 0 2 1.1 0 500 0.25 0.5 (peak one)\n";
    t += "2 20 21 0 2 2.1 0 600 0.30 0.4\n";
    t += "3 30 31 0 2 3.1 0 700 0.35 0.3 (third)\n";
    t += "4 40 41 0 2\n5 50\n51 0 2\n";
    Read r(dir.write("fit.drl", t));
    ASSERT_EQ(r.status, 0) << r.message;
    EXPECT_EQ(r.pat.scattering_variable.trimmed(), "Distance");
    EXPECT_EQ(r.pat.legend_x.trimmed(), "Distance (Pixels)");
    EXPECT_EQ(r.pat.legend_y.trimmed(), "Intensity (arb.units)");
    EXPECT_EQ(r.pat.npts, 5);
    EXPECT_FLOAT_EQ(r.pat.ycalc[4], 51.0f); // the free-format values go on to the next line
    EXPECT_EQ(r.prof.nref, 3);
    EXPECT_EQ((*r.prof.ref_label)[0], " (peak one) Int.:     500.0 Fwhm:    0.25 Eta:  0.500");
    EXPECT_EQ((*r.prof.ref_label)[1].substr(0, 7), "  Int.:");
    // The same text named .DRL is not a peak-fitter file.
    EXPECT_EQ(Read(dir.write("fit.DRL", t)).message, "Error in number of columns");
    struct Case {
        std::string text, message;
    };
    for (const auto& c : std::vector<Case>{
             {"F\nx\nl3\n npts: 0\n npeaks: 0\nh\n", "ERROR: Reading npts in DRL file"},
             {"F\nx\nl3\n npts 4\n", "ERROR: Reading npts in DRL file, ':' is missing!"},
             {"F\nx\nl3\n npts: 2\n npeaks 1\n", "ERROR: Reading npeaks in DRL file, ':' is missing!"},
             {"F\nx\nl3\n npts: 2\n npeaks: 0\nh\n1 2 3 4 5\n", "ERROR: Reading numeric line #     2 in DRL file"},
         }) {
        Read b(dir.write("bad.drl", c.text));
        EXPECT_EQ(b.status, -1);
        EXPECT_EQ(b.message, c.message);
    }
    // More peaks than points: the peaks beside points only.
    Read m(dir.write("more.drl", "F\nx\nl3\n npts: 1\n npeaks: 4\nh\n1 2 3 4 5 6 7 8 9 10\n"));
    ASSERT_EQ(m.status, 0) << m.message;
    EXPECT_EQ(m.prof.nref, 1);
}

TEST(Prf_Forms, Integrated_Intensities) {
    quintaro::testing::Scratch dir;
    std::string t = "Integrated\n Sin(theta)/lambda Fobs Fcalc sigma x h k l\n";
    for (int i = 1; i <= 12; ++i)
        t += fmt_F(0.05 * i, 8, 4) + " 10 11 1 0 " + std::to_string(i) + " 0 " + std::to_string(-i) + "\n";
    Read r(dir.write("a.int", t));
    ASSERT_EQ(r.status, 0) << r.message;
    EXPECT_EQ(r.pat.npts, 12);
    EXPECT_EQ(r.prof.nref, 12);
    EXPECT_EQ(r.prof.kind, "MONO");
    EXPECT_EQ(r.pat.scattering_variable.trimmed(), "mono");
    EXPECT_EQ((*r.prof.ref_phase)[11], 1);
    EXPECT_EQ((*r.prof.ref_label)[1], " (  2  0 -2) ph: 1");
    Read b(dir.write("b.int", t + "0.9 oops\n"));
    EXPECT_EQ(b.status, -1);
    EXPECT_EQ(b.message, "ERROR: Reading line #15 in integrated-intensity file: the line holds 2 of the 8 numbers sin(theta)/lambda Gobs Gcal sigma Dif/sigma h k l");
    EXPECT_EQ(b.line, 15);
    // The lines the refinement program refuses in a reflection list are refused here too, never read as
    // a point of another intensity or a reflection 0 0 0.
    struct Bad { const char* line; const char* why; };
    const Bad bad[] = {{"0.7000 10 11 1 0 3 O 1", "\"O\" is not a number (field 7 of sin(theta)/lambda Gobs Gcal sigma Dif/sigma h k l)"},
                       {"0.7000 10 11 -1 0 3 0 1", "Negative sigma"},
                       {"0.7000 1e39 11 1 0 3 0 1", "\"1e39\" is beyond single precision (field 2 of sin(theta)/lambda Gobs Gcal sigma Dif/sigma h k l)"},
                       {"0.7000 10,5 11 1 0 3 0 1", "\"10,5\" is not a number (field 2 of sin(theta)/lambda Gobs Gcal sigma Dif/sigma h k l)"},
                       {"0.7000 10 11 1 0 3 0", "the line holds 7 of the 8 numbers sin(theta)/lambda Gobs Gcal sigma Dif/sigma h k l"},
                       {"0.7000 10 11 1 0 3.5 0 1", "\"3.5\" is not a whole number (field 6 of sin(theta)/lambda Gobs Gcal sigma Dif/sigma h k l)"}};
    for (const Bad& c : bad) {
        Read d(dir.write("d.int", t + c.line + "\n"));
        EXPECT_EQ(d.status, -1) << c.line;
        EXPECT_EQ(d.message, std::string("ERROR: Reading line #15 in integrated-intensity file: ") + c.why) << c.line;
    }
}

TEST(Prf_Forms, Pair_Distribution_Profile_With_Its_Pairs_File) {
    quintaro::testing::Scratch dir;
    std::string pairs = "Pairs of Pb\n Number of pair types: 2\ncounts\n       3\n       5\n";
    pairs += "type\n Pb-O  first shell\n--\n";
    for (int i = 0; i < 3; ++i) pairs += "1 " + fmt_F(2.5 + 0.1 * i, 7, 4) + " 0 2\n";
    pairs += "type\nPb-Pb\n--\n";
    for (int i = 0; i < 5; ++i) pairs += "1 " + fmt_F(3.5 + 0.1 * i, 7, 4) + " 0 " + std::to_string(i + 1) + "\n";
    dir.write("pbo.pairs", pairs);
    std::string t = "PDF\n# R G(R)\n Pairs file: pbo.pairs\n Number of points: 3\nh1\nh2\n";
    t += "1.0 0.0123 0.001 0.011\n1.1 0.02 0.001 0.019\n1.2 0.03 0.001 0.028\n";
    Read r(dir.write("a.pdf", t));
    ASSERT_EQ(r.status, 0) << r.message;
    EXPECT_EQ(r.pat.scattering_variable.trimmed(), "Distance");
    EXPECT_FLOAT_EQ(r.pat.y[0], 12.3f);
    EXPECT_EQ(r.prof.nref, 8);
    EXPECT_EQ(r.prof.nphases, 1);
    EXPECT_EQ((*r.prof.ref_phase)[7], 1);
    EXPECT_EQ((*r.prof.ref_label)[0], " d=  2.5000 Pb-O mult=   2");
    EXPECT_EQ((*r.prof.ref_label)[7], " d=  3.9000 Pb-Pb mult=   5");

    std::string bad_pairs = pairs;
    bad_pairs.replace(bad_pairs.find("1  2.6000"), 9, "x  y");
    dir.write("bad.pairs", bad_pairs);
    struct Case {
        std::string text, message;
    };
    for (const auto& c : std::vector<Case>{
             {"PDF\n# R\n Pairs: missing.pairs\n points: 1\nh\nh\n1 2 3 4\n", "ERROR: Opening pairs file missing.pairs"},
             {"PDF\n# R\n Pairs: bad.pairs\n points: 1\nh\nh\n1 2 3 4\n", "ERROR: Reading pairs file bad.pairs line 10"},
             {"PDF\n# R\n points 3\n", "ERROR: Reading npts in PDF file, ':' is missing!"},
             {"PDF\n# R\n points: 3\nh\nh\nnothing\n", "ERROR: no points in PDF file"},
         }) {
        Read b(dir.write("b.pdf", c.text));
        EXPECT_EQ(b.status, -1);
        EXPECT_EQ(b.message, c.message);
    }
}

// A number that is not finite (NaN, an infinity, 1e39 beyond single precision) in a numeric field of each
// form is refused at its line, where the plot took it as read; the field as it stands reads.
TEST(Prf_Forms, Numbers_That_Are_Not_Finite_Are_Refused_At_Their_Line) {
    quintaro::testing::Scratch dir;
    Prf excl;
    excl.excluded = {{1.0f, 2.0f}};
    std::string old = "Old PbSO4\n3111\n";
    old += fmt_F(12.0, 8, 3) + fmt_F(10.0, 8, 3) + fmt_F(0.5, 8, 5) + fmt_I(3, 8) + "\n";
    old += fmt_I(1, 3) + fmt_I(5, 7) + fmt_F(1.5406, 10, 5) + fmt_F(1.5444, 10, 5) + fmt_F(0.1, 10, 5) +
           fmt_F(0.0, 10, 5) + fmt_F(0.0, 10, 5) + "\n" + fmt_I(0, 5) + fmt_I(0, 5) + "\n";
    for (float v : {100.f, 200.f, 300.f, 200.f, 100.f}) old += fmt_F(v, 7, 0) + " ";
    old += "\n";
    for (float v : {90.f, 210.f, 310.f, 190.f, 110.f}) old += fmt_F(v, 7, 0) + " ";
    old += "\n" + fmt_I(0, 8) + "\n";
    const std::string drl = "Fit\nanything\n Scattering Variable: Distance\n Number of points: 3\n Number of peaks: 1\n"
                            "header\n1 10 11 0 2 1.1 0 500 0.25 0.5 (peak one)\n2 20 21 0 2\n3 30 31 0 2\n";
    struct Case {
        const char* name;
        std::string text, field; // the field's text, replaced by each word
        int line;
    };
    const Case cases[] = {
        {"point.prf", Prf().text(), "\t   200.0\t", 6},
        {"lambda.prf", Prf().text(), "     1.54060", 2},
        {"excluded.prf", excl.text(), "       2.00000", 4},
        {"old.prf", old, "   200. ", 6},
        {"old_lambda.prf", old, "   1.54060", 4},
        {"peaks.drl", drl, " 500 ", 7},
        {"points.drl", drl, "2 20 21", 8},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.text.find(c.field), std::string::npos) << c.name;
        ASSERT_EQ(Read(dir.write(c.name, c.text)).status, 0) << c.name;
        // 1.0e39 (a word without a point in an F field has its decimals implied: 1e39 in F12.5 is 1e34)
        for (const std::string word : {"NaN", "-Inf", "1.0e39"}) {
            std::string w = word;
            if (c.field.size() > w.size() + 2) w = std::string(c.field.size() - w.size() - 1, ' ') + w + " ";
            if (c.field[0] == '\t') w = "\t" + std::string(c.field.size() - word.size() - 2, ' ') + word + "\t";
            if (c.field == "2 20 21") w = "2 " + word + " 21";
            if (c.field == " 500 ") w = " " + word + " ";
            std::string t = c.text;
            t.replace(t.find(c.field), c.field.size(), w);
            Read r(dir.write(c.name, t));
            EXPECT_EQ(r.status, -1) << c.name << " " << word;
            EXPECT_EQ(r.line, c.line) << c.name << " " << word << ": " << r.message;
        }
    }
}

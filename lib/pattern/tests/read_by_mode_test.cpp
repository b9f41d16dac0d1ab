// The mode-word dispatcher: which reader each word selects (seen through the labels it stores), the
// completion of legends and scattering variable, the name split, standard deviations and its failures.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "pattern/pattern_writers.hpp"
#include "pattern/read_by_mode.hpp"
#include "pbso4_reference.hpp"
#include "scratch_dir.hpp"

using namespace TSML_Diffraction_Patterns;
using namespace Pbso4_Data;

namespace {
const Test_Support::Scratch_Dir scratch("pattern_read_by_mode");

std::string write(const std::string& name, const std::string& text) {
    const std::string f = scratch.file(name);
    std::ofstream(f, std::ios::binary) << text;
    return f;
}
std::string free_file(float last) {
    std::string s = "a title\n10.0 0.5 " + std::to_string(last) + "\n";
    const int n = static_cast<int>(std::lround((last - 10.0f) / 0.5f)) + 1;
    for (int i = 0; i < n; ++i) s += "4 ";
    return s + "\n";
}
} // namespace

TEST(ReadByMode, FreeFormatForAnyUnnamedWord) {
    const std::string f = write("free.dat", free_file(180.0f));
    // (a row's word mistyped, "XYSIGMAX", is refused: RowsStoreTheirLabels)
    for (const char* mode : {"", "FreeFormat", "DEFAULT", "ANYTHING"}) {
        SCOPED_TRACE(mode);
        Diffraction_Pattern p;
        if (*mode) Read_Pattern_File(f, p, mode);
        else Read_Pattern_File(f, p);
        ASSERT_FALSE(Err_Pattern.Err_Flag) << Err_Pattern.message();
        EXPECT_EQ(p.instrument.trimmed(), "  0  - Free format");
        EXPECT_EQ(p.radiation.trimmed(), "unknown");
        EXPECT_TRUE(p.constant_step);
        EXPECT_EQ(p.scattering_variable.trimmed(), "2theta");
        EXPECT_EQ(p.legend_x.trimmed(), "2theta(degrees)");
        EXPECT_EQ(p.legend_y.trimmed(), "Intensity (arb. units)");
    }
    Diffraction_Pattern p;
    Read_Pattern_File(write("tof.dat", free_file(180.5f)), p);
    EXPECT_EQ(p.scattering_variable.trimmed(), "TOF");
    EXPECT_EQ(p.legend_x.trimmed(), "TOF(micro-seconds)");
}

TEST(ReadByMode, RowsStoreTheirLabels) {
    struct Case {
        const char* mode;
        const char* instrument;
        const char* radiation;
        const char* variable;
        bool step_flag;
    };
    const Case cases[] = {
        {"rk2", "  3  - rk2", "neutrons_cw", "2theta", true},
        {"RL3  ", "  3  - RL3", "neutrons_cw", "2theta", true},
        {"NLS", "  4  - NLS", "xrays_cw", "2theta", true},
        {"RM2", "  5  - RM2", "neutrons_cw", "2theta", true},
        {"rm3", "  6  - rm3", "neutrons_cw", "2theta", true},
        {"OldRK1", "  1  - OldRK1", "neutrons_cw", "2theta", true},
        {"HRPT", "  8  - HRPT", "neutrons_cw", "2theta", true},
        {"Socabim", "  9  - Socabim", "xrays_cw", "2theta", true},
        {"GSAS", " 12  - GSAS", "constant_wavelength", "2theta", false},
        {"gsastof3", " 12  - gsastof3", "neutrons_tof", "TOF", false},
        {"TimeVariable", " 11  - TimeVariable", "xrays_cw", "2theta", false},
    };
    const std::string f = write("any.dat", "x\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Diffraction_Pattern p;
        Read_Pattern_File(f, p, c.mode);
        EXPECT_EQ(p.instrument.trimmed(), c.instrument);
        EXPECT_EQ(p.radiation.trimmed(), c.radiation);
        EXPECT_EQ(p.scattering_variable.trimmed(), c.variable);
        EXPECT_EQ(p.constant_step, c.step_flag);
        EXPECT_EQ(p.legend_y.trimmed(), "Intensity (arb. units)");
    }
    // Leading blanks count: the word is then no row's word, and is refused as one mistyped.
    Diffraction_Pattern p;
    Read_Pattern_File(f, p, " RK2");
    EXPECT_EQ(Err_Pattern.message(), " Unknown data format \" RK2\" (RK2 mistyped?)");
    // A row's word mistyped is refused by name, not read as free format; the free format's own words read it.
    for (const char* typo : {"XYSIGAM", "XYSIGMAX", "Socabi", "GSSA", "panalytcal"}) {
        Diffraction_Pattern q;
        Read_Pattern_File(f, q, typo);
        EXPECT_TRUE(Err_Pattern.Err_Flag) << typo;
        EXPECT_NE(Err_Pattern.message().find(std::string("Unknown data format \"") + typo + "\""), std::string::npos)
            << Err_Pattern.message();
        EXPECT_EQ(q.npts, 0) << typo;
    }
    for (const char* free : {"free", "FreeFormat", "DEFAULT"}) {
        Diffraction_Pattern q;
        Read_Pattern_File(f, q, free);
        EXPECT_EQ(Err_Pattern.message(), " End of file *.dat") << free;
    }
}

TEST(ReadByMode, XYSigmaAndThePairDistributionName) {
    const std::string xy = "title\n!\n!\n!\n!\n!\n1 10 1\n2 20 2\n";
    const std::string gr = "#S 1 title=Ni\n#L r(A) G dr dG\n1 10 0 1\n2 20 0 2\n";
    Diffraction_Pattern p;
    Read_Pattern_File(write("pdf.gr", gr), p, "XYSIGMA");
    ASSERT_FALSE(Err_Pattern.Err_Flag) << Err_Pattern.message();
    EXPECT_EQ(p.scattering_variable.trimmed(), "Distance");
    EXPECT_TRUE(p.instrument.blank());
    EXPECT_TRUE(p.radiation.blank());
    Diffraction_Pattern q;
    Read_Pattern_File(write("pdf.GR", xy), q, "xysigma");
    ASSERT_FALSE(Err_Pattern.Err_Flag) << Err_Pattern.message();
    EXPECT_EQ(q.instrument.trimmed(), " 10  - xysigma");
    EXPECT_EQ(q.radiation.trimmed(), "unknown");
    EXPECT_EQ(q.scattering_variable.trimmed(), "2theta");
    EXPECT_EQ(q.sigma[1], 4.0f);
    Diffraction_Pattern s;
    Read_Pattern_File(write("xy.dat", xy), s, "XYSIGMA", nullptr, true);
    EXPECT_EQ(s.sigma[1], 2.0f);
    EXPECT_FALSE(s.sigma_is_variance);
}

// Every format alike: a variance is the file's (or the counts'), however small; only a point without one
// (a zero count, a sigma of 0) takes the mean of its nearest neighbours', and the pattern says how many.
TEST(ReadByMode, VariancesKeptAsReadAndZeroOnesTakeTheirNeighbours) {
    struct Case {
        const char* name;
        const char* mode;
        std::string text;
        std::vector<float> y, var;
        int filled;
    };
    const Case cases[] = {
        {"norm.xy", "XYSIGMA", "XYDATA\nt\nc\n!\n!\n!\n10 0.02 0.0004\n10.1 0.03 0\n10.2 -0.01 0.0002\n",
         {0.02f, 0.03f, -0.01f}, {1.6e-7f, 1.0e-7f, 4.0e-8f}, 1},
        {"counts.xy", "XYSIGMA", "t\n!\n!\n!\n!\n!\n10 4\n10.1 -2\n10.2 0\n10.3 9\n", {4, -2, 0, 9}, {4, 6.5f, 6.5f, 9}, 2},
        {"free.dat", "DEFAULT", "a title\n10.0 0.5 15.5\n4 0 9 9 9 9 9 9 9 9 9 9\n", {4, 0, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9},
         {4, 6.5f, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, 1},
        // 100 counts in 1 s and 600 in 3 s, T = 2: y = N T/t, variance N (T/t)^2.
        {"vct.dat", "TIMEVARIABLE", "two points\nc\nc\nc\n  10.000     0.050    10.050\n     1       100     3       600\n",
         {200, 400}, {400, 266.66667f}, 0},
    };
    for (const Case& c : cases) {
        Diffraction_Pattern p;
        Read_Pattern_File(write(c.name, c.text), p, c.mode);
        ASSERT_FALSE(Err_Pattern.Err_Flag) << c.name << Err_Pattern.message();
        ASSERT_EQ(p.npts, static_cast<int>(c.y.size())) << c.name;
        for (std::size_t i = 0; i < c.y.size(); ++i) {
            EXPECT_FLOAT_EQ(p.y[i], c.y[i]) << c.name << " " << i;
            EXPECT_FLOAT_EQ(p.sigma[i], c.var[i]) << c.name << " " << i;
        }
        EXPECT_EQ(p.filled_variances, c.filled) << c.name;
    }
}

// The same twelve points in each format, (a) as counts with their sigmas, (b) divided by 1E5, (c) less 500
// (many points below zero): the values read are the file's, the variances its sigmas squared, so (b)
// scales them by 1E-5 and 1E-10 and (c) moves the values alone. Formats of counts alone take the counts
// as variances, a zero count its neighbours'.
namespace {
const int Table_Counts[12] = {120, 340, 560, 980, 450, 0, 230, 610, 870, 140, 990, 305};
const int Table_Sigmas[12] = {11, 18, 24, 31, 21, 10, 15, 25, 29, 12, 31, 17};

// A value in eight columns: a whole number as such, a scaled one as d.ddE-ee (exact for these values).
std::string eight(double v) {
    char b[32];
    if (v == std::floor(v)) std::snprintf(b, sizeof b, "%7.0f.", v);
    else std::snprintf(b, sizeof b, "%8.2E", v);
    return b;
}
std::string table_file(const std::string& form, double scale, double shift) {
    std::string t;
    auto y = [&](int i) { return (Table_Counts[i] - shift) / scale; };
    auto s = [&](int i) { return Table_Sigmas[i] / scale; };
    char b[96];
    if (form == "XYSIGMA") {
        t = "XYDATA\nt\nc\n!\n!\n!\n";
        for (int i = 0; i < 12; ++i) {
            std::snprintf(b, sizeof b, "%.2f %.9g %.9g\n", 10.0 + 0.05 * i, y(i), s(i));
            t += b;
        }
    } else if (form == "GSAS") {
        t = "t\nBANK 1 12 3 CONST 1000.0 5.0 0 0 ESD\n";
        for (int i = 0; i < 12; ++i) t += eight(y(i)) + eight(s(i)) + (i % 5 == 4 || i == 11 ? "\n" : "");
    } else if (form == "NLS") {
        t = "! title\n10.0 0.05 10.55\n";
        for (int b0 = 0; b0 < 12; b0 += 10) {
            for (int i = b0; i < std::min(12, b0 + 10); ++i) t += eight(y(i));
            t += "\n";
            for (int i = b0; i < std::min(12, b0 + 10); ++i) t += eight(s(i));
            t += "\n";
        }
    } else if (form == "DEFAULT") {
        t = "a title\n10.0 0.05 10.55\n";
        for (int i = 0; i < 12; ++i) t += std::to_string(Table_Counts[i]) + " ";
        t += "\n";
    } else if (form == "TIMEVARIABLE") { // all counted in the same time
        t = "t\nc\nc\nc\n  10.000     0.050    10.550\n";
        for (int i = 0; i < 12; ++i) {
            std::snprintf(b, sizeof b, "%6.0f%10d", 2.0, Table_Counts[i]);
            t += b;
            if (i % 5 == 4 || i == 11) t += "\n";
        }
    }
    return t;
}
} // namespace

TEST(ReadByMode, EveryFormatKeepsValuesAndVariancesOnAnyScale) {
    for (const char* form : {"XYSIGMA", "GSAS", "NLS"})
        for (const auto& [scale, shift] : {std::pair{1.0, 0.0}, {1.0e5, 0.0}, {1.0, 500.0}}) {
            SCOPED_TRACE(std::string(form) + " scale " + std::to_string(scale) + " less " + std::to_string(shift));
            Diffraction_Pattern p;
            Read_Pattern_File(write("table.dat", table_file(form, scale, shift)), p, form);
            ASSERT_FALSE(Err_Pattern.Err_Flag) << Err_Pattern.message();
            ASSERT_EQ(p.npts, 12);
            for (int i = 0; i < 12; ++i) {
                const double y = (Table_Counts[i] - shift) / scale, v = std::pow(Table_Sigmas[i] / scale, 2);
                EXPECT_NEAR(p.y[std::size_t(i)], y, 1e-6 * std::fabs(y)) << i;
                EXPECT_NEAR(p.sigma[std::size_t(i)], v, 1e-5 * v) << i;
            }
            EXPECT_EQ(p.filled_variances, 0);
        }
    // Counts: the count is the variance; the zero count (point 6) takes the mean of its neighbours'.
    for (const char* form : {"DEFAULT", "TIMEVARIABLE"}) {
        SCOPED_TRACE(form);
        Diffraction_Pattern p;
        Read_Pattern_File(write("table.dat", table_file(form, 1.0, 0.0)), p, form);
        ASSERT_FALSE(Err_Pattern.Err_Flag) << Err_Pattern.message();
        ASSERT_EQ(p.npts, 12);
        for (int i = 0; i < 12; ++i) {
            EXPECT_FLOAT_EQ(p.y[std::size_t(i)], float(Table_Counts[i])) << i;
            EXPECT_FLOAT_EQ(p.sigma[std::size_t(i)], i == 5 ? 0.5f * (450 + 230) : float(Table_Counts[i])) << i;
        }
        EXPECT_EQ(p.filled_variances, 1);
    }
}

TEST(ReadByMode, PanalyticalNeedsAKnownExtension) {
    Diffraction_Pattern p;
    p.npts = 3;
    p.title = "stale";
    Read_Pattern_File(write("scan.txt", "x\n"), p, "PANALYTICAL");
    EXPECT_EQ(Err_Pattern.message(), " Unsupported extension for PANALYTICAL mode: .txt");
    EXPECT_TRUE(p.instrument.blank());
    EXPECT_EQ(p.npts, 3);
    Read_Pattern_File(write("scan", "x\n"), p, "PANALYTICAL");
    EXPECT_EQ(Err_Pattern.message(), " Unsupported extension for PANALYTICAL mode: (none)");
    // The extension is the file name's own, never a dot of its folder.
    std::filesystem::create_directories(scratch.path() / "run.v2");
    Read_Pattern_File(write("run.v2/scan", "x\n"), p, "PANALYTICAL");
    EXPECT_EQ(Err_Pattern.message(), " Unsupported extension for PANALYTICAL mode: (none)");
    // The six-character key cuts .xrdmlz to the XRDML reader.
    Read_Pattern_File(write("scan.xrdmlz", "x\n"), p, "PANALYTICAL");
    EXPECT_EQ(p.instrument.trimmed(), " 13  - PANALYTICAL");
    EXPECT_EQ(p.radiation.trimmed(), "xrays_cw");
}

TEST(ReadByMode, NamesSplitAtEitherSeparator) {
    struct Case {
        const char* in;
        const char* path;
        const char* name;
    };
    const Case cases[] = {
        {"C:\\data\\a.dat", "C:\\data\\", "a.dat"},
        {"a.dat", "./", "a.dat"},
        {"/data/my runs/pbso4.dat", "/data/my runs/", "pbso4.dat"},
        {"/run1.dat", "/", "run1.dat"},
        {"mixed\\dir/b.xy", "mixed\\dir/", "b.xy"},
    };
    for (const auto& c : cases) {
        std::string path, name;
        Split_Pattern_File_Name(c.in, path, name);
        EXPECT_EQ(path, c.path) << c.in;
        EXPECT_EQ(name, c.name) << c.in;
    }
    Diffraction_Pattern p;
    const std::string f = write("with blank.dat", free_file(20.0f));
    Read_Pattern_File(f, p);
    EXPECT_EQ(p.file_name, "with blank.dat");
    EXPECT_EQ(p.file_path, scratch.path().string() + "/");
}

TEST(ReadByMode, Failures) {
    Diffraction_Pattern p;
    p.title = "kept";
    const std::string missing = scratch.file("none.dat");
    Read_Pattern_File(missing, p, "XYSIGMA");
    EXPECT_EQ(Err_Pattern.message(), " The file " + missing + " doesn't exist");
    EXPECT_EQ(p.title.trimmed(), "kept");
    EXPECT_TRUE(p.file_name.empty());
    // a folder, a named pipe or a device is named as what it is (the pipe, opened, would wait for a writer)
    const std::string folder = scratch.path().string(), pipe = scratch.file("pipe.dat");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const auto& [name, what] : {std::pair{folder, "a folder"}, std::pair{pipe, "a named pipe"},
                                     std::pair{std::string("/dev/zero"), "a device"}}) {
        Read_Pattern_File(name, p, "XYSIGMA");
        EXPECT_EQ(Err_Pattern.message(), " The file " + name + " is " + what + ", not a regular file");
    }
    // A free-format failure stores nothing of the row.
    const std::string bad = write("bad.dat", "title only\n");
    Read_Pattern_File(bad, p);
    EXPECT_EQ(Err_Pattern.message(), " End of file *.dat");
    EXPECT_TRUE(p.instrument.blank());
    EXPECT_EQ(Pattern_Error_Report(), bad + ", line 1: End of file *.dat");
    // An XYSigma failure still gets its labels; with no point the variable is an angle.
    Read_Pattern_File(write("empty.xy", "XYDATA\n1\n2\n3\n4\n5\n"), p, "XYSIGMA");
    EXPECT_TRUE(Err_Pattern.Err_Flag);
    EXPECT_EQ(p.instrument.trimmed(), " 10  - XYSIGMA");
    EXPECT_EQ(p.scattering_variable.trimmed(), "2theta");
}

TEST(ReadByMode, Pbso4GsasReadsAndWritesBackThroughXydata) {
    const auto ref = pbso4_reference();
    ASSERT_EQ(ref.size(), 6001u);
    Diffraction_Pattern p;
    Read_Pattern_File(Pbso4, p, "GSAS");
    ASSERT_FALSE(Err_Pattern.Err_Flag) << Pattern_Error_Report();
    EXPECT_EQ(p.instrument.trimmed(), " 12  - GSAS");
    EXPECT_EQ(p.file_name, "PBSO4.XRA");
    ASSERT_EQ(p.npts, 6001);
    for (std::size_t i = 0; i < ref.size(); ++i) {
        ASSERT_EQ(p.x[i], ref[i].x) << i;
        ASSERT_EQ(p.y[i], ref[i].y) << i;
        ASSERT_EQ(p.sigma[i], ref[i].v) << i;
    }
    // XYDATA keeps five decimals of the abscissa and of the standard deviation.
    const std::string f = scratch.file("pbso4.xy");
    Write_Pattern_File(f, p);
    ASSERT_FALSE(Err_Pattern.Err_Flag);
    Diffraction_Pattern q;
    Read_Pattern_File(f, q, "XYSIGMA");
    ASSERT_FALSE(Err_Pattern.Err_Flag) << Pattern_Error_Report();
    ASSERT_EQ(q.npts, 6001);
    EXPECT_TRUE(q.constant_step);
    for (std::size_t i = 0; i < ref.size(); ++i) {
        ASSERT_NEAR(q.x[i], ref[i].x, 6e-6f * ref[i].x) << i;
        // on the step it gives (INTER code 2) through the spline in single precision
        ASSERT_NEAR(q.y[i], ref[i].y, 5e-4f * ref[i].y + 1e-3f) << i;
        ASSERT_NEAR(q.sigma[i], ref[i].v, 2e-5f * std::sqrt(ref[i].v) + 5e-4f * ref[i].v) << i;
    }
}

TEST(ReadByMode, MonitorBlockWriterReadsBackAsRm2) {
    Diffraction_Pattern p;
    Read_Pattern_File(Pbso4, p, "GSAS");
    ASSERT_FALSE(Err_Pattern.Err_Flag);
    p.title = "PbSO4 monitor block";
    p.radiation = "xrays_cw";
    p.instrument_constants[0] = 1.5406f;
    const std::string f = scratch.file("pbso4.rm2");
    Write_Pattern_Options opt;
    opt.with_sigma = true;
    opt.x_from = 20.0f;
    opt.x_to = 30.0f;
    const Diffraction_Pattern original = p;
    Write_Pattern_Instrm(f, p, opt);
    ASSERT_FALSE(Err_Pattern.Err_Flag) << Err_Pattern.message();
    Diffraction_Pattern q;
    Read_Pattern_File(f, q, "RM2");
    ASSERT_FALSE(Err_Pattern.Err_Flag) << Pattern_Error_Report();
    EXPECT_EQ(q.instrument.trimmed(), "  5  - RM2");
    EXPECT_EQ(q.title.trimmed(), "PbSO4 monitor block");
    ASSERT_EQ(q.npts, 401);
    const std::size_t first = 400; // 2theta 20.000
    for (std::size_t i = 0; i < 401; ++i) {
        ASSERT_NEAR(q.x[i], original.x[first + i], 1e-4f) << i;
        ASSERT_EQ(q.y[i], original.y[first + i]) << i;
        ASSERT_NEAR(q.sigma[i], original.sigma[first + i], 0.01f * std::sqrt(original.sigma[first + i]) + 1e-3f) << i;
    }
}

// A file saved with CR LF, lone CR or CR CR LF line ends reads as its LF form in every layout: the same
// points, the same variances (crvk and lamellor read such files; quintaro took a CR file as one line and refused it).
TEST(ReadByMode, EveryFormOfLineEndReadsAsTheLfFile) {
    for (const char* form : {"XYSIGMA", "GSAS", "NLS", "DEFAULT", "TIMEVARIABLE"}) {
        const std::string lf = table_file(form, 1.0, 0.0);
        Diffraction_Pattern want;
        Read_Pattern_File(write("ends_lf.dat", lf), want, form);
        ASSERT_FALSE(Err_Pattern.Err_Flag) << form << ": " << Err_Pattern.message();
        ASSERT_EQ(want.npts, 12) << form;
        for (const char* end : {"\r\n", "\r", "\r\r\n"}) {
            SCOPED_TRACE(std::string(form) + " " + (end[1] == '\n' ? "CR LF" : end[1] ? "CR CR LF" : "CR"));
            std::string text;
            for (char c : lf) text += c == '\n' ? std::string(end) : std::string(1, c);
            Diffraction_Pattern p;
            Read_Pattern_File(write("ends.dat", text), p, form);
            ASSERT_FALSE(Err_Pattern.Err_Flag) << Err_Pattern.message();
            ASSERT_EQ(p.npts, want.npts);
            EXPECT_EQ(p.x, want.x);
            EXPECT_EQ(p.y, want.y);
            EXPECT_EQ(p.sigma, want.sigma);
        }
    }
}

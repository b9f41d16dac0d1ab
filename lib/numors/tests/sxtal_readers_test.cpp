// Generator-made RK7, RK8, RL1 and RL2 numors (tools/numors/make_numor.py) read back to the values the
// generator was given; the dispatcher's refusals; RL2 frame selections, header-only reads and broken files.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <vector>

#include "numor_test_data.hpp"
#include "numors/rl2_numors.hpp"
#include "numors/sxtal_readers.hpp"
#include "scratch_dir.hpp"

using namespace TSML_Numors;
using Numor_Test::data;

namespace {

// The generator's frame values and counts (make_numor.py sxtal_frame_values, sxtal_counts).
float frame_angle(int f, int a) { return static_cast<float>(f + 0.5 * a); }
float counts(int f, int c) { return static_cast<float>((7 * f + 3 * c) % 1000); }

void expect_header(const Numor_SXTAL_Type& n, const char* code, int numor) {
    EXPECT_EQ(n.Numor, numor);
    EXPECT_EQ(n.Instrument.trimmed(), code);
    EXPECT_EQ(n.Header.trimmed(), "userlocal1   20-DEC-26 02:48:00");
    EXPECT_EQ(n.Title.trimmed(), std::string(code) + " generator numor");
    EXPECT_EQ(n.Principal_Angle, 1);
    EXPECT_EQ(n.Calc_Angle_Type, 3);
    EXPECT_EQ(n.Int_Codes, (std::array<int, 7>{125, 126, 127, 128, 129, 130, 131}));
    EXPECT_EQ(n.Hkl_Min, (std::array<float, 3>{-1.0f, -2.0f, -3.0f}));
    EXPECT_EQ(n.Angles, (std::array<float, 5>{10.0f, 20.0f, 30.0f, 40.0f, 50.0f}));
    EXPECT_FLOAT_EQ(n.UB[0][0], -0.0989455f);
    EXPECT_FLOAT_EQ(n.UB[0][1], 0.0045075f);
    EXPECT_FLOAT_EQ(n.UB[1][0], 0.0671905f);
    EXPECT_FLOAT_EQ(n.UB[2][2], 0.0607861f);
    EXPECT_FLOAT_EQ(n.Wavelength, 1.2f);
    EXPECT_EQ(n.Hkl_Max, (std::array<float, 3>{1.0f, 2.0f, 3.0f}));
    EXPECT_FLOAT_EQ(n.Delta_Hkl[2], 0.03f);
    EXPECT_FLOAT_EQ(n.Aux_Value_30, 15.0f);
    EXPECT_FLOAT_EQ(n.Scan_Start, 18.0f);
    EXPECT_FLOAT_EQ(n.Scan_Step, 18.5f);
    EXPECT_FLOAT_EQ(n.Scan_Width, 19.0f);
    EXPECT_FLOAT_EQ(n.Preset, 19.5f);
    EXPECT_FLOAT_EQ(n.Coupling_Factor, 21.5f);
    EXPECT_FLOAT_EQ(n.Temp_Setpoint, 20.0f);
    EXPECT_FLOAT_EQ(n.Temp_Sample, 22.5f);
    EXPECT_FLOAT_EQ(n.Voltmeter, 0.25f);
    EXPECT_FLOAT_EQ(n.Magnetic_Field, 1.5f);
}

// Column j of the record holds frame f.
void expect_frame(const Numor_SXTAL_Type& n, int j, int f) {
    ASSERT_GE(n.Point_Params.cols, j);
    EXPECT_FLOAT_EQ(n.Point_Params(1, j), static_cast<float>(f)) << "frame " << f;
    EXPECT_FLOAT_EQ(n.Point_Params(2, j), 5000.0f + f);
    EXPECT_FLOAT_EQ(n.Point_Params(3, j), 300.0f + f);
    for (int a = 1; a <= n.N_Angles; ++a) EXPECT_NEAR(n.Point_Params(3 + a, j), frame_angle(f, a), 1e-5f);
    for (int c = 1; c <= n.N_Cells; ++c) ASSERT_EQ(n.Counts(c, j), counts(f, c)) << "frame " << f << " cell " << c;
}

TEST(SxtalReaders, GeneratedNumorsReadBack) {
    struct Case {
        const char* file;
        const char* instrument;
        const char* code;
        int numor, angles;
        const char* scan;
    };
    for (const Case& k : {Case{"rk7_omega", "rk7", "RK7", 70001, 2, "omega"}, Case{"rk7_qscan", "RK7 ", "RK7", 70002, 4, "q-scan"},
                          Case{"rk8_area", "Rk8", "RK8", 80001, 2, "omega"}, Case{"rl1_area", " RL1", "RL1", 90001, 1, "omega"}}) {
        for (bool header_only : {true, false}) {
            SCOPED_TRACE(std::string(k.file) + (header_only ? " header" : " full"));
            Numor_SXTAL_Type n;
            Read_SXTAL_Numor(data(k.file), k.instrument, n, header_only);
            ASSERT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
            EXPECT_FALSE(Header_Only);
            expect_header(n, k.code, k.numor);
            EXPECT_EQ(n.Scan_Type.trimmed(), k.scan);
            EXPECT_EQ(n.N_Frames, 3);
            EXPECT_EQ(n.N_Cells, 16);
            EXPECT_EQ(n.N_Angles, k.angles);
            EXPECT_EQ(n.Counts.allocated(), !header_only);
            if (!header_only)
                for (int f = 1; f <= 3; ++f) expect_frame(n, f, f);
        }
    }
}

TEST(SxtalReaders, DispatcherRefusals) {
    struct Case {
        std::string file, instrument, message;
    };
    const std::vector<Case> cases = {
        {"/x/numor.Z", "NOPE", " Numor file is compressed. Please uncompress the numor before to use this routine"},
        {data("rk7_omega"), "rk7x", " Not Implemented for the SXTAL Instrument name: rk7x"},
        {data("rk7_omega"), "D19", " Not Implemented for the SXTAL Instrument name: D19"},
        {"", "RK7", " Numor file name or instrument name is blank"},
        {data("rk7_omega"), "  ", " Numor file name or instrument name is blank"},
        {data("rk8_point"), "RK8", "This numor was made using Point detector in the RK8 Instrument"},
        {data("rk7_omega"), "RK8", "This numor does not correspond with RK8 Format"},
        {data("missing_numor"), "RL1", " Problems trying to read the Numor for RL1 Instrument in file " + data("missing_numor")},
    };
    for (const Case& c : cases) {
        Numor_SXTAL_Type n;
        n.Numor = 4242; // a stale record is never taken for a read one
        Read_SXTAL_Numor(c.file, c.instrument, n);
        EXPECT_TRUE(Err_Numors.Err_Flag) << c.instrument;
        EXPECT_EQ(Err_Numors.message(), Tessera::trim(c.message));
        if (c.message.find("blank") != std::string::npos) EXPECT_EQ(n.Numor, 0);
    }
    // the point-detector refusal comes after the texts were filled
    Numor_SXTAL_Type n;
    Read_SXTAL_Numor(data("rk8_point"), "RK8", n);
    EXPECT_EQ(n.Numor, 80002);
    EXPECT_EQ(n.Title.trimmed(), "RK8 generator numor");
}

// A copy of a generated numor with one line replaced (1-based), written to the scratch folder.
std::string edited(const char* name, const std::vector<std::pair<int, std::string>>& edits, int cut_after = 0) {
    static Test_Support::Scratch_Dir dir("sxtal_readers");
    std::ifstream in(data(name));
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    for (const auto& [k, text] : edits) lines[static_cast<std::size_t>(k - 1)] = text;
    if (cut_after > 0) lines.resize(static_cast<std::size_t>(cut_after));
    static int serial = 0;
    const std::string out = dir.file(std::string(name) + "_" + std::to_string(++serial));
    std::ofstream o(out);
    for (const auto& l : lines) o << l << '\n';
    return out;
}

int find_line(const char* name, const std::string& start, int occurrence) {
    std::ifstream in(data(name));
    int k = 0, seen = 0;
    for (std::string l; std::getline(in, l);) {
        ++k;
        if (l.rfind(start, 0) == 0 && ++seen == occurrence) return k;
    }
    return 0;
}

TEST(SxtalReaders, BrokenFramesNameTheFrame) {
    // frame 2's I block (the third I block) says one value fewer than N_Cells
    int i3 = find_line("rk7_omega", "IIIIIIIIII", 3);
    Numor_SXTAL_Type n;
    Read_SXTAL_Numor(edited("rk7_omega", {{i3 + 1, "      15       0"}, {i3 + 3, "      43      46      49      52      55"}}), "RK7", n);
    EXPECT_TRUE(Err_Numors.Err_Flag);
    EXPECT_EQ(Err_Numors.message(), "Problem reading Counts in the Frame: 2");
    expect_frame(n, 1, 1); // the earlier frame stays
    // an RK7 frame with an empty F block keeps a zero column and still gets its counts
    const int f2rk7 = find_line("rk7_omega", "FFFFFFFFFF", 2);
    Read_SXTAL_Numor(edited("rk7_omega", {{f2rk7 + 1, "       0       0"}, {f2rk7 + 2, ""}}), "RK7", n);
    ASSERT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
    EXPECT_EQ(n.Point_Params(1, 1) + n.Point_Params(2, 1) + n.Point_Params(4, 1), 0.0f);
    EXPECT_EQ(n.Counts(5, 1), counts(1, 5));
    expect_frame(n, 2, 2);
    // an RL1 frame with an empty F block
    int f2 = find_line("rl1_area", "FFFFFFFFFF", 2);
    Read_SXTAL_Numor(edited("rl1_area", {{f2 + 1, "       0       0"}, {f2 + 2, ""}}), "RL1", n);
    EXPECT_EQ(Err_Numors.message(), "Problem reading Time, Monitor, Counts, Angles parameters in the Frame: 1, Numor:090001");
    // a missing frame block is the format message, not a read past the table
    Read_SXTAL_Numor(edited("rk7_omega", {}, find_line("rk7_omega", "FFFFFFFFFF", 4) - 1), "RK7", n);
    EXPECT_EQ(Err_Numors.message(), "This numor does not correspond with RK7 Format");
    // a header asking for far more counts than the file holds is refused before any allocation
    int i1 = find_line("rk7_omega", "IIIIIIIIII", 1);
    Read_SXTAL_Numor(edited("rk7_omega", {{i1 + 4, "       0       0       0 9999999     125     126     127     128     129     130"}}),
                     "RK7", n);
    EXPECT_EQ(Err_Numors.message(), "Counts problems in Numor format for RK7 Instrument");
    EXPECT_FALSE(n.Counts.allocated());
}

TEST(Rl2Numors, FrameSelections) {
    struct Case {
        std::vector<int> frames, expect;
    };
    for (const Case& c : {Case{{3, 1, 3}, {3, 1, 3}}, Case{{2, 99}, {2}}, Case{{10, 9, 1}, {10, 9, 1}}}) {
        Numor_SXTAL_Type n;
        Read_SXTAL_Numor(data("rl2_frames"), "RL2", n, false, c.frames);
        ASSERT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
        expect_header(n, "RL2", 100001);
        EXPECT_EQ(n.Scan_Type.trimmed(), "q-scan");
        EXPECT_EQ(n.N_Frames, 10);
        EXPECT_EQ(n.Selected_Frames, c.expect);
        ASSERT_EQ(n.Counts.cols, static_cast<int>(c.expect.size()));
        for (std::size_t j = 0; j < c.expect.size(); ++j) expect_frame(n, static_cast<int>(j + 1), c.expect[j]);
    }
    Numor_SXTAL_Type n;
    Read_SXTAL_Numor(data("rl2_frames"), "RL2", n, false, std::vector<int>{0, -1, 11});
    EXPECT_EQ(Err_Numors.message(), " Invalid frames selection.");
    EXPECT_EQ(n.Numor, 100001); // after the header was read
}

TEST(Rl2Numors, HeaderOnlyThenFramesAndAllFrames) {
    Numor_SXTAL_Type n;
    Read_SXTAL_Numor(data("rl2_frames"), "RL2", n, true);
    ASSERT_FALSE(Err_Numors.Err_Flag);
    EXPECT_EQ(n.Filename, data("rl2_frames"));
    EXPECT_FALSE(n.Counts.allocated());
    EXPECT_TRUE(n.Connection.open());
    n.Title = "kept"; // the second call for the same file does not read the header again
    Read_SXTAL_Numor(data("rl2_frames"), "RL2", n);
    ASSERT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
    EXPECT_EQ(n.Title.trimmed(), "kept");
    ASSERT_EQ(n.Counts.cols, 10);
    for (int f = 1; f <= 10; ++f) expect_frame(n, f, f);
    // backwards and again, on the open file
    Read_SXTAL_Numor(data("rl2_frames"), "RL2", n, false, std::vector<int>{7, 2});
    ASSERT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
    expect_frame(n, 1, 7);
    expect_frame(n, 2, 2);
    // a fresh record reads the header afresh
    Numor_SXTAL_Type fresh;
    Read_SXTAL_Numor(data("rl2_frames"), "RL2", fresh, false, std::vector<int>{4});
    EXPECT_EQ(fresh.Title.trimmed(), "RL2 generator numor");
    // resetting the record closes its file
    Init_SXTAL_Numor(n);
    EXPECT_FALSE(n.Connection.open());
    EXPECT_TRUE(n.Filename.empty());
}

TEST(Rl2Numors, BrokenFiles) {
    Numor_SXTAL_Type n;
    Read_SXTAL_Numor(data("rl2_cut"), "RL2", n, false, std::vector<int>{1, 2, 3});
    EXPECT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
    Read_SXTAL_Numor(data("rl2_cut"), "RL2", n);
    EXPECT_EQ(Err_Numors.message(), " Frame 4 of " + data("rl2_cut") + " is incomplete");
    expect_frame(n, 3, 3);

    const int first_s = find_line("rl2_frames", "SSSSSSSSSS", 1);
    struct Case {
        std::string file, message;
    };
    std::vector<Case> cases;
    {
        // first line a frame separator: no header
        std::string f = edited("rl2_frames", {{1, std::string(80, 'S')}});
        cases.push_back({f, " " + f + " has no header."});
        // the file ends at the first separator: no frame
        std::string g = edited("rl2_frames", {}, first_s);
        cases.push_back({g, " " + g + " has no frame."});
        // the instrument text is not RL2
        std::string h = edited("rl2_frames", {{5, "RK7 userlocal120-DEC-26 02:48:00"}});
        cases.push_back({h, "This numor does not match with RL2 Format"});
        cases.push_back({data("no_such_rl2"), " The file " + data("no_such_rl2") + " does not exist."});
        cases.push_back({"/dev/zero", " The file /dev/zero is a device, not a regular file"});
    }
    for (const Case& c : cases) {
        Numor_SXTAL_Type r;
        Read_SXTAL_Numor(c.file, "RL2", r);
        EXPECT_EQ(Err_Numors.message(), Tessera::trim(c.message));
        EXPECT_TRUE(r.Filename.empty()); // a failed header is not taken as read by the next call
    }
    // a frame listing N_Angles + 2 values names its number in the file
    const int f5 = find_line("rl2_frames", "FFFFFFFFFF", 6);
    std::string g = edited("rl2_frames", {{f5 + 1, "       6       0"}});
    Read_SXTAL_Numor(g, "RL2", n, false, std::vector<int>{5});
    EXPECT_EQ(Err_Numors.message(), "Problem reading Time, Monitor, Counts, Angles parameters in the Frame: 5, Numor:100001");
}

} // namespace

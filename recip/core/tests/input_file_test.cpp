// The input reader over in-memory file sets: keyword defaults and failures, CELL counting, the detector
// block, the three data files, the planes file, the files without cell or group, and a fresh record per
// file. One case on disk: data files resolved against the input file's folder, and unreadable files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "maps/detector_geometry.hpp"
#include "math/text_basics.hpp"
#include "not_regular_files.hpp"
#include "orbika/input_file.hpp"

using namespace Orbika;

namespace {

const std::string structure = "CELL 5 6 7 90 100 90\nSPGR P 21/c\n";

struct Read_Run {
    Orbika_Status status;
    Orbika_Input in;
    std::string console;
};

Read_Run run(const std::string& tsl, std::map<std::string, std::string> more = {}) {
    more["/job/in.tsl"] = tsl;
    Read_Run r;
    std::ostringstream out;
    r.status = Read_Input_File("/job/in.tsl", r.in, out, Memory_Files(more));
    r.console = out.str();
    return r;
}

const std::string banner = "\n-------------------------------------------------\n"
                           "-----  Output screen of the program Orbika  -----\n"
                           "-------------------------------------------------\n\n";

} // namespace

TEST(InputFile, DefaultsOfAStructureOnly) {
    const Read_Run r = run(structure + "ATOM O1 O 0.1 0.2 0.3 0.5 1.0\n");
    ASSERT_TRUE(r.status.ok) << r.status.text();
    EXPECT_EQ(r.console, banner);
    EXPECT_EQ(r.in.title, "");
    EXPECT_EQ(r.in.n_cells, 1);
    EXPECT_TRUE(r.in.has_cell);
    EXPECT_EQ(r.in.radiation, "");
    EXPECT_EQ(r.in.d_min, 1.0f);
    EXPECT_EQ(r.in.d_max, 50.0f);
    for (const auto& l : r.in.xyz_limits) EXPECT_EQ(l, (std::array<float, 2>{-1.0f, 1.0f}));
    EXPECT_EQ(r.in.wavelength, 1.54056f);
    EXPECT_EQ(r.in.det_distance, 0.0f);
    EXPECT_EQ(r.in.diff_geometry, -1);
    EXPECT_FALSE(r.in.has_detector_block);
    EXPECT_EQ(r.in.atoms.N_Atoms, 1);
    EXPECT_GT(r.in.refl_obs.Count, 100); // the generated list
    EXPECT_EQ(r.in.laue_class, "");
}

TEST(InputFile, CellLines) {
    // Four CELL lines: three cells; the fourth is not read.
    Read_Run r = run(structure + "CELL 4 4 4 90 90 90\nCELL 3 3 3 90 90 90\nCELL 2 2 2 90 90 90\n");
    ASSERT_TRUE(r.status.ok) << r.status.text();
    EXPECT_EQ(r.in.n_cells, 3);
    EXPECT_EQ(r.in.cells[1].Lengths[0], 4.0f);
    EXPECT_EQ(r.in.cells[2].Lengths[0], 3.0f);
    // A CELL line whose numbers are followed by a word is refused naming it (it counted once before, the
    // word dropped); a title that holds the word "cell" is no CELL line.
    r = run(structure + "CELL 4 4 4 90 90 90 second cell\n");
    EXPECT_FALSE(r.status.ok);
    EXPECT_EQ(r.status.message, "\"second\" is not a number");
    EXPECT_EQ(r.status.line, 3);
    r = run(structure + "TITLE the second cell 4 4 4 90 90 90\n");
    ASSERT_TRUE(r.status.ok) << r.status.text();
    EXPECT_EQ(r.in.n_cells, 1);
    // A further CELL line with five numbers fails, with its line; what came before is kept.
    r = run("TITLE five numbers\n" + structure + "CELL 4 4 4 90 90\n");
    EXPECT_FALSE(r.status.ok);
    EXPECT_EQ(r.status.message, "The number of items for defining the Cell Parameters is wrong");
    EXPECT_EQ(r.status.line, 4);
    EXPECT_EQ(r.in.title, "five numbers");
    EXPECT_EQ(r.in.cells[0].Lengths[0], 5.0f);
    // The first CELL line with five numbers says the same, with its line.
    r = run("TITLE five numbers\nCELL 5 5 5 90 90\nSPGR P 1\n");
    EXPECT_FALSE(r.status.ok);
    EXPECT_EQ(r.status.message, "The number of items for defining the Cell Parameters is wrong");
    EXPECT_EQ(r.status.line, 2);
    // Seven numbers fail too (every number counted, the first six kept).
    r = run(structure + "CELL 4 4 4 90 90 90 1\n");
    EXPECT_EQ(r.status.message, "The number of items for defining the Cell Parameters is wrong");
    // A TITLE line that holds the word cell is no CELL line (the search by letters anywhere in a line
    // stopped there and counted no cell).
    r = run("TITLE unit cell of it\n" + structure);
    ASSERT_TRUE(r.status.ok);
    EXPECT_EQ(r.in.n_cells, 1);
}

TEST(InputFile, Keywords) {
    struct Case { std::string lines; float d_min, wave; std::string radiation; };
    const Case ok_cases[] = {
        {"WAVELENGTH 1.2\n", 1.0f, 1.2f, ""},
        {"LAMBDA 0.7 0.8\n", 1.0f, 0.7f, ""},
        {"D_MIN 0.5\nDMIN 2\n", 0.5f, 1.54056f, ""},
        {"DMIN 2 3\n", 2.0f, 1.54056f, ""},
        {"RADIATION NEUTRONS-LONG-TEXT\n", 1.0f, 1.54056f, "neutrons-l"},
    };
    for (const auto& c : ok_cases) {
        const Read_Run r = run(structure + c.lines);
        ASSERT_TRUE(r.status.ok) << c.lines << r.status.text();
        EXPECT_EQ(r.in.d_min, c.d_min) << c.lines;
        EXPECT_EQ(r.in.xyz_limits[2][1], 1.0f / c.d_min);
        EXPECT_EQ(r.in.wavelength, c.wave) << c.lines;
        EXPECT_EQ(r.in.radiation, c.radiation);
    }
    const Read_Run g = run(structure + "DIFGEOM 7\nDETSAMP 120\n");
    ASSERT_TRUE(g.status.ok);
    EXPECT_EQ(g.in.diff_geometry, 7);
    EXPECT_EQ(g.in.det_distance, 120.0f);
    struct Bad { std::string lines, message; int line; };
    const Bad bad[] = {
        {"WAVE 1 2\n", "Error reading the Wavelength", 3},
        {"DETSAMP 1 2\n", "Error reading the Distance between Detector and Sample", 3},
        {"DIFGEOM 1 2\n", "Error reading the Diffractometer Geometry", 3},
        {"D_MIN 0\n", "The resolution limit D_MIN must be positive", 3},
        {"DMIN -1\n", "The resolution limit D_MIN must be positive", 3},
        {"D_MIN 1e40\n", "\"1e40\" is beyond single precision", 3}, // the scanner refuses the word itself
        {"ELDFIL missing.txt\n", "Electron diffraction file not found. Please check it!", 0},
        {"HKLFIL data.hkl ! the data\n", "Reflection file not found. Please check it!", 0},
    };
    for (const auto& b : bad) {
        const Read_Run r = run(structure + b.lines, {{"/job/data.hkl", "1 0 0 10 1\n"}});
        EXPECT_FALSE(r.status.ok) << b.lines;
        EXPECT_EQ(r.status.message, b.message);
        EXPECT_EQ(r.status.line, b.line) << b.lines;
        EXPECT_FALSE(r.in.have_ed_planes);
    }
}

TEST(InputFile, CellAndGroupMissing) {
    // No CELL at all: only for the 3D views.
    Read_Run r = run("TITLE nothing\nSPGR P 1\n");
    EXPECT_EQ(r.status.message, "The input file gives no cell (CELL keyword)");
    r = run("TITLE planes only\nELDFIL p.txt\n", {{"/job/p.txt", "reciprocal_bases\n0.3 0.4 90\n"}});
    ASSERT_TRUE(r.status.ok) << r.status.text();
    EXPECT_FALSE(r.in.has_cell);
    EXPECT_EQ(r.in.n_cells, 0);
    EXPECT_TRUE(r.in.have_ed_planes);
    EXPECT_EQ(r.in.diff_geometry, 5);
    r = run("TITLE a cell from the planes\nELDFIL p.txt\n", {{"/job/p.txt", "reciprocal_bases\n0.3 0.4 90\n"}});
    EXPECT_TRUE(r.status.ok) << r.status.text();
    r = run("DIFGEOM 1\nANGFIL a.txt\n", {{"/job/a.txt", "20 10 0 0\n"}});
    ASSERT_TRUE(r.status.ok) << r.status.text();
    EXPECT_TRUE(r.in.have_angle_data);
    // A cell without group: the empty group, LAUE read, atoms dropped with a console line.
    r = run("CELL 5 5 5 90 90 90\nLAUE m-3m-long\nATOM O1 O 0 0 0 0.5 1\n");
    ASSERT_TRUE(r.status.ok) << r.status.text();
    EXPECT_EQ(r.in.spg.Multiplicity, 0);
    EXPECT_EQ(r.in.laue_class, "m-3m-");
    EXPECT_EQ(r.in.atoms.N_Atoms, 0);
    EXPECT_NE(r.console.find("its atoms are ignored"), std::string::npos);
    // The structure reader's refusals come back with their text and line; an empty file contains nothing.
    r = run("CELL 5 5 5 90 90\nSPGR P 1\n");
    EXPECT_FALSE(r.status.ok);
    EXPECT_EQ(r.status.line, 1);
    r = run("CELL 5 5 5 90 90 90\nSPGR X 9 q\n");
    EXPECT_FALSE(r.status.ok);
    EXPECT_NE(r.status.message.find("Space Group"), std::string::npos);
    EXPECT_EQ(r.status.line, 2);
    r = run("");
    EXPECT_EQ(r.status.message, "The file /job/in.tsl contains nothing");
    Orbika_Input in;
    std::ostringstream out;
    EXPECT_FALSE(Read_Input_File("", in, out, Memory_Files({})).ok);
}

TEST(InputFile, DetectorBlock) {
    TSML_Diffractometer::Detector_Geometry = {};
    Read_Run r = run(structure + "psd_data\n   name_inst D19-instrument-long\npixel_mm_hv 1.5, 2.5\n");
    ASSERT_TRUE(r.status.ok);
    const auto& d = r.in.detector;
    EXPECT_TRUE(r.in.has_detector_block);
    EXPECT_EQ(d.Name.trimmed(), "nst D19-inst"); // from the 10th character of the line as written
    EXPECT_EQ(d.Pixels_H, 640);
    EXPECT_EQ(d.Pixels_V, 256);
    EXPECT_EQ(d.Pixel_Pitch_H, 1.5f);
    EXPECT_EQ(d.Pixel_Pitch_V, 2.5f);
    EXPECT_EQ(d.Det_Distance, 764.0f);
    EXPECT_EQ(d.Det_Kind, 3);
    EXPECT_EQ(TSML_Diffractometer::Detector_Geometry.Pixel_Pitch_H, 1.5f);
    r = run(structure + "psd_data\nnh_nv_pixels 100,200\n");
    EXPECT_EQ(r.in.detector.Pixels_H, 100);
    EXPECT_EQ(r.in.detector.Pixels_V, 200);
    EXPECT_EQ(r.in.detector.Pixel_Pitch_H, 2.5f);
    EXPECT_EQ(r.in.detector.Name.trimmed(), "RL2");
    // psd_data on the last line: the block's defaults and nothing more.
    r = run(structure + "psd_data");
    EXPECT_TRUE(r.in.has_detector_block);
    EXPECT_EQ(r.in.detector.Pixels_H, 640);
    EXPECT_EQ(r.in.detector.Pixel_Pitch_V, 1.5625f);
    // A failed read leaves the library's geometry alone.
    TSML_Diffractometer::Detector_Geometry = {};
    r = run(structure + "psd_data\nWAVE 1 2\n");
    EXPECT_FALSE(r.status.ok);
    EXPECT_EQ(TSML_Diffractometer::Detector_Geometry.Det_Distance, 0.0f);
}

TEST(InputFile, HklFile) {
    const std::string hkl = "1 0 0 10 1 ! comment\n"
                            "\n"
                            "# a comment line\n"
                            "1.0 -2 3 20 30 2\n"
                            "\n";
    Read_Run r = run(structure + "HKLFIL d.hkl\n", {{"/job/d.hkl", hkl}});
    ASSERT_TRUE(r.status.ok) << r.status.text();
    const auto& L = r.in.refl_obs;
    ASSERT_EQ(L.Count, 2); // the blank and comment lines are no entries
    EXPECT_EQ(L.Reflections[0].Hkl, (TSML_Hkl_Tools::Hkl3{1, 0, 0}));
    EXPECT_EQ(L.Reflections[0].F_Obs, 10.0f);
    EXPECT_EQ(L.Reflections[0].F_Calc, 0.0f);
    EXPECT_EQ(L.Reflections[0].Sigma_F_Obs, 1.0f);
    EXPECT_GT(L.Reflections[0].S, 0.0f);
    EXPECT_EQ(L.Reflections[1].Hkl, (TSML_Hkl_Tools::Hkl3{1, -2, 3}));
    EXPECT_EQ(L.Reflections[1].F_Calc, 30.0f);
    EXPECT_EQ(L.Reflections[1].Sigma_F_Obs, 2.0f);
    EXPECT_EQ(r.in.hkl_last_count, 6); // of the last line that holds numbers
    // Lines the refinement program refuses in its integrated-intensity file: never a reflection 0 0 0 or a
    // sigma as given, but the file and the line named.
    struct Bad { std::string line, why; };
    const Bad bad[] = {{"2 1 1 80.25 0.9O", "\"0.9O\" is not a number (field 5 of h k l Iobs sigma)"},
                       {"3 0 1 45.0", "the line holds 4 numbers (5: h k l Iobs sigma, or 6: h k l Iobs Icalc sigma)"},
                       {"1 2 3 4 5 6 7", "the line holds 7 numbers"},
                       {"1 2 2 30.0 -0.8", "Negative sigma"},
                       {"0 2 1 12,5 0.3", "\"12,5\" is not a number"},
                       {"2 2 0 33.0 1e39", "\"1e39\" is beyond single precision"},
                       {"2 2 0 1e16 3", "Value of 1E15 or more"},
                       {"1.7 -2.2 3 20 2", "\"1.7\" is not a whole number (field 1 of h k l Iobs sigma)"}};
    for (const Bad& b : bad) {
        r = run(structure + "HKLFIL d.hkl\n", {{"/job/d.hkl", "1 0 0 10 1\n" + b.line + "\n"}});
        EXPECT_FALSE(r.status.ok) << b.line;
        EXPECT_NE(r.status.message.find(b.why), std::string::npos) << r.status.message;
        EXPECT_NE(r.status.message.find("d.hkl, line 2: " + b.line), std::string::npos) << r.status.message;
        EXPECT_EQ(r.status.line, 2);
    }
    r = run(structure + "HKLFIL d.hkl\n", {{"/job/d.hkl", ""}});
    EXPECT_EQ(r.status.message, "No lines could be read for d.hkl");
    // Five numbers a line with atoms: |F|^2 of each entry.
    r = run(structure + "ATOM O1 O 0.1 0.2 0.3 0.5 1\nRADIATION neutrons\nHKLFIL d.hkl\n",
            {{"/job/d.hkl", "1 0 0 10 1\n0 2 1 5 1\n"}});
    ASSERT_TRUE(r.status.ok) << r.status.text();
    EXPECT_EQ(r.in.refl_obs.Count, 2);
    EXPECT_GT(r.in.refl_obs.Reflections[1].F_Calc, 0.0f);
    // Six numbers a line with atoms: the observed values stay, with the structure's |F|^2.
    r = run(structure + "ATOM O1 O 0.1 0.2 0.3 0.5 1\nHKLFIL d.hkl\n", {{"/job/d.hkl", "1 0 0 10 9 1\n"}});
    ASSERT_TRUE(r.status.ok);
    ASSERT_EQ(r.in.refl_obs.Count, 1);
    EXPECT_EQ(r.in.refl_obs.Reflections[0].F_Obs, 10.0f);
    EXPECT_GT(r.in.refl_obs.Reflections[0].F_Calc, 0.0f);
}

TEST(InputFile, IntensityFile) {
    Read_Run r = run(structure + "REFFIL r.dat\n", {{"/job/r.dat", "0.5 0 1 250\n1 2 3 4 5\n\n2 0 0 9\n"}});
    ASSERT_FALSE(r.status.ok); // "1 2 3 4 5" is no record of four numbers
    r = run(structure + "REFFIL r.dat\n", {{"/job/r.dat", "0.5 0 1 250\n\n2 0 0 9\n"}});
    ASSERT_TRUE(r.status.ok) << r.status.text();
    ASSERT_EQ(r.in.n_ref_records, 2);
    EXPECT_EQ(r.in.refl_intensities[0].hkl, (Vec3{0.5f, 0, 1}));
    EXPECT_EQ(r.in.refl_intensities[0].intensity, 250.0f);
    EXPECT_EQ(r.in.n_obs_refl, 2);
    r = run(structure + "REFFIL r.dat\n", {{"/job/r.dat", "\n! none\n"}});
    EXPECT_EQ(r.status.message, "No valid reflections information could be read for r.dat");
    EXPECT_EQ(r.in.n_obs_refl, 0);
    // A line of another count, or with a word that is no number, is refused, not passed over.
    r = run(structure + "REFFIL r.dat\n", {{"/job/r.dat", "0.5 0 1 250\n1 2 3 4 5\n"}});
    EXPECT_EQ(r.status.message, "the line holds 5 numbers (4: h k l intensity) in r.dat, line 2: 1 2 3 4 5");
    r = run(structure + "REFFIL r.dat\n", {{"/job/r.dat", "0.5 0 1 2S0\n"}});
    EXPECT_NE(r.status.message.find("\"2S0\" is not a number"), std::string::npos) << r.status.message;
    EXPECT_EQ(r.in.n_obs_refl, 0);
    // With an angle file too, each list keeps its own count.
    r = run(structure + "REFFIL r.dat\nDIFGEOM 0\nANGFIL a.dat\n",
            {{"/job/r.dat", "0.5 0 1 250\n"}, {"/job/a.dat", "10 0 0\n20 0 0\n30 0 0\n"}});
    ASSERT_TRUE(r.status.ok);
    EXPECT_EQ(r.in.n_ref_records, 1);
    EXPECT_EQ(r.in.n_angle_records, 3);
    EXPECT_EQ(r.in.n_obs_refl, 3);
}

TEST(InputFile, AngleFile) {
    struct Case { std::string keys, data, message; int line; };
    const Case cases[] = {
        {"DIFGEOM 1\n", "20 10 0 0\n\n", "Error reading the angles for (4C+0D)", 2},
        {"", "20 10 0 0\n", "Diffractometer Geometry not known!", 0},
        {"DIFGEOM 7\n", "20 10 0 0\n", "Diffractometer Geometry not known!", 0},
        {"DIFGEOM 0\n", "1 2\n", "Error reading the angles for (bisecting geometry)", 1},
        {"DIFGEOM 2\n", "1 2 3 4 5 6\n", "Error reading the Distance between Detector and Sample", 0},
        {"DIFGEOM 4\nDETSAMP -5\n", "1 2 3 4 5\n", "Error reading the Distance between Detector and Sample", 0},
        {"DIFGEOM 3\nWAVE 0\n", "1 2 3\n", "Error reading the Wavelength", 0},
        {"DIFGEOM 3\n", "1 2 3 4\n", "Error reading the angles for (NB+0D)", 1},
        {"DIFGEOM 4\nDETSAMP 100\n", "1 2 3 4\n", "Error reading the angles for (NB+2D)", 1},
    };
    for (const auto& c : cases) {
        const Read_Run r = run(structure + c.keys + "ANGFIL a.dat\n", {{"/job/a.dat", c.data}});
        EXPECT_FALSE(r.status.ok) << c.keys;
        EXPECT_EQ(r.status.message, c.message) << c.keys;
        EXPECT_EQ(r.status.line, c.line) << c.keys;
        EXPECT_FALSE(r.in.have_angle_data);
    }
    const Read_Run r = run(structure + "DIFGEOM 2\nDETSAMP 100\nANGFIL a.dat\n", {{"/job/a.dat", "30 15 5 6 1.5 -2\n"}});
    ASSERT_TRUE(r.status.ok);
    const auto& a = r.in.angle_data[0];
    EXPECT_EQ(a.gamma, 30.0f);
    EXPECT_EQ(a.phi, 6.0f);
    EXPECT_EQ(a.z_pix, -2.0f);
    EXPECT_EQ(r.in.hkl_file, "a.dat");
    // Planes and angles: code 5, zero records.
    const Read_Run e = run(structure + "ELDFIL p.txt\nANGFIL a.dat\n",
                      {{"/job/p.txt", "reciprocal_bases\n0.3 0.4 90\n"}, {"/job/a.dat", "1\n2\n"}});
    ASSERT_TRUE(e.status.ok) << e.status.text();
    EXPECT_EQ(e.in.n_angle_records, 2);
    EXPECT_EQ(e.in.angle_data[1].gamma, 0.0f);
}

TEST(InputFile, PlanesFileAndListing) {
    const Read_Run r = run(structure + "ELDFIL p.txt\n", {{"/job/p.txt", "reciprocal_bases\n0.5 0.4 90 12 C\n"}});
    ASSERT_TRUE(r.status.ok);
    EXPECT_EQ(r.console, banner + " => List of processed Electron Diffraction reciprocal experimental planes\n"
                                  "   u1-Module    u2-Module (u1^u2)Angle    Ref.Angle    Cent.Type\n"
                                  "       1.0000       0.6403      38.6598      12.0000          P\n");
    const Read_Run bad = run(structure + "ELDFIL p.txt\n", {{"/job/p.txt", "reciprocal_bases\n0.5 0.4 90 12 Q\n"}});
    EXPECT_EQ(bad.status.message, "Unknown plane type Q (P, C or L) in p.txt, line 2");
    EXPECT_FALSE(bad.in.have_ed_planes);
}

// Each file starts from nothing: the record given in is dropped.
TEST(InputFile, FreshRecordPerFile) {
    Read_Run first = run(structure + "HKLFIL d.hkl\nREFFIL r.dat\nELDFIL p.txt\n",
                    {{"/job/d.hkl", "1 0 0 1 1\n"}, {"/job/r.dat", "1 0 0 5\n"}, {"/job/p.txt", "reciprocal_bases\n1 1 90\n"}});
    ASSERT_TRUE(first.status.ok);
    std::ostringstream out;
    Orbika_Input& in = first.in;
    ASSERT_TRUE(Read_Input_File("/job/in.tsl", in, out, Memory_Files({{"/job/in.tsl", structure}})).ok);
    EXPECT_EQ(in.refl_obs.Count, 0);
    EXPECT_EQ(in.n_ref_records, 0);
    EXPECT_EQ(in.ed.count(), 0);
    EXPECT_FALSE(in.have_ed_planes);
    EXPECT_EQ(in.hkl_file, "");
}

TEST(InputFile, OnDiskRelativeNamesAndUnreadableFiles) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("orbika_input_" + std::to_string(::getpid()));
    fs::create_directories(dir / "sub");
    std::ofstream(dir / "in.tsl") << structure << "HKLFIL sub/d.hkl\n";
    std::ofstream(dir / "sub" / "d.hkl") << "1 0 0 10 1\n";
    std::ofstream(dir / "bad.tsl") << structure << "HKLFIL sub\n";
    Orbika_Input in;
    std::ostringstream out;
    const Orbika_Status s = Read_Input_File((dir / "in.tsl").string(), in, out);
    EXPECT_TRUE(s.ok) << s.text();
    EXPECT_EQ(in.refl_obs.Count, 1);
    const Orbika_Status b = Read_Input_File((dir / "bad.tsl").string(), in, out);
    EXPECT_FALSE(b.ok);
    EXPECT_EQ(b.message, "The file " + (dir / "sub").string() + " is a folder, not a regular file");
    EXPECT_FALSE(Read_Input_File((dir / "none.tsl").string(), in, out).ok);
    fs::remove_all(dir);
}

// A folder, a named pipe or /dev/zero named as the input file or as its reflection file is refused
// with what it is: the pipe would hold the program and /dev/zero never end.
TEST(InputFile, NoRegularFileIsNamedNotRead) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("orbika_odd_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "in.tsl") << structure << "HKLFIL d.hkl\n";
    for (const auto& c : Test_Support::No_Regular_Files) {
        for (const std::string name : {"d.hkl", "odd.tsl"}) {
            ASSERT_TRUE(Test_Support::Put_In_Place(dir / name, c)) << c.kind;
            Orbika_Input in;
            std::ostringstream out;
            const std::string read = (dir / (name == "d.hkl" ? "in.tsl" : name)).string();
            const Orbika_Status s = Read_Input_File(read, in, out);
            EXPECT_FALSE(s.ok) << name << " " << c.kind;
            EXPECT_NE(s.message.find(Test_Support::Reason_For((dir / name).string(), c)), std::string::npos)
                << s.message;
        }
    }
    fs::remove_all(dir);
}

// Long names and lines are never cut; odd bytes and numbers give messages, not crashes.
TEST(InputFile, LongLinesAndOddInput) {
    const std::string long_name = std::string(120, 'n') + ".hkl";
    Read_Run r = run(structure + "HKLFIL " + long_name + "\n", {{"/job/" + long_name, "1 0 0 10 1\n"}});
    ASSERT_TRUE(r.status.ok) << r.status.text();
    EXPECT_EQ(r.in.hkl_file, long_name);
    // A data line of 10,000 characters keeps its numbers; a line of 5000 numbers is refused.
    const std::string wide_line = "1 0 0 10 1" + std::string(10000, ' ');
    r = run(structure + "HKLFIL d.hkl\n", {{"/job/d.hkl", wide_line + "\n"}});
    ASSERT_TRUE(r.status.ok);
    EXPECT_EQ(r.in.refl_obs.Reflections[0].F_Obs, 10.0f);
    std::string many;
    for (int i = 0; i < 5000; ++i) many += "1 ";
    r = run(structure + "HKLFIL d.hkl\n", {{"/job/d.hkl", many + "\n"}});
    EXPECT_FALSE(r.status.ok); // no reflection of 5000 numbers
    EXPECT_EQ(r.status.message.rfind("the line holds 5000 numbers", 0), 0u) << r.status.message;
    r = run(structure + "ATOM O1 O 0.1 0.2 0.3 0.5 1\nD_MIN 0.001\n");
    EXPECT_EQ(r.status.message, "The resolution limit D_MIN gives too many reflections to calculate");
    const std::string odd[] = {"\n", std::string("CELL 5 5 5 90 90 90\0\nSPGR P 1\n", 30), std::string(10000, 'x'),
                               structure + "WAVE 1e40\nDIFGEOM 1\nANGFIL a\n", structure + "TITLE " + std::string(500, 't'),
                               structure + "HKLFIL d.hkl\nD_MIN 1e-30\n"};
    for (const auto& t : odd) {
        r = run(t, {{"/job/a", "nan 1e40 0 0\n"}, {"/job/d.hkl", "1 0 0 1 1\n"}});
        if (r.status.ok) EXPECT_LE(r.in.title.size(), 80u);
    }
}

// A number that is not finite (NaN, an infinity, 1e39 beyond single precision) in each numeric field of the
// input file and of the angle file is refused naming the file and its line, as a word that is no number;
// the detector block's lines need their two numbers (one of them gave the defaults to both).
TEST(InputFile, NumbersThatAreNotFiniteAreRefusedAtTheirLine) {
    struct Case {
        std::string lines; // "@" stands for the word
        std::string file;
        int line;
    };
    const Case cases[] = {
        {"CELL 5 6 @ 90 100 90\nSPGR P 21/c\n", "/job/in.tsl", 1},
        {structure + "WAVE @\n", "/job/in.tsl", 3},
        {structure + "LAMBDA @\n", "/job/in.tsl", 3},
        {structure + "D_MIN @\n", "/job/in.tsl", 3},
        {structure + "DETSAMP @\n", "/job/in.tsl", 3},
        {structure + "DIFGEOM @\n", "/job/in.tsl", 3},
        {structure + "psd_data\nnh_nv_pixels 512 @\n", "/job/in.tsl", 4},
        {structure + "psd_data\n! sizes\npixel_mm_hv @ 2.5\n", "/job/in.tsl", 5},
        {structure + "DIFGEOM 0\nANGFIL a.txt\n", "a.txt", 2},
    };
    for (const auto& c : cases) {
        for (const std::string word : {"NaN", "-Inf", "1e39"}) {
            std::string t = c.lines, angles = "20 10 0\n30 @ 5\n";
            if (const auto at = t.find('@'); at != std::string::npos) t.replace(at, 1, word);
            angles.replace(angles.find('@'), 1, word);
            const Read_Run r = run(t, {{"/job/a.txt", angles}});
            EXPECT_FALSE(r.status.ok) << t << word;
            EXPECT_EQ(r.status.file, c.file) << t << word;
            EXPECT_EQ(r.status.line, c.line) << t << word << ": " << r.status.message;
            // the word named (the structure reader refuses the cell line in its own words)
            if (c.line != 1)
                EXPECT_NE(TSML_Text_Tools::Lower_Case(r.status.message).find(TSML_Text_Tools::Lower_Case(word)),
                          std::string::npos)
                    << r.status.message;
        }
        // the word 7 in its place reads
        std::string t = c.lines;
        if (const auto at = t.find('@'); at != std::string::npos) t.replace(at, 1, "7");
        EXPECT_TRUE(run(t, {{"/job/a.txt", "20 10 0\n30 7 5\n"}}).status.ok) << t;
    }
    for (const std::string line : {"nh_nv_pixels 512", "nh_nv_pixels 512 2.5", "pixel_mm_hv 1.5"}) {
        const Read_Run r = run(structure + "psd_data\n" + line + "\n");
        EXPECT_FALSE(r.status.ok) << line;
        EXPECT_EQ(r.status.line, 4) << line;
    }
}

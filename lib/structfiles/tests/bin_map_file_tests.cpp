// The binary map container: a round trip field by field (with a peak list), its size as the sum of
// its groups (no padding), and what a reader does with cut or forged files. The bytes of a written
// diagram are also read by struct and numpy in the engine's tests (tools/check_micro_diagram.py).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>

#include "atoms/bin_atom_list.hpp"
#include "cell/binary_cell.hpp"
#include "structfiles/bin_map_file.hpp"
#include "structfiles/structfile_error.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/spacegroup_storage.hpp"

namespace {

using namespace TSML_Structure_Files;

Bin_Map_File sample() {
    Bin_Map_File m;
    m.Title = "Fourier map of a monoclinic test";
    TSML_Crystal_Metrics::Set_Cell({5.1f, 6.2f, 7.3f}, {90.0f, 101.5f, 90.0f}, m.Cell);
    TSML_Symmetry::Set_SpaceGroup("P 1 21/c 1", m.Group);
    TSML_Atoms::Allocate_Atom_List(2, m.Atoms);
    m.Atoms.Atoms[0].Label = "Pb1";
    m.Atoms.Atoms[0].X = {0.1f, 0.25f, 0.3f};
    m.Atoms.Atoms[1].Label = "O2";
    m.Names.Names = {"obs.hkl", "", "a name", "last"};
    m.Names.Block = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    m.Names.Code = -7;
    m.Names.Values = {2.0f, 2.0f, 0.5f};
    m.Variables = {0.25f, -1.0f, 3, 0.0f, 1.0f, 2.0f, 2};
    m.Grid.N = {3, 4, 5};
    m.Grid.Rho_Min = -1.5f;
    m.Grid.Rho_Max = 29.5f;
    m.Grid.Limits = {{{0.0f, 1.0f}, {0.0f, 0.5f}, {-0.5f, 0.5f}}};
    m.Grid.Step = {1.0f / 3, 0.125f, 0.2f};
    m.Contour = {5.0f, 0.25f};
    for (int i = 0; i < 60; ++i) m.Map.push_back(0.5f * float(i) - 1.5f);
    TSML_Atoms::Allocate_Atom_List(2, m.Peaks);
    m.Peaks.Atoms[0].Label = "Q1";
    m.Peaks.Atoms[1].Label = "Q2";
    return m;
}

std::string bytes_of(const Bin_Map_File& m) {
    std::ostringstream o(std::ios::binary);
    Write_Bin_Map_File(m, o);
    return o.str();
}

bool read_bytes(const std::string& s, Bin_Map_File& m) {
    std::istringstream in(s, std::ios::binary);
    bool ok = false;
    Read_Bin_Map_File(m, in, ok);
    return ok;
}

// Where the file-name group starts: after the title, version, cell, group and atom list.
std::size_t names_at(const Bin_Map_File& m) {
    std::ostringstream g(std::ios::binary);
    TSML_Symmetry::Write_Bin_SpaceGroup(m.Group, g);
    return 85 + TSML_Crystal_Metrics::Bin_Cell_Size + g.str().size() + 4 + TSML_Atoms::Bin_Atom_Size * 2;
}
constexpr std::size_t Names_Bytes = 4 * 150 + 9 * 4 + 4 + 12, Variables_Bytes = 28, Grid_Bytes = 56;

void put_int(std::string& s, std::size_t at, std::int32_t v) {
    for (int b = 0; b < 4; ++b) s[at + std::size_t(b)] = char((std::uint32_t(v) >> (8 * b)) & 0xFFu);
}

TEST(Bin_Map_File, RoundTripFieldByField) {
    const Bin_Map_File m = sample();
    const std::string s = bytes_of(m);
    // No padding: the groups follow one another, the map in 4-byte reals, then the peak list.
    const std::size_t map_at = names_at(m) + Names_Bytes + Variables_Bytes + Grid_Bytes + 8;
    ASSERT_EQ(s.size(), map_at + 60 * 4 + 4 + 2 * TSML_Atoms::Bin_Atom_Size);
    EXPECT_EQ(s.substr(0, 85), std::string("Fourier map of a monoclinic test").append(48, ' ') + "04.06");
    EXPECT_EQ(s.substr(names_at(m), 10), "obs.hkl   ");
    EXPECT_EQ(s.substr(names_at(m) + Names_Bytes + Variables_Bytes, 4), std::string("\x03\x00\x00\x00", 4));
    float first = 0;
    std::memcpy(&first, s.data() + map_at, 4); // little-endian host
    EXPECT_EQ(first, -1.5f);

    Bin_Map_File r;
    ASSERT_TRUE(read_bytes(s, r));
    EXPECT_EQ(r.Title, m.Title + std::string(80 - m.Title.size(), ' '));
    EXPECT_EQ(r.Version, "04.06");
    EXPECT_EQ(r.Cell.Lengths, m.Cell.Lengths);
    EXPECT_EQ(r.Cell.GD, m.Cell.GD);
    EXPECT_EQ(r.Group.Multiplicity, 4);
    EXPECT_EQ(r.Group.HM_Symbol.trimmed(), m.Group.HM_Symbol.trimmed());
    ASSERT_EQ(r.Atoms.N_Atoms, 2);
    EXPECT_EQ(r.Atoms.Atoms[0].Label.trimmed(), "Pb1");
    EXPECT_EQ(r.Atoms.Atoms[0].X, m.Atoms.Atoms[0].X);
    EXPECT_EQ(r.Names.Names[0], std::string("obs.hkl").append(143, ' '));
    EXPECT_EQ(r.Names.Names[1], std::string(150, ' '));
    EXPECT_EQ(r.Names.Block, m.Names.Block);
    EXPECT_EQ(r.Names.Code, -7);
    EXPECT_EQ(r.Names.Values, m.Names.Values);
    EXPECT_EQ(r.Variables.V1, 0.25f);
    EXPECT_EQ(r.Variables.V2, -1.0f);
    EXPECT_EQ(r.Variables.I3, 3);
    EXPECT_EQ(r.Variables.N_Peaks, 2);
    EXPECT_EQ(r.Grid.N, m.Grid.N);
    EXPECT_EQ(r.Grid.Rho_Min, -1.5f);
    EXPECT_EQ(r.Grid.Rho_Max, 29.5f);
    EXPECT_EQ(r.Grid.Limits, m.Grid.Limits);
    EXPECT_EQ(r.Grid.Step, m.Grid.Step);
    EXPECT_EQ(r.Contour, m.Contour);
    EXPECT_EQ(r.Map, m.Map);
    ASSERT_EQ(r.Peaks.N_Atoms, 2);
    EXPECT_EQ(r.Peaks.Atoms[1].Label.trimmed(), "Q2");

    // Without peaks nothing follows the map; a short map is completed with zeros.
    Bin_Map_File n = sample();
    n.Variables.N_Peaks = 0;
    n.Map.resize(10);
    const std::string t = bytes_of(n);
    EXPECT_EQ(t.size(), map_at + 60 * 4);
    ASSERT_TRUE(read_bytes(t, r));
    EXPECT_EQ(r.Map[9], n.Map[9]);
    EXPECT_EQ(r.Map[59], 0.0f);
}

TEST(Bin_Map_File, CutAndForgedFilesAreRefused) {
    const Bin_Map_File m = sample();
    const std::string s = bytes_of(m);
    const std::size_t names = names_at(m), grid = names + Names_Bytes + Variables_Bytes;
    // Cut inside each group in turn: refused, never a crash.
    for (std::size_t cut : {std::size_t(0), std::size_t(40), std::size_t(83), std::size_t(200), names - 10, names + 300,
                            grid - 3, grid + 20, grid + Grid_Bytes + 100, s.size() - 1}) {
        Bin_Map_File r;
        EXPECT_FALSE(read_bytes(s.substr(0, cut), r)) << cut;
    }
    // Grid sizes are checked before anything is allocated for them.
    struct Forged {
        std::size_t at;
        std::int32_t value;
    };
    for (auto f : {Forged{grid, -3}, Forged{grid + 4, 1 << 15}, Forged{grid - 4, -1}}) {
        std::string t = s;
        if (f.at == grid + 4) put_int(t, grid, 1 << 15), put_int(t, grid + 8, 1 << 15);
        put_int(t, f.at, f.value);
        Bin_Map_File r;
        EXPECT_FALSE(read_bytes(t, r)) << f.at;
        EXPECT_TRUE(r.Map.empty());
    }
}

TEST(Bin_Map_File, FileFormsReportTheFile) {
    const std::string bad = (std::filesystem::temp_directory_path() / "no_such_dir_bin_map" / "m.bin").string();
    EXPECT_FALSE(Write_Bin_Map_File(sample(), bad));
    EXPECT_TRUE(Err_Structfile.Err_Flag);
    EXPECT_EQ(Err_Structfile.message(), "Error opening the file: " + bad);
    Bin_Map_File r;
    EXPECT_FALSE(Read_Bin_Map_File(r, bad));
    EXPECT_EQ(Err_Structfile_Place.File, bad);
    // /dev/zero is named as the device it is, not read without end.
    EXPECT_FALSE(Read_Bin_Map_File(r, "/dev/zero"));
    EXPECT_EQ(Err_Structfile.message(), "The file /dev/zero is a device, not a regular file");

    const std::string good = (std::filesystem::temp_directory_path() /
                              ("bin_map_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                               std::to_string(std::hash<std::string>{}(bad)) + ".bin"))
                                 .string();
    ASSERT_TRUE(Write_Bin_Map_File(sample(), good));
    EXPECT_FALSE(Err_Structfile.Err_Flag);
    ASSERT_TRUE(Read_Bin_Map_File(r, good));
    EXPECT_EQ(r.Map, sample().Map);
    std::filesystem::remove(good);
}

} // namespace

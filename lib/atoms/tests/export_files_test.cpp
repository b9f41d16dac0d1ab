// Grid and PDB export files: byte layout of the .vts, .pgrid and .ggrid files, the PDB records in
// their standard columns, and the export error state.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <unistd.h>

#include "atoms/export_files.hpp"
#include "symmetry/construction.hpp"
#include "test_groups.hpp"

using namespace TSML_Export;
namespace fs = std::filesystem;

namespace {

// The process id in the name keeps test programs running at the same time out of each other's
// files. Creating the folder does nothing when it already exists, so each test can call this
// first. The cleanup below builds the same name itself, so a change here has to be made there too.
fs::path scratch() {
    const fs::path p = fs::temp_directory_path() / ("tessera_export_" + std::to_string(::getpid()));
    fs::create_directories(p);
    return p;
}

// The scratch folder goes when the test program ends.
struct Scratch_Cleanup : ::testing::Environment {
    void TearDown() override {
        std::error_code ec;
        // The error_code overload reports a failed removal through ec instead of throwing out of
        // the teardown.
        fs::remove_all(fs::temp_directory_path() / ("tessera_export_" + std::to_string(::getpid())), ec);
    }
};
// Initialising this namespace-scope variable registers the environment before main runs the tests.
// GoogleTest takes ownership of the object, so it must not be deleted here.
const auto* const cleanup = ::testing::AddGlobalTestEnvironment(new Scratch_Cleanup);

// Binary mode keeps every byte as written, which the offset checks rely on. A file that cannot be
// opened gives an empty string, so a missing export shows up as a failed comparison or size check.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Assembles four bytes with the lowest first, whatever the byte order of the host. The step
// through unsigned char matters: a byte of 0x80 or more would otherwise be sign-extended and set
// all the higher bits. The index is unchecked, so off + 3 must lie inside s.
std::int32_t i32_at(const std::string& s, std::size_t off) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(s[off + i])) << (8 * i);
    return static_cast<std::int32_t>(v);
}
float f32_at(const std::string& s, std::size_t off) { return std::bit_cast<float>(i32_at(s, off)); }

Cell_Type cell_of(TSML_Math3D::Vec3 l, TSML_Math3D::Vec3 a) {
    Cell_Type c;
    TSML_Crystal_Metrics::Set_Cell(l, a, c);
    return c;
}

} // namespace

TEST(ExportVts, HeaderNodesAndValues) {
    const fs::path dir = scratch();
    const Cell_Type cell = cell_of({4, 5, 6}, {90, 90, 90});
    std::vector<float> grid(4 * 2 * 1);
    for (std::size_t i = 0; i < grid.size(); ++i) grid[i] = static_cast<float>(i) + 0.5f;
    // The trailing blanks of the name are dropped before the suffix is added, hence map.vts below.
    // With one node along z, the lower limit 0.5 is its coordinate.
    Write_Vts_Grid(grid, 4, 2, 1, cell, 0, 1, 0, 1, 0.5f, 1, (dir / "map  ").string());
    ASSERT_FALSE(Err_Export.Err_Flag) << Err_Export.message();
    const std::string s = slurp(dir / "map.vts");
    // Each appended array is a 4-byte length followed by its data, and offsets count from the byte
    // after the underscore. The 8 nodes take 8 * 3 * 4 = 96 bytes of points, so the density array
    // starts at 4 + 96 = 100.
    const std::string head = "<?xml version=\"1.0\"?>\n"
                             "<VTKFile byte_order=\"LittleEndian\" version=\"0.1\" type=\"StructuredGrid\">\n"
                             "<StructuredGrid WholeExtent=\"0 3 0 1 0 0\">\n"
                             "<Piece Extent=\"0 3 0 1 0 0\">\n"
                             "<Points>\n"
                             "<DataArray NumberOfComponents=\"3\" offset=\"0\" type=\"Float32\" Name=\"points\" "
                             "format=\"appended\"/>\n"
                             "</Points>\n"
                             "<PointData Scalars=\"density\">\n"
                             "<DataArray NumberOfComponents=\"1\" offset=\"100\" type=\"Float32\" Name=\"density\" "
                             "format=\"appended\"/>\n"
                             "</PointData>\n"
                             "</Piece>\n"
                             "</StructuredGrid>\n"
                             "<AppendedData encoding=\"raw\">\n_";
    // An assertion rather than an expectation, because every later position is counted from the
    // end of this header.
    ASSERT_EQ(s.substr(0, head.size()), head);
    std::size_t p = head.size();
    EXPECT_EQ(i32_at(s, p), 96);
    p += 4;
    // Node (i, j) at ((i - 1)/4, (j - 1)/2, 0.5): a step short of the upper limits.
    EXPECT_EQ(f32_at(s, p + 12 * 3), 3.0f);     // node (4,1): x = 3/4 of a = 4
    EXPECT_EQ(f32_at(s, p + 12 * 4 + 4), 2.5f); // node (1,2): y = 1/2 of b = 5
    EXPECT_EQ(f32_at(s, p + 8), 3.0f);          // z = 0.5 of c = 6
    p += 96;
    EXPECT_EQ(i32_at(s, p), 32);
    // Values keep the order of the input, x fastest: the last of the 8 is 7 + 0.5.
    EXPECT_EQ(f32_at(s, p + 4 + 4 * 7), 7.5f);
    p += 4 + 32;
    EXPECT_EQ(s.substr(p), "\n</AppendedData>\n</VTKFile>\n");
}

TEST(ExportVts, EmptyExtentAndSingleNode) {
    const fs::path dir = scratch();
    const Cell_Type cell = cell_of({4, 5, 6}, {90, 90, 90});
    // A size of 0 gives the extent 0 to -1 and no nodes. Both arrays then consist of their length
    // alone, which puts the second one at offset 4.
    Write_Vts_Grid({}, 0, 3, 3, cell, 0, 1, 0, 1, 0, 1, (dir / "empty").string());
    const std::string s = slurp(dir / "empty.vts");
    EXPECT_NE(s.find("WholeExtent=\"0 -1 0 2 0 2\""), std::string::npos);
    EXPECT_NE(s.find("offset=\"4\""), std::string::npos);
    // The search text is 7 characters long, so u is the first byte after the underscore.
    const std::size_t u = s.find("raw\">\n_") + 7;
    EXPECT_EQ(i32_at(s, u), 0);
    EXPECT_EQ(i32_at(s, u + 4), 0);

    const std::vector<float> one{2.0f};
    // A direction with a single node has no step, so the node sits on the lower limits and the
    // upper ones have no effect: x = 0.25 * 4 = 1 and y = 0.5 * 5 = 2.5.
    Write_Vts_Grid(one, 1, 1, 1, cell, 0.25f, 0.9f, 0.5f, 0.7f, 0.0f, 1.0f, (dir / "one").string());
    const std::string t = slurp(dir / "one.vts");
    const std::size_t v = t.find("raw\">\n_") + 7;
    EXPECT_EQ(f32_at(t, v + 4), 1.0f);
    EXPECT_EQ(f32_at(t, v + 8), 2.5f);
}

TEST(ExportGrid, PeriodicAndGeneralFiles) {
    const fs::path dir = scratch();
    const Cell_Type cell = cell_of({4, 5, 6}, {90, 100, 90});
    const std::vector<double> grid{1, 2, 3, 4, 5, 6};
    // The suffix is appended, not swapped for the ".x" already in the name. The title of 90
    // characters is cut to 79 plus a newline.
    Write_Grid_File(grid, 3, 2, 1, cell, std::string(90, 'T'), (dir / "g.x").string(), "p  ");
    ASSERT_FALSE(Err_Export.Err_Flag);
    const std::string s = slurp(dir / "g.x.pgrid");
    // The data start at 152: 16 bytes of integers, 80 of title, 32 of integers, then 12 each for
    // cell lengths and angles. Double input is stored as 8-byte values.
    ASSERT_EQ(s.size(), 152u + 6u * 8u);
    EXPECT_EQ(i32_at(s, 0), 3);
    EXPECT_EQ(i32_at(s, 12), 0);
    EXPECT_EQ(s.substr(16, 80), std::string(79, 'T') + "\n");
    // The last four entries are the three sizes and their product, 3 * 2 * 1 = 6.
    const int header[] = {1, 0, 1, 3, 3, 2, 1, 6};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(i32_at(s, 96 + 4 * k), header[k]);
    EXPECT_EQ(f32_at(s, 128 + 4), 5.0f);
    EXPECT_EQ(f32_at(s, 140 + 4), 100.0f);
    // Joins the two halves of the sixth double, at 152 + 5 * 8, low word first. Going through
    // uint32_t stops a negative low word from filling the high one with ones.
    EXPECT_EQ(std::bit_cast<double>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(i32_at(s, 152 + 40))) |
                                    (static_cast<std::uint64_t>(static_cast<std::uint32_t>(i32_at(s, 156 + 40))) << 32)),
              6.0);

    // A word that merely begins with p does not select the periodic file. All passes write the
    // same h.ggrid, so the size check also shows that the file is replaced, not extended.
    for (const char* kind : {"G", "g", "", "periodic"}) {
        const std::vector<float> fgrid{1, 2};
        Write_Grid_File(fgrid, 2, 1, 1, cell, "short", (dir / "h").string(), kind);
        const std::string t = slurp(dir / "h.ggrid");
        ASSERT_EQ(t.size(), 152u + 8u) << kind;
        EXPECT_EQ(i32_at(t, 96), 0);
        EXPECT_EQ(t.substr(16, 80), "short" + std::string(74, ' ') + "\n");
    }
}

TEST(ExportErrors, FailureThenSuccessAndRefusedSizes) {
    const fs::path dir = scratch();
    const Cell_Type cell = cell_of({4, 5, 6}, {90, 90, 90});
    const std::vector<float> grid{1};
    const std::string bad = (dir / "no_such_dir" / "x").string();
    Write_Grid_File(grid, 1, 1, 1, cell, "t", bad, "P");
    EXPECT_TRUE(Err_Export.Err_Flag);
    EXPECT_EQ(Err_Export.message(), "Error opening the file: " + bad + ".pgrid");
    Write_Grid_File(grid, 1, 1, 1, cell, "t", (dir / "ok").string(), "P");
    EXPECT_FALSE(Err_Export.Err_Flag); // each writer starts afresh
    // 8e9 nodes need far more bytes than a 32-bit length can hold. The grid has one value, so the
    // refusal has to come before any node is read.
    Write_Vts_Grid(grid, 2000, 2000, 2000, cell, 0, 1, 0, 1, 0, 1, (dir / "huge").string());
    EXPECT_TRUE(Err_Export.Err_Flag);
    EXPECT_EQ(Err_Export.message(), "Grid too large for the file format: " + (dir / "huge").string() + ".vts");
    EXPECT_FALSE(fs::exists(dir / "huge.vts"));
    // Two nodes are asked for but one value is given, and the call is refused without leaving a
    // file.
    Write_Grid_File(grid, 2, 1, 1, cell, "t", (dir / "short").string(), "P");
    EXPECT_TRUE(Err_Export.Err_Flag);
    EXPECT_FALSE(fs::exists(dir / "short.pgrid"));
}

// python3-gemmi 0.5.7 reads this file back as UnitCell(5, 6, 7, 90, 101, 90), space group "P 1 21/c 1",
// elements Fe and O, and through the SCALE records the fractional positions within 1E-4.
TEST(ExportPdb, RecordsInStandardColumns) {
    const fs::path dir = scratch();
    const Cell_Type cell = cell_of({5, 6, 7}, {90, 101, 90});
    TSML_Atoms::Atom_List_Type list;
    TSML_Atoms::Allocate_Atom_List(2, list);
    list.Atoms[0].Chem_Symbol = "Fe";
    list.Atoms[0].X = {0.1f, 0.2f, 0.3f};
    // The record expected below still shows 1.00, so a writer that copied Occ would fail there.
    list.Atoms[0].Occ = 0.3f;
    list.Atoms[1].Chem_Symbol = "O";
    list.Atoms[1].X = {0, 0, 0};
    Write_PDB_File(cell, atoms_test::group_P21c(), list, (dir / "s").string());
    ASSERT_FALSE(Err_Export.Err_Flag);
    std::istringstream in(slurp(dir / "s.pdb"));
    std::vector<std::string> v;
    for (std::string l; std::getline(in, l);) v.push_back(l);
    // Eight header lines (TITLE, CRYST1, three ORIGX, three SCALE), four images of Fe in a general
    // position, two of O, which lies on an inversion centre, and END.
    ASSERT_EQ(v.size(), 8u + 4u + 2u + 1u);
    EXPECT_EQ(v[0], "TITLE     pdb (protein data bank) file generated by TESSERA");
    EXPECT_EQ(v[1], "CRYST1    5.000    6.000    7.000  90.00 101.00  90.00 P 1 21/c 1    4");
    EXPECT_EQ(v[2], "ORIGX1      1.000000  0.000000  0.000000        0.00000");
    EXPECT_EQ(v[5].substr(0, 10), "SCALE1    ");
    EXPECT_EQ(v[5].size(), 55u);
    EXPECT_EQ(v[7].substr(40), "        0.00000");
    // The second diagonal term of the SCALE matrix is 1/b = 1/6.
    EXPECT_EQ(v[6].substr(20, 10), "  0.166667");
    EXPECT_EQ(v[8].substr(0, 30), "ATOM      1   Fe              ");
    EXPECT_EQ(v[8].substr(54), "  1.00  0.00          Fe");
    // Serial numbers run on from one atom of the list to the next: O follows the four Fe records.
    EXPECT_EQ(v[12].substr(0, 16), "ATOM      5    O");
    EXPECT_EQ(v[12].substr(76), " O");
    EXPECT_EQ(v[14], "END");
}

// Mg at 2c of P 63/m m c: images at (2/3, 1/3, 3/4) from different operators are one record.
TEST(ExportPdb, SpecialPositionWithThirdsIsWrittenOnce) {
    const fs::path dir = scratch();
    TSML_Symmetry::SpaceGroup_Type g;
    TSML_Symmetry::Set_SpaceGroup("P 63/m m c", g);
    ASSERT_EQ(g.Multiplicity, 24);
    const Cell_Type cell = cell_of({3.2f, 3.2f, 5.2f}, {90, 90, 120});
    TSML_Atoms::Atom_List_Type list;
    TSML_Atoms::Allocate_Atom_List(1, list);
    list.Atoms[0].Chem_Symbol = "Mg";
    // Thirds are not exact in float, so images that should coincide can differ by rounding. The 24
    // operators must still reduce to two positions, which needs a comparison with a tolerance that
    // also holds across cell edges.
    list.Atoms[0].X = {1.0f / 3.0f, 2.0f / 3.0f, 0.25f};
    Write_PDB_File(cell, g, list, (dir / "mg").string());
    std::istringstream in(slurp(dir / "mg.pdb"));
    int atoms = 0;
    for (std::string l; std::getline(in, l);)
        if (l.rfind("ATOM", 0) == 0) ++atoms;
    EXPECT_EQ(atoms, 2);
}

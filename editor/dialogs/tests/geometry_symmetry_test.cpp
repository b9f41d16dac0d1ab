// The geometry dialog (resolution function and file, corrections, the immediate read of the file for
// a job made in the editor) and the symmetry dialog (the library's groups, user operators with their
// matrices, basis functions, the written lines read back) on the PbSO4 job.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "orvex/job_files.hpp"
#include "orvex/pattern_forms.hpp"
#include "orvex/symmetry_form.hpp"

using namespace orvex;
namespace fs = std::filesystem;

namespace {

struct Pbso4_Job {
    fs::path dir;
    Editor_Session s;
    Pbso4_Job() {
        std::string t = (fs::temp_directory_path() / "orvex-symm-XXXXXX").string();
        dir = ::mkdtemp(t.data());
        const fs::path ex = fs::path(TESSERA_SOURCE_DIR) / "examples" / "pbso4";
        for (const auto& e : fs::directory_iterator(ex)) fs::copy_file(e.path(), dir / e.path().filename());
        s.job = (dir / "pbso4").string();
        EXPECT_TRUE(Load_Control_File(s).ok);
    }
    ~Pbso4_Job() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    refine::Engine_State& st() { return *s.st; }
    void reload() { ASSERT_TRUE(Save_Control_File(s).ok); ASSERT_TRUE(Load_Control_File(s).ok); }
};

// Phase 1 made magnetic (Jbt 1) with three user operators of Pnma and `magmat` matrices each.
Symmetry_Form user_operators(refine::Engine_State& st, int magmat) {
    st.Ph.Jbt(1) = 1;
    Symmetry_Form f = Fill_Symmetry(st, 1, 1);
    f.mode = 2;
    Symmetry_Refill(f, st);
    f.nsym = 3;
    f.magmat = magmat;
    f.centric = true;
    f.laue_entry = 3;
    Symmetry_Counts_Changed(f);
    f.operators = {"x,y,z", "-x+1/2,-y,z+1/2", "-x,y+1/2,-z"};
    return f;
}

} // namespace

TEST(Geometry_Form, OpeningAndOk) {
    Pbso4_Job j;
    auto& st = j.st();
    Geometry_Form f = Fill_Geometry(st, 1);
    EXPECT_EQ(f.title, "Pattern Diffraction Geometry Information: Pattern1");
    EXPECT_EQ(f.geometry_option, 1);
    EXPECT_EQ(f.res_button, 1108);
    EXPECT_FALSE(f.irf_enabled);
    EXPECT_FALSE(f.tof_res_1298 || f.tof_res_1299); // a constant-wavelength pattern
    EXPECT_FALSE(f.absorption_enabled);
    EXPECT_FALSE(f.rpolarz_enabled);
    // A resolution function without a file name refuses OK and stores nothing, Ilo included.
    Geometry_Option_Changed(f, 4);
    EXPECT_EQ(f.label_1184, "Fraction of mosaic-crystal(transmission):");
    Geometry_Resolution_Chosen(f, 1295);
    EXPECT_TRUE(f.irf_enabled);
    const Apply_Result r = Apply_Geometry(f, st, false);
    EXPECT_TRUE(r.stay_open);
    EXPECT_EQ(r.messages, std::vector<std::string>{Irf_Name_Message});
    EXPECT_EQ(st.Pat.Ilo(1), 0);
    EXPECT_EQ(st.Pat.Res(1), 0);
    // Cancel after a geometry change stores nothing either: the form is simply dropped.
    // A file read from disk: OK names the file and does not read it.
    f.irf_file = "missing.irf";
    f.cthm = 0.5f;
    ASSERT_FALSE(Apply_Geometry(f, st, false).stay_open);
    EXPECT_EQ(st.Pat.Ilo(1), 2);
    EXPECT_EQ(st.Pat.Res(1), 1);
    EXPECT_EQ(st.Pat.Irf_File(1).trimmed(), "missing.irf");
    EXPECT_FLOAT_EQ(st.Pat.Cthm(1), 0.5f);
}

TEST(Geometry_Form, NewJobReadsTheResolutionFile) {
    Pbso4_Job j;
    auto& st = j.st();
    const fs::path irf = j.dir / "cw.irf";
    {
        std::ofstream o(irf);
        o << "Title of the file\n   WAVE 1.5406 1.5444 0.5\nPROF 5 0.3 0.1 0.2\n"
             "0.01 -0.02 0.03 0.04 0.05 0.06\n0.01 -0.02 0.03 0.04 0.05 0.06\n";
    }
    // A file the engine cannot open: its message with the name, nothing stored.
    Geometry_Form f = Fill_Geometry(st, 1);
    Geometry_Resolution_Chosen(f, 1295);
    f.irf_file = (j.dir / "none.irf").string();
    f.geometry_option = 4;
    Apply_Result r = Apply_Geometry(f, st, true);
    ASSERT_TRUE(r.stay_open);
    EXPECT_NE(r.messages.at(0).find("none.irf"), std::string::npos) << r.messages.at(0);
    EXPECT_EQ(st.Pat.Res(1), 0);
    EXPECT_EQ(st.Pat.Ilo(1), 0);
    // A readable one: read at once, the listed profile slots cleared.
    f.irf_file = irf.string();
    r = Apply_Geometry(f, st, true);
    ASSERT_FALSE(r.stay_open) << (r.messages.empty() ? "" : r.messages[0]);
    EXPECT_EQ(st.Pat.Res(1), 1);
    EXPECT_FLOAT_EQ(st.Pat.Lambda1_2(1, 1), 1.5406f);
    EXPECT_FLOAT_EQ(st.PP.Prof_Par(1, 3, 1), 0.0f); // U
    EXPECT_FLOAT_EQ(st.PP.Prof_Mult(1, 3, 1), 0.0f);
}

// Multiplicity and centrosymmetry of the library's groups against python3-spglib 2.0.2: the number
// of operations of get_symmetry_from_database for the Hall number whose get_spacegroup_type gives the
// symbol, and whether -1 is among its rotations.
TEST(Symmetry_Form, GroupsAgreeWithSpglib) {
    struct Row {
        const char* symbol;
        int multiplicity;
        bool centric;
    };
    const Row rows[] = {
        {"P 1", 1, false},         // Hall number 1: P 1
        {"P -1", 2, true},         // Hall number 2: -P 1
        {"P 21/c", 4, true},       // Hall number 81: -P 2ybc
        {"C 2/c", 8, true},        // Hall number 90: -C 2yc
        {"P n m a", 8, true},      // Hall number 292: -P 2ac 2n
        {"P b c a", 8, true},      // Hall number 290: -P 2ac 2ab
        {"C m c m", 16, true},     // Hall number 298: -C 2c 2
        {"I 41/a m d", 32, true},  // Hall number 426: I 4bw 2bw -1bw
        {"P 42/m n m", 16, true},  // Hall number 419: -P 4n 2n
        {"P 4/m m m", 16, true},   // Hall number 400: -P 4 2
        {"I 4/m", 16, true},       // Hall number 363: -I 4
        {"R -3 m", 36, true},      // Hall number 458: -R 3 2"
        {"R 3 c", 18, false},      // Hall number 452: R 3 -2"c
        {"P -3 m 1", 12, true},    // Hall number 456: -P 3 2"
        {"P 63/m m c", 24, true},  // Hall number 488: -P 6c 2c
        {"P 6/m", 12, true},       // Hall number 469: -P 6
        {"F m -3 m", 192, true},   // Hall number 523: -F 4 2 3
        {"I a -3 d", 96, true},    // Hall number 530: -I 4bd 2c 3
        {"P m -3 m", 48, true},    // Hall number 517: -P 4 2 3
        {"F d -3 m", 192, true},   // Hall number 525: F 4d 2 3 -1d
        {"P 21 21 21", 4, false},  // Hall number 115: P 2ac 2ab
        {"I m m a", 16, true},     // Hall number 343: -I 2b 2
        {"P 43 21 2", 8, false},   // Hall number 373: P 4nw 2abw
        {"F d d 2", 16, false},    // Hall number 212: F 2 -2d
    };
    Pbso4_Job j;
    for (const Row& r : rows) {
        j.st().Ph.Phase_SpG(1) = r.symbol;
        Symmetry_Form f = Fill_Symmetry(j.st(), 1, 0);
        EXPECT_EQ(f.message, "") << r.symbol;
        EXPECT_EQ(f.nsym, r.multiplicity) << r.symbol;
        EXPECT_EQ(f.centric, r.centric) << r.symbol;
        ASSERT_FALSE(Apply_Symmetry(f, j.st()).stay_open) << r.symbol;
        EXPECT_EQ(j.st().Ph.Cen(1) == 2, f.centric) << r.symbol;
    }
}

TEST(Symmetry_Form, GeneratedPnma) {
    Pbso4_Job j;
    auto& st = j.st();
    Symmetry_Form f = Fill_Symmetry(st, 1, 0);
    EXPECT_EQ(f.symbol, "P n m a");
    EXPECT_EQ(f.mode, 1);
    EXPECT_TRUE(f.auto_button);
    EXPECT_EQ(f.nsym, 8);
    EXPECT_TRUE(f.centric);
    EXPECT_EQ(f.laue_entry, 3); // mmm
    ASSERT_EQ(f.operators.size(), 4u);
    EXPECT_EQ(f.operators[0], "x,y,z");
    EXPECT_EQ(Operator_Rows(int(f.operators.size())), 2);
    ASSERT_FALSE(Apply_Symmetry(f, st).stay_open);
    EXPECT_EQ(st.Ph.Nsym(1), 4);
    EXPECT_EQ(st.Ph.Cen(1), 2);
    // A symbol the library rejects: its message, nothing stored.
    f.symbol = "Q 9 z";
    const Apply_Result r = Apply_Symmetry(f, st);
    EXPECT_TRUE(r.stay_open);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_FALSE(r.messages[0].empty());
    EXPECT_EQ(st.Ph.Phase_SpG(1).trimmed(), "P n m a");
    // Profile matching: a retyped symbol in lower case keeps Irf; another group resets it.
    st.PP.Irf(1, 1) = 2;
    f = Fill_Symmetry(st, 1, 2);
    f.symbol = "p n m a";
    Apply_Symmetry(f, st);
    EXPECT_EQ(st.PP.Irf(1, 1), 2);
    f = Fill_Symmetry(st, 1, 2);
    f.symbol = "P 21/c";
    Apply_Symmetry(f, st);
    EXPECT_EQ(st.PP.Irf(1, 1), 0);
    EXPECT_EQ(Laue_Entry_Of_Library(15), 13);
    EXPECT_EQ(Laue_Entry_Of_Library(16), 14);
}

TEST(Symmetry_Form, UserOperatorsWithMagneticMatricesReadBack) {
    Pbso4_Job j;
    auto& st = j.st();
    Symmetry_Form f = user_operators(st, 2);
    EXPECT_TRUE(f.tab_matrices);
    EXPECT_FALSE(f.auto_button);
    ASSERT_EQ(f.magnetic.size(), 6u);
    for (std::size_t k = 0; k < 6; ++k) f.magnetic[k] = {k % 2 ? "-u,-v,w" : "u,v,w", 0.5f * float(k % 2)};
    // An empty matrix value refuses OK and stores nothing.
    auto broken = f;
    broken.magnetic[3].value.reset();
    EXPECT_TRUE(Apply_Symmetry(broken, st).stay_open);
    EXPECT_EQ(st.Ph.Isy(1), 0);
    ASSERT_FALSE(Apply_Symmetry(f, st).stay_open);
    ASSERT_EQ(st.Ph.N_Symm_Text(1), 9);
    EXPECT_EQ(st.Ph.Symm_Text(1, 1).trimmed(), "SYMM x,y,z");
    EXPECT_EQ(st.Ph.Symm_Text(1, 2).trimmed(), "MSYM u,v,w, 0.000");
    EXPECT_EQ(st.Ph.Symm_Text(1, 3).trimmed(), "MSYM -u,-v,w, 0.500");
    EXPECT_EQ(st.Ph.Symm_Text(1, 4).trimmed(), "SYMM -x+1/2,-y,z+1/2");
    EXPECT_EQ(st.Ph.Isy(1), -1);
    EXPECT_EQ(st.Ph.Cen(1), 2);
    j.reload();
    EXPECT_EQ(st.Ph.Isy(1), -1);
    EXPECT_EQ(st.Ph.Nsym(1), 3);
    EXPECT_EQ(st.Ph.MagMat(1), 2);
    const Symmetry_Form g = Fill_Symmetry(st, 1, 1);
    EXPECT_EQ(g.operators, f.operators);
    ASSERT_EQ(g.magnetic.size(), 6u);
    EXPECT_EQ(g.magnetic[3].text, "-u,-v,w");
    EXPECT_FLOAT_EQ(*g.magnetic[3].value, 0.5f);
}

TEST(Symmetry_Form, RealBasisFunctions) {
    Pbso4_Job j;
    auto& st = j.st();
    Symmetry_Form f = Fill_Symmetry(st, 1, 1);
    f.mode = 3;
    Symmetry_Refill(f, st);
    EXPECT_TRUE(f.tab_irreps);
    EXPECT_FALSE(f.tab_matrices); // |Jbt| 1
    f.nsym = 2;
    f.ireps = 2;
    f.nbas = 2;
    Symmetry_Counts_Changed(f);
    ASSERT_EQ(f.basis.size(), 8u);
    f.operators = {"x,y,z", "-x,-y,z"};
    for (std::size_t k = 0; k < 8; k += 2) f.basis[k] = "1 0 0 0 1 0 " + std::to_string(k);
    f.indicators = {1, 2};
    ASSERT_FALSE(Apply_Symmetry(f, st).stay_open);
    ASSERT_EQ(st.Ph.N_Symm_Text(1), 6);
    EXPECT_EQ(st.Ph.Symm_Text(1, 2).trimmed(), "BASR 1 0 0 0 1 0 0");
    EXPECT_EQ(st.Ph.Symm_Text(1, 3).trimmed(), "BASR 1 0 0 0 1 0 2");
    EXPECT_EQ(st.Ph.Symm_Text(1, 6).trimmed(), "BASR 1 0 0 0 1 0 6");
    EXPECT_EQ(st.Ph.Isy(1), -2);
    EXPECT_EQ(st.Ph.Ci_Imag(2, 1), 1);
    // The same mode again keeps a +2 of the file.
    st.Ph.Isy(1) = 2;
    Apply_Symmetry(f, st);
    EXPECT_EQ(st.Ph.Isy(1), 2);
}

TEST(Scattering_Form, TypedAndTabulatedSets) {
    Pbso4_Job j;
    auto& st = j.st();
    Scattering_Form f = Fill_Scattering_Sets(st, 1);
    EXPECT_EQ(f.title, "User given Scattering Sets: Pattern1");
    EXPECT_EQ(f.total, 0);
    // A kind-1 set (Df', Df'' and seven coefficients) and a kind-2 set on the X-ray pattern.
    f.typed_on = true;
    f.typed = {{"Pb", "-4.0", "8.5", "1", "2", "3", "4", "5", "6", "7", "", ""}, {"S", "0.3", "0.5"}};
    ASSERT_FALSE(Apply_Scattering_Sets(f, st).stay_open);
    j.reload();
    EXPECT_EQ(st.Pat.Nsc(1), 2);
    f = Fill_Scattering_Sets(st, 1);
    ASSERT_EQ(f.typed.size(), 2u);
    EXPECT_EQ(f.typed[0][0], "Pb");
    EXPECT_EQ(f.typed[0][9], "7.00000");
    EXPECT_EQ(f.typed[0][10], "");
    EXPECT_EQ(f.typed[1][2], "0.50000");
    EXPECT_EQ(f.typed[1][3], "");
    // Rows of the wrong shape, a set without points, too many sets, a table beside coefficient rows:
    // refused, nothing stored.
    struct Bad {
        std::vector<std::array<std::string, 12>> typed;
        std::vector<std::array<std::string, 5>> table;
    };
    const Bad bad[] = {
        {{{"Pb", "1", "2", "3", "4"}}, {}},
        {{{"Pb", "x", "2"}}, {}},
        {{}, {{"O", "0.1", "0.2", "", ""}}},
        {{{"Pb", "-4.0", "8.5", "1", "2", "3", "4", "5", "6", "7"}}, {{"O", "0.1", "0.2", "0.0", "8.0"}}},
        {std::vector<std::array<std::string, 12>>(17, {"S", "0.3", "0.5"}), {}},
        {{{"S", "0.3"}}, {}}, // a scattering length on an X-ray pattern
        {{{"S", "0.3", "0.5", "1", "2", "0", "4", "5", "6", "7", "8", "9"}}, {}}, // would read back as a table
    };
    for (const Bad& b : bad) {
        Scattering_Form g = f;
        g.typed = b.typed;
        g.table = b.table;
        g.typed_on = !b.typed.empty();
        g.tabulated_on = !b.table.empty();
        EXPECT_TRUE(Apply_Scattering_Sets(g, st).stay_open) << b.typed.size() << " " << b.table.size();
        EXPECT_EQ(st.Pat.Nsc(1), 2);
    }
    // A tabulated set with three points beside a kind-2 set: Nsc -2, read back the same.
    f.typed = {{"S", "0.3", "0.5"}};
    f.table = {{"O", "0.1", "0.2", "0.0", "8.0"}, {"", "", "", "0.25", "6.5"}, {"", "", "", "0.5", "4.0"}};
    f.tabulated_on = true;
    ASSERT_FALSE(Apply_Scattering_Sets(f, st).stay_open);
    j.reload();
    EXPECT_EQ(st.Pat.Nsc(1), -2);
    EXPECT_EQ(st.Pat.Scat_Npts(2, 1), 3);
    f = Fill_Scattering_Sets(st, 1);
    EXPECT_EQ(f.tabulated_sets, 1);
    ASSERT_EQ(f.table.size(), 3u);
    EXPECT_EQ(f.table[2][3], "0.50000");
    EXPECT_EQ(f.table[0][0], "o"); // the reader keeps an X-ray set's name in lower case
}

TEST(Scattering_Form, NeutronLengths) {
    Pbso4_Job j;
    auto& st = j.st();
    st.Pat.Job(1) = 1;
    Scattering_Form f = Fill_Scattering_Sets(st, 1);
    f.typed_on = true;
    f.typed = {{"Pb", "0.9405"}, {"S", "0.2847"}};
    ASSERT_FALSE(Apply_Scattering_Sets(f, st).stay_open);
    EXPECT_EQ(st.Pat.Nsc(1), 2);
    EXPECT_EQ(st.Pat.Scat_Type(2, 1), 0);
    f = Fill_Scattering_Sets(st, 1);
    ASSERT_EQ(f.typed.size(), 2u);
    EXPECT_EQ(f.typed[1][1], "0.28470");
    EXPECT_EQ(f.typed[1][2], "");
}

TEST(Symmetry_Form, TimeReversalFlags) {
    Pbso4_Job j;
    auto& st = j.st();
    st.Ph.Jbt(1) = 10;
    st.Ph.Mag_Sym_Follows(1) = 1;
    for (int i = 1; i <= 5; ++i) st.Ph.Time_Rev(1, i) = i == 2 ? -1 : 1;
    Symmetry_Form f = Fill_Symmetry(st, 1, 10);
    ASSERT_TRUE(f.time_reversal);
    ASSERT_EQ(f.reversed.size(), 4u);
    EXPECT_TRUE(f.reversed[1]);
    EXPECT_FALSE(f.inversion_reversed);
    f.reversed = {false, false, true, false};
    f.inversion_reversed = true;
    ASSERT_FALSE(Apply_Symmetry(f, st).stay_open);
    j.reload();
    EXPECT_EQ(st.Ph.Time_Rev(1, 2), 1);
    EXPECT_EQ(st.Ph.Time_Rev(1, 3), -1);
    EXPECT_EQ(st.Ph.Time_Rev(1, 5), -1); // the inversion, after the four operators
    // Without the magnetic symmetry following, no flags are shown or stored.
    st.Ph.Mag_Sym_Follows(1) = 0;
    EXPECT_FALSE(Fill_Symmetry(st, 1, 10).time_reversal);
}

// A resolution kind or correction the page has no button for (Res 8, the width table; a Cor or Nor
// outside the buttons) opens with no button chosen, the file's name shown, and OK keeps all of it.
TEST(Geometry_Form, ValuesWithoutAButtonAreKept) {
    struct Case {
        int res, cor, nor;
        const char* file;
    };
    for (const Case c : {Case{8, 0, 0, "pb8.irf"}, Case{1, 3, 0, "inst.irf"}, Case{0, 0, 4, ""}}) {
        Pbso4_Job j;
        auto& st = j.st();
        st.Pat.Res(1) = c.res;
        st.Pat.Cor(1) = c.cor;
        st.Pat.Nor(1) = c.nor;
        st.Pat.Irf_File(1) = c.file;
        const Geometry_Form f = Fill_Geometry(st, 1);
        EXPECT_EQ(f.res_button == 0, c.res == 8) << c.res;
        EXPECT_EQ(f.cor_button == 0, c.cor == 3) << c.cor;
        EXPECT_EQ(f.nor_button == 0, c.nor == 4) << c.nor;
        EXPECT_EQ(f.irf_enabled, c.res != 0);
        EXPECT_EQ(f.irf_file, c.res != 0 ? c.file : "");
        ASSERT_FALSE(Apply_Geometry(f, st, false).stay_open) << c.res;
        EXPECT_EQ(st.Pat.Res(1), c.res);
        EXPECT_EQ(st.Pat.Cor(1), c.cor);
        EXPECT_EQ(st.Pat.Nor(1), c.nor);
        EXPECT_EQ(st.Pat.Irf_File(1).trimmed(), c.file);
    }
}

// The phase of a magnetic matrix keeps the digits it was written with (1/16 is 0.0625, not 0.062; the
// shipped jobs' 0.0 stays 0.0), read from the file and written again; a value typed over it is written
// with the decimals that give it back.
TEST(Symmetry_Form, MatrixPhasesKeepTheirDigits) {
    Pbso4_Job j;
    auto& st = j.st();
    Symmetry_Form f = user_operators(st, 1);
    f.magnetic = {{"u,v,w", 0.0625f, "0.0625"}, {"-u,-v,w", -0.1875f, "-0.1875"}, {"u,-v,w", 0.0f, "0.0"}};
    ASSERT_FALSE(Apply_Symmetry(f, st).stay_open);
    const std::vector<std::string> lines = {"SYMM x,y,z", "MSYM u,v,w,0.0625", "SYMM -x+1/2,-y,z+1/2",
                                            "MSYM -u,-v,w,-0.1875", "SYMM -x,y+1/2,-z", "MSYM u,-v,w,0.0"};
    auto written = [&] {
        std::vector<std::string> v;
        for (int k = 1; k <= st.Ph.N_Symm_Text(1); ++k) v.push_back(st.Ph.Symm_Text(1, k).trimmed());
        return v;
    };
    EXPECT_EQ(written(), lines);
    // Saved, read again and left with OK: the same lines.
    j.reload();
    Symmetry_Form g = Fill_Symmetry(st, 1, 1);
    ASSERT_EQ(g.magnetic.size(), 3u);
    EXPECT_EQ(g.magnetic[1].value_text, "-0.1875");
    ASSERT_FALSE(Apply_Symmetry(g, st).stay_open);
    EXPECT_EQ(written(), lines);
    // Typed values: their own decimals.
    g.magnetic[0].value = 0.06251f;
    g.magnetic[2].value = 0.5f;
    ASSERT_FALSE(Apply_Symmetry(g, st).stay_open);
    EXPECT_EQ(st.Ph.Symm_Text(1, 2).trimmed(), "MSYM u,v,w,0.06251");
    EXPECT_EQ(st.Ph.Symm_Text(1, 6).trimmed(), "MSYM u,-v,w, 0.500");
}

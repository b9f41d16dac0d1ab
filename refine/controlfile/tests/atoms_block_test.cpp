// The atom block: crystal atom lines, form-factor lines and SASH objects read and written back,
// the dispatch by phase kind, the counts, the warnings and the comment text.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "refine/controlfile/atom_lines.hpp"
#include "refine/controlfile/blocks.hpp"
#include "refine/setup/structure_file.hpp"
#include "structfiles/structfile_error.hpp"
#include "symmetry/construction.hpp"

using namespace refine;
using TSML_Text_Tools::FindFMT_Status;

namespace {

Refinement_Dims small_dims() {
    Refinement_Dims d;
    d.NPATT = 2;
    d.NPHT = 4;
    d.NATS = 12;
    d.MPAR = 120;
    d.NCONST = 10;
    d.N_EQ = 8;
    return d;
}

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(TESSERA_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Phase { int jbt = 0; int nat = 0; };

std::unique_ptr<Engine_State> state_with(std::initializer_list<Phase> phases, Refinement_Dims d = small_dims()) {
    auto st = Make_Engine_State(d);
    int p = 0;
    for (const auto& ph : phases) {
        ++p;
        st->Ph.Jbt(p) = ph.jbt;
        st->Ph.Nat(p) = ph.nat;
    }
    return st;
}

// Read the atom block of phase p from the text; false keeps the failure in FindFMT_Status.
bool read_block(Engine_State& st, const std::string& text, int p, Capture_Messages* cap = nullptr,
                const std::string& name = {}) {
    if (cap) st.Msg = cap->iface();
    auto src = Line_Source::From_Text(text, name);
    Pcr_Reader r(st, src);
    return Read_Atoms_Block(r, p, st.Ph.Nat(p));
}

std::string write_block(const Engine_State& st, int p) {
    Pcr_Writer w(st);
    Write_Atoms_Block(w, p);
    return w.out;
}

std::string messages() {
    std::string s;
    for (int i = 0; i < FindFMT_Status.Mess_Count; ++i) s += Tessera::trim(FindFMT_Status.Mess_Lines[i].str()) + "\n";
    return s;
}

} // namespace

// Lines -> state -> lines -> state: the fixtures (written by gfortran with the writer's layouts) come
// back byte for byte, and the second read gives the same state.
TEST(AtomsBlock, FixturesRoundTripByteForByte) {
    for (const char* name : {"pbso4_atoms.pcr", "sash_atoms.pcr"}) {
        const std::string text = fixture(name);
        const int nat = name[0] == 'p' ? 5 : 4;
        auto a = state_with({{0, nat}});
        a->Ph.Atom_Mode(1) = 1;
        ASSERT_TRUE(read_block(*a, text, 1)) << name << "\n" << messages();
        const std::string out = write_block(*a, 1);
        EXPECT_EQ(out, text) << name;
        auto b = state_with({{0, nat}});
        b->Ph.Atom_Mode(1) = 1;
        ASSERT_TRUE(read_block(*b, out, 1)) << messages();
        EXPECT_TRUE(Differing_Stores(*a, *b).empty());
        EXPECT_EQ(write_block(*b, 1), out);
    }
}

TEST(AtomsBlock, PbSO4ValuesAndCodewords) {
    auto st = state_with({{0, 5}});
    ASSERT_TRUE(read_block(*st, fixture("pbso4_atoms.pcr"), 1)) << messages();
    const auto& at = st->At;
    EXPECT_EQ(at.Atom_Label(1).str(), "Pb    ");
    EXPECT_EQ(at.Atom_Typ(1).str(), "PB  ");
    EXPECT_FLOAT_EQ(at.Atom_Par(1, 1), 0.1882f);
    EXPECT_FLOAT_EQ(at.Atom_Par(1, 4), 0.78957f);
    EXPECT_FLOAT_EQ(at.Atom_Par(1, 5), 0.5f);
    EXPECT_FLOAT_EQ(at.Atom_Mult(1, 1), 21.f);
    EXPECT_FLOAT_EQ(at.Atom_Mult(1, 4), 41.f);
    EXPECT_EQ(at.Atom_Text(1).trimmed(), "#  CONN Pb O 3.0");
    EXPECT_TRUE(at.Atom_Text(2).blank());
    EXPECT_EQ(at.N_t(3), 2);
    EXPECT_FLOAT_EQ(at.Atom_Par(3, 17), 0.00021f);
    EXPECT_FLOAT_EQ(at.Atom_Mult(3, 17), 131.f);
    EXPECT_FLOAT_EQ(at.Atom_Par(5, 2), 0.026f);
    EXPECT_FLOAT_EQ(at.Atom_Par(5, 5), 1.0f);
    EXPECT_EQ(at.Atom_Code(1, 1), 0); // numbers come with the codes, not with the reader
}

TEST(AtomsBlock, SashObjectsAndFormFactors) {
    auto st = state_with({{0, 4}});
    ASSERT_TRUE(read_block(*st, fixture("sash_atoms.pcr"), 1)) << messages();
    const auto& at = st->At;
    ASSERT_EQ(st->Rec.NSASH, 2);
    EXPECT_EQ(at.Spc(1), 1);
    EXPECT_EQ(at.Spc(2), 2);
    const auto& y = st->Rec.Sash_Object[0];
    EXPECT_EQ(y.Kind.str(), "ylmp");
    EXPECT_EQ(y.N_Terms, 3);
    EXPECT_EQ(y.Terms[1], (std::array<int, 3>{2, 2, -1}));
    EXPECT_EQ(y.Rot[1][1], 1.f);
    const auto& k = st->Rec.Sash_Object[1];
    EXPECT_EQ(k.Kind.str(), "klj ");
    EXPECT_EQ(k.N_Terms, 12);
    EXPECT_EQ(k.Terms[11], (std::array<int, 3>{12, 3, 0}));
    EXPECT_EQ(k.Rot[2][2], 0.5f); // a sum of 1.5 is kept
    EXPECT_FLOAT_EQ(at.Atom_Par(1, 20), 0.25f);
    EXPECT_FLOAT_EQ(at.Atom_Mult(1, 20), 191.f);
    EXPECT_FLOAT_EQ(at.Atom_Mult(1, 32), -201.f);
    EXPECT_FLOAT_EQ(at.Atom_Par(2, 15), 0.003f); // N_t 5: betas after the object
    EXPECT_FLOAT_EQ(at.Atom_Mult(2, 13), 221.f);
    EXPECT_FLOAT_EQ(at.Atom_Par(3, 25), 1.2364f); // N_t -4: form factors, no betas
    EXPECT_EQ(at.N_t(4), 3);
    EXPECT_EQ(at.In_Fin(4, 1), 2);
    EXPECT_EQ(at.In_Fin(4, 2), 1);
}

// Negative N_t: betas are read for 2 and 5 only, form factors for -4 and -5 too; the writer writes
// exactly those lines, so the file reads back (a writer testing |N_t| adds beta lines nobody reads).
TEST(AtomsBlock, NegativeTypesWriteWhatIsRead) {
    auto st = state_with({{0, 3}});
    const std::string zeros7 = "0 0 0 0 0 0 0\n";
    const std::string text = "A A 0.1 0 0 0 1 0 0 -2 0\n0 0 0 0 0\n"
                             "B B 0.2 0 0 0 1 0 0 -5 0\n0 0 0 0 0\n1 2 3 4 5 6 7\n" + zeros7 + zeros7 + zeros7 +
                             "C C 0.3 0 0 0 1 0 0 5 0\n0 0 0 0 0\n" + zeros7 + zeros7 + zeros7 + zeros7 +
                             "0.01 0.02 0.03 0 0 0\n0 0 0 0 0 0\n";
    ASSERT_TRUE(read_block(*st, text, 1)) << messages();
    EXPECT_FLOAT_EQ(st->At.Atom_Par(2, 21), 3.f);
    EXPECT_FLOAT_EQ(st->At.Atom_Par(3, 15), 0.03f);
    const std::string out = write_block(*st, 1);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1 + 2 + 7 + 9);
    auto back = state_with({{0, 3}});
    ASSERT_TRUE(read_block(*back, out, 1)) << messages();
    EXPECT_TRUE(Differing_Stores(*st, *back).empty());
}

// An object without terms still gets an index line that reads as data, so the atom after it is
// not taken for the index line.
TEST(AtomsBlock, SashWithoutTermsRoundTrips) {
    auto st = state_with({{0, 2}});
    const std::string z = "0 0 0 0 0 0 0\n";
    const std::string text = "Ob SASH 0 0 0 0 1 0 0 4 0\n0 0 0 0 0\n" + z + z + z + z + "klj 0 1 0 0 0 1 0 0 0 1\n0\n" +
                             "Zn ZN 0.5 0.5 0.5 1 1\n0 0 0 0 0\n";
    ASSERT_TRUE(read_block(*st, text, 1)) << messages();
    const std::string out = write_block(*st, 1);
    EXPECT_NE(out.find("klj   0  1.0000"), std::string::npos) << out;
    auto back = state_with({{0, 2}});
    ASSERT_TRUE(read_block(*back, out, 1)) << messages() << out;
    EXPECT_TRUE(Differing_Stores(*st, *back).empty());
    EXPECT_EQ(back->At.Atom_Label(2).trimmed(), "Zn");
}

TEST(AtomsBlock, SashOrientationKindAndTermChecks) {
    struct Case {
        const char* object;
        const char* index;
        bool ok;
        const char* first_message;
    };
    const Case cases[] = {
        {"ylmp  1  0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0", "2 0 1", true, ""},
        {"YLMP  1  0.3 0.0 0.0 0.0 0.3 0.0 0.0 0.0 0.3", "2 0 1", true, ""},
        {"ylm   1", "2 0 1", false, "Error in the type of SASH! allowed types: ylmp or klj !"},
        {"klj  13", "0 1", false, "Too many SASH terms (13), maximum 12"},
        {"klj  -1", "0 1", false, "Invalid number of SASH terms (-1), minimum 0"},
    };
    for (const auto& c : cases) {
        auto st = state_with({{0, 1}});
        const std::string text = "Ob  SASH 0 0 0 0 1 0 0 4 0\n0 0 0 0 0\n1 2 3 4 5 6 7\n0 0 0 0 0 0 0\n"
                                 "0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n" +
                                 std::string(c.object) + "\n" + c.index + "\n";
        EXPECT_EQ(read_block(*st, text, 1), c.ok) << c.object;
        if (!c.ok) {
            EXPECT_EQ(FindFMT_Status.Err_Code, 100);
            EXPECT_EQ(Tessera::trim(FindFMT_Status.Mess_Lines[0].str()), std::string(" ") + c.first_message);
            EXPECT_EQ(Tessera::trim(FindFMT_Status.Mess_Lines[1].str()),
                      " => Please check your input file at line:      7 !");
            continue;
        }
        const auto& o = st->Rec.Sash_Object[0];
        EXPECT_EQ(o.Kind.str(), "ylmp");
        // A sum below 1 gives the unit diagonal, the other elements as read.
        EXPECT_EQ(o.Rot[0][0], 1.f);
        EXPECT_EQ(o.Rot[2][2], 1.f);
        EXPECT_EQ(o.Rot[0][1], 0.f);
    }
}

// Orders the harmonic tables do not hold are refused at the index line, never left to contribute
// nothing in silence.
TEST(AtomsBlock, SashTermsWithoutAHarmonicAreRefused) {
    const std::pair<const char*, const char*> cases[][1] = {
        {{"ylmp  2\n2 0 1  2 3 1", "SASH term 2 (2,3) has no real spherical harmonic in the tables"}},
        {{"klj   2\n4 1  5 1", "SASH term 2 (5,1) has no cubic harmonic in the tables"}},
        {{"ylmp  1\n21 0 1", "SASH term 1 (21,0) has no real spherical harmonic in the tables"}},
    };
    for (const auto& c : cases) {
        auto st = state_with({{0, 1}});
        const std::string text = "Ob  SASH 0 0 0 0 1 0 0 4 0\n0 0 0 0 0\n1 2 3 4 5 6 7\n0 0 0 0 0 0 0\n"
                                 "0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n" +
                                 std::string(c[0].first) + "\n";
        EXPECT_FALSE(read_block(*st, text, 1, nullptr, "sash.pcr")) << c[0].first;
        EXPECT_EQ(Tessera::trim(FindFMT_Status.Mess_Lines[0].str()), std::string(" ") + c[0].second);
        EXPECT_EQ(Tessera::trim(FindFMT_Status.Mess_Lines[1].str()), " => Please check your input file at line:      8 !");
    }
}

TEST(AtomsBlock, ShortLinesCommentsAndProfileMatching) {
    // Only x y z B Occ: In, Fin, N_t and Spc read as 0; comments between lines are counted.
    auto st = state_with({{2, 2}});
    const std::string text = "! atoms\nPb PB 0.1 0.2 0.3 0.5 1.0\n  21.0 31.0 0 0 0\n"
                             "Fe FE 0.1 0.2 0.3 0.5 1.0 0 0 2 3  # conn fe+3 o-2 2.1\n1 2 3 4 5\n"
                             "0.01 0.02 0.03 0 0 0\n11 12 13 14 15 16\n";
    ASSERT_TRUE(read_block(*st, text, 1)) << messages();
    const auto& at = st->At;
    EXPECT_EQ(at.N_t(1), 0);
    EXPECT_EQ(at.Spc(1), 0);
    EXPECT_EQ(at.Spc(2), 3);
    // Profile matching with fixed scale: every codeword 0, written 0.00.
    for (int u = 1; u <= 2; ++u)
        for (int c = 1; c <= 64; ++c) EXPECT_EQ(at.Atom_Mult(u, c), 0.f);
    EXPECT_EQ(at.Atom_Text(2).trimmed(), "# conn Fe   O   2.1");
    EXPECT_NE(write_block(*st, 1).find("\n                  0.00     0.00     0.00     0.00      0.00\n"),
              std::string::npos);
}

TEST(AtomsBlock, PhasesWithoutAtomBlockAndOffsets) {
    // |Jbt| 3, and |Jbt| 2 without atoms: nothing is read, nothing written.
    for (int jbt : {3, -3, 2, -2}) {
        auto st = state_with({{jbt, std::abs(jbt) == 3 ? 2 : 0}});
        const std::string text = "profile line\n";
        auto src = Line_Source::From_Text(text);
        Pcr_Reader r(*st, src);
        ASSERT_TRUE(Read_Atoms_Block(r, 1, st->Ph.Nat(1)));
        EXPECT_EQ(src.line_count(), 0) << jbt;
        EXPECT_TRUE(write_block(*st, 1).empty()) << jbt;
    }
    // Atom j of phase k sits after the atoms of the phases before it.
    auto st = state_with({{0, 2}, {3, 1}, {0, 1}});
    EXPECT_EQ(Atom_Offset(st->Ph, 3), 3);
    ASSERT_TRUE(read_block(*st, "Zn ZN 0.5 0.5 0.5 1 1\n0 0 0 0 0\n", 3)) << messages();
    EXPECT_EQ(st->At.Atom_Label(4).trimmed(), "Zn");
    EXPECT_TRUE(st->At.Atom_Label(1).blank());
    const std::string out = write_block(*st, 3);
    EXPECT_NE(out.find("Zn     ZN      0.50000"), std::string::npos);
}

TEST(AtomsBlock, AtomTotalCheckedBeforeAnyWrite) {
    struct Case { int nat1, nat2; bool ok; const char* message; };
    const Case cases[] = {
        {8, 4, true, ""},
        {8, 5, false, " Too many atoms (13), maximum 12 in phase 2"},
        {0, -1, false, " Invalid number of atoms (-1), minimum 0 in phase 2"},
    };
    for (const auto& c : cases) {
        auto st = state_with({{0, c.nat1}, {0, c.nat2}});
        std::string text = "! header of phase 2\n";
        for (int j = 0; j < std::max(c.nat2, 0); ++j) text += "Cu CU 0 0 0 0 1\n0 0 0 0 0\n";
        const bool ok = read_block(*st, text, 2, nullptr, "cu.pcr");
        EXPECT_EQ(ok, c.ok) << c.nat2;
        if (c.ok) continue;
        EXPECT_EQ(FindFMT_Status.Err_Code, 100);
        EXPECT_EQ(Tessera::trim(FindFMT_Status.Mess_Lines[0].str()), c.message);
        EXPECT_EQ(Tessera::trim(FindFMT_Status.Mess_Lines[1].str()), " => Please check the file cu.pcr at line:      0 !");
        EXPECT_TRUE(st->At.Atom_Label(12).blank()); // nothing stored past the limit
    }
    // The header reader can name the line of the count itself.
    auto st = state_with({{0, 12}, {0, 1}});
    auto src = Line_Source::From_Text("");
    Pcr_Reader r(*st, src);
    EXPECT_FALSE(Check_Atom_Count(r, 2, 1, 41));
    EXPECT_EQ(Tessera::trim(FindFMT_Status.Mess_Lines[1].str()), " => Please check your input file at line:     41 !");
}

TEST(AtomsBlock, UnreadableLinesAndEndOfFileNameTheLine) {
    auto st = state_with({{0, 2}});
    // Line 5 (after a comment line) holds a letter in a codeword field.
    const std::string bad = "Pb PB 0.1 0.2 0.3 0.5 1.0\n0 0 0 0 0\n! next\nO O 0 0 0 0 1\n0 x 0 0 0\n";
    EXPECT_FALSE(read_block(*st, bad, 1));
    EXPECT_NE(FindFMT_Status.Err_Code, 0);
    EXPECT_NE(messages().find("line:      5"), std::string::npos) << messages();

    auto st2 = state_with({{0, 2}});
    EXPECT_FALSE(read_block(*st2, "Pb PB 0.1 0.2 0.3 0.5 1.0\n0 0 0 0 0\nO O 0 0 0 0 1\n", 1, nullptr, "eof.pcr"));
    EXPECT_EQ(FindFMT_Status.Err_Code, -1);
    EXPECT_NE(messages().find("eof.pcr after line 3"), std::string::npos) << messages();
    EXPECT_NE(messages().find("atom block of phase 1"), std::string::npos) << messages();
}

TEST(AtomsBlock, LaterFamiliesStopNamingTheBlock) {
    // A rigid-group phase reads its free atom's line and code line, and names the file at the end.
    {
        auto st = state_with({{4, 1}});
        EXPECT_TRUE(read_block(*st, "! atoms\nFe MFE3 0 0 0 0 1 1 0 0 0\n 0 0 0 0 0\n", 1, nullptr, "mag.pcr"))
            << messages();
        auto st2 = state_with({{4, 1}});
        EXPECT_FALSE(read_block(*st2, "! atoms\nFe MFE3 0 0 0 0 1 1 0 0 0\n", 1, nullptr, "mag.pcr"));
        EXPECT_NE(messages().find("mag.pcr"), std::string::npos) << messages();
    }
    // A mode phase reads its atoms, then stops at the mode block; a multiple cell (Jdi 2) reads its
    // three lines after the atoms, row by row.
    auto st = state_with({{6, 1}});
    EXPECT_FALSE(read_block(*st, "Zn ZN 0 0 0 0 1\n0 0 0 0 0\nA_MODES\n", 1));
    EXPECT_NE(messages().find("Number of vector modes equal to ZERO"), std::string::npos) << messages();
    auto st2 = state_with({{0, 1}});
    st2->Ph.Jdi(1) = -2;
    EXPECT_TRUE(read_block(*st2, "Zn ZN 0 0 0 0 1\n0 0 0 0 0\n1 0 0\n0 0.5 0 0.25\n0 0 2\n", 1)) << messages();
    EXPECT_EQ(st2->Ph.Cell_Transform(1, 2, 2), 0.5f);
    EXPECT_EQ(st2->Ph.Cell_Origin(1, 2), 0.25f);
    EXPECT_EQ(st2->Ph.Cell_Transform(1, 3, 3), 2.f);
}

TEST(AtomsBlock, PlausibilityWarningsWithTheirTexts) {
    Capture_Messages cap;
    auto st = state_with({{0, 2}});
    const std::string text = "Ab 0 1.25 -1.3 0.5 -1.5 -1.5 0 0 2\n0 0 0 0 0\n0.6 0 0 0 0 -0.7\n0 0 0 0 0 0\n"
                             "Cd 0 0.1 0.2 0.3 -1.0 -0.5\n0 0 0 0 0\n";
    ASSERT_TRUE(read_block(*st, text, 1, &cap)) << messages();
    const std::vector<std::string> expect = {
        " =>  Warning!!, Fractional coordidate of atom Ab     exceeds 1.2!",
        " =>  Warning!!, Fractional coordidate of atom Ab     exceeds 1.2!",
        " =>  Warning!!, Isotropic temperature factor of atom Ab     is strongly negative !",
        " =>  Warning!!, Occupation factor of atom Ab     is negative !",
        " =>  Warning!!, Some anisotropic Beta of atom Ab     exceeds 0.5!",
        " =>  Warning!!, Some anisotropic Beta of atom Ab     exceeds 0.5!",
    };
    EXPECT_EQ(cap.lines, expect);

    // Layered phases: no coordinate warning in the crystal family.
    Capture_Messages cap2;
    auto lay = state_with({{0, 1}});
    lay->Ph.LAYER_AXIS(1) = 3;
    ASSERT_TRUE(read_block(*lay, "L 0 0.1 0.2 1.25 0.5 1\n0 0 0 0 0\n", 1, &cap2));
    EXPECT_TRUE(cap2.lines.empty());

    // The shared checks in their other forms: the spelling of the +-10 family, moments, occupancy 0.
    Capture_Messages cap3;
    auto m = state_with({{10, 1}});
    m->Msg = cap3.iface();
    m->At.Atom_Label(1) = "Mn1";
    m->At.Atom_Par(1, 3) = 1.25f;
    m->At.Atom_Par(1, 5) = -0.5f;
    m->At.Atom_Par(1, 8) = -14.5f;
    Warn_Coordinates(*m, 1, true, Coordinate_Spelling::Nuclear_Magnetic);
    Warn_Occupancy(*m, 1, 0.0f);
    Warn_Occupancy(*m, 1, -1.0f);
    Warn_Moments(*m, 1);
    EXPECT_EQ(cap3.lines, (std::vector<std::string>{
                              " =>  Warning!!, Fractional coordinate of atom Mn1    exceeds 1.2!",
                              " =>  Warning!!, Occupation factor of atom Mn1    is negative !",
                              " =>  Warning!!, Some magnetic moment component of atom Mn1    exceeds 14 muB!"}));
}

TEST(AtomsBlock, ConnNormalisation) {
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"# conn fe+3 o-2 2.1", "# conn Fe   O   2.1"},
        {"#  CONN FE O1", "#  CONN Fe O1"},
        {"# Conn c n", "# Conn C N"},
        {"# CONN s-2 pb+2 mn3 x", "# CONN S   Pb   mn3 x"},
        {"# no instruction fe+3", "# no instruction fe+3"},
        {"# CONN", "# CONN"},
    };
    for (const auto& c : cases) {
        Tessera::FixedText<80> t(c.in);
        Normalise_Conn(t);
        EXPECT_EQ(t.trimmed(), c.out) << c.in;
    }
    // A token at the very end of the 80 characters: the scan stops there.
    std::string edge = "# CONN";
    edge.resize(77, ' ');
    edge += "fe+";
    Tessera::FixedText<80> t(edge);
    Normalise_Conn(t);
    EXPECT_EQ(t.str().substr(77), "Fe ");
    std::string edge2(72, ' ');
    edge2 = "# CONN" + edge2 + "zn";
    Tessera::FixedText<80> t2(edge2);
    Normalise_Conn(t2);
    EXPECT_EQ(t2.str().substr(78), "Zn");
}

TEST(AtomsBlock, RigidLabelRules) {
    struct Case { const char* label; bool no_digit; bool one; };
    const Case cases[] = {{"C1", false, true}, {"Zn1", false, true}, {"C12", false, false}, {"C1a", false, false},
                          {"O", true, false}, {"O0", true, false}, {"Fe01", false, false}, {"Ow", true, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(Has_No_Digit(c.label), c.no_digit) << c.label;
        EXPECT_EQ(Suffix_Is_One(c.label), c.one) << c.label;
    }
}

TEST(AtomsBlock, LayeredCoordinatesScaledOnlyWhenFractional) {
    auto st = state_with({{0, 1}});
    st->Ph.LAYER_AXIS(1) = 3;
    st->PP.Phase_Cell(1, 3, 1) = 20.f;
    ASSERT_TRUE(read_block(*st, "L 0 0.1 0.2 5.0 0.5 1\n0 0 0 0 0\n", 1));
    // As read (angstrom along c), written as read.
    EXPECT_NE(write_block(*st, 1).find("  5.00000  0.50000"), std::string::npos);
    // After the run's set-up turned it into a fraction, written back in angstrom.
    st->At.Atom_Par(1, 3) = 0.25f;
    st->At.Layer_Coords_Fractional(1) = L_True;
    EXPECT_NE(write_block(*st, 1).find("  5.00000  0.50000"), std::string::npos);
}

TEST(AtomsBlock, MagneticVectorsOfThePhase) {
    // Mag of an atom marks the vectors it refers to (Vek 0 is vector 1); rigid-group KIND does not.
    auto st = state_with({{0, 3}});
    for (int u = 1; u <= 3; ++u) st->At.Mag(u) = u == 3 ? 0 : 1;
    st->At.Vek(2) = 3;
    const std::string text = "A A 0 0 0 0 1\n0 0 0 0 0\nB B 0 0 0 0 1\n0 0 0 0 0\nC C 0 0 0 0 1\n0 0 0 0 0\n";
    ASSERT_TRUE(read_block(*st, text, 1));
    EXPECT_EQ(st->Ph.PHASE_MAG_K(1, 1), 1);
    EXPECT_EQ(st->Ph.PHASE_MAG_K(1, 2), 0);
    EXPECT_EQ(st->Ph.PHASE_MAG_K(1, 3), 1);
}

// The crystal atoms read, as the structure front end of the other programs hands them on (the atoms
// of the phase, its group as built, the Th_Type of N_t 2 with its betas).
TEST(AtomsBlock, AtomsHandedOnByThePhaseStructure) {
    auto st = state_with({{0, 5}});
    st->Ph.Atom_Mode(1) = 1;
    ASSERT_TRUE(read_block(*st, fixture("pbso4_atoms.pcr"), 1)) << messages();
    ASSERT_TRUE(read_block(*st, write_block(*st, 1), 1)) << messages();
    st->Ctl.NPHASE = 1;
    TSML_Symmetry::Set_SpaceGroup("P n m a", st->Ph.Phase_SpaceGroup(1));
    const float cell_values[6] = {8.48f, 5.398f, 6.958f, 90.0f, 90.0f, 90.0f};
    for (int i = 0; i < 6; ++i) st->PP.Phase_Cell(1, i + 1, 1) = cell_values[i];
    TSML_Structure_Files::Cell_Type cell;
    TSML_Structure_Files::SpaceGroup_Type group;
    TSML_Structure_Files::Atom_List_Type atoms;
    Phase_Structure(*st, 1, cell, group, atoms);
    ASSERT_FALSE(TSML_Structure_Files::Err_Structfile.Err_Flag) << TSML_Structure_Files::Err_Structfile.message();
    ASSERT_EQ(TSML_Atoms::Atom_Count(atoms), 5);
    for (int j = 1; j <= 5; ++j) {
        const auto& a = atoms.Atoms[static_cast<std::size_t>(j - 1)];
        EXPECT_EQ(a.Label.trimmed(), st->At.Atom_Label(j).trimmed());
        for (int c = 0; c < 3; ++c) EXPECT_EQ(a.X[static_cast<std::size_t>(c)], st->At.Atom_Par(j, c + 1));
        EXPECT_EQ(a.Biso, st->At.Atom_Par(j, 4));
        EXPECT_EQ(a.Occ, st->At.Atom_Par(j, 5));
        EXPECT_EQ(a.Th_Type.trimmed(), j == 3 ? "aniso" : "isotr");
    }
    EXPECT_FLOAT_EQ(atoms.Atoms[2].U[4], 0.00021f);
    EXPECT_EQ(atoms.Atoms[4].Mult, 8); // O3 on the general position of P n m a
}

// Atom lines go through the writer's FORMAT path: a value too wide for its field is written wider,
// never as asterisks, and the block reads back with it.
TEST(AtomsBlock, WideValuesReadBack) {
    auto a = state_with({{0, 5}});
    ASSERT_TRUE(read_block(*a, fixture("pbso4_atoms.pcr"), 1)) << messages();
    a->At.Atom_Par(1, 4) = 12345.678f;  // Biso, F9.5
    a->At.Atom_Mult(1, 1) = -123456.0f; // codeword of x, F9.2
    a->At.Atom_Par(2, 1) = -0.12345f;   // fills F9.5 exactly, after another number
    const std::string text = write_block(*a, 1);
    EXPECT_EQ(text.find('*'), std::string::npos) << text;
    auto b = state_with({{0, 5}});
    ASSERT_TRUE(read_block(*b, text, 1)) << messages() << text;
    EXPECT_FLOAT_EQ(b->At.Atom_Par(1, 4), 12345.678f);
    EXPECT_FLOAT_EQ(b->At.Atom_Mult(1, 1), -123456.0f);
    EXPECT_FLOAT_EQ(b->At.Atom_Par(2, 1), -0.12345f);
    EXPECT_EQ(write_block(*b, 1), text);
}

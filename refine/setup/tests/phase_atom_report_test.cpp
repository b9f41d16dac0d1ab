// The atom block of a phase: counts, the initial-parameter tables of the kinds of phase, the values
// filled on the way (site multiplicities, covalent radii, rigid-body angles in radians, vector
// marks), the site-symmetry section of the .sym file, and the library tolerance given back.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "math/tolerance.hpp"
#include "refine/setup/setup_stages.hpp"
#include "setup_fixture.hpp"
#include "symmetry/construction.hpp"
#include "tables/element_lookups.hpp"

namespace {

using setup_tests::Setup_Run_Dir;

// Runs the atom report on a phase in P n m a and checks both what it prints and what it leaves in
// the state. A test adds its atoms, sets the kind of phase and any further parameters, then calls
// the run helper, which reports phase 1 and returns the listing. Expected tables are compared from
// their title line to the end of the listing, so a surplus line after the table also fails.
// Several checks read the state after the run, since the report fills in or converts values as it
// goes.
struct Atom_Report : Setup_Run_Dir {
    Atom_Report() {
        st->Ctl.NPHASE = 1;
        TSML_Symmetry::Set_SpaceGroup("P n m a", st->Ph.Phase_SpaceGroup(1));
    }
    // Atom a: label, species, x, y, z, B, occ and codes 10 a + 1 on its coordinates.
    void atom(int a, const char* lab, const char* typ, float x, float y, float z, float occ, int n_t = 0) {
        // The atom count grows to the highest number given, so atoms can be added in any order.
        st->Ph.Nat(1) = std::max(st->Ph.Nat(1), a);
        st->At.Atom_Label(a).assign(lab);
        st->At.Atom_Typ(a).assign(typ);
        const float v[5] = {x, y, z, 0.5f, occ};
        for (int s = 1; s <= 5; ++s) st->At.Atom_Par(a, s) = v[s - 1];
        // Only the first coordinate gets a code, 11 for atom 1 and 21 for atom 2; the tables
        // therefore show it followed by zeros.
        st->At.Atom_Mult(a, 1) = 10.0f * float(a) + 1.0f;
        st->At.N_t(a) = n_t;
    }
    std::vector<std::string> run() {
        refine::Report_Phase_Atoms(*st, cx, 1);
        return listing();
    }
    // The lines from the first one equal to from on (the symmetry block before it is another report's).
    static std::vector<std::string> from(const std::vector<std::string>& l, const std::string& first) {
        // If the title line is absent the result is empty, which is how the test of a phase
        // without atoms proves that no table was written.
        auto at = std::find(l.begin(), l.end(), first);
        return {at, l.end()};
    }
};

TEST(PhaseAtomReport, CrystalTableFillsMultiplicitiesAndRadii) {
    Atom_Report r;
    // With y = 1/4 the atom lies on the mirror plane of P n m a, so its multiplicity is 4 and not
    // the general 8. Its occupancy 0.5 equals 4/8, which agrees with the normalised occupancy of
    // 1.0 expected below.
    r.atom(1, "Pb", "PB", 0.1882f, 0.25f, 0.167f, 0.5f);
    r.atom(2, "O3", "O", 0.085f, 0.026f, 0.806f, 1.0f, 2);
    // Slots 13 to 18 hold the betas, 0.013 to 0.018. They are listed for this atom, whose N_t is
    // 2, and not for Pb, whose N_t is 0.
    for (int s = 13; s <= 18; ++s) r.st->At.Atom_Par(2, s) = 0.001f * float(s);
    r.st->At.In_Fin(1, 1) = 3;
    const auto out = r.run();
    const std::vector<std::string> head = {
        "", " =>-------> Data for PHASE: 1", " => Number of atoms:    2", " => Number of distance  constraints:    0",
        " => Number of angle     constraints:    0"};
    ASSERT_GE(out.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(out.begin(), out.begin() + 5), head);
    const std::vector<std::string> table = {
        " => Initial parameters ==>",
        " Atom    Ntyp                  X         Y         Z         B         occ.         in  fin  Spc  Mult",
        "                             B11       B22       B33       B12       B13       B23",
        " Pb     PB                 0.18820   0.25000   0.16700   0.50000   0.50000           3    0    0    4",
        "                 Codes:   11.00000   0.00000   0.00000   0.00000   0.00000",
        " O3     O                  0.08500   0.02600   0.80600   0.50000   1.00000           0    0    0    8",
        "                 Codes:   21.00000   0.00000   0.00000   0.00000   0.00000",
        "                 Betas:    0.01300   0.01400   0.01500   0.01600   0.01700   0.01800",
        "                 Codes:    0.00000   0.00000   0.00000   0.00000   0.00000   0.00000",
    };
    EXPECT_EQ(Atom_Report::from(out, table[0]), table);
    EXPECT_EQ(r.st->At.Site_Mult(1), 4);
    EXPECT_EQ(r.st->At.Site_Mult(2), 8);
    EXPECT_FLOAT_EQ(r.st->At.Atom_Radius(1), TSML_Element_Tables::Elem_Covalent_Radius("PB"));
    EXPECT_FLOAT_EQ(r.st->At.Atom_Radius(2), TSML_Element_Tables::Elem_Covalent_Radius("O"));
    ASSERT_EQ(r.st->Pat.Occ_Norm.size(), 2u);
    EXPECT_FLOAT_EQ(r.st->Pat.Occ_Norm[0], 1.0f);
    // The tolerance is shared by the whole library, so a value left changed by the report would
    // alter later comparisons elsewhere.
    EXPECT_FLOAT_EQ(TSML_Maths::Global_Tolerance, 1.0E-5f);
}

TEST(PhaseAtomReport, ProfileMatchingPhaseWithoutAtomsGetsCountsOnly) {
    Atom_Report r;
    r.st->Ph.Jbt(1) = 2;
    const auto out = r.run();
    EXPECT_TRUE(Atom_Report::from(out, " => Initial parameters ==>").empty());
    EXPECT_EQ(out.at(2), " => Number of atoms:    0");
}

// Rigid groups are listed in degrees; the first atom of its group then holds P7, P8, P15 in radians,
// and its coordinate kind 2 turns only P10.
TEST(PhaseAtomReport, RigidGroupAnglesTurnToRadiansAfterTheListing) {
    Atom_Report r;
    r.st->Ph.Jbt(1) = 4;
    r.atom(1, "Rb1", "C", 0.1f, 0.2f, 0.3f, 1.0f);
    // Slot s is listed as Ps and holds 10 s, so each number shows which parameter it came from. P1
    // to P5 are the x, y, z, B and occupancy given above.
    for (int s = 6; s <= 16; ++s) r.st->At.Atom_Par(1, s) = 10.0f * float(s);
    r.st->At.Vek(1) = 1;
    r.st->At.Mag(1) = 2;
    const auto out = r.run();
    const auto t = Atom_Report::from(out, " Atom    Ntyp                  P1        P2        P3        P4        P5        P6        P7        P8     Spc   Mult ");
    ASSERT_GE(t.size(), 7u);
    // The listing still shows P7 as 70.000 degrees, while the state afterwards holds 70 x
    // 0.0174533 = 1.22173 radians. The conversion must therefore come after the lines are written.
    EXPECT_EQ(t[3], " Rb1    C                  0.10000   0.20000   0.30000   0.50000   1.00000  60.00000    70.000    80.000    0    8");
    EXPECT_EQ(t[5], "                  P9-->   90.00000   100.000   110.000 120.00000 130.00000 140.00000   150.000   160.000");
    constexpr float rad = 0.017453292519943295f;
    for (int s : {7, 8, 15, 10}) EXPECT_FLOAT_EQ(r.st->At.Atom_Par(1, s), 10.0f * float(s) * rad) << s;
    // P11 holds an angle-sized number too but must stay at 110, unlike its neighbour P10.
    EXPECT_FLOAT_EQ(r.st->At.Atom_Par(1, 11), 110.0f);
}

TEST(PhaseAtomReport, MagneticTableAndItsVectorMark) {
    Atom_Report r;
    r.st->Ph.Jbt(1) = 1;
    r.st->Ph.Isy(1) = -2;
    r.atom(1, "Fe1", "MFE3", 0.0f, 0.0f, 0.0f, 0.5f);
    r.st->At.Mag(1) = 1;
    r.st->At.Vek(1) = 2;
    // Each slot holds its own number, which makes the printing order visible: slot 12 is the
    // magnetic phase and comes last, after slots 13 to 15.
    for (int s = 6; s <= 15; ++s) r.st->At.Atom_Par(1, s) = float(s);
    const auto out = r.run();
    const std::vector<std::string> table = {
        " => Initial parameters (Ci-> Coefficients of basis vectors) ==>",
        " Atom    Ntyp   R-Mag          x         y         z         B      occ.       C1        C2        C3 ",
        "                              C4        C5        C6        C7        C8       C9     MagPhase",
        " Fe1    MFE3      1   2    0.00000   0.00000   0.00000   0.50000   0.50000   6.00000   7.00000   8.00000",
        "                 Codes:      11.00      0.00      0.00      0.00      0.00      0.00      0.00      0.00",
        "                           9.00000  10.00000  11.00000  13.00000  14.00000  15.00000  12.00000",
        "                 Codes:    0.00000   0.00000   0.00000   0.00000   0.00000   0.00000   0.00000",
    };
    EXPECT_EQ(Atom_Report::from(out, table[0]), table);
    // The atom refers to vector 2 through Vek, so the report marks that vector as used by phase 1.
    EXPECT_EQ(r.st->Ph.PHASE_MAG_K(1, 2), 1);
}

// Crystal+magnetic atoms: N_t 5 lists betas and form factors, five sets for MULT.
TEST(PhaseAtomReport, CrystalMagneticLinesByAtomKind) {
    Atom_Report r;
    r.st->Ph.Jbt(1) = 10;
    r.atom(1, "Ni1", "MULT", 0.0f, 0.0f, 0.0f, 0.5f, 5);
    r.atom(2, "O1", "O", 0.3f, 0.25f, 0.1f, 0.5f, 3);
    const auto out = r.run();
    auto count = [&](const std::string& prefix) {
        // A match counts only at position 0, so the same words further along a line are ignored.
        return std::count_if(out.begin(), out.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    };
    EXPECT_EQ(count("                 Formf: "), 5);
    EXPECT_EQ(count("                 Betas: "), 2);
    EXPECT_EQ(count("                Mag Par "), 1);
    // The line after the table head is taken. With the head missing, the index becomes the size
    // plus one and at() throws, so the test fails instead of reading past the end.
    EXPECT_EQ(out.at(std::size_t(std::find(out.begin(), out.end(),
                                           " Atom    Ntyp  Imag  Ikv      x         y         z         B         "
                                           "occ.     Icod  Spc  Mult") - out.begin() + 1)),
              " Ni1    MULT      0   0    0.00000   0.00000   0.00000   0.50000   0.50000       5    0    4");
}

// The .sym section of an atom: its site operators on a special position, the general-position line,
// and the complete orbit with the producing operators.
TEST(PhaseAtomReport, SiteSymmetrySectionOfTheSymFile) {
    Atom_Report r;
    r.st->Ctl.JSY = 1;
    // The report writes to this unit, so it must be open before the run.
    ASSERT_EQ(Tessera::open_unit(refine::Run_Unit::Sym, r.dir.file("job.sym"), Tessera::Unit_Action::Stream), 0);
    r.atom(1, "Pb", "PB", 0.1882f, 0.25f, 0.167f, 0.5f);
    r.atom(2, "O3", "O", 0.085f, 0.026f, 0.806f, 1.0f);
    r.run();
    // Closing the unit brings the written lines into the file before it is read back.
    Tessera::close_unit(refine::Run_Unit::Sym);
    const auto sym = Setup_Run_Dir::lines_of(r.dir.file("job.sym"));
    auto at = std::find(sym.begin(), sym.end(),
                        "  -> Information on Atom: Pb     at position:    0.18820   0.25000   0.16700  Multiplicity:   4");
    ASSERT_NE(at, sym.end());
    EXPECT_EQ(*(at + 1), "     List of symmetry operators and symmetry elements of the site point group:");
    EXPECT_EQ((at + 2)->substr(0, 18), "     Operator  2: ");
    // This operator keeps the atom in place: y = 0.25 goes to -0.25 + 0.5 = 0.25.
    EXPECT_NE((at + 2)->find("x,-y+1/2,z"), std::string::npos);
    EXPECT_NE((at + 2)->substr(49).find("m"), std::string::npos);
    // The search goes on from the atom's information line, so the orbit has to follow it.
    at = std::find(at, sym.end(), "     --> Complete orbit of the atom: Pb    ");
    ASSERT_NE(at, sym.end());
    EXPECT_EQ((at + 2)->substr(0, 19), "         Pb(  1)   ");
    EXPECT_EQ((at + 2)->substr(19, 27), "  0.18820  0.25000  0.16700");
    EXPECT_NE(std::find(sym.begin(), sym.end(),
                        "     The above atom is in a general position (no constraints in atom positions)"),
              sym.end());
    const auto orbit_end = std::find(sym.begin(), sym.end(), "     --> Complete orbit of the atom: O3    ");
    ASSERT_NE(orbit_end, sym.end());
    // The orbit of O3 closes the file: the title, one further line and the eight positions of a
    // general site.
    EXPECT_EQ(sym.end() - orbit_end, 2 + 8);
}

} // namespace

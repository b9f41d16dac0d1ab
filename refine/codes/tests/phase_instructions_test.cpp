// The phase instructions and automatic constraints applied after the control file is read: the name
// line, the command lines (VARY and FIX lists, FIX_, SAME, DLIM), the cell codes by Laue class, atoms
// sharing a site, site symmetry, B into betas, opposite propagation vectors and the Aut gate.
#include <gtest/gtest.h>

#include <algorithm>

#include "cell/crystal_cell.hpp"
#include "engine_fixture.hpp"
#include "refine/codes/symmetry_constraints.hpp"
#include "refine/state/messages.hpp"
#include "symmetry/construction.hpp"

namespace {

using refine::Engine_State;

// Phase 1 in P n m a (Laue class 3) with the given atoms: label, species, x, y, z, B, N_t.
struct Atom {
    const char* label;
    const char* typ;
    float x, y, z, b;
    int nt = 0;
};

struct Job {
    std::unique_ptr<Engine_State> st = codes_test::Small_State();
    refine::Capture_Messages cap;
    Job(const std::string& name, std::vector<Atom> atoms, std::vector<std::string> commands = {},
        const char* group = "P n m a", int laue = 3) {
        auto& S = *st;
        S.Msg = cap.iface();
        S.Ctl.NPHASE = 1;
        S.Ctl.Num_Patterns = 1;
        S.Ctl.AUT_FLAG = true;
        S.Ph.Jbt(1) = 0;
        S.Ph.LAUE_CLASS(1) = laue;
        TSML_Symmetry::Set_SpaceGroup(group, S.Ph.Phase_SpaceGroup(1));
        const std::array<float, 6> cell{8.48f, 5.40f, 6.96f, 90, 90, 90};
        for (int j = 0; j < 6; ++j) S.PP.Phase_Cell(1, j + 1, 1) = cell[std::size_t(j)];
        TSML_Crystal_Metrics::Set_Cell({8.48f, 5.40f, 6.96f}, {90, 90, 90}, S.Ph.Phase_Metrics(1), "A");
        S.Ph.Phase_Name(1) = name;
        S.Ph.N_Commands(1) = int(commands.size());
        for (std::size_t l = 0; l < commands.size(); ++l) S.Ph.Phase_Commands(int(l) + 1, 1) = commands[l];
        S.Ph.Nat(1) = int(atoms.size());
        for (std::size_t k = 0; k < atoms.size(); ++k) {
            const int u = int(k) + 1;
            S.At.Atom_Label(u) = atoms[k].label;
            S.At.Atom_Typ(u) = atoms[k].typ;
            S.At.Atom_Par(u, 1) = atoms[k].x;
            S.At.Atom_Par(u, 2) = atoms[k].y;
            S.At.Atom_Par(u, 3) = atoms[k].z;
            S.At.Atom_Par(u, 4) = atoms[k].b;
            S.At.N_t(u) = atoms[k].nt;
        }
    }
    float& code(int u, int slot) { return st->At.Atom_Mult(u, slot); }
    std::array<float, 3> xyz_codes(int u) { return {code(u, 1), code(u, 2), code(u, 3)}; }
    void apply() { refine::Apply_Symmetry_Constraints(*st, false); }
    bool said(const std::string& l) const { return std::find(cap.lines.begin(), cap.lines.end(), l) != cap.lines.end(); }
};

TEST(PhaseInstructions, NameLineVaryAndFix) {
    Job j("PbSO4 VARY xyz 0.5 b FIX cell", {{"Pb", "PB", 0.19f, 0.25f, 0.17f, 1.2f}, {"O1", "O", 0.1f, 0.2f, 0.3f, 1.0f}});
    for (int s = 6; s <= 11; ++s) j.st->PP.Prof_Mult(1, s, 1) = 1.0f;
    j.apply();
    // Pb on the mirror (4c): x, z free with the multiplier 0.5, y fixed (its number is given before the
    // ties and left unused: the numbering of the set-up packs the gaps); B gets a number before them.
    EXPECT_EQ(j.xyz_codes(1), (std::array<float, 3>{20.5f, 0.0f, 40.5f}));
    EXPECT_EQ(j.code(1, 4), 11.0f);
    EXPECT_EQ(j.code(2, 4), 51.0f);
    EXPECT_EQ(j.xyz_codes(2), (std::array<float, 3>{60.5f, 70.5f, 80.5f}));
    for (int s = 6; s <= 11; ++s) EXPECT_EQ(j.st->PP.Prof_Mult(1, s, 1), 0.0f) << s;
    EXPECT_EQ(j.st->Ctl.Maximum_Lcode, 8);

    // FIX before VARY: the VARY text is empty, the FIX text holds both.
    Job k("PbSO4 FIX b VARY xyz", {{"O1", "O", 0.1f, 0.2f, 0.3f, 1.0f}});
    k.code(1, 1) = 11.0f;
    k.code(1, 4) = 21.0f;
    k.apply();
    EXPECT_EQ(k.xyz_codes(1), (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ(k.code(1, 4), 0.0f);
}

TEST(PhaseInstructions, CommandLineListsSpeciesAndMoments) {
    Job j("Fe oxide", {{"Fe1", "FE", 0.1f, 0.2f, 0.3f, 0.5f}, {"O2", "O", 0.3f, 0.1f, 0.4f, 0.7f}, {"O3", "O", 0.2f, 0.3f, 0.1f, 0.7f}},
          {"VARY xyz_Fe1 x_O2", "FIX b_Fe1", "FIX_   O"});
    j.code(1, 4) = 31.0f;
    j.code(3, 2) = 41.0f;
    j.apply();
    EXPECT_EQ(j.xyz_codes(1), (std::array<float, 3>{51, 61, 71}));
    EXPECT_EQ(j.code(1, 4), 0.0f);
    // O2 and O3 are oxygens: FIX_ O fixes every parameter, the x_O2 request included.
    EXPECT_EQ(j.xyz_codes(2), (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ(j.code(3, 2), 0.0f);

    // A label containing the letter b is no "vary b" (the keyword must begin a word).
    Job p("x", {{"Pb1", "PB", 0.1f, 0.2f, 0.3f, 0.5f}}, {"VARY xyz_Pb1"});
    p.apply();
    EXPECT_EQ(p.code(1, 4), 0.0f);
    EXPECT_EQ(p.xyz_codes(1), (std::array<float, 3>{11, 21, 31}));

    // VARY mxmymz 0.5 on a magnetic atom (N_t 1) marks its uncoded moments with the multiplier.
    Job m("m", {{"Fe1", "MFE3", 0.1f, 0.2f, 0.3f, 0.5f, 1}}, {"VARY mxmymz 0.5"});
    m.code(1, 7) = 21.0f;
    m.apply();
    EXPECT_EQ(m.code(1, 6), 0.5f);
    EXPECT_EQ(m.code(1, 7), 21.0f);
    EXPECT_EQ(m.code(1, 8), 0.5f);
}

TEST(PhaseInstructions, SamePairsShareOneBiso) {
    Job j("s", {{"Fe1", "Fe", 0.1f, 0.2f, 0.3f, 0.5f}, {"O1", "O", 0.3f, 0.1f, 0.4f, 0.7f}, {"Fe2", "Fe", 0.2f, 0.3f, 0.1f, 0.6f}},
          {"SAME     Fe -0.8 O 1.2"});
    j.st->PP.Prof_Mult(1, 1, 1) = 121.0f; // the highest number in use: 12
    j.apply();
    EXPECT_EQ(j.code(1, 4), 131.0f);
    EXPECT_EQ(j.code(3, 4), 131.0f);
    EXPECT_FLOAT_EQ(j.st->At.Atom_Par(1, 4), 0.8f);
    EXPECT_FLOAT_EQ(j.st->At.Atom_Par(3, 4), 0.8f);
    EXPECT_EQ(j.code(2, 4), 141.0f);
    EXPECT_FLOAT_EQ(j.st->At.Atom_Par(2, 4), 0.7f);
    EXPECT_EQ(j.st->Ph.Phase_Commands(1, 1).trimmed(), "SAME     Fe  0.8 O 1.2");
}

TEST(PhaseInstructions, SharedSitesSiteSymmetryAndBetas) {
    Job j("v VARY xyz", {{"Fe1", "FE", 0.0f, 0.0f, 0.0f, 0.5f}, {"Co1", "CO", 0.0f, 0.0f, 0.0f, 0.5f},
                         {"O1", "O", 0.1f, 0.25f, 0.3f, 0.8f, -2}});
    j.code(1, 4) = 31.0f;
    j.code(2, 4) = 41.0f;
    j.code(3, 4) = 51.0f;
    j.apply();
    // Fe1 on the centre: fixed; Co1 shares its site and its codes.
    EXPECT_EQ(j.xyz_codes(1), (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ(j.xyz_codes(2), (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ(j.code(2, 4), 31.0f);
    // O1 on the mirror: y fixed; its B became betas (beta12 = beta23 = 0), B and its code cleared.
    EXPECT_EQ(j.st->At.N_t(3), 2);
    EXPECT_EQ(j.code(3, 2), 0.0f);
    EXPECT_EQ(j.code(3, 4), 0.0f);
    EXPECT_EQ(j.st->At.Atom_Par(3, 4), 0.0f);
    EXPECT_EQ(j.code(3, 13), 51.0f);
    EXPECT_NEAR(j.st->At.Atom_Par(3, 13), 0.2f / (8.48f * 8.48f), 1e-7);
    EXPECT_EQ(j.code(3, 16), 0.0f);
    EXPECT_EQ(j.code(3, 18), 0.0f);
    EXPECT_NE(j.code(3, 17), 0.0f);
}

// Hand-written beta codes (Aut 0) are checked against the site's ties, which may be written from either
// beta of a pair: O of corundum on the two-fold axis (x, 0, 1/4) of R -3 c ties beta22 = 2 beta12 and
// beta23 = 2 beta13 (cctbx's adp_constraints), as the control-file page's table gives them.
TEST(PhaseInstructions, BetaCodesThatKeepTheSiteTiesAreNotFlagged) {
    const std::string warning = " =>  Warning!!, the codes of the betas of atom O of phase 1 break its site symmetry:";
    struct Case {
        const char* name;
        std::array<float, 6> codes; // beta11 22 33 12 13 23
        bool flagged;
    };
    const std::vector<Case> cases = {
        {"ties written from beta12 and beta13", {91.0f, 101.0f, 111.0f, 100.5f, 121.0f, 122.0f}, false},
        {"ties written from beta22 and beta23", {91.0f, 101.0f, 111.0f, 100.5f, 120.5f, 121.0f}, false},
        {"beta23 refined apart", {91.0f, 101.0f, 111.0f, 100.5f, 121.0f, 131.0f}, true},
        {"beta23 three times beta13", {91.0f, 101.0f, 111.0f, 100.5f, 121.0f, 123.0f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Job j("corundum", {{"O", "O", 0.30558f, 0.0f, 0.25f, 0.0f, 2}}, {}, "R -3 c", 8);
        j.st->Ctl.AUT_FLAG = false;
        const std::array<float, 6> betas{0.004f, 0.005f, 0.0004f, 0.0025f, 0.0002f, 0.0004f};
        for (int b = 0; b < 6; ++b) {
            j.st->At.Atom_Par(1, 13 + b) = betas[std::size_t(b)];
            j.code(1, 13 + b) = c.codes[std::size_t(b)];
        }
        j.code(1, 1) = 81.0f;
        j.apply();
        EXPECT_EQ(j.said(warning), c.flagged);
    }
}

TEST(PhaseInstructions, CellCodesByLaueClass) {
    Job j("t", {}, {}, "P 4/m m m", 4);
    j.st->PP.Prof_Mult(1, 6, 1) = 1.0f;
    j.st->PP.Prof_Mult(1, 9, 1) = 31.0f;
    j.st->Ctl.Maximum_Lcode = 99; // replaced by the highest number in use
    j.apply();
    EXPECT_EQ(j.st->PP.Prof_Mult(1, 6, 1), 41.0f);
    EXPECT_EQ(j.st->PP.Prof_Mult(1, 7, 1), 41.0f);
    EXPECT_EQ(j.st->PP.Prof_Mult(1, 8, 1), 0.0f);
    EXPECT_EQ(j.st->PP.Prof_Mult(1, 9, 1), 0.0f);
    EXPECT_FLOAT_EQ(j.st->PP.Phase_Cell(1, 2, 1), 8.48f);
}

TEST(PhaseInstructions, DlimOppositeVectorsAndTheAutGate) {
    Job j("phase DLIM 1 1.25 DLIM 3 0.9", {{"O1", "O", 0.1f, 0.2f, 0.3f, 0.8f}}, {"DLIM 2 0.7", "VARY xyz"});
    auto& S = *j.st;
    S.Ctl.Num_Patterns = 2;
    S.Ctl.AUT_FLAG = false;
    S.Ph.Nvk_Minus(1) = "Y";
    S.Ph.Nvk(1) = 1;
    S.Ph.Prop_Vec(1, 1, 1) = 0.5f;
    S.Ph.Prop_Vec_Mult(1, 1, 1) = 1.0f;
    j.apply();
    EXPECT_FLOAT_EQ(S.PP.Dlim(1, 1), 1.25f);
    EXPECT_TRUE(j.said(" =>  Values of n_pat and dlim:   1   1.250"));
    EXPECT_TRUE(j.said(" =>  Values of n_pat and dlim:   3   0.900"));
    EXPECT_TRUE(j.said(" => W A R N I N G: Dlim not applied!")); // no pattern 3
    EXPECT_EQ(S.PP.Dlim(1, 2), 0.0f);                          // command lines wait for Aut
    EXPECT_EQ(j.xyz_codes(1), (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ(S.Ph.Nvk(1), 2);
    EXPECT_FLOAT_EQ(S.Ph.Prop_Vec(1, 2, 1), -0.5f);
    EXPECT_EQ(S.Ph.Prop_Vec_Mult(1, 1, 1), 1.0f); // no number without Aut
    EXPECT_EQ(S.Ph.Prop_Vec_Mult(1, 2, 1), -1.0f);

    Job a("phase", {}, {"DLIM 2 0.7"});
    auto& T = *a.st;
    T.Ctl.Num_Patterns = 2;
    T.Ph.Nvk_Minus(1) = "Y";
    T.Ph.Nvk(1) = 1;
    T.Ph.Prop_Vec(1, 1, 1) = 0.5f;
    T.Ph.Prop_Vec_Mult(1, 1, 1) = 1.0f;
    a.apply();
    EXPECT_FLOAT_EQ(T.PP.Dlim(1, 2), 0.7f);
    EXPECT_EQ(T.Ph.Prop_Vec_Mult(1, 1, 1), 11.0f);
    EXPECT_EQ(T.Ph.Prop_Vec_Mult(1, 2, 1), -11.0f);
    EXPECT_EQ(T.Ph.Nvk(1), 2);

    // Simulated annealing (Cry 3) takes no instruction either.
    Job c("c VARY xyz", {{"O1", "O", 0.1f, 0.2f, 0.3f, 0.8f}});
    c.st->Ctl.ICRYG = 3;
    c.apply();
    EXPECT_EQ(c.xyz_codes(1), (std::array<float, 3>{0, 0, 0}));
}

// Moments of a nuclear and magnetic phase given by its magnetic group: on a two-fold axis along c
// only Mz is free; with Jbt -10 the moments are left as they are.
TEST(PhaseInstructions, MomentsFollowTheMagneticSiteSymmetry) {
    for (const int jbt : {10, -10}) {
        Job j("m", {{"Fe1", "MFE3", 0.0f, 0.0f, 0.3f, 0.5f, 1}});
        auto& S = *j.st;
        S.Ph.Jbt(1) = jbt;
        S.Ph.SHUB_INPUT(1) = refine::L_True;
        auto& g = S.Ph.Msg_Phase(1);
        const TSML_Symmetry::Rot3 I{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, R{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
        for (const auto& r : {I, R}) {
            g.ops.push_back({r, {}});
            TSML_Mag_Structures::Mag_Oper_Type m;
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b) m.moment_rot[a][b] = r[a][b];
            m.phase = 1.0f;
            g.mag_ops.push_back(m);
        }
        g.multiplicity = 2;
        for (int c = 6; c <= 8; ++c) {
            S.At.Atom_Par(1, c) = float(c - 5);
            j.code(1, c) = 1.0f;
        }
        j.apply();
        if (jbt == 10) {
            EXPECT_EQ(j.code(1, 6), 0.0f);
            EXPECT_EQ(j.code(1, 7), 0.0f);
            EXPECT_EQ(j.code(1, 8), 31.0f);
            EXPECT_EQ(S.At.Atom_Par(1, 6), 0.0f);
            EXPECT_EQ(S.At.Atom_Par(1, 8), 3.0f);
        } else {
            EXPECT_EQ(j.code(1, 6), 1.0f);
            EXPECT_EQ(S.At.Atom_Par(1, 6), 1.0f);
        }
    }
}

} // namespace

// Symbolic parameter names: a table of names per family (atom, vector, domain, profile, global) with
// the 20-character cut and the overflow marker, the builder's choice among slots that share a number,
// and the list of every candidate name.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "math/fixed_text.hpp"
#include "refine/controlfile/param_names.hpp"
#include "refine/state/array_allocation.hpp"
#include "refine/state/slot_names.hpp"

using namespace refine;

namespace {

// Gives each case its own small engine: 10 points, 10 reflections, 40 parameters and 40 atoms. The
// phase limit NPHT stays as the profile sets it, which is why rows can name phase 16 and expect a
// blank for phase 17. The Editor profile gets 7 patterns where Refinement gets 12, so a row that
// uses pattern 10 or 12 must run with Refinement.
std::unique_ptr<Engine_State> names_state(Build_Profile profile = Build_Profile::Refinement) {
    Refinement_Dims d = Refinement_Dims::For_Profile(profile);
    d.MaxPOINT = 10;
    d.MaxREFLX = 10;
    // This also bounds the NAMPAR table that the builder tests fill, so a parameter number of 41
    // or a count of 1000 lies past its end.
    d.MaxPARAM = 40;
    d.MaxOVERL = 4;
    d.NPATT = profile == Build_Profile::Editor ? 7 : 12;
    d.NATS = 40;
    d.N_EQ = 12;
    auto st = Make_Engine_State(d);
    // The run counts start equal to the limits, so a row may address a high phase or pattern
    // without a setter. The builder and list tests lower these counts first, because those
    // functions walk the run.
    st->Ctl.Num_Patterns = d.NPATT;
    st->Ctl.NPHASE = d.NPHT;
    Allocate_Refinement_Arrays(*st);
    return st;
}

// One row of a table test. `set` prepares the state and may be empty, and `name` calls the
// function under test with its arguments already bound. `expected` is a bare pointer, so the text
// behind it must outlive the check_cases call that reads it.
struct Case {
    const char* what;
    std::function<void(Engine_State&)> set;
    std::function<std::string(const Engine_State&)> name;
    const char* expected; // trimmed
};

// Runs each row on a newly built state, so the flags one row sets cannot reach the next and rows
// can be reordered freely. The profile holds for the whole batch, so a row for another profile
// needs a call of its own.
void check_cases(const std::vector<Case>& cases, Build_Profile profile = Build_Profile::Refinement) {
    for (const auto& c : cases) {
        auto st = names_state(profile);
        // Calling an empty std::function throws, and many rows give {} because the default state
        // is enough for them.
        if (c.set) c.set(*st);
        const std::string got = c.name(*st);
        // The width is checked before trimming: a name is padded with blanks to 20 characters even
        // when it is blank, and trimming first would hide a result of the wrong length. EXPECT
        // instead of ASSERT lets the remaining rows run after a failure, with `what` telling which
        // row it was.
        EXPECT_EQ(got.size(), 20u) << c.what;
        EXPECT_EQ(Tessera::trim(got), c.expected) << c.what;
    }
}

} // namespace

// An atom name is a prefix chosen by the column, then the label, then the phase. The prefixes of
// the moment columns also depend on the Jbt, Isy and Hel flags of that phase, so the rows pair a
// column with the flags that select its meaning.
TEST(Param_Names, Atom_Names_Follow_Column_And_Phase_Kind) {
    // Binds the arguments by value, so the closure stays valid after this helper has returned. The
    // phase is passed in and not derived from the atom: atom 5 is asked for in phase 3 although no
    // row sets any atom counts.
    auto atom = [](int a, int col, int p) {
        return [=](const Engine_State& st) { return Atom_Param_Name(st, a, col, p); };
    };
    // Sets the label and then runs `more`, an optional second setter for the phase flags or for a
    // value in the atom's row. Rows that leave `more` out test the name under the default flags.
    auto label = [](int a, const char* l, std::function<void(Engine_State&)> more = {}) {
        return [=](Engine_State& st) {
            st.At.Atom_Label(a) = l;
            if (more) more(st);
        };
    };
    // From column 19 on the prefix is FF with the column less 18, so column 64 gives FF46 and
    // column 65 is already outside and gives a blank. With Jbt -6 the value in column 12 decides:
    // 1.0 selects Rx and 1.5 selects Rmom for the same column 6. One row sets Isy -2 together with
    // Hel 2 to fix which of them wins. "ThRGB_Abcdef_ph16" has 17 characters, so a six-letter
    // label leaves room to spare.
    const std::vector<Case> cases = {
        {"x of Fe1", label(1, "Fe1"), atom(1, 1, 1), "X_Fe1_ph1"},
        {"y, z, B, occ", label(1, "Fe1"), atom(1, 5, 1), "Occ_Fe1_ph1"},
        {"blank label in phase 12", label(3, ""), atom(3, 1, 12), "X__ph12"},
        {"leading blanks of a label kept", label(3, " O1"), atom(3, 4, 2), "Biso_ O1_ph2"},
        {"Jbt -6, column 12 at 1.0: Cartesian",
         label(1, "Mn", [](Engine_State& s) { s.Ph.Jbt(1) = -6; s.At.Atom_Par(1, 12) = 1.0f; }), atom(1, 6, 1),
         "Rx_Mn_ph1"},
        {"Jbt -6, column 12 at 1.5: spherical",
         label(1, "Mn", [](Engine_State& s) { s.Ph.Jbt(1) = -6; s.At.Atom_Par(1, 12) = 1.5f; }), atom(1, 6, 1),
         "Rmom_Mn_ph1"},
        {"Hel 2, column 6", label(1, "Mn", [](Engine_State& s) { s.Ph.Hel(1) = 2; s.Ph.Jbt(1) = 1; }),
         atom(1, 6, 1), "Mr_Mn_ph1"},
        {"Hel 2, column 11 follows Jbt 1",
         label(1, "Mn", [](Engine_State& s) { s.Ph.Hel(1) = 2; s.Ph.Jbt(1) = 1; }), atom(1, 11, 1), "Iz_Mn_ph1"},
        {"Isy -2 wins over Hel", label(1, "Mn", [](Engine_State& s) { s.Ph.Isy(1) = -2; s.Ph.Hel(1) = 2; }),
         atom(1, 8, 1), "C3_Mn_ph1"},
        {"Jbt -1, column 10", label(1, "Mn", [](Engine_State& s) { s.Ph.Jbt(1) = -10; }), atom(1, 10, 1),
         "IPhi_Mn_ph1"},
        {"Jbt 5, column 8", label(1, "Mn", [](Engine_State& s) { s.Ph.Jbt(1) = 5; }), atom(1, 8, 1),
         "Mphas_Mn_ph1"},
        {"other Jbt, column 7", label(1, "Mn", [](Engine_State& s) { s.Ph.Jbt(1) = 4; }), atom(1, 7, 1),
         "ThRGB_Mn_ph1"},
        {"column 12 with Jbt 10", label(1, "Mn", [](Engine_State& s) { s.Ph.Jbt(1) = 10; }), atom(1, 12, 1),
         "Mphas_Mn_ph1"},
        {"column 12 otherwise", label(1, "Mn"), atom(1, 12, 1), "X_RGB_Mn_ph1"},
        {"column 13 with Isy -2", label(1, "Mn", [](Engine_State& s) { s.Ph.Isy(1) = -2; }), atom(1, 13, 1),
         "C7_Mn_ph1"},
        {"column 14 with Jbt -4", label(1, "Mn", [](Engine_State& s) { s.Ph.Jbt(1) = -4; }), atom(1, 14, 1),
         "Z_RGB_Mn_ph1"},
        {"column 15 otherwise", label(1, "Mn"), atom(1, 15, 1), "bet33_Mn_ph1"},
        {"column 17", label(1, "Mn"), atom(1, 17, 1), "bet13_Mn_ph1"},
        {"form factor 1 of O1 in phase 3", label(5, "O1"), atom(5, 19, 3), "FF1_O1_ph3"},
        {"form factor 46", label(5, "O1"), atom(5, 64, 3), "FF46_O1_ph3"},
        {"longest atom name fits", label(5, "Abcdef"), atom(5, 7, 16), "ThRGB_Abcdef_ph16"},
        {"column outside the table", label(5, "O1"), atom(5, 65, 3), ""},
    };
    check_cases(cases);
    // The editor's build has no rule of its own for Jbt -6.
    check_cases({{"editor, Jbt -6, column 7",
                  label(1, "Mn", [](Engine_State& s) { s.Ph.Jbt(1) = -6; s.At.Atom_Par(1, 12) = 1.0f; }),
                  atom(1, 7, 1), "ThRGB_Mn_ph1"}},
                Build_Profile::Editor);
}

// These two families are named from their arguments alone, without reading the state, so no row
// here has a setter. They show what happens at exactly 20 characters and just beyond.
TEST(Param_Names, Vector_And_Domain_Names_With_The_Cut) {
    auto pvk = [](int p, int v, int c) { return [=](const Engine_State&) { return Pvk_Param_Name(p, v, c); }; };
    // The second argument picks the quantity: 1 is the population, 2 the chirality population, and
    // 3 stands here for a value with no name, which still shows the domain number.
    auto dom = [](int p, int v, int d) { return [=](const Engine_State&) { return MagDom_Param_Name(p, v, d); }; };
    // A number is written whole or left out. The full "Pop_Chir_MagD_12_ph12" needs 21 characters,
    // so after the 19 of "Pop_Chir_MagD_12_ph" the phase is dropped; keeping its first digit would
    // read as phase 1. "PMagD_unknown24_ph16" has exactly 20 characters and stays complete.
    const std::vector<Case> cases = {
        {"vector 10 of phase 2, z", {}, pvk(2, 10, 3), "Kz_10_ph2"},
        {"vector 1, x", {}, pvk(1, 1, 1), "Kx_1_ph1"},
        {"unknown component", {}, pvk(1, 2, 4), "PVK_unknown2_ph1"},
        {"population", {}, dom(3, 1, 4), "Pop_MagD_4_ph3"},
        {"chirality population that fits", {}, dom(1, 2, 12), "Pop_Chir_MagD_12_ph1"},
        // 21 characters: neither the phase number nor the marker fits.
        {"chirality population of domain 12 in phase 12", {}, dom(12, 2, 12), "Pop_Chir_MagD_12_ph"},
        {"unknown value", {}, dom(16, 3, 24), "PMagD_unknown24_ph16"},
    };
    check_cases(cases);
    // In the list's 30 characters the long name is whole.
    EXPECT_EQ(Tessera::trim(MagDom_Param_Name(12, 2, 12, 30)), "Pop_Chir_MagD_12_ph12");
    // The width argument sets the padding as well as the cut: the 21 characters are followed by 9
    // blanks.
    EXPECT_EQ(MagDom_Param_Name(12, 2, 12, 30).size(), 30u);
}

// The same profile slot can stand for different quantities, so its name depends on the pattern
// kind Uni, the profile function Npr, the Irf setting, the domains and ModS. Most rows change one
// of these and keep the slot; others combine two to fix which rule is applied first.
TEST(Param_Names, Profile_Names_By_Slot_And_Setting) {
    // The arguments run phase, slot, pattern, the same order in which Prof_Code and Prof_Mult are
    // indexed.
    auto prof = [](int p, int k, int n) {
        return [=](const Engine_State& st) { return Profile_Param_Name(st, p, k, n); };
    };
    // Hands the setter back as a std::function, so a lambda written inside the table already has
    // the type of Case::set.
    auto set = [](std::function<void(Engine_State&)> f) { return f; };
    auto npr = [](int v) { return [=](Engine_State& s) { s.PP.Npr(1, 1) = v; }; };
    auto uni = [](int v) { return [=](Engine_State& s) { s.Pat.Uni(1) = v; }; };
    // Irf 4 makes the data integrated, where the slots after the first hold further scale factors.
    // With domains in the phase the same slots hold domain fractions, numbered one lower because
    // slot 1 remains the scale: slot 2 is Scale2 or Dom_x1, slot 20 is Scale7 or Dom_x6, slot 38
    // is Scale24 or Dom_x23. Two domains are enough to switch all the tested names, even the one
    // of slot 38.
    auto irf4 = [](bool domains) {
        return [=](Engine_State& s) {
            s.PP.Irf(1, 1) = 4;
            s.Ph.N_Domains(1) = domains ? 2 : 0;
        };
    };
    // Lays out the slots behind the fixed ones. Three further parameters end at slot 100, so they
    // occupy 98 to 100 and parameter 1 is slot 98. Two special reflections of five slots each
    // follow, at 101 to 105 and 106 to 110, which leaves slot 111 without a name.
    auto further = [](Engine_State& s) {
        s.Ph.Furth(1) = 3;
        s.Ph.FURTH_LAST(1) = 100;
        s.PP.Nsp_Ref(1, 1) = 2;
        s.Ph.Mode_Amp_Name(1, 1) = "TLS_T11";
        // With "_ph1_pat1" added this name would take 23 characters, three more than fit.
        s.Ph.Mode_Amp_Name(1, 3) = "ABCDEFGHIJKLMN";
    };
    // With ModS 101 the slots from 64 split into D2_Shf1 to D2_Shf6 and, from slot 70, D4_Shf1 to
    // D4_Shf15; with ModS 99 the same slots run on as Shf1 to Shf21. From slot 85 the names
    // alternate between PO_MDol and PO_Frac, so axis 5 has slots 93 and 94. An Irf of -4 must not
    // count as 4, and in a time-of-flight pattern slot 35 keeps Beta0 even when Irf is 4.
    const std::vector<Case> cases = {
        {"scale", {}, prof(1, 1, 1), "Scale_ph1_pat1"},
        {"U with Npr 11", npr(11), prof(1, 3, 1), "U-left_ph1_pat1"},
        {"U with Npr 7", npr(7), prof(1, 3, 1), "U-Cagl_ph1_pat1"},
        {"U of a time-of-flight pattern", uni(1), prof(1, 3, 1), "Sig-2_ph1_pat1"},
        {"cell", {}, prof(1, 8, 1), "Cell_C_ph1_pat1"},
        {"phase 12, pattern 10: exactly 20 characters",
         set([](Engine_State& s) { s.PP.Irf(12, 10) = 4; }), prof(12, 35, 10), "x-Lamb1_2_ph12_pat10"},
        {"integrated: slot 1", irf4(false), prof(1, 1, 1), "Scale1_ph1_pat1"},
        {"integrated: slot 2", irf4(false), prof(1, 2, 1), "Scale2_ph1_pat1"},
        {"integrated: slot 20", irf4(false), prof(1, 20, 1), "Scale7_ph1_pat1"},
        {"integrated: slot 38", irf4(false), prof(1, 38, 1), "Scale24_ph1_pat1"},
        {"domains: slot 1", irf4(true), prof(1, 1, 1), "Scale_ph1_pat1"},
        {"domains: slot 2", irf4(true), prof(1, 2, 1), "Dom_x1_ph1_pat1"},
        {"domains: slot 20", irf4(true), prof(1, 20, 1), "Dom_x6_ph1_pat1"},
        {"domains: slot 23", irf4(true), prof(1, 23, 1), "Dom_x9_ph1_pat1"},
        {"domains: slot 24", irf4(true), prof(1, 24, 1), "Dom_x10_ph1_pat1"},
        {"domains: slot 38", irf4(true), prof(1, 38, 1), "Dom_x23_ph1_pat1"},
        {"integrated: slot 39", irf4(false), prof(1, 39, 1), "Chir_frac_ph1_pat1"},
        {"integrated: slot 40 has no name", irf4(false), prof(1, 40, 1), ""},
        {"slot 17 with Npr 7 has no name", npr(7), prof(1, 17, 1), ""},
        {"slot 17 with Npr 12", npr(12), prof(1, 17, 1), "EtaPV_ph1_pat1"},
        {"slot 17 with Npr 6", npr(6), prof(1, 17, 1), "MPears_ph1_pat1"},
        {"energy-dispersive slot 3", uni(2), prof(1, 3, 1), ""},
        {"energy-dispersive slot 5", uni(2), prof(1, 5, 1), ""},
        {"energy-dispersive slot 15", uni(2), prof(1, 15, 1), ""},
        {"energy-dispersive slot 16", uni(2), prof(1, 16, 1), ""},
        {"energy-dispersive slot 17", uni(2), prof(1, 17, 1), ""},
        {"energy-dispersive slot 14", uni(2), prof(1, 14, 1), "Asym1_ph1_pat1"},
        {"energy-dispersive slot 35", uni(2), prof(1, 35, 1), "Asym2_ph1_pat1"},
        {"Irf -4 is not integrated", set([](Engine_State& s) { s.PP.Irf(1, 1) = -4; }), prof(1, 2, 1),
         "Bover_ph1_pat1"},
        {"Cry 4 without Irf 4", set([](Engine_State& s) { s.Ctl.ICRYG = 4; }), prof(1, 20, 1),
         "Strain3_ph1_pat1"},
        {"time of flight slot 35 before Irf 4",
         set([](Engine_State& s) { s.PP.Irf(1, 1) = 4; s.Pat.Uni(1) = 1; }), prof(1, 35, 1), "Beta0_ph1_pat1"},
        {"ModS 101, slot 64", set([](Engine_State& s) { s.Ph.ModS(1) = 101; }), prof(1, 64, 1),
         "D2_Shf1_ph1_pat1"},
        {"ModS 101, slot 69", set([](Engine_State& s) { s.Ph.ModS(1) = 101; }), prof(1, 69, 1),
         "D2_Shf6_ph1_pat1"},
        {"ModS 101, slot 70", set([](Engine_State& s) { s.Ph.ModS(1) = 101; }), prof(1, 70, 1),
         "D4_Shf1_ph1_pat1"},
        {"ModS 101, slot 84", set([](Engine_State& s) { s.Ph.ModS(1) = 101; }), prof(1, 84, 1),
         "D4_Shf15_ph1_pat1"},
        {"ModS 99, slot 64", set([](Engine_State& s) { s.Ph.ModS(1) = 99; }), prof(1, 64, 1), "Shf1_ph1_pat1"},
        {"ModS 99, slot 84", set([](Engine_State& s) { s.Ph.ModS(1) = 99; }), prof(1, 84, 1), "Shf21_ph1_pat1"},
        {"slot 85", {}, prof(1, 85, 1), "PO_MDol_1_ph1_pat1"},
        {"slot 86", {}, prof(1, 86, 1), "PO_Frac_1_ph1_pat1"},
        {"slot 93", {}, prof(1, 93, 1), "PO_MDol_5_ph1_pat1"},
        {"slot 94", {}, prof(1, 94, 1), "PO_Frac_5_ph1_pat1"},
        {"slot 96", {}, prof(2, 96, 3), "phSyCos_ph2_pat3"},
        {"further parameter 1", further, prof(1, 98, 1), "TLS_T11_ph1_pat1"},
        {"further name of 14 characters: cut, no marker", further, prof(1, 100, 1), "ABCDEFGHIJKLMN_ph1_p"},
        {"special reflection 1, first slot", further, prof(1, 101, 1), "DHG2_ref1_ph1_pat1"},
        {"special reflection 1, third slot", further, prof(1, 103, 1), "Shft_ref1_ph1_pat1"},
        {"special reflection 1, last slot", further, prof(1, 105, 1), "DYG2_ref1_ph1_pat1"},
        {"special reflection 2, first slot", further, prof(1, 106, 1), "DHG2_ref2_ph1_pat1"},
        {"special reflection 2, last slot", further, prof(1, 110, 1), "DYG2_ref2_ph1_pat1"},
        {"past the special reflections", further, prof(1, 111, 1), ""},
        {"slot 0", {}, prof(1, 0, 1), "PAR_unknown_ph1_pat1"},
        {"slot 0 in phase 12, pattern 10: marked", {}, prof(12, 0, 10), "PAR_unknown ..?"},
        {"special reflection 123 in phase 12, pattern 10: marked",
         set([](Engine_State& s) { s.PP.Nsp_Ref(12, 10) = 200; s.Ph.FURTH_LAST(12) = 97; }),
         prof(12, 97 + 5 * 122 + 1, 10), "DHG2_ref123 ..?"},
        {"phase outside the limits", {}, prof(17, 1, 1), ""},
    };
    // Names that are too long end in two ways. A given name for a further parameter is simply cut
    // at 20 characters, while a built name drops phase and pattern and ends in the marker:
    // "PAR_unknown_ph12_pat10" would need 22. The row for reflection 123 asks for slot 97 + 5 *
    // 122 + 1 = 708; with FURTH_LAST at 97 no further parameters come before the reflections, so
    // this is the first slot of the 123rd. "x-Lamb1_2_ph12_pat10" has exactly 20 characters and
    // needs no marker.
    check_cases(cases);
}

// Global names carry a pattern but no phase. The pattern kind selects the table: Uni 1 is time of
// flight, 2 energy-dispersive and 10 Laue, and the rows without a setter use the constant
// wavelength names.
TEST(Param_Names, Global_Names_By_Pattern_Kind) {
    // Here the slot comes first and the pattern second, as in Glb_Code and Glb_Mult.
    auto glb = [](int k, int n) { return [=](const Engine_State& st) { return Global_Param_Name(st, k, n); }; };
    auto uni = [](int n, int v) { return [=](Engine_State& s) { s.Pat.Uni(n) = v; }; };
    // Outside Laue the background starts at slot 14 and counts from 0, so slot 123 is Bck_109 and
    // slot 300 is Bck_286. Laue patterns divide the slots differently: 1 to 11 are Laue_DEff
    // numbered from 1, 12 to 39 are Laue_Abs numbered from 0, and from 40 on Laue_flux counts from
    // 0, so slot 150 is Laue_flux_110. Slot 0 has no place in either table, yet it gives a blank
    // for Laue and a marked unknown elsewhere.
    const std::vector<Case> cases = {
        {"zero", {}, glb(1, 1), "Zero_pat1"},
        {"constant wavelength slot 2", {}, glb(2, 1), "SyCos_pat1"},
        {"constant wavelength slot 3", {}, glb(3, 1), "SySin_pat1"},
        {"constant wavelength slot 9", {}, glb(9, 1), "Lambda_pat1"},
        {"time of flight slot 2", uni(1, 1), glb(2, 1), "Dtt1_pat1"},
        {"time of flight slot 3", uni(1, 1), glb(3, 1), "Dtt2_pat1"},
        {"energy-dispersive slot 9", uni(1, 2), glb(9, 1), "TOF_2Theta_pat1"},
        {"slot 13", {}, glb(13, 1), "Lambda_rat_pat1"},
        {"pattern 12", {}, glb(1, 12), "Zero_pat12"},
        {"first background coefficient", {}, glb(14, 12), "Bck_0_pat12"},
        {"background 109", {}, glb(123, 12), "Bck_109_pat12"},
        {"last slot", {}, glb(300, 1), "Bck_286_pat1"},
        {"Laue slot 1", uni(3, 10), glb(1, 3), "Laue_DEff_1_pat3"},
        {"Laue slot 11", uni(3, 10), glb(11, 3), "Laue_DEff_11_pat3"},
        {"Laue slot 12", uni(3, 10), glb(12, 3), "Laue_Abs_0_pat3"},
        {"Laue slot 39", uni(3, 10), glb(39, 3), "Laue_Abs_27_pat3"},
        {"Laue slot 40", uni(3, 10), glb(40, 3), "Laue_flux_0_pat3"},
        {"Laue slot 150", uni(3, 10), glb(150, 3), "Laue_flux_110_pat3"},
        {"Laue slot 0 has no name", uni(3, 10), glb(0, 3), ""},
        {"powder slot 0", {}, glb(0, 1), "GLB_unknown_pat1"},
    };
    check_cases(cases);
}

namespace {

// Two phases of two atoms in two patterns, the codes split into numbers.
std::unique_ptr<Engine_State> builder_state() {
    // Atoms are numbered through all phases, so with two in each phase, atoms 1 and 2 belong to
    // phase 1 and atoms 3 and 4 to phase 2. The builder has to derive the phase from these counts,
    // unlike the direct calls to Atom_Param_Name above.
    auto st = names_state();
    st->Ctl.NPHASE = 2;
    st->Ctl.Num_Patterns = 2;
    // With split codes the builder takes parameter numbers from the Code arrays; without them it
    // decodes the Mult arrays, which the joined test covers.
    st->Ctl.Codes_Split = true;
    st->Ph.Nat(1) = 2;
    st->Ph.Nat(2) = 2;
    const char* labels[] = {"Pb", "S", "O1", "O2"};
    for (int a = 1; a <= 4; ++a) st->At.Atom_Label(a) = labels[a - 1];
    // Filling the table with a known text shows which entries the builder wrote: an entry that
    // still reads "old" was not touched.
    for (int k = 1; k <= st->Dims.MaxPARAM; ++k) st->Dyn.NAMPAR(k) = "old";
    return st;
}

std::string name_of(const Engine_State& st, int k) { return st.Dyn.NAMPAR(k).trimmed(); }

} // namespace

// Several slots may share one parameter number, and the name must then come from the first slot in
// the builder's walk. The collisions below fix that order: atoms before profiles, lower atoms
// first, phase before slot, the vector before a profile slot, and all of pattern 1, globals
// included, before pattern 2.
TEST(Param_Names, Builder_Takes_The_First_Slot_Of_Each_Number) {
    auto st = builder_state();
    auto& S = *st;
    S.At.Atom_Code(3, 1) = 1; // x of O1 (phase 2) and x of S (phase 1) share number 1
    // Assigned after atom 3 on purpose: the choice must follow the walk and not the order in which
    // the codes were set.
    S.At.Atom_Code(2, 1) = 1;
    S.At.Atom_Code(1, 4) = 2;      // B of Pb, and the scale of phase 1 in pattern 1
    S.PP.Prof_Code(1, 1, 1) = 2;
    S.PP.Prof_Code(2, 1, 1) = 3;   // phase 2, slot 1 and phase 1, slot 30: phase 1 comes first
    S.PP.Prof_Code(1, 30, 1) = 3;
    S.Pat.Glb_Code(1, 1) = 4;      // the zero of pattern 1 and the scale of phase 1 in pattern 2
    S.PP.Prof_Code(1, 1, 2) = 4;
    S.PP.Prof_Code(1, 6, 1) = 5;   // profile before global in one pattern
    S.Pat.Glb_Code(2, 1) = 5;
    S.Pat.Glb_Code(14, 2) = 6;
    S.Ph.Nvk(2) = 1;
    S.Ph.Prop_Vec_Code(2, 1, 3) = 7;
    S.PP.Prof_Code(2, 2, 2) = 7;
    S.Rec.Magdom_Set.resize(1);
    // The index counts from 1 while the vector of sets counts from 0, so 1 refers to
    // Magdom_Set[0].
    S.Ph.MAGDOM_INDEX(2) = 1;
    S.Rec.Magdom_Set[0].N_Dom = 2;
    // Domains and their values are stored from 0, so Dom[1].Dom_Num[1] is the second value of
    // domain 2, which gives Pop_Chir_MagD_2. The number itself is held as a float.
    S.Rec.Magdom_Set[0].Dom[1].Dom_Num[1] = 8.0f;
    S.At.Atom_Code(4, 2) = 9;      // y of O2
    S.At.Atom_Code(4, 3) = 41;     // beyond N: skipped
    S.At.Atom_Code(4, 5) = -3;     // negative: skipped
    // Only numbers 1 to 10 may be named. No slot carries number 10, so its entry has to keep the
    // old text instead of being blanked.
    Build_Param_Names(S, 10);
    const std::vector<std::string> expected = {"X_S_ph1",          "Biso_Pb_ph1", "Strain13_ph1_pat1", "Zero_pat1",
                                               "Cell_A_ph1_pat1",  "Bck_0_pat2",  "Kz_1_ph2",
                                               "Pop_Chir_MagD_2_ph2", "Y_O2_ph2", "old"};
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(name_of(S, k), expected[static_cast<std::size_t>(k - 1)]) << k;
    EXPECT_EQ(name_of(S, 11), "old"); // past N nothing changes
}

// In joined form a codeword holds ten times the parameter number plus a multiplier, and its sign
// belongs to the multiplier. The number is the magnitude divided by 10 and truncated: 21 gives 2
// and -31 gives 3.
TEST(Param_Names, Builder_Reads_Codewords_When_The_Codes_Are_Joined) {
    auto st = builder_state();
    auto& S = *st;
    S.Ctl.Codes_Split = false;
    S.At.Atom_Mult(1, 1) = 21.0f;  // number 2
    S.At.Atom_Mult(2, 1) = -31.0f; // number 3
    S.At.Atom_Mult(3, 1) = 5.0f;   // a bare multiplier: no number
    // Truncation matters here: 9.5 / 10 gives 0, so this slot has no number. Rounding would give
    // 1, and as atoms come before profiles the name of number 1 would become X_O2_ph2 instead of
    // the expected scale.
    S.At.Atom_Mult(4, 1) = -9.5f;
    // Were this read, number 1 would be named Y_Pb_ph1, since the atom comes before the profile
    // slot that holds codeword 11.
    S.At.Atom_Code(1, 2) = 1;      // numbers are not read while the codes are joined
    S.PP.Prof_Mult(2, 1, 2) = 11.0f;
    S.Pat.Glb_Mult(1, 2) = -41.0f;
    S.Ph.Nvk(1) = 1;
    S.Ph.Prop_Vec_Mult(1, 1, 2) = 51.0f;
    S.Rec.Magdom_Set.resize(1);
    S.Ph.MAGDOM_INDEX(1) = 1;
    S.Rec.Magdom_Set[0].N_Dom = 1;
    S.Rec.Magdom_Set[0].Dom[0].Dom_Code[0] = 61.0f;
    Build_Param_Names(S, 6);
    // Codeword 11 in phase 2, slot 1, pattern 2 is the one valid source of number 1.
    EXPECT_EQ(name_of(S, 1), "Scale_ph2_pat2");
    EXPECT_EQ(name_of(S, 2), "X_Pb_ph1");
    EXPECT_EQ(name_of(S, 3), "X_S_ph1");
    EXPECT_EQ(name_of(S, 4), "Zero_pat2");
    EXPECT_EQ(name_of(S, 5), "Ky_1_ph1");
    EXPECT_EQ(name_of(S, 6), "Pop_MagD_1_ph1");
}

// The arrays are allocated for more phases and patterns than the run uses, and codes may remain in
// the unused part. The builder must stop at the run's counts, and must also stay inside the tables
// when a count itself is too large.
TEST(Param_Names, Builder_Walks_The_Run_Not_The_Limits) {
    auto st = builder_state();
    auto& S = *st;
    // Slots of a third phase and a third pattern that the run does not have.
    S.PP.Prof_Code(3, 1, 1) = 1;
    S.PP.Prof_Code(1, 1, 3) = 2;
    S.Pat.Glb_Code(1, 3) = 2;
    // Atom 5 would be the first atom of phase 3. It stays unnamed although that phase has an atom
    // count, because the run has only two phases.
    S.At.Atom_Code(5, 1) = 3;
    S.Ph.Nat(3) = 1;
    // Counts past the tables are cut to them.
    S.Ph.Nvk(1) = -1000;
    S.Rec.Magdom_Set.resize(1);
    S.Ph.MAGDOM_INDEX(1) = 1;
    S.Rec.Magdom_Set[0].N_Dom = 99;
    S.Ph.MAGDOM_INDEX(2) = 5; // no such set
    // The count asked for is far past the 40 entries of NAMPAR, so the builder has to limit it
    // before writing.
    Build_Param_Names(S, 1000);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(name_of(S, k), "old") << k;
    // A number of parameters of 0 names nothing.
    S.PP.Prof_Code(1, 1, 1) = 1;
    // Slot 1 now holds number 1 and lies inside the run, so a count of 0 is the one reason left
    // for the entry to stay unchanged.
    Build_Param_Names(S, 0);
    EXPECT_EQ(name_of(S, 1), "old");
    // Called without a count, the builder takes it from Ctl.MAXS. The code set above is still in
    // place, so number 1 now gets its name.
    S.Ctl.MAXS = 1;
    Build_Param_Names(S);
    EXPECT_EQ(name_of(S, 1), "Scale_ph1_pat1");
}

// The list holds a name for each candidate slot, whether it is refined or not, so its length and
// order follow from the setup alone. Each block builds its own state and checks the total together
// with entries at the borders between groups, where a wrong count in one group would shift the
// next.
TEST(Param_Names, List_Of_All_Names) {
    {
        // Cry 1: atoms and 19 profile names per phase; no globals and no vectors.
        auto st = names_state();
        auto& S = *st;
        S.Ctl.ICRYG = 1;
        S.Ctl.NPHASE = 2;
        S.Ctl.Num_Patterns = 1;
        S.Ph.Nat(1) = 3;
        S.Ph.Nat(2) = 4;
        // Set to show that vectors are left out here: if they were listed, the total would grow by
        // six.
        S.Ph.Nvk(1) = 2;
        for (int a = 1; a <= 7; ++a) S.At.Atom_Label(a) = "A" + std::to_string(a);
        const auto all = Build_All_Param_Names(S);
        // Seven plain atoms of five names give 35, and two phases of 19 profile names give 38.
        // Atoms of all phases come first, so entry 15 opens phase 2, entry 35 is the first profile
        // name and entry 72 the last.
        ASSERT_EQ(all.size(), 35u + 38u);
        for (const auto& n : all) EXPECT_EQ(n.size(), 30u);
        EXPECT_EQ(Tessera::trim(all[0]), "X_A1_ph1");
        EXPECT_EQ(Tessera::trim(all[14]), "Occ_A3_ph1");
        EXPECT_EQ(Tessera::trim(all[15]), "X_A4_ph2");
        EXPECT_EQ(Tessera::trim(all[35]), "Scale_ph1_pat1");
        EXPECT_EQ(Tessera::trim(all[72]), "Strain2_ph2_pat1");
    }
    {
        // Powder: globals by the background term, atoms by their kind, vectors, every profile slot.
        auto st = names_state();
        auto& S = *st;
        S.Ctl.NPHASE = 1;
        S.Ctl.Num_Patterns = 2;
        // A background term of 0 stands for six coefficients, which with the 13 other globals
        // makes 19 names; the 25 of pattern 2 make 38.
        S.Pat.Nba(1) = 0;
        S.Pat.Nba(2) = 25;
        S.Ph.Nat(1) = 3;
        S.At.N_t(1) = 2;  // 18 names
        S.At.N_t(2) = 7;  // no kind of its own: the plain 5
        S.At.N_t(3) = -1; // the same
        S.Ph.Nvk(1) = 3;
        S.Ph.Nvk_Minus(1) = "-"; // listed whole although given negative
        const auto all = Build_All_Param_Names(S);
        // The groups follow each other as globals, atoms, vectors and profiles. Three vectors of
        // three components make the 9.
        const std::size_t globals = 19 + 38, atoms = 18 + 5 + 5, vectors = 9;
        ASSERT_EQ(all.size(), globals + atoms + vectors + 2u * S.Dims.MPAR);
        EXPECT_EQ(Tessera::trim(all[18]), "Bck_5_pat1");
        EXPECT_EQ(Tessera::trim(all[19]), "Zero_pat2");
        EXPECT_EQ(Tessera::trim(all[globals - 1]), "Bck_24_pat2");
        EXPECT_EQ(Tessera::trim(all[globals + 17]), "bet23__ph1");
        EXPECT_EQ(Tessera::trim(all[globals + 18 + 4]), "Occ__ph1");
        EXPECT_EQ(Tessera::trim(all[globals + 18 + 5]), "X__ph1");
        EXPECT_EQ(Tessera::trim(all[globals + atoms + 8]), "Kz_3_ph1");
        // Unnamed profile slots keep their place as blank entries, so pattern 2 starts exactly
        // MPAR entries after pattern 1 and a slot's position can be computed.
        EXPECT_EQ(Tessera::trim(all[all.size() - 1]), "");
        EXPECT_EQ(Tessera::trim(all[globals + atoms + vectors + S.Dims.MPAR]), "Scale_ph1_pat2");
    }
    {
        // Signed background counts: -1, -3, -4 and 1 (none).
        const std::vector<std::pair<int, std::size_t>> terms = {{-1, 31}, {-3, 25}, {-4, 31}, {1, 13}, {-2, 13}};
        for (const auto& [nba, count] : terms) {
            auto st = names_state();
            st->Ctl.ICRYG = 0;
            // Without phases there are no atoms, vectors or profile names, so the size of the list
            // is the number of globals.
            st->Ctl.NPHASE = 0;
            st->Ctl.Num_Patterns = 1;
            // The state stores the magnitude and the sign apart. Over the 13 fixed globals, -1 and
            // -4 add 18 names, -3 adds 12, and 1 and -2 add none.
            st->Pat.Nba(1) = nba < 0 ? -nba : nba;
            st->Pat.Nba_Sign(1) = nba < 0 ? -1 : 1;
            EXPECT_EQ(Build_All_Param_Names(*st).size(), count) << nba;
        }
    }
    {
        // A size estimate would halve the vectors given negative and leave no room for the last
        // profile slots when the atoms use all their 32 names; the list holds every name.
        auto st = names_state();
        auto& S = *st;
        S.Ctl.NPHASE = 1;
        S.Ctl.Num_Patterns = 1;
        S.Pat.Nba(1) = 1;
        S.Pat.Nba_Sign(1) = 1;
        S.Ph.Nat(1) = 1;
        S.At.N_t(1) = 4;
        S.Ph.Nvk(1) = 3;
        S.Ph.Nvk_Minus(1) = "-";
        S.Ph.Furth(1) = 3;
        S.Ph.FURTH_LAST(1) = 100;
        // The further parameters end at slot 100 and each reflection takes five slots: 100 + 5 *
        // 340 = 1800, the last slot of the table, so the final entry of the list has a name.
        S.PP.Nsp_Ref(1, 1) = 340; // names up to the last slot
        const auto all = Build_All_Param_Names(S);
        // The parts are 13 globals, 32 atom names, 3 * 3 vector components and 1800 profile slots.
        // The atom's last column is 32, and 32 - 18 gives FF14.
        ASSERT_EQ(all.size(), 13u + 32u + 9u + 1800u);
        EXPECT_EQ(Tessera::trim(all[13 + 31]), "FF14__ph1");
        EXPECT_EQ(Tessera::trim(all.back()), "DYG2_ref340_ph1_pat1");
    }
    {
        // |Jbt| 4 gives 15 names to a plain atom.
        auto st = names_state();
        st->Ctl.ICRYG = 1;
        st->Ctl.NPHASE = 1;
        st->Ph.Nat(1) = 1;
        st->Ph.Jbt(1) = -4;
        // Kind 9 is treated as a plain atom, so the 15 names come from Jbt alone; its sign does
        // not matter.
        st->At.N_t(1) = 9;
        EXPECT_EQ(Build_All_Param_Names(*st).size(), 15u + 19u);
    }
}

// The slot names of the code and the names the listing gives the same slots must not drift apart:
// every named slot, in the setting it belongs to, carries the listing's name for that quantity.
TEST(Param_Names, Slot_Constants_Carry_The_Listing_Names) {
    // The settings under which a slot constant is meaningful. The same slot number may appear
    // under two constants, as U and Sig2 do, and only the matching setting gives the name expected
    // for each.
    enum Kind { Cw, Cw_Split, Tof, Integrated, Laue };
    auto setting = [](Kind k) {
        return [=](Engine_State& s) {
            // Integrated data leave Uni at 0 and differ by Irf alone. Npr is 7 for the plain
            // constant wavelength names such as U-Cagl and 11 for the split ones such as U-left.
            s.Pat.Uni(1) = k == Tof ? 1 : k == Laue ? 10 : 0;
            s.PP.Npr(1, 1) = k == Cw_Split ? 11 : k == Cw ? 7 : 0;
            if (k == Integrated) s.PP.Irf(1, 1) = 4;
        };
    };
    auto prof = [](int k) { return [=](const Engine_State& s) { return Profile_Param_Name(s, 1, k, 1); }; };
    auto glb = [](int k) { return [=](const Engine_State& s) { return Global_Param_Name(s, k, 1); }; };
    // Rows with arithmetic check how the constants are built as well as the slot. Metric_A +
    // Metric_Count must land on Or1, the same name as Pref1, so the metric block ends right before
    // it. A _Base constant is the slot before its first entry, and the MD rows use two slots per
    // axis: 2 * axis + MD_Base for the first and one more for the fraction.
    const std::vector<Case> profile = {
        {"Scale", setting(Cw), prof(Prof::Scale), "Scale_ph1_pat1"},
        {"Bov", setting(Cw), prof(Prof::Bov), "Bover_ph1_pat1"},
        {"U", setting(Cw), prof(Prof::U), "U-Cagl_ph1_pat1"},
        {"W", setting(Cw_Split), prof(Prof::W), "W-left_ph1_pat1"},
        {"Sig2", setting(Tof), prof(Prof::Sig2), "Sig-2_ph1_pat1"},
        {"Sig0", setting(Tof), prof(Prof::Sig0), "Sig-0_ph1_pat1"},
        {"Metric_A", setting(Cw), prof(Prof::Metric_A), "Cell_A_ph1_pat1"},
        {"Metric_F", setting(Cw), prof(Prof::Metric_F), "Cell_F_ph1_pat1"},
        {"Metric_A + Metric_Count", setting(Cw), prof(Prof::Metric_A + Prof::Metric_Count), "Or1_ph1_pat1"},
        {"Pref1", setting(Cw), prof(Prof::Pref1), "Or1_ph1_pat1"},
        {"Pref2", setting(Cw), prof(Prof::Pref2), "Or2_ph1_pat1"},
        {"Asy1", setting(Cw), prof(Prof::Asy1), "Asym1_ph1_pat1"},
        {"Alpha0", setting(Tof), prof(Prof::Alpha0), "Alpha0_ph1_pat1"},
        {"X", setting(Cw), prof(Prof::X), "X-tan_ph1_pat1"},
        {"Y", setting(Cw_Split), prof(Prof::Y), "Y-left_ph1_pat1"},
        {"X_Tof", setting(Tof), prof(Prof::X_Tof), "XTOF_ph1_pat1"},
        {"Y_Tof", setting(Tof), prof(Prof::Y_Tof), "YTOF_ph1_pat1"},
        {"Extinc", setting(Tof), prof(Prof::Extinc), "ExtTOF_ph1_pat1"},
        {"Str1", setting(Cw), prof(Prof::Str1), "Strain1_ph1_pat1"},
        {"Str2", setting(Cw), prof(Prof::Str2), "Strain2_ph1_pat1"},
        {"Str3", setting(Cw), prof(Prof::Str3), "Strain3_ph1_pat1"},
        {"Strain_First + 2", setting(Cw), prof(Prof::Strain_First + 2), "Strain3_ph1_pat1"},
        {"LorStr", setting(Cw), prof(Prof::LorStr), "LorStr_ph1_pat1"},
        {"GauSiz", setting(Cw), prof(Prof::GauSiz), "G-Size_ph1_pat1"},
        {"Z1", setting(Tof), prof(Prof::Z1), "Z1_ph1_pat1"},
        {"Asy2", setting(Cw), prof(Prof::Asy2), "Asym2_ph1_pat1"},
        {"Asy4", setting(Cw), prof(Prof::Asy4), "Asym4_ph1_pat1"},
        {"Beta0", setting(Tof), prof(Prof::Beta0), "Beta0_ph1_pat1"},
        {"Alpha1", setting(Tof), prof(Prof::Alpha1), "Alpha1_ph1_pat1"},
        {"Beta1", setting(Tof), prof(Prof::Beta1), "Beta1_ph1_pat1"},
        {"Shift1", setting(Cw), prof(Prof::Shift1), "Shift1_ph1_pat1"},
        {"Shift3", setting(Cw), prof(Prof::Shift3), "Shift3_ph1_pat1"},
        {"S_L", setting(Cw), prof(Prof::S_L), "SL_asym_ph1_pat1"},
        {"D_L", setting(Cw), prof(Prof::D_L), "DL_asym_ph1_pat1"},
        {"Shp1", setting(Cw_Split), prof(Prof::Shp1), "Shp1_ph1_pat1"},
        {"Shp2", setting(Cw_Split), prof(Prof::Shp2), "Shp2_ph1_pat1"},
        {"Tof_Abs1", setting(Tof), prof(Prof::Tof_Abs1), "TOF_Abs1_ph1_pat1"},
        {"Tof_Abs2", setting(Tof), prof(Prof::Tof_Abs2), "TOF_Abs2_ph1_pat1"},
        {"U2", setting(Cw), prof(Prof::U2), "U-Lam2_ph1_pat1"},
        {"W2", setting(Cw), prof(Prof::W2), "W-Lam2_ph1_pat1"},
        {"Ur", setting(Cw), prof(Prof::Ur), "U-Rght_ph1_pat1"},
        {"Wr", setting(Cw), prof(Prof::Wr), "W-Rght_ph1_pat1"},
        {"Etar0", setting(Cw), prof(Prof::Etar0), "EtaRght0_ph1_pat1"},
        {"Xr", setting(Cw), prof(Prof::Xr), "X-Rght_ph1_pat1"},
        {"Gam2", setting(Tof), prof(Prof::Gam2), "Gam-2_ph1_pat1"},
        {"Gam0", setting(Tof), prof(Prof::Gam0), "Gam-0_ph1_pat1"},
        {"LStr_Tof", setting(Tof), prof(Prof::LStr_Tof), "LStr_ph1_pat1"},
        {"LSiz_Tof", setting(Tof), prof(Prof::LSiz_Tof), "LSiz_ph1_pat1"},
        {"LorSiz", setting(Cw), prof(Prof::LorSiz), "L-Size_ph1_pat1"},
        {"Z0", setting(Tof), prof(Prof::Z0), "Z0_ph1_pat1"},
        {"Size_Base + 2", setting(Cw), prof(Prof::Size_Base + 2), "Size2_ph1_pat1"},
        {"Alph0t", setting(Tof), prof(Prof::Alph0t), "Alph0t_ph1_pat1"},
        {"Beta1t", setting(Tof), prof(Prof::Beta1t), "Beta1t_ph1_pat1"},
        {"Shift_Cond_Base + 1", setting(Cw), prof(Prof::Shift_Cond_Base + 1), "Shf1_ph1_pat1"},
        {"Shift_Cond_Last", setting(Cw), prof(Prof::Shift_Cond_Last), "Shf21_ph1_pat1"},
        {"MD axis 1", setting(Cw), prof(2 * 1 + Prof::MD_Base), "PO_MDol_1_ph1_pat1"},
        {"MD fraction 5", setting(Cw), prof(2 * 5 + Prof::MD_Base + 1), "PO_Frac_5_ph1_pat1"},
        {"MD_Last", setting(Cw), prof(Prof::MD_Last), "PO_Frac_5_ph1_pat1"},
        {"Zero_Ph", setting(Cw), prof(Prof::Zero_Ph), "phZero_ph1_pat1"},
        {"SyCos_Ph", setting(Cw), prof(Prof::SyCos_Ph), "phSyCos_ph1_pat1"},
        {"SySin_Ph", setting(Cw), prof(Prof::SySin_Ph), "phSySin_ph1_pat1"},
        {"Ext_First", setting(Integrated), prof(Prof::Ext_First), "Ext1_ph1_pat1"},
        {"last Ext", setting(Integrated), prof(Prof::Ext_First + Prof::Ext_Count - 1), "Ext7_ph1_pat1"},
        {"Ext1", setting(Integrated), prof(Prof::Ext1), "Ext1_ph1_pat1"},
        {"Ext7", setting(Integrated), prof(Prof::Ext7), "Ext7_ph1_pat1"},
        {"Sc2", setting(Integrated), prof(Prof::Sc2), "Scale2_ph1_pat1"},
        {"Sc5", setting(Integrated), prof(Prof::Sc5), "Scale5_ph1_pat1"},
        {"Sc6", setting(Integrated), prof(Prof::Sc6), "Scale6_ph1_pat1"},
        {"Sc22", setting(Integrated), prof(Prof::Sc22), "Scale22_ph1_pat1"},
        {"Sc24", setting(Integrated), prof(Prof::Sc24), "Scale24_ph1_pat1"},
        {"Half_Wave", setting(Integrated), prof(Prof::Half_Wave), "x-Lamb1_2_ph1_pat1"},
        {"Chir_Frac", setting(Integrated), prof(Prof::Chir_Frac), "Chir_frac_ph1_pat1"},
    };
    check_cases(profile);

    // The scale factors of integrated data, and the domain fractions when the phase has domains.
    for (int j = 1; j <= 24; ++j) {
        // The scale slots are not consecutive (Scale2 is slot 2, Scale7 slot 20 and Scale24 slot
        // 38), so they are looked up in a table whose index is one below the scale's number.
        const int slot = Prof::Scale_Slots[std::size_t(j - 1)];
        // The temporary string lives until the end of this full expression, thus until check_cases
        // has returned. Keeping the row in a variable first would leave `expected` dangling.
        check_cases({{"Scale_Slots", setting(Integrated), prof(slot),
                      ("Scale" + std::to_string(j) + "_ph1_pat1").c_str()}});
    }
    for (int j = 1; j <= 23; ++j) {
        // The index is j and not j - 1: entry 0 is slot 1, which keeps the name Scale, so the
        // first fraction belongs to entry 1.
        const int slot = Prof::Scale_Slots[std::size_t(j)];
        auto domains = [&](Engine_State& s) {
            // Applies the integrated setting first and then adds the domains, since both are
            // needed for the Dom_x names.
            setting(Integrated)(s);
            s.Ph.N_Domains(1) = 24;
        };
        check_cases({{"Scale_Slots with domains", domains, prof(slot),
                      ("Dom_x" + std::to_string(j) + "_ph1_pat1").c_str()}});
    }

    auto further = [](Engine_State& s) {
        s.Ph.Furth(1) = 2;
        // The last further slot has to agree with the count of two, so Further_Base + 2 is the
        // slot that takes the second given name.
        s.Ph.FURTH_LAST(1) = Prof::Further_Base + 2;
        s.Ph.Mode_Amp_Name(1, 2) = "Tau2";
    };
    check_cases({{"Further_Base + 2", further, prof(Prof::Further_Base + 2), "Tau2_ph1_pat1"}});

    // Several constants share a slot under different pattern kinds, such as SyCos and Dtt1, so
    // each row needs its setting. Background_First and Background_Base + 1 must be the same slot,
    // Bck_0. The Laue numbers count from 0, so Abs_First is Laue_Abs_1, one slot after the start
    // of that block.
    const std::vector<Case> global = {
        {"Zero", setting(Cw), glb(Glb::Zero), "Zero_pat1"},
        {"SyCos", setting(Cw), glb(Glb::SyCos), "SyCos_pat1"},
        {"SySin", setting(Cw), glb(Glb::SySin), "SySin_pat1"},
        {"Dtt1", setting(Tof), glb(Glb::Dtt1), "Dtt1_pat1"},
        {"Dtt2", setting(Tof), glb(Glb::Dtt2), "Dtt2_pat1"},
        {"Zerot", setting(Tof), glb(Glb::Zerot), "Ztherm_pat1"},
        {"Dtt1t", setting(Tof), glb(Glb::Dtt1t), "Dtt1t_pat1"},
        {"Dtt2t", setting(Tof), glb(Glb::Dtt2t), "Dtt2t_pat1"},
        {"Xcross", setting(Tof), glb(Glb::Xcross), "Xcross_pat1"},
        {"Wcross", setting(Tof), glb(Glb::Wcross), "Wcross_pat1"},
        {"Lambda", setting(Cw), glb(Glb::Lambda), "Lambda_pat1"},
        {"Bank_Sin_Theta", setting(Tof), glb(Glb::Bank_Sin_Theta), "TOF_2Theta_pat1"},
        {"P0", setting(Cw), glb(Glb::P0), "P0_mabs_pat1"},
        {"Cp", setting(Cw), glb(Glb::Cp), "Cp_mabs_pat1"},
        {"Tau", setting(Cw), glb(Glb::Tau), "Tau_mabs_pat1"},
        {"Lambda_Rat", setting(Cw), glb(Glb::Lambda_Rat), "Lambda_rat_pat1"},
        {"Background_First", setting(Cw), glb(Glb::Background_First), "Bck_0_pat1"},
        {"Background_First + 5", setting(Cw), glb(Glb::Background_First + 5), "Bck_5_pat1"},
        {"Background_Base + 1", setting(Cw), glb(Glb::Background_Base + 1), "Bck_0_pat1"},
        {"Laue Det_Eff_First", setting(Laue), glb(Glb::Laue::Det_Eff_First), "Laue_DEff_1_pat1"},
        {"Laue Abs_First", setting(Laue), glb(Glb::Laue::Abs_First), "Laue_Abs_1_pat1"},
        {"Laue Abs_D", setting(Laue), glb(Glb::Laue::Abs_D), "Laue_Abs_4_pat1"},
        {"Laue Abs_Cheb1_Base + 1", setting(Laue), glb(Glb::Laue::Abs_Cheb1_Base + 1), "Laue_Abs_5_pat1"},
        {"Laue Abs_Cheb2_Base + 1", setting(Laue), glb(Glb::Laue::Abs_Cheb2_Base + 1), "Laue_Abs_17_pat1"},
        {"Laue Flux_Base + 1", setting(Laue), glb(Glb::Laue::Flux_Base + 1), "Laue_flux_1_pat1"},
    };
    check_cases(global);

    auto atom = [](int c) { return [=](const Engine_State& s) { return Atom_Param_Name(s, 1, c, 1); }; };
    // Sets all three flags that choose the meaning of the moment columns, so each row states its
    // kind in full. Isy and Hel default to 0, which leaves the choice to Jbt.
    auto kind = [](int jbt, int isy = 0, int hel = 0) {
        return [=](Engine_State& s) {
            s.At.Atom_Label(1) = "A";
            s.Ph.Jbt(1) = jbt;
            s.Ph.Isy(1) = isy;
            s.Ph.Hel(1) = hel;
        };
    };
    // The groups of constants are different readings of the same columns: column 6 is Rx, Rm, C1
    // or Mr depending on the flags. The rows with Beta_First + Beta_Count - 1 and Form_First + 41
    // check the ends of blocks, and Form_First and Wave_First are expected to name the same slot.
    const std::vector<Case> atoms = {
        {"X", kind(0), atom(Atom::X), "X_A_ph1"},
        {"Z", kind(0), atom(Atom::Z), "Z_A_ph1"},
        {"Biso", kind(0), atom(Atom::Biso), "Biso_A_ph1"},
        {"Occ", kind(0), atom(Atom::Occ), "Occ_A_ph1"},
        {"B11", kind(0), atom(Atom::B11), "bet11_A_ph1"},
        {"Beta_First", kind(0), atom(Atom::Beta_First), "bet11_A_ph1"},
        {"B33", kind(0), atom(Atom::B33), "bet33_A_ph1"},
        {"B12", kind(0), atom(Atom::B12), "bet12_A_ph1"},
        {"B23", kind(0), atom(Atom::B23), "bet23_A_ph1"},
        {"last beta", kind(0), atom(Atom::Beta_First + Atom::Beta_Count - 1), "bet23_A_ph1"},
        {"Form_First", kind(0), atom(Atom::Form_First), "FF1_A_ph1"},
        {"Form_First + 41", kind(0), atom(Atom::Form_First + 41), "FF42_A_ph1"},
        {"Wave_First", kind(0), atom(Atom::Wave_First), "FF1_A_ph1"},
        {"Rx", kind(1), atom(Moment::Rx), "Rx_A_ph1"},
        {"Rz", kind(1), atom(Moment::Rz), "Rz_A_ph1"},
        {"Ix", kind(1), atom(Moment::Ix), "Ix_A_ph1"},
        {"Iz", kind(1), atom(Moment::Iz), "Iz_A_ph1"},
        {"MagPh", kind(1), atom(Moment::MagPh), "Mphas_A_ph1"},
        {"Rm", kind(-1), atom(Moment::Rm), "Rmom_A_ph1"},
        {"Rphi", kind(-1), atom(Moment::Rphi), "RPhi_A_ph1"},
        {"Rtheta", kind(-1), atom(Moment::Rtheta), "RThet_A_ph1"},
        {"Iphi", kind(-1), atom(Moment::Iphi), "IPhi_A_ph1"},
        {"Itheta", kind(-1), atom(Moment::Itheta), "IThet_A_ph1"},
        {"C1", kind(1, -2), atom(Basis::C1), "C1_A_ph1"},
        {"C6", kind(1, -2), atom(Basis::C6), "C6_A_ph1"},
        {"C7", kind(1, -2), atom(Basis::C7), "C7_A_ph1"},
        {"C9", kind(1, -2), atom(Basis::C9), "C9_A_ph1"},
        {"Mr", kind(1, 0, 2), atom(Helix::Mr), "Mr_A_ph1"},
        {"Mi", kind(1, 0, 2), atom(Helix::Mi), "Mi_A_ph1"},
        {"helix Chi", kind(1, 0, 2), atom(Helix::Chi), "HChi_A_ph1"},
        {"helix Phi", kind(1, 0, 2), atom(Helix::Phi), "HPhi_A_ph1"},
        {"helix Theta", kind(1, 0, 2), atom(Helix::Theta), "HThet_A_ph1"},
        {"cone Mom", kind(5), atom(Cone::Mom), "Rmom_A_ph1"},
        {"cone Phase", kind(5), atom(Cone::Phase), "Mphas_A_ph1"},
        {"cone Axis_Phi", kind(5), atom(Cone::Axis_Phi), "PhCon_A_ph1"},
        {"cone Axis_Theta", kind(5), atom(Cone::Axis_Theta), "ThCon_A_ph1"},
        {"molecule Theta", kind(4), atom(Molecule::Theta), "ThRGB_A_ph1"},
        {"molecule Phi", kind(4), atom(Molecule::Phi), "PhRGB_A_ph1"},
        {"molecule X0", kind(4), atom(Molecule::X0), "X_RGB_A_ph1"},
        {"molecule Y0", kind(4), atom(Molecule::Y0), "Y_RGB_A_ph1"},
        {"molecule Z0", kind(4), atom(Molecule::Z0), "Z_RGB_A_ph1"},
        {"molecule Chi", kind(4), atom(Molecule::Chi), "ChRGB_A_ph1"},
    };
    check_cases(atoms);
}

// A record view reads and writes the atom's own row only.
TEST(Param_Names, Atom_Record_Views_Address_One_Row) {
    auto st = names_state();
    auto& par = st->At.Atom_Par;
    // Distinct values in column 8 of neighbouring rows make a view that addresses the wrong atom
    // show up at once.
    par(2, 1) = 0.25f;
    par(2, 8) = 3.0f;
    par(3, 8) = 7.0f;
    // A view is indexed with the same column constants as the table, so Moment::Rz reads column 8
    // of atom 2.
    const auto m = Moment_View(par, 2);
    EXPECT_EQ(m[Atom::X], 0.25f);
    EXPECT_EQ(m[Moment::Rz], 3.0f);
    // The write goes through a temporary view, so it must reach the table itself and not a copy.
    // Atom 2 has to keep its 3.0 in the same column.
    Molecule_View(par, 3)[Molecule::Phi] = 1.5f;
    EXPECT_EQ(par(3, 8), 1.5f);
    EXPECT_EQ(par(2, 8), 3.0f);
    // Through a const state the view must still be available for reading. Helix::Chi and
    // Moment::Rz are the same column, so both return 3.0.
    const Engine_State& cst = *st;
    EXPECT_EQ(Helix_View(cst.At.Atom_Par, 2)[Helix::Chi], 3.0f);
}

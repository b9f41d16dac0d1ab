// The look-up of a parameter by its symbolic name: the cases of each table, the names that are not
// found, and the inverse of the naming rules over every slot of a real control file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "refine/controlfile/param_lookup.hpp"
#include "refine/controlfile/param_names.hpp"
#include "refine/setup/control_file_setup.hpp"
#include "math/fixed_text.hpp"
#include "read_support.hpp"
#include "scratch_dir.hpp"

using namespace refine;
namespace fs = std::filesystem;

namespace {

Refinement_Dims lookup_dims() { return read_support::Corpus_Dims(true); }

// Phase 1: atoms A1, A2, A3 and two special reflections in pattern 1; phase 2: atoms O1, Fe1 and one
// further parameter AMP1; two propagation vectors in phase 1; three patterns.
std::unique_ptr<Engine_State> lookup_state() {
    auto st = Make_Engine_State(lookup_dims());
    st->Ctl.NPHASE = 2;
    st->Ctl.Num_Patterns = 3;
    st->Ph.Nat(1) = 3;
    st->Ph.Nat(2) = 2;
    const char* labels[] = {"A1", "A2", "A3", "O1", "Fe1"};
    for (int u = 1; u <= 5; ++u) st->At.Atom_Label(u) = labels[u - 1];
    st->Ph.FURTH_LAST(1) = 97;
    st->PP.Nsp_Ref(1, 1) = 2;
    st->Ph.Furth(2) = 1;
    st->Ph.FURTH_LAST(2) = 98;
    st->Ph.Mode_Amp_Name(2, 1) = "AMP1";
    st->Ph.Nvk(1) = 2;
    return st;
}

struct Lookup_Case {
    const char* name;
    int status;
    Param_Location loc;
};

} // namespace

TEST(ParamLookup, NamesOfEveryTable) {
    auto st = lookup_state();
    const Lookup_Case cases[] = {
        {"Zero_pat2", 0, {1, 1, 0, 0, 0, 2}},
        {"Dtt1t_pat1", 0, {1, 5, 0, 0, 0, 1}},
        {"Lambda_rat_pat1", 0, {1, 13, 0, 0, 0, 1}},
        {"TOF_2Theta_pat1", 0, {1, 9, 0, 0, 0, 1}},
        {"Bck_12_pat3", 0, {1, 26, 0, 0, 0, 3}},
        {"  Zero_pat1", 0, {1, 1, 0, 0, 0, 1}}, // leading blanks
        {"Scale2_ph1_pat1", 0, {3, 2, 0, 0, 1, 1}},
        {"Scale10_ph1_pat1", 0, {3, 23, 0, 0, 1, 1}},
        {"Strain12_ph2_pat1", 0, {3, 29, 0, 0, 2, 1}},
        {"U-Cagl_ph1_pat1", 0, {3, 3, 0, 0, 1, 1}},
        {"Size1_ph1_pat1", 0, {3, 51, 0, 0, 1, 1}},
        {"Shf7_ph1_pat2", 0, {3, 64, 0, 0, 1, 2}}, // a family gives its first slot
        {"PO_Frac_2_ph1_pat1", 0, {3, 86, 0, 0, 1, 1}},
        {"Rx_A1_ph1", 0, {2, 6, 1, 0, 1, 0}},
        {"X_RGB_O1_ph2", 0, {2, 12, 4, 0, 2, 0}},
        {"FF12_Fe1_ph2", 0, {2, 30, 5, 0, 2, 0}},
        {"Biso_Fe1_ph2", 0, {2, 4, 5, 0, 2, 0}},
        {"Kx_2_ph1", 0, {4, 1, 0, 2, 1, 0}},
        {"Kz_1_ph1", 0, {4, 3, 0, 1, 1, 0}},
        {"DUS1_ref2_ph1_pat1", 0, {3, 106, 0, 0, 1, 1}},
        {"DHG2_ref1_ph1_pat1", 0, {3, 98, 0, 0, 1, 1}},
        {"Shft_ref1_ph1_pat1", 0, {3, 100, 0, 0, 1, 1}}, // not taken by the family word "Shf"
        {"AMP1_ph2_pat1", 0, {3, 98, 0, 0, 2, 1}},
        // Not found: outside the vocabulary, the counts or the phase's atoms.
        {"Laue_Abs_3_pat1", 1, {}},
        {"GLB_unknown_pat1", 1, {}},
        {"ZERO_PAT1", 1, {}},
        {"DUS1_ref3_ph1_pat1", 1, {}},  // phase 1 has two special reflections
        {"DUS1_ref1_ph1_pat2", 1, {}},  // none in pattern 2
        {"Zero_pat4", 1, {}},           // three patterns
        {"Scale_ph3_pat1", 1, {}},      // two phases
        {"Kx_3_ph1", 1, {}},            // two vectors
        {"X_Fe1_ph1", 1, {}},           // Fe1 is an atom of phase 2
        {"X_A10_ph1", 1, {}},           // whole labels only
        {"Y_FEX_ph1", 1, {}},           // no atom FEX; "X_" inside the name is not a word
        {"Chir_frac_ph1_pat1", 1, {}},
        {"", 1, {}},
        // Numbers that do not read.
        {"Zero_patx", 2, {}},
        {"Bck_1a_pat1", 2, {}},
        {"Scale_ph1x_pat1", 2, {}},
    };
    for (const auto& c : cases) {
        Param_Location loc;
        loc.kind = 99;
        EXPECT_EQ(Param_Name_Lookup(*st, c.name, loc), c.status) << c.name;
        EXPECT_EQ(loc, c.loc) << c.name << ": kind " << loc.kind << " slot " << loc.slot << " atom " << loc.atom
                              << " phase " << loc.phase << " pattern " << loc.pattern;
    }
}

// Every name the naming rules give to a slot of the PbSO4 job leads back to that slot.
TEST(ParamLookup, InverseOfTheNamesOfARealJob) {
    Test_Support::Scratch_Dir dir{"cf_param_lookup"};
    const fs::path old = fs::current_path();
    fs::current_path(dir.path());
    std::ofstream(dir.file("PBSO4.XRA")) << "data\n";
    auto st = Make_Engine_State(lookup_dims());
    Job_Code(st->Pat) = "pbso4_xray";
    Line_Source src = Line_Source::From_Text(
        read_support::Slurp(std::string(TESSERA_TEST_DATA) + "/pbso4_xray.pcr"), "pbso4_xray.pcr");
    Read_Control_File(*st, src);
    fs::current_path(old);
    ASSERT_EQ(TSML_Text_Tools::FindFMT_Status.Err_Code, 0) << read_support::Status_Text();

    int checked = 0;
    const auto expect = [&](const std::string& raw, Param_Location want) {
        const std::string name = Tessera::trim(raw);
        if (name.empty()) return;
        Param_Location loc;
        EXPECT_EQ(Param_Name_Lookup(*st, name, loc), 0) << name;
        EXPECT_EQ(loc, want) << name << ": kind " << loc.kind << " slot " << loc.slot;
        ++checked;
    };
    for (int k = 1; k <= 19; ++k) expect(Global_Param_Name(*st, k, 1), {1, k, 0, 0, 0, 1});
    for (int a = 1; a <= st->Ph.Nat(1); ++a)
        for (int s = 1; s <= 5; ++s) expect(Atom_Param_Name(*st, a, s, 1), {2, s, a, 0, 1, 0});
    for (int k = 1; k <= 97; ++k) {
        int slot = k;
        if (k >= 64 && k <= 84) slot = std::abs(st->Ph.ModS(1)) < 100 || k <= 69 ? 64 : 70;
        if (k >= 85 && k <= 94) slot = k % 2 == 1 ? 85 : 86;
        expect(Profile_Param_Name(*st, 1, k, 1), {3, slot, 0, 0, 1, 1});
    }
    EXPECT_GT(checked, 60);
}

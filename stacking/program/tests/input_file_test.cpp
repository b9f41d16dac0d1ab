// The layer-stacking input file: reading every section, the code numbering, the refined-parameter list,
// the copy into the engine, and the writer's round trip over a hand-written corpus.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "math/error_states.hpp"
#include "stacking/program/input_file.hpp"

using namespace lamellor;

namespace {

// Runs the reader, the engine copy and the writer against data files and damaged variants of them.
// Tests usually build a Reading, whose constructor reads a text into a new program state and, if
// that succeeded, copies it into a new engine; the test then looks at the model, the engine, the
// error text or the file written back. The variants come from replace_line, which swaps one
// numbered line of a good file, so the tables of cases depend on the exact line layout of the data
// files. Some tests call the numbering, parsing and file functions directly.
std::string data_path(const std::string& name) { return std::string(TESSERA_TEST_DATA) + "/" + name; }

// Binary mode passes the line ends on as they are on disk. A file that cannot be opened gives an
// empty text, which the reader refuses.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// One read together with its results. It owns the state, the engine and the stream, and the state
// keeps a plain pointer to that stream, so a Reading has to stay where it was built.
struct Reading {
    std::unique_ptr<Program_State> st = make_program_state();
    std::unique_ptr<stacking::Engine_State> engine = stacking::make_engine_state();
    std::ostringstream screen;
    // When this is false the engine is still as make_engine_state left it, so its values say
    // something about the text only after ok was checked.
    bool ok = false;
    explicit Reading(std::string_view text, const std::string& name = "test.lamr") {
        // Set before the read, because the read already reports its messages and errors on this
        // stream.
        st->screen = &screen;
        ok = Read_Stacking_Input_Text(*st, text, name);
        if (ok) Load_Engine_State(*st, *engine);
    }
    // An EXPECT is used because an ASSERT returns without a value and cannot stand in a function
    // that has a result. After a failure the text written so far is still returned.
    std::string write() {
        std::ostringstream out;
        EXPECT_TRUE(Write_Stacking_Input(*st, *engine, out)) << screen.str();
        return out.str();
    }
    const std::string& err() const { return st->reader.err_mess; }
};

// A copy of text with line n (1-based) replaced by the given lines.
std::string replace_line(const std::string& text, int n, const std::string& with) {
    // The replacement may hold several lines, which moves the later ones down, while an empty one
    // leaves a blank line and keeps the numbering. Each line gets a line end, even a last one that
    // had none, and an n past the end changes nothing.
    std::istringstream in(text);
    std::string out, l;
    for (int k = 1; std::getline(in, l); ++k) out += (k == n ? with : l) + "\n";
    return out;
}

} // namespace

// The first written text is compared with a second writing of it, not with the original: the
// writer has its own layout and rounds its numbers, so only its own output can be expected to come
// back unchanged.
TEST(StackingInput, RoundTripOverTheCorpus) {
    for (const char* name : {"powder_recursive.lamr", "lma_explicit.lamr", "streak_sequence.lamr", "sadp_random.lamr",
                             "local_streaks.lamr"}) {
        SCOPED_TRACE(name);
        Reading first(slurp(data_path(name)), name);
        ASSERT_TRUE(first.ok) << first.err() << "\n" << first.screen.str();
        const std::string w1 = first.write();
        Reading second(w1, "written.lamr");
        ASSERT_TRUE(second.ok) << second.err() << "\n" << w1;
        const std::string w2 = second.write();
        EXPECT_EQ(w1, w2);
        // The same model and the same numbered codes.
        const Stacking_Model& a = first.st->model;
        const Stacking_Model& b = second.st->model;
        EXPECT_EQ(a.structure.n_layers, b.structure.n_layers);
        EXPECT_EQ(a.n_layer_defs, b.n_layer_defs);
        EXPECT_EQ(a.instrument.profile_kind, b.instrument.profile_kind);
        EXPECT_EQ(a.instrument.trim_origin, b.instrument.trim_origin);
        // Values written with a fixed number of decimals are compared with a margin; counts, codes
        // and sequences have to match exactly.
        EXPECT_NEAR(a.instrument.pv_dg, b.instrument.pv_dg, 1e-3);
        EXPECT_NEAR(a.instrument.pv_dl, b.instrument.pv_dl, 1e-3);
        EXPECT_NEAR(a.structure.cell_gamma, b.structure.cell_gamma, 1e-6);
        EXPECT_EQ(a.structure.laue_code, b.structure.laue_code);
        EXPECT_EQ(a.stacking.num_layers, b.stacking.num_layers);
        EXPECT_EQ(a.stacking.layer_sequence, b.stacking.layer_sequence);
        EXPECT_EQ(a.calculation.calc_kind, b.calculation.calc_kind);
        EXPECT_EQ(a.calculation.n_points, b.calculation.n_points);
        // Atoms belong to layer definitions, which equal layers share, so this loop ends at
        // n_layer_defs. Transitions exist for each pair of layers, so the next one ends at
        // n_layers.
        for (int d = 1; d <= a.n_layer_defs; ++d)
            for (int at = 1; at <= a.def(d).layer_n_atoms; ++at)
                for (int k = 0; k < 3; ++k) EXPECT_NEAR(a.def(d).atom(at).atom_pos[k], b.def(d).atom(at).atom_pos[k], 1e-5);
        for (int i = 1; i <= a.structure.n_layers; ++i)
            for (int j = 1; j <= a.structure.n_layers; ++j) EXPECT_NEAR(a.trans(i, j).alpha_ij, b.trans(i, j).alpha_ij, 1e-6);
        // The numbers agree because the writer puts out the numbering after its holes were closed;
        // reading that again finds no holes and so changes nothing.
        EXPECT_EQ(first.st->refined.ref_name, second.st->refined.ref_name);
        EXPECT_EQ(first.st->refined.ref_parnum, second.st->refined.ref_parnum);
        EXPECT_EQ(first.st->refined.ref_mult, second.st->refined.ref_mult);
    }
}

TEST(StackingInput, SectionsOfThePowderFile) {
    Reading r(slurp(data_path("powder_recursive.lamr")));
    ASSERT_TRUE(r.ok) << r.err();
    const Stacking_Model& m = r.st->model;
    EXPECT_EQ(m.title, "Graphite-like stacking, two layer types");
    EXPECT_EQ(m.instrument.radiation, 0);
    EXPECT_EQ(m.instrument.profile_kind, 3);
    EXPECT_TRUE(m.instrument.trim_origin);
    EXPECT_TRUE(r.st->aberrations_on);
    // Gamma stands in the file in degrees and in the model in radians. The product is formed in
    // double and narrowed once at the end.
    EXPECT_FLOAT_EQ(m.structure.cell_gamma, static_cast<float>(120.0 * 0.017453292519943295));
    EXPECT_EQ(m.structure.laue_code, 6);
    EXPECT_FLOAT_EQ(m.structure.symm_tolerance, 0.01f);
    EXPECT_TRUE(m.structure.finite_width);
    // Layer 2 is declared equal to layer 1, so both map to definition 1 and share its atoms.
    EXPECT_EQ(m.layer_def[0], 1);
    EXPECT_EQ(m.layer_def[1], 1);
    EXPECT_EQ(m.layer_equal_to[1], 1);
    EXPECT_FLOAT_EQ(m.def(1).atom(2).atom_pos[0], 0.33333334f);
    EXPECT_FLOAT_EQ(m.def(1).atom(2).atom_occ, 0.5f);
    EXPECT_TRUE(m.stacking.stacking_recursive);
    EXPECT_FALSE(m.stacking.infinite_thickness);
    EXPECT_EQ(m.stacking.num_layers, 50.0f);
    EXPECT_FLOAT_EQ(m.trans(1, 1).alpha_ij, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(m.trans(1, 1).C11, 0.01f);
    // Both ends of the range count: (60 - 5) / 0.02 + 1 = 2751.
    EXPECT_EQ(m.calculation.n_points, 2751);
    EXPECT_FLOAT_EQ(m.experimental.Scale_Factor, 0.5f);
    EXPECT_FLOAT_EQ(m.calculation.Bckg_Level, 20.0f);
    EXPECT_NE(r.screen.str().find(" => 2Theta max, 2Theta min, stepsize:   5.00  60.00   0.02"), std::string::npos);
    // A simulation numbers only the atom and transition codes (n_glb 0): 51 on both Biso, a new
    // number for the 1.0 on an occupancy, -10.5 on alpha(1,2); holes 2, 3, 4 close from the top.
    const Refined_Parameters& p = r.st->refined;
    // This counts list entries, not parameters: the two Biso share one number, so four entries
    // stand for three parameters.
    ASSERT_EQ(p.ref_count, 4);
    EXPECT_EQ(p.ref_name, (std::vector<std::string>{"alpha0102", "Occ0201", "Biso0101", "Biso0201"}));
    // The codes give 5 for both Biso and 1 for alpha, and the 1.0 gets the next number, 6. The
    // highest number then goes into the lowest hole: 6 becomes 2, and 5 becomes 3. The list is in
    // the order of these final numbers.
    EXPECT_EQ(p.ref_parnum, (std::vector<int>{1, 2, 3, 3}));
    // A codeword is ten times the number plus the multiplier, with the sign going to the
    // multiplier: -10.5 is parameter 1 with -0.5.
    EXPECT_EQ(p.ref_mult, (std::vector<float>{-0.5f, 1.0f, 1.0f, 1.0f}));
}

TEST(StackingInput, SectionsOfTheRefinementFile) {
    Reading r(slurp(data_path("lma_explicit.lamr")));
    ASSERT_TRUE(r.ok) << r.err();
    const Stacking_Model& m = r.st->model;
    const Structural_Extras& x = r.st->extras;
    EXPECT_EQ(m.instrument.profile_kind, 4);
    EXPECT_EQ(m.instrument.pv_dl, 100000.0f);
    EXPECT_FLOAT_EQ(m.instrument.pv_dg, 2000.0f);
    EXPECT_EQ(x.spgr_symbol, "P 6/m m m");
    EXPECT_TRUE(x.spgr_given);
    EXPECT_EQ(x.aver_vectors, (std::vector<int>{1, 2, 3, 1}));
    EXPECT_EQ(x.prx_cmd[0], "Seq 1 2 3 ; Box");
    EXPECT_TRUE(x.prx_seq);
    EXPECT_EQ(m.structure.laue_code, 10);
    EXPECT_FLOAT_EQ(m.structure.symm_tolerance, 0.05f);
    EXPECT_EQ(m.n_layer_defs, 2);
    // There are three layers but two definitions; layer 3 uses the second one.
    EXPECT_EQ(m.layer_def[2], 2);
    EXPECT_EQ(m.def(1).atom(1).atom_label, "FE3+");
    EXPECT_TRUE(m.stacking.seq_semirandom);
    EXPECT_TRUE(r.st->random_sequence);
    // Only the positions fixed by the SEQ line can be foretold. From 3 to 8 the layers 1 and 2
    // alternate, so odd positions hold 1 and even ones 2.
    for (int p = 3; p <= 8; ++p) EXPECT_EQ(m.stacking.layer_sequence[p - 1], p % 2 == 1 ? 1 : 2);
    EXPECT_TRUE(r.st->table_given[3]);
    EXPECT_FLOAT_EQ(m.trans(3, 1).alpha_ij, 0.33333334f);
    EXPECT_FLOAT_EQ(m.trans(2, 3).Rz_ij, 1.0f);
    EXPECT_EQ(m.calculation.calc_kind, 4);
    EXPECT_EQ(m.calculation.lm_conditions.corrmax, 60);
    EXPECT_EQ(m.calculation.lm_conditions.max_evaluations, 500);
    const Experimental_Settings& e = m.experimental;
    // File names keep their letter case, although other words, such as the atom label FE3+ above,
    // are compared in capitals.
    EXPECT_EQ(e.obs_file, "My_Data.dat");
    EXPECT_EQ(e.n_excluded, 2);
    EXPECT_EQ(e.excl_high[1], 70.0f);
    EXPECT_EQ(e.n_cheb, 3);
    EXPECT_EQ(e.n_bgr_patterns, 2);
    EXPECT_EQ(e.bgr_hkl_file[1], "bg2.hkl");
    // One slot for each of the 17 fixed scalars, the 3 Chebyshev coefficients and the 2 background
    // patterns.
    EXPECT_EQ(r.st->codes.n_glb, 17 + 3 + 2);
    // Scale 11 (1), Fe z 31 and O z -30.5 (3), Chebyshev 61 (6), background scale 21 (2): holes 4 and 5,
    // the top number 6 closes into 4.
    const Refined_Parameters& p = r.st->refined;
    EXPECT_EQ(p.ref_name,
              (std::vector<std::string>{"Scale_Factor", "Bkg_Scale_01", "pos_z0101", "pos_z0201", "ChebCoeff_03"}));
    EXPECT_EQ(p.ref_parnum, (std::vector<int>{1, 2, 3, 3, 4}));
    EXPECT_EQ(p.ref_mult[3], -0.5f);
    // Five list entries make four parameters, because the two z positions move together as
    // parameter 3. That parameter carries the name of the later entry, pos_z0201.
    EXPECT_EQ(r.st->lm_params.param_count, 4);
    EXPECT_EQ(r.st->lm_params.names[2].trimmed(), "pos_z0201");
    // A background pattern without a reflection list is only reported on the screen; the read
    // still succeeds.
    EXPECT_NE(r.screen.str().find(" => No hkl file was found for background pattern #  1"), std::string::npos);
}

TEST(StackingInput, OtherSections) {
    Reading s(slurp(data_path("streak_sequence.lamr")));
    ASSERT_TRUE(s.ok) << s.err();
    EXPECT_EQ(s.st->model.stacking.num_layers, 5.0f);
    // Only the first five entries, as many as num_layers, are compared, since the container may be
    // longer than the sequence.
    EXPECT_EQ(std::vector<int>(s.st->model.stacking.layer_sequence.begin(), s.st->model.stacking.layer_sequence.begin() + 5),
              (std::vector<int>{1, 2, 1, 2, 2}));
    EXPECT_EQ(s.st->model.calculation.n_points, 501);
    EXPECT_EQ(s.st->model.instrument.pv_dg, 100000.0f);
    Reading r(slurp(data_path("sadp_random.lamr")));
    ASSERT_TRUE(r.ok) << r.err();
    EXPECT_EQ(r.st->model.stacking.num_layers, 150.0f);
    // Index 16, the last of the 17 fixed scalar slots, holds the same layer count as the model.
    EXPECT_EQ(r.st->codes.glb_par[16], 150.0f);
    EXPECT_EQ(r.st->model.structure.laue_code, -1);
    EXPECT_EQ(r.st->model.calculation.pattern_type, 4);
    Reading l(slurp(data_path("local_streaks.lamr")));
    ASSERT_TRUE(l.ok) << l.err();
    EXPECT_EQ(l.st->model.calculation.local_opt_settings.method, "SIMPLEX");
    EXPECT_EQ(l.st->model.calculation.n_streaks, 2);
    EXPECT_EQ(l.st->model.experimental.streak_file[1], "s2.dat");
    EXPECT_EQ(l.st->model.calculation.k_streak[1], 1);
    EXPECT_TRUE(l.st->model.stacking.infinite_thickness);
    // The interpolation file keeps its letter case: file names are case-sensitive here.
    EXPECT_EQ(l.st->model.experimental.bgr_file, "Bgr_File.bgr");
}

// Each case gives codewords and expects the number, the multiplier and the count of parameters.
// Split_Model_Codewords has to run first: it takes the codewords apart and returns the n that
// Number_Model_Codes needs and then updates to the final count. After both calls glb_code holds
// multipliers, no longer codewords.
TEST(StackingInput, CodeNumbering) {
    struct Case {
        std::vector<float> codes;
        std::vector<int> numbers;
        std::vector<float> mults;
        int n_par;
    };
    // In the second case the codes give 3 and 1, the 1.0 gets 4, and 4 moves into the hole at 2,
    // hence 3, 1, 2. In the fourth, 2.5 becomes a new parameter with multiplier 1.5, while 0.0005
    // is too small to ask for a number: it gets 0 and keeps its value.
    const Case cases[] = {
        {{11.0f, -10.5f}, {1, 1}, {1.0f, -0.5f}, 1},
        {{31.0f, 11.0f, 1.0f}, {3, 1, 2}, {1.0f, 1.0f, 1.0f}, 3},
        {{51.0f, 11.0f}, {2, 1}, {1.0f, 1.0f}, 2},
        {{2.5f, 0.0005f}, {1, 0}, {1.5f, 0.0005f}, 1},
        {{0.0f, 0.0f}, {0, 0}, {0.0f, 0.0f}, 0},
    };
    for (const Case& c : cases) {
        auto st = make_program_state();
        // No file is read here, so the number of scalar slots in use has to be set by hand for the
        // codes to take part in the numbering.
        st->codes.n_glb = static_cast<int>(c.codes.size());
        for (std::size_t k = 0; k < c.codes.size(); ++k) st->codes.glb_code[k] = c.codes[k];
        int n = Split_Model_Codewords(*st);
        ASSERT_TRUE(Number_Model_Codes(*st, n));
        EXPECT_EQ(n, c.n_par);
        for (std::size_t k = 0; k < c.codes.size(); ++k) {
            EXPECT_EQ(st->codes.glb_parnum[k], c.numbers[k]) << k;
            EXPECT_FLOAT_EQ(st->codes.glb_code[k], c.mults[k]) << k;
        }
        // Codewords written back carry the numbers given.
        Join_Model_Codewords(st->codes, st->model);
        // A count of 3 singles out the second case. Its third code now has number 2 and multiplier
        // 1.0, so it is joined to 2 * 10 + 1 = 21 and not to the 1.0 given at first.
        if (c.n_par == 3) {
            EXPECT_FLOAT_EQ(st->codes.glb_code[2], 21.0f);
        }
    }
    // More than 300 numbers cannot be refined.
    auto st = make_program_state();
    st->model.n_layer_defs = 1;
    st->model.def(1).layer_n_atoms = 61;
    // Each code of 1.0 asks for a number of its own, so 61 atoms with 5 codes each need 305
    // numbers, just past the limit.
    for (int a = 1; a <= 61; ++a)
        for (int k = 1; k <= 5; ++k) st->codes.atom_c(1, a, k) = 1.0f;
    int n = Split_Model_Codewords(*st);
    EXPECT_FALSE(Number_Model_Codes(*st, n));
    EXPECT_NE(st->reader.err_mess.find("305 refined parameters"), std::string::npos);
}

TEST(StackingInput, RefinedListAppliedToTheEngine) {
    const std::string base = slurp(data_path("powder_recursive.lamr"));
    // Refine the cell gamma (code 61 on the CELL line) in a refinement run, so the scalar slots count.
    std::string text = replace_line(base, 13, " 31.0 31.0 41.0 61.0");
    text = replace_line(text, 43, "LMA\nCORRMAX 50\nMAXFUN 10\nTOL 0.001\nNPRINT 0\nEXPERIMENTAL\nFILE obs.dat 1 0\nFFORMAT XYS\nBGRINTER b.bgr");
    // A refined probability whose row would no longer sum to 1 (code -10.5 of 1 to 2 alone) is refused:
    // the refined file could not be read again.
    Reading lone(text);
    EXPECT_FALSE(lone.ok);
    // With multiplier -0.5 on a single transition, a shift of 0.1 in parameter 1 would take 0.05
    // from the row and give it back nowhere.
    EXPECT_NE(lone.err().find("probabilities from layer 1 change their sum (parameter 1)"), std::string::npos) << lone.err();
    EXPECT_NE(lone.err().find("(file test.lamr, line 30)"), std::string::npos) << lone.err();
    // The code 10.5 puts parameter 1 on this transition with +0.5 against the -0.5 on the other,
    // so a shift of 0.1 adds 0.05 here and takes 0.05 there, and the row still sums to 1.
    text = replace_line(text, 32, "  10.5 0 0 0"); // 1 to 1 moves against 1 to 2
    Reading r(text);
    ASSERT_TRUE(r.ok) << r.err() << r.screen.str();
    const Refined_Parameters& p = r.st->refined;
    // Values are passed by list entry, not by parameter number, and start as those read from the
    // file. That is why cell_a can be changed below without cell_b, although both have the same
    // code.
    std::vector<float> v(p.ref_value);
    // Entries are looked up by name because their place depends on how the numbering was closed. A
    // result of -1 means that the name is not in the list.
    const auto at = [&](const std::string& n) {
        for (int e = 0; e < p.ref_count; ++e)
            if (p.ref_name[e] == n) return e;
        return -1;
    };
    ASSERT_GE(at("cell_gamma"), 0);
    ASSERT_GE(at("cell_a"), 0);
    ASSERT_GE(at("Biso0201"), 0);
    v[at("cell_gamma")] = 90.0f;
    v[at("cell_a")] = 2.5f;
    v[at("Biso0201")] = 0.75f;
    v[at("alpha0102")] = 0.25f;
    v[at("U")] = 0.2f;
    Apply_Refined_Values(*r.st, *r.engine, v.data(), static_cast<int>(v.size()));
    // The refined list holds the angle in degrees and the engine holds it in radians, so applying
    // the value has to convert it.
    EXPECT_DOUBLE_EQ(r.engine->cell_gamma, 90.0 * 0.017453292519943295);
    EXPECT_DOUBLE_EQ(r.engine->cell_a, 2.5);
    EXPECT_DOUBLE_EQ(r.engine->def(1).atoms[1].atom_biso, 0.75);
    EXPECT_DOUBLE_EQ(r.engine->t(1, 2).alpha, 0.25);
    // 0.2 has no exact binary form, so the expected value is the float widened to double. Values
    // such as 2.5, 0.75 and 0.25 are exact in both types and need no such care.
    EXPECT_DOUBLE_EQ(r.engine->pv_u, static_cast<double>(0.2f));
    // The model keeps its values as read.
    EXPECT_FLOAT_EQ(r.st->model.structure.cell_a, 2.46f);
    // A position drives the engine's fraction and its phase 2 pi x.
    auto st = make_program_state();
    auto eng = stacking::make_engine_state();
    // The name of an entry is turned back into indices: pos_y1202 is the y of atom 12 in layer 2,
    // so that atom has to exist in the engine before the value is applied.
    eng->def(2).atoms.resize(12);
    // Both counts are set by hand, since no reader has filled the list.
    st->model.n_refined = st->refined.ref_count = 1;
    st->refined.ref_name = {"pos_y1202"};
    const float y = 0.125f;
    Apply_Refined_Values(*st, *eng, &y, 1);
    EXPECT_DOUBLE_EQ(eng->def(2).atoms[11].pos[1], 0.125);
    // Here the layer and the atom count from 1 and the coordinate from 0, while the atoms
    // container counts from 0: atom 12 is atoms[11], and y is 1 in both.
    EXPECT_DOUBLE_EQ(eng->phase_pos(2, 12, 1), eng->two_pi * 0.125);
}

TEST(StackingInput, EngineCopyAndWrittenUnits) {
    Reading r(slurp(data_path("powder_recursive.lamr")));
    ASSERT_TRUE(r.ok);
    // 120 degrees is 2.0943951 radians; the written Cell line below has to turn it back to 120.00.
    EXPECT_NEAR(r.engine->cell_gamma, 2.0943951, 1e-7);
    EXPECT_EQ(r.engine->n_layers, 2);
    EXPECT_EQ(r.engine->layer_def(2), 1);
    EXPECT_EQ(r.engine->broadening_type, 3);
    // The model's float is widened without a change, so the engine holds the double of 0.33333334f
    // and not a more exact 1/3.
    EXPECT_DOUBLE_EQ(r.engine->def(1).atoms[1].pos[0], static_cast<double>(0.33333334f));
    EXPECT_EQ(r.engine->def(1).atom_numbers[1], 2);
    const std::string w = r.write();
    // The order is x, y, z, Biso, occupancy. Five decimals are written, which is why the round
    // trip allows positions to differ by 1e-5.
    EXPECT_NE(w.find("   0.33333   0.66667   0.00000   0.50000   0.50000\n"), std::string::npos) << w;
    EXPECT_NE(w.find(" Cell      2.460000    2.460000    6.700000      120.00\n"), std::string::npos);
    EXPECT_NE(w.find("    2000.00    2000.00 TRIM\n"), std::string::npos);
    EXPECT_NE(w.find(" LAYER 2 = 1\n"), std::string::npos);
    // Biso refined as parameter 3, the fixed values 0.00; the raw code of a simulation's layer count.
    EXPECT_NE(w.find("                         0.00      0.00      0.00     31.00      0.00\n"), std::string::npos);
    // The scalar codes of a simulation are not numbered, so 2.5 comes out as it was read, while
    // the Biso code above has changed from 51 to 31 with its closed number.
    EXPECT_NE(w.find("  50.0\n   2.5\n"), std::string::npos);
    EXPECT_NE(w.find("POWDER    5.0000   60.0000    0.0200    ScaleF    0.50000       Bckg_Level    20.0000\n"),
              std::string::npos);
    // The section for measured data belongs to a refinement and must not appear in the file of a
    // simulation.
    EXPECT_EQ(w.find("EXPERIMENTAL"), std::string::npos);
}

TEST(StackingInput, RefusedInput) {
    // The unchanged file is read without error in other tests, so an error here comes from the one
    // replaced line.
    const std::string base = slurp(data_path("powder_recursive.lamr"));
    struct Case {
        int line;
        const char* with;
        const char* message;
        // The line that the message must name. It is not the replaced one when the error shows
        // only later: a missing keyword is noticed at the line that stands in its place, and a row
        // of probabilities can be summed only after its last transition.
        int at;
    };
    // A replacement with line breaks counts in the lines named: of the two LT lines put in at 39,
    // the second stands at 41, behind the codes of the first. The limit on points is passed by 175
    // / 0.0001 + 1 = 1750001 against 200000.
    const Case cases[] = {
        {6, "Wavelength 1.5 1.54", "ERROR reading ratio", 6},
        {10, "! a comment", "ERROR reading the refinement codes of the Pseudo-Voigt instruction", 10},
        {9, "Pseudo-Voigt 0.1 0 0 0 0 2000", "the widths Dg and Dl must be positive", 9},
        {9, "Gaussian 0.1 0 0 -5", "the widths Dg and Dl must be positive", 9},
        {9, "Radiation x-ray", "ERROR: Radiation type, wavelength or UVW parameters missing!", 10},
        {13, " 31 x", "ERROR reading the refinement codes of the cell parameters", 13},
        {14, "Symm", "ERROR reading the SYMM instruction", 14},
        {14, "Symm -3m 1O", "ERROR reading the SYMM instruction: the tolerance is not a number", 14},
        {14, "Symm -3m nan", "ERROR reading the SYMM instruction: the tolerance is not a number", 14},
        {14, "Symm -3m 1.5-2", "ERROR reading the SYMM instruction: the tolerance is not a number", 14},
        {15, "NLAYERS 0", "It can not be zero.", 15},
        {15, "NLAYERS 21", "It must be between 1 and 20.", 15},
        {16, "Lwidth 0 300", "width along a or b cannot be zero", 16},
        {20, "ATOM C 1 0 0 0 0.5 1.0001", "Occupation must be between 0 and 1", 20},
        {20, "ATOM C x 0 0 0 0.5 1", "ERROR reading atomic parameters", 20},
        {20, "ATOM C 1 0 0 0 0.5 1/0", "ERROR reading atomic parameters", 20},
        {20, "ATOM C 1 1/q 0 0 0.5 1", "Error reading the denominator of a fraction! -> Q", 20},
        {20, "ATOM C 1 0 0", "Parameter missing in atom 1 from layer", 20},
        {21, "! comment", "ERROR reading atomic parameters refinement codes", 21},
        {24, "LAYER 2 = 2", "cannot be equal to layer", 24},
        {24, "LAYER 2=1", "ERROR reading layer equivalencies", 24},
        {24, "LAYER 2 = 1\nLAYER 3 = 1", "ERROR with the number of layer types.", 25},
        {29, "", "ERROR reading the refinement codes of the number of layers in the crystal", 29},
        {28, "0", "must be at least 1", 28},
        {26, "Recursion", "ERROR: layer stacking parameters missing!", 29},
        {33, "FW 0.01 x 0 0 0 0", "ERROR reading fats waller parameters", 33},
        {32, "  0 y 0 0", "ERROR reading the refinement codes of the layer transition", 32},
        {31, "LT 2/3 1/3 q 1", "ERROR reading transition vectors coordinates", 31},
        {31, "LT 2/x 1/3 0 1", "ERROR reading layer probabilities", 31},
        {39, "LT 1/2 0 0 1\n  0 0 0 0\nLT 0.1 0 0 1\n 0 0 0 0", "more LT lines than transitions", 41},
        {37, "LT 0.4 0 0 1", "do not sum  1.", 40},
        {43, "Powder 10 10 0.1", "2theta min is larger than 2theta max.", 43},
        {43, "Powder 5 180 0.0001", "more than 200000 points", 43},
        {43, "Powder 5 60 1e-9", "more than 200000 points", 43}, // a count past the integers
        {43, "Streak 1 1 0 0 5 0", "the step in l must lead from l0 to l1", 43},
        {43, "", "ERROR:  calculation parameters missing!", 45},
        // physical values: finite, positive where they must be, gamma strictly between 0 and 180 degrees
        {6, "Wavelength 1e60", "the wavelength must be a finite positive number", 6},
        {6, "Wavelength inf", "the wavelength must be a finite positive number", 6},
        {6, "Wavelength -1.5406", "the wavelength must be a finite positive number", 6},
        {6, "Wavelength 1.5406 nan 0.5", "the second wavelength and the ratio must be finite", 6},
        // in angstroms: one in metres (whose powder range an int cannot count), one too long, a second one
        {6, "Wavelength 1.5406e-10", "the wavelength 1.5406e-10 is outside 0.01 to 100 angstroms", 6},
        {6, "Wavelength 150", "the wavelength 150 is outside 0.01 to 100 angstroms", 6},
        {6, "Wavelength 1.5406 1.5444e-10 0.5", "the wavelength 1.5444e-10 is outside 0.01 to 100 angstroms", 6},
        {7, "Aberrations inf 0 0", "ERROR reading instrumental aberrations: the values must be finite numbers", 7},
        {9, "Pseudo-Voigt nan -0.036 0.009 0.0 2000 2000", "the values must be finite numbers", 9},
        {9, "Pseudo-Voigt 0.1 -0.036 0.009 0.0 inf 2000", "the values must be finite numbers", 9},
        {12, "Cell 2.46 2.46 6.7 0", "gamma must lie strictly between 0 and 180 degrees", 12},
        {12, "Cell 2.46 2.46 6.7 180", "gamma must lie strictly between 0 and 180 degrees", 12},
        {12, "Cell 2.46 2.46 6.7 nan", "a, b and c must be finite positive numbers", 12},
        {12, "Cell 2.46 -2.46 6.7 120", "a, b and c must be finite positive numbers", 12},
        {12, "Cell inf 2.46 6.7 120", "a, b and c must be finite positive numbers", 12},
        {16, "Lwidth -500 500", "the widths must be finite positive numbers", 16},
        {16, "Lwidth 500 inf", "the widths must be finite positive numbers", 16},
        // sizes past the program's limits: a layer narrower than 10 A, a layer cell above 1000 A
        {16, "Lwidth 1e-30 1e-30", "a layer is at least 10 A wide (or Infinite)", 16},
        {16, "Lwidth 500 9.99", "a layer is at least 10 A wide (or Infinite)", 16},
        {12, "Cell 1e30 1e30 1e30 120", "a layer cell has no length above 1000 A", 12},
        {20, "ATOM C 1 0 0 0 inf 1", "positions and Biso must be finite numbers", 20},
        {28, "nan", "must be at least 1", 28},
        {31, "LT 2/3 1/3 2/3 1e60", "ERROR reading transition vectors coordinates", 31},
        {31, "LT 1.5 1/3 2/3 1", "a probability must be between 0 and 1", 31},
        {33, "FW inf 0.01 0 0 0 0", "fats waller parameters: the values must be finite numbers", 33},
        // a section's keyword mistyped is named with its line, never read as the keyword missing; a keyword's
        // choice is one of its words, never a word found anywhere in the line
        {6, "WAVELENGHT 1.5406", "Unknown keyword \"WAVELENGHT\" (WAVELENGTH mistyped?)", 6},
        {6, "Wavelenth 1.5406", "Unknown keyword \"Wavelenth\" (WAVELENGTH mistyped?)", 6},
        {5, "Radiaton x-ray", "Unknown keyword \"Radiaton\" (RADIATION mistyped?)", 5},
        {5, "Radiation xray", "ERROR reading the radiation: \"XRAY\" is none of X-RAY, NEUTRON, ELECTRON", 5},
        {5, "Radiation not x-ray", "ERROR reading the radiation: \"NOT\"", 5},
        {9, "Pseudo-Voigt 0.1 -0.036 0.009 0.0 2000 2000 trimm", "\"TRIMM\" is no number and not TRIM", 9},
        {12, "Cel 2.46 2.46 6.7 120", "Unknown keyword \"Cel\" (CELL mistyped?)", 12},
        {15, "NLAYER 2", "Unknown keyword \"NLAYER\" (NLAYERS mistyped?)", 15},
        {16, "Lwidth infinte", "ERROR reading layer width parameters", 16},
        {19, "LSYM centro", "ERROR: error reading layer symmetry: \"CENTRO\" is none of NONE, CENTROSYMMETRIC", 19},
        {19, "LSMY centrosymmetric", "Unknown keyword \"LSMY\" (LSYM mistyped?)", 19},
        {26, "Recursiv", "Unknown keyword \"Recursiv\" (RECURSIVE mistyped?)", 26},
        {43, "Powder 5 60 0.02 Bckg_Levl 20 ScaleF 0.5", "\"BCKG_LEVL\" is neither ScaleF nor Bckg_Level", 43},
        {43, "Powder 5 60 0.02 Bckg_Level 20 ScaleF", "ScaleF must be followed by a finite number", 43},
        {43, "Powder 5 60 0.02 ScaleFactor 2", "\"SCALEFACTOR\" is neither ScaleF nor Bckg_Level", 43},
        {45, "Unbroadn", "Unknown keyword \"Unbroadn\" (UNBROADEN mistyped?)", 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.with);
        // Each case gets a new state, so no error can be carried over from the case before.
        Reading r(replace_line(base, c.line, c.with));
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.st->reader.err_flag);
        EXPECT_NE(r.err().find(c.message), std::string::npos) << r.err();
        // The place is checked apart from the wording, so a right message with a wrong line fails
        // too.
        EXPECT_NE(r.err().find("(file test.lamr, line " + std::to_string(c.at) + ")"), std::string::npos) << r.err();
        // The message kept in the reader and the one shown on the screen have to be the same text.
        EXPECT_NE(r.screen.str().find(" => " + r.err()), std::string::npos) << r.screen.str();
    }
}

// Every number of these lines is read by the one word rule of every reader: a word it refuses in any
// position stops the line with the word, its item and the line named (a refused second wavelength never
// falls back to reading the first alone), and the words it takes read as before.
TEST(StackingInput, NumberWordsInEveryPosition) {
    const std::string base = slurp(data_path("powder_recursive.lamr"));
    struct Line {
        int line;
        const char* keyword;
        // Good words for this line. One at a time is replaced, so the others cannot be the cause
        // of the error.
        std::vector<std::string> items;
        // Text that follows the numbers, such as the word trim; it must not keep a bad number in
        // front of it from being found.
        const char* after;
    };
    const Line lines[] = {
        {6, "Wavelength", {"1.5406", "1.5444", "0.5"}, ""},
        {7, "Aberrations", {"0.01", "0", "0"}, ""},
        {9, "Pseudo-Voigt", {"0.1", "-0.036", "0.009", "0.0", "2000", "2000"}, " trim"},
        {9, "Gaussian", {"0.1", "-0.036", "0.009", "2000"}, ""},
        {9, "Lorentzian", {"0.1", "-0.036", "0.009", "2000"}, ""},
        {12, "Cell", {"2.46", "2.46", "6.7", "120"}, ""},
    };
    // NaN, a REAL(4)'s overflow, Fortran's exponent without a letter, an exponent cut after its letter
    const char* words[] = {"nan", "1e39", "335.0-2", "7.3e"};
    // The lines have 24 positions in all, and each takes the 4 bad words in turn, which makes 96
    // texts with a single bad word each.
    for (const Line& l : lines)
        for (std::size_t k = 0; k < l.items.size(); ++k)
            for (const char* word : words) {
                std::string text = l.keyword;
                for (std::size_t i = 0; i < l.items.size(); ++i) text += " " + (i == k ? std::string(word) : l.items[i]);
                text += l.after;
                SCOPED_TRACE(text);
                Reading r(replace_line(base, l.line, text));
                EXPECT_FALSE(r.ok);
                std::string upper = word; // the reader upper-cases its lines
                // The cast is needed because toupper is undefined for a negative char.
                for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
                // The message counts items from 1 and k counts from 0, so a bad second wavelength
                // has k = 1 and is named item 2.
                const std::string named = "\"" + upper + "\" for item " + std::to_string(k + 1);
                EXPECT_NE(r.err().find(named), std::string::npos) << r.err();
                EXPECT_NE(r.err().find("(file test.lamr, line " + std::to_string(l.line) + ")"), std::string::npos) << r.err();
            }
    // The words taken: the same floats as a C++ float literal of the same text.
    Reading w(replace_line(replace_line(base, 6, "Wavelength 1.5406D0 15.444d-1 .5"), 12, "Cell 246E-2 +2.46 6.7 1.2e2"));
    ASSERT_TRUE(w.ok) << w.err();
    const Instrument_Settings& in = w.st->model.instrument;
    EXPECT_EQ(in.lambda1, 1.5406f);
    EXPECT_EQ(in.lambda2, 1.5444f);
    EXPECT_EQ(in.ratio, 0.5f);
    const auto& cell = w.st->model.structure;
    EXPECT_EQ(cell.cell_a, 2.46f);
    EXPECT_EQ(cell.cell_b, 2.46f);
    EXPECT_EQ(cell.cell_c, 6.7f);
    // Exact equality needs the same steps as in the reader: the degrees as a float, widened to
    // double, multiplied, and narrowed to float at the end.
    EXPECT_EQ(cell.cell_gamma, static_cast<float>(static_cast<double>(120.0f) * 0.017453292519943295));
    // Fewer words than items still fall back: one wavelength alone is taken.
    Reading one(replace_line(base, 6, "Wavelength 1.5406"));
    ASSERT_TRUE(one.ok) << one.err();
    EXPECT_EQ(one.st->model.instrument.lambda1, 1.5406f);
}

TEST(StackingInput, RefusedInLaterSections) {
    const std::string base = slurp(data_path("lma_explicit.lamr"));
    struct Case {
        int line;
        const char* with;
        const char* message;
    };
    // The base file has three layers, so layer 4 in a list and a fourth column in a table row are
    // both refused. SEQ 8 3 fails because its first position lies behind its last, and 4O ends in
    // a letter, not a zero. Where a case puts in its own SEQ line, the old one still follows, but
    // the read has stopped before it.
    const Case cases[] = {
        {9, "SPGR Q 9", "Error in space group symbol: Q 9"},
        {11, "CALCAVERCELL 0", "must hold 1 to 31 layers"},
        {13, "1 2 4", "of the average-cell list is not a layer type"},
        {34, "SEMIRANDOM 40\nSEQ 8 3 1 2", "SEQ positions"},
        {34, "SEMIRANDOM 40\nSEQ 3 8 1 4", "the layers of the SEQ line must be layer types"},
        {34, "SEMIRANDOM 40\nSEQ 3 8 1", "ERROR reading the SEQ line"},
        {34, "SEMIRANDOM 40\nOTHER", "Layer explicit sequences missing"},
        {34, "RANDOM", "ERROR :  Number of layers is missing"},
        {34, "RANDOM 4O", "ERROR reading the number of layers of the sequence"},
        {34, "RANDOM nan", "ERROR reading the number of layers of the sequence"},
        {34, "SEMIRANDOM 1e39\nSEQ 3 8 1 2", "ERROR reading the number of layers of the sequence"},
        {34, "RANDOM 6000", "Number of layers must be between 1 and 5000"},
        {37, "TABLE GAMMA", "unknown TABLE GAMMA"},
        {40, "0.5 0.5 0 1", "Number of columns is not equal to n_layers."},
        {40, "0.5 x 0", "Entry 2,2 of TABLE ALPHA is not a number."},
        {40, "0.5 1e60 0", "Entry 2,2 of TABLE ALPHA is not a number."},
        {40, "0.5 1.5 0", "Entry 2,2 of TABLE ALPHA must be between 0 and 1."},
        {37, "FW 1 1 1 1 1 1\n 0 0 0 0 0 0", "FW line before the first LT line"},
        {58, "BGRCHEB 25", "1 to 24 coefficients"},
        {60, "1 2 x", "ERROR reading background Chebychev instruction"},
        {54, "EXCLUDED_REGIONS 3", "ERROR reading the excluded region number   3"},
        // FFORMAT with a letter dropped: named, not read as the format missing
        {57, "FORMAT free", "Unknown keyword \"FORMAT\" (FFORMAT mistyped?)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.with);
        Reading r(replace_line(base, c.line, c.with));
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.err().find(c.message), std::string::npos) << r.err();
        // Only the presence of a line number is checked here, not its value.
        EXPECT_NE(r.err().find("(file test.lamr, line "), std::string::npos);
    }
    // End of file inside the Chebychev lines and inside the streak lines.
    Reading cheb(base.substr(0, base.find("BGRCHEB")) + "BGRCHEB 3\n! coefficients\n1 2 3\n");
    EXPECT_NE(cheb.err().find("the file ends before its coefficient and code lines"), std::string::npos) << cheb.err();
    const std::string streaks = slurp(data_path("local_streaks.lamr"));
    // The file announces two streaks; cut here, it has the line of the first one only.
    Reading st(streaks.substr(0, streaks.find("s1.dat")) + "s1.dat 1 0\n");
    EXPECT_NE(st.err().find("the file ends before streak 2"), std::string::npos) << st.err();
}

TEST(StackingInput, FilesAndLines) {
    auto st = make_program_state();
    std::ostringstream screen;
    st->screen = &screen;
    // One state serves the direct reads of this test, so each read has to start afresh: the errors
    // left by these first two must not spoil the good read further down.
    EXPECT_FALSE(Read_Stacking_Input(*st, "/nonexistent/none.lamr"));
    EXPECT_EQ(st->reader.err_mess, "ERROR :  The file /nonexistent/none.lamr doesn't exist");
    EXPECT_FALSE(Read_Stacking_Input_Text(*st, "", "empty.lamr"));
    EXPECT_EQ(st->reader.err_mess, "ERROR :  The file empty.lamr contains nothing");
    std::string base = slurp(data_path("powder_recursive.lamr"));
    // The line has 6 + 140 = 146 characters that are not trailing blanks, more than the 132
    // allowed.
    Reading wide(replace_line(base, 3, "Title " + std::string(140, 'x')));
    EXPECT_FALSE(wide.ok);
    EXPECT_EQ(wide.err(), "ERROR : line 3 of test.lamr is longer than 132 characters");
    // Trailing blanks beyond column 132 are not text.
    Reading blanks(replace_line(base, 3, "Title" + std::string(140, ' ')));
    EXPECT_TRUE(blanks.ok) << blanks.err();
    // Header words in any case, with text after them; a commented header is no header.
    Reading lower(replace_line(base, 4, "! INSTRUMENTAL\ninstrumental, the rest is free text"));
    EXPECT_TRUE(lower.ok) << lower.err();
    // The length runs up to the first blank, so a text that begins with a blank has length 0.
    EXPECT_EQ(Name_Length("FE3+ x"), 4);
    EXPECT_EQ(Name_Length(" x"), 0);
    EXPECT_EQ(Name_Length("abc  "), 3);
    // The file on disk and the writer's file: written beside the target and renamed.
    const auto dir = std::filesystem::temp_directory_path() / ("lamr_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string in = (dir / "abc_new.lamr").string();
    // The unnamed stream is closed at the end of this statement, so the whole text is on disk
    // before it is read.
    std::ofstream(in) << base;
    ASSERT_TRUE(Read_Stacking_Input(*st, in)) << st->reader.err_mess;
    auto engine = stacking::make_engine_state();
    Load_Engine_State(*st, *engine);
    // The target is the very file that was read, so this replaces an existing file; the next read
    // shows that the result is complete.
    ASSERT_TRUE(Write_Stacking_Input_File(*st, *engine, in));
    ASSERT_TRUE(Read_Stacking_Input(*st, in)) << st->reader.err_mess;
    // The writer does not create a missing directory: it fails and says so by its result.
    EXPECT_FALSE(Write_Stacking_Input_File(*st, *engine, (dir / "missing" / "x.lamr").string()));
    // The only entry left is the target itself, so the file written beside it must be gone after
    // the rename.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    // The writer does not know this profile kind and has to give up. As the target is replaced
    // only by a finished file, the one written before must still be there and readable.
    st->model.instrument.profile_kind = 7;
    EXPECT_FALSE(Write_Stacking_Input_File(*st, *engine, in));
    EXPECT_NE(screen.str().find("Problem with instrumental parameters!"), std::string::npos);
    EXPECT_TRUE(Read_Stacking_Input(*st, in)) << "the older file stays whole";
    std::filesystem::remove_all(dir);
}

TEST(StackingInput, RefinementCodesOnLateAtoms) {
    std::string text = slurp(data_path("powder_recursive.lamr"));
    std::string atoms;
    // Each atom takes an ATOM line and a line of codes. The block goes in front of the LAYER 2
    // line, so atoms 3 to 100 join the two that layer 1 already has.
    for (int a = 3; a <= 100; ++a) atoms += "ATOM C " + std::to_string(a) + " 0 0 0.1 0.5 1\n  0 0 0 0 0\n";
    Reading fine(replace_line(text, 24, atoms + "LAYER 2 = 1"));
    EXPECT_TRUE(fine.ok) << fine.err();
    EXPECT_EQ(fine.st->model.max_layer_atoms, 100);
    // Atom 101 is refused for the code 11 on its Biso: refinement codes can be kept up to atom 100
    // of a layer.
    Reading refused(replace_line(text, 24, atoms + "ATOM C 101 0 0 0 0.5 1\n  0 0 0 11 0\nLAYER 2 = 1"));
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.err().find("atom 101 of layer 1 cannot be refined"), std::string::npos) << refused.err();
}

TEST(StackingInput, FractionsAndLaueNames) {
    using TSML_Text_Tools::Err_Text_Tools;
    struct F {
        const char* text;
        float value;
        bool error;
    };
    for (const F& f : {F{"1/3", 0.33333334f, false}, F{"-1/2", -0.5f, false}, F{"0.25", 0.25f, false}, F{"/3", 7.0f, true},
                       F{"1/", 7.0f, true}, F{"2/0", 7.0f, true}, F{"abc", 7.0f, true}}) {
        // The error record is shared between calls, so it is cleared first; the flag checked below
        // then speaks of this text alone.
        Err_Text_Tools.reset();
        // The second argument is the value given back when the text cannot be read. 7 is none of
        // the good results, so it shows which way was taken: a missing numerator, a missing or
        // zero denominator and plain letters all lead to it.
        EXPECT_FLOAT_EQ(Read_Real_Or_Fraction(f.text, 7.0f), f.value) << f.text;
        EXPECT_EQ(Err_Text_Tools.Err_Flag, f.error) << f.text;
    }
    const std::string base = slurp(data_path("powder_recursive.lamr"));
    struct L {
        const char* line;
        int code;
        float tolerance;
    };
    // The tolerance is read in percent, so 5 becomes 0.05, and it is 0.01 when left out. An
    // unknown name such as C2/Q is no error but gives code 0, and the x after AXIAL leaves the
    // tolerance at 0.01 without stopping the read.
    for (const L& l : {L{"Symm -3m", 6, 0.01f}, L{"Symm 6/MMM 5", 10, 0.05f}, L{"Symm 2/m(2)", 3, 0.01f},
                       L{"Symm AXIAL x", 11, 0.01f}, L{"Symm C2/Q", 0, 0.01f}}) {
        Reading r(replace_line(base, 14, l.line));
        ASSERT_TRUE(r.ok) << r.err();
        EXPECT_EQ(r.st->model.structure.laue_code, l.code) << l.line;
        EXPECT_FLOAT_EQ(r.st->model.structure.symm_tolerance, l.tolerance) << l.line;
    }
}

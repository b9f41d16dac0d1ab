// The layer-stacking model of one input file (.lamr), its refinement-code store, the refined-parameter
// list and the reader's own state, held together in one program state so that several files can be read
// in one process. The engine never reads the model: Load_Engine_State is the only copy between them.
// Counts the user sees (layer types, atoms, parameter numbers) are 1-based through the accessors; the
// storage is 0-based.
#pragma once

#include <array>
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cell/crystal_cell.hpp"
#include "lsq/fit_records.hpp"
#include "symmetry/spacegroup_record.hpp"

namespace lamellor {

inline constexpr int model_max_layers = 20;      // layer types and layer definitions
inline constexpr int model_max_atoms = 200;      // atoms of one layer definition
inline constexpr int model_max_sequence = 5000;  // layers of an explicit sequence
inline constexpr int model_max_bgr_patterns = 15;
inline constexpr int model_max_cheb = 24;
inline constexpr int model_max_glb = 56;         // scalar refinable values
inline constexpr int model_max_refined = 300;    // refined parameters and list entries
inline constexpr int model_line_length = 132;
inline constexpr int model_max_prx_cmd = 40;
inline constexpr int model_max_aver_vectors = 31;
inline constexpr int model_nameable_atoms = 99;  // refined-parameter names carry the atom number in two digits
inline constexpr float model_max_cell_length = 1000.0f; // A, the layer cell's a, b and c
inline constexpr float model_min_layer_width = 10.0f;   // A, a finite layer width along a or b

// INSTRUMENTAL.
struct Instrument_Settings {
    int radiation = 0;       // 0 X-ray, 1 neutron, 2 electron
    float lambda1 = 0, lambda2 = 0, ratio = 0;
    int profile_kind = 0;    // 3 pseudo-Voigt, 4 Gaussian, 5 Lorentzian; 0 none read
    float zero_shift = 0, sycos = 0, sysin = 0;
    float pv_u = 0, pv_v = 0, pv_w = 0, pv_x = 0, pv_dg = 0, pv_dl = 0;
    bool trim_origin = false;
};

// STRUCTURAL.
struct Structure_Settings {
    float cell_a = 0, cell_b = 0, cell_c = 0;
    float cell_gamma = 0;    // radians
    float width_a = 0, width_b = 0;
    float symm_tolerance = 0; // fraction (the file gives percent)
    std::string symm_name;
    int n_layers = 0;
    int laue_code = 0;       // 0 when no recognised name was read
    bool finite_width = false;
};

struct Layer_Atom {
    std::string atom_label;  // 4 characters, upper case
    int atom_number = 0;
    std::array<float, 3> atom_pos{};
    float atom_biso = 0;
    float atom_occ = 0;
};

// One layer definition.
struct Layer_Type {
    int layer_symmetry = 0;  // 0 none, 1 centrosymmetric
    int layer_n_atoms = 0;
    float layer_top = 0, layer_bottom = 0;
    std::vector<Layer_Atom> atoms = std::vector<Layer_Atom>(model_max_atoms);
    Layer_Atom& atom(int a) { return atoms[static_cast<std::size_t>(a - 1)]; }
    const Layer_Atom& atom(int a) const { return atoms[static_cast<std::size_t>(a - 1)]; }
};

// STACKING.
struct Stacking_Settings {
    float num_layers = 0;
    bool stacking_explicit = false;
    bool stacking_recursive = false;
    bool infinite_thickness = false;
    bool seq_random = false, seq_semirandom = false, seq_specific = false;
    std::vector<int> layer_sequence = std::vector<int>(model_max_sequence, 0);
    int n_seq_lines = 0;
    int seq_first = 0, seq_last = 0, seq_layer_a = 0, seq_layer_b = 0;
};

// The transition i -> j: layer type j follows layer type i.
struct Layer_Transition {
    float alpha_ij = 0;
    float Rx_ij = 0, Ry_ij = 0, Rz_ij = 0;
    float C11 = 0, C22 = 0, C33 = 0, C12 = 0, C13 = 0, C23 = 0;
};

struct Local_Opt_Settings {
    std::string method;      // upper case
    int mxfun = 0;
    float eps = 0;
    int iout = 0;
    float acc = 0;
    int active = 0;          // LOCAL_OPTIMIZER sets it to 1
    int npar = 0;
};

// CALCULATION.
struct Calculation_Settings {
    int calc_kind = 0;       // 0 SIMULATION, 3 LOCAL_OPTIMIZER, 4 LMA
    int pattern_type = 0;    // 1 streak, 3 powder, 4 selected-area pattern
    bool replace_files = false, unbroaden = false, logarithm = false;
    double th2_min = 0, th2_max = 0, d_theta = 0; // radians (d_theta: half the step) once accepted
    float th2_min_deg = 0, th2_max_deg = 0, d_theta_deg = 0;
    int n_points = 0;
    float Bckg_Level = 0;
    int i_plane = 0;
    double l_upper = 0;
    int loglin = 0;
    double brightness = 0;
    int adapt_quad = 0;
    int n_streaks = 0;
    std::vector<int> h_streak, k_streak;
    std::vector<float> l0_streak, l1_streak;
    std::vector<double> dl_streak;
    std::vector<int> streak_points; // n_streaks + 1 entries
    TSML_Optimization_LSQ::Fit_Conditions_Type lm_conditions;
    Local_Opt_Settings local_opt_settings;
};

// EXPERIMENTAL.
struct Experimental_Settings {
    float Scale_Factor = 0;
    std::string obs_file, file_format;
    int n_excluded = 0;
    std::vector<float> excl_low, excl_high;
    bool bgr_interpolated = false;
    std::string bgr_file, bgr_mode;
    bool bgr_chebyshev = false;
    int n_cheb = 0;
    std::array<float, model_max_cheb> cheb_coeff{};
    bool bgr_from_patterns = false;
    int n_bgr_patterns = 0;
    std::array<std::string, model_max_bgr_patterns> bgr_patt_file{}, bgr_hkl_file{};
    std::array<float, model_max_bgr_patterns> bgr_scale{};
    bool exp_streak = false;
    std::vector<std::string> streak_file;
};

// Value, code (a multiplier once numbered) and parameter number of every refinable value.
struct Refinement_Codes {
    std::array<float, model_max_glb> glb_par{}, glb_code{};
    std::array<std::int16_t, model_max_glb> glb_parnum{};
    int n_glb = 0;
    // [definition][atom][x y z Biso Occ]
    using Atom_Block = std::array<std::array<std::array<float, 5>, model_max_atoms>, model_max_layers>;
    using Atom_Numbers = std::array<std::array<std::array<std::int16_t, 5>, model_max_atoms>, model_max_layers>;
    Atom_Block atom_par{}, atom_code{};
    Atom_Numbers atom_parnum{};
    // [from i][to j][alpha Rx Ry Rz C11 C22 C33 C12 C13 C23]
    using Trans_Block = std::array<std::array<std::array<float, 10>, model_max_layers>, model_max_layers>;
    using Trans_Numbers = std::array<std::array<std::array<std::int16_t, 10>, model_max_layers>, model_max_layers>;
    Trans_Block trans_par{}, trans_code{};
    Trans_Numbers trans_parnum{};

    // 1-based accessors: slot, (definition, atom, value), (from, to, value).
    float& glb_c(int slot) { return glb_code[static_cast<std::size_t>(slot - 1)]; }
    float& glb_p(int slot) { return glb_par[static_cast<std::size_t>(slot - 1)]; }
    float& atom_p(int d, int a, int k) { return atom_par[idx(d)][idx(a)][idx(k)]; }
    float& atom_c(int d, int a, int k) { return atom_code[idx(d)][idx(a)][idx(k)]; }
    float& trans_p(int i, int j, int k) { return trans_par[idx(i)][idx(j)][idx(k)]; }
    float& trans_c(int i, int j, int k) { return trans_code[idx(i)][idx(j)][idx(k)]; }
    static std::size_t idx(int i) { return static_cast<std::size_t>(i - 1); }
};

struct Stacking_Model {
    Instrument_Settings instrument;
    Structure_Settings structure;
    std::string title;
    int n_layer_defs = 0;
    int max_layer_atoms = 0;
    int n_refined = 0;
    std::array<Layer_Type, model_max_layers> layer_types{};   // per layer definition
    // Per layer type.
    std::array<bool, model_max_layers> layer_independent{};
    std::array<int, model_max_layers> layer_equal_to{};
    std::array<int, model_max_layers> layer_def{};
    Stacking_Settings stacking;
    std::array<std::array<Layer_Transition, model_max_layers>, model_max_layers> transitions{};
    Calculation_Settings calculation;
    Experimental_Settings experimental;

    Layer_Type& def(int d) { return layer_types[static_cast<std::size_t>(d - 1)]; }
    const Layer_Type& def(int d) const { return layer_types[static_cast<std::size_t>(d - 1)]; }
    Layer_Transition& trans(int i, int j) { return transitions[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)]; }
    const Layer_Transition& trans(int i, int j) const {
        return transitions[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
    }
};

// The list of refined values: entries in increasing parameter number.
struct Refined_Parameters {
    int ref_count = 0;
    std::vector<std::string> ref_name;   // 20 characters, trailing blanks trimmed
    std::vector<int> ref_parnum;
    std::vector<float> ref_value, ref_mult;
    std::vector<float> par_value;        // per parameter number
    std::vector<std::string> par_name;   // per parameter number: the name of its last entry
    int n_par = 0;
};

// STRUCTURAL's extras read by the average-cell and viewer writers.
struct Structural_Extras {
    std::string spgr_symbol;
    TSML_Symmetry::SpaceGroup_Type spgr_group;
    bool spgr_given = false;
    std::array<float, 3> aver_lengths{}, aver_angles{};
    TSML_Crystal_Metrics::Cell_Type aver_cell;
    bool aver_cell_given = false;
    bool calc_aver_cell = false;
    int n_aver_vectors = 0;
    std::vector<int> aver_vectors;       // the list and a copy of its first entry
    int n_prx_cmd = 0;
    std::vector<std::string> prx_cmd;
    bool prx_seq = false;
};

// Where the reader stands: the file as lines, the section headers, the last error.
struct Reader_State {
    std::string file_name;
    std::vector<std::string> input_lines;
    int n_input_lines = 0;
    // 1-based line numbers of the headers, 0 = not found.
    int title_line = 0, instrumental_line = 0, structural_line = 0, layer_line = 0, stacking_line = 0,
        transitions_line = 0, calculation_line = 0, experimental_line = 0;
    bool err_flag = false;
    std::string err_mess;
    int n_layer_lines = 0; // the engine's count of layer types while reading
};

struct Program_State {
    std::ostream* screen = &std::cout;
    Stacking_Model model;
    Refinement_Codes codes;
    Refined_Parameters refined;
    Structural_Extras extras;
    Reader_State reader;
    bool aberrations_on = false;
    std::array<bool, 10> table_given{};  // A B C ALPHA FW11 FW22 FW33 FW12 FW13 FW23
    bool random_sequence = false;
    TSML_Optimization_LSQ::Fit_Parameters_Type lm_params;
    // The refine flags the run derives from the names of the refined values.
    bool refine_trans = false, refine_layers = false, refine_cell = false, refine_profile = false,
         refine_structure = false;
};

inline std::unique_ptr<Program_State> make_program_state() { return std::make_unique<Program_State>(); }

} // namespace lamellor

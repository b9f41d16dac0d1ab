// The one working state of the layer-stacking engine: the model as the kernels read it, the flags the
// set-up derives, the per-row and per-point work arrays and the spectrum. One instance lives on the heap
// (make_engine_state) and is passed by reference, so every test builds its own model.
#pragma once

#include <array>
#include <complex>
#include <cstddef>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace stacking {

using cplx = std::complex<double>;

inline constexpr int max_layers = 20;      // layer types and layer definitions
inline constexpr int max_atoms = 200;      // atoms of one layer definition
inline constexpr int max_atom_types = 20;
inline constexpr int max_sequence = 5000;  // layers of an explicit sequence
inline constexpr int max_points = 200001;  // spectrum capacity

// A 1-based view over 0-based fixed storage.
template <class T, int N>
struct Vec1 {
    std::array<T, N> v{};
    T& operator()(int i) { return v[static_cast<std::size_t>(i - 1)]; }
    const T& operator()(int i) const { return v[static_cast<std::size_t>(i - 1)]; }
};

// Fixed square matrix, column-major, 1-based (i, j).
template <class T, int N>
struct Mat1 {
    std::array<T, static_cast<std::size_t>(N) * N> v{};
    T& operator()(int i, int j) { return v[static_cast<std::size_t>((j - 1) * N + (i - 1))]; }
    const T& operator()(int i, int j) const { return v[static_cast<std::size_t>((j - 1) * N + (i - 1))]; }
    T* data() { return v.data(); }
    const T* data() const { return v.data(); }
};

using CMat20 = Mat1<cplx, max_layers>;
using RMat20 = Mat1<double, max_layers>;
using BMat20 = Mat1<bool, max_layers>;

enum Radiation : int { xray = 0, neutron = 1, electron = 2 };

// Per-atom data of one layer definition.
struct Layer_Atom {
    std::string atom_label;        // 4-character type name as read ("Fe3+" etc.)
    std::array<double, 3> pos{};   // fractional x, y, z
    double atom_biso = 0.0;
    double atom_occ = 1.0;
};

struct Layer_Definition {
    int layer_symmetry = 0;        // 0 none, 1 centrosymmetric
    std::vector<Layer_Atom> atoms; // layer_n_atoms = atoms.size()
    std::vector<int> atom_numbers; // the input file's atom numbers, beside atoms
    double layer_top = 0.0, layer_bottom = 0.0; // extent along c of the overlap check
};

// One transition i -> j.
struct Transition {
    double alpha = 0.0;
    double Rx = 0.0, Ry = 0.0, Rz = 0.0;
    double C11 = 0.0, C22 = 0.0, C33 = 0.0, C12 = 0.0, C13 = 0.0, C23 = 0.0;
};

// The subtractive generator's state (shared by THRESH and the symmetry sampling).
struct Random_State {
    std::array<double, 56> ma{};
    int inext = 0, inextp = 0;
    bool initialised = false;
};

struct Bragg_Entry {
    int h = 0, k = 0, l = 0;
};

struct Engine_State {
    std::ostream* out = &std::cout; // every engine message goes here

    // Constants.
    double two_pi = 6.283185307179586;
    double rad2deg = 57.29577951308232;
    double pi = 3.141592653589793;
    double deg2rad = 0.017453292519943295;

    // Counts and layers.
    int n_layers = 0;
    int n_layer_defs = 0;
    Vec1<int, max_layers> layer_def{};                 // definition used by each layer type
    std::array<Layer_Definition, max_layers> defs{};   // 0-based storage, see def(m)
    Vec1<double, max_layers> layer_prob{};
    Vec1<bool, max_layers> uniform_biso{};
    // Derived phases (2 pi x fraction), refreshed by Coords_To_Phase; index [def-1][atom-1].
    std::array<std::array<std::array<double, 3>, max_atoms>, max_layers> atom_phase_pos{};
    std::array<std::array<double, max_atoms>, max_layers> atom_hk_phase{};
    std::array<std::array<int, max_atoms>, max_layers> atom_type_of{};

    // Atom types and scattering data.
    int n_atom_types = 0;
    Vec1<std::string, max_atom_types> atom_types{};
    Vec1<bool, max_atom_types> type_found{};
    Vec1<std::array<double, 9>, max_atom_types> x_sf{};
    Vec1<double, max_atom_types> n_sf{};
    Vec1<int, max_atom_types> e_z{};
    std::string sfc_path = "data.sfc";
    std::string sfc_line;

    // Cell and radiation.
    double cell_a = 1.0, cell_b = 1.0, cell_c = 1.0, cell_gamma = 1.5707963267948966;
    double a0 = 0, b0 = 0, c0 = 0, d0 = 0, ab0 = 0, bc0 = 0, ca0 = 0;
    int radiation = xray;
    double lambda1 = 1.5406;
    bool finite_width = false;
    double width_a = 0.0, width_b = 0.0;

    // Transitions, (i, j) = from i to j.
    Mat1<Transition, max_layers> trans{};
    RMat20 trans_damp{};
    BMat20 trans_exists{};
    BMat20 fw_zero{};
    bool uniform_fw_zero = false;
    bool uniform_fw = false;
    double C11_all = 0, C22_all = 0, C33_all = 0, C12_all = 0, C23_all = 0, C13_all = 0;
    bool all_centro = false;
    bool common_rz = false;

    // Stacking description.
    bool stacking_recursive = false;
    bool infinite_thickness = false;
    bool stacking_explicit = false;
    bool random_sequence = false; // generate the sequence (RANDOM or SEMIRANDOM)
    bool seq_random = false;
    bool seq_semirandom = false;
    float l_cnt = 1.0f;
    Vec1<int, max_sequence> layer_sequence{};
    bool same_layer_seq = false;
    Vec1<int, 10> pow_bits{};
    int n_pow_bits = 0;
    unsigned long long sequence_seed = 0; // one seed per run; every GETLAY restarts from it
    bool sequence_seed_set = false;

    // Diffraction symmetry and the powder wedge.
    int laue_code = 1;
    std::string point_group_name = "-1          ";
    double symm_tolerance = 0.01;
    bool mirror_ac = false, mirror_bc = false;
    double wedge_h1 = 1, wedge_k1 = 0, wedge_h2 = 1, wedge_k2 = 0;
    double wedge_count = 1, edge_weight = 1;
    bool rotation_only = true;
    bool horizontal_mirror = false;
    double wedge_start_angle = 0, wedge_end_angle = 0;

    // Sampling and threshold.
    int n_sym_trials = 0;
    double sample_max_angle = 0;
    int h_sample_max = 0, k_sample_max = 0;
    double l_sample_max = 0;
    double sample_lambda = 0; // the wavelength the bounds were derived at (THRESH may halve lambda1)
    double threshold_intensity = 0;
    double max_variation = 0;
    Random_State random_state{};

    // Finite width.
    std::array<double, 201> width_table{}; // index -100..100 at [k + 100]
    double width_table_step = 0;
    double width_factor = 0;
    double ff_hk_width = 0;
    double width_at(int k) const { return width_table[static_cast<std::size_t>(k + 100)]; }

    // Pattern range and spectra (1..n_points used).
    double th2_min = 0, th2_max = 0, d_theta = 0;
    int n_points = 0;
    std::vector<double> raw_spectrum = std::vector<double>(max_points + 1, 0.0);
    std::vector<double> broadened_spectrum = std::vector<double>(max_points + 1, 0.0);
    bool l_periodic = false;

    // Bragg list (grows as needed).
    std::vector<Bragg_Entry> bragg_hkl;
    std::vector<float> bragg_pos; // 2 theta, degrees
    int n_bragg = 0;

    // Per-row and per-point work arrays.
    CMat20 hk_phase{};
    CMat20 hk_trans{};
    double hk_fw = 1.0;
    CMat20 trans_mat{};
    Vec1<cplx, max_layers> layer_f{};
    Vec1<cplx, max_layers> seq_s{};
    CMat20 explicit_phase{}; // P of the explicit branch
    cplx wave_s{};           // crystal wave function S of the explicit branch

    // Kernel work storage (no allocation per point).
    Vec1<int, max_layers> pivots{};
    std::array<CMat20, 10> power_ladder{};
    CMat20 power_acc{}, power_tmp{}, saved_trans{};

    Layer_Definition& def(int m) { return defs[static_cast<std::size_t>(m - 1)]; }
    const Layer_Definition& def(int m) const { return defs[static_cast<std::size_t>(m - 1)]; }
    int layer_n_atoms(int m) const { return static_cast<int>(def(m).atoms.size()); }
    Transition& t(int i, int j) { return trans(i, j); }
    const Transition& t(int i, int j) const { return trans(i, j); }
    double& phase_pos(int m, int n, int c) {
        return atom_phase_pos[static_cast<std::size_t>(m - 1)][static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(c)];
    }
    double& hk_atom(int m, int n) { return atom_hk_phase[static_cast<std::size_t>(m - 1)][static_cast<std::size_t>(n - 1)]; }
    // The model's values that the writers, the summary and the broadening read (Load_Engine_State).
    std::string title;
    double lambda2 = 0.0, ratio = 0.0;
    int broadening_type = 0; // the model's profile_kind: 3 pseudo-Voigt, 4 Gaussian, 5 Lorentzian
    double pv_u = 0.0, pv_v = 0.0, pv_w = 0.0;
    float pv_x = 0.0f, pv_dg = 0.0f, pv_dl = 0.0f;
    bool trim_origin = false;
    std::string symm_name; // 12 characters
    Vec1<bool, max_layers> layer_independent{};
    Vec1<int, max_layers> layer_equal_to{};
    bool seq_specific = false;
    int seq_first = 0, seq_last = 0, seq_layer_a = 0, seq_layer_b = 0;

    // Broadening and the powder calculation.
    double FWHM = 0.0;          // degrees of 2 theta, broadening types 1 and 2
    float pv_mixing = 0.0f;     // checked in [0, 1]; PV leaves the eta of its last point
    double cutoff_angle = 0.0;  // 2 theta of the trim, radians
    bool refine_structure = false; // a refined value changes the stacking calculation
    int n_calls = 0;            // cost evaluations so far

    // Streaks: rod s = (h_streak, k_streak) from l0 to l1 in steps dl fills the points
    // streak_points[s-1] .. streak_points[s] - 1 (n_streaks + 1 entries; vectors are 0-based).
    int n_streaks = 0;
    int adapt_quad = 0; // 1 the adaptive quadrature, otherwise the fixed one
    std::vector<int> h_streak, k_streak, streak_points;
    std::vector<float> l0_streak, l1_streak;
    std::vector<double> dl_streak;
    std::vector<float> streak_two_theta = std::vector<float>(max_points + 1, 0.0f);
    bool unbroaden = false;

    // Selected-area pattern.
    int i_plane = 1;         // 1 (h,0,l), 2 (0,k,l), 3 (h,h,l), 4 (h,-h,l)
    double l_upper = 0.0;    // GETSAD leaves the reduced value
    int loglin = 0;          // 0 logarithmic, 1 linear
    double brightness = 1.0;
    bool replace_files = false;
    std::string out_base;    // the listing's name without ".out"
    int sad_size = 256, hk_lim = 0, bit_depth = 16, max_pixel = 32767;
    double sad_scale = 0.0;

    int& type_of(int m, int n) { return atom_type_of[static_cast<std::size_t>(m - 1)][static_cast<std::size_t>(n - 1)]; }
};

// n_layers held inside the fixed tables' size: the kernels index no further, whatever a caller stored.
inline int layer_count(const Engine_State& s) { return s.n_layers < 0 ? 0 : (s.n_layers > max_layers ? max_layers : s.n_layers); }

// 1/d^2 at (h, k, l) from the reciprocal constants.
inline double Q2_At(const Engine_State& s, int h, int k, double l) {
    return h * h * s.a0 + k * k * s.b0 + l * l * s.c0 + h * k * s.d0;
}

inline std::unique_ptr<Engine_State> make_engine_state() { return std::make_unique<Engine_State>(); }

// Writes one message line (the text as given, newline added) to the state's stream.
inline void say(Engine_State& s, const std::string& line) { *s.out << line << '\n'; }

// The counts every entry point checks: layer types and definitions 1..20, atoms 0..200 per definition,
// each layer type's definition in range, a finite sequence of at most 5000 layers.
bool Check_Engine_Counts(Engine_State& s);

} // namespace stacking

// Refinement codes: the split into parameter numbers and multipliers, the numbering that leaves exactly
// 1..n_par in use, the codewords written back, and the named list of refined values with its application.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <set>

#include "reader_lines.hpp"
#include "stacking/engine/engine_state.hpp"
#include "stacking/program/input_file.hpp"

namespace lamellor {

using namespace reader;

namespace {

// Every code of the store in the fixed visiting order: the n_glb scalar slots, the atoms (definition,
// atom, x y z Biso Occ), the transitions (from, to, ten values). f(code, number, kind, a, b, slot).
enum class Kind { scalar, atom, transition };

// The one walk that all steps on the codes share. f receives references, so a caller edits the
// stored code and number in place. The order matters: it decides which unnumbered code gets which
// free number, and the order of the values under one number in the refined list.
template <class F>
void visit_codes(Refinement_Codes& c, const Stacking_Model& m, F&& f) {
    // The counts come from the model, so they are limited to the array sizes before they serve as
    // loop bounds.
    const int n_glb = std::clamp(c.n_glb, 0, model_max_glb);
    for (int s = 1; s <= n_glb; ++s)
        f(c.glb_code[static_cast<std::size_t>(s - 1)], c.glb_parnum[static_cast<std::size_t>(s - 1)], Kind::scalar, 0, 0, s);
    const int nd = std::clamp(m.n_layer_defs, 0, model_max_layers);
    for (int d = 1; d <= nd; ++d) {
        const int na = std::clamp(m.def(d).layer_n_atoms, 0, model_max_atoms);
        for (int a = 1; a <= na; ++a)
            for (int k = 1; k <= 5; ++k)
                f(c.atom_code[Refinement_Codes::idx(d)][Refinement_Codes::idx(a)][Refinement_Codes::idx(k)],
                  c.atom_parnum[Refinement_Codes::idx(d)][Refinement_Codes::idx(a)][Refinement_Codes::idx(k)], Kind::atom, d, a, k);
    }
    const int nl = std::clamp(m.structure.n_layers, 0, model_max_layers);
    for (int i = 1; i <= nl; ++i)
        for (int j = 1; j <= nl; ++j)
            for (int k = 1; k <= 10; ++k)
                f(c.trans_code[Refinement_Codes::idx(i)][Refinement_Codes::idx(j)][Refinement_Codes::idx(k)],
                  c.trans_parnum[Refinement_Codes::idx(i)][Refinement_Codes::idx(j)][Refinement_Codes::idx(k)], Kind::transition,
                  i, j, k);
}

// Gives two digits with a leading zero, 7 as "07". Apply_Refined_Values reads names back by
// position and depends on this width.
std::string two(int v) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d", v % 100);
    return b;
}

// Slot s has the name at index s - 1. These strings are also keys: Apply_Refined_Values and
// Keep_In_Reader_Range compare against them, so a renamed entry must be renamed there too, or its
// value would no longer be applied or bounded.
constexpr const char* scalar_names[17] = {"Scale_Factor", "zero_shift", "sycos",  "sysin",  "U",          "V",
                                          "W",            "x",          "Dg",     "Dl",     "cell_a",     "cell_b",
                                          "cell_c",       "cell_gamma", "diameter_a", "diameter_b", "num_layers"};
// In the order of the atom slots 1 to 5; Apply_Refined_Values takes the first three as coordinates
// by their index.
constexpr const char* atom_names[5] = {"pos_x", "pos_y", "pos_z", "Biso", "Occ"};
// The order must match the table of targets in Apply_Refined_Values, where FW_31 is stored in C13.
constexpr const char* trans_names[10] = {"alpha", "tx", "ty", "tz", "FW_11", "FW_22", "FW_33", "FW_12", "FW_31", "FW_23"};

} // namespace

int Split_Model_Codewords(Program_State& st) {
    int max_num = 0;
    bool too_large = false;
    visit_codes(st.codes, st.model, [&](float& code, std::int16_t& num, Kind, int, int, int) {
        const float a = std::fabs(code);
        const float q = a / 10.0f;
        // The number is stored in 16 bits, and converting a larger float to an integer would be
        // undefined. The negated test catches NaN too. The walk goes on after such a code, and the
        // error is recorded once at the end.
        if (!(q < 32767.0f)) {
            too_large = true;
            num = 0;
            code = 0;
            return;
        }
        const int n = static_cast<int>(q);
        num = static_cast<std::int16_t>(n);
        // Codes below 10 have n = 0 and keep their size as the multiplier; Number_Model_Codes
        // later finds a number for them.
        const float mult = a - 10.0f * static_cast<float>(n);
        code = code < 0 ? -mult : mult;
        max_num = std::max(max_num, n);
    });
    if (too_large) {
        st.reader.err_flag = true;
        st.reader.err_mess = "ERROR: a refinement code of " + st.reader.file_name + " is too large for a parameter number";
        return -1;
    }
    return max_num;
}

// Needs the codes already split, with max_number as Split_Model_Codewords returned it; a negative
// value passes that failure on. On success max_number becomes the count of parameters, numbered
// 1..n without gaps. On failure it is unchanged, though the codes may already carry new numbers.
bool Number_Model_Codes(Program_State& st, int& max_number) {
    if (max_number < 0) return false;
    int max_num = max_number;
    std::vector<int> count(static_cast<std::size_t>(max_num) + 2, 0);
    visit_codes(st.codes, st.model, [&](float&, std::int16_t& num, Kind, int, int, int) {
        if (num > 0) ++count[static_cast<std::size_t>(num)];
    });
    std::set<int> holes;
    int used = 0;
    // used counts distinct numbers, not codes: three codes sharing number 1 are one parameter.
    // holes holds the numbers below the highest that no code carries.
    for (int k = 1; k <= max_num; ++k) {
        if (count[static_cast<std::size_t>(k)] > 0) ++used;
        else holes.insert(k);
    }
    int fresh = 0;
    visit_codes(st.codes, st.model, [&](float& code, std::int16_t& num, Kind, int, int, int) {
        // A code without a number but with a multiplier asks for a parameter of its own; one
        // within 0.001 of zero means the value is not refined.
        if (num != 0 || std::fabs(code) <= 0.001f) return;
        // An unnumbered code above 1 carries its multiplier on top of that 1: 1.5 becomes 0.5 and
        // -1.5 becomes -0.5, while 1.0 stays a multiplier of 1.
        if (std::fabs(code) > 1.001f) code = code < 0 ? -(std::fabs(code) - 1.0f) : code - 1.0f;
        // Free numbers are used up from the smallest, then the range grows. With 1 and 3 taken,
        // two new codes get 2 and 4.
        if (!holes.empty()) {
            num = static_cast<std::int16_t>(*holes.begin());
            holes.erase(holes.begin());
        } else {
            ++max_num;
            // The stored number is capped so that the conversion to 16 bits cannot wrap, while
            // max_num itself goes on counting for the limit check below.
            num = static_cast<std::int16_t>(std::min(max_num, 32767));
        }
        ++fresh;
    });
    int n_par = max_num;
    // Holes left here mean that every new code fitted into one, so max_num has not grown and used
    // + fresh numbers are really in use.
    if (!holes.empty()) {
        // Close the holes from the top: the codes of the highest number move into the smallest hole.
        std::vector<int> carried(static_cast<std::size_t>(max_num) + 2, 0);
        // Counted afresh, because the numbers just handed out were not in the first count.
        visit_codes(st.codes, st.model, [&](float&, std::int16_t& num, Kind, int, int, int) {
            if (num > 0) ++carried[static_cast<std::size_t>(num)];
        });
        std::map<int, int> moved;
        int top = max_num;
        // Looks at as many of the highest numbers as there are holes. With 1, 4 and 5 in use, 5
        // moves to 2 and 4 moves to 3, leaving 1..3. A top number that nobody carries is itself a
        // hole and needs no move.
        for (int rep = 0; rep < max_num - used - fresh && !holes.empty(); ++rep, --top) {
            if (carried[static_cast<std::size_t>(top)] == 0) continue;
            const int h = *holes.begin();
            if (h >= top) break;
            moved[top] = h;
            holes.erase(holes.begin());
        }
        // The moves are collected first and applied in one walk, so codes that share a number move
        // together and remain tied to each other.
        if (!moved.empty())
            visit_codes(st.codes, st.model, [&](float&, std::int16_t& num, Kind, int, int, int) {
                if (auto it = moved.find(num); it != moved.end()) num = static_cast<std::int16_t>(it->second);
            });
        n_par = used + fresh;
    }
    if (n_par > model_max_refined) {
        st.reader.err_flag = true;
        st.reader.err_mess = "ERROR: " + std::to_string(n_par) + " refined parameters in " + st.reader.file_name +
                             ", more than the " + std::to_string(model_max_refined) + " the program can refine";
        return false;
    }
    max_number = n_par;
    return true;
}

// The inverse of the split: number 2 with multiplier -1.5 gives -21.5, and an unrefined zero stays
// 0. It expects multipliers in the codes; a second run on joined codes would add ten times the
// number again.
void Join_Model_Codewords(Refinement_Codes& codes, const Stacking_Model& model) {
    visit_codes(codes, model, [](float& code, std::int16_t& num, Kind, int, int, int) {
        const float s = code < 0 ? -1.0f : 1.0f;
        code = s * (10.0f * static_cast<float>(num) + std::fabs(code));
    });
}

// Rebuilds the list from nothing, so the codes must already be numbered. The ref_ arrays run
// parallel with one entry per refined value, while the par_ arrays have one entry per parameter
// number.
void Build_Refined_List(Program_State& st, int n_par) {
    Refined_Parameters& r = st.refined;
    r = Refined_Parameters{};
    r.n_par = std::max(n_par, 0);
    r.par_value.assign(static_cast<std::size_t>(r.n_par), 0.0f);
    r.par_name.assign(static_cast<std::size_t>(r.n_par), std::string());
    struct Entry {
        int num;
        std::string name;
        float value, mult;
    };
    std::vector<Entry> entries;
    Refinement_Codes& c = st.codes;
    const int n_cheb = st.model.experimental.n_cheb;
    visit_codes(c, st.model, [&](float& code, std::int16_t& num, Kind kind, int a, int b, int k) {
        if (num < 1 || num > r.n_par) return;
        Entry e{num, {}, 0.0f, code};
        if (kind == Kind::scalar) {
            // Slots after the 17 fixed ones hold the Chebyshev terms, then the background scales.
            // With n_cheb = 6, slot 18 is ChebCoeff_01, slot 23 is ChebCoeff_06 and slot 24 is
            // Bkg_Scale_01.
            e.value = c.glb_p(k);
            if (k <= 17) e.name = scalar_names[k - 1];
            else if (k <= 17 + n_cheb) e.name = "ChebCoeff_" + two(k - 17);
            else e.name = "Bkg_Scale_" + two(k - 17 - n_cheb);
        } else if (kind == Kind::atom) {
            e.value = c.atom_p(a, b, k);
            // The atom comes first and the layer definition second: pos_x0203 is atom 2 of
            // definition 3. Apply_Refined_Values decodes the digits in this order.
            e.name = std::string(atom_names[k - 1]) + two(b) + two(a);
        } else {
            e.value = c.trans_p(a, b, k);
            // From layer, then to layer: alpha0102 is the transition from 1 to 2.
            e.name = std::string(trans_names[k - 1]) + two(a) + two(b);
        }
        entries.push_back(std::move(e));
    });
    // A stable sort keeps the visiting order among values that share a number, so the listing does
    // not change from run to run.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& x, const Entry& y) { return x.num < y.num; });
    for (const Entry& e : entries) {
        r.ref_name.push_back(e.name);
        r.ref_parnum.push_back(e.num);
        r.ref_value.push_back(e.value);
        r.ref_mult.push_back(e.mult);
        // When several values share a number, the last of them gives the parameter its starting
        // value and name.
        r.par_value[static_cast<std::size_t>(e.num - 1)] = e.value;
        r.par_name[static_cast<std::size_t>(e.num - 1)] = e.name;
    }
    r.ref_count = static_cast<int>(entries.size());
}

// Sends each value to its place by its name. The scale, the angle corrections and the backgrounds
// go into the model; profile, cell, size, atoms and transitions go into the engine. values runs
// parallel to ref_name, and the smallest of the three counts limits the loop.
void Apply_Refined_Values(Program_State& st, stacking::Engine_State& engine, const float* values, int n_values) {
    Stacking_Model& m = st.model;
    const int n = std::min(st.model.n_refined, std::min(n_values, st.refined.ref_count));
    // Reads two digits at a position, or gives -1 when the name is too short or holds something
    // else; the range tests below then reject the entry.
    auto number = [](const std::string& name, std::size_t at) {
        if (name.size() < at + 2 || !std::isdigit(static_cast<unsigned char>(name[at])) ||
            !std::isdigit(static_cast<unsigned char>(name[at + 1])))
            return -1;
        return (name[at] - '0') * 10 + (name[at + 1] - '0');
    };
    for (int e = 0; e < n; ++e) {
        const std::string& name = st.refined.ref_name[static_cast<std::size_t>(e)];
        const float v = values[e];
        const double dv = static_cast<double>(v);
        if (name == "Scale_Factor") m.experimental.Scale_Factor = v;
        else if (name == "zero_shift") m.instrument.zero_shift = v;
        else if (name == "sycos") m.instrument.sycos = v;
        else if (name == "sysin") m.instrument.sysin = v;
        else if (name == "U") engine.pv_u = dv;
        else if (name == "V") engine.pv_v = dv;
        else if (name == "W") engine.pv_w = dv;
        else if (name == "x") engine.pv_x = v;
        else if (name == "Dg") engine.pv_dg = v;
        else if (name == "Dl") engine.pv_dl = v;
        else if (name == "cell_a") engine.cell_a = dv;
        else if (name == "cell_b") engine.cell_b = dv;
        else if (name == "cell_c") engine.cell_c = dv;
        else if (name == "num_layers") engine.l_cnt = v;
        else if (name == "diameter_a") engine.width_a = dv;
        else if (name == "diameter_b") engine.width_b = dv;
        else if (name.rfind("cell_gamma", 0) == 0) engine.cell_gamma = dv * 0.017453292519943295;
        else if (name.rfind("ChebCoeff_", 0) == 0 || name.rfind("Bkg_Scale_", 0) == 0) {
            // Both prefixes are 10 characters long, so the digits begin at the same place, and the
            // first letter tells the two apart.
            const int k = number(name, 10);
            if (name[0] == 'C' && k >= 1 && k <= model_max_cheb) m.experimental.cheb_coeff[static_cast<std::size_t>(k - 1)] = v;
            if (name[0] == 'B' && k >= 1 && k <= model_max_bgr_patterns) m.experimental.bgr_scale[static_cast<std::size_t>(k - 1)] = v;
        } else {
            for (int p = 0; p < 5; ++p) {
                const std::string pre = atom_names[p];
                if (name.rfind(pre, 0) != 0) continue;
                const int a = number(name, pre.size()), d = number(name, pre.size() + 2);
                // An index outside the stored atoms or definitions leaves the engine untouched for
                // this entry.
                if (d < 1 || d > model_max_layers || a < 1 || a > static_cast<int>(engine.def(d).atoms.size())) break;
                stacking::Layer_Atom& at = engine.def(d).atoms[static_cast<std::size_t>(a - 1)];
                if (p < 3) {
                    at.pos[static_cast<std::size_t>(p)] = dv;
                    // The phase is the coordinate times two pi, kept beside it; setting one
                    // without the other would leave the two in disagreement.
                    if (a <= stacking::max_atoms) engine.phase_pos(d, a, p) = engine.two_pi * dv;
                } else if (p == 3) {
                    at.atom_biso = dv;
                } else {
                    at.atom_occ = dv;
                }
            }
            for (int p = 0; p < 10; ++p) {
                const std::string pre = trans_names[p];
                if (name.rfind(pre, 0) != 0) continue;
                const int i = number(name, pre.size()), j = number(name, pre.size() + 2);
                if (i < 1 || i > stacking::max_layers || j < 1 || j > stacking::max_layers) break;
                stacking::Transition& t = engine.t(i, j);
                // Listed in the order of trans_names, so that p picks both the name and its
                // target.
                double* target[10] = {&t.alpha, &t.Rx, &t.Ry, &t.Rz, &t.C11, &t.C22, &t.C33, &t.C12, &t.C13, &t.C23};
                *target[p] = dv;
            }
        }
    }
}

// Brings a value back to the nearest limit its kind allows and returns true only if it had to
// change it. Occ0101 at 1.2 becomes 1 and returns true; a name without a limit passes as it is.
bool Keep_In_Reader_Range(const std::string& name, float& value) {
    auto starts = [&](const char* p) { return name.rfind(p, 0) == 0; };
    float lo = -std::numeric_limits<float>::infinity(), hi = std::numeric_limits<float>::infinity();
    // strictly positive quantities stop a little above zero, so that the written value reads back
    constexpr float tiny = 1.0e-4f;
    // Occupancies and probabilities are matched by their beginning, since their names go on with
    // index digits.
    if (starts("Occ") || starts("alpha")) lo = 0.0f, hi = 1.0f;
    else if (name == "cell_a" || name == "cell_b" || name == "cell_c") lo = tiny, hi = model_max_cell_length;
    else if (name == "diameter_a" || name == "diameter_b") lo = model_min_layer_width;
    else if (name == "Dg" || name == "Dl")
        lo = tiny;
    else if (starts("cell_gamma")) lo = 0.01f, hi = 179.99f;
    else if (name == "num_layers") lo = 1.0f;
    if (!std::isfinite(value)) return false; // the caller's fit has failed: nothing to bound
    if (value >= lo && value <= hi) return false;
    value = std::clamp(value, lo, hi);
    return true;
}

namespace {

// The Gaussian width squared of the pseudo-Voigt profile, U tan^2 + V tan + W plus the size term, above 0
// at every point of the pattern (the broadening's own test, from the first point on).
bool gaussian_width_real(const stacking::Engine_State& e, double u, double v, double w, double dg) {
    // An empty pattern passes, since there is no point to fail.
    const int n = std::clamp(e.n_points, 0, stacking::max_points);
    const double size_g = 2.7725887 * e.lambda1 * e.lambda1 * e.rad2deg * e.rad2deg / e.pi;
    for (int i = 1; i <= n; ++i) {
        const double theta = e.th2_min / 2.0 + i * e.d_theta;
        const double t = std::tan(theta), cs = std::cos(theta);
        // The size term always adds to the width, so a sum that turns negative does so through U,
        // V and W. The negated test also treats a NaN as failed.
        if (!(u * t * t + v * t + w + size_g / (dg * dg * cs * cs) > 0.0)) return false;
    }
    return true;
}

} // namespace

// Shortens the step between two sets of values when its end would give the profile an imaginary
// width. Only U, V, W and Dg in to are altered, and their names are added to changed. Returns true
// if the step was cut.
bool Keep_Profile_Real(const Program_State& st, const stacking::Engine_State& engine, const float* from, float* to,
                       std::set<std::string>& changed) {
    const int kind = st.model.instrument.profile_kind;
    if (kind < 3 || kind > 5) return false;
    const Refined_Parameters& list = st.refined;
    const int n = std::min(st.model.n_refined, list.ref_count);
    static const char* const names[4] = {"U", "V", "W", "Dg"};
    // The place of each term in the refined list, -1 when it is not refined. With none of the four
    // refined, nothing here could be adjusted.
    int slot[4] = {-1, -1, -1, -1};
    for (int q = 0; q < n; ++q)
        for (int k = 0; k < 4; ++k)
            if (list.ref_name[static_cast<std::size_t>(q)] == names[k]) slot[k] = q;
    if (slot[0] < 0 && slot[1] < 0 && slot[2] < 0 && slot[3] < 0) return false;
    // Terms that are not refined come from the engine and stay constant along the step.
    const double fixed[4] = {engine.pv_u, engine.pv_v, engine.pv_w, engine.pv_dg};
    auto value = [&](const float* x, int k, double f) {
        if (slot[k] < 0) return fixed[k];
        const double a = from[slot[k]], b = x[slot[k]];
        // f = 0 is the start and f = 1 the full step. All four terms move by the same fraction, so
        // the step keeps its direction and loses length only.
        return a + f * (b - a);
    };
    auto real = [&](double f) { return gaussian_width_real(engine, value(to, 0, f), value(to, 1, f), value(to, 2, f), value(to, 3, f)); };
    if (real(1.0) || !real(0.0)) return false; // the step is fine, or the start itself has no anchor
    double lo = 0.0, hi = 1.0;
    // Bisection with lo on a real width and hi on one that is not. Forty halvings narrow the gap
    // to about 1e-12 of the step.
    for (int it = 0; it < 40; ++it) {
        const double mid = 0.5 * (lo + hi);
        (real(mid) ? lo : hi) = mid;
    }
    // a little inside, so that the written values, rounded, still read back
    const double f = 0.9 * lo;
    for (int k = 0; k < 4; ++k)
        if (slot[k] >= 0) {
            to[slot[k]] = static_cast<float>(value(to, k, f));
            changed.insert(names[k]);
        }
    return true;
}

// Moves the refined values to the fit's final vector and applies them. par_value must hold the x
// that ref_value belongs to, as Fit_Function leaves it. It is not advanced here, so a second call
// with the same state would add the shift again.
void Apply_State_Vector(Program_State& st, stacking::Engine_State& engine, const TSML_Optimization_LSQ::Fit_Parameters_Type& state) {
    Refined_Parameters& r = st.refined;
    for (int e = 0; e < r.ref_count; ++e) {
        const int k = r.ref_parnum[static_cast<std::size_t>(e)];
        // A number without an entry in both the state and par_value leaves its value as it is.
        if (k < 1 || k > static_cast<int>(state.values.size()) || k > r.n_par) continue;
        const float shift = state.values[static_cast<std::size_t>(k - 1)] - r.par_value[static_cast<std::size_t>(k - 1)];
        r.ref_value[static_cast<std::size_t>(e)] += r.ref_mult[static_cast<std::size_t>(e)] * shift;
    }
    Apply_Refined_Values(st, engine, r.ref_value.data(), r.ref_count);
}

} // namespace lamellor

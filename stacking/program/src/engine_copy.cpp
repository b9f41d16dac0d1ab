// The model into the engine's working variables: the one copy between the two.
#include <algorithm>

#include "stacking/program/input_file.hpp"

namespace lamellor {

// Scalars go over as they stand, while the counts that drive the loops here are clamped first. Run
// it again after a change to the model: the engine holds copies, not references, and does not see
// the change by itself.
void Load_Engine_State(const Program_State& st, stacking::Engine_State& e) {
    const Stacking_Model& m = st.model;
    e.title = m.title;

    const Instrument_Settings& in = m.instrument;
    e.radiation = in.radiation;
    e.lambda1 = in.lambda1;
    e.lambda2 = in.lambda2;
    e.ratio = in.ratio;
    e.broadening_type = in.profile_kind;
    e.pv_u = in.pv_u;
    e.pv_v = in.pv_v;
    e.pv_w = in.pv_w;
    e.pv_x = in.pv_x;
    e.pv_dg = in.pv_dg;
    e.pv_dl = in.pv_dl;
    e.trim_origin = in.trim_origin;

    const Structure_Settings& s = m.structure;
    e.cell_a = s.cell_a;
    e.cell_b = s.cell_b;
    e.cell_c = s.cell_c;
    e.cell_gamma = s.cell_gamma;
    // At most 12 characters are kept; a shorter name is taken whole.
    e.symm_name = s.symm_name.substr(0, 12);
    e.laue_code = s.laue_code;
    e.symm_tolerance = s.symm_tolerance;
    e.width_a = s.width_a;
    e.width_b = s.width_b;
    e.finite_width = s.finite_width;

    // This clamped count bounds both the layer loop and the transition loop below, so an
    // out-of-range count in the model cannot lead either of them past the engine's limit.
    const int nl = std::clamp(s.n_layers, 0, stacking::max_layers);
    e.n_layers = nl;
    e.n_layer_defs = std::clamp(m.n_layer_defs, 0, stacking::max_layers);
    // The engine's accessors count from 1 and the model's arrays from 0: layer 1 comes from
    // element 0.
    for (int t = 1; t <= nl; ++t) {
        const std::size_t i = static_cast<std::size_t>(t - 1);
        e.layer_def(t) = m.layer_def[i];
        e.layer_independent(t) = m.layer_independent[i];
        e.layer_equal_to(t) = m.layer_equal_to[i];
    }
    for (int d = 1; d <= e.n_layer_defs; ++d) {
        const Layer_Type& lt = m.def(d);
        stacking::Layer_Definition& ld = e.def(d);
        ld.layer_symmetry = lt.layer_symmetry;
        ld.layer_top = lt.layer_top;
        ld.layer_bottom = lt.layer_bottom;
        // The smaller of the two limits applies, as the atom is read from the model's store and
        // written to the engine's.
        const int na = std::clamp(lt.layer_n_atoms, 0, std::min(model_max_atoms, stacking::max_atoms));
        // assign, not resize, clears what an earlier load left in the atoms. The numbers get the
        // same length, since the two vectors are read with one index.
        ld.atoms.assign(static_cast<std::size_t>(na), stacking::Layer_Atom{});
        ld.atom_numbers.assign(static_cast<std::size_t>(na), 0);
        for (int a = 1; a <= na; ++a) {
            const auto& src = lt.atom(a);
            auto& dst = ld.atoms[static_cast<std::size_t>(a - 1)];
            dst.atom_label = src.atom_label;
            dst.pos = {src.atom_pos[0], src.atom_pos[1], src.atom_pos[2]};
            dst.atom_biso = src.atom_biso;
            dst.atom_occ = src.atom_occ;
            ld.atom_numbers[static_cast<std::size_t>(a - 1)] = src.atom_number;
        }
    }

    const Stacking_Settings& k = m.stacking;
    e.stacking_recursive = k.stacking_recursive;
    e.stacking_explicit = k.stacking_explicit;
    e.infinite_thickness = k.infinite_thickness;
    // This flag comes from the program state, unlike its neighbours, which come from the stacking
    // settings.
    e.random_sequence = st.random_sequence;
    e.seq_random = k.seq_random;
    e.seq_semirandom = k.seq_semirandom;
    e.seq_specific = k.seq_specific;
    e.l_cnt = k.num_layers;
    // The whole sequence is copied whatever the number of layers, so no entry of an earlier,
    // longer sequence stays behind.
    for (int p = 1; p <= stacking::max_sequence; ++p) e.layer_sequence(p) = k.layer_sequence[static_cast<std::size_t>(p - 1)];
    e.seq_first = k.seq_first;
    e.seq_last = k.seq_last;
    e.seq_layer_a = k.seq_layer_a;
    e.seq_layer_b = k.seq_layer_b;

    // The calculation the run asks for.
    const Calculation_Settings& c = m.calculation;
    e.th2_min = c.th2_min;
    e.th2_max = c.th2_max;
    e.d_theta = c.d_theta;
    e.n_points = c.n_points;
    e.n_streaks = c.n_streaks;
    e.adapt_quad = c.adapt_quad;
    e.h_streak = c.h_streak;
    e.k_streak = c.k_streak;
    e.l0_streak = c.l0_streak;
    e.l1_streak = c.l1_streak;
    e.dl_streak = c.dl_streak;
    e.streak_points = c.streak_points;
    e.unbroaden = c.unbroaden;
    e.i_plane = c.i_plane;
    e.l_upper = c.l_upper;
    e.loglin = c.loglin;
    e.brightness = c.brightness;
    e.replace_files = c.replace_files;

    // Only pairs within the clamped layer count are set; transitions beyond it keep their former
    // values. The first index is the layer left, the second the layer reached.
    for (int i = 1; i <= nl; ++i)
        for (int j = 1; j <= nl; ++j) {
            const Layer_Transition& t = m.trans(i, j);
            stacking::Transition& d = e.t(i, j);
            d.alpha = t.alpha_ij;
            d.Rx = t.Rx_ij;
            d.Ry = t.Ry_ij;
            d.Rz = t.Rz_ij;
            d.C11 = t.C11;
            d.C22 = t.C22;
            d.C33 = t.C33;
            d.C12 = t.C12;
            d.C13 = t.C13;
            d.C23 = t.C23;
        }
}

} // namespace lamellor

// The input-data summary.
#include "stacking/program/input_summary.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "math/fortran_format.hpp"

namespace lamellor {

namespace {

// Holds a reference, so the stream must outlive it. Both methods end the line themselves; a text
// that must stay open for more has to go to os directly.
struct Out {
    std::ostream& os;
    void line(std::string_view t) { os << t << '\n'; }
    void f(std::string_view fmt, std::initializer_list<Tessera::Format_Value> v) { os << Tessera::format(fmt, v) << '\n'; }
};

// Fills with blanks on the right and never cuts: a longer text comes back whole. Callers that need
// an exact width add substr, as the atom labels below do.
std::string pad(std::string_view s, std::size_t n) {
    std::string r(s);
    r.resize(std::max(n, r.size()), ' ');
    return r;
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. The layer count is held as a floating
// value and passes through here before it is printed or used as a loop bound.
int nint(double x) { return static_cast<int>(std::lround(x)); }

// The composition of definition d by scattering type: occupancy, twice for a centre of symmetry.
std::array<double, 21> composition(const stacking::Engine_State& e, int d, int& m) {
    // Element 0 stays unused so that the type number is the index. m returns the highest type met,
    // not the number of types, and is 0 when no atom has a type in range.
    std::array<double, 21> c{};
    m = 0;
    const stacking::Layer_Definition& def = e.def(d);
    // With a centre of symmetry each listed atom stands for two, so an occupancy of 0.5 adds 1.0.
    const double f = def.layer_symmetry == 1 ? 2.0 : 1.0;
    for (std::size_t k = 0; k < def.atoms.size() && k < static_cast<std::size_t>(stacking::max_atoms); ++k) {
        const int t = e.atom_type_of[static_cast<std::size_t>(d - 1)][k];
        // Types outside 1 to 20 are skipped, as they would index outside the array of 21; such
        // atoms are missing from the sums.
        if (t < 1 || t > 20) continue;
        c[static_cast<std::size_t>(t)] += f * def.atoms[k].atom_occ;
        m = std::max(m, t);
    }
    return c;
}

} // namespace

// Most sections show the engine's values, while the calculation and experimental sections show the
// model's. The engine must therefore be loaded, with its atom types and layer probabilities set,
// before the call. The listing gets the summary; the screen gets the note on infinite width and
// the error messages.
void DUMP(const Program_State& st, const stacking::Engine_State& e, std::string_view input_file, std::ostream& listing,
          std::ostream& screen) {
    Out o{listing};
    const std::string rule = " " + std::string(69, '-');
    o.line("");
    o.line(rule);
    // Trailing blanks are cut from the name. For an empty or blank name find_last_not_of returns
    // npos, which wraps to 0 when 1 is added, so the name prints as empty.
    o.line(" Writing input data parameter read in file " + std::string(input_file.substr(0, input_file.find_last_not_of(' ') + 1)));
    o.line(rule);
    o.line("");
    o.line("TITLE:");
    o.line(pad(e.title, model_line_length));
    o.f("(1x,a40,i4)", {"Number of layers = ", e.n_layers});
    o.f("(1x,a40,i4)", {"Number of unique layers = ", e.n_layer_defs});
    o.f("(1x,a40,i4)", {"Number of different atom types = ", e.n_atom_types});
    // The engine keeps gamma in radians; the listing shows degrees.
    o.f("(a,3f12.6,f12.2)", {" cell_a,      cell_b,      cell_c,      cell_gamma ", e.cell_a, e.cell_b, e.cell_c, e.cell_gamma * e.rad2deg});
    if (e.finite_width) {
        if (e.width_a < 10000.0) {
            o.f("(1x,'layer characteristic ',a,' = ',f9.2,' Angstroms')", {"width along a", e.width_a});
            if (e.width_b < 10000.0) o.f("(1x,'layer characteristic ',a,' = ',f9.2,' Angstroms')", {"width along b", e.width_b});
        }
    } else {
        screen << " => Layers are to be treated as having infinite lateral width.\n";
        o.line(" Layers are to be treated as having infinite lateral width.");
    }
    const char* radiation = e.radiation == 0 ? "X-RAY" : e.radiation == 1 ? "NEUTRON" : e.radiation == 2 ? "ELECTRON" : "UNKNOWN";
    o.line(" radiation type = " + pad(radiation, 80));
    o.f("(1x,a,3g12.5)", {"Wavelength lambda = ", e.lambda1, e.lambda2, e.ratio});
    o.line(" Diffraction point group symmetry specified = " + pad(e.symm_name, 12).substr(0, std::max<std::size_t>(12, 0)));
    // The tolerance is held as a fraction and shown in percent: 0.01 prints as 1.
    if (e.laue_code == -1)
        o.f("(1x,a,g12.5,a)", {"Tolerance on intensities in symmetry evaluation = +/-", 100.0 * e.symm_tolerance, " %"});
    const int kind = e.broadening_type;
    const char* kind_text = kind == 3 ? "PSEUDO-VOIGT" : kind == 4 ? "GAUSSIAN" : kind == 5 ? "LORENTZIAN" : "NONE";
    o.line(" Instrumental broadening to be simulated = " + pad(kind_text, 80));
    // Only the pseudo-Voigt form lists x and the two sizes; the Gaussian and Lorentzian forms list
    // u, v and w alone. Any other kind has no parameter lines.
    if (kind == 3) {
        o.line(" Pseudo-Voigt parameters:   u,       v,       w,       x,      Dg,          Dl");
        o.f("(21x,4(2x,f7.3),2(4x,f9.3))", {e.pv_u, e.pv_v, e.pv_w, e.pv_x, e.pv_dg, e.pv_dl});
    } else if (kind == 4 || kind == 5) {
        o.line(kind == 4 ? " Gaussian parameters:      u,       v,       w" : " Lorentzian parameters:    u,       v,       w");
        o.f("(21x,3(2x,f7.3))", {e.pv_u, e.pv_v, e.pv_w});
    }
    if (kind != 0) o.line(e.trim_origin ? "   Intensity near origin will be ignored" : "   Intensity near origin will be included");
    o.line("  ");
    for (int i = 1; i <= stacking::layer_count(e); ++i) {
        o.f("(1x,a,i4,a,i4)", {"LAYER ", i, " is equivalent to fundamental LAYER ", e.layer_def(i)});
        o.f("(1x,a,3g12.5)", {"   Existence probability = ", e.layer_prob(i)});
    }
    o.line("  ");
    // The count is clamped because it selects definitions by index; the heading above prints it as
    // it stands.
    const int nd = std::clamp(e.n_layer_defs, 0, stacking::max_layers);
    for (int d = 1; d <= nd; ++d) {
        const stacking::Layer_Definition& def = e.def(d);
        o.f("(1x,a,i4)", {"fundamental LAYER ", d});
        o.line(" symmetry = " + pad(def.layer_symmetry == 1 ? "CENTROSYMMETRIC" : "NONE", 80));
        o.line(" LAYER composition is:");
        int m = 0;
        const auto c = composition(e, d, m);
        // Runs to the highest type met, so a type the layer lacks can appear with 0.00: with atoms
        // of types 1 and 3, type 2 is listed too.
        for (int t = 1; t <= m; ++t)
            o.f("(23x,2a,f7.2)", {pad(e.atom_types(t), 4).substr(0, 4), ":", c[static_cast<std::size_t>(t)]});
        o.line("  ");
        for (std::size_t k = 0; k < def.atoms.size() && k < static_cast<std::size_t>(stacking::max_atoms); ++k) {
            const stacking::Layer_Atom& a = def.atoms[k];
            // An atom without an entry in the number list is shown with number 0.
            const int number = k < def.atom_numbers.size() ? def.atom_numbers[k] : 0;
            o.line("  ");
            o.f("(1x,a,i3,a,i2,3a)", {"ATOM number", number, " in layer", d, " is '", pad(a.atom_label, 4).substr(0, 4), "'"});
            o.line("    x_rel        y_rel        z_rel          DW          Occ");
            o.f("(1x,5g13.5)", {a.pos[0], a.pos[1], a.pos[2], a.atom_biso, a.atom_occ});
            const int t = e.atom_type_of[static_cast<std::size_t>(d - 1)][k];
            // This test must come before the scattering tables are indexed by t. It catches an
            // atom type outside 1 to 20 as well as an unknown radiation code; the atom's
            // coordinates are already listed by then, and the loop goes on with the next atom.
            if (t < 1 || t > 20 || e.radiation < 0 || e.radiation > 2) {
                screen << " ERROR: Illegal radiation type in DUMP\n";
                continue;
            }
            // X-rays print nine coefficients from this row and electrons the same nine followed by
            // e_z, while neutrons use the single value n_sf and leave the row alone.
            const auto& x = e.x_sf(t);
            if (e.radiation == 0)
                o.f("(1x,a,/,5g13.5,/,4g13.5,i4)", {"X-ray scattering factor data Ai, Bi", x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7], x[8]});
            else if (e.radiation == 1)
                o.f("(1x,a,/,5g13.5,/,4g13.5,i4)", {"Neutron scattering factor data", e.n_sf(t)});
            else
                o.f("(1x,a,/,5g13.5,/,4g13.5,i4)",
                    {"Electron scattering factor data Ai, Bi and Z", x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7], x[8], e.e_z(t)});
        }
        o.line("  ");
    }
    // The average weights each layer's composition by its existence probability. An explicit
    // sequence gets no such table.
    if (!e.stacking_explicit) {
        std::array<double, 21> crystal{};
        for (int i = 1; i <= stacking::layer_count(e); ++i) {
            int m = 0;
            const int d = e.layer_def(i);
            if (d < 1 || d > stacking::max_layers) continue;
            const auto c = composition(e, d, m);
            // Two layers of probability 0.5, the first with 2 atoms of type 1, the second with 1
            // of type 1 and 1 of type 2, sum to 1.5 and 0.5. S is then 2, and the table shows 0.75
            // and 0.25.
            for (int t = 1; t <= 20; ++t) crystal[static_cast<std::size_t>(t)] += e.layer_prob(i) * c[static_cast<std::size_t>(t)];
        }
        double S = 0.0;
        const int nt = std::clamp(e.n_atom_types, 0, 20);
        // S covers the same types as the printing loop, so the fractions shown add up to 1
        // whenever S is above 0.
        for (int t = 1; t <= nt; ++t) S += crystal[static_cast<std::size_t>(t)];
        o.line("  ");
        o.line(" Average crystal composition is:");
        // With no atoms of any weight the composition is 0 for every type.
        for (int t = 1; t <= nt; ++t)
            o.f("(23x,2a,f7.4)", {pad(e.atom_types(t), 4).substr(0, 4), ":", S > 0.0 ? crystal[static_cast<std::size_t>(t)] / S : 0.0});
        o.line("  ");
    }
    o.line("  ");
    o.line(" STACKING");
    if (e.stacking_recursive) {
        o.f("(1x,'Stacking is to be treated ',a,' by Lamellor.')", {"RECURSIVELY"});
        if (e.infinite_thickness) o.f("(1x,'Number of layers along the fault direction is ',a)", {"INFINITE"});
        else o.f("(1x,'There are ',i5,' layers along the fault direction')", {nint(e.l_cnt)});
    } else if (e.stacking_explicit) {
        if (e.seq_random) o.line(" Sequencing is defined RANDOMLY by Lamellor.");
        else if (e.seq_semirandom) o.line(" Sequencing is defined SEMIRANDOMLY by Lamellor.");
        else o.line(" Sequencing is defined EXPLICITLY by the user.");
        const int n = nint(e.l_cnt);
        o.f("(1x,a,i4,a)", {"Sequence for ", n, " layers is:"});
        // The heading gives the count as it is, but the list stops at the engine's sequence limit.
        const int shown = std::clamp(n, 0, stacking::max_sequence);
        std::string l = " ";
        for (int p = 1; p <= shown; ++p) {
            l += Tessera::fmt_I(e.layer_sequence(p), 3);
            // The second condition writes out a last short line: 60 layers give lines of 25, 25
            // and 10. With 50 layers both conditions meet at the last one, and no empty line
            // follows.
            if (p % 25 == 0 || p == shown) {
                o.line(l);
                l = " ";
            }
        }
    }
    o.line("  ");
    o.line("  ");
    o.line(" TRANSITIONS");
    o.line(" Layer stacking probabilities and stacking vectors.");
    o.line("   i  j |   alpha_ij      Rx_ij        Ry_ij        Rz_ij");
    o.line("   -----|-------------------------------------------------");
    // layer_count bounds both transition tables, as it does the layer list above; the first index
    // is the layer left and the second the layer reached.
    const int nl = stacking::layer_count(e);
    for (int i = 1; i <= nl; ++i) {
        o.line("        |");
        for (int j = 1; j <= nl; ++j) {
            const stacking::Transition& t = e.t(i, j);
            o.f("(1x,2i3,' |',4(1x,g12.5))", {i, j, t.alpha, t.Rx, t.Ry, t.Rz});
        }
    }
    o.line("  ");
    o.line(" Anisotropic Layer stacking 'UNCERTAINTY' FACTORS.");
    o.line("   i  j |     C11      C22      C33      C12      C13      C23");
    o.line("   -----|-------------------------------------------------------");
    for (int i = 1; i <= nl; ++i) {
        o.line("        |");
        for (int j = 1; j <= nl; ++j) {
            const stacking::Transition& t = e.t(i, j);
            o.f("(1x,2i3,' |',6(1x,f8.3))", {i, j, t.C11, t.C22, t.C33, t.C12, t.C13, t.C23});
        }
    }
    o.line("  ");
    o.line("  ");
    // The kind of calculation and the optimizer settings are taken from the model here, so a
    // change made only in the engine does not show in the sections that follow.
    const Calculation_Settings& c = st.model.calculation;
    const Experimental_Settings& x = st.model.experimental;
    o.line(" CALCULATION  ");
    bool calc_ok = true;
    switch (c.calc_kind) {
    case 0:
        o.line(" SIMULATION");
        if (c.pattern_type == 3) {
            o.line(" ! Range of powder pattern:th2_min, th2_max, d_theta;   Scale_Factor and Background Level");
            o.f("(a,3f10.4,a,g14.5,a,f10.4)", {"POWDER", c.th2_min, c.th2_max, c.d_theta, "    ScaleF ", x.Scale_Factor, "   Bckg_Level ",
                                                c.Bckg_Level});
        } else {
            o.line(" !Selected Area Diffraction Pattern:: i_plane, l_upper, loglin, brightness");
            o.f("(a,i7,f11.4,i7,f10.4)", {"SADP", c.i_plane, c.l_upper, c.loglin, c.brightness});
        }
        break;
    case 3: {
        const Local_Opt_Settings& l = c.local_opt_settings;
        o.line(" LOCAL_OPTIMIZER   " + pad(l.method, 20));
        o.f("(a,i4)", {" MXFUN  ", l.mxfun});
        o.f("(a,f10.4)", {" EPS  ", l.eps});
        o.f("(a,i2)", {" IOUT  ", l.iout});
        o.f("(a,f10.7)", {" ACC  ", l.acc});
        break;
    }
    case 4: {
        const auto& lm = c.lm_conditions;
        o.line(" LMA");
        // The box percentage is listed only when box constraints are switched on.
        if (lm.box_constraints) o.f("(a,f5.2)", {" BOXP    ", lm.box_percent});
        o.f("(a,i4)", {" CORRMAX    ", lm.corrmax});
        o.f("(a,i4)", {" MAXFUN     ", lm.max_evaluations});
        o.f("(a,f10.4)", {" TOL     ", lm.tolerance});
        o.f("(a,i2)", {" Nprint     ", lm.nprint});
        break;
    }
    default:
        screen << " ERROR writing *.dmp file: Problem with calculation section\n";
        calc_ok = false;
    }
    o.line("  ");
    o.line("  ");
    // Only the two optimizing kinds, 3 and 4, are given an observed file in the listing; a
    // simulation ends with its own section.
    if (calc_ok && (c.calc_kind == 3 || c.calc_kind == 4)) {
        o.line("  ");
        o.line(" EXPERIMENTAL");
        o.line(" FILE  " + pad(x.obs_file, 20));
        if (x.n_excluded != 0) {
            o.f("(a,i2)", {" EXCLUDED_REGIONS  ", x.n_excluded});
            // The loop stops at the stored regions even if the count is larger. excl_high is read
            // with the same index and must be as long as excl_low.
            for (int r = 0; r < x.n_excluded && r < static_cast<int>(x.excl_low.size()); ++r)
                o.f("(2f10.4)", {x.excl_low[static_cast<std::size_t>(r)], x.excl_high[static_cast<std::size_t>(r)]});
        }
        o.line(" FFORMAT  " + pad(x.file_format, 20));
    }
}

} // namespace lamellor

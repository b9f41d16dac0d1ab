// Layer form factors: occupancy x scattering factor x Debye-Waller x phase summed per atom type, then
// per layer definition, then handed to every layer type that uses the definition.
#include "stacking/engine/form_factors.hpp"
#include "math/regular_file.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "stacking/engine/interpolation.hpp"

namespace stacking {

// hk_atom and phase_pos must already hold the current row and the atom positions, since only the l
// part of each phase is added here.
void Layer_Form_Factors(Engine_State& s, Layer_Factors& f, double Q2, double l) {
    const double s2 = Q2 / 4.0;
    std::array<double, max_atom_types + 1> ft{};
    const int n_types = std::clamp(s.n_atom_types, 0, max_atom_types);
    for (int t = 1; t <= n_types; ++t) {
        const auto& c = s.x_sf(t);
        if (s.radiation == neutron) {
            ft[static_cast<std::size_t>(t)] = s.n_sf(t);
            continue;
        }
        // Four Gaussians in s2, which is (sin(theta) / lambda)^2, plus the constant c[8].
        double fx = c[0] * std::exp(-c[1] * s2) + c[2] * std::exp(-c[3] * s2) + c[4] * std::exp(-c[5] * s2) +
                    c[6] * std::exp(-c[7] * s2) + c[8];
        if (s.radiation != xray) {
            // The electron value (e_z - fx) / s2 becomes 0 / 0 at the origin; below 1.0e-10 the
            // first-order expansion of the Gaussians, the sum of amplitude times exponent,
            // supplies its limit.
            if (s2 < 1.0e-10) fx = 0.023934 * (c[0] * c[1] + c[2] * c[3] + c[4] * c[5] + c[6] * c[7]);
            else fx = (s.e_z(t) - fx) * 0.023934 / s2;
        }
        ft[static_cast<std::size_t>(t)] = fx;
    }
    std::array<cplx, max_layers + 1> F{};
    for (int m = 1; m <= std::min(s.n_layer_defs, max_layers); ++m) {
        const Layer_Definition& d = s.def(m);
        const int na = std::min(static_cast<int>(d.atoms.size()), max_atoms);
        const bool centro = d.layer_symmetry == 1;
        const bool ub = s.uniform_biso(m);
        std::array<cplx, max_atom_types + 1> acc{};
        for (int n = 1; n <= na; ++n) {
            const Layer_Atom& a = d.atoms[static_cast<std::size_t>(n - 1)];
            const int t = s.type_of(m, n);
            const double dot = l * s.phase_pos(m, n, 2) + s.hk_atom(m, n);
            // With one common Debye-Waller factor in the layer, the exponential is left out of the
            // sum and applied once afterwards, from the first atom.
            const double w = ub ? a.atom_occ : std::exp(-a.atom_biso * s2) * a.atom_occ;
            if (t < 1 || t > max_atom_types) continue;
            // A centre pairs each atom with one at the opposite phase, whose sine cancels; the
            // cosine sum is doubled after the loop to count both.
            if (centro) acc[static_cast<std::size_t>(t)] += cplx(w * std::cos(dot), 0.0);
            else acc[static_cast<std::size_t>(t)] += cplx(w * std::cos(dot), w * std::sin(dot));
        }
        cplx sum{};
        for (int t = 1; t <= n_types; ++t) sum += acc[static_cast<std::size_t>(t)] * ft[static_cast<std::size_t>(t)];
        if (ub && na > 0) sum *= std::exp(-d.atoms[0].atom_biso * s2);
        if (centro) sum = cplx(2.0 * sum.real(), 0.0);
        F[static_cast<std::size_t>(m)] = sum;
    }
    for (int i = 1; i <= layer_count(s); ++i) {
        int m = s.layer_def(i);
        // An index outside 1..max_layers gives a zero form factor rather than reading past F.
        f(i) = (m >= 1 && m <= max_layers) ? F[static_cast<std::size_t>(m)] : cplx{};
    }
}

// Computes the form factors at up to ten table points and interpolates them, layer by layer, to 16
// values of l, so that Layer_Form_Factors runs n times instead of 16.
void APPR_F(Engine_State& s, std::array<Layer_Factors, 16>& f, int h, int k, const double* table_l,
            const double* out_l, int n, const int* exact_at, bool& ok) {
    n = std::min(n, 10);
    std::array<Layer_Factors, 10> table{};
    for (int p = 1; p <= n; ++p) {
        const double l = table_l[p - 1];
        const double Q2 = h * h * s.a0 + k * k * s.b0 + h * k * s.d0 + l * l * s.c0;
        Layer_Form_Factors(s, table[static_cast<std::size_t>(p - 1)], Q2, l);
    }
    std::array<cplx, 10> ya{};
    for (int j = 1; j <= 16; ++j) {
        // exact_at gives, for each table point, the output position it coincides with; those are
        // copied, which saves the interpolation and its error. exact_at[2] == 7 copies the third
        // table to output 7.
        int exact = 0;
        for (int p = 1; p <= n; ++p)
            if (exact_at[p - 1] == j) exact = p;
        Layer_Factors& out = f[static_cast<std::size_t>(j - 1)];
        if (exact != 0) {
            out = table[static_cast<std::size_t>(exact - 1)];
            continue;
        }
        for (int i = 1; i <= layer_count(s); ++i) {
            for (int p = 1; p <= n; ++p) ya[static_cast<std::size_t>(p - 1)] = table[static_cast<std::size_t>(p - 1)](i);
            cplx y{}, dy{};
            POLINT(table_l, ya.data(), n, out_l[j - 1], y, dy, ok, *s.out);
            if (!ok) {
                say(s, " POLINT returned an error to APPR_F.");
                return;
            }
            out(i) = y;
        }
    }
}

bool ATOMS(Engine_State& s, const std::string& path) {
    std::ifstream in;
    if (std::string why; !Tessera::open_input_file(path, in, why)) return false;
    say(s, " Legal atom types are: ");
    std::string line;
    bool started = false;
    std::string row;
    int count = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Padding lets a short line give four characters, so a bare H matches the start marker.
        // The carriage return must go first, or it could stay inside the type.
        line.resize(120, ' ');
        if (!started) {
            if (line.size() >= 4 && line.compare(0, 4, "H   ") == 0) started = true;
            else continue;
        }
        std::string type = line.substr(0, 4);
        type.resize(4, ' ');
        row += "'" + type + "' ";
        // An entry takes 7 characters, so ten fill 70 of the 80 columns.
        if (++count == 10) {
            row.resize(80, ' ');
            say(s, "  " + row);
            row.clear();
            count = 0;
        }
    }
    if (count > 0) {
        row.resize(80, ' ');
        say(s, "  " + row);
    }
    return true;
}

} // namespace stacking

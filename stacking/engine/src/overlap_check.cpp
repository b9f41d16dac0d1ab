/*
 * Warns about atoms that sit too close, first within a layer definition and then between two
 * different layers joined by an existing transition. In-plane coordinates are folded into one cell
 * before pairs are compared, and a close pair is reported just when its summed occupancy passes 1.
 * Findings go out as messages through say, and nothing is returned.
 */
#include "stacking/engine/overlap_check.hpp"

#include <array>
#include <cmath>
#include <vector>

#include "stacking/engine/message_lines.hpp"

namespace stacking {

namespace {

// Maps a fraction into [0, 1): -0.25 gives 0.75 and 1.25 gives 0.25. trunc rounds towards zero, so
// the added 1 keeps negative input positive. A result within 1e-5 of 1 becomes 0.
double fold(double u) {
    const double v = 1.0 + u - std::trunc(u);
    const double f = v - std::trunc(v);
    return 1.0 - f < 1.0e-5 ? 0.0 : f;
}

} // namespace

void Check_Atom_Overlaps(Engine_State& s) {
    say(s, " => Checking for conflicts in atomic positions . . .");
    int errors = 0;
    bool reported = false;
    const int nl = layer_count(s);
    for (int d = 1; d <= nl; ++d) {
        const Layer_Definition& def = s.def(d);
        const int n = std::min(static_cast<int>(def.atoms.size()), max_atoms);
        if (n == 0) continue;
        std::vector<std::array<double, 3>> p;
        for (int a = 0; a < n; ++a) p.push_back({fold(def.atoms[a].pos[0]), fold(def.atoms[a].pos[1]), def.atoms[a].pos[2]});
        // Inverted copies take indices n to 2n-1, so b - n finds the source atom. With n = 3, a =
        // 0 and b = 3 an atom meets its own inverse: occupancy 0.5 sums to 1.0 and passes, 1.0
        // sums to 2.0 and is reported.
        if (def.layer_symmetry == 1)
            for (int a = 0; a < n; ++a) p.push_back({fold(-def.atoms[a].pos[0]), fold(-def.atoms[a].pos[1]), -def.atoms[a].pos[2]});
        auto number = [&](int a) { return a < static_cast<int>(def.atom_numbers.size()) ? def.atom_numbers[static_cast<std::size_t>(a)] : 0; };
        for (int a = 0; a < n; ++a)
            for (int b = a + 1; b < static_cast<int>(p.size()); ++b) {
                const auto& u = p[static_cast<std::size_t>(a)];
                const auto& v = p[static_cast<std::size_t>(b)];
                if (!(std::abs(u[0] - v[0]) * s.cell_a <= 0.1 && std::abs(u[1] - v[1]) * s.cell_b <= 0.1 &&
                      std::abs(u[2] - v[2]) * s.cell_c <= 0.1))
                    continue;
                const int bb = b < n ? b : b - n;
                const double occ = def.atoms[static_cast<std::size_t>(a)].atom_occ + def.atoms[static_cast<std::size_t>(bb)].atom_occ;
                if (occ - 1.0 > 1.0e-4) {
                    say(s, format_line("(1x,'WARNING: ',2(a,' (number ',i3,')'))",
                                       {"Atom " + def.atoms[static_cast<std::size_t>(bb)].atom_label, number(bb),
                                        " and atom " + def.atoms[static_cast<std::size_t>(a)].atom_label, number(a)}));
                    say(s, format_line("(10x,a,1x,i2)", {b >= n ? "(inverted) are too close in layer" : "are too close in layer", d}));
                    say(s, format_line("(1x,a,g12.5)", {"Their combined occupancy is ", occ}));
                    reported = true;
                    // The 101st report ends the whole check, including the comparison between
                    // layers below.
                    if (++errors > 100) {
                        say(s, format_line("(1x,a,i5)", {" => WARNING: Number of errors exceeds ", 100}));
                        return;
                    }
                }
            }
    }
    for (int i = 1; i <= nl; ++i)
        for (int j = 1; j <= nl; ++j) {
            if (j == i || !s.trans_exists(i, j)) continue;
            const int di = s.layer_def(i), dj = s.layer_def(j);
            if (di < 1 || di > max_layers || dj < 1 || dj > max_layers) continue;
            // Gap between the top of layer i and the bottom of layer j after its shift Rz. With Rz
            // 1.0, top 0.6, bottom -0.5 and cell_c 10 it is -1.0, which warns.
            const double v = (s.t(i, j).Rz - s.def(di).layer_top + s.def(dj).layer_bottom) * s.cell_c;
            if (v <= -0.1) {
                say(s, format_line("(1x,'WARNING: ',2(a,i3))", {"Atoms from layer", j, " extend into layer", i}));
                reported = true;
            }
        }
    if (!reported) say(s, " => No overlap of atoms has been detected");
}

} // namespace stacking

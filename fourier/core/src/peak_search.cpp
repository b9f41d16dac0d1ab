// The peak search of the map (its maxima; the holes of a signed map apart) and the peak list.
#include "fourier/peak_search.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "atoms/peaks_to_atoms.hpp"
#include "maps/map_peaks.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/messages.hpp"
#include "math/output_file.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/operator_texts.hpp"
#include "symmetry/orbits.hpp"
#include "symmetry/sym_oper.hpp"

namespace Fourier {

namespace {

using Vec3 = std::array<float, 3>;

float cartesian_length(const TSML_Crystal_Metrics::Cell_Type& cell, const std::array<double, 3>& d) {
    double s = 0.0;
    for (int r = 0; r < 3; ++r) {
        double c = 0.0;
        for (int k = 0; k < 3; ++k) c += double(cell.Cr_Orth_cel[r][k]) * d[k];
        s += c * c;
    }
    return float(std::sqrt(s));
}

} // namespace

TSML_Symmetry::SpaceGroup_Type Patterson_Group(const TSML_Symmetry::SpaceGroup_Type& group) {
    // the rotations of the group with the inversion, no translation but the lattice's centring
    std::vector<std::string> generators{"-x,-y,-z"};
    const TSML_Symmetry::Vec3f zero{0.0f, 0.0f, 0.0f};
    for (int j = 0; j < group.Multiplicity && j < int(group.Ops.size()); ++j) {
        const std::string text = TSML_Symmetry::Op_to_Xyz(group.Ops[std::size_t(j)].Rotation, zero);
        if (std::find(generators.begin(), generators.end(), text) == generators.end()) generators.push_back(text);
    }
    for (int k = 1; k < group.Lattice_Count && k < int(group.Centring_Vectors.size()); ++k)
        generators.push_back(TSML_Symmetry::Op_to_Xyz(TSML_Symmetry::Identity_Rotation, group.Centring_Vectors[std::size_t(k)]));
    TSML_Symmetry::SpaceGroup_Type out;
    TSML_Symmetry::Set_SpaceGroup("", out, std::span<const std::string>(generators), int(generators.size()), "GEN");
    return out;
}

Vec3 Snap_To_Special_Position(const Vec3& x, const TSML_Symmetry::SpaceGroup_Type& group,
                              const TSML_Crystal_Metrics::Cell_Type& cell, float tol) {
    // The operators that bring x within tol of itself form its site group; the mean of its images under
    // them is the nearest point that group fixes exactly. Twice, as a first mean may gather one more.
    std::array<double, 3> p{x[0], x[1], x[2]};
    const int n = std::min<int>(group.Multiplicity, int(group.Ops.size()));
    for (int pass = 0; pass < 2; ++pass) {
        std::array<double, 3> sum{0.0, 0.0, 0.0};
        int count = 0;
        for (int j = 0; j < n; ++j) {
            const auto& op = group.Ops[std::size_t(j)];
            std::array<double, 3> y{}, d{};
            for (int r = 0; r < 3; ++r) {
                y[r] = op.Translation[r];
                for (int c = 0; c < 3; ++c) y[r] += op.Rotation[r][c] * p[c];
                y[r] += std::round(p[r] - y[r]);
                d[r] = y[r] - p[r];
            }
            if (!(cartesian_length(cell, d) <= tol)) continue;
            for (int r = 0; r < 3; ++r) sum[r] += y[r];
            ++count;
        }
        if (count <= 1) break; // the identity alone: a general position
        for (int r = 0; r < 3; ++r) p[r] = sum[r] / count;
    }
    return {float(p[0]), float(p[1]), float(p[2])};
}

void Search_Peaks(Fourier_State& st) {
    st.Run_Failed = false;
    st.PEAKS.clear();
    st.Num_Peaks_Found = 0;
    st.HOLES.clear();
    st.Num_Holes_Found = 0;
    if (st.Num_Peaks <= 0) return Fourier_Error(st, "Number of peaks to found is zero");
    // a Patterson has the symmetry of its own group, whatever the structure's translations
    const bool patterson = st.Synthesis_Type == 4 || st.Synthesis_Type == 5;
    const TSML_Symmetry::SpaceGroup_Type own = patterson ? Patterson_Group(st.SpaceGroup) : TSML_Symmetry::SpaceGroup_Type{};
    const TSML_Symmetry::SpaceGroup_Type& group = patterson && own.Multiplicity > 0 ? own : st.SpaceGroup;
    // A peak interpolated from the grid lies off its special position by a fraction of a grid step:
    // within half the largest step it is put on the position, and its occupancy is the site's.
    float step = 0.0f;
    for (int k = 0; k < 3; ++k)
        if (st.Grid[std::size_t(k)] > 0) step = std::max(step, st.Cell.Lengths[std::size_t(k)] / float(st.Grid[std::size_t(k)]));
    // The maxima of the map (sign 1) or of its negative (sign -1, the holes), strongest first.
    auto search = [&](const std::vector<float>& map, float sign, std::vector<Peak_Entry>& list) {
        std::vector<TSML_Density_Maps::Map_Peak> found;
        int n = st.Num_Peaks;
        TSML_Density_Maps::Search_Map_Peaks(
            TSML_Density_Maps::Map_View<const float>(map.data(), st.Grid[0], st.Grid[1], st.Grid[2]), group, st.Cell, n,
            found, false);
        n = std::max(0, std::min<int>(n, int(found.size())));
        list.resize(std::size_t(n));
        for (int i = 0; i < n; ++i) {
            const auto& p = found[std::size_t(i)];
            const Vec3 x = Snap_To_Special_Position({p[0], p[1], p[2]}, group, st.Cell, 0.5f * step);
            list[std::size_t(i)] = {x[0], x[1], x[2], TSML_Symmetry::Site_Occupancy_Fraction(x, group), sign * p[3]};
        }
        return n;
    };
    const int asked = st.Num_Peaks;
    const int n = search(st.RHO, 1.0f, st.PEAKS);
    st.Num_Peaks = st.Num_Peaks_Found = n;
    if (n < asked) {
        const std::string text = std::to_string(asked) + " peaks asked for: the map has " + std::to_string(n) +
                                 (n == 1 ? " maximum" : " maxima") + " above zero, all listed";
        Fourier_Warning(st, text);
        if (st.Screen != nullptr && st.Screen != st.Listing) TSML_Messages::Write_Arrow_Line(text, st.Screen);
    }
    st.HOLES.clear();
    st.Num_Holes_Found = 0;
    if (!patterson && st.Rho_Min < 0.0f) {
        std::vector<float> negative(st.RHO.size());
        for (std::size_t i = 0; i < negative.size(); ++i) negative[i] = -st.RHO[i];
        st.Num_Holes_Found = search(negative, -1.0f, st.HOLES);
    }
    const std::string name = Tessera::trim(st.Peaks_File);
    std::ostringstream out;
    Write_Peak_List(st, out);
    if (std::string why; !Tessera::write_whole_file(name, out.view(), why))
        Fourier_Error(st, Tessera::output_error_message(name, why));
}

void Write_Peak_List(const Fourier_State& st, std::ostream& out) {
    using Tessera::fmt_F;
    auto list = [&](const char* what, const char* tag, int count, const std::vector<Peak_Entry>& entries) {
        out << std::string(7, ' ') << "Number of " << what << " = " << Tessera::fmt_I(count, 5) << "\n"
            << " \n"
            << std::string(7, ' ') << "Peak    x/a       y/b       z/c      Occ             Density\n"
            << " \n";
        for (int i = 0; i < count && i < int(entries.size()); ++i) {
            std::string label = tag + std::to_string(i + 1);
            if (label.size() < 11) label.insert(0, 11 - label.size(), ' ');
            const auto& p = entries[std::size_t(i)];
            // The density has a field of its own, wide enough for a Patterson origin; past it, an exponent.
            const std::string density = std::fabs(p[4]) < 1.0e9f ? fmt_F(p[4], 14, 4) : Tessera::fmt_ES(p[4], 14, 6);
            out << label << fmt_F(p[0], 10, 4) << fmt_F(p[1], 10, 4) << fmt_F(p[2], 10, 4) << fmt_F(p[3], 10, 4) << "  "
                << density << "\n";
        }
    };
    list("Peaks", "Pk_", st.Num_Peaks_Found, st.PEAKS);
    if (st.Num_Holes_Found > 0) {
        out << " \n";
        list("Holes", "Hl_", st.Num_Holes_Found, st.HOLES);
    }
}

void Peak_Atom_List(const Fourier_State& st, Atom_List_Type& result) {
    std::vector<TSML_Atoms::Peak> peaks;
    for (int i = 0; i < st.Num_Peaks_Found && i < int(st.PEAKS.size()); ++i) {
        const auto& p = st.PEAKS[std::size_t(i)];
        peaks.push_back({p[0], p[1], p[2], p[3]});
    }
    TSML_Atoms::Peaks_to_Atom_List(st.Cell, st.Atoms, int(peaks.size()), peaks, st.SpaceGroup, result);
}

} // namespace Fourier

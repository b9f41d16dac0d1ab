// The peak search of the map (holes count as peaks) and the peak list.
#include "fourier/peak_search.hpp"

#include "atoms/peaks_to_atoms.hpp"
#include "maps/map_peaks.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "symmetry/orbits.hpp"

namespace Fourier {

void Search_Peaks(Fourier_State& st) {
    st.Run_Failed = false;
    st.PEAKS.clear();
    st.Num_Peaks_Found = 0;
    if (st.Num_Peaks <= 0) return Fourier_Error(st, "Number of peaks to found is zero");
    std::vector<TSML_Density_Maps::Map_Peak> found;
    int n = st.Num_Peaks;
    TSML_Density_Maps::Search_Map_Peaks(
        TSML_Density_Maps::Map_View<const float>(st.RHO.data(), st.Grid[0], st.Grid[1], st.Grid[2]), st.SpaceGroup,
        st.Cell, n, found, true);
    n = std::max(0, std::min<int>(n, int(found.size())));
    st.Num_Peaks = st.Num_Peaks_Found = n;
    st.PEAKS.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        const auto& p = found[std::size_t(i)];
        st.PEAKS[std::size_t(i)] = {p[0], p[1], p[2],
                                    TSML_Symmetry::Site_Occupancy_Fraction({p[0], p[1], p[2]}, st.SpaceGroup), p[3]};
    }
    const std::string name = Tessera::trim(st.Peaks_File);
    std::ofstream out(name, std::ios::trunc);
    if (!out) {
        st.Run_Failed = true;
        return Fourier_Screen_Error(st, "Opening the Peaks Information File: " + name);
    }
    Write_Peak_List(st, out);
}

void Write_Peak_List(const Fourier_State& st, std::ostream& out) {
    using Tessera::fmt_F;
    out << std::string(7, ' ') << "Number of Peaks = " << Tessera::fmt_I(st.Num_Peaks_Found, 5) << "\n"
        << " \n"
        << std::string(7, ' ') << "Peak    x/a       y/b       z/c      Occ      Density\n"
        << " \n";
    for (int i = 0; i < st.Num_Peaks_Found && i < int(st.PEAKS.size()); ++i) {
        std::string label = "Pk_" + std::to_string(i + 1);
        if (label.size() < 11) label.insert(0, 11 - label.size(), ' ');
        const auto& p = st.PEAKS[std::size_t(i)];
        out << label << fmt_F(p[0], 10, 4) << fmt_F(p[1], 10, 4) << fmt_F(p[2], 10, 4) << fmt_F(p[3], 10, 4)
            << fmt_F(p[4], 10, 4) << "\n";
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

// The binary map file: the run's records in the library's container, written whole by the checked
// writer, so that a failed write leaves the old file and is named.
#include "fourier/map_binary.hpp"

#include <sstream>

#include "fourier/peak_search.hpp"
#include "math/fixed_text.hpp"
#include "math/output_file.hpp"
#include "structfiles/bin_map_file.hpp"

namespace Fourier {

void Write_Map_Binary(Fourier_State& st) {
    st.Run_Failed = false;
    namespace SF = TSML_Structure_Files;
    const std::string name = Tessera::trim(st.Bin_File);
    SF::Bin_Map_File m;
    m.Title = st.Title;
    m.Cell = st.Cell;
    m.Group = st.SpaceGroup;
    m.Atoms = st.Atoms;
    m.Atoms.N_Atoms = TSML_Atoms::Atom_Count(st.Atoms);
    m.Names.Names = {st.Input_File, st.Bin_File, st.Refl_File, st.Atoms_File};
    m.Names.Block = {st.Col_H, st.Col_K, st.Col_L, st.Col_Fo, st.Col_Fc, st.Col_Sf, st.Col_Ph, st.Col_A, st.Col_B};
    m.Names.Code = st.List_Mode;
    m.Names.Values = {st.Dist_Min, st.Dist_Max, st.Angle_Dist};
    m.Variables = {st.F000_Value, st.Scale, st.Synthesis_Type, st.S_Min, st.S_Max, st.Sigma_Cut,
                   st.Num_Peaks_Found > 0 ? st.Num_Peaks : 0};
    m.Grid.N = st.Grid;
    m.Grid.Rho_Min = st.Rho_Min;
    m.Grid.Rho_Max = st.Rho_Max;
    m.Grid.Limits = st.Map_Box;
    m.Grid.Step = st.Grid_Step;
    m.Contour = {st.Rho_Mean, st.Rho_Sigma};
    if (st.Num_Peaks_Found > 0) Peak_Atom_List(st, m.Peaks);
    m.Map = std::move(st.RHO); // lent to the container, given back below

    std::ostringstream out(std::ios::binary);
    SF::Write_Bin_Map_File(m, out);
    st.RHO = std::move(m.Map);
    if (std::string why; !out || !Tessera::write_whole_file(name, out.view(), why)) {
        Fourier_Error(st, std::string(Tessera::output_folder_exists(name) ? "Writing" : "Opening") + " the Binary File: " + name +
                              (why.empty() ? "" : " (" + why + ")"));
    }
}

} // namespace Fourier

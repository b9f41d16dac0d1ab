// Record writer and pair lines common to the bond-valence listing and the two map files, the header,
// volume, grid and density parts of both map files, and their checked writing.
#include "bv_listing.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "atoms/export_files.hpp"
#include "bondvalence/bv_tables.hpp"
#include "math/fixed_text.hpp"
#include "math/output_file.hpp"

namespace TSML_Bond_Valence::Bv_Detail {

// Relies on the cations standing before the anions in Species. The bounds are cut to the arrays'
// real lengths, so a configuration whose counts exceed them lists fewer pairs and does not read
// past the end.
void Emit_Pair_Lines(std::ostream& out, const Bond_Valence_State& st, const Bv_Conf_Type& a) {
    const int ns = std::min(a.N_Species, static_cast<int>(std::min(a.Species.size(), a.Radius.size())));
    const int nc = std::min(a.N_Cations, ns);
    for (int i = 0; i < nc; ++i) {
        for (int l = nc; l < std::min(a.N_Cations + a.N_Anions, ns); ++l) {
            const float d0 = st.Pair_D0.value_or_zero(i, l);
            const float b0 = st.Pair_B0.value_or_zero(i, l);
            const int ref = st.Pair_Ref.value_or_zero(i, l);
            // The values must follow the format's groups in order: two of four values each, two of
            // two, then the reference text. Species numbers are printed one-based.
            Emit(out, "(2(A,I3,A,A4),2(A,F6.3),A)",
                 {"   Type", i + 1, ": ", a.Species[i], " with type", l + 1, ": ", a.Species[l], " d0=", d0, "    B0=", b0,
                  "   => Reference: " + std::string(TSML_Bv_Tables::Bv_Reference(ref))});
            // The slash closing the format leaves an empty record, which parts one pair from the
            // next.
            Emit(out, "(2(A,A,A,F6.3,A),/)",
                 {"   Cation (Eff. radius): ", a.Species[i], "(", a.Radius[i], ")   ", "   Anion  (Eff. radius): ",
                  a.Species[l], "(", a.Radius[l], ")"});
        }
    }
}

// Writes five records in fixed order: title, species, cell, space group and cut-off. Species
// symbols are padded to four characters, hence the trim.
void Emit_Map_Header(std::ostream& out, std::string_view kind, std::string_view species,
                     const TSML_Crystal_Metrics::Cell_Type& cell, const TSML_Symmetry::SpaceGroup_Type& spg,
                     float drmax) {
    const std::string k(kind);
    Emit(out, "(A)", {k + " Map Calculations using Kovalent Program"});
    Emit(out, "(A)", {k + " Map for species " + Tessera::trim(species)});
    Emit(out, "(A,3F12.4,3X,3F8.3)",
         {"CELL ", cell.Lengths[0], cell.Lengths[1], cell.Lengths[2], cell.Angles[0], cell.Angles[1], cell.Angles[2]});
    Emit(out, "(A)", {"SPGR  " + spg.HM_Symbol.trimmed()});
    Emit(out, "(A,F10.4,A)", {" => Global distance cutoff:", drmax, " angstroms"});
}

void Emit_Volume_Lines(std::ostream& out, float delta, std::string_view unit, float volume,
                       const TSML_Crystal_Metrics::Cell_Type& cell) {
    // The unit is printed straight after the number, so it has to bring its own leading blank, as
    // the literal units here do.
    Emit(out, "(/,A,F10.4,A)", {"Value of delta for volumen calculation:", delta, std::string(unit)});
    Emit(out, "(A,F10.4,A)", {"Available volume for ion mobility in the unit cell:", volume, " angstroms^3"});
    // A volume of 12.5 in a cell of 250 prints 5 percent. A cell volume of zero prints 0, which
    // avoids the division.
    Emit(out, "(A,F10.4,A)",
         {"Volume  fraction for ion mobility in the unit cell:",
          cell.Volume != 0.0f ? 100.0f * volume / cell.Volume : 0.0f, "%"});
}

void Emit_Grid_Line(std::ostream& out, int nx, int ny, int nz) {
    Emit(out, "(A)", {"! Grid values: ndimx,ndimy,ndimz [0,ndimx-1] [0,ndimy-1] [0,ndimz-1]  "});
    // The ranges are inclusive: nx = 32 is written as 32 and later as 0 31.
    Emit(out, "(A,9I6)", {"GRID ", nx, ny, nz, 0, nx - 1, 0, ny - 1, 0, nz - 1});
}

// The values go out in storage order, so the caller's index order decides the file's. An empty map
// leaves the heading alone.
void Emit_Density_Map(std::ostream& out, std::span<const float> map) {
    Emit(out, "(A)", {"DENSITY_MAP"});
    std::vector<Tessera::Format_Value> row;
    for (std::size_t n = 0; n < map.size(); n += 10) {
        row.clear();
        // The bound cuts the last record short: 25 values give records of 10, 10 and 5.
        for (std::size_t m = n; m < std::min(map.size(), n + 10); ++m) row.emplace_back(map[m]);
        Tessera::write_records(out, "(10G14.5)", row);
    }
}

// On failure the reason from the writer goes into the state's error together with the file name,
// and the caller only needs to test the result.
bool Write_Output_File(Bond_Valence_State& st, const std::string& name, std::string_view text) {
    std::string why;
    if (Tessera::write_whole_file(name, text, why)) return true;
    st.Err.set(Tessera::output_error_message(name, why));
    return false;
}

// Call it directly after the export, since it reads whatever Err_Export holds at that moment. With
// no export error the state's own error is left alone.
void Take_Export_Error(Bond_Valence_State& st) {
    if (TSML_Export::Err_Export.Err_Flag) st.Err.set(TSML_Export::Err_Export.message());
}

} // namespace TSML_Bond_Valence::Bv_Detail

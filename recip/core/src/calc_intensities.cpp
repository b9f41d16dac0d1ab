// Structure factors of the input file's reflections through the structure-factor module.
#include "orbika/calc_intensities.hpp"

#include <algorithm>

#include "reflections/hkl_generation.hpp"
#include "sfac/sf_list_entries.hpp"
#include "sfac/sf_reflection.hpp"

namespace Orbika {

std::string Radiation_Code(std::string_view radiation) {
    if (radiation.find("neu") != std::string_view::npos) return "NUC";
    if (radiation.find("elec") != std::string_view::npos) return "ELE";
    return "XRA";
}

Orbika_Status Calc_Intensities(Orbika_Input& in) {
    using namespace TSML_SFac_Tables;
    if (in.atoms.N_Atoms < 1) return {};
    const std::string code = Radiation_Code(in.radiation);
    SF_Tables tables;
    Reset_SFac_Error();
    // I_Calc is |F|^2 whichever list holds it; an HKL file's reflections (five or six columns) keep
    // their observed values and get the structure's |F|^2.
    if (in.hkl_lines > 0 && (in.hkl_last_count == 5 || in.hkl_last_count == 6)) {
        std::optional<float> lambda;
        if (code == "XRA") lambda = in.wavelength;
        Init_Form_Factor_Tables(tables, in.atoms, Setup_Options(code, lambda));
        if (Err_SFac.Err_Flag) return Failure(Err_SFac.message(), in.input_file);
        for (auto& e : in.refl_obs.Reflections) {
            float sf2 = 0.0f;
            Calc_SF_Reflection(tables, 'S', code[0], e.Hkl, e.S * e.S, in.atoms, in.spg, sf2);
            if (Err_SFac.Err_Flag) return Failure(Err_SFac.message(), in.input_file);
            e.F_Calc = sf2;
        }
        return {};
    }
    // Every reflection with d >= d_min, sin(theta)/lambda = 1/(2 d_min) at the limit, as the nodes and
    // planes stop at |d*| = 1/d_min; refused beyond what the lists can hold.
    const double s = 1.0 / in.d_min;
    if (!(4.2 * s * s * s * std::max(0.0f, in.cells[0].Volume) < 2.0e7))
        return Failure("The resolution limit D_MIN gives too many reflections to calculate", in.input_file);
    int count = 0;
    TSML_Hkl_Tools::Refl_Sf_List_Limits(in.cells[0], in.spg, 0.0001f, 0.5f / in.d_min, count, in.refl_obs);
    in.refl_obs.Count = count;
    Init_SF_Tables(tables, in.refl_obs, in.atoms, in.spg, Setup_Options(code));
    if (Err_SFac.Err_Flag) return Failure(Err_SFac.message(), in.input_file);
    Calc_SF_List(tables, in.atoms, in.spg, in.refl_obs, code);
    if (Err_SFac.Err_Flag) return Failure(Err_SFac.message(), in.input_file);
    for (auto& e : in.refl_obs.Reflections) e.F_Calc *= e.F_Calc; // the list holds |F|
    return {};
}

} // namespace Orbika

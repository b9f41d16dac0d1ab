/*
 * Turns an instrument resolution file into the starting values held in an Irf_Fit_Data. The file's
 * text is split into lines, the title line settles ireso, and that number is handed to the shared
 * block reader, whose results are then copied into d field by field. Control runs straight down
 * and leaves at the first failure with a message.
 */
#include "plot/fit/resolution_file.hpp"

#include <algorithm>
#include <string_view>

#include "math/fixed_text.hpp"
#include "math/regular_file.hpp"
#include "reflections/resolution_file.hpp"

namespace quintaro::fit {

// Returns 0 on success and 1 on failure. On every failure d is back at its defaults, so a caller
// never sees half-filled data.
int Read_Resolution_File(const std::string& file_name, Irf_Fit_Data& d, std::string& message) {
    d = Irf_Fit_Data{};
    message.clear();
    const std::string name = TSML_Resolution::Irf_File_Name(file_name);
    // Only a regular file is read: a named pipe would wait for a writer, /dev/zero never end.
    std::string text, why;
    if (!Tessera::read_input_file(name, text, why)) {
        message = "Error when openning the IRF File: " + name;
        // A missing file gets the one-line message; any other failure adds its reason after the
        // CR.
        if (Tessera::file_kind(name) != Tessera::File_Kind::Missing) message += "\r" + why; // the boxes break lines at CR
        return 1;
    }
    const std::vector<std::string> lines = Tessera::text_lines(std::move(text));
    if (lines.empty()) {
        message = "Error reading IRF File: " + name;
        return 1;
    }
    // The empty check above makes lines[0] valid. Only the stored title is cut to 150 characters;
    // ireso is worked out from the whole line.
    d.title = lines[0].substr(0, std::min<std::size_t>(lines[0].size(), 150));
    if (const std::string why = TSML_Resolution::Irf_Ireso_Of_Title(lines[0], name, d.ireso); !why.empty()) {
        message = why;
        d = Irf_Fit_Data{};
        return 1;
    }
    // The refinement program's reader, on the grammar of the file's kind: what the fits start from is
    // what a run with this file would use.
    TSML_Resolution::Irf_Lines src = TSML_Resolution::Irf_Lines_Of(lines, name);
    std::string title;
    (void)TSML_Resolution::Read_Irf_Title(src, title);
    TSML_Resolution::Irf_Values v;
    v.Res = d.ireso;
    // Uni is 1 for ireso 5 and 6, and later decides whether the range counts as tofrg or thrg.
    v.Uni = d.ireso == 5 || d.ireso == 6 ? 1 : 0;
    if (const std::string why = TSML_Resolution::Read_Irf_Block(src, v); !why.empty()) {
        message = Tessera::trim_both(why);
        // Trimming comes first so that leading blanks can't hide the marker: "  => Bad value" ends
        // as "Bad value".
        if (message.rfind("=> ", 0) == 0) message.erase(0, 3);
        d = Irf_Fit_Data{};
        return 1;
    }
    const auto said = [&](const char* key) { return v.Said(key) ? 1 : 0; };
    d.job_type = v.Jobt_Entry;
    // An entry of 0 counts as not given.
    d.jobt_given = d.job_type != 0 ? 1 : 0;
    d.prof_given = said("PROF");
    d.prof_code = d.prof_given ? v.Npr_Patt : 0;
    if (v.Prof_Shapes_Given) d.prof_params = v.Prof_Shapes;
    d.geom_given = v.Irf_Geom_Given ? 1 : 0;
    d.geometry = v.Geom_Entry;
    d.geom_param = v.Geom_Value();
    const int range = v.Irf_Range_Given ? 1 : 0;
    (v.Uni == 1 ? d.tofrg_given : d.thrg_given) = range;
    if (range) d.range = {v.THMIN, v.STEP, v.THMAX};
    // The single = is meant: it stores the 0 or 1 and tests it at once. A value not given keeps
    // its default, here and below.
    if ((d.wave_given = v.Irf_Wave_Given ? 1 : 0)) d.wave = {v.Lambda1_2[0], v.Lambda1_2[1], v.Ratio[1]};
    if ((d.cthm_given = v.Irf_Cthm_Given ? 1 : 0)) d.cthm = v.Cthm;
    if ((d.rkk_given = said("RKK"))) d.rkk = v.Rpolarz;
    if ((d.asym_given = v.Irf_Asym_Given ? 1 : 0)) d.asym = {v.Irf_Table[0][3], v.Irf_Table[0][4]};
    for (int r = 0; r < v.Shape_Lines; ++r) d.table6.push_back(v.Irf_Shape_Set[std::size_t(r)]);
    d.nrows6 = static_cast<int>(d.table6.size());
    d.table6_given = d.nrows6 > 0 ? 1 : 0;
    if ((d.twoth_given = said("TWOTH"))) d.twoth = v.IRF_TWOTH;
    if ((d.d2tof_given = said("D2TOF"))) d.d2tof = d.ireso == 6 ? v.D2tof_Res6 : std::array<float, 2>{v.Dtt1_i, v.Dtt2_i};
    // Stored from the highest index down, unlike alfbe, which alternates alpha and beta.
    if ((d.sigma_given = said("SIGMA"))) d.sigma = {v.Sig2_i, v.Sig1_i, v.Sig0_i};
    if ((d.gamma_given = said("GAMMA"))) d.gamma = {v.Gamma2_i, v.Gamma1_i, v.Gamma0_i};
    if ((d.d2tot_given = said("D2TOT"))) d.d2tot = {v.Dtt1t_i, v.Dtt2t_i, v.xcross_i, v.wcross_i};
    if ((d.alfbe_given = said("ALFBE"))) d.alfbe = {v.Alpha0_i, v.Beta0_i, v.Alpha1_i, v.Beta1_i};
    if ((d.alfbt_given = said("ALFBT"))) d.alfbt = {v.Alpha0t_i, v.Beta0t_i, v.Alpha1t_i, v.Beta1t_i};
    if (v.Res == 4 || v.Res == 8) {
        d.npoints = v.NPOINTS;
        // Row k gives the first three columns of Irf_Table; table3 starts empty because d was
        // reset on entry.
        for (int k = 0; k < v.NPOINTS; ++k)
            d.table3.push_back({v.Irf_Table[std::size_t(k)][0], v.Irf_Table[std::size_t(k)][1], v.Irf_Table[std::size_t(k)][2]});
    }
    return 0;
}

} // namespace quintaro::fit

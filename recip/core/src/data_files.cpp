// The HKLFIL, REFFIL and ANGFIL steps of the input reader.
#include "orbika/data_files.hpp"

#include <cmath>

#include "math/number_scanning.hpp"
#include "reflections/hkl_tests.hpp"

namespace Orbika {

Line_Numbers Scan_Numbers(std::string_view text) {
    Line_Numbers n;
    TSML_Text_Tools::GETNUM(text, n.r, n.i, n.n);
    return n;
}

Orbika_Status Open_Data_File(const File_Access& files, const std::string& folder, const std::string& name,
                             std::vector<std::string>& lines) {
    const std::string path = Resolve_Path(folder, name);
    File_Read r = files.read(path);
    if (r.state == File_Read::State::Missing) return Failure("Reflection file not found. Please check it!", name);
    if (r.state == File_Read::State::Unreadable)
        return Failure("The file " + name + " cannot be read: " + r.why, name);
    if (r.lines.empty()) return Failure("No lines could be read for " + name, name);
    lines = std::move(r.lines);
    return {};
}

void Read_Hkl_Lines(std::span<const std::string> lines, const Cell_Type& cell,
                    TSML_Hkl_Tools::Hkl_Sf_List_Type& refl_obs, int& last_count) {
    // blank lines (one ending the file) are no reflections and say nothing of the columns
    std::vector<Line_Numbers> rows;
    for (const std::string& l : lines)
        if (Line_Numbers v = Scan_Numbers(l); v.n > 0) rows.push_back(v);
    TSML_Hkl_Tools::Allocate_Refl_Sf_List(refl_obs, static_cast<int>(rows.size()));
    last_count = 0;
    for (std::size_t j = 0; j < rows.size(); ++j) {
        const Line_Numbers& v = rows[j];
        auto& e = refl_obs.Reflections[j];
        if (v.n == 5 || v.n == 6) {
            e.Hkl = {v.i[0], v.i[1], v.i[2]};
            e.F_Obs = v.r[3];
            e.F_Calc = v.n == 6 ? v.r[4] : 0.0f;
            e.Sigma_F_Obs = v.n == 6 ? v.r[5] : v.r[4];
        }
        e.S = TSML_Hkl_Tools::Refl_Sin_Theta_Lambda({v.i[0], v.i[1], v.i[2]}, cell);
        last_count = v.n;
    }
}

Orbika_Status Read_Ref_Lines(std::span<const std::string> lines, std::string_view name,
                             std::vector<Refl_Intensity_Type>& records, int& n_records) {
    std::vector<Refl_Intensity_Type> got;
    for (const auto& l : lines) {
        const Line_Numbers v = Scan_Numbers(l);
        if (v.n != 4) continue;
        Refl_Intensity_Type r;
        r.hkl = {v.r[0], v.r[1], v.r[2]};
        r.intensity = v.r[3];
        got.push_back(r);
    }
    n_records = static_cast<int>(got.size());
    if (got.empty())
        return Failure("No valid reflections information could be read for " + std::string(name), std::string(name));
    records = std::move(got);
    return {};
}

Orbika_Status Read_Angle_Lines(std::span<const std::string> lines, std::string_view name, int geometry,
                               float wavelength, float det_distance, std::vector<Angle_Refl_Type>& records,
                               int& n_records) {
    const std::string file(name);
    records.assign(lines.size(), Angle_Refl_Type{});
    n_records = static_cast<int>(lines.size());
    if (geometry < 0 || geometry > 5) return Failure("Diffractometer Geometry not known!", file);
    if (geometry == 5) return {};
    if (!(wavelength > 0.0f) || !std::isfinite(wavelength)) return Failure("Error reading the Wavelength", file);
    if ((geometry == 2 || geometry == 4) && !(det_distance > 0.0f && std::isfinite(det_distance)))
        return Failure("Error reading the Distance between Detector and Sample", file);
    static constexpr const char* names[] = {"(bisecting geometry)", "(4C+0D)", "(4C+2D)", "(NB+0D)", "(NB+2D)"};
    static constexpr int counts[] = {3, 4, 6, 3, 5};
    for (std::size_t j = 0; j < lines.size(); ++j) {
        const Line_Numbers v = Scan_Numbers(lines[j]);
        if (v.n != counts[geometry])
            return Failure(std::string("Error reading the angles for ") + names[geometry], file,
                           static_cast<int>(j) + 1);
        Angle_Refl_Type& a = records[j];
        switch (geometry) {
        case 0: a.omega = v.r[0]; a.chi = v.r[1]; a.phi = v.r[2]; break;
        case 1: a.gamma = v.r[0]; a.omega = v.r[1]; a.chi = v.r[2]; a.phi = v.r[3]; break;
        case 2:
            a.gamma = v.r[0]; a.omega = v.r[1]; a.chi = v.r[2]; a.phi = v.r[3]; a.x_pix = v.r[4]; a.z_pix = v.r[5];
            break;
        case 3: a.gamma = v.r[0]; a.nu = v.r[1]; a.omega = v.r[2]; break;
        default: a.gamma = v.r[0]; a.nu = v.r[1]; a.omega = v.r[2]; a.x_pix = v.r[3]; a.z_pix = v.r[4]; break;
        }
    }
    return {};
}

} // namespace Orbika

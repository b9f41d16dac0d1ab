// Pieces the structure-file readers and writers share (private to the module): writing an output file
// with the module's error, the check of a cell read from a file, and the move of given
// anisotropic factors to beta.
#pragma once

#include <array>
#include <charconv>
#include <cmath>
#include <sstream>
#include <optional>
#include <string>
#include <string_view>

#include "atoms/atom_records.hpp"
#include "cell/crystal_cell.hpp"
#include "cell/displacement_parameters.hpp"
#include "math/fixed_text.hpp"
#include "math/output_file.hpp"
#include "structfile_text.hpp"
#include "structfiles/structfile_error.hpp"

namespace TSML_Structure_Files::detail {

// Writes a file's whole text (made in memory) through the checked writer under the trimmed name: a
// file that cannot be created or written whole (a full disc, a folder or a device in its place) is the
// module's error, naming it, and a regular file that was there is left as it was.
inline void close_output(std::string_view filename, const std::ostringstream& out) {
    const std::string name = Tessera::trim(filename);
    std::string why;
    if (Tessera::write_whole_file(name, out.view(), why)) return;
    if (!Tessera::output_folder_exists(name))
        Set_Structfile_Error(" => The file " + name + " cannot be opened for writing");
    else
        Set_Structfile_Error(" => The file " + name + " could not be written completely" + (why.empty() ? "" : " (" + why + ")"));
    Err_Structfile_Place.File = name;
}

// The shortest and longest cell edges a file may give: far outside any real crystal, yet its volume and
// reciprocal cell stay well inside single precision.
inline constexpr float Min_Cell_Length = 0.1f;
inline constexpr float Max_Cell_Length = 1.0e4f;

// What is wrong with six cell values a, b, c, alpha, beta, gamma read from a file (empty when nothing):
// every value finite, lengths from Min_Cell_Length to Max_Cell_Length, angles strictly between 0 and 180
// degrees that close a cell (the cell module refuses no less, but turns an angle of 0 into 90).
inline std::string cell_values_fault(const std::array<float, 6>& v) {
    static constexpr const char* names[] = {"a", "b", "c", "alpha", "beta", "gamma"};
    auto text = [](float x) { // six digits, as the value was most likely written
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 6);
        return std::string(buf, r.ptr);
    };
    auto named = [&](std::size_t i) { return std::string(names[i]) + " = " + text(v[i]); };
    for (std::size_t i = 0; i < 6; ++i)
        if (!std::isfinite(v[i])) return named(i) + " is not a finite number";
    for (std::size_t i = 0; i < 3; ++i) {
        if (!(v[i] > 0.0f)) return named(i) + " is not a positive length";
        if (v[i] < Min_Cell_Length) return named(i) + " is shorter than " + text(Min_Cell_Length) + " A";
        if (v[i] > Max_Cell_Length) return named(i) + " is longer than " + text(Max_Cell_Length) + " A";
    }
    for (std::size_t i = 3; i < 6; ++i)
        if (!(v[i] > 0.0f && v[i] < 180.0f)) return named(i) + " is not an angle between 0 and 180 degrees";
    constexpr double to_rad = 3.14159265358979323846 / 180.0;
    const double ca = std::cos(v[3] * to_rad), cb = std::cos(v[4] * to_rad), cg = std::cos(v[5] * to_rad);
    if (!(1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg > 1.0e-8))
        return "the angles " + text(v[3]) + ", " + text(v[4]) + ", " + text(v[5]) + " cannot close a cell";
    return {};
}

// A cell failure as the reader's error, naming the file (blank for lines held in memory; the front end
// names it) and the 1-based line (0 when no line holds the cell).
inline void set_cell_error(std::string_view file, int line, std::string_view why) {
    Set_Structfile_Error(" => Bad cell parameters: " + std::string(why), line);
    Err_Structfile_Place.File = Tessera::trim(file);
}

// Checks the six values of a file's cell; a fault is the reader's error, naming the file and line.
inline bool check_cell_values(std::string_view file, int line, const std::array<float, 6>& values) {
    const std::string why = cell_values_fault(values);
    if (why.empty()) return true;
    set_cell_error(file, line, why);
    return false;
}

// Builds the cell from checked values (with their uncertainties when given) in the frame; bad values,
// or a cell the cell module still refuses, are the reader's error naming the file and line.
inline bool set_file_cell(std::string_view file, int line, const std::array<float, 6>& values,
                          TSML_Crystal_Metrics::Cell_Type& cell, std::string_view frame,
                          const std::array<float, 6>* sigmas = nullptr) {
    if (!check_cell_values(file, line, values)) return false;
    using TSML_Crystal_Metrics::Vec3;
    const Vec3 lengths{values[0], values[1], values[2]}, angles{values[3], values[4], values[5]};
    if (sigmas)
        TSML_Crystal_Metrics::Set_Cell(lengths, angles, cell, frame, Vec3{(*sigmas)[0], (*sigmas)[1], (*sigmas)[2]},
                                       Vec3{(*sigmas)[3], (*sigmas)[4], (*sigmas)[5]});
    else
        TSML_Crystal_Metrics::Set_Cell(lengths, angles, cell, frame);
    if (!TSML_Crystal_Metrics::Err_Cell.Err_Flag) return true;
    set_cell_error(file, line, Tessera::trim_both(TSML_Crystal_Metrics::Err_Cell.message()));
    return false;
}

// Anisotropic factors read as U or B become beta; the uncertainties follow their values, so that a
// written file keeps the digits.
inline void aniso_to_beta(TSML_Atoms::Atom_Type& a, const TSML_Crystal_Metrics::Cell_Type& cell) {
    if (a.U_Type == "u_ij") {
        a.U = TSML_Crystal_Metrics::Uij_to_Beta(a.U, cell);
        a.U_Sigma = TSML_Crystal_Metrics::Uij_to_Beta(a.U_Sigma, cell);
    } else if (a.U_Type == "b_ij") {
        a.U = TSML_Crystal_Metrics::Bij_to_Beta(a.U, cell);
        a.U_Sigma = TSML_Crystal_Metrics::Bij_to_Beta(a.U_Sigma, cell);
    }
    a.U_Type = "beta";
}

} // namespace TSML_Structure_Files::detail

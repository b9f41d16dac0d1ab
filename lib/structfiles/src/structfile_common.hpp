// Pieces the structure-file readers and writers share (private to the module): opening and closing an
// output file with the module's error, and the move of given anisotropic factors to beta.
#pragma once

#include <fstream>
#include <string>
#include <string_view>

#include "atoms/atom_records.hpp"
#include "cell/displacement_parameters.hpp"
#include "math/fixed_text.hpp"
#include "structfiles/structure_files.hpp"

namespace TSML_Structure_Files::detail {

// Opens the trimmed file name for writing; a failure is the module's error, naming the file.
inline bool open_output(std::string_view filename, std::ofstream& out) {
    const std::string name = Tessera::trim(filename);
    out.open(name);
    if (out) return true;
    Set_Structfile_Error(" => The file " + name + " cannot be opened for writing");
    Err_Structfile_Place.File = name;
    return false;
}

// Closes a written file; a write that failed (a full disc) is the module's error, naming the file.
inline void close_output(std::string_view filename, std::ofstream& out) {
    out.close();
    if (out) return;
    const std::string name = Tessera::trim(filename);
    Set_Structfile_Error(" => The file " + name + " could not be written completely");
    Err_Structfile_Place.File = name;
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

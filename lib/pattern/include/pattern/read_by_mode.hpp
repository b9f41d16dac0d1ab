// One powder pattern read from a named file whose format a mode word names: the file is opened, the
// format's reader fills the record, the format label, radiation, scattering variable and legends are
// completed, and on request the variances become standard deviations.
// Error state: Read_Pattern_File clears Err_Pattern on entry; a failure leaves it set (with the file name in
// Err_Pattern_Place).
#pragma once

#include <string>
#include <string_view>

#include "pattern/pattern_record.hpp"

namespace TSML_Diffraction_Patterns {

// Without a mode word the free-format reader runs (as for any word that names no format). header, when
// given, receives the header lines of an XYSigma file; with std_dev the uncertainties come back as
// standard deviations (sigma_is_variance false).
void Read_Pattern_File(std::string_view filename, Diffraction_Pattern& pat);
void Read_Pattern_File(std::string_view filename, Diffraction_Pattern& pat, std::string_view mode,
                       std::string* header = nullptr, bool std_dev = false);

// The PANalytical export an extension names ("." included, any case): 0 CSV, 1 UDF, 2 JCP, 3 XRDML (what
// runs on past its letters too, .xrdmlz), -1 none. The one choice of lamellor's PANALYTICAL and crvk's
// data code 13.
enum class Panalytical_Layout { none = -1, csv, udf, jcp, xrdml };
Panalytical_Layout Panalytical_Layout_Of(std::string_view extension);

// The name's pieces as the record keeps them: the directory with its final separator ("/" or "\", the
// last of either), "./" for a name without one, and the name after it.
void Split_Pattern_File_Name(std::string_view filename, std::string& path, std::string& name);

} // namespace TSML_Diffraction_Patterns

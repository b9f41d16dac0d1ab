// Column files of powder data, one point per line (abscissa, intensity, optional uncertainty and calculated
// intensity): the plain form with a title line, the XYDATA form that the module's writer produces, and
// pair-distribution G(r) files.
// Error state: Read_Pattern_XYSigma clears Err_Pattern on entry and sets it on failure.
#pragma once

#include <istream>
#include <string>

#include "pattern/pattern_record.hpp"

namespace TSML_Diffraction_Patterns {

// Reads from the stream's current position (which it rewinds to after a counting pass); gr selects the
// G(r) form. With header given, every header line is appended to it, trimmed and followed by a NUL.
// Uncertainties are stored as variances; the stream is left open.
void Read_Pattern_XYSigma(std::istream& unit, Diffraction_Pattern& pat, bool gr = false,
                          std::string* header = nullptr);

} // namespace TSML_Diffraction_Patterns

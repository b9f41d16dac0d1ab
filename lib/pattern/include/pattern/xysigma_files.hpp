// Column files of powder data, one point per line (abscissa, intensity, optional uncertainty and calculated
// intensity): the XYDATA form (five heading lines, INTER and TEMP among them), the form of six comment
// lines before the points, and pair-distribution G(r) files. The one reader of the format: the refinement
// engine copies its record.
// Error state: Read_Pattern_XYSigma clears Err_Pattern on entry and sets it on failure (the reason as
// Err_Text, its line as Err_Pattern_Place.line).
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "pattern/pattern_record.hpp"

namespace TSML_Diffraction_Patterns {

// What a caller gives the reader and what it hands back besides the record.
struct XYSigma_Reading {
    // Given.
    int first_line = 0;              // lines of the file before the stream's position (for the scanner's messages)
    std::string file_name;           // named in the notes
    float x_low = 0.0f, x_high = 0.0f; // a window: points below x_low or above x_high (a bound above 1) are passed over
    bool two_theta = false;          // abscissae are 2theta: refused outside 0 to 180 degrees
    bool ycalc = true;               // a fourth column holds a calculated intensity
    long long max_points = 0;        // the most points the caller holds after interpolation (0: no bound)
    // Back.
    struct Line {
        std::string text;
        bool note = false; // a note for the user, not only for the listing
    };
    std::vector<Line> listing;       // the heading as read and what the reader made of it, in order
    bool tsamp_given = false, temp_given = false; // pat.t_sample read from a TSAMP or a TEMP line
    int inter_code = 0;              // 0 points as read, 1 interpolated onto the step, 2 given on it
    bool counts = false;             // no sigma was given: the variances are the counts
    bool scan_error = false;         // refused by the field scanner (its messages in FindFMT_Status)
    long long wanted = 0;            // points the interpolation needs beyond max_points (nothing read then)
};

// Reads from the stream's current position (which it rewinds to after a counting pass); gr selects the
// G(r) form. With header given, every header line is appended to it, trimmed and followed by a NUL.
// Uncertainties are stored as variances; the stream is left open.
// Refused, naming the line: the end of the file within the heading, an INTER line that does not read or of
// a code other than 0, 1, 2 or a step not above 0 for 1 and 2, a TEMP value that does not read, a file
// whose six comment lines all read as points, heading or comment lines that read as points when no
// reading record takes the note that they are passed over, a damaged point, a negative sigma, an abscissa not
// increasing, fewer than two points, a mean step of 0.
void Read_Pattern_XYSigma(std::istream& unit, Diffraction_Pattern& pat, bool gr = false,
                          std::string* header = nullptr, XYSigma_Reading* reading = nullptr);

} // namespace TSML_Diffraction_Patterns

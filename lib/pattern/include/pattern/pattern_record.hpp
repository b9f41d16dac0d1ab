// The powder-pattern record every reader fills and every operation and writer reads, its allocation and
// trimming for a use, the module's error state and the checks every reader applies to what a file declares.
// Error state: Reset_Pattern_Error clears Err_Pattern; the readers, writers and operations clear it on entry.
#pragma once

#include <array>
#include <fstream>
#include <initializer_list>
#include <istream>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "math/error_state.hpp"
#include "math/fixed_text.hpp"

namespace TSML_Diffraction_Patterns {

using Tessera::FixedText;

// The module's error state: Err_Flag true after a failure, Err_Text (150 characters) the reason.
inline thread_local Tessera::Error_State Err_Pattern;

// Where the last failure was found, beside Err_Text (whose texts stay those callers compare): the reading
// routines set the 1-based line (0 when no line is involved) and Read_Pattern_File the file name.
struct Pattern_Error_Place {
    std::string file;
    int line = 0;
};
inline thread_local Pattern_Error_Place Err_Pattern_Place;

// Clears Err_Pattern and the place.
void Reset_Pattern_Error();
// Sets the error (flag and text) and the line where it was found.
void Set_Pattern_Error(std::string_view text, int line = 0);
// "file, line n: text" from what is known of the last failure (the trimmed Err_Text alone when nothing is).
std::string Pattern_Error_Report();
// The whole of text as the file name (through the checked writer: an older file stays whole when the
// write fails); false with the error set: " Error opening the file: <name> for writing!" when its
// folder is missing, " Error writing the file: <name>" otherwise.
bool Write_Pattern_Output(const std::string& name, std::string_view text);

// Largest intensity limits of an empty pattern.
inline constexpr float Huge_Real = std::numeric_limits<float>::max();
// Largest number of points a reader allocates from what a file declares.
inline constexpr long long Max_Pattern_Points = 10'000'000;

// One powder pattern. Arrays are std::vectors indexed from 0 (point i of the texts is element i - 1);
// after Alloc_Pattern_Arrays each has npts elements, and every routine uses the first npts only.
// Copies are deep. Text fields are blank-padded to their declared lengths; the two file-name fields are
// whole strings (never cut).
struct Diffraction_Pattern {
    FixedText<180> title;
    FixedText<20> radiation;
    FixedText<20> scattering_variable;
    FixedText<40> legend_x;
    FixedText<40> legend_y;
    FixedText<20> instrument;
    std::string file_name;
    std::string file_path;
    float xmin = 0.0f;
    float xmax = 0.0f;
    float ymin = 0.0f;
    float ymax = 0.0f;
    float aux_real = 0.0f;
    float monitor = 0.0f;
    float norm_monitor = 0.0f;
    float count_time = 0.0f;
    float step = 0.0f;
    float t_sample = 0.0f;
    float t_setting = 0.0f;
    int npts = 0;
    int filled_variances = 0; // points of variance 0 given their neighbours' by the file reader
    bool constant_step = false;
    bool y_in_use = false;
    bool ycalc_in_use = false;
    bool bgr_in_use = false;
    bool sigma_in_use = false;
    bool sigma_is_variance = true;
    bool x_allocated = false;
    bool y_allocated = false;
    bool ycalc_allocated = false;
    bool bgr_allocated = false;
    bool sigma_allocated = false;
    bool status_allocated = false;
    std::array<float, 3> instrument_constants{};
    float k_beta = 0.0f;
    int aux_integer = 0;
    std::vector<float> x;
    std::vector<float> y;
    std::vector<float> sigma;
    std::vector<int> status;
    std::vector<float> ycalc;
    std::vector<float> bgr;
    std::vector<int> contributions;
};

// (Re)allocates the seven arrays with n elements (npts = n first; without n, n = npts), zero-filled and
// status 1-filled, and sets their flags. n < 1 is the error " Attempt to allocate Diffraction_Pattern with
// 0-dimension " with nothing touched. The error state is not cleared.
void Alloc_Pattern_Arrays(Diffraction_Pattern& pat, int n);
void Alloc_Pattern_Arrays(Diffraction_Pattern& pat);

// Frees the arrays that the use named by mode ("DATA", "DATAS", "RIETV", "GRAPH"; upper-cased, blank-padded
// comparison) does not need; any other word does nothing.
void Trim_Pattern_Arrays(Diffraction_Pattern& pat, std::string_view mode);

// ymin and ymax over the first npts intensities (+-Huge_Real when there is none).
void Set_Intensity_Limits(Diffraction_Pattern& pat);

// The file readers' last step: each point of variance 0 (a zero count, a sigma of 0) takes the variance of
// its nearest neighbours, and filled_variances says how many did; no other variance is changed.
void Fill_Pattern_Variances(Diffraction_Pattern& pat);

// A point count derived from a file: true when finite and in 1..Max_Pattern_Points. Otherwise the error
// small_text (count below 1 or not finite) or " Error in Intensity file, Number of points too large!", at line.
bool Checked_Point_Count(double count, std::string_view small_text, int line = 0);
// A step that a count is derived from: true when finite with |step| >= 1.0E-6, else the error text at line.
bool Checked_Step(double step, std::string_view text, int line = 0);
// True when every value is finite; otherwise the error " Error in Intensity file: non-finite value at line n"
// (what gfortran reads as Inf or NaN is never stored as a point).
bool Checked_Finite(std::initializer_list<float> values, int line);

// The first value after the first "TSAMP" of a text, read as every number of a file is (a finite number):
// t takes it when it reads, and is left alone otherwise.
enum class Tsamp_Word { absent, read, unreadable };
Tsamp_Word Tsamp_Value(std::string_view text, float& t);

// The sample temperature of a heading line that holds "TSAMP" (Tsamp_Value): every pattern reader's one
// rule. When it reads, t takes it and given becomes true; a line without "TSAMP" changes neither. False,
// with the error "Unreadable TSAMP value" at line, when the value does not read: a damaged temperature
// would stand as 0 K in the listing and in every series table.
bool Heading_Tsamp(std::string_view text, int line, float& t, bool& given);

// Opens an existing file for reading: false with " The file <name> doesn't exist" or " Error opening the
// file: <name>" (a folder, say) in Err_Pattern, and the name in Err_Pattern_Place, otherwise.
bool Open_Pattern_File(const std::string& name, std::ifstream& in);

// The next line of a pattern file as a record of len characters (a longer line is cut, a shorter one padded
// with blanks; a final carriage return is dropped). False at end of file. Lines are read whole first.
bool Read_Pattern_Line(std::istream& in, std::string& line, std::size_t len);

} // namespace TSML_Diffraction_Patterns

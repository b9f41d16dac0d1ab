// What the format routines of the observed-pattern reader share: records that must be there, the
// DATT line, the TSAMP keyword, constant-step abscissae, free-format values over many lines and
// fixed-column records read line by line into the pattern's columns.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "math/fortran_read.hpp"
#include "math/measured_variances.hpp"
#include "pattern/pattern_record.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// The summary (.sum) unit of the run files.
inline constexpr int Summary_Unit = 8;
void Write_Summary(std::string_view text);

// A text of width characters, cut or blank-filled (an Aw or A edit of a text variable of that length).
std::string Padded(std::string_view text, std::size_t width);

// "<what> in data file <name>, line <n>" on the listing and the screen, then the stop text (a format
// with its own text for the common exit). Never returns.
[[noreturn]] void Data_File_Stop(Engine_State& st, std::string_view what, std::string_view stop);

// The next record, or the common exit naming what was being read.
void Need_Data_Record(Engine_State& st, std::string& rec, std::string_view what);

// "DATT" with the run number, bank and sample temperature of pattern k, when the .rpa output asks for it.
void Write_Datt_Line(Engine_State& st, int k);

// The checks of one point as it is read, on the line that holds it (the common exit naming the file and
// line): its count and sigma finite numbers (NaN or an infinity is no measurement), and its abscissa
// above the one before it (a second scan appended, or a line repeated, would be taken as one pattern
// whose order the whole engine assumes). An uneven step stays accepted.
void Check_Finite_Point(Engine_State& st, float y, float sigma);
void Check_Abscissa_Order(Engine_State& st, float before, float x);
// The same over the points of pattern k as the reader left them, for the layouts whose values come
// many to a line: the message names the point.
// An abscissa of a 2theta pattern outside 0 to 180 degrees is no angle of a scan (the common exit). The
// check over the points, above, makes it too for the patterns in 2theta (Two_Theta_Pattern).
void Check_Pattern_Points(Engine_State& st, int k);
bool Two_Theta_Pattern(const Engine_State& st, int k);
void Check_Two_Theta(Engine_State& st, float x);
// A pattern none of whose counts is above zero holds nothing to fit: the stop names the file.
[[noreturn]] void No_Signal_Stop(Engine_State& st);
void Check_Some_Signal(Engine_State& st, int k);

// NPTS = int((thmax - thmin)/step + add) in 32-bit reals; a zero or non-finite step is the common exit.
int Range_Point_Count(Engine_State& st, float thmin, float step, float thmax, float add);

// TXV(i,k) = Thmin(k) + (i - 1)·Step(k) for i = 1..NPTS(k).
void Set_Step_Abscissae(Engine_State& st, int k);

// n free-format values from the following records into out[0..n-1], each line by Free_Format_Values
// (blank, tab or comma separated, any number to a line, a slash ending a line's values). A value that is no number or the end of the file first is the common exit.
void Read_Free_Values(Engine_State& st, int n, float* out, std::string_view what);

// The records after the last value a heading announces: blank and comment lines only, else the common
// exit at the first other line (a count or range that is short of the data).
void Check_No_Data_After(Engine_State& st, std::string_view what);

// What ends a fixed-column read short: the common exit, or (for the layouts that allow it) the end of
// the file, or any record that cannot be read as well. A blank record among the items is the common exit.
enum class Short_Read { Stops, End_Allowed, Quiet };

// items items of a fixed-column layout, per_line to a record: targets(first, count, list) appends the
// targets of items first..first+count-1 (0-based). A record that fails, or the end of the file before
// the last item, is the common exit unless the mode allows it; refuse(record) may refuse a record
// before it is read (a new bank). The result is the number of items of the records read whole.
int Read_Fixed_Items(Engine_State& st, int items, int per_line, const Tessera::Read_Format_Plan& plan,
                     const std::function<void(int, int, std::vector<Tessera::Read_Target>&)>& targets,
                     std::string_view what, const std::function<bool(std::string_view)>& refuse = {},
                     Short_Read mode = Short_Read::Stops);

// The variance of a count as a file of counts holds it (a zero one takes its neighbours' at the set-up).
using TSML_Maths::Count_Variance;

// Sigmas read into tv[0..n) into variances; a file whose sigmas are all 0 (none given) has counts, whose
// variances they take. Returns whether the file's sigmas were used.
bool Sigma_Variances(const float* ty, float* tv, int n);

// The mean ratio of variance to value over the points where both are above zero (1 where none is), the
// factor of a variance that follows the calculated profile.
float Variance_Ratio(const float* ty, const float* tv, int n);

// The counts' variances, counts kept as read: a counter count of 0 (or, with below_one, any below 1)
// becomes 1, and VAR = scale·Count_Variance(Y)/IWW. false when no count was above zero.
[[nodiscard]] bool Counter_Variances(float* ty, float* tv, int* iw, int n, float scale = 1.0f, bool below_one = false);

// The pattern library reader's refusal, if it refused, named at its line of the data file (before: the
// lines of the file read ahead of the reader); stops the run with the readers' stop, or with stop when given.
void Library_Pattern_Refusal(Engine_State& st, int before, std::string_view stop = {});

// NPTS, THMIN, STEP and THMAX of pattern k from the library reader's record.
void Copy_Pattern_Range(Engine_State& st, int k, const TSML_Diffraction_Patterns::Diffraction_Pattern& pat);

// The NPTS(k) counts, variances and counter counts (one of 0 or below counts as 1) of pattern k from a
// library reading of a counter file; a pattern without a count above zero stops the run.
void Copy_Counted_Points(Engine_State& st, int k, const TSML_Diffraction_Patterns::Diffraction_Pattern& pat,
                         const std::vector<int>& counters);

} // namespace refine

// UXD pattern files (code 9): read by the pattern library's reader, whose record fills the arrays.
#include "refine/data/uxd.hpp"

#include <algorithm>
#include <sstream>
#include <string>

#include "math/fixed_text.hpp"
#include "pattern/uxd_files.hpp"
#include "refine/data/data_file.hpp"
#include "refine/data/format_support.hpp"

namespace refine {

namespace {
constexpr const char* Uxd_Error = " Error on Socabim UXD Intensity file, check your Ins parameter! ";
} // namespace

// The library's reader gets the control file's range as its starting values, and the heading lines
// it returns are listed before any check, so a refused file still shows its heading.
void Read_Uxd_Data(Engine_State& st, int k) {
    namespace dp = TSML_Diffraction_Patterns;
    auto& p = st.Pat;
    auto& d = st.Dyn;
    Write_Listing("");
    Write_Listing(" => Reading intensity in a UXD file, the heading of the file is written below:");
    Write_Listing("");
    const int before = p.Data_Line_Count;
    std::istringstream in(Rest_Of_Data_File(st));
    dp::Diffraction_Pattern pat;
    dp::Uxd_Reading reading;
    reading.start = p.THMIN(k); // the control file's range stands where the heading gives none
    reading.step = p.STEP(k);
    dp::Read_Pattern_Socabim(in, pat, &reading);
    for (const auto& line : reading.heading) Write_Listing("    " + Tessera::trim(line));
    if (reading.tsamp_given) p.TSAMP(k) = pat.t_sample;
    // An announced count is checked at the line that gives it, before the library's refusal can
    // stop the run for another reason.
    if (reading.announced > 0) {
        p.Data_Line_Count = before + reading.announced_line;
        Check_Point_Count(st, reading.announced);
    }
    Library_Pattern_Refusal(st, before, Uxd_Error);
    const int n = pat.npts;
    // The count of points actually read is checked as well, with the line count set to the end of
    // the heading.
    p.Data_Line_Count = before + static_cast<int>(reading.heading.size());
    Check_Point_Count(st, n);
    float* ty = &d.Y(1, k);
    float* tv = &d.VAR(1, k);
    for (int i = 0; i < n; ++i) {
        ty[i] = pat.y[static_cast<std::size_t>(i)];
        tv[i] = pat.sigma[static_cast<std::size_t>(i)];
    }
    // The negated test also catches a NaN maximum.
    if (!(*std::max_element(ty, ty + n) > 0.0f)) No_Signal_Stop(st);
    p.NPTS(k) = n;
    p.THMIN(k) = pat.xmin;
    p.STEP(k) = pat.step;
    // Built from the count, not taken from the record: start 10, step 0.02 and 101 points give 12.
    // The range has to be stored before the abscissae are set.
    p.THMAX(k) = p.THMIN(k) + static_cast<float>(n - 1) * p.STEP(k);
    Set_Step_Abscissae(st, k);
}

} // namespace refine

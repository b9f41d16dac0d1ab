// The XYDATA, monitor-block and free-format writers: the common range and exclusion rules, then each
// format's lines through the shared Fortran field writer.
#include "pattern/pattern_writers.hpp"

#include <cmath>
#include <string>

#include "math/fortran_format.hpp"
#include "math/output_file.hpp"
#include "math/text_basics.hpp"

namespace TSML_Diffraction_Patterns {

using Tessera::fmt_F;
using Tessera::fmt_I;
using Tessera::trim;

namespace {

// Turns one pattern record into text in three formats. Each writer starts with an Out_File, which
// resets the error state and checks the folder, then takes its Range and gathers lines; nothing
// reaches the disk before close. The XYDATA writer gives every point its own x and simply leaves
// excluded points out. The other two imply x from the first angle and the step, so they refuse
// points off that step and then put replacement values into the caller's pattern. Point numbers
// run from 1, and 1 is subtracted at each array access.
struct Range {
    int first = 1; // 1-based, inclusive
    int last = 0;
};

Range point_range(const Diffraction_Pattern& p, const Write_Pattern_Options& opt) {
    Range r{1, p.npts};
    if (opt.x_from) {
        for (int i = 1; i <= p.npts; ++i)
            if (p.x[static_cast<std::size_t>(i - 1)] >= *opt.x_from) {
                r.first = i;
                break;
            }
    }
    if (opt.x_to) {
        for (int i = p.npts; i >= 1; --i)
            if (p.x[static_cast<std::size_t>(i - 1)] <= *opt.x_to) {
                r.last = i;
                break;
            }
    }
    return r;
}

// A point beyond the end of the mask counts as kept, so a mask may be shorter than the pattern.
bool excluded_at(const Write_Pattern_Options& opt, int i) {
    return opt.excluded && i >= 1 && static_cast<std::size_t>(i) <= opt.excluded->size() &&
           (*opt.excluded)[static_cast<std::size_t>(i - 1)];
}

// Excluded inner points take the mean of their nearest kept neighbours; a side without one keeps the
// neighbour found there for the previous replaced point, and with none at all the other side alone counts.
void replace_excluded(Diffraction_Pattern& p, const Write_Pattern_Options& opt, const Range& r) {
    if (!opt.excluded || r.first >= r.last - 1) return;
    int below = 0, above = 0;
    for (int i = r.first + 1; i <= r.last - 1; ++i) {
        if (!excluded_at(opt, i)) continue;
        for (int j = i - 1; j >= 1; --j)
            if (!excluded_at(opt, j)) {
                below = j;
                break;
            }
        for (int j = i + 1; j <= r.last; ++j)
            if (!excluded_at(opt, j)) {
                above = j;
                break;
            }
        const auto y = [&](int k) { return p.y[static_cast<std::size_t>(k - 1)]; };
        float& yi = p.y[static_cast<std::size_t>(i - 1)];
        // Excluded points are never taken as neighbours, so a value written here does not feed the
        // next: kept 10 and 20 around two excluded points give 15 for both.
        if (below > 0 && above > 0) yi = (y(below) + y(above)) * 0.5f;
        else if (below > 0) yi = y(below);
        else if (above > 0) yi = y(above);
    }
}

// The two formats of a first angle and a step place point i at first + (i - first) step: a pattern whose
// points lie elsewhere (cells at their calibrated angles) would be read at angles it was not measured at.
bool on_one_step(const Diffraction_Pattern& p, const Range& r) {
    if (r.last - r.first < 1) return true;
    const double x0 = p.x[static_cast<std::size_t>(r.first - 1)], h = p.step;
    // Also false for a NaN step, which the comparison below would let through.
    if (!(std::abs(h) > 0.0)) return false;
    for (int i = r.first; i <= r.last; ++i) {
        const double x = p.x[static_cast<std::size_t>(i - 1)];
        // Each point is measured from the first, so a small error in the step adds up over the
        // range and shows. At 100 with step 0.05 the tolerance is 0.0005 + 0.0001 = 0.0006; the
        // second part leaves room for single-precision rounding of x.
        if (std::abs(x - (x0 + (i - r.first) * h)) > 0.01 * std::abs(h) + 1.0e-6 * std::abs(x)) return false;
    }
    return true;
}

// No file when the points are not on the pattern's step, the reason in the error state.
bool refuse_off_step(const Diffraction_Pattern& p, const Range& r, const std::string& name) {
    if (on_one_step(p, r)) return false;
    Set_Pattern_Error(" The points of " + name + " are not on one step of " + trim(fmt_F(p.step, 12, 5)) +
                      " (cells at their calibrated angles?): this format holds only the first angle and the "
                      "step; write the X, Y, Sigma format instead");
    return true;
}

float standard_deviation(const Diffraction_Pattern& p, int i) {
    const float s = p.sigma[static_cast<std::size_t>(i - 1)];
    // A variance of 25 gives 5; abs keeps a negative one from becoming NaN.
    return p.sigma_is_variance ? std::sqrt(std::abs(s)) : s;
}

// Rounded half away from zero; beyond any field width the value only needs to stay too wide.
long long nearest(float v) {
    const double r = std::round(static_cast<double>(v));
    // Converting a double outside the range of long long is undefined, so large values are capped
    // first; the negated test also sends NaN to the positive cap. Within the range -2.5 gives -3.
    if (!(std::abs(r) < 1.0e15)) return r < 0 ? -1000000000000000LL : 1000000000000000LL;
    return static_cast<long long>(r);
}

// The file's text gathered and written whole at the close. A missing folder is named at once, before
// the pattern is touched.
class Out_File {
public:
    explicit Out_File(std::string_view name) : name_(trim(name)) {
        Reset_Pattern_Error();
        ok_ = Tessera::output_folder_exists(name_);
        if (!ok_) Set_Pattern_Error(" Error opening the file: " + name_ + " for writing!");
    }
    bool ok() const { return ok_; }
    const std::string& name() const { return name_; }
    void line(const std::string& text) {
        text_ += text;
        text_ += '\n';
    }
    // Values in rows of per_line fields.
    template <class Field> void rows(int first, int last, int per_line, Field field) {
        std::string text;
        for (int i = first, k = 0; i <= last; ++i) {
            text += field(i);
            // A row is closed when full or at the last point, so 10 points at 8 a row give rows of
            // 8 and 2, and an empty range writes nothing.
            if (++k == per_line || i == last) {
                line(text);
                text.clear();
                k = 0;
            }
        }
    }
    // A failed write is only recorded in the error state, so callers look there.
    void close() { Write_Pattern_Output(name_, text_); }

private:
    std::string name_;
    std::string text_;
    bool ok_ = false;
};

} // namespace

void Write_Pattern_File(std::string_view out_file, const Diffraction_Pattern& pat, const Write_Pattern_Options& opt) {
    Out_File f(out_file);
    if (!f.ok()) return;
    const Range r = point_range(pat, opt);
    f.line("XYDATA");
    f.line("TITLE " + pat.title.trimmed());
    f.line("COND: " + pat.radiation.trimmed() + "-" + pat.scattering_variable.trimmed() + "-" +
           pat.instrument.trimmed());
    const std::string variable = TSML_Text_Tools::Upper_Case(pat.scattering_variable.str());
    const auto& ic = pat.instrument_constants;
    if (variable.find("THET") != std::string::npos)
        f.line("FILE: " + f.name() + "   Wavelengths: " + fmt_F(ic[0], 9, 5) + fmt_F(ic[1], 9, 5) + fmt_F(ic[2], 9, 5));
    else if (variable.find("TOF") != std::string::npos)
        f.line("FILE: " + f.name() + "   TOF Dtt1, Dtt2: " + fmt_F(ic[0], 9, 5) + fmt_F(ic[1], 9, 5));
    else
        f.line("FILE: " + f.name());
    f.line("TEMP" + fmt_F(pat.t_sample, 10, 3) + fmt_F(pat.t_setting, 10, 3));
    f.line("INTER " + fmt_F(1.0, 8, 4) + fmt_F(1.0, 8, 4) + fmt_I(pat.constant_step ? 2 : 0, 3) +
           fmt_F(pat.constant_step ? pat.step : 0.0f, 8, 5) +
           " <- internal multipliers for X, Y-Sigma, Interpol, StepIn");
    // Counted before writing because the number stands in the header, and by the same test as the
    // point loop, so the two agree.
    int kept = 0;
    for (int i = r.first; i <= r.last; ++i)
        if (!excluded_at(opt, i)) ++kept;
    f.line("! MONITOR & N POINTS " + fmt_F(pat.monitor, 12, 2) + fmt_I(kept, 8));
    f.line("! Scatt. Var., Profile Intensity, Standard Deviation ");
    if (opt.excluded) {
        std::string list;
        // The numbers are positions in the whole pattern, not in the chosen range.
        for (std::size_t i = 1; i <= opt.excluded->size() && list.size() < 256; ++i)
            if ((*opt.excluded)[i - 1]) list += fmt_I(static_cast<long long>(i), 6);
        if (list.size() > 256) list.resize(256);
        f.line("! Excluded points (absent in the file):" + trim(list));
    }
    f.line("!" + std::string(8, ' ') + pat.scattering_variable.str() + "        Y          Sigma ");
    for (int i = r.first; i <= r.last; ++i) {
        if (excluded_at(opt, i)) continue;
        const std::size_t k = static_cast<std::size_t>(i - 1);
        f.line(fmt_F(pat.x[k], 14, 5) + fmt_F(pat.y[k], 14, 5) + fmt_F(standard_deviation(pat, i), 14, 5));
    }
    f.close();
}

void Write_Pattern_Instrm(std::string_view out_file, Diffraction_Pattern& pat, const Write_Pattern_Options& opt) {
    Out_File f(out_file);
    if (!f.ok()) return;
    const Range r = point_range(pat, opt);
    // Must come before replace_excluded, so that a refused pattern keeps its intensities.
    if (refuse_off_step(pat, r, f.name())) return;
    replace_excluded(pat, opt, r);
    // Excluded points are counted too: each still takes a field, because its place in the sequence
    // gives its angle.
    const int n = r.last - r.first + 1;
    f.line(pat.title.trimmed());
    f.line(pat.radiation.trimmed() + " " + pat.scattering_variable.trimmed() + ", Wavelength (angstroms): " +
           fmt_F(pat.instrument_constants[0], 10, 5));
    f.line("! Npoints TSample  TSetting Variance    Norm-Monitor           Monitor");
    bool too_high = false;
    if (pat.ymax > 1.0e9f) {
        f.line("!  Warning! Maximum number of counts above the allowed format " + fmt_F(pat.ymax, 16, 1));
        too_high = true;
    }
    // The flag 1 or 0 announces whether the block of deviations follows the intensities.
    f.line(fmt_I(n, 6) + " " + fmt_F(pat.t_sample, 10, 3) + fmt_F(pat.t_setting, 10, 3) +
           fmt_I(opt.with_sigma ? 1 : 0, 5) + fmt_F(pat.norm_monitor, 18, 1) + fmt_F(pat.monitor, 18, 1));
    // Gives 0 for an empty pattern, where the range is 1 to 0 and x has no element to read.
    const auto xat = [&](int i) { return i >= 1 && i <= pat.npts ? pat.x[static_cast<std::size_t>(i - 1)] : 0.0f; };
    f.line(fmt_F(xat(r.first), 12, 5) + fmt_F(pat.step, 12, 5) + fmt_F(xat(r.last), 12, 5));
    f.rows(r.first, r.last, 8, [&](int i) { return fmt_F(pat.y[static_cast<std::size_t>(i - 1)], 14, 2); });
    if (opt.with_sigma) f.rows(r.first, r.last, 8, [&](int i) { return fmt_F(standard_deviation(pat, i), 14, 2); });
    f.close();
    // Set after the close because the file is written all the same; a write error already stored
    // is kept.
    if (too_high && !Err_Pattern.Err_Flag)
        Set_Pattern_Error(" Too high counts ... format error in the file: " + f.name() + " at writing!");
}

void Write_Pattern_Free_Format(std::string_view out_file, Diffraction_Pattern& pat,
                               const Write_Pattern_Options& opt) {
    Out_File f(out_file);
    if (!f.ok()) return;
    const Range r = point_range(pat, opt);
    if (refuse_off_step(pat, r, f.name())) return;
    replace_excluded(pat, opt, r);
    const auto xat = [&](int i) { return i >= 1 && i <= pat.npts ? pat.x[static_cast<std::size_t>(i - 1)] : 0.0f; };
    f.line(" " + fmt_F(xat(r.first), 14, 6) + " " + fmt_F(pat.step, 14, 6) + " " + fmt_F(xat(r.last), 14, 6) + "  " +
           pat.title.trimmed());
    // Ten fields of 8 make lines of 80 columns; the intensities become whole numbers and no sigma
    // is written.
    f.rows(r.first, r.last, 10, [&](int i) { return fmt_I(nearest(pat.y[static_cast<std::size_t>(i - 1)]), 8); });
    f.close();
}

} // namespace TSML_Diffraction_Patterns

// Job description reader. A time-of-flight pattern whose quadratic term leaves a limit without a real
// root derives no ranges (they stay 0, as for an unknown kind) instead of carrying NaN.
#include "structfiles/job_info.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "math/error_states.hpp"
#include "math/fixed_text.hpp"
#include "math/number_fields.hpp"
#include "math/number_scanning.hpp"
#include "math/text_basics.hpp"
#include "math/trigonometry.hpp"
#include "structfile_text.hpp"
#include "structfiles/structfile_error.hpp"

namespace TSML_Structure_Files {

using namespace detail;

namespace {

constexpr double Pi = 3.141592653589793;

// Columns from1 to to1 (1-based, inclusive) of a line, as far as it reaches.
std::string columns(std::string_view s, int from1, int to1) { return std::string(Tessera::substr(s, from1, to1)); }

std::string upper(std::string_view s) { return TSML_Text_Tools::Upper_Case(s); }

// Kind (at most nine characters) and five numbers; missing numbers are 0.
bool pattern_fields(const std::string& text, std::string& kind, std::array<float, 5>& r) {
    r = {};
    auto w = words(text);
    // Nothing after the tag, or a first word above nine characters, refuses the line; words after
    // the sixth are ignored.
    if (w.empty() || w[0].size() > 9) return false;
    kind = w[0];
    for (std::size_t i = 1; i < w.size() && i <= 5; ++i) {
        std::array<float, 2> v{};
        std::array<int, 2> iv{};
        int n = 0;
        TSML_Text_Tools::GETNUM(w[i], v, iv, n);
        bool bad = TSML_Text_Tools::Err_Text_Tools.Err_Flag || n != 1;
        // The error state is shared by the text tools, so it is cleared once bad has noted it and
        // a refused word leaves no error behind for later callers.
        TSML_Text_Tools::Err_Text_Tools.reset();
        if (bad) return false;
        r[i - 1] = v[0];
    }
    return true;
}

// The text after a pattern line's kind.
std::string Rest_Of_Kind(const std::string& text) {
    const auto w = words(text);
    if (w.empty()) return {};
    const auto at = text.find(w[0]);
    return text.substr(at + w[0].size());
}

float f4pi(float x) { return static_cast<float>(4.0 * Pi * x); }

} // namespace

// Works in two passes: the first notes the numbers of the tagged lines, the second fills arrays
// sized from those counts. Index k therefore means the k-th PATT_, PHASE_ or CMDL line in file
// order, whatever number its tag carries. An empty line range still gives one default pattern and
// one phase.
void Read_Job_Info(std::span<const std::string> lines, int first, int last, Job_Info_Type& job) {
    Release_Job_Info(job);
    job.Title = " General Job: Tessera";
    job.Pattern_Count = 1;
    std::vector<int> phase_l, cmd_l, patt_l;
    last = std::min<int>(last, static_cast<int>(lines.size()));
    for (int l = std::max(first, 1); l <= last; ++l) {
        std::string raw = columns(lines[static_cast<std::size_t>(l - 1)], 1, 120);
        std::string u = upper(raw);
        // Taken from the upper-cased copy, so the title is stored in capitals; of several TITLE
        // lines the last one stands.
        if (u.rfind("TITLE", 0) == 0) job.Title = columns(u, 7, 120);
        if (u.rfind("PHASE_", 0) == 0) phase_l.push_back(l);
        if (u.rfind("CMDL", 0) == 0) cmd_l.push_back(l);
        if (u.rfind("PATT_", 0) == 0) patt_l.push_back(l);
    }
    job.Pattern_Count = patt_l.empty() ? 1 : static_cast<int>(patt_l.size());
    job.Phase_Count = phase_l.empty() ? 1 : static_cast<int>(phase_l.size());
    job.Command_Count = static_cast<int>(cmd_l.size());
    std::size_t np = static_cast<std::size_t>(job.Pattern_Count);
    job.Pattern_Kind.assign(np, {});
    for (auto* v : {&job.Stl_Range, &job.Q_Range, &job.D_Range, &job.Two_Theta_Range, &job.Energy_Range, &job.Tof_Range,
                    &job.Wavelengths})
        v->assign(np, Range_Pair{});
    job.Wavelength_Ratio.assign(np, 0.0f);
    job.Dtt1.assign(np, 0.0f);
    job.Dtt2.assign(np, 0.0f);
    job.Phase_Name.assign(static_cast<std::size_t>(job.Phase_Count), {});
    job.Command_Line.assign(cmd_l.size(), {});

    if (patt_l.empty()) {
        // The limit is sin(theta)/lambda at half of 120 degrees: 0.8660 / 1.5405 = 0.562, which
        // gives Q up to 7.06 and d down to 0.5 / 0.562 = 0.889. At angle 0 the spacing has no
        // upper bound, hence the infinity.
        float s = TSML_Maths::Sin_Deg(60.0f) / 1.5405f;
        job.Pattern_Kind[0] = "XRAY_2THE";
        job.Wavelengths[0] = {1.5405f, 1.5405f};
        job.Two_Theta_Range[0] = {0.0f, 120.0f};
        job.Stl_Range[0] = {0.0f, s};
        job.Q_Range[0] = {0.0f, f4pi(s)};
        job.D_Range[0] = {0.5f / s, std::numeric_limits<float>::infinity()};
    }
    for (std::size_t k = 0; k < patt_l.size(); ++k) {
        std::string text = columns(upper(columns(lines[static_cast<std::size_t>(patt_l[k] - 1)], 1, 120)), 8, 120);
        std::string kind;
        std::array<float, 5> r{};
        if (!pattern_fields(text, kind, r)) {
            // a value that does not read is refused, never the rest of the job left unread
            const auto bad = TSML_Text_Tools::First_Non_Number(Rest_Of_Kind(text));
            Set_Structfile_Error(" The PATTERN line does not read as its kind and up to five numbers" +
                                     (bad.place > 0 ? ": " + TSML_Text_Tools::Number_Field_Error({}, 0, bad.text) : std::string()),
                                 patt_l[k]);
            return;
        }
        job.Pattern_Kind[k] = kind;
        // Padded to nine characters so that it compares with the fixed-width names below; the
        // eight-character NEUT_TOF therefore carries a trailing blank there.
        std::string k9 = Tessera::fixed(kind, 9);
        if (k9 == "XRAY_2THE" || k9 == "NEUT_2THE" || k9 == "XRAY_SXTA" || k9 == "NEUT_SXTA") {
            float w1 = r[0] <= 1e-6f ? 1.5405f : r[0];
            float w2 = r[1], ratio = r[2];
            // Without a second wavelength the first is used for both, and a ratio given on the
            // line is dropped.
            if (w2 <= 1e-6f) {
                w2 = w1;
                ratio = 0.0f;
            }
            float tmax = r[3] >= r[4] ? 120.0f : r[4];
            job.Wavelengths[k] = {w1, w2};
            job.Wavelength_Ratio[k] = ratio;
            job.Two_Theta_Range[k] = {r[3], tmax};
            // The range is in two-theta, so each limit is halved. For 1.54 1.54 0 10 90 this gives
            // sin(5)/1.54 = 0.0566 and sin(45)/1.54 = 0.459, and below d from 1.09 to 8.83.
            float smin = TSML_Maths::Sin_Deg(r[3] / 2.0f) / w1, smax = TSML_Maths::Sin_Deg(tmax / 2.0f) / w2;
            job.Stl_Range[k] = {smin, smax};
            job.Q_Range[k] = {f4pi(smin), f4pi(smax)};
            // d is 0.5 divided by sin(theta)/lambda, so the limits change places: the largest
            // angle gives the smallest spacing.
            job.D_Range[k] = {0.5f / smax, 0.5f / smin};
        } else if (k9 == "NEUT_TOF ") {
            float d1 = r[0] <= 1e-6f ? 1000.0f : r[0], d2 = r[1];
            job.Dtt1[k] = d1;
            job.Dtt2[k] = d2;
            // An upper limit that is missing or not above the lower one becomes twice the lower:
            // 5000 alone gives 5000 to 10000.
            float tmax = r[2] >= r[3] ? 2.0f * std::fabs(r[2]) : r[3];
            job.Tof_Range[k] = {r[2], tmax};
            // Solves tof = d1 * d + d2 * d * d for d, taking the root that goes over into tof / d1
            // as d2 nears 0. With d1 = 1000, d2 = 10 and tof = 5000, disc is 1.2e6 and d = (1095.4
            // - 1000) / 20 = 4.77. The linear case stands apart because the root divides by d2.
            auto d_of = [&](float tof, float& d) {
                if (d2 == 0.0f) {
                    d = tof / d1;
                    return true;
                }
                float disc = d1 * d1 + 4.0f * d2 * tof;
                // Written as a negated comparison so that a NaN is refused along with a negative
                // value.
                if (!(disc >= 0.0f)) return false;
                d = (-d1 + std::sqrt(disc)) / (2.0f * d2);
                return std::isfinite(d);
            };
            float dmin = 0, dmax = 0;
            // Both limits must convert before anything is stored, so the three derived ranges are
            // set together or not at all; the time range and the two coefficients are kept either
            // way.
            if (d_of(r[2], dmin) && d_of(tmax, dmax)) {
                job.D_Range[k] = {dmin, dmax};
                job.Stl_Range[k] = {0.5f / dmax, 0.5f / dmin};
                job.Q_Range[k] = {f4pi(job.Stl_Range[k][0]), f4pi(job.Stl_Range[k][1])};
            }
        } else if (k9 == "XRAY_ENER") {
            float c = r[0] <= 1e-6f ? 12.4f : r[0];
            job.Dtt1[k] = c;
            job.Energy_Range[k] = {r[2], r[3]};
            float emin = r[2] <= 1e-5f ? 0.01f : r[2], emax = r[3] <= 1e-5f ? 2.0f : r[3];
            job.D_Range[k] = {c / emax, c / emin};
            job.Stl_Range[k] = {0.5f / job.D_Range[k][1], 0.5f / job.D_Range[k][0]};
            job.Q_Range[k] = {f4pi(job.Stl_Range[k][0]), f4pi(job.Stl_Range[k][1])};
        }
    }
    // Needs the title loop to be done. A title from the file arrives here in capitals, while names
    // from PHASE_ lines are cut from the unchanged lines and keep their case.
    if (phase_l.empty()) job.Phase_Name[0] = job.Title.str();
    for (std::size_t k = 0; k < phase_l.size(); ++k)
        job.Phase_Name[k] = columns(lines[static_cast<std::size_t>(phase_l[k] - 1)], 8, 120);
    for (std::size_t k = 0; k < cmd_l.size(); ++k)
        job.Command_Line[k] = columns(lines[static_cast<std::size_t>(cmd_l[k] - 1)], 8, 120);
}

} // namespace TSML_Structure_Files

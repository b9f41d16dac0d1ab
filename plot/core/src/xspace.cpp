// The x-space of the main window: load check, axis titles, the conversions of one profile and of the
// store, and the constant checks and dialogs they rely on.
#include "plot/xspace.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "math/fortran_format.hpp"
#include "math/trigonometry.hpp"
#include "plot/window_calls.hpp"

namespace quintaro {

namespace {

// Keeps the plotted profiles in one common x variable. A loaded file is compared with the present
// space and is accepted, refused, or converted on the way in; a change of space converts the whole
// store. d is the hub: measured angles and times go to d first, then to q or s, and come back
// through d, while q and s scale directly into each other. Most of the conversions share one
// helper that maps points, reverses them where the order flips, and renews limits and step.
// Constants must be usable before a measured variable is converted, so the checks and their
// dialogs run first.
constexpr double Two_Pi = 6.283185307179586;
// Names are compared exactly, including case and the dots of the last one. Set_Axis_Labels has one
// branch for each name: a name added here alone would pass the load check but leave the old axis
// titles standing.
constexpr std::array<std::string_view, 7> General = {"Lambda", "Energy", "Temperature", "Frequency",
                                                      "Time",   "Distance", "r.l.u."};
// Spelled as UTF-8 bytes, so the axis titles do not depend on the encoding in which the source is
// compiled.
const std::string Micro = "\xC2\xB5";
const std::string Angstrom = "\xC3\x85";

// The limit counts bytes, not characters, so Micro and Angstrom each use two of the 40.
std::string cut40(std::string t) {
    if (t.size() > 40) t.resize(40);
    return t;
}

// The first two instrument constants have two readings: wavelength and second wavelength for
// 2theta data, dtt1 and dtt2 for TOF data. The callers decide which by the scattering variable;
// nothing in the slot itself tells them apart.
float& lambda1(Diffraction_Pattern& p) { return p.instrument_constants[0]; }
float& lambda2(Diffraction_Pattern& p) { return p.instrument_constants[1]; }
float lambda1(const Diffraction_Pattern& p) { return p.instrument_constants[0]; }
float lambda2(const Diffraction_Pattern& p) { return p.instrument_constants[1]; }

// The finite test is needed beside the sign test because infinity is greater than zero. Only the
// first constant is ever passed here; the second may be zero or negative.
bool usable(float c) { return std::isfinite(c) && c > 0.0f; }

// Recomputes the extremes from the points in use. With no points the start values stay, so xmin is
// Huge_Real and xmax is -Huge_Real, an inverted range that a reader of the limits must expect.
void limits(Diffraction_Pattern& p) {
    const auto n = static_cast<std::size_t>(std::max(0, std::min<int>(p.npts, static_cast<int>(p.x.size()))));
    float xmin = TSML_Diffraction_Patterns::Huge_Real, xmax = -TSML_Diffraction_Patterns::Huge_Real;
    for (std::size_t i = 0; i < n; ++i) xmin = std::min(xmin, p.x[i]), xmax = std::max(xmax, p.x[i]);
    float ymin = TSML_Diffraction_Patterns::Huge_Real, ymax = -TSML_Diffraction_Patterns::Huge_Real;
    // y may be shorter than x, so its scan has its own bound.
    const auto m = std::min(n, p.y.size());
    for (std::size_t i = 0; i < m; ++i) ymin = std::min(ymin, p.y[i]), ymax = std::max(ymax, p.y[i]);
    p.xmin = xmin, p.xmax = xmax, p.ymin = ymin, p.ymax = ymax;
}

// Turns round the first n elements and leaves spare elements behind them in place. An array with
// fewer than n elements is left alone, so per-point arrays that were never filled need no test at
// the call.
template <class V> void reverse_first(V& v, int n) {
    if (n > 0 && static_cast<int>(v.size()) >= n) std::reverse(v.begin(), v.begin() + n);
}

// The common steps of a routine whose formula is f: points, order, limits, step, reflections, regions.
// linear: the map keeps a constant step constant (scaled by factor).
template <class F> void convert(Diffraction_Pattern& p, Plot_Profile_Type& prof, F f, bool reversing,
                                bool linear = false, double factor = 1.0, bool regions = true) {
    // npts and the array length can differ; the smaller one counts, and a negative npts becomes
    // zero.
    const int n = std::max(0, std::min<int>(p.npts, static_cast<int>(p.x.size())));
    for (int i = 0; i < n; ++i) p.x[i] = f(p.x[i]);
    // Reversal comes before the step is computed, because the step reads the first and last point;
    // after a 1/v map it would otherwise come out negative for ascending input.
    if (reversing) Reverse_Pattern_Points(p);
    limits(p);
    if (linear) {
        // A pure scaling keeps equal spacing equal, so the step is scaled and constant_step is
        // left as it was.
        p.step = static_cast<float>(p.step * factor);
    } else {
        // After a curved map the spacing varies, so this is only the mean step: points 1, 2 and 4
        // give (4 - 1) / 2 = 1.5. One point or none gives 0 and avoids a division by zero.
        p.step = n > 1 ? (p.x[n - 1] - p.x[0]) / static_cast<float>(n - 1) : 0.0f;
        p.constant_step = false;
    }
    // Reflection positions are mapped where they stand and are not reversed with the points, so
    // the index of a reflection stays valid.
    if (prof.ref_pos)
        for (int j = 0; j < std::min<int>(prof.nref, static_cast<int>(prof.ref_pos->size())); ++j)
            (*prof.ref_pos)[j] = f((*prof.ref_pos)[j]);
    if (!regions) return;
    // A reversing map turns the old lower bound into the upper one. With 1/v the region 2 to 4
    // gives lo 0.5 and hi 0.25, stored as 0.25 to 0.5. Both values are computed before either is
    // written.
    for (int j = 0; j < std::clamp(prof.nexcl, 0, Max_Excluded); ++j) {
        const float lo = f(prof.excl_min[j]), hi = f(prof.excl_max[j]);
        prof.excl_min[j] = reversing ? hi : lo;
        prof.excl_max[j] = reversing ? lo : hi;
    }
}

// The regions of TwoTheta_To_D and TOF_To_D: from the last to the first, a bound <= 0 deletes the region.
template <class F> void convert_regions(Plot_Profile_Type& prof, F f, bool swap, const Box_Report& box) {
    prof.nexcl = std::clamp(prof.nexcl, 0, Max_Excluded);
    // Running downwards means a deletion only moves regions that are already converted, so none is
    // skipped or converted twice. It also keeps j equal to the number the region had at the start,
    // which is the number the box shows.
    for (int j = prof.nexcl; j >= 1; --j) {
        float& lo = prof.excl_min[j - 1];
        float& hi = prof.excl_max[j - 1];
        // Written as a negated comparison so that a NaN bound also counts as invalid; lo <= 0
        // would let it through.
        if (!(lo > 0.0f) || !(hi > 0.0f)) {
            if (box)
                box("The excluded region No. " + Tessera::fmt_I(j, 3) + " of" + CR + prof.file_name +
                    " contains an invalid value." + CR + "This excluded region will be deleted");
            // Closes the gap by moving the later regions down one place; the slot left over at the
            // end is then zeroed before the count drops.
            for (int k = j; k < prof.nexcl; ++k) {
                prof.excl_min[k - 1] = prof.excl_min[k];
                prof.excl_max[k - 1] = prof.excl_max[k];
            }
            prof.excl_min[prof.nexcl - 1] = prof.excl_max[prof.nexcl - 1] = 0.0f;
            --prof.nexcl;
        } else {
            const float a = f(lo), b = f(hi);
            lo = swap ? b : a;
            hi = swap ? a : b;
        }
    }
}

std::string impossible(std::string_view file, int point) {
    return "Conversion impossible for " + std::string(file) + ": point " + std::to_string(point);
}

// dtt2 * d^2 + dtt1 * d = tof has a real root; R as TOF_To_D uses it.
bool tof_has_root(float tof, float dtt1, float dtt2) {
    // Same threshold as in TOF_To_D_Value: below it the relation is treated as a straight line,
    // which has a solution for any tof.
    if (std::fabs(dtt2) <= 1e-6f) return true;
    const double r = static_cast<double>(dtt2) / dtt1 / dtt1;
    // The discriminant of R u^2 + u - tof = 0. With dtt1 6000 and dtt2 -3.5 it stays non-negative
    // up to tof = 36000000 / 14, about 2571429; a longer time has no real d.
    return 1.0 + 4.0 * r * tof >= 0.0;
}

void two_line(std::string& message, std::string_view a, std::string_view b) {
    message = std::string(a) + CR + std::string(b);
}

} // namespace

bool Is_General_Xspace(std::string_view space) {
    return std::find(General.begin(), General.end(), space) != General.end();
}

bool Is_Derived_Xspace(std::string_view space) {
    return space == "d-space" || space == "q-space" || space == "s-space";
}

// Makes the given space the present one: name, menu flags, axis titles, then the window's hook. An
// unknown name still changes Xspace and the menu, but keeps both titles. No profile data is
// touched, so points must already be in that space.
void Set_Axis_Labels(Quintaro_State& s, std::string_view space, bool prf_mark, std::optional<std::string_view> x_legend,
                     std::optional<std::string_view> y_legend) {
    s.Xspace = Tessera::trim(space.substr(0, std::min<std::size_t>(space.size(), 20)));
    // The flags are reset first because the branches below only ever set flags to true; without
    // the reset, marks of the previous space would survive.
    for (int id : {menu_id::TwoTheta, menu_id::Tof}) s.menu[id] = {false, true};
    for (int id : {menu_id::D_Space, menu_id::Q_Space, menu_id::S_Space}) s.menu[id] = {false, false};
    s.menu[menu_id::Change_Lambda].enabled = false;
    s.menu[menu_id::Change_Dtt].enabled = false;
    auto enable_derived = [&] {
        for (int id : {menu_id::D_Space, menu_id::Q_Space, menu_id::S_Space}) s.menu[id].enabled = true;
    };
    const std::string& x = s.Xspace;
    const std::string intensity = "Intensity (arb. units)";
    std::string xt, yt;
    bool recognised = true;
    // For the general spaces the name itself is the x title, and the y title is the caller's
    // legend if there is one. These branches are the only place where y_legend has an effect.
    auto general = [&](std::string_view fallback) {
        xt = x;
        yt = y_legend ? Tessera::trim(*y_legend) : std::string(fallback);
    };
    if (x == "2theta") {
        xt = "2theta (deg)", yt = intensity;
        s.menu[menu_id::TwoTheta].checked = true;
        s.menu[menu_id::Change_Lambda].enabled = true;
        enable_derived();
    } else if (x == "TOF") {
        xt = "TOF (" + Micro + "sec)", yt = intensity;
        s.menu[menu_id::Tof].checked = true;
        s.menu[menu_id::Change_Dtt].enabled = true;
        enable_derived();
    } else if (x == "d-space" || x == "q-space" || x == "s-space") {
        xt = x == "d-space" ? "d-spacing (" + Angstrom + ")" : (x == "q-space" ? "Q (" : "s (") + Angstrom + "-1)";
        yt = intensity;
        enable_derived();
        s.menu[x == "d-space" ? menu_id::D_Space : x == "q-space" ? menu_id::Q_Space : menu_id::S_Space].checked = true;
    } else if (x == "mono") {
        xt = "sin(theta)/lambda", yt = "Fcalc. - Fobs.";
    } else if (x == "Lambda") {
        general("F(Lambda)");
    } else if (x == "Energy") {
        general("F(Energy).");
    } else if (x == "Frequency") {
        general("F(Frequency)");
    } else if (x == "Temperature") {
        general("F(Temperature)");
    } else if (x == "Time") {
        general("F(time)");
    } else if (x == "r.l.u.") {
        general(intensity);
    } else if (x == "Distance") {
        general(prf_mark ? "G(R) x 1000" : "G(R)");
        // Set after general(), which has just put the bare name into xt.
        xt = "Distance(R) (Angstroms)";
    } else {
        recognised = false;
    }
    if (recognised) {
        // Unlike the y legend, a given x legend replaces the title of any recognised space.
        if (x_legend) xt = Tessera::trim(*x_legend);
        s.XAxisTitle = cut40(xt);
        s.YAxisTitle = cut40(yt);
    }
    // Called for an unknown space too, since the menu flags have changed by then.
    if (s.window.menu_changed) s.window.menu_changed(s);
}

// Writes message only on failure, so a caller's text survives a successful check.
// Check_Load_Xspace and the tests of ierr rely on the values 0 and -1.
void Check_Lambda(const Diffraction_Pattern& pat, std::string_view file_name, int& ierr, std::string& message) {
    if (usable(lambda1(pat))) {
        ierr = 0;
        return;
    }
    ierr = -1;
    message = "lambda<=0 - Value incorrect for " + Tessera::trim(file_name) + CR + "Operation cancelled.";
}

// Reads the same slot as Check_Lambda, here taken as dtt1. It must not be zero because
// TOF_To_D_Value divides by it; dtt2 is not tested, as zero is an ordinary value for it.
void Check_Dtt1(const Diffraction_Pattern& pat, std::string_view file_name, int& ierr, std::string& message) {
    if (usable(lambda1(pat))) {
        ierr = 0;
        return;
    }
    ierr = -1;
    message = "vtt1 <= 0 - Value incorrect for " + Tessera::trim(file_name) + CR + "Operation cancelled.";
}

// Decides by two names: P, the present space of the window, and F, the file's own variable. ierr
// starts at -1, so a refusing branch has only to write its message, and success must be stated.
// Only a derived present space changes pat and prof; the other branches accept the file as it is
// or refuse it.
void Check_Load_Xspace(Quintaro_State& s, Diffraction_Pattern& pat, Plot_Profile_Type& prof, int& ierr,
                       std::string& message) {
    ierr = -1;
    // Kept because the constant check may write its failure text into message before a dialog puts
    // the constant right; the caller's text is put back on success.
    const std::string as_it_came = message;
    const std::string F = pat.scattering_variable.trimmed();
    const std::string P = Tessera::trim(s.Xspace);
    const bool f_general = Is_General_Xspace(F);
    auto accept = [&] {
        ierr = 0;
        message = "noerror";
    };
    auto unknown = [&] { message = "Unknown scattering variable: " + F; };
    // No space has been chosen yet, so the first file sets it. d, q and s are not accepted as a
    // file's own variable here; they are reached by conversion.
    if (P == "----") {
        if (F == "2theta" || F == "TOF" || F == "mono" || f_general) {
            std::optional<std::string_view> xl, yl;
            // The file's y legend is passed on only together with an x legend; a lone y legend is
            // ignored.
            if (!pat.legend_x.blank()) {
                xl = pat.legend_x.view();
                if (!pat.legend_y.blank()) yl = pat.legend_y.view();
            }
            Set_Axis_Labels(s, F, false, xl, yl);
            accept();
        } else {
            unknown();
        }
        return;
    }
    const std::string merge_vars = "It is not possible to merge different scattering variables";
    const std::string merge_spaces = "It is not possible to merge different x-spaces";
    const std::string not_permitted = "conversion of xspace is not permitted";
    if (P == "2theta" || P == "TOF") {
        const std::string other = P == "2theta" ? "TOF" : "2theta";
        if (F == P)
            accept();
        else if (F == other)
            two_line(message, "Present space: " + P + ", file in " + other + ",",
                     P == "2theta" ? merge_vars + " " : merge_vars);
        else if (F == "mono")
            two_line(message, (P == "2theta" ? "Present Space: " : "Present space: ") + P +
                                  ", file type Integrated Intensity,", not_permitted);
        else if (f_general)
            two_line(message, "Present Space: " + P + ", file type: General Abcisa,", merge_spaces);
        else
            unknown();
        return;
    }
    if (P == "mono") {
        if (F == "2theta" || F == "TOF")
            two_line(message, "Present space: Integrated Intensity, file in " + F + ",", not_permitted);
        else if (F == "mono")
            two_line(message, "Present space: Integrated Intensity, file type Integrated Intensity,",
                     "only one profile of type Integrated Intensity can be plotted at same time");
        else if (f_general)
            two_line(message, "Present Space: Integrated Intensity, file type: General Abcisa,", merge_spaces);
        else
            unknown();
        return;
    }
    // The one case in which loading converts: the window shows d, q or s and the file is in 2theta
    // or TOF, so the new profile has to be brought to the space of those already plotted.
    if (Is_Derived_Xspace(P)) {
        if (F == "2theta" || F == "TOF") {
            const bool tof = F == "TOF";
            (tof ? Check_Dtt1 : Check_Lambda)(pat, prof.file_name, ierr, message);
            if (ierr != 0) {
                // A hook that is not installed counts as a cancelled dialog, so ok starts as
                // false.
                bool ok = false;
                if (tof && s.dialogs.set_dtt)
                    ok = s.dialogs.set_dtt(prof.file_name, lambda1(pat), lambda2(pat));
                else if (!tof && s.dialogs.set_lambda)
                    ok = s.dialogs.set_lambda(prof.file_name, lambda1(pat));
                // An OK from the dialog is not enough: after it the same check runs again, and a
                // constant that is still unusable ends the load with the check's own message.
                if (!ok) {
                    ierr = -1;
                    message = "Load profile cancelled";
                    return;
                }
                (tof ? Check_Dtt1 : Check_Lambda)(pat, prof.file_name, ierr, message);
                if (ierr != 0) return;
            }
            // The check has set ierr to 0; it goes back to -1 so that a conversion that refuses
            // returns as a failure, with its reason already in message.
            ierr = -1;
            const Box_Report box = [&s](std::string_view t) { Error_Message_Stop(s, t); };
            if (!(tof ? TOF_To_D : TwoTheta_To_D)(pat, prof, message, box)) return;
            // pat is in d at this point, so q and s each need one more step.
            if (P == "q-space") D_To_Q(pat, prof);
            if (P == "s-space") D_To_S(pat, prof);
            message = as_it_came;
            ierr = 0;
        } else if (F == "mono") {
            if (P == "d-space")
                two_line(message, "Present space: d-spacing, file type Integrated Intensity,",
                         "only a single Integrated Intensity type is allowed at the same time");
            else if (P == "q-space")
                two_line(message, "Present Space: q-space, file type Integrated Intensity ,",
                         "only one profile of type Integrated Intensity is allowed at same time");
            else
                two_line(message, "Present Space: s-space, file type Integrated Intensity,",
                         "only one Integrated Intensity pattern is allowed at the same time");
        } else if (f_general) {
            const std::string name = P == "d-space" ? "d-spacing" : P;
            two_line(message, "Present Space: " + name + ", file type: General Abcisa,", merge_spaces);
        } else {
            unknown();
        }
        return;
    }
    // General variables have no conversion between them, so only a file with exactly the present
    // name may join the plot.
    if (Is_General_Xspace(P)) {
        if (F == "2theta")
            two_line(message, "Present space: " + P + ", file in 2Theta,", merge_spaces);
        else if (F == "TOF")
            two_line(message, "Present space: " + P + ", file in TOF,", merge_spaces);
        else if (F == "mono")
            two_line(message, "Present Space: " + P + ", file type Integrated Intensity ", merge_spaces);
        else if (F == P)
            accept();
        else if (f_general)
            two_line(message, "Present Space: " + P + ", file type General Abcisa ", merge_spaces);
        else
            unknown();
        return;
    }
    message = "Quintaro in unknown X-space ";
}

// Bragg's law, d = lambda / (2 sin(theta)), with the angle in degrees and halved first. An angle
// of 0 would divide by zero, so TwoTheta_To_D calls it for positive points only.
float TwoTheta_To_D_Value(float two_theta, float lambda) {
    return lambda / (2.0f * TSML_Maths::Sin_Deg(two_theta / 2.0f));
}

// Solves Bragg's law for the angle. For d below lambda/2 the argument exceeds 1: d 0.5 with lambda
// 1.5406 gives 1.5406, where no reflection exists.
float D_To_TwoTheta_Value(float d, float lambda) { return 2.0f * TSML_Maths::Asin_Deg(lambda / (2.0f * d)); }

float TOF_To_D_Value(float v, float c1, float c2) {
    if (std::fabs(c2) <= 1e-6f) return v / c1;
    // R u^2 + u - v = 0 for u = dtt1 d: the root of larger magnitude as computed, the other from the
    // product of the roots, so that a small R (every real instrument) loses nothing to cancellation.
    const double r = static_cast<double>(c2) / c1 / c1;
    // TOF_To_D refuses points with a negative discriminant, but reflections and region bounds are
    // not tested for it. The clamp to 0 gives them the double root instead of a NaN.
    const double sq = std::sqrt(std::max(0.0, 1.0 + 4.0 * r * v));
    double rp = (sq - 1.0) / (2.0 * r);
    double rm = (-1.0 - sq) / (2.0 * r);
    // With dtt1 6000, dtt2 12 and v 5000, sq is about 1.00333, so sq - 1 loses digits. rm, about
    // -3005000, is the larger root, and rp follows from the product -v/R as about 4991.7, which
    // gives d about 0.832.
    if (std::fabs(rp) >= std::fabs(rm)) {
        if (rp != 0.0) rm = (-v / r) / rp;
    } else if (rm != 0.0) {
        rp = (-v / r) / rm;
    }
    // For positive v and dtt2 the roots have opposite signs and the positive one is taken. For
    // positive v and negative dtt2 both are positive, and rp is the smaller, the one that tends to
    // v as dtt2 tends to 0.
    const double u = rp > 0.0 ? rp : rm;
    return static_cast<float>(u / c1);
}

float D_To_TOF_Value(float d, float c1, float c2) { return d * (c2 * d + c1); }

// Every per-point array has to be in this list; one left out would keep its old order and belong
// to the wrong points after a reversing conversion.
void Reverse_Pattern_Points(Diffraction_Pattern& p) {
    const int n = std::max(0, p.npts);
    reverse_first(p.x, n);
    reverse_first(p.y, n);
    reverse_first(p.sigma, n);
    reverse_first(p.status, n);
    reverse_first(p.ycalc, n);
    reverse_first(p.bgr, n);
    reverse_first(p.contributions, n);
}

// Testing the last point is enough: TwoTheta_To_D walks from the end, so a positive last angle
// gives every non-positive one before it a d to take over. An empty profile is reported as point
// 1.
std::optional<std::string> TwoTheta_To_D_Blocker(const Diffraction_Pattern& p, std::string_view file_name) {
    const int n = std::min<int>(p.npts, static_cast<int>(p.x.size()));
    if (n < 1 || !(p.x[n - 1] > 0.0f)) return impossible(file_name, std::max(n, 1));
    return std::nullopt;
}

// Each point is tested, since any of them can lack a real root, and the first that fails is named,
// counted from 1. An empty profile passes.
std::optional<std::string> TOF_To_D_Blocker(const Diffraction_Pattern& p, std::string_view file_name) {
    const int n = std::min<int>(p.npts, static_cast<int>(p.x.size()));
    for (int i = 0; i < n; ++i)
        if (!tof_has_root(p.x[i], lambda1(p), lambda2(p))) return impossible(file_name, i + 1);
    return std::nullopt;
}

// Refuses before the first write, so on false the profile is unchanged. The wavelength is not
// tested here; callers run Check_Lambda or Check_Wavelengths beforehand.
bool TwoTheta_To_D(Diffraction_Pattern& p, Plot_Profile_Type& prof, std::string& message, const Box_Report& box) {
    if (auto why = TwoTheta_To_D_Blocker(p, prof.file_name)) {
        message = *why;
        return false;
    }
    const float lambda = lambda1(p);
    // Points from the last to the first: a 2theta <= 0 takes the d of the point after it.
    const int n = std::min<int>(p.npts, static_cast<int>(p.x.size()));
    float next = 0.0f;
    for (int i = n - 1; i >= 0; --i) {
        if (p.x[i] > 0.0f) next = TwoTheta_To_D_Value(p.x[i], lambda);
        p.x[i] = next;
    }
    // With the count at 0 the shared helper skips the regions. Otherwise they would be converted
    // there and then a second time by convert_regions.
    const int keep_excl = prof.nexcl;
    prof.nexcl = 0; // regions below, with their own rule
    // The points are already in d, so the identity is passed just for the remaining work:
    // reversal, limits and mean step. d falls as the angle grows, hence the reversal.
    convert(p, prof, [](float v) { return v; }, true);
    // The identity above left x as converted; the reflections need the formula.
    if (prof.ref_pos)
        for (int j = 0; j < std::min<int>(prof.nref, static_cast<int>(prof.ref_pos->size())); ++j)
            (*prof.ref_pos)[j] = TwoTheta_To_D_Value((*prof.ref_pos)[j], lambda);
    prof.nexcl = keep_excl;
    convert_regions(prof, [lambda](float v) { return TwoTheta_To_D_Value(v, lambda); }, true, box);
    return true;
}

bool TOF_To_D(Diffraction_Pattern& p, Plot_Profile_Type& prof, std::string& message, const Box_Report& box) {
    if (auto why = TOF_To_D_Blocker(p, prof.file_name)) {
        message = *why;
        return false;
    }
    const float c1 = lambda1(p), c2 = lambda2(p);
    auto f = [c1, c2](float v) { return TOF_To_D_Value(v, c1, c2); };
    // No reversal, as d grows with tof. The last argument leaves the regions to convert_regions,
    // which can delete an invalid one.
    convert(p, prof, f, false, false, 1.0, false);
    convert_regions(prof, f, false, box);
    return true;
}

// Uses the same constant as the way to d; if it was changed in between, the old angles do not come
// back.
void D_To_TwoTheta(Diffraction_Pattern& p, Plot_Profile_Type& prof) {
    const float lambda = lambda1(p);
    convert(p, prof, [lambda](float v) { return D_To_TwoTheta_Value(v, lambda); }, true);
}

void D_To_TOF(Diffraction_Pattern& p, Plot_Profile_Type& prof) {
    const float c1 = lambda1(p), c2 = lambda2(p);
    convert(p, prof, [c1, c2](float v) { return D_To_TOF_Value(v, c1, c2); }, false);
}

// s = 1/d is its own inverse, so S_To_D can call this unchanged. The order flips each way: d 1, 2,
// 4 becomes s 0.25, 0.5, 1.
void D_To_S(Diffraction_Pattern& p, Plot_Profile_Type& prof) {
    convert(p, prof, [](float v) { return 1.0f / v; }, true);
}
void S_To_D(Diffraction_Pattern& p, Plot_Profile_Type& prof) { D_To_S(p, prof); }

// q = 2 pi / d is also its own inverse, which Q_To_D uses. The division is done in double and
// rounded once.
void D_To_Q(Diffraction_Pattern& p, Plot_Profile_Type& prof) {
    convert(p, prof, [](float v) { return static_cast<float>(Two_Pi / static_cast<double>(v)); }, true);
}
void Q_To_D(Diffraction_Pattern& p, Plot_Profile_Type& prof) { D_To_Q(p, prof); }

// q = 2 pi s is a plain scaling: order stays, and a constant step stays constant, which a detour
// through d would lose.
void S_To_Q(Diffraction_Pattern& p, Plot_Profile_Type& prof) {
    convert(p, prof, [](float v) { return static_cast<float>(Two_Pi * static_cast<double>(v)); }, false, true, Two_Pi);
}

void Q_To_S(Diffraction_Pattern& p, Plot_Profile_Type& prof) {
    convert(p, prof, [](float v) { return static_cast<float>(static_cast<double>(v) / Two_Pi); }, false, true,
            1.0 / Two_Pi);
}

// Rows are copies in store order. change_constants writes them back by position, so a dialog may
// edit rows but must not reorder them.
std::vector<Constant_Row> Constant_Rows(const Quintaro_State& s) {
    std::vector<Constant_Row> rows;
    rows.reserve(static_cast<std::size_t>(s.store.nperfiles()));
    for (const auto& e : s.store.entries)
        rows.push_back({e.info.file_name, lambda1(e.data), lambda2(e.data)});
    return rows;
}

// Without c2 each row keeps its own second constant, so setting one wavelength for all does not
// wipe the second wavelengths.
void Set_All_Rows(std::vector<Constant_Row>& rows, float c1, std::optional<float> c2) {
    for (auto& r : rows) {
        r.c1 = c1;
        if (c2) r.c2 = *c2;
    }
}

namespace {
void change_constants(Quintaro_State& s, int& ierr, bool tof) {
    ierr = -1;
    auto rows = Constant_Rows(s);
    const auto& hook = tof ? s.dialogs.change_dtt : s.dialogs.change_lambda;
    // The dialog works on a copy, so a missing hook, a cancel or a changed number of rows leaves
    // the store untouched and ierr at -1.
    if (!hook || !hook(rows) || static_cast<int>(rows.size()) != s.store.nperfiles()) return;
    for (int i = 1; i <= s.store.nperfiles(); ++i) {
        // The store counts from 1, the rows from 0.
        lambda1(s.store[i].data) = rows[i - 1].c1;
        lambda2(s.store[i].data) = rows[i - 1].c2;
    }
    ierr = 0;
}

// Opens the dialog only if some first constant is unusable. After an OK all profiles are tested
// again, because the dialog may return bad values, and those that still fail are listed by file
// name.
void check_constants(Quintaro_State& s, int& ierr, std::string& message, bool tof) {
    ierr = 0;
    bool all = true;
    for (const auto& e : s.store.entries) all = all && usable(lambda1(e.data));
    if (all) return;
    int answer = -1;
    change_constants(s, answer, tof);
    if (answer != 0) {
        ierr = -1;
        message = "Conversion of xspace cancelled";
        return;
    }
    message = std::string(tof ? "Invalid values of ddt1/dtt2 found for:" : "Invalid value of wavelength found in:") + CR;
    for (const auto& e : s.store.entries)
        if (!usable(lambda1(e.data))) {
            ierr = -1;
            message += e.info.file_name + CR;
        }
}
} // namespace

void Dialog_Change_Lambda(Quintaro_State& s, int& ierr) { change_constants(s, ierr, false); }
void Dialog_Change_Dtt(Quintaro_State& s, int& ierr) { change_constants(s, ierr, true); }
void Check_Wavelengths(Quintaro_State& s, int& ierr, std::string& message) { check_constants(s, ierr, message, false); }
void Check_Dtt_Constants(Quintaro_State& s, int& ierr, std::string& message) { check_constants(s, ierr, message, true); }

// Runs in two phases: all refusals first, then the conversion of each profile. ierr stays -1 until
// the very end, and Xspace changes only after the last profile is done, so a refusal leaves points
// and present space as they were.
void Convert_Xspace(Quintaro_State& s, std::string_view target_in, int& ierr, std::string& message) {
    ierr = -1;
    const std::string target = Tessera::trim(target_in);
    const std::string P = Tessera::trim(s.Xspace);
    const std::string mixed = std::string("Profiles with diferent scat_var were loaded.") + CR +
                              "Unable to converter xspace to scar_var of origin.";
    if (target == P) {
        message = "Same xspace...";
        return;
    }
    // Only the ways back depend on what the files originally held; d, q and s can be shown for
    // mixed profiles.
    const bool back = target == "2theta" || target == "TOF";
    if (back && s.ScatVarMixed) {
        message = mixed;
        return;
    }
    if (target != "2theta" && target != "TOF" && !Is_Derived_Xspace(target)) {
        message = "Unknown Xspace target";
        return;
    }
    if (P == "mono") {
        message = target == "s-space" ? "Conversion not posible" : "Conversion not possible";
        return;
    }
    const bool from_measured = P == "2theta" || P == "TOF";
    if (!from_measured && !Is_Derived_Xspace(P)) {
        message = std::string(target == "q-space" ? "Quintaro in unknown xspace  : " : "Quintaro in unknown xspace : ") + P;
        return;
    }
    if (P == "2theta" && target == "TOF") {
        message = "Fault in Quintaro: Impossible to convert 2theta -> TOF";
        return;
    }
    if (P == "TOF" && target == "2theta") {
        message = "Fault in Quintaro: Impossible to convert TOF -> 2theta";
        return;
    }
    // The ways back convert only profiles whose own variable is the target, each with a usable constant.
    if (back)
        for (const auto& e : s.store.entries)
            if (e.data.scattering_variable.trimmed() != target) {
                message = mixed;
                return;
            }
    // Going between d, q and s needs no instrument constant, so those conversions never open a
    // dialog.
    if (back || from_measured) {
        const bool tof = back ? target == "TOF" : P == "TOF";
        (tof ? Check_Dtt_Constants : Check_Wavelengths)(s, ierr, message);
        if (ierr != 0) {
            ierr = -1;
            return;
        }
        ierr = -1;
    }
    // All profiles are tested before any is changed; a refusal found midway through the conversion
    // would leave the store in two different spaces.
    if (from_measured)
        for (const auto& e : s.store.entries) {
            auto why = P == "TOF" ? TOF_To_D_Blocker(e.data, e.info.file_name)
                                  : TwoTheta_To_D_Blocker(e.data, e.info.file_name);
            if (why) {
                message = *why;
                return;
            }
        }
    const Box_Report box = [&s](std::string_view t) { Error_Message_Stop(s, t); };
    // The blockers have just passed for every profile, so the two routines below have no refusal
    // to report here.
    std::string unused;
    for (auto& e : s.store.entries) {
        auto& p = e.data;
        auto& f = e.info;
        // To d first (when the present space is not d), then to the target.
        if (P == "2theta") TwoTheta_To_D(p, f, unused, box);
        if (P == "TOF") TOF_To_D(p, f, unused, box);
        // True for d itself and for the measured spaces, whose points have just been brought to d.
        const bool in_d = P != "q-space" && P != "s-space";
        // q and s convert directly, and continue skips the route through d.
        if (P == "q-space" && target == "s-space") {
            Q_To_S(p, f);
            continue;
        }
        if (P == "s-space" && target == "q-space") {
            S_To_Q(p, f);
            continue;
        }
        if (!in_d) (P == "q-space" ? Q_To_D : S_To_D)(p, f);
        // From 2theta to q the points are reversed twice, once on the way to d and once here, so
        // they end in their original order.
        if (target == "q-space") D_To_Q(p, f);
        if (target == "s-space") D_To_S(p, f);
        if (target == "2theta") D_To_TwoTheta(p, f);
        if (target == "TOF") D_To_TOF(p, f);
    }
    Set_Axis_Labels(s, target);
    ierr = 0;
}

} // namespace quintaro

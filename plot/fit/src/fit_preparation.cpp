/*
 * Prepares a session for profile fitting: it makes sure that background ends and peak markers
 * exist, detecting peaks when there are none, and turns the markers into peak records with start
 * widths. The automatic searches share one path that asks the dialog for settings, searches the
 * first stored profile and replaces the markers only on success. Background ends are settled
 * before the peaks, and they stay set even if the peak detection is then cancelled.
 */
#include "plot/fit/fit_preparation.hpp"

#include <algorithm>
#include <cctype>

#include "math/vector_matrix.hpp"
#include "pattern/pattern_operations.hpp"

namespace quintaro::fit {

namespace {

// Removes trailing blanks only. The cast to unsigned char is needed because tolower is undefined
// for negative character values.
std::string lower_trim(std::string_view s) {
    std::size_t e = s.find_last_not_of(' ');
    std::string t(e == std::string_view::npos ? std::string_view() : s.substr(0, e + 1));
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
}

// Status stays -1 until the markers are stored. An absent dialog counts as cancelled.
bool detect_markers(Quintaro_State& st, Peak_Fit_Session& se, float lo, float hi, const char* mode,
                    bool radiation, const Detection_Dialogs& dlg, int& status, std::string& message) {
    status = -1;
    message.clear();
    if (st.store.nperfiles() < 1) {
        message = "No profile loaded";
        return false;
    }
    // The dialog edits a copy, so cancelling leaves the session's settings alone. Once accepted,
    // they are kept even if the search then fails.
    Detection_Settings set = se.detection;
    if (!dlg.peaks || !dlg.peaks(set)) {
        message = "Cancelled";
        return false;
    }
    se.detection = set;
    const Diffraction_Pattern& pat = st.store[1].data;
    if (radiation) Set_Fit_Radiation(se, pat.instrument_constants[0]);
    Detection_Result r;
    if (!Auto_Peak_Background(pat, lo, hi, mode, se.detection, r, message)) return false;
    // Too many peaks refuse the whole result instead of cutting it, and the check comes before the
    // copy so that the old markers survive.
    if (r.Count > Max_Points_List) {
        message = "Maximum number of peaks reached!";
        return false;
    }
    st.num_peaks = r.Count;
    for (int k = 0; k < r.Count; ++k) st.peak_list[k] = {r.Position[k], r.Intensity[k], r.Background[k]};
    status = 0;
    return true;
}

} // namespace

// The doublet types set a second wavelength at half weight, with the ratio that the doublet filter
// expects: for type 2, 1.54439 / 1.540599 is about 1.0025. Type 1 and unknown types set both
// wavelengths equal, which the constant-wavelength dialog turns into Jobt 0.
void Set_Fit_Radiation(Peak_Fit_Session& se, float profile_lambda) {
    auto& s = se.setup;
    switch (se.detection.peak_type) {
    case 1: s.Lambda1 = s.Lambda2 = profile_lambda, s.Ratio = 1.0f; break;
    case 2: s.Lambda1 = 1.540599f, s.Lambda2 = 1.54439f, s.Ratio = 0.5f; break;
    case 3: s.Lambda1 = 0.70926f, s.Lambda2 = 0.71354f, s.Ratio = 0.5f; break;
    case 4: s.Lambda1 = 1.78892f, s.Lambda2 = 1.79285f, s.Ratio = 0.5f; break;
    default: s.Lambda1 = s.Lambda2 = 1.540599f, s.Ratio = 1.0f; break;
    }
}

void Auto_Detect_Peaks(Quintaro_State& st, Peak_Fit_Session& se, float lo, float hi, const Detection_Dialogs& dlg,
                       int& status, std::string& message) {
    detect_markers(st, se, lo, hi, " ", true, dlg, status, message);
}

// Works like the peak search but leaves the wavelengths of the set-up as they are.
void Auto_Detect_Satellites(Quintaro_State& st, Peak_Fit_Session& se, float lo, float hi,
                            const Detection_Dialogs& dlg, int& status, std::string& message) {
    detect_markers(st, se, lo, hi, "satellites", false, dlg, status, message);
}

void Auto_Detect_Background(Quintaro_State& st, Peak_Fit_Session& se, float lo, float hi,
                            const Detection_Dialogs& dlg, int& status, std::string& message) {
    status = -1;
    message.clear();
    if (st.store.nperfiles() < 1) {
        message = "No profile loaded";
        return;
    }
    Detection_Settings set = se.detection;
    if (!dlg.background || !dlg.background(set)) {
        message = "Cancelled";
        return;
    }
    // Only the two settings that the background search uses are taken over; other changes made in
    // the dialog are dropped.
    se.detection.bkg_threshold = set.bkg_threshold;
    se.detection.iterations = set.iterations;
    Detection_Result r;
    if (!Auto_Peak_Background(st.store[1].data, lo, hi, "background", se.detection, r, message)) return;
    if (r.Count > Max_Points_List) {
        message = "Max num. points for background";
        return;
    }
    st.num_bkg_points = r.Count;
    for (int k = 0; k < r.Count; ++k) st.bkg_points[k] = {r.Position[k], r.Intensity[k]};
    status = 0;
}

// False means that no fit should start. Errors go to the dialog's callback, except that a
// cancelled detection ends silently.
bool Prepare_Profile_Fitting(Quintaro_State& st, Peak_Fit_Session& se, float lo, float hi,
                             const Detection_Dialogs& dlg) {
    auto error = [&](std::string_view t) {
        if (dlg.error_message) dlg.error_message(t);
    };
    if (st.store.nperfiles() < 1) {
        error("No profile loaded");
        return false;
    }
    const Diffraction_Pattern& pat = st.store[1].data;
    const int npts = std::min<int>(pat.npts, static_cast<int>(std::min(pat.x.size(), pat.y.size())));
    if (npts < 1) {
        error("No profile loaded");
        return false;
    }
    auto& s = se.setup;
    if (st.num_bkg_points <= 0) {
        std::span<const float> xs(pat.x.data(), npts);
        // The index counts from 1 and is clamped, so limits outside the data take the y value of
        // the nearest end point.
        int j1 = std::clamp(TSML_Maths::Bracket_Index(xs, npts, lo), 1, npts);
        int j2 = std::clamp(TSML_Maths::Bracket_Index(xs, npts, hi), 1, npts);
        float y1 = pat.y[j1 - 1], y2 = pat.y[j2 - 1];
        s.Ang_init = lo, s.Bac_init = y1, s.Ang_fin = hi, s.Bac_fin = y2;
        st.num_bkg_points = 2;
        st.bkg_points[0] = {lo, y1};
        st.bkg_points[1] = {hi, y2};
    } else {
        const Bkg_Point& a = st.bkg_points[0];
        // The ends are the first and last points in stored order, without sorting, and the count
        // is capped so that the index stays within the list.
        const Bkg_Point& b = st.bkg_points[std::min(st.num_bkg_points, Max_Points_List) - 1];
        s.Ang_init = a.x, s.Bac_init = a.y, s.Ang_fin = b.x, s.Bac_fin = b.y;
    }
    se.ends_defined = true;
    if (st.num_peaks <= 0) {
        int status = -1;
        std::string msg;
        if (!detect_markers(st, se, lo, hi, " ", true, dlg, status, msg)) {
            if (msg.size() > 80) msg.resize(80);
            if (msg != "Cancelled") error(msg);
            return false;
        }
    }
    if (st.num_peaks > Max_Points_List) {
        if (dlg.information) dlg.information("The maximum number of peaks to fit was reached!");
        st.num_peaks = Max_Points_List;
    }
    // The width search gets ten steps: a step of 0.02 gives 0.2. Without a stored step the first
    // two points supply it, and a lone point falls back to 0.5.
    const float w = pat.step > 0 ? 10 * pat.step : (npts >= 2 ? 10 * (pat.x[1] - pat.x[0]) : 0.5f);
    const std::string var = lower_trim(pat.scattering_variable.str());
    // The list only grows here, so it can hold more records than there are markers; Npeak tells
    // how many count.
    if (static_cast<int>(s.Peak.size()) < st.num_peaks) s.Peak.resize(st.num_peaks);
    for (int k = 0; k < st.num_peaks; ++k) {
        const Peak_Mark& m = st.peak_list[k];
        Peak_Rec& p = s.Peak[k];
        p.Pos = m.x;
        p.Intens = m.intensity;
        p.From_Marker = true;
        p.Use = 1;
        // The width search needs no x unit: every profile gets its widths.
        p.Width = TSML_Diffraction_Patterns::Peak_Fwhm_In_Pattern(pat, m.x, m.intensity, m.background, w);
        if (var == "tof") {
            p.Shift_Alpha = 0, p.Shift_Beta = 0;
        } else {
            // Outside time of flight these two fields hold the left half-height point: a peak at
            // 30 with width 0.2, intensity 500 and background 100 gives 29.9 and 300.
            p.Shift_Alpha = m.x - p.Width / 2;
            p.Shift_Beta = m.background + (m.intensity - m.background) / 2;
        }
        p.Fwhm_Set = true;
    }
    s.Npeak = st.num_peaks;
    se.Peaks_New = true;
    double sum = 0;
    int n = 0;
    for (int k = 0; k < s.Npeak; ++k)
        if (s.Peak[k].Width > 0) sum += s.Peak[k].Width, ++n;
    // Peaks without a measured width take the mean of the measured ones: 0.2, 0 and 0.4 give 0.3
    // for the second. If none was measured, the divisor of 1 avoids a division by zero and the
    // mean is 0.
    const float mean = static_cast<float>(sum / std::max(n, 1));
    for (int k = 0; k < s.Npeak; ++k)
        if (s.Peak[k].Width <= 0) s.Peak[k].Width = mean;
    return true;
}

} // namespace quintaro::fit

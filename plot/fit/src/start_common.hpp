#pragma once
// What the constant-wavelength and time-of-flight start steps share: the opening checks, the background
// line and reading the background grid back.

#include <algorithm>
#include <string>
#include <vector>

#include "plot/fit/peak_fit_setup.hpp"

namespace quintaro::fit::start_detail {

// False, with the message, when no fit can start yet.
inline bool Open_Checks(Peak_Fit_Setup& s, const Quintaro_State& st, std::string& message) {
    message.clear();
    if (st.num_bkg_points < 1) {
        message = "ERROR: The background line is not yet selected!";
        return false;
    }
    if (st.num_peaks != 0) s.Npeak = st.num_peaks;
    if (s.Npeak == 0) {
        message = "ERROR: No peak has been selected!";
        return false;
    }
    if (static_cast<int>(s.Peak.size()) < s.Npeak) s.Peak.resize(s.Npeak);
    return true;
}

// Below three points the line is rebuilt from the odd markers; otherwise its ends come from the points.
// The set-up then holds the points; Bac_Flag is left to the caller.
inline void Background_Line(Peak_Fit_Setup& s, Quintaro_State& st) {
    if (st.num_bkg_points < 3) {
        int h = st.num_peaks / 2;
        int n = h + 2;
        std::vector<Bkg_Point> line(n);
        line[0] = {s.Ang_init, s.Bac_init};
        line[n - 1] = {s.Ang_fin, s.Bac_fin};
        for (int j = 1; j <= h; ++j) line[j] = {st.peak_list[2 * j - 2].x, st.peak_list[2 * j - 2].background};
        st.num_bkg_points = n;
        for (int i = 0; i < n; ++i) st.bkg_points[i] = line[i];
    } else {
        const int n = std::min(st.num_bkg_points, Max_Points_List);
        s.Ang_init = st.bkg_points[0].x, s.Bac_init = st.bkg_points[0].y;
        s.Ang_fin = st.bkg_points[n - 1].x, s.Bac_fin = st.bkg_points[n - 1].y;
    }
    s.Nbac = std::min(st.num_bkg_points, Max_Points_List);
    s.Bac_Pos.resize(s.Nbac);
    s.Bac_Val.resize(s.Nbac);
    for (int i = 0; i < s.Nbac; ++i) s.Bac_Pos[i] = st.bkg_points[i].x, s.Bac_Val[i] = st.bkg_points[i].y;
}

// A 1-based line number padded to four columns, as the messages show it.
inline std::string Line_No(int i) {
    std::string t = std::to_string(i);
    return t + std::string(t.size() < 4 ? 4 - t.size() : 0, ' ');
}

// A row with an empty cell keeps what it has, loses its flag and gets a message.
template <class Row>
void Read_Background(Peak_Fit_Setup& s, const std::vector<Row>& rows, std::vector<std::string>& messages) {
    for (int i = 0; i < s.Nbac && i < static_cast<int>(rows.size()); ++i) {
        const auto& r = rows[i];
        if (r.pos) s.Bac_Pos[i] = *r.pos;
        if (r.val) s.Bac_Val[i] = *r.val;
        if (!r.pos || !r.val) {
            messages.push_back(" Error in the Background parameters on line: " + Line_No(i + 1) + "!");
            s.Bac_Flag[i] = 0;
        } else {
            s.Bac_Flag[i] = r.flag ? 1 : 0;
        }
    }
}

} // namespace quintaro::fit::start_detail

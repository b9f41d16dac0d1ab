// Multi-bank time-of-flight files (codes 14 and -14): read bank by bank by the pattern library's reader,
// whose record fills the arrays.
#include "refine/data/isis.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "math/covariance_scale.hpp"
#include "math/fixed_text.hpp"
#include "pattern/pattern_sets.hpp"
#include "refine/data/data_file.hpp"
#include "refine/data/format_support.hpp"

namespace refine {

namespace {

// What one file's heading sets for all its banks; set again whenever a file is opened.
struct Isis_File {
    float fac_y = 1000.0f;
    bool ralf = false;
};

thread_local Isis_File file_state;

int nearest(float v) { return static_cast<int>(std::lround(v)); }

// The counter weight of a point, at least 1; a point without a variance of its own counts once.
int counts_per_variance(float y, float v) {
    const float r = v > 0.0f ? y / v : 0.0f;
    return r < 1.5f ? 1 : r < 2.0e9f ? nearest(r) : 2000000000;
}

bool is_bank(std::string_view rec) { return rec.substr(0, 4) == "BANK"; }

// The records of one bank, each ended by a newline: the heading (unless this is a bank after another)
// and the bank's BANK line, then the records up to the next BANK line, which is given back for the next
// pattern of the file.
std::string bank_records(Engine_State& st, bool heading) {
    std::string text, rec;
    bool seen = false, title = heading;
    while (Read_Data_Record(st, rec)) {
        if (!title && is_bank(rec)) {
            if (seen) {
                Unread_Data_Record(st);
                break;
            }
            seen = true;
        }
        title = false;
        text.append(rec).push_back('\n');
    }
    return text;
}

} // namespace

void Read_Isis_Data(Engine_State& st, int k) {
    namespace dp = TSML_Diffraction_Patterns;
    auto& p = st.Pat;
    auto& d = st.Dyn;
    dp::Isis_Reading r;
    const bool next_bank = p.Keep_Data_File;
    if (next_bank) {
        r.bank_first = true;
        r.fac_y = file_state.fac_y;
        r.ralf = file_state.ralf;
    } else {
        file_state = Isis_File{};
        p.Data_Line_Count = 0;
    }
    r.tof_low = p.Irf_Tof_Low(k);
    r.tof_high = p.Irf_Tof_High(k);
    Data_File_Tabs_Are_Blanks();
    const int before = p.Data_Line_Count;
    dp::Diffraction_Pattern pat;
    {
        std::istringstream in(bank_records(st, !next_bank));
        dp::Read_Isis_Bank(in, pat, r);
    }
    const int after = p.Data_Line_Count;
    const bool failed = dp::Err_Pattern.Err_Flag;
    const int fault_line = before + dp::Err_Pattern_Place.line;
    const std::string why = Tessera::trim_both(dp::Err_Pattern.Err_Text.view());
    dp::Reset_Pattern_Error();
    const bool heading_read = !r.heading.empty() && is_bank(r.heading.back());
    if (!next_bank) {
        Write_Listing(" -> Format ISIS multi-bank ");
        if (!r.heading.empty()) {
            Write_Listing(" -> Title: " + Tessera::trim(r.heading[0].substr(0, std::min<std::size_t>(r.heading[0].size(), 132))));
            if (r.title_temperature > 0.0f) Write_Listing(" -> Temperature read in Kelvin:" + Tessera::fmt_F(r.title_temperature, 8, 2));
        }
        for (std::size_t i = 1; i < r.heading.size(); ++i)
            if (!is_bank(r.heading[i])) Write_Listing(" -> COMMENT: " + Tessera::trim(r.heading[i]));
        if (r.tsamp_given) p.TSAMP(k) = pat.t_sample;
        if (r.run_given) p.Run_Number(k) = r.run_number;
        file_state.fac_y = r.fac_y;
        file_state.ralf = r.ralf;
    }
    if (heading_read && r.ralf) {
        Write_Listing(" => Input Data for RALF binning type are internally modified");
        Write_Listing("    Intensities and Standard deviations are trasformed as:");
        Write_Listing("          Ycorr(i)=fac_y*Yread(i)/(TOF(i+1)-TOF(i))");
        Write_Listing("          Scorr(i)=fac_y*Sread(i)/(TOF(i+1)-TOF(i))  (with fac_y=1000 by default)");
    }
    if (failed) {
        p.Data_Line_Count = fault_line;
        Data_File_Error(st, why);
    }
    p.Data_Line_Count = after;
    const int n = pat.npts;
    Check_Point_Count(st, n);
    p.Const_Step(k) = 0;
    p.Cnorm(k) = 1.0f;
    float* tx = &d.TXV(1, k);
    float* ty = &d.Y(1, k);
    float* tv = &d.VAR(1, k);
    int* iw = &d.IWW(1, k);
    for (int i = 0; i < n; ++i) {
        const auto j = static_cast<std::size_t>(i);
        tx[i] = pat.x[j];
        ty[i] = pat.y[j]; // as read, below zero too; a sigma of 0 is filled at the set-up
        tv[i] = pat.sigma[j];
        iw[i] = counts_per_variance(ty[i], tv[i]);
    }
    Copy_Pattern_Range(st, k, pat);
    Write_Listing("    Sum of variances: " + Tessera::fmt_G(static_cast<float>(r.variance_sum), 14, 6));
    if (r.counting_variances) {
        Write_Listing("    Warning! Problem reading variances! => Variance assumed to be equal to Intensity ");
    } else {
        double s = 0.0;
        for (int i = 0; i < n; ++i)
            if (tv[i] > 0.0f) s += static_cast<double>(ty[i]) * ty[i] / tv[i];
        Write_Listing("    Maximum R-expected: " + Tessera::fmt_F(static_cast<float>(Tessera::Expected_R(n, 0, s)), 12, 4));
    }
}

} // namespace refine

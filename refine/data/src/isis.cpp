// Multi-bank time-of-flight files (codes 14 and -14).
#include "refine/data/isis.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "math/free_values.hpp"
#include "math/findfmt.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "pattern/pattern_record.hpp"
#include "refine/data/data_file.hpp"
#include "refine/data/format_support.hpp"

namespace refine {

namespace {

using TSML_Text_Tools::FindFMT_Status;

// What one file's header sets for all its banks; set again whenever a file is opened.
struct Isis_File {
    float fac_y = 1000.0f;
    std::string instrument;
    bool ralf = false;
};

thread_local Isis_File file_state;

int nearest(float v) { return static_cast<int>(std::lround(v)); }

// The counter weight of a point, at least 1; a point without a variance of its own counts once.
int counts_per_variance(float y, float v) {
    const float r = v > 0.0f ? y / v : 0.0f;
    return r < 1.5f ? 1 : r < 2.0e9f ? nearest(r) : 2000000000;
}

// The first value after a keyword, or the common exit.
float value_after(Engine_State& st, const std::string& rec, std::size_t at, const char* what) {
    float v = 0.0f;
    if (!Tessera::read_list(std::string_view(rec).substr(at), {&v}).ok())
        Data_File_Error(st, std::string("Unreadable value after ") + what);
    return v;
}

void read_header(Engine_State& st, int k) {
    auto& p = st.Pat;
    file_state = Isis_File{};
    p.Data_Line_Count = 0;
    std::string rec;
    Need_Data_Record(st, rec, "the title");
    const std::string title = Tessera::trim(rec.substr(0, std::min<std::size_t>(rec.size(), 132)));
    float t = -1.0f;
    const auto at = title.find("T=");
    const auto kel = title.rfind('K');
    if (at != std::string::npos && kel != std::string::npos && kel > at + 2) {
        float v = 0.0f;
        if (Tessera::read_list(title.substr(at + 2, std::min<std::size_t>(kel - at - 2, 11)), {&v}).ok()) {
            t = v;
            p.TSAMP(k) = v;
        }
    }
    Write_Listing(" -> Format ISIS multi-bank ");
    Write_Listing(" -> Title: " + title);
    if (t > 0.0f) Write_Listing(" -> Temperature read in Kelvin:" + Tessera::fmt_F(p.TSAMP(k), 8, 2));
    for (;;) {
        Need_Data_Record(st, rec, "the header (no BANK line)");
        if (rec.compare(0, 4, "BANK") == 0) break;
        std::size_t i;
        if ((i = rec.find("fac_y")) != std::string::npos) file_state.fac_y = value_after(st, rec, i + 5, "fac_y");
        if ((i = rec.find("Instrument:")) != std::string::npos)
            file_state.instrument = Tessera::trim(Tessera::adjustl(rec.substr(i + 11)));
        if (rec.find("Run number :") != std::string::npos && !file_state.instrument.empty() &&
            (i = rec.find(file_state.instrument)) != std::string::npos) {
            int run = 0;
            if (!Tessera::read_list(std::string_view(rec).substr(i + file_state.instrument.size()), {&run}).ok())
                Data_File_Error(st, "Unreadable run number");
            p.Run_Number(k) = run;
        }
        if ((i = rec.find("TEMP2")) != std::string::npos) {
            p.TSAMP(k) = value_after(st, rec, i + 5, "TEMP2");
        } else {
            float ts = 0.0f;
            if (TSML_Diffraction_Patterns::Heading_Tsamp(rec, ts)) p.TSAMP(k) = ts;
        }
        Write_Listing(" -> COMMENT: " + Tessera::trim(rec));
    }
    file_state.ralf = rec.find("RALF") != std::string::npos;
}

} // namespace

void Read_Isis_Data(Engine_State& st, int k) {
    auto& p = st.Pat;
    auto& d = st.Dyn;
    if (!p.Keep_Data_File) read_header(st, k);
    const bool ralf = file_state.ralf;
    const float fac = file_state.fac_y;
    p.Const_Step(k) = 0;
    p.Cnorm(k) = 1.0f;
    if (ralf) {
        Write_Listing(" => Input Data for RALF binning type are internally modified");
        Write_Listing("    Intensities and Standard deviations are trasformed as:");
        Write_Listing("          Ycorr(i)=fac_y*Yread(i)/(TOF(i+1)-TOF(i))");
        Write_Listing("          Scorr(i)=fac_y*Sread(i)/(TOF(i+1)-TOF(i))  (with fac_y=1000 by default)");
    }
    const int max_point = st.Dims.MaxPOINT;
    float* tx = &d.TXV(1, k);
    float* ty = &d.Y(1, k);
    float* tv = &d.VAR(1, k);
    int* iw = &d.IWW(1, k);
    const float low = p.Irf_Tof_Low(k), high = p.Irf_Tof_High(k);
    double vsum = 0.0;
    int n = 0;
    std::string rec, fmt(64, ' ');
    while (Read_Data_Record(st, rec)) {
        if (!rec.empty() && (rec[0] == '!' || rec[0] == '#')) continue;
        if (rec.compare(0, 4, "BANK") == 0) break;
        // Plain numbers directly; FindFMT for anything else, with its messages.
        float v3[3] = {0.0f, 0.0f, 0.0f};
        const int got = TSML_Text_Tools::Free_Format_Values(rec, v3, 3);
        if (got == 1) Data_File_Error(st, "Point without its count");
        if (got < 2) {
            FindFMT_Status.Line_Count = p.Data_Line_Count - 1;
            TSML_Text_Tools::FindFMT(0, rec, "fff", fmt);
            if (FindFMT_Status.Err_Code < 0) break;
            if (FindFMT_Status.Err_Code != 0) Data_Line_Error(st);
            v3[0] = v3[1] = v3[2] = 0.0f;
            if (!Tessera::read_format(rec, Tessera::trim(fmt), {&v3[0], &v3[1], &v3[2]}).ok()) continue;
        }
        const float t = v3[0], y = v3[1], s = v3[2];
        Check_Finite_Point(st, y, s);
        if ((low > 1.0f && t < low) || (high > 1.0f && t > high)) continue;
        if (std::fabs(t) < 1.0e-5f && y < 1.0e-5f && s < 1.0e-5f) break;
        if (n > 0) Check_Abscissa_Order(st, tx[n - 1], t);
        if (n == max_point) Check_Point_Count(st, static_cast<long long>(n) + 1);
        const float yp = fac * y;
        const float v = (fac * s) * (fac * s);
        vsum += v;
        ty[n] = yp; // as read, below zero too; a sigma of 0 is filled at the set-up
        tv[n] = v;
        tx[n] = t;
        if (!ralf) iw[n] = counts_per_variance(ty[n], tv[n]);
        ++n;
    }
    if (ralf) {
        // Counts per channel into counts per unit time of flight; the last channel has no width.
        for (int i = 0; i + 1 < n; ++i) {
            const float dt = tx[i + 1] - tx[i];
            if (!(dt > 0.0f))
                Data_File_Error(st, "Time of flight not increasing after point " + std::to_string(i + 1));
            ty[i] /= dt;
            tv[i] /= dt * dt;
            iw[i] = counts_per_variance(ty[i], tv[i]);
        }
        --n;
    }
    if (n < 2) Data_File_Error(st, "Fewer than two points in the bank");
    p.NPTS(k) = n;
    p.THMIN(k) = tx[0];
    p.THMAX(k) = tx[n - 1];
    p.STEP(k) = (tx[n - 1] - tx[0]) / static_cast<float>(n - 1);
    Write_Listing("    Sum of variances: " + Tessera::fmt_G(static_cast<float>(vsum), 14, 6));
    if (!(vsum > 0.0)) {
        for (int i = 0; i < n; ++i) tv[i] = Count_Variance(ty[i]);
        p.Cnorm(k) = 1.0f;
        Write_Listing("    Warning! Problem reading variances! => Variance assumed to be equal to Intensity ");
    } else {
        double s = 0.0;
        for (int i = 0; i < n; ++i)
            if (tv[i] > 0.0f) s += static_cast<double>(ty[i]) * ty[i] / tv[i];
        Write_Listing("    Maximum R-expected: " + Tessera::fmt_F(static_cast<float>(100.0 * std::sqrt(n / s)), 12, 4));
    }
}

} // namespace refine

// GSAS pattern files (code 12): read bank by bank by the pattern library's reader, whose record fills
// the arrays.
#include "refine/data/gsas.hpp"

#include <sstream>
#include <string>
#include <vector>

#include "math/fixed_text.hpp"
#include "pattern/gsas_files.hpp"
#include "refine/data/data_file.hpp"
#include "refine/data/format_support.hpp"

namespace refine {

namespace {

bool is_bank(std::string_view rec) { return rec.substr(0, 4) == "BANK"; }

// The records of one bank: the heading (unless this is a bank after another) up to the BANK line, then
// the records up to the next BANK line, which ends the text (the reader names it when it comes before
// the last item) and is given back for the next pattern of the file.
std::vector<std::string> bank_records(Engine_State& st, bool& given_back) {
    std::vector<std::string> lines;
    std::string rec;
    bool seen = false;
    given_back = false;
    while (Read_Data_Record(st, rec)) {
        lines.push_back(rec);
        if (is_bank(rec)) {
            if (seen) {
                Unread_Data_Record(st);
                given_back = true;
                break;
            }
            seen = true;
        }
    }
    return lines;
}

// A refused BANK line: the file, its line and the line itself on the listing and the screen, then the stop.
[[noreturn]] void refuse_bank(Engine_State& st, const std::string& line, const std::string& text) {
    const std::string where = " => GSAS file " + Data_File_Name() + ", line " +
                              std::to_string(st.Pat.Data_Line_Count) + ": " + Tessera::trim(line);
    Write_Listing(where);
    Write_Message_Line(st.Msg, where);
    Stop_Warning_Message(st.Msg, text, 1);
    throw Fatal_Stop("unreachable");
}

} // namespace

void Read_Gsas_Data(Engine_State& st, int k) {
    namespace dp = TSML_Diffraction_Patterns;
    auto& p = st.Pat;
    auto& d = st.Dyn;
    const bool tof = p.Job(k) < 0;
    const int before = p.Data_Line_Count;
    dp::Gsas_Reading b;
    b.first_bank = true;
    b.bank_first = p.Keep_Data_File;
    dp::Diffraction_Pattern pat;
    bool given_back = false;
    const std::vector<std::string> records = bank_records(st, given_back);
    {
        std::string text;
        for (const auto& r : records) text.append(r).push_back('\n');
        std::istringstream in(text);
        dp::Read_Pattern_Gsas(in, pat, tof ? "TOF" : "", &b);
    }
    const int after = p.Data_Line_Count;
    const bool failed = dp::Err_Pattern.Err_Flag;
    const int fault_line = before + dp::Err_Pattern_Place.line;
    const std::string why(dp::Err_Pattern.Err_Text.view());
    dp::Reset_Pattern_Error();
    if (!p.Keep_Data_File) {
        Write_Listing("");
        Write_Listing(" => Heading of GSAS file:");
        for (const auto& line : b.heading) Write_Listing("    " + Tessera::trim(line));
    }
    if (failed && b.bank_fault && !b.bank_read) {
        p.Data_Line_Count = fault_line;
        refuse_bank(st, b.heading.empty() ? std::string() : b.heading.back(), why);
    }
    Write_Listing(" => Number of items read in BANK line: " + Tessera::fmt_I(b.items, 2));
    Write_Listing(" -> IBANK,NCHAN,NREC: " + Tessera::fmt_I(b.ibank, 5) + Tessera::fmt_I(b.nchan, 5) +
                  Tessera::fmt_I(b.nrec, 5));
    Write_Listing(" -> BINTYP          : " + b.bintyp);
    std::string co = " -> COEFFS          : ";
    for (float c : b.coefficients) co += Tessera::fmt_F(c, 14, 3);
    Write_Listing(co);
    Write_Listing(" -> DATTYP          : " + b.dattyp);
    if (failed && b.bank_fault) {
        p.Data_Line_Count = fault_line;
        refuse_bank(st, b.heading.back(), why);
    }
    p.Data_Line_Count = before + static_cast<int>(b.heading.size());
    Check_Point_Count(st, b.nchan);
    if (b.bintyp == "RALF") {
        Write_Listing(" => Input Data for format RALF are internally modified");
        Write_Listing(" => The format of the triplets TOF,Y,Sigma is read as");
        Write_Listing("                FMT = 4(F8.0,F7.4,F5.4)");
        Write_Listing("    The input TOF is divided by 32 and then ");
        Write_Listing("    Intensities and Standard deviations are trasformed as:");
        Write_Listing("          Ycorr(i)=1000*Yread(i)/(TOF(i+1)-TOF(i))");
        Write_Listing("          Scorr(i)=1000*Sread(i)/(TOF(i+1)-TOF(i))");
    }
    if (failed) {
        // A tab counts as one column of the fixed layout: named, as the stop names it in the record read last.
        std::string what = Tessera::trim_both(why);
        const int at = fault_line - before - 1, last = after + (given_back ? 1 : 0);
        if (at >= 0 && at < static_cast<int>(records.size()) && fault_line != last &&
            records[static_cast<std::size_t>(at)].find('\t') != std::string::npos)
            what += " (the line holds a tab)";
        p.Data_Line_Count = fault_line;
        Data_File_Error(st, what);
    }
    p.Data_Line_Count = after;

    const bool std_data = b.dattyp == "STD", alt = b.dattyp == "ALT";
    const int n = pat.npts;
    float* ty = &d.Y(1, k);
    float* tv = &d.VAR(1, k);
    float* tx = &d.TXV(1, k);
    for (int i = 0; i < n; ++i) {
        ty[i] = pat.y[static_cast<std::size_t>(i)];
        tv[i] = pat.sigma[static_cast<std::size_t>(i)];
    }
    p.NPTS(k) = n;
    p.Const_Step(k) = pat.constant_step ? 1 : 0;
    p.THMIN(k) = pat.xmin;
    p.STEP(k) = pat.step;
    if (alt) {
        for (int i = 0; i < n; ++i) tx[i] = pat.x[static_cast<std::size_t>(i)];
        p.THMAX(k) = tx[n - 1];
        p.Cnorm(k) = Variance_Ratio(ty, tv, n);
    } else {
        p.THMAX(k) = p.THMIN(k) + static_cast<float>(n - 1) * p.STEP(k);
        Set_Step_Abscissae(st, k);
        if (std_data) {
            int* iw = &d.IWW(1, k);
            for (int i = 0; i < n; ++i) iw[i] = b.counters[static_cast<std::size_t>(i)];
            bool signal = false;
            for (int i = 0; i < n; ++i) signal = signal || ty[i] > 0.0f;
            if (!signal) No_Signal_Stop(st);
            p.Cnorm(k) = 1.0f;
        } else {
            p.Cnorm(k) = Variance_Ratio(ty, tv, n);
        }
    }

    // The time-of-flight range of the resolution file.
    const float low = p.Irf_Tof_Low(k), high = p.Irf_Tof_High(k);
    if (low > 1.0f && high > 1.0f) {
        int kept = 0;
        for (int i = 0; i < p.NPTS(k); ++i) {
            if (tx[i] < low) continue;
            if (tx[i] > high) break;
            tx[kept] = tx[i];
            ty[kept] = ty[i];
            tv[kept] = tv[i];
            ++kept;
        }
        if (kept < 2) Data_File_Error(st, "Fewer than two points within the time-of-flight range");
        p.NPTS(k) = kept;
        p.THMIN(k) = tx[0];
        p.THMAX(k) = tx[kept - 1];
    }
}

} // namespace refine

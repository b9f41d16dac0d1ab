// GSAS pattern files: the BANK line, then STD, ESD or ALT records of constant or RALF binning.
#include "refine/data/gsas.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "refine/data/data_file.hpp"
#include "refine/data/format_support.hpp"

namespace refine {

namespace {

using Tessera::Read_Target;

struct Bank_Line {
    std::string text;
    std::vector<std::string> words;
    int ibank = 0, nchan = 0, nrec = 0;
    std::string bintyp, dattyp = "STD";
    float c[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// A refused BANK line: the file, its line and the line itself on the listing and the screen, then the stop.
[[noreturn]] void refuse_bank(Engine_State& st, const Bank_Line& b, const std::string& text) {
    const std::string where = " => GSAS file " + Data_File_Name() + ", line " +
                              std::to_string(st.Pat.Data_Line_Count) + ": " + Tessera::trim(b.text);
    Write_Listing(where);
    Write_Message_Line(st.Msg, where);
    Stop_Warning_Message(st.Msg, text, 1);
    throw Fatal_Stop("unreachable");
}

bool is_bank(std::string_view rec) { return rec.substr(0, 4) == "BANK"; }

// Words of columns 5 to 80, the first 8 characters of the two texts.
void split_bank(Engine_State& st, Bank_Line& b) {
    const std::string cols = b.text.size() > 4 ? b.text.substr(4, 76) : std::string();
    std::size_t i = 0;
    while (true) {
        i = cols.find_first_not_of(' ', i);
        if (i == std::string::npos) break;
        const std::size_t j = std::min(cols.find(' ', i), cols.size());
        b.words.push_back(cols.substr(i, j - i));
        i = j;
    }
    if (b.words.size() < 8) refuse_bank(st, b, " => Error in the input GSAS-file: BANK line incomplete");
    int* ints[3] = {&b.ibank, &b.nchan, &b.nrec};
    for (int w = 0; w < 3; ++w)
        if (!Tessera::read_list(b.words[static_cast<std::size_t>(w)], {ints[w]}).ok())
            refuse_bank(st, b, " => Error in the input GSAS-file: BANK line incomplete");
    for (int w = 0; w < 4; ++w)
        if (!Tessera::read_list(b.words[static_cast<std::size_t>(4 + w)], {&b.c[w]}).ok())
            refuse_bank(st, b, " => Error in the input GSAS-file: BANK line incomplete");
    b.bintyp = b.words[3].substr(0, 8);
    if (b.words.size() >= 9) b.dattyp = b.words[8].substr(0, 8);
    // Standard files write the constant binning as "CONS".
    if (b.bintyp == "CONS") b.bintyp = "CONST";
}

Bank_Line read_bank_line(Engine_State& st) {
    Bank_Line b;
    std::string rec;
    if (st.Pat.Keep_Data_File) {
        Need_Data_Record(st, rec, "the BANK line");
        b.text = rec.substr(0, 80);
        if (!is_bank(b.text)) refuse_bank(st, b, " => Error in the input GSAS-file: BANK not found!");
    } else {
        Write_Listing("");
        Write_Listing(" => Heading of GSAS file:");
        for (int i = 1;; ++i) {
            Need_Data_Record(st, rec, "the heading");
            b.text = rec.substr(0, 80);
            Write_Listing("    " + Tessera::trim(b.text));
            if (is_bank(b.text)) break;
            if (i == 7) refuse_bank(st, b, " => Error in the input GSAS-file: BANK not found!");
        }
    }
    split_bank(st, b);
    Write_Listing(" => Number of items read in BANK line: " + Tessera::fmt_I(static_cast<int>(b.words.size()), 2));
    Write_Listing(" -> IBANK,NCHAN,NREC: " + Tessera::fmt_I(b.ibank, 5) + Tessera::fmt_I(b.nchan, 5) +
                  Tessera::fmt_I(b.nrec, 5));
    Write_Listing(" -> BINTYP          : " + b.bintyp);
    std::string co = " -> COEFFS          : ";
    for (float c : b.c) co += Tessera::fmt_F(c, 14, 3);
    Write_Listing(co);
    Write_Listing(" -> DATTYP          : " + b.dattyp);
    return b;
}

} // namespace

void Read_Gsas_Data(Engine_State& st, int k) {
    auto& p = st.Pat;
    auto& d = st.Dyn;
    const Bank_Line b = read_bank_line(st);
    const bool tof = p.Job(k) < 0;
    const float u = tof ? 1.0f : 100.0f;
    const int n = b.nchan;
    const bool std_data = b.dattyp == "STD", esd = b.dattyp == "ESD", alt = b.dattyp == "ALT";
    if (!std_data && !esd && !alt) refuse_bank(st, b, " => Only DATTYP=STD, ESD or ALT is allowed");
    if (std_data && b.bintyp != "CONST") refuse_bank(st, b, " => Only BINTYP=CONST is allowed for standard data");
    if (esd && b.bintyp != "CONST") refuse_bank(st, b, " => Only BINTYP=CONST is allowed for ESD data");
    if (alt && b.bintyp != "RALF" && b.bintyp != "CONST")
        refuse_bank(st, b, " => Only BINTYP=RALF or CONST is allowed for ALT data");
    if (n < 2) refuse_bank(st, b, " => Error in the input GSAS-file: fewer than two channels in the BANK line");
    Check_Point_Count(st, n);
    p.NPTS(k) = n;

    float* ty = &d.Y(1, k);
    float* tv = &d.VAR(1, k);
    float* tx = &d.TXV(1, k);
    int* iw = &d.IWW(1, k);
    std::vector<float> sig;
    const auto another_bank = [](std::string_view rec) { return is_bank(rec); };
    const char* what = "GSAS data items";

    if (std_data || esd) {
        p.Const_Step(k) = 1;
        p.THMIN(k) = b.c[0] / u;
        p.STEP(k) = b.c[1] / u;
        p.THMAX(k) = p.THMIN(k) + static_cast<float>(n - 1) * p.STEP(k);
    }
    if (std_data) {
        if (tof) {
            static const Tessera::Read_Format_Plan plan("(10f8.0)");
            Read_Fixed_Items(
                st, n, 10, plan,
                [&](int f, int m, std::vector<Read_Target>& t) {
                    for (int i = f; i < f + m; ++i) t.emplace_back(ty + i);
                },
                what, another_bank);
            std::fill_n(iw, n, 1);
        } else {
            static const Tessera::Read_Format_Plan plan("(10(i2,f6.0))");
            Read_Counter_Pairs(st, n, plan, iw, ty, what, another_bank, 8);
        }
        if (!Counter_Variances(ty, tv, iw, n)) No_Signal_Stop(st);
        Set_Step_Abscissae(st, k);
        p.Cnorm(k) = 1.0f;
    } else if (esd) {
        sig.resize(static_cast<std::size_t>(n));
        static const Tessera::Read_Format_Plan plan("(10f8.0)");
        Read_Fixed_Items(
            st, n, 5, plan,
            [&](int f, int m, std::vector<Read_Target>& t) {
                for (int i = f; i < f + m; ++i) {
                    t.emplace_back(ty + i);
                    t.emplace_back(&sig[static_cast<std::size_t>(i)]);
                }
            },
            what, another_bank);
        for (int i = 0; i < n; ++i) tv[i] = sig[static_cast<std::size_t>(i)] * sig[static_cast<std::size_t>(i)];
        Set_Step_Abscissae(st, k);
        p.Cnorm(k) = Variance_Ratio(ty, tv, n);
    } else {
        sig.resize(static_cast<std::size_t>(n));
        const bool ralf = b.bintyp == "RALF";
        if (ralf) {
            Write_Listing(" => Input Data for format RALF are internally modified");
            Write_Listing(" => The format of the triplets TOF,Y,Sigma is read as");
            Write_Listing("                FMT = 4(F8.0,F7.4,F5.4)");
            Write_Listing("    The input TOF is divided by 32 and then ");
            Write_Listing("    Intensities and Standard deviations are trasformed as:");
            Write_Listing("          Ycorr(i)=1000*Yread(i)/(TOF(i+1)-TOF(i))");
            Write_Listing("          Scorr(i)=1000*Sread(i)/(TOF(i+1)-TOF(i))");
        }
        static const Tessera::Read_Format_Plan plan("(4(f8.0,f7.4,f5.4))");
        Read_Fixed_Items(
            st, n, 4, plan,
            [&](int f, int m, std::vector<Read_Target>& t) {
                for (int i = f; i < f + m; ++i) {
                    t.emplace_back(tx + i);
                    t.emplace_back(ty + i);
                    t.emplace_back(&sig[static_cast<std::size_t>(i)]);
                }
            },
            what, another_bank);
        for (int i = 0; i < n; ++i) tx[i] /= 32.0f;
        if (ralf) {
            for (int i = 0; i + 1 < n; ++i) {
                const float dt = tx[i + 1] - tx[i];
                if (!(dt > 0.0f))
                    Data_File_Error(st, "Time of flight not increasing after channel " + std::to_string(i + 1) +
                                            " of bank " + std::to_string(b.ibank));
                ty[i] = 1000.0f * ty[i] / dt;
                const float sc = 1000.0f * sig[static_cast<std::size_t>(i)] / dt;
                tv[i] = sc * sc;
            }
            p.Const_Step(k) = 0;
            p.NPTS(k) = n - 1;
            p.THMIN(k) = b.c[0] / 32.0f;
            p.STEP(k) = b.c[1] / 32.0f;
        } else {
            for (int i = 0; i < n; ++i) tv[i] = sig[static_cast<std::size_t>(i)] * sig[static_cast<std::size_t>(i)];
            // The first abscissa and the step of the positions as they were read and divided, so that a
            // point computed from them falls where the file put it.
            p.Const_Step(k) = 1;
            p.THMIN(k) = tx[0];
            p.STEP(k) = n > 1 ? (tx[n - 1] - tx[0]) / static_cast<float>(n - 1) : b.c[1] / 32.0f;
        }
        p.Cnorm(k) = Variance_Ratio(ty, tv, p.NPTS(k));
        p.THMAX(k) = tx[p.NPTS(k) - 1];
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

// The reader's entry, its table of format codes and the handling every format shares.
#include "refine/data/pattern_reader.hpp"

#include <algorithm>
#include <cstdlib>

#include "math/findfmt.hpp"
#include "math/fixed_text.hpp"
#include "refine/data/data_file.hpp"
#include "refine/data/facility.hpp"
#include "refine/data/format_support.hpp"
#include "refine/data/gsas.hpp"
#include "refine/data/isis.hpp"
#include "refine/data/panalytical.hpp"
#include "refine/data/step_scan.hpp"
#include "refine/data/uxd.hpp"
#include "refine/data/xysigma.hpp"

namespace refine {

namespace {

struct Format_Row {
    int code;
    const char* name;
};

// Every code the control file may give; the sign matters only where two rows say so.
constexpr Format_Row Format_Table[] = {
    {0, "range-line step scan"},
    {1, "range line with counter numbers and counts"},
    {2, "facility run file"},
    {3, "facility run file with counter numbers"},
    {4, "range line with intensities and standard deviations"},
    {-4, "multi-set counting file with dead-time correction"},
    {5, "heading format with monitors"},
    {6, "multidetector step-scan file"},
    {7, "triplets of abscissa, intensity and standard deviation"},
    {8, "title, range line, intensities and standard deviations"},
    {9, "UXD file"},
    {10, "X, Y, sigma file"},
    {11, "variable counting time file"},
    {-11, "variable counting time file"},
    {12, "GSAS file"},
    {13, "PANalytical export file"},
    {14, "multi-bank time-of-flight file"},
    {-14, "multi-bank time-of-flight file"},
};

const Format_Row* find_format(int code) {
    for (const auto& r : Format_Table)
        if (r.code == code) return &r;
    return nullptr;
}

// Closes the data file when a stop unwinds through the reader, so that the next run opens it anew.
struct Data_File_Guard {
    Engine_State& st;
    bool armed = true;
    ~Data_File_Guard() {
        if (!armed) return;
        Close_Data_File();
        st.Pat.Keep_Data_File = false;
    }
};

std::string file_key(const Engine_State& st, int k) {
    return st.Pat.Dat_File(k).trimmed() + st.Pat.Dat_Ext(k).trimmed();
}

} // namespace

bool Known_Data_Format(int code) { return find_format(code) != nullptr; }

std::string_view Data_Format_Name(int code) {
    const Format_Row* r = find_format(code);
    return r ? std::string_view(r->name) : std::string_view();
}

std::string Data_File_Path(Engine_State& st, int k) {
    if (st.Pat.Dat_Ext(k).blank()) st.Pat.Dat_Ext(k) = ".dat";
    return st.Pat.Dat_File(k).trimmed() + st.Pat.Dat_Ext(k).trimmed();
}

void Read_Pattern_Data(Engine_State& st, int k) {
    auto& p = st.Pat;
    p.Const_Step(k) = 1;
    p.Cnorm(k) = 1.0f;
    Data_File_Guard guard{st};
    if (!p.Keep_Data_File) {
        p.Data_Line_Count = 0;
        TSML_Text_Tools::Init_FindFMT();
        if (!Open_Data_File(st, k, Data_File_Path(st, k)))
            Stop_Warning_Message(st.Msg, st.Run.Run_Error_Text.trimmed(), 1);
    }
    Write_Listing("");
    Write_Listing(" => Reading Intensity data  =>>");
    Write_Listing("");
    // The counter counts start as zeros (the column is new); the tail makes those the reader left 1.

    const int code = p.Ins(k);
    switch (code) {
    case 0: Read_Free_Scan_Data(st, k); break;
    case 1: Read_Counter_Scan_Data(st, k); break;
    case 2: Read_Run_File_Data(st, k); break;
    case 3: Read_Counter_Run_File_Data(st, k); break;
    case -4: Read_Multi_Set_Data(st, k); break;
    case 4: Read_Sigma_Block_Data(st, k); break;
    case 5: Read_Monitor_Scan_Data(st, k); break;
    case 6: Read_Multidetector_Data(st, k); break;
    case 7: Read_Triplet_Data(st, k); break;
    case 8: Read_Titled_Scan_Data(st, k); break;
    case 9: Read_Uxd_Data(st, k); break;
    case 10: Read_XYSigma_Data(st, k); break;
    case 11:
    case -11: Read_Variable_Time_Data(st, k); break;
    case 12: Read_Gsas_Data(st, k); break;
    case 13: Read_Panalytical_Data(st, k); break;
    case 14:
    case -14: Read_Isis_Data(st, k); break;
    default: Stop_Warning_Message(st.Msg, " Invalid Ins parameter ", 1);
    }
    Pattern_Data_Tail(st, k);
    guard.armed = false;
}

void Pattern_Data_Tail(Engine_State& st, int k) {
    auto& p = st.Pat;
    auto& d = st.Dyn;
    // Every format leaves at least two points within the column; the reduction may leave fewer.
    if (p.NPTS(k) < 2) Data_File_Error(st, "Fewer than two points read");
    Check_Point_Count(st, p.NPTS(k));
    Check_Pattern_Points(st, k); // what the readers of many values a line leave to the end
    Check_Some_Signal(st, k);
    // A point without a counter count of its own counts once; only the points read are touched, so a
    // column sized by a large MaxPOINT stays off the resident memory.
    for (int i = 1; i <= p.NPTS(k); ++i)
        if (d.IWW(i, k) == 0) d.IWW(i, k) = 1;
    const int n = p.Ste(k);
    if (n >= 2) {
        // Points 1, 1 + n, 1 + 2n, ... up to the last one read: the file's last point stays when it
        // falls on the stride.
        p.NPTS(k) = (p.NPTS(k) - 1) / n + 1;
        p.STEP(k) = static_cast<float>(n) * p.STEP(k);
        p.THMAX(k) = p.THMIN(k) + static_cast<float>(p.NPTS(k) - 1) * p.STEP(k);
        for (int j = 2; j <= p.NPTS(k); ++j) {
            const int from = 1 + (j - 1) * n;
            d.Y(j, k) = d.Y(from, k);
            d.VAR(j, k) = d.VAR(from, k);
            d.IWW(j, k) = d.IWW(from, k);
            d.TXV(j, k) = d.TXV(from, k);
        }
        if (p.NPTS(k) < 2)
            Data_File_Error(st, "Fewer than two points left after the point reduction by " + std::to_string(n));
    }
    const int npts = p.NPTS(k);

    // Only the pattern's own points: padding and points dropped by the reduction are no counts.
    p.Ymax(k) = *std::max_element(&d.Y(1, k), &d.Y(1, k) + npts);
    d.YC.zero_range(static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(d.YC.extent(1)),
                    static_cast<std::size_t>(st.Dims.MaxPOINT));

    // The abscissa after the last point needs a row beyond a full column.
    if (npts + 1 > d.TXV.extent(1)) {
        Write_Listing(" => No room for the abscissa after the last point of a full column");
        Check_Point_Count(st, static_cast<long long>(st.Dims.MaxPOINT) + 1);
    }
    d.TXV(npts + 1, k) = 2.0f * d.TXV(npts, k) - d.TXV(npts - 1, k);

    // Kept open when the next pattern reads the next bank of the same file (the extensions as they
    // stand now): a pattern of any other format reads its file from the start. Closed last, so that the
    // stops above still name the file.
    const int np = st.Ctl.Num_Patterns;
    const auto banks = [&](int n) { return p.Ins(n) == 12 || std::abs(p.Ins(n)) == 14; };
    if (np < 2 || k >= np || file_key(st, k + 1) != file_key(st, k) || !banks(k) || !banks(k + 1)) {
        Close_Data_File();
        p.Keep_Data_File = false;
    } else {
        p.Keep_Data_File = true;
    }
}

} // namespace refine

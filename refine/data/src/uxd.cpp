// UXD pattern files (code 9).
#include "refine/data/uxd.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "math/fixed_text.hpp"
#include "math/fortran_read.hpp"
#include "pattern/uxd_files.hpp"
#include "refine/data/data_file.hpp"
#include "refine/data/format_support.hpp"

namespace refine {

namespace {

constexpr const char* Uxd_Error = " Error on Socabim UXD Intensity file, check your Ins parameter! ";

bool starts(std::string_view rec, std::string_view key) { return rec.substr(0, key.size()) == key; }

// The value of a heading line by the format's one rule; false when blank.
bool keyword_value(Engine_State& st, std::string_view rec, float& v) {
    const auto h = TSML_Diffraction_Patterns::Uxd_Heading_Value(rec, v);
    if (h == TSML_Diffraction_Patterns::Uxd_Heading::unreadable)
        Data_File_Stop(st, "Unreadable value of a heading line", Uxd_Error);
    return h == TSML_Diffraction_Patterns::Uxd_Heading::value;
}

// The fields of a data line: split at the separator, or at blanks in blank mode.
void split(std::string_view rec, char sep, std::vector<std::string_view>& out) {
    out.clear();
    if (sep != 0) {
        std::size_t i = 0;
        for (;;) {
            const std::size_t j = rec.find(sep, i);
            out.push_back(rec.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i));
            if (j == std::string_view::npos) break;
            i = j + 1;
        }
        return;
    }
    std::size_t i = 0;
    while (true) {
        i = rec.find_first_not_of(" \r", i);
        if (i == std::string_view::npos) break;
        const std::size_t j = std::min(rec.find_first_of(" \r", i), rec.size());
        out.push_back(rec.substr(i, j - i));
        i = j;
    }
}

} // namespace

void Read_Uxd_Data(Engine_State& st, int k) {
    auto& p = st.Pat;
    auto& d = st.Dyn;
    Write_Listing("");
    Write_Listing(" => Reading intensity in a UXD file, the heading of the file is written below:");
    Write_Listing("");
    std::string rec;
    bool two_theta = false, cps = false;
    float step_time = 1.0f; // a CPS file without a step time is taken as counted for 1 s
    int announced = 0;      // the points of _STEPCOUNT, 0 without it
    for (;;) {
        if (!Read_Data_Record(st, rec)) Data_File_Stop(st, "End of file before the data section", Uxd_Error);
        float t = 0.0f;
        if (Tsamp_Value(rec, t)) p.TSAMP(k) = t;
        Write_Listing("    " + Tessera::trim(rec));
        if (starts(rec, "_COUNTS") || starts(rec, "_CPS")) break;
        if (starts(rec, "_2THETACOUNTS")) {
            two_theta = true;
            break;
        }
        if (starts(rec, "_2THETACPS")) {
            two_theta = cps = true;
            break;
        }
        float v = 0.0f;
        if (starts(rec, "2THETA ") || starts(rec, "_START")) {
            if (keyword_value(st, rec, v)) p.THMIN(k) = v;
        } else if (starts(rec, "_STEPSIZE")) {
            if (keyword_value(st, rec, v)) p.STEP(k) = v;
        } else if (starts(rec, "_STEPTIME")) {
            if (keyword_value(st, rec, v)) step_time = v;
        } else if (starts(rec, "_STEPCOUNT")) {
            if (keyword_value(st, rec, v)) {
                if (!(v < 2.0e9f)) v = 2.0e9f;
                p.NPTS(k) = static_cast<int>(v);
                Check_Point_Count(st, p.NPTS(k));
                announced = p.NPTS(k);
            }
        }
    }
    if (rec.find('=') != std::string::npos && !Read_Data_Record(st, rec))
        Data_File_Stop(st, "End of file before the data section", Uxd_Error);
    if (!Read_Data_Record(st, rec)) Data_File_Stop(st, "End of file before the first data line", Uxd_Error);
    char sep = 0;
    for (char c : {'\t', ';', ','})
        if (rec.find(c) != std::string::npos) {
            sep = c;
            break;
        }
    Unread_Data_Record(st);

    // Every value of a line is stored. The data end at the end of the file, at blank lines that end it
    // or at the next heading ("_" or ";" first); any other line that does not read stops the run
    // naming it, as does a count below zero (no detector counts so).
    const int max_point = st.Dims.MaxPOINT;
    float* ty = &d.Y(1, k);
    int n = 0;
    std::vector<std::string_view> fields;
    bool blank_seen = false;
    int blank_line = 0;
    while (Read_Data_Record(st, rec)) {
        const auto first = rec.find_first_not_of(" \t\r");
        if (first == std::string::npos) {
            if (!blank_seen) blank_line = p.Data_Line_Count;
            blank_seen = true;
            continue;
        }
        if (rec[first] == '_' || rec[first] == ';') break;
        if (blank_seen) {
            p.Data_Line_Count = blank_line;
            Data_File_Stop(st, "Blank line among the intensities", Uxd_Error);
        }
        split(rec, sep, fields);
        std::size_t f = two_theta ? 1 : 0;
        if (fields.size() <= f) Data_File_Stop(st, "Line without its intensity", Uxd_Error);
        if (two_theta) {
            float x = 0.0f;
            if (!Tessera::read_list(fields[0], {&x}).ok()) Data_File_Stop(st, "Unreadable angle", Uxd_Error);
        }
        for (; f < fields.size(); ++f) {
            float y = 0.0f;
            if (!Tessera::read_list(fields[f], {&y}).ok()) Data_File_Stop(st, "Unreadable intensity", Uxd_Error);
            Check_Finite_Point(st, y, 0.0f);
            if (y < 0.0f) Data_File_Stop(st, "Negative count", Uxd_Error);
            if (n == max_point) Check_Point_Count(st, static_cast<long long>(n) + 1);
            ty[n++] = y;
        }
    }
    if (n < 2) Data_File_Stop(st, "Fewer than two intensities in the data section", Uxd_Error);
    if (announced > 0 && n != announced)
        Data_File_Stop(st, "The heading announces " + std::to_string(announced) + " points (_STEPCOUNT), the data hold " +
                               std::to_string(n),
                       Uxd_Error);
    if (!(*std::max_element(ty, ty + n) > 0.0f)) No_Signal_Stop(st);
    p.NPTS(k) = n;
    p.THMAX(k) = p.THMIN(k) + static_cast<float>(n - 1) * p.STEP(k);
    float* tv = &d.VAR(1, k);
    for (int i = 0; i < n; ++i) {
        if (cps) ty[i] *= step_time;
        tv[i] = Count_Variance(ty[i]);
    }
    if (!(p.STEP(k) != 0.0f)) Data_File_Stop(st, "Zero step of a UXD file", Uxd_Error);
    Set_Step_Abscissae(st, k);
}

} // namespace refine

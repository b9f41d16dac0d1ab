// PANalytical export files: CSV, UDF, JCP and XRDML. XRDML documents are read by the pattern library's
// reader, whose record fills the arrays.
#include "refine/data/panalytical.hpp"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "pattern/csv_jcp_files.hpp"
#include "pattern/udf_xrdml_files.hpp"
#include "refine/data/data_file.hpp"
#include "refine/data/format_support.hpp"

namespace refine {

namespace {

using Tessera::Read_Target;

bool key(std::string_view rec, std::string_view k) { return rec.substr(0, k.size()) == k; }

// Columns from..to (1-based, to past the end allowed) of rec.
std::string cols(std::string_view rec, std::size_t from, std::size_t to) {
    if (from > rec.size() || to < from) return {};
    return std::string(rec.substr(from - 1, std::min(to, rec.size()) - from + 1));
}
std::size_t last_col(std::string_view rec) { return Tessera::trim(std::string(rec)).size(); }

// A header value read in free format; an unreadable one leaves the value as it was.
bool value_of(std::string_view text, float& v) {
    float t = 0.0f;
    if (!Tessera::read_list(text, {&t}).ok()) return false;
    v = t;
    return true;
}

[[noreturn]] void interrupted(Engine_State& st, std::string_view text) {
    const std::string report[] = {std::string(text),
                                  " => Data file: " + Data_File_Name() + ", line " + std::to_string(st.Pat.Data_Line_Count)};
    Write_Listing(report[1]);
    Stop_With_Report(st.Msg, report, " Program interrupted");
}

void header_line(Engine_State& st, std::string& rec, const char* layout) {
    if (!Read_Data_Record(st, rec))
        interrupted(st, std::string(" Error reading a profile ") + layout + "-DATA file: end of file!");
}

std::string f10_5(float v) { return Tessera::fmt_F(v, 10, 5); }

void wavelength_echo(std::string_view label, float v) { Write_Listing(std::string(label) + f10_5(v)); }

void count_variances(float* ty, float* tv, int n) { std::transform(ty, ty + n, tv, Count_Variance); }

// The library reader's refusal, named at its line of the data file (before: the lines read ahead of it).
void library_refusal(Engine_State& st, int before) {
    namespace dp = TSML_Diffraction_Patterns;
    if (!dp::Err_Pattern.Err_Flag) return;
    st.Pat.Data_Line_Count = before + dp::Err_Pattern_Place.line;
    const std::string why = Tessera::trim_both(dp::Err_Pattern.Err_Text.view());
    dp::Reset_Pattern_Error();
    Data_File_Error(st, why);
}

// The heading lines of a UDF or CSV file as the reader read them, in the file's order.
void list_heading(const TSML_Diffraction_Patterns::Export_Reading& reading, std::string_view title) {
    using Item = TSML_Diffraction_Patterns::Export_Heading_Line::Item;
    for (const auto& h : reading.heading) {
        switch (h.item) {
        case Item::title: Write_Listing(" -> " + std::string(title) + ": " + h.text); break;
        case Item::alpha1: wavelength_echo(" -> K-Alpha1 wavelength: ", h.a); break;
        case Item::alpha2: wavelength_echo(" -> K-Alpha2 wavelength: ", h.a); break;
        case Item::ratio: wavelength_echo(" -> Ratio K-Alpha2/K-Alpha1: ", h.a); break;
        case Item::range: Write_Listing(" -> Data angle range: " + f10_5(h.a) + f10_5(h.b)); break;
        case Item::step:
            Write_Listing(" -> Scan step size: " + Tessera::fmt_F(h.a, 10, 6));
            if (h.count > 0) Write_Listing(" -> No. of points: " + Tessera::fmt_I(h.count, 5));
            break;
        case Item::points: Write_Listing(" -> No. of points: " + Tessera::fmt_I(h.count, 5)); break;
        }
    }
}

// The points and variances of the library's record.
void copy_points(Engine_State& st, int k, const TSML_Diffraction_Patterns::Diffraction_Pattern& pat) {
    const int n = pat.npts;
    Check_Point_Count(st, n);
    std::copy_n(pat.y.begin(), n, &st.Dyn.Y(1, k));
    std::copy_n(pat.sigma.begin(), n, &st.Dyn.VAR(1, k));
    st.Pat.NPTS(k) = n;
}

} // namespace

void Read_Panalytical_Data(Engine_State& st, int k) {
    const std::string ext = st.Pat.Dat_Ext(k).trimmed();
    Write_Listing("      Data from PANalytical formats");
    Write_Listing("      Extension:  " + Padded(ext, 6));
    const auto any = [&](std::initializer_list<const char*> forms) {
        return std::any_of(forms.begin(), forms.end(), [&](const char* f) { return ext == f; });
    };
    if (any({".csv", ".CSV", ".Csv", ".CSv"}))
        Read_Csv_Data(st, k);
    else if (any({".udf", ".UDF", ".Udf", ".UDf"}))
        Read_Udf_Data(st, k);
    else if (any({".jcp", ".JCP", ".Jcp", ".JCp"}))
        Read_Jcp_Data(st, k);
    else if (any({".XRDML", ".xrdml", ".Xrdml", ".XRdml", ".XRDml", ".XRDMl", ".xrdML"}))
        Read_Xrdml_Data(st, k);
    else
        Data_File_Error(st, "Extension \"" + ext + "\" of no PANalytical layout");
}

void Read_Csv_Data(Engine_State& st, int k) {
    namespace dp = TSML_Diffraction_Patterns;
    using Item = dp::Export_Heading_Line::Item;
    auto& p = st.Pat;
    Write_Listing("");
    Write_Listing(" => Reading a profile DATA file in format: Philips_Xcelerator (csv)");
    const int before = p.Data_Line_Count;
    std::istringstream in(Rest_Of_Data_File(st));
    dp::Diffraction_Pattern pat;
    dp::Export_Reading reading;
    dp::Read_Pattern_Csv(in, pat, &reading);
    list_heading(reading, "Title of data file");
    library_refusal(st, before);
    copy_points(st, k, pat);
    std::copy_n(pat.x.begin(), pat.npts, &st.Dyn.TXV(1, k));
    // The control file's range and step stand where the heading gives none.
    for (const auto& h : reading.heading) {
        if (h.item == Item::range) {
            p.THMIN(k) = h.a;
            p.THMAX(k) = h.b;
        } else if (h.item == Item::step) {
            p.STEP(k) = h.a;
        }
    }
    p.Const_Step(k) = 0;
}

void Read_Udf_Data(Engine_State& st, int k) {
    namespace dp = TSML_Diffraction_Patterns;
    auto& p = st.Pat;
    Write_Listing("");
    Write_Listing(" => Reading a profile DATA file in format: PANalytical-UDF");
    const int before = p.Data_Line_Count;
    std::istringstream in(Rest_Of_Data_File(st));
    dp::Diffraction_Pattern pat;
    dp::Export_Reading reading;
    dp::Read_Pattern_Udf(in, pat, &reading);
    list_heading(reading, "Sample Identification");
    library_refusal(st, before);
    copy_points(st, k, pat);
    p.THMIN(k) = pat.xmin;
    p.STEP(k) = pat.step;
    p.THMAX(k) = p.THMIN(k) + static_cast<float>(pat.npts - 1) * p.STEP(k);
    p.Const_Step(k) = 1;
    Set_Step_Abscissae(st, k);
}

void Read_Jcp_Data(Engine_State& st, int k) {
    auto& p = st.Pat;
    auto& d = st.Dyn;
    Write_Listing("");
    Write_Listing(" => Reading a profile DATA file in format: PANalytical-JCP");
    p.Const_Step(k) = 0;
    std::string rec;
    float v = 0.0f;
    int npts = 0, n = -1;
    float* tx = &d.TXV(1, k);
    float* ty = &d.Y(1, k);
    static const Tessera::Read_Format_Plan plan("(f9.0,1x,5f11.3)");
    for (;;) {
        header_line(st, rec, "JCP");
        const std::size_t L = last_col(rec);
        if (key(rec, "## END=")) break;
        if (key(rec, "## TITLE=")) {
            Write_Listing(" -> Title: " + Tessera::trim(cols(rec, 10, 132)));
        } else if (key(rec, "##$WAVELENGTH ALPHA1=")) {
            value_of(cols(rec, 22, L), v);
            wavelength_echo(" -> K-Alpha1 wavelength: ", v);
        } else if (key(rec, "##$WAVELENGTH ALPHA2=")) {
            value_of(cols(rec, 22, L), v);
            wavelength_echo(" -> K-Alpha2 wavelength: ", v);
        } else if (key(rec, "##$INTENSITY RATIO ALPHA2/ALPHA1=")) {
            value_of(cols(rec, 34, L), v);
            wavelength_echo(" -> Ratio K-Alpha2/K-Alpha1: ", v);
        } else if (key(rec, "## FIRSTX=")) {
            float a = p.THMIN(k);
            value_of(cols(rec, 11, L), a);
            p.THMIN(k) = a;
            Write_Listing(" -> Initial angle: " + f10_5(a));
        } else if (key(rec, "## LASTX= ")) {
            float a = p.THMAX(k);
            value_of(cols(rec, 11, L), a);
            p.THMAX(k) = a;
            Write_Listing(" -> Final   angle: " + f10_5(a));
        } else if (key(rec, "## DELTAX=")) {
            float a = p.STEP(k);
            value_of(cols(rec, 11, L), a);
            p.STEP(k) = a;
            Write_Listing(" -> Scan step size: " + Tessera::fmt_F(a, 10, 6));
        } else if (key(rec, "## NPOINTS=")) {
            float a = static_cast<float>(npts);
            if (value_of(cols(rec, 12, L), a) && a < 2.0e9f && a > -2.0e9f) npts = static_cast<int>(a);
            Write_Listing(" -> No. of points: " + Tessera::fmt_I(npts, 5));
        } else if (key(rec, "## XYDATA= X++<Y..Y>")) {
            Check_Point_Count(st, npts);
            // Five intensities a line from the line's abscissa on, up to the announced count.
            n = 0;
            std::vector<Read_Target> t;
            while (n < npts) {
                if (!Read_Data_Record(st, rec)) break;
                if (key(rec, "##")) {
                    Unread_Data_Record(st);
                    break;
                }
                const int m = std::min(5, npts - n);
                t.clear();
                t.emplace_back(tx + n);
                for (int i = 0; i < m; ++i) t.emplace_back(ty + n + i);
                if (!Tessera::read_format(rec, plan, t).ok()) Data_File_Error(st, "Unreadable data line");
                for (int i = 1; i < m; ++i) tx[n + i] = tx[n] + static_cast<float>(i) * p.STEP(k);
                n += m;
            }
        }
    }
    if (n < 0) Data_File_Error(st, "No XYDATA part");
    p.NPTS(k) = n;
    count_variances(ty, &d.VAR(1, k), n);
}

void Read_Xrdml_Data(Engine_State& st, int k) {
    auto& p = st.Pat;
    const int before = p.Data_Line_Count;
    std::istringstream in(Rest_Of_Data_File(st));
    TSML_Diffraction_Patterns::Diffraction_Pattern pat;
    TSML_Diffraction_Patterns::Read_Pattern_Xrdml(in, pat);
    library_refusal(st, before);
    copy_points(st, k, pat);
    p.THMIN(k) = pat.xmin;
    p.THMAX(k) = pat.xmax;
    p.STEP(k) = pat.step;
    p.Const_Step(k) = 1;
    Set_Step_Abscissae(st, k);
}

} // namespace refine

// PANalytical export files: CSV, UDF, JCP and XRDML, each read by the pattern library's reader, whose
// record fills the arrays and whose heading (CSV, UDF, JCP) the listing shows.
#include "refine/data/panalytical.hpp"

#include <algorithm>
#include <sstream>
#include <string>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "pattern/csv_jcp_files.hpp"
#include "pattern/read_by_mode.hpp"
#include "pattern/udf_xrdml_files.hpp"
#include "refine/data/data_file.hpp"
#include "refine/data/format_support.hpp"

namespace refine {

namespace {

// Reads the four PANalytical layouts into the arrays of pattern k. Read_Panalytical_Data picks the
// reader from the file extension; each reader hands the rest of the open data file to the pattern
// library as a stream, passes any refusal on, and then has copy_points fill intensities, variances
// and the point count. The layouts differ in their abscissae: CSV and JCP copy them point by point
// and set Const_Step to 0, while UDF and XRDML set it to 1 and have them built from the start and
// the step.
std::string f10_5(float v) { return Tessera::fmt_F(v, 10, 5); }

// Also serves the K-Alpha2/K-Alpha1 ratio, which is shown in the same F10.5.
void wavelength_echo(std::string_view label, float v) { Write_Listing(std::string(label) + f10_5(v)); }

// The heading lines of a UDF, CSV or JCP file as the reader read them, in the file's order.
void list_heading(const TSML_Diffraction_Patterns::Export_Reading& reading, std::string_view title) {
    using Item = TSML_Diffraction_Patterns::Export_Heading_Line::Item;
    // Lines are written in the order of the record, so an item that occurs twice is listed twice
    // and one that is absent leaves no line.
    for (const auto& h : reading.heading) {
        switch (h.item) {
        case Item::title: Write_Listing(" -> " + std::string(title) + ": " + h.text); break;
        case Item::alpha1: wavelength_echo(" -> K-Alpha1 wavelength: ", h.a); break;
        case Item::alpha2: wavelength_echo(" -> K-Alpha2 wavelength: ", h.a); break;
        case Item::ratio: wavelength_echo(" -> Ratio K-Alpha2/K-Alpha1: ", h.a); break;
        case Item::range: Write_Listing(" -> Data angle range: " + f10_5(h.a) + f10_5(h.b)); break;
        case Item::first: Write_Listing(" -> Initial angle: " + f10_5(h.a)); break;
        case Item::last: Write_Listing(" -> Final   angle: " + f10_5(h.a)); break;
        case Item::step:
            Write_Listing(" -> Scan step size: " + Tessera::fmt_F(h.a, 10, 6));
            // The step item may carry a point count too; 0 means it has none, and no line is
            // written for it.
            if (h.count > 0) Write_Listing(" -> No. of points: " + Tessera::fmt_I(h.count, 5));
            break;
        case Item::points: Write_Listing(" -> No. of points: " + Tessera::fmt_I(h.count, 5)); break;
        }
    }
}

// The points and variances of the library's record.
void copy_points(Engine_State& st, int k, const TSML_Diffraction_Patterns::Diffraction_Pattern& pat) {
    const int n = pat.npts;
    // The count is checked before copying, because copy_n itself has no bound on the column it
    // writes to.
    Check_Point_Count(st, n);
    std::copy_n(pat.y.begin(), n, &st.Dyn.Y(1, k));
    // The record's sigma member goes into VAR unchanged: it holds variances here, so no squaring
    // is wanted.
    std::copy_n(pat.sigma.begin(), n, &st.Dyn.VAR(1, k));
    st.Pat.NPTS(k) = n;
}

} // namespace

// Data_File_Path has already turned a blank extension into ".dat" when the file was opened through
// Read_Pattern_Data, so that is what is looked up here.
void Read_Panalytical_Data(Engine_State& st, int k) {
    const std::string ext = st.Pat.Dat_Ext(k).trimmed();
    Write_Listing("      Data from PANalytical formats");
    Write_Listing("      Extension:  " + Padded(ext, 6));
    using Layout = TSML_Diffraction_Patterns::Panalytical_Layout;
    switch (TSML_Diffraction_Patterns::Panalytical_Layout_Of(ext)) {
    case Layout::csv: Read_Csv_Data(st, k); break;
    case Layout::udf: Read_Udf_Data(st, k); break;
    case Layout::jcp: Read_Jcp_Data(st, k); break;
    case Layout::xrdml: Read_Xrdml_Data(st, k); break;
    // An extension the library does not know is reported as a data file error and no reader runs.
    case Layout::none:
        Data_File_Error(st, "Extension \"" + ext + "\" of no PANalytical layout");
    }
}

void Read_Csv_Data(Engine_State& st, int k) {
    namespace dp = TSML_Diffraction_Patterns;
    using Item = dp::Export_Heading_Line::Item;
    auto& p = st.Pat;
    Write_Listing("");
    Write_Listing(" => Reading a profile DATA file in format: Philips_Xcelerator (csv)");
    // Taken before Rest_Of_Data_File, so that a refusal is counted from the line where the
    // library's text begins.
    const int before = p.Data_Line_Count;
    std::istringstream in(Rest_Of_Data_File(st));
    dp::Diffraction_Pattern pat;
    dp::Export_Reading reading;
    dp::Read_Pattern_Csv(in, pat, &reading);
    // The heading is listed before the refusal check, so what was read of it is shown even for a
    // file that is then refused.
    list_heading(reading, "Title of data file");
    Library_Pattern_Refusal(st, before);
    copy_points(st, k, pat);
    std::copy_n(pat.x.begin(), pat.npts, &st.Dyn.TXV(1, k));
    // The control file's range and step stand where the heading gives none.
    for (const auto& h : reading.heading) {
        // If the heading repeats an item, the last one stands.
        if (h.item == Item::range) {
            p.THMIN(k) = h.a;
            p.THMAX(k) = h.b;
        } else if (h.item == Item::step) {
            p.STEP(k) = h.a;
        }
    }
    // Read_Pattern_Data sets this to 1 on entry; it has to go back to 0 because the abscissae were
    // copied as read and need not be evenly spaced.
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
    Library_Pattern_Refusal(st, before);
    copy_points(st, k, pat);
    p.THMIN(k) = pat.xmin;
    p.STEP(k) = pat.step;
    // The end is worked out from the start, the step and the count so that the three agree: from
    // 10 with step 0.02 and 4501 points, 10 + 4500 * 0.02 = 100.
    p.THMAX(k) = p.THMIN(k) + static_cast<float>(pat.npts - 1) * p.STEP(k);
    p.Const_Step(k) = 1;
    // Comes last, once the point count, start and step of this pattern are in place.
    Set_Step_Abscissae(st, k);
}

void Read_Jcp_Data(Engine_State& st, int k) {
    namespace dp = TSML_Diffraction_Patterns;
    using Item = dp::Export_Heading_Line::Item;
    auto& p = st.Pat;
    Write_Listing("");
    Write_Listing(" => Reading a profile DATA file in format: PANalytical-JCP");
    const int before = p.Data_Line_Count;
    std::istringstream in(Rest_Of_Data_File(st));
    dp::Diffraction_Pattern pat;
    dp::Export_Reading reading;
    dp::Read_Pattern_Jcp(in, pat, &reading);
    list_heading(reading, "Title");
    Library_Pattern_Refusal(st, before);
    copy_points(st, k, pat);
    std::copy_n(pat.x.begin(), pat.npts, &st.Dyn.TXV(1, k));
    // The control file's range stands where the heading gives none.
    for (const auto& h : reading.heading) {
        // Start and end are separate items here, unlike the single range item of CSV, so a heading
        // may replace one and leave the other.
        if (h.item == Item::first) p.THMIN(k) = h.a;
        if (h.item == Item::last) p.THMAX(k) = h.a;
        if (h.item == Item::step) p.STEP(k) = h.a;
    }
    p.Const_Step(k) = 0;
}

// No heading record is asked for, so nothing of the heading is listed.
void Read_Xrdml_Data(Engine_State& st, int k) {
    auto& p = st.Pat;
    const int before = p.Data_Line_Count;
    std::istringstream in(Rest_Of_Data_File(st));
    TSML_Diffraction_Patterns::Diffraction_Pattern pat;
    TSML_Diffraction_Patterns::Read_Pattern_Xrdml(in, pat);
    Library_Pattern_Refusal(st, before);
    copy_points(st, k, pat);
    p.THMIN(k) = pat.xmin;
    // The end is taken from the record, not worked out from the step as for UDF.
    p.THMAX(k) = pat.xmax;
    p.STEP(k) = pat.step;
    p.Const_Step(k) = 1;
    Set_Step_Abscissae(st, k);
}

} // namespace refine

// The numor panel's read-out of the current numor and frame, the hand-over of orientation and detector
// geometry to the geometry module, and the UB-matrix text of the paste dialog.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "maps/detector_geometry.hpp"
#include "math/fortran_format.hpp"
#include "math/number_fields.hpp"
#include "numors/orientation.hpp"
#include "plot/detector/detector_state.hpp"

namespace quintaro::detector {

// Starts from the header's angles and puts the recorded value of this frame in place of each angle
// the scan moves, with the header angle passed to at_or as the alternative. Numor_Info feeds the
// result to Angles_Text, which keeps this order.
std::array<float, 4> Frame_Angles(const TSML_Numors::Numor_SXTAL_Type& n, int frame) {
    // header order phi, chi, omega, gamma; shown gamma, omega, chi, phi
    std::array<float, 4> a{n.Angles[3], n.Angles[2], n.Angles[1], n.Angles[0]};
    const auto& p = n.Point_Params;
    const std::string scan = n.Scan_Type.trimmed();
    // What row 4 of Point_Params means depends on the scan: omega in an omega scan, phi in a phi
    // scan, gamma in a q-scan, where rows 5 to 7 go on with omega, chi and phi. Any other scan
    // keeps the header's four angles.
    if (scan == "omega") a[1] = p.at_or(4, frame, a[1]);
    else if (scan == "phi") a[3] = p.at_or(4, frame, a[3]);
    else if (scan == "q-scan")
        for (int k = 0; k < 4; ++k) a[static_cast<std::size_t>(k)] = p.at_or(4 + k, frame, a[static_cast<std::size_t>(k)]);
    return a;
}

std::string Angles_Text(const std::array<float, 4>& a) {
    std::string t;
    for (float v : a) t += Tessera::fmt_F(v, 12, 4);
    return t;
}

std::string Reflection_Text(const TSML_Numors::Numor_SXTAL_Type& n) {
    std::string t;
    if (n.Scan_Type.trimmed() == "q-scan") {
        t = " => Q-scan: (";
        for (float v : n.Hkl_Min) t += Tessera::fmt_F(v, 5, 1);
        t += ") --> (";
        for (float v : n.Hkl_Max) t += Tessera::fmt_F(v, 5, 1);
        return t + ")";
    }
    t = " ===> hkl: (";
    // A value that is not finite shows as 0, and the clamp keeps the rest within what llround can
    // return; 2.6 is shown as 3.
    for (float v : n.Hkl_Min) t += Tessera::fmt_I(std::isfinite(v) ? std::llround(std::clamp(v, -1e9f, 1e9f)) : 0, 4);
    return t + ")";
}

Numor_Panel Numor_Info(const Detector_State& s) {
    Numor_Panel p;
    const auto* n = s.current();
    if (!n) return p;
    p.header = n->Header.trimmed();
    p.title = n->Title.trimmed();
    p.reflection = Reflection_Text(*n);
    p.angles = Angles_Text(Frame_Angles(*n, s.Current_Frame));
    // The smaller of the header's frame count and the columns of counts held, so the panel offers
    // no frame without data.
    p.frames = std::min(n->N_Frames, n->Counts.cols);
    p.wavelength = n->Wavelength;
    p.scan_type = n->Scan_Type.trimmed();
    return p;
}

// Does nothing, and reports success, until both an instrument and a current numor are there.
// Build_Recip_Grid reads the matrices and the geometry set here, so this has to run first.
Outcome Apply_Numor_Geometry(const Detector_State& s) {
    const auto* n = s.current();
    if (!s.Instrument_Selected || !n) return {};
    TSML_Numors::Mat3 ub{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            ub[i][j] = s.User_UB_Set ? s.User_UB[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]
                                     : n->UB[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
    // The error record is shared by the module. Clearing it first makes the flag tested below
    // belong to this call, and it is cleared again once the message is copied.
    TSML_Numors::Reset_Numor_Error();
    TSML_Numors::Set_Current_UB(n->Wavelength, ub);
    Outcome out;
    if (TSML_Numors::Err_Numors.Err_Flag) {
        out = {false, TSML_Numors::Err_Numors.message()};
        TSML_Numors::Reset_Numor_Error();
    }
    if (s.Load_Instrument_Settings) {
        TSML_Diffractometer::Set_Detector_Geometry();
    } else {
        const auto g = Builtin_Detector(s.Geometry_Key);
        TSML_Diffractometer::Set_Detector_Geometry(g.distance, g.pitch_h, g.pitch_v, g.pixels_h, g.pixels_v, g.kind);
    }
    return out;
}

// Line ends stand only between rows. Read_UB_Text takes what follows the last line end as row
// three, so a trailing one would leave that row empty.
std::string Format_UB_Text(const Mat3f& ub, std::string_view line_end) {
    std::string t;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) t += line_end;
        for (int j = 0; j < 3; ++j) t += Tessera::fmt_F(ub[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)], 14, 6);
    }
    return t;
}

std::string Initial_UB_Text(const Detector_State& s, std::string_view line_end) {
    if (s.User_UB_Set) return Format_UB_Text(s.User_UB, line_end);
    const auto* n = s.current();
    if (s.Numors_Loaded && n) return Format_UB_Text(n->UB, line_end);
    return "";
}

namespace {
// Three reals in free format (blanks, tabs, commas and carriage returns separate); more are ignored.
bool read_row(std::string_view row, std::array<float, 3>& out) {
    std::string t(row);
    for (auto& c : t)
        if (c == ',' || c == '\t' || c == '\r') c = ' ';
    std::size_t p = 0;
    for (int k = 0; k < 3; ++k) {
        p = t.find_first_not_of(' ', p);
        if (p == std::string::npos) return false;
        // The last word has no blank after it, so find gives npos and min turns that into the end
        // of the text: in "1 2 3" the third word runs from 4 to 5.
        const std::size_t e = std::min(t.find(' ', p), t.size());
        // the one number-word rule: each word whole, a finite float
        if (!TSML_Text_Tools::Read_Number_Field(std::string_view(t).substr(p, e - p), out[static_cast<std::size_t>(k)]))
            return false;
        p = e;
    }
    return true;
}
} // namespace

// Splits at the first and the last line end and takes what lies between as row two. Text without a
// line end fills only row three, so the empty rows one and two make it fail. The state changes
// only on success.
Outcome Read_UB_Text(Detector_State& s, std::string_view text, std::string_view line_end) {
    const std::string_view le = line_end.empty() ? std::string_view("\n") : line_end;
    const auto first = text.find(le), last = text.rfind(le);
    std::string_view rows[3];
    if (first != std::string_view::npos) {
        rows[0] = text.substr(0, first);
        // With a single line end, first equals last and the unsigned length would wrap around; the
        // test leaves row two empty instead.
        rows[1] = first + le.size() <= last ? text.substr(first + le.size(), last - first - le.size()) : std::string_view();
        rows[2] = text.substr(last + le.size());
    } else {
        rows[2] = text;
    }
    Mat3f m{};
    bool all = true;
    for (int i = 0; i < 3; ++i) all = read_row(rows[i], m[static_cast<std::size_t>(i)]) && all;
    // only a whole matrix replaces the user's
    if (!all) return {false, " Error reading the UB-Matrix"};
    s.User_UB = m;
    s.User_UB_Set = true;
    return {};
}

} // namespace quintaro::detector

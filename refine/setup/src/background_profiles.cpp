// The additional background profiles of a pattern: up to ten fixed curves, read point by point onto the
// pattern's points, whose refinable coefficients (global slots 291..300) weigh them into the background.
// A file that does not give every point stops the run, naming the file and the line.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "math/fixed_text.hpp"
#include "math/fortran_read.hpp"
#include "math/regular_file.hpp"
#include "pattern/free_format_files.hpp"
#include "pattern/xysigma_files.hpp"
#include "refine/setup/setup_stages.hpp"
#include "refine/state/slot_names.hpp"
#include "report_lines.hpp"

namespace refine {

namespace {

using report::listing;
using report::listing_f;

[[noreturn]] void stop(Engine_State& st, const std::string& screen, const std::string& box) {
    Write_Message_Line(st.Msg, screen);
    Stop_Warning_Message(st.Msg, box, 1);
    throw Fatal_Stop(box);
}

// The table holds every pattern of the run: it grows when a pattern needs more points or profiles than
// an earlier one, and each allocation adds to the memory count.
void size_table(Engine_State& st, int npts, int nprof) {
    auto& B = st.Pat.Bkg_Profiles;
    const int np = std::max(st.Pat.NPTS.extent(1), 1);
    if (B.allocated() && B.extent(1) >= npts && B.extent(2) >= nprof && B.extent(3) >= np) return;
    const int e1 = std::max(npts, B.allocated() ? B.extent(1) : 0);
    const int e2 = std::max(nprof, B.allocated() ? B.extent(2) : 0);
    Array<float, 3> grown;
    grown.allocate({e1, e2, np});
    if (B.allocated())
        for (int k = 1; k <= std::min(np, B.extent(3)); ++k)
            for (int j = 1; j <= B.extent(2); ++j)
                for (int i = 1; i <= B.extent(1); ++i) grown(i, j, k) = B(i, j, k);
    B = std::move(grown);
    st.Memory_Count += 4LL * e1 * e2 * np;
}

std::string Background_Profile_File(const Engine_State& st, int k, int j) {
    const std::string code = Tessera::trim_both(st.Pat.BGPROF_CODE(j, k).text);
    if (!code.empty()) return code + ".bac";
    // The profile number with all its digits, so that a tenth profile has a name of its own.
    return Tessera::trim(st.Pat.Dat_File(k).text) + "_" + std::to_string(j) + ".bac";
}

// An X-Y file (the pattern's Ins 10): read by the one reader of the format, its intensities the profile's
// points in order; fewer points than the pattern has is refused at the file's last line.
void xy_profile(Engine_State& st, std::istream& in, const std::string& name, int npts, int j, int k) {
    namespace dp = TSML_Diffraction_Patterns;
    dp::Diffraction_Pattern pat;
    dp::XYSigma_Reading reading;
    reading.file_name = name;
    reading.ycalc = false;
    dp::Read_Pattern_XYSigma(in, pat, false, nullptr, &reading);
    for (const auto& l : reading.listing) // the heading is the data file's business; what was made of it is not
        if (l.note) {
            listing(l.text);
            Write_Message_Line(st.Msg, l.text);
        }
    if (dp::Err_Pattern.Err_Flag) {
        const int at = dp::Err_Pattern_Place.line;
        const std::string why = Tessera::trim_both(dp::Err_Pattern.Err_Text.view());
        dp::Reset_Pattern_Error();
        report::file_line_stop(st, why, "background", name, at);
    }
    if (pat.npts < npts) {
        in.clear();
        in.seekg(0);
        int lines = 0;
        for (std::string l; std::getline(in, l);) ++lines;
        report::file_line_stop(st, std::to_string(pat.npts) + " points where the pattern has " + std::to_string(npts),
                               "background", name, lines);
    }
    auto& B = st.Pat.Bkg_Profiles;
    for (int i = 1; i <= npts; ++i) B(i, j, k) = pat.y[std::size_t(i - 1)];
}

// Any other pattern: a title line, then the points in free format over as many lines as they take.
void free_profile(Engine_State& st, std::istream& in, const std::string& name, int npts, int j, int k) {
    std::string line;
    std::getline(in, line);
    int at = 1;
    std::vector<float> v(std::size_t(npts), 0.0f);
    const auto fault = TSML_Diffraction_Patterns::Read_Free_Value_Lines(
        [&](std::string& rec) {
            if (!std::getline(in, rec)) return false;
            ++at;
            return true;
        },
        v.data(), npts);
    if (fault != TSML_Diffraction_Patterns::Free_Values_Fault::None)
        report::file_line_stop(st, TSML_Diffraction_Patterns::Free_Values_Message(fault, "background points"),
                               "background", name, at);
    auto& B = st.Pat.Bkg_Profiles;
    for (int i = 1; i <= npts; ++i) B(i, j, k) = v[std::size_t(i - 1)];
}

} // namespace

void Read_Background_Profiles(Engine_State& st, Setup_Context&, int k) {
    auto& P = st.Pat;
    if (!(P.Glb_More(k) == 2 || P.Glb_More(k) == 3)) return;
    const int nprof = std::clamp(P.N_BGPROF(k), 0, 10), npts = std::max(P.NPTS(k), 0);
    size_table(st, npts, nprof);
    auto& B = P.Bkg_Profiles;
    for (int j = 1; j <= nprof; ++j) {
        const std::string name = Background_Profile_File(st, k, j);
        std::ifstream in;
        if (std::string why; !Tessera::open_input_file(name, in, why)) {
            // a folder, a named pipe or a device in the file's place is named as what it is
            const std::string kind = Tessera::present_file_problem(name);
            const std::string more = kind.empty() ? std::string() : " (" + kind + ")";
            stop(st, " Error opening the file: " + name + more, " Error opening additional background file: " + name + more);
        }
        for (int i = 1; i <= npts; ++i) B(i, j, k) = 0.0f;
        // Every point of the pattern from the file, or the run stops at the line that does not give one.
        if (P.Ins(k) == 10)
            xy_profile(st, in, name, npts, j, k);
        else
            free_profile(st, in, name, npts, j, k);
    }

    listing("");
    listing_f("(A,I2)", {" => Additional background profiles read : ", P.N_BGPROF(k)});
    listing("    Coefficients of the linear combination and codes : ");
    std::vector<Tessera::Format_Value> c, m;
    for (int j = 1; j <= nprof; ++j) {
        c.emplace_back(P.Glb_Par(Glb::Bkg_Profile_Base + j, k));
        m.emplace_back(P.Glb_Mult(Glb::Bkg_Profile_Base + j, k));
    }
    for (const auto& r : Tessera::write_format("(10F12.4)", c).records) listing(r);
    for (const auto& r : Tessera::write_format("(10F12.4)", m).records) listing(r);
    listing("");
    for (int j = 1; j <= nprof; ++j)
        listing("    Background profile #" + std::to_string(j) + " read from file: " + Background_Profile_File(st, k, j));
    listing(" ");
}

} // namespace refine

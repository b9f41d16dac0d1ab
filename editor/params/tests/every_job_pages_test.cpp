// Every parameter page of every shipped job, opened and confirmed without a change, then Save: the
// file written is the job's file byte for byte. The pages are the ones the refinement dialog routes to
// for each pattern and each phase with each of its patterns (the same routing as the window's).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "orvex/further_form.hpp"
#include "orvex/hkl_shift_form.hpp"
#include "orvex/job_files.hpp"
#include "orvex/magnetic_atoms_form.hpp"
#include "orvex/microstructure_form.hpp"
#include "orvex/modes_atoms_form.hpp"
#include "orvex/modulated_atoms_form.hpp"
#include "orvex/param_pages.hpp"
#include "orvex/pattern_pages.hpp"
#include "orvex/refinement_form.hpp"
#include "orvex/refinement_resources.hpp"
#include "orvex/rigid_body_form.hpp"
#include "refine/state/engine_state.hpp"

using namespace orvex;
namespace fs = std::filesystem;

namespace {

// Reads in binary mode and takes characters through stream-buffer iterators, so line endings and
// blanks arrive unchanged and the comparison is truly byte for byte.
std::string bytes_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// OK on the page a route names, nothing touched.
Apply_Result confirm(const Page_Route& r, refine::Engine_State& st) {
    // Pattern pages use only p, phase pages only q, and the profile, microstructure, shift and
    // further pages need both. Each case fills a form from st and hands it straight to the
    // matching Apply, so any change in st comes from that round trip.
    const int q = r.phase, p = r.pattern;
    switch (r.page) {
    case Param_Page::None: return {};
    case Param_Page::Background_Points: return Apply_Background_Points(Fill_Background_Points(st, p), st);
    case Param_Page::Background_Coefficients: return Apply_Background_Coefficients(Fill_Background_Coefficients(st, p), st);
    case Param_Page::Instrument_Parameters: return Apply_Instrument(Fill_Instrument(st, p), st);
    case Param_Page::Micro_Absorption: return Apply_Micro_Absorption(Fill_Micro_Absorption(st, p), st);
    case Param_Page::Atoms_Crystal: return Apply_Crystal_Atoms(Fill_Crystal_Atoms(st, q), st);
    case Param_Page::Atoms_Magnetic: return Apply_Magnetic_Atoms(Fill_Magnetic_Atoms(st, q, Magnetic_Page::Magnetic), st);
    case Param_Page::Atoms_User_Magnetic:
        return Apply_Magnetic_Atoms(Fill_Magnetic_Atoms(st, q, Magnetic_Page::User_Magnetic), st);
    case Param_Page::Atoms_Crystal_Magnetic:
        return Apply_Magnetic_Atoms(Fill_Magnetic_Atoms(st, q, Magnetic_Page::Crystal_Magnetic), st);
    case Param_Page::Atoms_Rigid_Body: return Apply_Rigid_Body(Fill_Rigid_Body(st, q), st);
    case Param_Page::Atoms_Modes: return Apply_Modes_Atoms(Fill_Modes_Atoms(st, q), st);
    case Param_Page::Atoms_Modulated: return Apply_Modulated_Atoms(Fill_Modulated_Atoms(st, q), st);
    case Param_Page::Propagation_Vectors: return Apply_Propagation_Vectors(Fill_Propagation_Vectors(st, q), st);
    case Param_Page::Integrated_Intensities:
    case Param_Page::Profile_Parameters: return Apply_Profile_Page(Fill_Profile_Page(st, q, p), st);
    case Param_Page::Microstructure: return Apply_Microstructure(Fill_Microstructure(st, q, p), st);
    case Param_Page::Hkl_Shifts: return Apply_Hkl_Shifts(Fill_Hkl_Shifts(st, q, p), st);
    case Param_Page::Further_Parameters: return Apply_Further_Parameters(Fill_Further_Parameters(st, q, p), st);
    }
    return {};
}

} // namespace

// Each job runs in its own copy of its directory: load, collect the routes, confirm each page,
// apply the refinement form, save, compare. All steps of a job work on one engine state, so a page
// is filled from what the pages before it stored.
TEST(Every_Job_Pages, OkOnEveryPageThenSaveKeepsTheFile) {
    const fs::path src = TESSERA_SOURCE_DIR;
    std::vector<fs::path> jobs;
    for (const fs::path top : {src / "examples", src / "editor/window/tests/data", src / "editor/main/tests/data"})
        for (const auto& e : fs::recursive_directory_iterator(top))
            if (e.path().extension() == ".pcr") jobs.push_back(e.path());
    // Directory iteration has no fixed order; sorting makes the run order and the scratch numbers
    // repeatable.
    std::sort(jobs.begin(), jobs.end());
    // Keeps the test from passing on an almost empty search.
    ASSERT_GE(jobs.size(), 40u);

    std::string t = (fs::temp_directory_path() / "orvex-every-page-XXXXXX").string();
    // mkdtemp writes the final name over the X's in t, so it needs a mutable buffer.
    const fs::path scratch = ::mkdtemp(t.data());
    int pages = 0, loaded = 0;
    std::vector<std::string> unread;
    for (const fs::path& job : jobs) {
        SCOPED_TRACE(fs::relative(job, src).string());
        // job refers to an element of jobs, so the pointer difference is its index. Numbered
        // directories keep apart jobs that share a file name or a source directory.
        const fs::path dir = scratch / std::to_string(&job - jobs.data());
        fs::create_directories(dir);
        // The neighbouring files come along because a job may read them when it loads.
        for (const auto& e : fs::directory_iterator(job.parent_path()))
            if (e.is_regular_file()) fs::copy_file(e.path(), dir / e.path().filename());
        const fs::path pcr = dir / job.filename();
        // Must be read before the save, which writes to this same path.
        const std::string original = bytes_of(pcr);

        Editor_Session s;
        s.job = (dir / job.stem()).string();
        const File_Result read = Load_Control_File(s);
        if (!read.ok) {
            // Collected instead of failing here; the list is compared with the one expected entry
            // after the loop.
            unread.push_back(job.filename().string() + ": " + read.message);
            continue;
        }
        ++loaded;
        auto& st = *s.st;
        Refinement_Form f = Open_Refinement_Params(st);
        std::vector<Page_Route> routes;
        // Relies on the current pattern, phase and chosen pattern already set in f, which it
        // captures by reference. A route found before is dropped, so a page reached by several
        // buttons is confirmed once.
        const auto route = [&](int button) {
            const Page_Route r = Route_Button(f, st, button);
            if (r.page != Param_Page::None && std::find(routes.begin(), routes.end(), r) == routes.end()) routes.push_back(r);
        };
        for (int p = 1; p <= st.Ctl.Num_Patterns && p <= int(f.patterns.size()); ++p) {
            f.current_pattern = p;
            for (int b : {Button_Pat_Background, Button_Pat_Micro_Absorption, Button_Pat_Instrumental}) route(b);
        }
        for (int q = 1; q <= st.Ctl.NPHASE && q <= int(f.phases.size()); ++q) {
            f.current_phase = q;
            // A reference, because chosen_pattern has to change in f itself for Route_Button to
            // see it.
            auto& h = f.phases[std::size_t(q - 1)];
            for (int k = 1; k <= int(h.pattern_enabled.size()); ++k) {
                // Patterns not enabled for the phase are skipped, except pattern 1 while it is
                // still the chosen one. With enabled = {false, true} and 1 chosen, both patterns
                // are visited; with 2 chosen, only pattern 2 is.
                if (!h.pattern_enabled[std::size_t(k - 1)] && !(k == 1 && h.chosen_pattern == 1)) continue;
                h.chosen_pattern = k;
                for (int b : {Button_Pha_Atoms, Button_Pha_Prop_Vectors, Button_Pha_Profile, Button_Pha_Micro_Structure,
                              Button_Pha_Hkl_Shifts, Button_Pha_Further})
                    route(b);
            }
        }
        for (const Page_Route& r : routes) {
            const Apply_Result a = confirm(r, st);
            EXPECT_FALSE(a.stay_open) << Param_Page_Name(r.page) << " of phase " << r.phase << ", pattern " << r.pattern
                                      << (a.messages.empty() ? "" : ": " + a.messages.front());
            ++pages;
        }
        // f was opened before any page was confirmed, and since then this test has set only its
        // current and chosen selections.
        const Apply_Result whole = Apply_Refinement(f, st);
        EXPECT_FALSE(whole.stay_open) << (whole.messages.empty() ? "" : whole.messages.front());

        // Save as the window does when the user keeps the file's own Aut.
        const bool aut = s.Aut_Switched_On;
        // The flag is off only during the write and is restored before the result is checked.
        if (aut) st.Ctl.AUT_FLAG = false;
        const File_Result w = Save_Control_File(s);
        if (aut) st.Ctl.AUT_FLAG = true;
        ASSERT_TRUE(w.ok) << w.message;
        const std::string saved = bytes_of(pcr);
        if (saved != original) {
            // the first line that differs, for the message
            std::istringstream a(original), b(saved);
            std::string la, lb;
            int line = 0;
            while (true) {
                ++line;
                // Both lines are read before either result is tested, so the streams stay in step.
                // If only the final newline differs, both end together and the number reported is
                // one past the last line.
                const bool ga = static_cast<bool>(std::getline(a, la)), gb = static_cast<bool>(std::getline(b, lb));
                if (!ga || !gb || la != lb) break;
            }
            ADD_FAILURE() << "line " << line << " \"" << la << "\" saved as \"" << lb << "\"";
        }
    }
    // The annealing job reads the intensities a run of lb.pcr makes: not shipped.
    EXPECT_EQ(unread, std::vector<std::string>{"anneal.pcr:  Error reading the profile intensity file: lb.spr"});
    // Together with the single unread entry this accounts for each job found: 40 found means 39
    // loaded.
    EXPECT_EQ(loaded, int(jobs.size()) - 1);
    // An average above three pages per loaded job, so routing that mostly gave None would fail
    // here.
    EXPECT_GT(pages, 3 * loaded);
    // With an error code, a failed clean-up does not throw and so cannot fail the test.
    std::error_code ec;
    fs::remove_all(scratch, ec);
}

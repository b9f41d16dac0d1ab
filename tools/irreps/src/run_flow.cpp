// One Modalist job from its code: the input file chosen and read, the report and block files opened
// beside it, the input set-up and the per-site loop; every stop gives the exit status of the job.
#include "math/suite_version.hpp"
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <iostream>

#include "job_input.hpp"
#include "math/file_names.hpp"
#include "math/output_file.hpp"
#include "math/regular_file.hpp"
#include "math/text_basics.hpp"
#include "math/tolerance.hpp"
#include "site_analysis.hpp"
#include "text_out.hpp"

namespace modalist {

std::string squeeze(std::string_view s) { return rtrim(TSML_Text_Tools::Remove_Blanks(s)); }

namespace {

struct Tolerance_Guard {
    ~Tolerance_Guard() { TSML_Maths::Set_Default_Tolerance(); }
};

int run_job(Modalist_State& st) {
    Read_Job_Input(st);
    if (!st.Kvec_Given) {
        const std::string m = " => Calculation of IRreps omitted ... no KVEC keyword given! ";
        put(st.screen, m);
        put(st.report, m);
        // A file cut short before its KVEC line (or one that never had it) is no job done.
        const std::string e = " => ERROR: no KVEC line in " + trim(st.Input_File_Name) + ": nothing was calculated";
        put(st.screen, e);
        put(st.report, e);
        return 1;
    }
    if (st.Atoms_Given) {
        for (int s = 1; s <= static_cast<int>(st.Sites.size()); ++s) {
            Site_Analysis(st, s);
            if (st.Site_Broken) {
                // The permutation is wrong for this site: nothing of it may reach the block file.
                const std::string m = " => Site " + std::to_string(s) + " skipped";
                put(st.report, m);
                put(st.cv, m);
                put(st.screen, m);
                ++st.Skipped_Sites;
                continue;
            }
            Decompose_Representation(st);
            if (st.Long_Output) General_Information(st, s);
            Site_Basis_Functions(st, s);
        }
    } else {
        const std::string m = st.Too_Many_Sites ? " => Calculation of basis functions omitted ... too many atoms given! "
                                                : " => Calculation of basis functions omitted ... no ATOM keywords given! ";
        put(st.screen, m);
        put(st.report, m);
    }
    // A failed output is named by the caller; the normal end is announced once the files are in place.
    if (std::string why; !Tessera::flush_output(*st.report, why) || !Tessera::flush_output(*st.cv, why)) return 1;
    return st.Skipped_Sites > 0 ? 2 : 0;
}

} // namespace

int Run_Modalist(const std::string& code_in, std::ostream& screen) {
    Tolerance_Guard restore;
    Modalist_State st;
    st.screen = &screen;
    put(&screen, "  ");
    put(&screen, "  ");
    put(&screen, "");
    put(&screen, "   +++++++++++++++++++++++++++++++++++++++++++++++++++");
    put(&screen, "   +++ PROGRAM:Modalist (Version " TESSERA_SUITE_VERSION ")  +++");
    put(&screen, "   +++                  (XWV- QNF)                 +++");
    put(&screen, "   +++++++++++++++++++++++++++++++++++++++++++++++++++");
    put(&screen, "");
    put(&screen, "  ");
    std::string code = trim(code_in.substr(0, 40 < code_in.size() && code_in.find('/') == std::string::npos ? 40 : code_in.size()));
    if (const auto bang = code.find('!'); bang != std::string::npos) code = trim(code.substr(0, bang));
    namespace fs = std::filesystem;
    std::string input;
    // a code ending in ".smb" or ".tsl", or naming a file that exists, names its file and the job is the
    // name without its extension; any other dot is the job's own (lamno3_1.5K reads lamno3_1.5K.tsl or .smb)
    if (const auto typed = TSML_Text_Tools::Typed_Job_Of(code, {".smb", ".tsl"}); !typed.file.empty()) {
        input = typed.file;
        code = typed.job;
    } else if (std::error_code ec; fs::exists(code + ".tsl", ec)) {
        input = code + ".tsl";
    } else {
        input = code + ".smb";
    }
    st.Job_Code = code;
    st.Input_File_Name = input;
    std::string text, why;
    if (code.empty() || !Tessera::read_input_file(input, text, why)) {
        put(&screen, "  => Error opening the input file of code: " + code);
        if (!why.empty()) put(&screen, "  => " + why);
        return 1;
    }
    // The report and the block file are gathered and put in place together at the end: a run stopped on
    // the way leaves both files of an earlier run as they were, and one begun after a kill finishes or
    // clears what that left.
    std::ostringstream rep, cv;
    Tessera::begin_job_results(code);
    Tessera::Result_Set_Scope results;
    // Free format: tabs separate words as blanks do; any line end; a byte-order mark dropped.
    for (std::string l : Tessera::text_lines(std::move(text), true)) {
        if (l.size() > 2530) l.resize(2530);
        const auto b = l.find_first_not_of(" \t");
        st.lines.push_back(b == std::string::npos ? std::string() : l.substr(b));
    }
    st.Report_File_Name = code + ".mdl";
    st.report = &rep;
    st.cv = &cv;
    put(&cv, "   -------------------------------");
    put(&cv, "   Output of Modalist for Corvalin");
    put(&cv, "   -------------------------------");
    put(&cv, "   The group of lines starting with the symbol of space groups and ");
    put(&cv, "   finishing with the last keyword BASI, may be pasted into the PCR file");
    put(&cv, "  ");
    int status = 1;
    try {
        status = run_job(st);
    } catch (const Run_Stop& stop) {
        status = stop.status;
    }
    // A job refused at its input leaves its report with the message; the block file of an earlier run
    // stays. Outputs that could not be written (a full disk, a device in their place) make a failed run.
    if (status == 1) Tessera::discard_results();
    std::string failed;
    if (!Tessera::write_whole_file(st.Report_File_Name, rep.view(), why, false)) {
        put(&screen, " => ERROR: " + Tessera::output_error_message(st.Report_File_Name, why));
        return 1;
    }
    if (status != 1 && !Tessera::write_whole_file(code + ".cv", cv.view(), why, false)) {
        put(&screen, " => ERROR: " + Tessera::output_error_message(code + ".cv", why));
        return 1;
    }
    Tessera::test_stop_point("final");
    if (!Tessera::commit_results(failed, why)) {
        put(&screen, " => ERROR: " + Tessera::write_error_message(failed, why));
        return 1;
    }
    if (status != 1) put(&screen, " => Normal End ... Results in file: " + trim(st.Report_File_Name));
    for (const std::string& l : Tessera::read_only_results_kept()) put(&screen, l);
    return status;
}

} // namespace modalist

// The reading driver and the writer driver of the control file: the first lines (title, comments,
// the NPATT and W_PAT lines), the data-file prompt, then every block in its fixed order, in the stages
// the set-up runs its steps between; the writer writes the same blocks in the same order and puts the
// text beside its target before renaming it over, so a failed write never leaves half a file.
#include "refine/controlfile/control_file.hpp"

#include <istream>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "math/file_names.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "math/output_file.hpp"
#include "math/regular_file.hpp"
#include "math/text_basics.hpp"
#include "refine/codes/param_codes.hpp"
#include "refine/codes/reset.hpp"
#include "refine/controlfile/blocks.hpp"
#include "control_file_internal.hpp"

namespace refine {

namespace {

bool Head_Line(std::size_t taken, const std::string& l) {
    if (taken == 0) return true;
    const std::size_t b = l.find_first_not_of(' ');
    return b == std::string::npos || l[b] != '!' || l.find("!Job") != std::string::npos;
}

} // namespace

std::vector<std::string> Control_File_Head(const std::vector<std::string>& lines, std::size_t count) {
    std::vector<std::string> head;
    for (const std::string& l : lines) {
        if (head.size() >= count) break;
        if (Head_Line(head.size(), l)) head.push_back(l);
    }
    return head;
}

std::vector<std::string> Control_File_Head(std::istream& in, std::size_t count) {
    std::vector<std::string> head;
    for (std::string l; head.size() < count && std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if (Head_Line(head.size(), l)) head.push_back(l);
    }
    return head;
}

using TSML_Text_Tools::FindFMT_Status;

namespace {

constexpr std::string_view Chi2_Comment = "! Current global Chi2 (Bragg contrib.) = ";

void clear_status() {
    FindFMT_Status.Err_Code = 0;
    FindFMT_Status.Mess_Count = 0;
    for (auto& m : FindFMT_Status.Mess_Lines) m.clear();
    FindFMT_Status.Err.reset();
}

// End of file where a data line was due: FindFMT's own code and message.
bool end_of_file(Pcr_Reader& r) {
    FindFMT_Status.Err_Code = -1;
    FindFMT_Status.Mess_Count = 0;
    FindFMT_Status.Line_Count = r.src.line_count();
    FindFMT_Status.add_message(" => End of file reached reading " +
                               (r.src.name().empty() ? std::string("the control file") : r.src.name()) +
                               " after line " + std::to_string(r.src.line_count()));
    FindFMT_Status.Err.set("FindFMT: End of file !");
    return false;
}

// The NPATT line: the count from columns 6 to 14, the pattern flags from column 15 on; the W_PAT line.
bool read_npatt_lines(Pcr_Reader& r, const std::string& line) {
    Engine_State& st = r.st;
    const int at = r.src.line_count();
    const std::string padded = line + std::string(16, ' ');
    if (line.find('\t') != std::string::npos)
        return r.fail({" The NPATT line holds a tab: its columns are fixed (the number of patterns in columns 6 to 14,"
                       " the pattern flags from column 15); write blanks",
                       Pcr_Reader::at_line(at)});
    if (padded[13] != ' ' && padded[14] != ' ')
        return r.fail({" The number of patterns on the NPATT line runs into column 15, where the pattern flags begin",
                       Pcr_Reader::at_line(at)});
    int count = 0;
    if (!Tessera::read_list(std::string_view(padded).substr(5, 9), {&count}).ok())
        return r.fail({" Error reading the number of patterns on the NPATT line", Pcr_Reader::at_line(at)});
    // Flags written before column 15 are read from after the count: passed over, every pattern would be
    // refined, an excluded one too.
    std::size_t flags_from = 14;
    if (int more = 0; Tessera::read_list(std::string_view(padded).substr(5, 9), {&count, &more}).ok()) {
        const std::size_t b = padded.find_first_not_of(' ', 5);
        flags_from = padded.find(' ', b);
    }
    if (count > st.Dims.NPATT)
        return r.fail({" Too many patterns (" + std::to_string(count) + "), maximum " + std::to_string(st.Dims.NPATT),
                       Pcr_Reader::at_line(at)});
    if (count < 1)
        return r.fail({" Invalid number of patterns (" + std::to_string(count) + "), minimum 1", Pcr_Reader::at_line(at)});
    st.Ctl.Num_Patterns = count;
    constexpr int unread = -999999;
    std::vector<int> flags(static_cast<std::size_t>(count), unread);
    std::vector<Tessera::Read_Target> t;
    for (auto& f : flags) t.emplace_back(&f);
    const auto fr = Tessera::read_list(std::string_view(padded).substr(flags_from), t);
    if (fr.iostat > 0)
        return r.fail({" Error reading the pattern flags on the NPATT line (integers, 0 or 1)", Pcr_Reader::at_line(at)});
    // No flags: every pattern refined. Some of them only: the others are not guessed.
    const auto given = std::count_if(flags.begin(), flags.end(), [](int f) { return f != unread; });
    if (!fr.ok() && given > 0)
        return r.fail({" The NPATT line gives " + std::to_string(given) + " of the " + std::to_string(count) +
                           " pattern flags",
                       Pcr_Reader::at_line(at)});
    if (!fr.ok()) flags.assign(flags.size(), 1);
    for (int n = 1; n <= count; ++n) st.Pat.Patt_Flag(n) = flags[static_cast<std::size_t>(n - 1)];

    std::string wl;
    if (!r.text_line(wl)) return end_of_file(r);
    std::vector<float> w(static_cast<std::size_t>(count), 1.0f);
    t.clear();
    for (auto& x : w) t.emplace_back(&x);
    const std::string wp = wl + " ";
    const auto wr = Tessera::read_list(std::string_view(wp).substr(std::min<std::size_t>(5, wp.size())), t);
    if (wr.iostat > 0)
        return r.fail({" Error reading the weights of the patterns on the W_PAT line (real numbers)",
                       Pcr_Reader::at_line(r.src.line_count())});
    if (!wr.ok()) w.assign(w.size(), 1.0f);
    for (int n = 1; n <= count; ++n) st.Pat.W_PAT(n) = w[static_cast<std::size_t>(n - 1)];
    st.Ctl.SINGLE_FORM = false;
    return true;
}

// The weights of the refined patterns add up to 1; a sum that is not positive leaves them as read.
void normalise_weights(Engine_State& st) {
    float sum = 0.0f;
    for (int n = 1; n <= st.Ctl.Num_Patterns; ++n)
        if (st.Pat.Patt_Flag(n) != 0) sum += st.Pat.W_PAT(n);
    if (!(sum > 0.0f)) {
        Write_Message_Line(st.Msg, " Warning: the weights of the refined patterns add up to zero; they are kept as read");
        return;
    }
    for (int n = 1; n <= st.Ctl.Num_Patterns; ++n) st.Pat.W_PAT(n) /= sum;
}

// The data-file name of the single-pattern form: the command line's, or asked for.
void settle_single_data_file(Engine_State& st) {
    auto& P = st.Pat;
    if (!P.Dat_File(1).blank() || st.Dims.Profile == Build_Profile::Editor) return;
    Write_Message_Line(st.Msg, "==> Give the name of data file (yy for yy.dat)  ");
    Write_Message_Line(st.Msg, "                           (yy.uxd, or yy.acq)  ");
    Write_Message_Line(st.Msg, "                 (<cr> =" + Job_Code(P).trimmed() + "): ");
    const std::string answer = Tessera::trim(Tessera::adjustl(Read_Answer_Line(st.Msg)));
    if (answer.empty()) {
        P.Dat_File(1) = Job_Code(P);
        P.Dat_Ext(1) = "";
        return;
    }
    Split_Name s = Split_File_Name(answer);
    P.Dat_File(1) = s.name;
    P.Dat_Ext(1) = s.ext;
}

// The background sign and the limits of the background points and excluded regions of pattern n,
// checked against the pattern's header line.
bool check_background_counts(Pcr_Reader& r, int n) {
    auto& P = r.st.Pat;
    if (P.Nba(n) < 0) {
        P.Nba(n) = P.Nba(n) == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -P.Nba(n);
        P.Nba_Sign(n) = -1;
    } else {
        P.Nba_Sign(n) = 1;
    }
    P.BKG_NOPTS(n) = to_l4((P.Nba(n) == 1 && P.Nba_Sign(n) == 1) ||
                           ((P.Nba(n) == 2 || P.Nba(n) == 3) && P.Nba_Sign(n) == -1));
    const std::size_t k = static_cast<std::size_t>(n);
    const int at = k < r.header_line.size() ? r.header_line[k] : r.src.line_count();
    if (P.Nba(n) > r.st.Dims.IBACP)
        return r.fail({Tessera::format("(A,I4)", {"         Number of backg. points/pattern:", P.Nba(n)}),
                       Tessera::format("(A,I4)", {" Maximum Number of backg. points/pattern:", r.st.Dims.IBACP}),
                       " Too many background points ", Pcr_Reader::at_line(at)});
    if (P.Nex(n) > r.st.Dims.IEXCL)
        return r.fail({Tessera::format("(A,I4)", {"          Number of excl. regions/pattern: ", P.Nex(n)}),
                       Tessera::format("(A,I4)", {"  Maximum number of excl. regions/pattern: ", r.st.Dims.IEXCL}),
                       " Too many excluded regions ", Pcr_Reader::at_line(at)});
    if (P.Nex(n) < 0)
        return r.fail({" Invalid number of excluded regions (" + std::to_string(P.Nex(n)) + "), minimum 0" +
                           " of pattern " + std::to_string(n),
                       Pcr_Reader::at_line(at)});
    return true;
}

} // namespace

Control_File_Reader::Control_File_Reader(Engine_State& st, Line_Source& src) : r_(st, src) {
    clear_status();
    auto& C = st.Ctl;
    C.OPT_FLAG = C.AUT_FLAG = false;
    C.SINGLE_FORM = true;
    C.Num_Patterns = 1;
    C.CHI2_INI = 1.0e8f;
    st.Pat.W_PAT(1) = 1.0f;
    for (int n = 1; n <= st.Dims.NPATT; ++n) st.Pat.Patt_Flag(n) = 1;
}

Control_File_Reader::~Control_File_Reader() = default;

bool Control_File_Reader::Read_First_Lines() {
    Pcr_Reader& r = r_;
    Engine_State& st = r.st;
    auto& C = st.Ctl;

    // First line: the title; print_pcr anywhere in it asks for the listing of every line read.
    std::string l;
    if (!r.src.next(l)) {
        r.fail({"  Error reading the *.PCR at the first line"});
        FindFMT_Status.Err_Code = -2;
        return false;
    }
    C.TITLE = l;
    if (Tessera::index(TSML_Text_Tools::Lower_Case(l), "print_pcr") > 0 && !st.Run.Pcr_Listing_File.empty()) {
        // gathered as the lines are read and written whole once the read ends
        listing_ = std::make_unique<std::ostringstream>();
        r.listing = listing_.get();
    }
    r.echo(l);

    // Comment lines, the Chi2 of the previous run, then the header's first line.
    for (;;) {
        if (!r.text_line(l)) return end_of_file(r);
        std::string a = Tessera::adjustl(l);
        if (!a.empty() && a[0] == '!') {
            if (Tessera::index(a, Chi2_Comment) > 0) {
                float chi2 = C.CHI2_INI;
                const std::string rest = a + " ";
                if (Tessera::read_list(std::string_view(rest).substr(std::min<std::size_t>(41, rest.size())), {&chi2}).ok())
                    C.CHI2_INI = chi2;
            }
            continue;
        }
        if (a.compare(0, 5, "NPATT") == 0 || a.compare(0, 5, "npatt") == 0) {
            if (!read_npatt_lines(r, a)) return false;
        } else {
            r.unread();
            settle_single_data_file(st);
        }
        break;
    }
    return true;
}

bool Control_File_Reader::Read_Header() {
    // the editor shows and saves the weights as the file gives them
    if (r_.st.Dims.Profile != Build_Profile::Editor) normalise_weights(r_.st);
    if (!Read_Job_Header(r_)) return false;
    return r_.st.Ctl.SINGLE_FORM || Read_File_Names(r_);
}

bool Control_File_Reader::Read_Resolution_Names() { return refine::Read_Resolution_Names(r_); }

bool Control_File_Reader::Check_Background_Counts(int n) { return check_background_counts(r_, n); }

bool Control_File_Reader::Read_Output_Flags() { return refine::Read_Output_Flags(r_); }

bool Control_File_Reader::Read_Patterns_And_Phases() {
    for (int n = 1; n <= r_.st.Ctl.Num_Patterns; ++n)
        if (!Read_Pattern_Conditions(r_, n)) return false;
    return Read_Cycle_And_Ranges(r_) && Read_Pattern_Phase_Blocks(r_);
}

bool Control_File_Reader::Read_Plot_Range() {
    if (!refine::Read_Plot_Range(r_)) return false;
    if (std::string why; !close_listing(why))
        return r_.fail({" => " + Tessera::output_error_message(r_.st.Run.Pcr_Listing_File, why)});
    return true;
}

bool Control_File_Reader::close_listing(std::string& why) {
    r_.listing = nullptr;
    if (!listing_) return true;
    const bool ok = Tessera::write_whole_file(r_.st.Run.Pcr_Listing_File, listing_->view(), why, false);
    listing_.reset();
    return ok;
}

Control_File_Status Control_File_Reader::Result(bool ok) {
    if (std::string why; ok && !close_listing(why)) {
        ok = r_.fail({" => " + Tessera::output_error_message(r_.st.Run.Pcr_Listing_File, why)});
    } else if (!ok && !close_listing(why)) { // the read's own failure first, the listing's after it
        FindFMT_Status.add_message(" => " + Tessera::output_error_message(r_.st.Run.Pcr_Listing_File, why));
    }
    if (!ok && FindFMT_Status.Err_Code == 0) FindFMT_Status.Err_Code = 100;
    if (FindFMT_Status.Err_Code == 0) FindFMT_Status.Line_Count = r_.src.line_count();
    Control_File_Status out;
    out.code = FindFMT_Status.Err_Code;
    out.line = FindFMT_Status.Line_Count;
    if (out.code != 0) {
        const int n = std::min<int>(FindFMT_Status.Mess_Count, static_cast<int>(FindFMT_Status.Mess_Lines.size()));
        for (int i = 0; i < n; ++i) out.message.push_back(FindFMT_Status.Mess_Lines[static_cast<std::size_t>(i)].text);
        out.reason = FindFMT_Status.Err.message();
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------
// Writing.

bool Aut_Forced_Off(const Engine_State& st) {
    for (int p = 1; p <= st.Ctl.NPHASE; ++p) {
        if (st.Ph.Jbt(p) != 2) continue;
        for (int n = 1; n <= st.Ctl.Num_Patterns; ++n)
            if (st.PP.Irf(p, n) == 0) return true;
    }
    return false;
}

namespace {

// The values the writer changes before any block is written.
void prepare_for_writing(Engine_State& st) {
    auto& C = st.Ctl;
    if (C.Codes_Split) Get_Codeword(st);
    if (C.AUT_FLAG && st.Dims.Profile != Build_Profile::Editor && Aut_Forced_Off(st)) C.MAXS = 0;
    if (C.Num_Patterns == 1 && !Comm_Title(C.TITLE.str())) C.SINGLE_FORM = false;
    if (C.NRELL != 0) Restore_Cell_Limits(st);
}

bool atom_block_present(const Engine_State& st, int p) {
    const int jbt = std::abs(st.Ph.Jbt(p));
    return !(jbt == 3 || (jbt == 2 && st.Ph.Nat(p) == 0));
}

} // namespace

namespace {

std::string control_file_text(Engine_State& st) {
    const auto& C = st.Ctl;
    const auto& P = st.Pat;
    Pcr_Writer w(st);
    w.line(C.TITLE.trimmed());
    // The Chi2 of this run; a run without cycles keeps the one it read.
    const float chi2 = st.Rec.Chi2_Global > 0.0f ? st.Rec.Chi2_Global : (C.CHI2_INI < 1.0e8f ? C.CHI2_INI : 0.0f);
    if (chi2 > 0.0f) w.line(Tessera::format("(A,G14.4)", {Chi2_Comment, chi2}));
    const bool single = C.Num_Patterns == 1 && C.SINGLE_FORM;
    if (single)
        w.line("! Files => DAT-file: " + P.Dat_File(1).trimmed() + P.Dat_Ext(1).trimmed() +
               ",  PCR-file: " + Job_Code(P).trimmed());
    Write_Job_Header(w);
    Write_File_Names_And_Flags(w);
    for (int n = 1; n <= C.Num_Patterns; ++n) Write_Pattern_Conditions(w, n);
    Write_Cycle_And_Ranges(w);
    Write_Refined_Count(w);
    if (C.ICRYG == 0)
        for (int n = 1; n <= C.Num_Patterns; ++n)
            if (!P.INT_FLAG(n)) Write_Global_Parameters(w, n);
    for (int p = 1; p <= C.NPHASE; ++p) {
        Write_Phase_Header(w, p);
        Write_Phase_Symmetry(w, p);
        if (atom_block_present(st, p)) Write_Atoms_Block(w, p);
        for (int n = 1; n <= C.Num_Patterns; ++n)
            if (st.PP.Contrib(p, n) != 0) Write_Profile_Block(w, p, n);
        if (st.Ph.Nvk(p) != 0) Write_Propagation_Vectors(w, p);
        if (st.Ph.Dis(p) != 0 || st.Ph.Ang(p) != 0 || st.Ph.Mom(p) != 0) Write_Soft_Constraints(w, p);
    }
    if (C.NRELL != 0) Write_Parameter_Limits(w);
    if (std::abs(C.ICRYG) == 2) Write_MonteCarlo_Block(w);
    if (C.ICRYG == 3) Write_Annealing_Block(w);
    if (C.ICRYG == 4) Write_SX_Calc_Block(w);
    if (C.NLIN >= 1) Write_Linear_Restraints(w);
    Write_Plot_Range(w);
    return w.out;
}

} // namespace

bool Comm_Title(std::string_view title) {
    const std::size_t k = title.find_first_not_of(' ');
    return k != std::string_view::npos && title.substr(k, 4) == "COMM";
}

std::string Control_File_Text(Engine_State& st, One_Pattern_Form form) {
    prepare_for_writing(st);
    const bool held = st.Ctl.SINGLE_FORM;
    if (form == One_Pattern_Form::Kept && st.Ctl.Num_Patterns == 1) st.Ctl.SINGLE_FORM = true;
    std::string text = control_file_text(st);
    st.Ctl.SINGLE_FORM = held;
    return text;
}

namespace {

bool write_failed(Engine_State& st, const std::string& name) {
    FindFMT_Status.Err_Code = 100;
    FindFMT_Status.Mess_Count = 0;
    FindFMT_Status.add_message("Error writing file: " + name);
    FindFMT_Status.Err.set("Error writing file: " + name);
    Write_Message_Line(st.Msg, "Error writing file: " + name + " (the file on disk is left as it was)");
    return false;
}

} // namespace

Control_File_Rewrite Prepare_Control_File(Engine_State& st, const std::string& control_file_path, bool to_new) {
    namespace fs = std::filesystem;
    fs::path target(control_file_path);
    if (st.Ctl.NXT != 1 || to_new) {
        std::string code = Job_Code(st.Pat).trimmed();
        if (code.empty()) code = target.stem().string();
        target = target.parent_path() / (code + ".new");
    }
    return {control_file_path, target.string(), Control_File_Text(st), nullptr};
}

namespace {

std::optional<std::string> file_text(const std::string& path) {
    std::string text;
    if (!Tessera::read_regular_file(path, text)) return std::nullopt;
    return text;
}

// Why a run's control file may not be replaced: changed on disk since the run read it, or made
// read-only by its user (the rename would replace it all the same); empty when it may.
std::string keep_reason(const Engine_State& st, const std::string& path, const std::optional<std::string>& disk) {
    if (!disk || *disk != *st.Run.Control_File_Read) return "was changed during the run";
    if (Tessera::read_only_file(path)) return "is read-only";
    return {};
}

} // namespace

namespace {

// What the rewrite writes where: its target, or the job's ".new" file when a run's control file may
// not be replaced (why then says so).
struct Resolved_Rewrite {
    std::string target, text, why;
};

Resolved_Rewrite Resolve(const Engine_State& st, const Control_File_Rewrite& rewrite) {
    Resolved_Rewrite r{rewrite.target, rewrite.text, {}};
    std::optional<std::string> old = file_text(rewrite.source);
    // The rewrite of a run in place: the user's file is left when it changed or is read-only, and the
    // results go to the job's ".new" file, from the text that was read.
    if (st.Run.Control_File_Read && r.target == rewrite.source) {
        if (r.why = keep_reason(st, rewrite.source, old); !r.why.empty()) {
            std::string code = Job_Code(st.Pat).trimmed();
            const std::filesystem::path source(rewrite.source);
            if (code.empty()) code = source.stem().string();
            r.target = (source.parent_path() / (code + ".new")).string();
            old = st.Run.Control_File_Read;
        }
    }
    if (old) r.text = Keep_Body_Comments(*old, Keep_Title_Comments(*old, r.text));
    return r;
}

} // namespace

int Non_Finite_Value_Line(std::string_view text) {
    // The title and the comments are the user's words, kept in place so that the lines keep their numbers.
    std::vector<std::string> lines = Tessera::text_lines(std::string(text));
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::size_t first = lines[k].find_first_not_of(' ');
        if (k == 0 || first == std::string::npos || lines[k][first] == '!') lines[k].clear();
    }
    return int(Tessera::first_line_with_non_finite(lines));
}

void Stage_Control_File(const Engine_State& st, Control_File_Rewrite& rewrite) {
    rewrite.staged.reset();
    const Resolved_Rewrite r = Resolve(st, rewrite);
    // A failure here is left for the commit to meet and report.
    if (std::string why; Tessera::replace_by_rename(r.target))
        rewrite.staged = Tessera::Staged_File::begin(r.target, r.text, why);
}

bool Commit_Control_File(Engine_State& st, const Control_File_Rewrite& rewrite, std::string* kept) {
    clear_status();
    if (kept) kept->clear();
    // The flush first: the test of the user's file just below is then the last step before the rename,
    // and an edit made while the temporary went to the disk is not replaced.
    if (rewrite.staged) rewrite.staged->settle();
    const Resolved_Rewrite r = Resolve(st, rewrite);
    if (!r.why.empty()) {
        const std::string line = " => The control file " + rewrite.source + " " + r.why +
                                 ": it is left as it is, and the refined values are written to " + r.target;
        Write_Message_Line(st.Msg, line);
        if (kept) *kept = line;
    }
    // Through a temporary renamed over the target (a link followed), so the target is the old file or the
    // new one; a device or a pipe in its place is written in place, never replaced. A staged file is
    // taken only as it is still to be.
    std::string why;
    if (rewrite.staged && rewrite.staged->path() == r.target && rewrite.staged->text() == r.text) {
        if (!rewrite.staged->finish(why)) return write_failed(st, r.target);
        return true;
    }
    if (rewrite.staged) rewrite.staged->abandon();
    if (!Tessera::write_whole_file(r.target, r.text, why)) return write_failed(st, r.target);
    return true;
}

namespace {

std::vector<std::string_view> text_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view l = text.substr(at, end - at);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        lines.push_back(l);
        at = end + 1;
    }
    return lines;
}

bool comment_line(std::string_view l) { return !l.empty() && l.front() == '!'; }

// The writer's lines that carry values: known by their start, whatever the values; any other line by
// its text without trailing blanks.
std::string_view writer_key(std::string_view l) {
    for (std::string_view start : {std::string_view("! Current global Chi2"), std::string_view("! Files => DAT-file:")})
        if (l.substr(0, start.size()) == start) return start;
    while (!l.empty() && (l.back() == ' ' || l.back() == '\t')) l.remove_suffix(1);
    return l;
}

// Headings the writer puts in a title block in one of its forms: an old file of the other form has
// them too, and they are not the user's.
bool writer_heading(std::string_view key) {
    for (std::string_view h : {std::string_view("!Job Npr Nph Nba Nex Nsc Nor Dum Iwg Ilo Ias Res Ste Nre Cry Uni Cor Opt Aut"),
                               std::string_view("!Job Npr Nba Nex Nsc Nor Iwg Ilo Res Ste Uni Cor Anm Int"),
                               std::string_view("!Nph Dum Ias Nre Cry Opt Aut")})
        if (key == h) return true;
    return false;
}

} // namespace

std::string Keep_Title_Comments(std::string_view old_text, std::string_view new_text) {
    const auto old_lines = text_lines(old_text);
    const auto new_lines = text_lines(new_text);
    if (old_lines.size() < 2 || new_lines.empty()) return std::string(new_text);
    std::size_t new_end = 1;
    while (new_end < new_lines.size() && comment_line(new_lines[new_end])) ++new_end;
    std::vector<std::string_view> writer; // keys of the writer's comment lines in the new title block
    for (std::size_t i = 1; i < new_end; ++i) writer.push_back(writer_key(new_lines[i]));
    auto written = [&](std::string_view l) {
        const std::string_view k = writer_key(l);
        return k == "! Current global Chi2" || k == "! Files => DAT-file:" || writer_heading(k) ||
               std::find(writer.begin(), writer.end(), k) != writer.end();
    };
    // The user's lines, each after the writer's line it followed in the old file (none: after the title).
    std::vector<std::pair<std::string_view, std::string_view>> kept; // (anchor key, line)
    std::string_view anchor;
    bool any = false;
    for (std::size_t i = 1; i < old_lines.size() && comment_line(old_lines[i]); ++i) {
        if (written(old_lines[i])) {
            anchor = writer_key(old_lines[i]);
        } else {
            kept.emplace_back(anchor, old_lines[i]);
            any = true;
        }
    }
    if (!any) return std::string(new_text);
    std::string out;
    auto put = [&](std::string_view l) {
        out.append(l);
        out.push_back('\n');
    };
    auto put_after = [&](std::string_view key) {
        for (auto& [a, l] : kept)
            if (!l.empty() && a == key) {
                put(l);
                l = {};
            }
    };
    put(new_lines[0]);
    put_after({});
    for (std::size_t i = 1; i < new_end; ++i) {
        put(new_lines[i]);
        put_after(writer_key(new_lines[i]));
    }
    for (auto& [a, l] : kept) // after a writer's line this text no longer has: at the block's end
        if (!l.empty()) put(l);
    // The rest as written, with its own line ends.
    std::size_t at = 0;
    for (std::size_t i = 0; i < new_end && at < new_text.size(); ++i) {
        const std::size_t end = new_text.find('\n', at);
        at = end == std::string_view::npos ? new_text.size() : end + 1;
    }
    out.append(new_text.substr(at));
    return out;
}

namespace {

// A comment line's text with each number as "#" and its blanks as one: a heading whose values changed
// (the R_Bragg of a phase line) is the same heading.
std::string comment_shape(std::string_view l) {
    std::string out;
    bool blank = false;
    for (std::size_t i = 0; i < l.size();) {
        const char c = l[i];
        const bool digit = c >= '0' && c <= '9';
        const bool lead = (c == '.' || c == '-' || c == '+') && i + 1 < l.size() && l[i + 1] >= '0' && l[i + 1] <= '9';
        if (digit || lead) {
            std::size_t j = i + 1;
            while (j < l.size() && ((l[j] >= '0' && l[j] <= '9') || l[j] == '.')) ++j;
            if (j < l.size() && (l[j] == 'E' || l[j] == 'e')) {
                std::size_t k = j + 1;
                if (k < l.size() && (l[k] == '-' || l[k] == '+')) ++k;
                if (k < l.size() && l[k] >= '0' && l[k] <= '9') {
                    j = k;
                    while (j < l.size() && l[j] >= '0' && l[j] <= '9') ++j;
                }
            }
            if (blank && !out.empty()) out.push_back(' ');
            blank = false;
            out.push_back('#');
            i = j;
        } else if (c == ' ' || c == '\t') {
            blank = true;
            ++i;
        } else {
            if (blank && !out.empty()) out.push_back(' ');
            blank = false;
            out.push_back(c);
            ++i;
        }
    }
    return out;
}

// The words of a shape, the comment mark aside.
std::vector<std::string_view> shape_words(std::string_view shape) {
    std::vector<std::string_view> w;
    while (!shape.empty()) {
        while (!shape.empty() && (shape.front() == ' ' || shape.front() == '!')) shape.remove_prefix(1);
        const std::size_t end = std::min(shape.find(' '), shape.size());
        if (end > 0) w.push_back(shape.substr(0, end));
        shape.remove_prefix(end);
    }
    return w;
}

// A heading another writer spells shorter, longer or with another end ("! Lambda1 ... 2nd-muR" beside
// "... -> Patt# 1", "(Chebychev polynomials)" beside "(Chebychev polynomials, up to 24 coefficients)"):
// one shape the start of the other, the shorter of two words or more, or the same first three words.
bool same_heading(const std::string& a, const std::string& b) {
    if (a == b) return true;
    const auto wa = shape_words(a), wb = shape_words(b);
    const std::size_t n = std::min(wa.size(), wb.size());
    if (n >= 3 && std::equal(wa.begin(), wa.begin() + 3, wb.begin())) return true;
    const std::string& s = a.size() < b.size() ? a : b;
    const std::string& l = a.size() < b.size() ? b : a;
    return n >= 2 && l.compare(0, s.size(), s) == 0;
}

std::size_t title_block_end(const std::vector<std::string_view>& lines) {
    std::size_t i = 1;
    while (i < lines.size() && comment_line(lines[i])) ++i;
    return i;
}

// Where a line stands: after the occurrence occ of the writer's heading shape, and data data lines after
// it (shape empty: before the first one).
struct Comment_Place {
    std::string shape;
    int occ = 0, data = 0;
    bool operator==(const Comment_Place&) const = default;
};

} // namespace

std::string Keep_Body_Comments(std::string_view old_text, std::string_view new_text) {
    const auto old_lines = text_lines(old_text);
    const auto new_lines = text_lines(new_text);
    if (old_lines.size() < 2 || new_lines.empty()) return std::string(new_text);
    const std::size_t ob = title_block_end(old_lines), nb = title_block_end(new_lines);
    std::vector<std::string> shapes; // the writer's comment lines of the new body
    for (std::size_t i = nb; i < new_lines.size(); ++i)
        if (comment_line(new_lines[i])) shapes.push_back(comment_shape(new_lines[i]));
    auto writer_shape = [&](const std::string& shape) -> const std::string* {
        for (const std::string& w : shapes)
            if (same_heading(shape, w)) return &w;
        return nullptr;
    };
    auto user_line = [](std::string_view l) { return comment_line(l) || (!l.empty() && l.front() == '#'); };
    std::vector<std::pair<Comment_Place, std::string_view>> kept;
    Comment_Place at;
    std::vector<std::pair<std::string, int>> seen; // occurrences of each writer shape so far
    // A separator ("!", "!----") is no heading: the writer puts them where another file may not.
    auto heading = [](const std::string& shape) {
        return std::any_of(shape.begin(), shape.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '#'; });
    };
    auto step = [&](std::string_view l, const std::string* w) {
        if (w && !heading(*w)) return;
        if (w) {
            int n = 0;
            for (auto& [sh, count] : seen)
                if (sh == *w) n = ++count;
            if (n == 0) seen.emplace_back(*w, n = 1);
            at = {*w, n, 0};
        } else if (!Tessera::trim(l).empty()) {
            ++at.data;
        }
    };
    for (std::size_t i = ob; i < old_lines.size(); ++i) {
        const std::string_view l = old_lines[i];
        const std::string* w = comment_line(l) ? writer_shape(comment_shape(l)) : nullptr;
        if (user_line(l) && !w) {
            kept.emplace_back(at, l);
            continue;
        }
        step(l, w);
    }
    if (kept.empty()) return std::string(new_text);
    // The places of the new text: before its body, then after each of its lines.
    std::vector<Comment_Place> places{Comment_Place{}};
    at = {};
    seen.clear();
    for (std::size_t i = nb; i < new_lines.size(); ++i) {
        step(new_lines[i], comment_line(new_lines[i]) ? writer_shape(comment_shape(new_lines[i])) : nullptr);
        places.push_back(at);
    }
    // Each kept line at its place, else after the last line of its heading with fewer data lines, else
    // at the end.
    std::vector<std::vector<std::string_view>> after(places.size() + 1);
    for (const auto& [place, line] : kept) {
        std::size_t where = places.size();
        for (std::size_t k = 0; k < places.size(); ++k)
            if (places[k] == place) {
                where = k;
                break;
            }
        if (where == places.size())
            for (std::size_t k = 0; k < places.size(); ++k)
                if (places[k].shape == place.shape && places[k].occ == place.occ && places[k].data <= place.data)
                    where = k;
        after[where].push_back(line);
    }
    std::string out;
    auto put = [&](std::string_view l) {
        out.append(l);
        out.push_back('\n');
    };
    for (std::size_t i = 0; i < nb && i < new_lines.size(); ++i) put(new_lines[i]);
    for (std::string_view l : after[0]) put(l);
    for (std::size_t i = nb; i < new_lines.size(); ++i) {
        put(new_lines[i]);
        for (std::string_view l : after[i - nb + 1]) put(l);
    }
    for (std::string_view l : after.back()) put(l);
    return out;
}

std::vector<std::string> Remove_Stale_Rewrites(const std::string& control_file_path,
                                               const Tessera::Job_Holder& previous,
                                               std::vector<std::string>* completed, std::vector<std::string>* kept) {
    return Tessera::remove_stale_temporaries(std::filesystem::path(control_file_path).replace_extension().string(),
                                             previous, completed, kept);
}

bool Write_Control_File(Engine_State& st, const std::string& control_file_path) {
    return Commit_Control_File(st, Prepare_Control_File(st, control_file_path));
}

} // namespace refine

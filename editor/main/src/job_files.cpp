// The read and write sequences of the control file, the job's file state and the change watch.
#include "orvex/job_files.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

#include "orvex/job_names.hpp"
#include "orvex/sign_conventions.hpp"
#include "refine/codes/param_codes.hpp"
#include "refine/codes/reset.hpp"
#include "refine/codes/symmetry_constraints.hpp"
#include "refine/controlfile/control_file.hpp"
#include "refine/controlfile/pcr_io.hpp"
#include "refine/setup/control_file_setup.hpp"
#include "refine/state/array_allocation.hpp"
#include "math/number_scanning.hpp"
#include "math/output_file.hpp"
#include "math/regular_file.hpp"
#include "math/text_basics.hpp"

namespace orvex {

namespace fs = std::filesystem;

namespace {

// The engine reads the dimensions file and the resolution files of a job from the working folder, as
// the refinement program does when it runs in the job's folder; the folder is restored afterwards.
class Folder_Guard {
public:
    explicit Folder_Guard(const std::string& folder) {
        std::error_code ec;
        saved_ = fs::current_path(ec);
        if (!folder.empty() && !ec) fs::current_path(folder, ec);
        moved_ = !folder.empty() && !ec;
    }
    ~Folder_Guard() {
        std::error_code ec;
        if (moved_) fs::current_path(saved_, ec);
    }
    Folder_Guard(const Folder_Guard&) = delete;
    Folder_Guard& operator=(const Folder_Guard&) = delete;

private:
    fs::path saved_;
    bool moved_ = false;
};

std::string reader_message(const refine::Control_File_Status& read) {
    std::string m;
    for (const auto& l : read.message) {
        const std::string line = Tessera::trim(l);
        if (line.empty()) continue;
        if (!m.empty()) m += '\r';
        m += line;
    }
    if (m.empty()) m = read.reason;
    if (m.empty()) m = " Error reading the PCR file";
    return m;
}

// The agreement the last run wrote into the phase comments ("!  Data for PHASE number:   1  ==> Current
// R_Bragg for Pattern#  1:     5.20"), which the reader skips: a save writes it back as it was.
void keep_r_bragg_comments(refine::Engine_State& st, const std::string& path) {
    // the file was just read as a regular file; the checked read keeps a pipe put in its place since then
    // from holding the editor
    std::string text, why;
    if (!Tessera::read_input_file(path, text, why)) return;
    const std::string phase_key = "Data for PHASE number:", pattern_key = "Current R_Bragg for Pattern#";
    for (const std::string& line : Tessera::text_lines(std::move(text))) {
        if (line.empty() || line[0] != '!') continue;
        const auto a = line.find(phase_key), b = line.find(pattern_key);
        if (a == std::string::npos || b == std::string::npos) continue;
        int p = 0, n = 0;
        float r = 0;
        if (std::sscanf(line.c_str() + a + phase_key.size(), "%d", &p) != 1) continue;
        if (std::sscanf(line.c_str() + b + pattern_key.size(), "%d : %f", &n, &r) != 2) continue;
        auto& rb = st.PP.R_Bragg;
        if (p >= 1 && n >= 1 && p <= rb.extent(1) && n <= rb.extent(2)) rb(p, n) = r;
    }
}

// The read sequence on <job>.pcr; clear_data clears the classic layout's data-file name first.
File_Result read_sequence(Editor_Session& s, bool clear_data) {
    auto& st = *s.st;
    refine::Line_Source src;
    if (!refine::Line_Source::From_File(s.control_file(), src)) {
        s.Model_Valid = false;
        return {false, " => Error opening file: " + s.control_file()};
    }
    std::error_code path_ec;
    const std::string pcr_path = fs::absolute(s.control_file(), path_ec).string();
    Folder_Guard here(Folder_Of(s.control_file()));
    refine::Job_Code(st.Pat) = Name_Of(s.job);
    if (clear_data) st.Pat.Dat_File(1).clear();
    st.Run.Run_Error_Flag = 0;
    st.Run.Run_Error_Text.clear();
    refine::Control_File_Status read;
    try {
        read = refine::Read_Control_File(st, src, 0);
    } catch (const refine::Fatal_Stop& e) {
        s.Model_Valid = false;
        return {false, e.what()};
    }
    if (st.Run.Run_Error_Flag != 0) {
        s.Model_Valid = false;
        return {false, st.Run.Run_Error_Text.trimmed()};
    }
    if (!read.ok()) {
        s.Model_Valid = false;
        return {false, reader_message(read)};
    }
    Nba_To_Editor_Form(st);
    keep_r_bragg_comments(st, pcr_path);
    const auto codes = refine::Set_Param_Codes(st);
    if (!codes.ok) {
        s.Model_Valid = false;
        return {false, codes.lines[0] + '\r' + codes.lines[1]};
    }
    refine::Get_Codeword(st);
    s.Aut_Switched_On = !st.Ctl.AUT_FLAG;
    st.Ctl.AUT_FLAG = true;
    s.Model_Valid = true;
    return {};
}

} // namespace

File_Result Write_Text_File(const std::string& path, const std::string& text) {
    if (std::string why; !Tessera::write_whole_file(path, text, why))
        return {false, "The file " + path + " cannot be written (" + why + ")"};
    return {};
}

File_Stamp Take_Stamp(const std::string& path) {
    struct stat sb{};
    if (::stat(path.c_str(), &sb) != 0 || !S_ISREG(sb.st_mode)) return {};
    File_Stamp f;
    f.exists = true;
    f.size = static_cast<long long>(sb.st_size);
    f.modified_ns = static_cast<long long>(sb.st_mtim.tv_sec) * 1000000000LL + sb.st_mtim.tv_nsec;
    return f;
}

std::unique_ptr<refine::Engine_State> Make_Editor_State() {
    auto st = refine::Make_Engine_State(refine::Refinement_Dims::For_Profile(refine::Build_Profile::Editor));
    refine::Allocate_Refinement_Arrays(*st);
    st->Arrays_Allocated = true;
    refine::Reset_Refinement_State(*st);
    st->Ctl.Num_Patterns = 0;
    st->Ctl.NPHASE = 0;
    st->Ctl.NXT = 1;
    st->Ctl.AUT_FLAG = true;
    return st;
}

Editor_Session::Editor_Session() : st(Make_Editor_State()) {}

void New_Control_File(Editor_Session& s) {
    s.File_Saved = false;
    s.New_File_Flag = true;
    s.job.clear();
    auto& st = *s.st;
    if (!st.Arrays_Allocated) {
        refine::Allocate_Refinement_Arrays(st);
        st.Arrays_Allocated = true;
    }
    refine::Reset_Refinement_State(st);
    st.Pat.Dat_File(1).clear();
    refine::Job_Code(st.Pat).clear();
    st.Ctl.TITLE = "COMM ";
    st.Ctl.SINGLE_FORM = true;
    st.Ctl.NXT = 1;
    st.Ctl.AUT_FLAG = true;
    st.Ctl.Num_Patterns = 0;
    st.Ctl.NPHASE = 0;
    s.Model_Valid = true;
    s.File_Snapshot = {};
    s.baseline.clear();
    s.file_form.clear();
    s.file_text.clear();
}

namespace {

// The whole of a file (ok false: it could not be read).
std::string file_bytes(const std::string& path, bool& ok) {
    std::string text, why;
    ok = Tessera::read_input_file(path, text, why);
    return text;
}

// The writer's text of the job as read, for the changed mark (at the editor's Aut 1, which numbers
// the codes it finds unnumbered), and at the file's own Aut for a save's merge (the codes as the editor
// numbered them: the user edits those). Codes_Renumbered: that numbering is not the file's.
void take_forms(Editor_Session& s) {
    bool read = false;
    s.file_text = file_bytes(s.control_file(), read);
    std::string own;
    if (s.Aut_Switched_On) {
        s.st->Ctl.AUT_FLAG = false;
        Write_Sequence_Text(s, own);
        s.st->Ctl.AUT_FLAG = true;
    }
    Write_Sequence_Text(s, s.baseline);
    s.file_form = s.baseline;
    s.Codes_Renumbered = false;
    if (s.Aut_Switched_On) {
        s.st->Ctl.AUT_FLAG = false;
        Write_Sequence_Text(s, s.file_form);
        s.st->Ctl.AUT_FLAG = true;
        s.Codes_Renumbered = own != s.file_form;
    }
    s.codes_read = refine::Codewords(*s.st);
    if (!read) s.file_form.clear(); // nothing to keep lines of
}

} // namespace

File_Result Load_Control_File(Editor_Session& s) {
    s.File_Saved = false;
    s.New_File_Flag = false;
    s.File_Snapshot = {};
    if (s.job.empty()) return {};
    const File_Stamp now = Take_Stamp(s.control_file());
    if (!now.exists) {
        const std::string missing = s.control_file();
        s.job.clear();
        // a folder, a named pipe or a device in its place is named as what it is
        const std::string kind = Tessera::present_file_problem(missing);
        return {false, "The required input file wasn't found (" + missing + ")" + (kind.empty() ? "" : ": " + kind)};
    }
    s.File_Snapshot = now;
    File_Result r = read_sequence(s, true);
    if (r.ok) take_forms(s);
    return r;
}

File_Result Reload_Control_File(Editor_Session& s) {
    s.File_Saved = false;
    if (s.job.empty()) return {};
    File_Result r = read_sequence(s, false);
    if (r.ok) take_forms(s);
    return r;
}

namespace {

// A file of the one-pattern form under a title without COMM keeps its form while the job has one
// pattern (a run's writer would give it the NPATT header, which its unedited lines do not fit); a title
// made COMM by the user's choice of the classic form keeps it by the writer's own rule.
bool keeps_one_pattern_form(const Editor_Session& s) {
    const auto& C = s.st->Ctl;
    const std::string_view file = s.file_text;
    return C.Num_Patterns == 1 && One_Pattern_Form_Text(file) && !refine::Comm_Title(file.substr(0, file.find('\n'))) &&
           !refine::Comm_Title(C.TITLE.str());
}

} // namespace

File_Result Write_Sequence_Text(Editor_Session& s, std::string& text) {
    text.clear();
    auto& st = *s.st;
    if (!s.Model_Valid)
        return {false, "The model was not read completely: it cannot be saved (open or reload the file first)"};
    if (st.Ctl.Num_Patterns < 1 || st.Ctl.NPHASE < 1)
        return {false, "The job has no pattern or no phase: there is nothing to write"};
    Nba_To_Engine_Form(st);
    Halve_Minus_K_Vectors(st);
    refine::Apply_Symmetry_Constraints(st, false);
    const auto codes = refine::Set_Param_Codes(st);
    if (!codes.ok) {
        refine::Get_Codeword(st);
        Nba_To_Editor_Form(st);
        return {false, codes.lines[0] + '\r' + codes.lines[1]};
    }
    {
        const refine::Pcr_Typed_Digits typed; // the digits typed, not only the field's
        text = refine::Control_File_Text(st, keeps_one_pattern_form(s) ? refine::One_Pattern_Form::Kept
                                                                        : refine::One_Pattern_Form::By_Title);
        // (the writer joins the codes back)
    }
    if (st.Ctl.Codes_Split) refine::Get_Codeword(st);
    Nba_To_Editor_Form(st);
    return {};
}

namespace {

// Lines without their '\n' (a '\r' stays with its line); ended: the text ends with a line end.
std::vector<std::string_view> split_lines(std::string_view t, bool& ended) {
    std::vector<std::string_view> lines;
    ended = t.empty() || t.back() == '\n';
    std::size_t at = 0;
    while (at < t.size()) {
        const std::size_t end = t.find('\n', at);
        if (end == std::string_view::npos) {
            lines.push_back(t.substr(at));
            break;
        }
        lines.push_back(t.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

bool comment(std::string_view l) {
    const std::size_t k = l.find_first_not_of(" \t");
    return k != std::string_view::npos && l[k] == '!';
}

// Where each word of a line starts and ends (blanks, tabs and a '\r' part them).
std::vector<std::string> words(std::string_view l) {
    std::vector<std::string> w;
    for (const auto& [from, to] : TSML_Text_Tools::Word_Spans(l)) w.emplace_back(l.substr(from, to - from));
    return w;
}

// The number of a whole word, and half a unit of its last digit (what its writer rounded away).
bool number_of(const std::string& w, double& v, double& half_unit) {
    if (TSML_Text_Tools::Read_Number_Word(w, v) != TSML_Text_Tools::Number_Word::number) return false;
    const std::size_t e = w.find_first_of("eEdD");
    const std::size_t dot = w.find('.');
    int decimals = 0;
    if (dot != std::string::npos) decimals = int((e == std::string::npos ? w.size() : e) - dot - 1);
    const int exponent = e == std::string::npos ? 0 : std::atoi(w.c_str() + e + 1);
    half_unit = 0.5 * std::pow(10.0, exponent - decimals);
    return true;
}

// A line's words, each with its number when it is one (read once for all the comparisons of a save).
struct Line_Words {
    bool comment = false;
    std::vector<std::string> w;
    std::vector<char> number;
    std::vector<double> value, half_unit;
};

Line_Words words_of(std::string_view l) {
    Line_Words r;
    r.comment = comment(l);
    r.w = words(l);
    r.number.resize(r.w.size());
    r.value.resize(r.w.size());
    r.half_unit.resize(r.w.size());
    for (std::size_t i = 0; i < r.w.size(); ++i) r.number[i] = number_of(r.w[i], r.value[i], r.half_unit[i]);
    return r;
}

std::vector<Line_Words> words_of(const std::vector<std::string_view>& lines) {
    std::vector<Line_Words> r;
    r.reserve(lines.size());
    for (const auto l : lines) r.push_back(words_of(l));
    return r;
}

// The file's line says what the writer's says: the same words, numbers differing by no more than the
// writer's rounding of them (more digits in the file, or another form of the same value).
bool same_values(const Line_Words& a, const Line_Words& b) {
    if (a.w.size() != b.w.size()) return false;
    if (a.comment || b.comment) return a.w == b.w; // the same words
    for (std::size_t i = 0; i < a.w.size(); ++i) {
        if (a.w[i] == b.w[i]) continue;
        if (!a.number[i] || !b.number[i]) return false;
        const double x = a.value[i], y = b.value[i];
        // the writer's rounding, and the single precision the value is held in
        if (!(std::fabs(x - y) <=
              b.half_unit[i] * (1 + 1e-9) + 1.2e-7 * std::max(std::fabs(x), std::fabs(y))))
            return false;
    }
    return true;
}

// Two lines of one form, whatever their numbers: as many words, numbers where the other has numbers
// and the same other words (a line whose numbers the reader or writer set by itself: a code it tied,
// a flag it derived, a value it rounded).
bool same_shape(const Line_Words& a, const Line_Words& b) {
    if (a.comment || b.comment || a.w.size() != b.w.size() || a.w.empty()) return false;
    for (std::size_t i = 0; i < a.w.size(); ++i)
        if (a.number[i] != b.number[i] || (!a.number[i] && a.w[i] != b.w[i])) return false;
    return true;
}

// The same values before a comment the writer puts at the end of the line ("NPATT 2 1 1" and the
// writer's "NPATT 2 1 1 <- Flags for patterns ...").
bool same_before_comment(const Line_Words& file, const Line_Words& writer) {
    if (file.comment || writer.comment || file.w.empty() || writer.w.size() <= file.w.size()) return false;
    const std::string& c = writer.w[file.w.size()];
    if (c.rfind("!", 0) != 0 && c.rfind("<-", 0) != 0) return false;
    Line_Words head = writer;
    head.w.resize(file.w.size());
    return same_values(file, head);
}

// The writer's line that only fills in what a reader takes as given: a comment or numbers all zero.
bool filler(const Line_Words& l) {
    if (l.comment) return true;
    for (std::size_t i = 0; i < l.w.size(); ++i)
        if (!l.number[i] || l.value[i] != 0) return false;
    return true;
}

// The pairs of lines a0..a1 with b0..b1 in order of the highest total score(i, j) (0: no pair), the
// common head and tail of score best taken at once: a_of_b[j] its i (-1 none, left as it is outside
// the ranges).
template <class Score>
void align_ranges(std::size_t a0, std::size_t a1, std::size_t b0, std::size_t b1, Score score, unsigned best,
                  std::vector<long>& a_of_b) {
    while (a0 < a1 && b0 < b1 && score(a0, b0) >= best) a_of_b[b0++] = long(a0++);
    while (a0 < a1 && b0 < b1 && score(a1 - 1, b1 - 1) >= best) a_of_b[--b1] = long(--a1);
    const std::size_t ma = a1 - a0, mb = b1 - b0;
    if (ma == 0 || mb == 0 || ma * mb > 1'000'000) return; // the middle of very long files unmatched
    std::vector<std::vector<unsigned>> sc(ma, std::vector<unsigned>(mb));
    for (std::size_t i = 0; i < ma; ++i)
        for (std::size_t j = 0; j < mb; ++j) sc[i][j] = score(a0 + i, b0 + j);
    std::vector<std::vector<unsigned>> total(ma + 1, std::vector<unsigned>(mb + 1, 0));
    for (std::size_t i = ma; i-- > 0;)
        for (std::size_t j = mb; j-- > 0;)
            total[i][j] =
                std::max({sc[i][j] ? total[i + 1][j + 1] + sc[i][j] : 0u, total[i + 1][j], total[i][j + 1]});
    for (std::size_t i = 0, j = 0; i < ma && j < mb;) {
        if (sc[i][j] && total[i][j] == total[i + 1][j + 1] + sc[i][j]) {
            a_of_b[b0 + j] = long(a0 + i);
            ++i;
            ++j;
        } else if (total[i + 1][j] >= total[i][j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
}

// A longest common subsequence of a and b under same(a[i], b[j]): for each b, its a (-1 none).
template <class Line, class Same>
std::vector<long> align(const std::vector<Line>& a, const std::vector<Line>& b, Same same) {
    std::vector<long> a_of_b(b.size(), -1);
    align_ranges(
        0, a.size(), 0, b.size(), [&](std::size_t i, std::size_t j) { return same(a[i], b[j]) ? 1u : 0u; }, 1,
        a_of_b);
    return a_of_b;
}

// The edited line now (the writer's) with every number the edit left alone (the same word in base, the
// writer's line at the read) as the file wrote it (file_line), right-aligned in the writer's columns
// where it fits; the file's line itself when that is all of it.
std::string merge_words(std::string_view file_line, const Line_Words& o, const Line_Words& b,
                        std::string_view now) {
    const auto spans = TSML_Text_Tools::Word_Spans(now);
    if (o.w.size() != b.w.size() || b.w.size() != spans.size()) return std::string(now);
    std::vector<std::pair<std::size_t, std::string>> put;
    bool all_file = true;
    for (std::size_t k = 0; k < spans.size(); ++k) {
        const std::string_view w = now.substr(spans[k].first, spans[k].second - spans[k].first);
        const bool keep = w == b.w[k] && o.number[k] && b.number[k];
        all_file = all_file && (keep || w == o.w[k]);
        if (keep) put.emplace_back(k, o.w[k]);
    }
    return all_file ? std::string(file_line) : TSML_Text_Tools::Put_Words(now, put);
}

// A file's line that holds several of the writer's lines one after the other (the TOF range on the
// file's cycles line): the file's line and the writer's lines at the read it holds.
struct Joined_Line {
    long file = -1;
    std::vector<long> parts;
};

} // namespace

bool One_Pattern_Form_Text(std::string_view text) {
    bool ended = true;
    const auto lines = split_lines(text, ended);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (comment(lines[i])) continue;
        const std::string l = Tessera::trim(std::string(lines[i]));
        return !(l.size() >= 5 && (l.compare(0, 5, "NPATT") == 0 || l.compare(0, 5, "npatt") == 0));
    }
    return false; // no header: no form to keep
}

std::string Keep_Unedited_Lines(std::string_view old_text, std::string_view baseline,
                                std::string_view new_text, Code_Numbering codes) {
    bool old_ended = true, ended = true;
    const auto o = split_lines(old_text, old_ended);
    const auto b = split_lines(baseline, ended);
    const auto n = split_lines(new_text, ended);
    if (b.empty() || o.empty()) return std::string(new_text);
    // the header's lines of one form are not those of the other, nor in the same order
    const bool form = One_Pattern_Form_Text(old_text);
    if (form != One_Pattern_Form_Text(baseline) || form != One_Pattern_Form_Text(new_text))
        return std::string(new_text);
    const auto ow = words_of(o), bw = words_of(b), nw = words_of(n);
    // the file itself when it says what the writer's text says now: each of the writer's lines is one
    // of the file's with the same values, or a filler (a comment, a zero row) the reader takes as given,
    // and the file has no other line but comments (an edit undone)
    {
        const std::vector<long> o_of_n = align(ow, nw, same_values);
        bool same = true;
        std::vector<bool> used(o.size(), false);
        for (std::size_t i = 0; i < n.size() && same; ++i) {
            if (o_of_n[i] >= 0) used[std::size_t(o_of_n[i])] = true;
            else
                same = filler(nw[i]);
        }
        for (std::size_t i = 0; i < o.size() && same; ++i) same = used[i] || ow[i].comment;
        if (same) return std::string(old_text);
    }
    if (baseline == new_text) return std::string(old_text);
    // the file's line for each of the writer's lines at the read: the same values in the same order,
    // else (shapes) a line of the same form (one whose numbers the reader or writer set by itself, or
    // that numbers the codes as the file does)
    const auto file_lines = [&](bool shapes) {
        std::vector<long> o_of_b(b.size(), -1);
        align_ranges(
            0, o.size(), 0, b.size(),
            [&](std::size_t x, std::size_t y) {
                return same_values(ow[x], bw[y])                                                   ? 3u
                       : shapes && (same_shape(ow[x], bw[y]) || same_before_comment(ow[x], bw[y])) ? 1u
                                                                                                   : 0u;
            },
            3, o_of_b);
        return o_of_b;
    };
    std::vector<long> o_of_b = file_lines(true);
    // An edit that changed a code carries the writer's numbering: where the file's is another (codes
    // numbered anew, or a multiplier of the file's, 1.00, the reader numbered 161.00) the lines whose
    // numbers differ from the writer's take the writer's, so that no number means two codes. An edit
    // that left every code alone keeps the file's numbering on every line.
    bool apart = codes.edited && codes.renumbered;
    for (std::size_t y = 0; codes.edited && !apart && y < b.size(); ++y) {
        if (o_of_b[y] < 0) continue;
        const Line_Words& f = ow[std::size_t(o_of_b[y])];
        for (std::size_t k = 0; k < f.w.size() && k < bw[y].w.size() && !apart; ++k)
            apart = f.number[k] && bw[y].number[k] && f.value[k] != 0 && std::fabs(f.value[k]) < 10 &&
                    std::fabs(bw[y].value[k]) >= 10;
    }
    if (apart) o_of_b = file_lines(false);
    std::vector<long> n_of_b(b.size(), -1);
    {
        const std::vector<long> b_of_n =
            align(b, n, [](std::string_view x, std::string_view y) { return x == y; });
        for (std::size_t j = 0; j < n.size(); ++j)
            if (b_of_n[j] >= 0) n_of_b[std::size_t(b_of_n[j])] = long(j);
    }
    // Between the lines that the three texts share (the file's, unedited), a stretch the edit left alone
    // is the file's own (its comments and every value as written); in an edited stretch each of the
    // writer's lines is the file's where unedited, the file's numbers where the edit left them, and the
    // file's comments stay where they are.
    std::string out;
    long last = -1; // the file's line last written, -1 when the last was the writer's
    const auto put = [&](std::string_view l, long from_file) {
        out.append(l);
        out.push_back('\n');
        last = from_file;
    };
    long po = -1, pb = -1, pn = -1;
    for (long i = 0; i <= long(b.size()); ++i) {
        const bool end = i == long(b.size());
        if (!end && (o_of_b[std::size_t(i)] < 0 || n_of_b[std::size_t(i)] < 0)) continue;
        const long qo = end ? long(o.size()) : o_of_b[std::size_t(i)];
        const long qn = end ? long(n.size()) : n_of_b[std::size_t(i)];
        bool unedited = i - pb == qn - pn;
        for (long k = 1; unedited && k < i - pb; ++k)
            unedited = b[std::size_t(pb + k)] == n[std::size_t(pn + k)];
        // numberings apart: only the file's comments between lines of the same values
        if (apart && unedited) {
            unedited = i - pb == 1;
            for (long x = po + 1; unedited && x < qo; ++x) unedited = ow[std::size_t(x)].comment;
        }
        if (unedited) {
            for (long x = po + 1; x < qo; ++x) put(o[std::size_t(x)], x);
        } else {
            // each of the writer's lines now with the one it replaces, the same or of the same form
            std::vector<long> b_of_n(n.size(), -1);
            align_ranges(
                std::size_t(pb + 1), std::size_t(i), std::size_t(pn + 1), std::size_t(qn),
                [&](std::size_t x, std::size_t y) {
                    // a line of another form in the place of one (a phase renamed) still takes its place
                    return b[x] == n[y]                       ? 6u
                           : same_shape(bw[x], nw[y])         ? 2u
                           : !bw[x].comment && !nw[y].comment ? 1u
                                                              : 0u;
                },
                6, b_of_n);
            std::vector<long> n_of_x(std::size_t(i - pb), -1); // the writer's line now of each at the read
            for (long j = pn + 1; j < qn; ++j)
                if (b_of_n[std::size_t(j)] >= 0) n_of_x[std::size_t(b_of_n[std::size_t(j)] - pb)] = j;
            // the file's lines of the stretch that none of the writer's took, but for a line that holds
            // several of them in a row (their words one after the other, the writer's comments between)
            std::vector<char> taken(std::size_t(qo - po), 0);
            for (long x = pb + 1; x < i; ++x)
                if (o_of_b[std::size_t(x)] >= 0) taken[std::size_t(o_of_b[std::size_t(x)] - po)] = 1;
            std::vector<Joined_Line> joins;
            std::vector<long> join_of_x(std::size_t(i - pb), -1);
            for (long f = po + 1; f < qo; ++f) {
                if (taken[std::size_t(f - po)] || ow[std::size_t(f)].comment) continue;
                long lo = pb, hi = i; // the writer's lines of the taken file lines around f
                for (long x = pb + 1; x < i; ++x) {
                    const long g = o_of_b[std::size_t(x)];
                    if (g >= 0 && g < f) lo = x;
                    if (g > f) {
                        hi = x;
                        break;
                    }
                }
                for (long x0 = lo + 1; x0 < hi; ++x0) {
                    if (bw[std::size_t(x0)].comment) continue;
                    Line_Words in_row;
                    Joined_Line jl{f, {}};
                    for (long x = x0; x < hi && in_row.w.size() < ow[std::size_t(f)].w.size(); ++x) {
                        const Line_Words& l = bw[std::size_t(x)];
                        if (l.comment) continue;
                        if (o_of_b[std::size_t(x)] >= 0 || join_of_x[std::size_t(x - pb)] >= 0) break;
                        in_row.w.insert(in_row.w.end(), l.w.begin(), l.w.end());
                        in_row.number.insert(in_row.number.end(), l.number.begin(), l.number.end());
                        in_row.value.insert(in_row.value.end(), l.value.begin(), l.value.end());
                        in_row.half_unit.insert(in_row.half_unit.end(), l.half_unit.begin(),
                                                l.half_unit.end());
                        jl.parts.push_back(x);
                    }
                    const Line_Words& fw = ow[std::size_t(f)];
                    if (jl.parts.size() < 2 ||
                        !(same_values(fw, in_row) || (!apart && same_shape(fw, in_row))))
                        continue;
                    for (const long x : jl.parts) join_of_x[std::size_t(x - pb)] = long(joins.size());
                    joins.push_back(std::move(jl));
                    break;
                }
            }
            long fc = po + 1;                           // the file's next line not passed
            const auto file_comments_to = [&](long f) { // the file's comments before its line f
                for (; fc < f; ++fc)
                    if (!taken[std::size_t(fc - po)] && ow[std::size_t(fc)].comment)
                        put(o[std::size_t(fc)], fc);
                fc = std::max(fc, f + 1);
            };
            // the file's line of a join with each word the edit changed (the writer's lines now against
            // them at the read) in its place; none when a part was removed or changed its form
            const auto joined_now = [&](const Joined_Line& jl, std::string& line) {
                std::vector<std::pair<std::size_t, std::string>> changed;
                std::size_t at = 0;
                for (const long x : jl.parts) {
                    const long j = n_of_x[std::size_t(x - pb)];
                    const Line_Words& was = bw[std::size_t(x)];
                    if (j < 0 || nw[std::size_t(j)].w.size() != was.w.size()) return false;
                    for (std::size_t k = 0; k < was.w.size(); ++k)
                        if (nw[std::size_t(j)].w[k] != was.w[k])
                            changed.emplace_back(at + k, nw[std::size_t(j)].w[k]);
                    at += was.w.size();
                }
                line = changed.empty() ? std::string(o[std::size_t(jl.file)])
                                       : TSML_Text_Tools::Put_Words(o[std::size_t(jl.file)], changed);
                return true;
            };
            std::vector<char> join_done(joins.size(), 0); // 1 written as the file's line, 2 as the writer's
            for (long j = pn + 1; j < qn; ++j) {
                const long x = b_of_n[std::size_t(j)];
                const long f = x >= 0 ? o_of_b[std::size_t(x)] : -1;
                const std::string_view line = n[std::size_t(j)];
                if (const long jn = x >= 0 ? join_of_x[std::size_t(x - pb)] : -1; jn >= 0) {
                    char& done = join_done[std::size_t(jn)];
                    if (done == 0) {
                        std::string joined;
                        done = joined_now(joins[std::size_t(jn)], joined) ? 1 : 2;
                        if (done == 1) {
                            const long g = joins[std::size_t(jn)].file;
                            file_comments_to(g);
                            put(joined, joined == o[std::size_t(g)] ? g : -1);
                        }
                    }
                    if (done == 1) continue;
                }
                if (f >= 0) file_comments_to(f);
                if (f >= 0 && b[std::size_t(x)] == line)
                    put(o[std::size_t(f)], f);
                else if (x >= 0 && b[std::size_t(x)] == line && nw[std::size_t(j)].comment)
                    continue; // the writer's own comment
                else if (f >= 0) {
                    const std::string merged =
                        merge_words(o[std::size_t(f)], ow[std::size_t(f)], bw[std::size_t(x)], line);
                    put(merged, merged == o[std::size_t(f)] ? f : -1);
                } else
                    put(line, -1);
            }
            file_comments_to(qo);
        }
        if (!end) put(o[std::size_t(qo)], qo);
        po = qo;
        pb = i;
        pn = qn;
    }
    // a file without a final line end keeps that, when its last line is the last one written
    if (last == long(o.size()) - 1 && !old_ended && !out.empty()) out.pop_back();
    return out;
}

namespace {

// The write sequence's text into the job's file, with the user's title comments of the file it was
// read from (source; none for a new job) kept as the engine keeps them.
File_Result save_from(Editor_Session& s, const std::string& source) {
    if (s.job.empty()) return {false, "The job has no name"};
    std::string text;
    if (File_Result r = Write_Sequence_Text(s, text); !r.ok) return r;
    std::string written = text;
    std::vector<float> codes_now = refine::Codewords(*s.st);
    const bool codes_edited = codes_now != s.codes_read;
    std::error_code ec;
    if (!source.empty() && fs::is_regular_file(source, ec)) {
        bool read = false;
        if (const std::string old = file_bytes(source, read); read)
            written = refine::Keep_Title_Comments(old, text);
        // the lines the user did not edit keep the job's own digits and layout, as the job was read
        // (not as someone may have written the file since: the user chose to write over that)
        if (const std::string& own = s.file_text; !s.file_form.empty()) {
            written = Keep_Unedited_Lines(own, refine::Keep_Title_Comments(own, s.file_form),
                                          refine::Keep_Title_Comments(own, text),
                                          {.renumbered = s.Codes_Renumbered, .edited = codes_edited});
        }
    }
    if (File_Result r = Write_Text_File(s.control_file(), written); !r.ok) return r;
    s.File_Saved = true;
    s.New_File_Flag = false;
    s.File_Snapshot = Take_Stamp(s.control_file());
    s.file_form = text;
    s.file_text = written;
    // an edit of the codes wrote the writer's numbering; otherwise the file keeps its own
    if (codes_edited) s.Codes_Renumbered = false;
    s.codes_read = std::move(codes_now);
    s.baseline = std::move(text);
    return {};
}

} // namespace

File_Result Save_Control_File(Editor_Session& s) {
    return save_from(s, s.New_File_Flag || s.job.empty() ? std::string() : s.control_file());
}

File_Result Save_Keeping_Aut_0(Editor_Session& s, const std::function<File_Result()>& save) {
    // Without Aut the write sequence joins an item that has no number to codeword 0 and keeps the gap
    // of a fixed one: number at the editor's Aut first, as the read did.
    std::string numbered;
    if (File_Result r = Write_Sequence_Text(s, numbered); !r.ok) return r;
    s.st->Ctl.AUT_FLAG = false;
    File_Result r = save();
    s.st->Ctl.AUT_FLAG = true;
    if (r.ok) Write_Sequence_Text(s, s.baseline);
    return r;
}

File_Result Save_Control_File_As(Editor_Session& s, const std::string& path) {
    if (path.empty()) return {}; // cancelled: nothing is written
    const std::string old_job = s.job;
    const std::string source = s.New_File_Flag || old_job.empty() ? std::string() : s.control_file();
    s.job = Cut_Extension(path);
    refine::Job_Code(s.st->Pat) = Name_Of(s.job);
    File_Result r = save_from(s, source);
    if (!r.ok) {
        s.job = old_job;
        refine::Job_Code(s.st->Pat) = Name_Of(old_job);
    }
    return r;
}

void Close_Control_File(Editor_Session& s) {
    s.File_Saved = false;
    s.job.clear();
    auto& st = *s.st;
    refine::Reset_Refinement_State(st);
    st.Pat.Dat_File(1).clear();
    refine::Job_Code(st.Pat).clear();
    st.Ctl.Num_Patterns = 0;
    st.Ctl.NPHASE = 0;
    st.Ctl.NXT = 1;
    st.Ctl.AUT_FLAG = true;
    s.Model_Valid = true;
    s.File_Snapshot = {};
    s.baseline.clear();
    s.file_form.clear();
    s.file_text.clear();
}

File_Result Write_Unsaved_View(Editor_Session& s) {
    std::string text;
    if (File_Result r = Write_Sequence_Text(s, text); !r.ok) return r;
    std::error_code ec;
    std::string tmpl = (fs::temp_directory_path(ec) / "orvex-unsaved-XXXXXX.pcr").string();
    const int fd = ::mkstemps(tmpl.data(), 4);
    if (fd < 0) return {false, "No temporary file for the unsaved view"};
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t w = ::write(fd, p, left);
        if (w <= 0) {
            ::close(fd);
            ::unlink(tmpl.c_str());
            return {false, "The unsaved view could not be written"};
        }
        p += w;
        left -= static_cast<std::size_t>(w);
    }
    ::close(fd);
    return {true, tmpl};
}

bool Model_Changed(Editor_Session& s) {
    if (!s.Model_Valid) return false;
    if (s.st->Ctl.Num_Patterns < 1 && s.st->Ctl.NPHASE < 1 && s.baseline.empty()) return false;
    std::string text;
    if (!Write_Sequence_Text(s, text).ok) return !s.baseline.empty();
    return text != s.baseline;
}

namespace {

// The watch starts again from every new read or write of the job.
void watch_from_snapshot(Editor_Session& s) {
    if (s.Watch_Base == s.File_Snapshot) return;
    s.Watch_Base = s.File_Snapshot;
    s.Watch_Seen = s.File_Snapshot;
}

} // namespace

bool Check_External_Change(Editor_Session& s) {
    if (s.job.empty() || !s.File_Snapshot.exists) return false;
    watch_from_snapshot(s);
    const File_Stamp now = Take_Stamp(s.control_file());
    if (!now.exists) return false;
    const bool changed = now != s.Watch_Seen;
    s.Watch_Seen = now;
    return changed;
}


} // namespace orvex

// The series loop of sequential mode; each run's final output writes its .seq block and .calc files.
#include "math/suite_version.hpp"
#include "refine/run/sequential_series.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/output_file.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/host/run_files.hpp"
#include "refine/output/seq_summary_file.hpp"
#include "refine/state/messages.hpp"

namespace refine {

namespace fs = std::filesystem;

namespace {

// Digits of a number as the series counts them: 1 to 8 for 1 to 99999999, 9 for anything else.
int digit_count(int m) {
    if (m < 1 || m > 99999999) return 9;
    int d = 1;
    for (int v = m; v >= 10; v /= 10) ++d;
    return d;
}

bool exists(const std::string& name) {
    std::error_code ec;
    return fs::exists(fs::path(name), ec);
}

std::string g12_3(float v) {
    const auto r = Tessera::write_format("(G12.3)", {v});
    return r.records.empty() ? std::string(12, '*') : r.records.front();
}

// Text placed from column col (1-based): shorter text is padded, longer is overwritten from there.
std::string at_column(std::string line, int col, std::string_view text) {
    line.resize(static_cast<std::size_t>(col - 1), ' ');
    return line + std::string(text);
}

void remove_listing(const std::string& name, Series_Front& f) {
    std::error_code ec;
    fs::remove(fs::path(name), ec);
    if (ec) f.log(" => Could not delete " + name + ": " + ec.message());
}

// A copy goes to a new file beside its target and is renamed over it once whole: a copy cut short (a
// full disk) leaves the target as it was and no part of the copy. A link is followed (the link stays);
// a target that is not a regular file (a folder, a device) is never replaced. The reason of a copy
// that failed; empty when it was made.
std::string copy_whole(const fs::path& from, const fs::path& to_in) {
    std::error_code ec;
    fs::path to = to_in;
    if (fs::is_symlink(to, ec)) {
        to = fs::weakly_canonical(to, ec);
        if (ec) return ec.message();
    }
    if (fs::exists(to, ec) && !fs::is_regular_file(to, ec)) return "not a regular file";
    // The temporary through the one way every writer makes its own: registered for a stop, with the
    // target's permissions or the umask's.
    std::string tmp, target;
    int slot = -1, err = 0;
    const int out = Tessera::open_temporary_beside(to.string(), tmp, target, slot, err);
    if (out < 0) return std::strerror(err);
    // Written by hand rather than by a library copy, so that a full disk is named as such.
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) err = errno;
    std::vector<char> block(1 << 16);
    while (err == 0) {
        const ssize_t n = ::read(in, block.data(), block.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n < 0) err = errno;
            break;
        }
        for (ssize_t at = 0; err == 0 && at < n;) {
            const ssize_t k = ::write(out, block.data() + at, static_cast<std::size_t>(n - at));
            if (k < 0 && errno != EINTR) err = errno;
            if (k == 0) err = ENOSPC;
            if (k > 0) at += k;
        }
    }
    if (in >= 0) ::close(in);
    if (err == 0 && ::fsync(out) != 0) err = errno;
    if (::close(out) != 0 && err == 0) err = errno;
    if (err == 0)
        return Tessera::put_in_place(tmp, target, slot, false, err) ? std::string() : std::strerror(err);
    ::unlink(tmp.c_str());
    Tessera::forget_temporary(slot);
    return std::strerror(err);
}

// The last lines of a failed run's messages: those before the driver's closing lines (from its CPU time
// on) when the run returned, all of them when it stopped; blank lines left out.
std::vector<std::string> stop_lines(std::vector<std::string> lines, bool returned) {
    if (returned)
        for (std::size_t k = lines.size(); k-- > 0;)
            if (lines[k].find("CPU Time:") != std::string::npos) {
                lines.resize(k);
                break;
            }
    std::erase_if(lines, [](const std::string& l) { return l.find_first_not_of(' ') == std::string::npos; });
    constexpr std::size_t Shown = 8;
    if (lines.size() > Shown) lines.erase(lines.begin(), lines.end() - Shown);
    return lines;
}

// The stop of the series on the screen and in the log: where it stopped, why, and where to read more.
[[noreturn]] void stop_series(const Sequential_Series& s, Series_Front& f, const std::string& where,
                              const std::vector<std::string>& why) {
    std::vector<std::string> lines{" => The series stopped at " + where + ":"};
    for (const std::string& l : why) lines.push_back("    " + l);
    lines.push_back(" => Details in " + Tessera::trim(s.job_code) + ".log");
    for (const std::string& l : lines) f.screen(l);
    for (const std::string& l : lines) f.log(l);
    throw Fatal_Stop(" The series stopped at " + where, 1);
}

} // namespace

Series_Numbering Probe_Series_Numbering(const Sequential_Series& s) {
    const int m = std::min(s.first, s.last);
    const std::string ext = Tessera::trim(s.data_ext);
    if (s.multi_pattern || exists(s.data_code + std::to_string(m) + ext)) return {true, 0};
    for (int w = 8; w > digit_count(m); --w)
        if (exists(s.data_code + Tessera::fmt_I(m, w, w) + ext)) return {true, w};
    return {};
}

std::string Series_Data_Name(const Sequential_Series& s, const Series_Numbering& n, int number) {
    return s.data_code + (n.width == 0 ? std::to_string(number) : Tessera::fmt_I(number, n.width, n.width));
}

std::string Series_Summary_Line(const Sequential_Series& s, std::string_view file, int counter, float chi2) {
    if (s.multi_pattern)
        return at_column(at_column("", 6, " ## Corvalin processing sequential multi_pattern file number: ") +
                             Tessera::fmt_I(counter, 3),
                         72, ": Chi2 = " + g12_3(chi2));
    return at_column(at_column("", 6, " ## Corvalin processing " + std::string(file)), 70,
                     ": Chi2 = " + g12_3(chi2));
}

void Set_Series_Run_State(Engine_State& st, const Sequential_Series& s, const std::string& data_name) {
    Job_Code(st.Pat) = s.job_code;
    st.Pat.Dat_File(1) = data_name;
    st.Pat.Dat_Ext(1) = s.data_ext;
    st.Run.Seq_Mode_Flag = true;
    st.Run.Multi_Pattern_Flag = s.multi_pattern;
    st.Rec.Seq_Save_Calc = s.save_calc;
    st.Rec.Seq_Save_Prf = s.save_prf;
    st.Rec.Seq_Save_Hkl = s.save_hkl;
    st.Rec.Seq_Save_Mic = s.save_mic;
    st.Rec.Seq_Save_Dis = s.save_dis;
    st.Rec.Data_File_Named = 1;
    st.Rec.Temperature_File = s.temperature_file;
    st.Rec.Temperature_File_Flag = s.temperature_flag;
}

std::vector<Series_Copy> Series_Copies(const Engine_State& st) {
    const std::string code = Tessera::trim(Job_Code(st.Pat).text);
    // The run's own names (the pattern's suffix in a run of several patterns), under its data files'.
    const int npatt = st.Ctl.Num_Patterns, nph = st.Ctl.NPHASE;
    auto dat = [&](int p) { return st.Pat.Dat_File(p).trimmed(); };
    auto num = [](int v) { return std::to_string(v); };
    std::vector<Series_Copy> c;
    if (st.Rec.Seq_Save_Prf)
        for (int p = 1; p <= npatt; ++p)
            c.push_back({code + Pattern_File_Suffix(st, p) + ".prf", dat(p) + ".prf"});
    if (st.Rec.Seq_Save_Hkl)
        for (int p = 1; p <= npatt; ++p)
            for (int h = 1; h <= nph; ++h)
                c.push_back(
                    {code + Phase_Tag(h) + Pattern_File_Suffix(st, p) + ".hkl", dat(p) + "_" + num(h) + ".hkl"});
    if (st.Rec.Seq_Save_Mic)
        for (int h = 1; h <= nph; ++h) {
            c.push_back({code + num(h) + ".mic", dat(1) + "_" + num(h) + ".mic"});
            c.push_back({code + "_strain_" + num(h) + ".str", dat(1) + "_strain_" + num(h) + ".str"});
            c.push_back({code + "_size_" + num(h) + ".siz", dat(1) + "_size_" + num(h) + ".siz"});
        }
    if (st.Rec.Seq_Save_Dis)
        for (int h = 1; h <= nph; ++h) c.push_back({Tsl_Base_Name(st, h) + ".dis", dat(1) + "_" + num(h) + ".dis"});
    return c;
}

std::string Stage_Series_Files(Engine_State& st) {
    // Staged in the run's open result set: a stop before its commit leaves none of them, a stop in it
    // leaves them with the run's other files, whole.
    auto calc = std::move(st.Run.Series_Calc_Files);
    st.Run.Series_Calc_Files.clear();
    for (const auto& [name, text] : calc)
        if (std::string why; !Tessera::write_whole_file(name, text, why))
            return " => " + Tessera::write_error_message(name, why);
    for (const Series_Copy& c : Series_Copies(st)) {
        // The source as this run wrote it, still waiting beside its name.
        const fs::path from = Tessera::current_result_file(c.from.string());
        std::error_code ec;
        if (!fs::exists(from, ec)) continue;
        if (const std::string e = copy_whole(from, c.to); !e.empty())
            return " => Could not copy " + c.from.string() + " to " + c.to.string() + ": " + e;
    }
    return {};
}

int Run_Sequential_Series(Engine_State& st, const Sequential_Series& s, const Series_Numbering& n,
                          Series_Front& f) {
    const std::string hyphens = "    " + std::string(76, '-');
    f.screen("");
    f.screen(hyphens);
    f.screen("    -- Running Corvalin (Version " TESSERA_SUITE_VERSION ") in sequential mode ... ");
    f.screen(hyphens);
    f.screen("");
    if (f.after_start) f.after_start();

    const std::string code = Tessera::trim(s.job_code);
    const std::string ext = Tessera::trim(s.data_ext);
    const int step = s.last >= s.first ? 1 : -1;
    int runs = 0;
    std::vector<Series_Run_Result> results;
    f.warnings.clear();
    for (int number = s.first;; number += step) {
        const std::string name = Series_Data_Name(s, n, number);
        if (s.multi_pattern || exists(name + ext)) {
            Set_Series_Run_State(st, s, name);
            const std::string where = s.multi_pattern
                                          ? "file number " + std::to_string(st.Run.Parval_Count + 1) + " of the series"
                                          : name + ext;
            auto messages = [&f] { return f.run_messages ? f.run_messages() : std::vector<std::string>{}; };
            int status = 0;
            st.Run.Series_Calc_Files.clear();
            try {
                status = f.run(st);
            } catch (const Fatal_Stop& e) {
                st.Run.Series_Calc_Files.clear();
                std::vector<std::string> why = stop_lines(messages(), false);
                if (why.empty()) {
                    const std::string t = Tessera::trim(e.what());
                    why.push_back(Tessera::trim_both(t).rfind("=>", 0) == 0 ? t : " => " + t);
                }
                stop_series(s, f, where, why);
            }
            // A run whose cycles ended abnormally wrote no result of its own: nothing of it is counted
            // or copied, and the next run would start from values it did not refine.
            if (status != 0) {
                st.Run.Series_Calc_Files.clear();
                std::vector<std::string> why = stop_lines(messages(), true);
                why.push_back(" => The cycles ended abnormally: no result for this file");
                stop_series(s, f, where, why);
            }
            st.Run.Series_Calc_Files.clear();
            ++st.Run.Parval_Count;
            ++runs;
            const float chi2 = st.Pat.Chi2.allocated() ? st.Pat.Chi2(1) : 0.0f;
            f.screen(Series_Summary_Line(s, name + ext, st.Run.Parval_Count, chi2));
            results.push_back({s.multi_pattern ? where : name + ext, st.Rec.Chi2_Global, st.Ctl.MAXS > 0,
                               st.Rec.Cycles_Converged});
            remove_listing(code + ".out", f);
            remove_listing(code + ".sum", f);
            f.log(std::string(80, '-'));
            Tessera::test_stop_point("series_run");
        }
        if (number == s.last) break;
    }
    f.warnings = Series_Warning_Lines(results);
    if (!f.warnings.empty()) {
        f.screen("");
        for (const std::string& l : f.warnings) f.screen(" => " + l);
        for (const std::string& l : f.warnings) f.log(" => " + l);
        std::vector<std::string> seq_lines;
        for (const std::string& l : f.warnings) seq_lines.push_back("SERIES_WARNING " + l);
        Append_Seq_Lines(code, seq_lines);
    }
    return runs;
}

std::vector<std::string> Series_Warning_Lines(const std::vector<Series_Run_Result>& runs) {
    std::vector<std::string> out;
    const std::size_t n = runs.size();
    for (std::size_t k = 0; k < n; ++k) {
        const Series_Run_Result& r = runs[k];
        const std::string run = "run " + std::to_string(k + 1) + " (" + r.file + ")";
        if (r.refined && !r.converged) out.push_back(run + " stopped at its cycle limit without convergence");
        // The runs around it: up to two on each side, so that two bad runs side by side still stand out.
        std::vector<float> around;
        for (std::size_t j = k >= 2 ? k - 2 : 0; j <= k + 2 && j < n; ++j)
            if (j != k) around.push_back(runs[j].chi2);
        if (around.empty()) continue;
        std::sort(around.begin(), around.end());
        const std::size_t m = around.size();
        const float typical = m % 2 ? around[m / 2] : 0.5f * (around[m / 2 - 1] + around[m / 2]);
        if (typical > 0.0f && r.chi2 > Series_Chi2_Factor * typical)
            out.push_back(run + ": Chi2 " + Tessera::trim_both(g12_3(r.chi2)) +
                          " is far above that of the runs around it (median " + Tessera::trim_both(g12_3(typical)) +
                          ")");
    }
    return out;
}

void Series_End_Lines(const Engine_State& st, const Sequential_Series& s, Series_Front& f) {
    f.screen("");
    f.screen("");
    f.screen("    ");
    if (st.Run.Parval_Count == 0) f.screen(" => No file processed! Check the input code for data files! ");
    f.screen(" => Number of processed files: " + Tessera::fmt_I(st.Run.Parval_Count, 5));
    if (!f.warnings.empty())
        f.screen(" => End of the series with " + std::to_string(f.warnings.size()) +
                 " warning(s) above: check those runs before using their values. Details in " +
                 Tessera::trim(s.job_code) + ".log file");
    else
        f.screen(" => Normal end...Details in " + Tessera::trim(s.job_code) + ".log file");
}

} // namespace refine

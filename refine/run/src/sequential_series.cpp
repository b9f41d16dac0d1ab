// The series loop of sequential mode; each run's final output writes its .seq block and .calc files.
#include "math/suite_version.hpp"
#include "refine/run/sequential_series.hpp"

#include <algorithm>
#include <system_error>

#include "math/fortran_format.hpp"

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

void make_copies(const Engine_State& st, const Sequential_Series& s, Series_Front& f) {
    if (!f.copies) return;
    for (const Series_Copy& c : f.copies(st, s)) {
        std::error_code ec;
        if (!fs::exists(c.from, ec)) continue;
        fs::copy_file(c.from, c.to, fs::copy_options::overwrite_existing, ec);
        if (ec) f.log(" => Could not copy " + c.from.string() + " to " + c.to.string() + ": " + ec.message());
    }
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
    st.Rec.Data_File_Named = 1;
    st.Rec.Temperature_File = s.temperature_file;
    st.Rec.Temperature_File_Flag = s.temperature_flag;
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
    for (int number = s.first;; number += step) {
        const std::string name = Series_Data_Name(s, n, number);
        if (s.multi_pattern || exists(name + ext)) {
            Set_Series_Run_State(st, s, name);
            f.run(st);
            ++st.Run.Parval_Count;
            ++runs;
            const float chi2 = st.Pat.Chi2.allocated() ? st.Pat.Chi2(1) : 0.0f;
            f.screen(Series_Summary_Line(s, name + ext, st.Run.Parval_Count, chi2));
            remove_listing(code + ".out", f);
            remove_listing(code + ".sum", f);
            make_copies(st, s, f);
            f.log(std::string(80, '-'));
        }
        if (number == s.last) break;
    }
    return runs;
}

void Series_End_Lines(const Engine_State& st, const Sequential_Series& s, Series_Front& f) {
    f.screen("");
    f.screen("");
    f.screen("    ");
    if (st.Run.Parval_Count == 0) f.screen(" => No file processed! Check the input code for data files! ");
    f.screen(" => Number of processed files: " + Tessera::fmt_I(st.Run.Parval_Count, 5));
    f.screen(" => Normal end...Details in " + Tessera::trim(s.job_code) + ".log file");
}

} // namespace refine

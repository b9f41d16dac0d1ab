// The series core of sequential mode, shared by the console and the windowed program: one refinement
// per existing data file of a numbered series, each from the control file as the previous run left it,
// with the summary line, the listings removed, numbered copies of chosen files and the log separators.
// Files are copied and removed through std::filesystem only; no command is ever started, so a data code
// with blanks or shell characters is only a name. Each front end brings its parser, its dialogue and its
// banners.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "refine/state/engine_state.hpp"

namespace refine {

// What a series request or a dialogue chose.
struct Sequential_Series {
    std::string job_code;  // control file without ".pcr"
    std::string data_code; // data files: data_code + number + data_ext
    std::string data_ext;  // with its dot
    int first = 0, last = 0;
    bool save_prf = false, save_hkl = false, save_mic = false, save_dis = false, save_calc = false;
    bool pause_at_end = true;
    int counter_start = 0; // Parval_Count of the first run
    std::string temperature_file;
    bool temperature_flag = false;
    bool multi_pattern = false; // the control file's own data-file names advance run by run
};

// Plain numbers (width 0) or numbers zero-padded to width digits; found false when no first file exists.
struct Series_Numbering {
    bool found = false;
    int width = 0;
};

// The probe of the smaller of first and last: the plain name, then padded widths 8 down to one more
// than the number's own digit count; multi-pattern series are always plain.
Series_Numbering Probe_Series_Numbering(const Sequential_Series& s);
// The data-file name of a number, without the extension.
std::string Series_Data_Name(const Sequential_Series& s, const Series_Numbering& n, int number);
// The screen line of a processed file: the name (with its extension) from column 6, the chi-square
// (G12.3) after ": Chi2 = " from column 70, or the counter (I3) and column 72 in a multi-pattern series.
std::string Series_Summary_Line(const Sequential_Series& s, std::string_view file, int counter, float chi2);

struct Series_Copy {
    std::filesystem::path from, to;
};

// The numbered copies of the run just made, in their order: the files its Seq_Save flags keep, under the
// names the run wrote them, to the names of its data files.
std::vector<Series_Copy> Series_Copies(const Engine_State& st);
// A series run's own files, staged with the run's results so that they go in place with them or not at
// all: its calculated patterns and its copies (each only when its source exists, taken as this run
// wrote it). Empty, or the message line of the first that failed.
std::string Stage_Series_Files(Engine_State& st);

struct Series_Front {
    std::function<void(std::string_view)> screen; // a line on the screen
    std::function<void(std::string_view)> log;    // a line in the series log
    std::function<int(Engine_State&)> run;        // one refinement of the state as set for the file
    // Lines of the front end after the start lines, before the first run (may be empty).
    std::function<void()> after_start;
    // The message lines of the run just made, for the stop of the series (may be empty: the stop then
    // shows the stop's own text).
    std::function<std::vector<std::string>()> run_messages;
    // Filled by the series: the lines naming each run to look at before its values are trusted (empty
    // when every run converged in line with the runs beside it).
    std::vector<std::string> warnings;
};

// One finished run of a series, as its flags are judged: its data file, final chi-square and whether
// it refined anything and converged.
struct Series_Run_Result {
    std::string file;
    float chi2 = 0.0f;
    bool refined = false, converged = false;
};

// A run's chi-square counts as far above the runs around it past this factor of their median.
inline constexpr float Series_Chi2_Factor = 1.5f;

// The warning lines of a series (no " => "): each run that refined but stopped at its cycle limit, and
// each whose chi-square is far above the median of the runs around it (up to two on each side).
std::vector<std::string> Series_Warning_Lines(const std::vector<Series_Run_Result>& runs);

// The engine state for the run of one data file: job code, data file, sequential flags and the
// temperature file. The control file's reading then rebuilds everything else.
void Set_Series_Run_State(Engine_State& st, const Sequential_Series& s, const std::string& data_name);

// The series (numbering already probed and found): the start lines, one run per existing file from
// first to last, the end lines. Returns the number of runs made. A run that stops (Fatal_Stop, a copy
// that failed among them) and a run whose cycles end abnormally (a non-zero status) end the series
// there: the file, the last message lines of the run and the log's name on the screen and in the log,
// then Fatal_Stop. The log and the copies of the runs before are kept; the failed run gets no summary
// line, no count and no copy. A removal that fails is reported in the log and the series
// goes on. After the last run the warnings go to f.warnings, the screen, the log and the end of the .seq.
int Run_Sequential_Series(Engine_State& st, const Sequential_Series& s, const Series_Numbering& n,
                          Series_Front& f);

// The end lines on the screen after the series (the counter as the runs left it); a series with warnings
// names their count instead of a normal end.
void Series_End_Lines(const Engine_State& st, const Sequential_Series& s, Series_Front& f);

} // namespace refine

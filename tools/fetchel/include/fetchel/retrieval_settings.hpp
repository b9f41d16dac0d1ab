// Fetchel's run settings and the parse of one run's option text into them; the instruction-file reader
// that joins continued lines into run texts.
#pragma once

#include <array>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace Fetchel {

struct Retrieval_Settings {
    // reset at the start of every parse
    std::string instrument;                  // at most 4 characters
    bool powder = true;
    int n_blocks = 0;
    std::array<int, 5> first_numor{}, last_numor{};
    int step = 1;
    bool skip = false;
    int skip_divisor = 0;
    std::string data_directory;              // ends with a separator once set
    std::string calibration_file;
    std::string file_code;                   // the instrument name after a parse when not given
    bool information_only = false;
    bool add = false;
    float dT = 0.0f;
    bool label = false;
    int detector = 0;
    bool format_given = false;
    int format = 1;
    float norm_value = -1.0f;
    int year = 0, cycle = 0;
    bool year_cycle = false;
    bool verbose = false;
    // kept from run to run of an instruction file
    int numors_per_file = 0;
    float signed_norm = 0.0f;
    float zero_shift = 0.0f;
    float xmin = 0.0f, xmax = 0.0f;
    bool xmin_given = false, xmax_given = false;
    bool angular_positions = false, permutation = false;
    std::array<bool, 129> excluded_detector{};   // 1..128
    std::array<bool, 6401> excluded_cell{};      // 1..6400
    float percentage = 100.0f;
    std::array<std::array<float, 3>, 3> ub{};
    bool ub_given = false;
    float ub_lambda = 0.0f;
    bool ub_lambda_given = false;
    std::string ub_file;
};

// Parses one run text into s (the reset fields first); messages go to screen as
// " => Message Error: " + text. Returns 0 on success, 1 on any failure.
int Read_Command_Options(std::string_view run_text, Retrieval_Settings& s, std::ostream& screen);

// The runs of an instruction file, one at a time: lines ending in "&" continue the run, a line
// starting with "!" or "#", a blank line or the end of the file ends the file.
struct Instruction_Reader {
    std::istream* in = nullptr;
    int lines = 0;          // processed lines
    bool any_run = false;   // a run was handed out
    bool failed = false;    // nothing could be read before the first run
};

// The next run text, or nothing when the file is done (failed tells an empty file from a finished one).
std::optional<std::string> Next_Instruction_Run(Instruction_Reader& r);

} // namespace Fetchel

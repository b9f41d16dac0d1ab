// Run plans and the choice of viewed files.
#include "orvex/runs.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "orvex/job_names.hpp"
#include "orvex/menu_commands.hpp"

namespace orvex {

namespace fs = std::filesystem;

// The engine's data-file name field (Dat_File) holds this many characters.
constexpr std::size_t Data_Name_Limit = 512;

namespace {

std::string lower(std::string s) {
    // The cast to unsigned char matters: tolower is undefined for the negative values a plain char
    // can hold.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

// True only for a single-form job of one pattern whose Job value is -1, 0 or 1 and which has none
// of the three data files beside it.
bool Needs_Data_File(const refine::Engine_State& st, const std::string& run,
                     const std::function<bool(const std::string&)>& exists) {
    if (!st.Ctl.SINGLE_FORM || st.Ctl.Num_Patterns != 1) return false;
    for (const char* ext : {".dat", ".int", ".csv"})
        if (exists(run + ext)) return false;
    return std::abs(st.Pat.Job(1)) <= 1;
}

// Builds argv as program, job name and, if data is given, the data file. When refused is set argv
// is still complete, so test refused before starting anything.
Run_Plan Plan_Refinement_Run(const Editor_Settings& settings, const std::string& run, const std::string& data) {
    Run_Plan p;
    std::string program = settings.refinement_program;
    while (!program.empty() && program.back() == ' ') program.pop_back();
    if (program.empty()) program = Default_Refinement_Program(settings.os_family);
    p.argv.push_back(program);
    // The bare name goes with p.folder: it finds the job only when the program starts in that
    // folder.
    p.argv.push_back(Name_Of(run));
    p.folder = Folder_Of(run);
    if (data.empty()) return p;
    const fs::path file = fs::path(data).lexically_normal();
    std::string arg = file.string();
    if (!p.folder.empty() && file.is_absolute()) {
        const fs::path below = file.lexically_relative(fs::path(p.folder).lexically_normal());
        // A file below the job's folder is passed relative to it: for /w/job, /w/job/d/a.dat
        // becomes d/a.dat, while /w/a.dat would begin with ".." and stays absolute.
        if (!below.empty() && *below.begin() != "..") arg = below.string();
    }
    // Measured after the shortening above; exactly 512 characters still pass.
    if (arg.size() > Data_Name_Limit)
        p.refused = "The data file " + data + " has a path of " + std::to_string(arg.size()) +
                    " characters: the refinement program takes at most " + std::to_string(Data_Name_Limit) +
                    ". Move it nearer to the job's folder.";
    p.argv.push_back(arg);
    return p;
}

const std::vector<View_Item>& View_Items() {
    static const std::vector<View_Item> items = {
        {"pcr", Cmd_View_Pcr}, {"dat", Cmd_View_Dat}, {"irf", Cmd_View_Irf}, {"shp", Cmd_View_Shp},
        {"cor", Cmd_View_Cor}, {"mic", Cmd_View_Mic}, {"out", Cmd_View_Out}, {"sym", Cmd_View_Sym},
        {"bac", Cmd_View_Bac}, {"sum", Cmd_View_Sum}, {"sub", Cmd_View_Sub}, {"hkl", Cmd_View_Hkl},
        {"int", Cmd_View_Int}, {"atm", Cmd_View_Atm}, {"dis", Cmd_View_Dis}, {"inp", Cmd_View_Inp}};
    return items;
}

// Letter case is ignored, but the name is returned as listed. An exact match wins; otherwise the
// first in byte order does, so for job "lb" and "sub", lb10.sub comes before lb2.sub.
std::string Choose_View_File(const std::vector<std::string>& names, const std::string& job_name, const std::string& ext) {
    const std::string exact = lower(job_name + "." + ext);
    const std::string head = lower(job_name);
    const std::string tail = lower("." + ext);
    for (const auto& n : names)
        if (lower(n) == exact) return n;
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    for (const auto& n : sorted) {
        const std::string l = lower(n);
        // The length test keeps head and tail from overlapping: with job "x.out" and "out", a lone
        // "x.out" is too short to count here.
        if (l.size() >= head.size() + tail.size() && l.compare(0, head.size(), head) == 0 &&
            l.compare(l.size() - tail.size(), tail.size(), tail) == 0)
            return n;
    }
    return {};
}

} // namespace orvex

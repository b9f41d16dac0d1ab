// fetchel: powder patterns and information files from the numors of a local data tree.
#include <cctype>
#include <iostream>
#include <string>
#include <vector>

#include "fetchel/program_run.hpp"
#include "math/guarded_main.hpp"
#include "math/program_options.hpp"

namespace {

constexpr std::string_view Usage =
    "Usage: fetchel -ins instrument -dir folder -num first last [options...]\n"
    "       fetchel -fil instructions\n"
    "Powder patterns (or information files, -inf) from the numors of a local data tree; without an argument it\n"
    "lists every option. Writes one pattern file per group, <code>.buf when there are more than five, fetchel.log.\n"
    "Exit status: 0 when every numor asked for was converted, 1 otherwise.\n"
    "Manual: docs/programs/fetchel.md\n";

// The options fetchel's own parser reads (in any case); any other word starting with '-' gets the usage.
bool own_option(std::string_view w) {
    std::string l(w);
    for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* o : {"-ins", "-num", "-dir", "-mat", "-ver", "-add", "-cal", "-zer", "-ang", "-prm", "-fmt", "-yc",
                          "-dex", "-cex", "-cod", "-nor", "-tor", "-xmin", "-xmax", "-per", "-lab", "-det", "-inf", "-fil"})
        if (l == o) return true;
    return false;
}

} // namespace
#include "press_enter.hpp"

int main(int argc, char** argv) {
    if (const int s = Tessera::standard_options(argc, argv, {"fetchel", Usage, own_option}, std::cout, std::cerr); s >= 0)
        return s;
    const int status = Tessera::guarded_main(std::cout, " => ERROR: ", [&] {
        std::vector<std::string> args(argv + 1, argv + argc);
        return Fetchel::Run_Fetchel(args, std::cout);
    });
    TSML_Console::Press_Enter_To_Finish(status);
}

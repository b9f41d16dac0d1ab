// modalist: irreducible representations of the little group and basis functions of atomic sites, for
// one job given by its code on the command line or at the prompt.
#include <iostream>
#include <string>

#include "math/guarded_main.hpp"
#include "math/program_options.hpp"
#include "math/regular_file.hpp"

namespace {

constexpr std::string_view Usage =
    "Usage: modalist [XX | XX.smb | XX.tsl]\n"
    "Representation analysis of magnetic and displacive structures; without an argument it asks for the code.\n"
    "Reads XX.tsl when it exists, else XX.smb; writes the report XX.mdl and the block file XX.cv beside it.\n"
    "Exit status: 0 at the normal end, 1 at an input error (the line is named), 2 when a site was skipped.\n"
    "Manual: docs/programs/modalist.md\n";

} // namespace
#include "site_analysis.hpp"

int main(int argc, char** argv) {
    if (const int s = Tessera::standard_options(argc, argv, {"modalist", Usage}, std::cout, std::cerr); s >= 0)
        return s;
    return Tessera::guarded_main(std::cout, " => ERROR: ", [&] {
        std::string code;
        if (argc > 1) code = argv[1];
        if (code.find_first_not_of(' ') == std::string::npos) {
            std::cout << " => Code of the Input file (XX for XX.opr or XX.smb): " << std::endl;
            Tessera::read_answer_line(std::cin, code); // /dev/zero in place of the keyboard answers nothing
            if (code.size() > 40) code.resize(40);
        }
        return modalist::Run_Modalist(code, std::cout);
    });
}

// pirblock: the console dialogue that writes representation blocks from the data base into smb_file.smb.
#include <cstdlib>
#include <iostream>

#include "math/guarded_main.hpp"
#include "math/program_options.hpp"

namespace {

constexpr std::string_view Usage =
    "Usage: pirblock  (no arguments; one answer a line from standard input)\n"
    "Asks for a space group, a k-vector and representations, and writes their matrices from the data base of\n"
    "physically irreducible representations as a block of smb_file.smb, for modalist.\n"
    "Reads $CORVALIN/PIR_data.txt; writes smb_file.smb in the current folder.\n"
    "Exit status: 0 when the block was written, 1 otherwise.\n"
    "Manual: docs/programs/modalist.md\n";

} // namespace
#include "pir_blocks.hpp"

int main(int argc, char** argv) {
    if (const int s = Tessera::standard_options(argc, argv, {"pirblock", Usage, nullptr, 0}, std::cout, std::cerr); s >= 0)
        return s;
    const char* dir = std::getenv("CORVALIN");
    return Tessera::guarded_main(std::cout, " => ERROR: ", [&] {
        return pir::Write_Irreps_Block_Console(std::cin, std::cout, dir ? dir : "");
    });
}

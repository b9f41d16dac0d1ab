// pirblock: the console dialogue that writes representation blocks from the data base into smb_file.smb.
#include <cstdlib>
#include <iostream>

#include "pir_blocks.hpp"

int main() {
    const char* dir = std::getenv("CORVALIN");
    return pir::Write_Irreps_Block_Console(std::cin, std::cout, dir ? dir : "");
}

// pirblock: the console dialogue that writes representation blocks from the data base into smb_file.smb.
#include <cstdlib>
#include <iostream>

#include "math/guarded_main.hpp"
#include "pir_blocks.hpp"

int main() {
    const char* dir = std::getenv("CORVALIN");
    return Tessera::guarded_main(std::cout, " => ERROR: ", [&] {
        return pir::Write_Irreps_Block_Console(std::cin, std::cout, dir ? dir : "");
    });
}

// Writes data.sfc, the layer-stacking program's scattering-factor file, from the library's tables.
#include <iostream>
#include <sstream>

#include "math/output_file.hpp"
#include "stacking/engine/scattering_factors.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_data_sfc <output file>\n";
        return 1;
    }
    std::ostringstream out;
    stacking::Write_Data_Sfc(out);
    // whole, through the checked writer: a test reading the layout never meets half a file
    if (std::string why; !Tessera::write_whole_file(argv[1], out.str(), why)) {
        std::cerr << "make_data_sfc: " << Tessera::output_error_message(argv[1], why) << '\n';
        return 1;
    }
    return 0;
}

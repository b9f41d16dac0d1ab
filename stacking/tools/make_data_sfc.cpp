// Writes data.sfc, the layer-stacking program's scattering-factor file, from the library's tables.
#include <fstream>
#include <iostream>

#include "stacking/engine/scattering_factors.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_data_sfc <output file>\n";
        return 1;
    }
    std::ofstream out(argv[1]);
    if (!out) {
        std::cerr << "make_data_sfc: cannot create " << argv[1] << '\n';
        return 1;
    }
    stacking::Write_Data_Sfc(out);
    out.close();
    return out ? 0 : 1;
}

// Writes the data base of physically irreducible representations: pirgen <output file>.
// Every record has passed the multiplication-table test before the file is written; on failure the
// message names the group and representation and no file is left behind.
#include <cstdio>
#include <fstream>
#include <iostream>

#include "pir_generate.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: pirgen <output file>\n";
        return 2;
    }
    std::string text;
    if (auto s = pir::pir_generate_data_base(text); !s.ok) {
        std::cerr << "pirgen: " << s.message << '\n';
        return 1;
    }
    const std::string out = argv[1], tmp = out + ".part";
    {
        std::ofstream f(tmp, std::ios::trunc | std::ios::binary);
        f << text;
        f.close();
        if (!f) {
            std::cerr << "pirgen: " << tmp << " cannot be written\n";
            std::remove(tmp.c_str());
            return 1;
        }
    }
    if (std::rename(tmp.c_str(), out.c_str()) != 0) {
        std::cerr << "pirgen: " << out << " cannot be written\n";
        std::remove(tmp.c_str());
        return 1;
    }
    return 0;
}

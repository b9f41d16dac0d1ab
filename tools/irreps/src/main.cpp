// modalist: irreducible representations of the little group and basis functions of atomic sites, for
// one job given by its code on the command line or at the prompt.
#include <iostream>
#include <string>

#include "math/guarded_main.hpp"
#include "site_analysis.hpp"

int main(int argc, char** argv) {
    return Tessera::guarded_main(std::cout, " => ERROR: ", [&] {
        std::string code;
        if (argc > 1) code = argv[1];
        if (code.find_first_not_of(' ') == std::string::npos) {
            std::cout << " => Code of the Input file (XX for XX.opr or XX.smb): " << std::endl;
            std::getline(std::cin, code);
            if (code.size() > 40) code.resize(40);
        }
        return modalist::Run_Modalist(code, std::cout);
    });
}

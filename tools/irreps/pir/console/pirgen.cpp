// Writes the data base of physically irreducible representations: pirgen <output file>.
// Every record has passed the multiplication-table test before the file is written; on failure the
// message names the group and representation and no file is left behind.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "math/guarded_main.hpp"
#include "math/program_options.hpp"
#include "math/output_file.hpp"

namespace {

constexpr std::string_view Usage =
    "Usage: pirgen <output file>\n"
    "Writes the data base of physically irreducible representations (every group, its zone centre and its\n"
    "other k-types); the build runs it to make $CORVALIN/PIR_data.txt. PIRGEN_LIST=1 lists what was left out.\n"
    "Exit status: 0 when the file was written, 1 when a record failed its test (nothing is left behind),\n"
    "2 for a wrong command line.\n";

} // namespace
#include "pir_generate.hpp"

namespace {

int run(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: pirgen <output file>\n";
        return 2;
    }
    std::string text;
    pir::Pir_Gen_Stats stats;
    const bool verbose = std::getenv("PIRGEN_LIST") != nullptr;
    if (auto s = pir::pir_generate_data_base(text, 1, 230, &stats); !s.ok) {
        std::cerr << "pirgen: " << s.message << '\n';
        return 1;
    }
    if (std::string why; !Tessera::write_whole_file(argv[1], text, why)) {
        std::cerr << "pirgen: " << Tessera::write_error_message(argv[1], why) << '\n';
        return 1;
    }
    std::cerr << "pirgen: " << stats.k_types << " k-types besides the zone centre, " << stats.written << " written, "
              << stats.left_out.size() << " left out\n";
    if (verbose)
        for (const auto& l : stats.left_out) std::cerr << "  " << l << '\n';
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (const int s = Tessera::standard_options(argc, argv, {"pirgen", Usage}, std::cout, std::cerr); s >= 0)
        return s;
    return Tessera::guarded_main(std::cerr, "pirgen: ", [&] { return run(argc, argv); });
}

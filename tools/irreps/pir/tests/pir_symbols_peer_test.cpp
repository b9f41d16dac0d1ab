// The data base's group symbols against python3-spglib's short symbols of the first Hall setting of each
// number; spglib writes the e-glide symbols of five groups with e, the data base with b or a.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "peer_skip.hpp"
#include "pir_data.hpp"
#include "run_program.hpp"
#include "scratch_dir.hpp"

namespace {

TEST(PirSymbolsPeer, ShortSymbolsAgreeWithSpglib) {
    Test_Support::Scratch_Dir d("pir_spglib");
    const std::string out = d.file("symbols.txt");
    const std::string script =
        "import spglib\n"
        "seen = {}\n"
        "for h in range(1, 531):\n"
        "    t = spglib.get_spacegroup_type(h)\n"
        "    t = t if isinstance(t, dict) else vars(t)\n" // spglib 2.0 gives a dict, later ones an object
        "    seen.setdefault(t['number'], t['international_short'])\n"
        "for n in range(1, 231):\n"
        "    print(n, seen[n])\n";
    if (Test_Support::Run_Program({"/usr/bin/python3", "-c", script}, out, Test_Support::Program_Input::Closed()) != 0) {
        TESSERA_PEER_SKIP() << "python3 with spglib is not available";
    }
    std::ifstream in(out);
    const std::map<int, std::string> e_glides = {{39, "Aem2"}, {41, "Aea2"}, {64, "Cmce"}, {67, "Cmme"}, {68, "Ccce"}};
    int count = 0;
    for (int n; in >> n;) {
        std::string sym;
        in >> sym;
        ASSERT_TRUE(n >= 1 && n <= 230);
        ++count;
        const auto e = e_glides.find(n);
        if (e != e_glides.end()) {
            EXPECT_EQ(sym, e->second) << n;
            continue;
        }
        EXPECT_EQ(pir::Pir_Group_Symbols[static_cast<std::size_t>(n - 1)], sym) << n;
    }
    EXPECT_EQ(count, 230);
}

}  // namespace

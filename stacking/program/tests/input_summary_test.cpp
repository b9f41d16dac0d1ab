// The input-data summary of a read model against its golden listing, and the branches the corpus
// files take (explicit sequences, refinements, widths).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "stacking/engine/calculation_setup.hpp"
#include "stacking/engine/layer_statistics.hpp"
#include "stacking/engine/scattering_factors.hpp"
#include "stacking/program/input_file.hpp"
#include "stacking/program/input_summary.hpp"

using namespace lamellor;

namespace {

std::string data_path(const std::string& name) { return std::string(TESSERA_TEST_DATA) + "/" + name; }

// A file that can't be opened gives an empty string and no error, so a missing golden listing
// shows up below as a text mismatch.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Read, copied into the engine, scattering data from the generated table, set up; the summary.
std::string summary(const std::string& name, std::string* screen_text = nullptr) {
    auto st = make_program_state();
    std::ostringstream screen;
    st->screen = &screen;
    // EXPECT, not ASSERT: gtest's ASSERT macros need a function returning void. A failed step is
    // therefore reported and the later ones still run.
    EXPECT_TRUE(Read_Stacking_Input_Text(*st, slurp(data_path(name)), name)) << st->reader.err_mess;
    auto e = stacking::make_engine_state();
    e->out = &screen;
    Load_Engine_State(*st, *e);
    // The table goes through memory in the file's own format, so the test needs no scattering
    // factor file on disk.
    std::stringstream sfc;
    stacking::Write_Data_Sfc(sfc);
    EXPECT_TRUE(stacking::Read_Scatt_Factor_File(*e, sfc)) << screen.str();
    // A fixed seed, set before the set-up, keeps a semirandom sequence in the listing the same
    // from run to run.
    stacking::Set_Sequence_Seed(*e, 20261220);
    EXPECT_TRUE(stacking::Prepare_Calculation(*e)) << screen.str();
    std::ostringstream listing;
    DUMP(*st, *e, name, listing, screen);
    // Copied last, since the reader, the engine and DUMP share this one stream; the listing has
    // its own.
    if (screen_text) *screen_text = screen.str();
    return listing.str();
}

} // namespace

TEST(InputSummary, GoldenListings) {
    for (const char* name : {"powder_recursive.lamr", "lma_explicit.lamr"}) {
        SCOPED_TRACE(name);
        const std::string got = summary(name);
        const std::string golden = data_path(std::string(name) + ".summary");
        // With the variable set, the temporary stream is closed at the end of this statement, so
        // the comparison below reads back the new text.
        if (std::getenv("TESSERA_UPDATE_GOLDEN")) std::ofstream(golden, std::ios::binary) << got;
        EXPECT_EQ(got, slurp(golden));
    }
}

TEST(InputSummary, Branches) {
    std::string screen;
    const std::string p = summary("powder_recursive.lamr", &screen);
    EXPECT_NE(p.find("\n                      Number of layers =    2\n"), std::string::npos) << p;
    EXPECT_NE(p.find(" layer characteristic width along a =    500.00 Angstroms"), std::string::npos);
    EXPECT_NE(p.find("   Intensity near origin will be ignored"), std::string::npos);
    EXPECT_NE(p.find(" There are    50 layers along the fault direction"), std::string::npos);
    EXPECT_NE(p.find("                       C   :   3.00"), std::string::npos) << p;
    EXPECT_NE(p.find(" Average crystal composition is:\n                       C   : 1.0000"), std::string::npos);
    // 0.0873 and 1.0472 equal 5 and 60 degrees in radians to four decimals; limits printed in
    // degrees would fail here.
    EXPECT_NE(p.find("POWDER    0.0873    1.0472    0.0002"), std::string::npos);
    EXPECT_EQ(p.find(" EXPERIMENTAL"), std::string::npos);
    // This call overwrites the first job's screen text, so the next check sees the second job
    // alone.
    const std::string x = summary("lma_explicit.lamr", &screen);
    EXPECT_NE(screen.find(" => Layers are to be treated as having infinite lateral width."), std::string::npos);
    EXPECT_NE(x.find(" Sequencing is defined SEMIRANDOMLY by Lamellor.\n Sequence for   40 layers is:\n"), std::string::npos) << x;
    // The recursive job above must print this heading, the explicit sequence must not.
    EXPECT_EQ(x.find("Average crystal composition"), std::string::npos);
    EXPECT_NE(x.find(" LMA\n CORRMAX      60\n MAXFUN      500\n TOL         0.0001\n Nprint      0\n"), std::string::npos) << x;
    // FFORMAT directly after the second pair shows that exactly the two counted regions are
    // listed.
    EXPECT_NE(x.find(" EXCLUDED_REGIONS   2\n    5.0000   10.0000\n   60.0000   70.0000\n FFORMAT  FREE"), std::string::npos);
}

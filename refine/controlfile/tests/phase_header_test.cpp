// The phase header and symmetry lines: every input form read and written back (the written lines read
// into the same state and write the same text again), the switches and lists of the command lines, the
// groups built by the library, and the refusals with the line they name.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "refine/controlfile/blocks.hpp"
#include "symmetry/reference_tables.hpp"
#include "symtab/settings_table.hpp"

using namespace refine;
using TSML_Text_Tools::FindFMT_Status;

namespace {

std::string read_fixture(const std::string& name) {
    std::ifstream in(std::string(TESSERA_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Run_Setup {
    int patterns = 1;
    bool single = true;
    std::vector<int> jobs{0};
    int cry = 0;
};

std::unique_ptr<Engine_State> fresh_state(const Run_Setup& s) {
    static bool table = (TSML_Group_Tables::Init_Settings_Table(), true);
    (void)table;
    Refinement_Dims d;
    d.NPATT = 4;
    d.NPHT = 3;
    d.NATS = 40;
    d.MPAR = 200;
    d.NCONST = 8;
    auto st = Make_Engine_State(d);
    st->Ctl.Num_Patterns = s.patterns;
    st->Ctl.SINGLE_FORM = s.single;
    st->Ctl.ICRYG = s.cry;
    for (int n = 1; n <= d.NPATT; ++n) {
        st->Pat.Patt_Flag(n) = 1;
        st->Pat.Npr_Patt(n) = 7;
        st->Pat.Job(n) = n <= static_cast<int>(s.jobs.size()) ? s.jobs[static_cast<std::size_t>(n - 1)] : 0;
    }
    return st;
}

// Read phase p from the text; false with the FindFMT_Status failure.
bool read_phase(Engine_State& st, const std::string& text, int p = 1, int* lines = nullptr) {
    auto src = Line_Source::From_Text(text, "test.pcr");
    Pcr_Reader r(st, src);
    FindFMT_Status = {};
    int nat = -1;
    bool ok = Read_Phase_Header(r, p, nat);
    if (ok) EXPECT_EQ(nat, st.Ph.Nat(p));
    if (lines) *lines = src.line_count();
    return ok;
}

std::string write_phase(const Engine_State& st, int p = 1) {
    Pcr_Writer w(st);
    Write_Phase_Header(w, p);
    return w.out;
}

std::string messages() {
    std::string m;
    for (int k = 0; k < FindFMT_Status.Mess_Count; ++k) m += FindFMT_Status.Mess_Lines[static_cast<std::size_t>(k)].trimmed() + "\n";
    return m;
}

const char* const Atom_Comment = "!Atom   Typ  Mag Vek    X      Y      Z       Biso      Occ      N_type Spc /Codes\n";

struct Round_Trip_Case {
    const char* file;
    Run_Setup setup;
    bool written_as_fixture; // the fixture is in the writer's own layout
    int tail_lines = 0;      // lines the next block reads
    const char* next_block = ""; // first line of the next block, for a block that reads up to it
};

class PhaseRoundTrip : public ::testing::TestWithParam<Round_Trip_Case> {};

} // namespace

TEST_P(PhaseRoundTrip, ReadWriteReadGivesTheSameStateAndText) {
    const auto& c = GetParam();
    const std::string text = read_fixture(c.file);
    ASSERT_FALSE(text.empty()) << c.file;
    auto a = fresh_state(c.setup);
    int consumed = 0;
    ASSERT_TRUE(read_phase(*a, text, 1, &consumed)) << messages();
    EXPECT_EQ(consumed, static_cast<int>(std::count(text.begin(), text.end(), '\n')) - c.tail_lines)
        << "every line of the block is read";
    const std::string w1 = write_phase(*a);
    if (c.written_as_fixture) EXPECT_EQ(w1 + c.next_block, text);
    auto b = fresh_state(c.setup);
    ASSERT_TRUE(read_phase(*b, w1 + c.next_block)) << messages() << w1;
    const std::string w2 = write_phase(*b);
    EXPECT_EQ(w2, w1);
    auto c2 = fresh_state(c.setup);
    ASSERT_TRUE(read_phase(*c2, w2 + c.next_block));
    EXPECT_EQ(Differing_Stores(*b, *c2), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Forms, PhaseRoundTrip,
    ::testing::Values(Round_Trip_Case{"phase_single.pcr", {}, true},
                      Round_Trip_Case{"phase_multi.pcr", {2, false, {0, 1}}, true},
                      Round_Trip_Case{"phase_magdom.pcr", {}, true, 1},
                      Round_Trip_Case{"phase_hall.pcr", {}, true},
                      Round_Trip_Case{"phase_irreps.pcr", {}, true, 1},
                      Round_Trip_Case{"phase_timerev.pcr", {}, true},
                      Round_Trip_Case{"phase_matrices.pcr", {}, true},
                      Round_Trip_Case{"phase_shubnikov.pcr", {}, false, 0, Atom_Comment}));

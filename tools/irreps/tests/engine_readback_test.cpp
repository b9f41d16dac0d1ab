// The block of lines of the block file, pasted into a phase of a control file, read by the refinement
// engine's control-file reader: the same operators and the same basis vectors come back.
#include <gtest/gtest.h>

#ifdef IRREPS_WITH_ENGINE

#include <cmath>
#include <sstream>

#include "job_fixture.hpp"
#include "refine/controlfile/blocks.hpp"
#include "refine/controlfile/line_source.hpp"
#include "refine/controlfile/pcr_io.hpp"
#include "refine/state/engine_state.hpp"
#include "symmetry/operator_texts.hpp"
#include "symmetry/reference_tables.hpp"
#include "symtab/settings_table.hpp"

using namespace modalist;
using modalist::testing::run_lines;

namespace {

// The lines between the block markers of each representation.
// The lines between the block markers of each representation, with the site they belong to.
std::vector<std::pair<int, std::string>> pcr_blocks(const std::string& cv) {
    std::vector<std::pair<int, std::string>> out;
    std::istringstream in(cv);
    std::string l, block;
    bool inside = false;
    int site = 0;
    while (std::getline(in, l)) {
        // The site number stays in force until the next such line, so several blocks in a row can
        // belong to one site. The 9 is the length of "for Site:", and stoi skips the blanks before
        // the number. A block met before any site line gets 0, which the test refuses before using
        // it as an index.
        if (const auto p = l.find("for Site:"); p != std::string::npos) site = std::stoi(l.substr(p + 9));
        // rfind with position 0 tests for a prefix only. The comma expressions make each marker a
        // switch: the opening one empties the buffer, the closing one stores it, and neither
        // marker line enters the text.
        if (l.rfind(" ----- Block-of-lines for PCR", 0) == 0) inside = true, block.clear();
        else if (l.rfind(" ----- End-of-block", 0) == 0) inside = false, out.emplace_back(site, block);
        else if (inside) block += l + "\n";
    }
    return out;
}

} // namespace

TEST(EngineReadback, BlockReadsIntoAPhaseWithTheSameOperatorsAndVectors) {
    // A static local is initialised once per process, so the settings table is filled a single
    // time, before any job needs it; the comma expression only supplies a value to store.
    static bool table = (TSML_Group_Tables::Init_Settings_Table(), true);
    (void)table;
    struct Job_Case { const char* what; std::vector<std::string> lines; };
    const std::vector<Job_Case> cases{
        {"LaMnO3 axial, k = 0", {"SPGR P n m a", "KVEC 0 0 0 GM", "BASIR AXI", "ATOM Mn1 Mn 0 0 0.5"}},
        {"complex representation on a line", {"SPGR P 42/m n m", "KVEC 0 0.3 0 DT", "BASIR AXI", "ATOM A Fe 0.1 0.2 0.3"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto job = run_lines(c.lines);
        ASSERT_EQ(job->status, 0);
        const auto& st = job->st;
        const auto blocks = pcr_blocks(job->cv.str());
        // Without this check an output with no blocks would skip the loop and pass.
        ASSERT_FALSE(blocks.empty());
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            ASSERT_GE(blocks[b].first, 1);
            const auto& atoms = st.Sites[static_cast<std::size_t>(blocks[b].first - 1)].atoms;
            refine::Refinement_Dims d;
            d.NPATT = 4;
            d.NPHT = 3;
            d.NATS = 40;
            d.MPAR = 200;
            d.NCONST = 8;
            // Each block gets a new engine state, so nothing read from an earlier block can
            // satisfy the checks.
            auto eng = refine::Make_Engine_State(d);
            eng->Ctl.Num_Patterns = 1;
            eng->Ctl.SINGLE_FORM = true;
            eng->Pat.Patt_Flag(1) = 1;
            eng->Pat.Npr_Patt(1) = 7;
            const std::string text = "Phase\n!Nat Dis Ang Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More\n"
                                     "   1   0   0 0.0 0.0 1.0   1   0  -2\n" + blocks[b].second;
            auto src = refine::Line_Source::From_Text(text, "pasted.pcr");
            refine::Pcr_Reader r(*eng, src);
            // This status is shared between calls; clearing it keeps old messages out of the
            // failure text below.
            TSML_Text_Tools::FindFMT_Status = {};
            int nat = -1;
            if (!refine::Read_Phase_Header(r, 1, nat)) {
                std::string m;
                for (int q = 0; q < TSML_Text_Tools::FindFMT_Status.Mess_Count; ++q) m += TSML_Text_Tools::FindFMT_Status.Mess_Lines[static_cast<std::size_t>(q)].trimmed() + "\n";
                FAIL() << m << text;
            }
            const int n = static_cast<int>(atoms.size());
            // One operator is expected per atom of the site, which lets j index both the operators
            // and the atoms below.
            ASSERT_EQ(eng->Ph.Nsym(1), n);
            ASSERT_GE(eng->Ph.N_Bas(1), 1);
            for (int j = 1; j <= n; ++j) {
                Rot3 rot{};
                Vec3f t{};
                TSML_Symmetry::Xyz_to_Op(atoms[static_cast<std::size_t>(j - 1)].xyz, 1, rot, t);
                EXPECT_EQ(eng->Ph.Op_Rot(1, j), TSML_Symmetry::Reference_Op_Number(rot, 1, 24));
                for (int a = 0; a < 3; ++a) EXPECT_NEAR(eng->Ph.Op_Trans(1, j, a + 1), t[static_cast<std::size_t>(a)], 1e-5);
                // The vectors as written (four decimals) come back.
                std::istringstream lines(blocks[b].second);
                std::string l;
                // Counts the SYMM lines passed: the lines from the j-th SYMM up to the next belong
                // to atom j, and those before the first are skipped because j starts at 1.
                int seen = 0;
                std::vector<float> re, im;
                while (std::getline(lines, l)) {
                    if (l.rfind("SYMM", 0) == 0) ++seen;
                    if (seen != j) continue;
                    if (l.rfind("BASR", 0) == 0 || l.rfind("BASI", 0) == 0) {
                        std::istringstream w(l.substr(4));
                        auto& dst = l[3] == 'R' ? re : im;
                        // Values are appended until extraction fails, three per basis function.
                        for (float x; w >> x;) dst.push_back(x);
                    }
                }
                for (int f = 1; f <= eng->Ph.N_Bas(1); ++f)
                    for (int cpt = 1; cpt <= 3; ++cpt) {
                        // Function 2, component 3 gives 3 * 1 + 3 - 1 = 5, the sixth number of the
                        // line. at() throws if the line holds fewer numbers than the engine's
                        // function count requires.
                        const auto k = static_cast<std::size_t>(3 * (f - 1) + cpt - 1);
                        EXPECT_FLOAT_EQ(eng->Rec.Basis_Real(cpt, f, 1, j), re.at(k));
                        EXPECT_FLOAT_EQ(eng->Rec.Basis_Imag(cpt, f, 1, j), im.at(k));
                    }
            }
        }
    }
}

#endif

// Golden listings of the set-up: each control file runs through the run driver under a fixed clock
// until the set-up's end line " => End of preliminary calculations !", and the .out and .sum written
// by then (with the .rpa and .sym files of the jobs that ask for them) must equal <case>.out.golden,
// <case>.sum.golden, ... byte for byte. With the environment variable TESSERA_UPDATE_GOLDEN=1 the run
// rewrites the golden files instead (check the diff).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "../../run/tests/fixed_clock.hpp"
#include "file_text.hpp"
#include "math/output_file.hpp"
#include "math/units.hpp"
#include "refine/run/run_driver.hpp"
#include "scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;

const std::string Source = std::string(TESSERA_SOURCE_DIR) + "/";
const std::string Golden = Source + "refine/setup/tests/data/golden/";
constexpr std::string_view End_Line = " => End of preliminary calculations !";

// A control file (its stem is the job code) and the data files it names, all copied into the run's
// folder under their own names.
struct Golden_Case {
    const char* name;
    std::string pcr;
    std::vector<std::string> data;
};

const std::string Synthetic = "refine/console/tests/data/synthetic/";

std::vector<Golden_Case> Cases() {
    const std::string g = "refine/setup/tests/data/golden/";
    const std::string rutile = Synthetic + "xray_rutile.dat";
    return {
        // PbSO4 of the example: CW X-rays from the GSAS file, 25 background points, two excluded regions.
        {"pbso4", "examples/pbso4/pbso4.pcr", {"examples/pbso4/PBSO4.XRA"}},
        // The same job on an X, Y, sigma scan.
        {"pbso4_xy", "refine/console/tests/data/pbso4_xy.pcr", {"refine/data/tests/data/pbso4_xy.dat"}},
        // CW X-rays, polynomial background.
        {"xray_rutile", Synthetic + "xray_rutile.pcr", {rutile}},
        // CW neutrons.
        {"neutron_pbso4", Synthetic + "neutron_pbso4.pcr", {Synthetic + "neutron_pbso4.dat"}},
        // Two patterns, X-rays and neutrons.
        {"joint_pbso4", Synthetic + "joint_pbso4.pcr", {Synthetic + "joint_pbso4_xray.dat", Synthetic + "neutron_pbso4.dat"}},
        // Profile matching.
        {"lebail_rutile", Synthetic + "lebail_rutile.pcr", {rutile}},
        // An X-ray pattern calculated from the range: one cycle, the data file named but not read.
        {"rutile_calc", g + "rutile_calc.pcr", {rutile}},
        // The space group given by its operators.
        {"rutile_user_ops", g + "rutile_user_ops.pcr", {rutile}},
        // Two phases, the second with every atom on a special position; .rpa and .sym written.
        {"rutile_anatase", g + "rutile_anatase.pcr", {rutile}},
        // Chebychev background, unit weights, a linear restraint and a wavelength refined.
        {"rutile_options", g + "rutile_options.pcr", {rutile}},
        // A neutron pattern calculation of PbSO4 with supplied scattering lengths.
        {"pbso4_neutron_calc", g + "pbso4_neutron_calc.pcr", {Synthetic + "neutron_pbso4.dat"}},
        // Refined background points, two of them inside the excluded regions.
        {"rutile_points", g + "rutile_points.pcr", {rutile}},
    };
}

// gtest's name for a case in its messages.
void PrintTo(const Golden_Case& c, std::ostream* os) {
    *os << c.name;
}

struct End_Of_Setup {};

struct Golden_Run {
    Test_Support::Scratch_Dir dir;
    fs::path old = fs::current_path();
    refine::Capture_Messages cap;
    refine::Run_Host h;
    std::unique_ptr<refine::Engine_State> st = refine::Make_Engine_State();

    explicit Golden_Run(const Golden_Case& c) : dir(std::string("refine_golden_") + c.name) {
        fs::copy_file(Source + c.pcr, dir.file(std::string(c.name) + ".pcr"));
        for (const auto& d : c.data) fs::copy_file(Source + d, dir.file(fs::path(d).filename().string()));
        fs::current_path(dir.path());
        st->Msg = cap.iface();
        // The run ends at the set-up's end line: what the listings hold then is the set-up's. They are
        // put in place before the stop (a run that stops leaves only its listing, not its summary).
        st->Msg.line = [inner = st->Msg.line](std::string_view t) {
            inner(t);
            if (t == End_Line) {
                for (int u : {7, 8}) Tessera::close_unit(u);
                Tessera::close_units_written_anew();
                std::string failed, why;
                Tessera::commit_results(failed, why);
                throw End_Of_Setup{};
            }
        };
        refine::Job_Code(st->Pat) = c.name;
        run_tests::Use_Fixed_Clock(h.clock);
    }
    ~Golden_Run() {
        for (int u = 1; u < 100; ++u)
            if (u != 5 && u != 6 && Tessera::unit_connected(u)) Tessera::close_unit(u);
        fs::current_path(old);
    }
    // "" when the set-up reached its end line, else what stopped it.
    std::string run() {
        try {
            refine::Run_Refinement(*st, h, 0);
        } catch (const End_Of_Setup&) {
            Tessera::flush_all_units();
            return {};
        } catch (const refine::Fatal_Stop& e) {
            std::string said;
            for (const auto& l : cap.lines) said += "\n  " + l;
            return std::string("stop: ") + e.what() + said;
        }
        return "the run went past the set-up without its end line";
    }
};

bool Update_Goldens() {
    const char* v = std::getenv("TESSERA_UPDATE_GOLDEN");
    return v != nullptr && std::string_view(v) == "1";
}

class GoldenSetup : public ::testing::TestWithParam<Golden_Case> {};

TEST_P(GoldenSetup, ListingsUpToTheEndOfTheSetup) {
    const Golden_Case& c = GetParam();
    Golden_Run r(c);
    ASSERT_EQ(r.run(), "") << c.name;
    // The .rpa header and the .sym file are compared as well when the job writes them.
    for (const char* ext : {".out", ".sum", ".rpa", ".sym"}) {
        const std::string file = r.dir.file(std::string(c.name) + ext);
        const bool listing = std::string_view(ext) == ".out" || std::string_view(ext) == ".sum";
        if (!listing && !fs::exists(file)) continue;
        const std::string got = Test_Support::File_Text(file);
        const std::string golden = Golden + c.name + ext + ".golden";
        if (Update_Goldens()) {
            std::ofstream(golden, std::ios::binary) << got;
            continue;
        }
        ASSERT_TRUE(fs::exists(golden)) << golden << " is missing: run with TESSERA_UPDATE_GOLDEN=1";
        const std::string want = Test_Support::File_Text(golden);
        if (got == want) continue;
        // The first differing line, to read the failure without a diff tool.
        const auto a = Test_Support::Text_Lines(got), b = Test_Support::Text_Lines(want);
        std::size_t i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
        ADD_FAILURE() << c.name << ext << " differs at line " << i + 1 << ":\n got:  "
                      << (i < a.size() ? a[i] : "<end>") << "\n want: " << (i < b.size() ? b[i] : "<end>");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenSetup, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Golden_Case>& i) { return std::string(i.param.name); });

} // namespace

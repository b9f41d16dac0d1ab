// The reflection steps of a joint nuclear and magnetic phase described in its crystal group (Jbt 10,
// Isy 0, P 1 with the time reversal of its operator): every powder reflection of the k = 0
// antiferromagnet of examples/magnetic carries the same nuclear plus magnetic intensity, and the
// same magnetic part kept for the listing, as the phase given with its own magnetic group (Isy 2);
// purely nuclear and purely magnetic reflections keep their kind. The step shared by time of flight
// and energy dispersive patterns gives the same values.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <string>

#include "cw_job_fixture.hpp"
#include "refine/cycle/pattern_steps.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/setup/control_file_setup.hpp"

namespace {

struct Values {
    float ff = 0.0f, mag = 0.0f;
};
using Hkl = std::array<int, 3>;

// The two descriptions list P 1 reflections from different halves of the sphere: key by the pair.
Hkl friedel_key(int h, int k, int l) {
    const Hkl a{h, k, l}, b{-h, -k, -l};
    return std::max(a, b);
}

struct Joint_Job : setup_tests::Setup_Run_Dir {
    refine::Reflection_Work rw;
    int errG = 0, errL = 0;

    explicit Joint_Job(const std::string& code) : Setup_Run_Dir(5000) {
        const std::string src = std::string(TESSERA_SOURCE_DIR) + "/examples/magnetic/" + code + ".pcr";
        std::ofstream(dir.file(code + ".dat")) << "10.0 1.0 1.0\n";
        refine::Line_Source lines = refine::Line_Source::From_Text(cw_tests::Slurp(src), code + ".pcr");
        refine::Job_Code(st->Pat) = code;
        refine::Read_Control_File(*st, lines);
        EXPECT_EQ(TSML_Text_Tools::FindFMT_Status.Err_Code, 0);
        EXPECT_EQ(stop_of([&] { refine::Setup_Run(*st, cx); }), "");
    }

    int nref() const { return st->PP.Phase_Nref(1, 1); }

    float magnetic_store(int ir) const {
        const int row = st->Dims.MaxPOINT - st->Dims.MaxREFLX + ir;
        return st->Dyn.BK(row, 1);
    }

    // The constant-wavelength step over every reflection: FF and the magnetic part by indices.
    std::map<Hkl, Values> reflections() {
        rw.size(st->Ctl.MAXS, nref());
        std::map<Hkl, Values> v;
        for (int ir = 1; ir <= nref(); ++ir) {
            refine::Calc_Reflections_CW(*st, rw, ir, 1, errG, errL);
            const auto rc = refine::Unpack_Reflection_Code(st->Dyn.IREFS(ir, 1));
            v[friedel_key(rc.h, rc.k, rc.l)] = {st->Dyn.FF(ir, 1), magnetic_store(ir)};
        }
        return v;
    }
};

TEST(JointPhaseStep, CrystalGroupGivesTheIntensitiesOfTheMagneticGroup) {
    std::map<Hkl, Values> shub, group;
    {
        Joint_Job j("nucmag");
        ASSERT_EQ(j.st->Ph.Isy(1), 2);
        shub = j.reflections();
    }
    Joint_Job j("nucmag_cg");
    ASSERT_EQ(j.st->Ph.Jbt(1), 10);
    ASSERT_EQ(j.st->Ph.Isy(1), 0);
    group = j.reflections();
    ASSERT_GT(group.size(), 10u);
    ASSERT_EQ(group.size(), shub.size());
    for (const auto& [hkl, s] : shub) {
        SCOPED_TRACE(std::to_string(hkl[0]) + " " + std::to_string(hkl[1]) + " " + std::to_string(hkl[2]));
        ASSERT_TRUE(group.count(hkl));
        const Values& g = group.at(hkl);
        EXPECT_NEAR(g.ff, s.ff, 1e-5f * (1.0f + s.ff));
        EXPECT_NEAR(g.mag, s.mag, 1e-5f * (1.0f + s.mag));
    }
    // Body centring: h + k + l odd is purely magnetic, (0 0 l) with l even purely nuclear (the
    // moments (3, 0, 2) and (-3, 0, -2) cancel there, and Mz is along the vector).
    const Values m = group.at(friedel_key(0, 0, 1)), n = group.at(friedel_key(0, 0, 2));
    EXPECT_GT(m.mag, 0.0f);
    EXPECT_NEAR(m.ff, m.mag, 1e-6f * m.mag);
    EXPECT_GT(n.ff, 0.0f);
    EXPECT_EQ(n.mag, 0.0f);
    // Nuclear part of (0 0 2): (2 b exp(-B s2))^2 with b(Mn) = -0.373, B = 0.5, d = 3 A.
    const double f = 2.0 * -0.373 * std::exp(-0.5 * 0.25 / 9.0);
    EXPECT_NEAR(n.ff, f * f, 2e-3 * f * f);
}

TEST(JointPhaseStep, TimeOfFlightAndEnergyStepGiveTheSameValues) {
    Joint_Job j("nucmag_cg");
    const auto cw = j.reflections();
    for (int ir = 1; ir <= j.nref(); ++ir) {
        const auto rc = refine::Unpack_Reflection_Code(j.st->Dyn.IREFS(ir, 1));
        const Hkl hkl = friedel_key(rc.h, rc.k, rc.l);
        const float d = j.st->Dyn.REFS(ir, 4, 1);
        j.st->Dyn.FF(ir, 1) = -1.0f;
        j.st->Dyn.BK(j.st->Dims.MaxPOINT - j.st->Dims.MaxREFLX + ir, 1) = -1.0f;
        refine::Kind_Structure_Factor(*j.st, 1, ir, 1, {float(rc.h), float(rc.k), float(rc.l)}, 0.25f / (d * d), nullptr);
        // (sin theta / lambda)^2 from the stored d-spacing rounds apart in the last bits.
        EXPECT_NEAR(j.st->Dyn.FF(ir, 1), cw.at(hkl).ff, 1e-5f * (1.0f + cw.at(hkl).ff)) << ir;
        EXPECT_NEAR(j.magnetic_store(ir), cw.at(hkl).mag, 1e-5f * (1.0f + cw.at(hkl).mag)) << ir;
        if (cw.at(hkl).mag == 0.0f) {
            EXPECT_EQ(j.magnetic_store(ir), 0.0f) << ir;
        }
    }
}

} // namespace

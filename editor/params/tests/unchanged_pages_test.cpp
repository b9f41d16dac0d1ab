// Every page of a phase opened on a corpus job of its kind and confirmed without a change writes the
// file it read, byte for byte.
#include <gtest/gtest.h>

#include <functional>

#include "orvex/further_form.hpp"
#include "orvex/hkl_shift_form.hpp"
#include "orvex/magnetic_atoms_form.hpp"
#include "orvex/microstructure_form.hpp"
#include "orvex/modes_atoms_form.hpp"
#include "orvex/modulated_atoms_form.hpp"
#include "orvex/rigid_body_form.hpp"
#include "page_job.hpp"

using namespace orvex;
using page_test::Page_Job;

TEST(Unchanged_Pages, WriteTheSameFile) {
    struct Case {
        const char* example;
        const char* job;
        int jbt; // given to phase 2 first (0: as read)
        std::function<Apply_Result(refine::Engine_State&)> ok;
    };
    const Case cases[] = {
        {"magnetic", "nucmag", 0,
         [](auto& st) { return Apply_Magnetic_Atoms(Fill_Magnetic_Atoms(st, 1, Magnetic_Page::Crystal_Magnetic), st); }},
        {"magnetic", "afm_k0", 0,
         [](auto& st) { return Apply_Magnetic_Atoms(Fill_Magnetic_Atoms(st, 2, Magnetic_Page::Magnetic), st); }},
        {"magnetic", "afm_k0", 5,
         [](auto& st) { return Apply_Magnetic_Atoms(Fill_Magnetic_Atoms(st, 2, Magnetic_Page::User_Magnetic), st); }},
        {"magnetic", "spiral", 15, [](auto& st) { return Apply_Modulated_Atoms(Fill_Modulated_Atoms(st, 2), st); }},
        {"magnetic", "flipping", 0,
         [](auto& st) { return Apply_Magnetic_Atoms(Fill_Magnetic_Atoms(st, 1, Magnetic_Page::Crystal_Magnetic), st); }},
        {"rigid", "tls", 0, [](auto& st) { return Apply_Rigid_Body(Fill_Rigid_Body(st, 1), st); }},
        {"rigid", "tls", 0, [](auto& st) { return Apply_Further_Parameters(Fill_Further_Parameters(st, 1, 1), st); }},
        {"modes", "modes_fit", 0, [](auto& st) { return Apply_Modes_Atoms(Fill_Modes_Atoms(st, 1), st); }},
        {"pbso4", "pbso4", 0, [](auto& st) { return Apply_Hkl_Shifts(Fill_Hkl_Shifts(st, 1, 1), st); }},
        {"pbso4", "pbso4", 0, [](auto& st) { return Apply_Microstructure(Fill_Microstructure(st, 1, 1), st); }},
    };
    for (const auto& c : cases) {
        Page_Job j(c.example, c.job);
        if (c.jbt != 0) {
            j.st().Ph.Jbt(2) = c.jbt;
            j.reload();
        }
        const std::string before = j.text();
        const Apply_Result r = c.ok(j.st());
        EXPECT_FALSE(r.stay_open) << c.job << (r.messages.empty() ? "" : ": " + r.messages[0]);
        EXPECT_EQ(j.text(), before) << c.job << " " << c.jbt;
    }
}

// The final output refreshes the ATZ of the crystal phases from their cell content after the last
// cycle, given values included, and leaves the other kinds of phase alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "math/units.hpp"
#include "refine/final/final_output.hpp"
#include "refine/state/array_allocation.hpp"
#include "scratch_dir.hpp"
#include "symmetry/construction.hpp"
#include "tables/element_lookups.hpp"

namespace {

namespace fs = std::filesystem;

// Runs the whole final output on a minimal job with one crystal phase and one profile matching
// phase, so it needs a pattern, points and atoms even though only ATZ is tested.
TEST(FinalCellContent, CrystalPhasesGetTheComputedATZ) {
    Test_Support::Scratch_Dir dir{"refine_final_atz"};
    const fs::path old = fs::current_path();
    // The job and data names are relative, so output files land in the scratch folder. The old
    // folder is restored at the end, before dir goes out of scope.
    fs::current_path(dir.path());
    refine::Capture_Messages cap;
    refine::Run_Files files;
    refine::Refinement_Dims d;
    d.MaxPOINT = 20;
    d.MaxREFLX = 20;
    d.MaxPARAM = 10;
    d.MaxOVERL = 4;
    d.NPATT = 1;
    d.NPHT = 2;
    d.NATS = 4;
    d.MPAR = 120;
    d.N_EQ = 8;
    d.NCONST = 10;
    auto st = refine::Make_Engine_State(d);
    refine::Allocate_Refinement_Arrays(*st);
    st->Msg = cap.iface();
    refine::Job_Code(st->Pat) = "job";
    st->Ctl.NPHASE = 2;
    st->Pat.Patt_Flag(1) = 1;
    st->Pat.NPTS(1) = 5;
    st->Pat.Dat_File(1) = "data1";
    for (int i = 1; i <= 5; ++i) {
        st->Dyn.TXV(i, 1) = 10.0f + 0.1f * float(i);
        st->Dyn.Y(i, 1) = 100.0f;
        st->Dyn.YC(i, 1) = 90.0f;
    }
    // Phase 1: rock salt with a given ATZ of 500; phase 2: profile matching with ATZ 7.
    for (int p = 1; p <= 2; ++p) {
        st->PP.Contrib(p, 1) = 1;
        st->Ph.Nat(p) = 2;
        TSML_Symmetry::Set_SpaceGroup("F m -3 m", st->Ph.Phase_SpaceGroup(p));
    }
    st->Ph.Jbt(2) = 2;
    st->Ph.ATZ(1) = 500.0f;
    st->Ph.ATZ(2) = 7.0f;
    const char* typ[] = {"NA", "CL", "NA", "CL"};
    for (int a = 1; a <= 4; ++a) {
        st->At.Atom_Typ(a).assign(typ[a - 1]);
        // Odd rows sit at the origin and even rows at 1/2,1/2,1/2, the two sites of rock salt.
        // Rows 1 and 2 belong to phase 1, rows 3 and 4 to phase 2.
        const float x = (a % 2 == 0) ? 0.5f : 0.0f;
        for (int c = 1; c <= 3; ++c) st->At.Atom_Par(a, c) = x;
        // Occupancy is site over general multiplicity: 4 of 192 positions in F m -3 m, which gives
        // 4 atoms of each kind per cell.
        st->At.Atom_Par(a, 5) = 4.0f / 192.0f;
    }
    refine::Write_Final_Output(*st, files);
    const float mass =
        4.0f * (TSML_Element_Tables::Elem_Atomic_Weight("NA") + TSML_Element_Tables::Elem_Atomic_Weight("CL"));
    EXPECT_NEAR(st->Ph.ATZ(1), mass, 1e-3f);
    EXPECT_FLOAT_EQ(st->Ph.ATZ(2), 7.0f);
    for (int u : {1, 2, 7, 8, 9, 10, 11, 12, 16, 17, 29}) Tessera::close_unit(u);
    fs::current_path(old);
}

} // namespace

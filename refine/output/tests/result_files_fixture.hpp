// A small finished run for the files written for other programs: two phase slots, PbSO4-like phase 1
// (P n m a, five atoms of three species, a refined a and x of Pb), and a short X-ray pattern with
// points, an excluded region and a few reflections; tests change what they look at.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../../../tests/support/run_program.hpp"
#include "../../../tests/support/scratch_dir.hpp"
#include "cell/crystal_cell.hpp"
#include "math/units.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/state/array_allocation.hpp"
#include "refine/state/engine_state.hpp"
#include "refine/state/messages.hpp"
#include "symmetry/construction.hpp"

namespace result_files_tests {

inline refine::Refinement_Dims Dims() {
    refine::Refinement_Dims d;
    d.MaxPOINT = 40;
    d.MaxREFLX = 20;
    d.MaxPARAM = 12;
    d.MaxOVERL = 4;
    d.NPATT = 3;
    d.NPHT = 2;
    d.NATS = 8;
    d.MPAR = 120;
    d.N_EQ = 8;
    d.NCONST = 10;
    return d;
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

inline std::string Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

inline bool Has_Line(const std::string& text, const std::string& line) {
    for (const auto& l : Lines(text))
        if (l == line) return true;
    return false;
}

inline int Count_Lines_Starting(const std::string& text, const std::string& prefix) {
    int n = 0;
    for (const auto& l : Lines(text)) n += l.rfind(prefix, 0) == 0;
    return n;
}

struct Run {
    Test_Support::Scratch_Dir dir{"refine_result_files"};
    std::filesystem::path old = std::filesystem::current_path();
    refine::Capture_Messages cap;
    std::unique_ptr<refine::Engine_State> st;

    void atom(int j, const char* label, const char* typ, int species, float x, float y, float z, float b, float occ,
              int mult) {
        auto& A = st->At;
        A.Atom_Label(j) = label;
        A.Atom_Typ(j) = typ;
        A.Atom_Par(j, 1) = x;
        A.Atom_Par(j, 2) = y;
        A.Atom_Par(j, 3) = z;
        A.Atom_Par(j, 4) = b;
        A.Atom_Par(j, 5) = occ;
        A.Site_Mult(j) = mult;
        for (int p = 1; p <= 3; ++p) st->PP.Atom_Scat(j, 1, p) = species;
    }

    explicit Run(int patterns = 1) {
        std::filesystem::current_path(dir.path());
        st = refine::Make_Engine_State(Dims());
        auto& S = *st;
        S.Ctl.Num_Patterns = 3; // arrays for three patterns, whatever the run's count
        S.Ctl.NPHASE = 1;
        S.Ctl.IPLOT = 1;
        refine::Allocate_Refinement_Arrays(S);
        S.Msg = cap.iface();
        refine::Job_Code(S.Pat) = "job";
        S.Ctl.TITLE = "COMM PbSO4 test";

        // Phase 1: P n m a with the refined cell of the example job.
        S.Ph.Phase_Name(1) = "PbSO4 anglesite";
        TSML_Symmetry::Set_SpaceGroup("P n m a", S.Ph.Phase_SpaceGroup(1));
        TSML_Crystal_Metrics::Set_Cell({8.4796f, 5.3981f, 6.9594f}, {90, 90, 90}, S.Ph.Phase_Metrics(1), "A");
        S.Ph.Nat(1) = 5;
        S.Ph.Cen(1) = 2;
        S.Ph.Nsym(1) = 4;
        S.Ph.Laue(1) = 3;
        S.Ph.Occ_Scale(1) = 1.0f;
        S.Pat.Scat_Name(1, 1) = "PB";
        S.Pat.Scat_Name(2, 1) = "S";
        S.Pat.Scat_Name(3, 1) = "O";
        for (int p = 2; p <= 3; ++p)
            for (int m = 1; m <= 3; ++m) S.Pat.Scat_Name(m, p) = S.Pat.Scat_Name(m, 1);
        // Occupancies in the engine's convention: site multiplicity / general multiplicity.
        atom(1, "Pb", "PB", 1, 0.1877f, 0.25f, 0.1675f, 2.02f, 0.5f, 4);
        atom(2, "S", "S", 2, 0.0625f, 0.25f, 0.6836f, 1.49f, 0.5f, 4);
        atom(3, "O1", "O", 3, -0.0872f, 0.25f, 0.5931f, 1.82f, 0.5f, 4);
        atom(4, "O2", "O", 3, 0.1854f, 0.25f, 0.5391f, 2.37f, 0.5f, 4);
        atom(5, "O3", "O", 3, 0.0761f, 0.0259f, 0.8131f, 1.42f, 1.0f, 8);
        const float cell[6] = {8.4796f, 5.3981f, 6.9594f, 90, 90, 90};
        for (int p = 1; p <= 3; ++p) {
            for (int i = 1; i <= 6; ++i) S.PP.Phase_Cell(1, i, p) = cell[i - 1];
            S.PP.Cell_Volume(1, 1, p) = 318.55f;
            S.PP.Cell_Volume(2, 1, p) = 0.0036f;
            S.PP.Jtyp(1, p) = 0;
        }
        // Refined: a (parameter 1) and x of Pb (parameter 2).
        S.PP.Prof_Code(1, 6, 1) = 1;
        S.Dyn.VALX(1) = 8.47957f;
        S.Dyn.SVALX(1) = 0.00009f;
        S.At.Atom_Code(1, 1) = 2;
        S.Dyn.VALX(2) = 0.1877f;
        S.Dyn.SVALX(2) = 0.0001f;

        // Pattern 1: 2theta 10 to 11.9 in 20 steps, an excluded region, three reflections.
        for (int p = 1; p <= 3; ++p) {
            auto& P = S.Pat;
            P.Dat_File(p) = "data" + std::to_string(p);
            P.Job(p) = 0;
            P.Uni(p) = 0;
            P.Lambda1_2(1, p) = 1.5405f;
            P.THMIN(p) = 10.0f;
            P.STEP(p) = 0.1f;
            P.THMAX(p) = 11.9f;
            P.NPTS(p) = 20;
            P.Glb_Par(1, p) = 0.01f;
            P.Rp(p) = 5.5f;
            P.Rwp(p) = 7.25f;
            P.Rexp(p) = 4.0f;
            P.Chi2(p) = 3.3f;
            for (int i = 1; i <= 20; ++i) {
                S.Dyn.TXV(i, p) = 10.0f + 0.1f * static_cast<float>(i - 1);
                S.Dyn.Y(i, p) = 100.0f + static_cast<float>(i);
                S.Dyn.VAR(i, p) = 100.0f + static_cast<float>(i);
                S.Dyn.YC(i, p) = 99.5f + static_cast<float>(i);
                S.Dyn.BK(i, p) = 90.0f;
            }
            P.Nex(p) = 1;
            P.LowT(1, p) = 10.5f; // points 6..11 (10.5 .. 11.0) lie in the region, its limits included
            P.HighT(1, p) = 11.0f;
            S.PP.Phase_Nref(1, p) = 3;
            const int hkl[3][3] = {{1, 0, 1}, {2, 0, 0}, {1, 1, 1}};
            const float pos[3] = {10.2f, 10.7f, 11.5f};
            for (int r = 1; r <= 3; ++r) {
                S.Dyn.IREFS(r, p) = refine::Reflection_Code(hkl[r - 1][0], hkl[r - 1][1], hkl[r - 1][2], 1, 1);
                S.Dyn.REFS(r, 2, p) = pos[r - 1];
                S.Dyn.REFS(r, 4, p) = 4.5f - 0.1f * static_cast<float>(r);
                S.Dyn.MLT(r, p) = 2 * r;
                S.Dyn.FOBS(r, p) = 1000.0f * static_cast<float>(r);
                S.Dyn.BSFA(r, p) = 1000.0f * static_cast<float>(r); // the observed F^2 the final pass leaves
                S.Dyn.FF(r, p) = 990.0f * static_cast<float>(r);
                S.Dyn.PHASEN(r, p) = 3.14159265f;
            }
        }
        S.Ctl.Num_Patterns = patterns;
        S.Run.Multi_Pattern_Flag = patterns > 1; // as the set-up's open of a run of several patterns leaves it
    }
    ~Run() {
        Tessera::close_unit(61);
        std::filesystem::current_path(old);
    }

    std::string file(const std::string& name) const { return dir.file(name); }
};

// Runs a python3-gemmi script on the files (exit status 0 when every assertion holds); -2 without gemmi.
inline int Gemmi_Check(const std::string& script, const std::vector<std::string>& files) {
    if (Test_Support::Run_Program({"/usr/bin/python3", "-c", "import gemmi"}, "/dev/null") != 0) return -2;
    const std::string py = Test_Support::Scratch_File("result_files_check.py");
    std::ofstream(py) << script;
    std::vector<std::string> args{"/usr/bin/python3", py};
    args.insert(args.end(), files.begin(), files.end());
    return Test_Support::Run_Program(args);
}

} // namespace result_files_tests

// A small engine state for the integrated-data tests: one pattern of integrated data, phases with a
// space group and cell, the metric coefficients of the cell in the profile slots, and the reader fed
// with the lines of a file given in the test.
#pragma once

#include <array>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cell/crystal_cell.hpp"
#include "refine/intensities/integrated_file.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/state/array_allocation.hpp"
#include "symmetry/construction.hpp"

namespace int_test {

struct Job {
    std::unique_ptr<refine::Engine_State> st;
    refine::Capture_Messages cap;

    explicit Job(int max_reflx = 400, int max_point = 500, int max_param = 12, int phases = 1) {
        refine::Refinement_Dims d;
        d.MaxREFLX = max_reflx;
        d.MaxPOINT = max_point;
        d.MaxPARAM = max_param;
        d.MaxOVERL = 4;
        d.NPATT = 2;
        d.NATS = 10;
        st = refine::Make_Engine_State(d);
        st->Ctl.Num_Patterns = 1;
        st->Ctl.NPHASE = phases;
        refine::Allocate_Refinement_Arrays(*st);
        st->Msg = cap.iface();
        st->Pat.Patt_Flag(1) = 1;
        st->Pat.INT_FLAG(1) = refine::L_True;
        st->Pat.W_PAT(1) = 1.0f;
        for (int p = 1; p <= phases; ++p) phase(p, "P n m a", {8.48f, 5.398f, 6.958f, 90, 90, 90});
    }
    void phase(int p, const std::string& symbol, std::array<float, 6> c) {
        auto& S = *st;
        S.Ph.Jbt(p) = 0;
        TSML_Symmetry::Set_SpaceGroup(symbol, S.Ph.Phase_SpaceGroup(p));
        TSML_Crystal_Metrics::Set_Cell({c[0], c[1], c[2]}, {c[3], c[4], c[5]}, S.Ph.Phase_Metrics(p));
        S.Ph.Phase_SpG(p) = symbol;
        S.Ph.Nvk_Minus(p) = "N";
        S.PP.Irf(p, 1) = 4;
        S.PP.Contrib(p, 1) = 1;
        S.PP.Rmua(p, 1) = 1.0f;
        S.PP.Prof_Par(p, 1, 1) = 1.0f;
        const auto& g = S.Ph.Phase_Metrics(p).GR;
        const float m[6] = {g[0][0], g[1][1], g[2][2], 2 * g[1][2], 2 * g[0][2], 2 * g[0][1]};
        for (int k = 0; k < 6; ++k) S.PP.Prof_Par(p, 6 + k, 1) = m[k];
    }
    // Reads a file given as text for phase p.
    void read(const std::string& text, int p = 1) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        refine::Read_Integrated_Intensities(*st, 1, p, lines, "test.int");
    }
    int top(int p = 1) const {
        int s = 0;
        for (int i = 1; i < p; ++i) s += st->PP.Nref_Total(i, 1);
        return st->Dims.MaxREFLX - s;
    }
    // Slot of the i-th reflection (1-based) of phase p.
    int slot(int i, int p = 1) const { return top(p) - i + 1; }
    std::array<int, 3> hkl(int j) const {
        const auto c = refine::Unpack_Reflection_Code(st->Dyn.IREFS(j, 1));
        return {c.h, c.k, c.l};
    }
    bool said(const std::string& t) const {
        for (const auto& l : cap.lines)
            if (l.find(t) != std::string::npos) return true;
        return false;
    }
};

} // namespace int_test

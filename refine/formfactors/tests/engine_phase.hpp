// A small engine state with one phase for the form-factor tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "refine/formfactors/orbital_selectors.hpp"
#include "refine/state/array_allocation.hpp"
#include "refine/state/messages.hpp"
#include "symmetry/construction.hpp"

namespace refine {

// One phase of up to four atoms, pattern 1, one magnetic species with <j0>..<j6> expansions.
struct Engine_Phase {
    Capture_Messages cap;
    std::unique_ptr<Engine_State> st;
    explicit Engine_Phase(const char* group = "P 1", float a = 4.0f) {
        Refinement_Dims d;
        d.MaxPOINT = 100;
        d.MaxREFLX = 50;
        d.MaxPARAM = 10;
        d.NPATT = 1;
        d.NPHT = 1;
        d.NATS = 4;
        d.MPAR = 120;
        st = Make_Engine_State(d);
        st->Ctl.Num_Patterns = 1;
        Allocate_Refinement_Arrays(*st);
        st->Msg = cap.iface();
        Reset_Orbital_Warnings(); // a new state may take the address of an earlier one
        st->Ctl.NPHASE = 1;
        TSML_Crystal_Metrics::Set_Cell({a, a * 1.25f, a * 1.5f}, {90.0f, 90.0f, 90.0f}, st->Ph.Phase_Metrics(1));
        TSML_Symmetry::Set_SpaceGroup(group, st->Ph.Phase_SpaceGroup(1));
        EXPECT_FALSE(st->Ph.Phase_SpaceGroup(1).Ops.empty()) << group;
        st->Ph.Isy(1) = 0;
        st->Ph.Nsym(1) = int(st->Ph.Phase_SpaceGroup(1).Ops.size());
        st->Ph.Cen(1) = 1;
        st->Ph.Occ_Scale(1) = 1.0f;
        const float c[21] = {0.4f, 15.0f, 0.5f, 6.0f, 0.1f, 2.0f, 0.0f, 1.2f, 9.0f, 0.7f, 3.0f, 0.1f, 1.0f, 0.0f,
                             0.9f, 7.0f, 0.3f, 2.5f, 0.05f, 1.0f, 0.0f};
        for (int m = 1; m <= 21; ++m) st->Pat.Scat_Coef(m, 1, 1) = c[m - 1];
    }
    // Atom i with code typ, magnetic species 1 and the first scattering index n1.
    void atom(int i, const char* typ, std::array<float, 3> x, int n1, std::initializer_list<std::pair<int, float>> cols = {}) {
        st->Ph.Nat(1) = std::max(st->Ph.Nat(1), i);
        st->At.Atom_Typ(i) = typ;
        st->At.Atom_Label(i) = std::string(typ).substr(0, 2) + std::to_string(i);
        for (int c = 0; c < 3; ++c) st->At.Atom_Par(i, c + 1) = x[std::size_t(c)];
        st->At.Atom_Par(i, 5) = 1.0f;
        st->PP.Atom_Scat(i, 1, 1) = n1;
        st->PP.Atom_Scat(i, 2, 1) = -1;
        for (const auto& [c, v] : cols) st->At.Atom_Par(i, c) = v;
    }
    void frame(int i, std::array<int, 6> radial) {
        st->Rec.NORB_FRAME += 1;
        st->At.Spc(i) = st->Rec.NORB_FRAME;
        auto& f = st->Rec.Orbital_Frame[std::size_t(st->Rec.NORB_FRAME - 1)];
        f.Exponents = radial;
        f.Rot = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    }
};

} // namespace refine

// The small state the intensity readers' fuzz targets read into: one pattern, two phases (P n m a and
// F m -3 m in the same cell) and a few slots of every array.
#pragma once

#include <memory>

#include "cell/crystal_cell.hpp"
#include "refine/state/array_allocation.hpp"
#include "symmetry/construction.hpp"

namespace refine_fuzz {

inline auto Two_Phase_State() {
    refine::Refinement_Dims d;
    d.MaxPOINT = 24;
    d.MaxREFLX = 16;
    d.MaxPARAM = 3;
    d.MaxOVERL = 4;
    d.NPATT = 1;
    d.NATS = 4;
    auto s = refine::Make_Engine_State(d);
    s->Ctl.Num_Patterns = 1;
    s->Ctl.NPHASE = 2;
    refine::Allocate_Refinement_Arrays(*s);
    for (int p = 1; p <= 2; ++p) {
        TSML_Symmetry::Set_SpaceGroup(p == 1 ? "P n m a" : "F m -3 m", s->Ph.Phase_SpaceGroup(p));
        TSML_Crystal_Metrics::Set_Cell({8.48f, 5.4f, 6.96f}, {90, 90, 90}, s->Ph.Phase_Metrics(p));
        s->Ph.Nvk_Minus(p) = "N";
    }
    return s;
}

} // namespace refine_fuzz

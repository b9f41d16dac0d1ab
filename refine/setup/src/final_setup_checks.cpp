// The closing stage of a refinement's set-up: every refined parameter must be held by some item,
// zero variances are repaired, the per-pattern working arrays must hold points and reflections,
// single-crystal scales far off are corrected, the symmetry file and the scattering tables are
// released, and the calculation modes are chosen.
#include "refine/setup/final_setup_checks.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "math/fortran_format.hpp"
#include "math/measured_variances.hpp"
#include "math/units.hpp"
#include "refine/intensities/integrated_simulation.hpp"
#include "refine/setup/calculation_modes.hpp"
#include "refine/state/slot_names.hpp"
#include "tables/anomalous_table.hpp"
#include "tables/element_table.hpp"
#include "tables/magnetic_form_tables.hpp"
#include "tables/xray_form_table.hpp"

namespace refine {

namespace {

void listing(std::string_view text) { Tessera::write_record(Run_Unit::Listing, text); }

[[noreturn]] void stop(Engine_State& st, std::string_view text) {
    Stop_Warning_Message(st.Msg, text, 1);
    throw Fatal_Stop(std::string(text)); // a stop flag always throws
}

// The run's counts held within the limits, with the first atom of each phase.
struct Run_Extent {
    int patterns = 0, phases = 0;
    std::array<int, 2> atoms(const Engine_State& st, int p) const {
        return {first[static_cast<std::size_t>(p)], first[static_cast<std::size_t>(p)] + count(st, p)};
    }
    int count(const Engine_State& st, int p) const {
        return std::clamp(st.Ph.Nat(p), 0, st.Dims.NATS - first[static_cast<std::size_t>(p)]);
    }
    std::vector<int> first;
};

Run_Extent Extent_Of(const Engine_State& st) {
    Run_Extent e;
    e.patterns = std::clamp(st.Ctl.Num_Patterns, 0, st.Dims.NPATT);
    e.phases = std::clamp(st.Ctl.NPHASE, 0, st.Dims.NPHT);
    e.first.assign(static_cast<std::size_t>(e.phases) + 2, 0);
    for (int p = 1; p <= e.phases; ++p)
        e.first[static_cast<std::size_t>(p) + 1] = e.first[static_cast<std::size_t>(p)] + e.count(st, p);
    return e;
}

const Magdom_Set_Type* Domain_Set_Of(const Engine_State& st, int p) {
    const int idx = st.Ph.MAGDOM_INDEX(p);
    if (idx < 1 || idx > static_cast<int>(st.Rec.Magdom_Set.size())) return nullptr;
    return &st.Rec.Magdom_Set[static_cast<std::size_t>(idx - 1)];
}
int Domain_Count(const Magdom_Set_Type* s) {
    return s ? std::clamp(s->N_Dom, 0, static_cast<int>(s->Dom.size())) : 0;
}

// Step 2: which of 1..M no item holds. One pass over the items with a marker per number gives the
// same answer as searching the items for each number in turn; a number held by a global or profile
// slot first is not counted as an atom parameter, and an atom parameter counts for the first phase
// whose atoms hold it. The atoms of |Jbt| 2 and 3 phases are left out, as the numbering leaves them.
void Check_Normal_Matrix(Engine_State& st, const Run_Extent& e) {
    const int m = std::max(st.Ctl.MAXS, 0);
    const int top = std::min(m, std::max(st.Dims.MaxPARAM, 0)); // no item carries a number beyond MaxPARAM
    std::vector<std::uint8_t> held(static_cast<std::size_t>(top) + 1, 0);
    auto mark = [&](int n) {
        if (n < 1 || n > top || held[static_cast<std::size_t>(n)]) return false;
        held[static_cast<std::size_t>(n)] = 1;
        return true;
    };
    for (int k = 1; k <= e.patterns; ++k) {
        for (int s = 1; s <= st.Dims.NGL; ++s) mark(st.Pat.Glb_Code(s, k));
        for (int p = 1; p <= e.phases; ++p)
            for (int s = 1; s <= st.Dims.MPAR; ++s) mark(st.PP.Prof_Code(p, s, k));
    }
    for (int p = 1; p <= e.phases; ++p) {
        const int jbt = std::abs(st.Ph.Jbt(p));
        if (jbt == 2 || jbt == 3) continue; // atoms the codes never number and the cycles never refine
        const auto [a0, a1] = e.atoms(st, p);
        for (int a = a0 + 1; a <= a1; ++a)
            for (int s = 1; s <= st.Dims.NAT_P; ++s)
                mark(st.At.Atom_Code(a, s));
    }
    for (int p = 1; p <= e.phases; ++p) {
        const int nv = std::min(std::abs(st.Ph.Nvk(p)), st.Dims.N_EQ);
        for (int v = 1; v <= nv; ++v)
            for (int c = 1; c <= 3; ++c) mark(st.Ph.Prop_Vec_Code(p, v, c));
        const Magdom_Set_Type* set = Domain_Set_Of(st, p);
        for (int d = 0; d < Domain_Count(set); ++d)
            for (float num : set->Dom[static_cast<std::size_t>(d)].Dom_Num) {
                // Numbers held as reals: only a whole number within range can equal some j.
                if (!(num >= 1.0f && num <= static_cast<float>(top))) continue;
                const int n = static_cast<int>(num);
                if (static_cast<float>(n) == num) mark(n);
            }
    }
    // The refined parameters of each phase's set, the divisor of its chi-square: every number its atoms,
    // its profile slots, the globals of the patterns it takes part in, its propagation vectors and
    // domains hold. With one phase that is every free parameter, so that the phase's chi-square is the
    // run's.
    for (int p = 1; p <= e.phases; ++p) {
        std::vector<std::uint8_t> own(static_cast<std::size_t>(top) + 1, 0);
        int count = 0;
        auto take = [&](float code_number) {
            if (!(code_number >= 1.0f && code_number <= static_cast<float>(top))) return;
            const int n = static_cast<int>(code_number);
            if (static_cast<float>(n) != code_number || own[static_cast<std::size_t>(n)]) return;
            own[static_cast<std::size_t>(n)] = 1;
            ++count;
        };
        for (int k = 1; k <= e.patterns; ++k) {
            if (st.PP.Contrib(p, k) == 0 && e.phases > 1) continue;
            for (int s = 1; s <= st.Dims.NGL; ++s) take(static_cast<float>(st.Pat.Glb_Code(s, k)));
            for (int s = 1; s <= st.Dims.MPAR; ++s) take(static_cast<float>(st.PP.Prof_Code(p, s, k)));
        }
        const int jbt = std::abs(st.Ph.Jbt(p));
        if (jbt != 2 && jbt != 3) {
            const auto [a0, a1] = e.atoms(st, p);
            for (int a = a0 + 1; a <= a1; ++a)
                for (int s = 1; s <= st.Dims.NAT_P; ++s) take(static_cast<float>(st.At.Atom_Code(a, s)));
        }
        const int nv = std::min(std::abs(st.Ph.Nvk(p)), st.Dims.N_EQ);
        for (int v = 1; v <= nv; ++v)
            for (int c = 1; c <= 3; ++c) take(static_cast<float>(st.Ph.Prop_Vec_Code(p, v, c)));
        const Magdom_Set_Type* set = Domain_Set_Of(st, p);
        for (int d = 0; d < Domain_Count(set); ++d)
            for (float num : set->Dom[static_cast<std::size_t>(d)].Dom_Num) take(num);
        st.Ph.Phase_Npar(p) = count;
    }
    bool missing = false;
    for (int j = 1; j <= m; ++j) {
        if (j <= top && held[static_cast<std::size_t>(j)]) continue;
        missing = true;
        const int v[] = {j};
        Write_Message_Ints(st.Msg, " => Hole in the matrix!, missing element:", v);
        listing(" => Hole in the matrix!, element " + Tessera::fmt_I(j, 3) + "in the Normal matrix is missing");
    }
    if (missing) stop(st, " Hole(s) in the Normal Matrix ");
}

// A point of a profile pattern without variance would get an infinite weight: it takes its
// neighbours' variance, and the run says how many did. Every other variance is the data's own.
void Repair_Zero_Variances(Engine_State& st, const Run_Extent& e) {
    auto& D = st.Dyn;
    for (int k = 1; k <= e.patterns; ++k) {
        if (st.Pat.INT_FLAG(k) != L_False) continue;
        const int n = std::clamp(st.Pat.NPTS(k), 0, st.Dims.MaxPOINT);
        if (n == 0) continue;
        const int filled = TSML_Maths::Fill_Zero_Variances(std::span<float>(&D.VAR(1, k), std::size_t(n)));
        if (filled < 0) stop(st, " No point of pattern " + std::to_string(k) + " has a variance above zero ");
        if (filled == 0) continue;
        const std::string line = " => " + std::to_string(filled) + " of the " + std::to_string(n) +
                                 " points of pattern " + std::to_string(k) +
                                 " have variance 0: each takes the variance of its nearest neighbours";
        listing(line);
        Write_Message_Line(st.Msg, line);
    }
}

bool Has_Domains(const Engine_State& st, int p) {
    return st.Ph.N_Domains(p) != 0 || Domain_Count(Domain_Set_Of(st, p)) != 0;
}

// Profile slots of the scale factors of a phase.

} // namespace

bool Scale_Estimate_Applies(const Engine_State& st, int k) {
    const Run_Extent e = Extent_Of(st);
    if (st.Ctl.ICRYG == 4 || e.patterns != 1 || st.Pat.Uni(k) == 10) return false;
    bool integrated = false;
    for (int p = 1; p <= e.phases; ++p) {
        if (Has_Domains(st, p)) return false;
        integrated = integrated || st.PP.Irf(p, k) == 4;
    }
    return integrated;
}

void Apply_Scale_Estimate(Engine_State& st, int k, const std::vector<float>& ratios) {
    const Run_Extent e = Extent_Of(st);
    auto& PP = st.PP;
    auto& At = st.At;
    for (int p = 1; p <= e.phases && p < static_cast<int>(ratios.size()); ++p) {
        const float r = ratios[static_cast<std::size_t>(p)];
        if (PP.Irf(p, k) != 4 || PP.Prof_Code(p, Prof::Scale, k) == 0) continue;
        if (!(r > 0.0f) || !std::isfinite(r) || !(std::fabs(r - 1.0f) * 100.0f > 50.0f)) continue;
        const int jbt = st.Ph.Jbt(p);
        if (jbt != 1 && jbt != -1) {
            for (int s : Prof::Scale_Slots)
                if (s <= st.Dims.MPAR && PP.Prof_Code(p, s, k) != 0) PP.Prof_Par(p, s, k) *= r;
            continue;
        }
        const float f = std::sqrt(r);
        const auto [a0, a1] = e.atoms(st, p);
        for (int a = a0 + 1; a <= a1; ++a) {
            if (At.N_t(a) != 1 && At.N_t(a) != 3) continue;
            for (int s = 6; s <= 11 && s <= st.Dims.NAT_P; ++s)
                if ((jbt == 1 || s == 6 || s == 9) && At.Atom_Code(a, s) != 0) At.Atom_Par(a, s) *= f;
        }
    }
}

void Final_Setup_Checks(Engine_State& st, Setup_Context&) {
    const Run_Extent e = Extent_Of(st);
    for (int k = 1; k <= e.patterns; ++k)
        if (Calculation_Job(st.Pat.Job(k))) return; // nothing is refined: no checks, tables kept
    auto& C = st.Ctl;
    if (std::abs(C.ICRYG) < 2) Check_Normal_Matrix(st, e);
    if (C.ICRYG == 0) Repair_Zero_Variances(st, e);
    for (int k = 1; k <= e.patterns; ++k) {
        long long room = st.Dims.MaxPOINT;
        for (int p = 1; p <= e.phases; ++p) {
            if (st.Ph.Jbt(p) == 2 || st.Ph.Jbt(p) == -2) st.PP.Irf(p, k) = 2;
            room -= static_cast<long long>(st.PP.Phase_Nref(p, k)) + st.PP.Nobs_Int(p, k);
        }
        if (st.Pat.NPTS(k) >= room) stop(st, " Too many reflections or too many points! ");
        if (Scale_Estimate_Applies(st, k)) {
            std::vector<float> ratios;
            Simulate_Flipping_Ratios(st, k, ratios);
            Apply_Scale_Estimate(st, k, ratios);
        }
    }
    if (C.JSY == 1) Tessera::close_unit(Run_Unit::Sym);
    {
        using namespace TSML_Element_Tables;
        Free_Element_Table();
        Free_Anomalous_Table();
        Free_Magnetic_Form_Tables();
        Free_Xray_Form_Table();
    }
    Set_Calculation_Modes(st);
}

} // namespace refine

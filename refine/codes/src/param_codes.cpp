// Codewords and parameter numbers: the split before a run, the automatic numbering, the join before
// the file is written, and the flags of phases whose structure is not refined.
#include "refine/codes/param_codes.hpp"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

#include "math/checked.hpp"
#include "math/findfmt.hpp"
#include "math/fortran_format.hpp"

namespace refine {

namespace {

constexpr float Seed_Floor = 1.0e-6f;   // a parameter value below this is taken as not yet seeded
constexpr float Mult_Floor = 0.001f;    // a multiplier below this marks an item that is not refined
constexpr double Deg = 0.017453292;     // degrees to radians as the helical constraints use it

// Atom slots of the moment triples of magnetic atoms (values Rx Ry Rz, Ix Iy Iz; spherical Rm Rphi
// Rtheta, Im Iphi Itheta).
constexpr int Slot_R1 = 6, Slot_I1 = 9;

// Number of a parameter held as an integer, or as a real for the domain populations (a real that is
// no whole number carries no number).
template <class N> int number_of(const N& n) {
    if constexpr (std::is_floating_point_v<N>) {
        const int k = Tessera::trunc32(n);
        return static_cast<N>(k) == n ? k : -1;
    } else {
        return static_cast<int>(n);
    }
}
template <class N> void set_number(N& n, int v) { n = static_cast<N>(v); }

// The counts of the run, held within the limits so that a bad count never indexes past a table.
struct Extents {
    int patterns = 0, phases = 0;
    std::vector<int> atom_first; // atom offset a0 of phase i (index i), atom count in atom_count
    std::vector<int> atom_count;
    std::vector<int> vectors;
};

Extents Run_Extents(const Engine_State& st) {
    Extents e;
    e.patterns = std::clamp(st.Ctl.Num_Patterns, 0, st.Dims.NPATT);
    e.phases = std::clamp(st.Ctl.NPHASE, 0, st.Dims.NPHT);
    e.atom_first.assign(e.phases + 1, 0);
    e.atom_count.assign(e.phases + 1, 0);
    e.vectors.assign(e.phases + 1, 0);
    int a0 = 0;
    for (int i = 1; i <= e.phases; ++i) {
        e.atom_first[i] = a0;
        e.atom_count[i] = std::clamp(st.Ph.Nat(i), 0, st.Dims.NATS - a0);
        a0 += e.atom_count[i];
        e.vectors[i] = std::clamp(st.Ph.Nvk(i), 0, st.Dims.N_EQ);
    }
    return e;
}

bool Atoms_Skipped(const Engine_State& st, int i) {
    const int j = std::abs(st.Ph.Jbt(i));
    return j == 2 || j == 3;
}

// The magnetic-domain set of phase i, or null.
template <class State> auto Domain_Set(State& st, int i) -> decltype(&st.Rec.Magdom_Set[0]) {
    const int idx = st.Ph.MAGDOM_INDEX(i);
    if (idx < 1 || idx > static_cast<int>(st.Rec.Magdom_Set.size())) return nullptr;
    return &st.Rec.Magdom_Set[static_cast<std::size_t>(idx - 1)];
}
template <class Set> int Domain_Count(const Set& s) {
    return std::clamp(s.N_Dom, 0, static_cast<int>(s.Dom.size()));
}

// Every refinable item of the phase (propagation-vector components, domain populations, atom slots),
// f(value, mult, number).
template <class State, class F> void Visit_Phase_Items(State& st, const Extents& e, int i, F&& f) {
    for (int j = 1; j <= e.vectors[i]; ++j)
        for (int c = 1; c <= 3; ++c) f(st.Ph.Prop_Vec(i, j, c), st.Ph.Prop_Vec_Mult(i, j, c), st.Ph.Prop_Vec_Code(i, j, c));
    if (auto* set = Domain_Set(st, i))
        for (int d = 0; d < Domain_Count(*set); ++d)
            for (int s = 0; s < 2; ++s) {
                auto& dom = set->Dom[static_cast<std::size_t>(d)];
                f(dom.Dom_Pop[s], dom.Dom_Code[s], dom.Dom_Num[s]);
            }
    if (Atoms_Skipped(st, i)) return;
    const int p_last = st.Dims.NAT_P;
    for (int a = e.atom_first[i] + 1; a <= e.atom_first[i] + e.atom_count[i]; ++a)
        for (int p = 1; p <= p_last; ++p) f(st.At.Atom_Par(a, p), st.At.Atom_Mult(a, p), st.At.Atom_Code(a, p));
}

// Every refinable item of the run in the order of the automatic numbering: the global slots of all
// patterns, then phase by phase its profile slots in every pattern and its own items.
template <class State, class F> void Visit_Numbering_Order(State& st, const Extents& e, F&& f) {
    auto& pat = st.Pat;
    for (int k = 1; k <= e.patterns; ++k)
        for (int s = 1; s <= st.Dims.NGL; ++s) f(pat.Glb_Par(s, k), pat.Glb_Mult(s, k), pat.Glb_Code(s, k));
    auto& pp = st.PP;
    for (int i = 1; i <= e.phases; ++i) {
        for (int k = 1; k <= e.patterns; ++k)
            for (int s = 1; s <= st.Dims.MPAR; ++s) f(pp.Prof_Par(i, s, k), pp.Prof_Mult(i, s, k), pp.Prof_Code(i, s, k));
        Visit_Phase_Items(st, e, i, f);
    }
}

// The split pass: one item at a time in the visiting order of the run, with the error of a number
// beyond MaxPARAM and the seeding of VALX.
struct Split_Pass {
    Engine_State& st;
    int highest = 0;
    Param_Codes_Status status;

    float* valx(int n) {
        auto& v = st.Dyn.VALX;
        if (!v.allocated() || n < v.lower(1) || n > v.upper(1)) return nullptr;
        return &v(n);
    }
    void fail(float codeword) {
        status.ok = false;
        status.code = 100;
        status.lines[0] = "                        Error in a code: " + Tessera::fmt_F(codeword, 12, 2);
        status.lines[1] = "    The maximum number of parameters is: " + Tessera::fmt_I(st.Dims.MaxPARAM, 4);
    }
    // false: the number is beyond MaxPARAM (the item is left as it was).
    template <class N> bool convert(float value, float& code, N& num, bool owner_excluded) {
        if (owner_excluded) code = 0.0f;
        const Split_Codeword_Result s = Split_Codeword(code);
        if (s.number > st.Dims.MaxPARAM) {
            fail(code);
            return false;
        }
        highest = std::max(highest, s.number);
        set_number(num, s.number);
        code = s.mult;
        if (float* v = valx(s.number); v && std::fabs(*v) <= Seed_Floor && s.mult > 0.0f) *v = value;
        return true;
    }
};

void Helical_Warning(Engine_State& st, int a) {
    Write_Message_Line(st.Msg, " => WARNING: helical constraint not applied to atom " + st.At.Atom_Label(a).trimmed());
}

// The second moment of a helical atom made perpendicular to the first in the metric of the unit cell
// axes (Jbt 1), or its angles set from the first (Jbt -1); the constrained slot is then fixed.
void Helical_Constraint(Engine_State& st, int i, int a) {
    auto& at = st.At;
    if (st.Ph.Jbt(i) == 1 && at.Atom_Code(a, 8) != 0) {
        auto& pp = st.PP;
        const double ca = std::cos(pp.Phase_Cell(i, 4, 1) * Deg), cb = std::cos(pp.Phase_Cell(i, 5, 1) * Deg),
                     cg = std::cos(pp.Phase_Cell(i, 6, 1) * Deg);
        const double r1 = at.Atom_Par(a, Slot_R1), r2 = at.Atom_Par(a, Slot_R1 + 1), r3 = at.Atom_Par(a, Slot_R1 + 2);
        const double i1 = at.Atom_Par(a, Slot_I1), i2 = at.Atom_Par(a, Slot_I1 + 1);
        const double divisor = r1 * cb + r3 + r2 * ca;
        if (std::fabs(divisor) < 1.0e-6) {
            Helical_Warning(st, a);
        } else {
            const double v = -(i1 * r1 + i2 * r2 + (i2 * r1 + i1 * r2) * cg + (i1 * cb + i2 * ca) * r3) / divisor;
            at.Atom_Par(a, Slot_I1 + 2) = static_cast<float>(v);
        }
        at.Atom_Mult(a, Slot_I1 + 2) = 0.0f;
        at.Atom_Code(a, Slot_I1 + 2) = 0;
    } else if (st.Ph.Jbt(i) == -1 && at.Atom_Code(a, 7) != 0) {
        float& rphi = at.Atom_Par(a, 7);
        float& rtheta = at.Atom_Par(a, 8);
        float& iphi = at.Atom_Par(a, 10);
        float& itheta = at.Atom_Par(a, 11);
        if (std::fabs(rtheta - itheta) > 90.0f) {
            itheta = rtheta + 90.0f;
            iphi = rphi;
        } else {
            const double arg = -(1.0 / std::tan(rtheta * Deg)) * (1.0 / std::tan(itheta * Deg));
            if (!(std::fabs(arg) <= 1.0))
                Helical_Warning(st, a);
            else
                iphi = static_cast<float>(rphi + std::acos(arg) / Deg);
        }
        at.Atom_Mult(a, 10) = 0.0f;
        at.Atom_Code(a, 10) = 0;
    }
}

// The atoms of phase i: their level of atom lines, their slots and the helical constraints. false: an
// atom codeword beyond MaxPARAM ended the phase's atoms.
bool Split_Phase_Atoms(Split_Pass& pass, const Extents& e, int i) {
    Engine_State& st = pass.st;
    const bool excluded = st.Ph.Phase_Excluded(i) != L_False;
    const int jbt = st.Ph.Jbt(i);
    int level = 0;
    bool ok = true;
    for (int a = e.atom_first[i] + 1; ok && a <= e.atom_first[i] + e.atom_count[i]; ++a) {
        const int nt = st.At.N_t(a);
        if (nt == 2 || nt == 3) level = std::max(level, 1);
        if (nt == 4 || nt == 5) level = std::max(level, 3);
        for (int p = 1; p <= st.Dims.NAT_P; ++p) {
            if (!pass.convert(st.At.Atom_Par(a, p), st.At.Atom_Mult(a, p), st.At.Atom_Code(a, p), excluded)) {
                ok = false;
                break;
            }
            if (p >= 9 && p <= 11 && std::fabs(st.At.Atom_Par(a, p)) >= 1.0e-9f && jbt != 4) level = std::max(level, 2);
        }
        if (ok && st.Ph.Hel(i) == 1) Helical_Constraint(st, i, a);
    }
    if (std::abs(jbt) == 4) level = std::max(level, 1);
    st.Ph.Atom_Mode(i) = level;
    return ok;
}

// The domain populations of phase i: the dependent population fixed, then the split (never zeroed
// for an excluded phase).
bool Split_Phase_Domains(Split_Pass& pass, int i) {
    auto* set = Domain_Set(pass.st, i);
    if (!set) return true;
    const int n = Domain_Count(*set);
    if (n == 0) return true;
    auto& last = set->Dom[static_cast<std::size_t>(n - 1)];
    if (!set->Chiral) {
        for (int d = 0; d < n; ++d) set->Dom[static_cast<std::size_t>(d)].Dom_Code[1] = 0.0f;
        last.Dom_Code[0] = 0.0f;
    } else {
        last.Dom_Code[1] = 0.0f;
    }
    const int slots = set->Chiral ? 2 : 1;
    for (int d = 0; d < n; ++d)
        for (int s = 0; s < slots; ++s) {
            auto& dom = set->Dom[static_cast<std::size_t>(d)];
            if (!pass.convert(dom.Dom_Pop[s], dom.Dom_Code[s], dom.Dom_Num[s], false)) return false;
        }
    return true;
}

// Steps of the split over the whole run; returns false at the first error that ends the pass.
bool Split_Run(Split_Pass& pass, const Extents& e) {
    Engine_State& st = pass.st;
    for (int i = 1; i <= e.phases; ++i) {
        if (!Atoms_Skipped(st, i)) Split_Phase_Atoms(pass, e, i);
        const bool excluded = st.Ph.Phase_Excluded(i) != L_False;
        for (int j = 1; j <= e.vectors[i]; ++j)
            for (int c = 1; c <= 3; ++c)
                if (!pass.convert(st.Ph.Prop_Vec(i, j, c), st.Ph.Prop_Vec_Mult(i, j, c), st.Ph.Prop_Vec_Code(i, j, c), excluded))
                    return false;
        if (!Split_Phase_Domains(pass, i)) return false;
    }
    auto& pp = st.PP;
    auto& pat = st.Pat;
    for (int k = 1; k <= e.patterns; ++k) {
        const bool excluded = pat.Patt_Flag(k) == 0;
        for (int i = 1; i <= e.phases; ++i)
            for (int s = 1; s <= st.Dims.MPAR; ++s)
                if (!pass.convert(pp.Prof_Par(i, s, k), pp.Prof_Mult(i, s, k), pp.Prof_Code(i, s, k), excluded)) return false;
        for (int s = 1; s <= st.Dims.NGL; ++s)
            if (!pass.convert(pat.Glb_Par(s, k), pat.Glb_Mult(s, k), pat.Glb_Code(s, k), excluded)) return false;
    }
    return true;
}

// Automatic numbering over count and marker arrays: free numbers below the highest one are handed to
// the items that are refined without a number, further ones above it, and the numbers in use are then
// packed into 1..MAXS. false: a new number would pass MaxPARAM.
bool Auto_Number(Split_Pass& pass, const Extents& e) {
    Engine_State& st = pass.st;
    const int h = pass.highest;
    std::vector<int> carried(static_cast<std::size_t>(h) + 1, 0);
    Visit_Numbering_Order(st, e, [&](float, float&, auto& num) {
        const int n = number_of(num);
        if (n >= 1 && n <= h) ++carried[static_cast<std::size_t>(n)];
    });
    std::vector<int> free_numbers;
    int used = 0;
    for (int n = 1; n <= h; ++n) {
        if (carried[static_cast<std::size_t>(n)] == 0)
            free_numbers.push_back(n);
        else
            ++used;
    }

    std::size_t next_free = 0;
    int next_new = h + 1;
    int numbered = 0;
    bool ok = true;
    Visit_Numbering_Order(st, e, [&](float value, float& mult, auto& num) {
        if (!ok || std::fabs(mult) <= Mult_Floor || number_of(num) != 0) return;
        if (std::fabs(mult) > 1.001f) mult = (std::fabs(mult) - 1.0f) * (mult < 0.0f ? -1.0f : 1.0f);
        int n = 0;
        if (next_free < free_numbers.size()) {
            n = free_numbers[next_free++];
        } else {
            if (next_new > st.Dims.MaxPARAM) {
                pass.fail(Join_Codeword(next_new, mult));
                ok = false;
                return;
            }
            n = next_new++;
        }
        set_number(num, n);
        if (float* v = pass.valx(n)) *v = value;
        ++numbered;
    });
    if (!ok) return false;
    st.Ctl.MAXS = next_new - 1;

    if (next_free < free_numbers.size()) {
        st.Ctl.MAXS = used + numbered;
        std::vector<int> moved_to(static_cast<std::size_t>(h) + 1, 0);
        bool any = false;
        for (int p = h; p > st.Ctl.MAXS && next_free < free_numbers.size(); --p)
            if (carried[static_cast<std::size_t>(p)] > 0) {
                moved_to[static_cast<std::size_t>(p)] = free_numbers[next_free++];
                any = true;
            }
        if (any)
            Visit_Numbering_Order(st, e, [&](float value, float& mult, auto& num) {
                const int n = number_of(num);
                if (n < 1 || n > h || moved_to[static_cast<std::size_t>(n)] == 0) return;
                const int to = moved_to[static_cast<std::size_t>(n)];
                set_number(num, to);
                if (mult > 0.0f)
                    if (float* v = pass.valx(to)) *v = value;
            });
    }
    return true;
}

} // namespace

Split_Codeword_Result Split_Codeword(float codeword) {
    const float a = std::fabs(codeword);
    Split_Codeword_Result r;
    r.number = Tessera::trunc32(a / 10.0f);
    r.mult = a - 10.0f * static_cast<float>(r.number);
    if (codeword < 0.0f) r.mult = -r.mult;
    return r;
}

float Join_Codeword(int number, float mult) {
    const float v = 10.0f * static_cast<float>(number) + std::fabs(mult);
    return mult < 0.0f ? -v : v;
}

Param_Codes_Status Set_Param_Codes(Engine_State& st) {
    auto& ctl = st.Ctl;
    const bool reset_after = !ctl.AUT_FLAG && ctl.MAXS == 0;
    const Extents e = Run_Extents(st);

    int flags = 0;
    for (int k = 1; k <= e.patterns; ++k) flags += st.Pat.Patt_Flag(k);
    if (e.patterns >= 1 && flags < e.patterns) ctl.AUT_FLAG = true; // an excluded pattern renumbers

    for (int i = 1; i <= e.phases; ++i) {
        bool used = false;
        for (int k = 1; k <= e.patterns && !used; ++k) used = st.PP.Contrib(i, k) + st.Pat.Patt_Flag(k) == 2;
        st.Ph.Phase_Excluded(i) = to_l4(!used);
    }

    Split_Pass pass{st};
    const bool split = Split_Run(pass, e);
    // An atom codeword beyond the limit ends only its phase's atoms: the pass goes on, the error stays.
    if (split && pass.status.ok && ctl.AUT_FLAG) Auto_Number(pass, e);

    ctl.Codes_Split = true;
    if (pass.status.ok) {
        ctl.Maximum_Lcode = pass.highest;
        if (reset_after) {
            ctl.MAXS = 0;
            ctl.AUT_FLAG = false;
        }
    } else {
        auto& f = TSML_Text_Tools::FindFMT_Status;
        f.Err_Code = pass.status.code;
        f.Mess_Count = 2;
        f.Mess_Lines[0] = pass.status.lines[0];
        f.Mess_Lines[1] = pass.status.lines[1];
    }
    return pass.status;
}

void Get_Codeword(Engine_State& st) {
    const bool aut = st.Ctl.AUT_FLAG;
    Visit_Numbering_Order(st, Run_Extents(st), [&](float, float& mult, auto& num) {
        if (!aut && num == 0) {
            mult = 0.0f;
            return;
        }
        const float v = 10.0f * static_cast<float>(num) + std::fabs(mult);
        mult = mult < 0.0f ? -v : v;
    });
    st.Ctl.Codes_Split = false;
}

void Flag_Fixed_Phases(Engine_State& st) {
    const Extents e = Run_Extents(st);
    for (int i = 1; i <= e.phases; ++i) {
        bool refined = false;
        for (int a = e.atom_first[i] + 1; !refined && a <= e.atom_first[i] + e.atom_count[i]; ++a)
            for (int p = 1; p <= st.Dims.NAT_P && !refined; ++p) refined = st.At.Atom_Code(a, p) != 0;
        const int jbt = std::abs(st.Ph.Jbt(i));
        if (!refined && (jbt == 4 || jbt == 6)) {
            const int furth = std::clamp(st.Ph.Furth(i), 0, st.Dims.MPAR - 97);
            for (int j = 1; j <= furth && !refined; ++j) refined = st.PP.Prof_Code(i, 97 + j, 1) != 0;
        }
        if (!refined) st.Ph.Fixed_Phase(i) = L_True;
    }
}

int Max_Code_Number(const Engine_State& st) {
    int highest = 0;
    Visit_Numbering_Order(st, Run_Extents(st), [&](float, float mult, auto&) {
        highest = std::max(highest, Split_Codeword(mult).number);
    });
    return highest;
}

} // namespace refine

// Codewords and parameter numbers: the split before a run, the automatic numbering, the join before
// the file is written, and the flags of phases whose structure is not refined.
#include "refine/codes/param_codes.hpp"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <type_traits>
#include <vector>

#include "math/checked.hpp"
#include "math/findfmt.hpp"
#include "math/fortran_format.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

constexpr float Seed_Floor = 1.0e-6f;   // a parameter value below this is taken as not yet seeded
constexpr float Mult_Floor = 0.001f;    // a multiplier below this marks an item that is not refined
constexpr double Deg = 0.017453292;     // degrees to radians as the helical constraints use it

// Atom slots of the moment triples of magnetic atoms (values Rx Ry Rz, Ix Iy Iz; spherical Rm Rphi
// Rtheta, Im Iphi Itheta).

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

// Where an item stands in the order of the automatic numbering: the global slots of all patterns
// first, then phase by phase its profile slots in every pattern, its vector components, its domain
// populations and its atom slots.
enum class Family : std::uint64_t { Profile = 0, Vector = 1, Domain = 2, Atom = 3 };
std::uint64_t Global_Key(int k, int s) { return static_cast<std::uint64_t>(k) << 16 | static_cast<std::uint64_t>(s); }
std::uint64_t Phase_Key(int i, Family f, int major, int minor) {
    return static_cast<std::uint64_t>(i) << 40 | static_cast<std::uint64_t>(f) << 36 |
           static_cast<std::uint64_t>(major) << 12 | static_cast<std::uint64_t>(minor);
}

// One refinable item: its value, its codeword or multiplier and its number (an integer, or a real for
// the domain populations).
struct Item_Ref {
    std::uint64_t key = 0;
    float* value = nullptr;
    float* mult = nullptr;
    std::int32_t* inum = nullptr;
    float* fnum = nullptr;
    int number() const { return inum ? *inum : number_of(*fnum); }
    void set(int n) const {
        if (inum)
            *inum = n;
        else
            *fnum = static_cast<float>(n);
    }
};
Item_Ref Ref(std::uint64_t key, float& value, float& mult, std::int32_t& num) { return {key, &value, &mult, &num, nullptr}; }
Item_Ref Ref(std::uint64_t key, float& value, float& mult, float& num) { return {key, &value, &mult, nullptr, &num}; }

// A table of (slot, pattern) or (phase, slot, pattern) items walked along its slot index: pointers to
// the first slot and the distance between two slots.
struct Slot_Run {
    float* value;
    float* mult;
    std::int32_t* num;
    std::ptrdiff_t stride;
    int count;
};
Slot_Run Profile_Run(Engine_State& st, int i, int k) {
    auto& pp = st.PP;
    return {&pp.Prof_Par(i, 1, k), &pp.Prof_Mult(i, 1, k), &pp.Prof_Code(i, 1, k), pp.Prof_Par.extent(1), st.Dims.MPAR};
}
Slot_Run Global_Run(Engine_State& st, int k) {
    auto& pat = st.Pat;
    return {&pat.Glb_Par(1, k), &pat.Glb_Mult(1, k), &pat.Glb_Code(1, k), 1, st.Dims.NGL};
}

// Every refinable item of the run, f(value, mult, number), in the numbering order.
template <class F> void Visit_All_Items(Engine_State& st, const Extents& e, F&& f) {
    auto run = [&](const Slot_Run& r) {
        for (int s = 0; s < r.count; ++s) f(r.value[s * r.stride], r.mult[s * r.stride], r.num[s * r.stride]);
    };
    for (int k = 1; k <= e.patterns; ++k) run(Global_Run(st, k));
    for (int i = 1; i <= e.phases; ++i) {
        for (int k = 1; k <= e.patterns; ++k) run(Profile_Run(st, i, k));
        for (int j = 1; j <= e.vectors[i]; ++j)
            for (int c = 1; c <= 3; ++c) f(st.Ph.Prop_Vec(i, j, c), st.Ph.Prop_Vec_Mult(i, j, c), st.Ph.Prop_Vec_Code(i, j, c));
        if (auto* set = Domain_Set(st, i))
            for (int d = 0; d < Domain_Count(*set); ++d)
                for (int s = 0; s < 2; ++s) {
                    auto& dom = set->Dom[static_cast<std::size_t>(d)];
                    f(dom.Dom_Pop[s], dom.Dom_Code[s], dom.Dom_Num[s]);
                }
        if (Atoms_Skipped(st, i)) continue;
        for (int a = e.atom_first[i] + 1; a <= e.atom_first[i] + e.atom_count[i]; ++a)
            for (int p = 1; p <= st.Dims.NAT_P; ++p) f(st.At.Atom_Par(a, p), st.At.Atom_Mult(a, p), st.At.Atom_Code(a, p));
    }
}

// The split pass: one item at a time in the visiting order of the run, with the error of a number
// beyond MaxPARAM and the seeding of VALX. Under automatic numbering it also counts the items that
// carry each number and keeps the items that carry one and those still to be numbered, so that the
// numbering never walks the tables again.
struct Split_Pass {
    Engine_State& st;
    bool numbering = false;
    int highest = 0;
    Param_Codes_Status status;
    std::vector<int> carried;         // items carrying each number 0..MaxPARAM
    std::vector<Item_Ref> with_number; // items left with a number
    std::vector<Item_Ref> to_number;   // items refined without a number

    Split_Pass(Engine_State& s, bool auto_numbering) : st(s), numbering(auto_numbering) {
        if (numbering) carried.assign(static_cast<std::size_t>(std::max(st.Dims.MaxPARAM, 0)) + 1, 0);
    }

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
    // A number set to 0 after the split (the constrained slot of a helical atom).
    void unnumber(int n) {
        if (numbering && n >= 1 && n < static_cast<int>(carried.size())) --carried[static_cast<std::size_t>(n)];
    }
    // false: the number is beyond MaxPARAM (the item is left as it was).
    template <class N> bool convert(std::uint64_t key, float& value, float& code, N& num, bool owner_excluded) {
        if (owner_excluded || code == 0.0f) { // most slots: nothing refined, nothing to seed
            if (code != 0.0f || std::signbit(code)) code = 0.0f;
            if (num != 0) set_number(num, 0); // untouched lines of the tables stay clean
            return true;
        }
        const Split_Codeword_Result s = Split_Codeword(code);
        if (s.number > st.Dims.MaxPARAM) {
            fail(code);
            return false;
        }
        highest = std::max(highest, s.number);
        set_number(num, s.number);
        code = s.mult;
        if (float* v = valx(s.number); v && std::fabs(*v) <= Seed_Floor && s.mult > 0.0f) *v = value;
        if (numbering) {
            if (s.number != 0) {
                ++carried[static_cast<std::size_t>(s.number)];
                with_number.push_back(Ref(key, value, code, num));
            } else if (std::fabs(s.mult) > Mult_Floor) {
                to_number.push_back(Ref(key, value, code, num));
            }
        }
        return true;
    }
    bool convert_run(const Slot_Run& r, bool owner_excluded, std::uint64_t key0, std::uint64_t key_step) {
        for (int s = 0; s < r.count; ++s) {
            const std::ptrdiff_t o = s * r.stride;
            if (!convert(key0 + key_step * static_cast<std::uint64_t>(s), r.value[o], r.mult[o], r.num[o], owner_excluded))
                return false;
        }
        return true;
    }
};

void Helical_Warning(Engine_State& st, int a) {
    Write_Message_Line(st.Msg, " => WARNING: helical constraint not applied to atom " + st.At.Atom_Label(a).trimmed());
}

// The second moment of a helical atom made perpendicular to the first in the metric of the unit cell
// axes (Jbt 1), or its angles set from the first (Jbt -1); the constrained slot is then fixed.
void Helical_Constraint(Split_Pass& pass, int i, int a) {
    Engine_State& st = pass.st;
    auto& at = st.At;
    auto fix = [&](int p) {
        pass.unnumber(at.Atom_Code(a, p));
        at.Atom_Mult(a, p) = 0.0f;
        at.Atom_Code(a, p) = 0;
    };
    if (st.Ph.Jbt(i) == 1 && at.Atom_Code(a, Moment::Rz) != 0) {
        auto& pp = st.PP;
        const double ca = std::cos(pp.Phase_Cell(i, 4, 1) * Deg), cb = std::cos(pp.Phase_Cell(i, 5, 1) * Deg),
                     cg = std::cos(pp.Phase_Cell(i, 6, 1) * Deg);
        const double r1 = at.Atom_Par(a, Moment::Rx), r2 = at.Atom_Par(a, Moment::Ry),
                     r3 = at.Atom_Par(a, Moment::Rz);
        const double i1 = at.Atom_Par(a, Moment::Ix), i2 = at.Atom_Par(a, Moment::Iy);
        const double divisor = r1 * cb + r3 + r2 * ca;
        if (std::fabs(divisor) < 1.0e-6) {
            Helical_Warning(st, a);
        } else {
            const double v = -(i1 * r1 + i2 * r2 + (i2 * r1 + i1 * r2) * cg + (i1 * cb + i2 * ca) * r3) / divisor;
            at.Atom_Par(a, Moment::Iz) = static_cast<float>(v);
        }
        fix(Moment::Iz);
    } else if (st.Ph.Jbt(i) == -1 && at.Atom_Code(a, Moment::Rphi) != 0) {
        float& rphi = at.Atom_Par(a, Moment::Rphi);
        float& rtheta = at.Atom_Par(a, Moment::Rtheta);
        float& iphi = at.Atom_Par(a, Moment::Iphi);
        float& itheta = at.Atom_Par(a, Moment::Itheta);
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
        fix(10);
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
            if (!pass.convert(Phase_Key(i, Family::Atom, a, p), st.At.Atom_Par(a, p), st.At.Atom_Mult(a, p),
                              st.At.Atom_Code(a, p), excluded)) {
                ok = false;
                break;
            }
            if (p >= 9 && p <= 11 && std::fabs(st.At.Atom_Par(a, p)) >= 1.0e-9f && jbt != 4) level = std::max(level, 2);
        }
        if (ok && st.Ph.Hel(i) == 1) Helical_Constraint(pass, i, a);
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
            if (!pass.convert(Phase_Key(i, Family::Domain, d, s), dom.Dom_Pop[s], dom.Dom_Code[s], dom.Dom_Num[s], false))
                return false;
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
                if (!pass.convert(Phase_Key(i, Family::Vector, j, c), st.Ph.Prop_Vec(i, j, c), st.Ph.Prop_Vec_Mult(i, j, c),
                                  st.Ph.Prop_Vec_Code(i, j, c), excluded))
                    return false;
        if (!Split_Phase_Domains(pass, i)) return false;
    }
    for (int k = 1; k <= e.patterns; ++k) {
        const bool excluded = st.Pat.Patt_Flag(k) == 0;
        for (int i = 1; i <= e.phases; ++i)
            if (!pass.convert_run(Profile_Run(st, i, k), excluded,
                                  Phase_Key(i, Family::Profile, k, 0) + 1, 1))
                return false;
        if (!pass.convert_run(Global_Run(st, k), excluded, Global_Key(k, 1), 1)) return false;
    }
    return true;
}

// Automatic numbering on the counts and lists of the split: free numbers below the highest one go to
// the items refined without a number, further ones above it, and the numbers in use are then packed
// into 1..MAXS. false: a new number would pass MaxPARAM.
bool Auto_Number(Split_Pass& pass) {
    Engine_State& st = pass.st;
    const int h = pass.highest;
    std::vector<int> free_numbers;
    int used = 0;
    for (int n = 1; n <= h; ++n) {
        if (pass.carried[static_cast<std::size_t>(n)] == 0)
            free_numbers.push_back(n);
        else
            ++used;
    }
    auto by_key = [](const Item_Ref& a, const Item_Ref& b) { return a.key < b.key; };
    std::stable_sort(pass.to_number.begin(), pass.to_number.end(), by_key);

    std::size_t next_free = 0;
    int next_new = h + 1;
    int numbered = 0;
    for (const Item_Ref& r : pass.to_number) {
        float& mult = *r.mult;
        if (std::fabs(mult) <= Mult_Floor || r.number() != 0) continue; // fixed since (helical slots)
        if (std::fabs(mult) > 1.001f) mult = (std::fabs(mult) - 1.0f) * (mult < 0.0f ? -1.0f : 1.0f);
        int n = 0;
        if (next_free < free_numbers.size()) {
            n = free_numbers[next_free++];
        } else {
            if (next_new > st.Dims.MaxPARAM) {
                pass.fail(Join_Codeword(next_new, mult));
                return false;
            }
            n = next_new++;
        }
        r.set(n);
        if (float* v = pass.valx(n)) *v = *r.value;
        ++numbered;
    }
    st.Ctl.MAXS = next_new - 1;
    if (next_free >= free_numbers.size()) return true;

    st.Ctl.MAXS = used + numbered;
    std::vector<int> moved_to(static_cast<std::size_t>(h) + 1, 0);
    bool any = false;
    for (int p = h; p > st.Ctl.MAXS && next_free < free_numbers.size(); --p)
        if (pass.carried[static_cast<std::size_t>(p)] > 0) {
            moved_to[static_cast<std::size_t>(p)] = free_numbers[next_free++];
            any = true;
        }
    if (!any) return true;
    std::stable_sort(pass.with_number.begin(), pass.with_number.end(), by_key);
    for (const Item_Ref& r : pass.with_number) {
        const int n = r.number();
        if (n < 1 || n > h || moved_to[static_cast<std::size_t>(n)] == 0) continue;
        const int to = moved_to[static_cast<std::size_t>(n)];
        r.set(to);
        if (*r.mult > 0.0f)
            if (float* v = pass.valx(to)) *v = *r.value; // the last one in numbering order wins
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

float Item_Multiplier(float mult, int number, bool codes_split) {
    if (number <= 0) return 0.0f;
    float m = mult;
    if (!codes_split) {
        // A codeword that does not hold the parameter (below 10 n, or 10 (n + 1) and above) gives 1.
        const float a = std::fabs(mult) - 10.0f * static_cast<float>(number);
        m = a > 0.0f && a < 10.0f ? std::copysign(a, mult) : 0.0f;
    }
    if (m == 0.0f || !std::isfinite(m)) m = std::signbit(mult) ? -1.0f : 1.0f;
    return m;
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

    Split_Pass pass(st, ctl.AUT_FLAG);
    Split_Run(pass, e);
    // An atom codeword beyond the limit ends only its phase's atoms: the pass goes on, the error stays.
    if (pass.status.ok && ctl.AUT_FLAG) Auto_Number(pass);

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
    Visit_All_Items(st, Run_Extents(st), [&](float, float& mult, auto& num) {
        if (num == 0 && (!aut || mult == 0.0f)) {
            if (mult != 0.0f || std::signbit(mult)) mult = 0.0f;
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
            for (int j = 1; j <= furth && !refined; ++j)
                refined = st.PP.Prof_Code(i, Prof::Further_Base + j, 1) != 0;
        }
        if (!refined) st.Ph.Fixed_Phase(i) = L_True;
    }
}

int Max_Code_Number(const Engine_State& st) {
    int highest = 0;
    // The walk takes the tables as it finds them and changes nothing.
    Visit_All_Items(const_cast<Engine_State&>(st), Run_Extents(st), [&](float, float mult, auto&) {
        if (mult != 0.0f) highest = std::max(highest, Split_Codeword(mult).number);
    });
    return highest;
}

std::vector<float> Codewords(const Engine_State& st) {
    std::vector<float> codes;
    Visit_All_Items(const_cast<Engine_State&>(st), Run_Extents(st), [&](float, float mult, auto& num) {
        codes.push_back(mult);
        codes.push_back(static_cast<float>(num));
    });
    return codes;
}

} // namespace refine

// Reciprocal asymmetric units. Each unit is written on the Friedel representative of a reflection in
// its class's index order. The -3m unit takes L >= 0 where H > K, and the 2/m unit of axis a K >= 0 in
// the hk0 zone, so that no class has two members; rhombohedral axes are tested on hexagonal indices.
#include "reflections/reciprocal_asu.hpp"

#include <array>
#include <iostream>
#include <string>

#include "math/fixed_text.hpp"
#include "math/text_basics.hpp"
#include "reflections/hkl_tests.hpp"

namespace TSML_Hkl_Tools {

namespace {

// Stands both for the reflection (0,0,0) and for the answer "not in the unit", so a caller testing
// against it cannot tell the two apart.
constexpr Hkl3 Zero{0, 0, 0};

// Representative of h and -h: the first non-zero index in the order o is positive.
Hkl3 representative(const Hkl3& h, const std::array<int, 3>& o) {
    // The first non-zero index settles the sign and the later ones are not looked at. In the order
    // l, h, k the triple (-1,2,0) passes over l = 0, finds h = -1 and comes back as (1,-2,0). Only
    // (0,0,0) runs through the loop.
    for (int i : o) {
        if (h[i] > 0) return h;
        if (h[i] < 0) return {-h[0], -h[1], -h[2]};
    }
    return h;
}

constexpr std::array<int, 3> Order_hkl{0, 1, 2}, Order_lhk{2, 0, 1}, Order_lkh{2, 1, 0}, Order_hlk{0, 2, 1};

// Each order is one half of a pair with the class's line in in_unit, which leaves out the sign
// conditions that this order already ensures. Changing one without the other would let a class
// have two members or none.
std::array<int, 3> order_of(Asu_Class c) {
    switch (c) {
    case Asu_Class::Triclinic: return Order_lhk;
    case Asu_Class::Mono_B:
    case Asu_Class::Mono_C: return Order_lkh;
    case Asu_Class::Mono_A: return Order_hlk;
    default: return Order_hkl;
    }
}

// Expects r from representative() in the order of order_of(c), not a raw reflection. That is why
// the triclinic unit accepts everything: the choice between h and -h is the whole of its test.
bool in_unit(Asu_Class c, const Hkl3& r) {
    const int H = r[0], K = r[1], L = r[2];
    switch (c) {
    case Asu_Class::Triclinic: return true;
    case Asu_Class::Mono_B: return (L > 0 && K >= 0) || (L == 0 && H >= 0);
    case Asu_Class::Mono_C: return K > 0 || (K == 0 && H >= 0);
    // With H = 0 the order h, l, k has already made L >= 0, and K >= 0 where L is 0 too, so
    // nothing is left to test. For instance (0,-1,2) is a member as it stands.
    case Asu_Class::Mono_A: return (H > 0 && (L > 0 || (L == 0 && K >= 0))) || H == 0;
    case Asu_Class::Mmm: return H >= 0 && K >= 0 && L >= 0;
    case Asu_Class::Tetra_4m:
    case Asu_Class::Hexa_6m: return L >= 0 && ((H > 0 && K > 0) || (H == 0 && K >= 0));
    case Asu_Class::Tetra_4mmm:
    case Asu_Class::Hexa_6mmm: return L >= 0 && K >= 0 && H >= K;
    case Asu_Class::Trig_3: return (L > 0 && (H + K > 0 || (H == 0 && K == 0))) || (L == 0 && H > 0 && K >= 0);
    // Only the first branch has to ask for K >= 0. The representative has H >= 0, so K cannot be
    // negative where H == K or H < K.
    case Asu_Class::Trig_3m: return (H > K && K >= 0 && L >= 0) || (H == K && L >= 0) || (H < K && L > 0);
    case Asu_Class::Trig_31m: return (H >= K && K > 0) || (K == 0 && L >= 0);
    // Picks the one cyclic permutation that has the smallest index last: of (1,2,3), (2,3,1) and
    // (3,1,2) only (2,3,1) passes. When the smallest value occurs twice, K == L decides, so
    // (3,1,1) is in and (1,3,1) is out.
    case Asu_Class::Cubic_m3: return L >= 0 && H >= L && (K == L || (H > L && K > L));
    case Asu_Class::Cubic_m3m: return L >= 0 && K >= L && H >= K;
    case Asu_Class::None: return false;
    }
    return false;
}

// The result is the representative, so it may be -h rather than the h passed in. A reflection
// outside the unit gives Zero.
Hkl3 test(Asu_Class c, const Hkl3& h) {
    if (c == Asu_Class::None || h == Zero) return Zero;
    const Hkl3 r = representative(h, order_of(c));
    return in_unit(c, r) ? r : Zero;
}

std::string lowered(std::string_view s) { return Tessera::trim_both(TSML_Text_Tools::Lower_Case(s)); }

// Axis letter of a monoclinic setting: first two characters, left-adjusted, a leading minus skipped.
Asu_Class monoclinic_axis(const SpaceGroup_Type& g) {
    const std::string two = Tessera::adjustl(Tessera::substr(g.Setting_Choice.view(), 1, 2));
    // A setting such as "-c1" gives 'c'. A blank choice, or a letter other than lower-case a or c,
    // falls through to axis b.
    const char c = (two.size() > 1 && two[0] == '-') ? two[1] : (two.empty() ? ' ' : two[0]);
    if (c == 'a') return Asu_Class::Mono_A;
    if (c == 'c') return Asu_Class::Mono_C;
    return Asu_Class::Mono_B;
}

struct Class_Text {
    const char* laue;
    Asu_Class cls;
};
// The "2/m" entry has to settle on axis b because a Laue symbol does not name the unique axis.
constexpr std::array<Class_Text, 12> Laue_Texts{{{"-1", Asu_Class::Triclinic},
                                                 {"2/m", Asu_Class::Mono_B},
                                                 {"mmm", Asu_Class::Mmm},
                                                 {"4/m", Asu_Class::Tetra_4m},
                                                 {"4/mmm", Asu_Class::Tetra_4mmm},
                                                 {"-3", Asu_Class::Trig_3},
                                                 {"-3m", Asu_Class::Trig_3m},
                                                 {"-31m", Asu_Class::Trig_31m},
                                                 {"6/m", Asu_Class::Hexa_6m},
                                                 {"6/mmm", Asu_Class::Hexa_6mmm},
                                                 {"m-3", Asu_Class::Cubic_m3},
                                                 {"m-3m", Asu_Class::Cubic_m3m}}};

// Text for the listing only; the membership tests do not read it, so a change to a unit in in_unit
// has to be made here by hand as well.
const char* description(Asu_Class c) {
    switch (c) {
    case Asu_Class::Triclinic: return "hkl: l >=0    hk0: h >=0    0k0: k >=0";
    case Asu_Class::Mono_B: return "hkl: k >=0, l >=0   hk0: h >=0";
    case Asu_Class::Mono_C: return "hkl: k >=0, l >=0   h0l: h >=0";
    case Asu_Class::Mono_A: return "hkl: h >=0, l >=0   0kl: l >=0";
    case Asu_Class::Mmm: return "hkl: h >=0, k >=0, l >=0";
    case Asu_Class::Tetra_4m: return "hkl: h >=0, l >=0 with k >=0 if h =0 and k >0 if h >0";
    case Asu_Class::Tetra_4mmm: return "hkl: h >=0, k >=0, l >=0 and h >=k";
    case Asu_Class::Trig_3: return "hkl: h+k>0, l>0    hk0: h>0, k>=0";
    case Asu_Class::Trig_3m: return "hkl: h >=0  h >=k  and   hhl: h >=0, l >=0 ";
    case Asu_Class::Trig_31m: return "hkl: h >=0, h >=k >0   and  h0l: h >=0, l >=0";
    case Asu_Class::Hexa_6m: return "hkl: h > 0, k > 0, l >=0   and  0kl: k >=0, l >=0 ";
    case Asu_Class::Hexa_6mmm: return "hkl: h >=0, k >=0, l >=0 with h >=k";
    case Asu_Class::Cubic_m3: return "hkl: h > l, k > l, l >=0  and   hkk: k >=0, h >=k";
    case Asu_Class::Cubic_m3m: return "hkl: h >=0, k >=0, l >=0 with h >=k  and k >=l";
    case Asu_Class::None: return "";
    }
    return "";
}

} // namespace

// These seven numbers are the groups with an R lattice. A lattice letter other than R marks the
// setting whose indices refer to the rhombohedral cell.
bool On_Rhombohedral_Axes(const SpaceGroup_Type& g) {
    switch (g.Number) {
    case 146: case 148: case 155: case 160: case 161: case 166: case 167:
        return g.Lattice_Letter.view() != "R";
    default: return false;
    }
}

Asu_Class Select_Asu_Class(const SpaceGroup_Type& g) {
    const int n = g.Number;
    if (n >= 1 && n <= 2) return Asu_Class::Triclinic;
    if (n >= 3 && n <= 15) return monoclinic_axis(g);
    if (n >= 16 && n <= 74) return Asu_Class::Mmm;
    if (n >= 75 && n <= 88) return Asu_Class::Tetra_4m;
    if (n >= 89 && n <= 142) return Asu_Class::Tetra_4mmm;
    if (n >= 143 && n <= 148) return Asu_Class::Trig_3;
    if (n >= 149 && n <= 167) {
        switch (n) {
        // In these groups the twofold axes or mirrors stand in the third place of the symbol, as
        // in P 3 1 2 or P 3 1 m, which turns the unit by 30 degrees from that of -3m.
        case 149: case 151: case 153: case 157: case 159: case 162: case 163: return Asu_Class::Trig_31m;
        default: return Asu_Class::Trig_3m;
        }
    }
    if (n >= 168 && n <= 176) return Asu_Class::Hexa_6m;
    if (n >= 177 && n <= 194) return Asu_Class::Hexa_6mmm;
    if (n >= 195 && n <= 206) return Asu_Class::Cubic_m3;
    if (n >= 207 && n <= 230) return Asu_Class::Cubic_m3m;
    // Reached only when the number lies outside 1 to 230. The comparison is on five characters,
    // the length of "6/mmm", so that "-3" does not match "-3m"; case counts here.
    for (const auto& t : Laue_Texts)
        if (g.Laue_Class.view() == Tessera::fixed(t.laue, 5)) return t.cls;
    return Asu_Class::None;
}

Hkl3 Refl_In_Asu(const Hkl3& h, const SpaceGroup_Type& group) {
    const Asu_Class c = Select_Asu_Class(group);
    if (!On_Rhombohedral_Axes(group)) return test(c, h);
    if (h == Zero) return Zero;
    // Hexagonal indices of the obverse setting; h or -h goes with the representative of the triple.
    const Hkl3 hex{h[0] - h[1], h[1] - h[2], h[0] + h[1] + h[2]};
    // Order_hkl is the order that order_of gives for Trig_3 and Trig_3m, the only classes these
    // group numbers select.
    const Hkl3 r = representative(hex, Order_hkl);
    if (!in_unit(c, r)) return Zero;
    // The answer stays on the caller's rhombohedral axes. For (-1,0,0) the hexagonal triple is
    // (-1,0,-1) and its representative (1,0,1); the sign was turned, so (1,0,0) is returned.
    return r == hex ? h : Hkl3{-h[0], -h[1], -h[2]};
}

// Tries the operators in turn and returns the first image that falls in the unit. Refl_In_Asu
// treats h and -h alike, so the operators need not include the inversion. If no image qualifies,
// the result is the image by the last operator tried, or h itself when there are none.
Hkl3 Refl_To_Asu(const Hkl3& h, const SpaceGroup_Type& group) {
    const int n = std::min(group.Reduced_Op_Count, static_cast<int>(group.Ops.size()));
    Hkl3 r = h;
    for (int i = 0; i < n; ++i) {
        r = Refl_Times_Matrix(h, group.Ops[static_cast<std::size_t>(i)].Rotation);
        const Hkl3 t = Refl_In_Asu(r, group);
        if (t != Zero) return t;
    }
    return r;
}

void Write_Reciprocal_Asu(const SpaceGroup_Type& group, std::ostream* unit) {
    const Asu_Class c = Select_Asu_Class(group);
    // With no class the error is set and nothing is written, not even the heading.
    if (c == Asu_Class::None) {
        Err_Refl.set(" SpaceGroup Laue Wrong");
        return;
    }
    std::ostream& out = unit ? *unit : std::cout;
    out << " => Reciprocal Asymmetric Unit \n";
    out << "    [" << group.Laue_Class.view() << "]  " << Tessera::fixed(description(c), 110) << '\n';
}

// This and the functions below test against a class named by the caller. They take the indices as
// they are, without the change from rhombohedral to hexagonal axes that Refl_In_Asu makes.
Hkl3 Asu_Triclinic(const Hkl3& h) { return test(Asu_Class::Triclinic, h); }

Hkl3 Asu_Monoclinic(const Hkl3& h, std::optional<std::string_view> axis) {
    const std::string a = axis ? lowered(*axis) : std::string();
    // A missing or blank axis means b. An unknown one gives Zero, the same answer as for a
    // reflection outside the unit.
    if (a.empty() || a == "b") return test(Asu_Class::Mono_B, h);
    if (a == "c") return test(Asu_Class::Mono_C, h);
    if (a == "a") return test(Asu_Class::Mono_A, h);
    return Zero;
}

Hkl3 Asu_Orthorhombic(const Hkl3& h) { return test(Asu_Class::Mmm, h); }

Hkl3 Asu_Tetragonal(const Hkl3& h, std::string_view laue) {
    const std::string s = lowered(laue);
    if (s == "4/m") return test(Asu_Class::Tetra_4m, h);
    if (s == "4/mmm") return test(Asu_Class::Tetra_4mmm, h);
    return Zero;
}

Hkl3 Asu_Trigonal(const Hkl3& h, std::string_view laue) {
    const std::string s = lowered(laue);
    if (s == "-3") return test(Asu_Class::Trig_3, h);
    if (s == "-3m") return test(Asu_Class::Trig_3m, h);
    if (s == "-31m") return test(Asu_Class::Trig_31m, h);
    return Zero;
}

Hkl3 Asu_Hexagonal(const Hkl3& h, std::string_view laue) {
    const std::string s = lowered(laue);
    if (s == "6/m") return test(Asu_Class::Hexa_6m, h);
    if (s == "6/mmm") return test(Asu_Class::Hexa_6mmm, h);
    return Zero;
}

Hkl3 Asu_Cubic(const Hkl3& h, std::string_view laue) {
    const std::string s = lowered(laue);
    if (s == "m-3") return test(Asu_Class::Cubic_m3, h);
    if (s == "m-3m") return test(Asu_Class::Cubic_m3m, h);
    return Zero;
}

} // namespace TSML_Hkl_Tools

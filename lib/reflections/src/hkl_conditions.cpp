// Reflection-condition search. The records go to a sink in memory or to the caller's stream, so a
// search leaves no file behind and two searches never share one.
#include "reflections/hkl_conditions.hpp"

#include <algorithm>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "reflections/hkl_tests.hpp"

namespace TSML_Hkl_Tools {

namespace {

// Transcribed from the condition tables: number i at index i - 1.
constexpr std::array<const char*, 58> Texts{
    "(h k l)    h+k=2n : xy0 centred face (C)", // 1
    "(h k l)    k+l=2n : 0yz centred face (A)", // 2
    "(h k l)    h+l=2n : x0z centred face (B)", // 3
    "(h k l)  h+k+l=2n : body centred (I)", // 4
    "(h k l)  h,k,l same parity: all-face centred (F)", // 5
    "(h k l) -h+k+l=3n : rhombohedrally centred (R)", // 6
    "(  0  k  l)     k=2n : (100) glide plane with b/2 translation (b)", // 7
    "(  0  k  l)     l=2n : (100) glide plane with c/2 translation (c)", // 8
    "(  0  k  l)   k+l=2n : (100) glide plane with b/2 + c/2 translations (n)", // 9
    "(  0  k  l)   k+l=4n : (100) glide plane with b/4 +- c/4 translations (d)", // 10
    "(  h  0  l)     h=2n : (010) glide plane with a/2 translation (a)", // 11
    "(  h  0  l)     l=2n : (010) glide plane with c/2 translation (c)", // 12
    "(  h  0  l)   l+h=2n : (010) glide plane with c/2 + a/2 translations (n)", // 13
    "(  h  0  l)   l+h=4n : (010) glide plane with c/4 +- a/4 translations (d)", // 14
    "(  h  k  0)     h=2n : (001) glide plane with a/2 translation (a)", // 15
    "(  h  k  0)     k=2n : (001) glide plane with b/2 translation (b)", // 16
    "(  h  k  0)   h+k=2n : (001) glide plane with a/2 + b/2 translations (n)", // 17
    "(  h  k  0)   h+k=4n : (001) glide plane with a/4 +- b/4 translations (d)", // 18
    "(  h  -h   0 l) l=2n : (11-20) glide plane with c/2 translation (c)", // 19
    "(  0   k  -k l) l=2n : (-2110) glide plane with c/2 translation (c)", // 20
    "( -h   0   h l) l=2n : (1-210) glide plane with c/2 translation (c)", // 21
    "(  h   h -2h l) l=2n : (1-100) glide plane with c/2 translation (c)", // 22
    "(-2h   h   h l) l=2n : (01-10) glide plane with c/2 translation (c)", // 23
    "(  h -2h   h l) l=2n : (-1010) glide plane with c/2 translation (c)", // 24
    "(  h  h  l)     l=2n : (1-10) glide plane with c/2 translation (c,n)", // 25
    "(  h  k  k)     h=2n : (01-1) glide plane with a/2 translation (a,n)", // 26
    "(  h  k  h)     k=2n : (-101) glide plane with b/2 translation (b,n)", // 27
    "(  h  h  l)     l=2n : (1-10) glide plane with c/2 translation (c,n)", // 28
    "(  h  h  l)  2h+l=4n : (1-10) glide plane with a/4 +- b/4 +- c/4 translation (d)", // 29
    "(  h -h  l)     l=2n : (110)  glide plane with c/2 translation (c,n)", // 30
    "(  h -h  l)  2h+l=4n : (110)  glide plane with a/4 +- b/4 +- c/4 translation (d)", // 31
    "(  h  k  k)     h=2n : (01-1) glide plane with a/2 translation (a,n)", // 32
    "(  h  k  k)  2k+h=4n : (01-1) glide plane with +-a/4 + b/4 +- c/4 translation(d)", // 33
    "(  h  k -k)     h=2n : (011)  glide plane with a/2 translation (a,n)", // 34
    "(  h  k -k)  2k+h=4n : (011)  glide plane with +-a/4 + b/4 +- c/4 translation(d)", // 35
    "(  h  k  h)     k=2n : (-101) glide plane with b/2 translation (b,n)", // 36
    "(  h  k  h)  2h+k=4n : (-101) glide plane with +-a/4 +- b/4 + c/4 translation(d)", // 37
    "( -h  k  h)     k=2n : (101)  glide plane with b/2 translation (b,n)", // 38
    "( -h  k  h)  2h+k=4n : (101)  glide plane with +-a/4 +- b/4 + c/4 translation(d)", // 39
    "(h 0 0)      h=2n : screw axis // [100] with  a/2 translation (21)", // 40
    "(h 0 0)      h=2n : screw axis // [100] with 2a/4 translation (42)", // 41
    "(h 0 0)      h=4n : screw axis // [100] with  a/4 translation (41)", // 42
    "(h 0 0)      h=4n : screw axis // [100] with 3a/4 translation (43)", // 43
    "(0 k 0)      k=2n : screw axis // [010] with  b/2 translation (21)", // 44
    "(0 k 0)      k=2n : screw axis // [010] with 2b/4 translation (42)", // 45
    "(0 k 0)      k=4n : screw axis // [010] with  b/4 translation (41)", // 46
    "(0 k 0)      k=4n : screw axis // [010] with 3b/4 translation (43)", // 47
    "(0 0 l)      l=2n : screw axis // [00l] with  c/2 translation (21)", // 48
    "(0 0 l)      l=2n : screw axis // [00l] with 2c/4 translation (42)", // 49
    "(0 0 l)      l=4n : screw axis // [00l] with  c/4 translation (41)", // 50
    "(0 0 l)      l=4n : screw axis // [00l] with 3c/4 translation (43)", // 51
    "(0 0 0 l)    l=2n : screw axis // [00l] axis with 3c/6 translation (63)", // 52
    "(0 0 0 l)    l=3n : screw axis // [00l] axis with  c/3 translation (31)", // 53
    "(0 0 0 l)    l=3n : screw axis // [00l] axis with 2c/3 translation (32)", // 54
    "(0 0 0 l)    l=3n : screw axis // [00l] axis with 2c/6 translation (62)", // 55
    "(0 0 0 l)    l=3n : screw axis // [00l] axis with 4c/6 translation (64)", // 56
    "(0 0 0 l)    l=6n : screw axis // [00l] axis with  c/6 translation (61)", // 57
    "(0 0 0 l)    l=6n : screw axis // [00l] axis with 5c/6 translation (65)", // 58
};

// Each free index runs from -6 to 6, 13 values, which makes 169 pairs for a zone and 2197 triples
// for an integral condition. The box must reach far enough to show the longest period tested, 6n
// along an axis, where it supplies the ten violators other than -6, 0 and 6.
constexpr int Box = 6;

// One bit per family, so a condition can name several by OR-ing them. All is zero and stands for
// no restriction, which is why passes compares it by value: as a mask it would match nothing.
enum Guard : unsigned { All = 0, M = 1, O = 2, T = 4, C = 8, H = 16 };

// Turns the group record into the bits that a condition's guard is matched against. Only the start
// of each name is compared, so trailing blanks do not matter. A system not listed here sets no
// bit, and such a group, unless the lattice symbol adds H, is tried only for the conditions
// guarded by All.
unsigned guards_of(const SpaceGroup_Type& g) {
    const std::string_view cs = g.Crystal_System.view();
    unsigned u = 0;
    if (cs.substr(0, 10) == "Monoclinic") u |= M;
    if (cs.substr(0, 12) == "Orthorhombic") u |= O;
    if (cs.substr(0, 10) == "Tetragonal") u |= T;
    if (cs.substr(0, 5) == "Cubic") u |= C;
    if (g.Lattice_Symbol[0] == 'h') u |= H;
    return u;
}

// Comparing three characters also accepts longer symbols with the same start, so 6/mmm passes as
// well as 6/m.
bool laue_6m(const SpaceGroup_Type& g) { return g.Laue_Class.view().substr(0, 3) == "6/m"; }

// One shared bit is enough. The guard T | C is 12: it lets a cubic group through (12 & 8 = 8) and
// refuses an orthorhombic one (12 & 2 = 0).
bool passes(unsigned guard, unsigned have) { return guard == All || (guard & have) != 0; }

// The % operator keeps the sign of the dividend, so the remainder is shifted into 0 to n - 1 for
// negative indices: for mod(-1, 3) the steps are -1, 2, 2. The modulus must be positive.
int mod(int a, int n) { return ((a % n) + n) % n; }
bool odd(int a) { return mod(a, 2) != 0; }

void write_free(const Record_Sink& sink, const std::string& text) { sink.put(" " + text); }

// Puts four records: a blank, the title, a rule and a blank. The rule's length is passed by hand
// and does not follow the title, so a changed title needs its number changed too.
void banner(const Record_Sink& sink, const char* title, int dashes) {
    if (!sink.active()) return;
    sink.put(" ");
    write_free(sink, title);
    write_free(sink, std::string(std::size_t(dashes), '-'));
    sink.put(" ");
}

// The number is the 1-based one of the condition table, 1 to 58, and is not checked here: 0 would
// wrap to a huge index in the subtraction.
void condition_line(const Record_Sink& sink, int no) {
    if (!sink.active()) return;
    sink.put("     #" + Tessera::fmt_I(no, 2) + ": " + Condition_Text_Table()[std::size_t(no - 1)]);
}

// Every reflection of the test set absent.
template <class F> bool all_absent(const SpaceGroup_Type& g, F&& each) {
    // The argument is a generator: it receives the counting visitor and calls it once per
    // reflection. Callers must feed it the reflections that break a condition, since the condition
    // holds when all of those are absent. An empty set proves nothing and gives false.
    int size = 0, absent = 0;
    each([&](const Hkl3& h) {
        ++size;
        if (Refl_Is_Absent(h, g)) ++absent;
    });
    return size > 0 && absent == size;
}

using Zone = Hkl3 (*)(int, int);
using Violates = bool (*)(int, int);

// One glide-plane condition. The zone and the test are called with the same pair of integers, so
// both must read them in the same order; the test returns true for a pair that breaks the
// condition.
struct Zonal_Condition {
    int no;
    unsigned guard;
    Zone zone;
    Violates test; // on the free indices of the zone, in the order they appear
};

// Table order is report order. Numbers 19 to 24 are printed with four indices but built with
// three, the third being minus the sum of the first two: number 22, (h h -2h l), becomes {h, h,
// l}, and number 23, (-2h h h l), becomes {-2h, h, l}.
const std::array<Zonal_Condition, 33> Zonal{{
    {7, M | O | T | C, [](int k, int l) { return Hkl3{0, k, l}; }, [](int k, int) { return odd(k); }},
    {8, M | O | T | C, [](int k, int l) { return Hkl3{0, k, l}; }, [](int, int l) { return odd(l); }},
    {9, M | O | T | C, [](int k, int l) { return Hkl3{0, k, l}; }, [](int k, int l) { return odd(k + l); }},
    {10, O | C, [](int k, int l) { return Hkl3{0, k, l}; }, [](int k, int l) { return mod(k + l, 4) != 0; }},
    {11, M | O | T | C, [](int h, int l) { return Hkl3{h, 0, l}; }, [](int h, int) { return odd(h); }},
    {12, M | O | T | C, [](int h, int l) { return Hkl3{h, 0, l}; }, [](int, int l) { return odd(l); }},
    {13, M | O | T | C, [](int h, int l) { return Hkl3{h, 0, l}; }, [](int h, int l) { return odd(h + l); }},
    {14, O | C, [](int h, int l) { return Hkl3{h, 0, l}; }, [](int h, int l) { return mod(h + l, 4) != 0; }},
    {15, M | O | T | C, [](int h, int k) { return Hkl3{h, k, 0}; }, [](int h, int) { return odd(h); }},
    {16, M | O | T | C, [](int h, int k) { return Hkl3{h, k, 0}; }, [](int, int k) { return odd(k); }},
    {17, M | O | T | C, [](int h, int k) { return Hkl3{h, k, 0}; }, [](int h, int k) { return odd(h + k); }},
    {18, O | C, [](int h, int k) { return Hkl3{h, k, 0}; }, [](int h, int k) { return mod(h + k, 4) != 0; }},
    {19, H, [](int h, int l) { return Hkl3{h, -h, l}; }, [](int, int l) { return odd(l); }},
    {20, H, [](int k, int l) { return Hkl3{0, k, l}; }, [](int, int l) { return odd(l); }},
    {21, H, [](int h, int l) { return Hkl3{-h, 0, l}; }, [](int, int l) { return odd(l); }},
    {22, H, [](int h, int l) { return Hkl3{h, h, l}; }, [](int, int l) { return odd(l); }},
    {23, H, [](int h, int l) { return Hkl3{-2 * h, h, l}; }, [](int, int l) { return odd(l); }},
    {24, H, [](int h, int l) { return Hkl3{h, -2 * h, l}; }, [](int, int l) { return odd(l); }},
    {25, All, [](int h, int l) { return Hkl3{h, h, l}; }, [](int, int l) { return odd(l); }},
    {26, All, [](int h, int k) { return Hkl3{h, k, k}; }, [](int h, int) { return odd(h); }},
    {27, All, [](int h, int k) { return Hkl3{h, k, h}; }, [](int, int k) { return odd(k); }},
    {28, T | C, [](int h, int l) { return Hkl3{h, h, l}; }, [](int, int l) { return odd(l); }},
    {29, T | C, [](int h, int l) { return Hkl3{h, h, l}; }, [](int h, int l) { return mod(2 * h + l, 4) != 0; }},
    {30, T | C, [](int h, int l) { return Hkl3{h, -h, l}; }, [](int, int l) { return odd(l); }},
    {31, T | C, [](int h, int l) { return Hkl3{h, -h, l}; }, [](int h, int l) { return mod(2 * h + l, 4) != 0; }},
    {32, C, [](int h, int k) { return Hkl3{h, k, k}; }, [](int h, int) { return odd(h); }},
    {33, C, [](int h, int k) { return Hkl3{h, k, k}; }, [](int h, int k) { return mod(h + 2 * k, 4) != 0; }},
    {34, C, [](int h, int k) { return Hkl3{h, k, -k}; }, [](int h, int) { return odd(h); }},
    {35, C, [](int h, int k) { return Hkl3{h, k, -k}; }, [](int h, int k) { return mod(h + 2 * k, 4) != 0; }},
    {36, C, [](int h, int k) { return Hkl3{h, k, h}; }, [](int, int k) { return odd(k); }},
    {37, C, [](int h, int k) { return Hkl3{h, k, h}; }, [](int h, int k) { return mod(2 * h + k, 4) != 0; }},
    {38, C, [](int h, int k) { return Hkl3{-h, k, h}; }, [](int, int k) { return odd(k); }},
    {39, C, [](int h, int k) { return Hkl3{-h, k, h}; }, [](int h, int k) { return mod(2 * h + k, 4) != 0; }},
}};

// A stricter condition brings the weaker one with it. Pairs with k + l odd are among those with k
// + l not a multiple of 4, so a group for which number 10 holds also gets number 9.
bool zonal_holds(const SpaceGroup_Type& g, const Zonal_Condition& c) {
    return all_absent(g, [&](auto&& visit) {
        // The pair (0, 0) breaks no condition, zero being a multiple of any period, so the origin
        // is not visited.
        for (int a = -Box; a <= Box; ++a)
            for (int b = -Box; b <= Box; ++b)
                if (c.test(a, b)) visit(c.zone(a, b));
    });
}

// Axis 0, 1, 2: reflections n along it for which test(n) holds.
template <class P> bool serial_holds(const SpaceGroup_Type& g, int axis, P&& test) {
    // For a twofold screw axis the test is odd(n), and the visited reflections are n = -5, -3, -1,
    // 1, 3 and 5. One of them present is enough to reject the condition.
    return all_absent(g, [&](auto&& visit) {
        for (int n = -Box; n <= Box; ++n) {
            if (!test(n)) continue;
            // Value initialisation sets all three indices to zero, and only the one on the axis is
            // then changed.
            Hkl3 h{};
            h[std::size_t(axis)] = n;
            visit(h);
        }
    });
}

} // namespace

// The two targets are independent: with both set the record goes to each, with neither it is
// dropped. The newline is added for the stream only, so stored records carry no line end.
void Record_Sink::put(const std::string& record) const {
    if (stream) *stream << record << '\n';
    if (lines) lines->push_back(record);
}

// The table is built on the first call, once even if several threads arrive together, and the
// returned reference stays valid for the rest of the program.
const std::array<std::string, 58>& Condition_Text_Table() {
    static const std::array<std::string, 58> table = [] {
        std::array<std::string, 58> t;
        for (std::size_t i = 0; i < Texts.size(); ++i) t[i] = Tessera::fixed(Texts[i], 80);
        return t;
    }();
    return table;
}

// The result is dropped on purpose: the call only makes the table exist before the first search.
// Searches work without it, because condition_line goes through the same function.
void Load_Condition_Texts() { Condition_Text_Table(); }

// No guard applies here, so all six centrings are tried for any group and several may be reported.
// A plain F lattice gives 1, 2, 3 and 5: reflections with h+k, k+l or h+l odd have mixed parity
// and are absent. Number 4 fails because 1 1 1 has an odd sum and is present.
void Find_Integral_Conditions(const SpaceGroup_Type& group, const Record_Sink& sink) {
    banner(sink, " >>> Integral reflections conditions for centred lattices:", 58);
    using Test = bool (*)(int, int, int);
    // Each entry returns true for a triple that breaks its condition. The position fixes the
    // number reported, i + 1, so the order must stay that of the first six texts.
    const std::array<Test, 6> tests{
        [](int h, int k, int) { return odd(h + k); },
        [](int, int k, int l) { return odd(k + l); },
        [](int h, int, int l) { return odd(h + l); },
        [](int h, int k, int l) { return odd(h + k + l); },
        [](int h, int k, int l) { return !((!odd(h) && !odd(k) && !odd(l)) || (odd(h) && odd(k) && odd(l))); },
        [](int h, int k, int l) { return mod(-h + k + l, 3) != 0; }};
    bool found = false;
    for (int i = 0; i < 6; ++i) {
        const bool holds = all_absent(group, [&](auto&& visit) {
            for (int h = -Box; h <= Box; ++h)
                for (int k = -Box; k <= Box; ++k)
                    for (int l = -Box; l <= Box; ++l)
                        if (tests[std::size_t(i)](h, k, l)) visit(Hkl3{h, k, l});
        });
        if (!holds) continue;
        found = true;
        condition_line(sink, i + 1);
    }
    if (!found && sink.active()) write_free(sink, "     =====>>> no general reflection condition");
}

// A reported line states that the zone's reflections are absent, not that the glide plane is
// there. In a C-centred monoclinic group, 0 k l with k odd has h+k odd, so number 7 appears
// through the centring alone.
void Find_Zonal_Conditions(const SpaceGroup_Type& group, const Record_Sink& sink) {
    banner(sink, " >>> Zonal reflections conditions for glide planes:", 51);
    const unsigned have = guards_of(group);
    bool found = false;
    for (const auto& c : Zonal) {
        // The guard comes first because it is cheap; a refused condition skips the scan of 169
        // pairs.
        if (!passes(c.guard, have) || !zonal_holds(group, c)) continue;
        found = true;
        condition_line(sink, c.no);
    }
    if (!found && sink.active()) write_free(sink, "     =====>>> no zonal reflection condition");
}

// The axis reflections belong to the glide zones too, so a line here may come from a glide plane:
// an a glide normal to b removes h 0 0 with h odd, which is enough to report number 40.
void Find_Serial_Conditions(const SpaceGroup_Type& group, const Record_Sink& sink) {
    banner(sink, " >>> Serial reflections conditions for screw axes:", 51);
    const unsigned have = guards_of(group);
    bool found = false;
    // One absence pattern can belong to several screw axes, such as 41 and 43, which these
    // reflections cannot tell apart. All their numbers are then printed from a single scan.
    auto report = [&](bool holds, std::initializer_list<int> numbers) {
        if (!holds) return;
        found = true;
        for (int n : numbers) condition_line(sink, n);
    };
    auto odd_n = [](int n) { return odd(n); };
    auto not4 = [](int n) { return mod(n, 4) != 0; };
    auto not3 = [](int n) { return mod(n, 3) != 0; };
    auto not6 = [](int n) { return mod(n, 6) != 0; };
    if (passes(M | O | T | C, have)) report(serial_holds(group, 0, odd_n), {40});
    if (passes(C, have)) {
        report(serial_holds(group, 0, odd_n), {41});
        report(serial_holds(group, 0, not4), {42, 43});
    }
    if (passes(M | O | T | C, have)) report(serial_holds(group, 1, odd_n), {44});
    if (passes(C, have)) {
        report(serial_holds(group, 1, odd_n), {45});
        report(serial_holds(group, 1, not4), {46, 47});
    }
    // Tetragonal groups are left out here and get the same odd-l test as number 49 just below;
    // cubic groups go through both. A tetragonal 41 axis along c therefore gives 49, 50 and 51.
    if (passes(M | O | C, have)) report(serial_holds(group, 2, odd_n), {48});
    if (passes(T | C, have)) {
        report(serial_holds(group, 2, odd_n), {49});
        report(serial_holds(group, 2, not4), {50, 51});
    }
    if (passes(H, have)) {
        report(serial_holds(group, 2, odd_n), {52});
        // Kept in a variable because the same result serves the threefold numbers and, in the 6/m
        // classes, 55 and 56. Rhombohedral centring also makes it true: with h = k = 0, -h+k+l=3n
        // becomes l=3n.
        const bool three = serial_holds(group, 2, not3);
        report(three, {53, 54});
        if (laue_6m(group)) {
            report(three, {55, 56});
            report(serial_holds(group, 2, not6), {57, 58});
        }
    }
    if (!found && sink.active()) write_free(sink, "     =====>>> no serial reflection condition");
}

// A null unit leaves the sink without a target, so no text is written. The three searches run in
// the same order as in Search_Extinctions, which keeps the condition numbers ascending.
void Write_Extinctions(const SpaceGroup_Type& group, std::ostream* unit) {
    const Record_Sink sink{unit, nullptr};
    Find_Integral_Conditions(group, sink);
    Find_Zonal_Conditions(group, sink);
    Find_Serial_Conditions(group, sink);
}

// The count is that of all records, banners, blanks and "no condition" lines included, not that of
// the conditions found. Strings past the count stay in the vector, blanked.
void Search_Extinctions(const SpaceGroup_Type& group, int& count, std::vector<std::string>& lines) {
    count = 0;
    // Blanking keeps each string's length, which is read again below as the width to pad to.
    for (std::string& l : lines) l.assign(l.size(), ' ');
    std::vector<std::string> records;
    const Record_Sink sink{nullptr, &records};
    Find_Integral_Conditions(group, sink);
    Find_Zonal_Conditions(group, sink);
    Find_Serial_Conditions(group, sink);
    // The vector only grows. Strings added here are empty, so they have width 0 and end up as long
    // as their record.
    if (lines.size() < records.size()) lines.resize(records.size());
    for (const std::string& r : records) {
        std::string& l = lines[std::size_t(count++)];
        const std::size_t width = l.size();
        l = Tessera::trim(r);
        // Pads a short record to the caller's width; a longer one is kept whole and makes the
        // string longer.
        if (l.size() < width) l.resize(width, ' ');
    }
}

} // namespace TSML_Hkl_Tools

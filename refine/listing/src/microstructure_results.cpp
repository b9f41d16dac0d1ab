// The micro-structure sections of the per-cycle profile listing of a phase in a pattern: the
// hkl-dependent shifts, the additional and spherical-harmonics strain, the size models, the
// generalized and Laue-class strain, the Lorentzian strain mixing and the generalized size, each as
// value, shift and sigma on .out every listed cycle and value and sigma on .sum (and .rpa) at the end.
#include "refine/listing/microstructure_results.hpp"

#include <cstdlib>
#include <string>
#include <vector>

#include "math/units.hpp"
#include "refine/listing/listing_lines.hpp"
#include "refine/host/run_files.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

using Values = std::vector<Tessera::Format_Value>;

// Wraps a list built at run time in the span that Put_Lines takes; the fixed headings go to
// Put_Lines directly.
void put(int unit, std::string_view format, const Values& v) {
    Put_Lines(unit, format, std::span<const Tessera::Format_Value>(v.data(), v.size()));
}

// Bundles what each section writer needs: the state, the output flags, the pattern and phase
// indices, and the shifts and sigmas by slot. It holds references only, so it must not outlive the
// call that builds it. The helpers below turn a run of slots into the item order a format expects.
struct Section {
    const Engine_State& st;
    const Cycle_Listing& L;
    int n, ph;
    const Slot_Moves& m;

    // A slot above the extent of Prof_Par reads as 0, so sections can ask for their fixed slot
    // numbers whatever the size of the array. Only the upper bound is checked.
    float value(int k) const { return k <= st.PP.Prof_Par.extent(2) ? st.PP.Prof_Par(ph, k, n) : 0.0f; }
    // The slot number indexes m directly, with no offset, so slot k needs at least k + 1 entries.
    // A slot past the end gives a default Item_Shift instead of an out-of-range read.
    Item_Shift move(int k) const { return k < int(m.size()) ? m[std::size_t(k)] : Item_Shift{}; }
    // V, D, S of slots first .. first + count - 1 after the leading items.
    Values triples(int first, int count, Values v = {}) const {
        // Each slot adds three items, so triples(38, 3) appends nine after whatever v already
        // holds. Formats for this order therefore repeat a group of three fields.
        for (int k = first; k < first + count; ++k) {
            v.emplace_back(value(k));
            v.emplace_back(move(k).shift);
            v.emplace_back(move(k).sigma);
        }
        return v;
    }
    // Value and sigma of a slot stay side by side, for summary rows that carry one parameter with
    // its sigma; the shift is left out.
    Values pairs(int first, int count, Values v = {}) const {
        for (int k = first; k < first + count; ++k) {
            v.emplace_back(value(k));
            v.emplace_back(move(k).sigma);
        }
        return v;
    }
    // The values, then the sigmas.
    Values values_then_sigmas(int first, int count) const {
        // All values come before all sigmas, which suits formats with a slash in the middle: the
        // first line takes the values and the second the sigmas below them. For count 5 that is
        // ten items, five on each line.
        Values v;
        for (int k = first; k < first + count; ++k) v.emplace_back(value(k));
        for (int k = first; k < first + count; ++k) v.emplace_back(move(k).sigma);
        return v;
    }
    // The format with the decimals the su of slots first .. first + count - 1 need (Su_Block_Format).
    std::string edits(std::string_view format, int first, int count) const {
        // The sigmas of exactly these slots steer the result, so first and count must be the same
        // as in the list written with the returned format.
        std::vector<float> s;
        for (int k = first; k < first + count; ++k) s.push_back(move(k).sigma);
        const Values items = triples(first, count);
        return Su_Block_Format(format, s, std::span<const Tessera::Format_Value>(items.data(), items.size()));
    }
    bool out() const { return L.Out_Listing; }
    bool sum() const { return L.Full_Listing; }
    // The .rpa output is tied to the final summary and to JCIL, and the unit must also be
    // connected; the connection is queried only when the first two tests hold.
    bool rpa() const { return L.Full_Listing && st.Ctl.JCIL > 0 && Tessera::unit_connected(Run_Unit::Rpa); }
};

// ----- Hkl-dependent peak shifts -----

struct Shift_Group {
    const char* head;
    int first, count;
};

// The groups of the class models: the second-order group first, then the fourth-order groups.
std::vector<Shift_Group> shift_groups(int mods) {
    const char* d2_all = " =>        D2_200              D2_020              D2_002              D2_011              D2_101              D2_110";
    const char* d4_first = " =>        D4_400                   D4_040                   D4_004                   D4_220                     D4_202 ";
    const char* d2_two = " =>        D2_200              D2_002";
    switch (mods) {
    case 101:
        return {{d2_all, 64, 6},
                {d4_first, 70, 5},
                {" =>        D4_022                   D4_211                   D4_121                   D4_112                     D4_310", 75, 5},
                {" =>        D4_301                   D4_130                   D4_103                   D4_013                     D4_031", 80, 5}};
    // Four second-order terms take slots 64 to 67; 68 and 69 are skipped and the next block still
    // begins at 70. Code -102 uses the same slots under other labels.
    case 102:
        return {{" =>        D2_200              D2_020              D2_002              D2_101", 64, 4},
                {d4_first, 70, 5},
                {" =>        D4_022                   D4_121                   D4_301                   D4_103", 75, 4}};
    case -102:
        return {{" =>        D2_200              D2_020              D2_002              D2_110", 64, 4},
                {d4_first, 70, 5},
                {" =>        D4_022                   D4_112                   D4_310                   D4_130", 75, 4}};
    case 103:
        return {{" =>        D2_200              D2_020              D2_002", 64, 3},
                {d4_first, 70, 5},
                {" =>        D4_022                 ", 75, 1}};
    case 104: case 105:
        return {{d2_two, 64, 2},
                {" =>        D4_400                   D4_004                   D4_220                     D4_202 ", 70, 4}};
    case 106: case 107:
        return {{d2_two, 64, 2},
                {" =>        D4_400                   D4_004                   D4_112                    D4_211 ", 70, 4}};
    case 108: case 109: case 110: case 111: case 112:
        return {{d2_two, 64, 2}, {" =>        D4_400                   D4_004                   D4_112", 70, 3}};
    case 113: case 114:
        return {{" =>        D2_200", 64, 1}, {" =>        D4_400                   D4_220", 70, 2}};
    // An unlisted code yields no blocks, so the loop in shift_section writes no parameter rows for
    // it.
    default:
        return {};
    }
}

// Builds the leading items of a condition row: five numbers, each followed by a text, to match
// 5(i3,a) in the formats. The condition number i counts from 1 and is the second index of
// Shift_Cond.
Values condition_items(const Engine_State& st, int ph, int i) {
    const auto& c = st.Ph.Shift_Cond;
    return {c(1, i, ph), "H + ", c(2, i, ph), "K + ", c(3, i, ph), "L = ", c(4, i, ph), "n +/- ", c(5, i, ph),
            "   Shift-param:"};
}

// Chooses among three layouts by ModS: 1 or 2 prints slots 38 to 40, -10 to -2 prints one row for
// each hkl condition, and other codes go through shift_groups. A phase whose Sol is 0 prints
// nothing.
void shift_section(const Section& s) {
    const auto& st = s.st;
    if (st.Ph.Sol(s.ph) == 0) return;
    const int mods = st.Ph.ModS(s.ph);
    const char* head = " => Additional Shift Parameters";
    const bool simple = mods == 1 || mods == 2;
    // The lower limit matters: -102 is also negative but names a group model, so it has to fall
    // outside this range.
    const bool conditions = mods <= -2 && mods >= -10;
    // The negated code is the number of conditions, so -3 means three rows, capped by the room in
    // Shift_Cond. For positive codes the result is negative, but it is used only in the conditions
    // branch.
    const int ncond = std::min(-mods, st.Ph.Shift_Cond.extent(2));
    if (s.out()) {
        Put_Lines(Run_Unit::Listing, "(/,/,a,/)", {head});
        if (simple) {
            Put_Line(Run_Unit::Listing,
                     "    Shift1   delta   Sigma   Shift2   delta   Sigma   Shift3   delta   Sigma ");
            put(Run_Unit::Listing, s.edits("(1x,5(3f8.4,1x))", 38, 3), s.triples(38, 3));
        } else if (conditions) {
            // Condition i pairs column i of Shift_Cond with the parameter in slot Shift_Cond_Base
            // + i, so both must keep the same order.
            for (int i = 1; i <= ncond; ++i)
                put(Run_Unit::Listing, s.edits("(3x,5(i3,a),3f12.5)", Prof::Shift_Cond_Base + i, 1),
                    s.triples(Prof::Shift_Cond_Base + i, 1, condition_items(st, s.ph, i)));
        } else {
            bool first = true;
            for (const Shift_Group& g : shift_groups(mods)) {
                Put_Line(Run_Unit::Listing, g.head);
                // The six second-order coefficients of class -1 take narrower fields.
                const char* field = mods == 101 && first ? "(3f7.3,1x))" : "(3f8.4,1x))";
                // The block size goes into the format as its repeat count. For the first block of
                // code 101 the pieces join to (1x,6(3f7.3,1x)), room for six triples on one line;
                // field already carries both closing brackets.
                put(Run_Unit::Listing, s.edits("(1x," + std::to_string(g.count) + field, g.first, g.count), s.triples(g.first, g.count));
                first = false;
            }
        }
        Put_Lines(Run_Unit::Listing, "(/,/)", {});
    }
    if (s.sum()) {
        Put_Lines(Run_Unit::Summary, "(/,a,/)", {head});
        if (simple) {
            Put_Lines(Run_Unit::Summary, "(22x,a)", {" Shift1    Shift2    Shift3"});
            put(Run_Unit::Summary, s.edits("(22x,3f10.5,/,22x,3f10.5)", 38, 3), s.values_then_sigmas(38, 3));
        } else if (conditions) {
            for (int i = 1; i <= ncond; ++i)
                put(Run_Unit::Summary, s.edits("(3x,5(i3,a),2f12.5)", Prof::Shift_Cond_Base + i, 1),
                    s.pairs(Prof::Shift_Cond_Base + i, 1, condition_items(st, s.ph, i)));
        }
    }
}

// ----- Strain -----

void additional_strain_section(const Section& s) {
    // Requires Str to be 0, whereas laue_strain_section requires 1 or 3, so a phase never prints
    // both. The parameters here are slots 21 to 25.
    if (!(s.st.Ph.Strain_Model(s.ph) > 8 && s.st.Ph.Str(s.ph) == 0)) return;
    if (s.out()) {
        Put_Lines(Run_Unit::Listing, "(/,/,a,/,/)", {" => Additional strain parameters:"});
        put(Run_Unit::Listing, s.edits("(1x,5(3f8.2,1x))", 21, 5), s.triples(21, 5));
        Put_Lines(Run_Unit::Listing, "(/,/)", {});
    }
    if (s.sum()) {
        Put_Lines(Run_Unit::Summary, "(/,a,/)", {" => Additional strain parameters ==>"});
        put(Run_Unit::Summary, s.edits("(5f10.5,/,5f10.5)", 21, 5), s.values_then_sigmas(21, 5));
    }
}

// Prints ten coefficients as two blocks of five, slots 18 to 22 and 23 to 27. The Laue-class
// strain reads slots from 18 as well, so Str decides which meaning they have.
void harmonic_strain_section(const Section& s) {
    if (s.st.Ph.Str(s.ph) != 4) return;
    if (s.out()) {
        Put_Lines(Run_Unit::Listing, "(/,/,a,/,/)", {" => Spherical harmonics strain parameters:"});
        put(Run_Unit::Listing, s.edits("(1x,5(3f12.6,1x))", 18, 5), s.triples(18, 5));
        Put_Lines(Run_Unit::Listing, "(/,/)", {});
        put(Run_Unit::Listing, s.edits("(1x,5(3f12.6,1x))", 23, 5), s.triples(23, 5));
    }
    if (s.sum()) {
        Put_Lines(Run_Unit::Summary, "(/,a,/)", {" => Spherical harmonics strain parameters ==>"});
        put(Run_Unit::Summary, s.edits("(5f12.6,/,5f12.6)", 18, 5), s.values_then_sigmas(18, 5));
        put(Run_Unit::Summary, s.edits("(5f12.6,/,5f12.6)", 23, 5), s.values_then_sigmas(23, 5));
        Put_Line(Run_Unit::Summary, " ");
    }
}

// One block of strain coefficients with a heading for each output, since .out columns span value,
// shift and sigma while .sum columns hold one number. The sum_layout must offer count fields on
// either side of its slash, otherwise the sigmas no longer line up below their values.
struct Shkl_Group {
    const char* out_head;
    const char* sum_head;
    int first, count;
    const char* sum_layout;
};

// Maps the strain model code to its coefficient blocks. Slots run on from 18 without gaps, unlike
// the shift groups: code 1 takes 18 to 32 in three blocks of five, code 2 takes 18 to 26 as five
// and four, and code 13 just 18 and 19.
std::vector<Shkl_Group> shkl_groups(int code) {
    const char* out1 = " =>           S_400                      S_040                      S_004                      S_220                        S_202 ";
    const char* sum1 = " =>    S_400       S_040       S_004       S_220       S_202 ";
    switch (code) {
    case 1:
        return {{out1, sum1, 18, 5, "(5f12.6,/,5f12.5)"},
                {" =>           S_022                      S_211                      S_121                      S_112                        S_310",
                 " =>    S_022       S_211       S_121       S_112       S_310", 23, 5, "(5f12.5,/,5f12.6)"},
                {" =>           S_301                      S_130                      S_103                      S_013                        S_031",
                 " =>    S_301       S_130       S_103       S_013       S_031", 28, 5, "(5f12.6,/,5f12.6)"}};
    case 2:
        return {{" =>           S_400                      S_040                      S_004                      S_220                      S_202 ",
                 sum1, 18, 5, "(5f12.6,/,5f12.6)"},
                {" =>           S_022                      S_121                      S_301                      S_103",
                 " =>    S_022       S_121       S_301       S_103", 23, 4, "(4f12.6,/,4f12.6)"}};
    // Same nine slots as code 2, but the last four hold different coefficients, so the sign of the
    // code must be kept when it is passed here.
    case -2:
        return {{out1, sum1, 18, 5, "(5f12.6,/,5f12.6)"},
                {" =>           S_022                      S_112                      S_310                      S_130",
                 " =>    S_022       S_112       S_310       S_130", 23, 4, "(4f12.6,/,4f12.6)"}};
    case 3:
        // The .out header is written (a,a) as two texts on one line.
        return {{" =>            S_400                       S_040                       S_004                       S_220                         "
                 "S_202                       S_022",
                 " =>    S_400       S_040       S_004       S_220       S_202       S_022", 18, 6, "(6f12.6,/,6f12.6)"}};
    case 4: case 5:
        return {{" =>             S_400                        S_004                        S_220                        S_202",
                 " =>    S_400       S_004       S_220       S_202", 18, 4, "(4f12.6,/,4f12.6)"}};
    case 6: case 7:
        return {{" =>             S_400                        S_004                        S_112                        S_211",
                 " =>    S_400       S_004       S_112       S_211", 18, 4, "(4f12.6,/,4f12.6)"}};
    case 8: case 9: case 10: case 11: case 12:
        return {{" =>             S_400                        S_004                        S_112",
                 " =>    S_400       S_004       S_112", 18, 3, "(3f12.6,/,3f12.6)"}};
    case 13: case 14:
        return {{" =>             S_400                        S_220", " =>    S_400       S_220", 18, 2,
                 "(2f12.6,/,2f12.6)"}};
    // With no blocks for a code, the caller still prints its section headings but no coefficients,
    // and nothing reaches .rpa.
    default:
        return {};
    }
}

void laue_strain_section(const Section& s) {
    const int str = s.st.Ph.Str(s.ph);
    // Str 3 is accepted here and in generalized_size_section, so such a phase gets both sections;
    // 1 gives the strain alone.
    if (str != 1 && str != 3) return;
    const int code = s.st.Ph.Strain_Model(s.ph);
    // Code 0 has no coefficient labels, so ten slots from 18 are printed as two plain blocks of
    // five and the function returns before the labelled blocks.
    if (code == 0) {
        if (s.out()) {
            Put_Lines(Run_Unit::Listing, "(/,/,a,/,/)", {" => Generalized strain parameters:"});
            put(Run_Unit::Listing, s.edits("(1x,5(3f8.2,1x))", 18, 5), s.triples(18, 5));
            Put_Lines(Run_Unit::Listing, "(/,/)", {});
            put(Run_Unit::Listing, s.edits("(1x,5(3f8.2,1x))", 23, 5), s.triples(23, 5));
        }
        if (s.sum()) {
            Put_Lines(Run_Unit::Summary, "(/,a,/)", {" => Generalized strain parameters ==>"});
            put(Run_Unit::Summary, s.edits("(5f10.5,/,5f10.5)", 18, 5), s.values_then_sigmas(18, 5));
            put(Run_Unit::Summary, s.edits("(5f10.5,/,5f10.5)", 23, 5), s.values_then_sigmas(23, 5));
            Put_Line(Run_Unit::Summary, " ");
        }
        // Writes one record for each block of five: a GSTR line with the values and a SIGM line
        // with their sigmas. The two tags count as items, which is why each half of the format
        // starts with an a field.
        if (s.rpa())
            for (int first : {18, 23}) {
                Values v{"GSTR "};
                for (int k = first; k < first + 5; ++k) v.emplace_back(s.value(k));
                v.emplace_back("SIGM ");
                for (int k = first; k < first + 5; ++k) v.emplace_back(s.move(k).sigma);
                put(Run_Unit::Rpa, "(a,5f10.5,/,a,5f10.5)", v);
            }
        return;
    }
    // Fetched once so that all three outputs go through the same blocks in the same order.
    const auto groups = shkl_groups(code);
    if (s.out()) {
        Put_Lines(Run_Unit::Listing, "(/,a,/)", {" => Generalized S_HKL strain parameters:"});
        for (const Shkl_Group& g : groups) {
            Put_Line(Run_Unit::Listing, g.out_head);
            put(Run_Unit::Listing, s.edits("(1x," + std::to_string(g.count) + "(3f12.6,1x))", g.first, g.count), s.triples(g.first, g.count));
        }
    }
    if (s.sum()) {
        Put_Lines(Run_Unit::Summary, "(/,a,/)", {" => Generalized S_HKL strain parameters ==>"});
        for (const Shkl_Group& g : groups) {
            Put_Line(Run_Unit::Summary, g.sum_head);
            put(Run_Unit::Summary, s.edits(g.sum_layout, g.first, g.count), s.values_then_sigmas(g.first, g.count));
        }
    }
    if (s.rpa())
        for (const Shkl_Group& g : groups) {
            Values v{"GSTR "};
            for (int k = g.first; k < g.first + g.count; ++k) v.emplace_back(s.value(k));
            v.emplace_back("SIGM ");
            for (int k = g.first; k < g.first + g.count; ++k) v.emplace_back(s.move(k).sigma);
            // The count is repeated for both lines: five coefficients give (a,5f12.6,/,a,5f12.6).
            // This format skips edits, so the decimals in .rpa stay fixed whatever the sigmas are.
            const std::string k = std::to_string(g.count);
            put(Run_Unit::Rpa, "(a," + k + "f12.6,/,a," + k + "f12.6)", v);
        }
}

void strain_mixing_section(const Section& s) {
    // The mixing parameter is printed only with a nonzero strain model and a profile number Npr of
    // 7 or more. Its slot 33 comes right after slot 32, the last one the largest strain model
    // uses.
    if (s.st.Ph.Strain_Model(s.ph) == 0 || s.st.PP.Npr(s.ph, s.n) < 7) return;
    const char* head = " =>   Lorentzian-Anisotropic-Strain Mixing Parameter";
    if (s.out()) {
        Put_Lines(Run_Unit::Listing, "(/,a)", {head});
        put(Run_Unit::Listing, s.edits("(5x,3f12.6)", 33, 1), s.triples(33, 1));
    }
    if (s.sum()) {
        Put_Lines(Run_Unit::Summary, "(/,a)", {head});
        put(Run_Unit::Summary, s.edits("(5x,2f12.6)", 33, 1), s.pairs(33, 1));
    }
}

// ----- Size -----

void size_sections(const Section& s) {
    const int model = s.st.Ph.Size_Model(s.ph);
    if (model >= -9 && model <= -2) {
        const char* head = " => Size-broadening parameters + hkl-conditions:";
        const auto& c = s.st.Ph.Size_Cond;
        // As with the shifts, the negated code is the number of conditions: -4 prints slots
        // Size_Base + 1 to Size_Base + 4, or fewer if Size_Cond has less room.
        const int count = std::min(-model, c.extent(2));
        // Builds the same kind of leading items as condition_items, but the rows print these
        // numbers with f6.2 instead of i3. The list is made anew for each row because triples and
        // pairs take it by value and extend it.
        const auto items = [&](int i) {
            return Values{c(1, i, s.ph), " H + ", c(2, i, s.ph), " K + ", c(3, i, s.ph), " L = ", c(4, i, s.ph),
                          " n +/- ", c(5, i, s.ph), "   Size-param:"};
        };
        if (s.out()) {
            Put_Lines(Run_Unit::Listing, "(/,a)", {head});
            for (int i = 1; i <= count; ++i)
                put(Run_Unit::Listing, s.edits("(3x,5(f6.2,a),3f12.5)", Prof::Size_Base + i, 1), s.triples(Prof::Size_Base + i, 1, items(i)));
        }
        if (s.sum()) {
            Put_Lines(Run_Unit::Summary, "(/,a)", {head});
            for (int i = 1; i <= count; ++i)
                put(Run_Unit::Summary, s.edits("(3x,5(f6.2,a),2f12.5)", Prof::Size_Base + i, 1), s.pairs(Prof::Size_Base + i, 1, items(i)));
        }
        return;
    }
    if (model < 15) return;
    // The quadratic form's labels in the order of the calculation.
    const char* head = model == 30 ? " => Quadratic form coefficients (size): h2  k2  l2  2kl  2hl  2hk"
                                   : " => Spherical Harmonics coeff.(size):";
    if (s.out()) {
        Put_Lines(Run_Unit::Listing, "(/,a)", {head});
        // Nine triples make 27 items, laid out as three rows of three coefficients; the slash
        // inside the repeated group starts each row on a new line.
        put(Run_Unit::Listing, s.edits("(3(/,3(1x,3f14.6)))", 51, 9), s.triples(51, 9));
    }
    if (s.sum()) {
        Put_Lines(Run_Unit::Summary, "(/,a)", {head});
        put(Run_Unit::Summary, s.edits("(3(/,3(1x,2f11.5)))", 51, 9), s.pairs(51, 9));
    }
}

void generalized_size_section(const Section& s) {
    const int str = s.st.Ph.Str(s.ph);
    // Slots 51 to 56 are read here, and size_sections reads 51 to 59 under its own test on
    // Size_Model. Renumbering these slots therefore affects both sections.
    if (str != 2 && str != 3) return;
    const char* head = " => Generalized size parameters ==>";
    if (s.out()) {
        Put_Lines(Run_Unit::Listing, "(/,/,a,/,/)", {head});
        // Six triples give 18 items, split by the slash into two lines of nine, so each line holds
        // three complete parameters.
        put(Run_Unit::Listing, s.edits("(2x,9f12.4,/,2x,9f12.4)", 51, 6), s.triples(51, 6));
    }
    if (s.sum()) {
        Put_Lines(Run_Unit::Summary, "(/,a,/)", {head});
        put(Run_Unit::Summary, s.edits("(6f12.6,/,6f12.6)", 51, 6), s.values_then_sigmas(51, 6));
        Put_Line(Run_Unit::Summary, " ");
        if (s.st.Ctl.JCIL > 0) put(Run_Unit::Summary, s.edits("(6f12.6,/,6f12.6)", 51, 6), s.values_then_sigmas(51, 6));
    }
}

} // namespace

// Runs the sections in the order they appear in the output; each tests its own model codes and may
// write nothing. The Section built here lives only for this call, which keeps its references
// valid.
void Write_Microstructure_Results(const Engine_State& st, const Cycle_Listing& L, int n, int ph, const Slot_Moves& m) {
    const Section s{st, L, n, ph, m};
    shift_section(s);
    additional_strain_section(s);
    size_sections(s);
    // Both branches read slots from 18 on, so just one of them may interpret these. Str values
    // other than 1, 3 and 4 reach laue_strain_section and return at once.
    if (st.Ph.Str(ph) == 4) harmonic_strain_section(s);
    else laue_strain_section(s);
    strain_mixing_section(s);
    generalized_size_section(s);
}

} // namespace refine

// The second step of the per-pattern pass of the phase stage: the size, strain and peak-shift models
// of the phase with their parameters and codewords, and the Laue class that ties its cell. The count
// of shift conditions with n1 = n2 = n3 = 0 is left here for the cycles, which test only the others.
#include <cstdlib>
#include <string>

#include "phase_report_lines.hpp"
#include "refine/setup/microstructure_report.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

using namespace phase_report;

// The listing's names of the size harmonics, in the order of their slots from 51: one or two name
// lines, each followed by the values and codewords of the slots it names.
struct Harmonic_Block {
    // Heading printed above the coefficient names; it plays no part in choosing the block.
    const char* lattice;
    // The second entry is null when one line holds the names, and that null ends the printing loop
    // in size_report.
    const char* names[2];
    // Number of slots under the matching name line. Model 15 has 6 and 3, so its nine coefficients
    // fill slots 51 to 59. A count that differs from the names in its line would put values under
    // the wrong headings.
    int count[2];
};

// Returns the block for a harmonic size model, or null for other numbers, which is how size_report
// knows to skip the coefficients. The sign is dropped first, so 17 and -17 give the same block.
const Harmonic_Block* harmonic_block(int size_model) {
    // The position in this table is the model number less 15, so entries must stay in model order:
    // model 17 reads blocks[2], the cubic set with five names.
    static const Harmonic_Block blocks[8] = {
        {"    broadening for a monoclinic lattice (b-unique)",
         {"    Y00        Y20         Y22+       Y22-        Y40       Y42+",
          "    Y42-       Y44+        Y44-"},
         {6, 3}},
        {"    broadening for a trigonal lattice (hexagonal setting)",
         {"    Y00        Y20         Y40        Y43-        Y60       Y63       Y66+", nullptr},
         {7, 0}},
        {"    broadening for a cubic lattice",
         {"    K00        K41         K61        K62         K81 ", nullptr},
         {5, 0}},
        {"    broadening for an orthorhombic lattice ",
         {"    Y00        Y20         Y22+       Y40         Y42+      Y44+", nullptr},
         {6, 0}},
        {"    broadening for a hexagonal lattice ",
         {"    Y00        Y20         Y40        Y60         Y66+      Y66-", nullptr},
         {6, 0}},
        {"    broadening for a trigonal lattice (hexagonal setting)",
         {"    Y00        Y20         Y40        Y43+        Y43- ", nullptr},
         {5, 0}},
        {"    broadening for a tetragonal lattice ",
         {"    Y00        Y20         Y40        Y44+        Y44-      Y60", "    Y64+       Y64-"},
         {6, 2}},
        {"    broadening for a triclinic lattice ",
         {"    Y00        Y20         Y21+       Y21-        Y22+      Y22-", nullptr},
         {6, 0}},
    };
    const int m = iabs(size_model);
    return m >= 15 && m <= 22 ? &blocks[m - 15] : nullptr;
}

std::string axis3(const Array<float, 2>& a, int p) {
    return F(a(p, 1), 8, 4) + F(a(p, 2), 8, 4) + F(a(p, 3), 8, 4);
}

// Prints the parts that apply to the size model of phase p, with parameters and codewords taken
// from pattern k. Model 0 passes through without printing, since none of the tests below accepts
// it.
void size_report(const Engine_State& st, int p, int k) {
    const auto& ph = st.Ph;
    const int m = ph.Size_Model(p);
    if (m != 0) {
        out7(" => The " + I(m, 2) + "th model for size is used");
        out7("");
        Write_Size_Model(m);
    }
    if (iabs(m) == 1) {
        out7(" => Platelet(1) or Needle(-1) axis: " + axis3(ph.Size_Axis, p));
        out7("");
    }
    // In this range the model number also gives the number of conditions: -3 means three, whose
    // parameters sit in the slots Size_Base+1 to Size_Base+3.
    if (m <= -2 && m >= -9) {
        out7(" => Size-Broadening hkl-conditions and corresponding size parameter (p=1000/D): ");
        for (int c = 1; c <= -m; ++c) {
            const auto n = [&](int i) { return F(ph.Size_Cond(i, c, p), 6, 2); };
            out7("   " + n(1) + " H + " + n(2) + " K + " + n(3) + " L = " + n(4) + " n +/- " + n(5) + " ; " +
                 "   Size-param:" + F(st.PP.Prof_Par(p, Prof::Size_Base + c, k), 12, 5) +
                 "  Code: " + F(st.PP.Prof_Mult(p, Prof::Size_Base + c, k), 10, 3) +
                 "  Additional condition:" + I(ph.Size_Cond_Aux(1, c, p), 3) +
                 I(ph.Size_Cond_Aux(2, c, p), 3) + I(ph.Size_Cond_Aux(3, c, p), 3));
        }
    }
    if (const Harmonic_Block* b = harmonic_block(m)) {
        out7(iabs(m) == 17 ? " => Coefficients of Cubic Harmonics for anisotropic size "
                           : " => Coefficients of Spherical Harmonics for anisotropic size ");
        out7(b->lattice);
        int slot = 51;
        for (int line = 0; line < 2 && b->names[line]; ++line) {
            out7(b->names[line]);
            std::string v, c;
            // The slot runs on from one name line to the next. For model 21 the first line takes
            // 51 to 56 and the second 57 and 58.
            for (int j = 0; j < b->count[line]; ++j, ++slot) {
                v += F(st.PP.Prof_Par(p, slot, k), 11, 6);
                c += F(st.PP.Prof_Mult(p, slot, k), 11, 4);
            }
            out7(v);
            out7(c);
        }
    }
}

// Takes no pattern index, because it prints just the model and its axis, both stored per phase,
// and no refined values.
void strain_report(const Engine_State& st, int p) {
    const int m = st.Ph.Strain_Model(p);
    if (m != 0) {
        out7(" => The " + I(m, 2) + "th model for strain is used");
        out7("");
        Write_Strain_Model(m);
    }
    if (m == 7) {
        out7(" => Microstrain axis: " + axis3(st.Ph.Strain_Axis, p));
        out7("");
    }
}

// Needs a nonzero ModS, which the caller checks. The state is not const here because the count of
// all-zero conditions is written into it while they are listed.
void shift_report(Engine_State& st, int p, int k) {
    auto& ph = st.Ph;
    const int m = ph.ModS(p);
    out7("");
    out7(" => The " + I(m, 2) + "th model for hkl-dependent Shift is used");
    out7("");
    Write_Shift_Model(m);
    out7("");
    std::string v, c;
    // These three slots are printed for every shift model, whether or not the model is one of
    // those with conditions below.
    for (int s = 38; s <= 40; ++s) {
        v += F(st.PP.Prof_Par(p, s, k), 10, 5);
        c += F(st.PP.Prof_Mult(p, s, k), 10, 5);
    }
    out7(" => Shift parameters: " + v);
    out7("              Codes : " + c);
    out7("");
    if (iabs(m) == 1) {
        out7(" => Shift-cos(1) or Shift-sin(-1) axis: " + axis3(ph.Shift_Axis, p));
        out7("");
    }
    // The lower bound matters as well as the upper: -102 is a Laue-class model, and without the
    // bound it would be read as 102 conditions.
    if (m <= -2 && m >= -10) {
        out7(" => Shift conditions and shift parameters");
        // The report runs again for another pattern of the same phase, so the count restarts here;
        // otherwise it would grow with each pass.
        ph.N_Shift_Cond(p) = 0;
        for (int i = 1; i <= -m; ++i) {
            const auto n = [&](int j) { return ph.Shift_Cond(j, i, p); };
            if (n(1) == 0 && n(2) == 0 && n(3) == 0) ++ph.N_Shift_Cond(p);
            out7("   " + I(n(1), 3) + "H + " + I(n(2), 3) + "K + " + I(n(3), 3) + "L = " + I(n(4), 3) +
                 "n +/- " + I(n(5), 3) + " ; " +
                 "   Shift-param:" + F(st.PP.Prof_Par(p, Prof::Shift_Cond_Base + i, k), 12, 5) +
                 "  Code: " + F(st.PP.Prof_Mult(p, Prof::Shift_Cond_Base + i, k), 10, 3));
        }
    }
}

} // namespace

void Report_Phase_Microstructure(Engine_State& st, Setup_Context&, int p, int k) {
    // A pattern to which the phase does not contribute gets no lines, and N_Shift_Cond is then
    // left as it was.
    if (st.PP.Contrib(p, k) == 0) return;
    // Str decides which models are listed: 0 gives size and strain, 1 gives size alone, and 2 or
    // more gives neither. The shift model depends on ModS alone.
    const int str = st.Ph.Str(p);
    if (str < 2) size_report(st, p, k);
    if (str == 0) strain_report(st, p);
    if (st.Ph.ModS(p) != 0) shift_report(st, p, k);
    out7("");
    out7(" => Cell constraints according to Laue symmetry: " + st.Ph.Phase_SpaceGroup(p).Laue_Class.str());
}

} // namespace refine

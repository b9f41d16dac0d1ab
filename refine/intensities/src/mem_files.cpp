// The two input files of the outside maximum-entropy program: the data-set file's header (the
// caller writes the reflection lines on the unit it gets back) and the condition file, whole.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "math/file_names.hpp"
#include "math/fortran_format.hpp"
#include "math/text_basics.hpp"
#include "math/units.hpp"
#include "refine/intensities/intensity_files.hpp"
#include "refine/intensities/result_lists.hpp"

namespace refine {

namespace {

std::string code_of(const Engine_State& st) { return Tessera::trim(Job_Code(st.Pat).text); }

// A leading COMM is cut off, in capitals and at the very start only; the blank after it stays, so
// "COMM Sample" becomes " Sample".
std::string run_title(const Engine_State& st) {
    const std::string t = Tessera::trim(st.Ctl.TITLE.text);
    return t.rfind("COMM", 0) == 0 ? t.substr(4) : t;
}

// The result 0 stands for a file that could not be opened, and both writers test for it. Otherwise
// the unit is open and must be closed by whoever receives it.
int open_free(const std::string& name) {
    int unit = 0;
    TSML_Text_Tools::Get_Free_Unit(unit);
    return Tessera::open_unit(unit, name, Tessera::Unit_Action::Write) == 0 ? unit : 0;
}

} // namespace

// The listed numbers are the centrosymmetric space groups tabulated with two origin choices, for
// which the second, with the inversion centre at the origin, is taken: 227 gives 2 and 225 gives
// 1. The choice rests on the number alone.
int Mem_Origin_Choice(int g) {
    static constexpr std::array<int, 24> second{48,  50,  59,  68,  70,  85,  86,  88,  125, 126, 129, 130,
                                                133, 134, 137, 138, 141, 142, 201, 203, 222, 224, 227, 228};
    return std::find(second.begin(), second.end(), g) != second.end() ? 2 : 1;
}

// Rounding comes before the factor 4, so the grid is a multiple of four and fits translations of a
// half or a quarter of the edge. An edge of 5.43 gives 4 * 54 = 216 points.
int Mem_Grid_Points(float a) { return 4 * int(std::lround(10.0f * a)); }

// The phase number enters the name only if more than one phase has a data set, so that their files
// do not overwrite each other. A job "abc" gives abc_dys with one set and abc_2_dys for phase 2 of
// several. Both writers take their names from here, which keeps the condition file pointing at the
// right data set.
std::string Mem_File_Stem(const Engine_State& st, int ph, int p) {
    // The phases whose data set the final output writes: in use in the pattern, with a nuclear density
    // (a phase of moments alone, Jbt 1 or 5, gives none).
    int sets = 0;
    // A phase number below 1 stops the loop before its first pass, so the stem then has no phase
    // suffix.
    for (int k = 1; k <= st.Ctl.NPHASE && ph >= 1; ++k) {
        const int jbt = std::abs(st.Ph.Jbt(k));
        if (st.Ph.Phase_Excluded(k) == L_False && st.PP.Contrib(k, p) == 1 && jbt != 1 && jbt != 5) ++sets;
    }
    return code_of(st) + (sets > 1 ? "_" + std::to_string(ph) : std::string()) + "_dys";
}

// The header is written and the unit is returned still open, for the caller to add the reflection
// lines and close it. A return of 0 means that nothing was opened and no lines may be written.
int Write_MEM_Data_File(Engine_State& st, int ph, int p, int rows) {
    const std::string name = Mem_File_Stem(st, ph, p) + ".mem";
    const int u = open_free(name);
    if (u == 0) {
        Write_Message_Line(st.Msg, " => The file " + name + " cannot be written");
        return 0;
    }
    auto w = [u](std::string_view s) { Tessera::write_record(u, s); };
    const auto& PP = st.PP;
    const float a = PP.Phase_Cell(ph, 1, p), b = PP.Phase_Cell(ph, 2, p), c = PP.Phase_Cell(ph, 3, p);
    const int spg = st.Ph.Phase_SpaceGroup(ph).Number;
    // A rows value of 0 or more is taken as it stands, and a negative one asks for the count from
    // the phase lists. The number is written as NREF1 ahead of the reflections, so it must equal
    // the number of lines the caller then adds.
    const int nref = rows >= 0 ? rows : std::abs(PP.Irf(ph, p)) == 4 ? PP.Nref_Total(ph, p) : PP.Phase_Nref(ph, p);
    w("# Title ( up to 70 character )");
    w(run_title(st));
    w("#        a         b         c     alpha      beta     gamma");
    w(Tessera::format("(6F10.5)", {a, b, c, PP.Phase_Cell(ph, 4, p), PP.Phase_Cell(ph, 5, p), PP.Phase_Cell(ph, 6, p)}));
    w("# P.O. correction (not necessary for NEUTRON)");
    w("# When TORAYA & MARUMO type function is used, add P option.");
    w("# IPTYP : -1 = No Correction, 0 = Plate Like, 1 = Needle Like");
    w("#          POP1           POP2  IPTYP  JPH  JPK  JPL");
    // The -1 in the third column selects no correction, as the explanatory lines above it say.
    w("      0.0000000      0.0000000     -1    0    0    0     P");
    w("# SPG  ORG   NX   NY   NZ    <- Only standard settings are admissible");
    // The origin follows from the group number and the three grid sizes from the cell edges of
    // this pattern; the angles play no part.
    w(Tessera::format("(5I5)", {spg, Mem_Origin_Choice(spg), Mem_Grid_Points(a), Mem_Grid_Points(b), Mem_Grid_Points(c)}));
    w("# Total scattering amplitude in barns (for NEUTRON)");
    w("# positive     negative      lambda");
    w("  40.00000   -40.000000     0.0100000");
    w("# NREF1");
    w(Tessera::format("(I7)", {nref}));
    w("#  h   k   l      Fo(R)          Fo(I)        sigma(F)");
    return u;
}

// The pattern comes before the phase here, the reverse of Write_MEM_Data_File, and as both are
// plain integers the compiler does not notice a swap. The answers follow the order of the
// questions, so a line added or dropped would shift those after it.
void Write_MEM_Prf_File(Engine_State& st, int p, int ph) {
    const std::string stem = Mem_File_Stem(st, ph, p);
    const int u = open_free(stem + ".prf");
    if (u == 0) {
        Write_Message_Line(st.Msg, " => The file " + stem + ".prf cannot be written");
        return;
    }
    auto w = [u](std::string_view s) { Tessera::write_record(u, s); };
    // Single-digit answers are right-aligned in two columns, so 1 is written as a blank and a 1.
    auto i2 = [&](int v) { w(Tessera::fmt_I(v, 2)); };
    const std::string blank = " ";
    w("$PREFERENCES");
    w(blank);
    w("# The name of the MEM data set file (*.fos, *.mem, *.fcf, *.BayMEM) or condition file (*.prf).");
    // This name must match the file that Write_MEM_Data_File creates for the same phase and
    // pattern.
    w(stem + ".mem");
    w(stem + ".out");
    w(stem + ".pgrid");
    w(stem + ".fba");
    w(stem + "_eps.raw");
    w(blank);
    w("# The type of the MEM data set file.");
    w("# 0. (a) X-ray diffraction data or (b) neutron diffraction data of a compound");
    w("#    containing no element with a negative bc value.");
    w("# 1. Neutron diffraction data of a compound containing at least one element");
    w("#    with a negative bc value.");
    // The sign of Job is dropped, and its magnitude is written as the type.
    i2(std::abs(st.Pat.Job(p)));
    w(blank);
    w("# From which densities will you start?");
    w("# 0. Uniform densities.");
    w("# 1. Restart from densities recorded in the 3D densities file (*.pgrid).");
    i2(0);
    w(blank);
    w("# Optimization algorithm.");
    w("# 0. 0th order single-pixel approximation (ZSPA).");
    w("# 1. The Limited-memory BFGS algorithm (L-BFGS).");
    w("# 2. The Cambridge algorithm (Obsolete).");
    i2(1);
    w(blank);
    w("# Will you use the G-constraint?.");
    w("# (This option is a dummy to keep backward compatibility with PRIMA.)");
    i2(1);
    w("");
    w("# Which initial Lagrangian multiplier will you use (LM_type)?");
    w("# 0. The value written in this file.");
    w("# 1. The value calculated by Dysnomia.");
    w("# 2. The value written in the MEM data set file.");
    // With 1 the multiplier is calculated by the program, so the 0.001 written further down is a
    // dummy, as the text there says.
    i2(1);
    w(blank);
    w("# The initial Lagrangian multiplier, lambda (dummy if LM_type = 1 or 2), and");
    w("# A parameter x to impose weighting factors on the basis of");
    w("# lattice-plane spacing.");
    w("0.001 0");
    w(blank);
    w("# The coefficient, t, to adjust the Lagrangian multiplier.");
    w(Tessera::fmt_F(0.05, 8, 3));
    w(blank);
    w("# The coefficient, E, to adjust estimated standard uncertainty of");
    w("# structure factors.");
    i2(1);
    w(blank);
    w("# Will you save a feedback data file?");
    w("# 0. Yes (output only individual F data).");
    w("# 1. Yes (output all the F data including those for grouped reflections");
    w("#    and estimated for unobserved reflections).");
    w("# 2. No.");
    // No feedback file is requested, although its .fba name stands in the list at the top.
    i2(2);
    w(blank);
    w("# Will you save a e(GAUSS) distribution data file?");
    w("# 0. Yes (raw data file, * eps.raw).");
    w("# 1. No.");
    // The _eps.raw name is likewise listed without the file being requested.
    i2(1);
    w(blank);
    w("# Maximum number of cycles.");
    w(Tessera::fmt_I(800, 4));
    w(blank);
    w("# Save output files (dummy)");
    i2(1);
    w("");
    w("# Fractions of lambda for generalized constraints.");
    w("# (8 parameters; l_2, l_4, l_6, l_8, l_10, l_12, l_14, l_16)");
    // Equal fractions give all eight constraint orders the same weight.
    w(Tessera::format("(8I3)", {1, 1, 1, 1, 1, 1, 1, 1}));
    w(blank);
    w("# Which prior densities will you use?");
    w("# 0. Uniform densities.");
    w("# 1. Densities recorded in the 3D densities file (*_prior.pgrid).");
    // Uniform prior densities need no _prior.pgrid file.
    i2(0);
    // This file is complete, so the unit is closed here, unlike that of the data set.
    Tessera::close_unit(u);
}

} // namespace refine

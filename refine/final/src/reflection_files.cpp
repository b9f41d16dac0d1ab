// The reflection and intensity files of the final output: the Fourier data file (.fou, or .msf), the
// reflection list (.hkl) in the form Hkl asks for, the extracted intensities of each profile-matching
// phase (<code><phase>.hkl) and the saved intensities (.sav). The final reflection pass hands every
// reflection over with the values it listed; the headers open each phase's block.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/output/result_file_support.hpp"
#include "refine/host/run_files.hpp"
#include "refine/intensities/integrated_block.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

constexpr float Rad = 57.29578f;

int Vector_Count(const Engine_State& st, int ph) {
    return std::clamp<int>(st.Ph.Nvk(ph), 0, st.Ph.Prop_Vec.extent(2));
}

bool Refined_Data(const Engine_State& st, int p) {
    const int job = st.Pat.Job(p);
    return std::abs(job) < 2 || job == 4;
}

std::string Name_Part(const Engine_State& st, int ph, std::size_t n) {
    return Text_Range(st.Ph.Phase_Name(ph).text, 0, n);
}

// The vector lines of a header, in the layout given.
void Put_Vectors(int unit, const Engine_State& st, int ph, const char* layout) {
    for (int j = 1; j <= Vector_Count(st, ph); ++j)
        Put_Lines(unit, layout, {j, st.Ph.Prop_Vec(ph, j, 1), st.Ph.Prop_Vec(ph, j, 2), st.Ph.Prop_Vec(ph, j, 3)});
}

// The Fourier moduli of a reflection: the calculated structure factor (the Friedel mean, whose map keeps
// the group's symmetry with anomalous scatterers) with the occupancy normaliser taken out, the observed
// one from the ratio of the intensities, and the mean's phase in radians.
struct Fourier_Moduli {
    float A = 0, B = 0, Fc = 0, Fo = 0, sFo = 0, phase = 0, share = 1;
};

// map: the coefficients of a map read by fourier, the Friedel mean R; otherwise a list of observed amplitudes
// or the maximum-entropy data set: the modulus of the mean intensity over h and -h, with R's phase.
Fourier_Moduli Moduli(const Engine_State& st, int ph, int p, const Reflection_File_Values& v, bool map = true) {
    Fourier_Moduli m;
    float g = st.Ph.Occ_Scale(ph);
    if (g == 0.0f || !std::isfinite(g)) g = 1.0f;
    const float r = v.iobs <= 1.0e-8f ? 1.0f : std::sqrt(std::max(v.icalc, 1.0e-8f) / v.iobs);
    const int jbt = std::abs(st.Ph.Jbt(ph));
    Friedel_Mean_Coefficient mean = Friedel_Mean(st, v.k, p);
    if (!map && mean.share > 0.0f && mean.share != 1.0f) {
        mean.A /= mean.share;
        mean.B /= mean.share;
        mean.share = 1.0f;
    }
    m.phase = mean.phase;
    m.share = mean.share;
    if (jbt == 2 || jbt == 3) {
        m.Fc = m.Fo = std::sqrt(std::fabs(st.Dyn.FF(v.k, p)) / r) / g;
        m.sFo = 0.0f;
    } else {
        m.A = mean.A / g;
        m.B = mean.B / g;
        m.Fc = std::sqrt(m.A * m.A + m.B * m.B);
        m.Fo = m.Fc / r;
        // sigma(Fo^2) on the scale of Fo: Fo^2 = Fc^2 Iobs / Icalc.
        m.sFo = Coefficient_Sigma(m.Fo, v.icalc > 0.0f ? v.sigma * m.Fc * m.Fc / v.icalc : 0.0f);
    }
    if (m.sFo < 0.01f && m.Fo < 0.01f) m.sFo = 1.0f;
    return m;
}

} // namespace

void Write_Reflection_File_Headers(Engine_State& st, int ph, int p) {
    const auto& P = st.Pat;
    const int fou = P.Fou(p), hkl = P.Hkl(p);
    if (fou != 0 && fou != 7)
        Put_Lines(Run_Unit::Fourier, "(A,I3,1X,A30)", {" Phase no.: ", ph, Name_Part(st, ph, 30)});
    if (hkl == 0 || hkl == 10) return;
    const int u = Run_Unit::Hkl_Out;
    if (hkl != -2) {
        Put_Lines(u, "(A,I3,1X,A15,1X,I6,A,I8,F8.2,A)",
                    {">Phase no.: ", ph, Name_Part(st, ph, 15), st.PP.Phase_Nref(ph, p), " reflections, N&T: ",
                     P.Run_Number(p), P.TSAMP(p), "    (The # of eff. reflections may be lower)"});
        const auto& c = st.PP.Phase_Cell;
        Put_Lines(u, "(A,6F12.5)",
                    {"!  SPGR: " + Rtrim_Text(st.Ph.Phase_SpG(ph).text) + ";  CELL: ", c(ph, 1, p), c(ph, 2, p),
                     c(ph, 3, p), c(ph, 4, p), c(ph, 5, p), c(ph, 6, p)});
    }
    const int nv = Vector_Count(st, ph);
    switch (hkl) {
    case 1:
        Put_Line(u, Refined_Data(st, p)
                        ? " Code h   k   l  Mult     D(A)      2T         HW          Iobs       Icalc     io-ic"
                        : "   h   k   l Mult    Intensity    S.Factor      2T         D(A)    Q(A-1 )");
        break;
    case 2: Put_Line(u, "   h   k   l    Mult  sinT/lamb    2T       Fwhm         F2      sf2"); break;
    case -2: Put_Line(u, ">  h   k   l          Fwhm         F2 "); break;
    case 3:
    case -3: Put_Line(u, "   h   k   l    Mult    Freal       Fimag        2T            Intensity  Code"); break;
    case 4:
        Put_Line(u, nv == 0 ? "(3i4,2f12.4,i4,3f8.4)" : "(4i4,2f12.4,i4,3f8.0)");
        Put_Lines(u, "(F8.4,A)", {P.Lambda1_2(1, p), "   0   0"});
        if (nv > 0) {
            Put_Lines(u, "(I4)", {nv});
            Put_Vectors(u, st, ph, "(I3,3F10.5)");
        }
        break;
    case 5:
        if (nv == 0) {
            Put_Lines(u, "(A,F15.4)",
                        {"   h   k   l  Mult     S.Factor        2T             D(A)        Q(A-1)         F^2    ATZ:",
                         st.Ph.ATZ(ph)});
        } else {
            Put_Line(u, "   h   k   l ivk Mult     S.Factor        2T             D(A)        Q(A-1)         F^2");
            Put_Lines(u, "(A,I3)", {" Number of propagation vectors:", nv});
            Put_Vectors(u, st, ph, "(I3,2X,3F10.5)");
        }
        break;
    default: break;
    }
}

void Write_Phase_Hkl_Header(Engine_State& st, int ph, int p, int rows) {
    const auto& P = st.Pat;
    const auto& c = st.PP.Phase_Cell;
    const int u = Run_Unit::Phase_Hkl;
    Put_Lines(u, "(2(A,I3),1X,A20,A,F9.6,A,6F10.4)",
                {" Pattern#", p, " Phase No: ", ph, Name_Part(st, ph, 20), " Lambda: ", P.Lambda1_2(1, p), " CELL: ",
                 c(ph, 1, p), c(ph, 2, p), c(ph, 3, p), c(ph, 4, p), c(ph, 5, p), c(ph, 6, p)});
    Put_Lines(u, "(2I8,F8.2,3A)",
                {rows, P.Run_Number(p), P.TSAMP(p), "  SPGr: ", Rtrim_Text(st.Ph.Phase_SpG(ph).text),
                 "  <-- The number of effective reflections may be lower"});
    if (const int nv = Vector_Count(st, ph); nv > 0) {
        Put_Lines(u, "(A,I3)", {" Number of propagation vectors:", nv});
        Put_Vectors(u, st, ph, "(I3,2X,3F10.5)");
    }
}

void Write_Sav_Header(Engine_State& st, int p) {
    Put_Line(Run_Unit::Save, Title_Without_Comm(st));
    Put_Lines(Run_Unit::Save, "(2I8,F8.2)", {st.Ctl.NPHASE, st.Pat.Run_Number(p), st.Pat.TSAMP(p)});
}

void Write_Sav_End(Engine_State&, int) { Put_Lines(Run_Unit::Save, "(I4)", {-100}); }

std::string Mem_Data_Line(const Engine_State& st, int ph, int p, const Reflection_File_Values& v) {
    const Fourier_Moduli m = Moduli(st, ph, p, v, false);
    const float phi = m.phase;
    return Tessera::format("(3I4,3F14.6)", {v.h, v.kk, v.l, m.Fo * std::cos(phi), m.Fo * std::sin(phi), m.sFo});
}

void Write_Reflection_File_Lines(Engine_State& st, int ph, int p, const Reflection_File_Values& v) {
    const auto& P = st.Pat;
    const auto& D = st.Dyn;
    const int fou = P.Fou(p), hkl = P.Hkl(p);
    const bool first = v.kind == 1;
    const bool vectors = Vector_Count(st, ph) > 0;
    const int k = v.k;
    const float stl = v.d != 0.0f ? 0.5f / v.d : 0.0f;
    const float q = v.d != 0.0f ? 6.2831855f / v.d : 0.0f;
    const float F2 = D.FF(k, p);
    const float sf = std::sqrt(std::fabs(F2));
    const float lsc = D.REFS(k, Refs::Intensity, p) * st.PP.Prof_Par(ph, Prof::Scale, p);
    const float sF2 = lsc * D.CORR(k, p) != 0.0f ? v.sigma / (lsc * D.CORR(k, p)) : 0.0f;

    // The Fourier data file, first-wavelength reflections only; the phase angle in degrees. A reflection
    // off the measured points has no observed modulus (the pass would give it Fcalc's).
    if (fou != 0 && first && v.measured) {
        const int u = Run_Unit::Fourier;
        const Fourier_Moduli m = Moduli(st, ph, p, v, fou != -2 && fou != 6);
        const float phi = m.phase;
        const float FoI = v.fobs, FcI = v.fcalc;
        // sigma(Fo^2) on the scale of Fo: Fo^2 Iobs-relative, or through the scale when Iobs is not positive.
        const float s2 = v.iobs > 0.0f ? v.sigma * FoI * FoI / v.iobs : lsc != 0.0f ? v.sigma / std::fabs(lsc) : 0.0f;
        const float sFoI = Coefficient_Sigma(FoI, s2);
        switch (fou) {
        // The moduli from the intensities are of the mean over h and -h: with a phase, the Friedel mean's
        // share of them.
        case 1: Put_Lines(u, "(3I5,4F10.4)", {v.h, v.kk, v.l, FcI * m.share, phi * Rad, FoI * m.share, sFoI * m.share}); break;
        case -1: Put_Lines(u, "(3I5,4F10.4)", {v.h, v.kk, v.l, m.Fc, phi * Rad, m.Fo, m.sFo}); break;
        case 2:
        case 7: Put_Lines(u, "(3I4,2F8.2)", {v.h, v.kk, v.l, FoI, sFoI}); break;
        case -2: Put_Lines(u, "(3I4,2F8.2)", {v.h, v.kk, v.l, m.Fo, m.sFo}); break;
        case 3:
        case -3: Put_Lines(u, "(3I4,3F12.4,F8.5)", {v.h, v.kk, v.l, m.A, m.B, m.Fo, stl}); break;
        case 4:
        case -4:
        case -6: Put_Lines(u, "(3I4,3F12.4)", {v.h, v.kk, v.l, m.Fo, m.Fc, phi * Rad}); break;
        case 6:
            Put_Lines(u, "(3I4,3F12.4)", {v.h, v.kk, v.l, m.Fo * std::cos(phi), m.Fo * std::sin(phi), m.sFo});
            break;
        default: break;
        }
    }

    // The reflection list.
    if (hkl != 0 && hkl != 10) {
        const int u = Run_Unit::Hkl_Out;
        switch (hkl) {
        case 1:
            if (Refined_Data(st, p)) {
                const bool tof = P.Uni(p) == 1;
                if (vectors)
                    Put_Lines(u, tof ? "(I3,3F8.4,I8,F9.5,2F10.3,2F9.2)" : "(I3,3F8.4,I8,F9.5,F10.3,F10.6,2F9.2)",
                                {v.ivk, v.hr, v.kr, v.lr, v.mult, v.d, v.pos, v.hw, v.iobs, v.icalc});
                else
                    Put_Lines(u, tof ? "(I3,3I4,I6,F10.6,2F10.3,3F9.1)" : "(I3,3I4,I6,F10.6,F10.3,F10.6,3F12.1)",
                                {v.kind, v.h, v.kk, v.l, v.mult, v.d, v.pos, v.hw, v.iobs, v.icalc, v.iobs - v.icalc});
            } else if (first) {
                Put_Lines(u, "(3I4,I5,F13.2,F12.4,F12.4,2F10.6)", {v.h, v.kk, v.l, v.mult, v.icalc, sf, v.pos, v.d, q});
            }
            break;
        case 2:
            if (first) Put_Lines(u, "(3I4,I8,F10.5,F10.4,F10.5,F12.3,F12.3)", {v.h, v.kk, v.l, v.mult, stl, v.pos, v.hw, F2, sF2});
            break;
        case -2:
            if (first) Put_Lines(u, "(3I4,F15.6,F15.4)", {v.h, v.kk, v.l, v.hw, F2});
            break;
        case 3:
        case -3:
            if (first)
                Put_Lines(u, "(3I4,I8,3F12.4,F16.4,I5)",
                            {v.h, v.kk, v.l, v.mult, D.ASFA(k, p), D.BSFA(k, p), v.pos, v.icalc, D.ICOD(k, p)});
            break;
        case 4:
            // The data lines follow the format record the file declares (the three further reals blank).
            if (first) {
                if (vectors)
                    Put_Lines(u, "(4I4,2F12.4,I4)", {v.h, v.kk, v.l, v.ivk, F2, sF2, 1});
                else
                    Put_Lines(u, "(3I4,2F12.4,I4)", {v.h, v.kk, v.l, F2, sF2, 1});
            }
            break;
        case 5:
            if (first) {
                if (vectors)
                    Put_Lines(u, "(4I4,I5,F14.5,F14.4,2F14.5,F14.5)", {v.h, v.kk, v.l, v.ivk, v.mult, sf, v.pos, v.d, q, F2});
                else
                    Put_Lines(u, "(3I4,I5,F14.5,F14.4,2F14.6,F14.5)", {v.h, v.kk, v.l, v.mult, sf, v.pos, v.d, q, F2});
            }
            break;
        default: break;
        }
    }

    // Extracted intensities of a profile-matching phase and the saved intensities.
    const int jbt = st.Ph.Jbt(ph);
    const int jvi = std::abs(st.Ph.Jvi(ph));
    if (std::abs(jbt) == 2 && first && jvi != 11 && jvi != 12) {
        float iext, siext;
        if (jbt == 2) {
            const float term = std::max(lsc, 1.0e-6f);
            iext = v.iobs / term;
            siext = v.sigma / term;
        } else {
            iext = v.fobs;
            siext = v.iobs > 0.0f ? 0.5f * v.sigma / v.iobs * v.fobs : 0.0f;
        }
        iext = std::max(iext, 0.001f);
        siext = std::max(siext, 0.002f);
        if (vectors)
            Put_Lines(Run_Unit::Phase_Hkl, "(4I4,I5,2F15.3,2(1X,F12.4))", {v.h, v.kk, v.l, v.ivk, v.mult, iext, siext, v.pos, v.hw});
        else
            Put_Lines(Run_Unit::Phase_Hkl, "(3I4,I5,2F15.3,2(1X,F12.4))", {v.h, v.kk, v.l, v.mult, iext, siext, v.pos, v.hw});
        if (st.Ctl.JCIL == 2 && P.Plot_Th1(p) <= v.pos && v.pos <= P.Plot_Th2(p))
            Put_Lines(Run_Unit::Save, "(4I4,F14.3,F12.4,F12.6)", {v.h, v.kk, v.l, v.mult, std::max(v.iobs, 0.001f), v.pos, v.d});
    }
}

} // namespace refine

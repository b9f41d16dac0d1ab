/*
 * Turns a plot window, a unit cell and a space group symbol into reflection markers with a label,
 * a position in the plot's unit and a height read from the first profile. The window becomes
 * limits in s = 1/(2d), reflections are generated between them, and their s values are converted
 * back to the plot's unit. Apply_HKLGen_Inputs stores the symbol and its crystal system together
 * in HKLGen_State; generation constrains the cell by that stored system, so a new symbol must be
 * applied first. The track functions scale the cell from a reference copy that HKLGen_Start_Tracks
 * takes.
 */
#include "plot/hkl_generator.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include "math/fortran_format.hpp"
#include "math/trigonometry.hpp"
#include "plot/mouse_2d.hpp"
#include "reflections/hkl_generation.hpp"
#include "reflections/hkl_tests.hpp"
#include "symmetry/construction.hpp"

namespace quintaro {

namespace {

constexpr double Four_Pi = 12.566370614359172;
constexpr double Two_Rad_To_Deg = 114.59155902616465;

// Strips blanks only, so tabs stay; a text of nothing but blanks gives an empty string.
std::string trim_copy(std::string_view t) {
    const auto b = t.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    const auto e = t.find_last_not_of(' ');
    return std::string(t.substr(b, e - b + 1));
}

// d of a time of flight T with T = t1 d + t2 d^2; negative when no positive root exists.
double tof_to_d(double t1, double t2, double T) {
    // Discriminant of t2 d^2 + t1 d - T = 0. The negated test below also catches NaN. The caller
    // must handle t2 near 0 itself, because the roots are divided by 2 t2.
    const double arg = t1 * t1 + 4.0 * t2 * T;
    if (!(arg >= 0.0)) return -1.0;
    const double root = std::sqrt(arg);
    // With t1 = 1000, t2 = 10 and T = 1010 the root is sqrt(1040400) = 1020, so d = 20 / 20 = 1.
    // The other root is tried only when this one is not positive, and it may be negative too, so
    // callers test the sign.
    double d = (root - t1) / (2.0 * t2);
    if (d <= 0.0) d = -(root + t1) / (2.0 * t2);
    return d;
}

// Relies on the parameter numbering, with the three lengths placed before the angles.
bool is_length(int p) { return p <= Par_C; }

} // namespace

// Matches whole names, case included. Callers use it to tell whether Set_SpaceGroup recognised a
// symbol: a crystal system outside this list means the symbol is refused.
bool Known_Crystal_System(std::string_view system) {
    const std::string t = trim_copy(system);
    return t == "Triclinic" || t == "Monoclinic" || t == "Orthorhombic" || t == "Tetragonal" || t == "Trigonal" ||
           t == "Hexagonal" || t == "Cubic";
}

// Converts the window limits to s = sin(theta)/lambda = 1/(2d). For TOF, lambda1 and lambda2 carry
// the linear and quadratic time-of-flight constants instead of wavelengths. Use s1 and s2 only
// when the result is true, since they may already be written when a later check refuses the
// window.
bool HKLGen_S_Range(std::string_view xspace, float xmin, float xmax, float lambda1, float lambda2, double& s1,
                    double& s2, std::string& message) {
    message.clear();
    const std::string x = trim_copy(xspace);
    // A window of no width has no inside: nothing to generate for.
    if (!(xmax > xmin) || !std::isfinite(xmin) || !std::isfinite(xmax)) {
        message = "Bad window limits";
        return false;
    }
    if (x == "2theta") {
        if (!(lambda1 > 0.0f)) {
            message = "Bad wavelength";
            return false;
        }
        // The plot axis is 2theta, so the angle is halved before the sine: 30 degrees at
        // wavelength 1.5 gives sin(15)/1.5, about 0.173.
        s1 = TSML_Maths::Sin_Deg(double(xmin) / 2.0) / lambda1;
        s2 = TSML_Maths::Sin_Deg(double(xmax) / 2.0) / lambda1;
    } else if (x == "TOF") {
        const double t1 = lambda1, t2 = lambda2;
        // Without a quadratic term d = T / t1, so s = t1 / (2T). This branch also keeps tof_to_d
        // from dividing by zero.
        if (std::fabs(t2) <= 1e-20) {
            // A long time of flight means a large d and a small s, so xmax supplies the lower
            // limit s1; the d-space branch swaps the limits for the same reason.
            s1 = t1 / (2.0 * double(xmax));
            s2 = t1 / (2.0 * double(xmin));
        } else {
            const double dhi = tof_to_d(t1, t2, xmax), dlo = tof_to_d(t1, t2, xmin);
            // Constants that give no positive d for the window: no range.
            if (!(dhi > 0.0) || !(dlo > 0.0)) {
                message = "Bad window limits";
                return false;
            }
            s1 = 1.0 / (2.0 * dhi);
            s2 = 1.0 / (2.0 * dlo);
        }
    } else if (x == "d-space") {
        s1 = 1.0 / (2.0 * double(xmax));
        s2 = 1.0 / (2.0 * double(xmin));
    } else if (x == "q-space") {
        // q = 4 pi s, so s grows with q and the limits keep their order.
        s1 = double(xmin) / Four_Pi;
        s2 = double(xmax) / Four_Pi;
    } else if (x == "s-space") {
        s1 = double(xmin) / 2.0;
        s2 = double(xmax) / 2.0;
    } else {
        message = "xspace not permited";
        return false;
    }
    // A d-space or TOF window that starts at 0 divides by zero and is stopped here by the infinite
    // s2. A window with both limits at or below zero holds no reflection.
    if (!std::isfinite(s1) || !std::isfinite(s2) || (s1 <= 0.0 && s2 <= 0.0)) {
        message = "Bad window limits";
        return false;
    }
    // Lifts a zero or negative start to a small positive s, because d = 1/(2s) has no value at 0;
    // 2e-4 corresponds to d = 2500. The order test must come after this, since raising s1 can
    // leave the window empty.
    if (s1 <= 1e-4) s1 = 2e-4;
    // only an empty window is refused: one from 0 (2theta 0-30 with Cu) or of a large cell's low angles
    // (0.5-5 degrees for 50 A) holds reflections
    if (!(s2 > s1)) {
        message = "Bad window limits";
        return false;
    }
    return true;
}

// Inverse of the conversions in HKLGen_S_Range, with the same meaning of lambda1 and lambda2. TOF
// and d-space divide by s, so s must not be 0. An unknown unit returns s unchanged.
double HKLGen_Position(std::string_view xspace, double s, float lambda1, float lambda2) {
    const std::string x = trim_copy(xspace);
    // The clamp keeps rounding, or an s beyond the reach of the wavelength, from making asin
    // return NaN; such a reflection lands at 180 degrees.
    if (x == "2theta") return Two_Rad_To_Deg * std::asin(std::clamp(double(lambda1) * s, -1.0, 1.0));
    if (x == "TOF") return double(lambda1) / (2.0 * s) + double(lambda2) / (4.0 * s * s);
    if (x == "d-space") return 1.0 / (2.0 * s);
    if (x == "q-space") return Four_Pi * s;
    if (x == "s-space") return 2.0 * s;
    return s;
}

// Builds a full cell from the fields by reading only the free parameters and filling in the tied
// ones. Tetragonal fields 4, 9, 6 give a = b = 4 and c = 6, ignoring the 9. Monoclinic keeps beta
// as its free angle, and trigonal shares the hexagonal axes with gamma 120. Without a known system
// the fields are ignored and the present cell is returned.
std::array<float, 6> HKLGen_Cell_From_Fields(std::string_view system, const std::array<float, 6>& f,
                                             const std::array<float, 6>& present) {
    const std::string t = trim_copy(system);
    if (t == "Triclinic") return f;
    if (t == "Monoclinic") return {f[0], f[1], f[2], 90, f[4], 90};
    if (t == "Orthorhombic") return {f[0], f[1], f[2], 90, 90, 90};
    if (t == "Tetragonal") return {f[0], f[0], f[2], 90, 90, 90};
    if (t == "Trigonal" || t == "Hexagonal") return {f[0], f[0], f[2], 90, 90, 120};
    if (t == "Cubic") return {f[0], f[0], f[0], 90, 90, 90};
    return present;
}

void Generate_HKLGen_Refl(const Quintaro_State& s, HKLGen_State& g, const std::array<float, 6>& fields, int& status,
                          std::string& message) {
    // Status stays -1 on each early return and becomes 0 only after the new list is in place, so a
    // refused call keeps the previous reflections and count.
    status = -1;
    message.clear();
    if (s.store.nperfiles() < 1) {
        message = "No profile loaded";
        return;
    }
    const Diffraction_Pattern& p1 = s.store[1].data;
    const float w1 = p1.instrument_constants[0], w2 = p1.instrument_constants[1];
    double s1 = 0, s2 = 0;
    if (!HKLGen_S_Range(s.Xspace, s.limits.Xmin, s.limits.Xmax, w1, w2, s1, s2, message)) return;

    // The cell goes into the generator's values even when it is refused, as the fields show it.
    const std::array<float, 6> cell = HKLGen_Cell_From_Fields(g.HKLGenSystem, fields, g.HKLGenCell);
    g.HKLGenCell = cell;
    // The negated comparison refuses NaN as well as zero and negative values.
    for (float v : cell)
        if (!(v > 0.0f)) {
            message = "Wrong cell parameters";
            return;
        }

    TSML_Symmetry::SpaceGroup_Type group;
    TSML_Symmetry::Set_SpaceGroup(g.HKLGenSymbol, group);
    const std::string system = group.Crystal_System.trimmed();
    if (!Known_Crystal_System(system)) {
        message = "Bad SPGR, unknow CrystalSys";
        return;
    }
    g.HKLGenSystem = system;

    TSML_Crystal_Metrics::Cell_Type c;
    TSML_Crystal_Metrics::Set_Cell({cell[0], cell[1], cell[2]}, {cell[3], cell[4], cell[5]}, c);
    // Positive lengths and angles can still fail to close a cell, for example angles of 30, 30 and
    // 120 degrees, so the volume is tested too.
    if (!(c.Volume > 0.0f) || !std::isfinite(c.Volume)) {
        message = "Wrong cell parameters";
        return;
    }

    // First guess at the list size, with s2 widened by 0.2 as a margin and at least one entry so
    // that doubling can make it grow.
    int capacity = std::max(1, TSML_Hkl_Tools::Refl_Max_Count(float(s2 + 0.2), c.Volume, std::nullopt,
                                                              std::max(1, group.Multiplicity)));
    std::vector<TSML_Hkl_Tools::Hkl_Type> work;
    int n = 0;
    // The library stops at the list's capacity without a sign: a full list is generated again, larger.
    for (;;) {
        work.assign(std::size_t(capacity), {});
        n = 0;
        TSML_Hkl_Tools::Refl_Unique_Sorted(c, group, true, float(s1), float(s2), "s", n,
                                           std::span<TSML_Hkl_Tools::Hkl_Type>(work));
        // A count below capacity proves that nothing was cut off; an exactly full list is
        // ambiguous and is generated again. Doubling stops above 2^26 entries, which keeps
        // capacity within int.
        if (n < capacity || capacity > (1 << 26)) break;
        capacity *= 2;
    }
    g.HKLGenCellRec = c;

    std::vector<HKLGen_Record> list(std::size_t(std::max(0, n)));
    // The declared point count may differ from the array length, so the smaller one decides
    // whether there are points to search.
    const int npts = std::min<int>(p1.npts, int(p1.x.size()));
    for (int i = 0; i < n; ++i) {
        const auto& r = work[std::size_t(i)];
        HKLGen_Record& rec = list[std::size_t(i)];
        // Each index is trimmed and given one leading blank, so 1, 0, -1 becomes " 1 0 -1".
        for (int k = 0; k < 3; ++k) rec.label += " " + trim_copy(Tessera::fmt_I(r.Hkl[std::size_t(k)], 8));
        rec.position = float(HKLGen_Position(s.Xspace, double(r.S), w1, w2));
        if (npts > 0) {
            // The bracket index counts from 1, hence the j - 1; an index outside the intensities
            // gives height 0.
            const int j = Point_Bracket(p1, rec.position);
            rec.height = j >= 1 && j <= int(p1.y.size()) ? p1.y[std::size_t(j - 1)] : 0.0f;
        }
    }
    g.HKLGenRefl = std::move(list);
    g.HKLGenCount = n;
    status = 0;
}

// Fills the input form from the current state and changes neither s nor g. It succeeds without a
// loaded profile too, in which case the wavelength and time-of-flight constants keep their
// defaults.
bool HKLGen_Inputs_Preset(const Quintaro_State& s, const HKLGen_State& g, HKLGen_Inputs& in, std::string& message) {
    message.clear();
    in = {};
    in.symbol = g.HKLGenSymbol;
    const std::string x = trim_copy(s.Xspace);
    if (x != "2theta" && x != "TOF" && x != "d-space" && x != "q-space" && x != "s-space") {
        message = "xspace not permitted for this operation";
        return false;
    }
    if (s.store.nperfiles() >= 1) {
        const Diffraction_Pattern& p1 = s.store[1].data;
        const std::string own = p1.scattering_variable.trimmed();
        // A 2theta or TOF axis decides by itself; for d, q or s the unit of the first profile
        // decides. A d-space plot of a 2theta profile therefore presets the wavelength. At most
        // one of the two flags can be true.
        const bool angle = x == "2theta" || (x != "TOF" && own == "2theta");
        const bool tof = x == "TOF" || (x != "2theta" && own == "TOF");
        if (angle) in.wavelength = p1.instrument_constants[0];
        if (tof) in.dtt1 = p1.instrument_constants[0], in.dtt2 = p1.instrument_constants[1];
    }
    return true;
}

void Apply_HKLGen_Inputs(Quintaro_State& s, HKLGen_State& g, const HKLGen_Inputs& in, int& status,
                         std::string& message) {
    status = -1;
    message.clear();
    const std::string x = trim_copy(s.Xspace);
    if (x == "2theta") {
        if (!(in.wavelength > 0.0f)) {
            message = "Bad wavelength";
            return;
        }
        if (s.store.nperfiles() >= 1) s.store[1].data.instrument_constants[0] = in.wavelength;
    } else if (x == "TOF") {
        // Uses the same 1e-20 threshold as HKLGen_S_Range. With no quadratic term s = dtt1 / (2T),
        // which is positive only for a positive dtt1.
        if ((std::fabs(in.dtt2) <= 1e-20f && !(in.dtt1 > 0.0f)) || !std::isfinite(in.dtt1) || !std::isfinite(in.dtt2)) {
            message = "Error: if dtt2=0 then dtt1 must be > 0";
            return;
        }
        if (s.store.nperfiles() >= 1) {
            s.store[1].data.instrument_constants[0] = in.dtt1;
            s.store[1].data.instrument_constants[1] = in.dtt2;
        }
    } else if (x != "d-space" && x != "q-space" && x != "s-space") {
        message = "xspace not permitted for this operation";
        return;
    }
    const std::string symbol = trim_copy(in.symbol);
    if (symbol.empty()) {
        message = "Empty SPGR field";
        return;
    }
    TSML_Symmetry::SpaceGroup_Type group;
    TSML_Symmetry::Set_SpaceGroup(symbol, group);
    const std::string system = group.Crystal_System.trimmed();
    if (!Known_Crystal_System(system)) {
        message = "Bad SPGR, unknow CrystalSys";
        return;
    }
    // System and symbol are stored together after the check, so a refused symbol leaves the old
    // pair in place. The symbol kept is the library's spelling, not the typed one.
    g.HKLGenSystem = system;
    g.HKLGenSymbol = group.HM_Symbol.trimmed();
    status = 0;
}

// Forces the tied values of the cell in g to fit its crystal system and returns the state for each
// of the six fields, in the order a, b, c, alpha, beta, gamma. An unknown system leaves the cell
// alone, enables the first field and returns -1 for the others.
std::array<int, 6> HKLGen_Reset_Cell(HKLGen_State& g) {
    constexpr int E = Field_Enabled, R = Field_Read_Only;
    auto& c = g.HKLGenCell;
    const std::string t = trim_copy(g.HKLGenSystem);
    if (t == "Triclinic") return {E, E, E, E, E, E};
    if (t == "Monoclinic") {
        c[3] = c[5] = 90;
        return {E, E, E, R, E, R};
    }
    if (t == "Orthorhombic") {
        c[3] = c[4] = c[5] = 90;
        return {E, E, E, R, R, R};
    }
    if (t == "Tetragonal") {
        c[1] = c[0];
        c[3] = c[4] = c[5] = 90;
        return {E, R, E, R, R, R};
    }
    if (t == "Trigonal" || t == "Hexagonal") {
        c[1] = c[0];
        c[3] = c[4] = 90;
        c[5] = 120;
        return {E, R, E, R, R, R};
    }
    if (t == "Cubic") {
        c[1] = c[2] = c[0];
        c[3] = c[4] = c[5] = 90;
        return {E, R, R, R, R, R};
    }
    return {E, -1, -1, -1, -1, -1};
}

// For known systems these flags must agree with the enabled fields of HKLGen_Reset_Cell and with
// the cases in HKLGen_Track_Move.
std::array<bool, 6> HKLGen_Free_Params(std::string_view system) {
    const std::string t = trim_copy(system);
    if (t == "Triclinic") return {true, true, true, true, true, true};
    if (t == "Monoclinic") return {true, true, true, false, true, false};
    if (t == "Orthorhombic") return {true, true, true, false, false, false};
    if (t == "Tetragonal" || t == "Trigonal" || t == "Hexagonal") return {true, false, true, false, false, false};
    if (t == "Cubic") return {true, false, false, false, false, false};
    return {};
}

// Call this before moving tracks: positions are scaled from this copy, not from the current cell.
void HKLGen_Start_Tracks(HKLGen_State& g) { g.HKLGenRefCell = g.HKLGenCell; }

// Sets one cell parameter from track position p and returns flags for the values that changed, so
// the caller can refresh those fields. An unknown system, a parameter out of range or one fixed by
// symmetry changes nothing.
std::array<bool, 6> HKLGen_Track_Move(HKLGen_State& g, int param, int p) {
    std::array<bool, 6> moved{};
    if (param < 0 || param > 5) return moved;
    p = std::clamp(p, HKLGen_Track_Min, HKLGen_Track_Max);
    const std::string t = trim_copy(g.HKLGenSystem);
    if (!Known_Crystal_System(t)) return moved;
    bool may = false;
    switch (param) {
    case Par_A: may = true; break;
    case Par_B: may = t == "Triclinic" || t == "Monoclinic" || t == "Orthorhombic"; break;
    case Par_C: may = t != "Cubic"; break;
    case Par_Alpha: may = t == "Triclinic"; break;
    case Par_Beta: may = t == "Triclinic" || t == "Monoclinic"; break;
    case Par_Gamma: may = t == "Triclinic"; break;
    }
    if (!may) return moved;
    const auto i = std::size_t(param);
    // Scaling from the reference keeps repeated moves from adding up, and p = 0 restores it
    // exactly. With reference 5.0, p = 10 and divisor 200 the value is 1.05 * 5.0 = 5.25.
    g.HKLGenCell[i] = (float(p) / g.HKLGenStepDiv[i] + 1.0f) * g.HKLGenRefCell[i];
    moved[i] = true;
    // Lengths tied to a by symmetry must follow it, or the cell would stop fitting its system.
    if (param == Par_A) {
        if (t == "Tetragonal" || t == "Trigonal" || t == "Hexagonal") {
            g.HKLGenCell[1] = g.HKLGenCell[0];
            moved[1] = true;
        } else if (t == "Cubic") {
            g.HKLGenCell[1] = g.HKLGenCell[2] = g.HKLGenCell[0];
            moved[1] = moved[2] = true;
        }
    }
    return moved;
}

void HKLGen_Fine_Toggle(HKLGen_State& g, int param, bool fine) {
    if (param < 0 || param > 5) return;
    const auto i = std::size_t(param);
    // The current value becomes the new reference, so p = 0 now stands for it and the new step
    // size counts from there.
    g.HKLGenRefCell[i] = g.HKLGenCell[i];
    g.HKLGenFine[i] = fine;
    // For p = 20 the change is 10% in coarse mode, 0.2% for a fine length and 1% for a fine angle.
    g.HKLGenStepDiv[i] = !fine ? 200.0f : is_length(param) ? 10000.0f : 2000.0f;
}

std::string_view HKLGen_Range_Text(const HKLGen_State& g, int param) {
    // The range tests come first so that an invalid parameter never indexes the fine flags.
    if (param < 0 || param > 5 || !g.HKLGenFine[std::size_t(param)]) return HKLGen_Coarse_Range;
    return is_length(param) ? HKLGen_Fine_Length_Range : HKLGen_Fine_Angle_Range;
}

} // namespace quintaro

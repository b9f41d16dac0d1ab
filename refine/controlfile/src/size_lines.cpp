// The size-and-strain section of a profile block, after the shift lines: the size-model lines
// (platelet or needle vector, selective size conditions, size harmonics), the axial strain vector and
// the additional strain parameters, the generalised size (quadratic form), the twelve general or
// additional strain parameters, the strain lines by Laue class and the Lorentzian strain coefficient.
// Which lines a phase has follows its Str, Size-Model, Strain-Model and profile function; reader and
// writer ask the same questions in the same order.
#include <cmath>
#include <cstdlib>
#include <string>

#include "coefficient_lines_io.hpp"
#include "refine/controlfile/blocks.hpp"
#include "refine/controlfile/profile_block_rules.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

using namespace coefficient_io;

// The size-model lines are read for Str 1 or less and for Str 4, and written under the same test.
bool Size_Model_Lines(int str) {
    return str <= 1 || str == 4;
}
bool Selective_Size(int size) {
    return size <= -2 && size >= -Max_Size_Conditions;
}
bool Generalised_Size(int str, int size) {
    return str == 2 || size == 30;
}
bool Laue_Class_Strain(int str) {
    return str == 1 || str == -1 || str == 4;
}

std::string of_phase(int p) {
    return " in phase " + std::to_string(p);
}

// A direction read into axis(p, 1..3); a zero direction has no angle to any reflection and is refused.
bool Read_Axis(Pcr_Reader& r, Array<float, 2>& axis, int p, const std::string& what) {
    if (!r.read("fff", {&axis(p, 1), &axis(p, 2), &axis(p, 3)})) return false;
    if (axis(p, 1) == 0.0f && axis(p, 2) == 0.0f && axis(p, 3) == 0.0f)
        return Refuse(r, " Zero " + what + of_phase(p), r.src.line_count());
    return true;
}

bool Read_Size_Conditions(Pcr_Reader& r, int p, int n) {
    Engine_State& st = r.st;
    auto& ph = st.Ph;
    ph.N_Size_Cond(p) = 0;
    for (int j = 1; j <= -ph.Size_Model(p); ++j) {
        auto& c = ph.Size_Cond;
        auto& s = ph.Size_Cond_Aux;
        if (!r.read("iiifffffff",
                    {&s(1, j, p), &s(2, j, p), &s(3, j, p), &c(1, j, p), &c(2, j, p), &c(3, j, p),
                     &c(4, j, p), &c(5, j, p), &st.PP.Prof_Par(p, Prof::Size_Base + j, n),
                     &st.PP.Prof_Mult(p, Prof::Size_Base + j, n)}))
            return false;
        if (c(1, j, p) == 0.0f && c(2, j, p) == 0.0f && c(3, j, p) == 0.0f) ++ph.N_Size_Cond(p);
    }
    return true;
}

void Write_Axis(Pcr_Writer& w, const Array<float, 2>& axis, int p, std::string_view label) {
    Row row;
    row(axis(p, 1), "F8.4")(axis(p, 2), "F8.4")(axis(p, 3), "F8.4").text("            ").text(label).put(w);
}

void Write_Size_Conditions(Pcr_Writer& w, int p, int n) {
    const auto& ph = w.st.Ph;
    w.line("! Selective Size-Broadening:");
    w.line("! hkl cond.      (n1.h + n2.k + n3.l=n n4 +/- n5)   Size-par      Code");
    for (int j = 1; j <= -ph.Size_Model(p); ++j) {
        Row row;
        for (int i = 1; i <= 3; ++i) row(ph.Size_Cond_Aux(i, j, p), "I3");
        row.text("    ");
        for (int i = 1; i <= 5; ++i) row(ph.Size_Cond(i, j, p), "F7.2");
        row(w.st.PP.Prof_Par(p, Prof::Size_Base + j, n),
            "F12.5")(w.st.PP.Prof_Mult(p, Prof::Size_Base + j, n), "F10.3")
            .put(w);
    }
}

// The quadratic form of the generalised size, in the order the broadening multiplies its terms.
constexpr std::string_view Quadratic_Size_Names =
    "!      h2           k2           l2          2kl          2hl          2hk";

void Write_Generalised_Size(Pcr_Writer& w, int p, int n, std::string_view heading, bool names) {
    w.line(heading);
    if (names) w.line(Quadratic_Size_Names);
    Write_Slot_Pair(w, p, n, 51, 6, "G13.5", "F13.2");
}

void Write_Twelve(Pcr_Writer& w, int p, int n, std::string_view heading) {
    w.line(heading);
    Write_Slot_Pair(w, p, n, 21, 6, "G13.5", "F13.2");
    Write_Slot_Pair(w, p, n, 27, 6, "G13.5", "F13.2");
}

} // namespace

bool Read_Size_Lines(Pcr_Reader& r, int p, int n) {
    Engine_State& st = r.st;
    auto& ph = st.Ph;
    const int str = ph.Str(p), size = ph.Size_Model(p), strain = ph.Strain_Model(p);
    // Str -1 with a strain model reads a generalised size into slots 51 to 56, which a harmonic size
    // model (15 to 22) and Size-Model 30 fill first: the values of one would be lost.
    if (str == -1 && strain != 0 && (Size_Harmonic_Lines(size) != nullptr || size == 30))
        return Refuse(r,
                      " Str -1 holds its generalised size where Size-Model " + std::to_string(size) + " keeps its own" +
                          of_phase(p) + ": give one of the two",
                      r.src.line_count());
    if (Size_Model_Lines(str)) {
        if (std::abs(size) == 1 &&
            !Read_Axis(r, ph.Size_Axis, p,
                       "platelet or needle vector (Size-Model " + std::to_string(size) + ")"))
            return false;
        if (Selective_Size(size) && !Read_Size_Conditions(r, p, n)) return false;
        if (const Coefficient_Lines* h = Size_Harmonic_Lines(size); h && !Read_Lines(r, p, n, *h))
            return false;
        if (str == 0) {
            if (strain == 7 &&
                !Read_Axis(r, ph.Strain_Axis, p, "axial vector for microstrains (Strain-Model 7)"))
                return false;
            if (strain >= 9 && !Read_Slot_Pair(r, p, n, 21, 5)) return false;
        }
    }
    if (Generalised_Size(str, size) && !Read_Slot_Pair(r, p, n, 51, 6)) return false;
    if (Laue_Class_Strain(str)) {
        if (strain == 0) {
            if (!Read_Slot_Pair(r, p, n, 21, 6) || !Read_Slot_Pair(r, p, n, 27, 6)) return false;
        } else {
            if (str == -1 && !Read_Slot_Pair(r, p, n, 51, 6)) return false;
            if (const Coefficient_Lines* l = Laue_Strain_Lines(str, strain); l && !Read_Lines(r, p, n, *l))
                return false;
        }
    } else if (str == 3) {
        if (!Read_Slot_Pair(r, p, n, 51, 6) || !Read_Slot_Pair(r, p, n, 21, 6) ||
            !Read_Slot_Pair(r, p, n, 27, 6))
            return false;
    }
    if (strain != 0 && st.PP.Npr(p, n) >= 7)
        return r.read("ff", {&st.PP.Prof_Par(p, Prof::LorStr, n), &st.PP.Prof_Mult(p, Prof::LorStr, n)});
    return true;
}

void Write_Size_Lines(Pcr_Writer& w, int p, int n) {
    const Engine_State& st = w.st;
    const auto& ph = st.Ph;
    const int str = ph.Str(p), size = ph.Size_Model(p), strain = ph.Strain_Model(p);
    if (Size_Model_Lines(str)) {
        if (std::abs(size) == 1) Write_Axis(w, ph.Size_Axis, p, " Platelet-Needle vector (Size)");
        if (Selective_Size(size)) Write_Size_Conditions(w, p, n);
        if (const Coefficient_Lines* h = Size_Harmonic_Lines(size)) Write_Lines(w, p, n, *h);
        if (str == 0) {
            if (strain == 7) Write_Axis(w, ph.Strain_Axis, p, " Axial vector for microstrains");
            if (strain >= 9) {
                w.line("! 5 additional strain parameters (IstrainModel>8)");
                Write_Slot_Pair(w, p, n, 21, 5, "F14.5", "F14.2");
            }
        }
    }
    if (Generalised_Size(str, size))
        Write_Generalised_Size(w, p, n, "! Generalised size parameters (quadratic form): ", true);
    if (Laue_Class_Strain(str)) {
        if (strain == 0) {
            Write_Twelve(w, p, n, "! 12 General strain parameters:");
        } else {
            if (str == -1)
                Write_Generalised_Size(w, p, n, "! Generalised size parameters (quadratic form):", false);
            if (const Coefficient_Lines* l = Laue_Strain_Lines(str, strain)) Write_Lines(w, p, n, *l);
        }
    } else if (str == 3) {
        Write_Generalised_Size(w, p, n, "! Generalised size parameters (quadratic form):", false);
        Write_Twelve(w, p, n, "! 12 Additional strain parameters:");
    }
    if (strain != 0 && st.PP.Npr(p, n) >= 7) {
        w.line("!  Lorentzian strain coeff.+ code ");
        Row row;
        row(st.PP.Prof_Par(p, Prof::LorStr, n), "F14.5")(st.PP.Prof_Mult(p, Prof::LorStr, n), "F14.5").put(w);
    }
}

} // namespace refine

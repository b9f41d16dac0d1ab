// Soft distance, angle and moment constraints of a phase: the lines that close its block. The labels
// name atoms of the phase itself and resolve to the numbering over all phases.
#include <cmath>
#include <string>

#include "math/fortran_format.hpp"
#include "refine/controlfile/blocks.hpp"
#include "refine/controlfile/instruction_blocks.hpp"
#include "refine/controlfile/pcr_fields.hpp"
#include "refine/controlfile/pcr_io.hpp"

namespace refine {

namespace {

// A label that is not an atom of the phase would leave the restraint on no atom: refused, with the
// label and the line.
bool resolve(Pcr_Reader& r, int p, const std::string& label, const char* kind, std::int32_t& number) {
    number = Phase_Atom_Number(r.st, p, label);
    if (number != 0) return true;
    return r.fail({" Atom label '" + Tessera::trim(label) + "' of a " + kind + " constraint is not an atom of phase " +
                       std::to_string(p),
                   Pcr_Reader::at_line(r.src.line_count())});
}

// The editor's build reads distance labels of 4 and moment labels of 2 characters.
bool editor(const Engine_State& st) { return st.Dims.Profile == Build_Profile::Editor; }

bool read_distances(Pcr_Reader& r, int p) {
    auto& P = r.st.Ph;
    for (int i = 1; i <= P.Dis(p); ++i) {
        std::string a1(6, ' '), a2(6, ' ');
        if (!r.read(editor(r.st) ? "44ifffff" : "66ifffff", {&a1, &a2, &P.Dis_Symop(p, i), &P.Dis_Trans(1, p, i), &P.Dis_Trans(2, p, i),
                                 &P.Dis_Trans(3, p, i), &P.Dis_Value(p, i), &P.Dis_Sigma(p, i)}))
            return false;
        if (P.Dis_Sigma(p, i) < 1.0e-8f) P.Dis_Sigma(p, i) = 1.0e-5f;
        P.Dis_Labels(1, p, i) = a1;
        P.Dis_Labels(2, p, i) = a2;
        if (!resolve(r, p, a1, "distance", P.Dis_Atoms(1, p, i)) || !resolve(r, p, a2, "distance", P.Dis_Atoms(2, p, i)))
            return false;
    }
    return true;
}

bool read_angles(Pcr_Reader& r, int p) {
    auto& P = r.st.Ph;
    for (int i = 1; i <= P.Ang(p); ++i) {
        std::string a[3] = {std::string(6, ' '), std::string(6, ' '), std::string(6, ' ')};
        if (!r.read("666iiffffffff", {&a[0], &a[1], &a[2], &P.Ang_Symop(1, p, i), &P.Ang_Symop(2, p, i),
                                      &P.Ang_Trans(1, p, i), &P.Ang_Trans(2, p, i), &P.Ang_Trans(3, p, i),
                                      &P.Ang_Trans(4, p, i), &P.Ang_Trans(5, p, i), &P.Ang_Trans(6, p, i),
                                      &P.Ang_Value(p, i), &P.Ang_Sigma(p, i)}))
            return false;
        if (P.Ang_Sigma(p, i) < 1.0e-7f) P.Ang_Sigma(p, i) = 1.0e-4f;
        for (int k = 0; k < 3; ++k) {
            P.Ang_Labels(k + 1, p, i) = a[k];
            if (!resolve(r, p, a[k], "angle", P.Ang_Atoms(k + 1, p, i))) return false;
        }
    }
    return true;
}

bool read_moments(Pcr_Reader& r, int p) {
    auto& P = r.st.Ph;
    for (int i = 1; i <= P.Mom(p); ++i) {
        std::string a(6, ' ');
        if (!r.read(editor(r.st) ? "2ff" : "6ff", {&a, &P.Mom_Value(p, i), &P.Mom_Sigma(p, i)})) return false;
        P.Mom_Labels(p, i) = a;
        std::int32_t number = 0;
        if (!resolve(r, p, a, "moment", number)) return false;
        // No floor is given for a moment: a zero sigma would weigh the restraint without bound.
        if (P.Mom_Sigma(p, i) == 0.0f)
            return r.fail({" Zero standard deviation of a moment constraint in phase " + std::to_string(p),
                           Pcr_Reader::at_line(r.src.line_count())});
    }
    return true;
}

} // namespace

int Phase_Atom_Number(const Engine_State& st, int p, std::string_view label) {
    if (p < 1 || p > st.Ph.Nat.extent(1)) return 0;
    const int off = Atom_Offset(st.Ph, p);
    const Tessera::FixedText<6> want(label);
    for (int k = 1; k <= st.Ph.Nat(p); ++k) {
        const int u = off + k;
        if (u < 1 || u > st.At.Atom_Label.extent(1)) break;
        if (st.At.Atom_Label(u).view() == want.view()) return u;
    }
    return 0;
}

bool Read_Soft_Constraints(Pcr_Reader& r, int p) {
    return read_distances(r, p) && read_angles(r, p) && read_moments(r, p);
}

void Write_Soft_Constraints(Pcr_Writer& w, int p) {
    const auto& P = w.st.Ph;
    if (P.Dis(p) != 0) {
        w.line("! Soft distance constraints:");
        for (int i = 1; i <= P.Dis(p); ++i)
            Pcr_Line(w, "(2(A,1X),I3,5(1X,F10.5))",
                     {P.Dis_Labels(1, p, i).str(), P.Dis_Labels(2, p, i).str(), P.Dis_Symop(p, i), P.Dis_Trans(1, p, i),
                      P.Dis_Trans(2, p, i), P.Dis_Trans(3, p, i), P.Dis_Value(p, i), P.Dis_Sigma(p, i)});
    }
    // Fields of (3(A,1X),I3,I4,2(1X,3F7.4),F7.2,F5.2) and (A,F8.3,F8.5); a value that fills its field (a
    // translation of -1, a sigma of 10) is set off by a blank, so that the line reads back.
    const auto join = [](std::string& line, const std::string& field) {
        if (!line.empty() && line.back() != ' ' && !field.empty() && field.front() != ' ') line += ' ';
        line += field;
    };
    if (P.Ang(p) != 0) {
        w.line("! Soft angle constraints:");
        for (int i = 1; i <= P.Ang(p); ++i) {
            std::string l;
            for (int k = 1; k <= 3; ++k) l += P.Ang_Labels(k, p, i).str() + " ";
            join(l, Tessera::fmt_I(P.Ang_Symop(1, p, i), 3));
            join(l, Tessera::fmt_I(P.Ang_Symop(2, p, i), 4));
            for (int k = 1; k <= 6; ++k) {
                if (k == 1 || k == 4) l += ' ';
                join(l, Tessera::fmt_F(P.Ang_Trans(k, p, i), 7, 4));
            }
            join(l, Tessera::fmt_F(P.Ang_Value(p, i), 7, 2));
            join(l, Tessera::fmt_F(P.Ang_Sigma(p, i), 5, 2));
            w.line(l);
        }
    }
    if (P.Mom(p) != 0) {
        w.line("! Soft moment constraints:");
        for (int i = 1; i <= P.Mom(p); ++i) {
            std::string l = P.Mom_Labels(p, i).str();
            join(l, Tessera::fmt_F(P.Mom_Value(p, i), 8, 3));
            join(l, Tessera::fmt_F(P.Mom_Sigma(p, i), 8, 5));
            w.line(l);
        }
    }
}

} // namespace refine

// Atom lines of modulated phases (Jbt 15, -15): the average atom, its magnetic parameters, betas or
// form factors by N_t, then Nki Fourier terms of seven parameters with their Dep and Dvek integers.
// The writer writes exactly the lines the reader reads, so a written file reads back to the same state.
#include <cmath>
#include <cstdlib>
#include <string>

#include "math/fortran_format.hpp"
#include "refine/controlfile/atom_lines.hpp"
#include "refine/controlfile/blocks.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

// The largest wave count: term 6 ends in parameter column 60 of the 64.
constexpr int Max_Waves = 6;

// Reads one line of numbers into consecutive columns of row u, starting at column first. A count
// of 7 reads seven numbers and anything else reads six, so callers may pass only 6 or 7. The same
// helper fills Atom_Par with values and Atom_Mult with codes.
bool read_values(Pcr_Reader& r, Array<float, 2>& a, int u, int first, int count) {
    float v[7] = {};
    const bool ok = count == 7 ? r.read("fffffff", {&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]})
                               : r.read("ffffff", {&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]});
    if (!ok) return false;
    // The array is touched only after the whole line has been read, so a failed read leaves the
    // old columns as they were.
    for (int i = 0; i < count; ++i) a(u, first + i) = v[i];
    return true;
}

// Takes the label from the state, so the label of atom u must be stored before a message is built
// with this.
std::string atom_of_phase(const Engine_State& st, int u, int p) {
    return " of atom " + st.At.Atom_Label(u).trimmed() + " in phase " + std::to_string(p);
}

} // namespace

// Each atom is read in a fixed order: the atom line, its codes, the blocks that N_t calls for,
// then the Fourier terms. Every line of values is followed by its line of codes, which go to the
// same columns of Atom_Mult. The first failure returns false and leaves what was already stored in
// the state.
bool Read_Modulated_Atoms(Pcr_Reader& r, int p, int nat) {
    Engine_State& st = r.st;
    auto& at = st.At;
    auto& a = at.Atom_Par;
    auto& m = at.Atom_Mult;
    auto& ph = st.Ph;
    const int off = Atom_Offset(st.Ph, p);
    const bool layered = ph.LAYER_AXIS(p) != 0;
    // Entry 0 marks the phase as a whole, even if no atom has a Fourier term; the entries of
    // single vectors are set further down by the terms that use them.
    ph.PHASE_MODUL(p, 0) = 1;
    // The limit also respects the second extent of both integer lists, because the term number k
    // indexes them directly.
    const int max_waves = std::min({Max_Waves, at.Mag_List.extent(2), at.Vek_List.extent(2)});
    for (int u = off + 1; u <= off + nat; ++u) {
        std::string lab(4, ' '), typ(4, ' ');
        int mag = 0, vek = 0, nt = 0, nki = 0;
        if (!r.read("44iifffffii", {&lab, &typ, &mag, &vek, &a(u, Atom::X), &a(u, Atom::Y), &a(u, Atom::Z),
                                    &a(u, Atom::Biso), &a(u, Atom::Occ), &nt, &nki}))
            return false;
        // Label and type are stored before the checks below, since the Nki message reads the label
        // back from the state.
        at.Atom_Label(u) = lab;
        at.Atom_Typ(u) = typ;
        if (!Check_Vector_Index(r, p, u, vek, Vector_Index::Atom_Vek, "Vek")) return false;
        at.Mag(u) = mag;
        at.Vek(u) = vek; // kept even without propagation vectors
        at.N_t(u) = nt;
        Store_Atom_Text(st, u, r.line);
        // Nki is checked before it is stored or used as a loop bound; a value outside the range
        // would lead the term loop past the wave columns and the lists.
        if (nki < 0 || nki > max_waves)
            return r.fail({" Invalid number of Fourier terms (" + std::to_string(nki) + "), range 0 to " +
                               std::to_string(max_waves) + atom_of_phase(st, u, p),
                           r.where()});
        at.ATOM_NKI(u) = nki;
        Warn_Position_Biso_Occupancy(st, u, layered, 0.0f);
        if (!r.read("fffff",
                    {&m(u, Atom::X), &m(u, Atom::Y), &m(u, Atom::Z), &m(u, Atom::Biso), &m(u, Atom::Occ)}))
            return false;
        // A magnetic atom marks the propagation vector it uses. Vek 0 counts as vector 1 and the
        // sign is dropped, so Vek -2 marks entry 2; an index beyond the array is skipped.
        if (mag != 0) {
            const int k = vek == 0 ? 1 : std::abs(vek);
            if (k <= ph.PHASE_MAG_K.extent(2)) ph.PHASE_MAG_K(p, k) = 1;
        }
        if (nt == 4 || nt == 5) {
            // Fourteen form-factor values come as two groups of seven, in the order values, codes,
            // values, codes. N_t 5 then has betas as well, N_t 4 stops here.
            for (int c = Atom::Form_First; c < Atom::Form_First + 14; c += 7)
                if (!read_values(r, a, u, c, 7) || !read_values(r, m, u, c, 7)) return false;
            if (nt == 5) {
                if (!read_values(r, a, u, Atom::Beta_First, Atom::Beta_Count)) return false;
                // The check works on the state, so it has to come after the values are stored; the
                // codes line is still unread at this point.
                Warn_Betas(st, u);
                if (!read_values(r, m, u, Atom::Beta_First, Atom::Beta_Count)) return false;
            }
        } else if (nt == 2) {
            if (!read_values(r, a, u, Atom::Beta_First, Atom::Beta_Count)) return false;
            Warn_Betas(st, u);
            if (!read_values(r, m, u, Atom::Beta_First, Atom::Beta_Count)) return false;
        } else if (nt != 0) {
            // Any N_t other than 0, 2, 4 and 5 lands here and must have a line of seven magnetic
            // parameters with its codes.
            if (!read_values(r, a, u, Moment::Rx, 7)) return false;
            Warn_Moments(st, u);
            if (!read_values(r, m, u, Moment::Rx, 7)) return false;
        }
        for (int k = 1; k <= nki; ++k) {
            // Each term owns a block of Wave_Slots columns: term 1 starts at Wave_First, term 3 at
            // Wave_First + 2 * Wave_Slots.
            const int c = Atom::Wave_First + Atom::Wave_Slots * (k - 1);
            float v[7] = {};
            int dep = 0, dvek = 0;
            if (!r.read("fffffffii", {&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &dep, &dvek})) return false;
            // A term that modulates names one of the phase's propagation vectors.
            if (dep != 0 && !Check_Vector_Index(r, p, u, dvek, Vector_Index::Fourier_Term,
                                                "Fourier term " + std::to_string(k) + ": Dvek"))
                return false;
            // Stored after the vector check, so a term with a rejected Dvek leaves neither values
            // nor integers behind. With Dep 0 the Dvek is kept unchecked.
            for (int i = 0; i < 7; ++i) a(u, c + i) = v[i];
            at.Mag_List(u, k) = dep;
            at.Vek_List(u, k) = dvek;
            if (!read_values(r, m, u, c, 7)) return false;
            // Dvek is used as an index only under the same Dep condition that had it checked
            // above.
            if (dep != 0) ph.PHASE_MODUL(p, dvek) = 1;
        }
    }
    return true;
}

// The sequence of lines and the branches on N_t must stay in step with Read_Modulated_Atoms; a
// line added or dropped on one side shifts everything after it.
void Write_Modulated_Atoms(Pcr_Writer& w, int p) {
    const Engine_State& st = w.st;
    const auto& at = st.At;
    const auto& a = at.Atom_Par;
    const auto& m = at.Atom_Mult;
    const int off = Atom_Offset(st.Ph, p);
    w.line("!Atom   Typ    Mag Vek      X         Y         Z       Biso      Occ    N_type Nki");
    w.line("!Line below:Codes");
    // The sign of Jbt changes only the headings, Cartesian or spherical; the numbers below are
    // written the same way for both.
    if (st.Ph.Jbt(p) >= 0) {
        w.line("!       Rx       Ry        Rz        Ix        Iy        Iz      MagPh  Dep  Dvek");
        w.line("!Line below:Codes ");
    } else {
        w.line("!       Rm      Rphi   Rtheta        Im       Rphi     Rtheta      MagPh  Dep  Dvek");
        w.line("!Line below:Codes");
    }
    w.line("!      beta11   beta22   beta33   beta12   beta13   beta23  /Line below:Codes");
    // Builds the format from the edit given, so "f10.5" becomes "(7f10.5,a)". Values use five
    // decimals and codes two.
    const auto seven = [&](const Array<float, 2>& x, int u, int c, const char* edit, const std::string& tail) {
        w.line(std::string("(7") + edit + ",a)", {x(u, c), x(u, c + 1), x(u, c + 2), x(u, c + 3), x(u, c + 4), x(u, c + 5),
                                                 x(u, c + 6), tail});
    };
    // The reader fills six consecutive columns from Beta_First, so the order 11, 22, 33, 12, 13,
    // 23 has to match the column order.
    const auto betas = [&](int u) {
        w.line("(6f10.5,a)", {a(u, Atom::B11), a(u, Atom::B22), a(u, Atom::B33), a(u, Atom::B12),
                              a(u, Atom::B13), a(u, Atom::B23), " <-Betas"});
        w.line("(6f10.2)", {m(u, Atom::B11), m(u, Atom::B22), m(u, Atom::B33), m(u, Atom::B12),
                            m(u, Atom::B13), m(u, Atom::B23)});
    };
    for (int u = off + 1; u <= off + st.Ph.Nat(p); ++u) {
        // The clamped count is both printed on the atom line and used for the loop, so the two
        // agree: a stored 8 prints 6 and writes six terms.
        const int nt = at.N_t(u), nki = std::clamp<int>(at.ATOM_NKI(u), 0, Max_Waves);
        w.line("(a,1x,a,3x,i4,1x,i2,1x,5f10.5,2i5,2x,a)",
               {at.Atom_Label(u).str(), at.Atom_Typ(u).str(), at.Mag(u), at.Vek(u), a(u, Atom::X),
                a(u, Atom::Y), a(u, Atom::Z), a(u, Atom::Biso), a(u, Atom::Occ), nt, nki,
                at.Atom_Text(u).trimmed()});
        w.line("(22x,5f10.2)",
               {m(u, Atom::X), m(u, Atom::Y), m(u, Atom::Z), m(u, Atom::Biso), m(u, Atom::Occ)});
        if (nt == 4 || nt == 5) {
            for (int c = Atom::Form_First; c < Atom::Form_First + 14; c += 7) {
                seven(a, u, c, "f10.5", " <-FormFactor");
                seven(m, u, c, "f10.2", "");
            }
            if (nt == 5) betas(u);
        } else if (nt == 2) {
            betas(u);
        } else if (nt != 0) {
            seven(a, u, Moment::Rx, "f10.5", " <-MagPar");
            seven(m, u, Moment::Rx, "f10.2", "");
        }
        for (int k = 1; k <= nki; ++k) {
            const int c = Atom::Wave_First + Atom::Wave_Slots * (k - 1);
            // Dep and Dvek stand only on the values line; the codes line after it has just the
            // seven numbers.
            w.line("(7f10.5,2i5,a)", {a(u, c), a(u, c + 1), a(u, c + 2), a(u, c + 3), a(u, c + 4), a(u, c + 5),
                                      a(u, c + 6), at.Mag_List(u, k), at.Vek_List(u, k), " <-DepPar"});
            seven(m, u, c, "f10.2", "");
        }
    }
}

} // namespace refine

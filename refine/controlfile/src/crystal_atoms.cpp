// Crystal atom lines (phases of kind 0, +-2 and 6): position, displacement, occupancy and four
// integers, their codewords, then by N_t the beta and form-factor line pairs; and the SASH object
// lines and the fourteen form-factor lines that the other families share.
#include <cmath>
#include <cstdlib>

#include "math/text_basics.hpp"
#include "refine/controlfile/atom_lines.hpp"
#include "refine/state/slot_names.hpp"
#include "reflections/cubic_harmonics.hpp"
#include <algorithm>
#include <vector>

namespace refine {

namespace {

// The line count is taken when the message is built, so a failing check calls this before anything
// more is read.
std::string line_check(const Pcr_Reader& r) {
    return " => Please check your input file at line: " + Tessera::fmt_I(r.src.line_count(), 6) + " !";
}

// Writes two lines for atom u, the six betas and then their codewords. The value format is
// assembled column by column because each edit depends on that value's standard deviation; tail
// ends the value line and may be empty.
void write_betas(Pcr_Writer& w, int u, std::string_view tail) {
    const auto& a = w.st.At.Atom_Par;
    const auto& m = w.st.At.Atom_Mult;
    std::string f = "(4x";
    // The edits follow the column numbers while the values below are listed by name. They pair up
    // only as long as the columns run 11, 22, 33, 12, 13, 23 from B11 to B23.
    for (int c = Atom::B11; c <= Atom::B23; ++c)
        f += "," + Pcr_Value_Edit(a(u, c), c == Atom::B23 ? 10 : 9, 5, Atom_Item_Su(w.st, u, c));
    w.line(f + ",a)", {a(u, Atom::B11), a(u, Atom::B22), a(u, Atom::B33), a(u, Atom::B12),
                       a(u, Atom::B13), a(u, Atom::B23), tail});
    w.line("(4x,5f9.2,f10.2)", {m(u, Atom::B11), m(u, Atom::B22), m(u, Atom::B33), m(u, Atom::B12),
                                m(u, Atom::B13), m(u, Atom::B23)});
}

// Highest degree of a SASH harmonic: the spherical Bessel functions of the form factor go up to it.
constexpr int Sash_Max_Degree = 20;

bool is_sash(const Engine_State& st, int u) { return st.At.Atom_Typ(u).str() == "SASH"; }

} // namespace

// Takes four lines: values 1-7, their codewords, values 8-14, their codewords. Items go straight
// into the atom tables, so a failure on a later line leaves the earlier columns already changed.
bool Read_Form_Factor_Lines(Pcr_Reader& r, int u) {
    auto& a = r.st.At.Atom_Par;
    auto& m = r.st.At.Atom_Mult;
    for (int c = Atom::Form_First; c < Atom::Form_First + 14; c += 7) {
        if (!r.read("fffffff", {&a(u, c), &a(u, c + 1), &a(u, c + 2), &a(u, c + 3), &a(u, c + 4), &a(u, c + 5),
                                &a(u, c + 6)}))
            return false;
        if (!r.read("fffffff", {&m(u, c), &m(u, c + 1), &m(u, c + 2), &m(u, c + 3), &m(u, c + 4), &m(u, c + 5),
                                &m(u, c + 6)}))
            return false;
    }
    return true;
}

void Write_Form_Factor_Lines(Pcr_Writer& w, int u) {
    const auto& a = w.st.At.Atom_Par;
    const auto& m = w.st.At.Atom_Mult;
    w.line("! Form-factor refinable parameters");
    for (int c = Atom::Form_First; c < Atom::Form_First + 14; c += 7) {
        // Values keep four decimals and codewords two; finer digits do not survive writing and
        // reading again.
        w.line("(7f10.4)", {a(u, c), a(u, c + 1), a(u, c + 2), a(u, c + 3), a(u, c + 4), a(u, c + 5), a(u, c + 6)});
        w.line("(7f10.2)", {m(u, c), m(u, c + 1), m(u, c + 2), m(u, c + 3), m(u, c + 4), m(u, c + 5), m(u, c + 6)});
    }
}

// Reads two lines, first kind, number of terms and matrix, then the integers of the terms. The
// atom line of u must be stored before, because its Spc is replaced here.
bool Read_Sash_Object(Pcr_Reader& r, int u) {
    Engine_State& st = r.st;
    std::string kind(4, ' ');
    int n = 0;
    std::array<float, 9> rot{};
    if (!r.read("4ifffffffff",
                {&kind, &n, &rot[0], &rot[1], &rot[2], &rot[3], &rot[4], &rot[5], &rot[6], &rot[7], &rot[8]}))
        return false;
    if (n < 0) return r.fail({" Invalid number of SASH terms (" + std::to_string(n) + "), minimum 0", line_check(r)});
    // Twelve terms of three integers fill the 36 places of v exactly, and n bounds the loops over
    // v and Terms below.
    if (n > 12) return r.fail({" Too many SASH terms (" + std::to_string(n) + "), maximum 12", line_check(r)});

    st.Rec.NSASH += 1;
    // Objects are numbered from 1 in reading order across atoms. Spc now holds this number in
    // place of the one on the atom line, and Write_Sash_Object finds the object through it.
    st.At.Spc(u) = st.Rec.NSASH;
    if (st.Rec.Sash_Object.size() < static_cast<std::size_t>(st.Rec.NSASH))
        st.Rec.Sash_Object.resize(static_cast<std::size_t>(st.Rec.NSASH));
    Sash_Object_Type& o = st.Rec.Sash_Object[static_cast<std::size_t>(st.Rec.NSASH - 1)];
    // The list is only ever enlarged here, so the slot may hold an earlier object; the fresh value
    // removes its terms and matrix.
    o = Sash_Object_Type{};
    o.N_Terms = n;
    float sum = 0.f;
    for (int i = 0; i < 9; ++i) {
        // The nine numbers come by rows: rot[5] goes to Rot[1][2].
        o.Rot[static_cast<std::size_t>(i / 3)][static_cast<std::size_t>(i % 3)] = rot[static_cast<std::size_t>(i)];
        // Magnitudes are added so that opposite signs cannot cancel. Entries 0.2 and -0.3 alone
        // give 0.5, below 1: the diagonal is then set to 1 and the off-diagonal entries stay as
        // read.
        sum += std::fabs(rot[static_cast<std::size_t>(i)]);
    }
    // Nearly zero orientation (the truncated sum is 0): the unit diagonal.
    if (!(sum >= 1.0f))
        for (int i = 0; i < 3; ++i) o.Rot[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)] = 1.0f;
    // Lower case lets YLMP or Klj pass the comparisons below, which also trim the blank that pads
    // klj to four characters.
    o.Kind = TSML_Text_Tools::Lower_Case(kind);

    const bool ylmp = o.Kind.trimmed() == "ylmp";
    if (!ylmp && o.Kind.trimmed() != "klj")
        return r.fail({" Error in the type of SASH! allowed types: ylmp or klj ! ", line_check(r)});
    std::array<int, 36> v{};
    // All 36 integers are asked for whatever n is, so the line of terms is consumed even for n =
    // 0.
    if (!r.data_line(std::string(36, 'i'))) return false;
    if (!r.items({&v[0],  &v[1],  &v[2],  &v[3],  &v[4],  &v[5],  &v[6],  &v[7],  &v[8],  &v[9],  &v[10], &v[11],
                  &v[12], &v[13], &v[14], &v[15], &v[16], &v[17], &v[18], &v[19], &v[20], &v[21], &v[22], &v[23],
                  &v[24], &v[25], &v[26], &v[27], &v[28], &v[29], &v[30], &v[31], &v[32], &v[33], &v[34], &v[35]}))
        return false;
    // Terms are packed without gaps, so the third one starts at v[6] for ylmp and at v[4] for klj.
    const int per = ylmp ? 3 : 2;
    for (int t = 0; t < n; ++t)
        for (int e = 0; e < per; ++e)
            o.Terms[static_cast<std::size_t>(t)][static_cast<std::size_t>(e)] = v[static_cast<std::size_t>(per * t + e)];
    // A term without a harmonic would add nothing in silence: refused here.
    for (int t = 0; t < n; ++t) {
        const int l = o.Terms[static_cast<std::size_t>(t)][0], m = o.Terms[static_cast<std::size_t>(t)][1];
        // For ylmp, (4,2) passes, while (2,3) fails since m exceeds l, and (21,0) fails on the
        // degree limit. For klj the table of cubic harmonics decides.
        const bool ok = ylmp ? (l >= 0 && l <= Sash_Max_Degree && m >= 0 && m <= l)
                             : TSML_Harmonics::Cubic_Harmonic_Defined(l, m);
        if (!ok)
            return r.fail({" SASH term " + std::to_string(t + 1) + " (" + std::to_string(l) + "," + std::to_string(m) +
                               ") has no " + (ylmp ? "real spherical harmonic" : "cubic harmonic") + " in the tables",
                           line_check(r)});
    }
    return true;
}

void Write_Sash_Object(Pcr_Writer& w, int u) {
    const auto& list = w.st.Rec.Sash_Object;
    const int k = w.st.At.Spc(u);
    // Spc counts from 1. A number outside the list gives a default object instead of a failure, so
    // both lines are still written and the following lines keep their place.
    const Sash_Object_Type o = k >= 1 && static_cast<std::size_t>(k) <= list.size()
                                   ? list[static_cast<std::size_t>(k - 1)]
                                   : Sash_Object_Type{};
    const auto& R = o.Rot;
    w.line("(a,i3,9f8.4)", {o.Kind.str(), o.N_Terms, R[0][0], R[0][1], R[0][2], R[1][0], R[1][1], R[1][2], R[2][0],
                            R[2][1], R[2][2]});
    const bool ylmp = o.Kind.trimmed() != "klj";
    const int per = ylmp ? 3 : 2;
    // All terms on one line, as the reader reads them; no terms still gives a data line to read.
    std::vector<Tessera::Format_Value> v;
    // The clamp protects the indexing of Terms; the line above prints the stored count. With n = 0
    // the first term is written as a filler.
    const int n = std::clamp(o.N_Terms, 0, 12);
    for (int t = 0; t < std::max(n, 1); ++t)
        for (int e = 0; e < per; ++e) v.emplace_back(o.Terms[static_cast<std::size_t>(t)][static_cast<std::size_t>(e)]);
    // The repeat count 12 equals the largest number of terms, which keeps them in a single record.
    for (const auto& rec : Tessera::write_format(ylmp ? "(12(1x,3i3))" : "(12(2x,2i3))", v).records) w.line(rec);
}

// Fills rows off+1 to off+nat of the atom table shared by the phases; an offset of 10 and 3 atoms
// give rows 11 to 13. N_t decides which optional lines follow each atom's two lines, so a wrong
// N_t shifts the reading of everything after it.
bool Read_Crystal_Atoms(Pcr_Reader& r, int p, int nat) {
    Engine_State& st = r.st;
    auto& at = st.At;
    auto& a = at.Atom_Par;
    auto& m = at.Atom_Mult;
    const int off = Atom_Offset(st.Ph, p);
    const bool layered = st.Ph.LAYER_AXIS(p) != 0;
    for (int u = off + 1; u <= off + nat; ++u) {
        std::string lab(6, ' '), typ(4, ' ');
        int in = 0, fin = 0, nt = 0, spc = 0;
        if (!r.read("64fffffiiii", {&lab, &typ, &a(u, Atom::X), &a(u, Atom::Y), &a(u, Atom::Z),
                                    &a(u, Atom::Biso), &a(u, Atom::Occ), &in, &fin, &nt, &spc}))
            return false;
        at.Atom_Label(u) = lab;
        at.Atom_Typ(u) = typ;
        at.In_Fin(u, 1) = in;
        at.In_Fin(u, 2) = fin;
        at.N_t(u) = nt;
        at.Spc(u) = spc;
        // Must precede the codeword read, which replaces the current line of the reader.
        Store_Atom_Text(st, u, r.line);
        Warn_Position_Biso_Occupancy(st, u, layered, -1.0f);
        if (!r.read("fffff",
                    {&m(u, Atom::X), &m(u, Atom::Y), &m(u, Atom::Z), &m(u, Atom::Biso), &m(u, Atom::Occ)}))
            return false;
        if (nt == 2 && !Read_Betas(r, u)) return false;
        // The sign of N_t does not matter here but does for the betas: 5 and -5 both have
        // form-factor lines, and only 5 has betas after them.
        if (std::abs(nt) == 4 || std::abs(nt) == 5) {
            if (!Read_Form_Factor_Lines(r, u)) return false;
            if (is_sash(st, u) && !Read_Sash_Object(r, u)) return false;
        }
        // The last optional line pair. The clearing of codewords below spans all columns of m and
        // therefore has to come after these reads, which would otherwise fill some of them again.
        if (nt == 5 && !Read_Betas(r, u)) return false;
        // Profile matching with fixed scale: the atoms are never refined.
        if (std::abs(st.Ph.Jbt(p)) == 2)
            for (int c = 1; c <= m.extent(2); ++c) m(u, c) = 0.f;
    }
    return true;
}

void Write_Crystal_Atoms(Pcr_Writer& w, int p) {
    const Engine_State& st = w.st;
    const auto& at = st.At;
    const auto& a = at.Atom_Par;
    const auto& m = at.Atom_Mult;
    // One factor for each of the five columns X to Occ. It scales the value and its standard
    // deviation, the latter by magnitude so that it stays positive; codewords are written
    // unscaled.
    const auto f = Atom_Column_Factors(st, p);
    const int off = Atom_Offset(st.Ph, p);
    w.line("!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes");
    if (st.Ph.Atom_Mode(p) != 0) w.line("!    beta11   beta22   beta33   beta12   beta13   beta23  /Codes");
    for (int u = off + 1; u <= off + st.Ph.Nat(p); ++u) {
        const int nt = at.N_t(u);
        std::string values;
        for (int c = Atom::X; c <= Atom::Occ; ++c)
            values += Pcr_Value_Edit(a(u, c) * f[c - Atom::X], c == Atom::Occ ? 10 : 9, 5,
                                     Atom_Item_Su(st, u, c) * std::fabs(f[c - Atom::X])) + ",";
        // The slash starts the codeword line. A label of 6 and a type of 4 characters take 6+1+4+2
        // = 13 columns, hence 13x sets each codeword under its value.
        w.line("(a,1x,a,2x," + values + "3i4,i5,2x,a/13x,4f9.2,f10.2)",
               {at.Atom_Label(u).str(), at.Atom_Typ(u).str(), a(u, Atom::X) * f[0], a(u, Atom::Y) * f[1],
                a(u, Atom::Z) * f[2], a(u, Atom::Biso) * f[3], a(u, Atom::Occ) * f[4], at.In_Fin(u, 1),
                at.In_Fin(u, 2), nt, at.Spc(u), at.Atom_Text(u).trimmed(), m(u, Atom::X), m(u, Atom::Y),
                m(u, Atom::Z), m(u, Atom::Biso), m(u, Atom::Occ)});
        // Exactly the lines the reader reads for the stored N_t.
        if (nt == 2) write_betas(w, u, "");
        if (std::abs(nt) == 4 || std::abs(nt) == 5) {
            Write_Form_Factor_Lines(w, u);
            if (is_sash(st, u)) Write_Sash_Object(w, u);
        }
        // Betas come after the form-factor and SASH lines for N_t 5, but directly after the
        // codewords for N_t 2, the same order as in Read_Crystal_Atoms.
        if (nt == 5) write_betas(w, u, " <- Betas 11,22,33,12,13,21");
    }
}

} // namespace refine

// The atom block of a phase: the count check, the dispatch by phase kind to the atom family that
// reads and writes its lines, the blocks that close it, and the checks every family shares.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "math/text_basics.hpp"
#include "refine/controlfile/atom_lines.hpp"
#include "refine/controlfile/blocks.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

// Reads, checks and writes the atom lines of one phase, working on the atom arrays of
// Engine_State, where the atoms of phase p start at Atom_Offset + 1. Read_Atoms_Block checks the
// count before a family reader stores anything, then uses the stored atoms to mark propagation
// vectors and ends with the optional mode and cell blocks. Write_Atoms_Block puts out the same
// parts in the same order, so the two must change together. The Check_ functions refuse through
// Pcr_Reader::fail and return false, while the Warn_ functions leave a message and let the reading
// go on.
bool Has_Atom_Block(const Engine_State& st, int p) {
    const int jbt = std::abs(st.Ph.Jbt(p));
    return jbt != 3 && !(jbt == 2 && st.Ph.Nat(p) == 0);
}

namespace {

std::string check_line(const Pcr_Reader& r, int line) {
    const std::string n = Tessera::fmt_I(line, 6);
    if (r.src.name().empty()) return " => Please check your input file at line: " + n + " !";
    return " => Please check the file " + r.src.name() + " at line: " + n + " !";
}

} // namespace

// The atoms of the phases before p count too: with NATS 1000 and an offset of 990, nat 10 passes
// and nat 11 is refused with the total 1001.
bool Check_Atom_Count(Pcr_Reader& r, int p, int nat, int line) {
    const std::string ph = " in phase " + std::to_string(p);
    if (nat < 0)
        return r.fail({" Invalid number of atoms (" + std::to_string(nat) + "), minimum 0" + ph, check_line(r, line)});
    const long total = static_cast<long>(Atom_Offset(r.st.Ph, p)) + nat;
    if (total > r.st.Dims.NATS)
        return r.fail({" Too many atoms (" + std::to_string(total) + "), maximum " + std::to_string(r.st.Dims.NATS) +
                           ph,
                       check_line(r, line)});
    return true;
}

namespace {

void warn(const Engine_State& st, std::string_view prefix, int u, std::string_view suffix) {
    std::string text = std::string(prefix) + st.At.Atom_Label(u).str() + std::string(suffix);
    // Gives the message a fixed width of 80: a shorter text is padded with blanks, a longer one is
    // cut.
    text.resize(80, ' ');
    Write_Message_Line(st.Msg, text);
}

} // namespace

// Layered phases are tested only under the Nuclear_Magnetic spelling. The loop does not stop at
// the first hit, so an atom with two coordinates beyond 1.2 in size leaves two equal lines.
void Warn_Coordinates(const Engine_State& st, int u, bool layered, Coordinate_Spelling spelling) {
    const bool nm = spelling == Coordinate_Spelling::Nuclear_Magnetic;
    if (layered && !nm) return;
    for (int c = 1; c <= 3; ++c)
        if (std::fabs(st.At.Atom_Par(u, c)) > 1.2f)
            warn(st, nm ? " Warning!!, Fractional coordinate of atom " : " Warning!!, Fractional coordidate of atom ",
                 u, " exceeds 1.2!");
}

void Warn_Biso(const Engine_State& st, int u) {
    if (st.At.Atom_Par(u, Atom::Biso) < -1.0f)
        warn(st, " Warning!!, Isotropic temperature factor of atom ", u, " is strongly negative !");
}

void Warn_Occupancy(const Engine_State& st, int u, float threshold) {
    if (st.At.Atom_Par(u, Atom::Occ) < threshold)
        warn(st, " Warning!!, Occupation factor of atom ", u, " is negative !");
}

void Warn_Position_Biso_Occupancy(const Engine_State& st, int u, bool layered, float occupancy_threshold) {
    Warn_Coordinates(st, u, layered, Coordinate_Spelling::Family);
    Warn_Biso(st, u);
    Warn_Occupancy(st, u, occupancy_threshold);
}

// Accepts the index or refuses with a message that lists the allowed values. An atom's Vek passes
// unchecked when the phase has no vector; a Fourier term must also fit the second dimension of
// PHASE_MODUL.
bool Check_Vector_Index(Pcr_Reader& r, int p, int u, int index, Vector_Index kind, std::string_view item) {
    const auto& ph = r.st.Ph;
    // Read before the list is completed: Nvk is the count written, Nvk_Minus says whether -k follows.
    const int given = ph.Nvk(p);
    const bool completed = ph.Nvk_Minus(p).view().starts_with("Y");
    if (kind == Vector_Index::Atom_Vek && given == 0) return true;
    if (Vector_Index_Names_Vectors(index, given, completed, kind) &&
        (kind == Vector_Index::Atom_Vek || index <= ph.PHASE_MODUL.upper(2)))
        return true;
    const auto n = [](int v) { return std::to_string(v); };
    const auto span = [&](int a, int b) { return a == b ? n(a) : n(a) + " to " + n(b); };
    const int pairs = completed ? given : given - 1; // the -n written out pair vector n with n + 1
    // With Nvk 3 and no completed list, pairs is 2 and the text reads "0, 1 to 2 or -1 to -2";
    // with Nvk 1 it is 0 and the text reads "0 or 1". Only a Fourier term can get here with no
    // vector, as Vek returned above.
    const std::string allowed = given == 0                         ? std::string("none, the phase has no vector")
                                : kind == Vector_Index::Fourier_Term ? span(1, given)
                                : pairs > 0 ? "0, " + span(1, given) + " or " + span(-1, -pairs)
                                            : "0 or 1";
    return r.fail({" " + std::string(item) + " " + n(index) + " of atom " + r.st.At.Atom_Label(u).trimmed() + " in phase " +
                       n(p) + " names no propagation vector of the phase (Nvk " + n(completed ? -given : given) +
                       "): give " + allowed,
                   r.where()});
}

void Warn_Moments(const Engine_State& st, int u) {
    for (int c = 6; c <= 11; ++c)
        if (std::fabs(st.At.Atom_Par(u, c)) > 14.0f)
            warn(st, " Warning!!, Some magnetic moment component of atom ", u, " exceeds 14 muB!");
}

void Warn_Betas(const Engine_State& st, int u) {
    for (int c = 13; c <= 18; ++c)
        if (std::fabs(st.At.Atom_Par(u, c)) > 0.5f)
            warn(st, " Warning!!, Some anisotropic Beta of atom ", u, " exceeds 0.5!");
}

// Reads the line of values and then the line of codes, both in the order 11, 22, 33, 12, 13, 23.
// The warning comes between them, so it is left even when the code line fails.
bool Read_Betas(Pcr_Reader& r, int u, bool seven_codes) {
    auto& a = r.st.At.Atom_Par;
    auto& m = r.st.At.Atom_Mult;
    if (!r.read("ffffff", {&a(u, Atom::B11), &a(u, Atom::B22), &a(u, Atom::B33), &a(u, Atom::B12),
                           &a(u, Atom::B13), &a(u, Atom::B23)}))
        return false;
    Warn_Betas(r.st, u);
    if (!seven_codes)
        return r.read("ffffff", {&m(u, Atom::B11), &m(u, Atom::B22), &m(u, Atom::B33), &m(u, Atom::B12),
                                 &m(u, Atom::B13), &m(u, Atom::B23)});
    // the magnetic families' code line has a seventh column, which the betas do not use
    float v[7] = {};
    if (!r.read("fffffff", {&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]})) return false;
    // Relies on the beta slots lying one after the other from Beta_First in the order of the
    // columns. The codes reach Atom_Mult only once the whole line has been read.
    for (int i = 0; i < Atom::Beta_Count; ++i) m(u, Atom::Beta_First + i) = v[i];
    return true;
}

// Keeps the comment of an atom line from its first "#" on, the sign included. Without one the text
// is cleared, so that nothing from an earlier reading stays with the atom.
void Store_Atom_Text(Engine_State& st, int u, std::string_view line) {
    const auto k = line.find('#');
    if (k == std::string_view::npos) st.At.Atom_Text(u).clear();
    else st.At.Atom_Text(u) = line.substr(k);
}

// Puts the two species names after CONN into one form, first letter upper case and second lower,
// with a charge blanked out in place. "conn FE+3 o-2" becomes "conn Fe", three blanks, then "O";
// the keyword keeps its case and later text does not move. Positions count from 1 as in
// Tessera::index, where 0 means not found.
void Normalise_Conn(Tessera::FixedText<80>& text) {
    auto& t = text.text;
    if (t.find_first_of("Cc") == std::string::npos) return;
    const int k = Tessera::index(TSML_Text_Tools::Upper_Case(t), "CONN");
    if (k == 0) return;
    const int len = Tessera::len_trim(t);
    // Beyond the text this gives a blank, so the look-ahead to j + 1 and j + 2 needs no test of
    // its own at the end.
    auto ch = [&](int j) { return j >= 1 && j <= len ? t[static_cast<std::size_t>(j - 1)] : ' '; };
    auto put = [&](int j, char c) {
        if (j >= 1 && j <= 80) t[static_cast<std::size_t>(j - 1)] = c;
    };
    auto sign = [](char c) { return c == '+' || c == '-'; };
    auto up = [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); };
    auto low = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    int j = k + 4;
    for (int token = 0; token < 2; ++token) {
        while (j <= len && ch(j) == ' ') ++j;
        if (j > len) return;
        if (ch(j + 1) == ' ') {
            put(j, up(ch(j)));
            j += 1;
        } else if (sign(ch(j + 1))) {
            // A one-letter symbol with a charge: the sign and the character after it are both
            // blanked, and the scan moves on past them.
            put(j, up(ch(j)));
            put(j + 1, ' ');
            if (j + 2 <= len) put(j + 2, ' ');
            j += 3;
        } else {
            put(j, up(ch(j)));
            put(j + 1, low(ch(j + 1)));
            if (sign(ch(j + 2))) {
                put(j + 2, ' ');
                if (j + 3 <= len) put(j + 3, ' ');
                j += 4;
            } else {
                j += 2;
            }
        }
    }
}

// Looks for 1 to 9 only, so a text whose sole digit is 0 counts as having none, and so does an
// empty one.
bool Has_No_Digit(std::string_view text) {
    const auto s = Tessera::trim_view(text);
    return s.find_first_of("123456789") == std::string_view::npos;
}

// The number must start at the second or third character with a digit other than 0: "O1" and "FE1"
// give true, "O12" reads as 12 and gives false.
bool Suffix_Is_One(std::string_view text) {
    const auto s = Tessera::trim_view(text);
    auto nonzero = [&](std::size_t i) { return i < s.size() && s[i] >= '1' && s[i] <= '9'; };
    std::size_t from;
    if (nonzero(1)) from = 1;
    else if (nonzero(2)) from = 2;
    else return false;
    int n = 0;
    if (!Tessera::read_list(s.substr(from), {&n}).ok()) return false;
    return n == 1;
}

// The factors are 1 except on the layer axis of a phase with fractional layer coordinates, which
// takes the Phase_Cell entry of that axis; axis 3 changes f[2].
std::array<float, 5> Atom_Column_Factors(const Engine_State& st, int p) {
    std::array<float, 5> f{1.f, 1.f, 1.f, 1.f, 1.f};
    const int axis = st.Ph.LAYER_AXIS(p);
    if (axis >= 1 && axis <= 3 && st.At.Layer_Coords_Fractional(p) != L_False)
        f[static_cast<std::size_t>(axis - 1)] = st.PP.Phase_Cell(p, axis, 1);
    return f;
}

// A codeword is 10 times the parameter number plus a multiplier, with a sign that plays no part
// here: 120.5 is parameter 12 with 0.5, so the result is half of s(12). The result follows the su
// rule of Pcr_Value_Edit: 0 for a fixed value, negative when no su is known.
float Atom_Item_Su(const Engine_State& st, int u, int c) {
    const float code = st.At.Atom_Mult(u, c);
    const float a = std::fabs(code);
    const int k = int(a / 10.0f);
    if (k == 0) return a < 0.01f ? 0.0f : -1.0f; // fixed, or a codeword not yet numbered
    const float mult = a - 10.0f * float(k);
    const auto& s = st.Dyn.SVALX;
    // Written as a negated comparison so that a NaN also counts as unknown.
    if (!s.allocated() || k > s.extent(1) - 1 || !(s(k) > 0.0f)) return -1.0f;
    return std::fabs(mult) * s(k);
}

namespace {

// Reached only for kinds outside crystal_family. The sign matters: -6 goes to the nuclear and
// magnetic reader, while 6 is a crystal kind. Values without a case of their own are read as
// magnetic atoms.
bool later_family(Pcr_Reader& r, int p, int nat) {
    const int jbt = r.st.Ph.Jbt(p);
    switch (jbt) {
    case 10: case -10: case -6: return Read_Nuc_Mag_Atoms(r, p, nat);
    case 4: case -4: return Read_Rigid_Groups(r, p, nat);
    case 15: case -15: return Read_Modulated_Atoms(r, p, nat);
    default: return Read_Magnetic_Atoms(r, p, nat);
    }
}

bool crystal_family(int jbt) { return jbt == 0 || jbt == 2 || jbt == -2 || jbt == 6; }

} // namespace

bool Read_Atoms_Block(Pcr_Reader& r, int p, int nat) {
    Engine_State& st = r.st;
    if (!Check_Atom_Count(r, p, nat, r.src.line_count())) return false;
    const int jbt = st.Ph.Jbt(p);
    if (std::abs(jbt) == 3 || (std::abs(jbt) == 2 && nat == 0)) return true;
    if (!(crystal_family(jbt) ? Read_Crystal_Atoms(r, p, nat) : later_family(r, p, nat))) {
        if (TSML_Text_Tools::FindFMT_Status.Err_Code == -1)
            TSML_Text_Tools::FindFMT_Status.add_message(" => End of file inside the atom block of phase " +
                                                        std::to_string(p));
        return false;
    }

    // Propagation vectors that carry magnetic atoms (Mag of a rigid-group atom is its KIND).
    const int off = Atom_Offset(st.Ph, p);
    if (std::abs(jbt) != 4)
        for (int u = off + 1; u <= off + nat; ++u)
            if (st.At.Mag(u) != 0) {
                // Vek 0 counts as vector 1, and a negative index marks the same entry as its
                // positive one: -2 sets entry 2.
                const int k = st.At.Vek(u) == 0 ? 1 : std::abs(st.At.Vek(u));
                if (k <= st.Ph.PHASE_MAG_K.extent(2)) st.Ph.PHASE_MAG_K(p, k) = 1;
            }

    if (std::abs(jbt) == 6 && !Read_Symmetry_Modes(r, p)) return false;
    // The identity and a zero origin are set before the optional cell block is read, so a phase
    // without one does not keep a transformation from an earlier file.
    for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 3; ++j) st.Ph.Cell_Transform(p, i, j) = i == j ? 1.f : 0.f;
        st.Ph.Cell_Origin(p, i) = 0.f;
    }
    if (std::abs(st.Ph.Jdi(p)) == 2 && !Read_Multiple_Cell(r, p)) return false;
    for (int u = off + 1; u <= off + nat; ++u) Normalise_Conn(st.At.Atom_Text(u));
    return true;
}

void Write_Atoms_Block(Pcr_Writer& w, int p) {
    const Engine_State& st = w.st;
    if (!Has_Atom_Block(st, p)) return;
    const int jbt = st.Ph.Jbt(p);
    if (st.Ph.Nat(p) > 0) {
        // These cases repeat the choice made by crystal_family and later_family; a kind moved in
        // one place only would be written in a form its reader does not expect.
        switch (jbt) {
        case 0: case 2: case -2: case 6: Write_Crystal_Atoms(w, p); break;
        case 10: case -10: case -6: Write_Nuc_Mag_Atoms(w, p); break;
        case 4: case -4: Write_Rigid_Groups(w, p); break;
        case 15: case -15: Write_Modulated_Atoms(w, p); break;
        default: Write_Magnetic_Atoms(w, p); break;
        }
    }
    // Stands outside the test on Nat, because the reader expects the closing blocks even for a
    // phase with no atoms.
    if (std::abs(jbt) == 6) Write_Symmetry_Modes(w, p);
    if (std::abs(st.Ph.Jdi(p)) == 2) Write_Multiple_Cell(w, p);
}

} // namespace refine

// The scattering-factor set-up of a phase in a pattern: species by name, then by the reference tables,
// then as user objects; every new species is appended after those the pattern already has.
#include "refine/sfac/scattering_setup.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/text_basics.hpp"
#include "refine/data/data_file.hpp"
#include "refine/state/messages.hpp"
#include "tables/anomalous_energy.hpp"
#include "tables/element_lookups.hpp"

namespace refine {

namespace TET = TSML_Element_Tables;
using Tessera::Format_Value;
using TSML_Text_Tools::Lower_Case;
using TSML_Text_Tools::Upper_Case;

Scattering_Tables Loaded_Scattering_Tables() {
    TET::Load_Xray_Form_Table();
    TET::Load_Anomalous_Table();
    TET::Load_Element_Table();
    TET::Load_Magnetic_Form_Tables();
    return {TET::Xray_Form_Table.rows(),   TET::Anomalous_Table.rows(),   TET::Element_Table.rows(),
            TET::Magnetic_J0_Table.rows(), TET::Magnetic_J2_Table.rows(), TET::Magnetic_J4_Table.rows(),
            TET::Magnetic_J6_Table.rows()};
}

Scattering_Tables Library_Scattering_Tables() {
    return {TET::Xray_Form_Table_Rows(),   TET::Anomalous_Table_Rows(),   TET::Element_Table_Rows(),
            TET::Magnetic_J0_Table_Rows(), TET::Magnetic_J2_Table_Rows(), TET::Magnetic_J4_Table_Rows(),
            TET::Magnetic_J6_Table_Rows()};
}

Listing_Sink Run_Listing() {
    return [](std::string_view s) { Write_Listing(s); };
}

namespace {

constexpr std::array<std::string_view, 15> Object_Codes = {"SPHS", "PARA", "ELLI", "CYLI", "SASH",
                                                           "TORE", "SPHE", "ANOM", "MPOL", "DIPO",
                                                           "QUAD", "HXAP", "OCTU", "DISP", "MULT"};

using Text4 = Tessera::FixedText<4>;

bool is_digit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The form-factor key of a magnetic atom without its leading letter: MFE3 -> "FE  ", MV3 -> "V   ".
Text4 without_magnetic_letter(const Text4& s) {
    Text4 r(s.view().substr(1, 2));
    if (is_digit(r[1])) r[1] = ' ';
    return r;
}

// The chemical symbol of an object from its label: Fe1 -> "Fe  ", O12 -> "O   ".
Text4 label_symbol(std::string_view label) {
    Text4 r(label.substr(0, 2));
    if (is_digit(r[1])) r[1] = ' ';
    return r;
}

// Magnetic atoms of combined phases take their nuclear species from the key without its letter. An
// object code keeps its letters: MPOL would otherwise read as polonium.
bool combined_magnetic_atom(int jbt, int n_t, const Text4& typ) {
    const int a = std::abs(jbt);
    return (a == 10 || a == 15 || jbt == -6) && (n_t == 1 || n_t == 3) && Object_Code_Number(typ.view()) == 0;
}

bool combined_phase(int jbt) {
    return std::abs(jbt) == 10 || std::abs(jbt) == 15 || jbt == -6;
}

// The first <j0> row whose key is the text as written (all four characters), with its row number.
const TET::Magnetic_Form_Type* find_j0(std::span<const TET::Magnetic_Form_Type> rows, const Text4& key,
                                       int* index = nullptr) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].Key.view() == key.view()) {
            if (index) *index = int(i) + 1;
            return &rows[i];
        }
    return nullptr;
}

// The element of a charged type (O2-, Mn3+, Cl1-): its leading letters, when the rest is a charge
// (digits and one sign); empty for any other type.
std::string charged_element(std::string_view t) {
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    std::size_t n = 0;
    while (n < t.size() && n < 2 && std::isalpha(static_cast<unsigned char>(t[n]))) ++n;
    if (n == 0) return {};
    int signs = 0;
    for (std::size_t i = n; i < t.size(); ++i) {
        if (t[i] == '+' || t[i] == '-')
            ++signs;
        else if (!std::isdigit(static_cast<unsigned char>(t[i])))
            return {};
    }
    return signs == 1 ? Upper_Case(t.substr(0, n)) : std::string{};
}

// The element row whose symbol is the first two characters of s in upper case, else, for a charged
// type, the row of its element (O2- finds O, as the ion tables of the X-ray look-up do).
const TET::Element_Type* find_element(std::span<const TET::Element_Type> rows, const Text4& s) {
    const std::string sym = Upper_Case(s.view().substr(0, 2));
    for (const auto& e : rows)
        if (e.Symbol.view() == sym) return &e;
    if (std::string el = charged_element(s.view()); !el.empty()) {
        el.resize(sym.size(), ' '); // the symbols are blank-padded like the first two characters
        for (const auto& e : rows)
            if (e.Symbol.view() == el) return &e;
    }
    return nullptr;
}

// An isotope type: one or two letters of an element and its mass number (LI7, NI62, B11, H2), the
// number at least the element's atomic number (so MN2 or O2 stay the element). The table holds only
// boron-11 (row BS) and deuterium (row D); any other isotope has no row. found: the type is an isotope;
// row: its table row, nullptr when the table has none.
struct Isotope_Match {
    bool found = false;
    const TET::Element_Type* row = nullptr;
};
Isotope_Match find_isotope(std::span<const TET::Element_Type> rows, const Text4& s) {
    std::string_view t = s.view();
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    std::size_t n = 0;
    while (n < t.size() && n < 2 && std::isalpha(static_cast<unsigned char>(t[n]))) ++n;
    if (n == 0 || n == t.size()) return {};
    int mass = 0;
    for (std::size_t i = n; i < t.size(); ++i) {
        if (!is_digit(t[i])) return {};
        mass = 10 * mass + (t[i] - '0');
    }
    std::string sym = Upper_Case(std::string(t.substr(0, n)));
    sym.resize(2, ' ');
    const TET::Element_Type* element = nullptr;
    for (const auto& e : rows)
        if (e.Symbol.view() == sym) element = element ? element : &e;
    if (!element || mass < element->Z) return {};
    const auto row = [&](std::string_view symbol) -> const TET::Element_Type* {
        for (const auto& e : rows)
            if (e.Symbol.view() == symbol) return &e;
        return nullptr;
    };
    if (element->Z == 5 && mass == 11) return {true, row("BS")};
    if (element->Z == 1 && mass == 2) return {true, row("D ")};
    return {true, nullptr};
}

// One phase of one pattern being set up: the store, the tables and the listing it writes.
struct Setup {
    Engine_State& st;
    const Scattering_Tables& t;
    const Listing_Sink& out;
    int n, k;
    int c = 0; // species of the pattern so far

    Pattern_Store& P() { return st.Pat; }
    int max_species() const { return st.Pat.Scat_Name.extent(1); }

    void line(std::string_view s) {
        if (out) out(s);
    }
    void lines(std::string_view format, const std::vector<Format_Value>& v) {
        for (const auto& r : Tessera::write_format(format, std::span<const Format_Value>(v)).records) line(r);
    }

    int find_species(const Text4& s) {
        for (int j = 1; j <= c; ++j)
            if (P().Scat_Name(j, n).view() == s.view()) return j;
        return 0;
    }

    // The key of atom a for its nuclear or X-ray species: its type (lower case for X-rays), without the
    // letter of a magnetic key in a combined phase.
    Text4 nuclear_key(int a, bool lower_case) {
        const Text4& typ = st.At.Atom_Typ(a);
        const Text4 s = lower_case ? Text4(Lower_Case(typ.view())) : typ;
        return combined_magnetic_atom(st.Ph.Jbt(k), st.At.N_t(a), typ) ? without_magnetic_letter(s) : s;
    }

    // true when the pattern has a species named s: atom a takes it in the role (1 nuclear, 2 magnetic).
    bool known_species(int a, int role, const Text4& s) {
        const int j = find_species(s);
        if (j) st.PP.Atom_Scat(a, role, n) = j;
        return j != 0;
    }

    int new_species() {
        if (c + 1 > max_species()) {
            Write_Message_Line(st.Msg,
                               " => Maximum number of chemical species: " + Tessera::fmt_I(max_species(), 2));
            Stop_Warning_Message(st.Msg, " Too many chemical species", 1);
        }
        return ++c;
    }

    void clear_record(int j) {
        for (int i = 1; i <= P().Scat_Coef.extent(1); ++i) P().Scat_Coef(i, j, n) = 0.0f;
    }

    // Positions 1..11 of species j: A1 B1 ... A4 B4 C, f(0), Z.
    float xray_record(int j, const TET::Xray_Form_Type& e) {
        auto& r = P().Scat_Coef;
        for (int i = 0; i < 4; ++i) {
            r(2 * i + 1, j, n) = e.A[i];
            r(2 * i + 2, j, n) = e.B[i];
        }
        r(9, j, n) = e.C;
        r(10, j, n) = e.A[0] + e.A[1] + e.A[2] + e.A[3] + e.C;
        r(11, j, n) = float(e.Z);
        return r(10, j, n);
    }

    // f' and f'' of the element of atomic number z from the source a: the table's column (0 outside the
    // table), xraylib at the wavelength (0 where it has none), or 0 when they come with each reflection.
    void anomalous_terms(int j, int z, const Anomalous_Source& a) {
        float fp = 0.0f, fpp = 0.0f;
        const int w = a.column;
        if (z >= 1 && z <= int(t.anomalous.size()) && w >= 1 && w <= 5) {
            fp = t.anomalous[std::size_t(z - 1)].Fp[std::size_t(w - 1)];
            fpp = t.anomalous[std::size_t(z - 1)].Fpp[std::size_t(w - 1)];
        } else if (w == 0 && !a.per_reflection && a.wavelength > 0.0f) {
            const auto v = TET::Anomalous_At_Energy(z, TET::Hc_Kev_Angstrom / a.wavelength);
            fp = v.Fp;
            fpp = v.Fpp;
        }
        P().Scat_Val1(j, n) = fp;
        P().Scat_Val2(j, n) = fpp;
    }

    void magnetic_block(int j, int first, const TET::Magnetic_Form_Type& e) {
        for (int i = 0; i < 7; ++i) P().Scat_Coef(first + i, j, n) = e.Coeff[std::size_t(i)];
    }

    std::vector<Format_Value> record_values(int j, int first, int count) {
        std::vector<Format_Value> v;
        for (int i = first; i < first + count; ++i) v.emplace_back(P().Scat_Coef(i, j, n));
        return v;
    }

    // The X-ray line: name, positions 1..11 and, unless electrons, f' and f''.
    void xray_line(std::string_view name, int j, bool with_anomalous) {
        auto v = record_values(j, 1, 11);
        v.insert(v.begin(), Format_Value(Upper_Case(name)));
        if (with_anomalous) {
            v.emplace_back(P().Scat_Val1(j, n));
            v.emplace_back(P().Scat_Val2(j, n));
        }
        lines(with_anomalous ? "(1X,A,1X,13F9.4)" : "(1X,A,1X,11F9.4)", v);
    }

    void coeff_line(std::string_view format, std::vector<std::string_view> texts, int j, int first) {
        auto v = record_values(j, first, 7);
        v.insert(v.begin(), texts.begin(), texts.end());
        lines(format, v);
    }

    // A species that no source gives: the line on the listing and the screen, where it was asked
    // for, then the stop.
    [[noreturn]] void not_found(std::string_view head, std::string_view symbol, std::string_view where,
                                std::string_view stop) {
        const std::string text = Tessera::trim(std::string(head) + std::string(symbol) + " *");
        line(text);
        Write_Message_Line(st.Msg, text);
        line(where);
        Write_Message_Line(st.Msg, where);
        Stop_Warning_Message(st.Msg, stop, 1);
        throw Fatal_Stop(std::string(stop));
    }

    [[noreturn]] void atom_not_found(std::string_view head, std::string_view symbol, int a,
                                     std::string_view stop) {
        not_found(head, symbol,
                  " => Atom " + st.At.Atom_Label(a).trimmed() + " of phase " + std::to_string(k) +
                      " in pattern " + std::to_string(n),
                  stop);
    }
};

std::string number(double v, int d) {
    return Tessera::trim_both(Tessera::fmt_F(v, 12, d));
}

// Which f' and f'' the X-ray lines below hold, and from where.
void anomalous_source_line(Setup& S, const Anomalous_Source& a) {
    if (a.column >= 1 && a.column <= 5) {
        const auto& anode = TET::Xray_Anode_Table[std::size_t(a.column - 1)];
        S.line(" => Dfp, Dfpp from the anomalous-dispersion table at the " + Tessera::trim_both(anode.Symbol.view()) +
               " K-alpha1 line (" + number(anode.K_Alpha[0], 5) + " A)");
    } else if (a.per_reflection) {
        S.line(" => Dfp, Dfpp from xraylib (Kissel's tables) at the energy of each reflection (0 below)");
    } else if (a.wavelength > 0.0f) {
        S.line(" => Dfp, Dfpp from xraylib (Kissel's tables) at " + number(a.wavelength, 5) + " A (" +
               number(TET::Hc_Kev_Angstrom / a.wavelength, 4) + " keV), not an anode line of the table");
    } else {
        return;
    }
    S.line("");
}

// Near an absorption edge no table follows f' and f'' (xraylib's values are interpolated across the edge):
// the listing and the screen say so for the element of atomic number z.
void edge_warning(Setup& S, int z, std::string_view name, const Anomalous_Source& a) {
    if (a.column != 0 || a.per_reflection || !(a.wavelength > 0.0f)) return;
    const double kev = TET::Hc_Kev_Angstrom / a.wavelength;
    const auto edge = TET::Nearest_Edge(z, kev);
    if (!edge.Ok || std::abs(kev - edge.Kev) > 0.02 * edge.Kev) return;
    const std::string text = " => W A R N I N G: " + number(kev, 4) + " keV is within 2 % of the " + edge.Shell +
                             " edge of " + Tessera::trim_both(Upper_Case(name)) + " (" + number(edge.Kev, 4) +
                             " keV): its Dfp, Dfpp are uncertain there; give them on the additional "
                             "scattering-factor lines";
    S.line(text);
    Write_Message_Line(S.st.Msg, text);
}

constexpr std::string_view Coeff_Missing = " => Scattering coefficients NOT FOUND for * ";
constexpr std::string_view Coeff_Stop = " Some scattering coefficients NOT FOUND";
constexpr std::string_view Object_Text = "  Form-factor of an user-supplied object";

void xray_atoms(Setup& S, int d, int nat, int nsc, const Anomalous_Source& w, int job) {
    auto& at = S.st.At;
    auto& P = S.st.Pat;
    for (int i = 1; i <= nat; ++i) {
        const int a = d + i;
        S.c = std::max(S.c, nsc);
        const Text4 s = S.nuclear_key(a, true);
        if (S.known_species(a, 1, s)) continue;
        if (const auto* e = TET::Find_Xray_Form(S.t.xray, s.view())) {
            const int j = S.new_species();
            S.st.PP.Atom_Scat(a, 1, S.n) = j;
            S.xray_record(j, *e);
            P.Scat_Name(j, S.n) = e->Key.view();
            if (job == 4) {
                P.Scat_Val1(j, S.n) = 0.0f;
                P.Scat_Val2(j, S.n) = 0.0f;
            } else {
                S.anomalous_terms(j, e->Z, w);
            }
            S.xray_line(e->Key.view(), j, job != 4);
            if (job != 4) edge_warning(S, e->Z, e->Key.view(), w);
            continue;
        }
        const int code = Object_Code_Number(at.Atom_Typ(a).view());
        if (code >= 1 && code <= 8) {
            const Text4 tsym(Lower_Case(label_symbol(at.Atom_Label(a).view()).view()));
            const std::string code_line = Tessera::format("(1X,A,1X,A)", {at.Atom_Typ(a).str(), Object_Text});
            auto associated = [&](int j) {
                S.line(code_line);
                S.line(" => X-ray chemical Species form-factor associated to the object:");
                S.xray_line(tsym.view(), j, true);
            };
            if (const int j = S.find_species(tsym)) {
                S.st.PP.Atom_Scat(a, 1, S.n) = -j;
                associated(j);
                continue;
            }
            const int j = S.new_species();
            S.clear_record(j);
            P.Scat_Val1(j, S.n) = 1.0f;
            P.Scat_Val2(j, S.n) = 0.0f;
            const auto* e = TET::Find_Xray_Form(S.t.xray, tsym.view());
            if (e) {
                S.xray_record(j, *e);
                P.Scat_Name(j, S.n) = e->Key.view();
                S.anomalous_terms(j, e->Z, w);
            }
            S.st.PP.Atom_Scat(a, 1, S.n) = -j;
            if (e)
                associated(j);
            else
                S.line(code_line);
            continue;
        }
        S.atom_not_found(Coeff_Missing, at.Atom_Typ(a).view(), a, Coeff_Stop);
    }
}

void neutron_atoms(Setup& S, int d, int nat, int nsc) {
    auto& at = S.st.At;
    auto& P = S.st.Pat;
    for (int i = 1; i <= nat; ++i) {
        const int a = d + i;
        S.c = std::max(S.c, nsc);
        const Text4 s = S.nuclear_key(a, false);
        if (S.known_species(a, 1, s)) continue;
        const int code = Object_Code_Number(at.Atom_Typ(a).view());
        if (code == 0) {
            // An isotope takes its own row or none: never the natural element's lengths.
            const Isotope_Match iso = find_isotope(S.t.elements, s);
            if (iso.found && !iso.row)
                S.atom_not_found(" => Scattering length NOT FOUND for *", s.view(), a,
                                 " The table holds no length of this isotope: give it (real and imaginary part) on"
                                 " an additional scattering-factor line");
            if (const auto* e = iso.found ? iso.row : find_element(S.t.elements, s)) {
                const int j = S.new_species();
                S.st.PP.Atom_Scat(a, 1, S.n) = j;
                // The complex length of Sears' table: absorbing nuclei (Gd, Sm, Cd, ...) have an imaginary part.
                P.Scat_Val1(j, S.n) = e->Scattering_Length;
                P.Scat_Val2(j, S.n) = e->Scattering_Length_Imag;
                P.Scat_Name(j, S.n) = s.view();
                if (P.Scat_Val2(j, S.n) != 0.0f)
                    S.lines("(1X,A,1X,F8.4,SP,F8.4,A)",
                            {Format_Value(s.str()), Format_Value(P.Scat_Val1(j, S.n)), Format_Value(P.Scat_Val2(j, S.n)), "i"});
                else
                    S.lines("(1X,A,1X,F8.4)", {Format_Value(s.str()), Format_Value(P.Scat_Val1(j, S.n))});
                continue;
            }
            S.atom_not_found(" => Scattering length NOT FOUND for *", s.view(), a,
                             " Some scattering length NOT FOUND");
        }
        const Text4 tsym(Upper_Case(label_symbol(at.Atom_Label(a).view()).view()));
        int j = S.find_species(tsym);
        bool known = j != 0;
        if (j) {
            S.st.PP.Atom_Scat(a, 1, S.n) = -j;
        } else {
            j = S.new_species();
            S.clear_record(j);
            P.Scat_Val2(j, S.n) = 0.0f;
            const auto* e = find_element(S.t.elements, tsym);
            P.Scat_Val1(j, S.n) = e ? e->Scattering_Length : 0.0f;
            P.Scat_Val2(j, S.n) = e ? e->Scattering_Length_Imag : 0.0f;
            if (e) P.Scat_Name(j, S.n) = e->Symbol.view();
            known = e != nullptr;
            S.st.PP.Atom_Scat(a, 1, S.n) = -j;
        }
        const bool shaped = code <= 8;
        S.lines("(1X,A,3X,A,1X,A)",
                {Format_Value(at.Atom_Label(a).str()), Format_Value(at.Atom_Typ(a).str()),
                 Format_Value(shaped ? Object_Text : "  User-supplied Refinable Magnetic Form-factor  ")});
        if (known)
            S.lines("(A,A,1X,F9.4)",
                    {Format_Value(shaped ? " => Fermi length of the Chemical Species of the object: "
                                         : " => Associated Fermi length: "),
                     Format_Value(tsym.str()), Format_Value(P.Scat_Val1(j, S.n))});
    }
}

void magnetic_atoms(Setup& S, int d, int nat, int nsc) {
    auto& at = S.st.At;
    auto& P = S.st.Pat;
    S.line("");
    S.line(" => Magnetic form-factor coeff. (A,a,B,b,C,c,D)");
    S.line("");
    for (int i = 1; i <= nat; ++i) {
        const int a = d + i;
        S.c = std::max(S.c, nsc);
        const Text4 s = at.Atom_Typ(a);
        if (S.known_species(a, 2, s)) continue;
        if (const auto* e = find_j0(S.t.j0, s)) {
            const int j = S.new_species();
            S.st.PP.Atom_Scat(a, 2, S.n) = j;
            S.magnetic_block(j, 1, *e);
            P.Scat_Name(j, S.n) = e->Key.view();
            P.Scat_Val1(j, S.n) = 0.0f;
            P.Scat_Val2(j, S.n) = 0.0f;
            S.coeff_line("(1X,A,1X,7F9.4)", {e->Key.view()}, j, 1);
            continue;
        }
        // The key of a magnetic object from its label: Fe3a -> MFE3, V3 -> MV3.
        const std::string_view label = at.Atom_Label(a).view();
        const Text4 key(Upper_Case("M" + std::string(label.substr(0, is_digit(label[1]) ? 2 : 3))));
        const int code = Object_Code_Number(s.view());
        // Orbital and multipolar models (codes 9 and up) take the tabulated radial integrals of the
        // species named by the label when the tables hold it; the others need none.
        const bool model = code >= 10;
        if (code == 9 || model) {
            if (const int j = S.find_species(key)) {
                S.st.PP.Atom_Scat(a, 2, S.n) = -j;
                S.line(" => Spin component of the magnetic moment <j0> :");
                S.coeff_line("(1X,A,1X,7F9.4)", {P.Scat_Name(j, S.n).view()}, j, 1);
                continue;
            }
            int m = 0;
            if (const auto* e = find_j0(S.t.j0, key, &m)) {
                const int j = S.new_species();
                S.st.PP.Atom_Scat(a, 2, S.n) = -j;
                S.magnetic_block(j, 1, *e);
                // <j2>, <j4> follow the first 97 <j0> rows; <j6> rows 59..97 of <j0>.
                const bool j24 = m < 98 && m <= int(S.t.j2.size()) && m <= int(S.t.j4.size());
                const bool j6 = j24 && m > 58 && m - 58 <= int(S.t.j6.size());
                if (j24) {
                    S.magnetic_block(j, 8, S.t.j2[std::size_t(m - 1)]);
                    S.magnetic_block(j, 15, S.t.j4[std::size_t(m - 1)]);
                }
                if (j6) S.magnetic_block(j, 22, S.t.j6[std::size_t(m - 59)]);
                P.Scat_Name(j, S.n) = key.view();
                P.Scat_Val1(j, S.n) = 0.0f;
                P.Scat_Val2(j, S.n) = 0.0f;
                S.lines("(1X,A,1X,A)",
                        {Format_Value(s.str()), "  Magnetic Form-factor of an user-supplied object"});
                S.coeff_line("(1X,A,1X,A,7F9.4)", {key.view(), "<j0>: "}, j, 1);
                if (j24) {
                    S.coeff_line("(1X,A,1X,A,7F9.4)", {key.view(), "<j2>: "}, j, 8);
                    S.coeff_line("(1X,A,1X,A,7F9.4)", {key.view(), "<j4>: "}, j, 15);
                }
                if (j6) S.coeff_line("(1X,A,1X,A,7F9.4)", {key.view(), "<j6>: "}, j, 22);
                continue;
            }
        }
        if (model) continue; // Slater-type and hydrogen-like radial functions need no table
        S.atom_not_found(Coeff_Missing, s.view(), a, Coeff_Stop);
    }
}

// A call whose pattern, phase or atoms lie outside the store stops with what was asked for.
void check_call(Engine_State& st, int n, int k, int d, int nat) {
    const bool ok = n >= 1 && n <= st.Pat.Scat_Name.extent(2) && k >= 1 && k <= st.Ph.Jbt.extent(1) &&
                    nat >= 0 && d >= 0 && d + nat <= st.At.Atom_Typ.extent(1) &&
                    d + nat <= st.PP.Atom_Scat.extent(1) && n <= st.PP.Atom_Scat.extent(3);
    if (!ok)
        Stop_Warning_Message(st.Msg,
                             " Scattering-factor set-up outside the store: pattern " + std::to_string(n) +
                                 ", phase " + std::to_string(k) + ", atoms " + std::to_string(d + 1) +
                                 " to " + std::to_string(d + nat),
                             1);
}

} // namespace

int Object_Code_Number(std::string_view code) {
    for (std::size_t i = 0; i < Object_Codes.size(); ++i)
        if (Tessera::fixed_equal(code, Object_Codes[i])) return int(i) + 1;
    return 0;
}

void Set_Scattering_Factors(Engine_State& st, const Scattering_Tables& t, const Listing_Sink& out, int n,
                            int k, int nat, int nsc, int w, int job) {
    Set_Scattering_Factors(st, t, out, n, k, nat, nsc, Anomalous_Source{w}, job);
}

void Set_Scattering_Factors(Engine_State& st, const Scattering_Tables& t, const Listing_Sink& out, int n,
                            int k, int nat, int nsc, const Anomalous_Source& w, int job) {
    int d = 0;
    for (int q = 1; q < k && q <= st.Ph.Nat.extent(1); ++q) d += std::max(0, int(st.Ph.Nat(q)));
    check_call(st, n, k, d, nat);
    Setup S{st, t, out, n, k};
    nsc = std::clamp(std::abs(nsc), 0, S.max_species());
    S.c = k == 1 ? 0 : std::clamp(int(st.Pat.Species_Count(n)), 0, S.max_species());
    job = std::abs(job);
    const int jbt = st.Ph.Jbt(k);

    S.line(" => Scattering coefficients from internal table");
    S.line("");
    if (job != 1 && job != 3) {
        S.line("");
        S.line(" => X-ray scattering coeff. (A1, B1, A2,...C, f(0), Z, Dfp,Dfpp)");
        S.line("");
        if (job == 4) {
            S.line(
                "    These coefficients are used together with the Mott-Bethe formula { fe(s) = 0.023934 * "
                "(Z-fx(s))/s^2 } ");
            S.line("    for calculating Electron Diffraction Scattering Factors.");
            S.line("    The coefficients {a(i), b(i)} below correspond to the calculation of fx(s)= "
                   "Sum{a(i)exp(-b(i)*s^2)}+c  ");
            S.line("");
        } else {
            anomalous_source_line(S, w);
        }
        xray_atoms(S, d, nat, nsc, w, job);
        st.Pat.Species_Count(n) = S.c;
        return;
    }
    const bool magnetic_only = std::abs(jbt) == 1 || std::abs(jbt) == 5;
    if (!magnetic_only) {
        S.line(" => Scattering lengths:");
        S.line("");
        neutron_atoms(S, d, nat, nsc);
        st.Pat.Species_Count(n) = S.c;
        if (!combined_phase(jbt)) return;
    }
    magnetic_atoms(S, d, nat, nsc);
    st.Pat.Species_Count(n) = S.c;
}

void Set_Scattering_Factors(Engine_State& st, int n, int k, int nat, int nsc, int w, int job) {
    Set_Scattering_Factors(st, Loaded_Scattering_Tables(), Run_Listing(), n, k, nat, nsc, w, job);
}

void Set_Scattering_Factors(Engine_State& st, int n, int k, int nat, int nsc, const Anomalous_Source& a, int job) {
    Set_Scattering_Factors(st, Loaded_Scattering_Tables(), Run_Listing(), n, k, nat, nsc, a, job);
}

float Load_User_Xray_Coeffs(Engine_State& st, const Scattering_Tables& t, const Listing_Sink& out, int j,
                            int n) {
    auto& P = st.Pat;
    if (j < 1 || j > P.Scat_Name.extent(1) || n < 1 || n > P.Scat_Name.extent(2))
        Stop_Warning_Message(st.Msg,
                             " Additional scattering factor " + std::to_string(j) + " of pattern " +
                                 std::to_string(n) + " outside the store",
                             1);
    Setup S{st, t, out, n, 0};
    const Text4 stored = P.Scat_Name(j, n);
    const Text4 s(Lower_Case(stored.view()));
    const auto* e = TET::Find_Xray_Form(t.xray, s.view());
    if (!e)
        S.not_found(Coeff_Missing, stored.view(),
                    " => Additional scattering factor " + std::to_string(j) + " of pattern " +
                        std::to_string(n),
                    Coeff_Stop);
    P.Scat_Name(j, n) = s.view();
    return S.xray_record(j, *e);
}

float Load_User_Xray_Coeffs(Engine_State& st, int j, int n) {
    return Load_User_Xray_Coeffs(st, Loaded_Scattering_Tables(), Run_Listing(), j, n);
}

void Prepare_User_Species(Engine_State& st, const Scattering_Tables& t, const Listing_Sink& out, int n) {
    auto& P = st.Pat;
    if (n < 1 || n > P.Nsc.extent(1) || n > P.Scat_Name.extent(2)) return;
    const int nsc = std::min(std::abs(int(P.Nsc(n))), P.Scat_Name.extent(1));
    const int job = std::abs(int(P.Job(n)));
    const bool xray = job != 1 && job != 3;
    for (int j = 1; j <= nsc; ++j) {
        if (P.Scat_Type(j, n) == 0 && xray) {
            std::string name = P.Scat_Name(j, n).str();
            TSML_Text_Tools::Make_Lower(name);
            P.Scat_Name(j, n) = name;
        } else if (P.Scat_Type(j, n) == 2) {
            Load_User_Xray_Coeffs(st, t, out, j, n);
        }
    }
}

} // namespace refine

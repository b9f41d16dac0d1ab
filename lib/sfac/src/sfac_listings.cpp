// The scattering-factor listings and the structure-factor list in their fixed columns.
#include "sfac/sfac_listings.hpp"

#include <algorithm>
#include <cmath>

#include "math/fortran_format.hpp"

namespace TSML_SFac_Tables {

using Tessera::fmt_F;
using Tessera::fmt_I;

namespace {

// Writes the scattering-factor tables and the reflection list as fixed-width text to the caller's
// stream. Rows are built by joining number fields to names cut or padded to a set width, and go
// out through one line helper. The X-ray and electron listings come in two calls, title first and
// then table, while the neutron, combined and reflection listings are complete in one. Column
// titles are literal strings, so changing a field width means changing the matching title too.
void line(std::ostream& out, std::string_view s = {}) { out << s << '\n'; }

// Gives exactly n characters: with n = 4, "Fe" gains two blanks and a longer name loses its tail.
// Without this the number columns after the name would shift.
std::string fixed(std::string_view s, std::size_t n) {
    std::string r(s.substr(0, std::min(n, s.size())));
    r.resize(n, ' ');
    return r;
}

// Nine fields of nine characters, 81 in all, in the order a1 b1 to a4 b4 and then c, as the column
// titles have them.
std::string coefficients(const TSML_Element_Tables::Xray_Form_Type& e) {
    std::string r;
    for (int m = 0; m < 4; ++m) r += fmt_F(e.A[m], 9, 5) + fmt_F(e.B[m], 9, 5);
    return r + fmt_F(e.C, 9, 5);
}

// The tail names the columns that follow c, which differ between the X-ray and electron tables.
void coefficient_head(std::ostream& out, std::string_view title_tail, int count) {
    line(out);
    line(out, std::string("   ATOMIC SCATTERING FACTOR COEFFICIENTS: {A(i),B(i),I=1,4},C  ") + std::string(title_tail));
    line(out);
    line(out, "   Number of chemically different species: " + fmt_I(count, 3));
}

void three_empty(std::ostream& out) { out << "\n\n\n"; }

} // namespace

void Write_Xray_Listing_Head(std::ostream& out, bool has_lambda) {
    line(out);
    line(out, "  INFORMATION FROM TABULATED X-RAY SCATTERING FACTORS");
    line(out, "  ===================================================");
    line(out);
    // Without a wavelength the title is followed by a two-line note, so the reader knows which
    // corrections the table lacks.
    if (!has_lambda) {
        line(out, "  Missed lambda, anomalous dipersion corrections not applied   ");
        line(out, "  The default wavelength is that of Cu-Kalpha1 spectral line  ");
    }
}

// Each Entry pointer is dereferenced and must point to a table entry. An empty list still gives
// the heading, with a count of 0 and no rows.
void Write_Xray_Listing_Table(std::ostream& out, const std::vector<Listed_Species>& species) {
    coefficient_head(out, "Dfp  Dfpp ", static_cast<int>(species.size()));
    line(out);
    line(out, "   Atom     a1       b1       a2       b2       a3       b3       a4       b4        c      Dfp     Dfpp");
    for (const auto& s : species)
        line(out, "     " + fixed(s.Chem_Symbol, 2) + coefficients(*s.Entry) + fmt_F(s.Dfp, 9, 5) + fmt_F(s.Dfpp, 9, 5));
    three_empty(out);
}

void Write_Electron_Listing_Head(std::ostream& out) {
    line(out);
    line(out, "  INFORMATION FROM TABULATED X-RAY SCATTERING FACTORS (For Electron Diffraction)");
    line(out, "  ==============================================================================");
    line(out);
}

// Same rows as the X-ray table up to c; the atomic number, seven wide, then takes the place of the
// two dispersion columns.
void Write_Electron_Listing_Table(std::ostream& out, const std::vector<Listed_Species>& species) {
    coefficient_head(out, "and Atomic Number ", static_cast<int>(species.size()));
    line(out);
    line(out, "   Atom     a1       b1       a2       b2       a3       b3       a4       b4        c       Z");
    for (const auto& s : species)
        line(out, "     " + fixed(s.Chem_Symbol, 2) + coefficients(*s.Entry) + fmt_I(s.Entry->Z, 7));
    three_empty(out);
}

namespace {

// Shared by both neutron listings; the caller passes the column titles because only one of them
// always shows the imaginary part.
void neutron_head(std::ostream& out, int count, std::string_view columns) {
    line(out);
    line(out, "  INFORMATION FROM TABULATED NEUTRON SCATTERING FACTORS");
    line(out, "  ===================================================");
    line(out);
    line(out, "  FERMI LENGTHS ");
    line(out, "   Number of chemically different species: " + fmt_I(count, 3));
    line(out);
    line(out, columns);
}

} // namespace

void Write_Neutron_Listing(std::ostream& out, const std::vector<std::pair<std::string, std::complex<float>>>& species) {
    // The imaginary column only where an absorbing nucleus uses it, so that other listings read as before.
    const bool absorbing =
        std::any_of(species.begin(), species.end(), [](const auto& p) { return p.second.imag() != 0.0f; });
    neutron_head(out, static_cast<int>(species.size()),
                 absorbing ? "   Atom     Fermi Length (Br,Bi)[10^(-12) cm]" : "   Atom     Fermi Length [10^(-12) cm]");
    for (const auto& [key, b] : species)
        line(out, "     " + fixed(key, 4) + fmt_F(b.real(), 15, 6) + (absorbing ? fmt_F(b.imag(), 10, 6) : std::string()));
    three_empty(out);
}

// Prints one species record twice over, first as neutron lengths and then as X-ray coefficients.
// The record's arrays run in parallel, so index k means the same species in Symbol, Br, Bi,
// Xray_Coef, Dfp and Dfpp.
void Write_Species_Listing(std::ostream& out, const Scattering_Species_Type& rec, std::optional<float> lambda) {
    const int n = Species_Count(rec);
    line(out);
    line(out, lambda ? "  WAVELENGTH: " + fmt_F(*lambda, 10, 6) + " Angstroms" : std::string("  WAVELENGTH NOT PROVIDED! "));
    neutron_head(out, n, "   Atom     Fermi Length (Br,Bi)[10^(-12) cm]      Atomic Number");
    for (int k = 0; k < n; ++k)
        line(out, "     " + fixed(rec.Symbol[k].view(), 6) + fmt_F(rec.Br[k], 10, 6) + fmt_F(rec.Bi[k], 10, 6) +
                      std::string(20, ' ') + fmt_I(rec.Xray_Coef[k].Z, 8));
    three_empty(out);
    line(out);
    line(out, "  INFORMATION FROM TABULATED X-RAY SCATTERING FACTORS");
    line(out, "  ===================================================");
    line(out);
    coefficient_head(out, "Dfp  Dfpp ", n);
    line(out);
    line(out, " Atom(ScF)  Atom(ScFX)           a1       b1       a2       b2       a3       b3       a4       b4        c"
              "      Dfp     Dfpp");
    // Two names are printed per row: the species' own symbol and the key of the X-ray entry used
    // for it, which need not be equal.
    for (int k = 0; k < n; ++k)
        line(out, "  " + fixed(rec.Symbol[k].view(), 6) + std::string(8, ' ') + fixed(rec.Xray_Coef[k].Key.view(), 4) +
                      std::string(8, ' ') + coefficients(rec.Xray_Coef[k]) + fmt_F(rec.Dfp[k], 9, 5) +
                      fmt_F(rec.Dfpp[k], 9, 5));
    three_empty(out);
}

// Mode selects only the title; the numbers are printed the same way for each radiation. Leaving it
// out also drops the two blank lines before the title.
void Write_SF_List(std::ostream& out, const Hkl_Sf_List_Type& Reflex, std::optional<std::string_view> Mode) {
    if (!Mode) {
        line(out, "    LIST OF REFLECTIONS AND STRUCTURE FACTORS(X-RAYS)");
        line(out, "    =================================================");
    } else {
        line(out);
        line(out);
        // The match is exact, in all upper or all lower case. Other text, such as "Nuc" or "NEU",
        // gets the X-ray title.
        if (*Mode == "NUC" || *Mode == "nuc") {
            line(out, "    LIST OF REFLECTIONS AND STRUCTURE FACTORS(NEUTRONS)");
            line(out, "    ===================================================");
        } else if (*Mode == "ELE" || *Mode == "ele") {
            line(out, "    LIST OF REFLECTIONS AND STRUCTURE FACTORS(ELECTRONS)");
            line(out, "    ====================================================");
        } else {
            line(out, "    LIST OF REFLECTIONS AND STRUCTURE FACTORS(X-RAYS)");
            line(out, "    =================================================");
        }
    }
    line(out);
    line(out, "   H   K   L   Mult    SinTh/Lda       dspc          |Fc|         Phase          F-Real        F-Imag "
              "      |Fc|^2      Num");
    line(out);
    // A negative count lists nothing, and a count above the stored reflections stops at the last
    // one.
    const int n = std::clamp(Reflex.Count, 0, static_cast<int>(Reflex.Reflections.size()));
    for (int i = 0; i < n; ++i) {
        const auto& r = Reflex.Reflections[i];
        // S is sin(theta)/lambda, which equals 1/(2d), so S = 0.25 gives d = 2. At S = 0 the
        // quotient is infinite, and the field is filled with asterisks to keep the row's width.
        const float d = 0.5f / r.S;
        const std::string dspc = std::isfinite(d) ? fmt_F(d, 14, 5) : std::string(14, '*');
        // The squared column is formed from F_Calc and not from the two parts of F. The last
        // column is the position in the list, counted from 1.
        line(out, fmt_I(r.Hkl[0], 4) + fmt_I(r.Hkl[1], 4) + fmt_I(r.Hkl[2], 4) + fmt_I(r.Mult, 5) +
                      fmt_F(r.S, 14, 5) + dspc + fmt_F(r.F_Calc, 14, 5) + fmt_F(r.Phase, 14, 5) +
                      fmt_F(r.F_Real, 14, 5) + fmt_F(r.F_Imag, 14, 5) + fmt_F(r.F_Calc * r.F_Calc, 14, 3) +
                      fmt_I(i + 1, 8));
    }
}

} // namespace TSML_SFac_Tables

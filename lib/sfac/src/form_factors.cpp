// Form factors by radiation from the library's immutable tables: X-ray coefficients by the atom's
// scattering symbol, anomalous terms at the nearest tube line, scattering lengths by element, and the
// electron factors through the Mott-Bethe relation.
#include "sfac/form_factors.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <span>

#include "math/text_basics.hpp"
#include "sfac/sfac_listings.hpp"
#include "sfac_internal.hpp"
#include "tables/anomalous_energy.hpp"
#include "tables/anomalous_table.hpp"
#include "tables/element_lookups.hpp"
#include "tables/element_table.hpp"

namespace TSML_SFac_Tables {

using TSML_Element_Tables::Xray_Form_Type;

namespace {

// Looks up atoms in the element tables by blank-padded, case-folded keys and writes the values
// into the caller's arrays. The X-ray and electron list set-ups pass through list_fits, which
// cancels the earlier set-up, then scan_species, which reduces the atoms to distinct table rows,
// then fill_af0, which spreads the species values over the atoms. Set_Species_Coefficients stores
// the coefficients themselves, while Set_Scattering_Species fills a separate record and numbers
// the atoms through Ind[0]. Failures show up in Err_SFac, or in Ok and Message for
// Set_Scattering_Species, and have to be tested before the results are used.
std::string padded(std::string_view s, std::size_t n) {
    std::string r(s.substr(0, std::min(n, s.size())));
    r.resize(n, ' ');
    return r;
}

// The charge stays part of the key: Fe+3 is looked up as "fe+3" and Fe as "fe" with two blanks.
std::string xray_key(const Atom_Type& a) { return TSML_Text_Tools::Lower_Case(padded(a.Sfac_Symbol.view(), 4)); }
std::string neutron_key(const Atom_Type& a) { return TSML_Text_Tools::Upper_Case(padded(a.Chem_Symbol.view(), 4)); }

// The 98 element rows of the anomalous table (the zero scatterer after them is not an element).
std::span<const TSML_Element_Tables::Anomalous_Type> anomalous_rows() {
    // first(98) requires at least 98 rows; a shorter table would be undefined behaviour.
    return std::span(TSML_Element_Tables::Anomalous_Table_Rows()).first(98);
}

// Entry of each atom (null when its key is not in the table), species in first-use order with
// their first atom, and the key of the last atom not found.
struct Species_Scan {
    // Non-owning pointers to table rows; equality of two pointers is what makes two atoms one
    // species.
    std::vector<const Xray_Form_Type*> entry;  // per atom
    // Counting from 1 leaves 0 free as the mark for not found, so users subtract 1 before
    // indexing.
    std::vector<int> species;                  // per atom, 1-based, 0 when not found
    // An atom is entered here after its lookup has succeeded, so entry[first_atom[k]] is not null.
    std::vector<int> first_atom;               // per species, 0-based atom
    // Empty means that no lookup failed. Callers test this before they use species as an index.
    std::string missing;
};

// Atoms O, C, O give species 1, 2, 1 and first_atom 0, 1. Symbols that differ in case alone have
// the same key and so fall into one species.
Species_Scan scan_species(const Atom_List_Type& Atm) {
    const auto& rows = TSML_Element_Tables::Xray_Form_Table_Rows();
    const int n = TSML_Atoms::Atom_Count(Atm);
    Species_Scan s;
    s.entry.assign(n, nullptr);
    s.species.assign(n, 0);
    std::vector<const Xray_Form_Type*> seen;
    for (int j = 0; j < n; ++j) {
        const std::string key = xray_key(Atm.Atoms[j]);
        const Xray_Form_Type* e = TSML_Element_Tables::Find_Xray_Form(rows, key);
        s.entry[j] = e;
        if (!e) {
            // The scan goes on after a miss, so the species that were found can still be listed
            // beside the error.
            s.missing = key;
            continue;
        }
        auto it = std::find(seen.begin(), seen.end(), e);
        if (it == seen.end()) {
            seen.push_back(e);
            s.first_atom.push_back(j);
            s.species[j] = static_cast<int>(seen.size());
        } else {
            s.species[j] = static_cast<int>(it - seen.begin()) + 1;
        }
    }
    return s;
}

// f' and f'' of an element with an anomalous row at the wavelength: the table at an anode line,
// xraylib at the energy otherwise (as the refinement takes them).
TSML_Element_Tables::Anomalous_Pair anomalous_at(std::string_view symbol, float lambda) {
    const auto rows = anomalous_rows();
    const auto* r = TSML_Element_Tables::Find_Anomalous(rows, symbol);
    // No row for this symbol: the caller gets a default pair and looks at Ok before taking its
    // terms.
    if (!r) return {};
    // The pointer difference is a 0-based row, and the call takes it plus one: the first row is
    // passed as 1.
    return TSML_Element_Tables::Anomalous_At_Wavelength(static_cast<int>(r - rows.data()) + 1, lambda);
}

// f' and f'' of every atom whose element has an anomalous row, at the wavelength.
void set_anomalous(std::vector<float>& afp, std::vector<float>& afpp, const Atom_List_Type& Atm, float lambda) {
    // Bounded by the shortest of the atom list and the two arrays, so short arrays are not
    // overrun.
    const int n = std::min<int>(TSML_Atoms::Atom_Count(Atm), static_cast<int>(std::min(afp.size(), afpp.size())));
    for (int j = 0; j < n; ++j) {
        const auto v = anomalous_at(Atm.Atoms[j].Chem_Symbol.view(), lambda);
        // An atom without terms keeps what its slots already hold, which is why Set_Xray_Factors
        // zeroes both arrays beforehand.
        if (!v.Ok) continue;
        afp[j] = v.Fp;
        afpp[j] = v.Fpp;
    }
}

// Makes one listing row per species from the first atom that uses it, in first-use order. Null
// arrays leave the anomalous terms of the row at their defaults, as the electron listings do.
std::vector<Listed_Species> listed(const Species_Scan& s, const Atom_List_Type& Atm, const std::vector<float>* afp,
                                   const std::vector<float>* afpp) {
    std::vector<Listed_Species> out;
    for (int j : s.first_atom) {
        Listed_Species l;
        l.Chem_Symbol = padded(Atm.Atoms[j].Chem_Symbol.view(), 2);
        l.Entry = s.entry[j];
        if (afp && j < static_cast<int>(afp->size())) l.Dfp = (*afp)[j];
        if (afpp && j < static_cast<int>(afpp->size())) l.Dfpp = (*afpp)[j];
        out.push_back(l);
    }
    return out;
}

// The list tables are about to change outside a set-up: what they were built for no longer holds.
bool list_fits(SF_Tables& T, const Hkl_Sf_List_Type& Reflex, const Atom_List_Type& Atm) {
    // Cancelled before the size test, so a refused call also leaves the tables marked as not set
    // up, and list_matches rejects them until Ready is set again.
    T.List_Setup.Ready = false;
    T.Sums_Ready = false;
    T.Part_Kernel.clear();
    if (detail::List_Tables_Fit(T, TSML_Atoms::Atom_Count(Atm), detail::Refl_Count(Reflex))) return true;
    Err_SFac.set(Not_Set_Up_Text);
    return false;
}

// AF0(j, i) from a per-species value at each reflection (the exponentials once per species).
template <class F>
void fill_af0(SF_Tables& T, const Hkl_Sf_List_Type& Reflex, const Species_Scan& s, F&& value) {
    const int n_refl = detail::Refl_Count(Reflex);
    const int n_atoms = T.N_Atoms;
    const std::size_t ns = s.first_atom.size();
    // One slot per species, refilled at each reflection. With 100 atoms of 3 species, a reflection
    // costs 3 evaluations of four exponentials instead of 100.
    std::vector<float> per(ns);
    for (int i = 1; i <= n_refl; ++i) {
        const float sv = Reflex.Reflections[i - 1].S;
        for (std::size_t k = 0; k < ns; ++k) per[k] = value(*s.entry[s.first_atom[k]], sv * sv);
        // The atoms of one reflection lie next to each other, so the row start is looked up once
        // and then indexed by the 0-based atom.
        float* row = T.AF0.data() + T.at(1, i);
        // Needs a species for each atom: a 0 would index per at -1. Callers therefore come here
        // only when missing is empty.
        for (int j = 0; j < n_atoms; ++j) row[j] = per[s.species[j] - 1];
    }
}

} // namespace

// Sum of four Gaussians and a constant. s2 is already squared, and at s2 = 0 the result is C plus
// the four A values.
float Xray_F0_S2(const Xray_Form_Type& row, float s2) {
    float f = row.C;
    for (int m = 0; m < 4; ++m) f += row.A[m] * std::exp(-row.B[m] * s2);
    return f;
}

// Takes f0 from the same four Gaussians as the X-ray case and converts it by (Z - f0) / s2. Z has
// to belong to the coefficients, since the result rests on the difference of the two.
float Electron_Factor(int Z, const std::array<float, 4>& a, const std::array<float, 4>& b, float c, float s2) {
    // Catches |s| below 1e-5, where the general formula would divide by zero or nearly so.
    if (s2 < 1.0e-10f) {
        // Z - f0 vanishes with s^2 for a neutral atom; the ratio tends to sum a_m b_m.
        float lim = 0.0f;
        // For small s2, exp(-b s2) is about 1 - b s2, so f0 is about Z - s2 * sum(a b), and
        // dividing by s2 leaves the sum.
        for (int m = 0; m < 4; ++m) lim += a[m] * b[m];
        return Mott_Bethe * lim;
    }
    float f0 = c;
    for (int m = 0; m < 4; ++m) f0 += a[m] * std::exp(-b[m] * s2);
    return Mott_Bethe * (static_cast<float>(Z) - f0) / s2;
}

// Returns the 1-based number, 1 to 5, of the anode whose first K-alpha line is nearest to lambda.
// There is no distance limit, so some anode is returned however far away the wavelength is.
int Tube_Line_Index(float lambda) {
    float best = std::numeric_limits<float>::infinity();
    int index = 1;
    for (int j = 0; j < 5; ++j) {
        const float d = std::abs(lambda - TSML_Element_Tables::Xray_Anode_Table[j].K_Alpha[0]);
        // The strict comparison gives a tie to the earlier anode. A NaN wavelength fails each
        // comparison and leaves index 1.
        if (d < best) {
            best = d;
            index = j + 1;
        }
    }
    return index;
}

// Fills AF0 with f0 + f' and leaves f'' in AFPP. Without a wavelength both anomalous arrays stay
// zero, so AF0 is plain f0.
void Set_Xray_Factors(SF_Tables& T, const Hkl_Sf_List_Type& Reflex, const Atom_List_Type& Atm,
                      std::optional<float> Lambda, std::ostream* Out) {
    Err_SFac.reset();
    if (!list_fits(T, Reflex, Atm)) return;
    const Species_Scan s = scan_species(Atm);
    if (Out) Write_Xray_Listing_Head(*Out, Lambda.has_value());
    std::fill(T.AFP.begin(), T.AFP.end(), 0.0f);
    std::fill(T.AFPP.begin(), T.AFPP.end(), 0.0f);
    if (Lambda) set_anomalous(T.AFP, T.AFPP, Atm, *Lambda);
    // With an unknown species AF0 is not refilled, and the error flag is what tells the caller so.
    if (!s.missing.empty()) {
        Err_SFac.set("The Species " + s.missing + " was not found");
    } else {
        fill_af0(T, Reflex, s, [](const Xray_Form_Type& e, float s2) { return Xray_F0_S2(e, s2); });
        const int n_refl = detail::Refl_Count(Reflex);
        // f' does not depend on the reflection, so it is added once to each row here; f0 = 20 with
        // f' = -1.1 gives 18.9.
        for (int i = 1; i <= n_refl; ++i) {
            float* row = T.AF0.data() + T.at(1, i);
            for (int j = 0; j < T.N_Atoms; ++j) row[j] += T.AFP[j];
        }
    }
    if (Out) Write_Xray_Listing_Table(*Out, listed(s, Atm, &T.AFP, &T.AFPP));
}

// Same path as the X-ray set-up, but with no wavelength and no anomalous terms: AFP and AFPP are
// left untouched, and the listing gets null arrays in their place.
void Set_Electron_Factors(SF_Tables& T, const Hkl_Sf_List_Type& Reflex, const Atom_List_Type& Atm, std::ostream* Out) {
    Err_SFac.reset();
    if (!list_fits(T, Reflex, Atm)) return;
    const Species_Scan s = scan_species(Atm);
    if (Out) Write_Electron_Listing_Head(*Out);
    if (!s.missing.empty())
        Err_SFac.set("The Species " + s.missing + " was not found");
    else
        fill_af0(T, Reflex, s,
                 [](const Xray_Form_Type& e, float s2) { return Electron_Factor(e.Z, e.A, e.B, e.C, s2); });
    if (Out) Write_Electron_Listing_Table(*Out, listed(s, Atm, nullptr, nullptr));
}

// Writes the real and imaginary scattering lengths per atom into the arrays that hold f' and f''
// for X-rays. The caller sizes them beforehand; arrays shorter than the atom list are refused, not
// grown.
void Set_Fermi_Lengths(std::vector<float>& afp, std::vector<float>& afpp, const Atom_List_Type& Atm,
                       std::ostream* Out) {
    Err_SFac.reset();
    const int n = TSML_Atoms::Atom_Count(Atm);
    if (static_cast<int>(afp.size()) < n || static_cast<int>(afpp.size()) < n) {
        Err_SFac.set(Not_Set_Up_Text);
        return;
    }
    const auto& rows = TSML_Element_Tables::Element_Table_Rows();
    std::vector<std::pair<std::string, std::complex<float>>> species;
    for (int j = 0; j < n; ++j) {
        const std::string key = neutron_key(Atm.Atoms[j]);
        const float b = TSML_Element_Tables::Elem_Scattering_Length(rows, key);
        // A length below 1e-4 in magnitude counts as absent from the table. The return leaves the
        // atoms before this one already written.
        if (std::abs(b) < 1.0e-4f) {
            Err_SFac.set("The Fermi Length of Species " + key + " was not found");
            return;
        }
        // Absorbing nuclei (Gd, Sm, Cd, ...) scatter with a complex length: its imaginary part
        // enters the sums as f'' does for X-rays.
        afp[j] = b;
        afpp[j] = TSML_Element_Tables::Elem_Scattering_Length_Imag(rows, key);
        // The species list serves the listing alone, so each key is entered once, in order of
        // first use.
        if (std::none_of(species.begin(), species.end(), [&](const auto& p) { return p.first == key; }))
            species.emplace_back(key, std::complex<float>(b, afpp[j]));
    }
    if (Out) Write_Neutron_Listing(*Out, species);
}

// Stores coefficients per species rather than factors per reflection, so no reflection list is
// needed. The wavelength is ignored for electrons.
void Set_Species_Coefficients(SF_Tables& T, const Atom_List_Type& Atm, std::optional<float> Lambda, bool Electron,
                              std::ostream* Out) {
    Err_SFac.reset();
    // Cleared first, so that each early return leaves the single-reflection set-up marked as not
    // ready.
    T.Single_Setup.Ready = false;
    const int n = TSML_Atoms::Atom_Count(Atm);
    const Species_Scan s = scan_species(Atm);
    if (!s.missing.empty()) {
        Err_SFac.set("The Species " + s.missing + " was not found");
        return;
    }
    const int ns = static_cast<int>(s.first_atom.size());
    try {
        // Everything is built in local vectors and then swapped in. Swapping does not allocate, so
        // running out of memory leaves the previous species tables whole.
        std::vector<int> of_atom(s.species.begin(), s.species.end());
        std::vector<float> a(4 * static_cast<std::size_t>(ns)), b(4 * static_cast<std::size_t>(ns)), c(ns), z(ns);
        for (int k = 0; k < ns; ++k) {
            const Xray_Form_Type& e = *s.entry[s.first_atom[k]];
            for (int m = 0; m < 4; ++m) {
                // Flat layout with four values per species: those of the second species (k = 1)
                // are elements 4 to 7.
                a[4 * k + m] = e.A[m];
                b[4 * k + m] = e.B[m];
            }
            c[k] = e.C;
            z[k] = static_cast<float>(e.Z);
        }
        T.Species_Of_Atom.swap(of_atom);
        T.Coef_A.swap(a);
        T.Coef_B.swap(b);
        T.Coef_C.swap(c);
        T.Species_Z.swap(z);
        T.N_Species = ns;
    } catch (const std::bad_alloc&) {
        Err_SFac.set("Error on memory for species tables");
        return;
    }
    if (static_cast<int>(T.Single_AFP.size()) < n || static_cast<int>(T.Single_AFPP.size()) < n) {
        T.Single_AFP.assign(n, 0.0f);
        T.Single_AFPP.assign(n, 0.0f);
    }
    if (!Electron && Lambda) set_anomalous(T.Single_AFP, T.Single_AFPP, Atm, *Lambda);
    if (!Out) return;
    if (Electron) {
        Write_Electron_Listing_Head(*Out);
        Write_Electron_Listing_Table(*Out, listed(s, Atm, nullptr, nullptr));
    } else {
        Write_Xray_Listing_Head(*Out, Lambda.has_value());
        Write_Xray_Listing_Table(*Out, listed(s, Atm, &T.Single_AFP, &T.Single_AFPP));
    }
}

// Collects species from the atoms, fills lengths, anomalous terms and X-ray coefficients, then
// lets Additional override them. The atoms change too: Chem_Symbol, Z and Ind[0] are set here.
void Set_Scattering_Species(Atom_List_Type& Atm, Scattering_Species_Type& Species, bool& Ok, std::string& Message,
                            std::optional<float> Lambda, std::ostream* Out, const Scattering_Species_Type* Additional) {
    // Emptied at the start, so a missing scattering length leaves an empty record behind.
    Allocate_Scattering_Species(0, Species);
    Ok = true;
    Message.clear();
    const int n = TSML_Atoms::Atom_Count(Atm);
    const auto& elements = TSML_Element_Tables::Element_Table_Rows();
    struct Found {
        std::string key;   // chemical symbol upper-cased, 4 characters
        float b = 0.0f;
        float bi = 0.0f;   // imaginary part of the length
        std::string sfac;  // scattering symbol of the atom that introduced it
    };
    std::vector<Found> found;
    std::vector<int> of_atom(n, 0);
    for (int j = 0; j < n; ++j) {
        Atom_Type& atom = Atm.Atoms[j];
        const std::string key = neutron_key(atom);
        std::string chem(2, ' ');
        TSML_Element_Tables::Elem_Symbol_From_Label(elements, key, chem, atom.Z);
        atom.Chem_Symbol = chem;
        const float b = TSML_Element_Tables::Elem_Scattering_Length(elements, key);
        if (std::abs(b) < 1.0e-4f) {
            Ok = false;
            Message = "The Fermi Length of Species " + key + " was not found";
            return;
        }
        // Species are told apart by chemical symbol here, not by X-ray row: Fe+2 and Fe+3 atoms
        // with the chemical symbol Fe become one species, with the coefficients of whichever came
        // first.
        auto it = std::find_if(found.begin(), found.end(), [&](const Found& f) { return f.key == key; });
        if (it == found.end()) {
            found.push_back({key, b, TSML_Element_Tables::Elem_Scattering_Length_Imag(elements, key),
                             std::string(atom.Sfac_Symbol.view())});
            of_atom[j] = static_cast<int>(found.size());
        } else {
            of_atom[j] = static_cast<int>(it - found.begin()) + 1;
        }
    }
    const int ns = static_cast<int>(found.size());
    Allocate_Scattering_Species(ns, Species);
    for (int k = 0; k < ns; ++k) {
        Species.Br[k] = found[k].b;
        Species.Bi[k] = found[k].bi;
    }
    if (Lambda) {
        for (int k = 0; k < ns; ++k) {
            // The key is four characters long with trailing blanks; the element symbol is its
            // first two.
            const auto v = anomalous_at(found[k].key.substr(0, 2), *Lambda);
            if (!v.Ok) continue;
            Species.Dfp[k] = v.Fp;
            Species.Dfpp[k] = v.Fpp;
        }
    }
    const auto& xrows = TSML_Element_Tables::Xray_Form_Table_Rows();
    for (int k = 0; k < ns; ++k) {
        std::string key = TSML_Text_Tools::Lower_Case(padded(found[k].sfac, 4));
        const bool ion = key.find_first_of("+-") != std::string::npos;
        // An ion keeps its own key, so fe+3 is looked up as such. A longer symbol without a
        // charge, such as Cu2a, falls back to the chemical symbol, here cu.
        if (!ion && Tessera::len_trim(key) > 2) key = TSML_Text_Tools::Lower_Case(found[k].key);
        const Xray_Form_Type* e = TSML_Element_Tables::Find_Xray_Form(xrows, key);
        if (!e) {
            // The record already holds its lengths and the coefficients of earlier species at this
            // point, so it must not be used unless Ok is true.
            Ok = false;
            Message = "Error: X-ray scattering form factor coefficients not found for " + key;
            return;
        }
        Species.Xray_Coef[k] = *e;
    }
    for (int j = 0; j < n; ++j) {
        const int k = of_atom[j];
        if (k < 1) continue;
        Atom_Type& atom = Atm.Atoms[j];
        Species.Xray_Coef[k - 1].Z = atom.Z;
        // This 1-based number is the link Calc_SF_Direct follows from an atom to its species.
        atom.Ind[0] = k;
        Species.Symbol[k - 1] = padded(atom.Sfac_Symbol.view(), 6);
    }
    if (Additional && Additional->N_Species > 0) {
        // Species_Count is used rather than N_Species, so arrays shorter than the stated number
        // are not overrun.
        const int na = Species_Count(*Additional);
        // A value of 1e-5 or less means not given. The reader makes one entry per line with the
        // other fields zero, so a DELT_ entry must not wipe out the scattering length.
        auto take = [](float& to, float from) {
            if (std::abs(from) > 1.0e-5f) to = from;
        };
        for (int m = 0; m < na; ++m) {
            for (int k = 0; k < ns; ++k) {
                // The match is exact, including case: FE does not override Fe. Entries for the
                // same symbol are applied in turn, and the later one wins where both give a value.
                if (Species.Symbol[k].str() != Additional->Symbol[m].str()) continue;
                take(Species.Br[k], Additional->Br[m]);
                take(Species.Bi[k], Additional->Bi[m]);
                take(Species.Dfp[k], Additional->Dfp[m]);
                take(Species.Dfpp[k], Additional->Dfpp[m]);
                const auto& ax = Additional->Xray_Coef[m];
                // A, B and C belong to one fit and are replaced together. Z stays that of the
                // atom, since the additional entries carry none.
                if (std::abs(ax.A[0] + ax.A[1] + ax.A[2] + ax.A[3]) > 1.0e-5f) {
                    Species.Xray_Coef[k].A = ax.A;
                    Species.Xray_Coef[k].B = ax.B;
                    Species.Xray_Coef[k].C = ax.C;
                }
            }
        }
    }
    if (Out) Write_Species_Listing(*Out, Species, Lambda);
}

} // namespace TSML_SFac_Tables

// The element table: the library's periodic table of 108 rows (elements H to HA, then boron-11,
// the zero scatterer and deuterium), built from constants on load and shared by all users.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <array>

#include "math/fixed_text.hpp"
#include "tables/loaded_table.hpp"

namespace TSML_Element_Tables {

struct Element_Type {
    Tessera::FixedText<2> Symbol;          // upper case, blank-padded: "FE", "H "
    Tessera::FixedText<12> Name;           // English name, blank-padded
    int Z = 0;                             // atomic number
    float Atomic_Weight = 0.0f;            // g/mol
    float Covalent_Radius = 0.0f;          // angstrom; 0 where none is given
    float Waals_Radius = 0.0f;             // angstrom; 0 where none is given
    float Atomic_Volume = 0.0f;            // cm^3/mol; 0 where none is given
    std::array<int, 5> Oxidation_States{}; // the given states first, then 0
    std::array<float, 5> Ionic_Radii{};    // angstrom, radius of the state at the same position
    float Scattering_Length = 0.0f;        // 10^-12 cm, bound coherent (real part)
    float Scattering_Length_Imag = 0.0f;   // 10^-12 cm, its imaginary part (b = b' + i b''; < 0: absorbing)
    float Incoherent_Cross_Section = 0.0f; // barn
    float Absorption_Cross_Section = 0.0f; // barn, 2200 m/s neutrons
};

inline Loaded_Table<Element_Type, 108> Element_Table;

// The same rows as a load writes them, built once on first use and never changed: the form for
// callers that run in several threads (no load, release or lock).
const std::array<Element_Type, 108>& Element_Table_Rows();

// Allocates the table when absent and writes every field of every row from the built-in values.
void Load_Element_Table();
// Releases the table if it is loaded; harmless when absent.
void Free_Element_Table();

} // namespace TSML_Element_Tables

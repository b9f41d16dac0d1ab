// Before the first cycle every atom of every phase gets a chemical species in every pattern, and the
// species' X-ray coefficients, anomalous terms, neutron scattering lengths or magnetic <j> coefficients
// are copied from the reference tables into the pattern's scattering store and listed on the .out unit.
// Species belong to a pattern: one atom scatters X-rays in one pattern and neutrons in another.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "refine/state/engine_state.hpp"
#include "tables/anomalous_table.hpp"
#include "tables/element_table.hpp"
#include "tables/magnetic_form_tables.hpp"
#include "tables/xray_form_table.hpp"

namespace refine {

// The reference tables the set-up reads, handed over explicitly so that tests and threads choose them.
struct Scattering_Tables {
    std::span<const TSML_Element_Tables::Xray_Form_Type> xray;      // lower-case keys "fe+3"
    std::span<const TSML_Element_Tables::Anomalous_Type> anomalous; // row Z, columns Cr Fe Cu Mo Ag
    std::span<const TSML_Element_Tables::Element_Type> elements;    // upper-case symbols "FE"
    std::span<const TSML_Element_Tables::Magnetic_Form_Type> j0, j2, j4, j6;
};

// The tables the run loads: each one loaded when absent, then its rows (kept loaded for the run).
Scattering_Tables Loaded_Scattering_Tables();
// The library's read-only rows: no load, no shared state.
Scattering_Tables Library_Scattering_Tables();

// Receives each line meant for the .out listing.
using Listing_Sink = std::function<void(std::string_view)>;
// The .out unit of the run.
Listing_Sink Run_Listing();

// The fifteen object codes in their order: 1..8 shaped objects with a chemical species, 9..15 magnetic
// objects. 0 when the text is none of them (compared as written: upper case).
int Object_Code_Number(std::string_view code);

// Where the f' and f'' of the tables' species come from: the anomalous-dispersion table's column at an
// anode line, else xraylib at the wavelength, or, in energy dispersion, at each reflection's energy (the
// kernels take those; the store keeps 0).
struct Anomalous_Source {
    int column = 0;           // 1..5: the table's column
    float wavelength = 0.0f;  // column 0: xraylib at this wavelength (angstrom)
    bool per_reflection = false;
};

// Species of every atom of phase k in pattern n (nat atoms, nsc = |Nsc(n)| user-declared species kept in
// front, w the anomalous column 1..5 of the wavelength, job = |Jtyp(k, n)|), with the listing block.
// Phases of one pattern come in increasing order: phase 1 restarts the pattern's species count. A
// species that no table holds, or a 31st species, stops the run (Fatal_Stop).
void Set_Scattering_Factors(Engine_State& st, const Scattering_Tables& t, const Listing_Sink& out, int n,
                            int k, int nat, int nsc, int w, int job);
void Set_Scattering_Factors(Engine_State& st, int n, int k, int nat, int nsc, int w, int job);
// The same with f' and f'' from the source a.
void Set_Scattering_Factors(Engine_State& st, const Scattering_Tables& t, const Listing_Sink& out, int n,
                            int k, int nat, int nsc, const Anomalous_Source& a, int job);
void Set_Scattering_Factors(Engine_State& st, int n, int k, int nat, int nsc, const Anomalous_Source& a, int job);

// User-declared species j of pattern n takes the coefficients of the X-ray table under its name turned
// to lower case; its f' and f'' stay as the control file gave them. Returns f(0); a name the table does
// not hold stops the run.
float Load_User_Xray_Coeffs(Engine_State& st, const Scattering_Tables& t, const Listing_Sink& out, int j,
                            int n);
float Load_User_Xray_Coeffs(Engine_State& st, int j, int n);

// The user-declared species of pattern n before the phases are set up: in X-ray and electron patterns a
// species of type 0 has its name turned to lower case (the X-ray keys); a species of type 2 takes the
// X-ray table's coefficients (Load_User_Xray_Coeffs) in every pattern. Nothing when Nsc(n) is 0.
void Prepare_User_Species(Engine_State& st, const Scattering_Tables& t, const Listing_Sink& out, int n);

} // namespace refine

// The scattering-factor listings that the set-ups write when given a stream (X-rays, electrons,
// neutrons, the species record) and the fixed-column structure-factor list.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <complex>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "reflections/hkl_records.hpp"
#include "sfac/scatterer_kinds.hpp"
#include "tables/xray_form_table.hpp"

namespace TSML_SFac_Tables {

// One row of the X-ray or electron table: the species' first atom's chemical symbol and its entry.
struct Listed_Species {
    std::string Chem_Symbol; // 2 characters
    const TSML_Element_Tables::Xray_Form_Type* Entry = nullptr;
    float Dfp = 0.0f;
    float Dfpp = 0.0f;
};

// X-ray listing: the head (with the two lines on the missing wavelength when there is none) and the
// coefficient table; the set-ups write the head before they check the species and the table after.
void Write_Xray_Listing_Head(std::ostream& out, bool has_lambda);
void Write_Xray_Listing_Table(std::ostream& out, const std::vector<Listed_Species>& species);
void Write_Electron_Listing_Head(std::ostream& out);
void Write_Electron_Listing_Table(std::ostream& out, const std::vector<Listed_Species>& species);
// Neutron listing: species key (upper case, 4 characters) and complex scattering length.
void Write_Neutron_Listing(std::ostream& out, const std::vector<std::pair<std::string, std::complex<float>>>& species);
// Species-record listing after Set_Scattering_Species.
void Write_Species_Listing(std::ostream& out, const Scattering_Species_Type& rec, std::optional<float> lambda);

// The structure-factor list: title by radiation code (exactly "NUC"/"nuc", "ELE"/"ele", else X-rays),
// header and one 123-column line per reflection.
void Write_SF_List(std::ostream& out, const Hkl_Sf_List_Type& Reflex, std::optional<std::string_view> Mode = std::nullopt);

} // namespace TSML_SFac_Tables

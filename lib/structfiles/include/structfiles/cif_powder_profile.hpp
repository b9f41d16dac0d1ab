// The skeleton of a CIF powder-profile block: block header, block identifier and the header of the loop
// of profile points with one row of null values.
// Error state: sets Err_Structfile when the file cannot be opened or written; never resets it.
#pragma once

#include <string_view>

namespace TSML_Structure_Files {

// block 0: no block number ("?"). A file that cannot be opened sets the module error.
void Write_Cif_Powder_Profile(std::string_view filename, int block);

} // namespace TSML_Structure_Files

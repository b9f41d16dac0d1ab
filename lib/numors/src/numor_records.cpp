// Allocation of numor records and the module's error state.
#include "numors/numor_records.hpp"

#include "math/fortran_format.hpp"

namespace TSML_Numors {

// Sets the module's error state, formats numor and frame numbers, and sizes the powder and
// single-crystal records. Both record types go through shared templates: one fills a whole vector,
// the other resets a single record. Arrays are allocated only when both of their extents are
// positive.
void Reset_Numor_Error() { Err_Numors.reset(); }
void Set_Numor_Error(std::string_view text) { Err_Numors.set(text); }

// Pads with zeros to six digits: 1234 gives "001234".
std::string Numor_Text(int numor) { return Tessera::fmt_I(numor, 6, 6); }

std::string Frame_Text(int n) { return Tessera::trim_both(Tessera::fmt_I(n, 5)); }

namespace {
template <class R>
void alloc_records(int n, int n_cells, int n_angles, int n_frames, std::vector<R>& numors) {
    numors.clear();
    // Asks for the old storage to be released before the new records are allocated.
    numors.shrink_to_fit();
    if (n <= 0) return;
    numors.resize(static_cast<std::size_t>(n));
    for (R& r : numors) {
        r.N_Cells = n_cells;
        r.N_Angles = n_angles;
        r.N_Frames = n_frames;
        if (n_frames > 0) {
            if (n_angles > 0) r.Point_Params.allocate(n_angles, n_frames);
            if (n_cells > 0) r.Counts.allocate(n_cells, n_frames);
        }
    }
}
} // namespace

void Alloc_Powder_Numors(int n, int n_cells, int n_angles, int n_frames, std::vector<Numor_Powder_Type>& numors) {
    alloc_records(n, n_cells, n_angles, n_frames, numors);
}
void Alloc_SXTAL_Numors(int n, int n_cells, int n_angles, int n_frames, std::vector<Numor_SXTAL_Type>& numors) {
    alloc_records(n, n_cells, n_angles, n_frames, numors);
}

namespace {
template <class R>
void init_record(R& numor, int n_angles, int n_cells, int n_frames) {
    // Assigning a fresh record drops old values and arrays. Unlike alloc_records, this template
    // stores negative extents as 0.
    numor = R{};
    numor.N_Frames = n_frames >= 0 ? n_frames : 0;
    numor.N_Cells = n_cells >= 0 ? n_cells : 0;
    numor.N_Angles = n_angles >= 0 ? n_angles : 0;
    if (n_frames < 0) return;
    if (n_angles > 0 && n_frames > 0) numor.Point_Params.allocate(n_angles, n_frames);
    if (n_cells > 0 && n_frames > 0) numor.Counts.allocate(n_cells, n_frames);
}
} // namespace

// The angle count comes before the cell count here, but after it in Alloc_Powder_Numors. All are
// int, so swapped arguments would compile.
void Init_Powder_Numor(Numor_Powder_Type& numor, int n_angles, int n_cells, int n_frames) {
    init_record(numor, n_angles, n_cells, n_frames);
}
void Init_SXTAL_Numor(Numor_SXTAL_Type& numor, int n_angles, int n_cells, int n_frames) {
    init_record(numor, n_angles, n_cells, n_frames);
}

} // namespace TSML_Numors

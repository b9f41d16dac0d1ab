// Stand-ins for the atom families and closing blocks that later work builds: each reader stops the
// reading with a message naming the block, the file and the line; the writers write nothing.
#include "refine/controlfile/atom_lines.hpp"

namespace refine {

namespace {

bool not_built(Pcr_Reader& r, int p, std::string_view block) {
    return r.fail({" The " + std::string(block) + " of phase " + std::to_string(p) + " cannot be read by this build",
                   " => It follows line " + std::to_string(r.src.line_count()) + " of " +
                       (r.src.name().empty() ? std::string("the control file") : r.src.name())});
}

} // namespace

bool Read_Magnetic_Atoms(Pcr_Reader& r, int p, int) { return not_built(r, p, "magnetic atom block"); }
void Write_Magnetic_Atoms(Pcr_Writer&, int) {}
bool Read_Nuc_Mag_Atoms(Pcr_Reader& r, int p, int) { return not_built(r, p, "crystal-and-magnetic atom block"); }
void Write_Nuc_Mag_Atoms(Pcr_Writer&, int) {}
bool Read_Modulated_Atoms(Pcr_Reader& r, int p, int) { return not_built(r, p, "modulated atom block"); }
void Write_Modulated_Atoms(Pcr_Writer&, int) {}
bool Read_Rigid_Groups(Pcr_Reader& r, int p, int) { return not_built(r, p, "rigid-group atom block"); }
void Write_Rigid_Groups(Pcr_Writer&, int) {}
bool Read_Symmetry_Modes(Pcr_Reader& r, int p) { return not_built(r, p, "symmetry-mode block"); }
void Write_Symmetry_Modes(Pcr_Writer&, int) {}
bool Read_Multiple_Cell(Pcr_Reader& r, int p) { return not_built(r, p, "multiple-cell transformation block"); }
void Write_Multiple_Cell(Pcr_Writer&, int) {}

} // namespace refine

// Molecules of TSL files. Molecules are counted by lines that begin with "MOLE" (the lines the block
// reader looks for), so a title mentioning a molecule adds none; a block read without error never
// clears an error left by the structure reader.
#include "structfiles/molecular_tsl.hpp"

#include <algorithm>
#include <cmath>

#include "atoms/rotations.hpp"
#include "math/error_states.hpp"
#include "math/number_fields.hpp"
#include "math/number_scanning.hpp"
#include "molecules/molecule_conversions.hpp"
#include "molecules/molecule_readers.hpp"
#include "structfile_text.hpp"
#include "structfiles/structfile_error.hpp"
#include "structfiles/tsl_structure.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Structure_Files {

using namespace detail;

namespace {

bool molecule_line(std::string_view s) { return starts_with_ci(s, "mole"); }

// Nine numbers from column 10 of an XYZ_FRAME line.
bool frame_points(std::string_view s, std::array<float, 9>& p) {
    // The keyword fills columns 1 to 9, so a shorter line has no room for numbers.
    if (s.size() < 10) return false;
    std::string_view t = s.substr(9);
    std::array<float, 10> v{};
    std::array<int, 10> iv{};
    int n = 0;
    TSML_Text_Tools::GETNUM(t, v, iv, n);
    // The buffers hold ten numbers, but only the first nine are used; fewer than nine refuse the
    // line.
    bool bad = TSML_Text_Tools::Err_Text_Tools.Err_Flag || n < 9;
    TSML_Text_Tools::Err_Text_Tools.reset();
    if (bad) return false;
    for (std::size_t i = 0; i < 9; ++i) p[i] = v[i];
    return true;
}

} // namespace

// Needs crystal.Cell filled beforehand, since the frame points are turned into angles with its
// Cr_Orth_cel matrix. The line numbers kept here are 1-based, and j carries the reading position
// from one molecule to the next.
void Read_Tsl_Molecules(std::span<const std::string> lines, int line_count, Molecular_Crystal_Type& crystal,
                        std::optional<int> phase) {
    int n = std::min<int>(line_count, static_cast<int>(lines.size()));
    lines = lines.first(static_cast<std::size_t>(std::max(n, 0)));
    std::vector<int> markers;
    for (int l = 1; l <= n; ++l)
        if (starts_with_ci(lines[static_cast<std::size_t>(l - 1)], "phase_")) markers.push_back(l);
    int p = std::max(phase.value_or(1), 1);
    auto entry = [&](int k) {
        if (k <= static_cast<int>(markers.size())) return markers[static_cast<std::size_t>(k - 1)];
        return k == 1 ? 1 : n;
    };
    int first = entry(p), last = entry(p + 1);
    int count = 0;
    for (int l = first; l <= last; ++l)
        if (molecule_line(lines[static_cast<std::size_t>(l - 1)])) ++count;
    // Without molecules the crystal is left untouched, its molecule list included.
    if (count == 0) return;
    crystal.Molecules.assign(static_cast<std::size_t>(count), {});
    for (auto& m : crystal.Molecules) TSML_Molecules::Init_Molecule(m);
    crystal.N_Molecules = count;
    int j = first;
    for (int k = 0; k < count; ++k) {
        auto& mol = crystal.Molecules[static_cast<std::size_t>(k)];
        bool found = false;
        for (int l = j; l <= last && !found; ++l) found = molecule_line(lines[static_cast<std::size_t>(l - 1)]);
        if (found) {
            TSML_Molecules::Reset_Molecule_Error();
            // The reader gets a copy of the position and moves it on; j follows only after a read
            // without error.
            int at = j;
            TSML_Molecules::Read_Molecule_Lines(lines, at, last, mol);
            if (TSML_Molecules::Err_Molecule.Err_Flag) {
                Set_Structfile_Error(TSML_Molecules::Err_Molecule.Err_Text.str(), std::min(at, last));
                // Molecules read before the failing one are kept: if the third of four fails, k is
                // 2 and two remain.
                crystal.N_Molecules = k;
                crystal.Molecules.resize(static_cast<std::size_t>(k));
                return;
            }
            j = at;
        }
        // Looks for the frame line of the molecule just read, stopping at the next molecule line
        // so that a frame is never given to the wrong molecule. Each way out that goes on leaves j
        // where the next search must begin.
        for (int l = j + 1; l <= last; ++l) {
            const std::string& s = lines[static_cast<std::size_t>(l - 1)];
            if (starts_with_ci(s, "xyz_frame")) {
                std::array<float, 9> pt{};
                if (!frame_points(s, pt)) {
                    // nine numbers or a refusal: a frame left out would leave the molecule unplaced
                    const auto bad = TSML_Text_Tools::First_Non_Number(s.size() > 9 ? s.substr(9) : std::string());
                    Set_Structfile_Error(" XYZ_FRAME needs nine finite numbers" +
                                             (bad.place > 0 ? ": " + TSML_Text_Tools::Number_Field_Error({}, 0, bad.text) : std::string()),
                                         l);
                    return;
                } else {
                    // The third point is the origin of the frame and becomes the molecule's
                    // centre; the other two points serve only to find the angles.
                    TSML_Geometry::Vec3 p1{pt[0], pt[1], pt[2]}, p2{pt[3], pt[4], pt[5]}, p0{pt[6], pt[7], pt[8]};
                    float a1 = 0, a2 = 0, a3 = 0;
                    TSML_Geometry::Orientation_From_Points(p1, p2, p0, crystal.Cell.Cr_Orth_cel, a1, a2, a3, nullptr, "D");
                    mol.Orient_Angles = {a1, a2, a3};
                    mol.Centre = p0;
                    mol.Orient_Matrix = TSML_Molecules::Molecule_Rotation_Matrix(mol.Angles_Type, a1, a2, a3);
                    mol.In_Crystal = true;
                    mol.Orient_Matrix_Set = true;
                }
                j = l + 1;
                break;
            }
            if (molecule_line(s)) {
                // Stays on this line, not the one after, because the next round must still find
                // it.
                j = l;
                break;
            }
            j = l;
        }
    }
}

// Lets the other overload read cell, space group, free atoms and job, then takes the molecules
// from the same loaded lines. The order matters: the molecules need the cell.
void Read_Structure_File(std::string_view filename, Molecular_Crystal_Type& crystal, std::string_view mode,
                         std::optional<int> phase, Job_Info_Type* job, File_Lines_Type* file_lines,
                         std::optional<std::string_view> frame) {
    crystal = Molecular_Crystal_Type{};
    Atom_List_Type local;
    File_Lines_Type own;
    // Never null, so the lines come back for the second pass even when the caller does not want
    // them.
    File_Lines_Type* fl = file_lines ? file_lines : &own;
    Read_Structure_File(filename, crystal.Cell, crystal.SpaceGroup, local, mode, phase, job, fl, frame);
    std::string m = lower(mode.substr(0, std::min<std::size_t>(3, mode.size())));
    // Any other mode, an empty one included, counts as TSL; the comparison uses the first three
    // letters without regard to case.
    bool tsl = m != "cif" && m != "pcr" && m != "shx";
    if (tsl && fl->Line_Count > 0) {
        bool failed = Err_Structfile.Err_Flag;
        Tessera::Error_State kept = Err_Structfile;
        Structfile_Error_Place where = Err_Structfile_Place;
        Read_Tsl_Molecules(fl->Lines, fl->Line_Count, crystal, phase);
        // The earlier error and its place return only when the molecule pass left none; a new
        // molecule error replaces them.
        if (failed && !Err_Structfile.Err_Flag) {
            Err_Structfile = kept;
            Err_Structfile_Place = where;
        }
        // The molecule pass sees only lines and can give no file name, so it is added here.
        if (Err_Structfile.Err_Flag) Err_Structfile_Place.File = std::string(strip(filename));
    }
    // After an error the free atoms stay in the local list and are not handed on, though cell and
    // molecules may already be filled.
    if (Err_Structfile.Err_Flag) return;
    crystal.N_Free_Atoms = TSML_Atoms::Atom_Count(local);
    if (crystal.N_Free_Atoms > 0) crystal.Free_Atoms = local.Atoms;
    // With three positive cell lengths, molecules without an XYZ_FRAME line are marked as well.
    if (crystal.Cell.Lengths[0] > 0 && crystal.Cell.Lengths[1] > 0 && crystal.Cell.Lengths[2] > 0)
        for (auto& mol : crystal.Molecules) mol.In_Crystal = true;
}

} // namespace TSML_Structure_Files

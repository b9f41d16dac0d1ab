// The input file of the molecular PDF program prepared from a structure (dialog 184's texts and
// parameters), and the PDF run on such a file with the profile it writes.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "atoms/atom_records.hpp"
#include "cell/crystal_cell.hpp"
#include "plot/refinement_runs.hpp"
#include "symmetry/spacegroup_record.hpp"

namespace quintaro {

struct PDF_Structure {
    TSML_Crystal_Metrics::Cell_Type cell;
    TSML_Symmetry::SpaceGroup_Type group;
    TSML_Atoms::Atom_List_Type atoms;
};

// The dialog's state between two openings.
struct PDF_Input_State {
    std::string PdfStructCell, PdfStructSpaceGroup, PdfStructAtoms; // the panel's three texts
    PDF_Structure structure;
    // Rmin, Rmax, step, Qmax, Qbroad, Qdamp, linear and quadratic sharpening coefficients.
    std::array<float, 8> PdfParams{0.5f, 20.0f, 0.01f, 30.0f, 0.02f, 0.012f, 0.1f, 0.2f};
    int PdfRadiation = 1; // 1 neutrons, 2 X-rays
    std::string PdfOutputName = "PDF_TSL_File.tsl";
    std::string PdfImportFile;
    std::string PdfProgName = "Vantor";
};

// The panel texts of a structure: the cell (12.5 lengths, 10.4 angles), the group's symbol and one
// "Atom" line per atom (and an anisotropic line), lines ended by CR LF.
void Fill_PDF_Structure_Panel(const PDF_Structure& st, std::string& cell, std::string& group, std::string& atoms);
// The non-blank lines of a text cut at its line feeds (a CR before one dropped; a last line without
// one kept).
std::vector<std::string> Split_Text_Lines(std::string_view text);
// The structure from the three texts: false with the reason in message ("Error reading the atoms
// panel!" for atoms that do not read).
bool Read_PDF_Structure_Panel(std::string_view cell, std::string_view group, std::string_view atoms, PDF_Structure& st,
                              std::string& message);
// Imports a structure file in mode "CIF", "TSL", "PCR" or "SHX": false with the library's message or the
// empty-structure message.
bool Import_PDF_Structure(const std::string& file, std::string_view mode, PDF_Structure& st, std::string& message);

// The lines of the input file; imported names the file of the last import ("" when none was pressed).
std::vector<std::string> PDF_Input_Lines(const PDF_Input_State& p, bool imported);
// Writes them through a temporary beside the name; false with the reason.
bool Write_PDF_Input_File(const std::string& name, const PDF_Input_State& p, bool imported, std::string& message);

// The PDF program's command: the console prefix, the program in the install folder, the file, "calcp".
Launch_Line PDF_Run_Command(const Quintaro_State& s, const PDF_Input_State& p, std::string_view file);
// Runs it and loads the .prf it writes: 0 when a profile was loaded, -1 otherwise.
int Run_PDF_Calculation(Quintaro_State& s, const PDF_Input_State& p, std::string file, const Run_And_Wait& run);

} // namespace quintaro

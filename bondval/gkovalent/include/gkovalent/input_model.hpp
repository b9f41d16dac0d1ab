// gKovalent's model of a Kovalent job without any window: the input model the dialog edits, the state of
// the run (job code and path, install folder, VESTA path), the TSL input file read and written from the
// model, the CIF import, and the argument vectors that start Kovalent and VESTA.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "math/messages.hpp"
#include "structfiles/file_lines.hpp"
#include "structfiles/structure_records.hpp"

namespace gKovalent {

// Where the boxes of the operations go: "Error Message" and information boxes in the program, captured
// in tests.
using Message_Sink = TSML_Messages::Message_Sink;

struct Run_State {
    std::string Input_Path;  // the input file's path without its extension
    std::string Input_Code;  // the job code: the file name without folder and extension
    std::string Install_Dir; // CORVALIN, blank when unset
    std::string Vesta_Path;  // from the suite settings file, blank when none
    std::string Os_Family = "LINU";
};

struct Input_Model {
    std::string Title;                                  // 80
    std::string Space_Group;                            // 80
    std::string Cell;                                   // 130
    std::string Tolerance = "   30.00";                 // 130
    std::string Distance_Limits = "  3.200  0.000";     // 130: Dmax of the listing and of the angles
    std::string Restraint_Limits = "  2.500  95.00";    // 130: D_max, Angl_min
    std::string Map_Text;                               // 130: Nx Ny Nz species Drmax delta
    std::string Max_Energy = "  3.00";                  // 130
    std::string Restraints_File = "TSML_Restraints.tpcr";
    std::string Working_Dir;
    int Distances = 0, Restraints = 0, Soft_BVS = 0, Percolation = 0;
    bool Operators_Given = false;
    int Map_Type = 0;    // 0 not chosen, 1 bond-valence map, 2 bond-valence-energy map, 3 no map
    int Map_Output = 0;  // 0 not chosen, 1 no text map, 2 x,y,z,Energy, 3 the windowed Fourier program's format
    int Atom_Count = 0;
    std::vector<std::string> Atoms;            // 130 each
    std::vector<std::string> BV_Parameters;    // 80 each
    std::vector<std::string> Viewer_Commands;  // 80 each
    TSML_Structure_Files::File_Lines_Type File_Lines;
    TSML_Structure_Files::Cell_Type Cell_Record;
    TSML_Structure_Files::SpaceGroup_Type Group;
    TSML_Structure_Files::Atom_List_Type Atom_List;
    bool Check_Failed = false;
    // The file as read and the records the model gave then, by kind: a save keeps every line of a kind
    // the form did not change, and every line it does not understand.
    std::vector<std::string> Source_Lines;
    std::map<std::string, std::vector<std::string>> Records_As_Read;
};

// The defaults; code, path and working directory blank; the lists and the file lines freed. The map
// type, the map output type and the structure records stay.
void Reset_Input_Model(Input_Model& m, Run_State& run);

// Input_Path and Input_Code of a chosen file name: the extension cut at the last point after the last
// folder separator ('/' or '\\'); the code is what follows that separator.
void Set_Input_Name(Run_State& run, std::string_view file_name);

// The lines of the operator list of dialog 107: "Symm  " and each operator of the last structure read,
// each line followed by the end-of-line pair (carriage return and a blank outside Windows).
std::string Operator_List_Text(const Input_Model& m, const Run_State& run);

// Reads <Input_Code>.tsl of the current folder into the model. False, after the box, when the library
// refuses the file or it holds no atom.
bool Read_Input_Tsl(Input_Model& m, const Run_State& run, const Message_Sink& messages = {});

// The lines written for the model, in order. For a model read from a file, that file's lines: those of
// a kind of record the form changed replaced by the model's, the rest (comments and instructions the
// form does not hold) as they were; records the file lacked added at the end.
std::vector<std::string> Input_Tsl_Lines(const Input_Model& m);
// Writes <Input_Code>.tsl in the current folder through a temporary beside it; false after an
// "Error Message" box naming the file.
bool Write_Input_Tsl(const Input_Model& m, const Run_State& run, const Message_Sink& messages = {});

// Reads <Input_Path>.cif (the code as chosen) and writes <code>_tsl.tsl with its title line, the
// structure, "DISTANCE" and "DMAX   3.200  0.000"; then the code and path become <code>_tsl. False after
// the box when the CIF does not read or holds no atom (nothing is written, the code stays the CIF's).
bool Import_Cif_Structure(Input_Model& m, Run_State& run, const Message_Sink& messages = {});

// The VESTA key of the suite settings file: the text after "=" of the first line that begins with
// "VESTA" (blank lines and "!" lines skipped), left-adjusted; blank when the file or the key is missing.
std::string Read_Vesta_Path(const std::string& settings_file);
// $HOME/.zevra/tolvane.set ("tolvane.set" when HOME is unset).
std::string Settings_File_Name();

// Where Kovalent is taken from: beside this program, then in the install folder, then on PATH.
std::string Find_Kovalent(const std::string& own_folder, const std::string& install_dir);
// VESTA's arguments: the path without its quotes, then <code>_str.vesta.
std::vector<std::string> Vesta_Arguments(const Run_State& run);

} // namespace gKovalent

// gModalist's model of a Modalist job without any window: the input state the dialog edits, the run-wide
// names (job code and path, install folder), the symmetry-basis input file (.smb) read into the state and
// written from it with the data-base block, and the argument vector that starts Modalist.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "math/messages.hpp"
#include "pir_data.hpp"

namespace gModalist {

// Where the boxes of the operations go: "Error Message" and information boxes in the program, captured
// in tests.
using Message_Sink = TSML_Messages::Message_Sink;

constexpr int Max_Atoms = 10;

struct Smb_Atom {
    std::string Symbol; // 4 characters from the dialog; a sublattice atom read back may hold more
    float X = 0, Y = 0, Z = 0;
    std::string Species; // the chemical species of an ATOM line; blank: the symbol is written
};

struct Input_State {
    std::string Smb_Title;       // 80
    std::string Smb_Group_Text;  // 80
    std::array<float, 3> Smb_Kvec{};
    std::string Smb_Bz_Label = "  ";
    int Smb_Polar = 0;
    int Smb_Full_Pir = 0, Smb_Extended_Pir = 0, Smb_Short_Output = 0;
    int Smb_Atoms_In_Cell = 0, Smb_Sublattices = 0;
    int Smb_Num_Atoms = 0;
    std::array<Smb_Atom, Max_Atoms> Smb_Atoms{};
    int Input_Error = 0;
    // The lines of each kind of record as the file held them, and the records the state gave then: a save
    // writes the file's own lines of every kind the dialog did not change.
    std::map<std::string, std::vector<std::string>> Lines_As_Read;
    std::map<std::string, std::vector<std::string>> Records_As_Read;
};

struct Run_State {
    std::string Os_Code = "LINU";
    char Dir_Sep = '/';
    std::string Install_Dir;   // CORVALIN, blank when unset
    std::string Code_Path;     // folder and job code of the current .smb file, no extension
    std::string Code_Of_Files; // the job code (field 1002)
    std::string Working_Dir;
    bool Pir_Loaded = false;
    pir::Pir_Tables Pir;       // the data base once read, kept for later saves
};

// Clears the input state for New and Open: the PIR, Short Output and sublattice choices stay.
void Reset_Input_Data(Input_State& s, Run_State& run);

// The first command-line argument: the code is cut at its FIRST "."; an argument without one is not used.
void Get_Code_From_Command_Line(Run_State& run, std::string_view argument);
// A chosen file name: the code is cut at its LAST "."; Code_Of_Files is the part after the last separator.
void Set_Code_From_Chosen_Name(Run_State& run, std::string_view name);

// Reads an .smb text into the state (the loop of the loader). file_name names the file in the boxes.
// The keywords are modalist's: a line whose first word names none (outside a representation block, whose
// other lines are its data) is refused as modalist refuses it, with an error box naming the word, the
// file and the line, and false, the state unchanged.
bool Read_Smb_Text(Input_State& s, std::string_view text, const std::string& file_name, const Message_Sink& messages = {});
// Loads <Code_Path>.smb: "File not exists" when it is missing or the refusal above (the state unchanged);
// false after an error box.
bool Load_Smb_File(Input_State& s, const Run_State& run, const Message_Sink& messages = {});

// The records written for the state, in order; the data-base block (when asked) comes from
// Write_Irreps_Block through run's tables. A data base that cannot be read or a block that cannot be
// written gives its box and the warning record.
std::vector<std::string> Smb_File_Lines(const Input_State& s, Run_State& run, const Message_Sink& messages = {});
// Writes <name>.smb (name with its folder, relative to the current folder); false after an
// "Error Message" box naming the file.
bool Write_Smb_File(const Input_State& s, Run_State& run, const std::string& name, const Message_Sink& messages = {});

// Where Modalist is taken from: beside this program, then on PATH (the bare name).
std::string Find_Modalist(const std::string& own_folder);
// Modalist's arguments: the program, then the job's .smb file with its extension, so that an .tsl file of
// the same code is never taken instead.
std::vector<std::string> Modalist_Arguments(const std::string& program, const Run_State& run);

} // namespace gModalist

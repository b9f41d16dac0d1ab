// The structure-file front end of every program: a control file (.pcr) is read whole by the engine's
// own reader, as the control-file editor reads it (a run's reading, without the data files it names),
// and the chosen phase's cell, group and atoms taken from what it read;
// every other file goes to the structure library's front end. The outcome is in the library's error
// state (Err_Structfile, Err_Structfile_Place), as for the library's front end.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "refine/state/engine_state.hpp"
#include "structfiles/structure_records.hpp"

namespace refine {

// Phase p (1-based) of a state the control-file reader filled: the cell of the phase as the reader left
// it (tied to the Laue class), the group it built, its atoms as read. A phase without an atom list (Le
// Bail, profile matching) gives its cell and group and no atom; a phase whose atoms are no crystal atoms
// (magnetic moments, rigid groups, modulated or form-factor atoms) and a phase beyond the file's are
// refused, naming the phase. false: Err_Structfile holds why.
bool Phase_Structure(const Engine_State& st, int p, TSML_Structure_Files::Cell_Type& cell,
                     TSML_Structure_Files::SpaceGroup_Type& group, TSML_Structure_Files::Atom_List_Type& atoms);

// As the library's Read_Structure_File (the mode's first three letters, case-blind); phase selects the
// phase of a control file (1 when not given). A control file the engine refuses is refused with the
// reader's message, the file and the line.
void Read_Structure_File(std::string_view filename, TSML_Structure_Files::Cell_Type& cell,
                         TSML_Structure_Files::SpaceGroup_Type& group, TSML_Structure_Files::Atom_List_Type& atoms,
                         std::string_view mode = {}, std::optional<int> phase = std::nullopt,
                         std::vector<std::string>* notes = nullptr);

} // namespace refine

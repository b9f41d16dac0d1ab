// A phase of a control file as the engine reads it, for the programs that take a structure from it.
#include "refine/setup/structure_file.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "math/file_names.hpp"
#include "math/regular_file.hpp"
#include "math/text_basics.hpp"
#include "refine/codes/reset.hpp"
#include "refine/controlfile/atom_lines.hpp"
#include "refine/state/array_allocation.hpp"
#include "refine/state/atom_slots.hpp"
#include "refine/state/run_context.hpp"
#include "refine/setup/control_file_setup.hpp"
#include "structfiles/phase_values.hpp"
#include "structfiles/read_structure_file.hpp"
#include "symmetry/construction.hpp"

namespace refine {

namespace SF = TSML_Structure_Files;

namespace {

// Crystal atoms: position, Biso, Occ and betas in the common columns.
bool crystal_atoms(int jbt) { return jbt == 0 || jbt == 2 || jbt == -2 || jbt == 6; }

// Cuts after the last character that is not blank: "Fe  " gives e = 1 and is erased from 2. A
// string of blanks only has no such character and becomes empty.
std::string rtrimmed(std::string s) {
    const auto e = s.find_last_not_of(" \t\r\n");
    s.erase(e == std::string::npos ? 0 : e + 1);
    return s;
}

void fail(std::string_view filename, std::string_view message, int line) {
    SF::Set_Structfile_Error(message, line);
    SF::Err_Structfile_Place.File = rtrimmed(std::string(filename));
}

} // namespace

// Returns true on success; the reason for a failure is left in the shared structure-file error.
// The atom list is emptied at the start, but a refused phase leaves cell and group as the caller
// passed them.
bool Phase_Structure(const Engine_State& st, int p, SF::Cell_Type& cell, SF::SpaceGroup_Type& group,
                     SF::Atom_List_Type& atoms) {
    SF::Reset_Structfile_Error();
    atoms = SF::Atom_List_Type{};
    const int nph = st.Ctl.NPHASE;
    if (p < 1 || p > nph) {
        SF::Set_Structfile_Error(" => Phase " + std::to_string(p) + " asked for, the file has " +
                                 std::to_string(nph) + (nph == 1 ? " phase" : " phases"));
        return false;
    }
    const int jbt = st.Ph.Jbt(p);
    const int nat = std::max(0, st.Ph.Nat(p));
    // A phase without atoms is still accepted for its cell and space group. Jbt 2 with Nat 0
    // passes here, Jbt -2 with five atoms passes as crystal atoms, and Jbt 1 is refused by the
    // test below.
    const bool no_atoms = std::abs(jbt) == 3 || (std::abs(jbt) == 2 && nat == 0);
    if (!no_atoms && !crystal_atoms(jbt)) {
        SF::Set_Structfile_Error(" => Phase " + std::to_string(p) + " (Jbt " + std::to_string(jbt) +
                                 ") holds no crystal atoms (magnetic, rigid-group or modulated block)");
        return false;
    }
    std::array<float, 6> cv{};
    // The cell is that of pattern 1, even if the phase has different cells in other patterns.
    // Phase_Cell counts from 1, cv from 0.
    for (int i = 0; i < 6; ++i) cv[static_cast<std::size_t>(i)] = st.PP.Phase_Cell(p, i + 1, 1);
    std::vector<SF::Phase_Atom_Values> values;
    if (!no_atoms) {
        // The atoms of all phases share one set of arrays: with an offset of 10, atom 1 of this
        // phase is in slot 11.
        const int off = Atom_Offset(st.Ph, p);
        for (int j = 1; j <= nat; ++j) {
            const int u = off + j;
            SF::Phase_Atom_Values v;
            v.label = rtrimmed(st.At.Atom_Label(u).str());
            v.species = rtrimmed(st.At.Atom_Typ(u).str());
            for (int c = 0; c < 3; ++c) v.x[static_cast<std::size_t>(c)] = st.At.Atom_Par(u, Atom::X + c);
            v.biso = st.At.Atom_Par(u, Atom::Biso);
            v.occ = st.At.Atom_Par(u, Atom::Occ);
            // N_t 2 marks an anisotropic atom. The betas are copied in either case, so this flag
            // is what tells whether they apply.
            v.aniso = st.At.N_t(u) == 2;
            for (int c = 0; c < Atom::Beta_Count; ++c)
                v.beta[static_cast<std::size_t>(c)] = st.At.Atom_Par(u, Atom::Beta_First + c);
            values.push_back(std::move(v));
        }
    }
    SF::Set_Phase_Structure(0, cv, st.Ph.Phase_SpaceGroup(p), values, cell, group, atoms);
    // The result is the shared error flag, which is why it is reset on entry: one left from an
    // earlier call would make a good phase look refused.
    return !SF::Err_Structfile.Err_Flag;
}

void Read_Structure_File(std::string_view filename, SF::Cell_Type& cell, SF::SpaceGroup_Type& group,
                         SF::Atom_List_Type& atoms, std::string_view mode, std::optional<int> phase,
                         std::vector<std::string>* notes) {
    // Only the first three letters count, in any case, so "PCR" selects the control-file path.
    // Every other mode is handed to the general reader.
    const std::string m = TSML_Text_Tools::Lower_Case(std::string(mode.substr(0, std::min<std::size_t>(3, mode.size()))));
    if (m != "pcr") {
        SF::Read_Structure_File(filename, cell, group, atoms, mode, phase, nullptr, nullptr, std::nullopt, notes);
        return;
    }
    // Clears the error, the atoms and the group before anything can fail, so a failed read does
    // not leave those of an earlier structure. The cell is not cleared.
    SF::Reset_Structfile_Error();
    atoms = SF::Atom_List_Type{};
    TSML_Symmetry::Reset_SpaceGroup(group);
    const std::string name = rtrimmed(std::string(filename));
    std::string text, why;
    if (!Tessera::read_input_file(name, text, why)) {
        fail(name, " => The control file " + name + " cannot be read: " + why, 0);
        return;
    }
    // The engine's reader as the control-file editor runs it, its messages dropped: every line read and
    // refused as a run reads it, but the data files it names need not be there.
    auto st = Make_Engine_State(Refinement_Dims::For_Profile(Build_Profile::Editor));
    // The arrays must exist before Reset_Refinement_State puts the state to its starting values,
    // and both steps come before the reader fills it.
    Allocate_Refinement_Arrays(*st);
    st->Arrays_Allocated = true;
    Reset_Refinement_State(*st);
    Job_Code(st->Pat) = TSML_Text_Tools::Job_Name_Of(name, {".pcr"});
    Line_Source src = Line_Source::From_Text(text, name);
    Control_File_Status read;
    try {
        // The reader can fail in three ways, each turned into a structure-file error: a
        // Fatal_Stop, the run's error flag, or a status that is not ok. Catching the stop lets the
        // calling program go on.
        read = Read_Control_File(*st, src, 0);
    } catch (const Fatal_Stop& e) {
        fail(name, rtrimmed(e.what()), 0);
        return;
    }
    if (st->Run.Run_Error_Flag != 0) {
        fail(name, rtrimmed(st->Run.Run_Error_Text.str()), 0);
        return;
    }
    if (!read.ok()) {
        // The reason: the first line of the reader's message (those after it show the place, which the
        // error's file and line give).
        std::string reason;
        // Leading blank lines of the message are passed over; if no line has text, a general
        // message is used.
        for (const std::string& l : read.message)
            if (reason.empty() && l.find_first_not_of(' ') != std::string::npos) reason = rtrimmed(l);
        fail(name, reason.empty() ? " Error reading the PCR file" : reason, read.line);
        return;
    }
    // Without a phase number the first phase is taken. The notes are not filled on this path.
    if (!Phase_Structure(*st, phase.value_or(1), cell, group, atoms)) SF::Err_Structfile_Place.File = name;
}

} // namespace refine

// Calls from the engine core and the control file into subsystems built later. Each is declared here
// with a stub, so that the issue that builds the callee only replaces the body. A block reader whose
// lines this build cannot read yet stops the reading with code 100 and a message naming the block,
// the file and the line: never a skip that would misread the lines after it.
#pragma once

#include <string>

#include "refine/state/engine_state.hpp"

namespace refine {

struct Pcr_Reader;
struct Pcr_Writer;

// The refusal of a block this build cannot read: code 100, the block named, then the file and the
// line. Returns false, as a failed reader does.
bool Block_Not_Built(Pcr_Reader& r, const std::string& block);

// Symmetry constraints of the atoms (after the control file is read); switch false from the reader.
void Apply_Symmetry_Constraints(Engine_State& st, bool with_listing);
// The resolution file of pattern n; false when the run's stop flag was set.
bool Read_Irf_File(Engine_State& st, int n);
// Symbolic names of the refined parameters (after the codewords became parameter numbers); built in
// the control-file folder.
void Build_Param_Names(Engine_State& st);
// Internal limits of the cell parameters that carry limits; true when one was found and changed.
// Stub: none found.
bool Cell_Internal_Limits(Engine_State& st);

// VARY and FIX instruction lines after the pattern line of pattern n (look-ahead: absent lines are
// given back). The writer writes the lines of the pattern that has them.
bool Read_Vary_Lines(Pcr_Reader& r, int n);
void Write_Vary_Lines(Pcr_Writer& w, int n);

// Single-crystal and Laue sets, incident spectrum, absorption and efficiency of pattern n (Uni 10).
bool Read_Laue_Sets(Pcr_Reader& r, int n);
void Write_Laue_Sets(Pcr_Writer& w, int n);

// The profile-intensity file of pattern n (annealing runs with Ipr -2 or -1).
bool Read_Spr_File(Pcr_Reader& r, int n);

// Closing blocks: limits of selected parameters (Nre), Monte Carlo (Cry 2), simulated annealing
// (Cry 3), single-crystal calculation (Cry 4), linear restraints (NLI).
bool Read_Parameter_Limits(Pcr_Reader& r);
void Write_Parameter_Limits(Pcr_Writer& w);
void Restore_Cell_Limits(Engine_State& st);
bool Read_MonteCarlo_Block(Pcr_Reader& r);
void Write_MonteCarlo_Block(Pcr_Writer& w);
bool Read_Annealing_Block(Pcr_Reader& r);
void Write_Annealing_Block(Pcr_Writer& w);
bool Read_SX_Calc_Block(Pcr_Reader& r);
void Write_SX_Calc_Block(Pcr_Writer& w);
bool Read_Linear_Restraints(Pcr_Reader& r);
void Write_Linear_Restraints(Pcr_Writer& w);

// Soft distance, angle and moment constraints of phase p (read when Dis, Ang or Mom is not 0).
bool Read_Soft_Constraints(Pcr_Reader& r, int p);
void Write_Soft_Constraints(Pcr_Writer& w, int p);

// Multiple-cell transformation of phase p.
bool Read_Multiple_Cell(Pcr_Reader& r, int p);
void Write_Multiple_Cell(Pcr_Writer& w, int p);

// Inside the profile block of phase p in pattern n: TLS lines of a rigid-body phase, special
// reflections; after the patterns: propagation vectors and the chiral fraction.
bool Read_TLS_Lines(Pcr_Reader& r, int p, int n);
void Write_TLS_Lines(Pcr_Writer& w, int p, int n);
bool Read_Special_Reflections(Pcr_Reader& r, int p, int n);
void Write_Special_Reflections(Pcr_Writer& w, int p, int n);
bool Read_Propagation_Vectors(Pcr_Reader& r, int p);
void Write_Propagation_Vectors(Pcr_Writer& w, int p);

// Anisotropic strain and shift lines by Laue class; size and further strain lines.
bool Read_Strain_Lines(Pcr_Reader& r, int p, int n);
void Write_Strain_Lines(Pcr_Writer& w, int p, int n);
bool Read_Size_Lines(Pcr_Reader& r, int p, int n);
void Write_Size_Lines(Pcr_Writer& w, int p, int n);

// Atom families other than the crystal atoms: magnetic (four lines per atom), crystal-and-magnetic
// with multipole and orbital form factors, modulated, free atoms and rigid groups; symmetry modes.
bool Read_Magnetic_Atoms(Pcr_Reader& r, int p, int nat);
void Write_Magnetic_Atoms(Pcr_Writer& w, int p);
bool Read_Nuc_Mag_Atoms(Pcr_Reader& r, int p, int nat);
void Write_Nuc_Mag_Atoms(Pcr_Writer& w, int p);
bool Read_Modulated_Atoms(Pcr_Reader& r, int p, int nat);
void Write_Modulated_Atoms(Pcr_Writer& w, int p);
bool Read_Rigid_Groups(Pcr_Reader& r, int p, int nat);
void Write_Rigid_Groups(Pcr_Writer& w, int p);
bool Read_Symmetry_Modes(Pcr_Reader& r, int p);
void Write_Symmetry_Modes(Pcr_Writer& w, int p);

// The viewer structure files of every phase, rewritten after each cycle when Ls2 of pattern 1 is 5.
void Write_Cycle_Viewer_Files(Engine_State& st);

} // namespace refine

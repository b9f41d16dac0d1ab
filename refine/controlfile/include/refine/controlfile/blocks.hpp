// The blocks of the control file, each read and written by its own pair of routines, called by the
// reading driver and the block sequence in the file's order, and by the writer in the same order.
// Readers return false after a failure left in FindFMT_Status; writers append to the writer's text.
#pragma once

#include "refine/controlfile/pcr_io.hpp"

namespace refine {

// Job header lines, NPATT and W_PAT lines, weighting-scheme lines.
bool Read_Job_Header(Pcr_Reader& r);
void Write_Job_Header(Pcr_Writer& w);

// Data-file names (multi-pattern form), resolution-file names, output flags, .spr names.
bool Read_File_Names(Pcr_Reader& r);
bool Read_Output_Flags(Pcr_Reader& r);
void Write_File_Names_And_Flags(Pcr_Writer& w);

// Wavelength or time-of-flight line of pattern n; cycle, range, background-point, excluded-region
// and scattering-factor lines; the number of refined parameters; the plot range.
bool Read_Pattern_Conditions(Pcr_Reader& r, int n);
void Write_Pattern_Conditions(Pcr_Writer& w, int n);
bool Read_Cycle_And_Ranges(Pcr_Reader& r);
void Write_Cycle_And_Ranges(Pcr_Writer& w);
bool Read_Refined_Count(Pcr_Reader& r);
void Write_Refined_Count(Pcr_Writer& w);
bool Read_Plot_Range(Pcr_Reader& r);
void Write_Plot_Range(Pcr_Writer& w);

// Global parameters, microabsorption and background of pattern n.
bool Read_Global_Parameters(Pcr_Reader& r, int n);
void Write_Global_Parameters(Pcr_Writer& w, int n);

// Second half of the file: the global-parameter blocks and every phase block in order.
bool Read_Pattern_Phase_Blocks(Pcr_Reader& r);

// Phase name, commands, header lines, contributions, distance lines; then the symmetry lines.
bool Read_Phase_Header(Pcr_Reader& r, int p, int& nat);
void Write_Phase_Header(Pcr_Writer& w, int p);
bool Read_Phase_Symmetry(Pcr_Reader& r, int p);
void Write_Phase_Symmetry(Pcr_Writer& w, int p);

// The atoms of phase p (all families dispatched by Jbt).
bool Read_Atoms_Block(Pcr_Reader& r, int p, int nat);
void Write_Atoms_Block(Pcr_Writer& w, int p);

// A line too many above a block: the block's first data line stands before the heading the writer
// puts above the block ("heading" then the number); the failure names that line and the block
// expected after the line above it. true when the heading is not found there.
bool Block_Follows_Its_Heading(Pcr_Reader& r, std::string_view heading, int number, const std::string& block);

// The profile block of phase p in every pattern it contributes to; Write_Profile_Block writes the
// block of phase p in pattern n.
bool Read_Profile_Block(Pcr_Reader& r, int p);
void Write_Profile_Block(Pcr_Writer& w, int p, int n);

// VARY and FIX instruction lines after the pattern line of pattern n (look-ahead: absent lines are
// given back). The writer writes the lines of the pattern that has them. The numbers of the lines
// read are given where asked for (0 for a line that is absent).
bool Read_Vary_Lines(Pcr_Reader& r, int n, int* vary_at = nullptr, int* fix_at = nullptr);
void Write_Vary_Lines(Pcr_Writer& w, int n);

// Single-crystal and Laue sets, incident spectrum, absorption and efficiency of pattern n (Uni 10).
bool Read_Laue_Sets(Pcr_Reader& r, int n);
void Write_Laue_Sets(Pcr_Writer& w, int n);

// The profile-intensity file of pattern n (annealing runs with Ipr -2 or -1).
bool Read_Spr_File(Pcr_Reader& r, int n);

// Closing blocks: limits of selected parameters (Nre), Monte Carlo (Cry 2), simulated annealing
// (Cry 3), single-crystal calculation (Cry 4), linear restraints (NLI). Restore_Cell_Limits puts back
// the cell-parameter limits kept when an earlier run converted them into limits of the metric.
bool Read_Parameter_Limits(Pcr_Reader& r);
void Write_Parameter_Limits(Pcr_Writer& w);
// The step and the bound condition limit line i is written with, and their change (kept as the
// reader keeps them: an annealing job's steps and the step of every other job in their own places).
struct Limit_Step_Bound {
    float step = 0.0f;
    int bound = 0;
};
Limit_Step_Bound Written_Limit_Step(const Engine_State& st, int i);
void Set_Limit_Step(Engine_State& st, int i, Limit_Step_Bound v);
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

} // namespace refine

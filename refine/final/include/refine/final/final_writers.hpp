// The writers and listing blocks that the final output calls, each defined in the source file of its
// result file or listing (refine/final/src); with them the writers of the folders below that it calls.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "refine/host/run_streams.hpp"
#include "refine/intensities/intensity_agreement.hpp"
#include "refine/intensities/intensity_files.hpp"
#include "refine/intensities/laue_agreement.hpp"
#include "refine/output/result_writers.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// Sums of the final reflection pass of a phase in a pattern (Bragg R, Rf, sum of Iobs, chi-square of
// the integrated intensities), the reflections it stored, and the .mic pass counts.
struct Final_Phase_Sums {
    float R_Bragg = 0.0f, R_f = 0.0f, Sum_Iobs = 0.0f, Chi2_Int = 0.0f;
    int Stored = 0;
    int Size_Count = 0, Strain_Count = 0;
    float Largest_Size = 0.0f;
    float Size_Sum = 0.0f, Size_Sum2 = 0.0f, Strain_Sum = 0.0f, Strain_Sum2 = 0.0f;
    // The rows of the maximum-entropy data set (|Fou| 6): one per measured first-wavelength reflection.
    std::vector<std::string> Mem_Rows;
    // The grouped-intensity list of a profile-matching phase (|Jvi| 11, 12): per measured
    // first-wavelength reflection, by increasing position, its observed quantity, sigma and index.
    struct Cluster_Entry {
        float obs = 0.0f, sigma = 0.0f;
        int k = 0;
    };
    std::vector<Cluster_Entry> Cluster;
};

void Write_Mode_Structures(Engine_State& st, int ph, int nat);
// The mode data of a phase that the single-mode and single-representation structures need: the
// polarisation-vector records, per mode its label, amplitude, standard deviation and output flag
// (flag 1 of -1..1: single modes, +-2: representations), the moments of the magnetic atoms (Jbt -6,
// in the order of the phase's magnetic atoms) and the base name of the files (code + "_" + phase).
struct Mode_Structure_Input {
    std::vector<Mode_Vector_Type> vectors;
    std::vector<std::string> labels;
    std::vector<float> amplitudes, sigmas;
    std::vector<int> flags;
    std::vector<std::array<float, 3>> moments;
    std::string base;
};
// Listed on units 7 and 8; files <base>_mode_<k>.prx or <base>_Irrep_<label>.prx as the flags ask.
void Write_Single_Mode_Structures(Engine_State& st, int ph, int offset, const Mode_Structure_Input& in);
void Write_Domain_Structure_Files(Engine_State& st, int ph);
// The covariance of the refined parameters in the units they are listed in (n x n, row by row): a cell
// parameter, refined as a metric coefficient, is listed as the cell length or angle (angstrom, degrees)
// it moves, through the Jacobian of the cell by the coefficients and their multipliers; the last
// shifts likewise, to first order.
struct Listed_Covariance_Type {
    int n = 0;
    std::vector<double> cov, shift;
    double at(int i, int j) const { return cov[std::size_t(i - 1) * std::size_t(n) + std::size_t(j - 1)]; }
};
Listed_Covariance_Type Listed_Covariance(const Engine_State& st);
// Listings on unit 7: the inverse matrix with the shifts, the correlations, the symbolic names with
// their final values (annealing: the annealing form).
void Write_Inverse_Matrix_Listing(Engine_State& st);
void Write_Correlation_Listing(Engine_State& st);
void Write_Symbolic_Names_Listing(Engine_State& st, bool annealing);
void Write_Spr_Contributions(Engine_State& st, int p, int npts);
// The TOF resolution table on its unit: head, a bank block per pattern, the block's closing lines.
void Write_Tof_Table_Head(Engine_State& st, int unit);
void Write_Tof_Table_Bank(Engine_State& st, int unit, int p);
void Write_Tof_Table_End(Engine_State& st, int unit, int p);
// One row of the bank block of pattern p for reflection k of phase ph listed at corrected position pos
// (nothing unless the pattern has the look-up flag): written when its d-spacing exceeds the block's last
// row by more than 0.001.
void Write_Tof_Table_Row(Engine_State& st, int ph, int p, int k, float pos);
void Phase_Weight_Fractions(Engine_State& st, int p);
void Write_P1_Mcif(Engine_State& st, int ph, int offset);
void Write_Viewer_Structure_File(Engine_State& st, int ph, int offset, int unit, int mode);
// The magnetic block of a magnetic phase on the open unit: after the header (mode -1), after the ATOM
// cards (mode -10), or alone in the file of nuclear phase k (mode k > 0).
void Write_Viewer_Magnetic_Block(Engine_State& st, int ph, int offset, int unit, int mode);
// The earlier phase whose name holds "magph" and the number of phase ph (upper case compared, one
// blank after a one-digit number): the magnetic phase ph goes into that phase's viewer file. 0: none.
int Viewer_Host_Phase(const Engine_State& st, int ph);
void Write_Tsl_Distances(Engine_State& st, int ph);
// The base name of a phase's TSL, .dis and _dis.cif files: the job code, "_" and the phase number.
std::string Tsl_Base_Name(const Engine_State& st, int ph);
// The parts of a TSL atom line: a value with its deviation as text, the deviation of an atom
// parameter, a text placed at a column (one blank after the text before it when that reaches the
// column), and the ion name of the distance items for an atom type.
std::string Tsl_Value_Sigma(float v, float s);
float Tsl_Atom_Sigma(const Engine_State& st, int a, int c);
void Tsl_Place(std::string& line, std::size_t col, const std::string& text);
std::string Tsl_Ion_Name(const Engine_State& st, int ph, std::string_view type);
void Write_Sav_Header(Engine_State& st, int p);
void Write_Sav_End(Engine_State& st, int p);
// The header of a profile-matching phase's reflection file; rows is the number of reflections it lists.
void Write_Phase_Hkl_Header(Engine_State& st, int ph, int p, int rows);
void Write_Phase_Banner(Engine_State& st, int ph, int p);
void Write_Mic_Header(Engine_State& st, int ph, int p);
void Write_Reflection_File_Headers(Engine_State& st, int ph, int p);
// The final reflection pass of the phase; nothing until the pass is built (the tables keep 0).
std::optional<Final_Phase_Sums> Final_Reflection_Pass(Engine_State& st, int ph, int p);
void Write_Mic_Averages(Engine_State& st, int ph, int p);
void Write_Size_File(Engine_State& st, int ph, int p, float largest);
void Write_Strain_File(Engine_State& st, int ph, int p);
void Write_R_Factor_Block(Engine_State& st, int p);
void Write_Spin_Density_File(Engine_State& st, int p, int ph, int offset, int nat);
void Write_Calc_Pattern(Engine_State& st, int p, float ymax);
void Write_Obs_Calc_Table(Engine_State& st, int p);
void Write_Mstf_File(Engine_State& st, int p, int nref, int ph);
void Write_Refinement_Analysis(Engine_State& st, int p, int nphase, int npar);
// The run's block of the series summary on the open seq stream.
void Write_Sequential_Summary(Engine_State& st, const Run_Stream& seq);

// What the final reflection pass knows of reflection k of phase ph in pattern p when it hands the
// reflection to the reflection files (.fou/.msf, .hkl, the phase's .hkl and .sav).
struct Reflection_File_Values {
    int k = 0;                               // index in the pattern's reflection list
    int kind = 1, h = 0, kk = 0, l = 0, ivk = 0, mult = 0;
    float hr = 0, kr = 0, lr = 0;            // indices plus the propagation vector
    float pos = 0, hw = 0, d = 0;            // corrected position, FWHM, d-spacing
    float iobs = 0, icalc = 0, sigma = 0;    // integrated intensities as listed
    float fobs = 0, fcalc = 0;               // moduli from the intensities
    bool measured = true;                    // the peak lies on the pattern's points (a map leaves it out otherwise)
};
// A colour name of the viewer's table found in a text (entry 1..19, 0-based position) and its value
// text (red, green, blue and opacity 1.00 as 4F5.2).
struct Viewer_Colour_Match {
    int entry = 0;
    std::size_t position = 0;
    std::string value;
};
std::optional<Viewer_Colour_Match> Find_Viewer_Colour(std::string_view text);

// The lines of one reflection on the reflection files the pattern and phase ask for.
void Write_Reflection_File_Lines(Engine_State& st, int ph, int p, const Reflection_File_Values& v);
// The reflection's line of the maximum-entropy data set: h k l, the real and imaginary parts of Fobs and sigma(F).
std::string Mem_Data_Line(const Engine_State& st, int ph, int p, const Reflection_File_Values& v);

// The viewer structure files of every phase, rewritten after each cycle when Ls2 of pattern 1 is 5.
void Write_Cycle_Viewer_Files(Engine_State& st);

} // namespace refine

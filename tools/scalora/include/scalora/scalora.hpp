// Scalora: single-crystal data reduction. One reflection file in one of the layouts of the format
// codes is read, sorted by its key, cleared of systematic absences and averaged over equivalents into
// the intensity file of the refinement program, with a listing and a list of the rejected reflections.
// Every step takes its settings record and streams, so that nothing needs a process.
#pragma once

#include <array>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cell/crystal_cell.hpp"
#include "reflections/kvector_group.hpp"
#include "scalora/twin_law.hpp"
#include "symmetry/spacegroup_record.hpp"

namespace Scalora {

// A cell length below the first or from the second size on (in angstroms) is no cell, and a wavelength
// from Max_Wavelength on belongs to no diffraction experiment: both are refused with their line.
inline constexpr float Min_Cell_Length = 0.1f;
inline constexpr float Max_Cell_Length = 10000.0f;
inline constexpr float Max_Wavelength = 100.0f;

struct Reduction_Options {
    std::string title = " Data reduction on the file: ";
    bool control_mode = false;
    std::string control_file; // job code + ".scl"
    std::string input_file;
    std::string output_code;
    std::array<float, 3> kvec{};
    bool k_given = false;
    std::array<std::array<float, 3>, 3> M{}; // new indices = M old indices, M[row][column]
    bool M_given = false;
    float scale = 1.0f;
    bool scale_given = false;
    bool statistical_sigma = false;
    std::string spg_symbol;
    float tolerance = 0.01f;
    bool tolerance_given = false;
    bool friedel = true;
    std::array<float, 6> cellv{};
    TSML_Crystal_Metrics::Cell_Type cell;
    bool cell_given = false;
    float wavelength = 0.0f;
    bool wave_given = false;
    int format_code = 1;
    float dubious_threshold = 0.25f;
    bool powder = false;
    bool twin = false;
    bool domain_averaging = false;
    Twin_Law twin_law;
    // Format code 7: the header lines copied from the file into the intensity file, the layout of its
    // reflection lines and its own propagation vectors (numbered from 1).
    std::vector<std::string> copied_header;
    std::string sxd_layout;
    std::vector<std::array<float, 3>> file_kvecs;
    std::string last_line; // the line buffer shown by the count check
};

struct Reflection_Table {
    std::vector<int> numor;
    std::vector<std::array<float, 3>> h;
    std::vector<float> intensity, sigma;
    std::vector<std::array<float, 4>> angles; // angle 1 is the sort key
    std::vector<std::array<float, 5>> pass;   // code 7: Cod, Lambda, Twotheta, Absorpt., Tbar
    bool real_indices = false;                // the "treated as real numbers" note
    std::size_t size() const { return h.size(); }
};

// The keyword lines after the first three of a control file (and those three); false after a message
// on screen (the run ends with status 1).
bool Read_Control_File(std::istream& in, const std::string& name, Reduction_Options& opt, std::ostream& screen);

// The console dialogue of a run without a control file; false at the end of the input.
bool Ask_Run_Settings(std::istream& in, std::ostream& screen, Reduction_Options& opt);

// Reads the reflection file in the layout of opt.format_code. false after a message naming the file
// and line (the run ends with status 1); a line that does not read ends the list without one.
bool Read_Reflection_File(std::istream& in, const std::string& name, Reduction_Options& opt,
                          Reflection_Table& table, std::ostream& screen);

// The layout of code 5 from the first line of its file; empty when none follows.
std::string Code5_Layout(const std::string& first_line);

// Rows in ascending order of the key (the library's index sort); every column travels with its row.
void Sort_Reflections(Reflection_Table& table);

struct Equivalence_Group {
    int first = 0, last = 0, neqv = 0;
    std::array<int, 3> H{};
    int kindex = 0; // the arm of the star of k (0: a main reflection)
    double weight_sum = 0.0;
    float mean = 0.0f, sigma = 0.0f, sigma_prop = 0.0f;
    int dubious = 0;
};

struct Reduction_Statistics {
    int n = 0, groups = 0, with_equivalents = 0, absences = 0;
    double r_internal = 0.0, r_weighted = 0.0, average_intensity = 0.0, average_sigma = 0.0;
};

// Mean, sigma and dubious flag of one group of (intensity, sigma) members; the sums of the
// agreement factors are added to sums (D, U, A, B) when it has more than one member.
struct Agreement_Sums {
    double D = 0, T = 0, A = 0, B = 0, Z = 0;  // T: the merged means, Z: their sigmas, over every group
    double U = 0;  // sum of |I|: R-int's denominator, which weak negative intensities must not shrink
    int O = 0;
};
void Average_Group(const std::vector<float>& intensity, const std::vector<float>& sigma, bool statistical,
                   float threshold, Equivalence_Group& g, Agreement_Sums& sums);

// Sorting, absences, grouping and averaging; member and summary lines on out, absences on rej. With a
// propagation vector gk is the group and star of k (no absence test then).
void Group_Reflections(const Reduction_Options& opt, const TSML_Symmetry::SpaceGroup_Type& group,
                       const TSML_Kvectors::Group_K_Type* gk,
                       Reflection_Table& table, std::vector<Equivalence_Group>& groups, Reduction_Statistics& stats,
                       std::ostream& out, std::ostream& rej, std::ostream& screen);

// The edit descriptor ("F14.4") of the intensity and sigma columns: at least width and decimals, more
// decimals where the smallest positive sigma needs them for four significant digits (intensities on a
// small scale: 0.00013 is not written 0.0001), and the width that holds the largest magnitude with its
// sign and a blank before it. The layout line of the file carries it, which every reader takes.
std::string Value_Field(double smallest_sigma, double largest, int width, int decimals);

void Write_Int_File(const Reduction_Options& opt, const TSML_Symmetry::SpaceGroup_Type& group,
                    const TSML_Kvectors::Group_K_Type* gk, const Reflection_Table& table,
                    const std::vector<Equivalence_Group>& groups, std::ostream& out, std::ostream& screen);

void Write_Statistics(const Reduction_Statistics& s, std::ostream& out);

// The twinned lines of the intensity file (after its header) and the rejected groups in rej; the
// number of groups rejected for the twin law and their mean intensity.
struct Twin_Output {
    int rejected = 0;
    double rejected_mean = 0.0;
};
Twin_Output Write_Twinned_Lines(const Twin_Law& tw, const TSML_Symmetry::SpaceGroup_Type* domain_group,
                                const Reflection_Table& table, const std::vector<Equivalence_Group>& groups,
                                std::ostream& out, std::ostream& rej, std::ostream& screen);

// The whole program; the exit status. The normal end asks for Enter on in.
int Run_Scalora(const std::vector<std::string>& args, std::istream& in, std::ostream& screen);

} // namespace Scalora

// The set-up shared by Quintaro's two peak fits (constant wavelength and time of flight), the parameter
// vectors the start dialogs build from it, and the peak file (.pik) that keeps a set-up between fits.
// Positions and counts are 1-based in the texts; the arrays are 0-based.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "lsq/fit_records.hpp"
#include "plot/fit/detection.hpp"
#include "plot/quintaro_state.hpp"

namespace quintaro::fit {

inline constexpr int Max_Fit_Peaks = 300;
inline constexpr int Max_Fit_Bkg = 300;
inline constexpr float Cu_Ka1 = 1.540599f;

struct Peak_Rec {
    std::string Label;      // 10 characters, not used by the fits
    float Pos = 0;
    float Intens = 0;       // integrated intensity (a marker's height before the first fit)
    bool From_Marker = false;
    float Shift_Alpha = 0;  // TOF; from a 2theta marker: the left half-maximum abscissa
    float Shift_Beta = 0;   // TOF; from a 2theta marker: the half-maximum level
    float Width = 0;        // CW Shift-FWHM, TOF Shift-sigma; from a marker: the estimated FWHM
    float Shift_Eta = 0;
    bool Fwhm_Set = false;
    int Use = 1;
    std::array<int, 6> Flags{1, 1, 1, 1, 1, 1};
};

struct Peak_Fit_Setup {
    std::string Title;
    float Ang_init = 0, Ang_fin = 0;
    float Bac_init = 0, Bac_fin = 0;
    int Nbac = 0;
    int Npeak = 0;
    int Ncyc = 0;
    int Inst = 0, Cont = 0, Jobt = 0;
    int Weight = 0;
    int Corr = 50;
    bool Constr = false;
    float Percent = 0;
    float Lambda1 = Cu_Ka1, Lambda2 = Cu_Ka1;
    float d2tof = 0;
    float Ratio = 0;
    int Ratio_Flag = 0;
    float S_L = 0, D_L = 0;
    std::array<int, 2> Asym_Flag{};
    std::array<float, 6> Glb{};
    std::array<int, 6> Glb_Flag{};
    std::vector<float> Bac_Pos, Bac_Val; // Nbac entries
    std::vector<int> Bac_Flag;
    std::vector<Peak_Rec> Peak;          // Npeak entries
    bool Write_Irf = false;
    bool Plot_Peaks = false;
};

// The fit side's state that lasts between fits: the set-up, the two flags, the least-squares records the
// start dialogs fill, and the points and results of the last fit.
struct Peak_Fit_Session {
    Peak_Fit_Setup setup;
    Detection_Settings detection;
    bool ends_defined = false; // the fit's background end points (Ang_init/Bac_init, Ang_fin/Bac_fin)
    bool lower_clicked = false, upper_clicked = false; // the ends given so far by clicks in the calculation view
    bool Pik_Loaded = false;
    bool Fit_Done = false;
    bool Peaks_New = false;    // peak records just made from the markers (their widths are FWHM estimates)
    TSML_Optimization_LSQ::Fit_Conditions_Type conditions;
    TSML_Optimization_LSQ::Fit_Parameters_Type vector;

    int Fit_Npts = 0;
    std::vector<float> Fit_X, Fit_Yobs, Fit_Sigma, Fit_Ycalc, Fit_Bkg;
    float Fit_Chi2 = 0;
    std::string info;              // the fitting module's result text of the last run

    // Per-peak curves of the last constant-wavelength fit (one per used peak, all pattern points): owned
    // here and drawn over profile 1, so no loaded profile is replaced.
    std::vector<std::vector<float>> peak_curves;
    // Plot layout left by the last fit.
    float plot_ymin = 0, plot_ymax = 0, diff_zero = 0, marks_low = 0, marks_high = 0;

    // Names of the files the last fit wrote (empty when one could not be written).
    std::string listing_file, irf_file, pik_file;
};

// Number of the peak records with Use > 0.
int Used_Peaks(const Peak_Fit_Setup& s);

// Parameter vectors in the two layouts (values, codes and names), from the set-up.
void Build_CW_Parameters(const Peak_Fit_Setup& s, TSML_Optimization_LSQ::Fit_Parameters_Type& v);
void Build_TOF_Parameters(const Peak_Fit_Setup& s, TSML_Optimization_LSQ::Fit_Parameters_Type& v);

// Base name of the data file: up to, not including, its last "." (a leading "." does not count).
std::string Fit_Base_Name(std::string_view data_file);

// Reads the record after comment lines (first non-blank "!"); false at end of file.
struct Pik_Lines {
    std::vector<std::string> lines;
    std::size_t next = 0;
    bool Next_Data_Line(std::string& line, int& line_no);
    bool Next_Raw_Line(std::string& line, int& line_no);
};

// Reads a .pik (or .new) file into a copy of the session's set-up and commits it only when the whole file
// read. On success: Pik_Loaded, the main window's markers (one per peak, background from the line) and
// background line filled when state is given. On failure: false and message (the file's own error text,
// then the file and line), nothing changed.
bool Read_PIK_File(const std::string& file_name, Peak_Fit_Session& session, Quintaro_State* state,
                   std::string& message);

// The writers take the fitted vector's values and codes, the set-up's range, conditions and background
// positions. They return the name written, or an empty text with message set.
std::string Write_PIK_File_CW(const Peak_Fit_Session& session, float chi2, std::string_view data_file,
                              std::string_view title, std::string& message);
std::string Write_PIK_File_TOF(const Peak_Fit_Session& session, float chi2, std::string_view data_file,
                               std::string_view title, std::string& message);

} // namespace quintaro::fit

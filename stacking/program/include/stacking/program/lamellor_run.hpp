// One run of the layer-stacking program: the input file, the engine set-up, a simulation or a
// refinement, the result files and the end of the run. Everything a run needs lives in one Run object.
#pragma once

#include <fstream>
#include <istream>
#include <memory>
#include <set>
#include <ostream>
#include <string>
#include <vector>

#include "pattern/pattern_record.hpp"
#include "stacking/engine/engine_state.hpp"
#include "stacking/program/background_patterns.hpp"
#include "stacking/program/stacking_model.hpp"

namespace lamellor {

// The refinement between evaluations.
struct Refinement_State {
    std::vector<float> last_x, par_shift, trial_value;
    int n_calls = 0;
    int n_improved = -1;
    float best_chi2 = 1.0E35f;
    float fit_chi2 = 0.0f;
    float rfactor = 0.0f;
    float area_main = 100.0f;
    std::vector<float> area;
    bool refine_trans = false, refine_cell = false, refine_alpha = false, refine_num = false, refine_biso = false,
         refine_structure = false;
    std::set<std::string> at_limit; // refined values held at the edge of the range the reader accepts
    bool failed = false;            // a model whose pattern could not be calculated stopped the fit
};

struct Run {
    std::unique_ptr<Program_State> st = make_program_state();
    std::unique_ptr<stacking::Engine_State> engine = stacking::make_engine_state();
    std::istream* keyboard = nullptr;
    std::ostream* screen = nullptr;
    std::ostringstream listing_file; // written with the run's other files at its end (alone when it failed)
    std::ostream* listing = nullptr; // the listing once opened, else a sink
    std::string input_file, job_code, out_file, out_base, sfc_path;
    bool run_ok = true, run_completed = false;
    unsigned long long seed = 0; // 0: from the clock
    TSML_Diffraction_Patterns::Diffraction_Pattern obs;
    std::vector<TSML_Diffraction_Patterns::Diffraction_Pattern> streak_patterns;
    Background_Patterns bgr;
    Refinement_State ref;
    std::vector<float> calc;          // the spectrum on the observed points
    std::vector<float> background;    // the calculated profile's background there (file, Chebyshev, patterns)
    std::vector<float> sim_intensity; // a simulation's written values
    std::string stem() const;         // the output stem of this run's files
};

// The calculated values of the last calculation: broadened, unless the broadening was switched off
// (a streak is always broadened or copied).
const std::vector<double>& Calculated_Pattern(const Run& r);

// out_file = the output stem + ext.
void Name_Output_File(Run& r, const std::string& ext);
// The CIF road: args = (cif, n, t); writes <cif stem>.lamr. The exit status.
int Make_Cif_Template(Run& r, const std::vector<std::string>& args);
// The .prx viewer file with <code>_lamr.cif and <code>_lamr.vesta beside it.
bool Write_Viewer_Files(Run& r);

// The whole run for the command-line arguments (program name excluded); the exit status: 0 only after
// " => Lamellor ended normally....". seed 0 seeds the layer sequences and the noise from the clock.
// wait_at_end: the end asks for Enter (the program does so only when its standard input is a terminal).
int Run_Lamellor(const std::vector<std::string>& args, std::istream& keyboard, std::ostream& screen,
                 unsigned long long seed = 0, bool wait_at_end = true);

// The job code of an input file: its name without the last extension and without a final "_new".
std::string Job_Code_Of(const std::string& input_file);
// " => Press <Enter> to finish ..." and one line (at once at end of input); nothing when not waiting.
void Finish_On_Enter(std::istream& keyboard, std::ostream& screen, bool wait = true);

// The model function of the fit (iflag 1 committed, 2 a forward-difference step, 0 a print request).
void Fit_Function(Run& r, int m, int n, const float* x, float* fvec, int& iflag);
// ycalc of the observed pattern from the calculated values, the residuals of the fitted points (one
// after another in fvec), Chi2 and R-factor.
void Pattern_Residuals(Run& r, float* fvec, float& chi2, float& rfactor);
// A point inside an excluded region; the number of points of the observed pattern outside them.
bool Point_Excluded(const Experimental_Settings& x, float xi);
int Fitted_Points(const Run& r);
// The profile file of a pattern (with the average cell and the Bragg ticks when asked for); false, with
// the reason in *problem, when a value is not finite: then before any point line.
bool Write_Stacking_Prf(Run& r, const TSML_Diffraction_Patterns::Diffraction_Pattern& pat, std::ostream& out,
                        std::string* problem = nullptr);
// Several streaks into one pattern (streak_points follow) and back.
void Merge_Patterns(Run& r);
void Split_Patterns(Run& r);

} // namespace lamellor

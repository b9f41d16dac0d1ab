// The general dialog (103: title, run mode Cry, Opt) and the simulated-annealing options dialog (146)
// as form models: fill from the engine state, pure event handlers, apply back into the state.
#pragma once

#include <string>
#include <vector>

#include "orvex/form_result.hpp"
#include "refine/state/engine_state.hpp"

namespace orvex {

struct General_Form {
    std::string title;     // field 1023: the whole title ("COMM" and one blank of the classic layout off)
    int cry_button = 0;    // 1001, 1002, 1003, 0 none
    bool opt = false;      // 1038
    bool sa_enabled = false; // button 1040
    std::vector<std::string> infos; // boxes shown at opening
};

General_Form Fill_General(const refine::Engine_State& st);
// The radio selection changed.
void General_Radio_Changed(General_Form& f, int button);
Apply_Result Apply_General(const General_Form& f, refine::Engine_State& st);

struct Annealing_Form {
    int algorithm_option = 1;   // 1220: 1 fixed steps (NAlgor 2), 2 Corana whole (0), 3 Corana user (1)
    int initial_option = 2;     // 1223: 1 given (InitConf 1), 2 random (0)
    std::string accept_label;   // 1009
    float t_ini = 0, anneal = 0, accept = 0; // Accept as a magnitude
    int num_temps = 0, num_th_cyc = 0, ncycl_m = 0, nsolu = 1, num_ref = 0;
    bool nscalef = false;
    bool iswap_on = false;      // 1228
    int iswap = 0;              // 1229, enabled with 1228
    int seed = 0;               // 1029
    int seed_loaded = 0;        // the model's seed at opening
    int coefficients = 0;       // 1230
    std::vector<int> flags;     // grid 1231, one per coefficient
    bool grid_enabled = false;
};

Annealing_Form Fill_Annealing(const refine::Engine_State& st);
void Annealing_Algorithm_Changed(Annealing_Form& f, int option);
void Annealing_Swap_Changed(Annealing_Form& f, bool ticked);
void Annealing_Coefficients_Changed(Annealing_Form& f, int count);
// Row label of grid 1231.
std::string Coefficient_Row_Label(int row);
Apply_Result Apply_Annealing(const Annealing_Form& f, refine::Engine_State& st);

inline constexpr const char* Accept_Label_Percentage = "Percentage of accepted configurations for convergence:";
inline constexpr const char* Accept_Label_Step = "Lowest admissible average step for convergence:";

} // namespace orvex

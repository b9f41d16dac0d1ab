// The general and simulated-annealing forms.
#include "orvex/general_form.hpp"

#include <algorithm>
#include <cmath>

#include "orvex/general_resources.hpp"

namespace orvex {

// In a single-form job "COMM Quartz" first becomes " Quartz" and then "Quartz", so Apply_General
// can put the prefix back without doubling it. The trim comes first because the prefix is looked
// for at position 0.
General_Form Fill_General(const refine::Engine_State& st) {
    General_Form f;
    std::string title = st.Ctl.TITLE.trimmed();
    if (title.compare(0, 4, "COMM") == 0) title = title.substr(4);
    // The classic layout writes "COMM " in front: that one blank is the layout's, not the title's.
    if (st.Ctl.SINGLE_FORM && !title.empty() && title[0] == ' ') title = title.substr(1);
    f.title = title;
    // Codes without a button of their own leave cry_button at the form's initial value; code 2
    // also queues a message for the user.
    switch (st.Ctl.ICRYG) {
    case 0: f.cry_button = Rad_General_Profile; break;
    case 1: f.cry_button = Rad_General_Single_Crystal; break;
    case 3: f.cry_button = Rad_General_Annealing; break;
    case 2: f.infos.push_back("Option not available in Orvex"); break;
    default: break;
    }
    f.sa_enabled = f.cry_button == Rad_General_Annealing;
    f.opt = st.Ctl.OPT_FLAG;
    return f;
}

void General_Radio_Changed(General_Form& f, int button) {
    f.cry_button = button;
    f.sa_enabled = button == Rad_General_Annealing;
}

Apply_Result Apply_General(const General_Form& f, refine::Engine_State& st) {
    // The prefix "COMM " takes 5 of the 150 characters, which leaves 145. The check comes before
    // the first write, so a refused form leaves the state unchanged.
    const std::size_t room = st.Ctl.SINGLE_FORM ? 145 : 150;
    if (f.title.size() > room)
        return Apply_Result::refuse("The title is longer than " + std::to_string(room) + " characters");
    st.Ctl.TITLE = st.Ctl.SINGLE_FORM ? "COMM " + f.title : f.title;
    // A button that is none of these three leaves ICRYG as it was.
    if (f.cry_button == Rad_General_Profile) st.Ctl.ICRYG = 0;
    if (f.cry_button == Rad_General_Single_Crystal) st.Ctl.ICRYG = 1;
    if (f.cry_button == Rad_General_Annealing) st.Ctl.ICRYG = 3;
    st.Ctl.OPT_FLAG = f.opt;
    return {};
}

// NAlgor 0, 1 and 2 become options 2, 3 and 1, and Apply_Annealing maps them back; the two
// mappings must change together.
Annealing_Form Fill_Annealing(const refine::Engine_State& st) {
    const auto& R = st.Rec;
    Annealing_Form f;
    f.accept_label = Accept_Label_Percentage;
    if (R.NAlgor == 0 || R.NAlgor == 1) {
        f.algorithm_option = R.NAlgor == 0 ? 2 : 3;
        f.accept_label = Accept_Label_Step;
    } else if (R.NAlgor == 2) {
        f.algorithm_option = 1;
    }
    f.initial_option = R.InitConf == 1 ? 1 : 2;
    f.iswap_on = R.ISwap != 0;
    f.iswap = R.ISwap;
    f.nsolu = R.Nsolu;
    f.num_ref = R.Num_Ref;
    f.nscalef = R.Nscalef != 0;
    f.t_ini = R.T_ini;
    f.anneal = R.Anneal;
    f.accept = std::fabs(R.Accept);
    f.num_temps = R.NumTemps;
    f.ncycl_m = R.NCyclM;
    f.num_th_cyc = R.NumThCyc;
    f.seed_loaded = R.Seed_Random[0];
    f.seed = R.Seed_Random[0] > 0 ? R.Seed_Random[0] : 0;
    f.coefficients = R.N_REIM_SWITCH;
    f.flags.assign(R.REIM_SWITCH.begin(), R.REIM_SWITCH.end());
    // The flags are padded with 0 so that the grid has one for each coefficient; surplus stored
    // flags are kept.
    if (f.coefficients > 0) f.flags.resize(std::max<std::size_t>(f.flags.size(), std::size_t(f.coefficients)), 0);
    f.grid_enabled = f.coefficients != 0;
    return f;
}

void Annealing_Algorithm_Changed(Annealing_Form& f, int option) {
    f.algorithm_option = option;
    f.accept_label = option == 1 ? Accept_Label_Percentage : Accept_Label_Step;
}

void Annealing_Swap_Changed(Annealing_Form& f, bool ticked) { f.iswap_on = ticked; }

// The flag list grows but does not shrink, so lowering the count and raising it again brings the
// earlier flags back.
void Annealing_Coefficients_Changed(Annealing_Form& f, int count) {
    f.coefficients = std::clamp(count, 0, 50);
    f.grid_enabled = f.coefficients != 0;
    if (static_cast<int>(f.flags.size()) < f.coefficients) f.flags.resize(std::size_t(f.coefficients), 0);
}

std::string Coefficient_Row_Label(int row) { return "Coefficient #" + std::to_string(row); }

Apply_Result Apply_Annealing(const Annealing_Form& f, refine::Engine_State& st) {
    auto& R = st.Rec;
    const int room = static_cast<int>(R.REIM_SWITCH.size());
    // The page accepts up to 50 coefficients, but the engine's array sets the real limit, so it is
    // checked here before anything is written.
    if (f.coefficients > room)
        return Apply_Result::refuse("At most " + std::to_string(room) +
                                    " coefficients can be switched between real and imaginary");
    R.NAlgor = f.algorithm_option == 1 ? 2 : (f.algorithm_option == 2 ? 0 : 1);
    R.InitConf = f.initial_option == 1 ? 1 : 0;
    // Zero doubles as "off": an unticked box stores 0 whatever number the form still holds.
    R.ISwap = f.iswap_on ? f.iswap : 0;
    R.Num_Ref = f.num_ref;
    R.Nscalef = f.nscalef ? 1 : 0;
    R.Nsolu = f.nsolu;
    R.T_ini = f.t_ini;
    R.Anneal = f.anneal;
    R.NumTemps = f.num_temps;
    R.NCyclM = f.ncycl_m;
    R.Accept = std::fabs(f.accept);
    R.NumThCyc = f.num_th_cyc;
    // fill gives every element the same number, so a seed equal to the loaded one must leave the
    // array alone or differing elements would be lost.
    if (f.seed != f.seed_loaded) R.Seed_Random.fill(f.seed);
    R.N_REIM_SWITCH = f.coefficients;
    // Flags are normalised to 0 or 1, and array entries beyond the count keep their old values.
    for (int k = 0; k < f.coefficients; ++k)
        R.REIM_SWITCH[std::size_t(k)] = k < static_cast<int>(f.flags.size()) && f.flags[std::size_t(k)] != 0 ? 1 : 0;
    return {};
}

} // namespace orvex

// The simple-calculation template (dialog 213): radiation and instrument choices that turn a fresh or
// imported one-phase model into a runnable pattern calculation, and the display of the model's cell,
// space group and atoms. The structure pages are for display only.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "orvex/form_result.hpp"
#include "orvex/job_files.hpp"

namespace orvex {

struct Template_Form {
    int radiation = 1;  // 1377 Xray, 1379 Neutron, 1384 T.O.F.: values 1, 2, 3
    int instrument = 1; // 1245 "Default values", 1450 "IRF File": values 1, 2
    std::string irf_file; // field 1370
    bool keep_model = false;
    // Page 252.
    std::array<std::string, 6> cell; // grid 1372
    std::string symbol;              // field 1373
    bool magnetic = false;           // check box 1375
    int operators = 0;               // spinner 1390, 0 to 300
    // Page 259: one row per atom of phase 1 (Name, Type, X, Y, Z, B, Occ).
    std::vector<std::array<std::string, 7>> atoms;

    bool irf_enabled() const { return instrument == 2; } // 1370 and 1105
    bool operators_enabled() const { return magnetic; }  // 1390
    int operator_rows() const { return magnetic && operators > 0 ? operators : 0; } // grid 1376
    bool moments_enabled() const { return magnetic; } // grid 1395
};

// The resolution-file filter of Browse.
inline constexpr const char* Template_Irf_Filter = "Name of Intrumental Resolution File|*.irf|";
inline constexpr const char* Template_Irf_Blank_Message = "Instrumental Resolution File is neccesary...";

// Opening; with an import kind the model is kept and shown.
Template_Form Open_Template(const refine::Engine_State& st, bool keep_model);
// Pages 252 and 259 from phase 1 of the model (after an import button too, which keeps the model).
void Show_Template_Structure(Template_Form& f, const refine::Engine_State& st);

// OK: checks first (a blank or unreadable resolution file keeps the dialog open and changes nothing),
// then, without keep_model, a fresh one-phase one-pattern model that keeps the title and Aut; then the
// job kind, the resolution file, Ls2 4 and Prf 3 of pattern 1.
Apply_Result Apply_Template(const Template_Form& f, Editor_Session& s);

} // namespace orvex

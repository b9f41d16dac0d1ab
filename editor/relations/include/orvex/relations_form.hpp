// The relations dialog (139): range limits, linear restraints and, per phase, the soft distance, angle
// and moment constraints, as a form. The phase spinner switches the phase pages; every phase's edits
// stay in the form and OK checks all pages before it stores any.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "orvex/form_result.hpp"
#include "refine/state/engine_state.hpp"

namespace orvex {

// The options of the operator columns (1 blank, 2 and 27 headings) and the code rules.
extern const std::array<const char*, 39> Operator_Options;
int Operator_Option(int code); // 0 for a code without option
int Operator_Code(int option); // 0 for a blank or heading option

inline constexpr int Max_Linear_Restraints = 30;
inline constexpr int Max_Soft_Constraints = 500;

struct Limit_Row {
    std::string variable; // a name of the choice list, "" blank
    float low = 0, high = 0, step = 0; // the step as the line is written
    bool bp = false;
    int bound = 0; // the line's bound condition (BP ticked: 1)
    // A line of the file naming a parameter number the choice list has no entry for: kept as it is
    // (number and name) until another parameter is chosen for the row.
    int kept = 0;
    std::string kept_name;
};

struct Linear_Row {
    std::string name;
    int terms = 0;
    float value = 0, sigma = 0;
    std::array<float, 10> coef{};
    std::array<std::string, 10> variable{};
};
struct Distance_Row {
    std::string atom1, atom2;
    int option = 0;
    bool c = false;
    std::string translation; // three reals, blank for 0 0 0
    float distance = 0, sigma = 0;
};
struct Angle_Row {
    std::string atom1, atom2, atom3;
    int option2 = 0, option3 = 0;
    bool c2 = false, c3 = false;
    std::string translation2, translation3;
    float angle = 0, sigma = 0;
};
struct Moment_Row {
    std::string atom;
    float moment = 0, sigma = 0;
};
struct Phase_Relations {
    std::string name;
    bool angles = true, moments = false; // pages 311 and 312 available (by |Jbt|)
    std::vector<Distance_Row> distances;
    std::vector<Angle_Row> angle_rows;
    std::vector<Moment_Row> moment_rows;
};

struct Relations_Form {
    std::vector<std::string> choices; // entry 1 blank, then the four groups' names
    std::vector<Limit_Row> limits;
    std::vector<Linear_Row> linear;
    std::vector<Phase_Relations> phases;
    int phase = 1;        // spinner 1507
    int max_limits = 0;   // rows the model holds
};

// The note of the range-limits page on its kept rows ("" when it has none).
std::string Kept_Limits_Note(const Relations_Form& f);

// Names the refined parameters first (NAMPAR), as the limit rows show them by name.
Relations_Form Fill_Relations(refine::Engine_State& st);
// A count spinner changed: rows added blank (Variable on the blank entry) or dropped.
void Relations_Count_Changed(Relations_Form& f, int spinner, int count);
// OK: every page checked first (the page and the row named in the message); then everything stored.
Apply_Result Apply_Relations(const Relations_Form& f, refine::Engine_State& st);

} // namespace orvex

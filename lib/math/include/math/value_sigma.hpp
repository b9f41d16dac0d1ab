// The one digit rule of a value with its standard uncertainty, for every file the suite writes: the value
// takes the decimals that show the su as 2 or more units of its last one (1 or 2 digits: 0.0207(3),
// 1.2345(12), 1.90(2)). A layout only says where the text goes:
//   Text     the v(s) text alone, "1.2345(12)";
//   Field    a value(su) field of fixed columns, the value right-aligned in width and the su digits in
//            su_width between parentheses ("    1.90(   2)"), a decimal less while the value would
//            pass its width and the su still shows (0.0125(1) in 6 columns); a fixed value (su 0) keeps
//            the column's decimals and shows "(   0)";
//   Columns  value and su in two fields Fw.d (".sum" cell and profile lines, the restraint file): the
//            column's decimals, those of the rule when the su would show as 0 there, each field wider by
//            the decimals added (a su is never shown as 0); the su field in parentheses where the layout
//            says so (.sum moment lines).
// A su that is not usable (below 1e-7, not finite, 1e18 or more) shows the value alone in Text.
// Error state: none.
#pragma once

#include <string>

namespace TSML_Text_Tools {

struct Su_Layout {
    enum class Kind { Text, Field, Columns };
    Kind kind = Kind::Text;
    int width = 0, decimals = 0, su_width = 0;
    float su_units = 2.0f;
    bool su_in_parentheses = false; // Columns: "   1.234( 0.012)"

    static Su_Layout field(int width, int decimals, int su_width) { return {Kind::Field, width, decimals, su_width}; }
    static Su_Layout columns(int width, int decimals, int su_width) { return {Kind::Columns, width, decimals, su_width}; }
    static Su_Layout columns_in_parentheses(int width, int decimals, int su_width) {
        return {Kind::Columns, width, decimals, su_width, 2.0f, true};
    }
    // The Text of a file whose su another program propagates: two digits of su.
    static Su_Layout carried() { return {Kind::Text, 0, 0, 0, 10.0f}; }
};

// The fewest decimals that show sigma as `units` or more units of the last one (a sigma within single
// precision's rounding of them counts as them; at most 30); 0 for a sigma that is not positive and finite. Columns of many values take
// their decimals from their smallest su by it: a profile file's (100 units), scalora's intensities
// (1000), a rewritten control file's values (10).
int Su_Decimals(float sigma, float units);

// The decimals of a value whose uncertainty is sigma (the rule above: 2 units, or the layout's su_units,
// the su scaled in single precision as every v(s) text has been); 0 for a sigma of that many or more, or
// one that is not usable.
int Sigma_Decimals(float sigma, float su_units = 2.0f);

// The decimals a layout gives value and sigma (Text and Field: Sigma_Decimals when the su is usable);
// a caller writing Columns through its own format widens both fields by the decimals beyond its own.
int Layout_Decimals(float value, float sigma, const Su_Layout& layout);

// The text of value and sigma in the layout, appended to out (Text: without blanks around it).
void Append_Value_Sigma(std::string& out, float value, float sigma, const Su_Layout& layout = {});
std::string Value_Sigma(float value, float sigma, const Su_Layout& layout = {});

// The Text form (or the layout's, of Kind Text) with a blank before it unless it starts with '-', into
// text kept at its length.
void Value_Sigma_Text(float value, float sigma, std::string& text, const Su_Layout& layout = {});

} // namespace TSML_Text_Tools

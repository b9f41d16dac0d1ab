// Instrumental parameters, background points (with the background-file import) and background
// coefficients of a pattern.
#include "orvex/pattern_pages.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "math/trigonometry.hpp"
#include "orvex/pattern_forms.hpp"
#include "refine/state/slot_names.hpp"

namespace orvex {

namespace {

// Changes just the tick and its caption; value and codeword stay as they are. The codeword is
// settled later, when an Apply function passes tick and code to Get_Refine_Check. There is no test
// for an empty value here, so callers that loop over typed fields test it first.
void set_state(Field_Row& r, bool refine) {
    r.ticked = refine;
    r.state = refine ? "refin" : "fixed";
}

// Pattern 3 gives "Pattern 3 " and pattern 12 gives "Pattern 12", so both captions have the same
// length.
std::string pattern_caption(int p) {
    // The number in one character padded with one blank.
    return "Pattern " + std::to_string(p) + (p < 10 ? " " : "");
}

// G and M return references into the engine state, so assigning to the result writes the model. A
// parameter and its multiplier share the same slot k, which is why the callers below always write
// them as a pair.
float& G(refine::Engine_State& st, int k, int p) { return st.Pat.Glb_Par(k, p); }
float& M(refine::Engine_State& st, int k, int p) { return st.Pat.Glb_Mult(k, p); }

} // namespace

// Decides what the fourth upper row means: the wavelength if true, the bank angle if false.
// Fill_Instrument and Apply_Instrument both ask here, so a row is written back to the place it was
// read from.
bool Instrument_Has_Wavelength(const Instrument_Form& f) { return f.uni == 0 || f.uni == 3; }

// Reads the state without changing it. The form keeps its own copy of pattern and uni, and
// Apply_Instrument relies on those copies rather than reading Uni again.
Instrument_Form Fill_Instrument(const refine::Engine_State& st, int p) {
    Instrument_Form f;
    const auto& P = st.Pat;
    f.pattern = p;
    f.uni = P.Uni(p);
    f.title = "Instrumental Parameters Refinement: " + pattern_caption(p);
    f.captions = {"Zero", "Displacement", "Transparency", "Wavelength"};
    f.format = "(f10.4)";
    // Constant-wavelength data over 2theta or over Q (Uni 3) carry the wavelength in the fourth pair.
    const bool cw = Instrument_Has_Wavelength(f);
    f.help_page = cw ? "dialog_refpatinstrum.htm" : "dialog_refpatinstrum2.htm";
    const std::string deg = "2Theta(\u00BA)";
    if (cw) {
        f.group_text = f.uni == 0 ? "2_Theta" : "Q (1/Angstrom)";
        f.format = "(f11.6)";
    } else if (f.uni == 1 && P.Npr_Patt(p) == 10) {
        // This flag makes the five lower rows exist for the rest of the page's life: they are
        // filled below, and the refine-all and apply functions skip them when it is false.
        f.thermal = true;
        f.height = 140;
        f.group_text = Thermal_Tof_Text;
        f.captions = {"Zero-epithermal", "Dtt1-epithermal", "Dtt2 (not used)", deg};
        f.bank_box_read_only = true;
    } else if (f.uni == 1) {
        f.group_text = "T.O.F. (TOF vs D_Spacing -> quadratic)";
        f.captions = {"Zero", "Dtt1", "Dtt2", deg};
        f.bank_box_read_only = true;
    } else {
        // Takes whatever Uni value is left after 0, 1 and 3.
        f.group_text = "Energy";
        f.captions = {"Zero", "Energy Pos.1", "Energy Pos.2", deg};
        f.bank_box_read_only = true;
    }
    // The three slots following Glb::Zero are read for each kind of data. Only their captions
    // change with the branch chosen above, so the slots must stay consecutive.
    for (int k = 0; k < 3; ++k)
        f.upper[std::size_t(k)] =
            Field_Row_Of(st, P.Glb_Par(refine::Glb::Zero + k, p), P.Glb_Mult(refine::Glb::Zero + k, p));
    // The bank angle is passed with multiplier 0 because it has no codeword of its own.
    if (cw)
        f.upper[3] = Field_Row_Of(st, P.Glb_Par(refine::Glb::Lambda, p), P.Glb_Mult(refine::Glb::Lambda, p));
    else f.upper[3] = Field_Row_Of(st, P.Bank_2Theta(p), 0.0f);
    // Five consecutive slots starting at Glb::Zerot, in the same order in which Apply_Instrument
    // writes them.
    if (f.thermal)
        for (int k = 0; k < 5; ++k)
            f.lower[std::size_t(k)] =
                Field_Row_Of(st, P.Glb_Par(refine::Glb::Zerot + k, p), P.Glb_Mult(refine::Glb::Zerot + k, p));
    return f;
}

// Rows whose value is empty are left alone, so a field the user has cleared does not get a
// refinement mark. Nothing reaches the engine state until Apply_Instrument runs.
void Instrument_Refine_All(Instrument_Form& f, bool refine) {
    for (auto& c : f.upper)
        if (c.value) set_state(c, refine);
    if (f.thermal)
        for (auto& c : f.lower)
            if (c.value) set_state(c, refine);
}

// All rows are checked before the first write, so a refusal leaves the engine state exactly as it
// was. The checks also make the later dereferences of value valid.
Apply_Result Apply_Instrument(const Instrument_Form& f, refine::Engine_State& st) {
    for (const auto& c : f.upper)
        if (!c.value) return Apply_Result::refuse(Undefined_Fields_Message);
    if (f.thermal)
        for (const auto& c : f.lower)
            if (!c.value) return Apply_Result::refuse(Undefined_Fields_Message);
    // The target is the pattern the form was filled for, not the one currently selected elsewhere.
    const int p = f.pattern;
    for (int k = 0; k < 3; ++k) {
        const auto& c = f.upper[std::size_t(k)];
        G(st, refine::Glb::Zero + k, p) = *c.value;
        // The multiplier is derived from both the tick and the code the row carried, so the
        // earlier codeword takes part in the result.
        M(st, refine::Glb::Zero + k, p) = Get_Refine_Check(c.ticked, c.code);
    }
    const auto& last = f.upper[3];
    // Must match the choice made in Fill_Instrument; otherwise an angle would be stored as a
    // wavelength or the reverse.
    if (Instrument_Has_Wavelength(f)) {
        G(st, refine::Glb::Lambda, p) = *last.value;
        M(st, refine::Glb::Lambda, p) = Get_Refine_Check(last.ticked, last.code);
    } else {
        // The bank angle has no codeword; the slot holds 2 sin(theta), as the reader leaves it.
        st.Pat.Bank_2Theta(p) = *last.value;
        // The field holds 2theta, hence the halving before the sine. For 90 degrees this stores 2
        // sin(45) = 1.4142. The angle and this derived slot have to be written together, or they
        // would disagree.
        G(st, refine::Glb::Bank_Sin_Theta, p) = 2.0f * TSML_Maths::Sin_Deg(*last.value / 2.0f);
    }
    if (f.thermal)
        for (int k = 0; k < 5; ++k) {
            const auto& c = f.lower[std::size_t(k)];
            G(st, refine::Glb::Zerot + k, p) = *c.value;
            M(st, refine::Glb::Zerot + k, p) = Get_Refine_Check(c.ticked, c.code);
        }
    return {};
}

// The sign and size of nba select the page: 2 or more is a linear point list, -6 or less a spline
// point list, -2 no page, and the rest (-5, -4, -3, -1, 0, 1) are coefficient sets. Route_Button
// tests the same limits, so a change here must be repeated there.
Background_Page Background_Page_Of(int nba) {
    if (nba >= 2 || nba <= -6) return Background_Page::Points;
    if (nba == -2) return Background_Page::None;
    return Background_Page::Coefficients;
}

namespace {
// The point number i counts from 1. Above Max_Background_Points the model has no slot to read, so
// the point starts as zero position and zero height instead of indexing past the limit.
Background_Point point_from_model(const refine::Engine_State& st, int p, int i) {
    Background_Point b;
    if (i <= Max_Background_Points) {
        b.position = st.Pat.Bck_Pos(i, p);
        b.height = Field_Row_Of(st, st.Pat.Glb_Par(refine::Glb::Background_Base + i, p),
                                st.Pat.Glb_Mult(refine::Glb::Background_Base + i, p));
    } else {
        b.position = 0.0f;
        b.height = Field_Row_Of(st, 0.0f, 0.0f);
    }
    return b;
}

// Depends on linear and pattern, so it has to be called again whenever one of them changes.
void points_title(Background_Points_Form& f) {
    f.title = (f.linear ? "Linear interpolation between a set of Background Points: "
                        : "Interpolation by Cubic splines between a set of Background Points: ") +
              Pattern_Text(f.pattern);
}
} // namespace


// The sign of nba gives the interpolation and its size the number of points: -8 opens as a spline
// with 8 points. Pattern and linear must be set before the two calls below, which read them from
// the form.
Background_Points_Form Fill_Background_Points(const refine::Engine_State& st, int p) {
    Background_Points_Form f;
    f.pattern = p;
    const int nba = st.Pat.Nba(p);
    f.linear = nba > 0;
    points_title(f);
    Background_Count_Changed(f, st, std::min(std::abs(nba), Max_Background_Points));
    return f;
}

// Shrinking drops rows from the end; growing appends rows read from the model, while the rows that
// remain keep their edits. Going from 5 to 3 and back to 5 therefore reloads points 4 and 5 from
// the model. Negative counts become 0. A count of 1200 is stored as such, but only 1000 rows are
// built.
void Background_Count_Changed(Background_Points_Form& f, const refine::Engine_State& st, int count) {
    f.count = std::max(count, 0);
    const int keep = static_cast<int>(f.rows.size());
    // Rows beyond the model's limit are kept in the page only; OK refuses them.
    const int shown = std::min(f.count, 1000);
    if (shown < keep) f.rows.resize(std::size_t(shown));
    for (int i = keep + 1; i <= shown; ++i) f.rows.push_back(point_from_model(st, f.pattern, i));
}

// Returns an empty string on success. On refusal the message comes back and the form is unchanged,
// so the caller can restore its radio button. The rows are not touched when the interpolation
// changes.
std::string Background_Interpolation_Chosen(Background_Points_Form& f, bool linear) {
    if (linear && f.count < 2) return "You need 2 points as minimum";
    if (!linear && f.count < Min_Spline_Points) return "You need 6 points as minimum";
    f.linear = linear;
    points_title(f);
    return {};
}

// Does nothing for splines, whose multipliers Apply_Background_Points writes from the stored code
// without looking at the tick.
void Background_Refine_All(Background_Points_Form& f, bool refine) {
    if (!f.linear) return;
    for (auto& r : f.rows)
        if (r.height.value) set_state(r.height, refine);
}

Apply_Result Apply_Background_Points(const Background_Points_Form& f, refine::Engine_State& st) {
    // This limit comes first because the count is used below as a slot offset in the model.
    if (f.count > Max_Background_Points)
        return Apply_Result::refuse("At most " + std::to_string(Max_Background_Points) + " background points");
    if (f.linear && f.count < 2) return Apply_Result::refuse("You need 2 points as minimum");
    if (!f.linear && f.count < Min_Spline_Points) return Apply_Result::refuse("You need 6 points as minimum");
    // Guards the indexing in the next loop, since the count can be larger than the number of rows.
    if (static_cast<int>(f.rows.size()) < f.count) return Apply_Result::refuse(Undefined_Fields_Message);
    for (int i = 0; i < f.count; ++i) {
        const auto& r = f.rows[std::size_t(i)];
        if (!r.position || !r.height.value) return Apply_Result::refuse(Undefined_Fields_Message);
    }
    const int p = f.pattern;
    // The model counts points from 1 and the rows from 0. Slots above f.count are not cleared;
    // Nba, written last, says how many points are current.
    for (int i = 1; i <= f.count; ++i) {
        const auto& r = f.rows[std::size_t(i - 1)];
        st.Pat.Bck_Pos(i, p) = *r.position;
        G(st, refine::Glb::Background_Base + i, p) = *r.height.value;
        if (f.linear)
            M(st, refine::Glb::Background_Base + i, p) = Get_Refine_Check(r.height.ticked, r.height.code);
        else
            M(st, refine::Glb::Background_Base + i, p) = r.height.code;
    }
    // Eight spline points are stored as -8, which Fill_Background_Points turns back into a spline
    // of 8. The minimum counts checked above keep the result away from the small values that stand
    // for coefficient backgrounds.
    st.Pat.Nba(p) = f.linear ? f.count : -f.count;
    st.Pat.Nba_Sign(p) = f.linear ? 1 : -1;
    return {};
}

// A failed import leaves the page as it was; a good one replaces every row. The count is not
// limited here, so too many or too few points are refused later by Apply_Background_Points.
void Background_Imported(Background_Points_Form& f, const refine::Engine_State& st, const Bgr_Import& imp) {
    if (!imp.ok) return;
    f.rows.clear();
    f.count = static_cast<int>(imp.points.size());
    for (const auto& q : imp.points) {
        Background_Point b;
        b.position = q[0];
        // The second entry is the height and the third its multiplier.
        b.height = Field_Row_Of(st, q[1], q[2]);
        f.rows.push_back(b);
    }
    f.linear = !imp.three_columns;
    points_title(f);
}

namespace {
// Here first is the number of the first coefficient, counted from 1 above Background_Base. The
// labels cover six columns per row: with several rows, row 2 becomes "Coefficients 7-12".
Coefficient_Grid coefficient_grid(const refine::Engine_State& st, int p, int grid, int first, int count,
                                  const std::vector<std::string>& captions, int rows = 1) {
    Coefficient_Grid g;
    g.grid = grid;
    g.enabled = true;
    g.captions = captions;
    for (int r = 1; r <= rows; ++r)
        g.row_labels.push_back(rows == 1 ? "Coefficients" : "Coefficients " + std::to_string(6 * r - 5) + "-" +
                                                                std::to_string(6 * r));
    for (int k = 0; k < count; ++k) {
        // Entry k of params names the slot of cell k. The functions that reload or write cells
        // look up the slot this way, so both lists must stay equally long and in the same order.
        g.params.push_back(first + k);
        g.cells.push_back(Field_Row_Of(st, st.Pat.Glb_Par(refine::Glb::Background_Base + first + k, p),
                                       st.Pat.Glb_Mult(refine::Glb::Background_Base + first + k, p)));
    }
    return g;
}
// Builds six headings: stem "d_" from 6 gives d_6 to d_11.
std::vector<std::string> names(const char* stem, int from) {
    std::vector<std::string> v;
    for (int k = 0; k < 6; ++k) v.push_back(std::string(stem) + std::to_string(from + k));
    return v;
}
} // namespace

// For an nba value without a case the form has a title and no grids, and applying such a form
// writes nothing.
Background_Coefficients_Form Fill_Background_Coefficients(const refine::Engine_State& st, int p) {
    Background_Coefficients_Form f;
    f.pattern = p;
    f.nba = st.Pat.Nba(p);
    const std::string pt = Pattern_Text(p);
    switch (f.nba) {
    case 1: {
        f.title = "Background read from file and transformed by 4 coefficients expression: " + pt;
        f.group_1203 = " ";
        auto g = coefficient_grid(st, p, Grid_Bkc_Polynomial, 1, 4, names("a_", 0));
        // Column 5 is the first one past the four coefficients that have cells.
        g.read_only_from = 5;
        f.grids.push_back(g);
        break;
    }
    case 0:
        f.title = "6 Coefficients Polynomial Background: " + pt;
        f.group_1202 = " ";
        f.grids.push_back(coefficient_grid(st, p, Grid_Bkc_Polynomial, 1, 6, names("a_", 0)));
        break;
    case -1:
        f.title = "Debye-like (12 Coeff.) + Polynomial Function: " + pt;
        // Here the grids cover coefficients 1-6, 13-18 and 19-24. Coefficients 7-12 have no cell,
        // so applying the page leaves them untouched.
        f.grids.push_back(coefficient_grid(st, p, Grid_Bkc_Polynomial, 1, 6, names("a_", 0)));
        f.grids.push_back(coefficient_grid(st, p, Grid_Bkc_Debye_Low, 13, 6, names("d_", 0)));
        f.grids.push_back(coefficient_grid(st, p, Grid_Bkc_Debye_High, 19, 6, names("d_", 6)));
        break;
    case -3:
    case -4:
        f.title = (f.nba == -3 ? "12 Coefficients Polynomial Background: "
                               : "12 Coefficients Fourier-Cosine series background: ") + pt;
        f.group_1202 = "Background Polynomial";
        f.group_1203 = " ";
        // The same two grids as in the Debye case, but bound to coefficients 1-6 and 7-12.
        f.grids.push_back(coefficient_grid(st, p, Grid_Bkc_Debye_Low, 1, 6, names("d_", 0)));
        f.grids.push_back(coefficient_grid(st, p, Grid_Bkc_Debye_High, 7, 6, names("d_", 6)));
        break;
    case -5: {
        // The engine's Chebyshev background: 24 coefficients in four rows of six.
        f.title = "Chebyshev Polynomial Background (24 coefficients): " + pt;
        f.group_1202 = " ";
        f.group_1203 = "Chebyshev Polynomial";
        // The 24 cells form one flat list over four rows, so cell 7 is the first of the second
        // row. The six captions are shared by all rows.
        f.grids.push_back(coefficient_grid(st, p, Grid_Bkc_Polynomial, 1, 24, names("c_", 0), 4));
        break;
    }
    default: f.title = pt; break;
    }
    return f;
}

// Value and code are reloaded from the model before the tick is set, so values typed but not yet
// applied are replaced by the model's.
void Background_Coefficients_All(Background_Coefficients_Form& f, const refine::Engine_State& st, bool refine) {
    for (auto& g : f.grids)
        for (std::size_t k = 0; k < g.cells.size(); ++k) {
            g.cells[k].value = st.Pat.Glb_Par(refine::Glb::Background_Base + g.params[k], f.pattern);
            g.cells[k].code = st.Pat.Glb_Mult(refine::Glb::Background_Base + g.params[k], f.pattern);
            set_state(g.cells[k], refine);
        }
}

// Every cell in every grid must hold a value before anything is written, so a refusal changes
// nothing.
Apply_Result Apply_Background_Coefficients(const Background_Coefficients_Form& f, refine::Engine_State& st) {
    for (const auto& g : f.grids)
        for (const auto& c : g.cells)
            if (!c.value) return Apply_Result::refuse(Undefined_Fields_Message);
    for (const auto& g : f.grids)
        for (std::size_t k = 0; k < g.cells.size(); ++k) {
            G(st, refine::Glb::Background_Base + g.params[k], f.pattern) = *g.cells[k].value;
            M(st, refine::Glb::Background_Base + g.params[k], f.pattern) =
                Get_Refine_Check(g.cells[k].ticked, g.cells[k].code);
        }
    return {};
}

} // namespace orvex

// The output-options dialog's frame, general page and pattern page.
#include "orvex/output_form.hpp"

#include <algorithm>
#include <cstdlib>

#include "orvex/output_resources.hpp"

namespace orvex {

// Turns the model's output items into ticks, one column per pattern, and the ticks back into
// items. Fill_Output reads the items, Output_Box_Changed and Output_Cell_Clicked keep the choices
// consistent, with cell clicks marking their columns in touched, and Apply_Output stores the
// result. Some items serve several controls: Ipr is behind grids 1514 and 1521, Ls2 behind 1514
// and 1526, and JCIL behind two frame boxes and 1525. The order of the stores in Apply_Output
// therefore decides which choice wins.
const std::array<const char*, 6> Output_1514_Rows = {
    "Reflection list is written before starting cycle", "Corrected profile intensities are written",
    "Merged reflections list is written",               "Cal. and Obs. profile intensities are written",
    "Cal. and Obs. integrated intensities are written", "List reflec. from second wavelength is written"};
const std::array<const char*, 2> Output_1517_Rows = {"Background File", "Difference pattern File"};
const std::array<const char*, 4> Output_1518_Rows = {"CAMBRIDGE", "SHELX (hkl, ins)", "FOURIER (fou, inp)",
                                                     "MISTRALE (fou,inp)"};
const std::array<const char*, 5> Output_1519_Rows = {
    "Code, h,k,l,mult,d,2TH,FWHM, I_o, I_c, (I_o - I_c)", "h,k,l,mult,sin_TH/Lambda,2TH, FWHM,F**2,Sigm(F**2)",
    "h,k,l,mult,F_real,F_imag,2Theta,Intensity", "h,k,l,F**2,Sigma(F**2)", "h,k,l,mult,F_calc,T_hkl,d_hkl,Q_hkl"};
const std::array<const char*, 5> Output_1520_Rows = {"QUINTARO", "QUINTARO+IGOR", "QUINTARO+KALEINDAGRAPH",
                                                     "PICSURE, XVGR", "XGRACE"};
const std::array<const char*, 2> Output_1521_Rows = {"Calculate Profile for each Phase",
                                                     "Calculate Profile + Backgrounf for each Phase"};

namespace {

// The row counts from 1 and the column p from 0; the column's other rows are cleared.
template <std::size_t R> void one_choice(std::array<Pattern_Ticks, R>& g, int row, int p) {
    for (std::size_t r = 0; r < R; ++r) g[r][std::size_t(p)] = int(r) + 1 == row;
}

// The row ticked alone in a column; 0 for none or several.
template <std::size_t R> int single_row(const std::array<Pattern_Ticks, R>& g, int p) {
    int row = 0;
    for (std::size_t r = 0; r < R; ++r)
        if (g[r][std::size_t(p)]) {
            if (row != 0) return 0;
            row = int(r) + 1;
        }
    return row;
}

std::string trim_right(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

} // namespace

// Grid 1514 gives 0 and grid 1526 gives 12, which matches the 13 entries of touched.
int Output_Grid_Index(int grid) {
    return grid >= Grid_Out_Out && grid <= Grid_Out_Plot ? grid - Grid_Out_Out : -1;
}

Output_Form Fill_Output(const refine::Engine_State& st) {
    Output_Form f;
    const auto& C = st.Ctl;
    const auto& P = st.Pat;
    f.patterns = std::clamp(C.Num_Patterns, 0, Output_Max_Patterns);
    // Pcr 1 overwrites, 2 writes a new file; another value (0) has no entry, and OK keeps it.
    f.pcr_item = C.NXT == 1 ? 1 : C.NXT == 2 ? 2 : 0;
    f.classic_enabled = C.Num_Patterns <= 1;
    f.classic = f.classic_enabled && C.SINGLE_FORM;
    // JCIL holds one choice for the whole job: below 0 is box 1020, 1 is box 1019 and 2 is grid
    // 1525.
    f.rpa_cif = C.JCIL < 0;
    f.rpa_summary = C.JCIL == 1;
    f.sym = C.JSY > 0;
    f.tab315 = std::abs(C.JCIL) != 1;
    f.sho = C.ISHOR > 0;
    // MAT 0, 1 and 2 are items 1, 2 and 3; another value leaves item 0, which Apply_Output does
    // not store.
    if (C.MAT >= 0 && C.MAT <= 2) f.mat_item = C.MAT + 1;
    for (int p = 1; p <= f.patterns; ++p) {
        const std::size_t k = std::size_t(p - 1);
        f.g1514[0][k] = P.Ls1(p) == 1;
        f.g1514[1][k] = P.Ls2(p) == 1;
        f.g1514[2][k] = P.Ls3(p) == 1;
        f.g1514[3][k] = P.Ipr(p) == 1;
        f.g1514[4][k] = P.Ioc(p) == 1 || P.Ioc(p) == 2;
        f.g1514[5][k] = P.Ioc(p) == 2;
        f.g1515_enabled[k] = std::abs(P.Job(p)) >= 2;
        // IDUM is one value for the job, so all enabled patterns show the same tick.
        f.g1515[k] = f.g1515_enabled[k] && C.IDUM == 1;
        f.g1516[k] = P.Ana(p) != 0;
        // Ppl 2 and 3 are rows 1 and 2; Ppl 1 has no row and leaves the column blank.
        if (P.Ppl(p) == 2 || P.Ppl(p) == 3) one_choice(f.g1517, P.Ppl(p) - 1, p - 1);
        if (P.Fou(p) >= 1 && P.Fou(p) <= 4) one_choice(f.g1518, P.Fou(p), p - 1);
        // The sign is not shown: -3 ticks row 3 just as 3 does, and the model keeps it as long as
        // the column is not touched.
        const int hkl = std::abs(P.Hkl(p));
        if (hkl >= 1 && hkl <= 5) one_choice(f.g1519, hkl, p - 1);
        // Row 1 has one label for the whole grid, so a single such pattern changes it for every
        // column.
        if (hkl == 1 && std::abs(P.Job(p)) > 1) f.label_1519_row1 = Output_1519_Row1_Calculation;
        const int prf = P.Prf(p) == -3 ? 1 : P.Prf(p);
        if (prf >= 1 && prf <= 5) one_choice(f.g1520, prf, p - 1);
        if (P.Ipr(p) == 2 || P.Ipr(p) == 3) one_choice(f.g1521, P.Ipr(p) - 1, p - 1);
        f.g1525[k] = C.JCIL == 2;
        f.g1526[k] = P.Ls2(p) == 4;
        f.limits[k] = {P.Plot_Th1(p), P.Plot_Th2(p)};
    }
    return f;
}

void Output_Box_Changed(Output_Form& f, int box, bool ticked) {
    switch (box) {
    case Chk_Out_Rpa:
        f.rpa_summary = ticked;
        if (ticked) f.rpa_cif = false;
        break;
    case Chk_Out_Cif:
        f.rpa_cif = ticked;
        if (ticked) f.rpa_summary = false;
        break;
    case Chk_Out_Sym: f.sym = ticked; break;
    case Chk_Out_Classic:
        if (f.classic_enabled) f.classic = ticked;
        break;
    default: return;
    }
    f.tab315 = !(f.rpa_summary || f.rpa_cif);
}

void Output_Cell_Clicked(Output_Form& f, int grid, int row, int pattern, bool ticked) {
    const int gi = Output_Grid_Index(grid);
    if (gi < 0 || pattern < 1 || pattern > f.patterns) return;
    const std::size_t k = std::size_t(pattern - 1);
    // Serves the grids with one choice per pattern: a tick clears the other rows, and an untick
    // may leave none. A row outside the grid returns false, so the column is not marked as
    // touched.
    auto set = [&](auto& g, int rows) {
        if (row < 1 || row > rows) return false;
        if (ticked) one_choice(g, row, pattern - 1);
        else g[std::size_t(row - 1)][k] = false;
        return true;
    };
    bool changed = true;
    switch (grid) {
    case Grid_Out_Out:
        if (row < 1 || row > 6) return;
        f.g1514[std::size_t(row - 1)][k] = ticked;
        // Rows 5 and 6 show one item, Ioc, whose value 2 ticks both, so row 6 cannot stay ticked
        // without row 5.
        if (row == 5 && !ticked) f.g1514[5][k] = false;
        if (row == 6 && ticked) f.g1514[4][k] = true;
        break;
    case Grid_Out_Sim:
        if (!f.g1515_enabled[k]) return;
        f.g1515[k] = ticked;
        break;
    case Grid_Out_Sum: f.g1516[k] = ticked; break;
    case Grid_Out_Bac: changed = set(f.g1517, 2); break;
    case Grid_Out_Fou: changed = set(f.g1518, 4); break;
    case Grid_Out_Hkl: changed = set(f.g1519, 5); break;
    case Grid_Out_Prf: changed = set(f.g1520, 5); break;
    case Grid_Out_Sub: changed = set(f.g1521, 2); break;
    case Grid_Out_Sav:
        // One list of reflections for the job: every pattern row follows.
        for (int p = 0; p < f.patterns; ++p) {
            f.g1525[std::size_t(p)] = ticked;
            f.touched[std::size_t(gi)][std::size_t(p)] = true;
        }
        return;
    case Grid_Out_Plot: f.g1526[k] = ticked; break;
    default: return;
    }
    if (changed) f.touched[std::size_t(gi)][k] = true;
}

Apply_Result Apply_Output(const Output_Form& f, refine::Engine_State& st) {
    auto& C = st.Ctl;
    auto& P = st.Pat;
    auto touched = [&](int grid, int p) { return f.touched[std::size_t(Output_Grid_Index(grid))][std::size_t(p - 1)]; };
    // Starts from no choice; grid 1525 may set 2 below, and the frame's boxes at the end overwrite
    // that with 1 or -1.
    C.JCIL = 0;
    // General page.
    C.ISHOR = f.sho ? 1 : 0;
    if (f.mat_item >= 1) C.MAT = f.mat_item - 1;
    bool any_sim = false;
    for (int p = 1; p <= f.patterns; ++p) {
        const std::size_t k = std::size_t(p - 1);
        if (touched(Grid_Out_Out, p)) {
            P.Ls1(p) = f.g1514[0][k] ? 1 : 0;
            P.Ls2(p) = f.g1514[1][k] ? 1 : 0;
            P.Ls3(p) = f.g1514[2][k] ? 1 : 0;
            P.Ipr(p) = f.g1514[3][k] ? 1 : 0;
            P.Ioc(p) = f.g1514[5][k] ? 2 : f.g1514[4][k] ? 1 : 0;
        }
        any_sim = any_sim || (f.g1515_enabled[k] && f.g1515[k]);
        if (touched(Grid_Out_Sum, p)) P.Ana(p) = f.g1516[k] ? 1 : 0;
    }
    if (any_sim) C.IDUM = 1;
    // Pattern page.
    bool any_list = false;
    for (int p = 1; p <= f.patterns; ++p) {
        const std::size_t k = std::size_t(p - 1);
        if (touched(Grid_Out_Bac, p)) {
            const int r = single_row(f.g1517, p - 1);
            // Reverses the shift in Fill_Output: row 1 stores 2, row 2 stores 3 and a blank column
            // stores 0.
            P.Ppl(p) = r == 0 ? 0 : r + 1;
        }
        if (touched(Grid_Out_Fou, p)) P.Fou(p) = single_row(f.g1518, p - 1);
        if (touched(Grid_Out_Hkl, p)) P.Hkl(p) = single_row(f.g1519, p - 1);
        if (touched(Grid_Out_Prf, p)) P.Prf(p) = single_row(f.g1520, p - 1);
        // Comes after the general page, so a choice here wins over row 4 of grid 1514: with that
        // row and row 2 here newly ticked, Ipr is first 1 and then 3. A blank column writes
        // nothing.
        if (touched(Grid_Out_Sub, p)) {
            const int r = single_row(f.g1521, p - 1);
            if (r != 0) P.Ipr(p) = r + 1;
        }
        any_list = any_list || f.g1525[k];
    }
    if (any_list) {
        C.JCIL = 2;
        // The list is one for the job, so the limits of all patterns are stored with it.
        for (int p = 1; p <= f.patterns; ++p) {
            P.Plot_Th1(p) = f.limits[std::size_t(p - 1)][0];
            P.Plot_Th2(p) = f.limits[std::size_t(p - 1)][1];
        }
    }
    for (int p = 1; p <= f.patterns; ++p) {
        const std::size_t k = std::size_t(p - 1);
        // A tick the user made sets Ls2 to 4 over what grid 1514 stored. An untouched tick counts
        // only while Ls2 is still 4, so a change in 1514 that has just rewritten Ls2 stands.
        if (f.g1526[k] && (touched(Grid_Out_Plot, p) || P.Ls2(p) == 4)) {
            P.Ls2(p) = 4;
            P.Plot_Th1(p) = f.limits[k][0];
            P.Plot_Th2(p) = f.limits[k][1];
        } else if (touched(Grid_Out_Plot, p) && P.Ls2(p) == 4) {
            // Only a 4 is cleared, so a 0 or 1 just stored from row 2 of grid 1514 survives.
            P.Ls2(p) = 0;
        }
    }
    // Frame.
    if (f.pcr_item == 1 || f.pcr_item == 2) C.NXT = f.pcr_item;
    std::string title = trim_right(C.TITLE.str());
    // COMM counts only as a whole word: COMM alone or COMM abc, but not COMMENT.
    const bool leading_comm = title.rfind("COMM", 0) == 0 && (title.size() == 4 || title[4] == ' ');
    if (f.classic_enabled) {
        if (f.classic) {
            C.SINGLE_FORM = true;
            // The prefix adds 5 characters before the cut at 150, so a title of 148 characters
            // loses its last 3.
            if (!leading_comm) title = ("COMM " + title).substr(0, 150);
        } else {
            C.SINGLE_FORM = false;
            // COMM abc becomes abc. COMM alone is shorter than the 5 characters dropped, where
            // substr would throw, so it becomes empty.
            if (leading_comm) title = title.size() > 5 ? title.substr(5) : std::string();
        }
        C.TITLE = title;
    } else {
        C.SINGLE_FORM = false;
    }
    if (f.rpa_summary) C.JCIL = 1;
    if (f.rpa_cif) C.JCIL = -1;
    C.JSY = f.sym ? 1 : 0;
    return {};
}

} // namespace orvex

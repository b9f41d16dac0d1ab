// The symmetry dialog: pages from the symbol or from the phase's symmetry lines, and the lines rebuilt
// whole on OK.
#include "orvex/symmetry_form.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/number_fields.hpp"
#include "math/text_basics.hpp"
#include "refine/controlfile/pcr_io.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/magnetic_op_texts.hpp"
#include "symmetry/operator_texts.hpp"
#include "symmetry/reference_tables.hpp"
#include "symmetry/point_groups.hpp"
#include "symmetry/symmetry_error.hpp"

namespace orvex {

namespace {

// The library's group of a symbol; false with the library's message.
bool build_group(const std::string& symbol, TSML_Symmetry::SpaceGroup_Type& g, std::string& message) {
    TSML_Symmetry::Set_SpaceGroup(symbol, g);
    // Either sign of failure counts: the raised error flag, or a group that came back without
    // operators. A fallback text is made when the library gives none, so a refusal has something
    // to show.
    if (TSML_Symmetry::Err_Symmetry.Err_Flag || g.Multiplicity <= 0) {
        message = Tessera::trim_both(TSML_Symmetry::Err_Symmetry.message());
        if (message.empty()) message = "The space group \"" + symbol + "\" cannot be built";
        // The error state is shared by the library's calls, so it is cleared once its text has
        // been copied; clearing it earlier would lose the message.
        TSML_Symmetry::Reset_Symmetry_Error();
        return false;
    }
    return true;
}

// Builds the page from the symbol alone. Operators and message are emptied first, so a blank or
// rejected symbol leaves an empty list and a count of 0, not the previous group's rows.
void from_symbol(Symmetry_Form& f) {
    f.operators.clear();
    f.message.clear();
    TSML_Symmetry::SpaceGroup_Type g;
    if (Tessera::trim_both(f.symbol).empty() || !build_group(Tessera::trim_both(f.symbol), g, f.message)) {
        f.nsym = 0;
        return;
    }
    f.laue_entry = Laue_Entry_Of_Library(TSML_Symmetry::Laue_Number_From_Symbol(Tessera::trim_both(g.Laue_Class.str())));
    f.centric = g.Centric_Code == 2;
    // The count shown is the full multiplicity, while the list below holds just the reduced
    // operators. The two can differ, so the count must not be used to index the list in this mode.
    f.nsym = g.Multiplicity;
    for (int k = 0; k < g.Reduced_Op_Count && k < static_cast<int>(g.Op_Texts.size()); ++k)
        f.operators.push_back(Tessera::trim_both(g.Op_Texts[std::size_t(k)].str()));
}

// Keyword and text of a symmetry line: leading blanks off, the first four characters, then what
// follows the first blank.
void split_line(const std::string& raw, std::string& key, std::string& text) {
    // Example: " symm x,y,z " gives key "SYMM" and text "x,y,z". A line without a blank gives an
    // empty text.
    const std::string l = Tessera::trim_both(raw);
    key = TSML_Text_Tools::Upper_Case(l.substr(0, 4));
    const std::size_t b = l.find(' ');
    text = b == std::string::npos ? std::string() : Tessera::trim_both(l.substr(b + 1));
}

Matrix_Row matrix_row(const std::string& text) {
    Matrix_Row r;
    // The matrix text has commas of its own, so the split is at the last one: "u,v,w,0.25" gives
    // "u,v,w" and 0.25.
    const std::size_t c = text.rfind(',');
    if (c == std::string::npos) {
        r.text = text;
        return r;
    }
    r.text = Tessera::trim_both(text.substr(0, c));
    const std::string v = Tessera::trim_both(text.substr(c + 1));
    // If the last part is not a number the value stays unset, and user_lines later refuses the row
    // instead of writing a made-up zero.
    if (float x = 0.0f; TSML_Text_Tools::Read_Number_Field(v, x)) {
        r.value = x;
        r.value_text = v;
    }
    return r;
}

// Reads the user modes from the stored phase. What the counts mean depends on the mode, and counts
// that do not belong to it are set to 0, so Symmetry_Counts_Changed trims their lists to nothing.
void from_model(Symmetry_Form& f, const refine::Engine_State& st) {
    const int q = f.phase;
    const auto& ph = st.Ph;
    f.nsym = ph.Nsym(q);
    f.centric = ph.Cen(q) == 2;
    // A stored class outside 1 to 14 becomes entry 0; Apply_Symmetry takes 0 as "keep the stored
    // class".
    f.laue_entry = ph.Laue(q) >= 1 && ph.Laue(q) <= 14 ? ph.Laue(q) : 0;
    f.magmat = f.mode == 2 ? ph.MagMat(q) : 0;
    f.depmat = f.mode == 2 && std::abs(f.jbt) == 15 ? ph.DepMat(q) : 0;
    // In mode 3 one stored number carries two facts: its size is the number of representations and
    // a negative sign marks complex basis functions. So -2 is shown as 2 with complex on.
    f.ireps = f.mode == 3 ? std::abs(ph.MagMat(q)) : 0;
    f.complex_basis = f.mode == 3 && ph.MagMat(q) < 0;
    f.nbas = f.mode == 3 ? ph.N_Bas(q) : 0;
    f.operators.clear();
    f.magnetic.clear();
    f.displacement.clear();
    f.basis.clear();
    f.indicators.clear();
    // Real and imaginary lines are gathered apart, then interleaved below, because the form wants
    // a fixed pair of rows per function even where the file has no imaginary line.
    std::vector<std::string> real, imag;
    for (int k = 1; k <= ph.N_Symm_Text(q); ++k) {
        std::string key, text;
        split_line(ph.Symm_Text(q, k).str(), key, text);
        if (key == "SYMM") f.operators.push_back(text);
        else if (key == "MSYM") f.magnetic.push_back(matrix_row(text));
        else if (key == "DSYM") f.displacement.push_back(matrix_row(text));
        else if (key == "BASR") real.push_back(text);
        else if (key == "BASI") imag.push_back(text);
    }
    // Operators given as matrix lines (Isy 1) are stored as numbers only: shown as their texts.
    if (ph.Isy(q) == 1) {
        auto matrix = [](int ref, float phase) {
            Matrix_Row r;
            r.text = TSML_Symmetry::Magnetic_Moment_Text(TSML_Symmetry::Reference_Rotation(ref));
            // No value_text is set here, so user_lines formats the number itself.
            r.value = phase;
            return r;
        };
        // Matrices are appended operator by operator, the same order in which user_lines walks
        // them with its running indexes.
        for (int i = 1; i <= f.nsym; ++i) {
            const TSML_Symmetry::Vec3f t{ph.Op_Trans(q, i, 1), ph.Op_Trans(q, i, 2), ph.Op_Trans(q, i, 3)};
            f.operators.push_back(TSML_Symmetry::Op_to_Xyz(TSML_Symmetry::Reference_Rotation(ph.Op_Rot(q, i)), t));
            for (int k = 1; k <= f.depmat; ++k) f.displacement.push_back(matrix(ph.Dep_Rot(q, k, i), ph.Dep_Phase(q, k, i)));
            for (int k = 1; k <= f.magmat; ++k) f.magnetic.push_back(matrix(ph.Mag_Rot(q, k, i), ph.Mag_Phase(q, k, i)));
        }
    }
    for (std::size_t k = 0; k < real.size(); ++k) {
        f.basis.push_back(real[k]);
        // Real rows a and b without imaginary lines become a, empty, b, empty.
        f.basis.push_back(k < imag.size() ? imag[k] : std::string());
    }
    // The page counts the two choices from 1: a stored 0 is choice 1 and a non-zero value is
    // choice 2. Apply_Symmetry subtracts 1 again.
    for (int i = 1; i <= f.nbas; ++i) f.indicators.push_back(ph.Ci_Imag(i, q) != 0 ? 2 : 1);
    // Comes last, to bring the lists to the lengths the counts ask for, whatever number of lines
    // was stored.
    Symmetry_Counts_Changed(f);
}

} // namespace

const std::array<const char*, 14> Laue_Entries = {"-1",   "2/m",  "mmm", "4/m",  "4/mmm", "-3 R", "-3m R",
                                                  "-3",   "-3m1", "-31m", "6/m", "6/mmm", "m3",   "m3m"};
const std::array<const char*, 3> Operator_Modes = {
    "Generated automatically from the symbol", "User defined",
    "Basis functions of the irreducible representations of the propagation vector group"};

int Laue_Entry_Of_Library(int n) {
    // Library numbers 15 and 16 are folded onto the last two entries, "m3" and "m3m"; 1 to 14 pass
    // unchanged and other numbers give 0.
    if (n == 15) return 13;
    if (n == 16) return 14;
    return n >= 1 && n <= 14 ? n : 0;
}

// Two operators share a row, rounded up: 5 operators need 3 rows.
int Operator_Rows(int nsym) { return nsym < 1 ? 0 : (nsym + 1) / 2; }

// Rebuilds the page for the mode now set in the form. The operators must be loaded before the
// time-reversal part, which sizes its flags by them.
void Symmetry_Refill(Symmetry_Form& f, const refine::Engine_State& st) {
    const int b = std::abs(f.jbt);
    f.auto_button = f.mode == 1;
    f.tab_operators = true;
    f.tab_matrices = f.mode == 2 || (f.mode == 3 && b != 1);
    f.tab_irreps = f.mode == 3;
    f.operators_editable = f.mode != 1;
    if (f.mode == 1) from_symbol(f);
    else from_model(f, st);
    const int q = f.phase;
    f.time_reversal = (b == 10 || b == 15) && st.Ph.Mag_Sym_Follows(q) != 0;
    f.reversed.assign(f.operators.size(), false);
    f.inversion_reversed = false;
    if (f.time_reversal) {
        const int n = static_cast<int>(f.operators.size());
        // The extent is tested first, so an array without columns gives 0 and the loops below read
        // nothing.
        const int last = st.Ph.Time_Rev.extent(2) > 0 ? st.Ph.Time_Rev.upper(2) : 0;
        for (int i = 1; i <= n && i <= last; ++i) f.reversed[std::size_t(i - 1)] = st.Ph.Time_Rev(q, i) == -1;
        // The flag of the inversion sits in the slot just after the operators: with 4 operators it
        // is slot 5. It is read only when Cen is not 1.
        if (st.Ph.Cen(q) != 1 && n + 1 <= last) f.inversion_reversed = st.Ph.Time_Rev(q, n + 1) == -1;
    }
}

namespace {

// The symmetry lines of the user modes (operators with their matrices, or with their basis functions),
// or the refusal when a shown row is missing or blank.
std::optional<std::string> user_lines(const Symmetry_Form& f, std::vector<std::string>& lines) {
    const int b = std::abs(f.jbt);
    auto blank = [](const std::string& s) { return Tessera::trim_both(s).empty(); };
    const int n = std::max(f.nsym, 0);
    if (f.mode == 2) {
        // Lengths are checked before the loops index the lists, since the counts may be larger
        // than the rows at hand. With magmat 2 and 3 operators, 6 magnetic rows are needed.
        if (static_cast<int>(f.operators.size()) < n ||
            static_cast<int>(f.magnetic.size()) < f.magmat * n ||
            (b == 15 && static_cast<int>(f.displacement.size()) < f.depmat * n))
            return Symmetry_Undefined_Message;
        // Running positions in the flat lists. They are not reset per operator: with magmat 2,
        // operator 1 uses rows 0 and 1 and operator 2 uses rows 2 and 3.
        int m = 0, d = 0;
        // The phase keeps the digits it was read or typed with; a value with no text of its own is
        // written with the fewest decimals that read back as it.
        auto matrix_line = [](const char* key, const Matrix_Row& r) {
            const std::string& t = r.value_text;
            float kept = 0.0f;
            // The typed text is used only while it still reads as the row's value. "0.250" with
            // value 0.25 is written as "0.250"; if the value is now 0.5, the text is out of date
            // and the number is formatted anew.
            const bool same = TSML_Text_Tools::Read_Number_Field(t, kept) && kept == *r.value;
            return std::string(key) + Tessera::trim_both(r.text) + "," +
                   (same ? t : Tessera::format("(" + refine::Pcr_Value_Edit(*r.value, 6, 3, 0.0f) + ")", {*r.value}));
        };
        for (int i = 0; i < n; ++i) {
            if (blank(f.operators[std::size_t(i)])) return Symmetry_Undefined_Message;
            lines.push_back("SYMM " + Tessera::trim_both(f.operators[std::size_t(i)]));
            for (int k = 0; k < f.magmat; ++k, ++m) {
                const auto& r = f.magnetic[std::size_t(m)];
                // Also protects matrix_line, which dereferences the value without a test.
                if (blank(r.text) || !r.value) return Symmetry_Undefined_Message;
                lines.push_back(matrix_line("MSYM ", r));
            }
            for (int k = 0; b == 15 && k < f.depmat; ++k, ++d) {
                const auto& r = f.displacement[std::size_t(d)];
                if (blank(r.text) || !r.value) return Symmetry_Undefined_Message;
                lines.push_back(matrix_line("DSYM ", r));
            }
        }
    } else if (f.mode == 3 && b == 1) {
        // Basis rows come in pairs, real then imaginary, even for real functions: 2
        // representations and 4 operators need 16 rows.
        if (static_cast<int>(f.operators.size()) < n || static_cast<int>(f.basis.size()) < 2 * f.ireps * n)
            return Symmetry_Undefined_Message;
        int row = 0;
        for (int i = 0; i < n; ++i) {
            if (blank(f.operators[std::size_t(i)])) return Symmetry_Undefined_Message;
            lines.push_back("SYMM " + Tessera::trim_both(f.operators[std::size_t(i)]));
            for (int k = 0; k < f.ireps; ++k, row += 2) {
                const std::string& re = f.basis[std::size_t(row)];
                const std::string& im = f.basis[std::size_t(row + 1)];
                // A blank imaginary row matters only for complex functions; otherwise it is the
                // filler that from_model put in, and it is not written.
                if (blank(re) || (f.complex_basis && blank(im))) return Symmetry_Undefined_Message;
                lines.push_back("BASR " + Tessera::trim_both(re));
                if (f.complex_basis) lines.push_back("BASI " + Tessera::trim_both(im));
            }
        }
    }
    // The automatic mode arrives here with no lines, as its operators come from the symbol.
    return std::nullopt;
}

} // namespace

Symmetry_Form Fill_Symmetry(const refine::Engine_State& st, int q, int jbt) {
    Symmetry_Form f;
    f.phase = q;
    f.jbt = jbt;
    f.symbol = Tessera::trim_both(st.Ph.Phase_SpG(q).str());
    f.kept_symbol = f.symbol;
    // Maps the stored code to the page mode without its sign: 0 gives 1, 1 or -1 gives 2, and 2 or
    // -2 gives 3.
    f.mode = std::min(std::abs(st.Ph.Isy(q)), 2) + 1;
    Symmetry_Refill(f, st);
    // Keeps the lines as they would be written from the untouched page. Apply_Symmetry compares
    // against them to see whether operators stored as numbers were edited.
    if (st.Ph.Isy(q) == 1) user_lines(f, f.numeric_lines);
    return f;
}

void Symmetry_Counts_Changed(Symmetry_Form& f) {
    // In automatic mode nsym is the multiplicity and not the list length, so resizing by it would
    // add blank operators.
    if (f.mode == 1) return;
    const int n = std::max(f.nsym, 0);
    f.operators.resize(std::size_t(n));
    // Growing adds empty rows, which user_lines refuses until they are filled; shrinking drops
    // rows from the end. Negative counts are taken as 0 before the conversion to an unsigned size.
    f.magnetic.resize(std::size_t(std::max(f.magmat, 0) * n));
    f.displacement.resize(std::size_t(std::max(f.depmat, 0) * n));
    f.basis.resize(std::size_t(2 * std::max(f.ireps, 0) * n));
    f.reversed.resize(std::size_t(n), false);
    f.indicators.resize(std::size_t(std::clamp(f.nbas, 0, 9)), 1);
}

Apply_Result Apply_Symmetry(const Symmetry_Form& f, refine::Engine_State& st) {
    const int q = f.phase;
    const int b = std::abs(f.jbt);
    auto& ph = st.Ph;
    const std::string symbol = Tessera::trim_both(f.symbol);
    // Everything is checked first: a refused OK stores nothing.
    TSML_Symmetry::SpaceGroup_Type g;
    std::string why;
    // Besides the check, this fills the group whose operator count and centring are stored further
    // down for the automatic mode.
    if (f.mode == 1 && !build_group(symbol, g, why)) return Apply_Result::refuse(why);
    std::vector<std::string> lines;
    if (const auto refusal = user_lines(f, lines)) return Apply_Result::refuse(*refusal);
    const int n = std::max(f.nsym, 0);
    if (static_cast<int>(lines.size()) > refine::Max_Symm_Text)
        return Apply_Result::refuse("Too many symmetry lines: " + std::to_string(lines.size()));

    ph.Phase_SpG(q) = symbol;
    // Letter case does not count as a change, so "P n m a" and "P N M A" leave the reflection
    // codes alone. A real change sets them to 0 for these phases.
    if (b == 2 && TSML_Text_Tools::Upper_Case(symbol) != TSML_Text_Tools::Upper_Case(Tessera::trim_both(f.kept_symbol)))
        for (int p = 1; p <= 7 && p <= st.Dims.NPATT; ++p) st.PP.Irf(q, p) = 0;
    // An unchanged mode keeps the sign of Isy (the engine's +2 and -2 differ in the file).
    const int mode = f.mode - 1;
    // A new mode is stored with a negative sign: going from 0 to the basis-function mode gives -2,
    // while a stored 2 stays 2.
    if (std::abs(ph.Isy(q)) != mode) ph.Isy(q) = -mode;
    // Operators read as matrix lines (Isy 1) keep them while the page leaves them as shown; changed
    // ones are written as texts.
    const bool numeric = mode == 1 && ph.Isy(q) == 1 && lines == f.numeric_lines;
    // The switch to -1 marks the operators as texts, and goes with the lines stored near the end.
    if (mode == 1 && !numeric) ph.Isy(q) = -1;
    // Cleared before the mode fills in its own counts, so a count from the previous mode cannot
    // linger; DepMat, for instance, stays 0 unless the code is 15 or -15.
    ph.Nsym(q) = ph.MagMat(q) = ph.DepMat(q) = 0;
    // Reads the operator count and Cen from the state, not from the form, so it must be called
    // after both are stored.
    auto store_time_reversal = [&] {
        if (!f.time_reversal) return;
        const int last = ph.Time_Rev.extent(2) > 0 ? ph.Time_Rev.upper(2) : 0;
        const int nops = ph.Nsym(q);
        // An operator without a flag in the form gets 1, not reversed.
        for (int i = 1; i <= nops && i <= last; ++i)
            ph.Time_Rev(q, i) = i <= static_cast<int>(f.reversed.size()) && f.reversed[std::size_t(i - 1)] ? -1 : 1;
        if (ph.Cen(q) != 1 && nops + 1 <= last) ph.Time_Rev(q, nops + 1) = f.inversion_reversed ? -1 : 1;
    };
    if (mode == 0) {
        // The reduced count is stored, not the multiplicity shown on the page.
        ph.Nsym(q) = g.Reduced_Op_Count;
        ph.Cen(q) = g.Centric_Code == 2 ? 2 : 1;
        store_time_reversal();
        return {};
    }
    ph.Laue(q) = f.laue_entry >= 1 ? f.laue_entry : ph.Laue(q);
    ph.Cen(q) = f.centric ? 2 : 1;
    ph.Nsym(q) = n;
    if (mode == 1) {
        ph.MagMat(q) = f.magmat;
        if (b == 15) ph.DepMat(q) = f.depmat;
    } else {
        // Puts the complex choice back into the sign: 2 representations with complex functions are
        // stored as -2.
        ph.MagMat(q) = f.complex_basis ? -f.ireps : f.ireps;
        ph.N_Bas(q) = std::clamp(f.nbas, 0, 12);
        for (int i = 1; i <= ph.N_Bas(q) && i <= static_cast<int>(f.indicators.size()); ++i)
            ph.Ci_Imag(i, q) = f.indicators[std::size_t(i - 1)] - 1;
    }
    // Unedited numeric operators skip this step and keep their stored form. Otherwise the checked
    // lines are handed over as one set.
    if ((mode == 1 && !numeric) || (mode == 2 && b == 1)) ph.Put_Symm_Text(q, lines);
    store_time_reversal();
    return {};
}

} // namespace orvex

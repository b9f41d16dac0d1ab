// Reading of the symmetry-basis input: keywords line by line, the representation block, KVEC with its
// snapping and label, the representations (derived or read) and the propagation-vector group.
#include "math/suite_version.hpp"
#include "job_input.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "basir_words.hpp"
#include "little_group.hpp"
#include "math/keyword_match.hpp"
#include "math/number_fields.hpp"
#include "math/regular_file.hpp"
#include "math/text_basics.hpp"
#include "math/tolerance.hpp"
#include "reflections/kvector_listing.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/operator_texts.hpp"
#include "symmetry/spacegroup_listing.hpp"
#include "symmetry/symmetry_error.hpp"
#include "symtab/generator_strings.hpp"
#include "symtab/symtab_error.hpp"
#include "text_out.hpp"

namespace modalist {

// Every per-operator array gets n fresh entries, so the former operators are lost and the caller
// must fill the new ones afterwards: phase 0, determinant 1 and empty texts until then. Irreps is
// not touched here; both read_block and Calc_Little_Group_Irreps size it to the same n right after
// this call.
void Modalist_State::resize_ops(int n) {
    Num_Ops = n;
    const auto s = static_cast<std::size_t>(n);
    Op_Rot.assign(s, {});
    Op_Trans.assign(s, {});
    Op_Label.assign(s, "");
    Op_Xyz.assign(s, "");
    Op_Int_Symbol.assign(s, "");
    Op_Seitz.assign(s, "");
    Op_Phase.assign(s, 0.0f);
    Op_Det.assign(s, 1);
}

namespace {

[[noreturn]] void read_error(Modalist_State& st, std::size_t i) { Stop_At_Line(st, i); }
[[noreturn]] void fatal(Modalist_State& st, const std::string& msg) { Stop_Job(st, msg); }

// The word ends at the first blank (a tab does not end it) or after 25 characters. A line that
// begins with a blank gives an empty word.
std::string first_word(const std::string& line) {
    const auto b = line.find(' ');
    return line.substr(0, std::min<std::size_t>(b == std::string::npos ? line.size() : b, 25));
}

// Columns count from 1, so col must be at least 1: column 6 of "SPGR P n m a" is index 5, where
// the symbol begins. The length test returns an empty text for a short line, where substr would
// throw.
std::string from_column(const std::string& line, std::size_t col, std::size_t len = std::string::npos) {
    if (line.size() < col) return "";
    return line.substr(col - 1, len);
}

// The representation block of line i; the index of its last line.
std::size_t read_block(Modalist_State& st, std::size_t i, const std::string& kw) {
    // kvec_line later looks at these three flags to choose between reading and calculating the
    // representations. LITTLE_GROUP is the case where both of the other flags stay false.
    st.Reps_From_Input = true;
    st.Full_Group_Input = kw == "FULL_GROUP_IR";
    st.Elg_Input = kw == "EXTENDED_LITTLE_GROUP";
    const std::string& line = st.lines[i];
    std::vector<float> head;
    const std::string rest = line.size() > kw.size() ? line.substr(kw.size()) : std::string();
    // The counts are read alone first, because the number of dimensions that follow them is the
    // second count. The words left over are accepted here since the read does not ask for the
    // whole text.
    if (!Read_Free_Reals(rest, 2, head)) read_error(st, i);
    // Counts are checked as read, before they are converted or size anything.
    const std::int64_t nop64 = Tessera::nint64(head[0]), nir64 = Tessera::nint64(head[1]);
    if (nop64 < 0 || nop64 > Max_Ops || nir64 < 0 || nir64 > Max_Irreps)
        fatal(st, " => The representation block of line " + std::to_string(i + 1) + " announces " + std::to_string(nop64) +
                      " operators and " + std::to_string(nir64) + " representations: at most 48 and 24");
    const int nop = static_cast<int>(nop64), nir = static_cast<int>(nir64);
    // The same text is read again from its start, so the dimensions sit behind the two counts: "8
    // 2 1 -2" gives head 8, 2, 1, -2 and dims 1, -2.
    if (!Read_Free_Reals(rest, 2 + nir, head)) read_error(st, i);
    std::vector<int> dims(static_cast<std::size_t>(nir));
    for (int n = 0; n < nir; ++n) {
        const float h = head[static_cast<std::size_t>(2 + n)];
        // The range is tested on the magnitude, since a negative dimension is legal input: its
        // sign announces a phase line after each modulus line. The bound also keeps the d*d sizes
        // below small.
        const std::int64_t d = Tessera::nint64(std::fabs(static_cast<double>(h)));
        if (d < 1 || d > Max_Dim)
            fatal(st, " => The representation block of line " + std::to_string(i + 1) + " gives representation " +
                          std::to_string(n + 1) + " the dimension " + std::to_string(d) + ": from 1 to 48");
        // The sign is kept in dims for the reading loop, while M.dim gets the absolute value.
        dims[static_cast<std::size_t>(n)] = nint(h);
    }
    st.resize_ops(nop);
    st.Num_Irreps = nir;
    st.Irreps.assign(static_cast<std::size_t>(nir), {});
    st.Irrep_Phase_Lines.assign(static_cast<std::size_t>(nir), false);
    for (int n = 0; n < nir; ++n) {
        auto& M = st.Irreps[static_cast<std::size_t>(n)];
        M.dim = std::abs(dims[static_cast<std::size_t>(n)]);
        st.Irrep_Phase_Lines[static_cast<std::size_t>(n)] = dims[static_cast<std::size_t>(n)] < 0;
        M.modulus.assign(static_cast<std::size_t>(nop), std::vector<float>(static_cast<std::size_t>(M.dim * M.dim)));
        // The copy gives phase the same shape filled with zeros, which is what a representation
        // without phase lines keeps.
        M.phase = M.modulus;
    }
    // j is the last line consumed. next() steps before it reads and skips nothing, so a blank or
    // comment line inside the block would be taken as data.
    std::size_t j = i;
    auto next = [&]() -> const std::string& {
        ++j;
        if (j >= st.lines.size())
            fatal(st, " => End of file inside the representation block of line " + std::to_string(i + 1) + " of " +
                          trim(st.Input_File_Name));
        return st.lines[j];
    };
    // Each operator line is followed by the lines of every representation in turn. With dimensions
    // 1 and -2 that is 1 + 1 + 2 = 4 lines per operator, so two operators take 8 lines after the
    // header. list_input_representations walks the same order and must change together with this
    // loop.
    for (int g = 0; g < nop; ++g) {
        const std::string& opl = next();
        st.Op_Label[static_cast<std::size_t>(g)] = "SYMM_K(  )";
        // The operator text starts at column 10, and at most 20 characters of it are used after
        // trimming.
        const std::string txt = trim(from_column(opl, 10)).substr(0, 20);
        TSML_Symmetry::Xyz_to_Op(txt, 1, st.Op_Rot[static_cast<std::size_t>(g)], st.Op_Trans[static_cast<std::size_t>(g)]);
        for (int n = 0; n < nir; ++n) {
            auto& M = st.Irreps[static_cast<std::size_t>(n)];
            const int d = M.dim;
            const std::string& ml = next();
            const std::size_t ml_at = j;
            const auto colon = ml.find(':');
            // Anything up to and including a colon is a caption; without a colon the numbers start
            // at the first column. The phase line below is cut at this same column, not at a colon
            // of its own.
            const std::size_t c = colon == std::string::npos ? 0 : colon + 1;
            std::vector<float> v;
            if (!Read_Free_Reals(ml.substr(std::min(c, ml.size())), d * d, v, true)) {
                put(st.screen, " => Error reading " + trim(ml));
                read_error(st, ml_at);
            }
            for (int e = 0; e < d * d; ++e) M.modulus[static_cast<std::size_t>(g)][static_cast<std::size_t>(e)] = v[static_cast<std::size_t>(e)];
            if (dims[static_cast<std::size_t>(n)] < 0) {
                const std::string& pl = next();
                // The min keeps substr within a phase line shorter than the caption. The empty
                // text that results then fails the read and stops the job.
                if (!Read_Free_Reals(pl.substr(std::min(c, pl.size())), d * d, v, true)) {
                    put(st.screen, " => Error reading " + trim(pl));
                    read_error(st, j);
                }
                // Phases are stored as they were typed, without the division by 24 that
                // Calc_Little_Group_Irreps applies to its own.
                for (int e = 0; e < d * d; ++e) M.phase[static_cast<std::size_t>(g)][static_cast<std::size_t>(e)] = v[static_cast<std::size_t>(e)];
            }
        }
    }
    // The caller's loop goes on after this line. With no operators it is the header line i itself.
    return j;
}

// Called from kvec_line in place of the calculation: it builds st.Space_Group from the symbol,
// which the later steps of kvec_line need, and then copies the lines of the block into the report.
void list_input_representations(Modalist_State& st) {
    // A GEN line alone satisfies the test in kvec_line but not this one, because the group is
    // built here from its symbol.
    if (!st.Spgr_Given) fatal(st, " => A representation block needs an SPGR line");
    auto& G = st.Space_Group;
    TSML_Symmetry::Set_SpaceGroup(trim(st.Spgr_Symbol), G, std::nullopt, std::nullopt, std::nullopt, true);
    if (TSML_Symmetry::Err_Symmetry.Err_Flag || G.Ops.empty())
        fatal(st, " => " + trim(TSML_Symmetry::Err_Symmetry.message().empty() ? std::string("The space group cannot be built")
                                                                                 : TSML_Symmetry::Err_Symmetry.message()));
    if (st.report) TSML_Symmetry::Write_SpaceGroup_Info(G, *st.report, true);
    const int Gc = G.Generator_Count;
    // With code 0 or 2 one generator is counted beyond the Gc listed ones. For Gc = 3 and code 2,
    // N is 4: GEN(1) to GEN(3) come from positions 1 to 3 and GEN(4) from position
    // Reduced_Op_Count.
    const int N = (G.Centric_Code == 0 || G.Centric_Code == 2) ? Gc + 1 : Gc;
    // A position past the end gives 50 blanks instead of an access outside Op_Texts.
    auto optext = [&](int pos) {
        return pos < static_cast<int>(G.Op_Texts.size()) ? G.Op_Texts[static_cast<std::size_t>(pos)].str() : std::string(50, ' ');
    };
    put(st.report, "");
    put(st.report, " => Number of generators of space group: " + I(N, 3));
    put(st.report, "");
    for (int j = 1; j <= Gc; ++j) put(st.report, " GEN(" + I(j, 1) + "): " + optext(j));
    if (G.Centric_Code != 1) put(st.report, " GEN(" + I(N, 1) + "): " + optext(G.Reduced_Op_Count));
    put(st.report, "");
    put(st.report, "  ------------------------------------------------------");
    put(st.report, st.Full_Group_Input ? "    LIST OF READ GROUP OPERATORS AND PHYSICALLY IRREPS"
                   : st.Elg_Input      ? "  EXTENDED LITTLE GROUP OPERATORS AND PHYSICALLY IRREPS"
                                       : "    LIST  OF  READ  LITTLE GROUP  OPERATORS AND IRREPS");
    put(st.report, "  ------------------------------------------------------");
    put(st.report, "");
    put(st.report, " => The conventional k-vector is: (" + F(st.K_Vector[0], 9, 5) + F(st.K_Vector[1], 9, 5) +
                       F(st.K_Vector[2], 9, 5) + " )  with label: " + trim(st.Bz_Label));
    put(st.report, "  ");
    // The lines are copied from the input itself, so the report shows the numbers as typed. The
    // search takes the first line that starts with one of the three upper-case words; if there is
    // none, the listing ends here.
    std::size_t s = 0;
    for (; s < st.lines.size(); ++s) {
        const std::string& l = st.lines[s];
        if (l.rfind("LITTLE_GROUP", 0) == 0 || l.rfind("FULL_GROUP_IR", 0) == 0 || l.rfind("EXTENDED_LITTLE_GROUP", 0) == 0) break;
    }
    if (s == st.lines.size()) return;
    put(st.report, rtrim(st.lines[s]));
    for (int g = 0; g < st.Num_Ops; ++g) {
        if (++s < st.lines.size()) put(st.report, rtrim(st.lines[s]));
        for (std::size_t n = 0; n < st.Irreps.size(); ++n) {
            if (++s < st.lines.size()) put(st.report, rtrim(st.lines[s]));
            // The step to the phase line happens only for representations that have one, which
            // keeps s in step with the lines read_block consumed.
            if (st.Irrep_Phase_Lines[n] && ++s < st.lines.size()) put(st.report, rtrim(st.lines[s]));
        }
    }
}

void snap_component(float& x) {
    static constexpr std::array<float, 11> f{0.5f, 1.0f / 3, 2.0f / 3, 0.25f, 0.75f, 1.0f / 6, 5.0f / 6, 0.125f, 0.375f, 0.625f, 0.875f};
    for (float v : f)
        if (std::abs(std::abs(x) - v) <= 0.001f) {
            x = x < 0 ? -v : v;
            return;
        }
}

// Does the whole set-up of the group and its representations as soon as the line is met, not at
// the end of the input. Whatever it depends on (SPGR or GEN, a representation block) must
// therefore stand earlier in the file.
void kvec_line(Modalist_State& st, std::size_t i) {
    const std::string& line = st.lines[i];
    std::vector<float> v;
    if (!Read_Free_Reals(from_column(line, 6), 3, v)) read_error(st, i);
    // A propagation vector lies within a few reciprocal-lattice units of the origin; a component of 100
    // or more (1e30) has no fraction left in single precision and overflows the report's F8.4 field.
    for (int c = 0; c < 3; ++c)
        if (!(std::fabs(v[static_cast<std::size_t>(c)]) < 100.0f))
            Stop_Job(st, " => ERROR: the propagation vector " + trim(from_column(line, 6)) + " (line " +
                             std::to_string(i + 1) + " of " + trim(st.Input_File_Name) +
                             ") has a component of 100 or more: no propagation vector");
    // The values are stored and snapped after all three components have passed the size test, so a
    // refused vector leaves K_Vector as it was.
    for (int c = 0; c < 3; ++c) {
        st.K_Vector[static_cast<std::size_t>(c)] = v[static_cast<std::size_t>(c)];
        snap_component(st.K_Vector[static_cast<std::size_t>(c)]);
    }
    const std::string t = rtrim(line);
    // The label is the last two characters of the line once trailing blanks are gone. A one-letter
    // label keeps the blank before it: "KVEC 0.5 0 0 X" gives " X".
    st.Bz_Label = t.size() >= 2 ? t.substr(t.size() - 2) : pad(t, 2);
    put(st.report, " => Propagation vector: " + F(st.K_Vector[0], 8, 4) + F(st.K_Vector[1], 8, 4) + F(st.K_Vector[2], 8, 4));
    put(st.report, " => BZ-point labelled as " + st.Bz_Label);
    if (!st.Generators_Known && !st.Spgr_Given) {
        put(st.report, " => No information on space group is given, please provide SPGR/GEN before KVEC !");
        put(st.screen, " => No information on space group is given, please provide SPGR/GEN before KVEC !");
        throw Run_Stop(1, "no group");
    }
    if (st.Reps_From_Input) {
        if (st.Full_Group_Input || st.Elg_Input) {
            put(st.report, st.Full_Group_Input
                               ? " => The full representations of the space group are read from the input file "
                               : " => The representations of the extended little group, G_(k,-k) are read from the input file ");
            put(st.report, "    Normally they have been read from the Physically Irreducible Representations database: PIR_data.txt");
            put(st.report, "    (data base of physically irreducible representations in the layout of gModalist)");
        } else {
            put(st.report, " => The representations of Gk are read from the input file ");
        }
        list_input_representations(st);
    } else {
        put(st.report, " => The representations of Gk will be calculated ");
        // A symbol found in the generator tables has set both flags, so it goes in as the text and
        // as the table symbol. Generators without a symbol go in as a list. A symbol the tables do
        // not know goes in alone.
        if (st.Generators_Known && st.Spgr_Given)
            Calc_Little_Group_Irreps(st, 0, st.Spgr_Symbol, false, st.Spgr_Symbol);
        else if (st.Generators_Known)
            Calc_Little_Group_Irreps(st, 0, st.Generator_List, true, std::nullopt);
        else
            Calc_Little_Group_Irreps(st, 0, st.Spgr_Symbol, false, std::nullopt);
    }
    const std::string ll = st.Space_Group.Lattice_Letter.str();
    // An empty or blank lattice letter is taken as primitive.
    st.Lattice_Letter = ll.empty() || ll[0] == ' ' ? 'P' : ll[0];
    // Both branches above have filled the operators and matrices by now, which this step works on.
    Standard_Form_Irreps(st);
    put(st.report, "");
    put(st.report, "");
    put(st.report, " => Alternative evaluation of the propagation vector group. ");
    put(st.report, "    The ordering of the symmetry operators may be different ");
    put(st.report, "    than the sequence numbering given above                 ");
    put(st.report, "    --------------------------------------------------------");
    // Built from st.Space_Group, which either branch has set up, and independent of the operator
    // order chosen for the representations.
    TSML_Kvectors::Build_Group_K(st.K_Vector, st.Space_Group, st.Group_K);
    TSML_Kvectors::Write_Group_K(st.Group_K, st.report);
    st.K_Minus_K_Equiv = st.Group_K.Minus_K_Equivalent;
    // Set last, once everything above has succeeded. Read_Job_Input uses it to refuse a second
    // KVEC or a representation block that comes later.
    st.Kvec_Given = true;
}

} // namespace

// One list serves both the near-match test for structure files and the text of the unknown-keyword
// error.
static const std::span<const TSML_Text_Tools::Keyword_Entry> Keywords = Job_Keywords();

// Control leaves by an exception, so callers need no return after it and local objects are still
// destroyed on the way out.
void Stop_Job(Modalist_State& st, const std::string& message) {
    put(st.screen, message);
    put(st.report, message);
    throw Run_Stop(1, message);
}

void Stop_At_Line(Modalist_State& st, std::size_t i, const std::string& why) {
    Stop_Job(st, " => Error reading: " + trim(st.lines[i]) + "   (line " + std::to_string(i + 1) + " of " +
                     trim(st.Input_File_Name) + ")" + (why.empty() ? "" : ": " + why));
}

// out is sized to n zeros first and filled from the left, so after a false return it may hold the
// values read before the bad word. A negative or zero n gives an empty vector.
bool Read_Free_Reals(std::string_view text, int n, std::vector<float>& out, bool whole, Su_Words su) {
    out.assign(static_cast<std::size_t>(std::max(n, 0)), 0.0f);
    std::string s(text);
    // The search for words below looks for blanks alone, so tabs are turned into blanks first.
    for (char& c : s)
        if (c == '\t') c = ' ';
    // A number typed with a decimal comma ("0,5") is refused, not read as two.
    {
        std::istringstream words(s);
        for (std::string w; words >> w;)
            if (Tessera::Decimal_Comma_Word(w)) return false;
    }
    // Commas become separators only after the decimal-comma test; done earlier, "0,5" would
    // already be two words. A run of blanks then counts as one separator, so nothing between two
    // commas is not noticed as a missing number.
    for (char& c : s)
        if (c == ',') c = ' ';
    std::size_t p = 0;
    for (int i = 0; i < n; ++i) {
        p = s.find_first_not_of(' ', p);
        if (p == std::string::npos) return false;
        const auto e = s.find(' ', p);
        const std::string w = s.substr(p, e == std::string::npos ? std::string::npos : e - p);
        // The checked field: the whole word one finite number, never a hexadecimal or other C-library
        // spelling, a NUL inside ("0\0.5") or a fraction such as 1/2.
        float v = 0.0f, sigma = 0.0f;
        // With su the uncertainty is parsed into sigma and then dropped; the value alone is kept.
        if (su == Su_Words::read ? !TSML_Text_Tools::Read_Value_Sigma_Field(w, v, sigma)
                                 : !TSML_Text_Tools::Read_Number_Field(w, v))
            return false;
        out[static_cast<std::size_t>(i)] = v;
        // p stays just behind the word read. After the last word it is the text length, so the
        // next search finds nothing and the read fails if more numbers are due.
        p = e == std::string::npos ? s.size() : e;
    }
    // For n = 4 the text "1 0 0 1 1" passes without whole and fails with it.
    return !whole || s.find_first_not_of(' ', p) == std::string::npos;
}

// Runs in four stages: the heading, the checks on all lines, the keyword loop, and the sites built
// from what the loop gathered. Kvec_Given, Reps_From_Input and Spgr_Given are not reset here, so
// they start with the values of the state passed in.
void Read_Job_Input(Modalist_State& st) {
    put(st.report, "  ");
    put(st.report, "");
    const std::string plus = "   +++++++++++++++++++++++++++++++++++++++++++++++++++++";
    put(st.report, plus);
    put(st.report, "   +++ PROGRAM:Modalist (Version " TESSERA_SUITE_VERSION ")    +++");
    put(st.report, "   +++                  (XWV- QNF)                   +++");
    put(st.report, plus);
    put(st.report, "");
    put(st.report, "  The calculation of the IRREPS of the little group is based in ");
    put(st.report, "  the procedure of J. Zak: a chain of invariant subgroups of index 2 or 3, each representation");
    put(st.report, "  extended or induced from the previous subgroup (J. Zak, J. Math. Phys. 1 (1960) 165).");
    put(st.report, "  Space groups and propagation-vector groups come from the Tessera crystallographic library;");
    put(st.report, "  the program follows the layout of the previous Modalist versions.");
    put(st.report, "  ");
    // An empty file is no job, and a NaN or infinity would pass through every calculation unseen: both
    // stop the job before any line is taken.
    if (std::all_of(st.lines.begin(), st.lines.end(), [](const std::string& l) { return l.empty(); }))
        Stop_Job(st, " => The input file " + st.Input_File_Name + " contains nothing");
    // Comment and title lines are exempt because a word there that spells a non-finite number is
    // just text.
    for (std::size_t k = 0; k < st.lines.size(); ++k) {
        const std::string& l = st.lines[k];
        const bool words_only = l.empty() || l[0] == '!' || TSML_Text_Tools::Upper_Case(l.substr(0, 5)) == "TITLE";
        if (!words_only && Tessera::first_line_with_non_finite({l}) != 0)
            Stop_At_Line(st, k, "a number that is not finite");
    }
    // Defaults are set before the keyword loop so that BASIR can change them: vectors are polar
    // and the cell is not folded unless it says otherwise.
    st.Sites.clear();
    st.Atom_Inputs.clear();
    st.Polar_Vectors = true;
    st.Cell_Folding = false;
    TSML_Maths::Set_Tolerance(0.001f);
    // A .tsl input is a structure file that other programs read too: their words pass, as the format has
    // it, and only a mistyped keyword (modalist's or a structure keyword) is refused.
    const std::string input = trim(st.Input_File_Name);
    // The extension counts in upper or lower case, and a name must have something before it:
    // ".tsl" alone is not a structure file.
    const bool tsl_input = input.size() > 4 && TSML_Text_Tools::Upper_Case(input.substr(input.size() - 4)) == ".TSL";
    // Exact structure words and instruction words are let through before the near-match test.
    // Otherwise a correct word of the structure format could be refused for resembling a keyword
    // of this program.
    const auto mistyped_word = [](const std::string& w) {
        namespace T = TSML_Text_Tools;
        for (const auto& k : T::Tsl_Structure_Keywords())
            if (T::Upper_Case(w) == k.word) return false;
        if (T::Tsl_Instruction_Word(w)) return false;
        return !T::Near_Keyword(w, Keywords).empty() || !T::Near_Keyword(w, T::Tsl_Structure_Keywords()).empty();
    };
    // read_block and Read_Subl_Lines set i to the last line they used, and the increment here then
    // moves to the line after it.
    for (std::size_t i = 0; i < st.lines.size(); ++i) {
        const std::string& line = st.lines[i];
        if (line.empty() || line[0] == '!' || line[0] == '#') continue;
        const std::string kw = TSML_Text_Tools::Upper_Case(first_word(line));
        // The word is empty when the line starts with a blank; testing that first also keeps kw[0]
        // valid.
        if (kw.empty() || kw[0] == '!' || kw[0] == '#') continue;
        if (kw == "TITLE") {
            st.Job_Title = trim(from_column(line, 6)).substr(0, 132);
            put(st.report, " => Title:" + st.Job_Title);
        } else if (kw == "SHORT_OUTPUT") {
            put(st.report, " => Short output selected. ");
            st.Long_Output = false;
        } else if (kw == "SPGR") {
            st.Spgr_Symbol = trim(from_column(line, 6, 20));
            put(st.report, " => Symbol of the space group: " + st.Spgr_Symbol);
            st.Spgr_Given = true;
            // Cleared before the lookup, so generators from an earlier line are not used with a
            // symbol the tables do not know. A GEN line therefore counts beside a symbol only when
            // it follows the SPGR line.
            st.Generators_Known = false;
            std::string gen(120, ' ');
            TSML_Group_Tables::Get_Generator_String(st.Spgr_Symbol, gen);
            // A failed lookup is not an input error: the symbol is kept and the group is later
            // built from it without a generator list.
            if (!TSML_Group_Tables::Err_Symtab.Err_Flag && !st.Spgr_Symbol.empty()) {
                st.Generator_List = trim(gen);
                put(st.report, " => The given space group " + st.Spgr_Symbol + " is standard, IT generators will be used ");
                put(st.report, " => List of space group generators: " + st.Generator_List);
                st.Generators_Known = true;
            }
        } else if (kw == "GEN") {
            // Cut to 120 characters, the width of the buffer that the table lookup fills for SPGR.
            st.Generator_List = trim(from_column(line, 6)).substr(0, 120);
            put(st.report, " => List of space group generators: " + st.Generator_List);
            st.Generators_Known = true;
        } else if (kw == "LITTLE_GROUP" || kw == "FULL_GROUP_IR" || kw == "EXTENDED_LITTLE_GROUP") {
            // The block's operators and representations are set up at the KVEC line: after it they would
            // replace that set-up with matrices never brought to standard form.
            if (st.Kvec_Given)
                Stop_Job(st, " => ERROR: a representation block after the KVEC line: " + trim(line) + "   (line " +
                                 std::to_string(i + 1) + " of " + trim(st.Input_File_Name) + "): the block goes before KVEC");
            i = read_block(st, i, kw);
        } else if (kw == "KVEC") {
            // One propagation vector per job: a second KVEC (a file pasted twice) would silently replace the first.
            if (st.Kvec_Given)
                Stop_Job(st, " => ERROR: a second KVEC line: " + trim(line) + "   (line " + std::to_string(i + 1) + " of " +
                                 trim(st.Input_File_Name) + "): one propagation vector per job");
            kvec_line(st, i);
        } else if (kw == "BASIR") {
            // Only the words that select something: a mistyped one would leave moments as displacements.
            const auto choice = Read_Basir_Words(line.substr(std::min(line.size(), line.find_first_of(" \t"))));
            if (!choice.unknown.empty()) Stop_At_Line(st, i);
            // The words can only switch a choice on, so several BASIR lines add up and a later one
            // does not undo an earlier one.
            if (choice.axial) st.Polar_Vectors = false;
            if (choice.cell) st.Cell_Folding = true;
            st.Basir_Given = true;
        } else if (kw == "ATOM") {
            Read_Atom_Line(st, i);
        } else if (kw == "SUBL") {
            i = Read_Subl_Lines(st, i);
        } else if (!tsl_input || mistyped_word(first_word(line))) {
            Stop_Job(st, " => ERROR: " +
                             TSML_Text_Tools::Unknown_Keyword_Text(first_word(line), static_cast<int>(i + 1),
                                                                   trim(st.Input_File_Name), Keywords) +
                             ": " + trim(line));
        }
    }
    // ATOM and SUBL lines may stand before KVEC or BASIR, so the sites wait until the last line
    // has been read. The section written next relies on them.
    Build_Sites(st);
    Write_Atoms_Section(st);
}

} // namespace modalist

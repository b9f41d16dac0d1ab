// Operators reduced to translations in [0, 1) with the phase k.L put into their matrices, Seitz and
// international symbols, the numeric and symbolic listings with their phase constants, and the
// characters that the decomposition uses.
#include <cmath>

#include "job_input.hpp"
#include "math/fraction_texts.hpp"
#include "math/text_basics.hpp"
#include "math/tolerance.hpp"
#include "symmetry/operator_texts.hpp"
#include "symmetry/reference_tables.hpp"
#include "symmetry/symmetry_elements.hpp"
#include "text_out.hpp"

namespace modalist {

namespace {

// Rewrites the operators and irrep matrices of st in place, then prints them. Standard_Form_Irreps
// makes one pass that folds translations, corrects phases and collects the distinct complex phases
// as lettered constants; a second pass prints the symbolic table by looking those constants up,
// and a last one takes determinants and characters from the corrected matrices. The order matters,
// because the table and the characters both read what the first pass stored. Seitz_Symbol_Of_Op
// and numeric_text supply the short texts for operators and matrix elements.
constexpr double Two_Pi = 6.283185307179586;
constexpr std::array<const char*, 11> Seitz_Fraction_Texts{"1/2", "1/3", "2/3", "1/4", "3/4", "1/6", "5/6", "1/8", "3/8", "5/8", "7/8"};
// Runs parallel to Seitz_Fraction_Texts: the letter at index f stands for the fraction at index f,
// so 1/2 is p and 1/4 is s. Both must keep the same length and order.
constexpr std::string_view Seitz_Letters = "pqrstuvwxyz";
// Leaves out i, which is used as the symbol of the phase 0.25, and also j and l.
constexpr std::string_view Constant_Letters = "abcdefghkmnopqrstuvw";

} // namespace

// Builds {rotation|translation} from the operator's x,y,z text and its element symbol, writing
// each fraction as one letter so that the result fits the 15 characters kept at the end.
std::string Seitz_Symbol_Of_Op(const std::string& xyz, const std::string& element) {
    std::array<std::string, 3> tf{" 0", " 0", " 0"};
    const auto c1 = xyz.find(','), c2 = xyz.rfind(',');
    std::array<std::string, 3> comp{xyz.substr(0, c1), c1 == std::string::npos ? "" : xyz.substr(c1 + 1, c2 - c1 - 1),
                                    c2 == std::string::npos ? "" : xyz.substr(c2 + 1)};
    for (int c = 0; c < 3; ++c) {
        const auto sl = comp[static_cast<std::size_t>(c)].find('/');
        if (sl == std::string::npos || sl < 2) continue;
        // Cuts sign, numerator, slash and denominator. In "-x+1/2" the slash is at index 4, the
        // cut is "+1/2" and the component becomes " p"; "-x-1/4" gives "-s". A component without a
        // fraction keeps " 0".
        const std::string four = comp[static_cast<std::size_t>(c)].substr(sl - 2, 4);
        if (four.size() < 4) continue;
        for (std::size_t f = 0; f < Seitz_Fraction_Texts.size(); ++f)
            if (four.substr(1) == Seitz_Fraction_Texts[f]) {
                tf[static_cast<std::size_t>(c)] = std::string(1, four[0] == '+' ? ' ' : four[0]) + Seitz_Letters[f];
                break;
            }
    }
    // Keeps what stands before the arrow, or the whole text when there is none. Brackets and the
    // first two commas are then replaced to give the subscript-like form.
    std::string rot = element.substr(0, element.find("->"));
    int commas = 0;
    for (char& ch : rot) {
        if (ch == '(') ch = '_';
        else if (ch == ')') ch = ' ';
        else if (ch == ',' && commas < 2) ch = ' ', ++commas;
    }
    std::string s = squeeze("{" + rot + "|" + tf[0] + tf[1] + tf[2] + "}");
    return s.substr(0, 15);
}

namespace {

// Writes a complex number in the shortest form its parts allow: whole parts as integers, others
// with four decimals, a unit imaginary part as a bare i and a negligible part not at all. (1, -1)
// gives "1-i" and (-1, 1) gives "-1+i".
std::string numeric_text(std::complex<float> z) {
    const float x = z.real(), y = z.imag();
    using TSML_Maths::Is_Integral;
    using TSML_Maths::Is_Negligible;
    std::string t;
    bool lead = false;
    auto ipart = [](float v) { return std::to_string(nint(v)); };
    if (Is_Negligible(y)) {
        t = Is_Integral(x) ? ipart(x) : F(x, 10, 4);
        lead = x >= 0;
    } else if (y > 0) {
        const std::string im = nint(y) == 1 && Is_Integral(y) ? "i" : (Is_Integral(y) ? ipart(y) + "i" : F(y, 10, 4) + "i");
        if (Is_Integral(x) && Is_Negligible(x)) t = im;
        else if (Is_Integral(x)) t = ipart(x) + "+" + im;
        else t = F(x, 10, 4) + "+" + im;
        lead = x >= 0 || Is_Negligible(x);
    } else {
        // A negative imaginary part brings its own minus sign, so unlike the branch above no "+"
        // is put between the parts.
        const std::string im = nint(y) == -1 && Is_Integral(y) ? "-i" : (Is_Integral(y) ? ipart(y) + "i" : F(y, 10, 4) + "i");
        if (Is_Integral(x) && Is_Negligible(x)) t = im;
        else if (Is_Integral(x)) t = ipart(x) + im;
        else t = F(x, 10, 4) + im;
        lead = x > 0;
    }
    t = squeeze(t);
    // The blank takes the place of a minus sign, so that positive and negative elements line up in
    // the listing.
    return lead ? " " + t : t;
}

} // namespace

// Changes Op_Trans, Op_Xyz and the irrep phases for good. The site-building code reads the first
// two, so its operator texts depend on whether it runs before or after this. The per-operator
// arrays are written by index and must already hold Num_Ops entries.
void Standard_Form_Irreps(Modalist_State& st) {
    auto* R = st.report;
    // The two lists are filled together and share one index: Phase_Symbol[c] is the name of
    // Phase_Constant[c].
    st.Phase_Constant.clear();
    st.Phase_Symbol.clear();
    std::size_t next_letter = 0;
    const int nop = st.Num_Ops;
    std::vector<std::string> S(static_cast<std::size_t>(nop));
    put(R, "");
    put(R, " ---------------------------------------------------------- ");
    if (st.Elg_Input) {
        put(R, " => Number of elements of G_(k,-k): " + I(nop, 4));
        put(R, " => Number of physically irreducible representations of G_(k,-k): " + I(st.Num_Irreps, 4));
    } else if (st.Full_Group_Input) {
        put(R, " => Number of elements of G: " + I(nop, 4));
        put(R, " => Number of full physically irreducible representations of G: " + I(st.Num_Irreps, 4));
    } else {
        put(R, " => Number of elements of G_k: " + I(nop, 4));
        put(R, " => Number of irreducible representations of G_k: " + I(st.Num_Irreps, 4));
    }
    std::string dl = " => Dimensions of Ir(reps): ";
    for (const auto& M : st.Irreps) dl += I(M.dim, 3);
    put(R, dl);
    if (st.Long_Output) {
        put(R, "");
        put(R, " => Symmetry elements of G_k and irreps:");
        put(R, "    Symmetry elements reduced to the standard form (positive translations < 1) ");
        put(R, "    The matrices of IRreps have been multiplied by the appropriate phase factor");
        put(R, "");
    }
    for (int g = 0; g < nop; ++g) {
        const auto gi = static_cast<std::size_t>(g);
        auto& t = st.Op_Trans[gi];
        Vec3f L{};
        for (int c = 0; c < 3; ++c) {
            auto& tc = t[static_cast<std::size_t>(c)];
            auto& Lc = L[static_cast<std::size_t>(c)];
            // Moves the translation into [0, 1) and records in L the whole cells added, negative
            // when cells are taken off.
            for (int guard = 0; tc < 0.0f && guard < 1000; ++guard) tc += 1.0f, Lc += 1.0f;
            for (int guard = 0; tc >= 1.0f && guard < 1000; ++guard) tc -= 1.0f, Lc -= 1.0f;
        }
        // Moving an operator by L multiplies its matrices by exp(2 pi i k.L), and p is that phase
        // in fractions of 2 pi. A translation of -0.5 becomes 0.5 with L = 1; for k = 0.5 along
        // that axis p = 0.5, which changes the sign of the matrix.
        const float p = st.K_Vector[0] * L[0] + st.K_Vector[1] * L[1] + st.K_Vector[2] * L[2];
        st.Op_Phase[gi] = p;
        // The texts are made again from the folded translation. This has to precede the
        // international and Seitz symbols, which are both derived from Op_Xyz.
        st.Op_Xyz[gi] = pad(TSML_Symmetry::Op_to_Xyz(st.Op_Rot[gi], t), 30);
        S[gi] = pad(TSML_Symmetry::Op_Symbol_And_Label(st.Op_Rot[gi]), 30);
        std::string isym(40, ' ');
        TSML_Symmetry::Xyz_Symmetry_Symbol(rtrim(st.Op_Xyz[gi]), isym);
        st.Op_Int_Symbol[gi] = pad(trim(isym), 40);
        st.Op_Seitz[gi] = Seitz_Symbol_Of_Op(rtrim(st.Op_Xyz[gi]), S[gi]);
        if (st.Long_Output) {
            put(R, " -> " + pad(st.Op_Label[gi], 10) + ":  " + pad(st.Op_Xyz[gi], 25) + ": " + S[gi] + "  Int. symbol: " +
                       rtrim(st.Op_Int_Symbol[gi]));
            put(R, "    Phase factor for correcting input data:" + F(p, 8, 4));
        }
        // Runs whether or not the long listing is wanted, because the phase correction and the
        // collection of constants happen inside it; only the printing depends on Long_Output.
        for (int nu = 0; nu < st.Num_Irreps; ++nu) {
            auto& M = st.Irreps[static_cast<std::size_t>(nu)];
            const int d = M.dim;
            if (st.Long_Output) put(R, "    Matrix of IRrep(" + I(nu + 1, 2) + "):");
            for (int a = 0; a < d; ++a) {
                std::string row(20, ' ');
                for (int b = 0; b < d; ++b) {
                    const auto e = static_cast<std::size_t>(a * d + b);
                    // A reference into the stored matrix, held by rows, so the correction below is
                    // what the table and the characters see later.
                    float& ph = M.phase[gi][e];
                    const float x = ph + p + 10.0f;
                    // Adds p and keeps the fractional part, which leaves the phase between 0 and
                    // 1: 0.75 with p = 0.5 gives 11.25 less 11, that is 0.25.
                    ph = ph + (p + 10.0f) - std::floor(x);
                    const float m = M.modulus[gi][e];
                    const std::complex<float> z(m * static_cast<float>(std::cos(Two_Pi * ph)), m * static_cast<float>(std::sin(Two_Pi * ph)));
                    // Real elements are printed as plain numbers, so only those with an imaginary
                    // part need a constant. Phases within 0.001 of a stored one share its symbol.
                    if (std::abs(z.imag()) > 0.001f) {
                        bool known = false;
                        for (float c : st.Phase_Constant) known = known || std::abs(c - ph) <= 0.001f;
                        if (!known) {
                            // After the 20 lower-case letters come capitals. The counter advances
                            // for each new constant, even when the symbol ends up as i, -i or a
                            // negated letter, so letters can be skipped in the table.
                            const char letter = next_letter < Constant_Letters.size() ? Constant_Letters[next_letter] : 'A' + static_cast<char>((next_letter - Constant_Letters.size()) % 26);
                            ++next_letter;
                            std::string sym = std::string(" ") + letter;
                            if (std::abs(ph - 0.25f) < 0.001f) sym = " i";
                            else if (std::abs(ph - 0.75f) < 0.001f) sym = "-i";
                            else
                                for (std::size_t c = 0; c < st.Phase_Constant.size(); ++c)
                                    if (std::abs(std::abs(st.Phase_Constant[c] - ph) - 0.5f) <= 0.001f) {
                                        const std::string& o = st.Phase_Symbol[c];
                                        sym = (o[0] == '-' ? std::string(" ") : std::string("-")) + o[1];
                                        break;
                                    }
                            st.Phase_Constant.push_back(ph);
                            st.Phase_Symbol.push_back(sym);
                        }
                    }
                    if (st.Long_Output) {
                        row += " " + rtrim(numeric_text(z)) + " ";
                        // Breaks the printed row after six elements when more follow, so a matrix
                        // of dimension 8 prints each row as six and then two, both indented by 20
                        // blanks.
                        if ((b + 1) % 6 == 0 && b + 1 < d) put(R, rtrim(row) + " "), row = std::string(20, ' ');
                    }
                }
                if (st.Long_Output) put(R, row);
            }
        }
    }
    // Symbolic table.
    const std::string eq = "    " + std::string(77, '=');
    put(R, "  ");
    put(R, "  ");
    put(R, eq);
    put(R, "    Writing of Irreps matrices in symbolic form:  Module:Phase (fractions of 2pi)");
    put(R, pad("    Numeric values of symbols a,b,c,d, ... are given at the end of the table     ", 81));
    put(R, eq);
    put(R, "   ");
    put(R, "   In this section the translations associated to Seitz symbols are simplified as");
    std::string fr = "      ", le = "      ";
    for (std::size_t f = 0; f < Seitz_Fraction_Texts.size(); ++f) {
        // A fraction and its letter each take five characters, which puts each letter under the
        // middle of its fraction.
        fr += std::string(Seitz_Fraction_Texts[f]) + "  ";
        le += "  " + std::string(1, Seitz_Letters[f]) + "  ";
    }
    put(R, fr);
    put(R, le);
    put(R, "   ");
    put(R, "    The rotational part of Seitz symbols contains information about the orientation as");
    put(R, "   defined in Kovalev. The international symbols may be truncated (for format reasons) in");
    put(R, "   the table below. The complete international symbols can be found in the previous list.");
    if (!st.Long_Output) {
        put(R, "    Symmetry elements are reduced to the standard form (positive translations < 1) ");
        put(R, "    The matrices of IRreps have been multiplied by the appropriate phase factor");
        put(R, "");
    }
    const std::string dash(static_cast<std::size_t>(25 * (nop + 1)), '-');
    put(R, dash);
    put(R, "  Ireps               Symmetry operators ->");
    std::string h1 = "    v                ", h2 = "    v   ", h3 = "    v    ";
    for (int g = 0; g < nop; ++g) {
        // The three heading lines give each operator 26 characters: 26 here, 11 + 15 for the Seitz
        // symbol, and the Symm(n) text with its blanks. This is also the width of an operator's
        // block in the rows below for the common dimensions.
        h1 += pad(st.Op_Int_Symbol[static_cast<std::size_t>(g)], 26);
        h2 += std::string(11, ' ') + pad(st.Op_Seitz[static_cast<std::size_t>(g)], 15);
        h3 += "           Symm(" + I(g + 1, 2) + ")       ";
    }
    put(R, h1);
    put(R, h2);
    put(R, h3);
    put(R, dash);
    for (int nu = 0; nu < st.Num_Irreps; ++nu) {
        const auto& M = st.Irreps[static_cast<std::size_t>(nu)];
        const int d = M.dim;
        // Fw is the field of one element and w the width to which its text is set to the right.
        // Dimension 1 gives 24 and 12, dimension 2 gives 12 and 6, dimension 3 gives 8 and 4; d
        // fields plus two blanks then make 26. The dimension must be at least 1, as it divides.
        const int Fw = 23 / d + 1, w = (23 / d) / 2 + 1;
        put(R, "  ");
        put(R, "  ");
        for (int a = 0; a < d; ++a) {
            std::string row;
            for (int g = 0; g < nop; ++g) {
                for (int b = 0; b < d; ++b) {
                    const auto e = static_cast<std::size_t>(a * d + b);
                    const float m = M.modulus[static_cast<std::size_t>(g)][e], ph = M.phase[static_cast<std::size_t>(g)][e];
                    const std::complex<float> z(m * static_cast<float>(std::cos(Two_Pi * ph)), m * static_cast<float>(std::sin(Two_Pi * ph)));
                    std::string f;
                    if (!TSML_Maths::Is_Negligible(z.imag())) {
                        std::string sym = "??";
                        for (std::size_t c = 0; c < st.Phase_Constant.size(); ++c)
                            if (std::abs(st.Phase_Constant[c] - ph) <= 0.001f) {
                                sym = st.Phase_Symbol[c];
                                break;
                            }
                        if (TSML_Maths::Is_Integral(m)) f = w == 1 ? sym.substr(0, 1) : std::string(static_cast<std::size_t>(std::max(0, w - 2)), ' ') + sym;
                        else f = F(m, 4, 1) + ":" + sym;
                    } else if (TSML_Maths::Is_Integral(z.real())) {
                        f = I(nint(z.real()), w);
                    } else {
                        f = F(z.real(), 6, 3);
                    }
                    // A field too narrow for its text is widened, never cut.
                    if (static_cast<int>(f.size()) >= Fw) f += " ";
                    // In dimension 4 the field is 6 wide and "-0.500" fills it, so the blank added
                    // above makes this column 7 wide and keeps it apart from the next.
                    row += pad(f, std::max<std::size_t>(static_cast<std::size_t>(Fw), f.size()));
                }
                row += "  ";
            }
            // The label takes 11 characters, the same as the blanks before the later rows, so the
            // rows of one matrix stay aligned.
            put(R, a == 0 ? " IRrep(" + I(nu + 1, 2) + "):" + rtrim(row) : std::string(11, ' ') + rtrim(row));
        }
    }
    put(R, " ");
    put(R, " ");
    put(R, " --------------------------------------------------------------");
    put(R, " List of constants and phase factors defined in the above table");
    put(R, " --------------------------------------------------------------");
    put(R, " ");
    put(R, " The propagation vector is k=(" + F(st.K_Vector[0], 8, 5) + "," + F(st.K_Vector[1], 8, 5) + "," + F(st.K_Vector[2], 8, 5) + ")");
    for (std::size_t c = 0; c < st.Phase_Constant.size(); ++c) {
        const float f = st.Phase_Constant[c];
        std::string E(20, ' ');
        // The fraction is shown without the plus sign that the text routine may put in front.
        TSML_Text_Tools::Fraction_Text(f, E);
        E = trim(E);
        if (!E.empty() && E[0] == '+') E = E.substr(1);
        put(R, "  Phase factor: " + st.Phase_Symbol[c] + " = exp{2.pi.i." + F(f, 8, 5) + "} = (" +
                   F(std::cos(Two_Pi * f), 8, 5) + "," + F(std::sin(Two_Pi * f), 8, 5) + ")     Exponent(fraction 2pi) = " + E);
    }
    // Determinants and characters with the corrected phases.
    st.Irrep_Char_Re.assign(static_cast<std::size_t>(st.Num_Irreps), std::vector<float>(static_cast<std::size_t>(nop)));
    // Copied while the real parts are still all zero, which gives the imaginary array the same
    // shape and zeros.
    st.Irrep_Char_Im = st.Irrep_Char_Re;
    for (int g = 0; g < nop; ++g) {
        const auto& r = st.Op_Rot[static_cast<std::size_t>(g)];
        // Expansion along the first row. For a symmetry rotation the result is 1 for a proper
        // operation and -1 for an improper one.
        st.Op_Det[static_cast<std::size_t>(g)] = r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) -
                                                 r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
                                                 r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
        for (int nu = 0; nu < st.Num_Irreps; ++nu) {
            const auto& M = st.Irreps[static_cast<std::size_t>(nu)];
            float re = 0.0f, im = 0.0f;
            for (int a = 0; a < M.dim; ++a) {
                // Diagonal element a of the matrix stored by rows; the character is the sum of
                // these. Two diagonal elements of modulus 1 with phases 0.25 and 0.75 are i and -i
                // and add up to 0. This needs the corrected phases, so it cannot move ahead of the
                // first operator loop.
                const auto e = static_cast<std::size_t>(a * M.dim + a);
                const float m = M.modulus[static_cast<std::size_t>(g)][e], ph = M.phase[static_cast<std::size_t>(g)][e];
                re += m * static_cast<float>(std::cos(Two_Pi * ph));
                im += m * static_cast<float>(std::sin(Two_Pi * ph));
            }
            st.Irrep_Char_Re[static_cast<std::size_t>(nu)][static_cast<std::size_t>(g)] = re;
            st.Irrep_Char_Im[static_cast<std::size_t>(nu)][static_cast<std::size_t>(g)] = im;
        }
    }
}

} // namespace modalist

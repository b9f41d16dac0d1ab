#include "pir_blocks.hpp"

#include <cmath>
#include <sstream>
#include <cstdlib>
#include <vector>

#include "math/fortran_format.hpp"
#include "math/output_file.hpp"
#include "math/regular_file.hpp"
#include "math/text_basics.hpp"
#include "math/tolerance.hpp"
#include "reflections/kvector_group.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/operator_texts.hpp"
#include "symmetry/orbits.hpp"

namespace pir {

namespace {

std::string rtrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

struct Match {
    int record;
    int dim;
    std::string label;
};

struct Prepared {
    Irreps_Block_Result res;
    int number = 0;
    int nop = 0;
    std::vector<Match> matches;
    std::vector<int> dims;                                 // as announced on the header line
    std::vector<std::string> texts;                        // per operator
    std::vector<std::vector<std::vector<double>>> mats;    // per match, per operator: full matrix, column-major
    std::vector<Op_Matrix> W;                              // operators of the first match
};

Prepared prepare(Pir_Tables& tab, std::string_view group_text, const std::array<float, 3>& k, bool extended);
void write_lines(std::ostream& out, const Prepared& pb, std::string_view group_text, bool extended);

}  // namespace

int Pir_Group_Number(std::string_view group_text) {
    std::string t(group_text);
    const std::size_t b = t.find_first_not_of(" ,");
    if (b == std::string::npos) return 0;
    const std::size_t e = t.find_first_of(" ,", b);
    const std::string first = t.substr(b, e == std::string::npos ? std::string::npos : e - b);
    char* end = nullptr;
    const long n = std::strtol(first.c_str(), &end, 10);
    if (end == first.c_str() + first.size() && !first.empty()) return n >= 1 && n <= 230 ? static_cast<int>(n) : 0;
    const std::string sym = Compact_Sg_Symbol(group_text);
    for (int i = 0; i < 230; ++i)
        if (sym == Pir_Group_Symbols[static_cast<std::size_t>(i)]) return i + 1;
    return 0;
}

Irreps_Block_Result Write_Irreps_Block(std::ostream& out, Pir_Tables& tab, std::string_view directory,
                                       std::string_view group_text, const std::array<float, 3>& k, bool& loaded,
                                       bool extended) {
    if (!loaded) {
        Irreps_Block_Result res;
        res.status = pir_data_read(tab, directory);
        if (!res.status.ok) {
            res.reason = res.status.message;
            return res;
        }
        loaded = true;
    }
    Prepared pb = prepare(tab, group_text, k, extended);
    if (pb.res.status.ok && pb.res.reason.empty()) {
        write_lines(out, pb, group_text, extended);
        pb.res.written = true;
    }
    return pb.res;
}

namespace {

Prepared prepare(Pir_Tables& tab, std::string_view group_text, const std::array<float, 3>& k, bool extended) {
    using namespace TSML_Symmetry;
    Prepared pb;
    Irreps_Block_Result& res = pb.res;
    const std::string gtext = rtrim(std::string(group_text));
    if (gtext.find_first_not_of(' ') == std::string::npos) {
        res.reason = "no space group given";
        return pb;
    }
    if (tab.Record_Limit() < 1) {
        res.reason = "no representation in the data base " + tab.Pir_File_Name;
        return pb;
    }
    const int number = Pir_Group_Number(gtext);
    if (number == 0) {
        res.reason = "the space group " + gtext + " is not in the data base";
        return pb;
    }
    SpaceGroup_Type G;
    Set_SpaceGroup(gtext, G);
    TSML_Kvectors::Group_K_Type gk;
    Build_Group_K(k, G, gk);
    const int nk = gk.Star_Count;
    const auto range = tab.Pir_Group_Range[static_cast<std::size_t>(number)];
    std::vector<Match> matches;
    const std::array<double, 3> kd = {k[0], k[1], k[2]};
    const double limit = static_cast<double>(0.001f);
    for (int r = range[0]; r >= 1 && r <= range[1]; ++r) {
        const auto u = static_cast<std::size_t>(r);
        if (tab.Pir_Sg_Number[u] != number || tab.Pir_Star_Arms[u] != nk) continue;
        const auto k1 = pir_data_first_kvector(tab, r, kd);
        if (std::fabs(k1[0] - kd[0]) + std::fabs(k1[1] - kd[1]) + std::fabs(k1[2] - kd[2]) <= limit)
            matches.push_back({r, tab.Pir_Dim[u], tab.Pir_Irrep_Label[u]});
    }
    if (matches.empty()) {
        res.reason = "no representation of " + std::string(Pir_Group_Symbols[static_cast<std::size_t>(number - 1)]) +
                     " at this propagation vector in the data base";
        return pb;
    }
    const int first = range[0];
    const int nop = tab.Pir_Nop[static_cast<std::size_t>(first)];
    for (const Match& m : matches)
        if (tab.Pir_Nop[static_cast<std::size_t>(m.record)] != nop) {
            res.status = {false, tab.Pir_File_Name + ": record " + std::to_string(m.record) + " holds " +
                                     std::to_string(tab.Pir_Nop[static_cast<std::size_t>(m.record)]) +
                                     " operators, the first record of its group " + std::to_string(nop)};
            res.reason = res.status.message;
            return pb;
        }
    // every stored operator must be one of the group built from the text, up to a lattice translation
    const int gops = std::min<int>(G.Multiplicity, static_cast<int>(G.Ops.size()));
    std::vector<std::string> texts(static_cast<std::size_t>(nop));
    std::vector<std::vector<std::vector<double>>> mats(matches.size());
    for (std::size_t p = 0; p < matches.size(); ++p) {
        const int r = matches[p].record;
        const int dim = matches[p].dim;
        const auto kv = pir_data_first_kvector(tab, r, kd);
        for (int o = 1; o <= nop; ++o) {
            Op_Matrix W{};
            if (auto s = pir_data_unpack_operatormatrix(tab, r, o, W); !s.ok) {
                res.status = {false, tab.Pir_File_Name + ": record " + std::to_string(r) + ": " + s.message};
                res.reason = res.status.message;
                return pb;
            }
            if (W[3][3] <= 0) {
                res.status = {false, tab.Pir_File_Name + ": record " + std::to_string(r) + ", operator " +
                                         std::to_string(o) + " has no positive denominator"};
                res.reason = res.status.message;
                return pb;
            }
            Rot3 R{};
            Vec3f t{};
            for (std::size_t i = 0; i < 3; ++i) {
                for (std::size_t c = 0; c < 3; ++c) R[i][c] = static_cast<int>(W[i][c] / W[3][3]);
                t[i] = static_cast<float>(W[i][3]) / static_cast<float>(W[3][3]);
            }
            bool found = false;
            for (int g = 0; g < gops && !found; ++g) {
                const auto& op = G.Ops[static_cast<std::size_t>(g)];
                if (op.Rotation != R) continue;
                const Vec3f d = {t[0] - op.Translation[0], t[1] - op.Translation[1], t[2] - op.Translation[2]};
                found = Is_Lattice_Vector(d, G);
            }
            if (!found) {
                res.reason = "the data base " + tab.Pir_File_Name + " holds the operator " + Op_to_Xyz(R, t) +
                             ", which is not an operator of " + gtext + " in this setting: no block written";
                // A symbol of a group with two origin choices means one the data base may not hold; its
                // number builds the data base's own setting.
                if (Tessera::trim(gtext) != std::to_string(number))
                    res.reason += " (the number " + std::to_string(number) + " gives the block in the data base's setting)";
                return pb;
            }
            texts[static_cast<std::size_t>(o - 1)] = Op_to_Xyz(R, t);
            std::vector<double> D(static_cast<std::size_t>(dim * dim));
            if (dim > 0) {
                if (auto s = pir_data_get_irmatrix(tab, r, kv, W, D, dim); !s.ok) {
                    res.status = {false, tab.Pir_File_Name + ": record " + std::to_string(r) + ": " + s.message};
                    res.reason = res.status.message;
                    return pb;
                }
            }
            mats[p].push_back(std::move(D));
            if (p == 0) pb.W.push_back(W);
        }
    }
    // dimensions as announced: in the extended little group divided over the arms that it joins
    std::vector<int> dims;
    for (const Match& m : matches) dims.push_back(m.dim);
    if (extended) {
        const int mdiv = gk.Minus_K_In_Star && !gk.Minus_K_Equivalent ? nk / 2 : nk;
        for (int& d : dims) d = mdiv > 0 ? d / mdiv : d;
    }
    pb.number = number;
    pb.nop = nop;
    pb.matches = std::move(matches);
    pb.dims = std::move(dims);
    pb.texts = std::move(texts);
    pb.mats = std::move(mats);
    return pb;
}

void write_lines(std::ostream& out, const Prepared& pb, std::string_view group_text, bool extended) {
    using Tessera::fmt_I;
    const auto& matches = pb.matches;
    const auto& dims = pb.dims;
    const auto& texts = pb.texts;
    const auto& mats = pb.mats;
    const int nop = pb.nop;
    out << "! Put the number of operators, irreps and dimensions of each irrep   " << rtrim(std::string(group_text)) << '\n';
    out << (extended ? "EXTENDED_LITTLE_GROUP " : "FULL_GROUP_IR ") << fmt_I(nop, 4)
        << fmt_I(static_cast<long long>(matches.size()), 4);
    for (int d : dims) out << fmt_I(d, 3);
    out << '\n';
    for (int o = 0; o < nop; ++o) {
        out << "SG_SYMM: " << rtrim(texts[static_cast<std::size_t>(o)]) << '\n';
        for (std::size_t p = 0; p < matches.size(); ++p) {
            const int full = matches[p].dim, d = dims[p];
            std::string lab = matches[p].label;
            lab.resize(8, ' ');
            out << rtrim(TSML_Text_Tools::Remove_Blanks("IRREPR#" + fmt_I(static_cast<long long>(p + 1), 2) + " (" + lab + "):")) << "  ";
            const auto& D = mats[p][static_cast<std::size_t>(o)];
            std::vector<float> e;
            for (int i = 0; i < d; ++i)
                for (int c = 0; c < d; ++c) e.push_back(static_cast<float>(D[static_cast<std::size_t>(c * full + i)]));
            const bool integral = TSML_Maths::Is_Integral(std::span<const float>(e));
            for (float v : e) out << (integral ? fmt_I(std::lround(v), 3) : Tessera::fmt_F(v, 10, 5));
            out << '\n';
        }
    }
}

}  // namespace

namespace {
// False for an answer whose first word is an integer followed by more words ("62 junk").
bool group_number_alone(std::string text) {
    for (char& c : text)
        if (c == ',') c = ' ';
    std::istringstream in(text);
    std::string first, more;
    if (!(in >> first)) return true;
    char* end = nullptr;
    (void)std::strtol(first.c_str(), &end, 10);
    const bool integer = end == first.c_str() + first.size();
    return !integer || !(in >> more);
}
} // namespace

int Write_Irreps_Block_Console(std::istream& in, std::ostream& screen, std::string_view corvalin,
                               const std::string& smb_file) {
    using Tessera::fmt_F;
    using Tessera::fmt_I;
    std::string dir = rtrim(std::string(corvalin));
    if (!dir.empty() && dir.back() != '/') dir += '/';
    Pir_Tables tab;
    if (const Pir_Status s = pir_data_read(tab, dir); !s.ok) {
        screen << ' ' << s.message << '\n';
        return 1;
    }
    // The blocks are gathered and replace the file at the end, only when there is one: a dialogue left
    // before its first block keeps the file of an earlier run.
    std::ostringstream smb;
    int blocks = 0;
    std::string why_none = "the answers ended before a block was made";
    auto vec3 = [](const std::array<double, 3>& v) {
        return fmt_F(static_cast<float>(v[0]), 8, 4) + fmt_F(static_cast<float>(v[1]), 8, 4) +
               fmt_F(static_cast<float>(v[2]), 8, 4);
    };
    const std::array<double, 3> shown = {static_cast<double>(0.123f), static_cast<double>(0.456f),
                                         static_cast<double>(0.321f)};
    int status = 0;
    std::string group, line;
    while (true) {
        screen << " => Enter the space Group (HM-symbol or number): " << std::flush;
        if (!Tessera::read_answer_line(in, group)) {
            // stopped by an answer too long to be one, not by the end of the answers
            if (!in.eof()) {
                why_none = "an answer too long to be a space group";
                blocks = 0;
            }
            break;
        }
        if (group.size() > 20) group.resize(20);
        if (group.find_first_not_of(' ') == std::string::npos) break;
        // A number with words after it is a mistyped answer, not the group of its first word.
        const int number = group_number_alone(group) ? Pir_Group_Number(group) : 0;
        if (number == 0) {
            why_none = "the answer \"" + rtrim(group) + "\" is no space group (a symbol or a number 1 to 230)";
            blocks = 0;
            break;
        }
        const std::string sym = Pir_Group_Symbols[static_cast<std::size_t>(number - 1)];
        screen << "  SPACE GROUP SYMBOL: " << sym << '\n';
        smb << "  SPACE GROUP SYMBOL: " << sym << '\n';
        const auto range = tab.Pir_Group_Range[static_cast<std::size_t>(number)];
        for (int r = range[0], i = 1; r >= 1 && r <= range[1]; ++r) {
            const auto u = static_cast<std::size_t>(r);
            if (tab.Pir_Sg_Number[u] != number) continue;
            screen << " Irrep#" << fmt_I(i++, 5) << ": " << tab.Pir_Irrep_Label[u] << " Dimension: "
                   << fmt_I(tab.Pir_Dim[u], 2) << " k-vector: " << vec3(pir_data_first_kvector(tab, r, shown)) << '\n';
        }
        // an unreadable answer is asked again rather than ending the dialogue
        std::array<float, 3> k{};
        bool have_k = false;
        while (!have_k) {
            screen << " => Enter the propagation vector: " << std::flush;
            if (!Tessera::read_answer_line(in, line)) break;
            for (char& c : line)
                if (c == ',') c = ' ';
            std::istringstream ks(line);
            std::string extra;
            have_k = ks >> k[0] >> k[1] >> k[2] && !(ks >> extra);
        }
        // Answers that end before the block of the group just named leave the job undone.
        const std::string cut_short = "the answers ended before the block of group " + rtrim(group) + " was made";
        if (!have_k) {
            why_none = cut_short;
            blocks = 0;
            break;
        }
        screen << " => Extended Little Group (ELG) or Full Irreps (FI): " << std::flush;
        std::string answer;
        // An empty answer is the full irreps.
        if (!Tessera::read_answer_line(in, answer)) {
            why_none = cut_short;
            blocks = 0;
            break;
        }
        const std::string a3 = answer.substr(0, std::min<std::size_t>(answer.size(), 3));
        const bool extended = a3 == "ELG" || a3 == "elg";
        std::string padded = group;
        padded.resize(20, ' ');
        const Prepared pb = prepare(tab, padded, k, extended);
        if (!pb.res.status.ok) {
            screen << ' ' << pb.res.status.message << '\n';
            status = 1;
            break;
        }
        if (!pb.res.reason.empty()) {
            why_none = pb.res.reason;
            if (blocks > 0) screen << " => " << pb.res.reason << '\n';
            break;
        }
        // the screen listing of the matrices; the file receives the block
        screen << " => Star of +/-K : \n";
        const int first = pb.matches.front().record;
        const std::array<double, 3> kd = {k[0], k[1], k[2]};
        for (int m = 1; m <= tab.Pir_Nk[static_cast<std::size_t>(first)]; ++m)
            screen << "    k" << fmt_I(m, 2) << ": " << vec3(pir_data_kvector(tab, first, m, kd)) << '\n';
        std::vector<double> P(48 * 48);
        for (std::size_t p = 0; p < pb.matches.size(); ++p) {
            const Match& mt = pb.matches[p];
            screen << " =>  Irrep(" << mt.label << ")\n";
            for (int o = 1; o <= pb.nop; ++o) {
                screen << fmt_I(o, 3) << "  " << pb.texts[static_cast<std::size_t>(o - 1)] << '\n';
                std::fill(P.begin(), P.end(), 0.0);
                (void)irr_data_unpack_irmatrix_pointoperator(tab, mt.record, o, P, 48);
                screen << "        P(R)-matrix:";
                for (int c = 0; c < mt.dim; ++c)
                    for (int i = 0; i < mt.dim; ++i) screen << fmt_F(P[static_cast<std::size_t>(c * 48 + i)], 10, 5);
                screen << "\n  D(g={R|v})-matrix:";
                const auto& D = pb.mats[p][static_cast<std::size_t>(o - 1)];
                for (int i = 0; i < mt.dim; ++i)
                    for (int c = 0; c < mt.dim; ++c) screen << fmt_F(D[static_cast<std::size_t>(c * mt.dim + i)], 10, 5);
                screen << '\n';
            }
        }
        write_lines(smb, pb, padded, extended);
        ++blocks;
    }
    if (blocks == 0) {
        screen << "\n => ERROR: no block was written (" << why_none << "): " << smb_file << " is left as it was\n";
        return 1;
    }
    if (std::string why; !Tessera::write_whole_file(smb_file, smb.view(), why)) {
        screen << " => ERROR: " << Tessera::write_error_message(smb_file, why) << '\n';
        return 1;
    }
    return status;
}

}  // namespace pir

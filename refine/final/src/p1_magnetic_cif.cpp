// The magnetic CIF in P 1 (<code><phase>.mcif): the supercell from factors 1 to 8 of the vectors'
// components, every magnetic site of the supercell from the operators, lattice translations and, for
// a centric phase, the inverted partners, duplicates dropped by a bucket grid (first kept site wins),
// labels numbered per atom run and never cut. Each atom's moment follows its own vector (Vek n), or all
// of the phase's vectors (Vek 0); a header line names the vectors with components the supercell cannot
// represent.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <cstdint>

#include "math/file_names.hpp"
#include "math/fortran_format.hpp"
#include "math/fraction_texts.hpp"
#include "math/number_scanning.hpp"
#include "math/value_sigma.hpp"
#include "math/text_basics.hpp"
#include "math/tolerance.hpp"
#include "math/units.hpp"
#include "math/vector_matrix.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/final/p1_magnetic_cif.hpp"
#include "refine/output/output_routines.hpp"
#include "refine/sfac/proper_rotation_table.hpp"
#include "refine/output/result_file_support.hpp"
#include "refine/state/messages.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

using V3 = std::array<float, 3>;

// x is in units of the parent cell with the lattice translation included, so it may exceed 1 until
// it is divided by the supercell factors. m is along the crystal axes, and atom is the row in the
// whole atom table, not the number within the phase.
struct Site {
    V3 x{}, m{};
    int atom = 0; // row of the atom
};

constexpr double Two_Pi = 6.283185307179586;

std::string value_sigma(float v, float s) {
    std::string t(40, ' ');
    TSML_Text_Tools::Value_Sigma_Text(v, s, t);
    return Rtrim_Text(t);
}

// The label field of both loops: the whole label, padded to 8 and followed by at least one blank.
std::string label_field(const std::string& l) { return l.size() >= 8 ? l + " " : l + std::string(8 - l.size(), ' '); }

// "MFE3" -> "Fe", "FE" -> "Fe".
std::string type_symbol(std::string_view type) {
    std::string t = Rtrim_Text(type);
    // The prefix and the final digit go together: a leading M or J is cut only when the text also
    // ends in a digit, so "MN" keeps its M and becomes "Mn".
    if (!t.empty() && (t[0] == 'M' || t[0] == 'J' || t[0] == 'm' || t[0] == 'j') && t.size() >= 2 &&
        std::isdigit(static_cast<unsigned char>(t.back())))
        t = t.substr(1, t.size() - 2);
    // The cast matters because toupper and tolower are undefined for negative char values.
    if (!t.empty()) t[0] = char(std::toupper(static_cast<unsigned char>(t[0])));
    if (t.size() > 1) t[1] = char(std::tolower(static_cast<unsigned char>(t[1])));
    return t;
}

// Returns the centring translations other than zero, so P gives an empty list with known true. An
// unrecognised letter also gives an empty list but clears known; the caller then goes on as if
// primitive and reports it.
std::vector<V3> centring(char letter, bool& known) {
    known = true;
    switch (letter) {
    case 'P': return {};
    case 'A': return {{0.0f, 0.5f, 0.5f}};
    case 'B': return {{0.5f, 0.0f, 0.5f}};
    case 'C': return {{0.5f, 0.5f, 0.0f}};
    case 'I': return {{0.5f, 0.5f, 0.5f}};
    case 'R': return {{2.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f}, {1.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f}};
    case 'F': return {{0.5f, 0.5f, 0.0f}, {0.5f, 0.0f, 0.5f}, {0.0f, 0.5f, 0.5f}};
    default: known = false; return {};
    }
}

V3 times(const std::array<std::array<float, 3>, 3>& M, const V3& v) {
    return {M[0][0] * v[0] + M[0][1] * v[1] + M[0][2] * v[2], M[1][0] * v[0] + M[1][1] * v[1] + M[1][2] * v[2],
            M[2][0] * v[0] + M[2][1] * v[1] + M[2][2] * v[2]};
}

} // namespace

// Returns one flag per site, 1 to keep and 0 for a duplicate of an earlier kept site. The hash
// grid spares comparing every pair, and because sites are taken in input order, the caller decides
// by its order which copy survives.
std::vector<char> P1_Unique_Sites(const std::vector<std::array<float, 3>>& x) {
    // Buckets of twice the tolerance: a site's partners lie in its own bucket or in the neighbour on
    // the side of the bucket's half it sits in, so 8 buckets are searched. The buckets are chains of
    // kept sites in an open-addressing table of bucket keys.
    constexpr float tol = 0.001f, h = 0.002f;
    std::vector<char> keep(x.size(), 1);
    // A power of two lets the hash be masked with cap - 1. At least twice as many slots as sites
    // guarantees an empty slot, so the probing in slot() ends; 100 sites give 256 slots.
    std::size_t cap = 16;
    while (cap < 2 * x.size()) cap <<= 1;
    // All bits set marks an empty slot. A packed key uses three fields of 21 bits, leaving the top
    // bit clear, so it cannot equal the marker while the indices fit their fields.
    std::vector<std::uint64_t> keys(cap, ~std::uint64_t(0));
    // head holds the latest kept site of a bucket and next links to the one kept before it; -1
    // ends the chain.
    std::vector<std::int32_t> head(cap, -1), next(x.size(), -1);
    const auto key_of = [](std::int64_t i, std::int64_t j, std::int64_t k) {
        // The offset of 2^20 keeps the fields non-negative when a neighbour has index -1, so they
        // do not spill into each other.
        return (std::uint64_t(i + (1 << 20)) << 42) | (std::uint64_t(j + (1 << 20)) << 21) | std::uint64_t(k + (1 << 20));
    };
    const auto slot = [&](std::uint64_t key) {
        // Multiplying by an odd constant and shifting spreads neighbouring buckets over the table.
        // On a collision the search steps to the next slot, so the result is either the slot of
        // this key or the empty one where it belongs.
        std::size_t i = std::size_t((key * 0x9E3779B97F4A7C15ull) >> 20) & (cap - 1);
        while (keys[i] != key && keys[i] != ~std::uint64_t(0)) i = (i + 1) & (cap - 1);
        return i;
    };
    for (std::size_t s = 0; s < x.size(); ++s) {
        const auto& p = x[s];
        std::int64_t c[3];
        int side[3];
        for (int a = 0; a < 3; ++a) {
            const float q = p[std::size_t(a)] / h;
            // Coordinate 0.0013 gives q = 0.65, so bucket 0 and side 1: anything within 0.001 lies
            // between 0.0003 and 0.0023, that is, in bucket 0 or 1.
            c[a] = std::int64_t(std::floor(q));
            side[a] = q - float(c[a]) < 0.5f ? -1 : 1;
        }
        bool dup = false;
        // The three bits of m choose, per axis, the own bucket or the neighbour on the nearer
        // side; m = 5 steps along the first and third axes. The loop stops at the first duplicate
        // found.
        for (int m = 0; m < 8 && !dup; ++m) {
            const std::uint64_t key = key_of(c[0] + ((m & 1) ? side[0] : 0), c[1] + ((m & 2) ? side[1] : 0),
                                             c[2] + ((m & 4) ? side[2] : 0));
            const std::size_t i = slot(key);
            if (keys[i] != key) continue;
            for (std::int32_t t = head[i]; t >= 0; t = next[std::size_t(t)]) {
                const auto& q = x[std::size_t(t)];
                // The distance is the sum of the absolute differences. Each single difference is
                // then at most tol, which is what makes the two buckets per axis sufficient.
                if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) <= tol) {
                    dup = true;
                    break;
                }
            }
        }
        if (dup) {
            // A duplicate is not entered in the grid, so later sites are compared with kept ones
            // alone. At 0, 0.0008 and 0.0016 along one axis the second is dropped and the third is
            // kept, being 0.0016 from the first.
            keep[s] = 0;
            continue;
        }
        const std::uint64_t key = key_of(c[0], c[1], c[2]);
        const std::size_t i = slot(key);
        // Claims the slot if it was empty and rewrites the same key otherwise, then puts the site
        // at the front of the chain.
        keys[i] = key;
        next[s] = head[i];
        head[i] = std::int32_t(s);
    }
    return keep;
}

// Builds the whole text in memory and leaves the state untouched. Parent-cell sites are expanded
// by operators and translations into sites, folded and filtered, and both atom loops are then
// printed from the same kept list. An empty result means the site list could not be allocated; a
// text in problem together with lines is a warning. problem may be null and should arrive empty.
std::optional<std::vector<std::string>> P1_Mcif_Lines(const Engine_State& st, int ph, int offset,
                                                      const TSML_Host_System::Local_Date_Time& when,
                                                      std::string* problem) {
    const auto& Ph = st.Ph;
    const auto& cell = Ph.Phase_Metrics(ph);
    std::vector<std::string> L;
    // 1. Vectors and multipliers.
    int n = std::clamp<int>(Ph.Nvk(ph), 0, Ph.Prop_Vec.extent(2));
    // With this flag set only the first half of the vector list is used: four stored vectors give
    // two.
    if (Ph.Nvk_Minus(ph).view().starts_with("Y")) n /= 2;
    std::vector<std::pair<std::string, V3>> vecs;
    std::array<int, 3> mult{1, 1, 1};
    std::string partial;
    // A phase without vectors gets the zero vector, so the moment sum still has one term and the
    // vector loop of the file one row.
    if (n == 0) vecs.push_back({"GM", {0.0f, 0.0f, 0.0f}});
    for (int l = 1; l <= n; ++l) {
        const V3 k{Ph.Prop_Vec(ph, l, 1), Ph.Prop_Vec(ph, l, 2), Ph.Prop_Vec(ph, l, 3)};
        vecs.push_back({"Kv_" + std::to_string(l), k});
        for (int c = 0; c < 3; ++c) {
            // f becomes the smallest factor from 1 to 8 that makes the component integral: 0 gives
            // 1, 0.5 gives 2 and 0.25 gives 4. A component such as 0.3 finds none, so its vector
            // is named in partial and the axis is left unenlarged by it.
            int f = 0;
            for (int m = 1; m <= 8 && f == 0; ++m)
                if (TSML_Maths::Is_Integral(float(m) * k[std::size_t(c)])) f = m;
            if (f == 0) {
                const std::string name = "k" + std::to_string(l);
                // The search keeps a vector with several such components from being named more
                // than once.
                if (partial.find(name) == std::string::npos) partial += (partial.empty() ? "" : " and ") + name;
                f = 1;
            }
            mult[std::size_t(c)] = std::max(mult[std::size_t(c)], f);
        }
    }
    // The vectors an atom's moment is modulated by: its own (the -k partner is the real moment's other
    // half), or every vector of the phase.
    const auto atom_vectors = [&](int a) {
        // An index outside the vectors in use, including 0, falls through to the sum over all of
        // them.
        std::vector<V3> ks;
        const int v = Ph.Atom_Vectors(ph, st.At.Vek(a))[0];
        if (v >= 1 && v <= int(vecs.size()))
            ks.push_back(vecs[std::size_t(v - 1)].second);
        else
            for (const auto& e : vecs) ks.push_back(e.second);
        return ks;
    };

    // 2. Header.
    L.push_back("#  ---------------------------------------------");
    L.push_back("#  Magnetic CIF file generated by Corvalin in P1");
    L.push_back("#  ---------------------------------------------");
    L.push_back("# This is a simple mCIF in P1 in the magnetic unit cell");
    L.push_back("# This is valid only for simple commensurate structures");
    L.push_back("# (waiting for a more appropriate tool in the future...)");
    if (!partial.empty()) L.push_back("# Warning: only commensurate components of " + partial + " are represented");
    L.push_back("# MagCIF file for: " + Rtrim_Text(Ph.Phase_Name(ph).text));
    {
        std::string t(40, ' ');
        TSML_Host_System::Date_Time_Line(when, nullptr, &t);
        L.push_back(Rtrim_Text(t));
    }
    L.push_back(" ");
    L.push_back("data_" + Cif_Block_Name(st));
    // In CIF a question mark stands for an unknown value, and the two semicolon lines enclose an
    // empty text field.
    for (const char* s : {"_citation_journal_abbrev ?", "_citation_journal_volume ?",
                          "_citation_page_first     ?", "_citation_page_last      ?", "_citation_article_id     ?",
                          "_citation_year           ?", "loop_", "_citation_author_name", "?", "",
                          "_atomic_positions_source_database_code_ICSD  ?", "_atomic_positions_source_other    .  ", "",
                          "_Neel_temperature  ?", "_magn_diffrn_temperature  ?",
                          "_exptl_crystal_magnetic_properties_details", ";", ";", " ",
                          "_magnetic_space_group_standard_setting  'no'"})
        L.push_back(s);
    const std::string spg = Rtrim_Text(Ph.Phase_SpG(ph).text);
    L.push_back("_parent_space_group.name_H-M  \"" + spg + "\"");
    for (const char* s : {"", "_space_group.magn_number_BNS  ?", "_space_group.magn_name_BNS    ?",
                          "_space_group.magn_number_OG   ?", "_space_group.magn_name_OG     ?", "", ""})
        L.push_back(s);
    const char* cell_names[6] = {"_cell_length_a    ", "_cell_length_b    ", "_cell_length_c    ",
                                 "_cell_angle_alpha ", "_cell_angle_beta  ", "_cell_angle_gamma "};
    // Lengths and their sigmas grow by the same factor: 5.43 with sigma 0.01 doubled becomes 10.86
    // with sigma 0.02. The angles are unaffected, since the supercell axes stay parallel to the
    // parent ones.
    for (int i = 0; i < 3; ++i)
        L.push_back(cell_names[i] + value_sigma(float(mult[std::size_t(i)]) * cell.Lengths[std::size_t(i)],
                                                float(mult[std::size_t(i)]) * cell.Lengths_Sigma[std::size_t(i)]));
    for (int i = 0; i < 3; ++i)
        L.push_back(cell_names[3 + i] + value_sigma(cell.Angles[std::size_t(i)], cell.Angles_Sigma[std::size_t(i)]));
    for (const char* s : {"", "loop_", "_magnetic_propagation_vector_seq_id", "_magnetic_propagation_vector_kxkykz"})
        L.push_back(s);
    for (const auto& [label, k] : vecs) {
        std::string t(80, ' ');
        TSML_Text_Tools::Vector_Fraction_Text(k, t);
        t = Rtrim_Text(Tessera::trim(t));
        // Drops the first and last characters of the vector text before it is put between quotes.
        if (t.size() >= 2) t = t.substr(1, t.size() - 2);
        L.push_back(label + "  '" + t + "'");
    }
    // The identity is the one operator listed, because every atom of the supercell is written out
    // explicitly.
    for (const char* s : {"", "loop_", "_space_group_symop_magn_operation.id", "_space_group_symop_magn_operation.xyz",
                          "1   x,y,z,+1", "", "loop_", "_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x",
                          "_atom_site_fract_y", "_atom_site_fract_z", "_atom_site_occupancy"})
        L.push_back(s);

    // 3. Translations.
    bool known = true;
    // The lattice type is the first letter of the space-group symbol; an empty symbol is treated
    // as primitive.
    const auto cv = centring(spg.empty() ? 'P' : char(std::toupper(static_cast<unsigned char>(spg[0]))), known);
    std::vector<V3> T;
    for (int i = 0; i < mult[0]; ++i)
        for (int j = 0; j < mult[1]; ++j)
            for (int l = 0; l < mult[2]; ++l) {
                const V3 p{float(i), float(j), float(l)};
                T.push_back(p);
                for (const auto& c : cv) T.push_back({p[0] + c[0], p[1] + c[1], p[2] + c[2]});
            }

    // 4, 5. Sites.
    const auto& g = Ph.Phase_SpaceGroup(ph);
    // The operator count is limited to the stored operators, since Ops is indexed by it below.
    const int nsym = std::min<int>(Ph.Nsym(ph), int(g.Ops.size()));
    const int cen = Ph.Cen(ph);
    const int nat = Ph.Nat(ph);
    std::vector<Site> sites;
    try {
        // Reserves the largest possible number of sites at once, so a shortage of memory shows
        // before the expansion starts. Four atoms, 8 operators, cen 2 and 4 translations need 4 *
        // 8 * 2 * 4 = 256.
        sites.reserve(std::size_t(std::max(nat, 0)) * std::size_t(std::max(nsym, 0)) * std::size_t(std::max(cen, 1)) * T.size());
    } catch (const std::bad_alloc&) {
        if (problem) *problem = " => Not enough memory for the P1 magnetic CIF of phase " + std::to_string(ph);
        return std::nullopt;
    }
    // Appends the site and, when cen is 2, its partner inverted through the origin and moved by
    // the same translation. A magnetic moment is an axial vector that inversion leaves alone, so
    // the partner's sign changes only when time reversal comes with the inversion.
    const auto add = [&](const V3& r, const V3& m, int atom, bool reverse_partner, const V3& T0) {
        sites.push_back({{r[0] + T0[0], r[1] + T0[1], r[2] + T0[2]}, m, atom});
        if (cen == 2) {
            const V3 mm = reverse_partner ? V3{-m[0], -m[1], -m[2]} : m;
            sites.push_back({{-r[0] + T0[0], -r[1] + T0[1], -r[2] + T0[2]}, mm, atom});
        }
    };
    const auto dot = [](const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    // An operator number outside the table counts as having no time reversal.
    const auto tr = [&](int s) { return s >= 1 && s <= Ph.Time_Rev.extent(2) ? Ph.Time_Rev(ph, s) : 1; };
    // The partners are reversed when the first operator carries +1 and the entry just after the
    // nsym operators carries -1.
    const bool reverse = tr(1) == 1 && tr(nsym + 1) == -1;
    const V3 Lc{cell.Lengths[0], cell.Lengths[1], cell.Lengths[2]};
    // Basis functions of all phases share one table, so the rows taken by the preceding phases are
    // added up to find where this phase begins.
    int r0 = 0;
    for (int k = 1; k < ph; ++k) r0 += std::abs(Ph.MagMat(k));
    for (int a = offset + 1; a <= offset + nat; ++a) {
        const auto& p = st.At.Atom_Par;
        const V3 x0{p(a, Atom::X), p(a, Atom::Y), p(a, Atom::Z)};
        const int s = st.At.Mag(a);
        const float magph = p(a, Moment::MagPh);
        const std::vector<V3> ks = atom_vectors(a);
        // The moment at lattice translation t: the sum over the atom's vectors of Re cos + Im sin.
        const auto moment = [&](const V3& re, const V3& im, double phase, const V3& t) {
            // The phase is in fractions of a turn. For k = (0.5, 0, 0) and t = (1, 0, 0) with
            // phase 0, the angle is pi, so a real part (0, 0, 3) becomes (0, 0, -3) in the next
            // cell: the alternating arrangement that the doubled axis holds.
            V3 m{};
            for (const V3& k : ks) {
                const double th = Two_Pi * (phase + dot(k, t));
                for (int q = 0; q < 3; ++q)
                    m[std::size_t(q)] += float(re[std::size_t(q)] * std::cos(th) + im[std::size_t(q)] * std::sin(th));
            }
            return m;
        };
        // In this branch the moment is a combination of basis functions already tabulated for each
        // operator, so no rotation matrix is applied to it.
        if (Ph.Isy(ph) == -2) {
            const int nt = st.At.N_t(a);
            // Atoms with these N_t values are left out altogether, from the coordinate loop as
            // well as the moment loop.
            if (nt == 0 || nt == 2) continue;
            std::array<float, 9> C{};
            // The nine coefficients lie in two separate runs of slots, six from C1 and three from
            // C7.
            for (int b = 0; b < 9; ++b) C[std::size_t(b)] = p(a, b < 6 ? Basis::C1 + b : Basis::C7 + (b - 6));
            const auto& R = st.Rec;
            const int rep = r0 + s;
            for (int j = 1; j <= nsym; ++j) {
                const auto& op = g.Ops[std::size_t(j - 1)];
                V3 r{};
                for (int c = 0; c < 3; ++c)
                    r[std::size_t(c)] = op.Rotation[std::size_t(c)][0] * x0[0] + op.Rotation[std::size_t(c)][1] * x0[1] +
                                        op.Rotation[std::size_t(c)][2] * x0[2] + op.Translation[std::size_t(c)];
                V3 re{}, im{};
                // Outside the table the sums stay zero: the sites are still written, with zero
                // moments.
                const bool inside = rep >= 1 && rep <= R.Basis_Real.extent(3) && j <= R.Basis_Real.extent(4);
                for (int b = 1; inside && b <= std::min({Ph.N_Bas(ph), 9, R.Basis_Real.extent(2)}); ++b) {
                    const float c = C[std::size_t(b - 1)];
                    // e is 1 when the coefficient counts as imaginary. Then i * c * (br + i * bi)
                    // = -c * bi + i * c * br, so the parts change places. With c = 2, br = 1 and
                    // bi = 0, a real coefficient adds 2 to re and an imaginary one adds 2 to im.
                    const float e = b <= Ph.Ci_Imag.extent(1) && Ph.Ci_Imag(b, ph) != 0 ? 1.0f : 0.0f;
                    for (int q = 0; q < 3; ++q) {
                        const float br = R.Basis_Real(q + 1, b, rep, j), bi = R.Basis_Imag(q + 1, b, rep, j);
                        re[std::size_t(q)] += c * (1 - e) * br - c * e * bi;
                        im[std::size_t(q)] += c * e * br + c * (1 - e) * bi;
                    }
                }
                for (const V3& t : T) add(r, moment(re, im, magph, t), a, false, t);
            }
            continue;
        }
        V3 R{}, I{};
        // These two Jbt values hold the moment as modulus and two angles, which are converted to
        // crystal axes; otherwise the stored components are used as they are.
        if (Ph.Jbt(ph) == -1 || Ph.Jbt(ph) == -10) {
            R = Spherical_Moment_To_Crystal(p(a, Moment::Rm), p(a, Moment::Rphi), p(a, Moment::Rtheta),
                                            cell.Orth_Cr_cel, Lc);
            I = Spherical_Moment_To_Crystal(p(a, Moment::Im), p(a, Moment::Iphi), p(a, Moment::Itheta),
                                            cell.Orth_Cr_cel, Lc);
        } else {
            R = {p(a, Moment::Rx), p(a, Moment::Ry), p(a, Moment::Rz)};
            I = {p(a, Moment::Ix), p(a, Moment::Iy), p(a, Moment::Iz)};
        }
        for (int j = 1; j <= nsym; ++j) {
            const auto& op = g.Ops[std::size_t(j - 1)];
            V3 r{};
            for (int c = 0; c < 3; ++c)
                r[std::size_t(c)] = op.Rotation[std::size_t(c)][0] * x0[0] + op.Rotation[std::size_t(c)][1] * x0[1] +
                                    op.Rotation[std::size_t(c)][2] * x0[2] + op.Translation[std::size_t(c)];
            // The identity remains in force when s is 0 or the rotation table has no entry for
            // this operator.
            std::array<std::array<float, 3>, 3> M{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
            float phj = 0.0f;
            // The phase table is read from set 1 even when s is 0, so a phase shift can apply
            // without a rotation.
            const int set = std::max(s, 1);
            if (set <= Ph.Mag_Phase.extent(2) && j <= Ph.Mag_Phase.extent(3)) phj = Ph.Mag_Phase(ph, set, j);
            if (s != 0 && s <= Ph.Mag_Rot.extent(2) && j <= Ph.Mag_Rot.extent(3)) {
                const int code = Ph.Mag_Rot(ph, s, j);
                // The magnitude of the code selects the row, counted from 1, and the sign
                // multiplies the matrix. Code -3 takes the third matrix with all elements negated;
                // code 0 is read as row 1.
                const int idx = code == 0 ? 1 : std::abs(code);
                if (idx <= int(Proper_Rotation_Table.size())) {
                    const float sg = code < 0 ? -1.0f : 1.0f;
                    for (int u = 0; u < 3; ++u)
                        for (int v = 0; v < 3; ++v)
                            M[std::size_t(u)][std::size_t(v)] = sg * float(Proper_Rotation_Table[std::size_t(idx - 1)][std::size_t(u)][std::size_t(v)]);
                }
            }
            // Real and imaginary parts turn with the same matrix; the operator's phase is added to
            // the atom's own in the next step.
            const V3 SR = times(M, R), SI = times(M, I);
            for (const V3& t : T) add(r, moment(SR, SI, magph + phj, t), a, reverse, t);
        }
    }

    // 6, 7. Supercell coordinates and duplicates.
    std::vector<V3> xs(sites.size());
    // Dividing by the factors turns parent coordinates into supercell fractions before folding:
    // 1.25 on a doubled axis becomes 0.625. Folding first would lose which parent cell the site
    // belongs to.
    for (std::size_t i = 0; i < sites.size(); ++i)
        for (int c = 0; c < 3; ++c)
            xs[i][std::size_t(c)] = TSML_Maths::Fold_To_Cell(sites[i].x[std::size_t(c)] / float(mult[std::size_t(c)]));
    const std::vector<char> keep = P1_Unique_Sites(xs);

    // 8-11. Labels, types and the two loops.
    std::vector<std::string> labels;
    std::vector<std::size_t> kept;
    std::string run;
    int count = 0;
    // Labels are given after the duplicates are gone, so the numbers have no gaps. A change of
    // label restarts the count, while neighbouring atoms sharing a label continue it and so stay
    // distinct.
    for (std::size_t i = 0; i < sites.size(); ++i) {
        if (!keep[i]) continue;
        const std::string lab = Rtrim_Text(st.At.Atom_Label(sites[i].atom).text);
        if (lab != run || kept.empty()) {
            run = lab;
            count = 0;
        }
        ++count;
        labels.push_back(lab + "_" + std::to_string(count));
        kept.push_back(i);
    }
    // Every site of the supercell its atom's true occupancy, Occ / (m / M).
    const std::vector<float> occ = True_Occupancies(st, ph, offset, nat);
    for (std::size_t n2 = 0; n2 < kept.size(); ++n2) {
        const std::size_t i = kept[n2];
        // When padding the type to six characters, the length is capped at 6 first, because an
        // unsigned subtraction would otherwise wrap for a longer text.
        std::string ty = type_symbol(st.At.Atom_Typ(sites[i].atom).text);
        const int j = sites[i].atom - offset;
        const float o = j >= 1 && j <= int(occ.size()) ? occ[std::size_t(j - 1)] : 1.0f;
        // (A6,3F14.5,F8.4): the type right-justified, the coordinates, the occupancy.
        L.push_back(label_field(labels[n2]) + std::string(6 - std::min<std::size_t>(6, ty.size()), ' ') + ty +
                    Tessera::fmt_F(xs[i][0], 14, 5) + Tessera::fmt_F(xs[i][1], 14, 5) + Tessera::fmt_F(xs[i][2], 14, 5) +
                    Tessera::fmt_F(o, 8, 4));
    }
    for (const char* s : {"", "loop_", "_atom_site_moment.label", "_atom_site_moment.crystalaxis_x",
                          "_atom_site_moment.crystalaxis_y", "_atom_site_moment.crystalaxis_z"})
        L.push_back(s);
    // Runs over the same kept list with the same labels, since the labels are what ties a moment
    // to its position.
    for (std::size_t n2 = 0; n2 < kept.size(); ++n2) {
        const auto& m = sites[kept[n2]].m;
        L.push_back(label_field(labels[n2]) + Tessera::fmt_F(m[0], 14, 5) + Tessera::fmt_F(m[1], 14, 5) +
                    Tessera::fmt_F(m[2], 14, 5));
    }
    L.push_back("");
    // Neither warning withholds the lines. An unknown lattice letter takes precedence: the message
    // about vectors is stored only if problem is still empty.
    if (!known && problem) *problem = " => Lattice letter of phase " + std::to_string(ph) + " gives no centring: " + spg;
    if (!partial.empty() && problem && problem->empty())
        *problem = " => Warning: only commensurate components of " + partial +
                   " are represented in the P1 magnetic CIF of phase " + std::to_string(ph);
    return L;
}

void Write_P1_Mcif(Engine_State& st, int ph, int offset) {
    std::string problem;
    std::optional<std::vector<std::string>> lines;
    // Catches a shortage of memory anywhere else in the building of the text, beyond the
    // reservation that P1_Mcif_Lines handles itself.
    try {
        lines = P1_Mcif_Lines(st, ph, offset, TSML_Host_System::Current_Date_Time(), &problem);
    } catch (const std::bad_alloc&) {
        lines.reset();
        problem = " => Not enough memory for the P1 magnetic CIF of phase " + std::to_string(ph);
    }
    // The message is written before the test on lines, so a warning appears even though the file
    // is still produced.
    if (!problem.empty()) Write_Message_Line(st.Msg, problem);
    if (!lines) return;
    const std::string name = Rtrim_Text(TSML_Text_Tools::Remove_Blanks(Rtrim_Text(Job_Code(st.Pat).text) +
                                                                        Tessera::format("(I2)", {ph}) + ".mcif"));
    int unit = -1;
    TSML_Text_Tools::Get_Free_Unit(unit);
    if (unit <= 0 || Tessera::open_unit(unit, name, Tessera::Unit_Action::Write) != 0) {
        Write_Message_Line(st.Msg, " => Error opening the file: " + name);
        return;
    }
    bool ok = true;
    // The write stands on the left of the test, so the remaining lines are still attempted after
    // one has failed, while ok remembers the failure.
    for (const auto& l : *lines) ok = Tessera::write_record(unit, l) == 0 && ok;
    // Closing can fail as well, when buffered output is flushed, so its result is checked too. The
    // order of the test closes the unit even if a write went wrong.
    if (Tessera::close_unit(unit) != 0 || !ok) Write_Message_Line(st.Msg, " => Error writing the file: " + name);
}

} // namespace refine

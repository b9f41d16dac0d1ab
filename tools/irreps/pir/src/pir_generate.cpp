#include "pir_generate.hpp"

#include <cmath>
#include <numeric>
#include <sstream>

#include "math/fortran_format.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/spacegroup_record.hpp"
#include "symmetry/symmetry_error.hpp"

namespace pir {
namespace {

using Mat3 = std::array<std::array<double, 3>, 3>;
using Rep = std::vector<std::vector<double>>;  // per element, d x d row after row

Pir_Status fail(std::string m) { return {false, std::move(m)}; }

struct Point_Group {
    std::vector<TSML_Symmetry::Rot3> R;  // lattice basis; element 0 the identity
    std::vector<Mat3> C;                 // the same operations on Cartesian axes
    std::vector<std::vector<int>> mul;   // mul[a][b] = index of R_a R_b
    int n() const { return static_cast<int>(R.size()); }
};

TSML_Symmetry::Rot3 product(const TSML_Symmetry::Rot3& a, const TSML_Symmetry::Rot3& b) {
    TSML_Symmetry::Rot3 c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int l = 0; l < 3; ++l) c[i][j] += a[i][l] * b[l][j];
    return c;
}

// Cartesian form A R A^-1 of a rotation; hexagonal axes a = (1, 0, 0), b = (-1/2, sqrt3/2, 0).
Mat3 cartesian(const TSML_Symmetry::Rot3& r, bool hexagonal) {
    Mat3 a{}, ai{}, c{}, t{};
    for (int i = 0; i < 3; ++i) a[i][i] = ai[i][i] = 1.0;
    if (hexagonal) {
        const double h = std::sqrt(3.0) / 2.0;
        a[0][1] = -0.5;
        a[1][1] = h;
        ai[0][1] = 0.5 / h;
        ai[1][1] = 1.0 / h;
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int l = 0; l < 3; ++l) t[i][j] += a[i][l] * r[l][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int l = 0; l < 3; ++l) c[i][j] += t[i][l] * ai[l][j];
    return c;
}

double trace(const std::vector<double>& m, int d) {
    double s = 0;
    for (int i = 0; i < d; ++i) s += m[static_cast<std::size_t>(i * d + i)];
    return s;
}

// The one-dimensional characters as phases in twelfths of a turn (orders 1, 2, 3, 4, 6 divide 12).
std::vector<std::vector<int>> characters(const Point_Group& g) {
    const int n = g.n();
    std::vector<int> gens;
    std::vector<bool> in(static_cast<std::size_t>(n), false);
    auto close = [&]() {
        std::fill(in.begin(), in.end(), false);
        in[0] = true;
        bool grew = true;
        while (grew) {
            grew = false;
            for (int a = 0; a < n; ++a)
                if (in[static_cast<std::size_t>(a)])
                    for (int s : gens) {
                        const int c = g.mul[static_cast<std::size_t>(s)][static_cast<std::size_t>(a)];
                        if (!in[static_cast<std::size_t>(c)]) in[static_cast<std::size_t>(c)] = grew = true;
                    }
        }
    };
    close();
    for (int e = 1; e < n; ++e)
        if (!in[static_cast<std::size_t>(e)]) {
            gens.push_back(e);
            close();
        }
    // every element as generator times an element reached before
    std::vector<int> via_gen(static_cast<std::size_t>(n), -1), via_rest(static_cast<std::size_t>(n), -1), order_seen{0};
    std::vector<bool> seen(static_cast<std::size_t>(n), false);
    seen[0] = true;
    for (std::size_t q = 0; q < order_seen.size(); ++q)
        for (std::size_t s = 0; s < gens.size(); ++s) {
            const int c = g.mul[static_cast<std::size_t>(gens[s])][static_cast<std::size_t>(order_seen[q])];
            if (!seen[static_cast<std::size_t>(c)]) {
                seen[static_cast<std::size_t>(c)] = true;
                via_gen[static_cast<std::size_t>(c)] = static_cast<int>(s);
                via_rest[static_cast<std::size_t>(c)] = order_seen[q];
                order_seen.push_back(c);
            }
        }
    std::vector<std::vector<int>> out;
    // a generator of order m takes the multiples of 12/m only
    std::vector<int> ord;
    for (int s : gens) {
        int m = 1, e = s;
        while (e != 0 && m < 13) {
            e = g.mul[static_cast<std::size_t>(s)][static_cast<std::size_t>(e)];
            ++m;
        }
        ord.push_back(m);
    }
    std::vector<int> v(gens.size(), 0);
    std::size_t total = 1;
    for (int m : ord) total *= static_cast<std::size_t>(m);
    for (std::size_t code = 0; code < total; ++code) {
        std::size_t c = code;
        for (std::size_t i = 0; i < v.size(); ++i) {
            const auto m = static_cast<std::size_t>(ord[i]);
            v[i] = static_cast<int>(c % m) * (12 / ord[i]);
            c /= m;
        }
        std::vector<int> chi(static_cast<std::size_t>(n), 0);
        for (std::size_t q = 1; q < order_seen.size(); ++q) {
            const int e = order_seen[q];
            chi[static_cast<std::size_t>(e)] = (v[static_cast<std::size_t>(via_gen[static_cast<std::size_t>(e)])] +
                                                chi[static_cast<std::size_t>(via_rest[static_cast<std::size_t>(e)])]) % 12;
        }
        bool hom = true;
        for (int a = 0; a < n && hom; ++a)
            for (int b = 0; b < n && hom; ++b)
                hom = (chi[static_cast<std::size_t>(a)] + chi[static_cast<std::size_t>(b)]) % 12 ==
                      chi[static_cast<std::size_t>(g.mul[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)])];
        if (hom) out.push_back(chi);
    }
    return out;
}

std::vector<double> character_of(const Rep& r, int d) {
    std::vector<double> c;
    for (const auto& m : r) c.push_back(trace(m, d));
    return c;
}

bool same_character(const std::vector<double>& a, const std::vector<double>& b) {
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::fabs(a[i] - b[i]) > 1.0E-6) return false;
    return true;
}

struct Irrep {
    Rep mats;
    int dim = 1, type = 1;
};

}  // namespace

Pir_Status pir_generate_zone_centre(int number, std::vector<Pir_Gen_Record>& out) {
    using namespace TSML_Symmetry;
    SpaceGroup_Type G;
    Set_SpaceGroup(std::to_string(number), G);
    const std::string gname = "group " + std::to_string(number) + " (" + Pir_Group_Symbols[static_cast<std::size_t>(number - 1)] + ")";
    if (Err_Symmetry.Err_Flag || G.Ops.empty() || G.Lattice_Count < 1) return fail("the library cannot build " + gname);
    const int nop = G.Multiplicity / G.Lattice_Count;
    if (nop < 1 || nop > Pir_Max_Nop || nop > static_cast<int>(G.Ops.size())) return fail(gname + ": bad operator count");
    const bool hex = G.Hexagonal || G.Crystal_System.str().rfind("Trigonal", 0) == 0 || G.Crystal_System.str().rfind("Hexagonal", 0) == 0;
    Point_Group pg;
    std::vector<Op_Matrix> W;
    for (int i = 0; i < nop; ++i) {
        const auto& o = G.Ops[static_cast<std::size_t>(i)];
        pg.R.push_back(o.Rotation);
        pg.C.push_back(cartesian(o.Rotation, hex));
        Op_Matrix w{};
        for (std::size_t r = 0; r < 3; ++r) {
            for (std::size_t c = 0; c < 3; ++c) w[r][c] = 24LL * o.Rotation[r][c];
            long long t = std::lround(static_cast<double>(o.Translation[r]) * 24.0) % 24;
            if (t < 0) t += 24;
            w[r][3] = t;
        }
        w[3][3] = 24;
        pir_data_reduce_vector(std::span<long long>(&w[0][0], 16));
        W.push_back(w);
    }
    const int n = pg.n();
    pg.mul.assign(static_cast<std::size_t>(n), std::vector<int>(static_cast<std::size_t>(n), -1));
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b) {
            const auto c = product(pg.R[static_cast<std::size_t>(a)], pg.R[static_cast<std::size_t>(b)]);
            for (int e = 0; e < n; ++e)
                if (pg.R[static_cast<std::size_t>(e)] == c) pg.mul[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = e;
            if (pg.mul[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] < 0) return fail(gname + ": the rotations are not closed");
        }

    const double two_pi = 6.283185307179586;
    std::vector<Irrep> irreps;
    std::vector<std::vector<double>> chars;
    std::vector<std::vector<int>> real1;
    int covered = 0;
    const auto ch = characters(pg);
    for (const auto& chi : ch) {
        bool real = true;
        for (int v : chi) real = real && (v == 0 || v == 6);
        if (!real) continue;
        Irrep ir;
        for (int v : chi) ir.mats.push_back({v == 0 ? 1.0 : -1.0});
        chars.push_back(character_of(ir.mats, 1));
        irreps.push_back(ir);
        real1.push_back(chi);
        ++covered;
    }
    // a complex character joined with its conjugate: the rotation block of its phase
    for (const auto& chi : ch) {
        bool real = true;
        for (int v : chi) real = real && (v == 0 || v == 6);
        if (real) continue;
        std::vector<int> conj;
        for (int v : chi) conj.push_back((12 - v) % 12);
        if (conj < chi) continue;  // one of each pair
        Irrep ir;
        ir.dim = 2;
        ir.type = 3;
        for (int v : chi) {
            const double c = std::cos(two_pi * v / 12.0), s = std::sin(two_pi * v / 12.0);
            ir.mats.push_back({c, s, -s, c});
        }
        chars.push_back(character_of(ir.mats, 2));
        irreps.push_back(ir);
        covered += 2;
    }
    // higher dimensions: the vector representation, its in-plane part and the quadratic forms of the cubic
    // groups, each times a real character
    std::vector<std::pair<Rep, int>> bases;
    {
        Rep v3, v2, e2;
        bool plane = true, cubic = G.Crystal_System.str().rfind("Cubic", 0) == 0;
        for (const auto& c : pg.C) {
            std::vector<double> m;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) m.push_back(c[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]);
            v3.push_back(m);
            plane = plane && std::fabs(c[0][2]) + std::fabs(c[1][2]) + std::fabs(c[2][0]) + std::fabs(c[2][1]) < 1.0E-9;
            v2.push_back({c[0][0], c[0][1], c[1][0], c[1][1]});
            const double r6 = std::sqrt(6.0), r2 = std::sqrt(2.0);
            const std::array<std::array<double, 3>, 2> e = {{{-1 / r6, -1 / r6, 2 / r6}, {1 / r2, -1 / r2, 0}}};
            std::vector<double> q;
            for (int a = 0; a < 2; ++a)
                for (int b = 0; b < 2; ++b) {
                    double s = 0;
                    for (int i = 0; i < 3; ++i)
                        for (int j = 0; j < 3; ++j)
                            s += e[static_cast<std::size_t>(a)][static_cast<std::size_t>(i)] * std::fabs(c[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]) *
                                 e[static_cast<std::size_t>(b)][static_cast<std::size_t>(j)];
                    q.push_back(s);
                }
            e2.push_back(q);
        }
        if (plane) bases.emplace_back(v2, 2);
        if (cubic) bases.emplace_back(e2, 2);
        bases.emplace_back(v3, 3);
    }
    for (const auto& [base, d] : bases)
        for (const auto& chi : real1) {
            if (covered >= n) break;
            Irrep ir;
            ir.dim = d;
            for (int e = 0; e < n; ++e) {
                auto m = base[static_cast<std::size_t>(e)];
                if (chi[static_cast<std::size_t>(e)] == 6)
                    for (auto& x : m) x = -x;
                ir.mats.push_back(m);
            }
            const auto c = character_of(ir.mats, d);
            double norm = 0;
            for (double x : c) norm += x * x;
            if (std::fabs(norm - n) > 1.0E-6) continue;
            bool known = false;
            for (const auto& k : chars) known = known || (k.size() == c.size() && same_character(k, c));
            if (known) continue;
            chars.push_back(c);
            irreps.push_back(ir);
            covered += d * d;
        }
    if (covered != n) return fail(gname + ", k = GM: the representations of the point group could not be completed");

    int label = 0;
    for (const Irrep& ir : irreps) {
        Pir_Gen_Record rec;
        rec.group = number;
        rec.label = "GM" + std::to_string(++label);
        rec.dim = ir.dim;
        rec.type = ir.type;
        rec.kvectors.push_back({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1});
        rec.ops = W;
        for (int e = 0; e < n; ++e) {
            std::vector<double> m = ir.mats[static_cast<std::size_t>(e)];
            for (double& x : m) {
                const int idx = pir_data_constant_index(x);
                if (idx == 0)
                    return fail(gname + ", k = GM, representation " + rec.label + ": the matrix entry " + std::to_string(x) +
                                " is not one of the constants");
                x = Pir_Constants[static_cast<std::size_t>(idx - 1)];
            }
            rec.matrices.push_back(m);
        }
        out.push_back(std::move(rec));
    }
    return {};
}

std::string pir_generate_text(const std::vector<Pir_Gen_Record>& records) {
    using Tessera::fmt_I;
    std::ostringstream out;
    out << "Physically Irreducible Representations of the 230 Crystallographic Space Groups\n"
        << "Generated from the space groups of the library\n"
        << "Settings as built from the group numbers; k-type labels other than GM are the generator's own\n";
    int nrec = 0;
    for (const auto& r : records) {
        std::string sym = Pir_Group_Symbols[static_cast<std::size_t>(r.group - 1)], lab = r.label;
        sym.resize(10, ' ');
        lab.resize(8, ' ');
        out << fmt_I(++nrec, 5) << fmt_I(r.group, 4) << " \"" << sym << "\" \"" << lab << '"' << fmt_I(r.dim, 3)
            << fmt_I(r.type, 3) << fmt_I(r.star_arms, 3) << fmt_I(r.nk, 3) << fmt_I(static_cast<long long>(r.ops.size()), 3) << '\n';
        for (const auto& k : r.kvectors) {
            for (int v : k) out << fmt_I(v, 4);
            out << '\n';
        }
        for (std::size_t o = 0; o < r.ops.size(); ++o) {
            for (const auto& row : r.ops[o])
                for (long long v : row) out << fmt_I(v, 4);
            out << '\n';
            std::string line;
            for (double x : r.matrices[o]) {
                std::string s;
                if (std::fabs(x) < 1.0E-4) s = "0";
                else if (std::fabs(x - 1) < 1.0E-4) s = "1";
                else if (std::fabs(x + 1) < 1.0E-4) s = "-1";
                else {
                    s = Tessera::fmt_F(x, 10, 5);
                    s = s.substr(s.find_first_not_of(' '));
                }
                if (line.size() + s.size() + 1 > 80) {
                    out << line << '\n';
                    line.clear();
                }
                line += ' ' + s;
            }
            out << line << '\n';
        }
    }
    return out.str();
}

Pir_Status pir_generate_data_base(std::string& text, int first_group, int last_group) {
    std::vector<Pir_Gen_Record> recs;
    for (int g = first_group; g <= last_group; ++g)
        if (auto s = pir_generate_zone_centre(g, recs); !s.ok) return s;
    text = pir_generate_text(recs);
    Pir_Tables tab;
    if (auto s = pir_data_read_text(tab, text, "PIR_data.txt"); !s.ok) return s;
    for (int r = 1; r <= tab.Record_Limit(); ++r)
        if (auto s = pir_data_test_multiplication_table(tab, r); !s.ok)
            return fail("group " + std::to_string(tab.Pir_Sg_Number[static_cast<std::size_t>(r)]) + ", representation " +
                        tab.Pir_Irrep_Label[static_cast<std::size_t>(r)] + ": " + s.message);
    return {};
}

}  // namespace pir

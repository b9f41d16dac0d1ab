// Basis functions read back from the SYMM, BASR and BASI lines of the block file: for the shipped
// examples and random sites (axial and polar vectors, real and complex representations) the functions of
// each representation span d N dimensions, the span is invariant under the operators of the group in use
// (atoms permuted with the phases of their returning vectors, vectors rotated, axial ones with the
// determinant), and all representations together span the 3n components.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <random>
#include <sstream>

#include "job_fixture.hpp"
#include "symmetry/orbits.hpp"

using namespace modalist;
using modalist::testing::run_lines;
using cd = std::complex<double>;

namespace {

struct Read_Block {
    int irrep = 0, dim = 0, times = 0;
    std::vector<std::vector<cd>> functions; // [function][3n]
};

std::vector<std::string> words(const std::string& l) {
    std::istringstream s(l);
    std::vector<std::string> w;
    for (std::string x; s >> x;) w.push_back(x);
    return w;
}

// The blocks of one site, in the order written.
std::vector<std::vector<Read_Block>> read_cv(const std::string& text) {
    std::vector<std::vector<Read_Block>> sites;
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind(" => Basis functions of Representation IRrep(", 0) != 0) continue;
        Read_Block b;
        auto after = [](const std::string& l, const std::string& key) { return std::stoi(l.substr(l.find(key) + key.size())); };
        b.irrep = after(lines[i], "IRrep(");
        b.dim = after(lines[i], "dimension");
        b.times = after(lines[i], "contained");
        const int site = after(lines[i + 1], "for Site:");
        while (lines[i].rfind("! Nsym", 0) != 0) ++i;
        const auto counts = words(lines[++i]);
        const int n = std::stoi(counts[0]), nb = std::stoi(counts[4]);
        while (lines[i].rfind("SYMM", 0) != 0) ++i;
        b.functions.assign(static_cast<std::size_t>(nb), std::vector<cd>(static_cast<std::size_t>(3 * n)));
        for (int j = 0; j < n; ++j, i += 3) {
            const auto re = words(lines[i + 1]), im = words(lines[i + 2]);
            EXPECT_EQ(re.size(), static_cast<std::size_t>(1 + 3 * nb));
            EXPECT_EQ(im.size(), static_cast<std::size_t>(1 + 3 * nb));
            for (int u = 0; u < nb; ++u)
                for (int c = 0; c < 3; ++c)
                    b.functions[static_cast<std::size_t>(u)][static_cast<std::size_t>(3 * j + c)] =
                        cd(std::stod(re[static_cast<std::size_t>(1 + 3 * u + c)]), std::stod(im[static_cast<std::size_t>(1 + 3 * u + c)]));
        }
        if (static_cast<int>(sites.size()) < site) sites.resize(static_cast<std::size_t>(site));
        sites[static_cast<std::size_t>(site - 1)].push_back(b);
    }
    return sites;
}

// Rank by Gaussian elimination with a relative tolerance (the listed values carry four decimals).
int rank_of(std::vector<std::vector<cd>> rows) {
    int r = 0;
    const std::size_t nc = rows.empty() ? 0 : rows[0].size();
    for (std::size_t c = 0; c < nc && r < static_cast<int>(rows.size()); ++c) {
        std::size_t best = static_cast<std::size_t>(r);
        for (std::size_t i = static_cast<std::size_t>(r); i < rows.size(); ++i)
            if (std::abs(rows[i][c]) > std::abs(rows[best][c])) best = i;
        if (std::abs(rows[best][c]) < 2e-3) continue;
        std::swap(rows[best], rows[static_cast<std::size_t>(r)]);
        const auto& p = rows[static_cast<std::size_t>(r)];
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (i == static_cast<std::size_t>(r)) continue;
            const cd f = rows[i][c] / p[c];
            for (std::size_t k = 0; k < nc; ++k) rows[i][k] -= f * p[k];
        }
        ++r;
    }
    return r;
}

// O_g S: the vector of atom j, rotated (times the determinant for axial vectors), goes to atom g(j)
// with the factor exp(-2 pi i k.a) of its returning vector.
std::vector<cd> apply(const Modalist_State& st, int site, int g, const std::vector<cd>& S) {
    const auto& atoms = st.Sites[static_cast<std::size_t>(site)].atoms;
    std::vector<cd> out(S.size());
    const auto& R = st.Op_Rot[static_cast<std::size_t>(g)];
    const int f = st.Polar_Vectors ? 1 : st.Op_Det[static_cast<std::size_t>(g)];
    for (std::size_t j = 0; j < atoms.size(); ++j) {
        Vec3f y{};
        for (int i = 0; i < 3; ++i)
            y[static_cast<std::size_t>(i)] = static_cast<float>(R[i][0]) * atoms[j].pos[0] + static_cast<float>(R[i][1]) * atoms[j].pos[1] +
                                             static_cast<float>(R[i][2]) * atoms[j].pos[2] + st.Op_Trans[static_cast<std::size_t>(g)][static_cast<std::size_t>(i)];
        std::size_t l = atoms.size();
        Vec3f a{};
        for (std::size_t q = 0; q < atoms.size() && l == atoms.size(); ++q) {
            a = {atoms[q].pos[0] - y[0], atoms[q].pos[1] - y[1], atoms[q].pos[2] - y[2]};
            if (TSML_Symmetry::Is_Lattice_Vector(a, std::string(1, st.Lattice_Letter))) l = q;
        }
        EXPECT_LT(l, atoms.size());
        if (l == atoms.size()) return out;
        double ka = 0;
        for (int i = 0; i < 3; ++i) ka += st.K_Vector[static_cast<std::size_t>(i)] * a[static_cast<std::size_t>(i)];
        const cd ph = std::polar(1.0, -6.283185307179586 * ka);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) out[3 * l + static_cast<std::size_t>(r)] += ph * static_cast<double>(f * R[r][c]) * S[3 * j + static_cast<std::size_t>(c)];
    }
    return out;
}

void check_job(const std::string& what, const std::vector<std::string>& lines) {
    SCOPED_TRACE(what);
    auto job = run_lines(lines);
    ASSERT_EQ(job->status, 0) << job->screen.str() << job->report.str().substr(0, 4000);
    const auto& st = job->st;
    const auto sites = read_cv(job->cv.str());
    ASSERT_EQ(sites.size(), st.Sites.size());
    for (std::size_t s = 0; s < sites.size(); ++s) {
        const int n = static_cast<int>(st.Sites[s].atoms.size());
        int total = 0;
        std::vector<std::vector<cd>> all;
        for (const auto& b : sites[s]) {
            SCOPED_TRACE("site " + std::to_string(s + 1) + " irrep " + std::to_string(b.irrep));
            total += b.dim * b.times;
            EXPECT_EQ(rank_of(b.functions), b.dim * b.times);
            for (int g = 0; g < st.Num_Ops; ++g) {
                auto rows = b.functions;
                for (const auto& f : b.functions) rows.push_back(apply(st, static_cast<int>(s), g, f));
                EXPECT_EQ(rank_of(rows), b.dim * b.times) << "operator " << g + 1 << " leaves the span";
            }
            all.insert(all.end(), b.functions.begin(), b.functions.end());
        }
        EXPECT_EQ(total, 3 * n);
        EXPECT_EQ(rank_of(all), 3 * n);
    }
}

std::vector<std::string> read_example(const std::string& name) {
    std::ifstream in(std::string(IRREPS_EXAMPLES) + "/" + name);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

} // namespace

TEST(BasisFunctions, ShippedExamplesSpanInvariantSpaces) {
    check_job("lamno3", read_example("lamno3.smb"));
    check_job("silicon_x", read_example("silicon_x.smb"));
}

TEST(BasisFunctions, RandomSitesSpanInvariantSpaces) {
    std::mt19937 rng(70);
    std::uniform_real_distribution<float> u(0.05f, 0.95f);
    struct Job_Case { const char* group; const char* k; };
    // Real and complex representations, symmorphic and not, k = 0, zone boundary and lines; the last two
    // give 48-atom orbits (the second with six-dimensional representations).
    const std::vector<Job_Case> cases{{"P n m a", "0 0 0 GM"},    {"P 21/c", "0.5 0 0.5 E"}, {"P 42/m n m", "0 0.3 0 DT"},
                                      {"P 61 2 2", "0 0 0.2 DT"}, {"F d -3 m", "1 0 0 X"},   {"I 4/m m m", "0 0 1 M"},
                                      {"R -3 m", "0 0 1.5 T"},     {"P m -3 m", "0.5 0.5 0 M"},
                                      {"P m -3 m", "0.5 0.5 0.5 R"}, {"I a -3 d", "1 1 1 H"}};
    for (const auto& c : cases)
        for (const char* basir : {"BASIR AXI", "BASIR POL"}) {
            char pos[64];
            std::snprintf(pos, sizeof pos, "%.4f %.4f %.4f", u(rng), u(rng), u(rng));
            check_job(std::string(c.group) + " k " + c.k + " " + basir,
                      {"SPGR " + std::string(c.group), "KVEC " + std::string(c.k), basir, "ATOM A1 Fe " + std::string(pos)});
        }
}

TEST(BasisFunctions, SitesWithStabilisersKeepTheirDimension) {
    // Sites whose stabiliser sends several operators onto one atom give long candidates; a multiple of an
    // accepted function must not pass the dependence test through the rounding of its components.
    check_job("Pm-3m 8g", {"SPGR P m -3 m", "KVEC 0 0 0 GM", "BASIR POL", "ATOM A Fe 0.2 0.2 0.2"});
    check_job("Fm-3m 32f", {"SPGR F m -3 m", "KVEC 0 0 0 GM", "BASIR AXI", "ATOM A Fe 0.2 0.2 0.2"});
    check_job("Fd-3m 32e", {"SPGR F d -3 m", "KVEC 0 0 0 GM", "BASIR POL", "ATOM A Fe 0.2 0.2 0.2"});
    check_job("Fd-3m 16c", {"SPGR F d -3 m", "KVEC 0 0 0 GM", "BASIR AXI", "ATOM A Fe 0 0 0"});
    check_job("Fd-3m 16c at X", {"SPGR F d -3 m", "KVEC 1 0 0 X", "BASIR AXI", "ATOM A Fe 0 0 0"});
    check_job("P 42/m n m 4f on a line", {"SPGR P 42/m n m", "KVEC 0 0.3 0 DT", "BASIR AXI", "ATOM A Fe 0.3 0.3 0"});
}

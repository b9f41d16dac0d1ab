// The model G(r): per phase a sum of unit-area Gaussians over pairs (asymmetric atom, supercell atom,
// lattice translation), normalised per atom and distance, minus the density line, weighted by the
// fraction, the damping and the size envelope; scaled per pattern and cut off at Qmax.
// The Jacobian follows the same loops. For a pair peak g(r_k - r; H) every parameter moves the pair
// distance r, the width H or the weight w, so each column receives
//     dw * g + w * g * (Dr * dr + Dh * dlnH),   Dr = 2B x / H^2,  Dh = 2B x^2 / H^2 - 1,
// the exact derivative of the Gaussian formula (B = 4 ln 2, x = r_k - r). The pair terms of each (phase,
// pattern) are normalised like the model and added into J; the pattern-level columns follow.
#include "pdf/model_pdf.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "math/fixed_text.hpp"
#include "pdf/formula.hpp"
#include "pdf/size_shell.hpp"
#include "reflections/fft_mixed_radix.hpp"

namespace pdf {

namespace {

// Computes the model curve of the patterns in a PDF_Run and, when a matrix is given, its
// derivatives by the refined parameters. calc_model walks phase by phase and pattern by pattern,
// adds pair peaks to X and their derivative terms to the scratch matrix A, then normalises both
// and adds them to Gcal and J. X, the size envelope and its derivative are kept for the columns
// that need finished curves: scale, damping, fractions and sizes. The order matters: the scale
// column needs Gcal before scaling, the damping column after it, and the Qmax cut comes last
// because it must act on complete curves and columns.
constexpr float Gauss_B = 2.7725887f;
// Turns a B value into a mean-square displacement, from B = 8 pi^2 U.
constexpr float Biso_To_Sigma2 = 0.0126651479f; // 1/(8 pi^2)
constexpr double Four_Pi = 12.566370614359172;
constexpr double Deg = 0.017453292519943295;

using Mat3d = std::array<std::array<double, 3>, 3>;
using Vec3d = std::array<double, 3>;

// One column's share of a pair peak: c0 * g + cr * w g Dr + ch * w g Dh.
struct Column_Term {
    // Numbered from 1 like the parameter codes, so column col starts at (col - 1) * np in A.
    int col;
    // The derivatives of the weight, of the distance and of ln H by the parameter, with its
    // multiplier already applied.
    float c0, cr, ch;
};

// Rounds a position to a grid point numbered from 1 and keeps it within 1..n. A NaN gives 1, and
// the clamp to 1e9 comes before lround so that an infinite position still converts to a valid
// integer.
int window_index(float q, int n) {
    if (!(q == q)) return 1;
    q = std::clamp(q, -1.0e9f, 1.0e9f);
    const long k = std::lround(q);
    return static_cast<int>(std::clamp<long>(k, 1, n));
}

// Entries are numbered from 1; an index outside the list gives null, which the helpers below turn
// into column 0, multiplier 0 and sign +1.
const TSML_Code_Parser::NonAtomic_Param* entry_of(const PDF_Run& run, int index) {
    if (index < 1 || index > TSML_Code_Parser::NonAtomic_Count(run.Params)) return nullptr;
    return &run.Params.Params[static_cast<std::size_t>(index - 1)];
}

// Code of an entry when it numbers a column, else 0.
int column_of(const PDF_Run& run, int index, int nparam) {
    // A code above nparam counts as not refined. With nparam = 0, as in a run without a matrix,
    // the result is therefore 0 for every entry.
    const auto* e = entry_of(run, index);
    return (e && e->Code >= 1 && e->Code <= nparam) ? e->Code : 0;
}
float mult_of(const PDF_Run& run, int index) {
    const auto* e = entry_of(run, index);
    return e ? e->Multiplier : 0.0f;
}
// The chain factor d|v|/dv of an entry's value, with +1 at zero. calc_model applies it to the
// Qbroad and Qdamp columns.
float sign_of(const PDF_Run& run, int index) {
    const auto* e = entry_of(run, index);
    return (e && e->Value < 0.0f) ? -1.0f : 1.0f;
}

// The same range test as in column_of, for codes that are stored on the atoms instead of in the
// parameter list.
bool valid_code(int code, int nparam) { return code >= 1 && code <= nparam; }

// The first asymmetric-unit atom named by the label of supercell atom j without its 11-character suffix.
int parent_of(const TSML_Atoms::Atom_List_Type& atoms, const TSML_Atoms::Atom_Type& copy) {
    // A trimmed label of 14 characters leaves a stem of 3. The result is numbered from 1, and 0
    // means that no atom matched; calc_model stops the program on 0 because it indexes with the
    // result minus one.
    const std::string label = copy.Label.trimmed();
    const std::string stem = label.size() > 11 ? label.substr(0, label.size() - 11) : std::string();
    for (int k = 0; k < atoms.N_Atoms; ++k)
        if (atoms.Atoms[static_cast<std::size_t>(k)].Label.trimmed() == stem) return k + 1;
    return 0;
}

bool isotropic(const TSML_Atoms::Atom_Type& a) { return a.Th_Type.trimmed() == "isotr"; }

// The six raw cell parameters and what moves them: (column, factor) after the crystal-system ties of
// Fix_Cell_By_System (a tied length follows a, a fixed angle nothing).
std::array<std::vector<std::pair<int, float>>, 6> cell_columns(const PDF_Run& run, int k, int nparam) {
    std::array<std::vector<std::pair<int, float>>, 6> map;
    const auto& group = run.Phases[static_cast<std::size_t>(k - 1)].Group;
    const std::string system = group.Crystal_System.str();
    const std::string choice = group.Setting_Choice.str();
    std::array<int, 6> source{0, 1, 2, 3, 4, 5}; // -1: fixed
    bool any = false;
    // The entries must lie in the order a, b, c and the three angles after E_Cell_a. Without a
    // refined one the map stays empty, and calc_model then skips the cell derivatives.
    for (int q = 0; q < 6; ++q) any = any || column_of(run, Phase_Entry(run, k, E_Cell_a + q), nparam) != 0;
    if (!any) return map;
    const auto fixed_angles = [&](std::initializer_list<int> qs) { for (int q : qs) source[static_cast<std::size_t>(q)] = -1; };
    if (Tessera::fixed_equal(system, "Monoclinic")) {
        // The first letter found decides, tested in the order b, c, a, and leaves one angle free.
        // A setting with none of these letters leaves the three angles free.
        if (choice.find('b') != std::string::npos) fixed_angles({3, 5});
        else if (choice.find('c') != std::string::npos) fixed_angles({3, 4});
        else if (choice.find('a') != std::string::npos) fixed_angles({4, 5});
    } else if (Tessera::fixed_equal(system, "Orthorhombic")) {
        fixed_angles({3, 4, 5});
    } else if (Tessera::fixed_equal(system, "Tetragonal")) {
        source[1] = 0;
        fixed_angles({3, 4, 5});
    } else if (Tessera::fixed_equal(system, "Trigonal") || Tessera::fixed_equal(system, "Hexagonal")) {
        source[1] = 0;
        fixed_angles({3, 4, 5});
    } else if (Tessera::fixed_equal(system, "Cubic")) {
        source[1] = 0;
        source[2] = 0;
        fixed_angles({3, 4, 5});
    }
    // q is the raw cell parameter that moves, s the entry that moves it. In a cubic cell q = 0, 1
    // and 2 all have s = 0, so with code 5 on a the pair (5, multiplier) stands in three lists and
    // the three derivative terms add up in column 5.
    for (int q = 0; q < 6; ++q) {
        const int s = source[static_cast<std::size_t>(q)];
        if (s < 0) continue;
        const int e = Phase_Entry(run, k, E_Cell_a + s);
        const int col = column_of(run, e, nparam);
        if (col) map[static_cast<std::size_t>(q)].push_back({col, mult_of(run, e)});
    }
    return map;
}

// Derivatives of GD and of the reciprocal lengths with respect to a, b, c and the angles (per degree).
struct Cell_Derivatives {
    // Both arrays start at zero, so a singular metric leaves dN at zero while dG is still filled.
    std::array<Mat3d, 6> dG{};
    std::array<Vec3d, 6> dN{};
};

Cell_Derivatives cell_derivatives(const TSML_Crystal_Metrics::Cell_Type& cell) {
    Cell_Derivatives d;
    const double a = cell.Lengths[0], b = cell.Lengths[1], c = cell.Lengths[2];
    const double ca = std::cos(cell.Angles[0] * Deg), cb = std::cos(cell.Angles[1] * Deg),
                 cg = std::cos(cell.Angles[2] * Deg);
    const double sa = std::sin(cell.Angles[0] * Deg), sb = std::sin(cell.Angles[1] * Deg),
                 sg = std::sin(cell.Angles[2] * Deg);
    // The metric is symmetric, so an off-diagonal derivative is written to both halves.
    auto sym = [](Mat3d& m, int i, int j, double v) { m[i][j] = v; m[j][i] = v; };
    // The derivatives of G00 = a^2, G01 = a b cos(gamma), G02 = a c cos(beta) and G12 = b c
    // cos(alpha), taken by one length at a time.
    sym(d.dG[0], 0, 0, 2 * a); sym(d.dG[0], 0, 1, b * cg); sym(d.dG[0], 0, 2, c * cb);
    sym(d.dG[1], 1, 1, 2 * b); sym(d.dG[1], 0, 1, a * cg); sym(d.dG[1], 1, 2, c * ca);
    sym(d.dG[2], 2, 2, 2 * c); sym(d.dG[2], 0, 2, a * cb); sym(d.dG[2], 1, 2, b * ca);
    // An angle touches a single off-diagonal element. The factor Deg makes the result a derivative
    // per degree, the unit in which the angles are stored.
    sym(d.dG[3], 1, 2, -b * c * sa * Deg);
    sym(d.dG[4], 0, 2, -a * c * sb * Deg);
    sym(d.dG[5], 0, 1, -a * b * sg * Deg);
    // GR = GD^-1, dGR = -GR dGD GR, N_i = sqrt(GR_ii): dN_i = dGR_ii / (2 N_i).
    Mat3d gd{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) gd[i][j] = cell.GD[i][j];
    const double det = gd[0][0] * (gd[1][1] * gd[2][2] - gd[1][2] * gd[2][1]) -
                       gd[0][1] * (gd[1][0] * gd[2][2] - gd[1][2] * gd[2][0]) +
                       gd[0][2] * (gd[1][0] * gd[2][1] - gd[1][1] * gd[2][0]);
    if (det == 0.0) return d;
    Mat3d gr{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Cyclic indices give the cofactor with its sign built in, and the swapped roles of i
            // and j give the transpose that an inverse needs.
            const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
            gr[i][j] = (gd[i1][j1] * gd[i2][j2] - gd[i1][j2] * gd[i2][j1]) / det;
        }
    for (int q = 0; q < 6; ++q)
        for (int i = 0; i < 3; ++i) {
            double s = 0.0;
            for (int m = 0; m < 3; ++m)
                for (int n = 0; n < 3; ++n) s += gr[i][m] * d.dG[q][m][n] * gr[n][i];
            // For an orthogonal cell with a = 2, GR00 is 0.25 and dG00/da is 4, so s = 0.25 and dN
            // = -0.25 / (2 * 0.5) = -0.25, which equals -1/a^2.
            d.dN[q][i] = -s / (2.0 * std::sqrt(gr[i][i]));
        }
    return d;
}

// U components 11, 22, 33, 12, 13, 23 as index pairs.
constexpr std::array<std::array<int, 2>, 6> U_Pairs{{{0, 0}, {1, 1}, {2, 2}, {0, 1}, {0, 2}, {1, 2}}};

// What one phase's loops need of a pair (i, j) and keep fixed over the translations.
struct Pair_Setup {
    // Multiplicity, both occupancies and the scattering weight of the pair; it scales the peak and
    // does not depend on the distance.
    float w = 0.0f;
    // True when both atoms are isotropic; Ap, M and u_iso are then unused and the width comes
    // straight from the two Biso values.
    bool iso = true;
    bool i_iso = false, j_iso = false; // in a mixed pair, which atom is the isotropic one
    float u_iso = 0.0f;                // its Uiso, added to the anisotropic width
    std::array<std::array<float, 3>, 3> Ap{}; // GD N U N GD
    std::array<std::array<float, 3>, 3> M{};  // N U N
};

} // namespace

// Also the number of Jacobian rows needed, because calc_model stacks the patterns one below the
// other in this order.
int PDF_Point_Count(const PDF_Run& run) {
    int n = 0;
    for (const auto& p : run.Patterns) n += p.Points;
    return n;
}

// Transforms the curve, clears the band above qmax and transforms back, writing the result over
// values.
void Apply_Qmax_Termination(std::span<float> values, float qmax, float step) {
    const int n = static_cast<int>(values.size());
    if (n < 1) return;
    // The curve is followed by n - 1 zeros, which keeps the cyclic transform from wrapping one end
    // of the curve into the other.
    const int len = 2 * n - 1;
    std::vector<std::complex<float>> c(static_cast<std::size_t>(len));
    for (int k = 0; k < n; ++k) c[static_cast<std::size_t>(k)] = {values[static_cast<std::size_t>(k)], 0.0f};
    // Neighbouring bins lie 2 pi / (len * step) apart, so the division below gives qmax in bins.
    // With n = 1000, step = 0.01 and qmax = 20, product is 399.8 and m becomes 64.
    const float product = static_cast<float>(len) * qmax * step;
    const double q = std::ceil(static_cast<double>(product) / 6.283185307179586);
    // The clamp keeps the conversion to int valid and leaves room for 2 * m in the test below.
    const int m = static_cast<int>(std::clamp(q, -1.0e9, 1.0e9));
    c = TSML_Fft::Fft_Complex(std::span<const std::complex<float>>(c));
    // False when m exceeds n: the cut then lies beyond the highest frequency on the grid and
    // nothing is cleared.
    if (2 * n - 2 * m + 1 >= 0) {
        // Bins are numbered from 1 here. For n = 1000 and m = 64 the band is 64 to 1937,
        // zero-based 63 to 1936, and bin 1936 is the mirror of bin 63 in a transform of 1999
        // points. Clearing mirrored bins together is what keeps the result real.
        const int last = std::min(2 * n - m + 1, len);
        // For m of 1 or less the band covers the whole transform, so a qmax of zero turns the
        // curve into zeros.
        for (int k = std::max(m, 1); k <= last; ++k) c[static_cast<std::size_t>(k - 1)] = 0.0f;
    }
    c = TSML_Fft::Fft_Complex(std::span<const std::complex<float>>(c), true);
    // The imaginary parts hold rounding residue, and the points past n belong to the padding; both
    // are dropped.
    for (int k = 0; k < n; ++k) values[static_cast<std::size_t>(k)] = c[static_cast<std::size_t>(k)].real();
}

namespace {

// A null J asks for the model alone. Columns are added to J and it is not cleared here, so
// whatever it holds on entry becomes part of the result.
void calc_model(PDF_Run& run, Tessera::MatrixView<float>* J) {
    run.Gaussian_Count = 0;
    const int npatt = static_cast<int>(run.Patterns.size());
    const int nphase = static_cast<int>(run.Phases.size());
    // First Jacobian row of a pattern: with 100 and 200 points off is 0, 100, 300, so the second
    // pattern starts at row 100, and the last entry is the row total.
    std::vector<int> off(static_cast<std::size_t>(npatt) + 1, 0);
    for (int p = 0; p < npatt; ++p) off[p + 1] = off[p] + run.Patterns[p].Points;
    for (auto& pat : run.Patterns) pat.Gcal.assign(static_cast<std::size_t>(pat.Points), 0.0f);
    // A matrix with fewer rows than points takes no columns.
    const int nparam = J && J->rows >= off[npatt] ? std::min(J->cols, Refined_Count(run)) : 0;
    // nparam is the smaller of the matrix width and the refined count, so a parameter whose code
    // lies beyond the width gets no column.
    const bool jac = J && nparam >= 1;

    std::vector<std::vector<float>> W(static_cast<std::size_t>(npatt));
    for (int p = 0; p < npatt; ++p) {
        const auto& pat = run.Patterns[p];
        W[p].assign(static_cast<std::size_t>(pat.Points), 1.0f);
        if (pat.Qdamp > 0.0f)
            for (int k = 0; k < pat.Points; ++k) {
                const float t = pat.Qdamp * pat.R[k];
                // The damping factor falls with distance: Qdamp = 0.05 and R = 20 give t = 1 and a
                // factor of 0.607.
                W[p][k] = std::exp(-0.5f * t * t);
            }
    }
    bool any_sharpf = false;
    for (const auto& ph : run.Phases) any_sharpf = any_sharpf || ph.Sharpf_Given;

    // Per (phase, pattern): the normalised X, the envelope Y and its derivative Z (pattern-level columns).
    std::vector<std::vector<std::vector<float>>> Xf(nphase), Yf(nphase), Zf(nphase);
    // Scratch space shared by the pairs. After a peak is computed, g, wgDr and wgDh hold its
    // values only inside its own window; elsewhere they keep those of earlier peaks.
    std::vector<float> A, g, wgDr, wgDh;
    std::vector<Column_Term> terms;

    for (int f = 0; f < nphase; ++f) {
        auto& ph = run.Phases[f];
        const int kph = f + 1;
        auto& atoms = ph.Atoms;
        const auto& super = ph.Supercell;
        const int na = std::min<int>(atoms.N_Atoms, static_cast<int>(atoms.Atoms.size()));
        const int N = std::min<int>(super.N_Atoms, static_cast<int>(super.Atoms.size()));
        const int M = ph.Group.Multiplicity > 0 ? ph.Group.Multiplicity : 1;
        // The share of the general multiplicity that the site has, for example 4 of 8 gives 0.5.
        // It is written into the run on each call and is used below both to get the site occupancy
        // and as the multiplier of the occupancy code.
        for (int i = 0; i < na; ++i) atoms.Atoms[i].Occ_Mult = static_cast<float>(atoms.Atoms[i].Mult) / static_cast<float>(M);
        std::vector<int> parent(static_cast<std::size_t>(N));
        for (int j = 0; j < N; ++j) {
            parent[j] = parent_of(atoms, super.Atoms[j]);
            // The pair loop reads atoms.Atoms[k - 1] unchecked, so a missing parent must end here;
            // the call throws and does not return.
            if (parent[j] == 0)
                Stop_Program_Message("Supercell atom " + super.Atoms[j].Label.trimmed() + " has no parent in phase " +
                                         std::to_string(kph),
                                     *run.Screen, *run.Console);
        }
        const float D = ph.Size;
        const int size_col = column_of(run, Phase_Entry(run, kph, E_Size), nparam);
        Xf[f].resize(npatt);
        Yf[f].resize(npatt);
        Zf[f].resize(npatt);
        for (int p = 0; p < npatt; ++p) {
            const auto& pat = run.Patterns[p];
            Yf[f][p].assign(static_cast<std::size_t>(pat.Points), 1.0f);
            Zf[f][p].assign(static_cast<std::size_t>(pat.Points), 0.0f);
            // A smaller size means no envelope: Y stays 1 and Z stays 0. The derivative Z is
            // requested only when the size has a column.
            if (D > 0.001f)
                Particle_Size_Envelope(pat.R, D, ph.Size_Order, Yf[f][p],
                                       size_col ? std::span<float>(Zf[f][p]) : std::span<float>());
        }
        float F = 0.0f;
        // Refills run.Translations and run.Translation_Count for this phase, replacing those of
        // the phase before. F widens the range of pair distances accepted below.
        Lattice_Vectors_Shell(ph.Cell, run.Rmin_All, run.Rmax_All, run.Translation_Count, run.Translations, &F);
        const auto& Cr = ph.Cell.Cr_Orth_cel;
        const int L = run.Translation_Count;
        // The translations in Cartesian form, computed once so that the pair loop needs only
        // additions.
        std::vector<std::array<float, 3>> T(static_cast<std::size_t>(L));
        for (int l = 0; l < L; ++l)
            for (int a = 0; a < 3; ++a) {
                const auto& t = run.Translations[l];
                T[l][a] = Cr[a][0] * t[0] + Cr[a][1] * t[1] + Cr[a][2] * t[2];
            }

        // Jacobian set-up of the phase.
        bool atom_terms = false;
        for (int i = 0; i < na && jac; ++i) {
            const auto& a = atoms.Atoms[i];
            for (int q = 0; q < 3; ++q) atom_terms = atom_terms || a.X_Code[q] != 0;
            for (int q = 0; q < 6; ++q) atom_terms = atom_terms || a.U_Code[q] > 0;
            atom_terms = atom_terms || a.Occ_Code != 0 || a.Biso_Code != 0;
        }
        std::array<std::vector<std::pair<int, float>>, 6> cell_map;
        Cell_Derivatives cd;
        bool cell_terms = false;
        int d1_col = 0, d2_col = 0, sh_col = 0;
        float d1_mult = 0, d2_mult = 0, sh_mult = 0;
        if (jac) {
            cell_map = cell_columns(run, kph, nparam);
            for (const auto& m : cell_map) cell_terms = cell_terms || !m.empty();
            if (cell_terms) cd = cell_derivatives(ph.Cell);
            d1_col = column_of(run, Phase_Entry(run, kph, E_Delta1), nparam);
            d2_col = column_of(run, Phase_Entry(run, kph, E_Delta2), nparam);
            sh_col = column_of(run, Phase_Entry(run, kph, E_Sharpf), nparam);
            d1_mult = mult_of(run, Phase_Entry(run, kph, E_Delta1));
            d2_mult = mult_of(run, Phase_Entry(run, kph, E_Delta2));
            sh_mult = mult_of(run, Phase_Entry(run, kph, E_Sharpf));
        }
        const bool exponent_model = Tessera::fixed_equal(ph.Sharpf_Model.str(), "EXPONENT");
        const auto& GD = ph.Cell.GD;
        const auto& Nr = ph.Cell.Rec_Lengths;

        for (int p = 0; p < npatt; ++p) {
            auto& pat = run.Patterns[p];
            const int np = pat.Points;
            std::vector<float> X(static_cast<std::size_t>(np), 0.0f);
            // A has one block of np values per column and belongs to one phase and pattern,
            // because its peaks still need that phase's own fraction, envelope and normalisation
            // before they go to J.
            if (jac) A.assign(static_cast<std::size_t>(np) * static_cast<std::size_t>(nparam), 0.0f);
            g.assign(static_cast<std::size_t>(np), 0.0f);
            wgDr.assign(static_cast<std::size_t>(np), 0.0f);
            wgDh.assign(static_cast<std::size_t>(np), 0.0f);
            // The floor of 0.1 drops the pair of an atom with itself and keeps r away from zero,
            // by which much of the code below divides.
            const float dlo = std::max(0.1f, pat.Rmin - F), dhi = pat.Rmax + F;
            const float dlo2 = dlo * dlo, dhi2 = dhi * dhi;
            // A table that covers fewer atoms than the phase has is ignored, and the pair weight
            // is then 1.
            const Pair_Weight_Table* table =
                p < static_cast<int>(ph.Weights.size()) && ph.Weights[p].Atom_Count >= na ? &ph.Weights[p] : nullptr;
            const int qb_col = jac ? column_of(run, Pattern_Entry(p + 1, E_Qbroad), nparam) : 0;
            const float qb_factor = jac ? mult_of(run, Pattern_Entry(p + 1, E_Qbroad)) * sign_of(run, Pattern_Entry(p + 1, E_Qbroad)) : 0.0f;
            const float Qb = pat.Qbroad;

            // One asymmetric atom stands for its equivalents through the multiplicity in the
            // weight, so the inner loop over the supercell sees the surroundings of one copy only.
            for (int i = 0; i < na; ++i) {
                auto& ai = atoms.Atoms[i];
                const float s_i = ai.Occ_Mult;
                // Takes the site share out of the occupancy: a stored 0.5 on a site with share 0.5
                // is a full site, 1.0. A zero share gives 0.
                const float o_i = s_i != 0.0f ? ai.Occ / s_i : 0.0f;
                const float m_i = static_cast<float>(ai.Mult);
                for (int j = 0; j < N; ++j) {
                    const auto& aj = super.Atoms[j];
                    const int k = parent[j];
                    const auto& ak = atoms.Atoms[k - 1];
                    const float b = table ? table->weight(k, i + 1) : 1.0f;
                    Pair_Setup ps;
                    ps.w = m_i * o_i * aj.Occ * b;
                    ps.iso = isotropic(ai) && isotropic(aj);
                    // In a pair of an anisotropic and an isotropic atom, the isotropic one keeps its Biso (its U
                    // is 0): its Uiso adds to the anisotropic atom's width in every direction.
                    ps.i_iso = !ps.iso && isotropic(ai);
                    ps.j_iso = !ps.iso && isotropic(aj);
                    // Zero for a pair of two isotropic atoms, as both flags are then false.
                    ps.u_iso = ((ps.i_iso ? ai.Biso : 0.0f) + (ps.j_iso ? aj.Biso : 0.0f)) * Biso_To_Sigma2;
                    if (!ps.iso) {
                        // The two atoms' displacements add, so the tensors are summed; an
                        // isotropic partner contributes zero here and enters through u_iso.
                        std::array<std::array<float, 3>, 3> Us{};
                        for (int c = 0; c < 6; ++c) {
                            const auto [r, s] = U_Pairs[c];
                            Us[r][s] = Us[s][r] = (ps.i_iso ? 0.0f : ai.U[c]) + (ps.j_iso ? 0.0f : aj.U[c]);
                        }
                        for (int r = 0; r < 3; ++r)
                            for (int s = 0; s < 3; ++s) ps.M[r][s] = Nr[r] * Us[r][s] * Nr[s];
                        std::array<std::array<float, 3>, 3> t{};
                        for (int r = 0; r < 3; ++r)
                            for (int s = 0; s < 3; ++s)
                                for (int q = 0; q < 3; ++q) t[r][s] += GD[r][q] * ps.M[q][s];
                        for (int r = 0; r < 3; ++r)
                            for (int s = 0; s < 3; ++s) {
                                float v = 0.0f;
                                for (int q = 0; q < 3; ++q) v += t[r][q] * GD[q][s];
                                ps.Ap[r][s] = v;
                            }
                    }
                    // Fractional difference before the lattice translation. It is kept besides the
                    // Cartesian e0 because the anisotropic width and the gradients work in
                    // fractional coordinates.
                    const std::array<float, 3> diff{aj.X[0] - ai.X[0], aj.X[1] - ai.X[1], aj.X[2] - ai.X[2]};
                    std::array<float, 3> e0{};
                    for (int a = 0; a < 3; ++a) e0[a] = Cr[a][0] * diff[0] + Cr[a][1] * diff[1] + Cr[a][2] * diff[2];
                    // Intra pairs are sought among supercell atoms made by the first symmetry
                    // operation, and below only for the first translation.
                    const bool intra_candidate = any_sharpf && j < static_cast<int>(ph.Supercell_Op_Index.size()) &&
                                                 ph.Supercell_Op_Index[j] == 1;
                    // The rotation that made atom j from its parent. A shift dv of the parent
                    // moves j by R dv, which the coordinate and U columns need; without operations
                    // the identity is used.
                    const auto& R = ph.Group.Ops.empty() || j >= static_cast<int>(ph.Supercell_Op_Index.size())
                                        ? TSML_Symmetry::Identity_Rotation
                                        : ph.Group.Ops[static_cast<std::size_t>(
                                              std::clamp(ph.Supercell_Op_Index[j], 1, static_cast<int>(ph.Group.Ops.size())) - 1)]
                                              .Rotation;

                    for (int l = 0; l < L; ++l) {
                        const float ex = e0[0] + T[l][0], ey = e0[1] + T[l][1], ez = e0[2] + T[l][2];
                        const float r2 = ex * ex + ey * ey + ez * ez;
                        // Comparing squares rejects distant pairs before the square root is taken.
                        if (r2 < dlo2 || r2 > dhi2) continue;
                        const float r = std::sqrt(r2);
                        bool intra = false;
                        if (l == 0 && intra_candidate) {
                            // The flags are laid out by supercell atom, with na entries for each
                            // j.
                            const std::size_t at = static_cast<std::size_t>(j) * static_cast<std::size_t>(na) + static_cast<std::size_t>(i);
                            intra = at < ph.Intra_Pair_Flags.size() && ph.Intra_Pair_Flags[at] != 0;
                        }
                        // kappa scales the width of an intra pair. In the exponential model Sharpf
                        // = 1 and r = 2 give e_s = 0.135 and kappa = 0.865, so the peak sharpens
                        // as r shrinks; otherwise kappa is Sharpf itself.
                        float kappa = 1.0f, e_s = 0.0f;
                        if (intra) {
                            if (exponent_model) {
                                e_s = std::exp(-ph.Sharpf * r);
                                kappa = 1.0f - e_s;
                            } else {
                                kappa = ph.Sharpf;
                            }
                        }
                        const std::array<float, 3> d{diff[0] + run.Translations[l][0], diff[1] + run.Translations[l][1],
                                                     diff[2] + run.Translations[l][2]};
                        float sT2, sA2 = 0.0f; // sA2: the anisotropic part, u.Ap.u
                        if (ps.iso) {
                            sT2 = (ai.Biso + aj.Biso) * Biso_To_Sigma2;
                        } else {
                            // Dividing by r makes u a unit vector in the cell metric, so u.Ap.u is
                            // the variance along the line joining the two atoms.
                            const std::array<float, 3> u{d[0] / r, d[1] / r, d[2] / r};
                            for (int a = 0; a < 3; ++a)
                                for (int c = 0; c < 3; ++c) sA2 += u[a] * ps.Ap[a][c] * u[c];
                            sT2 = sA2 + ps.u_iso;
                        }
                        // Distance dependence of the variance: Qbroad widens distant peaks, the
                        // two deltas narrow close ones. With Qbroad = 0, Delta1 = 0, Delta2 = 2
                        // and r = 2 it is 0.5.
                        const float Phi = 1.0f + Qb * (Qb * r2) - ph.Delta1 / r - ph.Delta2 / r2;
                        // A negative variance has no square root, so the pair is left out. Delta2
                        // = 5 at r = 2 gives Phi = -0.25 and is such a case.
                        if (sT2 < 0.0f || Phi < 0.0f) continue;
                        const float v = kappa * kappa * sT2 * Phi;
                        const float sigma = std::sqrt(v);
                        // 2.35482 is 2 sqrt(2 ln 2), from standard deviation to full width at half
                        // maximum.
                        float H = 2.35482f * sigma;
                        // A constant factor on H drops out of d ln H, so the derivatives below
                        // need no term for it.
                        if (ph.Rcut > r) H *= ph.Sratio;
                        // The window reaches 2.15 H to either side, where the Gaussian is down to
                        // about 2.7e-6 of its height. With Rmin = 1, Step = 0.01, r = 2 and H =
                        // 0.2 it runs from point 58 to point 144.
                        const int k1 = window_index((r - pat.Rmin - 2.15f * H) / pat.Step + 1.0f, np);
                        const int k2 = window_index((r - pat.Rmin + 2.15f * H) / pat.Step + 1.0f, np);
                        // Counts the pairs that passed the distance and sign tests, including
                        // those dropped on the next line.
                        ++run.Gaussian_Count;
                        // Beyond this line H > 0 also means that sT2, Phi and kappa are not zero,
                        // which the divisions by them below rely on.
                        if (!(H > 0.0f) || !std::isfinite(H) || k2 < k1) continue; // a zero width has no peak
                        const float H2 = H * H;
                        for (int kk = k1 - 1; kk < k2; ++kk) {
                            const float x = pat.R[kk] - r;
                            const float gk = Gauss_Fwhm_Value(x, H);
                            X[kk] += ps.w * gk;
                            if (jac) {
                                g[kk] = gk;
                                // The weighted peak times Dr and Dh, stored once so that a column
                                // needs only a linear combination of three arrays. Dr is positive
                                // for x > 0 because a growing r moves the peak towards larger grid
                                // values.
                                wgDr[kk] = ps.w * gk * (2.0f * Gauss_B * x / H2);
                                wgDh[kk] = ps.w * gk * (2.0f * Gauss_B * x * x / H2 - 1.0f);
                            }
                        }
                        if (!jac) continue;

                        // d ln H / d r at fixed direction: Phi and an exponential sharpening depend on r.
                        const float dPhi_dr = 2.0f * Qb * Qb * r + ph.Delta1 / r2 + 2.0f * ph.Delta2 / (r2 * r);
                        // H goes with the square root of Phi, hence the half. For Delta2 = 2 and r
                        // = 2, dPhi_dr = 0.5 and Phi = 0.5 give hr = 0.5.
                        float hr = 0.5f * dPhi_dr / Phi;
                        // Adds d ln kappa / dr for kappa = 1 - exp(-Sharpf r).
                        if (intra && exponent_model) hr += ph.Sharpf * e_s / kappa;
                        // Gradients with respect to the fractional difference d: r and (anisotropic) sigma_T^2.
                        std::array<float, 3> ell{}, Ml{}, gs{};
                        // From r^2 = d.GD.d follows dr = ell.dv / r for a fractional shift dv.
                        for (int a = 0; a < 3; ++a) ell[a] = GD[a][0] * d[0] + GD[a][1] * d[1] + GD[a][2] * d[2];
                        if (!ps.iso) {
                            for (int a = 0; a < 3; ++a) Ml[a] = ps.M[a][0] * ell[0] + ps.M[a][1] * ell[1] + ps.M[a][2] * ell[2];
                            std::array<float, 3> t{Ml[0] - sA2 * d[0], Ml[1] - sA2 * d[1], Ml[2] - sA2 * d[2]};
                            // Quotient rule on sA2 = ell.M.ell / r^2: the sA2 * d part in t comes
                            // from the change of r^2 in the denominator.
                            for (int a = 0; a < 3; ++a) gs[a] = 2.0f * (GD[a][0] * t[0] + GD[a][1] * t[1] + GD[a][2] * t[2]) / r2;
                        }
                        // H goes with sqrt(sT2), so d ln H is the change of sT2 times this factor.
                        const float half_inv_s2 = sT2 > 0.0f ? 0.5f / sT2 : 0.0f;
                        terms.clear();
                        // Adds the term for a parameter that shifts the fractional difference by
                        // dv: the distance changes, and the width follows through hr and, for an
                        // anisotropic pair, through the turned direction.
                        auto move_d = [&](int col, const std::array<float, 3>& dv) {
                            const float dr = (ell[0] * dv[0] + ell[1] * dv[1] + ell[2] * dv[2]) / r;
                            float ch = hr * dr;
                            if (!ps.iso) ch += half_inv_s2 * (gs[0] * dv[0] + gs[1] * dv[1] + gs[2] * dv[2]);
                            terms.push_back({col, 0.0f, dr, ch});
                        };
                        // Half of dPhi/dQbroad = 2 Qbroad r^2, divided by Phi. The two delta terms
                        // below follow the same pattern with dPhi = -1/r and -1/r^2.
                        if (qb_col) terms.push_back({qb_col, 0.0f, 0.0f, qb_factor * Qb * r2 / Phi});
                        if (d1_col) terms.push_back({d1_col, 0.0f, 0.0f, -d1_mult * 0.5f / (r * Phi)});
                        if (d2_col) terms.push_back({d2_col, 0.0f, 0.0f, -d2_mult * 0.5f / (r2 * Phi)});
                        // d ln kappa / dSharpf; other pairs do not depend on Sharpf.
                        if (sh_col && intra)
                            terms.push_back({sh_col, 0.0f, 0.0f, sh_mult * (exponent_model ? r * e_s / kappa : 1.0f / kappa)});
                        if (cell_terms) {
                            for (int q = 0; q < 6; ++q) {
                                if (cell_map[q].empty()) continue;
                                // Fractional coordinates stay fixed while the cell changes, so
                                // d(r^2) = d.dG.d. For a cubic cell with a = 4 and d = (0.5, 0,
                                // 0), dGd is 2 and r is 2, so dr = 0.5: the distance grows by half
                                // of what one edge does.
                                double dGd = 0.0;
                                std::array<double, 3> dl{};
                                for (int a = 0; a < 3; ++a) {
                                    for (int c = 0; c < 3; ++c) dl[a] += cd.dG[q][a][c] * d[c];
                                    dGd += d[a] * dl[a];
                                }
                                const double dr = dGd / (2.0 * r);
                                double ch = hr * dr;
                                if (!ps.iso && sT2 > 0.0f) {
                                    // Change of ell.M.ell in two parts: ell moves with the metric,
                                    // and M = N U N moves with the reciprocal lengths while U
                                    // stays fixed.
                                    double dQ = 0.0;
                                    for (int a = 0; a < 3; ++a) dQ += 2.0 * Ml[a] * dl[a];
                                    for (int a = 0; a < 3; ++a)
                                        for (int c = 0; c < 3; ++c) {
                                            // Divides the reciprocal lengths out of M again to get
                                            // back the summed U component.
                                            const double Uac = ps.M[a][c] / (Nr[a] * Nr[c]);
                                            dQ += ell[a] * (cd.dN[q][a] * Nr[c] + Nr[a] * cd.dN[q][c]) * Uac * ell[c];
                                        }
                                    // The second part is the change of r^2 in the denominator. It
                                    // uses sA2, not sT2, because u_iso has no direction and does
                                    // not move with the cell.
                                    const double ds2 = dQ / r2 - 2.0 * sA2 * dr / r;
                                    ch += 0.5 * ds2 / sT2;
                                }
                                // One raw parameter may feed a tied entry, so the result goes to
                                // the column stored in the map, times its multiplier.
                                for (const auto& [col, factor] : cell_map[q])
                                    terms.push_back({col, 0.0f, static_cast<float>(factor * dr), static_cast<float>(factor * ch)});
                            }
                        }
                        if (atom_terms) {
                            for (int q = 0; q < 3; ++q) {
                                if (valid_code(ai.X_Code[q], nparam)) {
                                    std::array<float, 3> dv{};
                                    // Minus, because the difference is atom j minus atom i.
                                    dv[q] = -ai.X_Mult[q];
                                    move_d(ai.X_Code[q], dv);
                                }
                                if (valid_code(ak.X_Code[q], nparam)) {
                                    const float mq = ak.X_Mult[q];
                                    // Column q of R is the shift of atom j per unit shift of its
                                    // parent along q. When i is its own partner's parent and R is
                                    // the identity, this term cancels the one above.
                                    move_d(ak.X_Code[q], {mq * R[0][q], mq * R[1][q], mq * R[2][q]});
                                }
                            }
                            // The weight is a product of two occupancies, so both atoms add a term
                            // here. If they share a code, the terms meet in one column and add up.
                            if (valid_code(ai.Occ_Code, nparam) && s_i != 0.0f)
                                terms.push_back({ai.Occ_Code, ai.Occ_Mult * m_i * aj.Occ * b / s_i, 0.0f, 0.0f});
                            if (valid_code(ak.Occ_Code, nparam))
                                terms.push_back({ak.Occ_Code, ak.Occ_Mult * m_i * o_i * b, 0.0f, 0.0f});
                            if (!ps.iso && sT2 > 0.0f) {
                                // In a mixed pair only the isotropic atom's Biso enters the width;
                                // the other atom acts through its U columns.
                                if (ps.i_iso && valid_code(ai.Biso_Code, nparam))
                                    terms.push_back({ai.Biso_Code, 0.0f, 0.0f, ai.Biso_Mult * Biso_To_Sigma2 * half_inv_s2});
                                if (ps.j_iso && valid_code(ak.Biso_Code, nparam))
                                    terms.push_back({ak.Biso_Code, 0.0f, 0.0f, ak.Biso_Mult * Biso_To_Sigma2 * half_inv_s2});
                            }
                            if (ps.iso && sT2 > 0.0f) {
                                if (valid_code(ai.Biso_Code, nparam))
                                    terms.push_back({ai.Biso_Code, 0.0f, 0.0f, ai.Biso_Mult * Biso_To_Sigma2 * half_inv_s2});
                                if (valid_code(ak.Biso_Code, nparam))
                                    terms.push_back({ak.Biso_Code, 0.0f, 0.0f, ak.Biso_Mult * Biso_To_Sigma2 * half_inv_s2});
                            }
                            if (!ps.iso && sT2 > 0.0f) {
                                // sigma_T^2 = l' N U N l / r^2 with l = GD d; for the parent through l' = R^T l.
                                std::array<float, 3> nl{}, nlk{};
                                for (int a = 0; a < 3; ++a) {
                                    nl[a] = Nr[a] * ell[a];
                                    // R^T ell is the direction as seen by the parent atom, whose U
                                    // components are the refined ones.
                                    nlk[a] = Nr[a] * (R[0][a] * ell[0] + R[1][a] * ell[1] + R[2][a] * ell[2]);
                                }
                                for (int c = 0; c < 6; ++c) {
                                    const auto [a, e] = U_Pairs[c];
                                    // An off-diagonal component occurs twice in the symmetric sum,
                                    // so its derivative is doubled.
                                    const float sym = a == e ? 1.0f : 2.0f;
                                    if (!ps.i_iso && ai.U_Code[c] > 0 && ai.U_Code[c] <= nparam)
                                        terms.push_back({ai.U_Code[c], 0.0f, 0.0f, ai.U_Mult[c] * half_inv_s2 * sym * nl[a] * nl[e] / r2});
                                    if (!ps.j_iso && ak.U_Code[c] > 0 && ak.U_Code[c] <= nparam)
                                        terms.push_back({ak.U_Code[c], 0.0f, 0.0f, ak.U_Mult[c] * half_inv_s2 * sym * nlk[a] * nlk[e] / r2});
                                }
                            }
                        }
                        // Several terms may name the same column; they simply add. The loop must
                        // keep to this peak's window because the three arrays are stale outside
                        // it.
                        for (const auto& t : terms) {
                            float* col = A.data() + static_cast<std::size_t>(t.col - 1) * static_cast<std::size_t>(np);
                            for (int kk = k1 - 1; kk < k2; ++kk)
                                col[kk] += t.c0 * g[kk] + t.cr * wgDr[kk] + t.ch * wgDh[kk];
                        }
                    }
                }
            }

            // Normalisation per atom and distance, the density line, and the phase's share of G.
            const float xf = ph.Fraction;
            const float Nf = static_cast<float>(N);
            for (int kk = 0; kk < np; ++kk) {
                // Without supercell atoms the peak part is 0 and the density line alone remains.
                const float q = N > 0 ? X[kk] / Nf / pat.R[kk] : 0.0f;
                X[kk] = static_cast<float>(static_cast<double>(q) - Four_Pi * static_cast<double>(ph.Density) * pat.R[kk]);
                // Still without the pattern scale, which the scale column below relies on.
                pat.Gcal[kk] += xf * W[p][kk] * X[kk] * Yf[f][p][kk];
            }
            if (jac && N > 0) {
                // Here the scale goes in directly, as J is not touched by the later scaling of
                // Gcal.
                const float S = pat.Scale * xf;
                for (int c = 0; c < nparam; ++c) {
                    const float* col = A.data() + static_cast<std::size_t>(c) * static_cast<std::size_t>(np);
                    bool any = false;
                    // A column without a contribution from this phase and pattern is skipped.
                    for (int kk = 0; kk < np && !any; ++kk) any = col[kk] != 0.0f;
                    if (!any) continue;
                    for (int kk = 0; kk < np; ++kk)
                        (*J)(off[p] + kk, c) += S * col[kk] * W[p][kk] * Yf[f][p][kk] / Nf / pat.R[kk];
                }
            }
            // Kept past the phase loop for the fraction and size columns.
            Xf[f][p] = std::move(X);
        }
    }

    // Scale, then the pattern-level columns: scale, damping, fractions and sizes.
    for (int p = 0; p < npatt; ++p) {
        auto& pat = run.Patterns[p];
        const int np = pat.Points;
        if (jac) {
            const int sc = column_of(run, Pattern_Entry(p + 1, E_Scale), nparam);
            // The model is linear in the scale, so its derivative is the unscaled curve; this must
            // run before the scaling below.
            if (sc) {
                const float m = mult_of(run, Pattern_Entry(p + 1, E_Scale));
                for (int kk = 0; kk < np; ++kk) (*J)(off[p] + kk, sc - 1) += m * pat.Gcal[kk];
            }
        }
        for (int kk = 0; kk < np; ++kk) pat.Gcal[kk] *= pat.Scale;
        if (!jac) continue;
        const int qd = column_of(run, Pattern_Entry(p + 1, E_Qdamp), nparam);
        if (qd) {
            const float m = mult_of(run, Pattern_Entry(p + 1, E_Qdamp)) * sign_of(run, Pattern_Entry(p + 1, E_Qdamp));
            // d/dQdamp of exp(-(Qdamp R)^2 / 2) is -Qdamp R^2 times the factor itself, so the
            // already scaled Gcal can be reused.
            for (int kk = 0; kk < np; ++kk)
                (*J)(off[p] + kk, qd - 1) += -m * pat.Qdamp * pat.R[kk] * pat.R[kk] * pat.Gcal[kk];
        }
        const int last = nphase - 1;
        for (int f = 0; f < nphase; ++f) {
            const int kph = f + 1;
            // The last phase takes the remainder of the fractions and has no column of its own.
            // Raising another fraction lowers the last by as much, hence the difference of two
            // curves below; a single phase gives no fraction column.
            const int fc = f < last ? column_of(run, Phase_Entry(run, kph, E_Fraction), nparam) : 0;
            if (fc) {
                const float m = mult_of(run, Phase_Entry(run, kph, E_Fraction));
                for (int kk = 0; kk < np; ++kk)
                    (*J)(off[p] + kk, fc - 1) += m * pat.Scale * W[p][kk] *
                                                 (Xf[f][p][kk] * Yf[f][p][kk] - Xf[last][p][kk] * Yf[last][p][kk]);
            }
            // The same threshold as for the envelope: below it the curve does not depend on the
            // size.
            const int zc = run.Phases[f].Size > 0.001f ? column_of(run, Phase_Entry(run, kph, E_Size), nparam) : 0;
            if (zc) {
                const float m = mult_of(run, Phase_Entry(run, kph, E_Size));
                const float xf = run.Phases[f].Fraction;
                // Z replaces the envelope Y as its derivative by the size, while the other factors
                // of the curve stay.
                for (int kk = 0; kk < np; ++kk)
                    (*J)(off[p] + kk, zc - 1) += m * pat.Scale * xf * W[p][kk] * Zf[f][p][kk] * Xf[f][p][kk];
            }
        }
    }

    // Termination at Qmax, of the model and of every column.
    std::vector<float> column;
    // The cut is linear in the curve, so cutting a finished column gives the derivative of the cut
    // model. It has to follow the last addition to J.
    for (int p = 0; p < npatt; ++p) {
        auto& pat = run.Patterns[p];
        if (!pat.Qmax_Termination || pat.Points < 1) continue;
        Apply_Qmax_Termination(pat.Gcal, pat.Qmax, pat.Step);
        // nparam is 0 when J is null, so the matrix is not touched in a model-only run.
        for (int c = 0; c < nparam; ++c) {
            column.resize(static_cast<std::size_t>(pat.Points));
            bool any = false;
            for (int kk = 0; kk < pat.Points; ++kk) {
                column[kk] = (*J)(off[p] + kk, c);
                any = any || column[kk] != 0.0f;
            }
            // A zero column stays zero under the cut, so its two transforms are saved.
            if (!any) continue;
            Apply_Qmax_Termination(column, pat.Qmax, pat.Step);
            for (int kk = 0; kk < pat.Points; ++kk) (*J)(off[p] + kk, c) = column[kk];
        }
    }
}

} // namespace

void Calc_Model_PDF(PDF_Run& run) { calc_model(run, nullptr); }
// The view is taken by value, but the columns are written to the storage it refers to.
void Calc_Model_PDF(PDF_Run& run, Tessera::MatrixView<float> J) { calc_model(run, &J); }

} // namespace pdf

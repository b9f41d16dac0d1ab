// The unit-cell content that closes a phase's atom report: the multiple-cell matrix, the factor the
// occupations were given with, layered coordinates made fractional, the cell mass and ATZ, the
// chemical content, the normalised occupations and the density.
#include "refine/setup/cell_content.hpp"

#include <cctype>
#include <cmath>
#include <optional>
#include <vector>

#include "phase_report_lines.hpp"
#include "refine/controlfile/atom_lines.hpp"
#include "refine/rigid/rigid_groups.hpp"
#include "refine/setup/setup_stages.hpp"
#include "refine/state/slot_names.hpp"
#include "symmetry/orbits.hpp"
#include "tables/element_lookups.hpp"

namespace refine {

namespace {

using namespace phase_report;

TSML_Symmetry::Vec3f position(const Engine_State& st, int a) {
    return {st.At.Atom_Par(a, Atom::X), st.At.Atom_Par(a, Atom::Y), st.At.Atom_Par(a, Atom::Z)};
}

int site_multiplicity(const Engine_State& st, int p, int a) {
    return TSML_Symmetry::Site_Multiplicity(position(st, a), st.Ph.Phase_SpaceGroup(p));
}

// Occ over m/M in single precision; a site without multiplicity counts as one, a phase without a
// group has no sites.
float over_m_M(float occ, int m, int mg) { return mg < 1 ? 0.0f : occ / (float(m < 1 ? 1 : m) / float(mg)); }

// |dx| + |dy| + |dz| of the first two atoms of the phase (1 when it has fewer).
float first_pair_distance(const Engine_State& st, int a0, int n) {
    if (n < 2) return 1.0f;
    float w = 0.0f;
    for (int c = Atom::X; c <= Atom::Z; ++c)
        w += std::fabs(st.At.Atom_Par(a0 + 1, c) - st.At.Atom_Par(a0 + 2, c));
    return w;
}

void multiple_cell(const Engine_State& st, int p) {
    const int jdi = st.Ph.Jdi(p);
    if (iabs(jdi) != 2) return;
    out7(" => Transformation Matrix for Multiple Cell coordinate calculations: ");
    out7(jdi == 2 ? "    International Tables convention :   (a',b',c') = (a, b, c) . M "
                  : "    Transpose of International Tables convention :   (a',b',c')t = M . (a, b, c)t  ");
    for (int r = 1; r <= 3; ++r) {
        std::string l;
        for (int c = 1; c <= 3; ++c) l += F(st.Ph.Cell_Transform(p, r, c), 6, 1);
        out7(l + F(st.Ph.Cell_Origin(p, r), 8, 5));
    }
}

// The coordinate along the layer axis, given in angstrom, becomes a fraction (once per read).
void layered_coordinates(Engine_State& st, int p, int a0) {
    const int ax = st.Ph.LAYER_AXIS(p);
    if (ax < 1 || ax > 3 || st.At.Layer_Coords_Fractional(p) != 0) return;
    const float length = st.Ph.Phase_Metrics(p).Lengths[std::size_t(ax - 1)];
    if (!(length > 0.0f)) return;
    const bool rigid = iabs(st.Ph.Jbt(p)) == 4;
    for (int j = 1; j <= st.Ph.Nat(p); ++j) {
        const int a = a0 + j;
        if (rigid && !Suffix_Is_One(st.At.Atom_Label(a).view())) continue;
        st.At.Atom_Par(a, rigid ? Molecule::X0 - 1 + ax : Atom::X - 1 + ax) /= length;
    }
    st.At.Layer_Coords_Fractional(p) = 1;
}

void occupation_head(const Engine_State& st, int p, int a0) {
    const int n = st.Ph.Nat(p);
    const auto& on = st.Pat.Occ_Norm;
    out7("");
    out7(" => IT IS ASSUMED THAT THE FIRST GIVEN SITE IS FULLY OCCUPIED ");
    out7("    OR THE FIRST AND SECOND ATOMS ARE IN THE SAME SITE WITH TOTAL FULL OCCUPATION");
    out7("  (If this is not the case, change the order of atoms to obtain correct values for the content of the "
         "unit cell)");
    if (n < 1 || int(on.size()) < n) return;
    const float factor = first_pair_distance(st, a0, n) < 0.001f && n >= 2 ? on[0] + on[1] : on[0];
    float sum = 0.0f;
    for (int j = 0; j < n; ++j) sum += on[std::size_t(j)];
    const float mean = sum / float(n);
    if (mean < 0.99999988f)
        out7("    The phase contains sites partially occupied");
    else if (mean >= 1.0f)
        out7("    The given occupation factors have been obtained mutiplying m/M by " + F(factor, 8, 4));
}

void atz_lines(Engine_State& st, int p, float computed) {
    float& atz = st.Ph.ATZ(p);
    if (atz >= 2.0f && !st.Run.Seq_Mode_Flag) {
        out7(" => The given value of ATZ is" + F(atz, 14, 2) + " the program has calculated: " + F(computed, 14, 2));
        out7("    The value of ATZ given in the input PCR file will be used for quantitative analysis");
        return;
    }
    atz = computed;
    out7(" => The suggested value of ATZ is" + F(atz, 10, 2));
    out7("    This value will be used for quantitative analysis and ouput to the PCR/NEW file");
}

// Entries ten to a line; the last entry of the list takes its own end instead of the separator.
template <class Entry> void ten_per_line(int n, const std::string& lead, Entry entry) {
    std::string l = lead;
    for (int j = 1; j <= n; ++j) {
        l += entry(j, j == n);
        if (j % 10 == 0 || j == n) {
            out7(l);
            l = lead;
        }
    }
}

void content_lists(const Engine_State& st, int p, int a0) {
    const int n = st.Ph.Nat(p);
    const auto& on = st.Pat.Occ_Norm;
    out7(" => The chemical content of the unit cell is: ");
    ten_per_line(n, X(5), [&](int j, bool last) {
        return F(float(st.At.Site_Mult(a0 + j)) * on[std::size_t(j - 1)], 8, 4) + " " + st.At.Atom_Typ(a0 + j).text +
               (last ? "   " : " + ");
    });
    out7(" => The normalized site occupation numbers in % are: ");
    ten_per_line(n, "", [&](int j, bool last) {
        return X(5) + F(100.0f * on[std::size_t(j - 1)], 8, 4) + " " + st.At.Atom_Label(a0 + j).text +
               (last ? "   " : " : ");
    });
}

void density_lines(const Engine_State& st, int p, float mass) {
    const float v = st.Ph.Phase_Metrics(p).Volume;
    if (!(v > 0.0f))
        out7(" => WARNING: phase" + I(p, 2) + " has no usable cell (volume " + F(v, 10, 4) +
             "): its density is not computed");
    const float density = Cell_Density(mass, v);
    out7(" => The density (volumic mass) of the compound is: " + F(density, 8, 3) + " g/cm3");
    out8(" => The density (volumic mass) of phase" + I(p, 2) + " is: " + F(density, 8, 3) + " g/cm3");
}

// The columns x, y, z of a rigid group's atoms hold what was read, not where the group puts them: the
// content is counted with the placed atoms, and the columns get their values back afterwards (the
// structure-factor set-up places them for the cycles).
class Placed_Rigid_Atoms {
  public:
    Placed_Rigid_Atoms(Engine_State& st, int p, int a0) : st_(st), a0_(a0), n_(st.Ph.Nat(p)) {
        const auto x = Rigid_Atom_Positions(st, p, n_, a0);
        for (int j = 1; j <= n_; ++j)
            for (int c = 0; c < 3; ++c) {
                float& v = st.At.Atom_Par(a0 + j, Atom::X + c);
                read_.push_back(v);
                v = x[std::size_t(j - 1)][std::size_t(c)];
            }
    }
    ~Placed_Rigid_Atoms() {
        std::size_t k = 0;
        for (int j = 1; j <= n_; ++j)
            for (int c = 0; c < 3; ++c) st_.At.Atom_Par(a0_ + j, Atom::X + c) = read_[k++];
    }
    Placed_Rigid_Atoms(const Placed_Rigid_Atoms&) = delete;
    Placed_Rigid_Atoms& operator=(const Placed_Rigid_Atoms&) = delete;

  private:
    Engine_State& st_;
    int a0_, n_;
    std::vector<float> read_;
};

bool has_cell_content(int jbt) {
    const int j = iabs(jbt);
    return jbt == 0 || j == 1 || j == 4 || j == 6 || j == 10;
}

} // namespace

std::string Atom_Element_Symbol(std::string_view label, std::string_view species, int n_t) {
    std::string s = n_t == 1 ? std::string(species.substr(std::min<std::size_t>(1, species.size()), 2))
                    : n_t == 4 ? std::string(label.substr(0, 2))
                               : std::string(species.substr(0, 2));
    s.resize(2, ' ');
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (s[1] < 'A' || s[1] > 'Z') s[1] = ' ';
    return s;
}

namespace {

// The element symbol and the mass of atom a as the mass sums take them: a multiplicity-counted
// special scatterer (N_t 4 other than MULT) weighs its count times its element's weight.
std::string atom_symbol(const Engine_State& st, int a) {
    return Atom_Element_Symbol(st.At.Atom_Label(a).view(), st.At.Atom_Typ(a).view(), st.At.N_t(a));
}
float atom_weight(const Engine_State& st, int a, const std::string& symbol) {
    const float c =
        st.At.N_t(a) == 4 && !(st.At.Atom_Typ(a) == "MULT") ? st.At.Atom_Par(a, Atom::Form_First + 1) : 1.0f;
    return c * TSML_Element_Tables::Elem_Atomic_Weight(symbol);
}

} // namespace

float Cell_Density(float mass, float volume) { return volume > 0.0f ? mass * 1.66058f / volume : 0.0f; }

void Set_Site_Occupations(Engine_State& st, int p) {
    const int a0 = atom_offset(st, p), n = st.Ph.Nat(p), mg = st.Ph.Phase_SpaceGroup(p).Multiplicity;
    auto& on = st.Pat.Occ_Norm;
    on.assign(std::size_t(n > 0 ? n : 0), 0.0f);
    for (int j = 1; j <= n; ++j) {
        const int a = a0 + j;
        st.At.Site_Mult(a) = site_multiplicity(st, p, a);
        on[std::size_t(j - 1)] = over_m_M(st.At.Atom_Par(a, Atom::Occ), st.At.Site_Mult(a), mg);
    }
}

void Write_Atom_Masses(Engine_State& st, int p, float& mass, float& atz, bool listing) {
    const int a0 = atom_offset(st, p), n = st.Ph.Nat(p), mg = st.Ph.Phase_SpaceGroup(p).Multiplicity;
    mass = 0.0f;
    atz = 0.0f;
    if (n < 1) return;
    const bool same_site = first_pair_distance(st, a0, n) < 0.001f;
    const float occ =
        st.At.Atom_Par(a0 + 1, Atom::Occ) + (same_site ? st.At.Atom_Par(a0 + 2, Atom::Occ) : 0.0f);
    const int m1 = site_multiplicity(st, p, a0 + 1);
    float factor = float(mg) * occ / float(m1 < 1 ? 1 : m1);
    if (!(factor > 0.0f)) {
        factor = 1.0f;
        if (listing) out7(" => WARNING: first site has zero occupation: occupations not normalised");
    }
    st.Ph.Occ_Scale(p) = factor;
    auto& on = st.Pat.Occ_Norm;
    on.assign(std::size_t(n), 0.0f);
    for (int j = 1; j <= n; ++j) {
        const int a = a0 + j;
        const int m = site_multiplicity(st, p, a);
        st.At.Site_Mult(a) = m;
        const float occ_n = over_m_M(st.At.Atom_Par(a, Atom::Occ), m, mg) / factor;
        on[std::size_t(j - 1)] = occ_n;
        const std::string symbol = atom_symbol(st, a);
        const float weight = atom_weight(st, a, symbol);
        mass = mass + float(m) * occ_n * weight;
        if (listing)
            out7("      -> Atom: " + st.At.Atom_Typ(a).text + ",  Chemical element: " + symbol +
                 "  Atomic Mass: " + F(weight, 10, 4));
    }
    atz = factor * factor * mass;
}

bool ATZ_From_Cell_Content(int jbt) { return jbt == 0 || iabs(jbt) == 4 || iabs(jbt) == 6 || iabs(jbt) == 10; }

std::vector<double> ATZ_Occupancy_Log_Derivatives(const Engine_State& st, int p) {
    const int a0 = atom_offset(st, p), n = st.Ph.Nat(p), mg = st.Ph.Phase_SpaceGroup(p).Multiplicity;
    std::vector<double> d(std::size_t(n > 0 ? n : 0), 0.0);
    if (n < 1) return d;
    // ATZ = factor^2 * sum_j m_j (Occ_j M / m_j / factor) w_j = factor * M * sum_j Occ_j w_j, with
    // factor = M occ1 / m1 from the first site: an occupancy enters through the sum and, on the first
    // site, through the factor as well.
    double sum = 0.0;
    for (int j = 1; j <= n; ++j) {
        const int a = a0 + j;
        d[std::size_t(j - 1)] = double(atom_weight(st, a, atom_symbol(st, a)));
        sum += double(st.At.Atom_Par(a, Atom::Occ)) * d[std::size_t(j - 1)];
    }
    for (double& x : d) x = sum != 0.0 ? x / sum : 0.0;
    const bool same_site = first_pair_distance(st, a0, n) < 0.001f;
    const double occ = double(st.At.Atom_Par(a0 + 1, Atom::Occ)) + (same_site ? st.At.Atom_Par(a0 + 2, Atom::Occ) : 0.0f);
    const int m1 = site_multiplicity(st, p, a0 + 1);
    if (mg >= 1 && double(mg) * occ / double(m1 < 1 ? 1 : m1) > 0.0) {
        d[0] += 1.0 / occ;
        if (same_site) d[1] += 1.0 / occ;
    }
    return d;
}

void Report_Cell_Content(Engine_State& st, Setup_Context&, int p) {
    const Site_Tolerance tolerance;
    const int a0 = atom_offset(st, p);
    multiple_cell(st, p);
    if (!has_cell_content(st.Ph.Jbt(p))) return;
    std::optional<Placed_Rigid_Atoms> placed;
    if (iabs(st.Ph.Jbt(p)) == 4) {
        layered_coordinates(st, p, a0); // the group origins in fractions before the atoms are placed
        placed.emplace(st, p, a0);
        Set_Site_Occupations(st, p);
    }
    if (int(st.Pat.Occ_Norm.size()) != st.Ph.Nat(p)) Set_Site_Occupations(st, p);
    occupation_head(st, p, a0);
    layered_coordinates(st, p, a0);
    float mass = 0.0f, atz = 0.0f;
    Write_Atom_Masses(st, p, mass, atz, true);
    atz_lines(st, p, atz);
    content_lists(st, p, a0);
    density_lines(st, p, mass);
}

} // namespace refine

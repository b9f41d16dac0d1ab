// The twin law: block reader, report and final matrices, and the domain contributions.
#include "scalora/twin_law.hpp"

#include <cmath>

#include "cell/crystal_vectors.hpp"
#include "cell/math3d_state.hpp"
#include "cell/vector3.hpp"
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "math/tolerance.hpp"
#include "math/trigonometry.hpp"
#include "reflections/hkl_tests.hpp"

namespace Scalora {

namespace {

void put(std::ostream& out, std::string_view format, std::initializer_list<Tessera::Format_Value> values) {
    out << Tessera::format(format, values) << '\n';
}
void error_message(std::ostream& screen, const std::string& text) { screen << " => Message Error: " << text << '\n'; }

// The nine numbers are taken row by row, so the second one on the line is m[0][1]. The result is
// false when the list does not read in full as finite numbers.
bool nine(const std::string& v, Mat3& m) {
    return Tessera::read_list(v, {&m[0][0], &m[0][1], &m[0][2], &m[1][0], &m[1][1], &m[1][2], &m[2][0], &m[2][1],
                                  &m[2][2]},
                              Tessera::Reals::finite)
        .ok();
}

void rows(std::ostream& out, const Mat3& m) {
    for (const auto& r : m) put(out, "(a,3f10.5)", {std::string(19, ' '), r[0], r[1], r[2]});
}

Mat3 product(const Mat3& a, const Mat3& b) { return TSML_Math3D::Matrix_Product(a, b); }
Mat3 inverse(const Mat3& a) { return TSML_Math3D::Inverse_Matrix3(a); }
// The limit is absolute and the determinant is single precision, so the scale of the matrix
// counts: a diagonal matrix of 1.0e-5 has determinant 1.0e-15 and is taken as singular.
bool singular(const Mat3& a) { return std::fabs(TSML_Math3D::Determinant_R3(a)) < 1.0e-12f; }

// A text longer than w is cut to w, not only filled up with blanks.
std::string padded(std::string s, std::size_t w) {
    s.resize(w, ' ');
    return s;
}

} // namespace

// k is the caller's line counter. After success it stands on the TWIN_end line, or at lines.size()
// when the lines run out first; after an error it stands on the offending line. Of tw only ndom is
// reset here, so the flags and matrices of items that do not occur keep what the caller passed in.
bool Read_Twin_Law(const std::vector<std::string>& lines, std::size_t& k, const std::string& file, Twin_Law& tw,
                   std::ostream& screen) {
    tw.ndom = 0;
    for (; k < lines.size(); ++k) {
        std::string l = lines[k].substr(0, 132);
        const std::size_t p = l.find_first_not_of(' ');
        if (p == std::string::npos) continue;
        l = l.substr(p);
        if (l[0] == '!' || l[0] == '#') continue;
        // Keyword and value are split by position, not at a blank: the first eight characters
        // after the indent are the item and the rest is the value. "TWIN_typ 4" and "TWIN_typ4"
        // therefore read alike, and the comparison below is case-sensitive.
        const std::string item = l.substr(0, 8), v = l.size() > 8 ? l.substr(8) : std::string();
        const std::string place = " in line " + std::to_string(k + 1) + " of " + file;
        // Any error ends the read at its line: the lines after it are the block's, not keywords.
        auto fail = [&](const char* name) {
            error_message(screen, std::string(" => Error reading the TWIN law file, item: ") + name + place);
            return false;
        };
        // Has to be asked before ndom is used as an index: the per-domain arrays are filled at
        // slot ndom, which must stay below Max_Domains.
        auto more_domains = [&]() {
            if (tw.ndom < Max_Domains) return true;
            screen << " => More than " << Max_Domains << " domains in the twin law: line " << k + 1 << " of " << file
                   << '\n';
            return false;
        };
        if (item == "TWIN_nam") {
            tw.name = v.substr(0, 80);
        } else if (item == "TWIN_typ") {
            int t = 0;
            if (!Tessera::read_list(v, {&t}).ok()) return fail("TWIN_typ");
            if (t < 1 || t > 4) {
                error_message(screen, " => Illegal TWIN_typ: It should be 1,2 or 3!" + place);
                return false;
            }
            tw.type = t;
            // In type 4 the first domain is the input reflection itself and has no line of its
            // own, so it is counted here and the first TWIN_rot fills slot 1, domain 2. TWIN_typ
            // must come before the TWIN_rot lines, because this assignment restarts the count.
            if (t == 4) tw.ndom = 1;
        } else if (item == "TWIN_trf") {
            if (!nine(v, tw.T)) return fail("TWIN_trf");
            tw.has_T = true;
        } else if (item == "TWIN_rot") {
            if (!more_domains()) return false;
            std::array<float, 4> a{};
            if (!Tessera::read_list(v, {&a[0], &a[1], &a[2], &a[3]}, Tessera::Reals::finite).ok()) return fail("TWIN_rot");
            // The count goes up after the four numbers have been read, so a line that fails leaves
            // the domains as they were.
            const auto n = static_cast<std::size_t>(tw.ndom++);
            tw.axis[n] = {a[0], a[1], a[2]};
            tw.angle[n] = a[3];
            tw.R[n] = TSML_Crystal_Metrics::Rotation_About_Axis(tw.axis[n], a[3]);
        } else if (item == "TWIN_mat") {
            if (!more_domains()) return false;
            // Read into a local matrix first, so that a bad line neither changes P nor counts a
            // domain.
            Mat3 m{};
            if (!nine(v, m)) return fail("TWIN_mat");
            tw.P[static_cast<std::size_t>(tw.ndom++)] = m;
        } else if (item == "TWIN_ubm") {
            if (!nine(v, tw.UB)) return fail("TWIN_ubm");
            tw.has_UB = true;
        } else if (item == "TWIN_spg") {
            // For a blank value find_first_not_of gives npos; the minimum turns it into v.size(),
            // which substr accepts and answers with an empty string. Without it substr would
            // throw.
            std::string s = v.substr(std::min(v.size(), v.find_first_not_of(' ')));
            if (s.size() > 20) s.resize(20);
            while (!s.empty() && s.back() == ' ') s.pop_back();
            tw.group_symbol = s;
            tw.has_group = true;
        } else if (item == "TWIN_end") {
            tw.read_ok = true;
            return true;
        } else {
            // A mistyped item ("twin_mat", "TWIN_mta") or a keyword before TWIN_end would be dropped unread.
            error_message(screen, " => Not an item of the TWIN law (TWIN_end ends the block): \"" +
                                      l.substr(0, std::min(l.size(), l.find_first_of(" \t"))) + "\"" + place);
            return false;
        }
    }
    // Running out of lines without TWIN_end also counts as a complete block.
    tw.read_ok = true;
    return true;
}

// Prints the law and also finishes it: UB is replaced by its product with T, UBinv is filled, and
// for types 1 to 3 P gets its final form and Q its inverse. Call it once after reading, since a
// second call would apply T to UB again. When no block was read it does nothing and returns true.
bool Report_Twin_Law(Twin_Law& tw, const TSML_Crystal_Metrics::Cell_Type* cell, std::ostream& out,
                     std::ostream& screen) {
    if (!tw.read_ok) return true;
    out << "\n    INFORMATION GIVEN IN THE TWIN-LAW COMMANDS\n    ------------------------------------------\n\n";
    std::string name = tw.name;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    out << " => Name of the twin-law: " << name << '\n';
    static const std::vector<std::string> text[4] = {
        {" => Type of the twin-law:  TWIN_typ=1 ", "         The domains contributing to an observation have indices",
         "         obtained from the input (h,k,l) by multiplying the vector",
         "         (hkl) by the matrix P, so (hkl)n = P (hkl) {n=1, ndomains}",
         "         The domains contributing to each observation are those that",
         "         give integer indices (hkl)n after applying the matrix P.", "         The new indices are (hkl)n."},
        {" => Type of the twin-law:  TWIN_typ=2 ", "         The input indices are given w.r.t. the super-lattice. It is",
         "         supposed that a sub-lattice exist and the orientation of the",
         "         superlattice could have different orientational domains.",
         "         Each domain is entered as a matrix relating the superlattice",
         "         direct cell to the parent sub-lattice."},
        {" => Type of the twin-law:  TWIN_typ=3 ",
         "         The input indices correspond to the first domain. The orientation",
         "         of the first domain with respect to a cartesian frame is given",
         "         by the user as well as for the other domains.",
         "         Each domain is given by the orientation in the Cartesian frame",
         "         of each cell parameter a, b, c. Only the direction is needed."},
        {" => Type of the twin-law:  TWIN_typ=4 ",
         "         The input indices correspond to the first domain. The orientation",
         "         of the n-domain (n/=1) is obtained by a rotation matrix for which",
         "         only the direction in the Busing-Levy cartesian frame attached to the",
         "         crystal and the value of the angle are given. The program calculates",
         "         the Cartesian vectors  z1(n)= U R(n) B h for h indices corresponding to",
         "         all equivalent reflections plus those that have a close value of",
         "         d-spacing. If |z1(n)-z1(1)| < delta the corresponding indices may",
         "         contribute to the total intensity.", "          "}};
    const std::size_t width[4] = {70, 71, 75, 81};
    // The clamp keeps the index inside the four texts: a type below 1 is described as type 1.
    const auto& t = text[static_cast<std::size_t>(std::clamp(tw.type, 1, 4) - 1)];
    for (std::size_t i = 0; i < t.size(); ++i) {
        std::size_t w = width[static_cast<std::size_t>(std::clamp(tw.type, 1, 4) - 1)];
        if (tw.type == 3 && i + 1 == t.size()) w = 76;
        // The heading line goes out unpadded, as does the closing blank line of type 4; the others
        // are brought to the column width of their type.
        out << (i == 0 || (tw.type == 4 && i + 1 == t.size()) ? t[i] : padded(t[i], w)) << '\n';
    }
    TSML_Math3D::Set_Tolerance_3D(0.001f);
    // The value is written out a second time here, so it must be changed together with the
    // tolerance set above.
    put(out, "(a,f6.3)", {" => Epsilon for real/integer comparisons set to: ", 0.001f});
    put(out, "(a,i3)", {" => Number of matrices describing the twin-law: ", tw.ndom});
    if (tw.type <= 3) {
        for (int n = 1; n <= tw.ndom; ++n) {
            put(out, "(a,i3)", {" => Input matrix for domain Number: ", n});
            rows(out, tw.P[static_cast<std::size_t>(n - 1)]);
        }
    } else {
        // Starts at 2 because domain 1 of type 4 has no axis or angle.
        for (int n = 2; n <= tw.ndom; ++n) {
            const auto u = static_cast<std::size_t>(n - 1);
            out << '\n';
            put(out, "(a,i3)", {" => Input axis and angle for domain Number: ", n});
            put(out, "(a,3f10.5,a,f10.5)",
                {"            [uvw]=[", tw.axis[u][0], tw.axis[u][1], tw.axis[u][2], "]   ang=", tw.angle[u]});
            out << "    Rotation matrix: \n";
            rows(out, tw.R[u]);
        }
    }
    if (tw.has_UB) {
        out << "\n\n => Input UB-Matrix:   \n";
        rows(out, tw.UB);
        if (tw.has_T) {
            out << " => Transformation Matrix:   \n";
            rows(out, tw.T);
            // UB is overwritten, so the inverse below and the later angle calculations belong to
            // the transformed cell.
            tw.UB = product(tw.UB, tw.T);
            out << " => Transformed UB-Matrix:   \n";
            rows(out, tw.UB);
        }
        tw.UBinv = inverse(tw.UB);
        out << " => Inverse of UB-Matrix:   \n";
        rows(out, tw.UBinv);
    }
    if (tw.type == 4) return true;
    const auto nd = static_cast<std::size_t>(tw.ndom);
    if (tw.type == 3) {
        if (cell == nullptr) {
            error_message(screen, " => Error: fow TWIN_typ=3, cell must be given!");
            return false;
        }
        const float len[3] = {cell->Lengths[0], cell->Lengths[1], cell->Lengths[2]};
        // Builds the cell axes of domain n as rows: each input row gives a direction, which is
        // normalised and multiplied by the cell length. With a = 5 the row (0, 0, 2) becomes (0,
        // 0, 5). A zero row stays zero instead of dividing by zero, and the singularity test below
        // then refuses the domain.
        auto A = [&](std::size_t n) {
            Mat3 a{};
            for (int j = 0; j < 3; ++j) {
                const auto& r = tw.P[n][static_cast<std::size_t>(j)];
                const float norm = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
                for (int c = 0; c < 3; ++c)
                    a[static_cast<std::size_t>(j)][static_cast<std::size_t>(c)] =
                        norm > 0.0f ? len[j] * r[static_cast<std::size_t>(c)] / norm : 0.0f;
            }
            return a;
        };
        const Mat3 A1t = TSML_Math3D::Transpose(A(0));
        Mat3 GD{}, GR{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                GD[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = cell->GD[i][j];
                GR[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = cell->GR[i][j];
            }
        // The results are collected apart and copied once every domain has passed, so a singular
        // domain leaves the input matrices in tw.P untouched.
        std::array<Mat3, Max_Domains> P{};
        for (std::size_t n = 0; n < nd; ++n) {
            const Mat3 an = A(n);
            if (singular(an)) {
                screen << " => Singular matrix for domain " << n + 1 << '\n';
                return false;
            }
            // If the rows of A reproduce the cell, GD equals A times its transpose and GR is the
            // inverse of GD, so the product reduces to A(n) times the inverse of A(1). That takes
            // h to the Cartesian frame through domain 1 and projects it on the axes of domain n.
            // For the first domain it gives the identity.
            P[n] = product(product(product(GD, TSML_Math3D::Transpose(inverse(an))), A1t), GR);
        }
        for (std::size_t n = 0; n < nd; ++n) tw.P[n] = P[n];
    } else if (tw.type == 2 && nd > 0) {
        if (singular(tw.P[0])) {
            screen << " => Singular matrix for domain 1\n";
            return false;
        }
        // The inverse is taken before the loop because the loop's first step overwrites P[0] with
        // the identity. Example: with P1 = diag(2,1,1) and P2 = diag(1,2,1) the second matrix
        // becomes diag(0.5,2,1), which takes (2,1,0) to (1,2,0).
        const Mat3 m1 = inverse(tw.P[0]);
        for (std::size_t n = 0; n < nd; ++n) tw.P[n] = product(tw.P[n], m1);
    }
    out << " => Final direct and inverse matrices acting on (hkl): \n";
    for (std::size_t n = 0; n < nd; ++n) {
        // Type 1 is exempt from the refusal: its contributions are found from P alone, without Q.
        if (tw.type != 1 && singular(tw.P[n])) {
            screen << " => Singular matrix for domain " << n + 1 << '\n';
            return false;
        }
        tw.Q[n] = inverse(tw.P[n]);
        put(out, "(a,i3)", {" => Matrices for domain Number: ", static_cast<int>(n + 1)});
        for (int i = 0; i < 3; ++i) {
            const auto& p = tw.P[n][static_cast<std::size_t>(i)];
            const auto& q = tw.Q[n][static_cast<std::size_t>(i)];
            put(out, "(a,3f10.5,a,3f10.5)", {std::string(9, ' '), p[0], p[1], p[2], std::string(5, ' '), q[0], q[1], q[2]});
        }
    }
    return true;
}

// Angles in degrees that bring UB·h into the diffracting position. All four stay zero when the
// vector is practically null or when it lies beyond the reach of the wavelength; the second case
// is also reported on screen.
void Bisecting_Angles(const Mat3& UB, const std::array<float, 3>& h, float lambda, float& two_theta, float& theta,
                      float& chi, float& phi, int setting, std::ostream& screen) {
    two_theta = theta = chi = phi = 0.0f;
    const auto z = TSML_Math3D::Matrix_Times_Vector(UB, h);
    const float len = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
    if (len < 1.0e-5f) return;
    const std::array<float, 3> u{z[0] / len, z[1] / len, z[2] / len};
    // Bragg's law with |z| = 1/d: s is sin(theta). For lambda = 1 and |z| = 1, s = 0.5, theta = 30
    // and two-theta = 60. A value above 1 has no arcsine, hence the test before Asin_Deg.
    const float s = lambda * len / 2.0f;
    if (s > 1.0f) {
        error_message(screen, " => Reciprocal vector outside resolution sphere!");
        return;
    }
    theta = TSML_Maths::Asin_Deg(s);
    two_theta = 2.0f * theta;
    double p = 0.0, c = 0.0;
    TSML_Maths::Atan2_Safe(u[1], u[0], p, true);
    TSML_Maths::Atan2_Safe(u[2], std::sqrt(u[0] * u[0] + u[1] * u[1]), c, true);
    phi = static_cast<float>(p);
    chi = static_cast<float>(c);
    // The second setting describes the same direction: chi = 30, phi = 10 becomes chi = 150, phi =
    // 190, and phi is then folded to -170.
    if (setting == 2) {
        phi += 180.0f;
        chi = 180.0f - chi;
    }
    if (phi > 180.0f) phi -= 360.0f;
    if (phi < -180.0f) phi += 360.0f;
    if (chi > 180.0f) chi -= 360.0f;
    if (chi < -180.0f) chi += 360.0f;
    // Moves the cut of chi from -180 to -160, so chi ends between -160 and 200. In setting 2 a chi
    // of -10 becomes 190, is folded to -170 and returns here to 190.
    if (chi >= -180.0f && chi < -160.0f) chi += 360.0f;
}

// For each domain hn receives the indices and cn the verdict: 1 contributes, 0 does not, -1 is
// absent by the space group. Entries of hn from ndom on are not written. Outside type 1 the
// matrices must already be final, so Report_Twin_Law has to run first.
void Twin_Domain_Contributions(const Twin_Law& tw, const std::array<float, 3>& h,
                               std::array<std::array<float, 3>, Max_Domains>& hn, std::array<int, Max_Domains>& cn,
                               const std::array<float, 4>* angles, const TSML_Symmetry::SpaceGroup_Type* group,
                               std::ostream& screen) {
    cn.fill(0);
    const auto nd = static_cast<std::size_t>(std::clamp(tw.ndom, 0, Max_Domains));
    auto integral = [](const std::array<float, 3>& v) {
        return TSML_Maths::Is_Integral(std::span<const float>(v.data(), 3));
    };
    if (tw.type == 1) {
        for (std::size_t n = 0; n < nd; ++n) {
            hn[n] = TSML_Math3D::Matrix_Times_Vector(tw.P[n], h);
            cn[n] = integral(hn[n]) ? 1 : 0;
        }
    } else if (nd > 0) {
        hn[0] = h;
        cn[0] = 1;
        // n is unsigned, so the loop stops at 1 and never counts below zero; with a single domain
        // it starts at 0 and does not run.
        for (std::size_t n = nd - 1; n >= 1; --n) {
            hn[n] = TSML_Math3D::Matrix_Times_Vector(tw.P[n], h);
            if (integral(hn[n])) {
                cn[n] = 1;
                continue;
            }
            // Second chance for indices that are not integral: the domain still counts if its
            // nearest reflection would appear at nearly the measured setting. This needs both an
            // orientation matrix and the measured angles.
            if (tw.has_UB && angles != nullptr) {
                const std::array<float, 3> g{static_cast<float>(std::lround(hn[n][0])),
                                             static_cast<float>(std::lround(hn[n][1])),
                                             static_cast<float>(std::lround(hn[n][2]))};
                // Q takes the rounded indices of domain n back to those of the first domain, the
                // ones UB refers to. For example hn = (1.98, 0, 1.01) is rounded to (2, 0, 1)
                // before going back.
                const auto r = TSML_Math3D::Matrix_Times_Vector(tw.Q[n], g);
                float tt = 0, th = 0, chi = 0, phi = 0;
                Bisecting_Angles(tw.UB, r, tw.wavelength, tt, th, chi, phi, 1, screen);
                const auto& a = *angles;
                // The measured angles are ordered two-theta, theta, chi, phi, and each must agree
                // within half a degree.
                if (std::fabs(a[0] - tt) < 0.5f && std::fabs(a[1] - th) < 0.5f && std::fabs(a[2] - chi) < 0.5f &&
                    std::fabs(a[3] - phi) < 0.5f)
                    cn[n] = 1;
            }
        }
    }
    // Runs last so that -1 replaces either earlier verdict. The test takes the real indices, so it
    // is also applied to domains whose hn is not integral. Without a group, or with one that has
    // no operators, the verdicts stand.
    if (group != nullptr && !group->Ops.empty())
        for (std::size_t n = 0; n < nd; ++n)
            if (TSML_Hkl_Tools::Refl_Is_Absent_Real(hn[n], *group)) cn[n] = -1;
}

} // namespace Scalora

// The MATOM and SKP cards and the atom texts of the magnetic viewer cards (see the header).
#include "viewer_magnetic_cards.hpp"

#include <cmath>

#include "math/fortran_format.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/output/output_routines.hpp"
#include "refine/output/result_file_support.hpp"

namespace refine::viewer_cards {

std::string Matom_Card(const std::string& label, const std::string& species, const V3f& x, const std::string& envelope) {
    return Rtrim_Text(Tessera::format("(A,A,2X,A,2X,3F9.5,A)", {"MATOM ", label, species, x[0], x[1], x[2],
                                                                 "  SCALE 1.0 GROUP " + Rtrim_Text(envelope)}));
}

std::string Skp_Card(int vector, int second, const V3f& re, const V3f& im, float phase,
                     const std::optional<std::string>& colour) {
    std::string s = Tessera::format("(A,2I3,3F9.5,2X,3F9.5,2X,F9.5)",
                                    {"SKP         ", vector, second, re[0], re[1], re[2], im[0], im[1], im[2], phase});
    if (colour) s += "  " + Rtrim_Text(*colour);
    return Rtrim_Text(s);
}

void Update_Atom_Texts(std::string_view atom_text, Atom_Texts& t) {
    std::string text(atom_text);
    text.resize(std::max<std::size_t>(text.size(), 80), ' ');
    const std::string up = Upper_Text(text);
    const auto pos = [&](std::string_view k) {
        const auto p = up.find(k);
        return p == std::string::npos ? std::size_t(0) : p + 1;
    };
    const std::size_t b = pos("BOND"), c = pos("CONN"), h = pos("#"), e = pos("ENVELOP");
    if (e > 0) {
        t.envelope = Rtrim_Text(text.substr(e - 1));
        t.colour.clear();
        return;
    }
    const std::size_t end = b > 0 ? b - 1 : c > 0 ? c - 1 : text.size();
    t.colour = end > h ? text.substr(h, end - h) : std::string();
    if (Upper_Text(t.colour).find("COLOR") != std::string::npos)
        if (const auto m = Find_Viewer_Colour(Upper_Text(t.colour))) t.colour = t.colour.substr(0, m->position) + m->value;
    t.colour = Rtrim_Text(t.colour);
}

V3f Crystal_Of_Cartesian(const Engine_State& st, int ph, const V3f& u) {
    const auto& cell = st.Ph.Phase_Metrics(ph);
    V3f r{};
    for (int k = 0; k < 3; ++k) {
        float s = 0.0f;
        for (int j = 0; j < 3; ++j) s += cell.Orth_Cr_cel[std::size_t(k)][std::size_t(j)] * u[std::size_t(j)];
        r[std::size_t(k)] = s * cell.Lengths[std::size_t(k)];
    }
    return r;
}

void Fourier_Component(const Engine_State& st, int ph, int a, V3f& re, V3f& im) {
    const auto& p = st.At.Atom_Par;
    const auto m = [&](int k) { return p(a, 5 + k); }; // MagPar k
    const auto& cell = st.Ph.Phase_Metrics(ph);
    const int jbt = st.Ph.Jbt(ph);
    if (st.Ph.Hel(ph) == 2) {
        const double d = 0.017453292519943295;
        const double C = d * m(3), P = d * m(4), T = d * m(5);
        const double Mr = m(1), Mi = m(2);
        const V3f u{float(Mr * (std::cos(P) * std::cos(T) * std::cos(C) - std::sin(P) * std::sin(C))),
                    float(Mr * (std::sin(P) * std::cos(T) * std::cos(C) + std::cos(P) * std::sin(C))),
                    float(-Mr * std::sin(T) * std::cos(C))};
        const V3f v{float(Mi * (-std::cos(P) * std::cos(T) * std::sin(C) - std::sin(P) * std::cos(C))),
                    float(Mi * (std::cos(P) * std::cos(C) - std::sin(P) * std::cos(T) * std::sin(C))),
                    float(Mi * std::sin(T) * std::sin(C))};
        re = Crystal_Of_Cartesian(st, ph, u);
        im = Crystal_Of_Cartesian(st, ph, v);
        return;
    }
    if (jbt == -1 || jbt == -10 || jbt == -15) {
        const V3f L{cell.Lengths[0], cell.Lengths[1], cell.Lengths[2]};
        re = Spherical_Moment_To_Crystal(m(1), m(2), m(3), cell.Orth_Cr_cel, L);
        im = Spherical_Moment_To_Crystal(m(4), m(5), m(6), cell.Orth_Cr_cel, L);
        return;
    }
    re = {m(1), m(2), m(3)};
    im = {m(4), m(5), m(6)};
}

} // namespace refine::viewer_cards

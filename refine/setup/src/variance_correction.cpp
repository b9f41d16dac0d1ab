// Variances of a pattern with Iwg 3, corrected by a tabulated function of the scattering variable
// (the <code>.wgt file of the data, else corr_var.wgt of the working directory; a line of it that does not
// read stops the run, naming the file and the line). The table is sorted
// once and every point bracketed in it, so the order of the points does not matter.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "math/units.hpp"
#include "refine/host/run_files.hpp"
#include "refine/setup/setup_stages.hpp"
#include "refine/state/slot_names.hpp"
#include "report_lines.hpp"

namespace refine {

namespace {

constexpr int Wgt_Unit = 43, Check_Unit = 93, Check2_Unit = 94;

void listing(std::string_view text) { Tessera::write_record(Run_Unit::Listing, text); }

void not_used(const std::string& warning) {
    listing("");
    listing(warning);
    listing(" => WARNING: corrected variances are not used!");
    listing("");
}

bool is_file(const std::string& name) {
    std::error_code ec;
    return !name.empty() && std::filesystem::is_regular_file(name, ec);
}

struct Point {
    float x, y;
};

} // namespace

void Correct_Variances(Engine_State& st, int k, int npts) {
    auto& P = st.Pat;
    auto& D = st.Dyn;
    std::string name = P.Dat_File(k).trimmed() + ".wgt";
    if (!is_file(name)) name = "corr_var.wgt";
    if (!is_file(name) || Tessera::open_unit(Wgt_Unit, name, Tessera::Unit_Action::Read) != 0) {
        not_used(" => WARNING: File corr_var.wgt, for correcting variances, not found!");
        return;
    }
    std::string header, line;
    int code = 0;
    float fact = 0.0f;
    Tessera::read_record(Wgt_Unit, header);
    header = header.substr(0, 120);
    // The user asked for these corrections: a file that gives them damaged stops the run at its line.
    auto refuse = [&](std::string_view what, int at) {
        Tessera::close_unit(Wgt_Unit);
        report::file_line_stop(st, what, "variance-correction", name, at);
    };
    if (Tessera::read_record(Wgt_Unit, line) != 0 || !Tessera::read_list(line, {&code, &fact}, Tessera::Reals::finite).ok())
        refuse("No code and factor that read", 2);
    listing("");
    listing(" => File for modifying variances => " + name);
    listing(" => Variances are modified according to Var= Var(statistics)/(1+|corr|/3.0E7) ");
    listing("    Where corr is interpolated between the SQUARES of the given values ");
    listing(" => Header: " + header);
    listing("    Multiplier factor: " + Tessera::fmt_F(fact, 10, 4));
    static const char* const variable[] = {"    Scattering variable: 2Theta ", "    Scattering variable: T.O.F. ",
                                           "    Scattering variable: s=1/d ", "    Scattering variable: Q= 2pi/d "};
    if (code >= 0 && code <= 3) listing(variable[code]);

    // Every point, up to the pattern's point count; blank lines hold none.
    std::vector<Point> table;
    for (int at = 3; int(table.size()) < npts && Tessera::read_record(Wgt_Unit, line) == 0; ++at) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        float x = 0, y = 0;
        if (!Tessera::read_list(line, {&x, &y}, Tessera::Reals::finite).ok()) refuse("A point that does not read", at);
        table.push_back({x, y * y});
    }
    Tessera::close_unit(Wgt_Unit);
    if (table.size() < 5) {
        not_used(" => WARNING: too small number of points in file => " + name);
        return;
    }
    std::stable_sort(table.begin(), table.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
    std::vector<float> xs(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) xs[i] = table[i].x;

    const int n = std::min(npts, D.TXV.extent(1));
    std::vector<float> corr(std::size_t(std::max(n, 0)), 0.0f);
    const int uni = P.Uni(k);
    if (uni == 0 || uni == 1) {
        const float zero = P.Glb_Par(Glb::Zero, k), lambda = P.Lambda1_2(1, k),
                    dtt1 = P.Glb_Par(Glb::Dtt1, k);
        for (int i = 1; i <= n; ++i) {
            const float v = D.TXV(i, k);
            float S = v;
            if (code == 2 || code == 3) {
                S = uni == 0 ? 2.0f * std::sin((v - zero) / 114.59156f) / lambda : dtt1 / v;
                if (code == 3) S *= 6.2831855f;
            }
            if (!std::isfinite(S) || S < xs.front() || S > xs.back()) continue;
            // The interval [x_j, x_j+1] that holds S; at the last abscissa the last point.
            std::size_t j = std::size_t(std::upper_bound(xs.begin(), xs.end(), S) - xs.begin());
            if (j >= xs.size()) {
                corr[std::size_t(i - 1)] = table.back().y;
                continue;
            }
            const Point a = table[j - 1], b = table[j];
            corr[std::size_t(i - 1)] = a.y + (b.y - a.y) * (S - a.x) / (b.x - a.x);
        }
    }

    Tessera::open_unit(Check2_Unit, "test_var2.xy", Tessera::Unit_Action::Write);
    Tessera::open_unit(Check_Unit, "test_var.xy", Tessera::Unit_Action::Write);
    for (int i = 1; i <= n; ++i) {
        const float c = corr[std::size_t(i - 1)], old = D.VAR(i, k);
        const float nv = old / (1.0f + std::fabs(c) / 3.0e7f);
        if (c > 0.0f)
            Tessera::write_record(Check2_Unit, Tessera::fmt_F(nv, 20, 5) + Tessera::fmt_F(D.TXV(i, k), 20, 5) +
                                                   Tessera::fmt_F(nv != 0.0f ? old / nv : 0.0f, 20, 5));
        Tessera::write_record(Check_Unit, Tessera::fmt_F(D.TXV(i, k), 20, 5) + Tessera::fmt_F(old, 20, 5) +
                                              Tessera::fmt_F(c, 20, 5) + Tessera::fmt_F(nv, 20, 5));
        D.VAR(i, k) = nv;
    }
    Tessera::close_unit(Check2_Unit);
    Tessera::close_unit(Check_Unit);
}

} // namespace refine

// The checks after the command file, the atoms and reflections files, the ranges and the FFT grid.
#include "fourier/reflection_data.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fourier_text.hpp"
#include "math/regular_file.hpp"
#include "math/fixed_text.hpp"
#include "math/trigonometry.hpp"
#include "reflections/fourier_lines.hpp"
#include "reflections/hkl_tests.hpp"
#include "reflections/reflection_lines.hpp"
#include "symmetry/orbits.hpp"

namespace Fourier {

using namespace detail;

void Read_Atoms_File(Fourier_State& st) {
    st.Atoms.Atoms.clear();
    st.Atoms.N_Atoms = 0;
    st.Atoms.allocated = true;
    if (!st.Atoms_In) {
        Fourier_Error(st, "Reading the Atom File...");
        return;
    }
    std::string line;
    int line_no = 0;
    while (Read_Line_80(*st.Atoms_In, line)) {
        ++line_no;
        const std::string t = Left_Adjust(line);
        const std::string label = First_Word(t).substr(0, 10);
        if (!label.empty() && Reads_As_Number(label)) {
            Fourier_Error(st, "Name of the atom not found");
            Location_Line(st, st.Atoms_File, line_no, line);
            return;
        }
        const Numbers n = Scan_Numbers(Rest_After_Word(t));
        if (label.empty() || n.n < 3 || !Finite_Numbers(n, 4)) {
            Fourier_Error(st, n.n < 3 ? "In coordinates of the atom" : "Coordinates of the atom are not finite numbers");
            Location_Line(st, st.Atoms_File, line_no, line);
            return;
        }
        st.Atoms.Atoms.push_back(Line_Atom(label, n));
    }
    st.Atoms.N_Atoms = int(st.Atoms.Atoms.size());
    if (st.Atoms_In->bad()) {
        Fourier_Error(st, "Reading the Atom File...");
        return;
    }
    st.Atom_Given = 1;
}

namespace {

// The form's columns as the reflection-line reader takes them: a letter a column up to the widest one
// used ('h' an index, 's' the sigma, 'v' a value, '-' a number not used), more numbers allowed after it;
// which of the indices read is h, k and l, and where each column's value lands.
struct Form_Layout {
    std::string columns, names;
    std::array<std::size_t, 3> index{};
    std::vector<std::size_t> value;
};

Form_Layout Form_Layout_Of(const Fourier_State& st, int widest) {
    Form_Layout f;
    f.columns.assign(std::size_t(widest), '-');
    std::vector<std::string> names(std::size_t(widest), "-");
    const std::pair<int, const char*> used[] = {{st.Col_H, "h"},  {st.Col_K, "k"},   {st.Col_L, "l"},
                                                {st.Col_Fo, "fo"}, {st.Col_Fc, "fc"}, {st.Col_Sf, "sf"},
                                                {st.Col_Ph, "ph"}, {st.Col_A, "a"},   {st.Col_B, "b"}};
    for (const auto& [c, name] : used) {
        if (c <= 0) continue;
        const std::string w = name;
        f.columns[std::size_t(c - 1)] = w == "h" || w == "k" || w == "l" ? 'h' : w == "sf" ? 's' : 'v';
        names[std::size_t(c - 1)] = w;
    }
    f.value.assign(std::size_t(widest), 0);
    std::size_t nv = 0, ni = 0;
    for (std::size_t c = 0; c < f.columns.size(); ++c) {
        if (f.columns[c] == 'v' || f.columns[c] == 's') f.value[c] = nv++;
        if (f.columns[c] == 'h') {
            const int col = int(c) + 1;
            f.index[col == st.Col_H ? 0 : col == st.Col_K ? 1 : 2] = ni++;
        }
        f.names += (c ? " " : "") + names[c];
    }
    f.columns += '+';
    return f;
}

} // namespace

void Read_Reflections(Fourier_State& st) {
    st.Refl.clear();
    if (!st.Form_Given) {
        st.Col_H = 1, st.Col_K = 2, st.Col_L = 3, st.Col_Fo = 4, st.Col_Fc = 5, st.Col_Ph = 6;
        st.Col_Sf = st.Col_A = st.Col_B = 0;
    }
    if (st.Col_H == 0 || st.Col_K == 0 || st.Col_L == 0) {
        Fourier_Error(st, "No defined HKL-index");
        return;
    }
    if (!st.Refl_In) {
        Fourier_Error(st, "In the Reflections File");
        return;
    }
    const int widest = std::max({st.Col_H, st.Col_K, st.Col_L, st.Col_Fo, st.Col_Fc, st.Col_Sf, st.Col_Ph,
                                 st.Col_A, st.Col_B});
    std::string line;
    int counted = 0, headings = 0, line_no = 0;
    st.Refl_Excluded = 0;
    const Form_Layout layout = Form_Layout_Of(st, widest);
    while (Read_Line_80(*st.Refl_In, line)) {
        ++line_no;
        if (!line.empty() && (line[0] == '!' || line[0] == '#')) continue;
        ++counted;
        if (counted >= 6 && line.find("Phase") != std::string::npos) return;
        // The refinement program's mark after the numbers of a reflection its fit left out.
        const bool excluded = TSML_Hkl_Tools::Take_Fourier_Excluded_Mark(line);
        const Numbers n = Scan_Numbers(std::string_view(line).substr(0, line.find('!')));
        if (!Tessera::first_non_finite_word(line).empty()) {
            Fourier_Error(st, "In the Reflections File: line " + std::to_string(line_no) + " of " +
                                  Tessera::trim(st.Refl_File) + " holds a number that is not finite");
            Location_Line(st, st.Refl_File, line_no, line);
            return;
        }
        if (n.n < 5 || !n.all) {
            // A heading holds words; a line opening with three integers is a reflection cut short, or one
            // with a word that is no number ("12.5 O.3", "1e39"), wherever the word stands.
            // Among the reflections, a line that opens as a number ("1.2.3 1 1 ...", "0<NUL> 1 1 ...") is a
            // reflection that does not read, not a heading to pass over in silence.
            const std::size_t first = line.find_first_not_of(' ');
            const bool opens_as_number =
                first != std::string::npos && std::string_view("0123456789+-.").find(line[first]) != std::string_view::npos;
            // A line whose first word is followed by four numbers or more is a reflection whose index does
            // not read ("abc 0 2 59.5 59.5 180"), before the reflections as among them.
            const bool broken_reflection = Scan_Numbers(Rest_After_Word(line)).n >= 4;
            if (headings == 3 || (n.n >= 3 && Three_Integers_First(line)) || broken_reflection ||
                (!st.Refl.empty() && opens_as_number && st.Refl_In->peek() != std::char_traits<char>::eof())) {
                Fourier_Error(st, "In the Reflections File..." + Unread_Word(line, n.n));
                Location_Line(st, st.Refl_File, line_no, line);
                return;
            }
            // The last line of a file, after reflections, holding too few numbers for one: a reflection
            // cut short, the file truncated mid-line.
            const bool last = st.Refl_In->peek() == std::char_traits<char>::eof();
            if (last && !st.Refl.empty() && !Tessera::trim(line).empty()) {
                Fourier_Error(st, "In the Reflections File: line " + std::to_string(line_no) + " of " +
                                      Tessera::trim(st.Refl_File) + " is cut short (fewer than 5 numbers)");
                Location_Line(st, st.Refl_File, line_no, line);
                return;
            }
            ++headings;
            continue;
        }
        // The numbers of a reflection through the one reflection-line reader, in the form's layout.
        TSML_Hkl_Tools::Reflection_Line rl;
        if (const std::string why = TSML_Hkl_Tools::Read_Reflection_Line(line, layout.columns, layout.names, rl);
            !why.empty()) {
            Fourier_Error(st, "In the Reflections File: line " + std::to_string(line_no) + " of " +
                                  Tessera::trim(st.Refl_File) + ": " + why);
            Location_Line(st, st.Refl_File, line_no, line);
            return;
        }
        Fourier_Refl r;
        r.H = rl.hkl[layout.index[0]], r.K = rl.hkl[layout.index[1]], r.L = rl.hkl[layout.index[2]];
        if (r.H == 0 && r.K == 0 && r.L == 0) return;
        if (excluded) {
            ++st.Refl_Excluded;
            continue;
        }
        const auto col = [&](int c) { return c > 0 ? rl.values[layout.value[std::size_t(c - 1)]] : 0.0f; };
        r.Fo = col(st.Col_Fo), r.Fc = col(st.Col_Fc), r.Sigma = col(st.Col_Sf);
        float phase = col(st.Col_Ph);
        r.A = col(st.Col_A), r.B = col(st.Col_B);
        const bool ab = r.A != 0.0f || r.B != 0.0f;
        if (st.Col_Fc == 0 && ab) r.Fc = std::sqrt(r.A * r.A + r.B * r.B);
        if (st.Col_Ph == 0 && ab) phase = TSML_Maths::Atan2_Deg(r.B, r.A);
        if (st.Msf_Data) {
            const float f = r.Fo;
            phase = f < 0.0f ? 180.0f : 0.0f;
            r.Fo = r.Fc = std::fabs(f);
            r.A = r.Fo * TSML_Maths::Cos_Deg(phase);
            r.B = r.Fo * TSML_Maths::Sin_Deg(phase);
        }
        const TSML_Hkl_Tools::Hkl3 h{r.H, r.K, r.L};
        r.S = TSML_Hkl_Tools::Refl_Sin_Theta_Lambda(h, st.Cell);
        r.Mult = TSML_Hkl_Tools::Refl_Multiplicity(h, st.SpaceGroup, false);
        r.W = 1.0f;
        r.Phase = std::fmod(phase + 3600.0f, 360.0f);
        if (!std::isfinite(r.Phase)) r.Phase = 0.0f;
        r.Cr = r.Ci = 0.0f;
        st.Refl.push_back(r);
    }
    if (st.Refl_In->bad()) Fourier_Error(st, "In the Reflections File");
}

int Round_Up_Power_Of_Two(int n) {
    if (n < 8) return 8;
    for (int e = 3; e <= 20; ++e)
        if ((1 << e) >= n) return 1 << e;
    return n;
}

void Set_Ranges_And_Grid(Fourier_State& st) {
    st.H_Min = {0, 0, 0};
    st.H_Max = {0, 0, 0};
    float s_lo = FLT_MAX, s_hi = -FLT_MAX;
    bool first = true;
    for (const auto& r : st.Refl) {
        const std::array<int, 3> h{r.H, r.K, r.L};
        for (int a = 0; a < 3; ++a) {
            if (first || h[a] < st.H_Min[a]) st.H_Min[a] = h[a];
            if (first || h[a] > st.H_Max[a]) st.H_Max[a] = h[a];
        }
        first = false;
        s_lo = std::min(s_lo, r.S);
        s_hi = std::max(s_hi, r.S);
    }
    if (!st.Refl_Given) {
        st.S_Min = s_lo, st.S_Max = s_hi;
    } else {
        st.S_Min = std::max(st.S_Min, s_lo);
        st.S_Max = st.S_Max > 0.0f ? std::min(st.S_Max, s_hi) : s_hi;
    }
    if (st.Refl.empty()) return;
    // The map holds every equivalent of a listed reflection: the grid is sized from the expanded set, so
    // that a list of h >= k >= l does not alias the map along b and c.
    std::array<long long, 3> reach{0, 0, 0};
    const auto& ops = st.SpaceGroup.Ops;
    const int nops = std::max(1, std::min<int>(st.SpaceGroup.Multiplicity, int(ops.size())));
    for (const auto& r : st.Refl)
        for (int o = 0; o < nops; ++o)
            for (int a = 0; a < 3; ++a) {
                long long v = a == 0 ? r.H : a == 1 ? r.K : r.L;
                if (o < int(ops.size())) {
                    const auto& R = ops[std::size_t(o)].Rotation;
                    v = (long long)R[0][a] * r.H + (long long)R[1][a] * r.K + (long long)R[2][a] * r.L;
                }
                reach[a] = std::max(reach[a], v < 0 ? -v : v);
            }
    for (int a = 0; a < 3; ++a) st.H_Abs_Max[a] = int(std::min<long long>(reach[a], INT32_MAX));
    const std::array<float, 3> len{st.Cell.Lengths[0], st.Cell.Lengths[1], st.Cell.Lengths[2]};
    auto rule2 = [&]() {
        for (int a = 0; a < 3; ++a) {
            const double four_a = 4.0 * double(len[a]) + 0.5;
            long long n = four_a >= 0.0 && four_a < double(1 << 30) ? (long long)four_a : (1LL << 30);
            if (n <= 2LL * st.H_Abs_Max[a]) n = 2LL * st.H_Abs_Max[a] + 1;
            st.Grid[a] = Round_Up_Power_Of_Two(int(std::min<long long>(n, 1LL << 30)));
        }
    };
    if (!st.Grid_Given) {
        rule2();
        return;
    }
    for (int a = 0; a < 3; ++a)
        if (st.Grid[a] <= 2LL * st.H_Abs_Max[a]) {
            Fourier_Warning(st, "Modifying your Grid dimensions: Grid > 2 H max");
            rule2();
            return;
        }
    const std::array<int, 3> typed = st.Grid;
    for (int a = 0; a < 3; ++a) st.Grid[a] = Round_Up_Power_Of_Two(st.Grid[a]);
    if (st.Grid != typed)
        Fourier_Warning(st, "Grid " + std::to_string(typed[0]) + " " + std::to_string(typed[1]) + " " +
                                std::to_string(typed[2]) + " rounded up to powers of two: " + std::to_string(st.Grid[0]) +
                                " " + std::to_string(st.Grid[1]) + " " + std::to_string(st.Grid[2]));
}

void Check_Input_Data(Fourier_State& st) {
    st.Run_Failed = false;
    if (!st.Cell_Given) return Fourier_Error(st, "You must provide cell parameters");
    if (!st.Spgr_Given) return Fourier_Error(st, "You must provide the symbol of the Space Group");
    if (st.Atoms_File_Given) {
        Read_Atoms_File(st);
        if (st.Run_Failed) return;
    }
    if (st.Atom_Given)
        for (int i = 0; i < TSML_Atoms::Atom_Count(st.Atoms); ++i) {
            auto& a = st.Atoms.Atoms[std::size_t(i)];
            a.Occ = TSML_Symmetry::Site_Occupancy_Fraction(a.X, st.SpaceGroup);
            a.Mult = TSML_Symmetry::Site_Multiplicity(a.X, st.SpaceGroup);
        }
    if (!st.Four_Given) return Fourier_Error(st, "You need give the type of Fourier synthesis");
    if (st.Mem_Map) return;
    if (!st.Refl_File_Given) return Fourier_Error(st, "You must provide a Reflections File");
    Read_Reflections(st);
    const bool failed = st.Run_Failed;
    Set_Ranges_And_Grid(st);
    if (failed) {
        st.Run_Failed = true;
        return;
    }
    if (st.Refl.empty()) return Fourier_Error(st, "No reflections read from " + Tessera::trim(st.Refl_File));
}

} // namespace Fourier

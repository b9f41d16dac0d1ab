// Internal coordinates, origin and chi of the atoms of a rigid-group phase after each cycle.
#include "refine/listing/rigid_results.hpp"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "refine/listing/displacement_results.hpp"
#include "refine/listing/listing_lines.hpp"
#include "refine/host/run_files.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

using Values = std::vector<Tessera::Format_Value>;

// Lists the seven slots from Internal_1 to Chi for each atom of a phase whose Jbt is 4 or -4.
// Write_Rigid_Results fetches the atom's moves from L.Shifts, scales them together with the values
// and sends the rows through put. Scaling happens only on the way to the text, so the stored
// parameters keep their units. Rigid_Angle_Factor decides from deg and kind which slots turn into
// degrees, and Rigid_Internal_Angle_Factor applies the same rule to a parameter number.
void put(int unit, std::string_view format, const Values& v) {
    Put_Lines(unit, format, std::span<const Tessera::Format_Value>(v.data(), v.size()));
}

// Angles are held in radians and listed in degrees, standard deviations alike.
constexpr float To_Degrees = 57.29577951308232f;

// The listed factor of slots 9..15 of an atom.
std::array<float, 7> slot_factors(int deg, int kind, const Phase_Listing_Setup& s) {
    // Element i belongs to slot Internal_1 + i: the first internal coordinate, two possible
    // angles, three origin coordinates on the axis scales, then Chi. The loops below index values,
    // moves and factors alike, so this order must not change.
    return {1,
            Rigid_Angle_Factor(deg, kind, Molecule::Internal_2),
            Rigid_Angle_Factor(deg, kind, Molecule::Internal_3),
            s.Axis_Scale[0],
            s.Axis_Scale[1],
            s.Axis_Scale[2],
            Rigid_Angle_Factor(deg, kind, Molecule::Chi)};
}

} // namespace

// With deg below 1 no slot is converted. Otherwise Chi is always an angle, Internal_2 is one for
// kinds 0, 2 and 3, and Internal_3 for kinds 0 and 3. For kind 2, 1.5708 in Internal_2 lists as 90
// while Internal_3 prints as held.
float Rigid_Angle_Factor(int deg, int kind, int column) {
    if (deg < 1) return 1.0f;
    if (column == Molecule::Chi) return To_Degrees;
    if (column == Molecule::Internal_2) return kind == 0 || kind == 2 || kind == 3 ? To_Degrees : 1.0f;
    if (column == Molecule::Internal_3) return kind == 0 || kind == 3 ? To_Degrees : 1.0f;
    return 1.0f;
}

// Looks for the first Internal_2 or Internal_3 slot whose code is k, going through the phases with
// Jbt 4 or -4. When several atoms share k, the first one found decides the factor. A k found in
// neither column gives 1, which leaves its number unscaled.
float Rigid_Internal_Angle_Factor(const Engine_State& st, int k) {
    for (int ph = 1; ph <= st.Dims.NPHT; ++ph) {
        if (std::abs(st.Ph.Jbt(ph)) != 4) continue;
        const int offset = Atom_Offset(st.Ph, ph);
        for (int j = 1; j <= st.Ph.Nat(ph); ++j) {
            // j counts within the phase, and the offset turns it into the atom's number in the
            // shared atom arrays.
            const int a = offset + j;
            for (const int c : {Molecule::Internal_2, Molecule::Internal_3})
                if (st.At.Atom_Code(a, c) == k) return Rigid_Angle_Factor(st.At.Vek(a), st.At.Mag(a), c);
        }
    }
    return 1.0f;
}

void Write_Rigid_Results(const Engine_State& st, Cycle_Listing& L, const Phase_Listing_Setup& s, int ph) {
    if (!Aniso_Section_Listed(st, s, ph) || std::abs(st.Ph.Jbt(ph)) != 4) return;
    auto& A = st.At;
    if (L.Out_Listing)
        Put_Lines(Run_Unit::Listing, "(/,2a,/,2a,/,a,/)",
                  {" Atom        r9       dr9       sr9", "     the10      dt10      st10     phi11      dP11      sP11",
                   "           Xo12      dX12      sX12      Yo13      dY13      sY13", "      Zo14      dZ14      sZ14",
                   "          Chi15      dC15      sC15"});
    if (L.Full_Listing)
        Put_Lines(Run_Unit::Summary, "(/,a,/,/,a,/,a,/)",
                  {" =>  Rigid Body parameters (internal coordinates, Xo,Yo,Zo and CHI_RGB):",
                   " Name     r9     the10     phi11      Xo12      Yo13      Zo14     Chi15",
                   "         sr9      sr10      sp11      sX12      sY13      sZ14      sC15"});
    for (int j = 1; j <= st.Ph.Nat(ph); ++j) {
        const int a = s.Atom_Offset + j;
        // The moves are stored from 0 while the slots start at Internal_1, hence the subtraction
        // in the loop.
        std::array<Item_Shift, 7> m{};
        for (int c = Molecule::Internal_1; c <= Molecule::Chi; ++c)
            m[static_cast<std::size_t>(c - Molecule::Internal_1)] = L.Shifts.atom(a, c);
        const std::string label(A.Atom_Label(a).view());
        const int deg = A.Vek(a), kind = A.Mag(a);
        const auto f = slot_factors(deg, kind, s);
        auto value = [&](int i) { return A.Atom_Par(a, Molecule::Internal_1 + i); };
        // With deg at 1 or more, only kinds 0 to 3 get a line here. Atoms of other kinds still
        // reach the summary below.
        if (L.Out_Listing && (deg < 1 || (kind >= 0 && kind <= 3))) {
            Values v{label};
            for (int i = 0; i < 7; ++i) {
                // Without DEG the .out line lists the slots as they are held.
                const float g = deg < 1 ? 1.0f : f[static_cast<std::size_t>(i)];
                const auto& r = m[static_cast<std::size_t>(i)];
                // Value, shift and sigma take the same factor so that they stay in one unit: a
                // shift of 0.01 radians lists as 0.573 degrees beside its value in degrees.
                v.emplace_back(g * value(i));
                v.emplace_back(g * r.shift);
                v.emplace_back(g * r.sigma);
            }
            // Seven slots with three numbers each make 21 items. In the degree layout, the first
            // row holds 3 with six decimals and 6 with three, the second row 9 for the origin, and
            // the third 3 for Chi. Any change of the push order or of the slot count must be
            // matched in both formats.
            put(Run_Unit::Listing,
                deg < 1 ? "(1x,a,9f10.6,/,7x,9f10.6,/,7x,9f10.6,/,7x,9f10.6)"
                        : "(1x,a,3f10.6,6f10.3,/,7x,9f10.6,/,7x,3f10.3,6f10.6,/,7x,9f10.6)",
                v);
        }
        if (L.Full_Listing) {
            Values v{label};
            if (deg < 1) {
                // Slots 12..15 take the scale of the first four listed atom columns.
                std::array<float, 7> g{1, 1, 1, s.Axis_Scale[0], s.Axis_Scale[1], s.Axis_Scale[2], s.Axis_Scale[3]};
                for (int i = 0; i < 7; ++i) v.emplace_back(g[static_cast<std::size_t>(i)] * value(i));
                for (int i = 0; i < 7; ++i)
                    v.emplace_back(g[static_cast<std::size_t>(i)] * m[static_cast<std::size_t>(i)].sigma);
                put(Run_Unit::Summary, "(1x,a,6(1x,f9.5),/,7x,8(1x,f9.5))", v);
            } else {
                for (int i = 0; i < 7; ++i) {
                    v.emplace_back(f[static_cast<std::size_t>(i)] * value(i));
                    v.emplace_back(f[static_cast<std::size_t>(i)] * m[static_cast<std::size_t>(i)].sigma);
                }
                put(Run_Unit::Summary, "(1x,a,2(1x,f9.5),4(1x,f9.3),/,7x,6(1x,f9.5),2(1x,f9.3))", v);
            }
        }
    }
}

} // namespace refine

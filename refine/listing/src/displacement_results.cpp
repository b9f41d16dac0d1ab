// Displacement waves and anisotropic betas of the atoms of a phase after each cycle.
#include "refine/listing/displacement_results.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "math/value_sigma.hpp"
#include "refine/listing/listing_lines.hpp"
#include "refine/listing/u_eigen.hpp"
#include "refine/host/run_files.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

using Values = std::vector<Tessera::Format_Value>;

// Prints displacement waves and anisotropic betas atom by atom, with shifts and sigmas looked up
// in the cycle's shift record. Each writer first tests the phase setup and returns without output
// if its section does not apply, then writes the titles once and loops over the atoms, adding the
// phase's atom offset to reach an atom's row in the state. Numbers are gathered in a Values vector
// whose order has to match the format string, and put hands both to Put_Lines. In a full listing
// the betas also go on to the principal-axis analysis.
void put(int unit, std::string_view format, const Values& v) {
    Put_Lines(unit, format, std::span<const Tessera::Format_Value>(v.data(), v.size()));
}

} // namespace

// Phase_Setup sets Waves_Listed for type 15 with a nonzero DepMat. The titles appear even if no
// atom of such a phase has a wave, since the wave count is worked out per atom further down.
void Write_Wave_Results(const Engine_State& st, Cycle_Listing& L, const Phase_Listing_Setup& s, int ph) {
    if (!s.Atoms_Listed || !s.Waves_Listed) return;
    auto& A = st.At;
    if (L.Out_Listing)
        Put_Lines(Run_Unit::Listing, "(/,/,a,/,/,a)",
                  {" => Atomic Displacement parameters, shifts, and standard deviations",
                   " Atom      Dx     dDx    sDx     Dy     dDy    sDy     Dz     dDz    sDz         DPhas  dDPhas sDPhas"});
    if (L.Full_Listing)
        Put_Lines(Run_Unit::Summary, "(/,a,/,/,a,/)",
                  {" ==> Atomic Displacement parameters:",
                   "  Name     Dx    sDx    Dy    sDy    Dz    sDz    sD     DPhas   sDPhas"});
    const int last_slot = A.Atom_Par.extent(2);
    for (int j = 1; j <= st.Ph.Nat(ph); ++j) {
        const int a = s.Atom_Offset + j;
        // ATOM_NKI is cut to the number of complete waves the parameter table has room for, and a
        // negative result becomes 0. An atom with 3 waves in a table with room for 2 lists 2;
        // without the cut the slot loops would run past the table.
        const int waves =
            std::max(0, std::min(A.ATOM_NKI(a), (last_slot - Atom::Wave_First + 1) / Atom::Wave_Slots));
        // Holds the moves of all the atom's waves, counted from 0 at Wave_First, which is why the
        // lambdas below subtract Wave_First from a slot number.
        std::vector<Item_Shift> moves(static_cast<std::size_t>(waves * Atom::Wave_Slots));
        for (int i = 0; i < waves * Atom::Wave_Slots; ++i) {
            moves[static_cast<std::size_t>(i)] = L.Shifts.atom(a, Atom::Wave_First + i);
        }
        const std::string label(A.Atom_Label(a).view());
        for (int w = 1; w <= waves; ++w) {
            // Wave 1 starts at Wave_First and each later wave Wave_Slots further on. Seven slots
            // are printed from here: three real components, three imaginary ones and the phase.
            const int first = Atom::Wave_First + Atom::Wave_Slots * (w - 1);
            // Gives value, shift and sigma slot by slot, the order each 3f8.5 group of the .out
            // formats consumes.
            auto triples = [&](int from, int to) {
                Values v;
                for (int c = from; c <= to; ++c) {
                    const auto& m = moves[static_cast<std::size_t>(c - Atom::Wave_First)];
                    v.emplace_back(A.Atom_Par(a, c));
                    v.emplace_back(m.shift);
                    v.emplace_back(m.sigma);
                }
                return v;
            };
            auto pairs = [&](int from, int to) {
                std::string v;
                for (int c = from; c <= to; ++c)
                    v += TSML_Text_Tools::Value_Sigma(A.Atom_Par(a, c),
                                                      moves[static_cast<std::size_t>(c - Atom::Wave_First)].sigma,
                                                      TSML_Text_Tools::Su_Layout::field(8, 5, 4)) +
                         " ";
                return v;
            };
            if (L.Out_Listing) {
                // Three slots give 9 numbers for the real row and four slots give 12 for the
                // imaginary row, so the formats repeat their group 3 and 4 times.
                Values real = triples(first, first + 2), imag = triples(first + 3, first + 6);
                if (w == 1) {
                    // The numbers are already in the vector, so the label has to be inserted at
                    // the front to meet the leading text field of the format.
                    real.insert(real.begin(), label);
                    put(Run_Unit::Listing, "(1x,a,2x,3(3f8.5,1x))", real);
                    imag.insert(imag.begin(), std::string(4, ' '));
                    imag.emplace_back("  <-- imaginary component+phase");
                    put(Run_Unit::Listing, "(1x,a,2x,4(3f8.5,1x),a)", imag);
                } else {
                    // Later waves carry blanks in place of the label, so .out names an atom once,
                    // whereas the summary repeats the name for each wave.
                    real.insert(real.begin(), std::string(9, ' '));
                    put(Run_Unit::Listing, "(a,3(3f8.5,1x))", real);
                    imag.insert(imag.begin(), std::string(9, ' '));
                    imag.emplace_back("  <-- imaginary component+phase");
                    put(Run_Unit::Listing, "(a,4(3f8.5,1x),a)", imag);
                }
            }
            if (L.Full_Listing) {
                Put_Line(Run_Unit::Summary, " " + label + "  " + pairs(first, first + 2));
                Put_Line(Run_Unit::Summary, " " + std::string(w == 1 ? 6 : 4, ' ') + "  " + pairs(first + 3, first + 6) +
                                                " <-- imaginary components");
            }
        }
    }
}

// Level 1 or 3, a type 3 atom found in a magnetic phase, or a refined beta opens the section, but
// none of them does so in a phase whose atoms are not listed.
bool Aniso_Section_Listed(const Engine_State& st, const Phase_Listing_Setup& s, int ph) {
    const int level = st.Ph.Atom_Mode(ph);
    // Refined betas move and are listed whatever the level of the phase's atom lines: a level taken
    // from other slots (imaginary moments, 2) must not leave them standing while the cycle solves for them.
    return s.Atoms_Listed && (level == 1 || level == 3 || s.Type3_Seen || s.Betas_Refined);
}

void Write_Aniso_Results(const Engine_State& st, Cycle_Listing& L, const Phase_Listing_Setup& s, int ph) {
    // Rigid-group phases list their internal coordinates instead (rigid_results.cpp).
    if (!Aniso_Section_Listed(st, s, ph) || std::abs(st.Ph.Jbt(ph)) == 4) return;
    auto& A = st.At;
    if (L.Out_Listing)
        Put_Lines(Run_Unit::Listing, "(/,2a,/,2a)",
                  {" Atom         B11      DB11      SB11       B22      DB22", "      SB22       B33      DB33      SB33",
                   "              B12      DB12      ", "SB12       B13      DB13      SB13       B23      DB23      SB23"});
    if (L.Full_Listing)
        Put_Lines(Run_Unit::Summary, "(/,a,/,/,a,/,a,/)",
                  {" =>   Anisotropic Betas*1E04", " Name        B11     B22     B33     B12     B13     B23  ",
                   "            sB11    sB22    sB33    sB12    sB13    sB23  "});
    for (int j = 1; j <= st.Ph.Nat(ph); ++j) {
        const int a = s.Atom_Offset + j;
        std::array<Item_Shift, 6> m{};
        // The entries run B11, B22, B33, B12, B13, B23, as in the column titles. U_Eigen_Analysis
        // expects its betas in this order too.
        for (int c = Atom::B11; c <= Atom::B23; ++c)
            m[static_cast<std::size_t>(c - Atom::B11)] = L.Shifts.atom(a, c);
        const std::string label(A.Atom_Label(a).view());
        if (L.Out_Listing) {
            Values v{label};
            for (int c = Atom::B11; c <= Atom::B23; ++c) {
                v.emplace_back(A.Atom_Par(a, c));
                v.emplace_back(m[static_cast<std::size_t>(c - Atom::B11)].shift);
                v.emplace_back(m[static_cast<std::size_t>(c - Atom::B11)].sigma);
            }
            // Eighteen numbers in two rows of nine: the diagonal terms with their shifts and
            // sigmas, then the mixed terms.
            put(Run_Unit::Listing, "(1x,a,9f10.6,/,7x,9f10.6)", v);
        }
        if (L.Full_Listing) {
            std::array<float, 6> beta{};
            Values v{label};
            for (int c = Atom::B11; c <= Atom::B23; ++c) {
                // The summary and the axis analysis work with betas times 1E4, so 0.00123 is
                // printed as 12.3. The .out rows above keep the unscaled values.
                beta[static_cast<std::size_t>(c - Atom::B11)] = A.Atom_Par(a, c) * 1.0e4f;
                v.emplace_back(beta[static_cast<std::size_t>(c - Atom::B11)]);
            }
            // The six sigmas follow all six values because the format puts them in a row of their
            // own. They need the same factor to be comparable with the values above them.
            for (int c = Atom::B11; c <= Atom::B23; ++c)
                v.emplace_back(m[static_cast<std::size_t>(c - Atom::B11)].sigma * 1.0e4f);
            put(Run_Unit::Summary, "(1x,a,1x,6f8.1,/,8x,6f8.1)", v);
            // Takes the cell from before the shifts, the one the driver also gives Phase_Setup, so
            // this block and the axis scales rest on the same cell. The betas must already carry
            // the 1E4 factor.
            U_Eigen_Analysis(L.Shifts.metrics_before(st, ph), beta);
        }
    }
}

} // namespace refine

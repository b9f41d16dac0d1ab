// Form-factor parameters of the atoms of a phase after each cycle.
#include "refine/listing/formfactor_results.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "refine/listing/listing_lines.hpp"
#include "refine/host/run_files.hpp"
#include "refine/state/messages.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

using Values = std::vector<Tessera::Format_Value>;

// Lists the parameter slots from 13 up for the atoms of phases at atom level 3, betas first and
// form-factor coefficients after them, and closes an atom with a magnetic moment where its model
// has one. The shifts of an atom are read once into an array indexed by slot, and small lambdas
// then pour values, shifts and sigmas into a flat vector in the order the format consumes. Slot
// ranges, vector order and format strings therefore have to be changed together.
void put(int unit, std::string_view format, const Values& v) {
    Put_Lines(unit, format, std::span<const Tessera::Format_Value>(v.data(), v.size()));
}

// The warning of a form-factor slot whose shift the shift step refused (above 10).
void warn_runaway(const Engine_State& st) {
    Write_Message_Line(st.Msg, " Warning! A form-factor parameter is undergoing a crazy variation!");
    Write_Message_Line(st.Msg, " Program is fixing such parameter to its previous value! ");
    Put_Lines(Run_Unit::Listing, "(/,a,/,a)",
              {" ----> Warning! Some form-factor parameter is undergoing a crazy variation!",
               "       Program is fixing such parameter to its previous value (s.d. unreliable)"});
}

} // namespace

void Write_Form_Factor_Results(const Engine_State& st, Cycle_Listing& L, const Phase_Listing_Setup& s, int ph) {
    // Level 3 is enough once atoms are listed; refinement codes play no part, so fixed
    // coefficients are listed as well.
    if (!s.Atoms_Listed || st.Ph.Atom_Mode(ph) != 3) return;
    auto& A = st.At;
    if (L.Out_Listing) {
        Put_Lines(Run_Unit::Listing, "(/,1x,a,/)", {"=>", "Form-Factor Parameters and ADPs:"});
        Put_Lines(Run_Unit::Listing, "(/,1x,a)",
                  {"Atom      f1,3..     df1,3..     sf1,3..      f2,4..     df2,4..     sf2,4.."});
        Put_Lines(Run_Unit::Listing, "(/,1x,a,/)",
                  {"Atom      beta11    dbeta11    sbeta11   .... beta23    dbeta23      sbeta23"});
    }
    if (L.Full_Listing) {
        Put_Lines(Run_Unit::Summary, "(/,1x,a,a,/)", {"=>", "Form-Factor Parameters and ADPs:"});
        // Value titles and sigma titles alternate, the order in which pairs fills the rows.
        for (const char* l : {"Atom        f1        f2        f3        f4        f5        f6        f7",
                              "           sf1       sf2       sf3       sf4       sf5       sf6       sf7",
                              "            f8        f9       f10       f11       f12       f13       f14",
                              "           sf8       sf9      sf10      sf11      sf12      sf13      sf14",
                              "         bet11     bet22     bet33     bet12     bet13     bet23",
                              "        sbet11    sbet22    sbet33    sbet12    sbet13    sbet23"})
            Put_Line(Run_Unit::Summary, l);
    }
    const bool rigid = std::abs(st.Ph.Jbt(ph)) == 4;
    // Capped at 64 to fit the 65 entries of m, which are indexed by slot with 0 unused, and at the
    // table's extent, which can be smaller.
    const int last = std::min(64, A.Atom_Par.extent(2));
    for (int j = 1; j <= st.Ph.Nat(ph); ++j) {
        const int a = s.Atom_Offset + j;
        // In a rigid-group phase, atoms with N_t below 4 get no lines here, and their refused
        // shifts no warning.
        if (rigid && A.N_t(a) < 4) continue;
        std::array<Item_Shift, 65> m{};
        for (int c = Atom::Beta_First; c <= last; ++c) {
            // Tested slot by slot, so an atom with two refused shifts gives the warning twice,
            // ahead of its own rows.
            if (L.Shifts.runaway(a, c)) warn_runaway(st);
            m[static_cast<std::size_t>(c)] = L.Shifts.atom(a, c);
        }
        // Slots beyond the end of the table read as 0, because the fixed ranges below run to slot
        // 32 or 50 whatever the table holds.
        const auto value = [&](int c) { return c <= last ? A.Atom_Par(a, c) : 0.0f; };
        const auto triples = [&](Values& v, int from, int to) {
            for (int c = from; c <= to; ++c) {
                v.emplace_back(value(c));
                v.emplace_back(m[static_cast<std::size_t>(c)].shift);
                v.emplace_back(m[static_cast<std::size_t>(c)].sigma);
            }
        };
        // Puts the whole run of values before the run of sigmas, so one call fills two printed
        // rows, whereas triples keeps the three numbers of a slot together.
        const auto pairs = [&](Values& v, int from, int to) {
            for (int c = from; c <= to; ++c) v.emplace_back(value(c));
            for (int c = from; c <= to; ++c) v.emplace_back(m[static_cast<std::size_t>(c)].sigma);
        };
        const std::string label(A.Atom_Label(a).view());
        const std::string model(A.Atom_Typ(a).trimmed());
        if (L.Out_Listing) {
            Values v{label};
            // Slots 13 to 32 give 60 numbers at six to a row, so ten rows of two slots each: three
            // rows for the six betas and seven for the form factor.
            triples(v, 13, 32);
            put(Run_Unit::Listing, "(1x,a,6f12.6,/,6(7x,6f12.6,/))", v);
        }
        if (L.Full_Listing) {
            Values v{label};
            // Slots 19 to 32 are the titles' f1 to f14, split after 25 so that rows of seven
            // values and seven sigmas alternate.
            pairs(v, 19, 25);
            pairs(v, 26, 32);
            put(Run_Unit::Summary, "(1x,a,7(1x,f9.5),/,3(7x,7(1x,f9.5),/))", v);
        }
        if (model == "MULT") {
            if (L.Out_Listing) {
                Values v;
                triples(v, 33, 50);
                put(Run_Unit::Listing, "(9(5x,6f12.6,/))", v);
            }
            if (L.Full_Listing) {
                Values v;
                // The 18 further slots of a MULT atom are cut into 7, 7 and 4 to fill the format's
                // four rows of seven and two rows of four.
                pairs(v, 33, 39);
                pairs(v, 40, 46);
                pairs(v, 47, 50);
                put(Run_Unit::Summary, "(4(5x,7(1x,f9.5),/),2(5x,4(1x,f9.5),/))", v);
            }
        }
        // Type 5 atoms get the betas in rows of their own. In .out they repeat the start of the
        // first block; in the summary, which began at slot 19, they have not appeared yet.
        if (A.N_t(a) == 5) {
            if (L.Out_Listing) {
                Values v{label};
                triples(v, 13, 18);
                put(Run_Unit::Listing, "(1x,a,6f12.6,/,6(7x,6f12.6,/))", v);
            }
            if (L.Full_Listing) {
                Values v{label};
                pairs(v, 13, 18);
                put(Run_Unit::Summary, "(1x,a,6(1x,f9.5),/,3(5x,6(1x,f9.5),/))", v);
            }
        }
        float moment = 0.0f, sigma = 0.0f;
        bool has_moment = true;
        if (model == "MULT") {
            // The moment of a MULT atom adds the first and third form-factor slots: 1.5 and 0.3
            // print as 1.8. The models named in the next branch take the first slot alone.
            moment = value(Atom::Form_First) + value(Atom::Form_First + 2);
            sigma = m[19].sigma + m[21].sigma;
        } else if (model == "DIPO" || model == "DISP" || model == "QUAD" || model == "HXAP") {
            moment = value(Atom::Form_First);
            sigma = m[19].sigma;
        } else {
            // Other models leave the line out instead of showing a moment of 0.
            has_moment = false;
        }
        if (has_moment) {
            const Values v{"Magnetic Moment: ", moment, " (+/- ", sigma, ") Bohr magnetons"};
            if (L.Out_Listing) put(Run_Unit::Listing, "(8x,a,f10.4,a,f10.4,a,/)", v);
            if (L.Full_Listing) put(Run_Unit::Summary, "(8x,a,f10.4,a,f10.4,a,/)", v);
        }
    }
}

} // namespace refine

// Phase header and atom parameters of the per-cycle listing.
#include "refine/listing/atom_results.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "math/units.hpp"
#include "math/value_sigma.hpp"
#include "refine/codes/item_covariance.hpp"
#include "refine/listing/listing_lines.hpp"
#include "refine/host/run_files.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

// Reduces a phase's state to a small setup record and prints the phase heading and one line per
// atom from it. Phase_Setup runs first, because the atom offset, axis scales and section flags it
// works out steer both writers and the later sections of the listing. Out_Listing turns on the
// .out lines, Full_Listing the summary and, with JCIL at 1 or more and the unit connected, the rpa
// lines. A phase counts as magnetic when its type, sign dropped, is 1 or 5, when SHUB_INPUT is
// set, or when type 10 or 15 comes with a positive MagMat.
bool Magnetic_Listing_Phase(const Engine_State& st, int ph) {
    const auto& P = st.Ph;
    const int jbt = std::abs(P.Jbt(ph));
    if (jbt == 1 || jbt == 5 || P.SHUB_INPUT(ph) != 0) return true;
    return (jbt == 10 || jbt == 15) && P.MagMat(ph) > 0;
}

// Uses the phase's current cell. The cycle driver calls the other overload with the cell from
// before the shifts, so the two can give different axis scales once the cell has moved.
Phase_Listing_Setup Phase_Setup(const Engine_State& st, int ph) { return Phase_Setup(st, ph, st.Ph.Phase_Metrics(ph)); }

Phase_Listing_Setup Phase_Setup(const Engine_State& st, int ph, const TSML_Crystal_Metrics::Cell_Type& cell) {
    const auto& P = st.Ph;
    Phase_Listing_Setup s;
    const int layer = P.LAYER_AXIS(ph);
    // A layer axis of 1 to 3 makes that coordinate print as a length instead of a fraction: axis 3
    // with c = 40 stores 40 in Axis_Scale[2], and z = 0.25 is listed as 10. With another value the
    // scales keep their defaults.
    if (layer >= 1 && layer <= 3) s.Axis_Scale[static_cast<std::size_t>(layer - 1)] = cell.Lengths[static_cast<std::size_t>(layer - 1)];
    s.Atom_Offset += Atom_Offset(P, ph);
    // The sign of Jbt is dropped before the types are compared, so -2 and 2 both turn the atom
    // lines off.
    const int jbt = std::abs(P.Jbt(ph));
    s.Atoms_Listed = jbt != 2 && jbt != 3;
    s.Nuclear_Phase = !Magnetic_Listing_Phase(st, ph);
    s.Waves_Listed = jbt == 15 && P.DepMat(ph) != 0;
    // Cleared with each phase, so that a later phase does not enter the anisotropic section.
    if (!s.Nuclear_Phase)
        for (int j = 1; j <= P.Nat(ph); ++j) s.Type3_Seen = s.Type3_Seen || st.At.N_t(s.Atom_Offset + j) == 3;
    // Slots 13..15 of moment phases with fifteen magnetic slots are moved by the magnetic section.
    const bool magnetic_13_15 = !s.Nuclear_Phase && (jbt == 5 || P.Isy(ph) == -2);
    // The code table can have fewer slots than B23, so the scan stops at its real extent.
    const int last = std::min<int>(Atom::B23, st.At.Atom_Code.extent(2));
    // One nonzero code on one atom is enough. For the moment phases singled out above the loop
    // does not run, so refined moments in these slots are not taken for refined betas.
    for (int j = 1; j <= P.Nat(ph) && !magnetic_13_15; ++j)
        for (int c = Atom::Beta_First; c <= last; ++c)
            s.Betas_Refined = s.Betas_Refined || st.At.Atom_Code(s.Atom_Offset + j, c) != 0;
    return s;
}

void Write_Phase_Header(const Engine_State& st, const Cycle_Listing& L, const Phase_Listing_Setup& s, int ph) {
    const auto& P = st.Ph;
    const auto& name = P.Phase_Name(ph);
    if (L.Out_Listing) {
        const std::string rule = " " + std::string(87, '-');
        Put_Line(Run_Unit::Listing, rule);
        Put_Lines(Run_Unit::Listing, "(a,i2,a,a70)", {" => Phase ", ph, " Name: ", name.view()});
        Put_Line(Run_Unit::Listing, rule);
        if (s.Atoms_Listed)
            Put_Lines(Run_Unit::Listing, "(a,/,/,3a,/)",
                      {" => New parameters, shifts, and standard deviations",
                       " Atom        x       dx      sx       y       dy      sy       ",
                       "z       dz      sz       B       dB      sB", "      occ.    docc.   socc."});
    }
    // The .out heading above needs Out_Listing alone; everything after this return belongs to a
    // full listing.
    if (!L.Full_Listing) return;
    const std::string rule(78, '-');
    Put_Line(Run_Unit::Summary, "");
    Put_Line(Run_Unit::Summary, rule);
    Put_Lines(Run_Unit::Summary, "(a,i2,1x,a40,a20)", {" => Phase No. ", ph, name.view(), P.Phase_SpG(ph).view()});
    Put_Line(Run_Unit::Summary, rule);
    Put_Line(Run_Unit::Summary, "");
    const auto& pp = st.PP;
    for (int n = 1; n <= st.Ctl.Num_Patterns; ++n) {
        if (st.Pat.Patt_Flag(n) == 0 || pp.Contrib(ph, n) == 0) continue;
        const int count = std::abs(pp.Irf(ph, n)) == 4 ? pp.Nobs_Int(ph, n) : pp.Phase_Nref(ph, n);
        // Two wavelengths more than 1.0e-6 apart count as a doublet. The count itself is not
        // halved: 300 reflections print as 300/2.
        const bool doublet = std::fabs(st.Pat.Lambda1_2(1, n) - st.Pat.Lambda1_2(2, n)) > 1.0e-6f;
        Put_Lines(Run_Unit::Summary, "(a,i3,a,i6,a,/)",
                  {" =>  No. of reflections for pattern#: ", n, ":", count, doublet ? "/2" : "  "});
    }
    // The atom lines of the rpa file also need Atoms_Listed, so a phase of type 2 or 3 gets these
    // tag lines but no ATOM lines.
    if (st.Ctl.JCIL >= 1 && Tessera::unit_connected(Run_Unit::Rpa)) {
        // Two digits from phase 10 on, so that no tag line prints an asterisk.
        Put_Lines(Run_Unit::Rpa, ph < 10 ? "(a,i1,1x,a30)" : "(a,i2,1x,a30)", {"PHAS", ph, name.view()});
        Put_Lines(Run_Unit::Rpa, "(a,a20)", {"SPGR ", P.Phase_SpG(ph).view()});
        Put_Lines(Run_Unit::Rpa, "(a,i4)", {"NATM ", P.Nat(ph)});
        Put_Lines(Run_Unit::Rpa, "(a,4i4)", {"COND ", P.Jbt(ph), P.Atom_Mode(ph), P.Str(ph), P.Furth(ph)});
    }
    if (s.Atoms_Listed) {
        Put_Lines(Run_Unit::Summary, "(/,a,/)", {" ==> ATOM PARAMETERS:"});
        Put_Line(Run_Unit::Summary, "  Name      x     sx       y     sy       z      sz      B   sB   occ. socc.  Mult");
    }
}

// Collects an atom's shifts and sigmas first and then prints them to up to three files. The rpa
// lines hold the plain parameters, whereas .out and the summary multiply the coordinates by the
// axis scale.
void Write_Atom_Results(const Engine_State& st, Cycle_Listing& L, const Phase_Listing_Setup& s, int ph) {
    auto& A = st.At;
    const int last_slot = s.Nuclear_Phase ? 8 : 5;
    const bool rpa = L.Full_Listing && s.Atoms_Listed && st.Ctl.JCIL >= 1 && Tessera::unit_connected(Run_Unit::Rpa);
    for (int j = 1; j <= st.Ph.Nat(ph); ++j) {
        const int a = s.Atom_Offset + j;
        // Nine entries let slots 1 to 8 index directly, with entry 0 unused. In a magnetic phase
        // slots 6 to 8 are not looked up and stay zero.
        std::array<float, 9> shift{}, sigma{};
        for (int c = 1; c <= last_slot; ++c) {
            const Item_Shift r = L.Shifts.atom(a, c);
            shift[static_cast<std::size_t>(c)] = r.shift;
            sigma[static_cast<std::size_t>(c)] = r.sigma;
            // An atom a rigid group places has the su of the group's parameters.
            if (c <= Atom::Z && st.At.Atom_Code(a, c) <= 0) sigma[static_cast<std::size_t>(c)] = Coordinate_Sigma(st, a, c - Atom::X);
        }
        const std::string label(A.Atom_Label(a).view());
        // Positions a magnetic phase takes from a mode phase are listed here as they were moved.
        auto val = [&](int c) { return L.Shifts.unrepaired(A.Atom_Par(a, c)); };
        auto sig = [&](int c) { return sigma[static_cast<std::size_t>(c)]; };
        if (rpa) {
            Put_Lines(Run_Unit::Rpa, "(a,a,5f10.5,2i3,i5)",
                      {"ATOM ", label, val(Atom::X), val(Atom::Y), val(Atom::Z), val(Atom::Biso),
                       val(Atom::Occ), A.In_Fin(a, 1), A.In_Fin(a, 2), A.Spc(a)});
            Put_Lines(Run_Unit::Rpa, "(a,5f10.5)", {"SIGM     ", sig(1), sig(2), sig(3), sig(4), sig(5)});
        }
        if (L.Out_Listing) {
            // Each triple value, shift, su in F8.5, with the decimals the su needs where it would show 0.
            std::string line = " " + label + " ";
            // One factor scales value, shift and sigma alike, so their proportions hold.
            // Phase_Setup touches the first three scales at most, which leaves slots 4 and 5 with
            // their default factor.
            for (int c = 1; c <= 5; ++c) {
                const float f = s.Axis_Scale[static_cast<std::size_t>(c - 1)];
                const float v = f * val(c), dv = f * shift[static_cast<std::size_t>(c)], sv = f * sig(c);
                // The format is chosen anew for each slot from its sigma and its three numbers, so
                // the slots of one atom can show different numbers of decimals.
                const Tessera::Format_Value items[] = {v, dv, sv};
                line += " " + Tessera::write_format(Su_Block_Format("(3f8.5)", sv, items), items).records.at(0);
            }
            Put_Line(Run_Unit::Listing, line);
        }
        if (L.Full_Listing && s.Atoms_Listed) {
            // The su in the last digits of the value, rounded as every crystallographic table gives it.
            std::string line = " " + label + " ";
            for (int c = 1; c <= 3; ++c) {
                const float f = s.Axis_Scale[static_cast<std::size_t>(c - 1)];
                line += TSML_Text_Tools::Value_Sigma(f * val(c), f * sig(c), TSML_Text_Tools::Su_Layout::field(8, 5, 4)) + " ";
            }
            // An atom of a TLS group shows the B_eq its group's TLS and its own B give it.
            float B = val(Atom::Biso), sB = sig(Atom::Biso);
            // The call both tests whether the atom belongs to a TLS group and fills tls. B is 8
            // pi^2 times Ueq, so Ueq = 0.01 gives about 0.79. The sigma is propagated to first
            // order through the parameter covariances and scaled by the same constant. The .out
            // line above keeps the atom's own B.
            if (Tls_Atom_U tls; TLS_Atom_U(st, ph, a, tls)) {
                constexpr double Eight_Pi2 = 78.95683520871486;
                B = float(Eight_Pi2 * tls.Ueq);
                sB = float(Eight_Pi2 * Tessera::First_Order_Sigma(tls.ueq_terms, Parameter_Covariances(st)));
            }
            line += TSML_Text_Tools::Value_Sigma(B, sB, TSML_Text_Tools::Su_Layout::field(6, 3, 3)) + " ";
            line += TSML_Text_Tools::Value_Sigma(val(Atom::Occ), sig(Atom::Occ), TSML_Text_Tools::Su_Layout::field(6, 3, 3)) + " ";
            Put_Line(Run_Unit::Summary, line + Tessera::fmt_I(A.Site_Mult(a), 4));
        }
    }
}

} // namespace refine

// Two fixed blocks of the phase section of the listing: the heading of the rigid-body constraints of
// a phase refined with rigid bodies, and the notes on the user's conical magnetic model (which atom
// parameters carry the cone, and how to generate its reflections).
#include <array>
#include <string>

#include "phase_report_lines.hpp"
#include "refine/setup/model_notes.hpp"

namespace refine {

using namespace phase_report;

void Write_Rigid_Body_Banner(int p) {
    out7("");
    out7("");
    out7(" ==>  Rigid Body constraints for phase " + I(p, 2));
    out7("==>   General Rigid-Body-constraints/TLS Subroutine for Rietveld Refinements   <==");
    out7("     Rigid bodies given by internal or spherical coordinates, TLS for their atoms");
    out7("                 See Corvalin Manual for more informations");
    out7("                 =========================================");
    out7("");
}

void Write_Conical_Notes(int p) {
    static const std::array<const char*, 19> lines = {
        "    Magnetic structure factor calculated for a conical",
        "    structure following the reference:",
        " ",
        "    Conical magnetic structure model: see the manual of the program",
        " ",
        "  -> P6 is the magnetic moment of the atom (in Bohr magnetons)",
        "  -> P7 is the half-angle cone of the atom (degrees)",
        "  -> P8 is the magnetic phase of the atom ",
        "  -> P9    of the first atom correspond to Phi",
        "  -> P10   of the first atom correspond to Theta",
        "  (Phi,Theta) are the spherical angles(degrees) of the cone axis",
        " ",
        "   It is recommended to generate the reflections using L-1 as ",
        "   Space group symbol and use for conical structures the value",
        "   IRF=0 (Generates satellites+ fundamentals). For a pure helix",
        "   IFR=-1 (only satellites are generated)",
        "   L=P,A,B,C,F,I,R is the lattice type -> Primitive or Centered)",
        "   ",
        "",
    };
    out7(" ==> Comments on Magnetic Refinement of phase:" + I(p, 3));
    for (const char* l : lines) out7(l);
}

} // namespace refine

// The calculation run: the state's atoms and conditions to the two output files.
#include "math/suite_version.hpp"
#include "difrin/calculation_run.hpp"

#include <cmath>
#include <complex>
#include <filesystem>
#include <sstream>

#include "atoms/atoms_listing.hpp"
#include "cell/cell_listing.hpp"
#include "difrin/pattern_summation.hpp"
#include "difrin/supercell.hpp"
#include "math/fortran_format.hpp"
#include "math/output_file.hpp"
#include "math/trigonometry.hpp"
#include "reflections/hkl_generation.hpp"
#include "reflections/hkl_tests.hpp"
#include "sfac/sf_reflection.hpp"
#include "sfac/sfac_listings.hpp"
#include "sfac/sfac_tables.hpp"
#include "symmetry/spacegroup_listing.hpp"

namespace Difrin {

using Tessera::fmt_F;
using Tessera::fmt_I;

// Only records the failure and does not stop anything, so the caller must return itself. The run
// never sets the state back to 0; the readers do that when they start.
void Error_Message(Difrin_State& s, std::string text) {
    s.messages.push_back(std::move(text));
    s.program_state = 1;
}

namespace {

// Strips blanks only, so a trailing tab stays; text of nothing but blanks gives an empty string.
std::string trimmed_right(std::string_view t) {
    const auto e = t.find_last_not_of(' ');
    return e == std::string_view::npos ? std::string() : std::string(t.substr(0, e + 1));
}

// A name that is itself an absolute path replaces the work directory, as the path operator "/"
// defines it.
std::filesystem::path in_work(const Difrin_State& s, const std::string& name) {
    return s.work_directory.empty() ? std::filesystem::path(name) : std::filesystem::path(s.work_directory) / name;
}

// Only reads the state, so it must run after the structure factors and, for a supercell, after the
// seed and the displaced atoms are in place.
void write_report(std::ostream& o, const Difrin_State& s) {
    const auto& c = s.conditions;
    o << "\n\n"
      << "              ------ PROGRAM: POWDER PATTERN CALCULATION  ------\n"
      << "                     ---- Version " TESSERA_SUITE_VERSION " ----\n"
      << "    ***********************************************************************\n"
      << "    * Calculates powder diffraction patterns from a *.TSL or a *.CIF file *\n"
      << "    ***********************************************************************\n"
      << "                            (XWV- April 2009 )\n\n";
    TSML_Crystal_Metrics::Write_Metric_Info(s.cell, o);
    TSML_Symmetry::Write_SpaceGroup_Info(s.group, o);
    if (s.supercell) {
        const auto& L = s.cell.Lengths;
        // The box side is the full width, so the displacement limit is half of it, divided by the
        // edges of the original cell and not of the supercell. A side of 0.5 over an edge of 3.9
        // prints 0.25 / 3.9 = 0.06410.
        const float half = 0.5f * s.box_side;
        o << "\n -- SUPERCELL Calculations, atoms randomly generated around ideal positions\n"
          << " -- The Effective Space Group after atom ramdomization is 'P 1' \n"
          << " -- Box side for atom generation in angstroms: " << fmt_F(s.box_side, 8, 4) << "\n"
          << "    SuperCell : " << fmt_I(s.N1, 3) << " x " << fmt_I(s.N2, 3) << " x " << fmt_I(s.N3, 3) << "\n"
          << "    Fractional (Subcell) Box Values for atom generation: " << fmt_F(half / L[0], 9, 5)
          << fmt_F(half / L[1], 9, 5) << fmt_F(half / L[2], 9, 5) << "\n"
          << "    Random generator seed: " << s.seed_used << "\n";
        TSML_Crystal_Metrics::Write_Metric_Info(s.super_cell, o);
        o << "\n    THE LIST OF RAMDOMLY GENERATED ATOMS IS GIVEN BELOW .... \n";
    }
    // Lists the atoms the calculation used: the displaced copies for a supercell, otherwise the
    // copy of the atoms read.
    TSML_Atoms::Write_Atoms_Info(s.calc_atoms, o);
    o << " \n \n";
    o << "\n"
      << (c.radiation == 1 ? " => CALCULATION OF NEUTRON POWDER DIFFRACTION PATTERN"
                           : " => CALCULATION OF X-RAY POWDER DIFFRACTION PATTERN ")
      << "\n";
    o << " => Resolution parameters UVWX: " << fmt_F(c.U, 10, 5) << fmt_F(c.V, 10, 5) << fmt_F(c.W, 10, 5)
      << fmt_F(c.X, 10, 5) << "\n"
      << " => Lambda: " << fmt_F(c.lambda, 10, 5) << "\n"
      << " => Background level: " << fmt_F(c.bkg, 10, 5) << " counts\n"
      << " => Lorentzian and Gaussian sizes: " << fmt_F(c.Ls, 10, 2) << fmt_F(c.Gs, 10, 2) << "\n"
      << " => 2Theta range and step: " << fmt_F(c.thmin, 10, 5) << fmt_F(c.step, 10, 5) << fmt_F(c.thmax, 10, 5)
      << "\n"
      << " => Maximum sin(Theta)/Lambda (for generating reflections): " << fmt_F(c.stlmax, 10, 5) << "\n";
    if (s.reflection_list) TSML_SFac_Tables::Write_SF_List(o, s.reflections, c.radiation == 1 ? "NUC" : "XRA");
}

} // namespace

void Write_Difrin_Pattern(std::ostream& out, const TSML_Diffraction_Patterns::Diffraction_Pattern& p, float background) {
    out << '!' << trimmed_right(p.title.view()) << '\n';
    // The readers count the points from this line, int((last - first)/step + 1.5): the first and the last
    // point's own 2theta (the range typed need not be a whole number of steps) and each with the decimals
    // that give back the value held, so that every value is read, at its own angle.
    const float first = p.npts > 0 ? p.x[0] : p.xmin;
    // With a range of 1 to 2 and a step of 0.3 there are int(3.333 + 1.02) = 4 points, so the last
    // angle written is 1 + 3 x 0.3 = 1.9, not 2. The product is formed in double to keep rounding
    // small over many points.
    const float last = p.npts > 0 ? float(double(first) + double(p.npts - 1) * double(p.step)) : p.xmax;
    out << Tessera::fmt_F_read_back(first, 10, 4, 7) << Tessera::fmt_F_read_back(p.step, 10, 4, 7)
        << Tessera::fmt_F_read_back(last, 10, 4, 7) << '\n';
    // The background is added only to the text, so the pattern in the state stays without it.
    // Lines break after every 8 values and after the last: 20 points give 8, 8 and 4, and 16
    // points give no blank line at the end.
    for (int i = 0; i < p.npts; ++i) {
        out << fmt_F(p.ycalc[std::size_t(i)] + background, 16, 4);
        if ((i + 1) % 8 == 0 || i + 1 == p.npts) out << '\n';
    }
}

// Each stage uses what the one before left in the state, so the order is fixed: atoms and
// reflections, form factors, structure factors, summation, files. A failed stage returns at once,
// and what earlier stages stored remains.
void Run_Pattern_Calculation(Difrin_State& s) {
    auto& c = s.conditions;
    const bool neutrons = c.radiation == 1;
    // Tested before anything is replaced, so a refused range leaves the atoms, reflections and
    // pattern of the previous run in the state.
    if (!Two_Theta_Range_Is_Valid(c.thmin, c.step, c.thmax)) {
        Error_Message(s, Bad_Range_Message);
        return;
    }
    // 1. atoms and reflections
    if (s.supercell) {
        if (!Build_Supercell(s)) return;
    } else {
        int status = 0;
        // The calculation gets its own atom list; atoms_read remains the list that Save compares
        // and writes.
        TSML_Atoms::Allocate_Atom_List(TSML_Atoms::Atom_Count(s.atoms_read), s.calc_atoms, &status);
        if (status != 0) {
            Error_Message(s, "Error allocating the atom list");
            return;
        }
        s.calc_atoms = s.atoms_read;
        // Every lattice point of the sphere, not the count divided by the group's order: for small cells
        // and high symmetry that estimate falls short (20 for the SrTiO3 template, which has 23) and the
        // list would silently lose its outermost reflections.
        const int max_count = TSML_Hkl_Tools::Refl_Max_Count(c.stlmax, s.cell.Volume);
        // The upper limit reaches 10 degrees past the end of the range: for a maximum of 140 and a
        // wavelength of 1.56 it is sin(75 degrees) / 1.56 = 0.61918. It must be brought up to date
        // before the run when either value changes.
        TSML_Hkl_Tools::Refl_Unique_Sf_List(s.cell, s.group, true, 0.0f, c.stlmax, "s", max_count, s.reflections);
    }
    // Group and cell must belong to the same structure as calc_atoms, since the displaced atoms no
    // longer obey the symmetry of the group read.
    const auto& group = s.supercell ? s.p1_group : s.group;
    const auto& cell = s.supercell ? s.super_cell : s.cell;
    // 2. form factors
    TSML_SFac_Tables::SF_Tables tables;
    if (neutrons)
        TSML_SFac_Tables::Init_Form_Factor_Tables(tables, s.calc_atoms, TSML_SFac_Tables::Setup_Options("NUC"));
    else
        TSML_SFac_Tables::Init_Form_Factor_Tables(tables, s.calc_atoms, TSML_SFac_Tables::Setup_Options("XRA", c.lambda));
    // The library reports through a shared flag, not a return value, so it is tested before the
    // tables are used.
    if (TSML_SFac_Tables::Err_SFac.Err_Flag) {
        Error_Message(s, TSML_SFac_Tables::Err_SFac.Err_Text.str());
        return;
    }
    // 3. structure factors, one reflection at a time
    for (int r = 0; r < s.reflections.Count; ++r) {
        auto& ref = s.reflections.Reflections[std::size_t(r)];
        const float s2 = ref.S * ref.S;
        float sf2 = 0.0f;
        std::complex<float> fc;
        TSML_SFac_Tables::Calc_SF_Reflection(tables, 'P', neutrons ? 'N' : 'X', ref.Hkl, s2, s.calc_atoms, group, sf2,
                                             {}, &fc);
        // A slightly negative square from rounding would give NaN here, and that would spread into
        // the points summed from this peak; it counts as 0 instead.
        ref.F_Calc = std::sqrt(std::max(sf2, 0.0f));
        ref.F_Real = fc.real();
        ref.F_Imag = fc.imag();
        // The imaginary part comes first: 3 + 4i gives about 53.13 degrees, and -5 + 0i gives 180.
        ref.Phase = TSML_Maths::Atan2_Deg(fc.imag(), fc.real());
    }
    // Tested once after the loop, so that a faulty set of structure factors is never summed.
    if (TSML_SFac_Tables::Err_SFac.Err_Flag) {
        Error_Message(s, TSML_SFac_Tables::Err_SFac.Err_Text.str());
        return;
    }
    // 4. scale and summation
    c.scalef = 1.0f / cell.Volume;
    // The scale travels inside the conditions and so has to be set first; a cubic cell of 3.9 has
    // V = 59.319 and a scale of about 0.01686.
    const Summation_Warnings w = Calc_Powder_Pattern(c, s.reflections, s.pattern);
    // A warning is only shown: the program state is untouched and the files are still written.
    if (!w.warning.empty()) s.messages.push_back(w.warning);
    // 5. pattern file, 6. report: each written whole, a failure named
    if (s.output_data_file.empty()) s.output_data_file = trimmed_right(s.job_name) + "_difrin.dat";
    // Takes the finished text, so nothing reaches the disk while it is still being composed.
    auto write = [&s](const std::string& name, const std::ostringstream& text) {
        const std::string path = in_work(s, name).string();
        if (std::string why; !Tessera::write_whole_file(path, text.view(), why)) {
            Error_Message(s, Tessera::output_error_message(path, why));
            return false;
        }
        return true;
    };
    std::ostringstream pattern;
    Write_Difrin_Pattern(pattern, s.pattern, c.bkg);
    if (!write(s.output_data_file, pattern)) return;
    std::ostringstream out;
    write_report(out, s);
    // The result can be dropped because this is the last step and the lambda has already recorded
    // a failure.
    write(trimmed_right(s.job_name) + ".powder", out);
}

} // namespace Difrin

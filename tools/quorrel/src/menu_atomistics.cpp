// The atomistic menu: the multiplicity of a position, the current structure loaded from a TSL or
// CIF file and its listing, and the ionic polarisation of its symmetrized unit cell.
#include <array>
#include <cmath>
#include <string>
#include <iostream>

#include "atoms/atoms_listing.hpp"
#include "cell/cell_listing.hpp"
#include "cell/crystal_vectors.hpp"
#include "console_dialogue.hpp"
#include "ionic_dipole.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/number_scanning.hpp"
#include "math/regular_file.hpp"
#include "math/trigonometry.hpp"
#include "quorrel.hpp"
#include "structfiles/structfile_error.hpp"
#include "structfiles/structure_files.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/orbits.hpp"
#include "symmetry/spacegroup_listing.hpp"

namespace Quorrel {

using namespace TSML_Symmetry;
using Tessera::fmt_A;
using Tessera::fmt_F;
using Tessera::fmt_G;
using Tessera::fmt_I;
using Tessera::trim;
using TSML_Console::Clear_Screen;
using TSML_Console::Prompt_And_Wait;

namespace {

// Runs the options that work on one crystal structure, which lives in the shared Current_Cell,
// Current_SpaceGroup and Current_Atoms. Load_Structure fills them from a file, sets
// Structure_Loaded and stores the two charge totals. Show_Structure wants that flag before it
// lists anything, while Ionic_Polarisation looks at the number of atoms and their charges instead.
// Charges and moment come from Cell_Ionic_Dipole in both places. Position_Multiplicity stands
// apart, with a space group of its own that the user types. Menu_Atomistics calls the options and
// draws the menu again when one returns.
const char* Banner = " \n     GENERAL CRYSTALLOGRAPHY CALCULATOR \n \n";

// Two nested loops: the outer one asks for a space group, the inner one takes positions in it
// until a blank line. A blank position therefore goes back to the group question, and only a false
// from Read_Space_Group leaves the option.
void Position_Multiplicity() {
    SpaceGroup_Type group;
    for (;;) {
        Clear_Screen();
        std::cout << Banner << "     Space Groups Information \n ================================\n \n \n";
        if (!Read_Space_Group(" Space Group (HM/Hall/Num): ", group, 30)) break;
        if (Err_Symmetry.Err_Flag) {
            Show_Error_And_Wait(Err_Symmetry.message());
            continue;
        }
        const char* title = "     Multiplicity and Occupancy of Position \n"
                            "   ===========================================\n";
        for (;;) {
            Clear_Screen();
            std::cout << " \n       GENERAL CRYSTALLOGRAPHY CALCULATOR \n \n" << title << " \n \n";
            TSML_Console::Write_Prompt(" Position: ");
            std::string text = TSML_Console::Read_Fixed(30);
            if (Tessera::len_trim(text) == 0) break;
            Log_Unit << " \n" << title << " \n";
            std::array<float, 3> vet{};
            std::array<int, 3> ivet{};
            int n = 0;
            TSML_Text_Tools::GETNUM(Tessera::adjustl(text), vet, ivet, n);
            // a word that is no number asks again, after the three numbers too ("0.1 0.2 0.3 x")
            if (n != 3 || TSML_Text_Tools::First_Non_Number(text).place > 0) {
                std::cout << " -> Expected three numbers x y z (decimals, not fractions) ... retry!\n";
                continue;
            }
            int m = Site_Multiplicity(vet, group);
            // The cast comes before the division, as two integers would give 0 for every m below
            // the group's Multiplicity. A position of multiplicity 4 in a group whose Multiplicity
            // is 8 prints 0.5000.
            float ratio = static_cast<float>(m) / static_cast<float>(group.Multiplicity);
            std::cout << " \n Multiplicity: " << fmt_I(m, 4) << "     Occupancy(SHELX/Corvalin) proportional to: "
                      << fmt_F(ratio, 7, 4) << '\n';
            Prompt_And_Wait();
        }
    }
    Reset_SpaceGroup(group);
}

// Asks until a file has been read or the name is left blank. Each refusal sets
// Structure_File_Refused and asks again; a successful read clears it, fills the Current_ objects
// and refreshes the charge totals.
void Load_Structure() {
    const char* title = "     Atomistic Calculations \n"
                        " ================================\n"
                        " Reading a TSL or CIF file ...\n"
                        " \n";
    for (;;) {
        Clear_Screen();
        std::cout << Banner << title;
        TSML_Console::Write_Prompt(" => Enter the full name of the file: ");
        Structure_File_Name = TSML_Console::Read_Fixed(256);
        if (Tessera::len_trim(Structure_File_Name) == 0) return;
        Log_Unit << " \n" << title;
        std::string name = trim(Tessera::adjustl(Structure_File_Name));
        std::string mode;
        // The test is case-sensitive and looks anywhere in the name, with .cif first: a.cif.tsl is
        // read as CIF, and DATA.CIF is an illegal name.
        if (name.find(".cif") != std::string::npos) mode = "CIF";
        else if (name.find(".tsl") != std::string::npos) mode = "TSL";
        else {
            // a structure asked for and not read: the session cannot end as if it had been
            Structure_File_Refused = true;
            Show_Error_And_Wait(" => Illegal File name: " + name);
            continue;
        }
        // Checked before the reader runs, so a wrong path does not touch a structure loaded
        // earlier, and Structure_Loaded keeps its value.
        if (const Tessera::File_Kind kind = Tessera::file_kind(name); kind != Tessera::File_Kind::Regular) {
            Structure_File_Refused = true;
            // a folder, a named pipe or a device in its place is named as what it is
            Show_Error_And_Wait(kind == Tessera::File_Kind::Missing ? " => File: " + name + "  does not exist!"
                                                                    : " => " + Tessera::present_file_problem(name));
            continue;
        }
        TSML_Structure_Files::Read_Structure_File(name, Current_Cell, Current_SpaceGroup, Current_Atoms, mode);
        if (TSML_Structure_Files::Err_Structfile.Err_Flag) {
            const std::string why = TSML_Structure_Files::Structfile_Error_With_Place();
            std::cout << why << '\n';
            Log_Unit << " => File " << name << " refused: " << trim(why) << '\n';
            Structure_File_Refused = true;
            // The reader worked on the Current_ objects themselves, so after a failure they no
            // longer count as a loaded structure and Show_Structure refuses them.
            Structure_Loaded = false;
            continue;
        }
        Structure_File_Refused = false;
        std::cout << " => File: " << name << " successfully read!\n";
        Structure_Loaded = true;
        const Ionic_Dipole cell = Cell_Ionic_Dipole(Current_Atoms, Current_SpaceGroup);
        Total_Positive_Charge = cell.positive;
        // The sign is turned here and turned back in Show_Structure, so the listing prints
        // cell.negative with the sign it was computed with.
        Total_Negative_Charge = -cell.negative;
        Prompt_And_Wait();
        return;
    }
}

// Writes three pages to screen and log: the cell, the space group, and the atoms with the charge
// totals. Each page ends in a wait because the next one clears the screen.
void Show_Structure() {
    const char* title = "     Atomistic Calculations \n"
                        " ================================\n"
                        " Showing Cell, Space Group and Atom positions ...\n"
                        " \n";
    Clear_Screen();
    std::cout << Banner << title;
    if (!Structure_Loaded) {
        std::cout << "\n => A CIF or TSL file must read before using this option! \n\n";
        Prompt_And_Wait();
        return;
    }
    Log_Unit << " \n" << title << "\n => UNIT CELL information: \n\n";
    std::cout << "\n => UNIT CELL information: \n\n";
    TSML_Crystal_Metrics::Write_Metric_Info(Current_Cell, Screen_And_Log());
    Prompt_And_Wait();
    Clear_Screen();
    std::cout << "\n => SPACE GROUP information: \n\n";
    Write_SpaceGroup_Info(Current_SpaceGroup, Screen_And_Log(), true);
    Prompt_And_Wait();
    Clear_Screen();
    std::cout << "\n => ATOMS information: \n\n";
    TSML_Atoms::Write_Atoms_Info(Current_Atoms, Screen_And_Log(), 1);
    std::string totals = "\n => Total positive charge per unit cell: " + fmt_F(Total_Positive_Charge, 12, 4) +
                         "\n => Total negative charge per unit cell: " + fmt_F(-Total_Negative_Charge, 12, 4) + "\n\n";
    Screen_And_Log() << totals;
    Prompt_And_Wait();
}

} // namespace

// Angle in degrees between two vectors; a zero vector is reported and gives 0.
float Direction_Angle(const std::array<float, 3>& u, const std::array<float, 3>& v) {
    float lu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    float lv = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // Must come before the division by both lengths below. The 0 returned looks like the angle of
    // parallel vectors, so a caller that must tell the two apart has to test the lengths itself,
    // as Ionic_Polarisation does for the moment.
    if (lu < 1.0e-5f || lv < 1.0e-5f) {
        std::cout << " -> One of the directions is [0 0 0] ... retry!\n";
        Prompt_And_Wait();
        return 0.0f;
    }
    float c = (u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) / lu / lv;
    // Rounding can put the cosine of two parallel vectors slightly beyond 1, for instance at
    // 1.0000001, where the arc cosine is undefined.
    c = std::min(1.0f, std::max(-1.0f, c));
    return TSML_Maths::Acos_Deg(c);
}

// Lists the charged images of each atom, then the charge centres, the dipole moment and the
// polarisation. All of it comes from one Cell_Ionic_Dipole result, which is converted here to
// Cartesian axes and to the printed units.
void Ionic_Polarisation() {
    const char* underline = " =======================================================================\n";
    Clear_Screen();
    std::cout << " \n               GENERAL CRYSTALLOGRAPHY CALCULATOR \n \n"
              << "                     Atomistic Calculations \n"
              << underline << " Calculating the ionic polarisation of a single symmetrized unit cell...\n \n";
    int natoms = TSML_Atoms::Atom_Count(Current_Atoms);
    for (int i = 0; i < natoms; ++i) {
        // One atom with a charge of 0.001 or less in magnitude is enough to refuse, even when all
        // the others are charged.
        if (std::fabs(Current_Atoms.Atoms[static_cast<std::size_t>(i)].Charge) <= 0.001f) {
            std::cout << " => Calculation of P impossible. No charges have been provided! \n";
            Prompt_And_Wait();
            return;
        }
    }
    // With no atom there are no centres to take: nothing would be defined.
    if (natoms == 0) {
        std::cout << " => Calculation of P impossible. No atoms in the current structure! \n";
        Prompt_And_Wait();
        return;
    }
    Log_Unit << " \n                     Atomistic Calculations \n"
             << underline << " Calculating the ionic polarisation of a single symmetrized unit cell...\n \n";

    auto both = [](const std::string& line) {
        Screen_And_Log() << line << '\n';
    };
    // cell.atoms runs parallel to Current_Atoms.Atoms: the same index ia picks an atom and its
    // images in the loop below.
    const Ionic_Dipole cell = Cell_Ionic_Dipole(Current_Atoms, Current_SpaceGroup);
    for (int ia = 0; ia < natoms; ++ia) {
        const TSML_Atoms::Atom_Type& atom = Current_Atoms.Atoms[static_cast<std::size_t>(ia)];
        const Charged_Images& images = cell.atoms[static_cast<std::size_t>(ia)];
        const int total = static_cast<int>(images.positions.size());
        both(" => Atom: " + fmt_A(trim(atom.Label.str()) + ",  Charge: ", 15) + fmt_F(atom.Charge, 8, 2) +
             "     Modified Multiplicity:" + fmt_I(total, 3));
        Vec3f average{};
        for (int k = 0; k < total; ++k) {
            const auto& r = images.positions[static_cast<std::size_t>(k)];
            both(" => (x,y,z): " + fmt_F(r[0], 9, 5) + fmt_F(r[1], 9, 5) + fmt_F(r[2], 9, 5) + "  Qeff=" +
                 fmt_F(images.charges[static_cast<std::size_t>(k)], 9, 5));
            // Offsets are taken from the cell centre, so images placed evenly about it cancel: x =
            // 0.25 and 0.75 add -0.25 and 0.25, an average of 0.
            for (std::size_t c = 0; c < 3; ++c) average[c] += r[c] - 0.5f;
        }
        // The max keeps an atom without images from dividing 0 by 0; its average stays 0.
        for (float& c : average) c /= static_cast<float>(std::max(total, 1));
        both("    Average of vector positions w.r.to (1/2,1/2,1/2): (" + fmt_F(average[0], 10, 5) +
             fmt_F(average[1], 10, 5) + fmt_F(average[2], 10, 5) + " )");
    }
    const Vec3f cp = cell.centre_positive, cn = cell.centre_negative;
    Vec3f d{}, p = cell.moment;
    // Points from the negative centre to the positive one in fractional coordinates, and serves
    // the printed distance only; the moment is taken from cell.moment.
    for (std::size_t c = 0; c < 3; ++c) d[c] = cp[c] - cn[c];
    Vec3f pc = TSML_Crystal_Metrics::Crystal_Vector_to_Cartesian("D", p, Current_Cell);
    // Components up to 1e-4 are treated as rounding noise. Afterwards modp is either 0 or above
    // 1e-4, so the tests against 1e-5 below really ask whether any component survived.
    for (float& c : pc)
        if (std::fabs(c) <= 1.0e-4f) c = 0.0f;
    float modp = std::sqrt(pc[0] * pc[0] + pc[1] * pc[1] + pc[2] * pc[2]);
    // Any unit vector would do for a zero moment, since polar is then 0 and the printed
    // polarisation vector vanishes with it.
    Vec3f e{0.0f, 0.0f, 1.0f};
    if (modp > 1.0e-5f)
        for (std::size_t c = 0; c < 3; ++c) e[c] = pc[c] / modp;
    Vec3f dc = TSML_Crystal_Metrics::Crystal_Vector_to_Cartesian("D", d, Current_Cell);
    float dist = std::sqrt(dc[0] * dc[0] + dc[1] * dc[1] + dc[2] * dc[2]);
    // One electron.Angstrom is 1.6021766e-29 Coulomb.Metre, the elementary charge times 1e-10
    // metre; modp = 2 gives 3.204e-29.
    float moment = modp * 1.6021766e-29f;
    // Moment per volume is in electrons per square Angstrom, and one of these is about 1602.18
    // uCoulomb/cm^2. A moment of 2 in a cell of 100 cubic Angstrom gives about 32.04.
    float polar = 1602.1765f * modp / Current_Cell.Volume;
    auto v3 = [](const Vec3f& v) { return fmt_F(v[0], 8, 4) + fmt_F(v[1], 8, 4) + fmt_F(v[2], 8, 4); };
    // Moments and polarisations may pass 1000 with their sign.
    auto w3 = [](const Vec3f& v) { return fmt_F(v[0], 11, 4) + fmt_F(v[1], 11, 4) + fmt_F(v[2], 11, 4); };
    std::string block = "\n => Charge centre of Q+ (fract. coordinates)          :(" + v3(cp) + " )\n" +
                        " => Charge centre of Q- (fract. coordinates)          :(" + v3(cn) + " )\n" +
                        " => Distance between  Q+  and  Q- (Angstrom)          : " + fmt_F(dist, 8, 4) + '\n' +
                        " => Ionic Dipolar Moment/UnitCell  (Coulomb.Metre)    :  " + fmt_G(moment, 11, 4) + '\n' +
                        " => Ionic Dipolar Moment/UnitCell  (electron.Angstrom): " + fmt_F(modp, 11, 4) + '\n' +
                        " => Cartesian Dipolar Moment vector(electron.Angstrom):(" + w3(pc) + " )\n" +
                        " => Ionic Polarization/UnitVolume  (uCoulomb/cm^2)    : " + fmt_F(polar, 11, 4) + '\n' +
                        " => Cartesian Polarization vector  (uCoulomb/cm^2)    :(" +
                        w3({polar * e[0], polar * e[1], polar * e[2]}) + " )\n";
    Screen_And_Log() << block;
    // A zero moment has no direction, and Direction_Angle would stop for a wait on each of the
    // three axes.
    if (modp > 1.0e-5f) {
        const char* names[3] = {"a", "b", "c"};
        for (std::size_t ax = 0; ax < 3; ++ax) {
            // The axis goes through the same conversion as the moment, so the angle is taken with
            // the real cell axis in oblique cells too.
            Vec3f axis{};
            axis[ax] = 1.0f;
            Vec3f ac = TSML_Crystal_Metrics::Crystal_Vector_to_Cartesian("D", axis, Current_Cell);
            float angle = Direction_Angle(ac, pc);
            both(std::string(" => Angle of Polarisation vector with ") + names[ax] +
                 "-axis          :" + fmt_F(angle, 7, 1) + " degrees");
        }
    }
    Prompt_And_Wait();
}

void Menu_Atomistics() {
    using TSML_Console::Option_Is;
    for (;;) {
        Clear_Screen();
        std::cout << Banner
                  << "     Atomistic Calculations \n"
                     " ==============================\n"
                     " \n \n [0] Back...\n \n"
                     " [1] Multiplicity of an atom position\n"
                     " [2] Read a TSL or CIF file to load a crystal structure\n"
                     " [3] Show current structure information\n"
                     " [4] Calculate Ionic Dipolar moment & polarisation of a symmetrized single unit cell\n"
                     " \n";
        std::string answer = TSML_Console::Read_Option();
        if (Tessera::len_trim(answer) == 0 || Option_Is(answer, "0")) return;
        if (Option_Is(answer, "1")) Position_Multiplicity();
        else if (Option_Is(answer, "2")) Load_Structure();
        else if (Option_Is(answer, "3")) Show_Structure();
        else if (Option_Is(answer, "4")) Ionic_Polarisation();
    }
}

} // namespace Quorrel

#include "kovalent/kovalent_run.hpp"

#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "atoms/atoms_listing.hpp"
#include "atoms/coordination.hpp"
#include "atoms/distance_sigma_listing.hpp"
#include "bondvalence/bv_parameters.hpp"
#include "bondvalence/bv_sums.hpp"
#include "bondvalence/bv_tables.hpp"
#include "bondvalence/bvel_map.hpp"
#include "bondvalence/bvs_map.hpp"
#include "bondvalence/soft_bv_parameters.hpp"
#include "cell/cell_listing.hpp"
#include "kovalent/cif_charges.hpp"
#include "kovalent/distortion.hpp"
#include "kovalent/grid_file.hpp"
#include "kovalent/percolation.hpp"
#include "kovalent/symmetry_ties.hpp"
#include "kovalent/vesta_file.hpp"
#include "math/file_names.hpp"
#include "math/fortran_format.hpp"
#include "math/regular_file.hpp"
#include "math/text_basics.hpp"
#include "math/tolerance.hpp"
#include "math/output_file.hpp"
#include "math/units.hpp"
#include "structfiles/cif_report.hpp"
#include "structfiles/read_structure_file.hpp"
#include "structfiles/structfile_error.hpp"
#include "atoms/geometry_state.hpp"
#include "structfiles/tsl_writers.hpp"
#include "symmetry/spacegroup_listing.hpp"
#include "math/suite_version.hpp"

#include <unistd.h>

namespace kovalent {

namespace {

namespace BV = TSML_Bond_Valence;
using Tessera::fmt_F;
using Tessera::fmt_I;

const char* const Banner[] = {
    "                      ==============================",
    "                      ====== PROGRAM KOVALENT ======",
    "                      ==============================",
    "    ***********************************************************************",
    "    * Distances, angles and Bond-Valence Sums from  *.tsl or *.cif files  *",
    "    *     Calculation of BVS and Bond-Valence Energy Landscape maps       *",
    "    ***********************************************************************",
    "                           (Version " TESSERA_SUITE_VERSION ")",
};

void banner(std::ostream& o) {
    o << "\n\n";
    for (const char* l : Banner) o << l << '\n';
    o << "\n \n";
}

std::string trim(std::string_view s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(' ');
    return std::string(s.substr(b, e - b + 1));
}

std::string rtrim(std::string_view s) {
    const auto e = s.find_last_not_of(' ');
    return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

// The listing of a run, gathered and put in place with the run's other files at its end.
struct Listing {
    std::string path;
    std::ostringstream text;
};

// The run's files, staged since its start, put in place together: a run stopped on the way leaves every
// file of an earlier run as it was. False (a message on the screen) when one could not be written.
bool commit_run(std::ostream& screen, Listing& lst) {
    std::string why, failed;
    if (!Tessera::write_whole_file(lst.path, lst.text.str(), why, false)) {
        Tessera::discard_results();
        screen << " => ERROR: " << Tessera::output_error_message(lst.path, why) << '\n';
        return false;
    }
    if (!Tessera::commit_results(failed, why)) {
        screen << " => ERROR: " << Tessera::write_error_message(failed, why) << '\n';
        return false;
    }
    for (const std::string& l : Tessera::read_only_results_kept()) screen << l << '\n';
    return true;
}

// Whether this run wrote the file: staged for the commit (an older file of that name does not count).
bool written_by_this_run(const std::string& path) {
    std::string tmp, target;
    int slot = -1;
    if (!Tessera::take_pending_result(path, tmp, target, slot)) return false;
    int err = 0;
    return Tessera::put_in_place(tmp, target, slot, false, err);
}

// A run in error: the files it made are dropped, its listing with the message replaces the old one.
int error_end(std::ostream& screen, Listing* lst) {
    screen << "\n => PROGRAM KOVALENT finished in error!" << std::endl;
    Tessera::flush_all_units();
    Tessera::discard_results();
    if (lst) {
        if (std::string why; !Tessera::write_whole_file(lst->path, lst->text.str(), why, false))
            screen << " => ERROR: " << Tessera::output_error_message(lst->path, why) << '\n';
    }
    return 1;
}

// A stop on an error of the bond-valence module: its message and the error line.
int bond_valence_stop(std::string_view prefix, std::ostream& screen, Listing& lst) {
    const std::string m = std::string(prefix) + TSML_Bond_Valence::Err_Bond_Valence.message();
    screen << '\n' << m << '\n';
    lst.text << '\n' << m << "\n => PROGRAM KOVALENT finished in error!\n";
    screen << " => PROGRAM KOVALENT finished in error!\n" << std::endl;
    Tessera::flush_all_units();
    Tessera::discard_results();
    if (std::string why; !Tessera::write_whole_file(lst.path, lst.text.str(), why, false))
        screen << " => ERROR: " << Tessera::output_error_message(lst.path, why) << '\n';
    return 1;
}

// The distance step goes through the geometry module's units; its lines are collected in a scratch
// file and appended to the listing. The scratch file is a temporary of its own (mkstemp), registered for a
// stop: a file of the user's is never written over, and no stop leaves it behind.
bool distances_and_restraints(const Run_Instructions& in, const TSML_Crystal_Metrics::Cell_Type& cell,
                              const TSML_Symmetry::SpaceGroup_Type& group, const TSML_Atoms::Atom_List_Type& atoms,
                              const std::string& code, std::ostream& lst, std::ostream& screen, std::ostream& errors) {
    constexpr int listing_unit = 71, restraints_unit = 72;
    TSML_Geometry::Restraints_Options opt;
    // The file's su taken with the symmetry's ties: x = y of a site and a = b of the lattice move as one.
    // The ties are held by value: the sums read the distances' covariance after this step.
    const Symmetry_Ties ties = Tied_Covariances(cell, group, atoms);
    opt.cell_covariance = ties.cell;
    opt.coordinate_covariance = [tied = ties.atoms](int a, int i, int b, int j) {
        return a == b && a >= 0 && std::size_t(a) < tied.size() ? tied[std::size_t(a)][i][j] : 0.0;
    };
    // the sums' su from the bonds' covariance
    opt.distance_covariance = true;
    const bool listing = in.Restraints_Out || in.Distance_Out;
    std::string scratch, target;
    int slot = -1;
    if (listing) {
        int err = 0;
        const int fd = Tessera::open_temporary_beside(code + "_kov_dist", scratch, target, slot, err);
        if (fd >= 0) {
            ::close(fd);
            if (Tessera::open_unit(listing_unit, scratch, Tessera::Unit_Action::Stream) == 0)
                opt.listing_unit = listing_unit;
        } else {
            scratch = code + "_kov_dist (" + std::string(std::strerror(err)) + ")";
        }
    }
    auto remove_scratch = [&] {
        if (scratch.empty() || slot < 0) return;
        ::unlink(scratch.c_str());
        Tessera::forget_temporary(slot);
        slot = -1;
    };
    if (in.Restraints_Out) {
        opt.restraints_unit = restraints_unit;
        opt.rdmax = in.Rdmax;
        opt.ramin = in.Ramin;
        if (in.Restr_File_Given) {
            opt.restraints_file = in.Restr_File;
            screen << ' ' << in.Restr_File << "   => rdmax,ramin: " << Tessera::list_directed(in.Rdmax) << ' '
                   << Tessera::list_directed(in.Ramin) << '\n';
        }
    }
    auto fail = [&](const std::string& m) {
        lst << '\n' << m << '\n';
        errors << '\n' << m << '\n';
        return false;
    };
    if (listing && !opt.listing_unit) {
        remove_scratch();
        return fail(" => ERROR: Error opening the file: " + scratch);
    }
    Tessera::clear_write_failures();
    TSML_Geometry::Write_Distances_Restraints(in.Dmax, in.Dangl, cell, group, atoms, opt);
    // A file cut short (a full disk, a device in its place) fails the run by its name; the scratch
    // listing is read back only when it was written whole.
    if (opt.restraints_unit) Tessera::close_unit(restraints_unit);
    if (opt.listing_unit) Tessera::close_unit(listing_unit);
    const std::string cut = Tessera::first_write_failure();
    if (opt.listing_unit) {
        if (cut.empty()) {
            std::ifstream t(scratch);
            lst << t.rdbuf();
        }
        remove_scratch();
    }
    // A restraints file that cannot be created ends the run too.
    if (TSML_Geometry::Err_Geometry.Err_Flag) return fail(TSML_Geometry::Err_Geometry.Err_Text.str());
    if (!cut.empty()) return fail(" => ERROR: " + Tessera::write_error_message(cut, "the file is incomplete"));
    return true;
}

void write_both(std::ostream& a, std::ostream& b, const std::string& line) {
    a << line << '\n';
    b << line << '\n';
}

// The same atom given twice (directly or as a symmetry image of another) makes every sum and distance
// list wrong without any error: the pairs are named on the screen and in the listing.
void warn_coinciding_atoms(const TSML_Crystal_Metrics::Cell_Type& cell, const TSML_Symmetry::SpaceGroup_Type& group,
                           const TSML_Atoms::Atom_List_Type& atoms, std::ostream& lst, std::ostream& screen) {
    const auto pairs = TSML_Geometry::Coinciding_Atoms(0.01f, cell, group, atoms);
    if (pairs.empty()) return;
    auto name = [&](int i) { return trim(atoms.Atoms[std::size_t(i)].Label.str()) + " (atom " + std::to_string(i + 1) + ")"; };
    write_both(lst, screen,
               " => WARNING!! " + std::to_string(pairs.size()) +
                   " pair(s) of atoms coincide (closer than 0.01 A, symmetry included): the same atom given twice?");
    constexpr std::size_t shown = 20;
    for (std::size_t p = 0; p < pairs.size() && p < shown; ++p)
        write_both(lst, screen, "    " + name(pairs[p].first) + " and " + name(pairs[p].second));
    if (pairs.size() > shown) write_both(lst, screen, "    ... and " + std::to_string(pairs.size() - shown) + " more pairs");
}

// Why the cut-offs would list more distances or angles than a run can hold (empty when they do not): the
// counts are estimated before any work from the atoms of the cell (every site full) spread evenly.
std::string listing_too_long(const Run_Instructions& in, const TSML_Atoms::Atom_List_Type& atoms, float volume) {
    const int n = TSML_Atoms::Atom_Count(atoms);
    if (n <= 0 || !(volume > 0.0f)) return {};
    double in_cell = 0.0;
    for (int j = 0; j < n; ++j) in_cell += std::max(atoms.Atoms[std::size_t(j)].Mult, 1);
    const auto within = [&](double d) { return in_cell / volume * 4.0 / 3.0 * 3.141592653589793 * d * d * d; };
    const double distances = n * within(in.Dmax);
    const double around = in.Dangl > 0.001f ? within(std::min(in.Dangl, in.Dmax)) : 0.0;
    const double angles = n * around * around / 2.0;
    const auto about = [](double v) { return std::to_string(std::llround(v)); };
    const auto value = [](float v) {
        std::ostringstream t;
        t << v;
        return t.str();
    };
    if (distances > Max_Listed_Distances)
        return "the distance cut-off " + value(in.Dmax) + " would list about " + about(distances) +
               " distances, more than the " + about(Max_Listed_Distances) + " a run can hold: give a smaller DMAX";
    if (angles > Max_Listed_Angles)
        return "the angle cut-off " + value(in.Dangl) + " would list about " + about(angles) +
               " angles, more than the " + about(Max_Listed_Angles) +
               " a run can hold: give a smaller angle cut-off (the second number of DMAX)";
    return {};
}

} // namespace

bool Set_Bvel_Table(const BV::Bv_Conf_Type& bv, const Run_Instructions& in, std::ostream& lst) {
    lst << "\n    ---------------------------------------------------\n"
        << "       Calculation of Bond-Valence Energy Landscape Map\n"
        << "    ---------------------------------------------------\n\n";
    BV::Reset_Bond_Valence_Error();
    if (in.User_Bvelpar)
        BV::Set_Soft_Bv_Table(bv, in.N_Bvelpar(), in.Bvelpar_Lines, in.Soft_Bvs);
    else
        BV::Set_Soft_Bv_Table(bv, std::nullopt, {}, in.Soft_Bvs);
    if (BV::Err_Bond_Valence.Err_Flag) return false;
    lst << "\n Bond-Valence Energy parameters (D0,Rmin,alpha) for Morse Potential:  D0*[{exp(alpha(dmin-d))-1}^2-1]\n"
        << "   (data read from internal table, provided by the user or calculated from softBVS parameters)\n\n";
    if (in.Soft_Bvs) lst << " Morse parameters D0 and Rmin calculated from softBVS parameters\n\n";
    const auto& s = BV::Bv_State;
    auto sp = [&](int i) {
        std::string t = i < int(bv.Species.size()) ? bv.Species[i] : std::string();
        t.resize(4, ' ');
        return t;
    };
    for (int i = 0; i < bv.N_Cations; ++i)
        for (int j = 0; j < bv.N_Anions; ++j) {
            const int k = bv.N_Cations + j;
            auto v = [&](const BV::Pair_Array<float>& p) { return p.value_or_zero(i, k); };
            lst << "   Type" << fmt_I(i + 1, 3) << ": " << sp(i) << " with type" << fmt_I(k + 1, 3) << ": " << sp(k)
                << '\n';
            lst << "    D0  =" << fmt_F(v(s.Pair_Morse_D0), 9, 5) << "       Rmin =" << fmt_F(v(s.Pair_Rmin), 9, 5)
                << "  Alpha =" << fmt_F(v(s.Pair_Alpha), 9, 5) << '\n';
            lst << "  Av. Coord.=" << fmt_F(v(s.Pair_Nc), 9, 5) << "    R0  =" << fmt_F(v(s.Pair_R0), 9, 5)
                << "   R-cutoff =" << fmt_F(v(s.Pair_Rcut), 9, 5) << "   => Reference: "
                << rtrim(TSML_Bv_Tables::Bv_Reference(s.Pair_Ref.value_or_zero(i, k))) << '\n';
            const float ri = i < int(bv.Radius.size()) ? bv.Radius[i] : 0.0f;
            const float rk = k < int(bv.Radius.size()) ? bv.Radius[k] : 0.0f;
            lst << "   Cation (Eff. radius): " << sp(i) << "(" << fmt_F(ri, 6, 3) << ")   "
                << "   Anion  (Eff. radius): " << sp(k) << "(" << fmt_F(rk, 6, 3) << ")\n\n";
        }
    return true;
}

void Run_Bv_Maps(const BV::Bv_Conf_Type& bv, const TSML_Symmetry::SpaceGroup_Type& group,
                 const TSML_Crystal_Metrics::Cell_Type& cell, const std::string& code, const Run_Instructions& in,
                 std::ostream& lst, std::ostream& screen) {
    const auto& n = in.Ngrid;
    // A long map says on the screen, every few seconds, how far it has come.
    const auto started = std::chrono::steady_clock::now();
    auto shown = started;
    const BV::Map_Progress progress = [&](int done, int planes) {
        const auto now = std::chrono::steady_clock::now();
        if (now - shown < std::chrono::seconds(5) || done == planes) return;
        shown = now;
        screen << "    map: " << done << " of " << planes << " planes, "
               << std::chrono::duration_cast<std::chrono::seconds>(now - started).count() << " s" << std::endl;
    };
    const float volume = cell.Volume;
    auto volume_lines = [&](float avail) {
        lst << " => Available volume for ion mobility in the unit cell:" << fmt_F(avail, 10, 4) << " angstroms^3\n";
        lst << " => Volume  fraction for ion mobility in the unit cell:"
            << fmt_F(volume > 0 ? 100.0f * avail / volume : 0.0f, 10, 2) << " %\n";
    };
    if (in.Bvs_Map) {
        lst << "\n    ----------------------------------------------------------\n"
            << "       Calculation of Bond-Valence Map with softBVS parameters\n"
            << "    ----------------------------------------------------------\n\n";
        lst << "\n => Global distance cutoff:" << fmt_F(in.Drmax, 10, 4) << " angstroms\n";
        if (in.Delta > 0.001f) {
            float avail = 0.0f;
            BV::Calc_Bvs_Map(bv, group, cell, code, n[0], n[1], n[2], in.Ion_Species, in.Drmax, in.Delta, &avail,
                             progress);
            lst << " => Delta (Output for valence +/- delta):" << fmt_F(in.Delta, 10, 4) << " valence units\n";
            volume_lines(avail);
        } else {
            BV::Calc_Bvs_Map(bv, group, cell, code, n[0], n[1], n[2], in.Ion_Species, in.Drmax, std::nullopt, nullptr,
                             progress);
        }
        return;
    }
    screen << "\n => Calculation of Bond-Valence Energy Landscape Map (it can take some minutes) ....\n";
    lst << "\n => Global distance cutoff:" << fmt_F(in.Drmax, 10, 4) << " angstroms\n";
    const std::optional<bool> text_map = in.Outmap ? std::optional<bool>(in.Mist) : std::nullopt;
    if (!(in.Delta > 0.01f)) {
        BV::Calc_Bvel_Map(bv, group, cell, code, n[0], n[1], n[2], in.Ion_Species, in.Drmax, nullptr, text_map, nullptr,
                          progress);
        if (in.Percolation) lst << " => PERCOLATION ignored: Delta <= 0.01\n";
        return;
    }
    BV::Bvel_Window w;
    w.Delta = in.Delta;
    std::vector<float> energy;
    BV::Calc_Bvel_Map(bv, group, cell, code, n[0], n[1], n[2], in.Ion_Species, in.Drmax, &w, text_map,
                      in.Percolation ? &energy : nullptr, progress);
    lst << "\n => Value of Delta (for volume calculation) :" << fmt_F(in.Delta, 10, 4) << " eV\n";
    volume_lines(w.Volume);
    lst << " => Minimum Energy (in eV):" << fmt_F(w.Emin, 10, 4) << '\n';
    lst << " => Number of pixels with Emin < Energy < Emin+Delta: " << fmt_I(w.Npix, 8) << '\n';
    if (!in.Percolation || BV::Err_Bond_Valence.Err_Flag ||
        energy.size() != std::size_t(n[0]) * std::size_t(n[1]) * std::size_t(n[2]))
        return;
    for (auto& e : energy) e -= w.Emin;
    const TSML_Density_Maps::Map_View<const float> map(energy.data(), n[0], n[1], n[2]);
    std::array<float, 3> perc{-1.0f, -1.0f, -1.0f};
    screen << "\n => Computing a first rough estimation of percolation energies (it can take some minutes) ....\n";
    lst << "\n => Computing a first rough estimation of percolation energies ....\n";
    lst << "    Maximum energy above the ground state for estimation of percolation:" << fmt_F(in.Emax_Percol, 6, 2)
        << " eV\n";
    static const char letter[3] = {'a', 'b', 'c'};
    auto status = PERCOL_ANALYSIS(map, 0.0f, 0.0f, in.Emax_Percol, 0.5f, perc);
    // Axes the search could not finish are not determined, never "No".
    std::array<bool, 3> undetermined{false, false, false};
    if (status.Truncated) {
        lst << " => Percolation search stopped: " << status.Message << '\n';
        for (int a = 0; a < 3; ++a) undetermined[a] = !(perc[a] > 0.0f);
    }
    for (int a = 0; a < 3; ++a) {
        lst << "    Percolation along " << letter[a];
        if (perc[a] > 0.0f)
            lst << ": Yes, Percolation energy: " << fmt_F(perc[a], 6, 2) << " eV\n";
        else
            lst << (undetermined[a] ? ": not determined\n" : ": No\n");
    }
    if (status.Truncated) return;
    lst << "\n => Refining energies....\n";
    std::array<float, 3> refined{0.0f, 0.0f, 0.0f};
    for (int a = 0; a < 3; ++a) {
        if (!(perc[a] > 0.0f)) continue;
        lst << "    " << letter[a] << "-axis\n";
        float e = perc[a];
        bool stopped = false;
        for (int pass = 0; pass < 2 && !stopped; ++pass) {
            const float low = e - (pass == 0 ? 0.5f : 0.1f), high = e + 0.01f, step = pass == 0 ? 0.1f : 0.01f;
            lst << "      Searching percolation between " << fmt_F(low, 5, 2) << " and " << fmt_F(high, 5, 2)
                << " eV\n";
            refined[a] = -1.0f;
            status = PERCOL_ANALYSIS(map, 0.0f, low, high, step, refined, a + 1);
            const bool found = refined[a] >= 0.0f;
            if (found) e = refined[a];
            if (status.Truncated) {
                lst << " => Percolation search stopped: " << status.Message << '\n';
                stopped = true;
            }
            lst << "        Percolation energy above Emin: " << fmt_F(e, 6, 2) << " eV";
            if (!found) lst << " (not refined)";
            if (pass == 1) lst << ",   Isosurface for VESTA: " << fmt_F(e + w.Emin, 6, 2) << " eV\n";
            else lst << '\n';
        }
        if (stopped) break;
        lst << '\n';
    }
}

int Run_Kovalent(const std::vector<std::string>& args, std::istream& in, std::ostream& screen) {
    return Run_Kovalent(args, in, screen, screen);
}

int Run_Kovalent(const std::vector<std::string>& args, std::istream& in, std::ostream& screen, std::ostream& errors) {
    TSML_Maths::Set_Tolerance(0.001f);
    std::string code;
    if (!args.empty()) code = args[0];
    banner(screen);
    if (args.empty()) {
        screen << " => Code of the file xx.tsl(cif) (give xx): " << std::endl;
        Tessera::read_answer_line(in, code); // /dev/zero in place of the keyboard answers nothing
        if (code.size() > 256) code.resize(256);
    }
    code = rtrim(code);
    if (trim(code).empty()) return 0;
    // The job keeps every dot but its own extension's; a name given with ".cif" reads the CIF.
    const bool cif_named = TSML_Text_Tools::Lower_Case(TSML_Text_Tools::Extension_Of_Path(code)) == ".cif";
    code = TSML_Text_Tools::Job_Name_Of(code, {".tsl", ".cif"});

    namespace SF = TSML_Structure_Files;
    SF::Cell_Type cell;
    SF::SpaceGroup_Type group;
    SF::Atom_List_Type atoms;
    SF::File_Lines_Type lines;
    bool cif = false;
    std::error_code ec;
    std::clock_t start = 0;
    if (!cif_named && std::filesystem::exists(code + ".tsl", ec)) {
        start = std::clock();
        SF::Read_Structure_File(code + ".tsl", cell, group, atoms, "TSL", std::nullopt, nullptr, &lines);
    } else if (std::filesystem::exists(code + ".cif", ec)) {
        start = std::clock();
        cif = true;
        SF::Read_Structure_File(code + ".cif", cell, group, atoms, "CIF", std::nullopt, nullptr, &lines);
    } else {
        errors << " File: " << code << ".tsl (or .cif) doesn't exist!" << std::endl;
        return 1;
    }
    // From here a stop in error writes its message into the listing as well; the listing is put in place
    // at the end with the run's other files.
    Listing listing;
    listing.path = code + ".bvs";
    std::ostream& lst = listing.text;
    banner(lst);
    lst << " \n\n";
    auto stop = [&](const std::string& message) {
        write_both(lst, errors, message);
        return error_end(errors, &listing);
    };
    if (SF::Err_Structfile.Err_Flag) {
        std::string m = trim(SF::Structfile_Error_With_Place());
        if (m.rfind("=>", 0) == 0) m = trim(m.substr(2));
        return stop(" => ERROR: " + m);
    }
    // An occupancy beyond the site's share (5.0 on a site of 6 in 36: a chemical occupancy of 30) is no
    // structure: every sum around it would be multiplied. A little room is left for shares written short.
    for (int j = 0; j < TSML_Atoms::Atom_Count(atoms); ++j) {
        const auto& a = atoms.Atoms[std::size_t(j)];
        const float M = float(std::max(group.Multiplicity, 1)), share = float(std::max(a.Mult, 1)) / M;
        const float chemical = a.Occ / share;
        if (!(chemical > 1.01f)) continue; // NaN: the check below
        const std::string file = code + (cif ? ".cif" : ".tsl");
        std::string where = file;
        if (const std::size_t l = Tessera::first_line_naming(lines.Lines, a.Label.trimmed()))
            where += ", line " + std::to_string(l);
        return stop(" => ERROR: the occupancy of " + a.Label.trimmed() + " (" + where +
                    ") is more than its site holds: a chemical occupancy of " +
                    Tessera::trim_both(Tessera::fmt_G(chemical, 14, 6)) + " on a site of " + std::to_string(a.Mult) +
                    " positions in " + std::to_string(int(M)));
    }
    // A NaN or infinite number (a cell value, a coordinate, an occupancy) would drop the atom from every
    // sum without a word: it is refused with the file and, where the file spells it, the line.
    {
        std::string what;
        for (int c = 0; c < 3 && what.empty(); ++c)
            if (!std::isfinite(cell.Lengths[std::size_t(c)]) || !std::isfinite(cell.Angles[std::size_t(c)]))
                what = "the cell";
        for (int j = 0; j < TSML_Atoms::Atom_Count(atoms) && what.empty(); ++j) {
            const auto& a = atoms.Atoms[std::size_t(j)];
            bool ok = std::isfinite(a.Occ) && std::isfinite(a.Biso);
            for (float x : a.X) ok = ok && std::isfinite(x);
            if (!ok) what = "the atom " + a.Label.trimmed();
        }
        // A reader may take the word NaN for 0: the words of the file are looked at too (not the title's).
        std::size_t line = 0;
        std::string word;
        for (std::size_t k = 0; k < lines.Lines.size() && line == 0; ++k) {
            const std::string l = TSML_Text_Tools::Lower_Case(Tessera::trim(lines.Lines[k]));
            if (l.rfind("titl", 0) != 0 && l.rfind("_chemical_name", 0) != 0) {
                word = std::string(Tessera::first_non_finite_word(Tessera::trim(lines.Lines[k])));
                if (!word.empty()) line = k + 1;
            }
        }
        const std::string file = code + (cif ? ".cif" : ".tsl");
        if (line != 0)
            return stop(" => ERROR: \"" + word + "\" is not a finite number (file " + file + ", line " +
                        std::to_string(line) + "): " + Tessera::trim(lines.Lines[line - 1]));
        if (!what.empty())
            return stop(" => ERROR: a number of " + what + " in " + file + " is not finite (NaN or infinite)");
    }
    // A CIF's charges (type symbols Mg2+ or Mg+2, an _atom_type loop's oxidation numbers), which the
    // structure reader leaves out; some atoms with a charge and others without is a file to mend.
    const char* const charge_ways =
        "give every site's charge by its type symbol (_atom_site_type_symbol Mg2+, O2-) or by the oxidation "
        "numbers of an _atom_type loop (_atom_type_symbol, _atom_type_oxidation_number); or give the species "
        "(Mg+2, O-2) in the TSL file written from it (TSL_file.tsl, renamed <code>.tsl)";
    if (cif) {
        const Cif_Charges q = Set_Cif_Charges(lines.Lines, atoms);
        if (!q.error.empty()) return stop(" => ERROR in " + code + ".cif: " + q.error);
        if (q.given > 0 && !q.missing.empty()) {
            std::string names;
            for (const auto& m : q.missing) names += (names.empty() ? "" : ", ") + m;
            return stop(" => ERROR in " + code + ".cif: no ionic charge for " + names + ": " + charge_ways);
        }
    }
    // Every file from here on is staged and put in place with the others at the end.
    Tessera::begin_job_results(code);
    // A run left by an exception drops its staged files (after a commit there are none left to drop).
    const Tessera::Result_Set_Scope drop_staged;
    Run_Instructions instr;

    if (cif) {
        lst << " => Data obtained from CIF file: " << code << ".cif\n\n";
        std::ostringstream tsl;
        tsl << "Title  TSL-file generated from CIF file: " << code << ".cif\n";
        SF::Write_TSL(tsl, cell, group, atoms);
        // whole, through the checked writer: a failed write leaves an older TSL_file.tsl as it was
        if (std::string why; !Tessera::write_whole_file("TSL_file.tsl", tsl.str(), why, false)) {
            errors << " => ERROR: " << Tessera::output_error_message("TSL_file.tsl", why) << '\n';
            return error_end(errors, &listing);
        }
        screen << " => A TSL-file has been generated from CIF -> TSL_file.tsl\n"
               << "    This file may be used to add instructions for KOVALENT\n";
    } else {
        lst << " => Content of the input file: \n\n";
        for (const auto& l : lines.Lines) lst << "          " << l << '\n';
    }
    lst << " \n\n";
    TSML_Crystal_Metrics::Write_Metric_Info(cell, lst);
    TSML_Symmetry::Write_SpaceGroup_Info(group, lst, true);
    TSML_Atoms::Write_Atoms_Info(atoms, lst);
    warn_coinciding_atoms(cell, group, atoms, lst, screen);

    bool charges = true;
    for (const auto& a : atoms.Atoms)
        if (std::fabs(a.Charge) <= 0.001f) {
            charges = false;
            break;
        }
    if (charges) {
        float pos = 0.0f, neg = 0.0f;
        for (const auto& a : atoms.Atoms)
            (a.Charge > 0.0f ? pos : neg) += a.Charge * a.Occ;
        lst << "\n => Weighted positive charge of the asymmetric unit: " << fmt_F(pos, 10, 4) << '\n';
        lst << " => Weighted negative charge of the asymmetric unit: " << fmt_F(neg, 10, 4) << '\n';
        const float q = pos + neg;
        if (std::fabs(q) > 0.1f)
            lst << " => WARNING!! Electro-neutrality is not satisfied (q > 0.1), total charge: " << fmt_F(q, 10, 4)
                << '\n';
        else
            lst << " => Electro-neutrality satisfied (q <= 0.1), total charge: " << fmt_F(q, 10, 4) << '\n';
    }

    instr.Tol = 30.0f;
    if (cif)
        instr.Distance_Out = true;
    else
        Read_Instructions(lines, instr);
    Apply_Map_Rules(instr);
    const bool map_asked = instr.Bvs_Map || instr.Bvel_Map;
    if (instr.Map_Grid_Invalid) {
        write_both(lst, errors, " => Map grid too large or invalid: " + instr.Invalid_Map_Line);
        return error_end(errors, &listing);
    }
    if (instr.Refused_Line_Number != 0) {
        write_both(lst, errors,
                   " => ERROR: " + instr.Refused_Reason + " (file " + code + ".tsl, line " +
                       std::to_string(instr.Refused_Line_Number) + "): " + instr.Refused_Line);
        return error_end(errors, &listing);
    }
    if (const std::string why = listing_too_long(instr, atoms, cell.Volume); !why.empty()) {
        const std::string file = code + (cif ? ".cif" : ".tsl");
        return stop(" => ERROR: " + why +
                    (instr.Dmax_Line != 0 ? " (file " + file + ", line " + std::to_string(instr.Dmax_Line) + "): " + instr.Dmax_Text
                                          : " (file " + file + ")"));
    }
    if (!cif) {
        // The title names the data block, which cannot hold blanks.
        std::string block = trim(instr.Title);
        for (auto& ch : block)
            if (ch == ' ' || ch == '\t') ch = '_';
        SF::Write_Cif_Template(code + "_gen.cif", 2, block.empty() ? code : block, cell, group, atoms);
        if (SF::Err_Structfile.Err_Flag) {
            write_both(lst, errors, SF::Err_Structfile.message());
            return error_end(errors, &listing);
        }
    }

    if (!distances_and_restraints(instr, cell, group, atoms, code, lst, screen, errors)) return error_end(errors, &listing);
    if (instr.Vdist_Out) Bond_Distributions(atoms, instr.Dmax, lst);

    BV::Bv_Conf_Type bv;
    bool map_written = false;
    std::string summary;
    BV::Reset_Bond_Valence_Error();
    if (charges || instr.Vdist_Out || map_asked) {
        const int na = atoms.N_Atoms;
        BV::Allocate_Bv_Conf(map_asked ? na + 1 : na, bv);
        for (int i = 0; i < na; ++i) bv.Atom[i] = atoms.Atoms[i];
        if (map_asked) {
            auto& t = bv.Atom[na];
            t.Label = instr.Ion_Species;
            t.Chem_Symbol = instr.Ion_Symbol;
            t.Sfac_Symbol = instr.Ion_Species;
            t.Charge = instr.Ion_Charge;
            // A full general position: the ion takes no part in the sums but needs a site to be a species.
            t.Occ = 1.0f;
            t.Mult = group.Multiplicity;
        }
        BV::Bv_Species_Options opt;
        opt.Gen_Multiplicity = group.Multiplicity;
        opt.Tolerance = instr.Tol;
        if (instr.Bvel_Map) {
            opt.Radius_Option = true;
            opt.Table_Option = instr.Soft_Bvs;
        }
        BV::Set_Bv_Species(bv, opt);
        if (BV::Err_Bond_Valence.Err_Flag) return bond_valence_stop("    Species on list: ", errors, listing);
        if (instr.Vdist_Out) Polyhedra_Distortion(bv, group, cell, lst, TSML_Geometry::Coord_Table, &screen);
    }
    if (charges) {
        bool ok = true;
        if (instr.Bvel_Map) {
            ok = Set_Bvel_Table(bv, instr, lst);
        } else {
            BV::Reset_Bond_Valence_Error();
            if (instr.User_Bvpar)
                BV::Set_Bv_Table(bv, instr.N_Bvpar(), instr.Bvpar_Lines, instr.Soft_Bvs);
            else
                BV::Set_Bv_Table(bv, std::nullopt, {}, instr.Soft_Bvs);
            ok = !BV::Err_Bond_Valence.Err_Flag;
        }
        if (!ok) return bond_valence_stop("    Setting Table: ", errors, listing);
        if (map_asked) {
            Run_Bv_Maps(bv, group, cell, code, instr, lst, screen);
            map_written = written_by_this_run(code + (instr.Bvs_Map ? "_bvs.pgrid" : "_bvel.pgrid"));
        } else {
            BV::Calc_BVS(bv, lst, std::nullopt, {}, code, &summary);
        }
    } else {
        lst << "\n => Bond-Valence calculations imposible: ionic charges must be provided!\n";
        if (cif) {
            const std::string how = std::string("    No charge in ") + code + ".cif: " + charge_ways;
            write_both(lst, screen, how);
        }
    }
    // A summary or map that could not be written, or a map that was not computed, fails the run.
    if (BV::Err_Bond_Valence.Err_Flag) {
        const std::string m = " => ERROR: " + Tessera::trim(BV::Err_Bond_Valence.Err_Text.str());
        lst << '\n' << m << '\n';
        errors << '\n' << m << '\n';
        return error_end(errors, &listing);
    }

    if (!cif && charges && !map_asked) screen << summary;
    // The end's lines go to the screen once every file of the run is in place.
    std::ostringstream end_screen;
    end_screen << "\n => Normal End of: PROGRAM KOVALENT \n";
    end_screen << " => Global results in File: " << code << ".bvs\n";
    if (charges) {
        if (instr.Bvs_Map) {
            write_both(end_screen, lst, " => Bond Valence Map in File: " + code + ".map");
        } else if (instr.Bvel_Map) {
            if (instr.Outmap) write_both(end_screen, lst, " => Bond Valence Energy Landscape in File: " + code + ".map");
            write_both(end_screen, lst, " => Bond Valence Energy Landscape in File: " + code + "_bvel.pgrid");
        } else {
            write_both(end_screen, lst, " => Summary of BVS in File: " + code + "_sum.bvs");
        }
    }
    if (map_asked) {
        if (!map_written) {
            write_both(end_screen, lst, " => No map computed: VESTA file not written");
        } else if (Write_Vesta_File(code, instr)) {
            write_both(end_screen, lst, " => VESTA File: " + code + "_str.vesta");
        } else {
            write_both(errors, lst, " => ERROR:" + Err_Kovalent.message());
            return error_end(errors, &listing);
        }
    }
    const double cpu = double(std::clock() - start) / CLOCKS_PER_SEC;
    lst << "\n => Normal End of: PROGRAM KOVALENT \n";
    write_both(end_screen, lst, " => CPU-time: " + fmt_F(cpu, 8, 4) + " seconds");
    BV::Free_Bv_Conf(bv);
    Tessera::flush_all_units();
    if (!commit_run(errors, listing)) return 1;
    screen << end_screen.str();
    return 0;
}

} // namespace kovalent

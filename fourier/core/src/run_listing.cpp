// Banner, listing sections, the end of the run log and the closing steps of a run.
#include "fourier/run_listing.hpp"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <cstdlib>
#include <unistd.h>

#include "atoms/atom_expansion.hpp"
#include "atoms/atoms_listing.hpp"
#include "atoms/distance_listing.hpp"
#include "atoms/geometry_state.hpp"
#include "cell/cell_listing.hpp"
#include "fourier/density_synthesis.hpp"
#include "fourier/peak_search.hpp"
#include "fourier_text.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "symmetry/spacegroup_listing.hpp"

namespace Fourier {

using Tessera::fmt_F;
using Tessera::fmt_I;

namespace {

// This line frames the banner and the end of the log. The framed lines in between must come to its
// width, so their variable parts go through pad.
const std::string Star_Line = " !***************************************************************************!";

// Gives exactly n characters, cutting or filling with blanks on the right: with n = 5, "abc"
// becomes "abc  " and "abcdef" becomes "abcde". The frames of the banner and of the run's end rely
// on this width.
std::string pad(std::string_view s, std::size_t n) {
    std::string t(s.substr(0, std::min(s.size(), n)));
    t.resize(n, ' ');
    return t;
}

// "Date: dd/mm/yyyy" from column 1 and "Time: hh:mm:ss" from column 50 of a 63-character field.
std::string date_time_field() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    // The reentrant call fills the local tm instead of the C library's shared buffer.
    localtime_r(&now, &tm);
    char d[64], t[64];
    // tm_mon counts from 0 and tm_year from 1900, hence the two additions.
    std::snprintf(d, sizeof d, "Date: %02d/%02d/%04d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
    std::snprintf(t, sizeof t, "Time: %02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    // The date takes 16 characters and is filled to 49, so the time starts in column 50; its 14
    // characters bring the field to 63.
    return pad(pad(d, 49) + t, 63);
}

// The heading takes its title from Short_Title, which Write_Fourier_Listing must therefore set
// before its first section.
void section(const Fourier_State& st, std::ostream& out, std::string_view title) {
    out << " !----\n"
        << " !----  FOURIER  PROGRAM " << pad(st.Version_Text, 32) << "\n"
        << title << "\n"
        << " !----  " << Tessera::trim(st.Short_Title) << "\n"
        << " !----\n"
        << " \n";
}

// A blank name counts as absent without asking the disk. The error_code overload turns a failed
// query into false instead of an exception that would end the listing.
bool file_exists(const std::string& name) {
    std::error_code ec;
    const std::string t = Tessera::trim(name);
    return !t.empty() && std::filesystem::exists(t, ec);
}

// The distance listing of the library writes on a unit: it goes to a scratch file on a free unit, in a
// private folder of its own (mkdtemp: no other user can put a link in its place), and is copied into the
// listing.
void distance_listing(const Fourier_State& st, std::ostream& out, const Atom_List_Type& list) {
    // Units are tried from 60 upwards until one is not connected, so that no unit in use is taken
    // over.
    int unit = 60;
    while (Tessera::unit_connected(unit)) ++unit;
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    std::string folder = ((ec ? std::filesystem::path("/tmp") : base) / "fourier_dist_XXXXXX").string();
    // mkdtemp writes the name it chose over the six X's in place, so from here on folder holds the
    // real path. If it fails, the listing goes on without the distances.
    if (!::mkdtemp(folder.data())) return;
    // Declared as soon as the folder exists, so that each way out of the function removes it, a
    // failed open_unit included. The error_code keeps the destructor from throwing.
    struct Remove_Folder {
        std::string path;
        ~Remove_Folder() {
            std::error_code e;
            std::filesystem::remove_all(path, e);
        }
    } remove_folder{folder};
    const auto tmp = std::filesystem::path(folder) / "distances.txt";
    if (Tessera::open_unit(unit, tmp.string(), Tessera::Unit_Action::Stream) != 0) return;
    TSML_Geometry::Write_Distances_Angles(st.Dist_Max, st.Angle_Dist, st.Cell, st.SpaceGroup, list, unit);
    // Closed before the file is read back, so that what the library wrote has reached it.
    Tessera::close_unit(unit);
    std::ifstream in(tmp);
    out << in.rdbuf();
    // Inserting a stream buffer that yields no characters sets failbit on out. Without the reset,
    // an empty scratch file would silence the rest of the listing.
    out.clear();
    in.close();
    // Looked at after the copy, so the distances written before an error stay in the listing and
    // the message follows them.
    if (TSML_Geometry::Err_Geometry.Err_Flag) {
        out << "\n"
            << pad(TSML_Geometry::Err_Geometry.Err_Text.str(), 150) << "\n"
            << " WARNING: Further distance calculations suppressed! \n";
    }
}

} // namespace

// Each framed line comes to 78 characters: 41 of heading, 32 of version and 5 of frame, or 8 + 63
// + 7 for the others.
void Write_Banner(const Fourier_State& st, std::ostream& out) {
    out << Star_Line << "\n"
        << " !****  FOURIER MAPS CALCULATION PROGRAM " << pad(st.Version_Text, 32) << "****!\n"
        << " !****  " << std::string(63, ' ') << "  ****!\n"
        << " !****  " << date_time_field() << "  ****!\n"
        << Star_Line << "\n"
        << " \n";
}

// Runs after the synthesis and the peak search, whose results it prints. The state is not const
// because Short_Title is set here, for the section headings and later for Write_Run_End.
void Write_Fourier_Listing(Fourier_State& st, std::ostream& out) {
    const std::string title = Tessera::trim(st.Title);
    // A title of 80 characters becomes its first 72 and "...", 75 in all; Write_Run_End cuts it
    // again to the 63 of its frame.
    st.Short_Title = title.size() > 72 ? title.substr(0, 72) + "..." : title;
    const std::string c8(7, ' ');

    section(st, out, " !----     Files Information");
    if (file_exists(st.Input_File)) out << c8 << "  Input Data:  " << Tessera::trim(st.Input_File) << "\n";
    // When the listing goes to the state's own stream, the output file is the one being written
    // and is named without asking the disk.
    if (st.Listing == &st.Listing_Stream || file_exists(st.Output_File)) out << c8 << " Output Data:  " << Tessera::trim(st.Output_File) << "\n";
    if (file_exists(st.Refl_File)) out << c8 << " HKL- F Data:  " << Tessera::trim(st.Refl_File) << "\n";
    if (file_exists(st.Atoms_File)) out << c8 << "   Atom Data:  " << Tessera::trim(st.Atoms_File) << "\n";
    if (st.Bin_Given == 1) out << c8 << " Binary Data:  " << Tessera::trim(st.Bin_File) << "\n";
    if (st.Scan_Given == 1) out << c8 << "  Peaks Data:  " << Tessera::trim(st.Peaks_File) << "\n";
    out << " \n";

    section(st, out, " !----     Cell parameters Information");
    TSML_Crystal_Metrics::Write_Metric_Info(st.Cell, out);
    out << " \n";

    section(st, out, " !----     Space Group Information");
    TSML_Symmetry::Write_SpaceGroup_Info(st.SpaceGroup, out);
    out << " \n";

    section(st, out, " !----     FFT Information");
    const auto& g = st.Grid;
    // The step is a fraction of the cell edge: a grid of 64 gives 0.015625, printed as 0.016. A
    // grid not set gives 0 instead of a division by zero.
    auto step = [](int n) { return n > 0 ? 1.0 / n : 0.0; };
    out << c8 << "Type: " << Synthesis_Name(st.Synthesis_Type) << "\n"
        << " \n"
        << c8 << "Grid Dimensions:    Nx = " << fmt_I(g[0], 4) << "   Dx = " << fmt_F(float(step(g[0])), 6, 3) << "\n"
        << std::string(27, ' ') << "Ny = " << fmt_I(g[1], 4) << "   Dy = " << fmt_F(float(step(g[1])), 6, 3) << "\n"
        << std::string(27, ' ') << "Nz = " << fmt_I(g[2], 4) << "   Dz = " << fmt_F(float(step(g[2])), 6, 3) << "\n"
        << " \n"
        << c8 << "Reflections used: " << fmt_I(st.Refl_Used, 8) << "\n";
    if (st.Refl_Excluded > 0)
        out << c8 << "Reflections left out (marked Excl by the refinement): " << fmt_I(st.Refl_Excluded, 8) << "\n";
    out << " \n";
    const char* axis = "HKL";
    // These are the limits of the reflections as listed in the file, not the symmetry-expanded
    // H_Abs_Max from which the grid is sized.
    for (int a = 0; a < 3; ++a)
        out << std::string(27, ' ') << axis[a] << " max = " << fmt_I(st.H_Max[a], 4) << "     " << axis[a]
            << " min = " << fmt_I(st.H_Min[a], 4) << "     \n";
    out << " \n"
        << c8 << "F000 = " << fmt_F(st.F000_Value, 10, 3) << std::string(13, ' ') << "Scale = " << fmt_F(st.Scale, 10, 3)
        << "\n"
        << " \n"
        << c8 << "Density Max: " << fmt_F(st.Rho_Max, 12, 3) << "     Density Min: " << fmt_F(st.Rho_Min, 12, 3) << "\n"
        << c8 << "Average Den: " << fmt_F(st.Rho_Mean, 12, 3) << "       Sigma Den: " << fmt_F(st.Rho_Sigma, 12, 3)
        << "\n"
        << " \n";

    const int natoms = TSML_Atoms::Atom_Count(st.Atoms);
    if (natoms > 0) {
        section(st, out, " !----     Atoms Information");
        TSML_Atoms::Write_Atoms_Info(st.Atoms, out, 0);
        out << " \n";
    }
    if (st.Num_Peaks_Found > 0) {
        section(st, out, " !----     Scan Peaks Information");
        // The same writer makes the peaks file, so the two lists agree line for line.
        Write_Peak_List(st, out);
        out << " \n";
    }
    // List_Mode adds up two choices: 1 lists the atoms of the cell, 2 the distances, 3 both.
    if ((st.List_Mode == 1 || st.List_Mode == 3) && natoms > 0) {
        section(st, out, " !----     Atoms List in the Unit Cell");
        Atom_List_Type cell_list;
        TSML_Atoms::Expand_Atom_List_P1(st.SpaceGroup, st.Atoms, cell_list, true);
        TSML_Atoms::Write_Atoms_Info(cell_list, out, 0);
        out << " \n";
    }
    if (st.Sflist_Data) {
        section(st, out, " !----     Structure factors list in the reflections file");
        out << "  LIST OF HKL AND STRUCTURE FACTORS READ FROM " << Tessera::trim(st.Refl_File) << "\n"
            << "  ===================================================================== \n"
            << "        H   K   L     Obs-SFactor   Calc-SFactor      Phase     sinTheta/Lambda\n";
        // Refl holds the reflections kept by Read_Reflections, so those marked as excluded do not
        // appear here.
        for (const auto& r : st.Refl)
            out << "     " << fmt_I(r.H, 4) << fmt_I(r.K, 4) << fmt_I(r.L, 4) << "   " << fmt_F(r.Fo, 14, 5)
                << fmt_F(r.Fc, 14, 5) << fmt_F(r.Phase, 14, 3) << fmt_F(r.S, 16, 5) << "\n";
        out << "\n\n\n";
    }
    if (st.List_Mode == 2 || st.List_Mode == 3) {
        section(st, out, " !----     List of Distance/Angles (Atoms - Peaks)");
        Atom_List_Type peaks_list;
        Peak_Atom_List(st, peaks_list);
        out << " \n"
            << "   In the following list <Chem> corresponds to the number of the peak that \n"
            << "   is close to a given atom, or to ** when no atom is close to the found peak\n";
        TSML_Atoms::Write_Atoms_Info(peaks_list, out, 0);
        out << " \n";
        distance_listing(st, out, peaks_list);
        out << " \n";
    }
    out.flush();
}

// Expects Cpu_Start and Cpu_End to be set by the caller. A failed run gets a banner of its own
// first.
void Write_Run_End(Fourier_State& st, std::ostream& out) {
    if (st.Run_Failed) Write_Banner(st, out);
    out << " \n"
        << std::string(7, ' ') << "Cpu Time: " << fmt_F(st.Cpu_End - st.Cpu_Start, 8, 2) << " secs\n"
        << " \n"
        << std::string(7, ' ') << (st.Run_Failed ? "Fourier Program finished in Error" : "Fourier Program finished OK")
        << "\n"
        << " \n"
        << Star_Line << "\n"
        << " !****  " << pad(st.Short_Title, 63) << "  ****!\n"
        << " !****  " << date_time_field() << "  ****!\n"
        << " !****  " << std::string(63, ' ') << "  ****!\n"
        << Star_Line << "\n";
    out.flush();
}

// clear alone keeps the capacity; shrink_to_fit asks for the memory back. The counts of peaks and
// holes stay as they were, which Write_Peak_List stands because it also stops at the end of the
// entries.
void Release_Map_Arrays(Fourier_State& st) {
    st.RHO.clear();
    st.RHO.shrink_to_fit();
    st.PEAKS.clear();
    st.PEAKS.shrink_to_fit();
    st.HOLES.clear();
    st.HOLES.shrink_to_fit();
}

// The pointers are cleared along with the streams they may point to, so later code sees a null
// input and not a closed one. Listing_Stream is not closed here; only the pointer to the listing
// is dropped.
void Close_Fourier_Units(Fourier_State& st) {
    st.Command_Stream.close();
    st.Refl_Stream.close();
    st.Atoms_Stream.close();
    st.Command_In = st.Refl_In = st.Atoms_In = nullptr;
    st.Listing = nullptr;
}

} // namespace Fourier

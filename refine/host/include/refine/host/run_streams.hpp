// The run's files by name: the unit numbers the engine's files are connected on, and the named streams
// that the run driver, the final output and the sequential modes pass around in place of the numbers.
#pragma once

#include <string_view>

#include "math/units.hpp"

namespace refine {

// Unit numbers of the run's files (units of Tessera's unit registry).
namespace Run_Unit {
inline constexpr int Control = 1, Rpa = 2, Sym = 3, Data = 4, Listing = 7, Summary = 8, Fourier = 9;
inline constexpr int Hkl_Out = 10, Save = 11, Background = 12, Resolution = 13, Sim = 14, Hkl_In = 15;
inline constexpr int Phase_Hkl = 16, Profile = 17, Schakal = 18, New_Pcr = 19, Shelx = 21, Atoms = 22;
inline constexpr int Subcell = 23, Num_Profile = 24, Correction = 25, Cluster_Int = 26, Micro = 29;
inline constexpr int Magdom = 30, Spf = 31, Edma = 32, Last_Dir = 33, Seq_Log = 34, Seq_Summary = 35;
inline constexpr int Temperature = 53;
inline constexpr int Stop_Request = 66, Pcr_Scan = 73, Dim_File = 89, Add_Background = 99;
} // namespace Run_Unit

// One of the run's files by name: a handle to the registry unit the file is connected on, never a copy
// of the file. The Fortran-format writers inside the listings reach the same file through its unit.
class Run_Stream {
  public:
    constexpr explicit Run_Stream(int unit) : unit_(unit) {}
    constexpr int unit() const { return unit_; }
    bool is_open() const;
    // The stream connected to the file at path: 0, or > 0 when it is open already or the file cannot
    // be opened (Open_Run_File opens the run's files by option code instead).
    int open(std::string_view path, Tessera::Unit_Action action) const;
    // One record and its line end: 0, or 1 when the stream is not open for writing or the write fails.
    int write(std::string_view record) const;
    void flush() const;
    // Closing a stream that is not open is no error; 1 when a write, the last flush or the close
    // failed (the file is cut short), else 0.
    int close() const;

  private:
    int unit_;
};

// The run's files at the engine's edges (run driver, final output, sequential mode), by name. Open_Run_File
// connects most of them by their option codes (in brackets); the run driver and the modes close them.
struct Run_Streams {
    Run_Stream pcr{Run_Unit::Control};         // the control file read (1, -1)
    Run_Stream rpa{Run_Unit::Rpa};             // the tag file, Rpa > 0 (4)
    Run_Stream out{Run_Unit::Listing};         // the listing (2)
    Run_Stream sum{Run_Unit::Summary};         // the short listing (2)
    Run_Stream fou{Run_Unit::Fourier};         // the Fourier file of a pattern (7)
    Run_Stream hkl{Run_Unit::Hkl_Out};         // the reflections of a pattern (8)
    Run_Stream sav{Run_Unit::Save};            // the saved results, Rpa 2 (9)
    Run_Stream phase_hkl{Run_Unit::Phase_Hkl}; // the reflections of a phase (10)
    Run_Stream prf{Run_Unit::Profile};         // the profile file (11)
    Run_Stream bac{Run_Unit::Background};      // the background file (12, -12)
    Run_Stream sim{Run_Unit::Sim};             // a simulated pattern (14)
    Run_Stream mic{Run_Unit::Micro};           // the microstructure file of a phase (24)
    Run_Stream magdom{Run_Unit::Magdom};       // the magnetic-domain file, one per run
    Run_Stream seq{Run_Unit::Seq_Summary};     // the series' summary (opened by the final output)
    Run_Stream log{Run_Unit::Seq_Log};         // the series log or the run's log (opened by the programs)
};

} // namespace refine

// The three data files an input file names: observed reflections (HKLFIL), intensities at reciprocal
// positions (REFFIL) and diffractometer angles (ANGFIL). Each step works on the lines of its file, read
// whole; lines may hold any number of numbers, of which the first six are used.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "orbika/file_access.hpp"
#include "orbika/records.hpp"

namespace Orbika {

// Room for every number a line can hold (a 132-character line holds at most 66); n counts all of them up to
// that room, values past the sixth are not used.
struct Line_Numbers {
    std::array<float, 66> r{};
    std::array<int, 66> i{};
    int n = 0;
    // the first word that is not a number ("" when none): its line is refused with Bad_Word_Text
    std::string bad;
};
// The numbers of a text as GETNUM reads them (stopping at the first word that is not a number).
Line_Numbers Scan_Numbers(std::string_view text);
// Scan_Numbers, with every word read whole and finite (Read_Number_Field): NaN, an infinity or 1e39 is
// the bad word, where GETNUM takes it as a number.
Line_Numbers Checked_Numbers(std::string_view text);
// `"0.9O" is not a number`: the refusal of a line holding the word, for Failure with its file and line.
std::string Bad_Word_Text(const Line_Numbers& v);

// Opens a data file named by a keyword value (resolved against folder): "Reflection file not found. Please
// check it!", the system's reason for a file that cannot be read, "No lines could be read for <name>".
Orbika_Status Open_Data_File(const File_Access& files, const std::string& folder, const std::string& name,
                             std::vector<std::string>& lines);

// HKLFIL: one reflection per line, 5 numbers (h k l Iobs sigma) or 6 (h k l Iobs Icalc sigma), blank and
// comment lines left out; sin(theta)/lambda of each in cell. A line of another count, a word that is no
// number, an index that is not whole, a negative sigma or a value that is not finite or of 1E15 or more is
// refused naming name and the line (refl_obs then unchanged). last_count: numbers on the last line.
Orbika_Status Read_Hkl_Lines(std::span<const std::string> lines, std::string_view name, const Cell_Type& cell,
                             TSML_Hkl_Tools::Hkl_Sf_List_Type& refl_obs, int& last_count);

// REFFIL: one record per line of exactly four numbers (h k l intensity, fractions kept), refused as HKLFIL's
// lines are; none fails with "No valid reflections information could be read for <name>" (records then
// unchanged).
Orbika_Status Read_Ref_Lines(std::span<const std::string> lines, std::string_view name,
                             std::vector<Refl_Intensity_Type>& records, int& n_records);

// ANGFIL under a geometry code 0..5: one record per line with the geometry's count of values. Fails with
// "Diffractometer Geometry not known!", "Error reading the Wavelength" (lambda <= 0), "Error reading the
// Distance between Detector and Sample" (distance <= 0 for codes 2 and 4) or "Error reading the angles for
// (<geometry>)" with the line. records and n_records are replaced before the checks.
Orbika_Status Read_Angle_Lines(std::span<const std::string> lines, std::string_view name, int geometry,
                               float wavelength, float det_distance, std::vector<Angle_Refl_Type>& records,
                               int& n_records);

} // namespace Orbika

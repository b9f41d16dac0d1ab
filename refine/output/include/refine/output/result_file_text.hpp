// Pieces shared by the files written for other programs (VESTA, Superflip, EDMA, the profile and
// structure CIFs): a text buffer that takes Fortran fields in place, so that a writer builds its whole
// file without a string per field, the names these files give each other, and the CIF head settings.
#pragma once

#include <string>
#include <string_view>

#include "refine/state/engine_state.hpp"

// The contact line and dictionary address of the CIF heads: build settings, never a person.
#ifndef REFINE_CIF_CONTACT_NAME
#define REFINE_CIF_CONTACT_NAME "Project maintainers"
#endif
#ifndef REFINE_CIF_CONTACT_ADDRESS
#define REFINE_CIF_CONTACT_ADDRESS "see the project README"
#endif
#ifndef REFINE_CIF_DICTIONARY_URL
#define REFINE_CIF_DICTIONARY_URL "https://www.iucr.org/resources/cif/dictionaries/cif_core"
#endif

namespace refine {

// Unit of the profile and structure CIFs (the profile CIF stays connected after its writer returns).
inline constexpr int Cif_Unit = 61;

struct Text_Buffer {
    std::string text;

    Text_Buffer& put(std::string_view s) {
        text.append(s);
        return *this;
    }
    Text_Buffer& put(char c) {
        text.push_back(c);
        return *this;
    }
    Text_Buffer& blanks(std::size_t n) {
        text.append(n, ' ');
        return *this;
    }
    // s, then blanks up to w characters (s whole when it is longer).
    Text_Buffer& pad(std::string_view s, std::size_t w) {
        text.append(s);
        if (s.size() < w) text.append(w - s.size(), ' ');
        return *this;
    }
    // Fw.d and Iw as gfortran writes them (w asterisks when the value does not fit).
    Text_Buffer& F(double v, int w, int d);
    Text_Buffer& I(long long v, int w);
    // Fw.d / Iw without the leading blanks of the field.
    Text_Buffer& F_left(double v, int w, int d);
    Text_Buffer& I_left(long long v, int w);
    // One record: s and the line end.
    Text_Buffer& line(std::string_view s = {}) {
        text.append(s);
        text.push_back('\n');
        return *this;
    }
    Text_Buffer& end() {
        text.push_back('\n');
        return *this;
    }
    // Characters since the last line end.
    std::size_t column() const {
        const std::size_t nl = text.rfind('\n');
        return nl == std::string::npos ? text.size() : text.size() - nl - 1;
    }
};

// s without trailing blanks; without leading and trailing blanks.
std::string_view Trim_Right(std::string_view s);
std::string_view Trim_Both(std::string_view s);

// Writes the buffer's records (each ended by a line end) on a connected unit; false when a write failed.
bool Write_Buffer_To_Unit(int unit, const std::string& text);

// The four lines that test the character set at the end of every CIF of the engine.
void Append_Cif_Charset_Lines(Text_Buffer& o);

// Writes text to the file name (replaced); a file that cannot be written stops the run with
// " => Error opening file: " and its name.
void Write_Text_File(Engine_State& st, const std::string& name, const std::string& text);

// The structure CIF of the run for pattern p, as the final output names it: the job code (or the
// pattern's data-file code when Rpa is -4 or -5 and Cry is 0), "_p" in a run of several patterns, ".cif".
std::string Structure_Cif_Name(const Engine_State& st, int p);

// A site's true occupancy occ = Occ / r (r = m / M) for a CIF, as v(s); a fixed one within the digits of
// the control file's five decimals of Occ (half a unit of the fifth over r) of 1 is written 1 (the ratio
// 0.04167 for 1/24 gives 1.00008, above 1, which CIF readers refuse).
std::string Occupancy_Text(float occ, float socc, float r);

} // namespace refine

// Reading the numors of a run, with the unpacking of compressed ones and the information file.
#include "fetchel/numor_reading.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "fetchel/numor_grouping.hpp"
#include "math/fortran_format.hpp"
#include "text_words.hpp"
#include "math/messages.hpp"
#include "math/regular_file.hpp"
#include "numors/numor_unpacker.hpp"
#include "numors/powder_readers.hpp"
#include "numors/sxtal_readers.hpp"

namespace Fetchel {

namespace fs = std::filesystem;
using Tessera::fmt_F;
using Tessera::fmt_I;
using detail::trimmed;
using detail::upper;

namespace {

// Reads the selected numors of a run into memory, unpacking a compressed copy into the scratch
// directory when the plain file is absent, and writes the information listing on the way.
// Read_Run_Numors chooses the record type, and one template then takes the same steps for powder
// and single-crystal data through overloaded helpers. A numor that is missing or unreadable is
// reported, counted and passed over, so the rest of the run is still read. The unpack command is a
// single string shared by the whole process, so it has to be set before the reading that needs it.
std::string& command_text() {
    static std::string c = "7z e -y -so";
    return c;
}

bool is_file(const std::string& p) {
    // With an error_code a failed lookup gives false instead of an exception.
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

} // namespace

void Set_Unpack_Command(const std::string& command) {
    const std::string t = trimmed(command);
    // A blank command brings back the default, so the shared string is not left empty.
    command_text() = t.empty() ? std::string("7z e -y -so") : t;
}

// The reference is to the shared string itself, so a later Set_Unpack_Command changes what a
// holder of it sees.
const std::string& Unpack_Command() { return command_text(); }

void Write_Information_Heading(const Retrieval_Settings& s, int lo, int hi, std::ostream& info,
                               std::ostream& screen) {
    const std::string ins = upper(trimmed(s.instrument));
    info << "  INFORMATION ABOUT NUMORS " << fmt_I(lo, 6, 6) << " TO " << fmt_I(hi, 6, 6);
    if (s.year_cycle)
        info << " OF CYCLE" << fmt_I(s.cycle, 6, 6) << " AND YEAR " << fmt_I(s.year, 6, 6) << " FROM " << ins
             << "\n  " << std::string(67, '=') << '\n';
    else
        info << " FROM " << ins << "\n  " << std::string(62, '=') << '\n';
    info << " \n";
    const char* heading =
        s.powder ? "   Numor             Title                          Header                  Time(sec.)  Monitor"
                   "    Tset    Treg  Tsample  Wavelength"
                 : "   Numor          Title                                  Header                 Hmin    Kmin"
                   "    Lmin      Hmax    Kmax    Lmax      Tset    Treg  Tsample   Wavelength";
    // The heading goes to both streams because each information line is later written to both as
    // well.
    info << heading << '\n';
    screen << heading << '\n';
}

std::string Powder_Information_Line(const TSML_Numors::Numor_Powder_Type& n, bool read_failed) {
    std::string line = fmt_I(n.Numor, 8) + "  " + std::string(n.Title.view()) + "  " + std::string(n.Header.view());
    // After a failed read the numeric columns are left off, so that values which did not come from
    // a good read are not listed as measurements.
    if (read_failed) return line;
    return line + fmt_F(n.Time, 8, 2) + fmt_F(n.Monitor, 12, 1) + fmt_F(n.Temp_Setpoint, 8, 2) +
           fmt_F(n.Temp_Regulation, 8, 2) + fmt_F(n.Temp_Sample, 8, 2) + fmt_F(n.Wavelength, 12, 5);
}

std::string SXTAL_Information_Line(const TSML_Numors::Numor_SXTAL_Type& n) {
    std::string line = fmt_I(n.Numor, 8) + "  " + std::string(n.Title.view()) + "  " + std::string(n.Header.view());
    // Adds a block of three values, 8 columns each, and two blanks, which keeps the minimum
    // indices, maximum indices and temperatures apart.
    const auto three = [&](float a, float b, float c) {
        line += fmt_F(a, 8, 2) + fmt_F(b, 8, 2) + fmt_F(c, 8, 2) + "  ";
    };
    three(n.Hkl_Min[0], n.Hkl_Min[1], n.Hkl_Min[2]);
    three(n.Hkl_Max[0], n.Hkl_Max[1], n.Hkl_Max[2]);
    three(n.Temp_Setpoint, n.Temp_Regulation, n.Temp_Sample);
    return line + fmt_F(n.Wavelength, 12, 5);
}

namespace {

std::string info_line(const TSML_Numors::Numor_Powder_Type& n, bool failed) { return Powder_Information_Line(n, failed); }
// The unnamed flag gives both overloads the same call, so the template below needs no branch on
// the record type.
std::string info_line(const TSML_Numors::Numor_SXTAL_Type& n, bool) { return SXTAL_Information_Line(n); }

void read_numor(const std::string& name, const std::string& ins, TSML_Numors::Numor_Powder_Type& n, bool header) {
    TSML_Numors::Read_Powder_Numor(name, ins, n, header);
}
void read_numor(const std::string& name, const std::string& ins, TSML_Numors::Numor_SXTAL_Type& n, bool header) {
    TSML_Numors::Read_SXTAL_Numor(name, ins, n, header);
}

// The candidates of the run read into list, one record type for the powder and one for the
// single-crystal instruments.
template <class Record>
void read_candidates(const Retrieval_Settings& s, std::ostream& screen, std::ostream* info,
                     const std::string& scratch, Run_Numors& r, std::vector<Record>& list) {
    using namespace TSML_Numors;
    const std::string ins = upper(trimmed(s.instrument));
    for (int u : Selected_Numors(s)) {
        std::string name = Numor_File_Name(s.data_directory, u);
        bool unpacked = false;
        if (!is_file(name)) {
            // Something that is there but no regular file (a folder, a device) is unreadable, not missing.
            if (Tessera::file_kind(name) != Tessera::File_Kind::Missing) {
                TSML_Messages::Error_Message_Stop("The Numor " + trimmed(name) + " cannot be read: " +
                                                      Tessera::not_regular_message(name),
                                                  &screen);
                ++r.unreadable;
                continue;
            }
            // The compressed copy is tried only when the plain name is missing, so the plain file
            // wins where both exist.
            if (!is_file(name + ".Z")) {
                TSML_Messages::Error_Message_Stop("The Numor " + trimmed(name) + " doesn't exist", &screen);
                ++r.missing;
                continue;
            }
            // the unpacked copy goes to the scratch directory, never over a file of the working directory
            std::error_code ec;
            // The error code is not tested here; a numor counts as unreadable when the unpacking
            // returns an empty name.
            fs::create_directories(scratch, ec);
            const std::string target = (fs::path(scratch) / fmt_I(u, 6, 6)).string();
            // The error state is shared, so it is cleared first: the message printed after a
            // failed unpacking then belongs to this numor and not to an earlier one.
            Reset_Numor_Error();
            // From here on name is the unpacked copy, which is also the file removed after the
            // reading.
            name = Numor_Unpack(Split_Command_Words(Unpack_Command()), name + ".Z", target);
            if (name.empty()) {
                screen << Err_Numors.message() << '\n';
                ++r.unreadable;
                continue;
            }
            unpacked = true;
        }
        // A new record for each numor, so no field carries over from the one before.
        Record n;
        read_numor(name, ins, n, info != nullptr);
        // The result is copied out of the shared error state at once, since the listing, the
        // counting and the storing below all depend on it.
        const bool failed = Err_Numors.Err_Flag;
        if (info) {
            // A failed read may not have set the number, so the one asked for is put in to let the
            // line name the right numor.
            if (failed) n.Numor = u;
            const std::string line = info_line(n, failed);
            *info << line << '\n';
            screen << line << '\n';
        }
        // Removal comes before the failure test, so the copy of a numor that did not read is
        // deleted too.
        if (unpacked) {
            std::error_code ec;
            fs::remove(name, ec);
        }
        if (failed) {
            screen << Err_Numors.message() << '\n';
            ++r.unreadable;
            continue;
        }
        // Both lists grow together and only after a good read: entry i of unpacked belongs to
        // entry i of list.
        list.push_back(std::move(n));
        r.unpacked.push_back(unpacked);
    }
}

} // namespace

Run_Numors Read_Run_Numors(const Retrieval_Settings& s, std::ostream& screen, std::ostream* info,
                           const std::string& scratch) {
    Run_Numors r;
    // Only one of the two lists is filled. The other stays empty, so Sample_Temperatures and
    // Numor_Numbers give empty lists for a single-crystal run.
    if (s.powder) read_candidates(s, screen, info, scratch, r, r.powder);
    else read_candidates(s, screen, info, scratch, r, r.sxtal);
    return r;
}

std::vector<float> Sample_Temperatures(const Run_Numors& r) {
    std::vector<float> t;
    // Keeps the order of r.powder, as Numor_Numbers does: the group numbers made from these lists
    // are later used as indices into the same records.
    for (const auto& n : r.powder) t.push_back(n.Temp_Sample);
    return t;
}

std::vector<int> Numor_Numbers(const Run_Numors& r) {
    std::vector<int> t;
    for (const auto& n : r.powder) t.push_back(n.Numor);
    return t;
}

} // namespace Fetchel

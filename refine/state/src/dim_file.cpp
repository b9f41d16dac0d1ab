// Reading the dimensions file and writing the report of limits and memory.
#include "refine/state/dim_file.hpp"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <system_error>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/regular_file.hpp"

namespace refine {

namespace {

// Takes four run limits from the file corvalin.dim, if there is one, and prints the limits and the
// memory count as a report. Read_Dim_File stores the standard values first, has Find_Dim_File look
// for the file, then passes one line per row of Limit_Lines through limit_value and stores, lowers
// or rejects the result. Allocate_Refinement_Arrays sizes its arrays by these limits and sets the
// memory count, so reading comes before allocation and the report after it.
constexpr const char* Dim_File_Name = "corvalin.dim";

// Value read from the text between "=" and "!" of a line: an optionally signed digit string that
// fits int32, ended by a blank, a comma or a slash. Anything else is unreadable.
std::optional<int> limit_value(std::string line) {
    // A "!" beyond column 80 is cut off here, which makes the whole line unreadable.
    if (line.size() > 80) line.resize(80);
    const auto eq = line.find('=');
    const std::size_t start = eq == std::string::npos ? 0 : eq + 1;
    const auto bang = line.find('!');
    // A "!" ahead of the "=" would make the unsigned difference bang - start wrap round, so it is
    // refused before the substr.
    if (bang == std::string::npos || bang < start) return std::nullopt;
    std::string_view t = std::string_view(line).substr(start, bang - start);
    std::size_t k = 0;
    while (k < t.size() && (t[k] == ' ' || t[k] == '\t')) ++k;
    std::size_t e = k;
    while (e < t.size() && t[e] != ' ' && t[e] != '\t' && t[e] != ',' && t[e] != '/') ++e;
    std::string_view tok = t.substr(k, e - k);
    // std::from_chars takes a minus sign but no plus sign, so the plus is dropped first.
    if (!tok.empty() && tok[0] == '+') tok.remove_prefix(1);
    if (tok.empty() || tok == "-") return std::nullopt;
    // The whole token has to be digits: "7e4" or "500.0" is refused instead of being read as 7 or
    // 500.
    for (std::size_t i = tok[0] == '-' ? 1 : 0; i < tok.size(); ++i)
        if (tok[i] < '0' || tok[i] > '9') return std::nullopt;
    int v = 0;
    const auto r = std::from_chars(tok.data(), tok.data() + tok.size(), v);
    // A number too large for int ends here as unreadable, not as too high: for MaxREFLX, 50000 is
    // lowered to 46340, while 3000000000 brings the standard 20000.
    if (r.ec != std::errc() || r.ptr != tok.data() + tok.size()) return std::nullopt;
    return v;
}

// One row per line of the file; the member pointer lets the same loop fill different fields of
// Refinement_Dims.
struct Limit_Line {
    const char* name;
    int Refinement_Dims::*member;
    int standard;
    int highest;
    const char* warning;
    const char* standard_line;
};

// Limits below 1 would leave empty arrays that later divide or index by them; MaxREFLX above 46340
// would overflow the packed reflection range of a point, so a larger value is lowered to it.
constexpr int Int_Max = std::numeric_limits<int>::max();
// Row order is the order of lines in the file, as the name written there is not compared. Each
// standard value also stands in its message text, so the two change together.
const Limit_Line Limit_Lines[4] = {
    {"MaxPOINT", &Refinement_Dims::MaxPOINT, 70000, Int_Max, "=>       WARNING: error reading MaxPOINT in file corvalin.dim",
     "                  Standard value MaxPOINT = 70000 adopted"},
    {"MaxREFLX", &Refinement_Dims::MaxREFLX, 20000, 46340, "=>       WARNING: error reading MaxREFLX  in file corvalin.dim",
     "                  Standard value MaxREFLX = 20000 adopted"},
    {"MaxPARAM", &Refinement_Dims::MaxPARAM, 500, Int_Max, "=>       WARNING: error reading MaxPARAM  in file corvalin.dim",
     "                  Standard value MaxPARAM = 500 adopted"},
    {"MaxOVERL", &Refinement_Dims::MaxOVERL, 2024, Int_Max, "=>       WARNING: error reading MaxOVERL  in file corvalin.dim",
     "                  Standard value MaxOVERL = 2024 adopted"},
};

void standard_limits(Refinement_Dims& d) {
    for (const auto& l : Limit_Lines) d.*l.member = l.standard;
}

} // namespace

// The working directory wins over the configured one; an empty path means that neither holds the
// file.
std::filesystem::path Find_Dim_File(std::string_view op_system, const Dim_File_Places& places) {
    // With an error code, exists() returns false on a failure instead of throwing, and the search
    // goes on.
    std::error_code ec;
    const std::filesystem::path here = places.work_dir.empty() ? std::filesystem::path(Dim_File_Name)
                                                                : places.work_dir / Dim_File_Name;
    if (std::filesystem::exists(here, ec)) return here;

    std::string dir;
    // A value given in places replaces the environment variable even when it is blank; the search
    // then ends without a file.
    if (places.corvalin) dir = *places.corvalin;
    else if (const char* v = std::getenv("CORVALIN")) dir = v;
    dir = Tessera::trim(dir);
    // dir.back() below needs a non-empty string.
    if (dir.empty()) return {};
    const std::string os = Tessera::trim(op_system);
    // For any other system name sep stays 0 and nothing is added, so the directory must then
    // already end in its separator.
    char sep = 0;
    if (os == "WIN") sep = '\\';
    else if (os == "LIN" || os == "SOL" || os == "MAC") sep = '/';
    if (sep != 0 && dir.back() != sep) dir += sep;
    std::filesystem::path p(dir + Dim_File_Name);
    if (std::filesystem::exists(p, ec)) return p;
    return {};
}

void Read_Dim_File(Refinement_Dims& d, const Message_Interface& m, std::string_view op_system,
                   const Dim_File_Places& places) {
    // Set before the search, so that each early return leaves usable limits and nothing remains
    // from an earlier call.
    standard_limits(d);
    const std::filesystem::path p = Find_Dim_File(op_system, places);
    // Having no file is a normal case and gives no message.
    if (p.empty()) return;
    // A regular file only: a named pipe there would hold the run, a device would be read without end.
    std::ifstream in;
    if (std::string why; !Tessera::open_input_file(p.string(), in, why)) {
        Write_Message_Line(m, "=>       WARNING: error opening file corvalin.dim");
        Write_Message_Line(m, "                  Standard dimensions are adopted");
        return;
    }
    // Lines count by position: a blank or comment line uses up the turn of its row and brings that
    // row's warning.
    for (const auto& l : Limit_Lines) {
        std::string line;
        std::optional<int> v;
        // Past the end of the file v stays empty, so a file of two lines gives warnings for
        // MaxPARAM and MaxOVERL.
        if (std::getline(in, line)) v = limit_value(std::move(line));
        // Zero and negative values fall through to the last branch. MaxPOINT = 2147483647 passes
        // here, but Allocate_Refinement_Arrays stops the run on it.
        if (v && *v >= 1 && *v <= l.highest) {
            d.*l.member = *v;
        } else if (v && *v > l.highest) {
            const std::string name = l.name, top = std::to_string(l.highest);
            Write_Message_Line(m, "=>       WARNING: " + name + " = " + std::to_string(*v) +
                                      " in file corvalin.dim is above " + top + ", the largest the program takes");
            Write_Message_Line(m, "                  Value " + name + " = " + top + " adopted");
            d.*l.member = l.highest;
        } else {
            // Only the messages are needed, as the field still holds the standard value.
            Write_Message_Line(m, l.warning);
            Write_Message_Line(m, l.standard_line);
        }
    }
}

void Read_Dim_File(Engine_State& st, const Dim_File_Places& places) {
    Read_Dim_File(st.Dims, st.Msg, st.Run.Op_System.view(), places);
}

void Read_Dim_File(Engine_State& st) { Read_Dim_File(st, Dim_File_Places{}); }

// memory_count is printed as given; Allocate_Refinement_Arrays also counts on-demand arrays that
// are not yet allocated.
void Report_Array_Dimensions(std::ostream& out, const Refinement_Dims& d, std::int64_t memory_count) {
    using Tessera::fixed;
    using Tessera::fmt_I;
    auto line = [&out](const std::string& s) { out << s << '\n'; };
    const std::string rule66 = " " + std::string(66, '-');
    const std::string rule58 = " " + std::string(58, '-');

    line("");
    line(rule66);
    line(" => Number of bytes for floating point variables:" + fmt_I(4, 2));
    line(" => Dimensions of dynamic allocated arrays in this run of Corvalin:");
    line(rule66);
    line("");
    line(" => Total approximate array memory (dynamic + static): " + fmt_I(memory_count, 9) + " bytes");
    line("");
    line("    MaxPOINT= " + fmt_I(d.MaxPOINT, 8) + fixed(" Max.num. of points(+int. Inten.)/diffraction pattern", 60));
    // The listing labels this limit MaxREFLT; the field and the messages about corvalin.dim say
    // MaxREFLX.
    line("    MaxREFLT= " + fmt_I(d.MaxREFLX, 8) + fixed(" Max.num. of reflections/diffraction pattern", 59));
    line("    MaxPARAM= " + fmt_I(d.MaxPARAM, 8) + fixed(" Max.num. of refinable parameters", 59));
    line("    MaxOVERL= " + fmt_I(d.MaxOVERL, 8) + fixed(" Max.num. of overlapping reflections", 59));
    line("");
    line(rule58);
    line(" => Number of bytes for floating point arrays:" + fmt_I(4, 2));
    line(" => Dimensions of fixed arrays in this release of Corvalin:");
    line(rule58);
    line("");

    struct Fixed_Line {
        const char* name;
        int value;
        const char* text;
        // Includes the blank put before the text: the N_EQ text has 64 characters and so needs 65.
        int width;
    };
    // The size must match the rows: with fewer rows than 20 the rest would have a null name, which
    // the loop below would pass on to fixed().
    const Fixed_Line rows[20] = {
        {"NPATT", d.NPATT, "Max.num. of powder diffraction patterns", 60},
        {"NATS", d.NATS, "Max.num. of atoms (all kind) in asymmetric unit", 60},
        {"MPAR", d.MPAR, "Max.num. of non atomic parameters/phase", 60},
        {"IEXCL", d.IEXCL, "Max.num. of excluded regions", 60},
        {"IBACP", d.IBACP, "Max.num. of background points for interpolation", 60},
        {"NPHT", d.NPHT, "Max.num. of phases", 60},
        {"NMAGM", d.NMAGM, "Max.num. of rotation-matrices sets for magnetic structure", 60},
        {"NBASIS", d.NBASIS, "Max.num. of basis functions associated to a single atom", 60},
        {"NIREPS", d.NIREPS, "Max.num. of irreducible representations to be combined", 60},
        {"N_EQ", d.N_EQ, "Max.num. of user-supplied symmetry operators/propagation vectors", 65},
        {"NGL", d.NGL, "Max.num. of global parameters/diffraction pattern", 60},
        {"N_LINC", d.N_LINC, "Max.num. of global linear restraints", 61},
        {"NAT_P", d.NAT_P, "Max.num. of atomic parameters per atom", 60},
        {"NCONST", d.NCONST, "Max.num. of slack constraints per phase", 60},
        {"N_SPE", d.N_SPE, "Max.num. of different chemical species", 60},
        {"N_FORM", d.N_FORM, "Max.num. of scattering factor values in a table", 60},
        {"NPR", d.NPR, "Max.num. of points defining a numerical profile", 60},
        {"INPR", d.INPR, "Max.num. of different numerical peak shapes", 60},
        {"NPRC", d.NPRC, "Max.num. of terms in the table for correcting intensities", 60},
        {"NSOL", d.NSOL, "Max.num. of solutions to be stored in Montecarlo searchs", 60},
    };
    for (const auto& r : rows)
        line("    " + fixed(r.name, 8) + "= " + fmt_I(r.value, 8) + fixed(std::string(" ") + r.text, r.width));
}

void Report_Array_Dimensions(std::ostream& out, const Engine_State& st) {
    Report_Array_Dimensions(out, st.Dims, st.Memory_Count);
}

} // namespace refine

// Phase locators: the data blocks of a CIF document, the phase blocks of a control file. The tables
// grow with the file; the control-file phase count is bounded by the lines of the file, so that a huge
// count in a damaged file cannot ask for a huge table.
#include "structfiles/phase_locators.hpp"

#include <algorithm>
#include <cmath>

#include "structfile_text.hpp"
#include "structfiles/cif_document.hpp"
#include "structfiles/file_lines.hpp"
#include "structfiles/structfile_error.hpp"

namespace TSML_Structure_Files {

using namespace detail;

namespace {

// The error state is saved before the read and put back after it, so a message from
// Read_File_Lines does not survive. Failure is judged by Line_Count alone and reported with the
// message set here, and lines is then left untouched.
bool load(std::string_view filename, std::vector<std::string>& lines) {
    File_Lines_Type f;
    Tessera::Error_State keep = Err_Structfile;
    Read_File_Lines(filename, f);
    Err_Structfile = keep;
    if (f.Line_Count == 0) {
        Set_Structfile_Error("No lines were readen for " + std::string(strip(filename)) + " !!");
        Err_Structfile_Place.File = std::string(strip(filename));
        return false;
    }
    lines = std::move(f.Lines);
    return true;
}

void clear(int& count, std::vector<std::string>& names, std::vector<Line_Range>& ranges) {
    Reset_Structfile_Error();
    count = 0;
    names.clear();
    ranges.clear();
}

// One range per phase of the CIF document: the structure reader's blocks (a file without a data_ line has
// none).
void cif_blocks(const std::vector<std::string>& lines, int& count, std::vector<std::string>& names,
                std::vector<Line_Range>& ranges) {
    // With no block to report, count stays 0 and both tables stay empty; nothing is raised here
    // for that.
    Cif_Document doc;
    Read_Cif_Document(lines, doc);
    // Each range runs to the line before the next phase's block.
    for (const Cif_Block* b : Cif_Structure_Blocks(doc)) {
        if (b->implicit) continue;
        if (!ranges.empty()) ranges.back()[1] = b->line - 1;
        ranges.push_back({b->line, static_cast<int>(lines.size())});
        names.push_back(b->name);
    }
    count = static_cast<int>(ranges.size());
}

void pcr_blocks(const std::vector<std::string>& lines, int& count, std::vector<std::string>& names,
                std::vector<Line_Range>& ranges) {
    int n = static_cast<int>(lines.size());
    // Takes a 1-based line number, which must lie in 1..n.
    auto adj = [&](int l) { return strip_left(lines[static_cast<std::size_t>(l - 1)]); };
    bool multi = false;
    for (int l = 1; l <= n && !multi; ++l) {
        std::string_view a = adj(l);
        if (!a.empty() && a[0] != '!' && a.find("NPATT ") != std::string_view::npos) multi = true;
    }
    int nph = 0;
    if (multi) {
        // Stops one line short of the end because the count is read from the line after "!Nph". A
        // following line with fewer than two numbers does not end the search; the first with two
        // or more does, whatever its count.
        for (int l = 1; l < n && !nph; ++l) {
            if (adj(l).rfind("!Nph", 0) != 0) continue;
            auto v = numbers_in(adj(l + 1));
            // The size test comes before the rounding so that a huge value never reaches the
            // conversion to int; nph then stays 0 and ends in the error below.
            if (v.size() > 1 && std::fabs(v[0]) < 1.0e6f) nph = static_cast<int>(std::lround(v[0]));
            if (v.size() > 1) break;
        }
    } else {
        for (int l = 2; l <= n; ++l) {
            std::string_view a = adj(l);
            if (a.empty() || a[0] == '!') continue;
            auto v = numbers_in(a);
            if (v.size() > 3) {
                if (std::fabs(v[2]) < 1.0e6f) nph = static_cast<int>(std::lround(v[2]));
                break;
            }
        }
    }
    if (nph <= 0) {
        count = 0;
        // One range over the whole file is left although count is 0, so callers must go by count
        // and not by the size of ranges.
        ranges.assign(1, {1, n});
        Set_Structfile_Error(" No Phase information was found in this PCR file. Please, check it! ");
        return;
    }
    count = nph;
    // count keeps the number the file states, while the tables get at most n slots: 500000 phases
    // claimed in 300 lines make 300 slots. The index k stays inside them, since each phase found
    // uses up two lines, its marker and its name.
    std::size_t slots = static_cast<std::size_t>(std::min(nph, n));
    ranges.assign(slots, {1, n});
    names.assign(slots, {});
    int k = 0;
    // True while a "Data for PHASE" line is sought, comment lines included; false while the next
    // line not starting with "!" is awaited as the name. A blank line is taken too and gives an
    // empty name.
    bool marker = true;
    for (int l = 1; l <= n && k < nph; ++l) {
        std::string_view a = adj(l);
        if (marker) {
            if (a.find("Data for PHASE") != std::string_view::npos) marker = false;
        } else if (a.empty() || a[0] != '!') {
            ranges[static_cast<std::size_t>(k)][0] = l;
            names[static_cast<std::size_t>(k)] = std::string(strip(a));
            ++k;
            marker = true;
        }
    }
    if (k < nph) {
        // The phases found keep their start and name, but every range still ends at n.
        Set_Structfile_Error(" Locating Phases failed in this PCR. Please, check it!", n);
        return;
    }
    for (int i = 0; i + 1 < k; ++i) ranges[static_cast<std::size_t>(i)][1] = ranges[static_cast<std::size_t>(i + 1)][0] - 1;
    ranges[static_cast<std::size_t>(k - 1)][1] = n;
}

} // namespace

void Locate_Phases_Cif(std::string_view filename, int& count, std::vector<std::string>& names,
                       std::vector<Line_Range>& ranges) {
    clear(count, names, ranges);
    std::vector<std::string> lines;
    if (load(filename, lines)) cif_blocks(lines, count, names, ranges);
}

void Locate_Phases_Pcr(std::string_view filename, int& count, std::vector<std::string>& names,
                       std::vector<Line_Range>& ranges) {
    clear(count, names, ranges);
    std::vector<std::string> lines;
    if (load(filename, lines)) pcr_blocks(lines, count, names, ranges);
}

void Locate_Phases(std::string_view filename, int& count, std::vector<std::string>& names,
                   std::vector<Line_Range>& ranges) {
    clear(count, names, ranges);
    std::string name(strip(filename));
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        Set_Structfile_Error("No extension was found in the name of the file!");
        return;
    }
    // At most three characters after the last dot count, in any case: "a.CIF" and "a.cif2" both go
    // to the CIF locator.
    std::string ext = lower(name.substr(dot + 1, 3));
    if (ext == "cif") Locate_Phases_Cif(filename, count, names, ranges);
    else if (ext == "pcr") Locate_Phases_Pcr(filename, count, names, ranges);
    else Set_Structfile_Error("Extension for this file not valid!");
}

} // namespace TSML_Structure_Files

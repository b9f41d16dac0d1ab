// RL3 numor readers (powder record and full record) and the numor information listing.
#include "numors/rl3_numors.hpp"

#include <algorithm>
#include <iostream>
#include <sstream>

#include "math/fortran_format.hpp"
#include "math/text_basics.hpp"
#include "math/units.hpp"
#include "numors/powder_readers.hpp"

namespace TSML_Numors {

using Tessera::index;
using Tessera::substr;
using Tessera::trim;

namespace {
// The readers compare the whole array, so a file with one block more or fewer of any kind is
// refused. That is what lets them ask for fixed block numbers afterwards.
constexpr std::array<int, 7> RL3_Signature = {1, 2, 1, 6, 0, 1, 0};
std::string no_lines(const std::string& f) {
    return " Problems trying to read the numor for RL3 Instrument in file " + f;
}
std::string not_rl3(const std::string& f) { return "This numor: " + f + " does not correspond with RL3 Format"; }
// The start both RL3 readers share: the error state cleared, lines present, the block signature.
bool rl3_start(const Numor_Lines& lines, const std::string& file_name) {
    Reset_Numor_Error();
    if (lines.empty()) {
        Set_Numor_Error(no_lines(file_name));
        return false;
    }
    // Block_Counts is shared state that this call refills from the lines, so it must run before
    // the comparison.
    Count_Numor_Blocks(lines);
    if (Block_Counts != RL3_Signature) {
        Set_Numor_Error(not_rl3(file_name));
        return false;
    }
    return true;
}
} // namespace

namespace detail {

// Each failing step returns at once, so the record keeps whatever was filled before it. Every
// b.read of a number block refills the shared Block_Reals or Block_Ints, so values are copied out
// before the next read.
void Read_RL3_Lines(const Numor_Lines& lines, const std::string& file_name, Numor_Powder_Type& numor) {
    // Cleared before any check, so a refused file leaves no values of an earlier numor behind.
    numor = Numor_Powder_Type{};
    if (!rl3_start(lines, file_name)) return;
    Block_Context b{lines, file_name, not_rl3(file_name)};
    Read_Numor_Header(lines);
    Init_Powder_Numor(numor);
    numor.Scan_Type = "2theta";
    numor.N_Frames = 1;
    if (!b.read_r(numor.Numor)) return;
    int n = 0;
    std::string text;
    if (!b.read_a(1, n, text)) return;
    if (n >= 1) Set_Header_Line(text, numor.Instrument, numor.Header);
    if (!b.read_a(2, n, text, 0)) return;
    if (n >= 1) {
        int a = index(text, "Title :");
        int e = index(text, "Local");
        // Positions count from 1, and index gives 0 when the text is absent. With a = 1 and e = 20
        // the title is columns 8 to 18: after the colon, up to two before "Local". When e <= a + 8
        // that range is empty, which also covers a missing "Local".
        if (a > 0) numor.Title = e <= a + 8 ? std::string() : std::string(substr(text, a + 7, e - 2));
        int s = index(text, "SAMPLE             :");
        int x = index(text, "Experimentalist");
        // The sample goes in front of the title found above, so this must follow it: sample "Si"
        // and title "Run A" give "Si--Run A".
        if (s > 0) numor.Title = trim(substr(text, s + 20, x - 2)) + "--" + numor.Title.trimmed();
    }
    if (!b.read(Block_F, 1)) return;
    // An empty block is accepted and leaves the field as it was; one with some values must hold at
    // least the four needed to reach index 3.
    if (N_Block_Reals >= 1) {
        if (!b.at_least(Block_F, 1, N_Block_Reals, 4)) return;
        numor.Wavelength = Block_Reals[3];
    }
    if (!b.read(Block_F, 5)) return;
    if (N_Block_Reals >= 1) {
        // The highest index used below is 51, hence 52 values.
        if (!b.at_least(Block_F, 5, N_Block_Reals, 52)) return;
        numor.Monitor = Block_Reals[50];
        numor.Time = Block_Reals[51];
    }
    if (!b.read(Block_F, 6)) return;
    if (N_Block_Reals >= 1) {
        if (!b.at_least(Block_F, 6, N_Block_Reals, 5)) return;
        numor.Temp_Setpoint = Block_Reals[1];
        numor.Temp_Regulation = Block_Reals[2];
        numor.Temp_Sample = Block_Reals[3];
        numor.Scan_Start = Block_Reals[4];
    }
    // With Header_Only set the counts block is not read, so N_Cells and Scan_Step are not taken
    // from it.
    if (Header_Only) return;
    if (!b.read(Block_J, 1)) return;
    numor.N_Cells = N_Block_Ints;
    // A span of 160 is shared among the cells: 1600 cells give a step of 0.1. The test avoids
    // dividing by zero for an empty block.
    numor.Scan_Step = N_Block_Ints > 0 ? 160.0f / static_cast<float>(N_Block_Ints) : 0.0f;
    if (N_Block_Ints < 1) return;
    numor.Counts.allocate(numor.N_Cells, 1);
    // The single frame is column 1; Counts is indexed from 1 and Block_Ints from 0.
    for (int c = 1; c <= numor.N_Cells; ++c) numor.Counts(c, 1) = static_cast<float>(Block_Ints[static_cast<std::size_t>(c - 1)]);
}

} // namespace detail

// An empty line list is reported by the shared start check, which first clears the error state.
void Read_RL3_Numor(const std::string& file_name, Numor_Powder_Type& numor) {
    Numor_Lines lines;
    Load_Numor_Lines(file_name, lines);
    detail::Read_RL3_Lines(lines, file_name, numor);
}

// Keeps the value blocks whole, with their names, instead of picking single fields. Header_Only is
// not consulted here, so the counts are copied whenever the block has some.
void Read_RL3_Numor_Full_Lines(const Numor_Lines& lines, const std::string& file_name, Numor_RL3_Type& numor) {
    numor = Numor_RL3_Type{};
    if (!rl3_start(lines, file_name)) return;
    detail::Block_Context b{lines, file_name, not_rl3(file_name)};
    Read_Numor_Header(lines);
    if (!b.read_r(numor.Numor)) return;
    int n = 0;
    std::string text;
    if (!b.read_a(1, n, text)) return;
    if (n >= 1) {
        numor.Instrument = substr(text, 1, 4);
        numor.Header_1 = substr(text, 5, 14);
        numor.Header_2 = substr(text, 15, 32);
    }
    if (!b.read_a(2, n, text, 0)) return;
    // A text of up to 80 characters is taken as one value: four fixed labels are made, but only
    // the first gets a value.
    if (n >= 1 && n <= 80) {
        numor.N_Info = 4;
        for (const char* l : {"Name", "Local Contact", "Experimentalist", "Proposal Number"})
            numor.Info_Labels.emplace_back(l);
        numor.Info_Values.resize(4);
        numor.Info_Values[0] = trim(text);
        numor.Title = trim(text);
    } else if (n > 80) {
        // Every TAB-terminated item is one entry; what follows the last TAB is not an item.
        std::string_view rest = text;
        std::size_t p;
        // For "Local: A", TAB, "note", TAB, "end" the entries are "Local" with "A" and an empty
        // label with "note"; "end" is dropped.
        while ((p = rest.find('\t')) != std::string_view::npos) {
            std::string_view item = rest.substr(0, p);
            rest.remove_prefix(p + 1);
            // Only the first 80 characters of an item count: a colon beyond them is not seen, and
            // the value is cut there.
            std::string_view head = item.substr(0, std::min<std::size_t>(80, item.size()));
            std::size_t q = head.find(':');
            if (q == std::string_view::npos) {
                numor.Info_Labels.emplace_back("");
                numor.Info_Values.emplace_back(trim(head));
            } else {
                numor.Info_Labels.emplace_back(item.substr(0, q));
                numor.Info_Values.emplace_back(trim(head.substr(q + 1)));
            }
        }
        numor.N_Info = static_cast<int>(numor.Info_Labels.size());
    }
    // Block k fills the set numbered here: block 5 goes to set 6. Set 5 gets no block, and set 8
    // takes the integer counts below.
    static constexpr int set_of_block[6] = {1, 2, 3, 4, 6, 7};
    for (int k = 1; k <= 6; ++k) {
        if (!b.read(Block_F, k)) return;
        if (N_Block_Reals < 1) continue;
        RL3_Value_Set& set = numor.Value_Sets[static_cast<std::size_t>(set_of_block[k - 1] - 1)];
        set.N_Values = N_Block_Reals;
        // One blank name per value, so a value without a name in the text keeps a blank one, which
        // the listing skips.
        set.Names.assign(static_cast<std::size_t>(N_Block_Reals), FixedText<40>());
        std::size_t next = 0;
        for (int t = 2; t <= N_Block_Text; ++t)
            for (int j = 0; j < 5 && next < set.Names.size(); ++j, ++next)
                set.Names[next] = substr(Block_Text[static_cast<std::size_t>(t - 1)], 16 * j + 1, 16 * j + 16);
        set.Values.assign(Block_Reals.begin(), Block_Reals.begin() + N_Block_Reals);
    }
    if (!b.read(Block_J, 1)) return;
    if (N_Block_Ints >= 1) {
        // The counts are kept in Ints, with one name for the whole set.
        RL3_Value_Set& set = numor.Value_Sets[7];
        set.N_Values = N_Block_Ints;
        set.Names.assign(1, FixedText<40>(" N. of Counts"));
        set.Ints.assign(Block_Ints.begin(), Block_Ints.begin() + N_Block_Ints);
    }
}

void Read_RL3_Numor_Full(const std::string& file_name, Numor_RL3_Type& numor) {
    Numor_Lines lines;
    Load_Numor_Lines(file_name, lines);
    Read_RL3_Numor_Full_Lines(lines, file_name, numor);
}

namespace {
std::string g_real(float v, int d) {
    auto r = Tessera::write_format("(G15." + std::to_string(d) + ")", {v});
    return r.records.empty() ? std::string() : r.records[0];
}
// i counts from 1; past the last name the result is empty.
std::string name_of(const RL3_Value_Set& s, int i) {
    return i <= static_cast<int>(s.Names.size()) ? s.Names[static_cast<std::size_t>(i - 1)].trimmed() : std::string();
}
// Reals are preferred and integers are the fallback, so a set holding only Ints can still be
// listed as reals. Past both the result is 0.
float real_of(const RL3_Value_Set& s, int i) {
    if (i <= static_cast<int>(s.Values.size())) return s.Values[static_cast<std::size_t>(i - 1)];
    if (i <= static_cast<int>(s.Ints.size())) return static_cast<float>(s.Ints[static_cast<std::size_t>(i - 1)]);
    return 0.0f;
}
// The reverse preference of real_of; a real is cut toward zero, so 2.9 gives 2.
int int_of(const RL3_Value_Set& s, int i) {
    if (i <= static_cast<int>(s.Ints.size())) return s.Ints[static_cast<std::size_t>(i - 1)];
    if (i <= static_cast<int>(s.Values.size())) return static_cast<int>(s.Values[static_cast<std::size_t>(i - 1)]);
    return 0;
}
} // namespace

void Write_Numor_Info(const Numor_RL3_Type& numor, std::ostream& out) {
    out << "#### Numor Information ####\n";
    out << "Numor: " << Numor_Text(numor.Numor) << '\n';
    std::string line = "Instrument: " + trim(numor.Instrument.view());
    // Padding makes "Date:" start in column 50; a longer line is not cut.
    if (line.size() < 49) line.resize(49, ' ');
    out << line << "Date: " << numor.Header_2.trimmed() << '\n';
    out << "Experimental Name: " << numor.Header_1.trimmed() << '\n';
    out << " \n#---- Sample Information ----#\n";
    for (int i = 0; i < numor.N_Info && i < static_cast<int>(numor.Info_Labels.size()); ++i)
        out << numor.Info_Labels[static_cast<std::size_t>(i)].trimmed() << ": "
            << (i < static_cast<int>(numor.Info_Values.size()) ? numor.Info_Values[static_cast<std::size_t>(i)].trimmed() : "")
            << '\n';
    out << " \n";
    // Not trimmed, because the comparisons below include the trailing blank. Any other code gets
    // no value sections.
    std::string code = std::string(numor.Instrument.view().substr(0, 4));
    // set counts from 1. With integers true the digits argument is not used, which is why a 0 can
    // be passed for it.
    auto section = [&](const char* title, int set, bool integers, int digits) {
        const RL3_Value_Set& s = numor.Value_Sets[static_cast<std::size_t>(set - 1)];
        out << title << '\n';
        for (int i = 1; i <= s.N_Values; ++i) {
            std::string nm = name_of(s, i);
            if (nm.empty()) continue;
            out << nm << ": " << (integers ? Tessera::fmt_I(int_of(s, i), 6) : g_real(real_of(s, i), digits)) << '\n';
        }
        out << " \n";
    };
    if (code == "RL3 ") {
        section("#---- Diffractometer Optics and Reactor Parameters ----#", 1, false, 8);
        section("#---- Monochromator Motor Parameters ----#", 2, false, 8);
        section("#---- Diffractometer Motor Parameters ----#", 3, false, 8);
        section("#---- Detector and DAS Parameters ----#", 4, false, 8);
        section("#---- Data Acquisition Parameters ----#", 6, false, 8);
        section("#---- Sample Status ----#", 7, false, 8);
        // This prints how many counts there are, not the counts themselves.
        const RL3_Value_Set& s = numor.Value_Sets[7];
        out << "#---- Counts Information ----#\n"
            << name_of(s, 1) << ": " << Tessera::fmt_I(s.N_Values, 8) << "\n \n";
    } else if (code == "RK2 ") {
        section("#---- Data Acquisition Flags ----#", 5, true, 0);
        section("#---- Data Acquisition Parameters ----#", 6, false, 4);
        const RL3_Value_Set& s = numor.Value_Sets[7];
        out << "#---- Counts Information ----#\n";
        // Only the entries the set holds are written.
        const int held = static_cast<int>(std::max(s.Values.size(), s.Ints.size()));
        if (held >= 1) out << name_of(s, 1) << ": " << g_real(real_of(s, 1), 4) << '\n';
        // The second entry is divided by 60000, so 120000 is listed as 2; the third is scaled by
        // 0.001, so 2500 becomes 2.5.
        if (held >= 2) out << name_of(s, 2) << ": " << g_real(real_of(s, 2) / 60000.0f, 4) << '\n';
        if (held >= 3) out << name_of(s, 3) << ": " << g_real(real_of(s, 3) * 0.001f, 4) << '\n';
        out << " \n";
    }
}

void Write_Numor_Info(const Numor_RL3_Type& numor) { Write_Numor_Info(numor, std::cout); }

// The listing is built in memory by the stream version and then split at its line ends, one record
// per line, so both outputs have the same text.
void Write_Numor_Info(const Numor_RL3_Type& numor, int unit) {
    std::ostringstream ss;
    Write_Numor_Info(numor, ss);
    std::istringstream in(ss.str());
    std::string l;
    while (std::getline(in, l)) Tessera::write_record(unit, l);
}

} // namespace TSML_Numors

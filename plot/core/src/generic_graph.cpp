// The generic data file and the sequential-result file, read into the generic graph.
#include "plot/generic_graph.hpp"

#include <algorithm>
#include <cctype>

#include "math/file_names.hpp"
#include "math/fortran_read.hpp"
#include "math/keyword_readers.hpp"
#include "math/number_fields.hpp"
#include "math/number_scanning.hpp"
#include "math/regular_file.hpp"
#include "plot/profile_readers.hpp"

namespace quintaro {

namespace {

// The cast to unsigned char is needed because tolower is undefined for a negative char, which an
// accented letter can be.
std::string lower(std::string_view s) {
    std::string r(s);
    for (auto& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}
// Strips blanks and tabs only. The result is a view into the argument's characters, so it must not
// outlive the string behind it; trim and cut return copies.
std::string_view ltrim(std::string_view s) {
    const auto p = s.find_first_not_of(" \t");
    return p == std::string_view::npos ? std::string_view{} : s.substr(p);
}
std::string_view rtrim(std::string_view s) {
    const auto p = s.find_last_not_of(" \t");
    return p == std::string_view::npos ? std::string_view{} : s.substr(0, p + 1);
}
std::string trim(std::string_view s) { return std::string(rtrim(ltrim(s))); }
// Cuts to the width first and strips trailing blanks afterwards, so a cut that falls just after a
// word leaves no blank at the end.
std::string cut(std::string_view s, std::size_t width) { return std::string(rtrim(s.substr(0, std::min(width, s.size())))); }

// A keyword line in lines from..to (1-based): its line (0 when none), its text after the keyword, and the
// numbers read from that text.
struct Key_Line {
    int line = 0;
    std::string rest;
    int iv = 0;
    std::array<float, 40> vet{};
    std::array<int, 40> ivet{};
};
// The search covers lines from..to, with from raised to 1. An empty range or a missing key leaves
// line at 0, and a key without text leaves iv at 0. Callers can therefore test line for presence
// and iv == 1 for exactly one number, so "N_PLOTS 2 3" is refused.
Key_Line find_key(const std::vector<std::string>& lines, int from, int to, std::string_view key) {
    Key_Line k;
    if (from < 1) from = 1;
    if (to < from) return k;
    const auto hit = TSML_Text_Tools::Find_Key_Line(lines, from, to, key);
    if (!hit) return k;
    k.line = hit->line;
    k.rest = trim(hit->rest);
    if (!k.rest.empty()) TSML_Text_Tools::GETNUM(k.rest, k.vet, k.ivet, k.iv);
    return k;
}

std::string where(std::string_view file, int line) {
    std::string s = "\n";
    s += file;
    if (line > 0) s += ", line " + std::to_string(line);
    return s;
}

// The slots are filled with blanks two longer than the line, so any word fits, and the padding is
// trimmed off afterwards. At most capacity words come back. The default of 8 lets callers that
// require exactly four words notice a line with more.
std::vector<std::string> words_of(std::string_view line, int capacity = 8) {
    std::vector<std::string> w(static_cast<std::size_t>(capacity), std::string(line.size() + 2, ' '));
    int ic = 0;
    TSML_Text_Tools::Split_Words(line, w, ic);
    w.resize(static_cast<std::size_t>(std::clamp(ic, 0, capacity)));
    for (auto& s : w) s = trim(s);
    return w;
}

// One number read whole, finite: NaN, an infinity or 1e39 is no value of a curve.
bool to_real(const std::string& word, float& value) { return TSML_Text_Tools::Read_Number_Field(word, value); }

// Compares by the first seven characters in lower case: "SCATTERED" gives "scatter" and "Marker 4"
// gives "marker", but "markers" stays "markers" and matches no option.
std::string option_word(std::string_view line) {
    const std::string_view l = ltrim(line);
    return std::string(rtrim(lower(l.substr(0, std::min<std::size_t>(7, l.size())))));
}

bool starts_with_marker(std::string_view line, std::string_view marker) { return ltrim(line).substr(0, 2) == marker; }

} // namespace

// Drops the former contents and zeroes the three arrays, so a value the file leaves out reads as
// 0. Negative sizes count as 0, and the product is formed in size_t to keep it out of int range.
void Generic_Graph::allocate(int nrows, int ncols) {
    rows = std::max(nrows, 0);
    columns = std::max(ncols, 0);
    const std::size_t n = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
    GenX.assign(n, 0.0f);
    GenY.assign(n, 0.0f);
    GenE.assign(n, 0.0f);
}

// Returns the graph to no curves and a "polyl" plot. The lines held in GenLines and the sequential
// tables stay; Close_Generic_File drops those as well.
void Reset_Generic_Graphics(Generic_Graph& g) {
    g.GenPlotType = "polyl";
    g.GenLegendOn.fill(false);
    g.GenErrBar.fill(false);
    g.GenMarker.fill(false);
    g.GenScatter.fill(false);
    g.GenLegends.fill(std::string());
    g.GenNPlots = 0;
    g.GenNPoints.fill(0);
    g.GenTitle.clear();
    g.GenLegendX.clear();
    g.GenLegendY.clear();
    g.GenFileName.clear();
    g.allocate(0, 0);
}

void Close_Generic_File(Generic_Graph& g) {
    g.seq = Seq_Tables{};
    g.GenLines.clear();
    g.GenNLines = 0;
    Reset_Generic_Graphics(g);
}

std::string Generic_Extension(std::string_view file_name) {
    return lower(TSML_Text_Tools::Extension_Of_Path(file_name).substr(0, 4));
}

std::string Generic_Export_Name(std::string_view chosen, std::string_view kind) {
    return TSML_Text_Tools::Job_Name_Of(chosen) + "." + std::string(kind);
}

// Returns 0 with the curves filled, or 1 after the message. The steps depend on each other: the
// header gives the number of curves, the markers give the blocks, the counts size the arrays, and
// only then are points stored. Option flags are only switched on here, and the plot type stays as
// it was when PLOT_TYPE is absent.
int Read_GDF_Lines(Generic_Graph& g, std::vector<std::string> lines, std::string_view file_name,
                   const Generic_Error& error) {
    // A failed read leaves no half-filled curves: the graph is reset before the message is given.
    // The reset clears the file name too, so it is saved and put back.
    auto fail = [&](std::string_view text, int line) {
        const std::string keep = g.GenFileName;
        Reset_Generic_Graphics(g);
        g.GenFileName = keep;
        if (error) error(std::string(text) + where(file_name, line));
        return 1;
    };
    // Tested before the move, so an empty list leaves the lines already held in place.
    if (lines.empty()) return fail("No lines could be read", 0);
    g.GenLines = std::move(lines);
    g.GenNLines = static_cast<int>(g.GenLines.size());
    const auto& L = g.GenLines;
    const int n = g.GenNLines;

    g.GenTitle = cut(find_key(L, 1, n, "TITLE").rest, Gen_Text_Width);
    const Key_Line np = find_key(L, 1, n, "N_PLOTS");
    if (np.line == 0 || np.iv != 1) return fail("Error reading the number of Plots!", np.line);
    g.GenNPlots = np.ivet[0];
    if (g.GenNPlots < 1) return fail("Number of plots to draw is zero!", np.line);
    g.GenLegendX = cut(find_key(L, 1, n, "LEGEND_X").rest, Gen_Text_Width);
    g.GenLegendY = cut(find_key(L, 1, n, "LEGEND_Y").rest, Gen_Text_Width);
    // Five characters decide the type: "PieChart" becomes "piech", the word tested below, and
    // "POLYLINE" becomes "polyl".
    if (const std::string pt = find_key(L, 1, n, "PLOT_TYPE").rest; !pt.empty())
        g.GenPlotType = trim(lower(pt.substr(0, std::min<std::size_t>(5, pt.size()))));

    // Block markers: the k-th opening line opens curve k, a closing line ends the block opened last.
    std::array<std::array<int, 2>, Gen_Max_Plots> blocks{};
    int opened = 0;
    for (int i = 1; i <= n; ++i) {
        const std::string& l = L[static_cast<std::size_t>(i - 1)];
        if (starts_with_marker(l, "{/")) {
            if (opened < Gen_Max_Plots) blocks[static_cast<std::size_t>(opened++)][0] = i;
        } else if (starts_with_marker(l, "/}") && opened > 0) {
            blocks[static_cast<std::size_t>(opened - 1)][1] = i;
        }
    }
    // A block never closed, such as {5, 0}, is not counted because 5 < 0 is false. The first
    // unused slot ends the count.
    int complete = 0;
    for (const auto& b : blocks) {
        if (b[0] == 0 && b[1] == 0) break;
        if (b[0] < b[1]) ++complete;
    }
    // Since blocks has Gen_Max_Plots slots, this equality also bounds nplots by that number, and
    // the loops below index the fixed arrays relying on it.
    if (complete != g.GenNPlots) return fail("Plot information incompatible with the number of curves!", np.line);
    const int nplots = g.GenNPlots;

    // At least one curve must have points. The maximum serves only for that test; the array size
    // comes from the stricter pass below.
    int first_pass = 0;
    for (int k = 0; k < nplots; ++k) {
        const Key_Line c = find_key(L, blocks[k][0], blocks[k][1], "N_POINTS");
        if (c.line > 0 && c.iv == 1) first_pass = std::max(first_pass, c.ivet[0]);
    }
    if (first_pass <= 0) return fail("Error reading the maximum points for curves!", blocks[0][0]);

    // The counts the points are read by; the arrays are sized by them.
    std::array<int, Gen_Max_Plots> count{}, count_line{};
    int nrows = 0;
    for (int k = 0; k < nplots; ++k) {
        // An unclosed block can still get this far: {5, 15}, {20, 0}, {30, 40} with N_PLOTS 2
        // holds two complete blocks, yet the second one taken is {20, 0}. The empty Key_Line makes
        // it fail here.
        const int open = blocks[k][0], close = blocks[k][1];
        const Key_Line c = open > 0 && close > open ? find_key(L, open + 1, close - 1, "N_POINTS") : Key_Line{};
        if (c.line == 0 || c.iv != 1 || c.ivet[0] < 0)
            return fail("Error in the number of points for this data set", c.line > 0 ? c.line : open);
        if (static_cast<long long>(c.line) + c.ivet[0] > n) return fail("Error reading data!", n);
        count[k] = c.ivet[0];
        count_line[k] = c.line;
        nrows = std::max(nrows, count[k]);
    }
    // One column per curve, as long as the longest one. Shorter curves end in zeros, and
    // GenNPoints tells how many rows are real.
    g.allocate(nrows, nplots);
    for (int k = nplots; k < Gen_Max_Plots; ++k) g.GenNPoints[static_cast<std::size_t>(k)] = 0;

    const bool pie = g.GenPlotType == "piech";
    for (int k = 1; k <= nplots; ++k) {
        const int open = blocks[k - 1][0], close = blocks[k - 1][1];
        // The legend is what follows the first blank of the opening line: "{/ Sample A" gives
        // "Sample A", while "{/Sample" has none.
        std::string legend(ltrim(L[static_cast<std::size_t>(open - 1)]));
        const auto blank = legend.find_first_of(" \t");
        legend = blank == std::string::npos ? std::string() : std::string(ltrim(std::string_view(legend).substr(blank)));
        g.GenLegends[static_cast<std::size_t>(k - 1)] = cut(legend, Gen_Legend_Width);
        g.GenNPoints[static_cast<std::size_t>(k - 1)] = count[k - 1];
        for (int i = 1; i <= count[k - 1]; ++i) {
            const int ln = count_line[k - 1] + i;
            const std::string& l = L[static_cast<std::size_t>(ln - 1)];
            if (pie) {
                // A pie line holds two numbers and an optional label. The label goes to the legend
                // of point i, not curve k, so it replaces legends taken from opening lines; points
                // past Gen_Max_Plots keep their values without a label.
                const auto w = words_of(l, 3);
                float a = 0, b = 0;
                if (w.size() < 2 || !to_real(w[0], a) || !to_real(w[1], b)) return fail("Error reading data!", ln);
                g.x(i, k) = a;
                g.y(i, k) = b;
                if (i <= Gen_Max_Plots) g.GenLegends[static_cast<std::size_t>(i - 1)] = w.size() > 2 ? cut(w[2], Gen_Legend_Width) : "";
            } else {
                std::array<float, 40> vet{};
                std::array<int, 40> ivet{};
                int iv = 0;
                TSML_Text_Tools::GETNUM(l, vet, ivet, iv);
                // x and y must be numbers, named when not (a point of fewer values was read); text after
                // them is a comment, but a number beyond single precision where the error stands is no text
                const auto bad = TSML_Text_Tools::First_Non_Number(l);
                float v = 0;
                // Decides what a bad third word means: "1 2 1e39" is refused because the error
                // overflows single precision, whereas "1 2 abc" is accepted with abc as a comment.
                // In "1 abc" the bad word is in place 2 and is refused anyway.
                const bool out_of_range_error = bad.place == 3 && TSML_Text_Tools::Read_Number_Word(bad.text, v) ==
                                                                      TSML_Text_Tools::Number_Word::beyond_single;
                if (bad.place > 0 && (bad.place <= 2 || out_of_range_error))
                    return fail("Error reading data! " + TSML_Text_Tools::Number_Field_Error({}, 0, bad.text), ln);
                // Catches a line that yields no number, such as a blank one. One number is enough:
                // y and the error then keep the 0 from allocate.
                if (iv < 1) return fail("Error reading data!", ln);
                g.x(i, k) = vet[0];
                if (iv > 1) g.y(i, k) = vet[1];
                if (iv > 2) g.e(i, k) = vet[2];
            }
        }
        // Options may stand before or after the points, since the whole block is scanned.
        // "scatter" turns the markers on as well.
        for (int i = open + 1; i < close; ++i) {
            const std::string w = option_word(L[static_cast<std::size_t>(i - 1)]);
            const auto c = static_cast<std::size_t>(k - 1);
            if (w == "marker") g.GenMarker[c] = true;
            else if (w == "scatter") g.GenMarker[c] = g.GenScatter[c] = true;
            else if (w == "errbar") g.GenErrBar[c] = true;
            else if (w == "legend") g.GenLegendOn[c] = true;
        }
    }
    return 0;
}

// An unreadable file goes through Read_GDF_Lines with no lines, so the reset and message are the
// same as for an empty file. The wrapped callback appends the system's reason, but a missing file
// gets the plain message alone.
int Read_GDF_File(Generic_Graph& g, const std::string& file_name, const Generic_Error& error) {
    std::vector<std::string> lines;
    // a folder, a named pipe or a device in the file's place: refused as a file without lines, with the reason
    if (std::string why; !Read_Text_Lines(file_name, lines, &why) && error &&
                         Tessera::file_kind(file_name) != Tessera::File_Kind::Missing)
        return Read_GDF_Lines(g, {}, file_name, [&](std::string_view t) { error(std::string(t) + "\n" + why); });
    return Read_GDF_Lines(g, std::move(lines), file_name, error);
}

// Builds the tables in a local t and moves them into g.seq only at the end. As g.seq is cleared
// first, a failure leaves built false. The graph's titles and curves are not reset here.
int Read_SEQ_Tables(Generic_Graph& g, std::vector<std::string> lines, std::string_view file_name,
                    const Generic_Error& error) {
    g.seq = Seq_Tables{};
    auto fail = [&](std::string_view text, int line) {
        if (error) error(std::string(text) + where(file_name, line));
        return 1;
    };
    if (lines.empty()) return fail("No lines could be read", 0);
    g.GenLines = std::move(lines);
    g.GenNLines = static_cast<int>(g.GenLines.size());
    const auto& L = g.GenLines;
    const int n = g.GenNLines;
    Seq_Tables t;
    for (int i = 1; i <= n; ++i) {
        const std::string_view l = ltrim(L[static_cast<std::size_t>(i - 1)]);
        if (l.size() >= 7 && lower(l.substr(0, 7)) == "new_ref") {
            if (!t.SeqBlocks.empty()) t.SeqBlocks.back()[1] = i - 1;
            t.SeqBlocks.push_back({i, n});
        }
    }
    if (t.SeqBlocks.empty()) return fail("No Sequential Blocks was found!", 0);
    t.SeqNBlocks = static_cast<int>(t.SeqBlocks.size());
    // Names and counts are taken from the first block alone; seq_value applies them to the others,
    // so the blocks must share one layout.
    const int f = t.SeqBlocks[0][0], last = t.SeqBlocks[0][1];
    // A title already set is kept; otherwise the text after the first word of the first block's
    // opening line becomes the title.
    if (trim(g.GenTitle).empty()) {
        std::string_view head = ltrim(L[static_cast<std::size_t>(f - 1)]);
        const auto blank = head.find_first_of(" \t");
        g.GenTitle = blank == std::string_view::npos ? std::string() : cut(ltrim(head.substr(blank)), Gen_Text_Width);
    }
    // Accepts exactly one integer, zero included. The result is 1 on failure, after the message,
    // so the calls below can return at once.
    auto single = [&](std::string_view key, std::string_view message, int& value) {
        const Key_Line k = find_key(L, f, last, key);
        if (k.line == 0 || k.iv != 1 || k.ivet[0] < 0) return fail(message, k.line > 0 ? k.line : f);
        value = k.ivet[0];
        return 0;
    };
    int numpar = 0, npatt = 0, nphase = 0;
    if (single("NUMPAR", "Error reading the number of Parameters!", numpar)) return 1;
    if (single("N_PATT", "Error reading the number of Patterns!", npatt)) return 1;
    if (single("NPHASE", "Error reading the number of Phases!", nphase)) return 1;
    t.SeqNPhase = nphase;
    const Key_Line chi = find_key(L, f, last, "GLOBAL_CHI_2");
    const long long gl = chi.line > 0 ? chi.line : f;
    t.SeqNames = {"Temperature/File Order", "Global Chi**2"};
    // The three lines after the chi line name the first phase's quantities. Each needs four words,
    // and the second is cut at its colon: "Rx:1" gives "Rx". Past the end of the file the word
    // list is empty and fails the same test.
    for (long long i = gl + 1; i <= gl + 3; ++i) {
        const auto w = i <= n ? words_of(L[static_cast<std::size_t>(i - 1)]) : std::vector<std::string>{};
        if (w.size() != 4) return fail("Error reading the Phase Parameters!", static_cast<int>(std::min<long long>(i, n)));
        t.SeqNames.push_back(cut(w[1].substr(0, w[1].find(':')), Seq_Name_Width));
    }
    const long long p0 = gl + 3LL * nphase;
    if (p0 + numpar > n) return fail("Error reading the Plot Parameters!", n);
    for (long long i = p0 + 1; i <= p0 + numpar; ++i) {
        const auto w = words_of(L[static_cast<std::size_t>(i - 1)]);
        if (w.size() != 4) return fail("Error reading the Plot Parameters!", static_cast<int>(i));
        t.SeqNames.push_back(cut(w[1], Seq_Name_Width));
    }
    // The 5 stands for the two fixed names and the three phase names, so SeqNParam equals the size
    // of SeqNames and the selection arrays share its index.
    t.SeqNParam = numpar + 5;
    const auto np = static_cast<std::size_t>(t.SeqNParam);
    t.SeqXSel.assign(np, 0);
    t.SeqYSel.assign(np, 0);
    t.SeqErrSel.assign(np, 0);
    t.SeqMarkSel.assign(np, 0);
    t.SeqLegSel.assign(np, 0);
    // The first quantity starts as the X axis, and no Y quantity is chosen yet.
    t.SeqXSel[0] = 1;
    t.built = true;
    g.seq = std::move(t);
    return 0;
}

namespace {

// Quantity j (1-based) of block k: its value and error-bar length, or false with the line that failed.
bool seq_value(const Generic_Graph& g, int j, int k, float& value, float& error, int& bad_line) {
    // Values are found by fixed offsets from the block's first line. Quantities 1 to 5 lie at
    // offsets 4 to 8; from 6 on, three lines per phase are skipped, so with two phases quantity 6
    // is at offset 12. This matches the names only when the chi line is the fifth after the
    // block's first line.
    const auto& b = g.seq.SeqBlocks[static_cast<std::size_t>(k - 1)];
    const long long offset = j == 1 ? 4 : j == 2 ? 5 : j <= 5 ? j + 3 : j + 3LL * g.seq.SeqNPhase;
    const long long ln = b[0] + offset;
    // A short block reports at most the line just after its end, and the next test refuses the
    // value instead of reading from the following block.
    bad_line = static_cast<int>(std::min<long long>(ln, b[1] + 1LL));
    if (ln > b[1] || ln > g.GenNLines) return false;
    const auto w = words_of(g.GenLines[static_cast<std::size_t>(ln - 1)]);
    error = 0;
    // The first quantity is the third word, or the second when the third is written exactly
    // "0.0000"; the comparison is on text, so "0.0" would be taken as the value.
    if (j == 1) return w.size() >= 3 && to_real(w[2] == "0.0000" ? w[1] : w[2], value);
    if (j == 2) return w.size() >= 2 && to_real(w[1], value);
    return w.size() >= 4 && to_real(w[2], value) && to_real(w[3], error);
}

} // namespace

// Turns the selections in g.seq into curves: each block is one point, each chosen Y quantity one
// curve. A failure leaves no curves, though the tables and titles stay for another try.
int Build_SEQ_Curves(Generic_Graph& g, std::string_view file_name, const Generic_Error& error) {
    auto& t = g.seq;
    const auto empty = [&] {
        g.GenNPlots = 0;
        g.GenNPoints.fill(0);
        g.allocate(0, 0);
    };
    if (!t.built) {
        empty();
        return 1;
    }
    const auto xq = std::find(t.SeqXSel.begin(), t.SeqXSel.end(), 1);
    if (xq == t.SeqXSel.end()) {
        empty();
        if (error) error("Select one quantity for the X axis");
        return 1;
    }
    const int jx = static_cast<int>(xq - t.SeqXSel.begin()) + 1;
    std::vector<int> ys;
    // Y quantities are taken in table order up to Gen_Max_Plots, and further ones are left out.
    // With none chosen the result is a graph of zero curves, which still returns 0.
    for (int j = 1; j <= t.SeqNParam && static_cast<int>(ys.size()) < Gen_Max_Plots; ++j)
        if (t.SeqYSel[static_cast<std::size_t>(j - 1)] == 1) ys.push_back(j);
    g.GenNPlots = static_cast<int>(ys.size());
    g.GenNPoints.fill(t.SeqNBlocks);
    g.allocate(t.SeqNBlocks, g.GenNPlots);
    auto fail = [&](int k, int line) {
        empty();
        if (error)
            error("Error reading block " + std::to_string(k) + " (line " + std::to_string(line) + ") of " +
                  std::string(file_name));
        return 1;
    };
    // The X values are read once and shared by the curves, so an unreadable X fails before any
    // curve is filled.
    std::vector<float> xs(static_cast<std::size_t>(t.SeqNBlocks));
    for (int k = 1; k <= t.SeqNBlocks; ++k) {
        float v = 0, e = 0;
        int bad = 0;
        if (!seq_value(g, jx, k, v, e, bad)) return fail(k, bad);
        xs[static_cast<std::size_t>(k - 1)] = v;
    }
    g.GenLegendOn.fill(false);
    g.GenErrBar.fill(false);
    g.GenMarker.fill(false);
    for (int c = 1; c <= g.GenNPlots; ++c) {
        // Curve numbers are consecutive while quantities keep their own: choosing quantities 3 and
        // 7 makes curves 1 and 2, which take their options and legends from entries 3 and 7.
        const int j = ys[static_cast<std::size_t>(c - 1)];
        const auto q = static_cast<std::size_t>(j - 1), cc = static_cast<std::size_t>(c - 1);
        g.GenLegendOn[cc] = t.SeqLegSel[q] == 1;
        g.GenMarker[cc] = t.SeqMarkSel[q] == 1;
        g.GenErrBar[cc] = t.SeqErrSel[q] == 1;
        g.GenLegends[cc] = cut(t.SeqNames[q], Gen_Legend_Width);
        for (int k = 1; k <= t.SeqNBlocks; ++k) {
            float v = 0, e = 0;
            int bad = 0;
            if (!seq_value(g, j, k, v, e, bad)) return fail(k, bad);
            g.x(k, c) = xs[static_cast<std::size_t>(k - 1)];
            g.y(k, c) = v;
            g.e(k, c) = e;
        }
    }
    return 0;
}

// Reads the file, builds the tables when needed, asks the dialog and fills the curves. Without
// fresh, the tables and selections already held are used. Returns 1 on an error, on Cancel or when
// no dialog is given.
int Read_SEQ_File(Generic_Graph& g, const std::string& file_name, bool fresh, const Seq_Dialog& dialog,
                  const Generic_Error& error) {
    std::vector<std::string> lines;
    std::string why;
    // The reading runs first and fills why. The reason is then dropped when reading succeeded or
    // the file is simply missing, which leaves the plain message.
    if (Read_Text_Lines(file_name, lines, &why) || Tessera::file_kind(file_name) == Tessera::File_Kind::Missing) why.clear();
    if (lines.empty()) {
        if (error) error("No lines could be read" + where(file_name, 0) + (why.empty() ? "" : "\n" + why));
        return 1;
    }
    // A Reload whose fresh reading failed has no tables to show: it reads afresh.
    if (fresh || !g.seq.built)
        if (Read_SEQ_Tables(g, std::move(lines), file_name, error) != 0) return 1;
    // The dialog comes back until an X quantity is selected. Its text fields are refilled from the
    // graph each time, so texts typed before a refusal are not carried over.
    for (;;) {
        Seq_Dialog_Fields fields;
        fields.title = g.GenTitle;
        fields.label_x = g.GenLegendX;
        fields.label_y = g.GenLegendY;
        if (!dialog || !dialog(g, fields)) return 1;
        if (std::find(g.seq.SeqXSel.begin(), g.seq.SeqXSel.end(), 1) == g.seq.SeqXSel.end()) {
            if (error) error("Select one quantity for the X axis");
            continue;
        }
        // 2 is "histo", 3 is "polar", and any other number falls back to "polyl".
        g.GenPlotType = fields.plot_type == 2 ? "histo" : fields.plot_type == 3 ? "polar" : "polyl";
        g.GenTitle = cut(fields.title, Gen_Text_Width);
        g.GenLegendX = cut(fields.label_x, Gen_Text_Width);
        g.GenLegendY = cut(fields.label_y, Gen_Text_Width);
        break;
    }
    return Build_SEQ_Curves(g, file_name, error);
}

} // namespace quintaro

// The generic graph: up to 40 curves that are not diffraction patterns, read from a generic data file
// (.gdf) or chosen from the results of a sequential refinement (.seq), and drawn by the window side as a
// polyline, scatter, histogram, polar or pie plot. The readers work on the file's lines and fill one
// Generic_Graph; the drawing reads only that record.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quintaro {

inline constexpr int Gen_Max_Plots = 40;
inline constexpr std::size_t Gen_Text_Width = 132;   // title and axis labels
inline constexpr std::size_t Gen_Legend_Width = 40;  // legends and pie labels
inline constexpr std::size_t Seq_Name_Width = 50;

// The tables of a sequential-result file and the user's last choices in its plot dialog (all 0/1).
struct Seq_Tables {
    bool built = false;     // a fresh reading got as far as the selection arrays
    int SeqNBlocks = 0;
    std::vector<std::array<int, 2>> SeqBlocks; // first and last line (1-based) of each block
    int SeqNPhase = 0;
    int SeqNParam = 0;
    std::vector<std::string> SeqNames;
    std::vector<int> SeqXSel, SeqYSel, SeqErrSel, SeqMarkSel, SeqLegSel;
};

struct Generic_Graph;
// What the sequential plot dialog shows and returns. The dialog edits the selection arrays of g.seq in
// place: the y ticks at each change (kept after Cancel), the x ticks cleared at a change there; with OK
// the x ticks, the legends and, for a polyline, the markers and error bars. True for OK.
struct Seq_Dialog_Fields {
    int plot_type = 1; // 1 "PolyLine", 2 "Histogram", 3 "Polar"
    std::string title, label_x, label_y;
};
using Seq_Dialog = std::function<bool(Generic_Graph& g, Seq_Dialog_Fields& fields)>;

struct Generic_Graph {
    std::string GenPlotType = "polyl";
    int GenNPlots = 0;
    std::array<int, Gen_Max_Plots> GenNPoints{};
    std::array<bool, Gen_Max_Plots> GenLegendOn{}, GenErrBar{}, GenMarker{}, GenScatter{};
    std::array<std::string, Gen_Max_Plots> GenLegends;
    std::string GenTitle, GenLegendX, GenLegendY, GenFileName;
    // GenX, GenY, GenE: rows x columns, column k (0-based) of curve k + 1 starting at k * rows.
    int rows = 0, columns = 0;
    std::vector<float> GenX, GenY, GenE;
    std::vector<std::string> GenLines; // the open file, lines kept whole
    int GenNLines = 0;
    Seq_Tables seq;
    int GenWindow = -1;   // the window side's child window, -1 when closed
    Seq_Dialog plot_dialog; // dialog 175, installed by the window side (tests install their own)

    // Point i (1-based) of curve k (1-based).
    float& x(int i, int k) { return GenX[at(i, k)]; }
    float& y(int i, int k) { return GenY[at(i, k)]; }
    float& e(int i, int k) { return GenE[at(i, k)]; }
    float x(int i, int k) const { return GenX[at(i, k)]; }
    float y(int i, int k) const { return GenY[at(i, k)]; }
    float e(int i, int k) const { return GenE[at(i, k)]; }
    void allocate(int nrows, int ncols);
    std::size_t at(int i, int k) const {
        return static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(rows) + static_cast<std::size_t>(i - 1);
    }
};

// The error box of the caller (an unset one drops the text).
using Generic_Error = std::function<void(std::string_view text)>;

// Empties the graph: plot type "polyl", no flags, legends, curves, texts or file name.
void Reset_Generic_Graphics(Generic_Graph& g);
// Close and Exit: the .seq tables and the file's lines go, then the graph is reset.
void Close_Generic_File(Generic_Graph& g);

// The extension that selects the reader: the four characters from the last "." of the file-name
// component, lower-cased; blank when that component has no ".".
std::string Generic_Extension(std::string_view file_name);
// The file that Export writes for a chosen name: the extension after the last "." of the file-name
// component replaced by kind ("ps" or "emf"), or ".kind" appended when there is none.
std::string Generic_Export_Name(std::string_view chosen, std::string_view kind);

// The generic data file. Status 0 when the graph was read; 1 after an error, which was given to error
// with the file and line. A failed reading empties the graph but keeps GenFileName.
int Read_GDF_Lines(Generic_Graph& g, std::vector<std::string> lines, std::string_view file_name,
                   const Generic_Error& error);
int Read_GDF_File(Generic_Graph& g, const std::string& file_name, const Generic_Error& error);


// The tables of a fresh reading from the file's lines (steps up to the selection arrays): status 0,
// or 1 after an error given to error.
int Read_SEQ_Tables(Generic_Graph& g, std::vector<std::string> lines, std::string_view file_name,
                    const Generic_Error& error);
// The curves of the stored choices (after OK): status 0, or 1 after an error given to error, which
// empties the curves.
int Build_SEQ_Curves(Generic_Graph& g, std::string_view file_name, const Generic_Error& error);
// The whole reading: a fresh reading (or a Reload whose tables are missing) reads the file's lines and
// tables; then the dialog; then the curves. Status 0 when a graph was built, 1 after an error or Cancel.
int Read_SEQ_File(Generic_Graph& g, const std::string& file_name, bool fresh, const Seq_Dialog& dialog,
                  const Generic_Error& error);

} // namespace quintaro

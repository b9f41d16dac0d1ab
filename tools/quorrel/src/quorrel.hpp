// Quorrel, the console crystallographic calculator: its log, the menus the principal menu calls and
// the current structure that the atomistic menu owns.
#pragma once

#include <fstream>
#include <ios>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "atoms/atom_records.hpp"
#include "cell/crystal_cell.hpp"
#include "symmetry/spacegroup.hpp"

namespace Quorrel {

// A log that grows over a session: what is written into it is held and added at the end of the file
// through the output layer's append_to_file at each flush, at its close and in whole lines once 8 KiB
// are held, so that the file never ends in a part of a line. The first failed write puts the stream
// in its bad state, holds nothing more and keeps its reason for close.
class Log_File : public std::ostream {
  public:
    Log_File() : std::ostream(&buffer_) {}
    // path taken for the log (made when missing; emptied first for std::ios::trunc), the fail state
    // set when it cannot be written.
    void open(const std::string& path, std::ios::openmode mode = std::ios::app);
    bool is_open() const { return buffer_.open; }
    // What is held written, the log closed: false with why when a write into it failed at any time.
    bool close(std::string& why);
    void close() {
        std::string why;
        close(why);
    }

  private:
    struct Buffer : std::streambuf {
        std::string path, pending, why;
        bool open = false;
        bool write(std::size_t n); // the first n bytes of pending added to the file
      protected:
        int overflow(int c) override;
        std::streamsize xsputn(const char* s, std::streamsize n) override;
        int sync() override;
    };
    Buffer buffer_;
};

// The log "Quorrel.log", open from start-up to exit.
inline Log_File Log_Unit;

// A stream that writes to the screen and to the log at once, for the texts both show alike. A write the
// log did not take marks the log failed, so that its close at exit sees it.
std::ostream& Screen_And_Log();

// The whole of text as the file name, through the checked writer (an older file stays whole when the
// write fails); false after the failure's message on the screen and in the log. A failed file makes the
// session's exit status 1.
bool Write_Result_File(const std::string& name, std::string_view text);
inline bool Result_File_Failed = false;
// The last structure file asked for was refused (a mistyped keyword, a bad cell) and none was read after it:
// the session ends with status 1, as one whose result file failed.
inline bool Structure_File_Refused = false;

// Writes the prompt, reads a line cut to n characters; blank: false. Otherwise the left-justified text
// is built by Set_SpaceGroup without a mode, with its Wyckoff positions as above; the caller tests
// Err_Symmetry.
bool Read_Space_Group(std::string_view prompt, TSML_Symmetry::SpaceGroup_Type& group, std::size_t n = 20);

// The cell of a, b, c, alpha, beta, gamma (the first six of p) set in the frame; false for lengths that
// are not positive and angles that cannot close a cell.
bool Cell_From_Parameters(const std::vector<float>& p, TSML_Crystal_Metrics::Cell_Type& cell,
                          std::string_view frame = {});

// The failed operation's message on one line, then the wait.
void Show_Error_And_Wait(const std::string& message);

void Menu_Space_Groups();
void Menu_Reflections();
void Menu_Atomistics();
void Menu_Chemical_Info();
void Menu_Geometry();
void Face_Edge_Chains();

// Current structure of the atomistic menu.
inline TSML_Crystal_Metrics::Cell_Type Current_Cell;
inline TSML_Symmetry::SpaceGroup_Type Current_SpaceGroup;
inline TSML_Atoms::Atom_List_Type Current_Atoms;
inline bool Structure_Loaded = false;
inline std::string Structure_File_Name;
inline float Total_Positive_Charge = 0.0f;
inline float Total_Negative_Charge = 0.0f;

void Ionic_Polarisation();

} // namespace Quorrel

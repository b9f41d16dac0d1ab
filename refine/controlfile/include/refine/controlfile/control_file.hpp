// Reading and writing the control file of a run. The reader reads the blocks in their fixed order, in
// stages; what a run makes of a stage before the next one reads (the state rebuilt, the settings table,
// the resolution files, the constraints) is the set-up's, between the stages (Read_Control_File of
// refine/setup/control_file_setup.hpp). The writer writes the same blocks in the same order, so that
// the file written reads back into the same state.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "math/output_file.hpp"
#include "refine/controlfile/line_source.hpp"
#include "refine/controlfile/pcr_io.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// The first lines of a control file as the programs that start a run scan them (for NPATT and the job
// code after "!Job"): the title, then the lines other than comments ("!" first after blanks), the "!Job"
// headings kept; at most count of them. A block of comments after the title moves nothing.
std::vector<std::string> Control_File_Head(const std::vector<std::string>& lines, std::size_t count);
std::vector<std::string> Control_File_Head(std::istream& in, std::size_t count);
// Whether the data word of a run's command line names a file of its own: not the job code again without
// an extension (the launchers' form for "the control file names its data").
inline bool Data_Word_Names_A_File(std::string_view job_code, std::string_view data, std::string_view ext) {
    return data != job_code || !ext.empty();
}

// The outcome of reading a control file: code 0 read, -2 no first line, the number scanner's codes of a
// field or template fault (-1 the end of the file), 100 a check of the reader; the lines read, and for
// a failure its message lines as the reader gave them and the scanner's reason.
struct Control_File_Status {
    int code = 0;
    int line = 0;
    std::vector<std::string> message;
    std::string reason;
    bool ok() const { return code == 0; }
};

// The reader of one control file, stage by stage, in this order; a stage that returns false ends the
// read (FindFMT_Status holds the failure) and Result gives the outcome. Between the stages the caller
// runs its own steps on what was read: the NPATT count and the data-file name are known after the first
// lines, the Cry and phase count after the header, each pattern's resolution name before its background
// counts are checked, the output flags before the pattern conditions, the phases before the plot range.
class Control_File_Reader {
public:
    // The status cleared and the items of the first lines set to their defaults.
    Control_File_Reader(Engine_State& st, Line_Source& src);
    ~Control_File_Reader();
    Control_File_Reader(const Control_File_Reader&) = delete;
    Control_File_Reader& operator=(const Control_File_Reader&) = delete;

    // The title (print_pcr in it opens the listing of every line read), the comment lines with the
    // Chi2 of the previous run, the NPATT and W_PAT lines or the data-file name of the single form.
    bool Read_First_Lines();
    // The pattern weights normalised, the job header and (multi-pattern form) the file names.
    bool Read_Header();
    // The names of the resolution files of the patterns whose Res is not 0.
    bool Read_Resolution_Names();
    // The background sign of pattern n and its counts checked against the pattern's header line.
    bool Check_Background_Counts(int n);
    bool Read_Output_Flags();
    // The conditions of every pattern, the cycles and ranges, the phase blocks.
    bool Read_Patterns_And_Phases();
    // The last stage.
    bool Read_Plot_Range();

    // The outcome: ok false for a read stopped by a stage or by a step of the caller (code 100 unless
    // a stage left its own).
    Control_File_Status Result(bool ok);

private:
    // The listing of the lines read (print_pcr) written whole; false with why when it could not be.
    bool close_listing(std::string& why);
    Pcr_Reader r_;
    std::unique_ptr<std::ostringstream> listing_;
};

// Where the writer puts the file: in place (Pcr 1), or the job code's ".new" file (any other value).
// The file is written beside its target and renamed over it, so a failed write leaves the old file.
// false: code 100 and "Error opening file: ..." (or the write failure) in FindFMT_Status.
bool Write_Control_File(Engine_State& st, const std::string& control_file_path);
// The same in two steps: the text as the run holds it now, and the file replaced later (a run replaces
// it only once every other file of the run is written whole). Commit: as Write_Control_File.
struct Control_File_Rewrite {
    std::string source; // the control file that was read: its own comment lines are kept
    std::string target;
    std::string text;
    // Written beside its target ahead of the commit (Stage_Control_File), or null.
    std::shared_ptr<Tessera::Staged_File> staged;
};
// The text to write with the user's own comment lines of the old file's title block (the "!" lines
// after the title and before the first data line that the writer does not write itself: its Chi2 and
// file-name lines, and the comment lines of the new title block) put back in place: before, between or
// after the writer's lines as they stood in the old file. Readers skip such lines. The one rule of
// every writer of control files.
std::string Keep_Title_Comments(std::string_view old_text, std::string_view new_text);
// The same for the user's "!" and "#" lines after the title block: a comment line whose text, numbers
// aside, is none of the new text's comment lines (nor the start of one, nor one of them followed by more)
// goes back after the writer's heading it followed in the old file and as many data lines after it (after
// the heading's last data line when it has fewer now, at the end when the new text lacks that heading).
// Separator lines ("!", "!----") are no headings. Blank lines are not kept.
std::string Keep_Body_Comments(std::string_view old_text, std::string_view new_text);

// The temporaries left beside the control file by the job's previous run (previous: the holder its lock
// named) when that process is provably gone (a killed run on this host): a commit it began completed
// (the targets in completed), its temporaries removed, and their names returned. Another job's files,
// and those of a run that may be alive (another host, another pid namespace), are left; a file changed
// since that commit began is kept as it stands (in kept).
std::vector<std::string> Remove_Stale_Rewrites(const std::string& control_file_path,
                                               const Tessera::Job_Holder& previous,
                                               std::vector<std::string>* completed = nullptr,
                                               std::vector<std::string>* kept = nullptr);

// The rewrite of a run: its control file, or the job's ".new" file with Pcr 2 or when to_new (a fit
// that ended worse than it began). The text keeps the Pcr flag the file had, so that a ".new" made a
// control file rewrites itself again.
Control_File_Rewrite Prepare_Control_File(Engine_State& st, const std::string& control_file_path,
                                          bool to_new = false);
// The first line (from 1) of a control-file text holding a word that reads as a number that is not
// finite ("NaN", "Infinity" as the writer spells them), outside comments and the title; 0 when there is
// none. The reader refuses such a file, so no rewrite may leave one.
int Non_Finite_Value_Line(std::string_view text);

// The file the commit would write, written beside its target now and flushed to the disk while the run
// writes its other files; the commit then renames it, unless what it has to write changed by then.
void Stage_Control_File(const Engine_State& st, Control_File_Rewrite& rewrite);
// A run's rewrite in place (the driver recorded what it read) leaves a control file that changed on
// disk since it was read, or that its user made read-only, and writes the job's ".new" file instead,
// with the message line (also in *kept; empty when the file was replaced as asked).
bool Commit_Control_File(Engine_State& st, const Control_File_Rewrite& rewrite, std::string* kept = nullptr);
// How a job of one pattern is written: a run writes the multi-pattern form unless its title begins
// with "COMM"; Kept writes the one-pattern form whatever the title (the editor's save of a file in that
// form keeps it), the model's flag left as the title rule sets it.
enum class One_Pattern_Form { By_Title, Kept };
// The title rule of that form: a title that begins with "COMM" (blanks before it aside).
bool Comm_Title(std::string_view title);
// The text the writer would write, without touching any file (the blocks in their order).
std::string Control_File_Text(Engine_State& st, One_Pattern_Form form = One_Pattern_Form::By_Title);

} // namespace refine

// The programs' one checked way of writing an output file: a failed write is seen and named, and a
// file is replaced through a temporary and a rename only where the target is a regular file or nothing.
// Error state: nothing here touches an error state; the results tell what went wrong.
#pragma once

#include <cstddef>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace Tessera {

// True when path names a regular file or nothing (links followed): only such a target may be replaced
// by renaming a temporary over it. A device, a named pipe or a folder in its place is written in place
// (or refused), never replaced by a regular file.
bool replace_by_rename(std::string_view path);

// The whole of text as the content of path. Through a temporary beside the target, fsynced and renamed
// over it, when replace_by_rename(path); in place otherwise. False with why ("No space left on device")
// when the file could not be created, a byte did not go out or the rename failed; a regular target is
// then as it was, and no temporary is left behind.
// durable: the temporary is flushed to the disk before the rename (a control file); a result file that
// a run writes again at will goes without (a stop of the program still leaves the old file or the new).
bool write_whole_file(std::string_view path, std::string_view text, std::string& why, bool durable = true);

// write_whole_file in two steps, for a file that may replace its target only later: the temporary is
// written at once and flushed to the disk on a thread of its own while the caller goes on; finish()
// waits for that flush and renames. Dropped unfinished, it leaves the target as it was and no temporary.
// Only for a path that replace_by_rename allows.
class Staged_File {
public:
    // Null with why when the temporary could not be made or written.
    static std::unique_ptr<Staged_File> begin(std::string_view path, std::string_view text, std::string& why);
    Staged_File(const Staged_File&) = delete;
    Staged_File& operator=(const Staged_File&) = delete;
    ~Staged_File();

    const std::string& path() const { return path_; }
    const std::string& text() const { return text_; }
    // Waits for the temporary to reach the disk, so that a finish after it renames at once (a test of
    // the target made between the two is not left behind by the flush).
    void settle();
    // As write_whole_file ends: false with why when the flush or the rename failed, the target then as
    // it was. Once only.
    bool finish(std::string& why);
    // The temporary removed, the target left as it is.
    void abandon();

private:
    Staged_File() = default;
    std::string path_, text_, target_, tmp_;
    int fd_ = -1;
    int slot_ = -1;
    int flush_err_ = 0;
    std::thread flusher_;
};

// The mkstemp template of a temporary beside a file: "<folder>/.<name>.<process id>.XXXXXX", so that a
// leftover of a killed run is known by its writer. The id is written at a fixed width by the C library:
// neither the name's length nor the code that makes it changes with the id, and a fuzz run of a writer
// takes the same path whatever process it is.
std::string temporary_template(std::string_view folder, std::string_view name);

// The temporaries of the process's writers, named so that a stop can remove them: a program stopped by
// SIGINT, SIGTERM, SIGHUP, SIGPIPE or SIGQUIT leaves no temporary (see stop_on_interrupt). The registry
// holds Max_Temporaries names of up to Max_Temporary_Path bytes; a longer or a further one is still
// written, only not removed by a stop. register_temporary gives its slot (or -1), forget_temporary takes
// it back.
inline constexpr int Max_Temporaries = 128;
inline constexpr std::size_t Max_Temporary_Path = 1024;
int register_temporary(std::string_view path);
void forget_temporary(int slot);
// Every registered temporary removed; safe to call from a signal handler.
void remove_temporaries() noexcept;

// The console programs' answer to SIGINT, SIGTERM, SIGHUP, SIGPIPE and SIGQUIT (installed once, by the
// program's main; a signal the program was started with ignored stays ignored): the temporaries
// removed, each result file left as it was (old and whole, or absent), "interrupted" on standard error,
// and exit status 128 + the signal (130, 143, 129, 141, 131). A stop during a commit_results waits for
// its end. When standard output and standard error are one file, standard output is made line-buffered
// and "interrupted" always starts a line of its own.
void stop_on_interrupt();

// For the tests' stops at a fixed moment: with TESSERA_TEST_STOP_AT=<step>:<signal number> in the
// environment the process sends itself that signal at the point named step. A run's steps: "setup"
// (its set-up done), "cycle" (its first cycle begun), "final" (its output written, before the commit),
// "commit" (between the first and the second file a commit puts in place). Nothing otherwise.
void test_stop_point(std::string_view step);

// The replacement of a file through a temporary made beside it: the temporary's descriptor, open for
// writing, with the target's permissions (a new target's from the umask), its name in tmp, the file a
// rename must replace (links followed) in target, registered (slot) for a stop; -1 with err (errno).
int open_temporary_beside(std::string_view path, std::string& tmp, std::string& target, int& slot, int& err);

// A set of result files put in place together, so that a stop at any moment leaves the files of one run:
// while a set is open, a file replaced through a temporary (a unit written anew, a Staged_File) is kept
// complete beside its target instead of renamed. commit_results then renames each over its target (a
// control file, keep_old, first), none removed before, with the stop signals held off till the last
// rename: a stop the handler answers leaves all the old files or all the new. A set that is never
// committed is committed when the process ends normally. Sets do not nest. The set holds the files of
// the thread that began it (the run's); another thread's go in place at once.
// The set's journal, ".<job>.<process id>.commit" beside the job (job: its path without extension,
// "folder/pbso4"), this user's only, lists every temporary the process makes while the set is open,
// wherever it makes it, and then the commit's renames, so that the next run of the job removes what a
// kill left, or completes the commit it cut short (remove_stale_temporaries). A set begun without a job
// writes a journal only for a commit of several files, beside the first target.
void begin_results(std::string_view job = {});
// False with the first file that could not be put in place and why; the others are put in place.
bool commit_results(std::string& failed, std::string& why);
// The set's temporaries removed, its targets left as they are.
void discard_results();
// The complete temporary (its registry slot) renamed over target now, or kept for the open set's
// commit; false with err when the rename failed (the temporary then removed).
bool put_in_place(const std::string& tmp, const std::string& target, int slot, bool keep_old, int& err);

// Who holds or held a job's lock: the process id, the host and the pid namespace it ran in (empty
// when not known).
struct Job_Holder {
    long pid = 0;
    std::string host, pid_ns;
};
Job_Holder this_job_holder();
// True only when h's process provably no longer exists: it ran on this host in this pid namespace, and
// no process has its id now.
bool holder_is_gone(const Job_Holder& h);

// The lock of a job in its folder: the file at path (made when missing, with the user's umask) locked
// (flock) for the rest of the process or till unlock_job_file, and the process's record (its id, host
// and pid namespace) written into it when it may write there. False when another process holds it
// (holder: that process's id as its lock or its journal names it, 0 when unknown), or when the file
// cannot be made or locked (why). previous: the record of the one that held it before, when the lock is
// this user's (or, in a setgid folder, the folder's group's) and the record is one (empty otherwise). A
// path this process locked already is held once more (previous: the record found when it was taken).
bool lock_job_file(std::string_view path, long& holder, std::string& why, Job_Holder* previous = nullptr);
// Lets go of one hold of the lock: the lock goes with the last.
void unlock_job_file(std::string_view path);

// What killed runs of a job left (job: its path without extension): each journal of the job in its folder
// that is this user's own (a regular file with one name, writable by no one else) and whose process is
// provably gone (holder_is_gone) is done: a commit it records whole is completed (the renamed targets in
// completed), the temporaries it lists are removed, then the journal. A journal renames only the very
// files its process staged (the device and inode it recorded, in the folder it recorded, this user's
// regular files with one name) onto the names they were staged for in that folder, over a regular file
// or nothing; a link is never followed. Then this user's temporaries beside the job of those processes
// and of previous (the lock's last holder, when gone) are removed. The names removed are returned;
// another user's files, and those of a holder that may be alive elsewhere (another host, another pid
// namespace), are never touched. A target that changed since the commit began (its device, inode, size or
// time, or a file where there was none) is never renamed over: it is kept as it stands (named in kept), and
// when the kill came before the commit's first rename none of that commit is put in place.
std::vector<std::string> remove_stale_temporaries(std::string_view job, const Job_Holder& previous,
                                                  std::vector<std::string>* completed = nullptr,
                                                  std::vector<std::string>* kept = nullptr);

// The open set dropped when the scope ends (a run left by an exception or an early return); after a
// commit there is nothing left to drop.
struct Result_Set_Scope {
    Result_Set_Scope() = default;
    Result_Set_Scope(const Result_Set_Scope&) = delete;
    Result_Set_Scope& operator=(const Result_Set_Scope&) = delete;
    ~Result_Set_Scope() { discard_results(); }
};

// True for a regular file its owner made read-only (no write permission bit), or that this user may not
// write.
bool read_only_file(std::string_view path);
// While a set is open, a result whose old file is read_only_file is not replaced: it is kept, and this
// run's file is written beside it as "<name>.new". The lines that say so for the set begun last
// (" => The file job.sum is read-only: it is left as it is, and this run's is written to job.sum.new").
std::vector<std::string> read_only_results_kept();

// The start of a job's run in a program that holds no job lock: what killed runs of the job left is done
// (remove_stale_temporaries, with no lock holder), then the job's result set is begun (begin_results).
// The temporaries removed are returned, the targets of a completed commit in completed.
std::vector<std::string> begin_job_results(std::string_view job, std::vector<std::string>* completed = nullptr);

// A file of the open set that is still to be put in place over path (links followed), taken out of the
// set to be written on (appended to): its temporary's name and slot, and the target; false when there is
// none.
bool take_pending_result(std::string_view path, std::string& tmp, std::string& target, int& slot);

// The file to read for path's content as this process wrote it: the temporary of a result of the open
// set still waiting to be put in place over path (links followed), or path itself.
std::string current_result_file(std::string_view path);

// True when the folder path would be written in exists (the current one for a bare name): a failed write
// there failed in the writing, elsewhere the file could not even be opened.
bool output_folder_exists(std::string_view path);

// "Error writing file: <path> (<why>)": the message of a failed output, the same in every program.
std::string write_error_message(std::string_view path, std::string_view why);
// The message of a failed write_whole_file: "Error opening the file: <path>" when the folder it would go
// in does not exist, write_error_message otherwise.
std::string output_error_message(std::string_view path, std::string_view why);

// Why an output could not be opened, just after the failed open: "The file X is a folder, not a regular
// file" for anything but a regular file or nothing in its place, else the system's reason (errno).
std::string open_output_problem(std::string_view path);

// A stream output flushed: false when any write into it failed so far, why then holds the reason.
bool flush_output(std::ostream& out, std::string& why);

// A stream output finished: flushed and closed; false when any write into it or its close failed (a
// full disk, a full device). why then holds the system's reason when it gave one.
bool close_output(std::ofstream& out, std::string& why);

// text added at the end of path (made when missing) in one piece: false with why when a byte did not
// go out, and then a regular file is cut back to its length before (a log never ends in a part of a
// record). For a log that grows record by record over a session; a file a run writes anew goes through
// write_whole_file.
bool append_to_file(std::string_view path, std::string_view text, std::string& why);

} // namespace Tessera

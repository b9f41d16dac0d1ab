// The checked writer of the output files: a regular file replaced whole through a rename, a device in
// the target's place written in place and never replaced, a failed write false with its reason; and the
// answer lines of the dialogue programs in every line-end form.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "math/output_file.hpp"
#include "math/program_options.hpp"
#include "math/regular_file.hpp"
#include "scratch_dir.hpp"

using namespace Tessera;
namespace fs = std::filesystem;

namespace {

std::string text_of(const std::string& path) {
    std::string t;
    read_regular_file(path, t);
    return t;
}

// A character device of the test's own in its folder (never the machine's), or "" when this user may
// not make one. 1,7 takes no byte (as a full disk); 1,3 takes every byte.
std::string own_device(const Test_Support::Scratch_Dir& dir, const char* name, unsigned minor) {
    const std::string path = dir.file(name);
    if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0) return {};
    return path;
}

bool is_device(const std::string& path) {
    struct stat sb {};
    return ::lstat(path.c_str(), &sb) == 0 && S_ISCHR(sb.st_mode);
}

std::size_t entries(const Test_Support::Scratch_Dir& dir) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()));
}

} // namespace

TEST(OutputFile, RegularFileReplacedWholeModeAndLinkKept) {
    Test_Support::Scratch_Dir dir("output_file_regular");
    const std::string target = dir.file("job.pcr"), link = dir.file("link.pcr");
    std::string why;
    ASSERT_TRUE(write_whole_file(target, "first\n", why)) << why;
    ::chmod(target.c_str(), 0640);
    fs::create_symlink(target, link);
    ASSERT_TRUE(write_whole_file(link, "second\n", why)) << why;
    EXPECT_TRUE(fs::is_symlink(link)); // the link survives, its target has the new text
    EXPECT_EQ(text_of(target), "second\n");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0640));
    EXPECT_EQ(entries(dir), 2u); // no temporary left
    EXPECT_TRUE(replace_by_rename(target));
    EXPECT_TRUE(replace_by_rename(dir.file("absent")));

    // A link to nothing yet: the file it names is made, the link stays; one into no folder fails.
    fs::create_symlink("made.txt", dir.file("ahead.txt"));
    ASSERT_TRUE(write_whole_file(dir.file("ahead.txt"), "made\n", why)) << why;
    EXPECT_TRUE(fs::is_symlink(dir.file("ahead.txt")));
    EXPECT_EQ(text_of(dir.file("made.txt")), "made\n");
    fs::create_symlink("nowhere/x.txt", dir.file("lost.txt"));
    EXPECT_FALSE(write_whole_file(dir.file("lost.txt"), "x\n", why));
    EXPECT_TRUE(fs::is_symlink(dir.file("lost.txt")));
}

// A staged file leaves the target as it was until it is finished (its temporary beside it), then
// replaces it with the target's mode; dropped or abandoned unfinished it leaves the target and no
// temporary; a second finish fails.
TEST(OutputFile, StagedFileReplacesOnlyWhenFinished) {
    Test_Support::Scratch_Dir dir("output_file_staged");
    const std::string target = dir.file("job.pcr");
    std::string why;
    ASSERT_TRUE(write_whole_file(target, "old\n", why)) << why;
    ::chmod(target.c_str(), 0640);
    {
        auto f = Staged_File::begin(target, "new\n", why);
        ASSERT_TRUE(f) << why;
        EXPECT_EQ(f->path(), target);
        EXPECT_EQ(f->text(), "new\n");
        EXPECT_EQ(text_of(target), "old\n");
        EXPECT_EQ(entries(dir), 2u);
        ASSERT_TRUE(f->finish(why)) << why;
        EXPECT_EQ(text_of(target), "new\n");
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0640));
        EXPECT_EQ(entries(dir), 1u);
        EXPECT_FALSE(f->finish(why));
        EXPECT_EQ(text_of(target), "new\n");
    }
    {
        auto f = Staged_File::begin(target, "dropped\n", why);
        ASSERT_TRUE(f) << why;
    }
    auto g = Staged_File::begin(target, "abandoned\n", why);
    ASSERT_TRUE(g) << why;
    g->abandon();
    EXPECT_FALSE(g->finish(why));
    EXPECT_EQ(text_of(target), "new\n");
    EXPECT_EQ(entries(dir), 1u);
    EXPECT_FALSE(Staged_File::begin(dir.file("nowhere/job.pcr"), "x\n", why));
    EXPECT_FALSE(why.empty());
}

// A result set: complete files wait beside their old ones until the commit, which puts them all in
// place (a file written twice: the later one); the control file is replaced, never removed first; a
// discarded set leaves every old file whole. No temporary stays either way.
TEST(OutputFile, ResultSetPutsItsFilesInPlaceTogether) {
    Test_Support::Scratch_Dir dir("output_file_results");
    const std::string pcr = dir.file("job.pcr"), out = dir.file("job.out"), prf = dir.file("job.prf");
    std::string why, failed;
    for (const auto& p : {pcr, out, prf}) ASSERT_TRUE(write_whole_file(p, "old " + p + "\n", why)) << why;
    for (const bool commit : {false, true}) {
        begin_results();
        auto staged = Staged_File::begin(pcr, "new pcr\n", why);
        ASSERT_TRUE(staged) << why;
        EXPECT_TRUE(write_whole_file(prf, "first prf\n", why)) << why;
        EXPECT_TRUE(write_whole_file(prf, "new prf\n", why)) << why;
        EXPECT_TRUE(staged->finish(why)) << why;
        EXPECT_TRUE(write_whole_file(out, "new out\n", why)) << why;
        // Another thread's file (a window's save while the run goes) is not the run's: in place at once.
        const std::string other = dir.file("notes.txt");
        std::thread([&] { std::string w; EXPECT_TRUE(write_whole_file(other, "saved\n", w)) << w; }).join();
        EXPECT_EQ(text_of(other), "saved\n");
        fs::remove(other);
        for (const auto& p : {pcr, out, prf}) EXPECT_EQ(text_of(p), "old " + p + "\n");
        EXPECT_EQ(entries(dir), 6u); // three old files, three complete new ones
        if (!commit) {
            discard_results();
            for (const auto& p : {pcr, out, prf}) EXPECT_EQ(text_of(p), "old " + p + "\n");
            EXPECT_EQ(entries(dir), 3u);
            continue;
        }
        EXPECT_TRUE(commit_results(failed, why)) << failed << why;
        EXPECT_EQ(text_of(pcr), "new pcr\n");
        EXPECT_EQ(text_of(out), "new out\n");
        EXPECT_EQ(text_of(prf), "new prf\n");
        EXPECT_EQ(entries(dir), 3u);
    }
    // Out of a set, a file is replaced at once.
    EXPECT_TRUE(write_whole_file(out, "at once\n", why));
    EXPECT_EQ(text_of(out), "at once\n");
}

namespace {

// A run of the files names (beside folder) killed outright at stop of its commit: the death test's child
// runs the test again from its start and takes the folder and the stop from the parent's environment.
void kill_in_commit(const std::string& folder, const char* stop, std::initializer_list<const char*> names) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::setenv("TESSERA_TEST_STOP_AT", stop, 0);
    ::setenv("TESSERA_TEST_COMMIT_DIR", folder.c_str(), 0);
    EXPECT_EXIT(
        {
            const std::string there = std::getenv("TESSERA_TEST_COMMIT_DIR");
            begin_results(there + "/job");
            std::string w;
            std::string failed;
            for (const char* n : names) write_whole_file(there + "/" + n, "new\n", w);
            commit_results(failed, w);
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    ::unsetenv("TESSERA_TEST_STOP_AT");
    ::unsetenv("TESSERA_TEST_COMMIT_DIR");
    GTEST_FLAG_SET(death_test_style, "fast");
}

} // namespace

// A run killed outright at its commit (the first file renamed, the others not): the next run of the job
// renames the rest from the journal the killed process left beside the job, and removes the journal and
// the temporaries it lists wherever they are (a file staged in another folder). The journal is left alone
// while its process may be alive (here: read as another pid namespace's it would be, so the check is on
// the record itself).
TEST(OutputFile, CommitCutShortIsCompletedFromItsJournal) {
    Test_Support::Scratch_Dir dir("output_file_journal");
    fs::create_directory(dir.file("data"));
    const std::string a = dir.file("job.out"), b = dir.file("job.prf"), c = dir.file("data/job_prof.cif");
    std::string why;
    for (const auto& p : {a, b, c}) ASSERT_TRUE(write_whole_file(p, "old\n", why)) << why;
    kill_in_commit(dir.path(), "commit:9", {"job.out", "job.prf", "data/job_prof.cif"});
    EXPECT_EQ(text_of(a), "new\n");
    EXPECT_EQ(text_of(b), "old\n");
    EXPECT_EQ(entries(dir), 5u); // job.out, job.prf, data, the journal, job.prf's temporary
    std::vector<std::string> completed;
    const std::vector<std::string> removed = remove_stale_temporaries(dir.file("job"), Job_Holder{}, &completed);
    EXPECT_TRUE(removed.empty());
    std::sort(completed.begin(), completed.end());
    EXPECT_EQ(completed, (std::vector<std::string>{fs::absolute(c).lexically_normal().string(),
                                                   fs::absolute(b).lexically_normal().string()}));
    for (const auto& p : {a, b, c}) EXPECT_EQ(text_of(p), "new\n") << p;
    EXPECT_EQ(entries(dir), 3u); // no temporary, no journal
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("data")), fs::directory_iterator()), 1);
}

namespace {

// A run of three files killed at stop (the death test's child takes the folder and the stop from the
// parent's environment), then the user's edit of job.pcr, saved by a rename as an editor saves or
// written over in place, then the next run's completion: job.out as out_text, the edit kept.
void completion_after_an_edit(const char* stop, bool in_place, const char* out_text, std::size_t completed_n) {
    Test_Support::Scratch_Dir dir("output_file_journal_edit");
    const std::string out = dir.file("job.out"), prf = dir.file("job.prf"), pcr = dir.file("job.pcr");
    std::string why;
    for (const auto& p : {out, prf, pcr}) ASSERT_TRUE(write_whole_file(p, "old\n", why)) << why;
    kill_in_commit(dir.path(), stop, {"job.out", "job.prf", "job.pcr"});
    if (in_place) {
        std::ofstream(pcr, std::ios::trunc) << "edited, longer than before\n";
    } else {
        std::ofstream(dir.file("edit.tmp")) << "edited, longer than before\n";
        fs::rename(dir.file("edit.tmp"), pcr);
    }
    std::vector<std::string> completed, kept;
    remove_stale_temporaries(dir.file("job"), Job_Holder{}, &completed, &kept);
    EXPECT_EQ(text_of(out), out_text);
    EXPECT_EQ(text_of(pcr), "edited, longer than before\n");
    EXPECT_EQ(completed.size(), completed_n);
    EXPECT_EQ(kept, (std::vector<std::string>{fs::absolute(pcr).lexically_normal().string()}));
    EXPECT_EQ(entries(dir), 3u); // no temporary, no journal
}

} // namespace

// A file the user changes after a run was killed at its commit is never renamed over by the completion:
// killed before its first rename, none of that commit is put in place (the old set stays whole, the
// user's edit with it); killed after it, the rest is, but for the changed file.
TEST(OutputFile, CompletionKeepsAFileSavedSinceAKillBeforeTheFirstRename) {
    completion_after_an_edit("commit_start:9", false, "old\n", 0);
}
TEST(OutputFile, CompletionKeepsAFileWrittenOverSinceAKillBeforeTheFirstRename) {
    completion_after_an_edit("commit_start:9", true, "old\n", 0);
}
TEST(OutputFile, CompletionAfterTheFirstRenameKeepsTheChangedFileAlone) {
    completion_after_an_edit("commit:9", false, "new\n", 1);
}

// The job's folder renamed after a run was killed in its commit: the next run, in the folder under its
// new name, completes the commit from the journal there (it recorded the folder's identity, and its path
// is the old one), where it removed the staged files and left two runs' files side by side.
TEST(OutputFile, CommitCutShortIsCompletedAfterTheFolderIsRenamed) {
    Test_Support::Scratch_Dir dir("output_file_journal_moved");
    const std::string job = dir.file("job");
    fs::create_directory(job);
    std::string why;
    for (const char* n : {"/job.out", "/job.prf", "/job.pcr"}) ASSERT_TRUE(write_whole_file(job + n, "old\n", why)) << why;
    kill_in_commit(job, "commit:9", {"job.out", "job.prf", "job.pcr"});
    const std::string moved = dir.file("moved");
    fs::rename(job, moved);
    std::vector<std::string> completed;
    remove_stale_temporaries(moved + "/job", Job_Holder{}, &completed);
    EXPECT_EQ(completed.size(), 2u);
    for (const char* n : {"/job.out", "/job.prf", "/job.pcr"}) EXPECT_EQ(text_of(moved + n), "new\n") << n;
    EXPECT_EQ(std::distance(fs::directory_iterator(moved), fs::directory_iterator()), 3); // no temporary, no journal
}

// A run killed outright before its commit: its temporaries, beside the job and in another folder, are
// removed by the next run from the journal; the old files stay.
TEST(OutputFile, TemporariesOfARunKilledBeforeItsCommitAreRemoved) {
    Test_Support::Scratch_Dir dir("output_file_journal_kill");
    fs::create_directory(dir.file("data"));
    std::string why;
    for (const char* n : {"job.out", "data/job_prof.cif"}) ASSERT_TRUE(write_whole_file(dir.file(n), "old\n", why));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        begin_results(dir.file("job"));
        std::string w;
        write_whole_file(dir.file("job.out"), "new\n", w);
        write_whole_file(dir.file("data/job_prof.cif"), "new\n", w);
        ::raise(SIGKILL);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("data")), fs::directory_iterator()), 2);
    std::vector<std::string> completed;
    const auto removed = remove_stale_temporaries(dir.file("job"), Job_Holder{}, &completed);
    EXPECT_EQ(removed.size(), 2u);
    EXPECT_TRUE(completed.empty());
    EXPECT_EQ(text_of(dir.file("job.out")), "old\n");
    EXPECT_EQ(text_of(dir.file("data/job_prof.cif")), "old\n");
    EXPECT_EQ(entries(dir), 2u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("data")), fs::directory_iterator()), 1);
}

namespace {

std::string identity(const std::string& path) {
    struct stat f {}, d {};
    ::lstat(path.c_str(), &f);
    ::stat(fs::path(path).parent_path().c_str(), &d);
    return std::to_string(d.st_dev) + " " + std::to_string(d.st_ino) + " " + std::to_string(f.st_dev) + " " +
           std::to_string(f.st_ino) + " ";
}

} // namespace

// Journals that are not a killed run's own record of its own files: none of them changes a file. Each row
// writes a journal of a gone process beside the job (with the header that process would write) naming a
// rename, after a change that makes it a neighbour's or a forgery; the next run must leave every file as
// it was (and never remove the neighbour's files).
TEST(OutputFile, ForgedJournalsChangeNoFile) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const std::string id = [&] {
        char t[16];
        std::snprintf(t, sizeof t, "%07ld", static_cast<long>(child));
        return std::string(t);
    }();
    const bool root = ::geteuid() == 0;
    struct Row {
        const char* what;
        bool needs_root;
    };
    const Row rows[] = {
        {"a target in another folder", false},
        {"a target that is not the name the temporary was made for", false},
        {"a staged file that is a link to a file outside", false},
        {"a staged file with another name (a hard link)", false},
        {"a staged file replaced by another file of that name", false},
        {"a journal anyone may write", false},
        {"a journal that is a link to a good one", false},
        {"a target that is a link (its end outside)", false},
        {"a target that is a folder", false},
        {"a journal of another user", true},
        {"a staged file of another user", true},
    };
    for (const Row& row : rows) {
        if (row.needs_root && !root) continue;
        SCOPED_TRACE(row.what);
        Test_Support::Scratch_Dir dir("output_file_forged");
        fs::create_directory(dir.file("job"));
        fs::create_directory(dir.file("home"));
        const std::string job = dir.file("job/pbso4"), notes = dir.file("home/notes.txt");
        std::ofstream(notes) << "notes\n";
        std::ofstream(job + ".sum") << "old sum\n";
        std::string staged = dir.file("job/.pbso4.sum." + id + ".AbCdEf"), target = job + ".sum";
        std::ofstream(staged) << "planted\n";
        const std::string what = row.what;
        std::string journal = dir.file("job/.pbso4." + id + ".commit");
        std::string ident = identity(staged);
        if (what == "a target in another folder") {
            target = notes;
        } else if (what == "a target that is not the name the temporary was made for") {
            target = job + ".pcr";
            std::ofstream(target) << "old pcr\n";
        } else if (what == "a staged file that is a link to a file outside") {
            fs::remove(staged);
            fs::create_symlink(notes, staged);
            ident = identity(staged);
        } else if (what == "a staged file with another name (a hard link)") {
            fs::create_hard_link(staged, dir.file("home/other"));
        } else if (what == "a staged file replaced by another file of that name") {
            std::ofstream(dir.file("job/another")) << "another\n"; // made first: another inode
            fs::rename(dir.file("job/another"), staged);
        } else if (what == "a target that is a link (its end outside)") {
            fs::remove(target);
            fs::create_symlink(notes, target);
        } else if (what == "a target that is a folder") {
            fs::remove(target);
            fs::create_directory(target);
        } else if (what == "a staged file of another user") {
            ASSERT_EQ(::chown(staged.c_str(), 54321, 54321), 0);
        }
        std::string text = "tessera journal 1 " + std::to_string(child) + " " + this_job_holder().host + " " +
                           this_job_holder().pid_ns + "\nC\nR " + ident + staged + '\0' + target + '\0' + "E\n";
        const std::string good = dir.file("home/good");
        std::ofstream(what == "a journal that is a link to a good one" ? good : journal, std::ios::binary) << text;
        if (what == "a journal that is a link to a good one") {
            ::chmod(good.c_str(), 0600);
            fs::create_symlink(good, journal);
        } else {
            ::chmod(journal.c_str(), what == "a journal anyone may write" ? 0666 : 0600);
        }
        if (what == "a journal of another user") ASSERT_EQ(::chown(journal.c_str(), 54321, 54321), 0);
        std::map<std::string, std::string> before;
        for (const auto& e : fs::recursive_directory_iterator(dir.path()))
            if (e.is_regular_file() && !e.is_symlink()) before[e.path().string()] = text_of(e.path().string());
        std::vector<std::string> completed;
        remove_stale_temporaries(job, Job_Holder{}, &completed);
        EXPECT_TRUE(completed.empty());
        for (const auto& [path, t] : before) {
            // This user's own journal of a gone process goes, and so may a file of this user's named as
            // that process's temporary; nothing else changes.
            if (path == journal || path == staged) continue;
            EXPECT_EQ(text_of(path), t) << path;
        }
        EXPECT_EQ(text_of(notes), "notes\n");
        if (what == "a staged file of another user" || what == "a journal of another user") {
            EXPECT_TRUE(fs::exists(fs::symlink_status(staged))); // another user's file is never removed
        }
        if (what == "a journal of another user") EXPECT_TRUE(fs::exists(journal));
    }
}

// The job lock: made with the umask (0664 under 002, for a group folder), holding this process's id,
// host and pid namespace; another process is refused naming this one; the next holder learns who held
// it before.
// A run that finds the lock held by a holder whose id it cannot read yet waits for it, and takes the
// lock once the holder lets go instead of refusing with no one named.
TEST(OutputFile, JobLockIsTakenWhenItsHolderLetsGoWhileAwaited) {
    Test_Support::Scratch_Dir dir("output_file_lock_released");
    const std::string lock = dir.file("job.lock");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT, 0644);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(2);
        (void)!::write(ready[1], "x", 1); // locked, no record written
        ::usleep(200000);
        ::_exit(0);
    }
    ::close(ready[1]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    long holder = -1;
    std::string why;
    const bool locked = lock_job_file(lock, holder, why);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(locked) << why;
    EXPECT_EQ(holder, 0);
    EXPECT_TRUE(why.empty()) << why;
    if (locked) unlock_job_file(lock);
}

TEST(OutputFile, JobLockTakesTheUmaskAndRecordsItsHolder) {
    Test_Support::Scratch_Dir dir("output_file_lock");
    const std::string lock = dir.file("job.lock");
    const mode_t mask = ::umask(002);
    long holder = 0;
    std::string why;
    Job_Holder previous;
    const bool locked = lock_job_file(lock, holder, why, &previous);
    ::umask(mask);
    ASSERT_TRUE(locked) << why;
    EXPECT_EQ(previous.pid, 0); // a new file
    struct stat sb {};
    ASSERT_EQ(::stat(lock.c_str(), &sb), 0);
    EXPECT_EQ(sb.st_mode & 0777, 0664u);
    const Job_Holder me = this_job_holder();
    EXPECT_FALSE(me.host.empty());
    const std::string record = text_of(lock);
    EXPECT_EQ(std::stol(record), static_cast<long>(::getpid()));
    EXPECT_NE(record.find(me.host), std::string::npos) << record;
    EXPECT_NE(record.find(me.pid_ns), std::string::npos) << record;
    EXPECT_EXIT(
        {
            long h = 0;
            std::string w;
            unlock_job_file(lock); // the copy of the parent's descriptor: the parent's lock stays
            std::exit(!lock_job_file(lock, h, w) && h == static_cast<long>(::getppid()) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    unlock_job_file(lock);
    ASSERT_TRUE(lock_job_file(lock, holder, why, &previous)) << why;
    EXPECT_EQ(previous.pid, static_cast<long>(::getpid()));
    EXPECT_EQ(previous.host, me.host);
    EXPECT_EQ(previous.pid_ns, me.pid_ns);
    EXPECT_FALSE(holder_is_gone(previous)); // this very process
    unlock_job_file(lock);
}

// A series holds its job's lock while each of its runs takes it again and lets go: the lock stays till
// the last hold ends, and each hold is told the record of the one before the process.
TEST(OutputFile, JobLockHeldAgainGoesWithTheLastHold) {
    Test_Support::Scratch_Dir dir("output_file_lock_again");
    const std::string lock = dir.file("job.lock");
    long holder = 0;
    std::string why;
    Job_Holder previous;
    ASSERT_TRUE(lock_job_file(lock, holder, why, &previous)) << why;
    unlock_job_file(lock); // the record of this process stays in the file
    // Another open of the file is another lock (flock): free only once no hold is left.
    const auto free_now = [&lock] {
        const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
        const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (fd >= 0) ::close(fd);
        return free;
    };
    ASSERT_TRUE(lock_job_file(lock, holder, why, &previous)) << why;
    EXPECT_EQ(previous.pid, static_cast<long>(::getpid()));
    previous = Job_Holder{};
    ASSERT_TRUE(lock_job_file(lock, holder, why, &previous)) << why;
    EXPECT_EQ(previous.pid, static_cast<long>(::getpid()));
    EXPECT_FALSE(free_now());
    unlock_job_file(lock);
    EXPECT_FALSE(free_now());
    unlock_job_file(lock);
    EXPECT_TRUE(free_now());
}

// A stop during the commit, taken by another thread of the process (one that does not block it): the
// commit goes on to its last rename, then the stop: all the new files, no temporary, 143.
TEST(OutputFile, StopTakenByAnotherThreadWaitsForTheCommit) {
    Test_Support::Scratch_Dir dir("output_file_commit_stop");
    const std::vector<std::string> files = {dir.file("job.out"), dir.file("job.prf"), dir.file("job.sum")};
    std::string why;
    for (const auto& p : files) ASSERT_TRUE(write_whole_file(p, "old\n", why)) << why;
    // A child of its own, which reads the hook anew; it runs this test again from the start, and takes
    // the files of this first run's folder (the variable is not overwritten there).
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::setenv("TESSERA_TEST_STOP_AT", "commit:15", 1);
    ::setenv("TESSERA_TEST_COMMIT_DIR", dir.path().c_str(), 0);
    EXPECT_EXIT(
        {
            const std::string there = std::getenv("TESSERA_TEST_COMMIT_DIR");
            std::vector<std::string> files;
            for (const char* n : {"/job.out", "/job.prf", "/job.sum"}) files.push_back(there + n);
            stop_on_interrupt();
            std::thread other([] {
                for (;;) ::pause();
            });
            other.detach();
            begin_results();
            std::string w;
            std::string failed;
            for (const auto& p : files) write_whole_file(p, "new\n", w);
            commit_results(failed, w);
            std::exit(0);
        },
        ::testing::ExitedWithCode(143), "^interrupted\n$");
    ::unsetenv("TESSERA_TEST_STOP_AT");
    ::unsetenv("TESSERA_TEST_COMMIT_DIR");
    GTEST_FLAG_SET(death_test_style, "fast");
    for (const auto& p : files) EXPECT_EQ(text_of(p), "new\n") << p;
    EXPECT_EQ(entries(dir), 3u);
}

// Every catchable stop in the middle of a result set: the temporaries go, the old files stay whole,
// "interrupted" on standard error, status 128 + the signal.
TEST(OutputFile, InterruptRemovesTemporariesAndKeepsOldFiles) {
    for (const int sig : {SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGQUIT}) {
        Test_Support::Scratch_Dir dir("output_file_interrupt");
        const std::string prf = dir.file("job.prf"), pcr = dir.file("job.pcr");
        std::string why;
        ASSERT_TRUE(write_whole_file(prf, "old prf\n", why)) << why;
        ASSERT_TRUE(write_whole_file(pcr, "old pcr\n", why)) << why;
        EXPECT_EXIT(
            {
                stop_on_interrupt();
                begin_results();
                std::string w;
                write_whole_file(prf, "new prf\n", w);
                auto staged = Staged_File::begin(pcr, "new pcr\n", w);
                staged->finish(w);
                auto open = Staged_File::begin(dir.file("job.sum"), "unfinished\n", w);
                ::raise(sig);
                std::exit(0);
            },
            ::testing::ExitedWithCode(128 + sig), "^interrupted\n$");
        EXPECT_EQ(text_of(prf), "old prf\n");
        EXPECT_EQ(text_of(pcr), "old pcr\n");
        EXPECT_EQ(entries(dir), 2u);
    }
}

// A stop when standard output and standard error are one file: "interrupted" on a line of its own,
// after the last whole line of the output (a pipe: lines cut by a full buffer before), or after a line
// a log file holds cut short; no empty line after a whole one.
TEST(OutputFile, InterruptStartsALineOfItsOwnOnAStreamSharedWithTheOutput) {
    // The child's output through a pipe: every line before the stop whole.
    {
        int fd[2];
        ASSERT_EQ(::pipe(fd), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::dup2(fd[1], 1);
            ::dup2(fd[1], 2);
            ::close(fd[0]);
            stop_on_interrupt();
            for (int i = 0; i < 1000; ++i)
                std::printf(" => NT:%4d  <Step>: %8.4f %s\n", i, 1.25, std::string(40, 'x').c_str());
            std::printf(" => a line not ended");
            ::raise(SIGTERM);
            ::_exit(0);
        }
        ::close(fd[1]);
        std::string text;
        char buf[4096];
        for (ssize_t n; (n = ::read(fd[0], buf, sizeof buf)) > 0;) text.append(buf, std::size_t(n));
        ::close(fd[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 143);
        ASSERT_TRUE(text.ends_with("\ninterrupted\n"))
            << text.substr(text.size() > 200 ? text.size() - 200 : 0);
        std::istringstream lines(text.substr(0, text.size() - 12));
        int whole = 0;
        for (std::string l; std::getline(lines, l);) {
            EXPECT_EQ(l.size(), 70u) << l;
            ++whole;
        }
        EXPECT_GT(whole, 0);
    }
    // A log file: a line cut short and flushed gets the newline; a whole one no empty line.
    for (const bool cut : {true, false}) {
        Test_Support::Scratch_Dir dir("output_file_shared_log");
        const std::string log = dir.file("run.log");
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const int f = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(f, 1);
            ::dup2(f, 2);
            stop_on_interrupt();
            std::printf(" => whole\n");
            if (cut) std::printf(" => <Step>:  1");
            std::fflush(stdout);
            ::raise(SIGINT);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 130);
        EXPECT_EQ(text_of(log),
                  cut ? " => whole\n => <Step>:  1\ninterrupted\n" : " => whole\ninterrupted\n");
    }
}

TEST(OutputFile, DeviceWrittenInPlaceNeverReplaced) {
    Test_Support::Scratch_Dir dir("output_file_device");
    const std::string full = own_device(dir, "full", 7), null = own_device(dir, "null", 3);
    if (full.empty() || null.empty()) GTEST_SKIP() << "this user may not make a device node";
    const std::string link = dir.file("out.pcr");
    fs::create_symlink(full, link);
    EXPECT_FALSE(replace_by_rename(link));
    std::string why;
    EXPECT_FALSE(write_whole_file(link, "text\n", why));
    EXPECT_NE(why.find("No space"), std::string::npos) << why;
    EXPECT_TRUE(is_device(full)); // still the device: a rename over it would have made it a file
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(entries(dir), 3u);
    EXPECT_EQ(write_error_message("out.pcr", why), "Error writing file: out.pcr (" + why + ")");

    EXPECT_TRUE(write_whole_file(null, "text\n", why)) << why;
    EXPECT_TRUE(is_device(null));

    // A stream written onto the full device: its failure is seen at the close.
    std::ofstream out(link);
    ASSERT_TRUE(out.is_open());
    out << "a line\n";
    EXPECT_FALSE(close_output(out, why));
    EXPECT_FALSE(why.empty());
}

TEST(OutputFile, FolderInThePlaceRefused) {
    Test_Support::Scratch_Dir dir("output_file_folder");
    fs::create_directory(dir.file("out.pcr"));
    std::string why;
    EXPECT_FALSE(write_whole_file(dir.file("out.pcr"), "text\n", why));
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(fs::is_directory(dir.file("out.pcr")));
    EXPECT_EQ(entries(dir), 1u);
    std::ofstream good(dir.file("good.txt"));
    good << "x\n";
    EXPECT_TRUE(close_output(good, why)) << why;
}

// A log appended record by record: each record whole at the end, a record the disk did not take whole
// (a file-size limit part-way into it, which holds for root too) taken back, a folder refused.
TEST(OutputFile, AppendedRecordsAreWholeOrAbsent) {
    Test_Support::Scratch_Dir dir("output_file_append");
    const std::string log = dir.file("run.log");
    std::string why;
    ASSERT_TRUE(append_to_file(log, "first\n", why)) << why;
    ASSERT_TRUE(append_to_file(log, "second\n", why)) << why;
    EXPECT_EQ(text_of(log), "first\nsecond\n");
    struct Case { rlim_t limit; bool ok; std::string after; };
    const std::vector<Case> cases{
        {13 + 3, false, "first\nsecond\n"},             // 3 bytes of the record fit: taken back
        {13, false, "first\nsecond\n"},                 // none fit
        {13 + 11, true, "first\nsecond\nthird rec\n"}, // the record just fits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        { std::ofstream(log, std::ios::binary) << "first\nsecond\n"; }
        rlimit before{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
        const auto signal_before = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = before;
        limited.rlim_cur = c.limit;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        const bool ok = append_to_file(log, "third rec\n", why);
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, signal_before);
        EXPECT_EQ(ok, c.ok) << why;
        EXPECT_EQ(why.empty(), c.ok) << why;
        EXPECT_EQ(text_of(log), c.after);
    }
    fs::create_directory(dir.file("folder.log"));
    EXPECT_FALSE(append_to_file(dir.file("folder.log"), "x\n", why));
    EXPECT_FALSE(why.empty());
}

// The temporary's name carries the writer's id at one width, so that its length (and the code that
// makes it) is the same for every process.
TEST(OutputFile, TemporaryNameCarriesTheProcessIdAtAFixedWidth) {
    const std::string id = std::to_string(::getpid());
    const std::string padded = std::string(id.size() < 7 ? 7 - id.size() : 0, '0') + id;
    EXPECT_EQ(temporary_template("/some/folder", "job.pcr"), "/some/folder/.job.pcr." + padded + ".XXXXXX");
    EXPECT_EQ(temporary_template("", "job.pcr"), "./.job.pcr." + padded + ".XXXXXX");
}

TEST(AnswerLines, EveryLineEndAndByteOrderMarkGiveTheSameAnswers) {
    const std::vector<std::string> want = {"62", "0 0 0", "", "1"};
    for (const std::string text : {"62\n0 0 0\n\n1\n", "62\r\n0 0 0\r\n\r\n1\r\n", "62\r0 0 0\r\r1\r",
                                   "\xEF\xBB\xBF" "62\n0 0 0\n\n1", "\xEF\xBB\xBF" "62\r0 0 0\r\r1"}) {
        std::istringstream in(text);
        std::vector<std::string> got;
        for (std::string l; read_answer_line(in, l);) got.push_back(l);
        EXPECT_EQ(got, want) << text;
    }
    std::istringstream endless(std::string(Max_Answer_Length + 10, '\0') + "\n1\n");
    std::string l;
    EXPECT_FALSE(read_answer_line(endless, l)); // no answer: the dialogue ends
    EXPECT_TRUE(l.empty());
}

TEST(LineNaming, FirstOrSecondWordWithoutCase) {
    const std::vector<std::string> lines = {"_cell_length_a  4.0", "loop_", "Mn1 Mn2+ 0.0", "Atom  o1 O 0.5",
                                            "x O1 y"};
    EXPECT_EQ(first_line_naming(lines, "_cell_length_a"), 1u);
    EXPECT_EQ(first_line_naming(lines, "MN1"), 3u);
    EXPECT_EQ(first_line_naming(lines, "O1"), 4u);
    EXPECT_EQ(first_line_naming(lines, "y"), 0u); // the third word is no name
    EXPECT_EQ(first_line_naming(lines, ""), 0u);
}

TEST(ProgramOptions, WordsBeyondTheProgramsAreRefused) {
    const Program_Usage dialogue{"pirblock", "Usage: pirblock\n", nullptr, 0};
    std::ostringstream out, err;
    EXPECT_EQ(standard_options(std::vector<std::string>{"extra"}, dialogue, out, err), 1);
    EXPECT_NE(err.str().find("pirblock: unexpected word extra"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("Usage: pirblock"), std::string::npos);
    EXPECT_EQ(standard_options(std::vector<std::string>{}, dialogue, out, err), -1);
    const Program_Usage one{"modalist", "Usage: modalist [XX]\n", nullptr, 1};
    EXPECT_EQ(standard_options(std::vector<std::string>{"lamno3"}, one, out, err), -1);
    EXPECT_EQ(standard_options(std::vector<std::string>{"lamno3", "x"}, one, out, err), 1);
    const Program_Usage free{"crvk", "Usage: crvk\n"};
    EXPECT_EQ(standard_options(std::vector<std::string>{"a", "b", "c"}, free, out, err), -1);
}

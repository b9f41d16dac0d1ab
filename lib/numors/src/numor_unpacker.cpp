// The unpacker: posix_spawnp with the output redirected to an exclusively created scratch file.
#include "numors/numor_unpacker.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "math/output_file.hpp"
#include "numors/numor_records.hpp"

// Runs an external unpacking program on a compressed numor and puts what it writes to standard
// output under the target name. The command, cut into words, goes to Numor_Unpack, which appends
// the compressed file's name, starts the program without a shell and waits for it to end. The
// output reaches its final name by a rename once the program has succeeded, so a failed run leaves
// an existing target as it was. The caller gets the target name back, or an empty string with the
// numor error set.
extern char** environ;

namespace TSML_Numors {

// Runs of blanks and tabs act as one separator and quotes have no special meaning. A blank command
// gives an empty list, which Numor_Unpack refuses.
std::vector<std::string> Split_Command_Words(const std::string& command) {
    std::vector<std::string> words;
    std::string w;
    for (char c : command) {
        if (c == ' ' || c == '\t') {
            if (!w.empty()) words.push_back(std::move(w));
            w.clear();
        } else {
            w += c;
        }
    }
    if (!w.empty()) words.push_back(std::move(w));
    return words;
}

std::string Numor_Unpack(const std::vector<std::string>& command, const std::string& compressed,
                         const std::string& target) {
    auto failed = [&](const std::string& reason) {
        Set_Numor_Error(" Unpacking failed for " + compressed + ": " + reason);
        return std::string();
    };
    if (command.empty()) return failed("no unpacking command");
    // The unpacked numor goes to a temporary beside the target, registered so that a stop removes it,
    // and is renamed over the target at once: the caller reads it next.
    std::string part, renamed_onto;
    int slot = -1, err = 0;
    const int fd = Tessera::open_temporary_beside(target, part, renamed_onto, slot, err);
    if (fd < 0) return failed(std::string("cannot create the scratch file (") + std::strerror(err) + ")");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fd, 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<std::string> words = command;
    words.push_back(compressed);
    std::vector<char*> argv;
    // The pointers lead into the strings of words, so that list must be complete before this loop
    // and must outlive the spawn call.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fd);
    std::string reason;
    // posix_spawnp returns its error number instead of setting errno, hence strerror(rc).
    if (rc != 0) {
        reason = "cannot start " + command[0] + " (" + std::strerror(rc) + ")";
    } else {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        struct stat st {};
        if (!WIFEXITED(status)) reason = command[0] + " did not end normally";
        else if (WEXITSTATUS(status) != 0) reason = command[0] + " exited with status " + std::to_string(WEXITSTATUS(status));
        else if (::stat(part.c_str(), &st) != 0 || st.st_size == 0) reason = command[0] + " wrote nothing";
        else if (std::rename(part.c_str(), renamed_onto.c_str()) != 0) reason = std::string("cannot rename the scratch file (") + std::strerror(errno) + ")";
    }
    // The unlink comes before forget_temporary, so the scratch file stays registered until it is
    // gone.
    if (!reason.empty()) ::unlink(part.c_str());
    Tessera::forget_temporary(slot);
    if (!reason.empty()) return failed(reason);
    return target;
}

} // namespace TSML_Numors

// Runs an outside program of the tests (python3 with a peer library that checks our files) from an
// argument vector, never through a shell: file names with blanks or quotes stay one argument.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace Test_Support {

// Standard input of the program: the test's own, closed, or read from a file.
struct Program_Input {
    enum class Kind { Inherit, Closed, File } kind = Kind::Inherit;
    std::string file;
    static Program_Input Closed() { return {Kind::Closed, {}}; }
    static Program_Input From_File(std::string path) { return {Kind::File, std::move(path)}; }
};

// The exit status of the program, or -1 when it could not be started or ended by a signal. Its
// standard output and error go to output when given ("/dev/null" to silence it), else stay the
// test's own; the error goes to error_output instead when that is given; its standard input is the test's own unless input says otherwise. A folder given runs the
// program there without changing the test's own (so that runs may go on side by side).
inline int Run_Program(const std::vector<std::string>& args, const std::string& output = "",
                       const Program_Input& input = {}, const std::string& folder = "",
                       const std::string& error_output = "") {
    if (args.empty()) return -1;
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!output.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (error_output.empty()) posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    if (!error_output.empty())
        posix_spawn_file_actions_addopen(&actions, 2, error_output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (input.kind == Program_Input::Kind::Closed) posix_spawn_file_actions_addclose(&actions, 0);
    if (input.kind == Program_Input::Kind::File)
        posix_spawn_file_actions_addopen(&actions, 0, input.file.c_str(), O_RDONLY, 0);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace Test_Support

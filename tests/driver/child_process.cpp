/*
 * Starts a program with posix_spawn in a given folder, with its standard output and standard error
 * each sent into a pipe whose read end the object keeps, and with one environment entry added or
 * replacing the inherited one of the same name. Pump waits once on both read ends and appends what
 * arrives to out_ or err_, closing an end at end of file. ReadLines and Finish are deadline loops
 * around Pump. Finish drains both pipes to their end, reaps the child and sets pid_ to -1, so the
 * destructor only kills and reaps a child that Finish never reaped.
 */
#include "tests/driver/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace tarnwick::testing {

ChildProcess::ChildProcess(const std::filesystem::path& program,
                           const std::vector<std::string>& arguments,
                           const std::filesystem::path& folder,
                           const std::string& environmentEntry) {
    // O_CLOEXEC keeps all four pipe ends out of the child; the dup2 onto descriptors 1 and 2 gives
    // the child copies without that flag.
    int outPipe[2];
    int errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    // The child changes into folder before the program starts, so its relative paths resolve
    // there.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());

    // The child starts with the default signal dispositions and an empty mask, whatever
    // this test program set for itself.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    // Without these flags posix_spawn ignores the mask and the default set given above.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // argv[0] is the program path, which is also the path spawned, since posix_spawn does no PATH
    // search.
    std::vector<std::string> argv = {program.string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> argvPointers;
    for (std::string& a : argv) argvPointers.push_back(a.data());
    argvPointers.push_back(nullptr);

    std::string entry = environmentEntry;
    // The name keeps its '=', so "A=1" drops only inherited entries that start with "A=", not
    // "AB=..."; an entry with no '=' gives an empty name, which matches and so drops every
    // inherited entry.
    const std::string name = entry.substr(0, entry.find('=') + 1);
    std::vector<char*> envPointers;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, name.c_str(), name.size()) != 0) envPointers.push_back(*e);
    envPointers.push_back(entry.data());
    envPointers.push_back(nullptr);

    // posix_spawn returns its error number rather than setting errno.
    const int error = posix_spawn(&pid_, argvPointers[0], &actions, &attributes,
                                  argvPointers.data(), envPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The parent drops its write ends so that reads see end of file once the child's copies close.
    close(outPipe[1]);
    close(errPipe[1]);
    outFd_ = outPipe[0];
    errFd_ = errPipe[0];
    if (error != 0) {
        pid_ = -1;
        throw std::runtime_error(std::string("cannot start ") + program.string() + ": " +
                                 std::strerror(error));
    }
}

ChildProcess::~ChildProcess() {
    // SIGKILL then waitpid, so a test that stops early leaves neither a running child nor a
    // zombie.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (outFd_ >= 0) close(outFd_);
    if (errFd_ >= 0) close(errFd_);
}

bool ChildProcess::Pump(std::chrono::milliseconds timeout) {
    pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
    if (outFd_ < 0 && errFd_ < 0) return false;
    const int ready = poll(fds, 2, static_cast<int>(timeout.count()));
    // A timeout or a poll failure reads nothing but still reports the outputs as open.
    if (ready <= 0) return true;
    int* fdOf[2] = {&outFd_, &errFd_};
    std::string* textOf[2] = {&out_, &err_};
    for (int i = 0; i < 2; ++i) {
        if (*fdOf[i] < 0 || fds[i].revents == 0) continue;
        char chunk[4096];
        // At most 4096 bytes per stream per call; the rest waits for the next Pump.
        const ssize_t n = read(*fdOf[i], chunk, sizeof chunk);
        if (n > 0) {
            textOf[i]->append(chunk, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            close(*fdOf[i]);
            *fdOf[i] = -1;
        }
    }
    return true;
}

std::string ChildProcess::ReadLines(int lines, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    // out_ holds everything read since the start, so the count is cumulative: ReadLines(2)
    // followed by ReadLines(3) waits for just one more line.
    while (std::count(out_.begin(), out_.end(), '\n') < lines) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        // Stops at the deadline or once both outputs have ended, and returns what was read either
        // way.
        if (left.count() <= 0 || !Pump(left)) break;
    }
    return out_;
}

void ChildProcess::Signal(int signal) {
    if (pid_ > 0) kill(pid_, signal);
}

ChildResult ChildProcess::Finish() {
    // A child that hangs is killed after a while rather than hanging the test.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Pump(std::chrono::milliseconds(100))) {
        // Past 20 seconds, SIGKILL is sent on every round until the pipes close, which ends the
        // loop.
        if (std::chrono::steady_clock::now() > end && pid_ > 0) kill(pid_, SIGKILL);
    }
    ChildResult result;
    int status = 0;
    if (pid_ > 0 && waitpid(pid_, &status, 0) == pid_) {
        // A normal exit(1) gives 1 and death by SIGINT gives 128 + 2 = 130; if waitpid fails, the
        // status stays -1.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // Marks the child as reaped so the destructor neither kills it nor waits on it again.
    pid_ = -1;
    result.out = out_;
    result.err = err_;
    return result;
}

}  // namespace tarnwick::testing

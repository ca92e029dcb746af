#pragma once
// Runs a program in a given folder with one extra environment variable, and collects its
// standard output, standard error and exit status. Blocking, for tests.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace tarnwick::testing {

struct ChildResult {
    int status = -1;  // exit status, or 128 + signal
    std::string out;
    std::string err;
};

class ChildProcess {
public:
    ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                 const std::filesystem::path& folder, const std::string& environmentEntry);
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();  // kills and reaps a child still running

    // Reads standard output until it holds `lines` line ends or the timeout passes;
    // returns what has been read so far.
    std::string ReadLines(int lines, std::chrono::milliseconds timeout);
    void Signal(int signal);
    // Reads both outputs to their end and reaps the child.
    ChildResult Finish();

private:
    bool Pump(std::chrono::milliseconds timeout);  // false when both outputs ended
    pid_t pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    std::string out_;
    std::string err_;
};

inline ChildResult RunChild(const std::filesystem::path& program,
                            const std::vector<std::string>& arguments,
                            const std::filesystem::path& folder,
                            const std::string& environmentEntry) {
    return ChildProcess(program, arguments, folder, environmentEntry).Finish();
}

}  // namespace tarnwick::testing

/*
 * Runs a function or a program in a child process under chosen limits, rights, signals and
 * environment, and collects its status and output. StartChild forks and prepares the child;
 * StartProgram uses it with a body that calls execv, and RunProgram adds the wait and reads the
 * output. Output goes to files in the capture folder, so that folder must outlive the child and
 * the reading. A started process has to be passed to WaitProcess once, which reaps it.
 */
#include "tests/support/TestProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>

#include "tests/support/TestFiles.h"

Process StartChild(const TempFolder& capture, const std::function<int()>& body, const ProcessOptions& options)
{
    Process process;
    process.outPath = capture / "stdout";
    process.errPath = capture / "stderr";
    process.pid = ::fork();
    if (process.pid < 0)
        throw std::runtime_error("fork failed");
    if (process.pid == 0) {
        // Opened while the child still has its original rights: an unprivileged user could not
        // create files in the capture folder. Status 125 marks a setup step that failed.
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(process.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(process.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0)
            ::_exit(125);
        if (options.fileSizeLimit > 0) {
            // With SIGXFSZ ignored, a write beyond the limit fails with EFBIG instead of killing
            // the child. The limit also covers the captured output files.
            const rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
            ::signal(SIGXFSZ, SIG_IGN);
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(125);
        }
        if (options.addressSpaceLimit > 0) {
            const rlimit limit{options.addressSpaceLimit, options.addressSpaceLimit};
            if (::setrlimit(RLIMIT_AS, &limit) != 0)
                ::_exit(125);
        }
        // The user id goes last, because after giving it up the process may no longer change its
        // groups.
        if (options.unprivileged && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(125);
        // Defaults first, so a signal that is also in ignoredSignals ends up ignored. Ignored
        // signals stay ignored across execv.
        for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
            ::signal(signalNumber, SIG_DFL);
        for (const int signalNumber : options.ignoredSignals)
            ::signal(signalNumber, SIG_IGN);
        // Removed before the new values are set, so a name in both lists ends up set.
        for (const std::string& name : options.unsetEnvironment)
            ::unsetenv(name.c_str());
        for (const auto& [name, value] : options.setEnvironment)
            ::setenv(name.c_str(), value.c_str(), 1);
        ::alarm(options.deadlineSeconds);
        // Stays 125 when body throws. The exception must not leave this block, or the child would
        // go on running the test program as a second copy; _exit also keeps it from running the
        // parent's exit handlers. The alarm set above survives execv and ends an overdue child
        // with SIGALRM.
        int status = 125;
        try {
            status = body();
        } catch (...) {}
        ::_exit(status);
    }
    return process;
}

namespace {

// A copy of the program in a folder of its own inside capture, mode 0755 all the way, so that
// the unprivileged user can run it even when the build tree lies under a private folder
// (a checkout under mktemp -d, /root or a home folder of mode 0700).
std::string ReachableCopy(const TempFolder& capture, const std::string& program)
{
    std::string folder = capture / "program-XXXXXX";
    if (!::mkdtemp(folder.data()) || ::chmod(folder.c_str(), 0755) != 0)
        throw std::runtime_error("cannot make a folder for the program in " + capture.Path());
    const std::filesystem::path copy = std::filesystem::path(folder) / std::filesystem::path(program).filename();
    std::filesystem::copy_file(program, copy);
    // Set explicitly, since a mode such as 0700 on the original would shut the other user out.
    std::filesystem::permissions(copy, std::filesystem::perms(0755));
    return copy.string();
}

} // namespace

Process StartProgram(const TempFolder& capture, const std::vector<std::string>& argv, const ProcessOptions& options)
{
    std::vector<std::string> copy = argv;
    // Copied before the fork, so a failure throws in the test itself.
    if (options.unprivileged && ::geteuid() == 0 && !copy.empty())
        copy[0] = ReachableCopy(capture, copy[0]);
    std::vector<char*> pointers;
    // execv wants modifiable strings and a null at the end of the list. The pointers lead into
    // copy, which must not change from here on.
    for (std::string& arg : copy)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    return StartChild(
        capture,
        [&] {
            ::execv(pointers[0], pointers.data());
            // Reached only when execv failed, since on success it does not return.
            return 126;
        },
        options);
}

int WaitProcess(const Process& process)
{
    int status = 0;
    if (::waitpid(process.pid, &status, 0) != process.pid)
        throw std::runtime_error("waitpid failed");
    // A death by signal is mapped above 128, as shells do: SIGKILL, number 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

ProcessResult RunProgram(const std::vector<std::string>& argv, const ProcessOptions& options)
{
    TempFolder capture;
    const Process process = StartProgram(capture, argv, options);
    ProcessResult result;
    // The wait comes first, so both files are complete when they are read; capture is removed on
    // return.
    result.status = WaitProcess(process);
    result.out = ReadBytes(process.outPath);
    result.err = ReadBytes(process.errPath);
    return result;
}

ScopedEnvironment::ScopedEnvironment(const std::string& name, const std::string& value) : m_name(name)
{
    // The old value is copied before setenv, which may invalidate the pointer. An empty m_old
    // means the variable was not set, which differs from set to nothing, and makes the destructor
    // unset it.
    if (const char* old = std::getenv(name.c_str()))
        m_old = old;
    ::setenv(name.c_str(), value.c_str(), 1);
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (m_old)
        ::setenv(m_name.c_str(), m_old->c_str(), 1);
    else
        ::unsetenv(m_name.c_str());
}

std::vector<pid_t> ChildProcesses()
{
    std::vector<pid_t> children;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // "pid (comm) state ppid ...": the name may hold spaces and parentheses.
        const std::string stat = ReadBytes(entry.path() / "stat");
        // The last ")" ends the name: in "42 (a) b) S 7" the scan starts after "b)" and finds
        // state S and parent 7. A process that ended meanwhile gives no text and is skipped.
        const std::size_t end = stat.rfind(')');
        if (end == std::string::npos)
            continue;
        char state = 0;
        long parent = 0;
        if (std::sscanf(stat.c_str() + end + 1, " %c %ld", &state, &parent) == 2 && parent == ::getpid())
            children.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return children;
}

std::vector<int> OpenDescriptors(pid_t pid)
{
    std::vector<int> descriptors;
    std::error_code error;
    // For the calling process itself, the list includes the descriptor that reads this folder. A
    // process that is gone gives an empty list.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error))
        descriptors.push_back(std::stoi(entry.path().filename().string()));
    std::sort(descriptors.begin(), descriptors.end());
    return descriptors;
}

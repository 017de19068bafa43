#pragma once
// Runs the real binary (or a body of test code) in a child process, with the limits a test
// needs, its output captured in files and a deadline against hangs.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TempFolder;

#if defined(__SANITIZE_ADDRESS__)
#define GLOSSMITH_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLOSSMITH_TEST_SANITIZED 1
#endif
#endif
/// Whether this tree is built with AddressSanitizer (then address-space limits cannot work).
#ifdef GLOSSMITH_TEST_SANITIZED
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif

struct ProcessOptions {
    /// RLIMIT_FSIZE in bytes with SIGXFSZ ignored, so a write past it fails with EFBIG; 0: none.
    std::uint64_t fileSizeLimit = 0;
    /// RLIMIT_AS in bytes (as ulimit -v), so allocations beyond it fail; 0: none. Not for a
    /// sanitizer build, whose shadow memory alone is larger.
    std::uint64_t addressSpaceLimit = 0;
    /// Run as uid/gid 65534 when the tests run as root, so permissions count. StartProgram then
    /// runs a copy of the program in a folder of mode 0755, which that user can reach.
    bool unprivileged = false;
    /// A child still running then is ended by SIGALRM (the alarm survives exec).
    unsigned deadlineSeconds = 120;
    /// Signals the child starts with ignored (as under nohup); SIGINT, SIGTERM, SIGHUP and
    /// SIGPIPE otherwise start with their default action, whatever the test runner ignores.
    std::vector<int> ignoredSignals = {};
    /// Variables taken out of the child's environment.
    std::vector<std::string> unsetEnvironment = {};
    /// Variables set in the child's environment (name, value).
    std::vector<std::pair<std::string, std::string>> setEnvironment = {};
};

/// Sets an environment variable in this process for a scope, and puts back what it was.
class ScopedEnvironment {
public:
    ScopedEnvironment(const std::string& name, const std::string& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

struct Process {
    pid_t pid = -1;
    std::string outPath, errPath;
};

struct ProcessResult {
    int status = -1;
    std::string out, err;
};

/// Forks a child with stdin from /dev/null, stdout and stderr to files in capture and the
/// options applied; it ends with what body returns.
Process StartChild(const TempFolder& capture, const std::function<int()>& body, const ProcessOptions& options = {});
/// Starts argv[0] (a path) with the arguments that follow it, as StartChild does.
Process StartProgram(const TempFolder& capture, const std::vector<std::string>& argv,
                     const ProcessOptions& options = {});
/// The exit status, or 128 + the signal that ended the process.
int WaitProcess(const Process& process);
/// Starts argv, waits for it and returns its status and what it printed.
ProcessResult RunProgram(const std::vector<std::string>& argv, const ProcessOptions& options = {});
/// The processes this one started and has not yet collected (zombies among them).
std::vector<pid_t> ChildProcesses();
/// The descriptors a process has open.
std::vector<int> OpenDescriptors(pid_t pid);

#ifdef GLOSSMITH_BINARY
/// The command line of the real binary with args.
inline std::vector<std::string> GlossmithArgv(const std::vector<std::string>& args)
{
    std::vector<std::string> argv{GLOSSMITH_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

inline ProcessResult RunGlossmith(const std::vector<std::string>& args, const ProcessOptions& options = {})
{
    return RunProgram(GlossmithArgv(args), options);
}
#endif

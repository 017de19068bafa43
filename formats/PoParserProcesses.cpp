#include "formats/PoParserProcesses.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "text/FileError.h"

extern char** environ;

namespace {

// Names the descriptor of a parser process's socket in its environment.
constexpr const char* kSocketVariable = "GLOSSMITH_PO_PARSER_SOCKET";
constexpr int kSocketFd = 3;
// This process's stderr, which a parser makes its own; whatever else was started keeps its
// words (a usage text) from the user.
constexpr int kStderrFd = 4;
// A parser process's first words: whatever /proc/self/exe started (the dynamic loader when the
// program was run through it, another binary put in its place) and never says them was never
// a parser, and its pieces are parsed elsewhere.
constexpr char kGreeting[8] = {'g', 'l', 's', 'm', '-', 'p', 'o', '1'};

struct RequestHead {
    std::uint64_t firstLine, charsetBytes, pieceBytes;
};

struct AnswerHead {
    std::uint64_t failed, errorLine, reasonBytes, lineBreaks, rows, textUnits;
};

bool SendAll(int socket, const void* data, std::size_t size)
{
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        // Not SIGPIPE: a process that is gone is a failure to report, not the end of this one.
        const ssize_t sent = ::send(socket, at, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        at += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

bool ReceiveAll(int socket, void* data, std::size_t size)
{
    char* at = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = ::recv(socket, at, size, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        at += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool SendString(int socket, const std::string& text)
{
    const std::uint64_t size = text.size();
    return SendAll(socket, &size, sizeof size) && SendAll(socket, text.data(), text.size());
}

bool ReceiveString(int socket, std::string& text)
{
    std::uint64_t size = 0;
    if (!ReceiveAll(socket, &size, sizeof size) || size > 4096)
        return false;
    text.resize(size);
    return ReceiveAll(socket, text.data(), text.size());
}

std::string LocaleName(int category)
{
    const char* name = std::setlocale(category, nullptr);
    return name ? name : "C";
}

// The parser process: pieces in, rows out, until the socket closes.
[[noreturn]] void ServePieces(int socket)
{
    if (!SendAll(socket, kGreeting, sizeof kGreeting))
        ::_exit(0);
    // Gettext's reasons in the language and charset the parent would give them in.
    std::string ctype, messages;
    if (!ReceiveString(socket, ctype) || !ReceiveString(socket, messages))
        ::_exit(0);
    std::setlocale(LC_CTYPE, ctype.c_str());
    std::setlocale(LC_MESSAGES, messages.c_str());
    // Known by its own name in ps and top.
    ::prctl(PR_SET_NAME, "glossmith-po");
    PoPieceParser parser;
    PoPiece piece;
    std::string charset;
    PoPieceRows rows;
    for (;;) {
        RequestHead head;
        if (!ReceiveAll(socket, &head, sizeof head))
            ::_exit(0);
        try {
            charset.resize(head.charsetBytes);
            piece.bytes.resize(head.pieceBytes);
        } catch (const std::bad_alloc&) {
            ::_exit(1);
        }
        if (!ReceiveAll(socket, charset.data(), charset.size()) ||
            !ReceiveAll(socket, piece.bytes.data(), piece.bytes.size()))
            ::_exit(0);
        try {
            parser.Parse(piece.bytes, head.firstLine, &charset, rows);
        } catch (const std::bad_alloc&) {
            rows.Clear();
            rows.Fail(0, std::strerror(ENOMEM));
        }
        const AnswerHead answer{rows.failed,     rows.errorLine,        rows.reason.size(),
                                rows.lineBreaks, rows.rows.rows.size(), rows.rows.text.size()};
        if (!SendAll(socket, &answer, sizeof answer) || !SendAll(socket, rows.reason.data(), rows.reason.size()) ||
            !SendAll(socket, rows.rows.rows.data(), rows.rows.rows.size() * sizeof(FormatRowBuffer::Sizes)) ||
            !SendAll(socket, rows.rows.text.data(), rows.rows.text.size() * sizeof(char16_t)))
            ::_exit(1);
    }
}

// Runs before main in every program that holds this reader, so a parser process never
// reaches the program's own start. Anything else of that name leaves the program alone.
__attribute__((constructor)) void ServeWhenStartedAsParser()
{
    const char* socket = std::getenv(kSocketVariable);
    if (!socket || std::strcmp(socket, "3") != 0)
        return;
    struct stat status;
    if (::fstat(kSocketFd, &status) != 0 || !S_ISSOCK(status.st_mode))
        return;
    ::dup2(kStderrFd, 2);
    ::close(kStderrFd);
    ServePieces(kSocketFd);
}

// The environment of this process with the socket's variable added.
std::vector<std::string> ParserEnvironment()
{
    std::vector<std::string> variables;
    const std::string prefix = std::string(kSocketVariable) + "=";
    for (char** variable = environ; variable && *variable; ++variable)
        if (!std::string_view(*variable).starts_with(prefix))
            variables.emplace_back(*variable);
    variables.push_back(prefix + std::to_string(kSocketFd));
    return variables;
}

// Starts one parser process on the child's end of a socket pair; false when it cannot.
bool Spawn(int childEnd, const std::vector<char*>& environment, pid_t& pid)
{
    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0)
        return false;
    posix_spawnattr_t attributes;
    if (::posix_spawnattr_init(&attributes) != 0) {
        ::posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    // Only the socket and the standard descriptors: every descriptor of this process is
    // opened close-on-exec, and whatever a library left open is closed as well.
    bool ready = ::posix_spawn_file_actions_adddup2(&actions, childEnd, kSocketFd) == 0 &&
                 ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0 &&
                 ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0) == 0 &&
                 ::posix_spawn_file_actions_adddup2(&actions, 2, kStderrFd) == 0 &&
                 ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0) == 0;
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    ready = ready && ::posix_spawn_file_actions_addclosefrom_np(&actions, kStderrFd + 1) == 0;
#endif
    // Whatever this thread holds back (a worker's mask), an interrupt of the terminal's
    // group ends the parsers too.
    sigset_t none;
    sigemptyset(&none);
    ready = ready && ::posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
            ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK) == 0;
    char name[] = "glossmith-po-parser";
    char* argv[] = {name, nullptr};
    ready = ready && ::posix_spawn(&pid, "/proc/self/exe", &actions, &attributes, argv, environment.data()) == 0;
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    return ready;
}

// False when the process's status is not known (another part of the program collected it).
bool EndProcess(int pid, int& status)
{
    ::kill(pid, SIGKILL);
    for (;;) {
        if (::waitpid(pid, &status, 0) == pid)
            return true;
        if (errno != EINTR)
            return false;
    }
}

std::string HowAParserEnded(bool known, int status)
{
    std::string reason = "the parser's process ended";
    if (known && WIFSIGNALED(status))
        reason += " by signal " + std::to_string(WTERMSIG(status)) + " (" + ::strsignal(WTERMSIG(status)) + ")";
    else if (known && WIFEXITED(status))
        reason += " with status " + std::to_string(WEXITSTATUS(status));
    return reason + " before it answered";
}

} // namespace

PoParserProcesses::PoParserProcesses(std::u16string path, unsigned count) : m_path(std::move(path))
{
    const std::vector<std::string> variables = ParserEnvironment();
    std::vector<char*> environment;
    for (const std::string& variable : variables)
        environment.push_back(const_cast<char*>(variable.c_str()));
    environment.push_back(nullptr);
    const std::string ctype = LocaleName(LC_CTYPE), messages = LocaleName(LC_MESSAGES);
    for (unsigned i = 0; i < count; ++i) {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            break;
        pid_t pid = -1;
        const bool started = Spawn(ends[1], environment, pid);
        ::close(ends[1]);
        if (!started) {
            ::close(ends[0]);
            break;
        }
        auto process = std::make_unique<Process>();
        process->pid = pid;
        process->socket = ends[0];
        m_processes.push_back(std::move(process));
        // A process that is gone already, or never was a parser, shows at its greeting.
        static_cast<void>(SendString(ends[0], ctype) && SendString(ends[0], messages));
    }
}

PoParserProcesses::~PoParserProcesses()
{
    for (const std::unique_ptr<Process>& process : m_processes) {
        if (process->socket >= 0)
            ::close(process->socket);
        // Every piece has had its answer, so a process only waits for the next; it is ended
        // rather than trusted to notice the closed socket.
        int status = 0;
        if (process->pid > 0)
            EndProcess(process->pid, status);
    }
}

PoParserProcesses::Process* PoParserProcesses::Acquire()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        bool alive = false;
        for (const std::unique_ptr<Process>& process : m_processes) {
            if (process->pid <= 0)
                continue;
            alive = true;
            if (!process->busy) {
                process->busy = true;
                return process.get();
            }
        }
        if (!alive && !m_served)
            return nullptr;
        if (!alive)
            throw FileError(m_path, m_failure.empty() ? "the parser's processes have ended" : m_failure);
        m_freed.wait(lock);
    }
}

void PoParserProcesses::Release(Process& process)
{
    {
        const std::lock_guard lock(m_mutex);
        process.busy = false;
    }
    m_freed.notify_one();
}

bool PoParserProcesses::Retire(Process& process, int& status, bool failed)
{
    ::close(process.socket);
    process.socket = -1;
    const bool known = EndProcess(process.pid, status);
    {
        // The reason is kept before the process counts as gone, so that a thread that then
        // finds none left tells the same reason.
        const std::lock_guard lock(m_mutex);
        if (failed && m_failure.empty())
            m_failure = HowAParserEnded(known, status);
        process.pid = -1;
        process.busy = false;
    }
    m_freed.notify_all();
    return known;
}

void PoParserProcesses::Failed(Process& process)
{
    int status = 0;
    Retire(process, status, true);
    std::string reason;
    {
        const std::lock_guard lock(m_mutex);
        reason = m_failure;
    }
    throw FileError(m_path, reason);
}

void PoParserProcesses::Exchange(Process& process, const PoPiece& piece, const std::string& charset, PoPieceRows& out)
{
    const RequestHead request{piece.firstLine, charset.size(), piece.bytes.size()};
    AnswerHead answer;
    if (!SendAll(process.socket, &request, sizeof request) ||
        !SendAll(process.socket, charset.data(), charset.size()) ||
        !SendAll(process.socket, piece.bytes.data(), piece.bytes.size()) ||
        !ReceiveAll(process.socket, &answer, sizeof answer))
        Failed(process);
    // No more rows or text than the piece's bytes can hold.
    const std::uint64_t most = 2 * piece.bytes.size() + 64;
    if (answer.reasonBytes > (1u << 20) || answer.rows > most || answer.textUnits > most)
        Failed(process);
    out.Clear();
    out.failed = answer.failed != 0;
    out.errorLine = answer.errorLine;
    out.lineBreaks = answer.lineBreaks;
    out.reason.resize(answer.reasonBytes);
    out.rows.rows.resize(answer.rows);
    out.rows.text.resize(answer.textUnits);
    if (!ReceiveAll(process.socket, out.reason.data(), out.reason.size()) ||
        !ReceiveAll(process.socket, out.rows.rows.data(), out.rows.rows.size() * sizeof(FormatRowBuffer::Sizes)) ||
        !ReceiveAll(process.socket, out.rows.text.data(), out.rows.text.size() * sizeof(char16_t)))
        Failed(process);
}

bool PoParserProcesses::Greeted(Process& process)
{
    if (process.greeted)
        return true;
    char greeting[sizeof kGreeting];
    if (!ReceiveAll(process.socket, greeting, sizeof greeting) ||
        std::memcmp(greeting, kGreeting, sizeof kGreeting) != 0)
        return false;
    process.greeted = true;
    const std::lock_guard lock(m_mutex);
    m_served = true;
    return true;
}

bool PoParserProcesses::Parse(const PoPiece& piece, const std::string& charset, PoPieceRows& out)
{
    Process* found = Acquire();
    // One that never became a parser is as one that could not be started.
    while (found && !Greeted(*found)) {
        int status = 0;
        Retire(*found, status);
        found = Acquire();
    }
    if (!found)
        return false;
    Process& process = *found;
    try {
        Exchange(process, piece, charset, out);
    } catch (const FileError&) {
        throw; // the process is ended already
    } catch (...) {
        // Half an exchange leaves the process out of step: it serves no more pieces.
        int status = 0;
        Retire(process, status);
        throw;
    }
    Release(process);
    return true;
}

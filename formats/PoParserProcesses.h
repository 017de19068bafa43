#pragma once
// The pieces of a large catalogue parsed in processes of their own. libgettextpo keeps its
// state in process-wide globals, so one process parses one piece at a time; several processes
// parse at once. A parser process is this program started again (/proc/self/exe) with a
// socket and this process's stderr as its only descriptors beside the standard ones: it
// starts clean, with none of the locks that this process's other threads may hold (malloc's,
// stdio's, iconv's, gettext's own translations), greets, serves pieces until the socket
// closes and ends by _exit, before main. One that never greets was not this program, and
// counts as one that could not be started.
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "formats/PoPieces.h"

class PoParserProcesses {
public:
    /// Starts up to count processes; fewer, or none, when they cannot be started (then the
    /// caller parses in this process).
    PoParserProcesses(std::u16string path, unsigned count);
    /// Ends every process and waits for it, so none is left as a zombie.
    ~PoParserProcesses();
    PoParserProcesses(const PoParserProcesses&) = delete;
    PoParserProcesses& operator=(const PoParserProcesses&) = delete;

    std::size_t Count() const { return m_processes.size(); }

    /// The rows of a piece (as PoPieceParser::Parse with the catalogue's charset), from a
    /// process that is free; waits for one. False when no process has become a parser (then
    /// the caller parses the piece). Throws FileError (the path and how the process ended)
    /// when a parser ends without an answer; may be called on several threads at once.
    bool Parse(const PoPiece& piece, const std::string& charset, PoPieceRows& out);

private:
    struct Process {
        int pid = -1;
        int socket = -1;
        bool busy = false;
        bool greeted = false;
    };
    Process* Acquire();
    bool Greeted(Process& process);
    void Release(Process& process);
    bool Retire(Process& process, int& status, bool failed = false);
    [[noreturn]] void Failed(Process& process);
    void Exchange(Process& process, const PoPiece& piece, const std::string& charset, PoPieceRows& out);

    std::u16string m_path;
    std::vector<std::unique_ptr<Process>> m_processes;
    std::mutex m_mutex;
    std::condition_variable m_freed;
    bool m_served = false; // a process has said it is a parser
    std::string m_failure; // how the first parser that failed ended, told to every caller
};

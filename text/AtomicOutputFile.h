#pragma once
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "text/InputFile.h"

/// An output written to ".<name>.XXXXXX" in the target's folder (<name> shortened when that
/// would be longer than a file name may be) and renamed over the target by Commit, which
/// first makes the data durable (fsync) and then the rename (fsync of the folder). Until then
/// the target is untouched; without Commit the temporary file is removed. The folder is
/// reached through a descriptor, so the temporary file fits wherever the target's name does,
/// even in a path of PATH_MAX bytes. Every failure throws FileError naming the target. A target that is a symbolic
/// link is written through: the file it points to is replaced, the link stays. An existing
/// target keeps its mode; a new one gets 0666 less the umask. The constructor refuses a
/// target that is a directory ("Is a directory"), not a regular file ("not a regular file")
/// or not writable by the user (the errno of the check, e.g. "Permission denied"). Once
/// RemoveTemporaryFilesOnSignals was called, an interrupting signal removes the temporary file.
class AtomicOutputFile {
public:
    explicit AtomicOutputFile(std::u16string targetPath);
    ~AtomicOutputFile();
    AtomicOutputFile(const AtomicOutputFile&) = delete;
    AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

    void Write(const void* data, std::size_t size);
    /// UTF-16 little-endian code units.
    void WriteUtf16(std::u16string_view text);
    /// The parts one after the other, as WriteUtf16 of each; for many short parts.
    void WriteUtf16(std::initializer_list<std::u16string_view> parts);
    /// Once the rename is done the output is in place, whatever a later signal does; see
    /// KeepSignalsHeldOnceAnOutputIsInPlace.
    void Commit();
    const std::u16string& TargetPath() const { return m_target; }

    /// For tests: called by Commit right after the rename while the signals are still held, so
    /// a signal it sends arrives as one sent during the rename would. nullptr: none.
    static void SetAfterRenameForTests(void (*hook)());

private:
    void Flush();
    void WriteAll(const char* data, std::size_t size);
    /// Removes the temporary file (not yet renamed) and tells the signal handler.
    void RemoveTemporaryFile();
    std::u16string m_target;
    std::string m_finalPath; // the target with its links resolved: what the rename replaces
    std::string m_finalName; // its last component, in m_folderFd
    std::string m_tempName;  // in m_folderFd; empty once removed or renamed
    int m_folderFd = -1;
    int m_tempSlot = -1; // its slot for the signal handler (RegisterTemporaryFile)
    int m_fd = -1;
    bool m_committed = false;
    std::vector<char> m_buffer;
    std::size_t m_used = 0;
    int m_error = 0; // errno of a failed write: the output is incomplete and cannot be committed
};

/// Throws FileError(outputPath, "same file as an input") when outputPath names one of the
/// given files (same path or a link to it).
void RefuseIfSameFile(const std::u16string& outputPath, std::initializer_list<FileIdentity> inputs);

/// Throws FileError("standard output", "same file as an input") when standard output is a
/// regular file that is one of the files at inputPaths, as cat refuses `cat f >> f`: a command
/// that prints to stdout would read back what it writes. A path that cannot be looked at is
/// passed over (its own open fails later with its reason). Call before anything is printed.
void RefuseStandardOutputAmongInputs(std::initializer_list<std::u16string> inputPaths);

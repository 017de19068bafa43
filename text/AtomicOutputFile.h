#pragma once
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "text/InputFile.h"

/// An output written to ".<name>.XXXXXX" in the target's folder and renamed over the target
/// by Commit. Until then the target is untouched; without Commit the temporary file is
/// removed. Every failure throws FileError naming the target. A target that is a symbolic
/// link is written through: the file it points to is replaced, the link stays. An existing
/// target keeps its mode; a new one gets 0666 less the umask. The constructor refuses a
/// target that is a directory ("Is a directory"), not a regular file ("not a regular file")
/// or not writable by the user (the errno of the check, e.g. "Permission denied"). Once
/// RemoveTemporaryFilesOnSignals was called, an interrupting signal removes the temporary file.
class AtomicOutputFile {
public:
    /// sync: fsync before the rename (for the user's own work, the dictionary).
    AtomicOutputFile(std::u16string targetPath, bool sync);
    ~AtomicOutputFile();
    AtomicOutputFile(const AtomicOutputFile&) = delete;
    AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

    void Write(const void* data, std::size_t size);
    /// UTF-16 little-endian code units.
    void WriteUtf16(std::u16string_view text);
    /// The parts one after the other, as WriteUtf16 of each; for many short parts.
    void WriteUtf16(std::initializer_list<std::u16string_view> parts);
    void Commit();
    const std::u16string& TargetPath() const { return m_target; }

private:
    void Flush();
    void WriteAll(const char* data, std::size_t size);
    /// Removes the temporary file (not yet renamed) and tells the signal handler.
    void RemoveTemporaryFile();
    std::u16string m_target;
    std::string m_finalPath; // the target with its links resolved: what the rename replaces
    std::string m_tempPath;
    int m_tempSlot = -1; // its slot for the signal handler (RegisterTemporaryFile)
    int m_fd = -1;
    bool m_sync;
    bool m_committed = false;
    std::vector<char> m_buffer;
    std::size_t m_used = 0;
    int m_error = 0; // errno of a failed write: the output is incomplete and cannot be committed
};

/// Throws FileError(outputPath, "same file as an input") when outputPath names one of the
/// given files (same path or a link to it).
void RefuseIfSameFile(const std::u16string& outputPath, std::initializer_list<FileIdentity> inputs);

/*
 * Reads a regular file through one descriptor that the object owns from constructor to destructor.
 * Read is the sequential path: it retries interrupted calls, checks for a file that shrank, counts
 * the bytes and reports to the current ProgressScope. ReadFull goes through Read and so shares all
 * of that, while ReadAt bypasses it and leaves position and count alone.
 */
#include "text/InputFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "text/FileError.h"
#include "text/Paths.h"

InputFile::InputFile(std::u16string path) : m_path(std::move(path))
{
    // Non-blocking so that a FIFO or a device cannot hang the open; refused just below.
    const std::string native = NativePath(m_path);
    do
        m_fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0) {
        // Saved at once, since the stat below may overwrite errno.
        const int error = errno;
        // A socket, or a device without a driver, cannot even be opened; it is refused like
        // any other file that is not a regular one.
        struct stat st {};
        if ((error == ENXIO || error == ENODEV) && ::stat(native.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            throw FileError(m_path, "not a regular file");
        throw FileError::FromErrno(m_path, error);
    }
    struct stat st {};
    // Asks the descriptor, not the path, so the answer holds for the file opened even if the name
    // now leads elsewhere.
    if (::fstat(m_fd, &st) != 0) {
        // The destructor does not run when a constructor throws, so each failure from here on
        // closes m_fd itself, after saving errno from the close.
        const int error = errno;
        ::close(m_fd);
        throw FileError::FromErrno(m_path, error);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(m_fd);
        throw FileError(m_path, "not a regular file");
    }
    const int flags = ::fcntl(m_fd, F_GETFL);
    if (flags < 0 || ::fcntl(m_fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        const int error = errno;
        ::close(m_fd);
        throw FileError::FromErrno(m_path, error);
    }
    m_identity.device = static_cast<std::uint64_t>(st.st_dev);
    m_identity.inode = static_cast<std::uint64_t>(st.st_ino);
    m_sizeAtOpen = static_cast<std::uint64_t>(st.st_size);
}

InputFile::~InputFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

namespace {

// The innermost live scope of this thread. Scopes form a chain through m_pOuter, and only the
// innermost is told of a read.
thread_local InputFile::ProgressScope* t_pProgress = nullptr;

} // namespace

InputFile::ProgressScope::ProgressScope(Callback onRead) : m_onRead(std::move(onRead)), m_pOuter(t_pProgress)
{
    t_pProgress = this;
}

InputFile::ProgressScope::~ProgressScope()
{
    // Puts the outer scope back, which is right only when scopes end in the reverse order of their
    // start.
    t_pProgress = m_pOuter;
}

std::size_t InputFile::Read(void* buffer, std::size_t size)
{
    // Without this, a request for no bytes would look like the end of the file and could throw
    // below.
    if (size == 0)
        return 0;
    ssize_t got;
    do
        got = ::read(m_fd, buffer, size);
    while (got < 0 && errno == EINTR);
    if (got < 0)
        throw FileError::FromErrno(m_path, errno);
    // A file of 100 bytes at open that ends after 60 throws here; one that grew has consumed at
    // least 100 by its end and passes.
    if (got == 0 && m_consumed < m_sizeAtOpen)
        throw FileError(m_path, "file changed while reading");
    m_consumed += static_cast<std::uint64_t>(got);
    // Runs after the count is updated, and also for the final read of 0 bytes. If it throws, the
    // bytes are already consumed.
    if (t_pProgress && t_pProgress->m_onRead)
        t_pProgress->m_onRead(*this, m_consumed);
    return static_cast<std::size_t>(got);
}

std::size_t InputFile::ReadFull(void* buffer, std::size_t size)
{
    auto* p = static_cast<char*>(buffer);
    std::size_t total = 0;
    while (total < size) {
        const std::size_t got = Read(p + total, size - total);
        if (got == 0)
            break;
        total += got;
    }
    return total;
}

std::size_t InputFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t size) const
{
    auto* p = static_cast<char*>(buffer);
    std::size_t total = 0;
    while (total < size) {
        const ssize_t got = ::pread(m_fd, p + total, size - total, static_cast<off_t>(offset + total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw FileError::FromErrno(m_path, errno);
        if (got == 0)
            break;
        total += static_cast<std::size_t>(got);
    }
    return total;
}

void InputFile::Rewind()
{
    if (::lseek(m_fd, 0, SEEK_SET) < 0)
        throw FileError::FromErrno(m_path, errno);
    // The shrink check in Read compares this count with the size at open, so a second pass has to
    // count from zero again.
    m_consumed = 0;
}

#include "text/AtomicOutputFile.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "text/FileError.h"
#include "text/Paths.h"
#include "text/TemporaryFiles.h"

namespace {

constexpr std::size_t kBufferSize = 256 * 1024;

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Follows a chain of symbolic links to the file a plain open would write (which may not
// exist yet: a dangling link creates its target).
std::string ResolveLinks(std::string path, const std::u16string& target)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno == ENOENT)
                return path;
            throw FileError::FromErrno(target, errno);
        }
        if (!S_ISLNK(st.st_mode))
            return path;
        std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
        for (;;) {
            const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
            if (n < 0)
                throw FileError::FromErrno(target, errno);
            if (static_cast<std::size_t>(n) < link.size()) {
                link.resize(static_cast<std::size_t>(n));
                break;
            }
            link.resize(link.size() * 2);
        }
        path = (!link.empty() && link[0] == '/') ? link : FolderOf(path) + link;
    }
    throw FileError::FromErrno(target, ELOOP);
}

mode_t CurrentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

AtomicOutputFile::AtomicOutputFile(std::u16string targetPath, bool sync) : m_target(std::move(targetPath)), m_sync(sync)
{
    if (m_target.empty())
        throw FileError::FromErrno(m_target, ENOENT);
    m_finalPath = ResolveLinks(NativePath(m_target), m_target);
    const std::string folder = FolderOf(m_finalPath);
    std::string name = m_finalPath.substr(folder.size());
    if (name.empty())
        throw FileError::FromErrno(m_target, EISDIR);

    mode_t mode = 0666 & ~CurrentUmask();
    struct stat st {};
    bool exists = false;
    if (::stat(m_finalPath.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            throw FileError::FromErrno(m_target, EISDIR);
        if (!S_ISREG(st.st_mode))
            throw FileError(m_target, "not a regular file");
        if (::faccessat(AT_FDCWD, m_finalPath.c_str(), W_OK, AT_EACCESS) != 0)
            throw FileError::FromErrno(m_target, errno);
        mode = st.st_mode & 07777;
        exists = true;
    } else if (errno != ENOENT) {
        throw FileError::FromErrno(m_target, errno);
    }

    // ".<name>.XXXXXX" must still be a valid file name when <name> is near the limit.
    constexpr std::size_t kNameMax = 255;
    if (name.size() + 8 > kNameMax)
        name.resize(kNameMax - 8);
    std::string temp = folder + "." + name + ".XXXXXX";
    // Everything that can throw comes before the file exists: no destructor removes it if
    // the constructor fails.
    m_buffer.resize(kBufferSize);
    m_tempPath.reserve(temp.size());
    {
        // Known to the signal handler from the moment it exists.
        const SignalsHeld held;
        m_fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (m_fd < 0)
            throw FileError::FromErrno(m_target, errno);
        m_tempSlot = RegisterTemporaryFile(temp.c_str());
    }
    m_tempPath = temp;
    if (exists) {
        // Replacing a file should not take it from its owner; only root can give it to
        // another owner, so for anyone else a failure here just leaves the new file theirs.
        [[maybe_unused]] const int owned = ::fchown(m_fd, st.st_uid, st.st_gid);
    }
    if (::fchmod(m_fd, mode) != 0) {
        const int error = errno;
        ::close(m_fd);
        m_fd = -1;
        RemoveTemporaryFile();
        throw FileError::FromErrno(m_target, error);
    }
}

AtomicOutputFile::~AtomicOutputFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_committed)
        RemoveTemporaryFile();
}

void AtomicOutputFile::RemoveTemporaryFile()
{
    if (m_tempPath.empty())
        return;
    const SignalsHeld held;
    ::unlink(m_tempPath.c_str());
    ForgetTemporaryFile(m_tempSlot);
    m_tempSlot = -1;
    m_tempPath.clear();
}

void AtomicOutputFile::WriteAll(const char* data, std::size_t size)
{
    if (m_error != 0)
        throw FileError::FromErrno(m_target, m_error);
    if (m_fd < 0)
        throw FileError::FromErrno(m_target, EBADF);
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            m_error = errno;
            throw FileError::FromErrno(m_target, m_error);
        }
        if (n == 0) {
            m_error = ENOSPC;
            throw FileError::FromErrno(m_target, m_error);
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void AtomicOutputFile::Flush()
{
    const std::size_t used = m_used;
    m_used = 0;
    WriteAll(m_buffer.data(), used);
}

void AtomicOutputFile::Write(const void* data, std::size_t size)
{
    if (m_error != 0)
        throw FileError::FromErrno(m_target, m_error);
    // An empty view may have no data at all (a null pointer), which memcpy must not be given.
    if (size == 0)
        return;
    const char* p = static_cast<const char*>(data);
    if (m_used + size <= m_buffer.size()) {
        std::memcpy(m_buffer.data() + m_used, p, size);
        m_used += size;
        return;
    }
    Flush();
    if (size >= m_buffer.size()) {
        WriteAll(p, size);
        return;
    }
    std::memcpy(m_buffer.data(), p, size);
    m_used = size;
}

void AtomicOutputFile::WriteUtf16(std::u16string_view text)
{
    if constexpr (std::endian::native == std::endian::little) {
        Write(text.data(), text.size() * 2);
    } else {
        char pair[2];
        for (char16_t c : text) {
            pair[0] = static_cast<char>(c & 0xFF);
            pair[1] = static_cast<char>(c >> 8);
            Write(pair, 2);
        }
    }
}

void AtomicOutputFile::WriteUtf16(std::initializer_list<std::u16string_view> parts)
{
    std::size_t size = 0;
    for (const std::u16string_view part : parts)
        size += part.size() * 2;
    if (std::endian::native != std::endian::little || m_error != 0 || m_used + size > m_buffer.size()) {
        for (const std::u16string_view part : parts)
            WriteUtf16(part);
        return;
    }
    // One test of the room for all of them.
    char* out = m_buffer.data() + m_used;
    for (const std::u16string_view part : parts) {
        // An empty view may have no data at all, which memcpy must not be given.
        if (part.empty())
            continue;
        std::memcpy(out, part.data(), part.size() * 2);
        out += part.size() * 2;
    }
    m_used += size;
}

void AtomicOutputFile::Commit()
{
    if (m_committed)
        return;
    // Once a step failed the temporary file is not sound; a second Commit fails the same way.
    const auto fail = [this](int error) {
        m_error = error;
        throw FileError::FromErrno(m_target, error);
    };
    Flush();
    if (m_sync && ::fsync(m_fd) != 0)
        fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        fail(errno);
    {
        // Once renamed, the name is the target's: the handler must not remove it any more.
        const SignalsHeld held;
        if (::rename(m_tempPath.c_str(), m_finalPath.c_str()) != 0)
            fail(errno);
        ForgetTemporaryFile(m_tempSlot);
        m_tempSlot = -1;
    }
    m_committed = true;
    if (m_sync) {
        // The new name is durable once its folder is; the data already is, so a failure here
        // cannot lose the user's work and is not reported.
        const std::string folder = FolderOf(m_finalPath);
        const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            (void)::fsync(dir);
            ::close(dir);
        }
    }
}

void RefuseIfSameFile(const std::u16string& outputPath, std::initializer_list<FileIdentity> inputs)
{
    struct stat st {};
    if (::stat(NativePath(outputPath).c_str(), &st) != 0)
        return;
    const FileIdentity output{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    for (const FileIdentity& input : inputs)
        if (input == output)
            throw FileError(outputPath, "same file as an input");
}

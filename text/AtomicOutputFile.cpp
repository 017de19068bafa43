#include "text/AtomicOutputFile.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdint>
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

// ".<name>.XXXXXX" with the X's random, <name> cut so the whole is a valid file name; the
// path does not count, since the file is made in the folder's descriptor.
constexpr std::size_t kNameMax = 255;
constexpr std::size_t kRandomChars = 6;

std::string TemporaryName(const std::string& name)
{
    const std::size_t kept = std::min(name.size(), kNameMax - 2 - kRandomChars);
    std::string temp;
    temp.reserve(kept + 2 + kRandomChars);
    temp.push_back('.');
    temp.append(name, 0, kept);
    temp.push_back('.');
    temp.append(kRandomChars, 'X');
    return temp;
}

// The folder as a descriptor the temporary file is made, renamed and removed in. A folder the
// user may not read but may write into works too (O_PATH), only without the folder's fsync.
int OpenFolder(const std::string& folder)
{
    const char* path = folder.empty() ? "." : folder.c_str();
    const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#ifdef O_PATH
    if (fd < 0 && errno == EACCES)
        return ::open(path, O_PATH | O_DIRECTORY | O_CLOEXEC);
#endif
    return fd;
}

// mkostemp within a folder's descriptor: the X's at the end of name replaced until a name is
// free; -1 with errno when none could be made.
int CreateExclusively(int folderFd, std::string& name)
{
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t state = (static_cast<std::uint64_t>(::getpid()) << 32) ^
                          static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                          (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        for (std::size_t i = name.size() - kRandomChars; i < name.size(); ++i) {
            // A step of splitmix64: a new, well-mixed number per character.
            state += 0x9E3779B97F4A7C15ull;
            std::uint64_t z = state;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            name[i] = kChars[(z ^ (z >> 31)) % (sizeof kChars - 1)];
        }
        const int fd = ::openat(folderFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

void (*g_afterRename)() = nullptr;

mode_t CurrentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

AtomicOutputFile::AtomicOutputFile(std::u16string targetPath) : m_target(std::move(targetPath))
{
    if (m_target.empty())
        throw FileError::FromErrno(m_target, ENOENT);
    m_finalPath = ResolveLinks(NativePath(m_target), m_target);
    const std::string folder = FolderOf(m_finalPath);
    m_finalName = m_finalPath.substr(folder.size());
    if (m_finalName.empty())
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

    m_tempName = TemporaryName(m_finalName);
    // Everything that can throw comes before the folder and the file are open: no destructor
    // closes or removes them if the constructor fails.
    m_buffer.resize(kBufferSize);
    m_folderFd = OpenFolder(folder);
    if (m_folderFd < 0) {
        const int error = errno;
        m_tempName.clear();
        throw FileError::FromErrno(m_target, error);
    }
    {
        // Known to the signal handler from the moment it exists.
        const SignalsHeld held;
        m_fd = CreateExclusively(m_folderFd, m_tempName);
        if (m_fd < 0) {
            const int error = errno;
            m_tempName.clear();
            ::close(m_folderFd);
            m_folderFd = -1;
            throw FileError::FromErrno(m_target, error);
        }
        m_tempSlot = RegisterTemporaryFile(m_folderFd, m_tempName.c_str());
    }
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
        ::close(m_folderFd);
        m_folderFd = -1;
        throw FileError::FromErrno(m_target, error);
    }
}

AtomicOutputFile::~AtomicOutputFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_committed)
        RemoveTemporaryFile();
    if (m_folderFd >= 0)
        ::close(m_folderFd);
}

void AtomicOutputFile::RemoveTemporaryFile()
{
    if (m_tempName.empty())
        return;
    const SignalsHeld held;
    ::unlinkat(m_folderFd, m_tempName.c_str(), 0);
    ForgetTemporaryFile(m_tempSlot);
    m_tempSlot = -1;
    m_tempName.clear();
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
    // The data is on the disk before the name points to it, so a power cut leaves the old
    // file or the new one, never a new name over lost data.
    if (::fsync(m_fd) != 0)
        fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        fail(errno);
    {
        // Once renamed, the name is the target's: the handler must not remove it any more.
        SignalsHeld held;
        if (::renameat(m_folderFd, m_tempName.c_str(), m_folderFd, m_finalName.c_str()) != 0)
            fail(errno);
        ForgetTemporaryFile(m_tempSlot);
        m_tempSlot = -1;
        m_tempName.clear();
        m_committed = true;
        if (SignalsStayHeldOnceAnOutputIsInPlace())
            held.KeepHeld();
        if (g_afterRename != nullptr)
            g_afterRename();
    }
    // The new name is durable once its folder is; the data already is, and the target is
    // replaced whatever comes now, so a failure here is not reported (nor could a folder
    // opened without read access be synced).
    (void)::fsync(m_folderFd);
}

void AtomicOutputFile::SetAfterRenameForTests(void (*hook)())
{
    g_afterRename = hook;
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

void RefuseStandardOutputAmongInputs(std::initializer_list<std::u16string> inputPaths)
{
    struct stat out {};
    if (::fstat(STDOUT_FILENO, &out) != 0 || !S_ISREG(out.st_mode))
        return;
    for (const std::u16string& path : inputPaths) {
        struct stat in {};
        if (::stat(NativePath(path).c_str(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino)
            throw FileError(u"standard output", "same file as an input");
    }
}

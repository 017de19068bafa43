/*
 * Gives tests a private folder, exact control over file bytes and a way to run code in a separate
 * process. TempDir owns its folder from constructor to destructor, and its path functions only
 * build names, without creating anything. RunInChild sends a string back through a pipe, so a test
 * can give up root rights in the child while the test process keeps its own.
 */
#include "tests/text/TestFiles.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "text/Text.h"

TempDir::TempDir()
{
    // mkdtemp overwrites the six X in place, so the pattern must be writable and holds the real
    // path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "glossmith-test.XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_folder = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // A test may have taken rights away from the folder, and its owner needs them back to list and
    // empty it. The error code keeps both calls from throwing file system errors out of the
    // destructor.
    std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_folder, ignored);
}

std::string TempDir::Native(std::string_view name) const
{
    return m_folder + "/" + std::string(name);
}

std::u16string TempDir::Path(std::string_view name) const
{
    return DecodeUtf8Lossless(Native(name));
}

std::string TempDir::Listing() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting lets tests compare with a fixed string, such as "a
    // b" for two files.
    std::sort(names.begin(), names.end());
    std::string out;
    for (const auto& name : names)
        out += (out.empty() ? "" : " ") + name;
    return out;
}

void WriteBytes(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives this marker, while an empty file gives an empty string.
    if (!in)
        return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Utf16Le(std::u16string_view text)
{
    std::string out;
    for (char16_t c : text) {
        // U+20AC becomes the bytes AC 20 here and 20 AC in Utf16Be; neither adds a byte order
        // mark.
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

std::string Utf16Be(std::u16string_view text)
{
    std::string out;
    for (char16_t c : text) {
        out.push_back(static_cast<char>(c >> 8));
        out.push_back(static_cast<char>(c & 0xFF));
    }
    return out;
}

bool RunningAsRoot()
{
    return ::geteuid() == 0;
}

std::string RunInChild(const std::function<std::string()>& body, bool unprivileged)
{
    int fds[2];
    if (::pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::close(fds[0]);
        std::string result;
        // Groups and gid must change before setuid, which gives up the right to change them. If a
        // step fails, the body does not run at all.
        if (unprivileged && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            result = "cannot drop privileges";
        } else {
            try {
                result = body();
            } catch (const std::exception& e) {
                result = std::string("exception: ") + e.what();
            }
        }
        const char* p = result.data();
        std::size_t left = result.size();
        // write may take only part of the data, so the rest is offered again.
        while (left > 0) {
            const ssize_t n = ::write(fds[1], p, left);
            if (n <= 0)
                break;
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string result;
    char buffer[4096];
    ssize_t n;
    // Read to the end before waiting: a child with more output than the pipe holds would block in
    // write and never exit. The end is seen only because the parent has closed its own write end.
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        result.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child that was killed or ended with another status is reported along with whatever it
    // managed to send.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child failed: " + result;
    return result;
}

/*
 * Gives tests a private folder, raw file contents and a way to run a body in a child process.
 * TempFolder owns the folder for its lifetime, and the other file helpers work on plain paths,
 * usually inside it. RunInChild builds on StartChild and WaitProcess: the body's result travels
 * back through the child's captured standard output, since a forked child shares no memory with
 * the test.
 */
#include "tests/support/TestFiles.h"

#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tests/support/TestProcess.h"
#include "text/FileError.h"
#include "text/Text.h"

namespace {

// Gives the owner every right on folder and the folders in it, so that remove_all can enter
// and empty the read-only ones a test made.
void OpenUp(const std::filesystem::path& folder)
{
    std::error_code ignored;
    // The rights come before the listing, because a folder without them can be neither read nor
    // entered. Links are not followed below, so nothing outside the test's folder changes its
    // mode.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        if (entry.is_directory(ignored) && !entry.is_symlink(ignored))
            OpenUp(entry.path());
}

} // namespace

TempFolder::TempFolder()
{
    // mkdtemp writes the final name over the X's in place, hence the modifiable string. It makes
    // the folder with mode 0700, which the chmod then opens to other users.
    std::string pattern = (std::filesystem::temp_directory_path() / "glossmith-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
    ::chmod(m_path.c_str(), 0755);
}

TempFolder::~TempFolder()
{
    // Errors are dropped because a destructor must not throw; a folder that cannot be removed
    // stays behind.
    std::error_code ignored;
    OpenUp(m_path);
    std::filesystem::remove_all(m_path, ignored);
}

// A folder that cannot be opened gives an empty set, the same as an empty folder.
std::set<std::string> Names(const std::string& folder)
{
    std::set<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.insert(name);
        }
        ::closedir(dir);
    }
    return names;
}

bool Exists(const std::string& path)
{
    struct stat info {};
    // lstat looks at the link itself, so a link whose target is gone still counts.
    return ::lstat(path.c_str(), &info) == 0;
}

void MakeSocket(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for the closing null, which comes from the zeroed address.
    if (path.size() >= sizeof address.sun_path)
        throw std::runtime_error("socket path too long: " + path);
    path.copy(address.sun_path, path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        throw std::runtime_error("socket failed");
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::close(fd);
    if (bound != 0)
        throw std::runtime_error("cannot bind " + path);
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
    // Reads up to the end of the stream without asking for a size first, so it also works for
    // files under /proc, which report a size of 0.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Utf16Le(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (char16_t c : text) {
        // Low byte first: U+20AC becomes AC 20. Surrogates are written unit by unit, with no check
        // that they pair up.
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

std::string Utf16Be(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (char16_t c : text) {
        out.push_back(static_cast<char>(c >> 8));
        out.push_back(static_cast<char>(c & 0xFF));
    }
    return out;
}

std::string DictionaryBytes(std::u16string_view rows)
{
    // The mark goes through the same conversion as the text and comes out as the bytes FF FE. Line
    // ends are taken from rows as they stand.
    std::u16string text(1, u'\uFEFF');
    text.append(rows);
    return Utf16Le(text);
}

std::u16string U16(const std::string& utf8)
{
    return DecodeUtf8Lossless(utf8);
}

// Catches FileError alone; another exception passes through to the test.
std::string What(const std::function<void()>& body)
{
    try {
        body();
    } catch (const FileError& e) {
        return e.what();
    }
    return "no error";
}

bool RunningAsRoot()
{
    return ::geteuid() == 0;
}

std::string FoldersForPathOfLength(const std::string& root, std::size_t pathLength, std::size_t nameLength)
{
    std::string folder = root;
    int depth = 0;
    while (folder.size() + 1 + nameLength < pathLength) {
        // The bytes still to fill between folder and the final "/" plus name; the loop condition
        // keeps this at 1 or more, so the subtraction cannot wrap. With a root of 20 bytes, a name
        // of 10 and a path of 300, left is 269 and a folder of 200 is added. Then left is 68, a
        // folder of 67 follows, and 289 + 1 + 10 = 300.
        const std::size_t left = pathLength - nameLength - folder.size() - 1;
        // Never leave a single byte for the last folder's "/" alone.
        const std::size_t part = left > 201 ? 200 : left - 1;
        // A single byte would go to the "/" and leave the folder without a name.
        if (part == 0)
            throw std::logic_error("no folder fits the length");
        folder.push_back('/');
        folder.append(part, static_cast<char>('a' + depth++ % 26));
        // A folder that already exists is fine, so the function can be called again for the same
        // root.
        if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
            throw std::runtime_error("mkdir " + folder);
    }
    // Also catches a root that was too long from the start, for which the loop never ran.
    if (folder.size() + 1 + nameLength != pathLength)
        throw std::logic_error("no folder fits the length");
    return folder;
}

std::string RunInChild(const std::function<std::string()>& body, bool unprivileged)
{
    TempFolder capture;
    const Process child = StartChild(capture,
                                     [&] {
                                         std::string result;
                                         try {
                                             result = body();
                                         } catch (const std::exception& e) {
                                             result = std::string("exception: ") + e.what();
                                         }
                                         std::fwrite(result.data(), 1, result.size(), stdout);
                                         // StartChild ends the child with _exit, which does not
                                         // flush stdio; without this the result would be lost.
                                         std::fflush(stdout);
                                         // An exception derived from std::exception still ends
                                         // with status 0 and is reported in the text. Another
                                         // status means the setup failed, a signal ended the
                                         // child, or something else was thrown.
                                         return 0;
                                     },
                                     {.unprivileged = unprivileged});
    const int status = WaitProcess(child);
    const std::string result = ReadBytes(child.outPath);
    if (status != 0)
        return "child failed: " + result;
    return result;
}

#pragma once
// Helpers for tests that touch the file system: a private temporary folder, byte-exact file
// contents, and a body run in a child process.
#include <functional>
#include <set>
#include <string>
#include <string_view>

/// A folder of its own under the system's temporary folder, removed with everything in it
/// (read-only parts included). Reachable by every user, so a test may run the program as an
/// unprivileged one.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    /// The folder's path joined with name, as UTF-8 bytes.
    std::string operator/(std::string_view name) const { return m_path + "/" + std::string(name); }

private:
    std::string m_path;
};

/// The names in a folder, without "." and "..": shows a left-over temporary file.
std::set<std::string> Names(const std::string& folder);
/// Whether something (a dangling link too) is at path.
bool Exists(const std::string& path);

/// Binds a Unix socket at path (and closes it: the name stays); throws when that fails.
void MakeSocket(const std::string& path);
/// Writes bytes to path, replacing what was there; throws when that fails.
void WriteBytes(const std::string& path, std::string_view bytes);
/// The bytes of the file at path, empty when it cannot be read.
std::string ReadBytes(const std::string& path);

/// Text as UTF-16 little-endian (or big-endian) bytes, without a mark.
std::string Utf16Le(std::u16string_view text);
std::string Utf16Be(std::u16string_view text);
/// A dictionary file as the program writes it: UTF-16 LE with mark, CR LF lines.
std::string DictionaryBytes(std::u16string_view rows);
/// A UTF-8 path as the UTF-16 the core takes.
std::u16string U16(const std::string& utf8);

/// Makes folders under root (each name at most 200 bytes) so that root + "/.../" + a name of
/// nameLength bytes is exactly pathLength bytes long, and returns that folder.
std::string FoldersForPathOfLength(const std::string& root, std::size_t pathLength, std::size_t nameLength);

/// What() of the FileError that body throws, or "no error".
std::string What(const std::function<void()>& body);

/// Runs body in a forked child, as uid/gid 65534 when the tests run as root, and returns
/// what body returned (or "exception: <what>").
std::string RunInChild(const std::function<std::string()>& body, bool unprivileged);
/// Whether the tests run as root (then RunInChild drops privileges).
bool RunningAsRoot();

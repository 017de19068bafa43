#pragma once
// Small helpers for tests that touch the file system.
#include <string>
#include <string_view>
#include <functional>

/// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    /// The folder's path joined with name, as UTF-8 bytes and as UTF-16.
    std::string Native(std::string_view name) const;
    std::u16string Path(std::string_view name) const;
    const std::string& Folder() const { return m_folder; }
    /// Names in the folder, sorted, without "." and "..".
    std::string Listing() const;

private:
    std::string m_folder;
};

void WriteBytes(const std::string& path, std::string_view bytes);
std::string ReadBytes(const std::string& path);
/// Text as UTF-16 little-endian (or big-endian) bytes.
std::string Utf16Le(std::u16string_view text);
std::string Utf16Be(std::u16string_view text);

/// Runs body in a forked child, as uid/gid 65534 when the tests run as root, and returns
/// what body returned (or "exception: <what>").
std::string RunInChild(const std::function<std::string()>& body, bool unprivileged);
/// Whether the tests run as root (then RunInChild drops privileges).
bool RunningAsRoot();

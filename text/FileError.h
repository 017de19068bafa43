#pragma once
#include <string>
#include <stdexcept>

/// A file operation that failed: the path as the user gave it and the reason.
class FileError : public std::runtime_error {
public:
    FileError(std::u16string path, std::string reason);
    /// The reason from errno, as strerror gives it.
    static FileError FromErrno(std::u16string path, int error);

    const std::u16string& Path() const { return m_path; }
    const std::string& Reason() const { return m_reason; }

private:
    std::u16string m_path;
    std::string m_reason;
};
// what() is "<path>: <reason>", the path in UTF-8 (EncodeUtf8Lossless).

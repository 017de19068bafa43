#pragma once
#include <stdexcept>
#include <string>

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

/// The exception in flight as a FileError: its own when it is one, else subjectPath with the
/// reason (strerror(ENOMEM) for bad_alloc, what() for others). Call only inside a catch block.
FileError DescribeCurrentException(const std::u16string& subjectPath);

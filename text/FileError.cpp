/*
 * Builds the one exception type for failed file operations and converts other exceptions into it,
 * so that a caller can report each failure as a path and a reason.
 */
#include "text/FileError.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <new>

#include "text/Text.h"

FileError::FileError(std::u16string path, std::string reason)
    : std::runtime_error(EncodeUtf8Lossless(path) + ": " + reason), m_path(std::move(path)), m_reason(std::move(reason))
{}

FileError FileError::FromErrno(std::u16string path, int error)
{
    return FileError(std::move(path), std::strerror(error));
}

FileError DescribeCurrentException(const std::u16string& subjectPath)
{
    try {
        // Rethrown only to sort it by type; with no exception in flight this would end the
        // program. FileError has to be caught before std::exception, its base, or its own path
        // would give way to subjectPath.
        throw;
    } catch (const FileError& error) {
        return error;
    } catch (const std::bad_alloc&) {
        return FileError::FromErrno(subjectPath, ENOMEM);
    } catch (const std::exception& error) {
        return FileError(subjectPath, error.what());
    } catch (...) {
        return FileError(subjectPath, "unknown error");
    }
}

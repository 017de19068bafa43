#include "text/FileError.h"

#include <cstring>

#include "text/Text.h"

FileError::FileError(std::u16string path, std::string reason)
    : std::runtime_error(EncodeUtf8Lossless(path) + ": " + reason), m_path(std::move(path)),
      m_reason(std::move(reason))
{
}

FileError FileError::FromErrno(std::u16string path, int error)
{
    return FileError(std::move(path), std::strerror(error));
}

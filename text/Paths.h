#pragma once
#include <string>
#include <string_view>

/// Every '"' becomes a space, then white space is trimmed at both ends.
std::u16string CleanUpPath(std::u16string_view path);
/// The path less its last 4 code units (nothing when it is shorter).
std::u16string CutExtension(std::u16string_view path);
/// The path less the extension of a dictionary format that names none in 4 units (".po",
/// ".xlf", ".xliff", ".tmx", ".tbx", A-Z folded, after a base name of one unit or more);
/// any other path less its last 4 code units (CutExtension).
std::u16string CutDictionaryExtension(std::u16string_view path);
/// The reason of a path whose cut would take a directory separator.
inline constexpr const char* kNameTooShortToCut = "file name too short to name the output";
/// CutExtension for the stem of an output beside path: throws FileError(path,
/// kNameTooShortToCut) when the 4 units cut hold a directory separator ("/p/q/ab"), since
/// the output would then land outside path's folder.
std::u16string CutExtensionInFolder(const std::u16string& path);
/// The part after the last directory separator ('/' on POSIX; '\' and '/' on Windows).
std::u16string BaseName(std::u16string_view path);
/// The path with "." + extension appended when its base name has no extension at all.
std::u16string WithDefaultExtension(const std::u16string& path, const std::u16string& extension);
/// The bytes the file system gets for a path (EncodeUtf8Lossless on POSIX).
std::string NativePath(std::u16string_view path);
/// Whether both paths name one existing file (the same path, or a link to it).
bool IsSameFile(std::u16string_view first, std::u16string_view second);

/*
 * Works on paths as plain text: cleaning them, cutting or adding extensions, and taking the base
 * name. Only IsSameFile asks the file system.
 */
#include "text/Paths.h"

#include <filesystem>
#include <system_error>

#include "text/FileError.h"
#include "text/Text.h"

namespace {

#ifdef _WIN32
constexpr std::u16string_view kSeparators = u"\\/";
#else
constexpr std::u16string_view kSeparators = u"/";
#endif

} // namespace

std::u16string CleanUpPath(std::u16string_view path)
{
    std::u16string s(path);
    for (char16_t& c : s)
        if (c == u'"')
            c = u' ';
    Trim(s);
    return s;
}

std::u16string CutExtension(std::u16string_view path)
{
    // "ab.txt" gives "ab"; a path of exactly 4 units gives an empty string.
    return path.size() > 4 ? std::u16string(path.substr(0, path.size() - 4)) : std::u16string();
}

std::u16string CutDictionaryExtension(std::u16string_view path)
{
    const std::u16string base = BaseName(path);
    for (const std::u16string_view extension : {u".po", u".xlf", u".xliff", u".tmx", u".tbx"}) {
        // The strict comparison demands a name before the extension. "x.xliff" gives "x" here,
        // where cutting 4 units would leave "x.x".
        if (base.size() > extension.size() &&
            EqualsNoCase(std::u16string_view(base).substr(base.size() - extension.size()), extension))
            return std::u16string(path.substr(0, path.size() - extension.size()));
    }
    return CutExtension(path);
}

std::u16string CutExtensionInFolder(const std::u16string& path)
{
    // For "/p/q/ab" the cut starts at unit 3 and the separator at 4 is found, so it throws. A path
    // of 4 units or fewer is searched whole.
    const std::size_t cut = path.size() > 4 ? path.size() - 4 : 0;
    if (path.find_first_of(kSeparators, cut) != std::u16string::npos)
        throw FileError(path, kNameTooShortToCut);
    return CutExtension(path);
}

std::u16string BaseName(std::u16string_view path)
{
    const std::size_t cut = path.find_last_of(kSeparators);
    return std::u16string(cut == std::u16string_view::npos ? path : path.substr(cut + 1));
}

std::u16string WithDefaultExtension(const std::u16string& path, const std::u16string& extension)
{
    const std::u16string base = BaseName(path);
    // Only the base name is searched for a dot: "a.d/x" with "txt" becomes "a.d/x.txt". A path
    // ending in a separator has an empty base name and stays as it is.
    if (extension.empty() || base.empty() || base.find(u'.') != std::u16string::npos)
        return path;
    return path + u'.' + extension;
}

std::string NativePath(std::u16string_view path)
{
    return EncodeUtf8Lossless(path);
}

bool IsSameFile(std::u16string_view first, std::u16string_view second)
{
    std::error_code error;
    // With the error argument a failed lookup does not throw; it counts as not the same file.
    return std::filesystem::equivalent(NativePath(first), NativePath(second), error) && !error;
}

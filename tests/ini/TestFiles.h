#pragma once
// Small fixtures on disk for the INI and batch tests: a private temporary folder and
// byte-exact file contents.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

#include "text/Text.h"

namespace testfiles {

/// The UTF-16 LE bytes of text.
inline std::string Utf16Bytes(std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

inline void WriteBytes(const std::string& path, std::string_view bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file.good()) << path;
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline bool Exists(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

/// A dictionary file as the program writes it: UTF-16 LE with mark, CR LF lines.
inline std::string DictionaryBytes(std::u16string_view rows)
{
    std::u16string text(1, u'\uFEFF');
    text.append(rows);
    return Utf16Bytes(text);
}

/// A folder of its own under /tmp, removed with everything in it. Reachable by every user,
/// so a test may run the program as an unprivileged one.
class TempFolder {
public:
    TempFolder()
    {
        char pattern[] = "/tmp/glossmith-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        m_path = made ? made : "";
        chmod(m_path.c_str(), 0755);
    }
    ~TempFolder()
    {
        if (!m_path.empty()) {
            const std::string command = "chmod -R u+rwx '" + m_path + "' && rm -rf '" + m_path + "'";
            [[maybe_unused]] int status = std::system(command.c_str());
        }
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string operator/(std::string_view name) const { return m_path + "/" + std::string(name); }

private:
    std::string m_path;
};

/// The names in a folder, without "." and "..": shows a left-over temporary file.
inline std::set<std::string> Names(const std::string& folder)
{
    std::set<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.insert(name);
        }
        closedir(dir);
    }
    return names;
}

inline std::u16string U16(const std::string& utf8) { return DecodeUtf8Lossless(utf8); }

}  // namespace testfiles

#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// Receives a warning meant for the user, such as "<path>Is ANSI File".
using WarningCallback = std::function<void(const std::u16string& message)>;

/// Ordered rows of English Text, Translated Text, Level and Description. Rows are only
/// appended, through AddEntry; English Texts are unique under the A-Z fold.
class TranslationDictionary {
public:
    /// An empty path gives an empty dictionary; otherwise the file is loaded (throws FileError).
    explicit TranslationDictionary(const std::u16string& path = {}, const WarningCallback& warn = {});

    /// Writes every row (UTF-16 LE with mark, CR LF lines) atomically; throws FileError.
    void SaveFile(const std::u16string& path) const;
    /// Appends the row if the rules accept it; english and translated are left trimmed.
    bool AddEntry(std::u16string& english, std::u16string& translated,
                  const std::u16string& level, const std::u16string& description);
    int GetCount() const;
    /// The row's texts in logical order; outputs unchanged when index is not a row.
    void GetEntry(int index, std::u16string& english, std::u16string& translated,
                  std::u16string& level, std::u16string& description) const;
    bool Contains(std::u16string_view english) const;
    /// The non-empty translation of english (A-Z fold); translated untouched when none.
    bool Lookup(std::u16string_view english, std::u16string& translated) const;
    /// Lookup with the fallbacks for '&' and the "\tCtrl" / "\t " suffixes.
    bool LookupMenuText(std::u16string_view text, std::u16string& translated) const;

private:
    void LoadFile(const std::u16string& path, const WarningCallback& warn);

    std::vector<std::u16string> m_arrEnglish;
    std::vector<std::u16string> m_arrTranslated;
    std::vector<std::u16string> m_arrDescription;
    std::vector<std::u16string> m_arrLevel;
    // plus a hash index of the folded English Texts (implementation's choice)
};

/// True when the file begins with a UTF-16 mark (FF FE or FE FF) or the UTF-8 mark; otherwise
/// warn(path + u"Is ANSI File") and false. Throws FileError when the file cannot be read.
bool IsUnicodeFile(const std::u16string& path, const WarningCallback& warn);

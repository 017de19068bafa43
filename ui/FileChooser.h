#pragma once
// How the dialog asks for a file name: a small seam, so the handlers run the same with the
// platform's file dialog and with a script in tests.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

class wxWindow;

/// One question for a file name.
struct FileRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    wxString title;
    wxString filter;           // "Csv File(*.csv)|*.csv"
    wxString defaultExtension; // "csv", without the dot
    wxString directory;        // the folder the dialog starts in; "" for the platform's choice
    wxString fileName;         // the name it suggests; "" for none
};

class FileChooser {
public:
    virtual ~FileChooser() = default;
    /// The path the user chose as typed (before the default extension), nothing on Cancel.
    virtual std::optional<wxString> Choose(wxWindow* parent, const FileRequest& request) = 0;
};

/// The platform's file dialog: Open accepts a name that does not exist (its folder must),
/// Save As replaces an existing file without asking, the working directory stays.
class WxFileChooser final : public FileChooser {
public:
    std::optional<wxString> Choose(wxWindow* parent, const FileRequest& request) override;
};

/// Answers from a script, in order, and records every request. A request with no answer
/// left counts as Cancel and is counted in m_nUnanswered.
class ScriptedFileChooser final : public FileChooser {
public:
    void Answer(const wxString& path) { m_answers.emplace_back(path); }
    void Cancel() { m_answers.emplace_back(std::nullopt); }
    std::optional<wxString> Choose(wxWindow* parent, const FileRequest& request) override;

    std::vector<FileRequest> m_arrRequests;
    int m_nUnanswered = 0;

private:
    std::deque<std::optional<wxString>> m_answers;
};

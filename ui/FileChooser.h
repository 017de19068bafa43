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
    int filterIndex = 0;       // the filter chosen at first
    // The default extension of each filter, when they differ ("csv", "po", ...): the one of
    // the filter the user ends with goes to a name without one. Empty: defaultExtension.
    std::vector<wxString> filterExtensions;
};

class FileChooser {
public:
    virtual ~FileChooser() = default;
    /// The path the user chose as typed (before the default extension), nothing on Cancel.
    virtual std::optional<wxString> Choose(wxWindow* parent, const FileRequest& request) = 0;
    /// The filter the user ended with in the last Choose that gave a path.
    virtual int ChosenFilter() const = 0;
};

/// The platform's file dialog: Open accepts a name that does not exist (its folder must),
/// Save As replaces an existing file without asking, the working directory stays.
class WxFileChooser final : public FileChooser {
public:
    std::optional<wxString> Choose(wxWindow* parent, const FileRequest& request) override;
    int ChosenFilter() const override { return m_nFilter; }

private:
    int m_nFilter = 0;
};

/// Answers from a script, in order, and records every request. A request with no answer
/// left counts as Cancel and is counted in m_nUnanswered.
class ScriptedFileChooser final : public FileChooser {
public:
    /// filter: the filter the user ends with (the request's own when -1).
    void Answer(const wxString& path, int filter = -1) { m_answers.push_back({path, filter}); }
    void Cancel() { m_answers.push_back({std::nullopt, -1}); }
    std::optional<wxString> Choose(wxWindow* parent, const FileRequest& request) override;
    int ChosenFilter() const override { return m_nFilter; }

    std::vector<FileRequest> m_arrRequests;
    int m_nUnanswered = 0;

private:
    struct ScriptedAnswer {
        std::optional<wxString> path;
        int filter;
    };
    std::deque<ScriptedAnswer> m_answers;
    int m_nFilter = 0;
};

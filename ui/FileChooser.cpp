/*
 * Two ways to answer a request for a file name, the platform's dialog and a queue of prepared
 * answers; both remember the filter for ChosenFilter.
 */
#include "ui/FileChooser.h"

#include <wx/filedlg.h>

std::optional<wxString> WxFileChooser::Choose(wxWindow* parent, const FileRequest& request)
{
    // Neither wxFD_FILE_MUST_EXIST nor wxFD_OVERWRITE_PROMPT nor wxFD_CHANGE_DIR: the
    // behaviour users of the Windows tool know.
    const long style = request.kind == FileRequest::Kind::Open ? wxFD_OPEN : wxFD_SAVE;
    wxFileDialog dialog(parent, request.title, request.directory, request.fileName, request.filter, style);
    dialog.SetFilterIndex(request.filterIndex);
    // Cancel returns before m_nFilter is touched, so it still belongs to the last accepted choice.
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    m_nFilter = dialog.GetFilterIndex();
    return dialog.GetPath();
}

std::optional<wxString> ScriptedFileChooser::Choose(wxWindow*, const FileRequest& request)
{
    m_arrRequests.push_back(request);
    if (m_answers.empty()) {
        ++m_nUnanswered;
        return std::nullopt;
    }
    const ScriptedAnswer answer = m_answers.front();
    m_answers.pop_front();
    // A scripted Cancel likewise leaves m_nFilter alone; a negative filter takes the request's
    // own.
    if (answer.path)
        m_nFilter = answer.filter < 0 ? request.filterIndex : answer.filter;
    return answer.path;
}

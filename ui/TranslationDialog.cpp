#include "ui/TranslationDialog.h"

#include "ui/AboutDialog.h"
#include "ui/DialogLayout.h"
#include "ui/DialogSettings.h"
#include "ui/DictionaryGrid.h"
#include "ui/DictionaryGridTable.h"
#include "ui/FailureMessage.h"
#include "ui/FindBar.h"
#include "ui/FocusReturn.h"
#include "ui/GridChecks.h"
#include "ui/GridFocusFrame.h"
#include "ui/Resource.h"
#include "ui/RowAdditions.h"
#include "ui/StatusLine.h"
#include "ui/SuggestionsPane.h"
#include "ui/UiResources.h"
#include "ui/WorkProgress.h"
#include "ui/WxText.h"

#include "dictionary/TranslationDictionary.h"
#include "formats/FormatNames.h"
#include "ini/IniTranslator.h"
#include "ini/IniWordExtractor.h"
#include "report/MissingKeys.h"
#include "table/DictionaryFileTable.h"
#include "table/DictionarySave.h"
#include "table/DictionaryTable.h"
#include "table/TableEdits.h"
#include "table/UntranslatedRows.h"
#include "text/FileError.h"
#include "text/InputFile.h"
#include "text/Paths.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <wx/button.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>
#include <wx/xrc/xmlres.h>

namespace {

FileRequest LoadDictionaryRequest()
{
    return {FileRequest::Kind::Open, IDS_LOAD_TITLE, IDS_DICTIONARY_LOAD_FILTER, IDS_CSV_EXTENSION, {}, {}, 0, {}};
}

FileRequest SaveDictionaryRequest()
{
    return {FileRequest::Kind::Save,
            IDS_SAVE_TITLE,
            IDS_DICTIONARY_SAVE_FILTER,
            IDS_CSV_EXTENSION,
            {},
            {},
            0,
            {std::begin(kDictionaryExtensions), std::end(kDictionaryExtensions)}};
}

FileRequest TranslateDictionaryRequest()
{
    return {FileRequest::Kind::Open,
            IDS_TRANSLATE_DICTIONARY_TITLE,
            IDS_DICTIONARY_LOAD_FILTER,
            IDS_CSV_EXTENSION,
            {},
            {},
            0,
            {}};
}

/// The save filter of a dictionary format (the order of kDictionaryExtensions).
int SaveFilterOf(DictionaryFormat format)
{
    switch (format) {
    case DictionaryFormat::Csv:
        return 0;
    case DictionaryFormat::Po:
        return 1;
    case DictionaryFormat::Xliff:
        return 2;
    case DictionaryFormat::Tmx:
        return 3;
    case DictionaryFormat::Tbx:
        return 4;
    }
    return 0;
}

FileRequest IniFileRequest()
{
    return {FileRequest::Kind::Open, IDS_INI_TITLE, IDS_INI_FILTER, IDS_INI_EXTENSION, {}, {}, 0, {}};
}

// The bytes read by the files the work opens move the bar (each file from 0 to its size).
InputFile::ProgressScope ReadingProgress(WorkProgress& progress)
{
    return InputFile::ProgressScope(
        [&progress](const InputFile& file, std::uint64_t consumed) { progress.Check(consumed, file.SizeAtOpen()); });
}

} // namespace

TranslationDialog::TranslationDialog(wxWindow* parent) : m_pFileChooser(std::make_unique<WxFileChooser>())
{
    InitUiResources();
    wxXmlResource::Get()->LoadDialog(this, parent, IDR_TRANSLATION_DIALOG);
    ApplyTemplateSize(this, IDR_TRANSLATION_DIALOG);
    m_hAppIcon = LoadAppIcons();

    m_pSettings = std::make_unique<DialogSettings>();
    m_pStatusLine = new StatusLine(this);
    if (auto* grid = wxDynamicCast(FindWindow(IDC_DICTIONARY_GRID), DictionaryGrid)) {
        m_pFindBar = new FindBar(this, *grid);
        m_pFindBar->MoveAfterInTabOrder(grid);
        m_pSuggestions = new SuggestionsPane(this, *grid);
        m_pSuggestions->MoveAfterInTabOrder(m_pFindBar);
        m_pSuggestions->Show(m_pSettings->GetSuggestionsShown());
        for (const wxString& path : m_pSettings->GetMemoryFiles())
            m_pSuggestions->AddMemoryFile(FromWx(path));
        m_pSuggestions->SetMemoryFilesListener([this](const std::vector<std::u16string>& paths) {
            wxArrayString remembered;
            for (const std::u16string& path : paths)
                remembered.Add(ToWx(path));
            m_pSettings->SetMemoryFiles(remembered);
        });
        std::vector<wxWindow*> buttons;
        for (int id :
             {int(wxID_OK), IDC_LOAD_DICTIONARY, IDC_SAVE_DICTIONARY, IDC_TRANSLATE_INI, IDC_EXTRACT_INI_WORDS})
            buttons.push_back(FindWindow(id));
        m_pLayout = std::make_unique<DialogLayout>(*this, *grid, buttons, m_pFindBar, m_pStatusLine, m_pSuggestions);
        SetMinClientSize(m_pLayout->GetMinClientSize());
        SetClientSize(m_pLayout->GetMinClientSize());
        m_pLayout->Apply();
    }
    RestoreWindowPlace();
    UpdateStatus();

    Bind(wxEVT_INIT_DIALOG, &TranslationDialog::OnInitDialog, this);
    Bind(wxEVT_BUTTON, &TranslationDialog::OnLoadDictionary, this, IDC_LOAD_DICTIONARY);
    Bind(wxEVT_BUTTON, &TranslationDialog::OnSaveDictionary, this, IDC_SAVE_DICTIONARY);
    Bind(wxEVT_BUTTON, &TranslationDialog::OnTranslateIniFile, this, IDC_TRANSLATE_INI);
    Bind(wxEVT_BUTTON, &TranslationDialog::OnExtractIniWords, this, IDC_EXTRACT_INI_WORDS);
    Bind(wxEVT_BUTTON, &TranslationDialog::OnExit, this, wxID_OK);
    Bind(wxEVT_MENU, &TranslationDialog::OnAbout, this, IDM_ABOUT_COMMAND);
    Bind(wxEVT_MENU, &TranslationDialog::OnAddDictionaryRows, this, IDM_ADD_ROWS_COMMAND);
    Bind(wxEVT_MENU, &TranslationDialog::OnTranslationLanguage, this, IDM_TRANSLATION_LANGUAGE_COMMAND);
    Bind(wxEVT_MENU, &TranslationDialog::OnAddMemory, this, IDM_ADD_MEMORY);
    Bind(wxEVT_CLOSE_WINDOW, &TranslationDialog::OnCloseWindow, this);
    Bind(wxEVT_CHAR_HOOK, &TranslationDialog::OnCharHook, this);
    Bind(wxEVT_CONTEXT_MENU, &TranslationDialog::OnContextMenu, this);
    Bind(wxEVT_SIZE, &TranslationDialog::OnSize, this);
    Bind(wxEVT_MOVE, &TranslationDialog::OnMove, this);
    Bind(wxEVT_IDLE, &TranslationDialog::OnIdle, this);
}

TranslationDialog::~TranslationDialog() = default;

void TranslationDialog::SetFileChooser(std::unique_ptr<FileChooser> chooser)
{
    m_pFileChooser = std::move(chooser);
}

void TranslationDialog::OnInitDialog(wxInitDialogEvent& event)
{
    event.Skip();
    // wx sends this on every Show(); the set-up belongs to the first one.
    if (m_pGrid)
        return;
    SetIcons(m_hAppIcon);
    m_pGrid = wxDynamicCast(FindWindow(IDC_DICTIONARY_GRID), DictionaryGrid);
    wxCHECK_RET(m_pGrid, "template without the dictionary grid");
    m_pGrid->Initialise();
    m_pGrid->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &TranslationDialog::OnGridCellRightClick, this);
    m_pFocusFrame = std::make_unique<GridFocusFrame>(*this, *m_pGrid);
    for (int id : {int(wxID_UNDO), int(wxID_REDO), int(wxID_CUT), int(wxID_COPY), int(wxID_PASTE), int(wxID_DELETE),
                   int(wxID_FIND), IDM_ROWS_LEFT_OUT_COMMAND, IDM_SHOW_SUGGESTIONS, IDM_NEXT_UNTRANSLATED,
                   IDM_PREVIOUS_UNTRANSLATED})
        Bind(wxEVT_MENU, &TranslationDialog::OnGridMenuCommand, this, id);
    if (GridChecks* checks = GridChecks::Of(*m_pGrid))
        checks->SetCountListener([this](int rows) { SetFindingsCount(rows); });
    if (wxWindow* exitButton = FindWindow(wxID_OK))
        exitButton->SetFocus();
}

std::optional<std::u16string> TranslationDialog::AskFile(const FileRequest& request)
{
    FileRequest asked = request;
    if (asked.directory.empty())
        asked.directory = m_pSettings->GetLastFolder(request.defaultExtension);
    const std::optional<wxString> chosen = m_pFileChooser->Choose(this, asked);
    if (!chosen || chosen->empty())
        return std::nullopt;
    m_pSettings->SetLastFolder(request.defaultExtension, wxFileName(*chosen).GetPath());
    const int filter = m_pFileChooser->ChosenFilter();
    const wxString& extension = filter >= 0 && std::size_t(filter) < request.filterExtensions.size()
                                    ? request.filterExtensions[std::size_t(filter)]
                                    : request.defaultExtension;
    // The chooser's image goes before the work starts, not after it: the window repaints
    // (paint and size events only; the user's input waits for the work to end).
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
        loop->YieldFor(wxEVT_CATEGORY_UI);
    Update();
    return WithDefaultExtension(FromWx(*chosen), FromWx(extension));
}

void TranslationDialog::ShowWarning(const std::u16string& message)
{
    wxMessageBox(ToWx(message), IDS_PROGRAM_NAME, wxOK | wxICON_WARNING, this);
}

void TranslationDialog::ReportFailure(const char* what, const std::u16string& subjectPath)
{
    ShowCurrentFailure(this, what, subjectPath);
}

void TranslationDialog::OnLoadDictionary(wxCommandEvent&)
{
    const FocusReturn focusReturn;
    if (!QuerySaveChanges(IDS_LOAD_QUESTION))
        return;
    const std::optional<std::u16string> path = AskFile(LoadDictionaryRequest());
    if (!path)
        return;
    // The whole file is read into a table of its own before the grid is touched, so a
    // failure leaves the grid as it was; the grid then takes that table without a copy.
    DictionaryTable rows;
    std::u16string language;
    WorkProgress progress(this, IDS_PROGRESS_LOADING, true);
    try {
        const InputFile::ProgressScope reading = ReadingProgress(progress);
        ReadDictionaryTable(
            *path, [this](const std::u16string& message) { ShowWarning(message); }, rows, &language);
    } catch (...) {
        if (!progress.WasCancelled()) // cancelled: the grid stays as it was, nothing to say
            ReportFailure(IDS_LOAD_FAILED, *path);
        return;
    }
    m_pGrid->AssignTable(rows);
    m_pGrid->SetModified(false);
    m_lastSave.reset();
    SetDictionaryPath(*path);
    m_strFileLanguage = LanguageTagOf(language);
}

void TranslationDialog::OnSaveDictionary(wxCommandEvent&)
{
    SaveDictionaryAs();
}

bool TranslationDialog::SaveDictionary()
{
    const FocusReturn focusReturn;
    if (m_strDictionaryPath.empty())
        return SaveDictionaryAs();
    m_pGrid->CommitEdit();
    return WriteDictionaryFile(m_strDictionaryPath);
}

bool TranslationDialog::SaveDictionaryAs()
{
    const FocusReturn focusReturn;
    m_pGrid->CommitEdit();
    FileRequest request = SaveDictionaryRequest();
    if (!m_strDictionaryPath.empty()) {
        // Saving again goes where the work came from, in its format.
        const wxFileName last(ToWx(m_strDictionaryPath));
        request.directory = last.GetPath();
        request.fileName = last.GetFullName();
        request.filterIndex = SaveFilterOf(FormatOfFileName(m_strDictionaryPath).value_or(DictionaryFormat::Csv));
    }
    const std::optional<std::u16string> path = AskFile(request);
    if (!path)
        return false;
    return WriteDictionaryFile(*path);
}

bool TranslationDialog::WriteDictionaryFile(const std::u16string& path)
{
    // The name decides the format; a name of none is the dictionary file as ever.
    const DictionaryFormat format = FormatOfFileName(path).value_or(DictionaryFormat::Csv);
    std::u16string language;
    if (NeedsLanguage(format)) {
        const std::optional<std::u16string> known = TranslationLanguage();
        if (!known)
            return false;
        language = *known;
    }
    DictionarySaveCounts counts;
    try {
        // The file's rules leave some rows out; the grid keeps them, and the status line
        // tells how many and why.
        WorkProgress progress(this, IDS_PROGRESS_SAVING, false);
        counts = SaveTableAsDictionary(
            m_pGrid->Table()->Data(), path,
            [&progress](std::uint64_t done, std::uint64_t total) { progress.Update(done, total); }, format, language);
    } catch (...) {
        ReportFailure(IDS_SAVE_FAILED, path);
        return false;
    }
    m_pGrid->SetModified(false);
    m_lastSave = counts;
    m_nSavedChanges = m_pGrid->Table()->Data().ChangeCount();
    SetDictionaryPath(path);
    return true;
}

std::optional<std::u16string> TranslationDialog::TranslationLanguage()
{
    if (!m_strFileLanguage.empty())
        return m_strFileLanguage;
    const std::u16string remembered = FromWx(m_pSettings->GetTranslationLanguage());
    if (IsLanguageTag(remembered))
        return remembered;
    return AskTranslationLanguage(remembered);
}

std::optional<std::u16string> TranslationDialog::AskTranslationLanguage(const std::u16string& suggested)
{
    wxString answer = ToWx(suggested);
    while (true) {
        wxTextEntryDialog question(this, IDS_LANGUAGE_QUESTION, IDS_PROGRAM_NAME, answer);
        if (question.ShowModal() != wxID_OK)
            return std::nullopt;
        answer = question.GetValue().Strip(wxString::both);
        const std::u16string tag = FromWx(answer);
        if (IsLanguageTag(tag)) {
            m_pSettings->SetTranslationLanguage(answer);
            return tag;
        }
        wxMessageBox(wxString::Format(IDS_LANGUAGE_NOT_A_TAG, answer), IDS_PROGRAM_NAME, wxOK | wxICON_WARNING, this);
    }
}

void TranslationDialog::OnTranslationLanguage(wxCommandEvent&)
{
    const std::u16string current =
        m_strFileLanguage.empty() ? FromWx(m_pSettings->GetTranslationLanguage()) : m_strFileLanguage;
    if (AskTranslationLanguage(current))
        m_strFileLanguage.clear(); // the user's choice counts now, over the loaded file's
}

void TranslationDialog::GoToNextRowLeftOut()
{
    m_pGrid->CommitEdit();
    // The rows the last save left out, by the rules of the format it wrote.
    const std::vector<int> rows =
        RowsLeftOut(m_pGrid->Table()->Data(), FormatOfFileName(m_strDictionaryPath).value_or(DictionaryFormat::Csv));
    if (rows.empty())
        return;
    // The first after the current row, round to the top again: each use goes one further.
    const int current = m_pGrid->GetGridCursorRow();
    const auto next = std::upper_bound(rows.begin(), rows.end(), current);
    const int row = next == rows.end() ? rows.front() : *next;
    m_pGrid->ClearSelection();
    m_pGrid->GoToCellWellVisible(row, Col_English);
}

void TranslationDialog::ShowSuggestions(bool show)
{
    if (!m_pSuggestions)
        return;
    if (m_pSuggestions->IsShown() == show)
        return;
    const int before = m_pLayout->GetMinClientSize().y;
    m_pSuggestions->Show(show);
    m_pSettings->SetSuggestionsShown(show);
    const wxSize minimum = m_pLayout->GetMinClientSize();
    const wxSize client = GetClientSize();
    SetMinClientSize(wxSize(-1, -1));
    if (!IsMaximized())
        SetClientSize(client.x, std::max(client.y + minimum.y - before, minimum.y));
    SetMinClientSize(minimum);
    m_pLayout->Apply();
}

bool TranslationDialog::GoToUntranslated(bool forward)
{
    m_pGrid->CommitEdit();
    const std::optional<UntranslatedRow> found =
        FindUntranslatedRow(m_pGrid->Table()->Data(), m_pGrid->GetGridCursorRow(), forward);
    if (!found) {
        m_pStatusLine->ShowNote(IDS_NO_UNTRANSLATED);
        return false;
    }
    m_pGrid->ClearSelection();
    m_pGrid->GoToCell(found->row, Col_Translated);
    m_pStatusLine->ShowNote(!found->wrapped ? wxString()
                            : forward       ? wxString(IDS_UNTRANSLATED_WRAPPED_TO_TOP)
                                            : wxString(IDS_UNTRANSLATED_WRAPPED_TO_BOTTOM));
    return true;
}

void TranslationDialog::OnAddMemory(wxCommandEvent&)
{
    if (!m_pSuggestions)
        return;
    const FocusReturn focusReturn;
    FileRequest request = LoadDictionaryRequest();
    request.title = IDS_ADD_MEMORY_TITLE;
    const std::optional<std::u16string> path = AskFile(request);
    if (!path)
        return;
    switch (m_pSuggestions->AddMemoryFile(*path)) {
    case SuggestionsPane::MemoryAdded::Added:
        break;
    case SuggestionsPane::MemoryAdded::AlreadyListed:
        m_pStatusLine->ShowNote(IDS_MEMORY_ALREADY_LISTED);
        break;
    case SuggestionsPane::MemoryAdded::ListFull:
        m_pStatusLine->ShowNote(wxString::Format(IDS_MEMORY_LIST_FULL, kMaxMemoryFiles));
        break;
    }
}

void TranslationDialog::OnTranslateIniFile(wxCommandEvent&)
{
    const FocusReturn focusReturn;
    const std::optional<std::u16string> dictionaryPath = AskFile(TranslateDictionaryRequest());
    if (!dictionaryPath)
        return;
    const std::optional<std::u16string> iniPath = AskFile(IniFileRequest());
    if (!iniPath)
        return;
    if (!QuerySaveBeforeTranslating(*dictionaryPath))
        return;
    MissingKeys missing(BaseName(CleanUpPath(*iniPath)));
    std::u16string written;
    try {
        WorkProgress progress(this, IDS_PROGRESS_TRANSLATING, false);
        const InputFile::ProgressScope reading = ReadingProgress(progress);
        written = TranslateIniFile(
            *iniPath, *dictionaryPath, [this](const std::u16string& message) { ShowWarning(message); }, &missing);
    } catch (...) {
        ReportFailure(IDS_TRANSLATE_FAILED, *iniPath);
        return;
    }
    if (ShowTranslationSummary(
            this, *m_pGrid, written, missing,
            m_pSuggestions ? m_pSuggestions->ReadyMemories() : std::vector<std::shared_ptr<const SuggestionSource>>{}))
        UpdateStatus();
}

void TranslationDialog::OnAddDictionaryRows(wxCommandEvent&)
{
    const FocusReturn focusReturn;
    const std::optional<std::u16string> path = AskFile(LoadDictionaryRequest());
    if (!path)
        return;
    // Read as Load reads it; the grid is touched only once the whole file is in.
    std::optional<TranslationDictionary> dictionary;
    WorkProgress progress(this, IDS_PROGRESS_ADDING_ROWS, true);
    try {
        const InputFile::ProgressScope reading = ReadingProgress(progress);
        dictionary.emplace(*path, [this](const std::u16string& message) { ShowWarning(message); });
    } catch (...) {
        if (!progress.WasCancelled())
            ReportFailure(IDS_LOAD_FAILED, *path);
        return;
    }
    RowMerge merge;
    try {
        merge = AddRowsToGrid(*m_pGrid, RowsOf(*dictionary));
    } catch (...) {
        ReportFailure(IDS_ADD_ROWS_FAILED, *path); // out of memory: the table is as it was
        return;
    }
    UpdateStatus();
    ShowRowsAdded(this, merge);
}

void TranslationDialog::OnExtractIniWords(wxCommandEvent&)
{
    const FocusReturn focusReturn;
    if (!QuerySaveChanges(IDS_HARVEST_QUESTION))
        return;
    const std::optional<std::u16string> iniPath = AskFile(IniFileRequest());
    if (!iniPath)
        return;
    std::vector<std::u16string> words;
    TableEdit edit;
    WorkProgress progress(this, IDS_PROGRESS_HARVESTING, true);
    try {
        const InputFile::ProgressScope reading = ReadingProgress(progress);
        m_pGrid->CommitEdit();
        // The grid's new rows are made before the word list replaces the old one, with the
        // bar going on: Cancel until then leaves the grid and the word list as they were.
        ExtractIniWords(*iniPath, words, [&](std::vector<std::u16string>& keys) {
            // Only column 1 is written: the other columns of the rows that stay keep their
            // texts. The key goes in without the line feed that ends its word-list entry:
            // typed after, it would split the saved row.
            for (std::u16string& key : keys)
                if (!key.empty() && key.back() == u'\n')
                    key.pop_back();
            edit = PlanColumn(m_pGrid->Table()->Data(), Col_English, keys,
                              [&progress](std::size_t done, std::size_t total) { progress.Check(done, total); });
            progress.Check(keys.size(), keys.size());
        });
    } catch (...) {
        if (!progress.WasCancelled())
            ReportFailure(IDS_EXTRACT_FAILED, *iniPath);
        return;
    }
    try {
        m_pGrid->ApplyEdit(edit);
    } catch (...) {
        ReportFailure(IDS_EXTRACT_FAILED, *iniPath); // out of memory: the grid is as it was
    }
}

void TranslationDialog::OnAbout(wxCommandEvent&)
{
    const FocusReturn focusReturn;
    AboutDialog about(this);
    about.ShowModal();
}

void TranslationDialog::FillContextMenu(wxMenu& menu)
{
    menu.Append(IDM_ABOUT_COMMAND, IDS_ABOUT_MENU);
    menu.AppendSeparator();
    menu.Append(IDM_ADD_ROWS_COMMAND, IDS_ADD_ROWS_MENU);
    menu.Append(IDM_TRANSLATION_LANGUAGE_COMMAND, IDS_LANGUAGE_MENU);
}

void TranslationDialog::PopupAboutMenu(const wxPoint& position)
{
    wxMenu menu;
    FillContextMenu(menu);
    PopupMenu(&menu, position);
}

void TranslationDialog::OnContextMenu(wxContextMenuEvent& event)
{
    // The grid's area has the grid's menu; the keyboard asks for the About menu from anywhere else.
    const bool fromMouse = event.GetPosition() != wxDefaultPosition;
    if (fromMouse && m_pGrid && m_pGrid->IsDescendant(wxDynamicCast(event.GetEventObject(), wxWindow))) {
        ShowGridMenu(ScreenToClient(event.GetPosition()));
        return;
    }
    PopupAboutMenu(fromMouse ? ScreenToClient(event.GetPosition()) : wxDefaultPosition);
}

void TranslationDialog::OnCharHook(wxKeyEvent& event)
{
    if (HandleShortcut(event))
        return;
    const int key = event.GetKeyCode();
    const int modifiers = event.GetModifiers();
    if (key == WXK_F1 && modifiers == wxMOD_NONE) {
        wxCommandEvent about(wxEVT_MENU, IDM_ABOUT_COMMAND);
        OnAbout(about);
    } else if ((key == WXK_MENU && modifiers == wxMOD_NONE) || (key == WXK_F10 && modifiers == wxMOD_SHIFT)) {
        PopupAboutMenu(wxDefaultPosition);
    } else if (key == WXK_ESCAPE && modifiers == wxMOD_NONE) {
        // Reaches here only when no cell editor took it.
        CloseWith(wxID_CANCEL);
    } else {
        event.Skip();
    }
}

void TranslationDialog::OnExit(wxCommandEvent&)
{
    CloseWith(wxID_OK);
}

void TranslationDialog::OnCloseWindow(wxCloseEvent& event)
{
    if (!event.CanVeto()) {
        SaveWindowPlace();
        event.Skip();
        return;
    }
    CloseWith(wxID_CANCEL);
}

void TranslationDialog::CloseWith(int returnCode)
{
    const FocusReturn focusReturn;
    if (!QueryClose())
        return;
    SaveWindowPlace();
    if (IsModal()) {
        EndModal(returnCode);
    } else {
        SetReturnCode(returnCode);
        Hide();
    }
}

bool TranslationDialog::QueryClose()
{
    return QuerySaveChanges(IDS_CLOSE_QUESTION);
}

bool TranslationDialog::QuerySaveChanges(const char* questionText)
{
    if (!m_pGrid)
        return true;
    m_pGrid->CommitEdit();
    if (!m_pGrid->IsModified())
        return true;
    wxMessageDialog question(this, questionText, IDS_PROGRAM_NAME, wxYES_NO | wxCANCEL | wxICON_QUESTION);
    question.SetYesNoCancelLabels(IDS_CLOSE_SAVE, IDS_CLOSE_DISCARD, IDS_CLOSE_CANCEL);
    switch (question.ShowModal()) {
    case wxID_YES:
        return SaveDictionaryAs();
    case wxID_NO:
        return true;
    default:
        return false;
    }
}

bool TranslationDialog::QuerySaveBeforeTranslating(const std::u16string& dictionaryPath)
{
    // The translation reads the file: the grid's unsaved fixes to it would not be used.
    m_pGrid->CommitEdit();
    if (!m_pGrid->IsModified() || m_strDictionaryPath.empty() || !IsSameFile(dictionaryPath, m_strDictionaryPath))
        return true;
    wxMessageDialog question(this, IDS_TRANSLATE_QUESTION, IDS_PROGRAM_NAME, wxYES_NO | wxCANCEL | wxICON_QUESTION);
    question.SetYesNoCancelLabels(IDS_CLOSE_SAVE, IDS_TRANSLATE_AS_SAVED, IDS_CLOSE_CANCEL);
    switch (question.ShowModal()) {
    case wxID_YES:
        return WriteDictionaryFile(dictionaryPath);
    case wxID_NO:
        return true;
    default:
        return false;
    }
}

void TranslationDialog::OnSize(wxSizeEvent& event)
{
    event.Skip();
    if (m_pLayout) {
        // A window manager's frame is known only once the window is on screen: the minimum
        // is the template's client size within it. Not while maximized: the frame is thinner
        // then, and new size hints make the manager take the window's unmaximized size anew
        // (openbox gives it the minimum).
        const wxSize minimum = m_pLayout->GetMinClientSize();
        if (!IsMaximized() && !IsFullScreen() && GetMinSize() != ClientToWindowSize(minimum))
            SetMinClientSize(minimum);
        m_pLayout->Apply();
    }
    NoteNormalPlace();
}

void TranslationDialog::OnMove(wxMoveEvent& event)
{
    event.Skip();
    NoteNormalPlace();
}

void TranslationDialog::NoteNormalPlace()
{
    // The frame of a window being maximized may arrive before its state says so, and a window
    // being restored says so before its frame arrives: a place is taken for the normal one
    // only when the window is normal both when it comes and at idle time.
    m_bPlacePending = !IsMaximized() && !IsIconized() && !IsFullScreen();
    if (m_bPlacePending) {
        m_pendingPosition = GetPosition();
        m_pendingClientSize = GetClientSize();
    }
}

void TranslationDialog::RestoreWindowPlace()
{
    m_normalPosition = GetPosition();
    m_normalClientSize = GetClientSize();
    const std::optional<DialogSettings::WindowPlace> place = m_pSettings->GetWindowPlace();
    // A place on a screen that is no longer there is not restored: the window would be lost.
    const int display =
        place ? wxDisplay::GetFromPoint(place->position + wxPoint(place->clientSize.x / 2, 8)) : wxNOT_FOUND;
    if (display == wxNOT_FOUND) {
        // The template's place; with a remembered one the window goes there at once (moved to
        // 0,0 first, a window manager would be told the program wants 0,0).
        Move(0, 0);
        m_normalPosition = GetPosition();
        return;
    }
    const wxRect area = wxDisplay(unsigned(display)).GetClientArea();
    const wxSize minimum = m_pLayout ? m_pLayout->GetMinClientSize() : GetClientSize();
    wxSize client = place->clientSize;
    client.x = std::min(std::max(client.x, minimum.x), std::max(area.width, minimum.x));
    client.y = std::min(std::max(client.y, minimum.y), std::max(area.height, minimum.y));
    Move(place->position);
    // The client size last: after a size given for the whole frame, wx holds the first show
    // back until the manager has told the frame's size, and a window shown that way loses its
    // place under openbox.
    SetClientSize(client);
    m_normalPosition = place->position;
    m_normalClientSize = client;
    if (place->bMaximized)
        Maximize();
}

void TranslationDialog::SaveWindowPlace()
{
    if (!m_pSettings)
        return;
    if (!IsMaximized() && !IsIconized()) {
        m_normalPosition = GetPosition();
        m_normalClientSize = GetClientSize();
    }
    m_pSettings->SetWindowPlace({m_normalPosition, m_normalClientSize, IsMaximized()});
}

void TranslationDialog::SetDictionaryPath(const std::u16string& path)
{
    m_strDictionaryPath = path;
    UpdateStatus();
}

void TranslationDialog::SetFindingsCount(std::optional<int> findings)
{
    m_nFindings = findings;
    UpdateStatus();
}

void TranslationDialog::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    if (m_bWasMaximized && !IsMaximized() && !IsIconized()) {
        // Restored: openbox may give the window its minimum size instead of the one it had
        // (and the first frame seen may still be the maximized one), so the remembered normal
        // frame is asked for.
        m_bPlacePending = false;
        // The client size, not the frame's: the frame may still be the thinner maximized one.
        if (GetClientSize() != m_normalClientSize)
            SetClientSize(m_normalClientSize);
    } else if (m_bPlacePending) {
        m_bPlacePending = false;
        if (!IsMaximized() && !IsIconized()) {
            m_normalPosition = m_pendingPosition;
            m_normalClientSize = m_pendingClientSize;
        }
    }
    if (!IsIconized())
        m_bWasMaximized = IsMaximized();
    UpdateStatus();
}

void TranslationDialog::UpdateStatus()
{
    const bool modified = m_pGrid && m_pGrid->IsModified();
    const wxString title = FormatWindowTitle(m_strDictionaryPath, modified);
    if (GetTitle() != title)
        SetTitle(title);
    if (!m_pStatusLine)
        return;
    StatusCounts counts = m_lastCounts;
    if (m_pGrid) {
        // Counted again only when the rows changed: this runs whenever the window goes idle.
        const DictionaryTable& table = m_pGrid->Table()->Data();
        if (!m_bCounted || table.ChangeCount() != m_nCountedChanges) {
            counts.nRows = table.RowCount();
            counts.nUntranslated = 0;
            for (int row = 0; row < counts.nRows; ++row)
                if (!table.Text(row, Col_English).empty() && table.Text(row, Col_Translated).empty())
                    ++counts.nUntranslated;
            m_nCountedChanges = table.ChangeCount();
            m_bCounted = true;
        }
    }
    counts.nFindings = m_nFindings;
    // What the last save left out is told until the rows change.
    counts.lastSave.reset();
    if (m_lastSave && m_pGrid && m_pGrid->Table()->Data().ChangeCount() == m_nSavedChanges)
        counts.lastSave = m_lastSave;
    m_lastCounts = counts;
    m_pStatusLine->ShowStatus(m_strDictionaryPath, counts);
}

/*
 * Holds the settings in a wxFileConfig that the constructor loads once. Getters read from that
 * object and fall back to a default or to nothing; setters change it and then call Flush, which
 * makes the folder if needed and writes the file. Setters ignore Flush's result: after a failed
 * write the values stay in memory and the next Flush, at the latest the destructor's, tries again.
 */
#include "ui/DialogSettings.h"

#include <cstdlib>

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

namespace {

constexpr const char* kWindowGroup = "/Window/";
constexpr const char* kFolderGroup = "/Folders/";
constexpr const char* kTranslationLanguage = "/Dictionary/TranslationLanguage";
constexpr const char* kSuggestionsShown = "/Suggestions/Shown";
constexpr const char* kMemoryGroup = "/Suggestions/Memory/";

} // namespace

wxString DialogSettings::FilePath()
{
    wxString base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/')
        base = wxString::FromUTF8(xdg);
    else
        base = wxGetHomeDir() + "/.config";
    return base + "/glossmith/glossmith.conf";
}

DialogSettings::DialogSettings()
{
    const wxString path = FilePath();
    // A settings file that cannot be read is no reason to bother the user: defaults then.
    wxLogNull quiet;
    // Made here and not in the initializer list, so that quiet is already in force while wx reads
    // and parses the file.
    m_pConfig = std::make_unique<wxFileConfig>("glossmith", wxString(), path, wxString(), wxCONFIG_USE_LOCAL_FILE);
}

// Defined where wxFileConfig is a complete type: the header only declares it, and the unique_ptr
// has to delete it.
DialogSettings::~DialogSettings()
{
    Flush();
}

bool DialogSettings::Flush()
{
    const wxFileName file(FilePath());
    wxLogNull quiet;
    if (!file.DirExists() && !wxFileName::Mkdir(file.GetPath(), 0700, wxPATH_MKDIR_FULL))
        return false;
    return m_pConfig->Flush();
}

std::optional<DialogSettings::WindowPlace> DialogSettings::GetWindowPlace() const
{
    const wxString group = kWindowGroup;
    long x, y, width, height, maximized = 0;
    // A missing number or a size that is not positive counts as no saved place; x and y may be
    // negative. The chain stops at the first failed Read, so width and height are tested only once
    // they are set.
    if (!m_pConfig->Read(group + "x", &x) || !m_pConfig->Read(group + "y", &y) ||
        !m_pConfig->Read(group + "clientWidth", &width) || !m_pConfig->Read(group + "clientHeight", &height) ||
        width <= 0 || height <= 0)
        return std::nullopt;
    m_pConfig->Read(group + "maximized", &maximized);
    return WindowPlace{wxPoint(int(x), int(y)), wxSize(int(width), int(height)), maximized != 0};
}

void DialogSettings::SetWindowPlace(const WindowPlace& place)
{
    const wxString group = kWindowGroup;
    m_pConfig->Write(group + "x", long(place.position.x));
    m_pConfig->Write(group + "y", long(place.position.y));
    m_pConfig->Write(group + "clientWidth", long(place.clientSize.x));
    m_pConfig->Write(group + "clientHeight", long(place.clientSize.y));
    m_pConfig->Write(group + "maximized", place.bMaximized ? 1L : 0L);
    Flush();
}

wxString DialogSettings::GetLastFolder(const wxString& extension) const
{
    return m_pConfig->Read(kFolderGroup + extension, wxString());
}

void DialogSettings::SetLastFolder(const wxString& extension, const wxString& folder)
{
    // An empty folder keeps the one saved before; an empty extension would leave no key name after
    // the group.
    if (extension.empty() || folder.empty())
        return;
    m_pConfig->Write(kFolderGroup + extension, folder);
    Flush();
}

wxString DialogSettings::GetTranslationLanguage() const
{
    return m_pConfig->Read(kTranslationLanguage, wxString());
}

bool DialogSettings::GetSuggestionsShown() const
{
    return m_pConfig->ReadBool(kSuggestionsShown, false);
}

void DialogSettings::SetSuggestionsShown(bool shown)
{
    m_pConfig->Write(kSuggestionsShown, shown);
    Flush();
}

wxArrayString DialogSettings::GetMemoryFiles() const
{
    wxArrayString paths;
    const long count = m_pConfig->ReadLong(wxString(kMemoryGroup) + "Count", 0);
    for (long i = 0; i < count; ++i) {
        // A missing or empty entry is skipped: Count 3 without File1 gives File0 and File2.
        const wxString path = m_pConfig->Read(wxString::Format("%sFile%ld", kMemoryGroup, i), wxString());
        if (!path.empty())
            paths.Add(path);
    }
    return paths;
}

void DialogSettings::SetMemoryFiles(const wxArrayString& paths)
{
    // Has to come before the writes: going from three files to one would otherwise leave File1 and
    // File2 behind. The Shown key is in the parent group and stays.
    m_pConfig->DeleteGroup(kMemoryGroup);
    m_pConfig->Write(wxString(kMemoryGroup) + "Count", long(paths.size()));
    for (std::size_t i = 0; i < paths.size(); ++i)
        m_pConfig->Write(wxString::Format("%sFile%zu", kMemoryGroup, i), paths[i]);
    Flush();
}

void DialogSettings::SetTranslationLanguage(const wxString& language)
{
    m_pConfig->Write(kTranslationLanguage, language);
    Flush();
}

#pragma once
// The compiled-in XRC templates and icons, and the one place that registers them.
#include <wx/iconbndl.h>
#include <wx/string.h>

class wxWindow;

/// Registers the PNG handler, the XRC handlers (with DictionaryGrid's) and the compiled-in
/// resources; once per process, before a dialog is loaded.
void InitUiResources();

/// Sets the window's client size from the <size> of its template. wx converts a dialog's own
/// size before it applies the template font, so this runs once the window has that font.
void ApplyTemplateSize(wxWindow* window, const wxString& resourceName);

/// The program icon in 16 and 32 px.
wxIconBundle LoadAppIcons();

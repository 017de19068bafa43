#include "app/Interactive.h"

#include "app/TranslatorApp.h"

#include <cstdlib>
#include <iostream>
#include <string>

#include <sys/stat.h>

wxIMPLEMENT_APP_NO_MAIN(TranslatorApp);

namespace {

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// GTK keeps what its file chooser remembers in the user's settings store, which is written
// over the session bus. Without one (a bare X server, a test run) every change would end in
// a warning on stderr; the settings then live in memory for the run.
void KeepSettingsInMemoryWithoutASessionBus()
{
    if (IsSet("DBUS_SESSION_BUS_ADDRESS") || IsSet("GSETTINGS_BACKEND"))
        return;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        struct stat bus;
        if (stat((std::string(runtime) + "/bus").c_str(), &bus) == 0)
            return;
    }
    setenv("GSETTINGS_BACKEND", "memory", 0);
}

} // namespace

int RunInteractive(int argc, char** argv)
{
    if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) {
        std::cerr << "glossmith: no display (DISPLAY is not set); see --help\n" << std::flush;
        return 1;
    }
    // Only blank arguments can be left here; they are no options for the toolkit either.
    char fallbackName[] = "glossmith";
    char* toolkitArgv[] = {argc > 0 ? argv[0] : fallbackName, nullptr};
    int toolkitArgc = 1;
    KeepSettingsInMemoryWithoutASessionBus();
    // A display that cannot be opened is reported by TranslatorApp::Initialize, and wxEntry
    // returns non-zero.
    return wxEntry(toolkitArgc, toolkitArgv) == 0 ? 0 : 1;
}

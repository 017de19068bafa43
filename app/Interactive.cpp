#include "app/Interactive.h"

#include "app/TranslatorApp.h"

#include <cstdlib>
#include <iostream>

wxIMPLEMENT_APP_NO_MAIN(TranslatorApp);

namespace {

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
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
    // wx reports a display it cannot open itself, and returns non-zero.
    return wxEntry(toolkitArgc, toolkitArgv) == 0 ? 0 : 1;
}

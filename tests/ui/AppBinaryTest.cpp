// The real program started with no argument: without a display it refuses with a clear line,
// with one its window appears with its title and buttons, and EXIT ends it with status 0.
#include "DialogTestSupport.h"

#include "ProgramUnderTest.h"
#include "tests/support/TestProcess.h"

#include "ui/Resource.h"
#include "ui/TranslationDialog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/image.h>

namespace {

/// How much the pixels of a rectangle differ from its first pixel: 0 for a plain area.
int DifferentPixels(const wxImage& image, const wxRect& rect)
{
    int different = 0;
    const unsigned char r0 = image.GetRed(rect.x, rect.y), g0 = image.GetGreen(rect.x, rect.y),
                        b0 = image.GetBlue(rect.x, rect.y);
    for (int y = rect.y; y < rect.GetBottom(); ++y)
        for (int x = rect.x; x < rect.GetRight(); ++x)
            if (image.GetRed(x, y) != r0 || image.GetGreen(x, y) != g0 || image.GetBlue(x, y) != b0)
                ++different;
    return different;
}

} // namespace

TEST(AppBinary, WithoutDisplaySaysSoAndFails)
{
    Child child({"DISPLAY", "WAYLAND_DISPLAY"});
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.WaitForExit(20), 1);
    EXPECT_EQ(child.Stderr(), "glossmith: no display (DISPLAY is not set); see --help\n");
}

TEST(AppBinary, ADisplayThatCannotBeOpenedIsOneLineOfItsOwn)
{
    // A display number no X server of this machine listens on.
    const auto inUse = [](const std::string& number) {
        const std::string socket = std::string("/tmp/.X11-unix/X").append(number);
        const std::string lock = std::string("/tmp/.X").append(number).append("-lock");
        return access(socket.c_str(), F_OK) == 0 || access(lock.c_str(), F_OK) == 0;
    };
    int number = 7000;
    while (inUse(std::to_string(number)))
        ++number;
    const std::string display = std::string(":").append(std::to_string(number));
    const std::string ours = std::getenv("DISPLAY");
    setenv("DISPLAY", display.c_str(), 1);
    Child child({"WAYLAND_DISPLAY"});
    setenv("DISPLAY", ours.c_str(), 1);
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.WaitForExit(20), 1);
    EXPECT_EQ(child.Stderr(), std::string("glossmith: cannot open display ").append(display).append("; see --help\n"));
}

TEST(AppBinary, ShowsTheDialogAndExitEndsItWithStatusZero)
{
    // Where the controls are: the same template and fonts in this process.
    wxSize clientSize;
    struct Button {
        int id;
        wxRect rect; // client coordinates
    };
    std::vector<Button> buttons;
    // Never shown; it lives to the end, so the simulator has a window of this process to go by.
    TranslationDialog reference;
    clientSize = reference.GetClientSize();
    for (int id : {int(wxID_OK), IDC_LOAD_DICTIONARY, IDC_SAVE_DICTIONARY, IDC_TRANSLATE_INI, IDC_EXTRACT_INI_WORDS})
        buttons.push_back({id, reference.FindWindow(id)->GetRect()});

    // No argument, and arguments that are only blank.
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{" ", "\t"}}) {
        SCOPED_TRACE(args.size());
        Child child({}, args);
        ASSERT_TRUE(child.Started());
        TopWindow window;
        // Another process: its window is looked for on the display, a few times a second.
        const bool found =
            WaitUntil([&] { return FindWindowByTitle("Edit Velmora Dictonary for translation", window); }, 20000, 50);
        ASSERT_TRUE(found) << "no window with the dialog's title appeared";
        EXPECT_EQ(window.rect.GetSize(), clientSize);

        // Its first paint: every button has a frame and a label, while the dialog's face around
        // it is plain.
        const std::string shot = "glossmith-window.png";
        const auto buttonsDrawn = [&](bool expect) {
            RunCommand("import -window " + window.id + " " + shot);
            wxImage image;
            if (!image.LoadFile(shot, wxBITMAP_TYPE_PNG) || image.GetSize() != clientSize) {
                EXPECT_FALSE(expect) << "no screenshot of the window's size";
                return false;
            }
            bool drawn = true;
            for (const Button& button : buttons) {
                SCOPED_TRACE(button.id);
                const int different = DifferentPixels(image, button.rect);
                drawn = drawn && different > button.rect.width * 2;
                if (expect) {
                    EXPECT_GT(different, button.rect.width * 2);
                }
            }
            return drawn;
        };
        if (!WaitUntil([&] { return buttonsDrawn(false); }, kWaitMilliseconds, 50))
            buttonsDrawn(true);

        const wxRect exitRect = buttons.front().rect;
        ClickAt(window.rect.GetPosition() + exitRect.GetPosition() + exitRect.GetSize() / 2);
        EXPECT_EQ(child.WaitForExit(20), 0);
    }
}

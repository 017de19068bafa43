/*
 * Starts the program as a child process, waits for it to end and finds its windows in the text
 * xwininfo prints. WaitForExit reaps the child and records that, so the destructor kills and reaps
 * only one not yet reaped. RunCommand returns a shell command's output, which FindWindowByTitle
 * searches.
 */
#include "ProgramUnderTest.h"

#include <cstdio>
#include <regex>

#include <signal.h>
#include <sys/wait.h>

#include "tests/support/GuiWaits.h"

Child::Child(const std::vector<std::string>& unset, const std::vector<std::string>& args)
    : m_process(StartProgram(m_capture, GlossmithArgv(args), {.unsetEnvironment = unset}))
{}

Child::~Child()
{
    if (m_process.pid > 0 && !m_bReaped) {
        kill(m_process.pid, SIGKILL);
        waitpid(m_process.pid, nullptr, 0);
    }
}

int Child::WaitForExit(int seconds)
{
    int status = 0;
    m_bReaped =
        WaitUntil([&] { return waitpid(m_process.pid, &status, WNOHANG) == m_process.pid; }, seconds * 1000, 10);
    if (!m_bReaped)
        return -1;
    // A child ended by a signal gives 128 plus the signal number, so SIGKILL (9) gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string RunCommand(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

bool FindWindowByTitle(const std::string& title, TopWindow& found)
{
    const std::string tree = RunCommand("xwininfo -root -tree 2>/dev/null");
    const std::regex line("(0x[0-9a-f]+) \"" + title +
                          "\":.*\\s(\\d+)x(\\d+)\\+-?\\d+\\+-?\\d+\\s+\\+(-?\\d+)\\+(-?\\d+)");
    std::smatch match;
    if (!std::regex_search(tree, match, line))
        return false;
    found.id = match[1];
    // Groups 4 and 5 are the absolute position, 2 and 3 the width and height.
    found.rect = wxRect(std::stoi(match[4]), std::stoi(match[5]), std::stoi(match[2]), std::stoi(match[3]));
    return true;
}

#include "Tests/Support/ScopedXvfb.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Display numbers tried, from one the process's id gives. Servers that choose a free number themselves, started at
// once by tests running side by side, may both take the same one; a number of the process's own leaves a taken one
// to a server that then ends, and the next is tried.
constexpr int kFirstDisplay = 100;
constexpr int kDisplaysPerProcess = 8;
constexpr int kProcessSlots = 4000;

// The server's pid with display written once it accepts clients; -1 when it could not start or ended first.
pid_t StartServer(int number, std::string& display)
{
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0)
    {
        close(ready[0]);
        const std::string at = ":" + std::to_string(number);
        const std::string fd = std::to_string(ready[1]);
        // -noreset: by default the server resets when its last client leaves, and a client connecting during
        // that reset (a test starting its windowing again) is refused on a slow machine.
        execl("/usr/bin/Xvfb", "Xvfb", at.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24",
              "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    // The server writes its number, then a newline, once it accepts clients (a generous bound); the pipe closes
    // with nothing written when it ends, as it does on a display in use.
    std::string written;
    pollfd wait = {ready[0], POLLIN, 0};
    char byte = 0;
    while (pid > 0 && poll(&wait, 1, 30000) == 1 && read(ready[0], &byte, 1) == 1 && byte != '\n')
        written += byte;
    close(ready[0]);
    if (pid > 0 && byte == '\n' && !written.empty())
    {
        display = ":" + written;
        return pid;
    }
    if (pid > 0)
    {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    return -1;
}
}

ScopedXvfb::ScopedXvfb()
{
    if (access("/usr/bin/Xvfb", X_OK) != 0)
        return;
    found = true;
    const int first = kFirstDisplay + int(getpid() % kProcessSlots) * kDisplaysPerProcess;
    for (int number = first; number < first + kDisplaysPerProcess && m_Pid <= 0; ++number)
        m_Pid = StartServer(number, display);
}

ScopedXvfb::~ScopedXvfb()
{
    if (m_Pid <= 0)
        return;
    kill(m_Pid, SIGTERM);
    waitpid(m_Pid, nullptr, 0);
}

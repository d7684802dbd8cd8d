#include "Tests/Support/ScopedXvfb.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

ScopedXvfb::ScopedXvfb()
{
    if (access("/usr/bin/Xvfb", X_OK) != 0)
        return;
    found = true;
    int ready[2];
    if (pipe(ready) != 0)
        return;
    m_Pid = fork();
    if (m_Pid == 0)
    {
        close(ready[0]);
        const std::string fd = std::to_string(ready[1]);
        execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    // The server writes its number, then a newline, once it accepts clients
    // (a generous bound); the pipe stays open until the newline, which the
    // server must be able to write.
    std::string number;
    pollfd wait = {ready[0], POLLIN, 0};
    char byte = 0;
    while (m_Pid > 0 && poll(&wait, 1, 30000) == 1 && read(ready[0], &byte, 1) == 1 && byte != '\n')
        number += byte;
    if (byte == '\n' && !number.empty())
        display = ":" + number;
    close(ready[0]);
}

ScopedXvfb::~ScopedXvfb()
{
    if (m_Pid <= 0)
        return;
    kill(m_Pid, SIGTERM);
    waitpid(m_Pid, nullptr, 0);
}

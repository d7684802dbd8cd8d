#pragma once

// An Xvfb server on a display number of the test process's own, for the window
// tests; ready once it wrote the number, ended with the object.

#include <sys/types.h>

#include <string>

// The skip message of a window test on a machine without the server.
inline constexpr const char* kXvfbMissing = "Xvfb not found: install the Debian package xvfb to run the window test";

class ScopedXvfb
{
public:
    ScopedXvfb();
    ~ScopedXvfb();
    ScopedXvfb(const ScopedXvfb&) = delete;
    ScopedXvfb& operator=(const ScopedXvfb&) = delete;

    // Whether the server's program is installed.
    bool found = false;
    // ":N" once the server accepts clients, else empty.
    std::string display;

private:
    pid_t m_Pid = -1;
};

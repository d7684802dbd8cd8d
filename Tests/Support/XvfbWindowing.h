#pragma once

// A window test's start: skipped on a machine without the Xvfb server, failed
// when the server did not start, else DISPLAY names it and the host's
// windowing is started on it.

#include <gtest/gtest.h>

#include <cstdlib>

#include "Platform/Host/HostWindow.h"
#include "Tests/Support/ScopedXvfb.h"

inline void StartWindowingOnXvfb(const ScopedXvfb& xvfb)
{
    if (!xvfb.found)
        GTEST_SKIP() << kXvfbMissing;
    ASSERT_FALSE(xvfb.display.empty()) << "Xvfb did not start";
    setenv("DISPLAY", xvfb.display.c_str(), 1);
    const char* arguments[] = {"player"};
    ASSERT_TRUE(PlatformHost::StartHostWindowing(1, arguments));
}

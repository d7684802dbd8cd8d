/*
 * Runs up to 16 non-blocking iterations of GLib's default context, stopping at the first that
 * dispatches nothing.
 */
#include "Platform/Host/DesktopServiceEvents.h"

#include <glib.h>

namespace PlatformHost
{
namespace
{
constexpr int kLargestRoundsPerPass = 16;
}

void DispatchDesktopServiceEvents()
{
    for (int round = 0; round < kLargestRoundsPerPass; ++round)
        if (!g_main_context_iteration(nullptr, FALSE))
            return;
}
}

#pragma once

// The desktop services (the notification service, the web page window) wait
// for their replies and window events on the main thread's GLib context;
// the application loop dispatches them once a pass, with no main loop of
// their own.

namespace PlatformHost
{
// Dispatches what is ready now, never waits; a bounded number of rounds, so
// that a source that is always ready cannot hold the pass. Main thread.
void DispatchDesktopServiceEvents();
}

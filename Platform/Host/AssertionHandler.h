#pragma once

namespace PlatformHost {
// The system's assertion handler: a misuse of the platform classes is
// reported as one line, "Assertion failed: <text>", on standard error, and
// the program goes on.
void ReportAssertionFailure(const char *text);
} // namespace PlatformHost

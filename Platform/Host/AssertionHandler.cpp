/*
 * Formats the text through %s, so it must be a null-terminated string.
 */
#include "Platform/Host/AssertionHandler.h"

#include <cstdio>

namespace PlatformHost {
void ReportAssertionFailure(const char *text) {
  std::fprintf(stderr, "Assertion failed: %s\n", text);
}
} // namespace PlatformHost

/*
 * Turns a request's error code into a fixed English text by indexing one constant table, so the
 * returned pointers stay valid for the whole run and are not freed.
 */
#include "Modules/FenraWebRequest/Public/WebRequestErrors.h"

namespace
{
// Indexed by code minus 2, so the order must follow the enum; a new code needs its text at the
// same place.
constexpr const char* kWebErrorTexts[] = {
    "Unknown Error",
    "Backend Initialization Error",
    "Unsupported Protocol",
    "Malformed URL",
    "Cannot resolve proxy",
    "Cannot resolve destination host",
    "Cannot connect to destination host",
    "Access denied",
    "Generic/unknown HTTP error",
    "Unable to write data",
    "Unable to read data",
    "Out of memory",
    "Request timeout",
    "Error during HTTP POST transmission",
    "Unable to complete SSL connection",
    "Request aborted",
    "Redirect limit exceeded",
    "Received no data in response",
    "Destination host does not support SSL",
    "Failed to transmit data",
    "Failed to receive data",
    "Destination host has an erroneous SSL certificate",
    "Unable to load SSL Cipher for verification",
    "SSL CA certificate error",
    "Unrecognized content-encoding",
    "Login failed",
    "SSL shutdown failed",
    "Redirect limit is invalid",
    "Encountered invalid redirect (missing Location header?)",
    "Cannot modify request at this time",
    "Header name contains invalid characters",
    "Header value contains invalid characters",
    "Cannot override system-specified headers",
    "Request already transmitted",
    "Invalid HTTP Method",
    "Not implemented",
    "No Internet Connection",
};
// Checks the count only (38 - 2 + 1 = 37 texts); two swapped texts would still compile.
static_assert(sizeof(kWebErrorTexts) / sizeof(kWebErrorTexts[0]) == kWebErrorNoInternetConnection - kWebErrorUnknown + 1);
}

const char* GetWebErrorString(int64_t code)
{
    if (code < kWebErrorUnknown || code > kWebErrorNoInternetConnection)
        return nullptr;
    // Code 17 reads entry 15, "Request aborted".
    return kWebErrorTexts[code - kWebErrorUnknown];
}

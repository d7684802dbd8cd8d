#pragma once

// The platform layer's connection calls that the network transport uses. The
// platform layer installs them at start-up; while none are installed every
// network send fails with "Unknown Error".

#include <cstdint>

class HeaderHelper;
class TransportiPhone;

using WebConnectionHandle = void*;

struct WebConnectionCalls
{
    // A connection that reports to the transport; the header list is copied.
    WebConnectionHandle (*create)(TransportiPhone* transport, const char* method, const HeaderHelper& headers,
                                  const char* url);
    // Body bytes or null (a streamed body pulled through the transport), the body length and the
    // timeout in whole seconds (0: none).
    void (*start)(WebConnectionHandle connection, const void* body, int32_t length, uint64_t timeoutSeconds);
    // Does not wait: a report already under way may still finish, no other follows.
    void (*cancel)(WebConnectionHandle connection);
    // Cancels, waits until the connection's thread is done with it, then frees it.
    void (*destroy)(WebConnectionHandle connection);
};

void SetWebConnectionCalls(const WebConnectionCalls* calls);
const WebConnectionCalls* GetWebConnectionCalls();

#pragma once

// The platform layer's connections that the network transport sends through:
// implemented by WWWConnections (Classes/WWWConnection.cpp) and installed in
// the service registry from the platform's start-up
// (InstallWWWConnectionService, Classes/PlatformStartup.cpp). The methods here
// make no connection: while nothing is installed every network send fails
// with "Unknown Error".

#include <cstdint>

#include "Runtime/Core/Services/ServiceRegistry.h"

class HeaderHelper;
class TransportiPhone;

using WebConnectionHandle = void*;

class WebConnectionService
{
public:
    static constexpr const char* kServiceName = "WebConnectionService";
    // The engine's players started without the platform layer (tests) send nothing.
    static constexpr bool kMayBeAbsent = true;

    virtual ~WebConnectionService() = default;

    // A connection that reports to the transport, or null; the header list is copied.
    virtual WebConnectionHandle Create(TransportiPhone* /*transport*/, const char* /*method*/,
                                       const HeaderHelper& /*headers*/, const char* /*url*/)
    {
        return nullptr;
    }
    // Body bytes or null (a streamed body pulled through the transport), the body length and the
    // timeout in whole seconds (0: none).
    virtual void Start(WebConnectionHandle /*connection*/, const void* /*body*/, int32_t /*length*/,
                       uint64_t /*timeoutSeconds*/)
    {
    }
    // Does not wait: a report already under way may still finish, no other follows.
    virtual void Cancel(WebConnectionHandle /*connection*/) {}
    // Cancels, waits until the connection's thread is done with it, then frees it.
    virtual void Destroy(WebConnectionHandle /*connection*/) {}
};

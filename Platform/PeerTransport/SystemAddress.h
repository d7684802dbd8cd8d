#pragma once

// A peer's address: IPv4 in host byte order and a port. All ones is the
// unassigned address.

#include <cstdint>

#include "Runtime/Core/Containers/String.h"

struct SystemAddress
{
    uint32_t binaryAddress = 0xFFFFFFFFu;
    uint16_t port = 0xFFFFu;

    static SystemAddress Unassigned() { return SystemAddress(); }
    bool IsUnassigned() const { return binaryAddress == 0xFFFFFFFFu && port == 0xFFFFu; }
    bool operator==(const SystemAddress&) const = default;
    bool operator<(const SystemAddress& other) const
    {
        return binaryAddress != other.binaryAddress ? binaryAddress < other.binaryAddress : port < other.port;
    }
    // "a.b.c.d:port".
    core::string ToString() const;
    // The dotted address without the port.
    core::string HostText() const;
};

// The loopback address with a port.
SystemAddress LoopbackAddress(uint16_t port);

#pragma once

// The low-level network transport module's shell (see its source). The
// module object embeds the transport; it exists only while a transport does.

struct NetworkTransport
{
    bool initialized = false;

    // Tears the transport down; it is inactive afterwards.
    void Teardown();
};

struct NetworkTransportModule
{
    NetworkTransport transport;
};

// Null unless a transport was made.
NetworkTransportModule* GetNetworkTransportModule();
void SetNetworkTransportModule(NetworkTransportModule* module);
// The pause-changed entry a running transport registers: a plain log line when paused.
void OnNetworkTransportPause(bool paused);

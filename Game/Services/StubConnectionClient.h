#pragma once

// The online-play connection client that stands in while no service library
// is linked: it logs an error for each operation and answers fixed values,
// and the configuration checks that tell whether the service was set up.

#include <cstdint>

#include "Game/Services/OnlineRecords.h"
#include "Runtime/Export/Core/Events/FenraAction.h"

namespace Game
{
using StatusListener = FenraEngine::Events::FenraAction<StatusResult>;
using MessageListener = FenraEngine::Events::FenraAction<ServiceMessage>;

class StubConnectionClient : public orrery::Object
{
public:
    int32_t GetMaxUnreliableMessageLength() { return 1168; }
    int32_t GetMaxReliableMessageLength() { return 4096; }

    // Each logs one error line.
    void StartDiscovery(orrery::String* serviceId);
    void StopDiscovery(orrery::String* serviceId);
    void StopAdvertising();
    void AcceptRequest(orrery::String* remoteId);
    void RejectRequest(orrery::String* remoteId);
    void SendReliable(orrery::String* remoteId, orrery::ArrayOf<uint8_t>* payload);
    void SendUnreliable(orrery::String* remoteId, orrery::ArrayOf<uint8_t>* payload);
    void Disconnect(orrery::String* remoteId);
    void StopAllConnections();

    // Answers at once: status -1 with the empty text.
    void SendConnectionRequest(orrery::String* name, orrery::String* remoteId, StatusListener* listener);
    // Logs an error; a listener gets a kind-1 message with the empty payload.
    void StartAdvertising(orrery::String* name, MessageListener* listener);

    orrery::String* GetLocalEndpointId();
    orrery::String* GetLocalDeviceName();
    orrery::String* GetServiceVersion();
    orrery::String* GetLocale();
};

// Whether each configuration text was filled in: false when empty or still the placeholder.
class OnlineConfiguration : public orrery::Object
{
public:
    static bool HasApplicationId();
    static bool HasClientId();
    static bool HasWebClientId();
    static bool HasNearbyServiceId();
};
}

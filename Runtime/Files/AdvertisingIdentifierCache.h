#pragma once

// The process's cache of the device's advertising identifier. Requests, from
// any thread, are queued and answered by the call that finds them pending,
// oldest first, each exactly once, with the freshly read identifier (empty
// when the platform gives none), whether tracking is allowed, and an error
// text that stays empty.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Core/Threads/Mutex.h"

class AdvertisingIdentifierRequest
{
public:
    virtual void OnAdvertisingIdentifier(const core::string& identifier, bool trackingEnabled,
                                         const core::string& errorText) = 0;
    virtual ~AdvertisingIdentifierRequest() = default;
};

class AdvertisingIdentifierCache
{
public:
    AdvertisingIdentifierCache();

    // Queues the request (not owned; it must live until answered), refreshes
    // the cache and answers every pending request. Always true.
    bool Request(AdvertisingIdentifierRequest* request);

    const core::string& GetIdentifier() const { return m_Identifier; }
    bool IsTrackingEnabled() const { return m_TrackingEnabled; }

private:
    core::string m_Identifier;
    bool m_TrackingEnabled = false;
    core::string m_ErrorText;
    dynamic_array<AdvertisingIdentifierRequest*> m_PendingRequests;
    Mutex m_Lock;  // the pending requests and the answers
};

// Made by the runtime initialisation, destroyed by its clean-up.
AdvertisingIdentifierCache& GetAdvertisingIdentifierCache();

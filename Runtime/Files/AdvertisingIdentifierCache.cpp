#include "Runtime/Files/AdvertisingIdentifierCache.h"

#include "Platform/Host/ApplicationIdentity.h"
#include "Runtime/Core/Initialization/RuntimeStatic.h"

namespace
{
RuntimeStatic<AdvertisingIdentifierCache> s_AdvertisingIdentifierCache(kMemManager, "Files", "AdvertisingIdentifierCache",
                                                                       kRuntimeStaticCreateOnRuntimeInitialize);
}

AdvertisingIdentifierCache& GetAdvertisingIdentifierCache()
{
    return s_AdvertisingIdentifierCache.Get();
}

AdvertisingIdentifierCache::AdvertisingIdentifierCache()
    : m_Identifier(kMemManager), m_ErrorText(kMemManager), m_PendingRequests(kMemManager)
{
}

bool AdvertisingIdentifierCache::Request(AdvertisingIdentifierRequest* request)
{
    Mutex::AutoLock lock(m_Lock);
    if (request != nullptr)
        m_PendingRequests.push_back(request);
    const char* identifier = PlatformHost::GetAdvertisingIdentifierText();
    m_Identifier = identifier != nullptr ? identifier : "";
    m_TrackingEnabled = PlatformHost::GetAdvertisingTrackingEnabled();
    // A request made while answering is queued behind the ones being answered.
    for (size_t i = 0; i < m_PendingRequests.size(); ++i)
        m_PendingRequests[i]->OnAdvertisingIdentifier(m_Identifier, m_TrackingEnabled, m_ErrorText);
    m_PendingRequests.clear();
    return true;
}

/*
 * Records which analytics session the run belongs to. A callback on the engine's session-state
 * list fills one static identity when a session starts, and the getter hands out a reference to
 * that same object, so its contents change under a holder at the next start.
 */
#include "Classes/PlatformSessionStateListener.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/FenraConnect/FenraConnectClient.h"
#include "Runtime/FenraConnect/FenraConnectService.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Utilities/GUID.h"

namespace
{
using namespace FenraEngine::Connect;

PlatformSessionIdentity s_Identity;

void OnSessionStateChanged(int32_t state, uint64_t sessionId, uint64_t)
{
    if (state != kSessionStarted)
        return;
    // Every field is rewritten on each start, and a missing source gives an empty string, so no
    // value of the previous session survives.
    s_Identity.sessionId = sessionId;
    FenraConnectClient* client = GetFenraConnectClient();
    s_Identity.deviceIdentifier = client != nullptr ? client->GetDeviceIdentifier() : core::string();
    FenraConnectService* service = GetFenraConnectService();
    s_Identity.userId = service != nullptr ? service->GetUserId() : core::string();
    const BuildSettings* build = GetBuildSettingsIfExists();
    s_Identity.buildGUID = build != nullptr ? GUIDToString(build->GetValues().buildGUID) : core::string();
}
}

void RegisterPlatformSessionStateListener()
{
    GlobalCallbacks::Get().sessionStateChanged.RegisterOnce(&OnSessionStateChanged);
}

const PlatformSessionIdentity& GetPlatformSessionIdentity()
{
    return s_Identity;
}

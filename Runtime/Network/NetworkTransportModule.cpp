// The shell of the low-level network transport module: its registration,
// its clean-up at engine shutdown and its pause notice. Nothing in this
// program creates a transport, so the module object stays null, the
// clean-up finds nothing and the pause notice is never registered; a
// transport slotted in later sets the module object and joins the
// pause-changed list.
#include "Runtime/Network/NetworkTransportModule.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerLoopSlots.h"

namespace
{
NetworkTransportModule* s_Module = nullptr;

void CleanupNetworkTransportModule(void*)
{
    if (s_Module == nullptr)
        return;
    GetPlayerLoopCallbacks().slots[kPlayerLoopNetworkTransportUpdate] = nullptr;
    GlobalCallbacks::Get().pauseStateChanged.Unregister(&OnNetworkTransportPause);
    s_Module->transport.Teardown();
    FENRA_DELETE(s_Module, kMemNetworkTransport);
    s_Module = nullptr;
}

RegisterRuntimeInitializeAndCleanup s_NetworkTransportCleanup(nullptr, &CleanupNetworkTransportModule, 0);
}

void NetworkTransport::Teardown()
{
    initialized = false;
}

NetworkTransportModule* GetNetworkTransportModule()
{
    return s_Module;
}

void SetNetworkTransportModule(NetworkTransportModule* module)
{
    s_Module = module;
}

void OnNetworkTransportPause(bool paused)
{
    if (paused && s_Module != nullptr && s_Module->transport.initialized)
        LogString("Network layer will still work after application suspends");
}

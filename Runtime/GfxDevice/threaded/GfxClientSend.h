#pragma once

// The client's two paths for an operation, for its files outside the class.

#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

// Writes the command while the client serializes, else calls the real device.
template<typename Command, typename Direct>
void Send(GfxDeviceClient& client, const Command& command, Direct direct)
{
    if (client.IsSerializing())
        WriteGfxCommand(*client.GetCurrentStream(), command);
    else
        direct(*client.GetRealDevice());
}

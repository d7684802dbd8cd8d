/*
 * Showing an alert appends it to one process-wide list, prints it and returns at once, with no
 * button press to wait for.
 */
#include "Game/Plugins/Linux/NativeAlerts.h"

#include "Runtime/Core/Logging/LogAssert.h"

std::vector<NativeAlert>& GetShownNativeAlerts()
{
    static std::vector<NativeAlert> alerts;
    return alerts;
}

void ShowNativeAlert(const std::string& title, const std::string& message)
{
    GetShownNativeAlerts().push_back(NativeAlert{title, message, "OK"});
    ConsolePrintf("Alert \"%s\": %s [OK]\n", title.c_str(), message.c_str());
}

#pragma once

// Installs the platform calls of the engine services: the player
// preferences with their delete-all hook, the device facts and the
// advertising identifier.
void InstallFenraConnectPlatformCalls();

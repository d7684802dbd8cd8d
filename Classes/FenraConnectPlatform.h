#pragma once

// Installs the engine services' platform service (ConnectPlatformService): the
// player preferences with their delete-all hook, the device facts and the
// advertising identifier.
void InstallFenraConnectPlatformService();

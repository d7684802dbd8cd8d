#pragma once

// Who the application is, as the host answers it: its bundle identifier and
// its advertising identity. This host has no advertising identifier, and
// advertising tracking is off.
namespace PlatformHost
{
// Null: the host gives no advertising identifier.
const char* GetAdvertisingIdentifierText();
// False: the host allows no advertising tracking.
bool GetAdvertisingTrackingEnabled();

// The application's bundle identifier: kDefaultBundleIdentifier until one is set.
const char* GetBundleIdentifierText();
// Null or empty returns to the default; longer than 255 bytes is cut.
void SetBundleIdentifierText(const char* identifier);

extern const char* const kDefaultBundleIdentifier;
}

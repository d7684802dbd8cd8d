#pragma once

// The bundle's information-list keys ("CFBundleShortVersionString",
// "FenraSelectedRenderingAPI", ...), answered from one text file in the
// application folder, kBundleInfoFileName: one "key=value" per line, blank
// lines and lines beginning with '#' ignored, the first value of a key kept.
// The file is read once, on first use.
namespace PlatformHost
{
inline constexpr const char* kBundleInfoFileName = "Info.txt";

// The key's value, or null when the file or the key is missing.
const char* GetBundleInfoValue(const char* key);

// Reads the keys from another file from now on (null: the bundle's file again).
void UseBundleInfoFile(const char* path);
}

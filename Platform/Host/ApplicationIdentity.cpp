/*
 * Answers the application's identity: the bundle identifier comes from one process-wide buffer,
 * read and written under its mutex, and the advertising answers are fixed.
 */
#include "Platform/Host/ApplicationIdentity.h"

#include <cstdio>
#include <mutex>

namespace PlatformHost
{
const char* const kDefaultBundleIdentifier = "com.fenra.sandboard";

namespace
{
struct BundleIdentifier
{
    std::mutex mutex;
    char text[256] = {};
};

BundleIdentifier s_BundleIdentifier;
}

const char* GetAdvertisingIdentifierText()
{
    return nullptr;
}

bool GetAdvertisingTrackingEnabled()
{
    return false;
}

const char* GetBundleIdentifierText()
{
    std::lock_guard<std::mutex> lock(s_BundleIdentifier.mutex);
    return s_BundleIdentifier.text[0] != '\0' ? s_BundleIdentifier.text : kDefaultBundleIdentifier;
}

void SetBundleIdentifierText(const char* identifier)
{
    std::lock_guard<std::mutex> lock(s_BundleIdentifier.mutex);
    // Null is stored as an empty text, which GetBundleIdentifierText takes as "none set" and
    // answers with the default.
    std::snprintf(s_BundleIdentifier.text, sizeof(s_BundleIdentifier.text), "%s", identifier != nullptr ? identifier : "");
}
}

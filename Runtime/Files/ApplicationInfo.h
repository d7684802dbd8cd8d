#pragma once

// The application's identity strings as the engine services client reads
// them: bundle identifier, version and store name, each filled on first use,
// and the installation source from which the store name follows.

#include <cstdint>

#include "Runtime/Core/Containers/String.h"
#include "Runtime/Core/Threads/Mutex.h"

// Answers the application version; the player settings install theirs
// ("bundleVersion"). Until one is installed the version is kDefaultApplicationVersion.
using ApplicationVersionQuery = core::string (*)();
void SetApplicationVersionQuery(ApplicationVersionQuery query);
inline constexpr const char* kDefaultApplicationVersion = "1.0";

class ApplicationInfo
{
public:
    ApplicationInfo();

    // Copies, filled from the platform on first use.
    core::string GetBundleIdentifier();
    core::string GetApplicationVersion();
    core::string GetStoreName();
    // 0 until the platform layer caches the installation source.
    int32_t GetInstallationSource();
    // The platform layer's answer; a store source names its store.
    void SetInstallationSource(int32_t source, const char* storeName);

private:
    core::string m_BundleIdentifier;
    core::string m_Version;
    core::string m_StoreName;
    int32_t m_InstallationSource = 0;
    Mutex m_Lock;
};

// Made by the runtime initialisation, destroyed by its clean-up.
ApplicationInfo& GetApplicationInfo();

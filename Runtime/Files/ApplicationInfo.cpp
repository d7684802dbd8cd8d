#include "Runtime/Files/ApplicationInfo.h"

#include "Platform/Host/ApplicationIdentity.h"
#include "Runtime/Core/Initialization/RuntimeStatic.h"

namespace
{
RuntimeStatic<ApplicationInfo> s_ApplicationInfo(kMemManager, "Files", "ApplicationInfo",
                                                 kRuntimeStaticCreateOnRuntimeInitialize);
ApplicationVersionQuery s_VersionQuery = nullptr;
}

void SetApplicationVersionQuery(ApplicationVersionQuery query)
{
    s_VersionQuery = query;
}

ApplicationInfo& GetApplicationInfo()
{
    return s_ApplicationInfo.Get();
}

ApplicationInfo::ApplicationInfo() : m_BundleIdentifier(kMemManager), m_Version(kMemManager), m_StoreName(kMemManager) {}

core::string ApplicationInfo::GetBundleIdentifier()
{
    Mutex::AutoLock lock(m_Lock);
    if (m_BundleIdentifier.empty())
        m_BundleIdentifier = PlatformHost::GetBundleIdentifierText();
    return m_BundleIdentifier;
}

core::string ApplicationInfo::GetApplicationVersion()
{
    Mutex::AutoLock lock(m_Lock);
    if (m_Version.empty())
        m_Version = s_VersionQuery != nullptr ? s_VersionQuery() : core::string(kDefaultApplicationVersion);
    return m_Version;
}

core::string ApplicationInfo::GetStoreName()
{
    Mutex::AutoLock lock(m_Lock);
    return m_StoreName;
}

int32_t ApplicationInfo::GetInstallationSource()
{
    Mutex::AutoLock lock(m_Lock);
    return m_InstallationSource;
}

void ApplicationInfo::SetInstallationSource(int32_t source, const char* storeName)
{
    Mutex::AutoLock lock(m_Lock);
    m_InstallationSource = source;
    m_StoreName = storeName != nullptr ? storeName : "";
}

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Host/ApplicationIdentity.h"
#include "Runtime/Files/AdvertisingIdentifierCache.h"
#include "Runtime/Files/ApplicationInfo.h"

namespace
{
struct RecordingRequest : AdvertisingIdentifierRequest
{
    RecordingRequest(std::vector<std::string>& log, const char* name) : log(log), name(name) {}
    void OnAdvertisingIdentifier(const core::string& identifier, bool trackingEnabled,
                                 const core::string& errorText) override
    {
        log.push_back(name + ":" + identifier.c_str() + ":" + (trackingEnabled ? "on" : "off") + ":" + errorText.c_str());
    }
    std::vector<std::string>& log;
    std::string name;
};

TEST(AdvertisingIdentifierCache, RequestsAreAnsweredOnceInOrderWithAnEmptyIdentifierAndTrackingOff)
{
    std::vector<std::string> log;
    RecordingRequest first(log, "first");
    RecordingRequest second(log, "second");
    AdvertisingIdentifierCache& cache = GetAdvertisingIdentifierCache();
    EXPECT_TRUE(cache.Request(&first));
    EXPECT_TRUE(cache.Request(&second));
    EXPECT_EQ(log, (std::vector<std::string>{"first::off:", "second::off:"}));
    EXPECT_TRUE(cache.GetIdentifier().empty());
    EXPECT_FALSE(cache.IsTrackingEnabled());
}

core::string PlayerSettingsVersion()
{
    return core::string("2.3.1");
}

TEST(ApplicationInfo, IdentityStringsAreFilledOnFirstUse)
{
    ApplicationInfo info;
    EXPECT_EQ(std::string(info.GetBundleIdentifier().c_str()), PlatformHost::kDefaultBundleIdentifier);
    EXPECT_EQ(std::string(info.GetApplicationVersion().c_str()), kDefaultApplicationVersion);
    EXPECT_EQ(info.GetInstallationSource(), 0);
    EXPECT_TRUE(info.GetStoreName().empty());

    PlatformHost::SetBundleIdentifierText("com.example.ride");
    SetApplicationVersionQuery(&PlayerSettingsVersion);
    ApplicationInfo later;
    EXPECT_EQ(std::string(later.GetBundleIdentifier().c_str()), "com.example.ride");
    EXPECT_EQ(std::string(later.GetApplicationVersion().c_str()), "2.3.1");
    EXPECT_EQ(std::string(info.GetBundleIdentifier().c_str()), PlatformHost::kDefaultBundleIdentifier)
        << "a filled string is kept";
    PlatformHost::SetBundleIdentifierText(nullptr);
    SetApplicationVersionQuery(nullptr);
    EXPECT_EQ(&GetApplicationInfo(), &GetApplicationInfo());
}
}

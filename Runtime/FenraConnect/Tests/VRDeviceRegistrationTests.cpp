#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/FenraConnect/VRDeviceRegistration.h"
#include "Runtime/GfxDevice/PluginInterfaces.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Objects/ManagerSlots.h"

namespace
{
VRDeviceDefinition Definition(const char* name, uint8_t tag)
{
    VRDeviceDefinition definition = {};
    std::strncpy(definition.deviceName, name, sizeof(definition.deviceName) - 1);
    definition.opaque[0] = tag;
    return definition;
}

// The kept definitions as "name:tag".
std::vector<std::string> Kept()
{
    std::vector<std::string> kept;
    for (const VRDeviceDefinition& definition : GetRegisteredVRDevices())
        kept.push_back(std::string(definition.deviceName) + ":" + std::to_string(definition.opaque[0]));
    return kept;
}

class VRDeviceRegistrationTest : public testing::Test
{
protected:
    void Enable(std::vector<const char*> names)
    {
        auto& enabled = m_Settings->EditValues().enabledVRDevices;
        enabled.clear();
        for (const char* name : names)
            enabled.push_back(core::string(name));
    }
    // The table as a plug-in finds it in the registry.
    const VRDeviceRegistrationInterface& Table() const
    {
        return *static_cast<VRDeviceRegistrationInterface*>(
            GetPluginInterfaceSplit(kVRDeviceRegistrationHigh, kVRDeviceRegistrationLow));
    }
    void SetUp() override { PublishVRDeviceRegistration(); }
    void TearDown() override { const_cast<dynamic_array<VRDeviceDefinition>&>(GetRegisteredVRDevices()).clear(); }

    ScopedManager<BuildSettings> m_Settings{kBuildSettingsSlot};
};

TEST_F(VRDeviceRegistrationTest, OnlyEnabledNamesAreKeptIgnoringCaseAndALaterDefinitionReplacesAnEarlier)
{
    ASSERT_NE(GetPluginInterfaceSplit(kVRDeviceRegistrationHigh, kVRDeviceRegistrationLow), nullptr);
    Enable({"None", "cardboard", "daydream"});
    const VRDeviceDefinition definitions[] = {Definition("Cardboard", 1), Definition("Oculus", 2),
                                              Definition("daydream", 3), Definition("CARDBOARD", 4)};
    for (const VRDeviceDefinition& definition : definitions)
        Table().RegisterVRDevice(&definition);
    Table().RegisterVRDevice(nullptr);
    Table().QueryExternalDevice();
    EXPECT_EQ(Kept(), (std::vector<std::string>{"daydream:3", "CARDBOARD:4"}));
}

TEST_F(VRDeviceRegistrationTest, AnEmptyListKeepsNothing)
{
    Enable({});
    const VRDeviceDefinition definition = Definition("Cardboard", 1);
    Table().RegisterVRDevice(&definition);
    EXPECT_TRUE(Kept().empty());
}

TEST_F(VRDeviceRegistrationTest, ANameFillingItsWholeFieldIsReadNoFurther)
{
    VRDeviceDefinition definition = {};
    std::memset(definition.deviceName, 'x', sizeof(definition.deviceName));
    std::memset(definition.opaque, 'x', sizeof(definition.opaque));
    Enable({std::string(64, 'x').c_str()});
    Table().RegisterVRDevice(&definition);
    EXPECT_EQ(GetRegisteredVRDevices().size(), 1u);
}
}

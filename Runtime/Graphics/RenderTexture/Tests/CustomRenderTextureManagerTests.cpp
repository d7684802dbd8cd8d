/*
 * Runs the custom render texture manager on the test device and checks its work by counting device
 * calls. The zone tests need no update: they fill a texture's zones, call RebuildZoneShaderData
 * and read the arrays and draw commands it builds. The fixture holds a manager of its own, while
 * the last test creates and destroys the process-wide one and looks at its registrations.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceCallbacks.h"
#include "Runtime/Graphics/RenderTexture/CustomRenderTexture.h"
#include "Runtime/Graphics/RenderTexture/CustomRenderTextureManager.h"
#include "Runtime/Graphics/RenderTexture/Tests/RenderTextureTestSupport.h"
#include "Runtime/Misc/PlayerLoop.h"

namespace
{
class CustomRenderTextureManagerTest : public RenderTextureTest
{
protected:
    CustomRenderTexture& MakeCustom(int width, int height)
    {
        CustomRenderTexture& texture = Make<CustomRenderTexture>();
        texture.AwakeAfterLoad(kAwakeAfterScriptCreation);
        texture.SetWidth(width);
        texture.SetHeight(height);
        return texture;
    }
    // A running total since the device was made, so tests compare differences.
    int Bindings() const { return device.GetCallCount("SetRenderTargetsImpl"); }

    CustomRenderTextureManager manager;
};

TEST_F(CustomRenderTextureManagerTest, EachFrameStepsOnceAndRebindsTheTargetFourTimes)
{
    const int before = Bindings();
    manager.Update(false);
    EXPECT_EQ(Bindings() - before, 4);
    EXPECT_EQ(device.GetCallCount("CreateDepthState"), 1);

    // The step has already run, so a second Update(false) binds nothing more. Update(true) lets it
    // run again, which takes the total from 4 to 8.
    manager.Update(false);
    EXPECT_EQ(Bindings() - before, 4);
    manager.Update(true);
    EXPECT_EQ(Bindings() - before, 8);
    // The depth state of the first step is kept for the later ones.
    EXPECT_EQ(device.GetCallCount("CreateDepthState"), 1);
}

TEST_F(CustomRenderTextureManagerTest, ARegisteredTextureIsClearedToItsColourOnce)
{
    CustomRenderTexture& texture = MakeCustom(64, 64);
    texture.m_InitializationColor = ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f);
    texture.m_DoubleBuffered = true;
    manager.Register(texture);
    const int clears = device.GetCallCount("Clear");
    manager.Update(true);
    // The second buffer and then the texture itself.
    EXPECT_EQ(device.GetCallCount("Clear") - clears, 2);
    ASSERT_NE(texture.m_SecondBuffer, nullptr);
    EXPECT_EQ(std::string(texture.m_SecondBuffer->GetName()), std::string(texture.GetName()) + "_2");
    EXPECT_EQ(texture.m_SecondBuffer->GetDataWidth(), 64);
    manager.Update(true);
    // The initial clear is not repeated: the difference is still 2 after another frame.
    EXPECT_EQ(device.GetCallCount("Clear") - clears, 2);

    // The second buffer follows the setting at the next update, not at the moment the field
    // changes.
    texture.m_DoubleBuffered = false;
    manager.Update(true);
    EXPECT_EQ(texture.m_SecondBuffer, nullptr);
    manager.Unregister(texture);
}

TEST_F(CustomRenderTextureManagerTest, ZonesJoinDrawCommandsOfSixteen)
{
    CustomRenderTexture& texture = MakeCustom(128, 128);
    // 17 zones of the same pass fill one command of 16 and leave 1 for a second.
    texture.m_UpdateZones.resize_fill(17);
    texture.RebuildZoneShaderData();
    ASSERT_EQ(texture.m_DrawCommands.size(), 2u);
    EXPECT_EQ(texture.m_DrawCommands[0].zoneCount, 16);
    EXPECT_EQ(texture.m_DrawCommands[1].zoneCount, 1);
    // The ids run on across commands: the only zone of the second command has id 16, not 0.
    EXPECT_EQ(texture.m_ZonePrimitiveIDs[16], 16.0f);

    // A zone that swaps first starts a command; the update pass and -1 are one pass, another pass is not.
    texture.m_UpdatePass = 3;
    texture.m_UpdateZones.clear();
    // Zone 0 makes the first command. Zone 1 swaps and so opens the second, which zone 2 joins
    // because its pass 3 equals the update pass. Zone 3 with pass 1 opens the third, giving counts
    // of 1, 2 and 1.
    texture.m_UpdateZones.resize_fill(4);
    texture.m_UpdateZones[1].swapFirst = true;
    texture.m_UpdateZones[2].pass = 3;
    texture.m_UpdateZones[3].pass = 1;
    texture.RebuildZoneShaderData();
    ASSERT_EQ(texture.m_DrawCommands.size(), 3u);
    EXPECT_EQ(texture.m_DrawCommands[0].zoneCount, 1);
    EXPECT_EQ(texture.m_DrawCommands[1].zoneCount, 2);
    EXPECT_TRUE(texture.m_DrawCommands[1].swapFirst);
    EXPECT_EQ(texture.m_DrawCommands[2].pass, 1);

    // Without zones one zone covers the texture, in pixels when asked.
    texture.m_UpdateZones.clear();
    texture.m_UpdateZoneSpace = kCustomTextureZonesInPixels;
    texture.RebuildZoneShaderData();
    ASSERT_EQ(texture.m_ZoneCenters.size(), 1u);
    // Half of 128 is 64 in x and y; the depth of this flat texture stays at centre 0.5 and size 1
    // even when zones are in pixels.
    EXPECT_EQ(texture.m_ZoneCenters[0], Vector4f(64.0f, 64.0f, 0.5f, 0.0f));
    EXPECT_EQ(texture.m_ZoneSizesAndRotations[0], Vector4f(128.0f, 128.0f, 1.0f, 0.0f));
}

TEST_F(CustomRenderTextureManagerTest, AWrappedZoneIsDrawnAgainAcrossTheEdge)
{
    CustomRenderTexture& texture = MakeCustom(256, 256);
    texture.m_UpdateZoneSpace = kCustomTextureZonesInPixels;
    texture.m_WrapUpdateZones = true;
    CustomRenderTextureZone zone;
    zone.center = Vector3f(10.0f, 128.0f, 0.0f);
    zone.size = Vector3f(64.0f, 64.0f, 1.0f);
    texture.m_UpdateZones.push_back(zone);
    texture.RebuildZoneShaderData();
    ASSERT_EQ(texture.m_ZoneCenters.size(), 2u);
    // The zone spans 10 - 32 = -22 to 42 in x and so leaves the left edge. Its copy sits one width
    // further, at 10 + 256 = 266, and covers the missing strip from 234 to 256.
    EXPECT_EQ(texture.m_ZoneCenters[1], Vector4f(266.0f, 128.0f, 0.0f, 0.0f));
    // A copy keeps the id of the zone it repeats, yet counts as a zone of its own in the draw
    // command.
    EXPECT_EQ(texture.m_ZonePrimitiveIDs[1], 0.0f);
    EXPECT_EQ(texture.m_DrawCommands[0].zoneCount, 2);

    // A corner zone gets its horizontal, vertical and diagonal copies.
    texture.m_UpdateZones[0].center = Vector3f(250.0f, 5.0f, 0.0f);
    texture.RebuildZoneShaderData();
    // In x the zone reaches 250 + 32 = 282, past 256, so its copy goes to 250 - 256 = -6. In y it
    // starts at 5 - 32 = -27, so its copy goes to 5 + 256 = 261. The diagonal copy takes both
    // shifts.
    ASSERT_EQ(texture.m_ZoneCenters.size(), 4u);
    EXPECT_EQ(texture.m_ZoneCenters[1], Vector4f(-6.0f, 5.0f, 0.0f, 0.0f));
    EXPECT_EQ(texture.m_ZoneCenters[2], Vector4f(250.0f, 261.0f, 0.0f, 0.0f));
    EXPECT_EQ(texture.m_ZoneCenters[3], Vector4f(-6.0f, 261.0f, 0.0f, 0.0f));
}

// Create must set the player loop's update entry and the callback for recreated device resources,
// and Destroy must take both back, or the loop and the device would go on calling a manager that
// is gone.
TEST(CustomRenderTextureManagerLifetimeTest, TheManagerIsTheTextureStepWhileItLives)
{
    CustomRenderTextureManager::Create();
    EXPECT_NE(CustomRenderTextureManager::Get(), nullptr);
    EXPECT_NE(GetPlayerLoopSubsystemCalls().updateCustomRenderTextures, nullptr);
    EXPECT_TRUE(GfxDeviceCallbacks::Get().recreateResources.IsRegistered(&CustomRenderTextureManager::Reinitialize));
    CustomRenderTextureManager::Destroy();
    EXPECT_EQ(CustomRenderTextureManager::Get(), nullptr);
    EXPECT_EQ(GetPlayerLoopSubsystemCalls().updateCustomRenderTextures, nullptr);
    EXPECT_FALSE(GfxDeviceCallbacks::Get().recreateResources.IsRegistered(&CustomRenderTextureManager::Reinitialize));
}
}  // namespace

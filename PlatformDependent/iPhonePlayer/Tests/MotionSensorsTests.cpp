/*
 * Checks how an injected device attitude reaches GetGyroAttitude after SampleMotionSensors has
 * turned it by the content orientation. The sensors, the feature flag and the injected attitude
 * are state behind free functions, so a test sets the flag, starts the sensors, injects and then
 * samples, and the fixture undoes all of it afterwards.
 */
#include <gtest/gtest.h>

#include "Platform/Host/MotionSensors.h"
#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"
#include "PlatformDependent/iPhonePlayer/MotionSensors.h"
#include "PlatformDependent/iPhonePlayer/PlatformInputHooks.h"

namespace
{
void ExpectAttitude(float x, float y, float z, float w)
{
    // Signs are compared too, so q and -q, which are the same rotation, count as different here.
    Quaternionf q = GetGyroAttitude();
    EXPECT_FLOAT_EQ(q.x, x);
    EXPECT_FLOAT_EQ(q.y, y);
    EXPECT_FLOAT_EQ(q.z, z);
    EXPECT_FLOAT_EQ(q.w, w);
}

class MotionSensorsTest : public testing::Test
{
protected:
    ~MotionSensorsTest() override
    {
        StopMotionSensors();
        PlatformHost::ClearDeviceAttitude();
        SetPlatformFeatureFlags(false);
    }
};

TEST_F(MotionSensorsTest, TheAttitudeIsTurnedWithTheContent)
{
    SetPlatformFeatureFlags(true);
    StartMotionSensors();
    PlatformHost::InjectDeviceAttitude(0, 0, 0, 1);
    SampleMotionSensors(4);
    ExpectAttitude(0, 0, -0.70710677f, -0.70710677f);
    SampleMotionSensors(1);
    ExpectAttitude(0, 0, 0, 1);
    SampleMotionSensors(2);
    ExpectAttitude(0, 0, 1, 0);
    SampleMotionSensors(7);
    ExpectAttitude(0, 0, 0, 1);

    // The turn is multiplied on the right: (0.5, 0.5, 0.5, 0.5) times (0, 0, 0.7071, -0.7071)
    // gives (0, -0.7071, 0, -0.7071).
    PlatformHost::InjectDeviceAttitude(0.5, 0.5, 0.5, 0.5);
    SampleMotionSensors(3);
    ExpectAttitude(0, -0.70710677f, 0, -0.70710677f);
}

TEST_F(MotionSensorsTest, WithoutDeviceMotionTheIdentityIsHandedOver)
{
    // The feature flag is off: no updates start.
    StartMotionSensors();
    // The injected value is not used, yet the identity is still turned for orientation 3.
    PlatformHost::InjectDeviceAttitude(0.5, 0.5, 0.5, 0.5);
    SampleMotionSensors(1);
    ExpectAttitude(0, 0, 0, 1);
    SampleMotionSensors(3);
    ExpectAttitude(0, 0, 0.70710677f, -0.70710677f);
}

TEST_F(MotionSensorsTest, TheGyroscopeIsAvailableOnlyBetweenStartAndStop)
{
    EXPECT_FALSE(QueryGyroAvailable());
    SetPlatformFeatureFlags(true);
    StartMotionSensors();
    // Starts are not counted: the single stop below ends the updates.
    StartMotionSensors();
    EXPECT_TRUE(QueryGyroAvailable());
    StopMotionSensors();
    EXPECT_FALSE(QueryGyroAvailable());
    EXPECT_FALSE(PlatformHost::AreDeviceMotionUpdatesRunning());
    EXPECT_FALSE(IsHeadingAvailable());
}
}

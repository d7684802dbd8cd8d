// The audio listener: linking, the active listener, where its velocity is
// computed, what it gives the mixer, its extension properties; and the
// rolloff gain of 3D sources by distance.

#include <gtest/gtest.h>

#include <vector>

#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioRolloff.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Tests/Support/TestGameObjects.h"

namespace
{
// Gives each test its own manager with a running mixer. TearDown runs before the members are
// destroyed, so the game objects and their listeners go while the manager is still there.
class AudioListenerTest : public testing::Test
{
protected:
    // A fatal failure here makes googletest skip the test body, so the tests may use
    // GetFMODSystem() without checking it again.
    void SetUp() override
    {
        StartGameObjectClasses();
        manager->AwakeAfterLoad(kAwakeAfterLoad);
        ASSERT_NE(manager->GetFMODSystem(), nullptr);
    }
    void TearDown() override { DestroyTestGameObjects(m_GameObjectIDs); }

    // Makes the component through its class record and attaches it. T has to be the class that
    // T::s_ClassTypeRecord produces, because the static_cast from Object checks nothing.
    template<typename T>
    T& AddComponent(GameObject& gameObject)
    {
        auto* component = static_cast<T*>(
            Object::ProduceObject(T::s_ClassTypeRecord, &T::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        gameObject.AddComponentInternal(*component);
        return *component;
    }
    // An active game object at the position with a listener.
    AudioListener& MakeListener(const Vector3f& position, GameObject** made = nullptr)
    {
        GameObject& gameObject = MakeTestGameObject(m_GameObjectIDs, position);
        // Attached before Activate, so the activation already finds the listener on the object;
        // callers expect it to be linked when this returns.
        AudioListener& listener = AddComponent<AudioListener>(gameObject);
        gameObject.Activate();
        if (made != nullptr)
            *made = &gameObject;
        return listener;
    }
    static Transform& TransformOf(GameObject& gameObject) { return *static_cast<Transform*>(gameObject.QueryTransform()); }

    // Members are built in this order and destroyed in reverse, so the virtual clock is in place
    // for the manager's whole life.
    ScopedVirtualClock clock{50.0};
    ScopedManager<AudioManager> manager{kAudioManagerSlot};
    std::vector<int> m_GameObjectIDs;
};

TEST_F(AudioListenerTest, TheLastEnabledListenerIsActiveAndEachUpdatePlacesTheMixersListener)
{
    GameObject* firstObject = nullptr;
    AudioListener& first = MakeListener({1.0f, 2.0f, 3.0f}, &firstObject);
    EXPECT_EQ(manager->GetAudioListener(), &first);
    // Linking updates the mixer's listener at once, with velocity 0.
    EXPECT_FLOAT_EQ(manager->GetFMODSystem()->listenerPosition.z, 3.0f);
    EXPECT_FLOAT_EQ(Magnitude(first.GetVelocity()), 0.0f);

    AudioListener& second = MakeListener({-4.0f, 0.0f, 0.0f});
    EXPECT_EQ(manager->GetAudioListener(), &second);
    // Both update, in list order: the later one places the mixer's listener last.
    manager->Update();
    EXPECT_FLOAT_EQ(manager->GetFMODSystem()->listenerPosition.x, -4.0f);

    // Disabling the active listener hands the role back to the one enabled before it. The move to
    // x = 5 then tells the first listener's update from the -4 that the second one left in the
    // mixer.
    second.SetEnabled(false);
    EXPECT_EQ(manager->GetAudioListener(), &first);
    TransformOf(*firstObject).SetPosition({5.0f, 0.0f, 0.0f});
    manager->Update();
    EXPECT_FLOAT_EQ(manager->GetFMODSystem()->listenerPosition.x, 5.0f);
    first.SetEnabled(false);
    EXPECT_EQ(manager->GetAudioListener(), nullptr);
}

// Under a parent with a Rigidbody the listener updates in the fixed step only,
// and keeps that choice after the body is gone.
TEST_F(AudioListenerTest, UnderARigidbodyTheVelocityIsComputedInTheFixedStepAndStaysThere)
{
    const ClassTypeRecord* rigidbodyClass = GetClassTypeRegistry().FindByName("Rigidbody");
    ASSERT_NE(rigidbodyClass, nullptr);
    GameObject& parent = MakeTestGameObject(m_GameObjectIDs, Vector3f::zero);
    Object* body = Object::ProduceObject(*rigidbodyClass, rigidbodyClass, 0, kMemBaseObject, kCreateObjectDefault);
    parent.AddComponentInternal(*static_cast<Component*>(body));
    parent.Activate();
    GameObject* child = nullptr;
    AudioListener& listener = MakeListener(Vector3f::zero, &child);
    ASSERT_TRUE(TransformOf(*child).SetParent(&TransformOf(parent), 0));

    TransformOf(*child).SetPosition({0.0f, 0.0f, 7.0f});
    manager->Update();
    EXPECT_EQ(listener.GetVelocityUpdateMode(), AudioListener::kVelocityInFixedUpdate);
    // Still the 0 written when the listener was linked: this Update settled on the fixed step and
    // left the mixer alone, although the object is already at 7.
    EXPECT_FLOAT_EQ(manager->GetFMODSystem()->listenerPosition.z, 0.0f);
    manager->FixedUpdate();
    EXPECT_FLOAT_EQ(manager->GetFMODSystem()->listenerPosition.z, 7.0f);

    DestroyObjectImmediate(body, false);
    TransformOf(*child).SetPosition({0.0f, 0.0f, 9.0f});
    manager->Update();
    // With the body gone, a mode chosen anew would give 9 here. The 7 shows that Update still
    // skips the listener.
    EXPECT_FLOAT_EQ(manager->GetFMODSystem()->listenerPosition.z, 7.0f);
    manager->FixedUpdate();
    EXPECT_FLOAT_EQ(manager->GetFMODSystem()->listenerPosition.z, 9.0f);
}

TEST_F(AudioListenerTest, ExtensionPropertiesAreReadByIndexAndClearedByExtension)
{
    AudioListener& listener = MakeListener(Vector3f::zero);
    // Extension name, property name, value. The name 10 is added twice, so that one clear has two
    // entries to remove.
    listener.AddExtensionProperty({10, 1, 0.5f});
    listener.AddExtensionProperty({20, 2, 1.5f});
    listener.AddExtensionProperty({10, 3, 2.5f});
    listener.AddExtensionProperty({30, 4, 3.5f});
    ASSERT_EQ(listener.GetNumExtensionProperties(), 4);
    EXPECT_EQ(listener.ReadExtensionName(1), 20);
    EXPECT_EQ(listener.ReadExtensionPropertyName(3), 4);
    EXPECT_FLOAT_EQ(listener.ReadExtensionPropertyValue(2), 2.5f);
    // With four entries the valid indexes are 0 to 3, so these are the nearest ones outside on
    // either side.
    for (int outside : {-1, 4})
    {
        EXPECT_EQ(listener.ReadExtensionName(outside), 0);
        EXPECT_EQ(listener.ReadExtensionPropertyName(outside), 0);
        EXPECT_FLOAT_EQ(listener.ReadExtensionPropertyValue(outside), 0.0f);
    }
    // From the last entry back, each match takes the last entry's place.
    listener.ClearExtensionProperties(10);
    // Traced on the names 10, 20, 10, 30: index 2 matches and takes the 30, leaving 10, 20, 30;
    // index 0 matches and takes the 30 again, leaving 30, 20. Clearing does not keep the order.
    ASSERT_EQ(listener.GetNumExtensionProperties(), 2);
    EXPECT_EQ(listener.ReadExtensionName(0), 30);
    EXPECT_EQ(listener.ReadExtensionName(1), 20);
    listener.ResetToDefaults();
    EXPECT_EQ(listener.GetNumExtensionProperties(), 0);
}

TEST(AudioRolloff, TheGainAtKnownDistancesFollowsTheRolloffMode)
{
    // A custom curve is read at distance / max distance, so its keys run from 0 to 1: 250 of 500
    // reads it at 0.5, where this one gives 0.5.
    AnimationCurve falling;
    falling.AddKey(Keyframe(0.0f, 1.0f));
    falling.AddKey(Keyframe(1.0f, 0.0f));
    AnimationCurve empty;
    struct Case
    {
        const char* name;
        RolloffSettings settings;
        float rolloffScale;
        float distance;
        float gain;
    };
    // Logarithmic gain is min / (min + scale x (distance - min)): 1 / (1 + 2 x 3) = 1/7 at
    // distance 4 with scale 2. Linear gain is (max - distance) / (max - min): (11 - 6) / 10 = 0.5.
    // Where a formula would divide by zero, as in linear with min equal to max or custom with max
    // distance 0, the gain is 1. An empty curve gives 0, an unknown mode 1.
    const Case cases[] = {
        {"logarithmic inside the min distance", {1.0f, 500.0f, kRolloffLogarithmic}, 1.0f, 0.5f, 1.0f},
        {"logarithmic at 4", {1.0f, 500.0f, kRolloffLogarithmic}, 1.0f, 4.0f, 0.25f},
        {"logarithmic at 0", {1.0f, 500.0f, kRolloffLogarithmic}, 1.0f, 0.0f, 1.0f},
        {"logarithmic scaled by 2", {1.0f, 500.0f, kRolloffLogarithmic}, 2.0f, 4.0f, 1.0f / 7.0f},
        {"logarithmic scaled inside the min distance", {1.0f, 500.0f, kRolloffLogarithmic}, 2.0f, 0.5f, 1.0f},
        {"logarithmic with min distance 0", {0.0f, 500.0f, kRolloffLogarithmic}, 1.0f, 3.0f, 0.0f},
        {"linear halfway", {1.0f, 11.0f, kRolloffLinear}, 1.0f, 6.0f, 0.5f},
        {"linear past the max distance", {1.0f, 11.0f, kRolloffLinear}, 1.0f, 20.0f, 0.0f},
        {"linear inside the min distance", {1.0f, 11.0f, kRolloffLinear}, 1.0f, 0.5f, 1.0f},
        {"linear with min equal to max", {5.0f, 5.0f, kRolloffLinear}, 1.0f, 20.0f, 1.0f},
        {"custom halfway along the falling curve", {1.0f, 500.0f, kRolloffCustom, &falling}, 1.0f, 250.0f, 0.5f},
        {"custom at the max distance", {1.0f, 500.0f, kRolloffCustom, &falling}, 1.0f, 500.0f, 0.0f},
        {"custom with max distance 0", {0.0f, 0.0f, kRolloffCustom, &falling}, 1.0f, 250.0f, 1.0f},
        {"custom with an empty curve", {1.0f, 500.0f, kRolloffCustom, &empty}, 1.0f, 250.0f, 0.0f},
        {"unknown mode", {1.0f, 500.0f, 3}, 1.0f, 250.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(ComputeRolloffGain(c.settings, c.rolloffScale, c.distance), c.gain, 1e-6f);
    }
}
}

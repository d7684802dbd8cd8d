// FenraEngine.Input, Touch, Gyroscope, TouchScreenKeyboard and Cursor over
// the input manager, the touch snapshot and the keyboard bridge.
#include <gtest/gtest.h>

#include <cstddef>

#include "PlatformDependent/iPhonePlayer/KeyboardDelegate.h"
#include "PlatformDependent/iPhonePlayer/TouchSnapshotService.h"
#include "Runtime/Export/Core/Input.h"
#include "Runtime/Export/Core/Tests/ManagedApiTestSupport.h"
#include "Runtime/Misc/InputManager.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Objects/ManagerSlots.h"

namespace export_test
{
namespace
{
using namespace FenraEngine;

// The managed record and the platform's share every field's place.
static_assert(offsetof(Touch, m_FingerId) == offsetof(TouchRecord, fingerId));
static_assert(offsetof(Touch, m_RawPosition) == offsetof(TouchRecord, rawPositionX));
static_assert(offsetof(Touch, m_TimeDelta) == offsetof(TouchRecord, deltaTime));
static_assert(offsetof(Touch, m_Phase) == offsetof(TouchRecord, phase));
static_assert(offsetof(Touch, m_Pressure) == offsetof(TouchRecord, pressure));
// The angle lies late in the record, so a size difference in the fields before it would show here.
static_assert(offsetof(Touch, m_AzimuthAngle) == offsetof(TouchRecord, azimuthAngle));

// Two fingers; the first field of each record is set, so a shifted copy shows.
class TwoTouches final : public TouchSnapshotService
{
public:
    // The count matches the two entries of records, so indices 0 and 1 are the ones a reader may
    // ask for.
    uint32_t TouchCount() override { return 2; }
    bool Touch(uint32_t index, TouchRecord& out) override
    {
        // Index 2 and above are refused and out is left as the caller had it.
        if (index >= 2)
            return false;
        out = records[index];
        return true;
    }

    // Tests write to these directly, also after the service is installed, which is how they play a
    // later frame.
    TouchRecord records[2] = {};
};

class ManagedInputTest : public ManagedApiTest
{
protected:
    // The registry is given a reference to a member of this fixture, so the entry has to go before
    // the fixture does. Tests that did not install the snapshot pass through here too. The base
    // class then ends the domain and the runtime.
    void TearDown() override
    {
        ServiceRegistry::Uninstall<TouchSnapshotService>(snapshot);
        ManagedApiTest::TearDown();
    }

    TwoTouches snapshot;
};

TEST_F(ManagedInputTest, MouseButtonsAreTheirKeyCodesAndBadArgumentsRaise)
{
    ScopedManager<InputManager> input(kInputManagerSlot);
    for (bool held : {false, true})
    {
        // 323 is the key state that mouse button 0 reads, so setting it has to show through both
        // GetMouseButton(0) and GetKey(KeyCode::Mouse0).
        input->SetKeyState(323, held);
        EXPECT_EQ(Input::GetMouseButton(0), held);
        EXPECT_EQ(Input::GetMouseButton(0), Input::GetKey(KeyCode::Mouse0));
        // The two Down queries are only compared with one another; the test does not fix which
        // value a state set between frames gives.
        EXPECT_EQ(Input::GetMouseButtonDown(0), Input::GetKeyDown(KeyCode::Mouse0));
    }
    // None is accepted and reads as not held, unlike 670 and -1 below, which raise.
    EXPECT_FALSE(Input::GetKey(KeyCode::None));

    // Each call is wrapped so that RaisedMessage can run it and catch the exception. A call that
    // raised nothing would give "none" and fail the comparison as well. The snapshot is not
    // installed in this test, so even touch 0 is out of bounds.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[] { Input::GetKey(static_cast<KeyCode>(670)); }, "ArgumentException: Invalid KeyCode enum."},
        {[] { Input::GetKeyUp(static_cast<KeyCode>(-1)); }, "ArgumentException: Invalid KeyCode enum."},
        {[] { Input::GetMouseButton(7); }, "ArgumentException: Invalid mouse button index."},
        {[] { Input::GetMouseButtonUp(-1); }, "ArgumentException: Invalid mouse button index."},
        {[] { Input::GetKey(orrery::String::New("warp")); }, "ArgumentException: Input Key named: warp is unknown"},
        {[] { Input::GetTouch(0); }, "ArgumentException: Index out of bounds."},
    };
    for (const auto& [call, expected] : cases)
        EXPECT_EQ(RaisedMessage(call), expected);
}


TEST_F(ManagedInputTest, TouchesAreCopiesOfTheSnapshotRecords)
{
    // Values differ from field to field where they can, so a getter that reads its neighbour gives
    // a wrong number.
    snapshot.records[0] = TouchRecord{};
    snapshot.records[0].fingerId = 4;
    snapshot.records[0].positionX = 10.0f;
    snapshot.records[0].deltaPositionY = -2.5f;
    snapshot.records[0].tapCount = 2;
    snapshot.records[0].phase = 2;
    snapshot.records[0].type = 2;
    snapshot.records[0].maximumPossiblePressure = 6.0f;
    snapshot.records[0].radiusVariance = 0.25f;
    snapshot.records[0].azimuthAngle = 1.5f;
    snapshot.records[1] = TouchRecord{};
    snapshot.records[1].fingerId = 9;
    ServiceRegistry::Install<TouchSnapshotService>(snapshot);

    orrery::ArrayOf<Touch>* touches = Input::get_touches();
    ASSERT_EQ(touches->GetLength(), 2);
    // The element is copied out, and the getters below work on the copy without going back to the
    // service.
    const Touch first = (*touches)[0];
    EXPECT_EQ(first.get_fingerId(), 4);
    EXPECT_EQ(first.get_position().x, 10.0f);
    EXPECT_EQ(first.get_deltaPosition().y, -2.5f);
    EXPECT_EQ(first.get_tapCount(), 2);
    // The raw phase 2 has to come out as Stationary, and the raw type 2 on the next line as
    // Stylus, so the enums are tied to the platform's numbers.
    EXPECT_EQ(first.get_phase(), TouchPhase::Stationary);
    EXPECT_EQ(first.get_type(), TouchType::Stylus);
    EXPECT_EQ(first.get_maximumPossiblePressure(), 6.0f);
    EXPECT_EQ(first.get_radiusVariance(), 0.25f);
    EXPECT_EQ(first.get_azimuthAngle(), 1.5f);
    EXPECT_EQ((*touches)[1].get_fingerId(), 9);

    // The record changes from 9 to 11 after the array was made. The array still answers 9, while
    // GetTouch reads the service again and answers 11.
    snapshot.records[1].fingerId = 11;
    EXPECT_EQ((*touches)[1].get_fingerId(), 9) << "a later frame leaves the array alone";
    EXPECT_EQ(Input::GetTouch(1).get_fingerId(), 11);
    EXPECT_EQ(RaisedMessage([] { Input::GetTouch(2); }), "ArgumentException: Index out of bounds.");
}

TEST_F(ManagedInputTest, TheGyroscopeIsMadeOnceAndItsAttitudeIgnoresTheIndex)
{
    Gyroscope* gyro = Input::get_gyro();
    EXPECT_EQ(Input::get_gyro(), gyro);
    EXPECT_EQ(gyro->m_GyroIndex, 0);
    // The quaternion has unit length, as 0.36 + 0.64 = 1, so normalising it would not change the
    // values compared below.
    SetGyroAttitude(0.0f, 0.6f, 0.0f, 0.8f);
    Gyroscope* other = orrery::New<Gyroscope>();
    // Index 3 differs from the shared gyroscope's 0, yet both must report the same attitude.
    other->Construct(3);
    EXPECT_EQ(other->get_attitude().y, gyro->get_attitude().y);
    EXPECT_EQ(gyro->get_attitude().w, 0.8f);
    // The attitude is set through a free function and not through the fixture, so the identity
    // rotation is put back for the tests that follow.
    SetGyroAttitude(0.0f, 0.0f, 0.0f, 1.0f);
}

TEST_F(ManagedInputTest, TheShortOpenShowsAPlainKeyboardAndADestroyedOneAnswersEmpty)
{
    EXPECT_TRUE(TouchScreenKeyboard::get_isSupported());
    // This overload takes no secure, alert or placeholder argument; the checks on the active input
    // show what they default to.
    TouchScreenKeyboard* keyboard =
        TouchScreenKeyboard::Open(orrery::String::New("name"), TouchScreenKeyboardType::URL, true, false);
    const KeyboardInput& shown = KeyboardDelegate::Instance().ActiveInput();
    EXPECT_FALSE(shown.secure);
    EXPECT_EQ(shown.placeholder, "");
    EXPECT_EQ(shown.keyboardAppearance, 0) << "not an alert";
    EXPECT_EQ(keyboard->get_text()->ToUtf8(), "name");
    EXPECT_TRUE(keyboard->get_active());

    keyboard->Destroy();
    EXPECT_EQ(keyboard->m_Ptr, nullptr);
    // One wrapper covers the whole sequence: with m_Ptr null, a second Destroy, the getters and
    // set_text must all pass without an exception. The expectations inside still report one by
    // one.
    EXPECT_EQ(RaisedMessage([keyboard] {
                  keyboard->Destroy();
                  EXPECT_EQ(keyboard->get_text()->ToUtf8(), "");
                  EXPECT_FALSE(keyboard->get_active());
                  EXPECT_FALSE(keyboard->get_done());
                  EXPECT_FALSE(keyboard->get_wasCanceled());
                  keyboard->set_text(orrery::String::New("lost"));
              }),
              "none");
}

TEST_F(ManagedInputTest, TheCursorIsNeverLocked)
{
    Cursor::set_visible(false);
    // The request for Locked is accepted without effect, and the state read back is None.
    Cursor::set_lockState(CursorLockMode::Locked);
    EXPECT_EQ(Cursor::get_lockState(), CursorLockMode::None);
}
}
}

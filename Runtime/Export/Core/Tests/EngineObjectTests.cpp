/*
 * Checks the link between managed engine objects and their native counterparts, and the lookup
 * behind internal calls. A wrapper reaches its native object through m_CachedPtr; once the native
 * side is destroyed, the wrapper compares equal to null although the managed object still exists.
 * EngineObjectTest creates such pairs with MakeBound and keeps the native halves in m_Natives
 * until TearDown. A test that destroys one earlier must go through DestroyNative, so that the list
 * does not free it again.
 */
#include <gtest/gtest.h>

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/InternalCall.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptableObject.h"
#include "Runtime/Export/Core/Tests/ManagedApiTestSupport.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

namespace export_test
{
namespace
{
using FenraEngine::Object;

// A running total shows that both the call and its argument arrived: 2, then 2 + 3 = 5.
int32_t s_ShortNameCalls = 0;
int32_t CountShortNameCall(int32_t step)
{
    s_ShortNameCalls += step;
    return s_ShortNameCalls;
}

int32_t NegateCall(int32_t value)
{
    return -value;
}

class EngineObjectTest : public ManagedApiTest
{
protected:
    // The native objects go first, while what the base fixture has set up is still in place.
    void TearDown() override
    {
        for (::Object* native : m_Natives)
            DestroyAndFreeObject(native);
        m_Natives.clear();
        ManagedApiTest::TearDown();
    }

    // A live native object of the class, with its managed wrapper of type T.
    template<class T>
    T* MakeBound(const ClassTypeRecord& record, const char* name)
    {
        ::Object* native = ::Object::ProduceObject(record, &record, 0, kMemBaseObject, kCreateObjectDefault);
        native->SetName(name);
        // From here the fixture owns the native object; the wrapper alone would not free it.
        m_Natives.push_back(native);
        return static_cast<T*>(BindScriptingObjectToNative(orrery::New<T>(), *native));
    }
    // Needs a wrapper that is still bound, because the native pointer is read from it. The entry
    // leaves the list before the free, or TearDown would free the object a second time.
    void DestroyNative(Object* wrapper)
    {
        auto* native = static_cast<::Object*>(wrapper->m_CachedPtr);
        std::erase(m_Natives, native);
        DestroyAndFreeObject(native);
    }

    std::vector<::Object*> m_Natives;
};

TEST_F(EngineObjectTest, InternalCallsResolveByTheShortNameAndRaiseForMissingOnes)
{
    // Registered without a parameter list but requested with one, so the lookup has to fall back
    // to the name before the parenthesis.
    orrery::RegisterInternalCall("FenraEngine.Tests::CountShortNameCall", reinterpret_cast<const void*>(&CountShortNameCall));
    orrery::InternalCall<int32_t(int32_t)> registered("FenraEngine.Tests::CountShortNameCall(System.Int32)");
    EXPECT_EQ(registered(2), 2);
    EXPECT_EQ(registered(3), 5);

    // Creating the cell for an unknown name raises nothing; the call does. The second round shows
    // that a failed lookup is not remembered as a usable pointer.
    orrery::InternalCall<void()> missing("FenraEngine.Tests::Nowhere(System.Single)");
    for (int call = 0; call < 2; ++call)
        EXPECT_EQ(RaisedMessage([&] { missing(); }), "MissingMethodException: FenraEngine.Tests::Nowhere(System.Single)")
            << "call " << call;
}

// A cell that already resolved follows a full-name replacement and its removal, so one test's stand-in never
// outlives it.
TEST_F(EngineObjectTest, AResolvedInternalCallFollowsAReplacementAndItsRemoval)
{
    constexpr char kFullName[] = "FenraEngine.Tests::NegateOrIdentity(System.Int32)";
    const auto identity = [](int32_t value) { return value; };
    // The unary plus turns the lambda, which captures nothing, into a plain function pointer that
    // can be cast.
    orrery::RegisterInternalCall("FenraEngine.Tests::NegateOrIdentity", reinterpret_cast<const void*>(+identity));
    orrery::InternalCall<int32_t(int32_t)> cell(kFullName);
    EXPECT_EQ(cell(4), 4);

    // The cell has already resolved to identity through the short name. A full-name entry takes
    // precedence, so the same cell must look again and return -4.
    orrery::RegisterInternalCall(kFullName, reinterpret_cast<const void*>(&NegateCall));
    EXPECT_EQ(cell(4), -4);

    // Without the full name the short one applies again and gives 4; once that is gone too,
    // nothing is left and the call raises.
    orrery::UnregisterInternalCall(kFullName);
    EXPECT_EQ(cell(4), 4);
    orrery::UnregisterInternalCall("FenraEngine.Tests::NegateOrIdentity");
    EXPECT_EQ(RaisedMessage([&] { cell(4); }), std::string("MissingMethodException: ") + kFullName);
}

TEST_F(EngineObjectTest, ADestroyedObjectIsNullButKeepsItsIdentity)
{
    auto* object = MakeBound<FenraEngine::GameObject>(GameObject::s_ClassTypeRecord, "Hero");
    auto* other = MakeBound<FenraEngine::GameObject>(GameObject::s_ClassTypeRecord, "Villain");
    EXPECT_EQ(object->get_name()->ToUtf8(), "Hero");
    EXPECT_EQ(object->ToString()->ToUtf8(), "Hero (FenraEngine.GameObject)");
    EXPECT_NE(object->GetInstanceID(), 0);
    EXPECT_EQ(object->GetInstanceID(), static_cast<::Object*>(object->m_CachedPtr)->GetInstanceID());
    EXPECT_TRUE(Object::op_Implicit(object));
    EXPECT_FALSE(object->Equals(nullptr));
    object->set_hideFlags(FenraEngine::HideFlags::DontSave);
    EXPECT_EQ(object->get_hideFlags(), FenraEngine::HideFlags::DontSave);
    // Taken while the object is alive, to compare after its destruction. A stable hash lets hashed
    // containers still find the object, even though GetInstanceID then returns 0.
    const int32_t hash = object->GetHashCode();

    DestroyNative(object);
    DestroyNative(other);
    // The operators treat a wrapper without a native object as null, while the plain pointer
    // comparison below still sees the managed object.
    EXPECT_TRUE(Object::op_Equality(object, nullptr));
    EXPECT_FALSE(Object::op_Inequality(object, nullptr));
    EXPECT_FALSE(Object::op_Implicit(object));
    EXPECT_TRUE(object->Equals(nullptr));
    EXPECT_NE(object, nullptr) << "the reference itself stays";
    EXPECT_EQ(object->GetInstanceID(), 0);
    EXPECT_EQ(object->GetHashCode(), hash);
    // Each of the two equals null, yet they do not equal each other, so this equality is not
    // transitive.
    EXPECT_FALSE(Object::op_Equality(object, other)) << "two destroyed objects";
    EXPECT_TRUE(Object::op_Equality(object, object));
    EXPECT_EQ(RaisedMessage([&] { object->get_name(); }), "NullReferenceException: ");
    // Counting as null does not make the object equal to a non-null argument of a foreign class.
    EXPECT_FALSE(object->Equals(orrery::String::New("Hero"))) << "no engine object";
}

TEST_F(EngineObjectTest, InstantiateChecksItsSourceOnlyWithALiveParent)
{
    auto* parent = MakeBound<FenraEngine::Transform>(Transform::s_ClassTypeRecord, "Parent");
    // With a live parent the source is checked first and gets the descriptive message. Without
    // one, that check is not reached and the null source fails as a null reference.
    EXPECT_EQ(RaisedMessage([&] { Object::Instantiate(nullptr, parent, true); }),
              std::string("ArgumentException: ") + FenraEngine::texts::kInstantiateNullSource);
    EXPECT_EQ(RaisedMessage([] { Object::Instantiate(nullptr, nullptr, true); }), "NullReferenceException: ");
    DestroyNative(parent);
    EXPECT_EQ(RaisedMessage([&] { Object::Instantiate(nullptr, parent, false); }), "NullReferenceException: ")
        << "a destroyed parent counts as none";

    EXPECT_EQ(RaisedMessage([] { Object::Instantiate(nullptr, FenraEngine::Vector3(), FenraEngine::Quaternion()); }),
              std::string("ArgumentException: ") + FenraEngine::texts::kInstantiateNullSource);
    auto* settings = orrery::New<FenraEngine::ScriptableObject>();
    // The settings object has no native side and so would compare equal to null, yet the message
    // concerns its kind, not a missing source.
    EXPECT_EQ(RaisedMessage([&] { Object::Instantiate(settings, FenraEngine::Vector3(), FenraEngine::Quaternion()); }),
              std::string("ArgumentException: ") + FenraEngine::texts::kInstantiateScriptableObject);
    EXPECT_EQ(RaisedMessage([] { Object::Instantiate<FenraEngine::GameObject>(nullptr); }),
              std::string("ArgumentException: ") + FenraEngine::texts::kInstantiateNullSource);
}

TEST_F(EngineObjectTest, FindObjectOfTypeOfAnAbsentTypeIsNull)
{
    // The single search answers null and the plural one an empty array, so callers can loop over
    // the latter without a null check.
    EXPECT_EQ(Object::FindObjectOfType<FenraEngine::ScriptableObject>(), nullptr);
    auto* found = Object::FindObjectsOfType<FenraEngine::ScriptableObject>();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetLength(), 0);
}

TEST_F(EngineObjectTest, GenericResultsOfAnotherClassRaiseInvalidCast)
{
    auto* gameObject = MakeBound<FenraEngine::GameObject>(GameObject::s_ClassTypeRecord, "Hero");
    // A failed cast raises and names both classes, whereas a null reference casts to any class as
    // null.
    EXPECT_EQ(RaisedMessage([&] { orrery::Cast<FenraEngine::Transform>(gameObject); }),
              "InvalidCastException: Unable to cast object of type 'FenraEngine.GameObject' to type "
              "'FenraEngine.Transform'.");
    EXPECT_EQ(orrery::Cast<FenraEngine::Transform>(nullptr), nullptr);
}
}
}

/*
 * Exercises the managed playable handles, assets, bindings and behaviours without a running graph,
 * then resource lookup against a real resource manager. The handle tests build handles from the
 * addresses of local variables and arbitrary versions, because equality and validity are decided
 * by pointer and version. Clip and Fader are small script classes that give the entry points and
 * Clone something to work on. Both fixtures start the managed domain first, and the resource
 * fixture then adds a manager, a native text asset and its managed wrapper, which it takes down in
 * reverse.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/Playables.h"
#include "Runtime/Export/Core/Resources.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/TextAsset.h"
#include "Runtime/Export/Core/Tests/ManagedApiTestSupport.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Scripting/TextAsset.h"

namespace export_test
{
namespace
{
using namespace FenraEngine::Playables;
using orrery::ClassOf;

// A script-defined asset and behaviour of the tests.
class Clip : public PlayableAsset
{
public:
    // Makes no real playable: it hands back the graph's pointer with its version plus one, so a
    // caller can tell that this override ran and which graph it was given. Version 6 comes back as
    // 7.
    Playable CreatePlayable(PlayableGraph graph, FenraEngine::GameObject*) override
    {
        return {{graph.m_Handle, graph.m_Version + 1}};
    }
    // Finite, to differ from the infinite duration of the base class.
    double get_duration() override { return 2.5; }
};
class Fader : public PlayableBehaviour
{
public:
    float m_Level;
    orrery::String* m_Name;
};

const orrery::FieldDefinition kFaderFields[] = {ORRERY_FIELD(Fader, m_Level), ORRERY_FIELD(Fader, m_Name)};
const orrery::ClassDefinition kPlayablesAndResourcesClasses[] = {
    {.namespaceName = "Tests", .name = "Clip", ORRERY_CLASS(Clip), .parent = &ClassOf<PlayableAsset>},
    {.namespaceName = "Tests", .name = "Fader", ORRERY_CLASS(Fader), .parent = &ClassOf<PlayableBehaviour>,
     .fields = kFaderFields},
};
const orrery::AssemblyDefinition kPlayablesAndResourcesAssembly{"PlayableTests", kPlayablesAndResourcesClasses};

class PlayablesTest : public ManagedApiTest
{
protected:
    void SetUp() override
    {
        // Registered ahead of the base SetUp, so that the domain it starts knows Clip and Fader.
        orrery::RegisterAssembly(kPlayablesAndResourcesAssembly);
        ManagedApiTest::SetUp();
    }
};

TEST_F(PlayablesTest, NullHandlesAreInvalidWithTheirVersions)
{
    const PlayableHandle none = PlayableHandle::get_Null();
    EXPECT_EQ(none.m_Handle, nullptr);
    // The version tells the null handle from one that was never filled in: both have a null
    // pointer, but version 10 raises ArgumentNullException and version 0 ArgumentException.
    EXPECT_EQ(none.m_Version, 10);
    EXPECT_FALSE(none.IsValid());
    // Asking a null handle its type raises, as asking a deleted or never-made one does.
    const std::string nullRaised = "ArgumentNullException: The playable passed as an argument is null. Call IsValid() "
                                   "on playables to verify that they are valid before you use them.";
    EXPECT_EQ(RaisedMessage([&] { none.GetPlayableType(); }), nullRaised);
    // The type asked for plays no part here, as the null handle raises before an answer is given.
    EXPECT_EQ(RaisedMessage([&] { none.IsPlayableOfType<Clip>(); }), nullRaised);
    EXPECT_EQ(RaisedMessage([] { PlayableHandle{nullptr, 0}.GetPlayableType(); }),
              "ArgumentException: The playable passed as an argument is invalid. To create a valid playable, please "
              "use the appropriate Create method");
    EXPECT_TRUE(PlayableHandle::op_Equality(Playable::get_Null().GetHandle(), none));
    // Output handles use another null version, the largest int32, so the null values of the two
    // handle kinds are not interchangeable.
    EXPECT_EQ(PlayableOutputHandle::get_Null().m_Version, 2147483647);
    EXPECT_TRUE(PlayableOutputHandle::op_Equality(PlayableOutput::get_Null().GetHandle(), PlayableOutputHandle::get_Null()));
}

TEST_F(PlayablesTest, HandleEqualityNeedsPointerVersionAndExactBoxedType)
{
    // Lends its address alone; the comparisons look at the pointer, not at what lies behind it.
    int node = 0;
    const PlayableHandle handle{&node, 3};
    EXPECT_TRUE(handle.Equals(orrery::Box(PlayableHandle{&node, 3})));
    EXPECT_FALSE(handle.Equals(orrery::Box(PlayableHandle{&node, 4})));
    // Same pointer and same version: the boxed type alone makes the difference.
    EXPECT_FALSE(handle.Equals(orrery::Box(PlayableOutputHandle{&node, 3})));
    EXPECT_FALSE(handle.Equals(nullptr));
    EXPECT_TRUE((PlayableOutputHandle{&node, 3}.Equals(orrery::Box(PlayableOutputHandle{&node, 3}))));
    // Here the versions agree and the pointers differ, the reverse of the version 4 case above.
    EXPECT_TRUE(PlayableHandle::op_Inequality(handle, PlayableHandle{nullptr, 3}));
}

TEST_F(PlayablesTest, TheGraphsEntryPointsAskTheAssetOrWriteTheNullPlayable)
{
    auto* clip = orrery::New<Clip>();
    int native = 0;
    // Any non-null pointer makes the clip count as alive, so the address of a local will do.
    clip->m_CachedPtr = &native;
    int graphNode = 0;
    const PlayableGraph graph{&graphNode, 6};
    Playable made{};
    PlayableAsset::Internal_CreatePlayable(clip, graph, nullptr, &made);
    EXPECT_EQ(made.m_Handle.m_Handle, &graphNode);
    EXPECT_EQ(made.m_Handle.m_Version, 7);

    clip->m_CachedPtr = nullptr;  // destroyed
    // made still holds version 7 from the first call, so finding the null playable afterwards
    // proves that it was written and not just left alone.
    PlayableAsset::Internal_CreatePlayable(clip, graph, nullptr, &made);
    EXPECT_TRUE(PlayableHandle::op_Equality(made.m_Handle, PlayableHandle::get_Null()));
    PlayableAsset::Internal_CreatePlayable(nullptr, graph, nullptr, &made);
    EXPECT_TRUE(PlayableHandle::op_Equality(made.m_Handle, PlayableHandle::get_Null()));

    double duration = 0.0;
    // The clip still counts as destroyed, yet its duration is answered. Unlike the creation above,
    // this entry point raises for a null asset instead of falling back to a default.
    PlayableAsset::Internal_GetPlayableAssetDuration(clip, &duration);
    EXPECT_EQ(duration, 2.5);
    EXPECT_EQ(RaisedMessage([&] { PlayableAsset::Internal_GetPlayableAssetDuration(nullptr, &duration); }).rfind("NullReferenceException", 0), 0u);
    EXPECT_TRUE(std::isinf(orrery::New<PlayableAsset>()->get_duration()));
}

TEST_F(PlayablesTest, BindingsAndBehaviours)
{
    orrery::ArrayOf<PlayableBinding>* none = PlayableBinding::get_None();
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetLength(), 0);
    // The same array object is returned again, not a new empty one.
    EXPECT_EQ(PlayableBinding::get_None(), none);
    EXPECT_TRUE(std::isinf(PlayableBinding::DefaultDuration) && PlayableBinding::DefaultDuration > 0.0);

    auto* fader = orrery::New<Fader>();
    fader->m_Level = 0.25f;
    fader->m_Name = orrery::String::New("in");
    auto* copy = static_cast<Fader*>(fader->Clone());
    ASSERT_NE(copy, fader);
    EXPECT_EQ(copy->GetClass(), ClassOf<Fader>());
    EXPECT_EQ(copy->m_Level, 0.25f);
    // Compared by pointer: the clone is shallow and shares the string with its source.
    EXPECT_EQ(copy->m_Name, fader->m_Name);
}

class ResourcesTest : public ManagedApiTest
{
protected:
    void SetUp() override
    {
        ManagedApiTest::SetUp();
        // Held by pointer so that the manager can be made after the domain is up and dropped
        // before it goes down, which a plain member could not do.
        m_Resources = std::make_unique<ScopedManager<ResourceManager>>(kResourceManagerSlot);
        m_Text = static_cast<::TextAsset*>(::Object::ProduceObject(::TextAsset::s_ClassTypeRecord, &::TextAsset::s_ClassTypeRecord, 0,
                                                                   kMemBaseObject, kCreateObjectDefault));
        // Load is expected to return this very wrapper, so it is bound before any test asks for
        // the asset.
        m_Wrapper = BindScriptingObjectToNative(orrery::New<FenraEngine::TextAsset>(), *m_Text);
        (*m_Resources)->AddResource(core::string("texts/intro"), PPtr<::Object>(m_Text->GetInstanceID()));
    }
    void TearDown() override
    {
        // The reverse of SetUp: the native asset goes first, then the manager that lists it, then
        // the domain with the wrapper.
        DestroyAndFreeObject(m_Text);
        m_Resources.reset();
        ManagedApiTest::TearDown();
    }

    std::unique_ptr<ScopedManager<ResourceManager>> m_Resources;
    ::TextAsset* m_Text = nullptr;
    ScriptingObjectPtr m_Wrapper = nullptr;
};

TEST_F(ResourcesTest, LoadFindsAnObjectByItsPathInAnySpelling)
{
    using FenraEngine::Resources;
    FenraEngine::Object* loaded = Resources::Load(orrery::String::New("texts/intro"));
    EXPECT_EQ(loaded, m_Wrapper);
    // Capitals and a backslash reach the entry added as texts/intro.
    EXPECT_EQ(Resources::Load<FenraEngine::TextAsset>(orrery::String::New("Texts\\INTRO")), loaded);
    // The path exists but its object is no GameObject: a type mismatch gives null, just as the
    // unknown path below does, and raises nothing.
    EXPECT_EQ(Resources::Load<FenraEngine::GameObject>(orrery::String::New("texts/intro")), nullptr);
    EXPECT_EQ(Resources::Load(orrery::String::New("texts/outro")), nullptr);
    // The unary plus turns each lambda into a plain function pointer. Without it the three would
    // have different types and could not share one list.
    for (auto call : {+[] { Resources::Load(orrery::String::New("texts/intro"), nullptr); },
                      +[] { Resources::GetBuiltinResource(nullptr, orrery::String::New("texts/intro")); },
                      +[] { Resources::FindObjectsOfTypeAll(nullptr); }})
        EXPECT_EQ(RaisedMessage(call), "NullReferenceException: (null)");
    auto* found = Resources::FindObjectsOfTypeAll(FenraEngine::SystemTypeOf<FenraEngine::TextAsset>());
    ASSERT_NE(found, nullptr);
    // The text asset made in SetUp is the one object of this type.
    EXPECT_EQ(found->GetLength(), 1);
}
}
}

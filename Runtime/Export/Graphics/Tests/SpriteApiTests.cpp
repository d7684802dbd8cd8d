// Sprites and sprite atlases from managed code: the sprite and data-helper
// internal calls, the atlas manager's late binding through the managed
// atlasRequested and onAtlasRegistered callbacks, and its per-frame step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Orrery/InternalCall.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/2D/Common/SpriteAtlas.h"
#include "Runtime/2D/Common/SpriteAtlasManager.h"
#include "Runtime/Export/Core/Tests/ManagedApiTestSupport.h"
#include "Runtime/Export/Graphics/Sprite.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/2D/SpriteFrame/Sprite.h"
#include "Runtime/2D/SpriteRenderer/SpriteRenderer.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerLoopSlots.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Tests/Support/LogCapture.h"

namespace export_test
{
namespace
{
using FenraEngine::U2D::SpriteAtlasManager;
using ManagedAtlas = FenraEngine::U2D::SpriteAtlas;
using ManagedSprite = FenraEngine::Sprite;

// What the managed listeners heard, and how the request listener answers.
struct Heard
{
    // Tags in the order the listener was asked for them, including a request it then threw on.
    std::vector<std::string> requests;
    // Instance IDs, not pointers, so an entry can still be compared after its atlas is gone.
    std::vector<int> registered;
    std::vector<SpriteAtlasManager::AtlasCallback*> callbacks;
    // Answers a request with the atlas of that tag, when one is given.
    std::vector<std::pair<std::string, ManagedAtlas*>> atlasesToLoad;
    // The tag and the callback are recorded before the exception is thrown.
    bool throwOnRequest = false;
    // A sprite the listener binds while it runs, as a listener that loads one would.
    Sprite* spriteToLoad = nullptr;
};
// The listeners are static methods without a target object, so what they hear and how they answer
// goes through this one record. SetUp resets it for each test.
Heard& Listened()
{
    static Heard s_Heard;
    return s_Heard;
}

// A managed class made for these tests. It is registered through the tables below, so that real
// delegates can be bound to its methods.
class AtlasListener : public orrery::Object
{
public:
    // Records the request first, then acts in a fixed order: throw, bind the waiting sprite,
    // answer with the atlases. A throw therefore skips both later steps but still counts as heard.
    static void OnRequest(orrery::String* tag, SpriteAtlasManager::AtlasCallback* callback)
    {
        Heard& heard = Listened();
        heard.requests.push_back(tag->ToUtf8());
        heard.callbacks.push_back(callback);
        if (heard.throwOnRequest)
            orrery::ThrowNew<orrery::InvalidOperationException>("no atlas here");
        if (Sprite* sprite = heard.spriteToLoad)
        {
            // Cleared before the bind, so the sprite is bound only once even if more tags are
            // requested in the same pass.
            heard.spriteToLoad = nullptr;
            sprite->BindToAtlas(true);
        }
        // Invoking the callback registers the atlas while the manager is still in its request
        // pass, so a test with an entry here covers that nesting too.
        for (const auto& [wanted, atlas] : heard.atlasesToLoad)
            if (wanted == tag->ToUtf8())
                callback->Invoke(atlas);
    }
    static void OnRegistered(ManagedAtlas* atlas) { Listened().registered.push_back(ScriptingWrapperGetInstanceID(atlas)); }
    // Neither records nor answers; it only makes the event have a listener.
    static void Silent(orrery::String*, SpriteAtlasManager::AtlasCallback*) {}
};

// ListenerDelegate finds the methods by these names, so a listener must be in this table to be
// usable in a test.
const orrery::MethodDefinition kAtlasListenerMethods[] = {
    ORRERY_METHOD(AtlasListener, OnRequest),
    ORRERY_METHOD(AtlasListener, OnRegistered),
    ORRERY_METHOD(AtlasListener, Silent),
};
const orrery::ClassDefinition kSpriteApiClasses[] = {
    {.namespaceName = "SpriteApiTests", .name = "AtlasListener", ORRERY_CLASS(AtlasListener),
     .parent = &orrery::ClassOf<orrery::Object>, .methods = kAtlasListenerMethods},
};
const orrery::AssemblyDefinition kSpriteApiAssembly{"SpriteApiTests", kSpriteApiClasses};

// Binds a static method of AtlasListener by name, hence the null target. The delegate type D is
// not checked here against the method's parameters, so the caller must choose the matching one.
template<class D>
D* ListenerDelegate(const char* name)
{
    const orrery::Method* method = orrery_api_find_method(orrery::ClassOf<AtlasListener>(), name, -1);
    return static_cast<D*>(orrery::Delegate::Create(orrery::ClassOf<D>(), nullptr, method));
}

// Told by a sprite that its atlas binding changed.
struct RecordingUser final : SpriteUser
{
    // Counts the notices, so that a test can tell one change from a repeated one.
    int changes = 0;
    void UnbindSprite(Sprite&) override {}
    void OnSpriteChanged(Sprite&) override { ++changes; }
};

class SpriteApiTest : public ManagedApiTest
{
protected:
    // The assembly is registered before the base fixture sets up, and the record is emptied last,
    // so nothing heard by an earlier test is left in it.
    void SetUp() override
    {
        orrery::RegisterAssembly(kSpriteApiAssembly);
        ManagedApiTest::SetUp();
        Listened() = Heard{};
    }
    // The sprites and atlases are destroyed while the listeners are still attached, then the
    // listeners are removed. Tests that never call Listen pass null to both removals.
    void TearDown() override
    {
        for (::Object* object : m_Objects)
            DestroyAndFreeObject(object);
        m_Objects.clear();
        // The manager outlives the test: its requests of this test go out, unanswered.
        SpriteAtlasManager::remove_atlasRequested(m_RequestListener);
        SpriteAtlasManager::remove_onAtlasRegistered(m_RegisteredListener);
        ManagedApiTest::TearDown();
    }

    // Makes a sprite that waits for nothing until the test calls BindToAtlas. Its render data key
    // is a fixed GUID with the given number; MakeAtlas uses the same GUID, so only the number
    // decides whether an atlas holds the sprite.
    Sprite& MakeSprite(std::initializer_list<const char*> tags, int64_t key = 0)
    {
        auto* sprite = static_cast<Sprite*>(::Object::ProduceObject(Sprite::s_ClassTypeRecord, &Sprite::s_ClassTypeRecord,
                                                                    0, kMemBaseObject, kCreateObjectDefault));
        sprite->SetName("Leaf");
        for (const char* tag : tags)
            sprite->GetAtlasTags().push_back(core::string(tag));
        sprite->SetRenderDataKey({{{1u, 2u, 3u, 4u}}, key});
        m_Objects.push_back(sprite);
        return *sprite;
    }
    // An atlas holding placements for the keys, each with its own texture id (key + 500).
    SpriteAtlas& MakeAtlas(const char* tag, std::initializer_list<int64_t> keys)
    {
        auto* atlas = static_cast<SpriteAtlas*>(::Object::ProduceObject(
            SpriteAtlas::s_ClassTypeRecord, &SpriteAtlas::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        atlas->SetTag(core::string(tag));
        for (int64_t key : keys)
        {
            SpriteAtlasData data;
            // Key 1 gives texture ID 501. The tests compare just the ID, so no texture is made for
            // it.
            data.texture = PPtr<Texture2D>(int(key) + 500);
            atlas->GetRenderDataMap().insert({{{1u, 2u, 3u, 4u}}, key}, data);
        }
        m_Objects.push_back(atlas);
        return *atlas;
    }
    // Destroys an object in the middle of a test. It leaves the list first, or TearDown would free
    // it again. It must be in the list: erasing at end() is undefined.
    void Forget(::Object& object)
    {
        m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), &object));
        DestroyAndFreeObject(&object);
    }
    // The delegates are kept in members because TearDown has to remove the same ones that were
    // added here.
    void Listen()
    {
        m_RequestListener = ListenerDelegate<SpriteAtlasManager::RequestAtlasCallback>("OnRequest");
        m_RegisteredListener = ListenerDelegate<SpriteAtlasManager::AtlasCallback>("OnRegistered");
        SpriteAtlasManager::add_atlasRequested(m_RequestListener);
        SpriteAtlasManager::add_onAtlasRegistered(m_RegisteredListener);
    }
    static ManagedAtlas* Wrapper(SpriteAtlas& atlas)
    {
        return static_cast<ManagedAtlas*>(GetOrCreateScriptingObject(&atlas));
    }
    static ManagedSprite* Wrapper(Sprite& sprite)
    {
        return static_cast<ManagedSprite*>(GetOrCreateScriptingObject(&sprite));
    }
    // The requests of this test's tags (the manager is the process's), in order.
    static std::vector<std::string> RequestsOf(const std::string& prefix)
    {
        // rfind with position 0 matches only at the start of the tag. Each test uses its own
        // prefix, so tags left in the queue by other tests are filtered out.
        std::vector<std::string> own;
        for (const std::string& tag : Listened().requests)
            if (tag.rfind(prefix, 0) == 0)
                own.push_back(tag);
        return own;
    }
    // Looks at the manager's queue, not at what the listener heard: a tag still in it has not been
    // asked for with success.
    static bool IsRequested(const char* tag)
    {
        for (const core::string& queued : GetSpriteAtlasManager().GetRequestedTags())
            if (queued == tag)
                return true;
        return false;
    }

    SpriteAtlasManager::RequestAtlasCallback* m_RequestListener = nullptr;
    SpriteAtlasManager::AtlasCallback* m_RegisteredListener = nullptr;

private:
    std::vector<::Object*> m_Objects;
};

TEST_F(SpriteApiTest, TheManagerIsMadeAtStartWithItsPlayerLoopStep)
{
    ASSERT_NE(GetPlayerLoopCallbacks().slots[kPlayerLoopSpriteAtlasRequests], nullptr);
    // The lookup is held as a pointer to the base class, so the manager's address is converted to
    // that type before the two are compared.
    EXPECT_EQ(GetSpriteAtlasLookup(), static_cast<SpriteAtlasLookup*>(&GetSpriteAtlasManager()));
}

TEST_F(SpriteApiTest, ASpriteWithoutAtlasWaitsAndItsNewTagsAreRequestedInTheNextStep)
{
    Listen();
    Sprite& first = MakeSprite({"wait.b", "wait.a"});
    first.BindToAtlas(true);
    // No atlas with these tags is registered, so the sprite keeps ID 0 and its tags are queued.
    EXPECT_EQ(first.GetAtlasInstanceID(), 0);
    EXPECT_TRUE(RequestsOf("wait.").empty()) << "requests go out in the frame's step";
    Sprite& second = MakeSprite({"wait.a"});
    second.BindToAtlas(true);
    // A tag keeps the instance IDs of the sprites waiting for it, so both sprites stand under the
    // tag they share.
    const auto* waiting = GetSpriteAtlasManager().GetPendingSpritesByTag().find(core::string("wait.a"));
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(std::vector<int>(waiting->ids.begin(), waiting->ids.end()),
              (std::vector<int>{first.GetInstanceID(), second.GetInstanceID()}));

    // Runs the step through its slot, as a frame does; the other tests call Update directly.
    GetPlayerLoopCallbacks().slots[kPlayerLoopSpriteAtlasRequests]();
    // The tags go out sorted, not in the sprite's order of b, a, and wait.a is asked for once
    // although two sprites wait for it.
    EXPECT_EQ(RequestsOf("wait."), (std::vector<std::string>{"wait.a", "wait.b"}));
    EXPECT_FALSE(IsRequested("wait.a"));
    EXPECT_FALSE(IsRequested("wait.b"));
    GetSpriteAtlasManager().Update();
    EXPECT_EQ(RequestsOf("wait.").size(), 2u) << "answered tags are not asked again";

    // Every request hands out the same register callback.
    ASSERT_GE(Listened().callbacks.size(), 2u);
    EXPECT_EQ(Listened().callbacks.front(), Listened().callbacks.back());
}

TEST_F(SpriteApiTest, WithoutListenerTheFirstTagIsWarnedOfAndAllAreKeptForTheNextNewTag)
{
    Sprite& sprite = MakeSprite({"deaf.y", "deaf.x"});
    sprite.BindToAtlas(true);
    {
        LogCapture log("atlasRequested");
        // The pass stops at the first tag nobody listens to, which is why two queued tags give one
        // warning.
        GetSpriteAtlasManager().Update();
        ASSERT_EQ(log.GetEntries().size(), 1u);
        // The text is checked in two parts and the tag between them left open, since the queue is
        // shared by the process and another test's tag may come first.
        EXPECT_NE(log.GetEntries()[0].message.find("SpriteAtlasManager.atlasRequested wasn't listened to while "),
                  std::string::npos);
        EXPECT_TRUE(log.HasMessage(" requested."));
        GetSpriteAtlasManager().Update();
        EXPECT_EQ(log.GetEntries().size(), 1u) << "nothing is sent again until a new tag is queued";
    }
    EXPECT_TRUE(IsRequested("deaf.x"));
    EXPECT_TRUE(IsRequested("deaf.y"));

    // A silent listener answers true: everything kept goes out with the new tag.
    Listen();
    // The listener alone does not start a new pass; it takes a new tag. deaf.z then carries the
    // two kept tags with it, sorted before it.
    MakeSprite({"deaf.z"}).BindToAtlas(true);
    GetSpriteAtlasManager().Update();
    EXPECT_EQ(RequestsOf("deaf."), (std::vector<std::string>{"deaf.x", "deaf.y", "deaf.z"}));
    EXPECT_FALSE(IsRequested("deaf.x"));
}

TEST_F(SpriteApiTest, RequestAtlasIsFalseWithoutListenerAndTrueWithASilentOne)
{
    // The result says only whether somebody listens, not whether an atlas was delivered. The
    // manager uses it to decide whether a tag leaves its queue.
    EXPECT_FALSE(SpriteAtlasManager::RequestAtlas(orrery::String::New("quiet")));
    auto* silent = ListenerDelegate<SpriteAtlasManager::RequestAtlasCallback>("Silent");
    SpriteAtlasManager::add_atlasRequested(silent);
    EXPECT_TRUE(SpriteAtlasManager::RequestAtlas(orrery::String::New("quiet")));
    SpriteAtlasManager::remove_atlasRequested(silent);
    EXPECT_FALSE(SpriteAtlasManager::RequestAtlas(orrery::String::New("quiet")));
}

TEST_F(SpriteApiTest, AThrowingListenerIsLoggedAndStopsThePass)
{
    Listen();
    Listened().throwOnRequest = true;
    MakeSprite({"throw.a", "throw.b"}).BindToAtlas(true);
    LogCapture log("Sprite Atlas : Exception triggering SpriteAtlasManager.atlasRequested callback.");
    GetSpriteAtlasManager().Update();
    EXPECT_EQ(log.GetEntries().size(), 1u);
    EXPECT_TRUE(log.HasMessage("no atlas here"));
    // throw.b was never asked for, because the exception ended the pass at throw.a.
    EXPECT_EQ(RequestsOf("throw."), std::vector<std::string>{"throw.a"});
    // The tag whose listener threw stays queued as well, so the request is not lost.
    EXPECT_TRUE(IsRequested("throw.a"));
    EXPECT_TRUE(IsRequested("throw.b"));
}

TEST_F(SpriteApiTest, ASpriteLoadedByAListenerIsRequestedInTheNextStep)
{
    Listen();
    MakeSprite({"mid.a"}).BindToAtlas(true);
    // The second sprite is made but not bound here; the listener binds it while it handles mid.a,
    // which queues a tag in the middle of the pass.
    Listened().spriteToLoad = &MakeSprite({"mid.b"});
    GetSpriteAtlasManager().Update();
    EXPECT_EQ(RequestsOf("mid."), std::vector<std::string>{"mid.a"});
    // The running pass does not pick up the new tag, but must not drop it either when it clears
    // the tags it has sent.
    EXPECT_TRUE(IsRequested("mid.b"));
    GetSpriteAtlasManager().Update();
    EXPECT_EQ(RequestsOf("mid."), (std::vector<std::string>{"mid.a", "mid.b"}));
    EXPECT_FALSE(IsRequested("mid.b"));
}

TEST_F(SpriteApiTest, RegisteringBindsTheLiveWaitingSpritesAndIsAnnouncedOnce)
{
    Listen();
    // Three sprites wait for one tag: one with a key the atlas holds, one that is destroyed while
    // it waits, and one whose key 99 the atlas lacks.
    Sprite& first = MakeSprite({"reg.ui"}, 1);
    Sprite& gone = MakeSprite({"reg.ui"}, 1);
    Sprite& outside = MakeSprite({"reg.ui"}, 99);
    RecordingUser firstUser, outsideUser;
    SpriteUserNode firstNode, outsideNode;
    firstNode.user = &firstUser;
    outsideNode.user = &outsideUser;
    first.AddUser(firstNode);
    outside.AddUser(outsideNode);
    for (Sprite* sprite : {&first, &gone, &outside})
        sprite->BindToAtlas(true);
    // Its ID stays on the waiting list, so registering has to cope with an ID that no longer leads
    // to a sprite.
    Forget(gone);

    SpriteAtlas& atlas = MakeAtlas("reg.ui", {1});
    Listened().atlasesToLoad.push_back({"reg.ui", Wrapper(atlas)});
    // One step runs the whole chain: the tag is requested, the listener invokes the callback, the
    // atlas is registered, the waiting sprites are bound and the atlas is announced.
    GetSpriteAtlasManager().Update();

    EXPECT_EQ(Listened().registered, std::vector<int>{atlas.GetInstanceID()});
    EXPECT_EQ(first.GetAtlasInstanceID(), atlas.GetInstanceID());
    // The texture of the placement for key 1: 1 + 500.
    EXPECT_EQ(first.GetRenderData().texture.GetInstanceID(), 501);
    EXPECT_EQ(firstUser.changes, 1);
    // Not in the atlas: bound, but keeps its own render data.
    EXPECT_EQ(outside.GetAtlasInstanceID(), atlas.GetInstanceID());
    EXPECT_EQ(outside.GetRenderData().texture.GetInstanceID(), 0);
    EXPECT_EQ(outsideUser.changes, 1);
    // The whole entry of the tag is gone, not just emptied.
    EXPECT_EQ(GetSpriteAtlasManager().GetPendingSpritesByTag().find(core::string("reg.ui")), nullptr);
    // CanBindTo asks whether the atlas holds the sprite's key, not whether the sprite is bound to
    // it: the outside sprite is bound and still gives false.
    EXPECT_TRUE(Wrapper(atlas)->CanBindTo(Wrapper(first)));
    EXPECT_FALSE(Wrapper(atlas)->CanBindTo(Wrapper(outside)));
    EXPECT_FALSE(Wrapper(atlas)->CanBindTo(nullptr));

    // A sprite loaded later finds the registered atlas at once.
    Sprite& later = MakeSprite({"reg.ui"}, 1);
    // The atlas is already known, so the sprite is bound inside the call and its tag is not
    // queued.
    later.BindToAtlas(true);
    EXPECT_EQ(later.GetAtlasInstanceID(), atlas.GetInstanceID());
    EXPECT_FALSE(IsRequested("reg.ui"));

    // Registering again or registering null adds nothing and announces only the atlas.
    SpriteAtlasManager::Register(Wrapper(atlas));
    SpriteAtlasManager::Register(nullptr);
    EXPECT_EQ(GetSpriteAtlasManager().GetAtlasesByTag().find(core::string("reg.ui"))->ids.size(), 1u);
    // One announcement from the request above and one from registering the atlas again; null adds
    // none.
    EXPECT_EQ(Listened().registered.size(), 2u);
}

TEST_F(SpriteApiTest, TwoAtlasesOfATagGiveTheLowerIdWithAWarningAndADestroyedOneIsPurged)
{
    SpriteAtlas& made = MakeAtlas("two.ui", {1});
    SpriteAtlas& other = MakeAtlas("two.ui", {1});
    // Which of the two gets the lower instance ID is not assumed, so they are sorted here.
    SpriteAtlas& low = made.GetInstanceID() < other.GetInstanceID() ? made : other;
    SpriteAtlas& high = &low == &made ? other : made;
    // The higher one is registered first, so that the lower one cannot win by being first in.
    SpriteAtlasManager::Register(Wrapper(high));
    SpriteAtlasManager::Register(Wrapper(low));
    Sprite& sprite = MakeSprite({"two.ui"}, 1);
    {
        LogCapture log("matches more than one atlases");
        EXPECT_EQ(GetSpriteAtlasManager().FindAtlasForSprite(sprite.GetInstanceID()), low.GetInstanceID());
        ASSERT_EQ(log.GetEntries().size(), 1u);
        // "Leaf" is the name MakeSprite gives. The list has one tag with a comma for each matching
        // atlas, which is why the same tag stands there twice.
        EXPECT_EQ(log.GetEntries()[0].message,
                  "Sprite Leaf matches more than one atlases (two.ui,two.ui,). Default to first atlas.");
    }
    // Saved now, because the atlas cannot be asked for its ID once it is destroyed.
    const int lowID = low.GetInstanceID();
    Forget(low);
    // The lookup passes over the destroyed atlas and finds the other, but does not change the
    // list: the dead ID is still at index 0 until the next Update removes it.
    EXPECT_EQ(GetSpriteAtlasManager().FindAtlasForSprite(sprite.GetInstanceID()), high.GetInstanceID());
    EXPECT_EQ(GetSpriteAtlasManager().GetAtlasesByTag().find(core::string("two.ui"))->ids[0], lowID);
    GetSpriteAtlasManager().Update();
    const auto* left = GetSpriteAtlasManager().GetAtlasesByTag().find(core::string("two.ui"));
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(std::vector<int>(left->ids.begin(), left->ids.end()), std::vector<int>{high.GetInstanceID()});
    Forget(high);
    // The lookup runs before Update here as well; with both atlases gone, the entry of the tag
    // itself disappears.
    GetSpriteAtlasManager().FindAtlasForSprite(sprite.GetInstanceID());
    GetSpriteAtlasManager().Update();
    EXPECT_EQ(GetSpriteAtlasManager().GetAtlasesByTag().find(core::string("two.ui")), nullptr);
}

// An internal call as the managed wrapper reaches it, by its registered name.
template<class Signature>
Signature* Native(const char* name)
{
    // The call is found by a string and cast to the given signature. Nothing checks that
    // signature, so it has to match the registered function exactly.
    return reinterpret_cast<Signature*>(const_cast<void*>(orrery::LookupInternalCall(name)));
}

TEST_F(SpriteApiTest, TheRendererCallsSetAnEqualSpriteAndAColourWithoutUpdatingAnything)
{
    Sprite& sprite = MakeSprite({});
    // At 100 pixels per unit, 200 by 100 pixels make a size of 2 by 1.
    sprite.SetRect(Rectf(0.0f, 0.0f, 200.0f, 100.0f));
    auto* renderer = static_cast<SpriteRenderer*>(::Object::ProduceObject(
        SpriteRenderer::s_ClassTypeRecord, &SpriteRenderer::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    ScriptingObjectPtr self = GetOrCreateScriptingObject(renderer);
    auto* setSprite = Native<void(ScriptingObjectPtr, ScriptingObjectPtr)>("FenraEngine.SpriteRenderer::SetSprite_INTERNAL");
    auto* getSprite = Native<ScriptingObjectPtr(ScriptingObjectPtr)>("FenraEngine.SpriteRenderer::GetSprite_INTERNAL");
    auto* setColor = Native<void(ScriptingObjectPtr, const ColorRGBAf*)>("FenraEngine.SpriteRenderer::INTERNAL_set_color");
    auto* getColor = Native<void(ScriptingObjectPtr, ColorRGBAf*)>("FenraEngine.SpriteRenderer::INTERNAL_get_color");
    // A name that is not registered would give null, so all four are checked before the first is
    // called.
    ASSERT_TRUE(setSprite && getSprite && setColor && getColor);

    setSprite(self, Wrapper(sprite));
    EXPECT_EQ(getSprite(self), Wrapper(sprite));
    EXPECT_EQ(renderer->GetSize().x, 2.0f) << "the first sprite sets the size";
    // The block is removed and the size changed to 5, so that a refresh by the next set would
    // show: the block would be back, or the size would be 2 again.
    renderer->ClearPropertyBlock();
    renderer->SetSize(Vector2f(5.0f, 5.0f));
    setSprite(self, Wrapper(sprite));
    EXPECT_EQ(renderer->GetPropertyBlock(), nullptr) << "an equal sprite refreshes nothing";
    EXPECT_EQ(renderer->GetSize().x, 5.0f);

    const ColorRGBAf red(1.0f, 0.0f, 0.0f, 0.5f);
    setColor(self, &red);
    ColorRGBAf read;
    getColor(self, &read);
    EXPECT_EQ(read.a, 0.5f);
    EXPECT_EQ(renderer->GetPropertyBlock(), nullptr) << "a colour updates nothing else";
    // The renderer was never added to the fixture's list, so it is freed here.
    DestroyAndFreeObject(renderer);
}

TEST_F(SpriteApiTest, TheSpriteCallsReadItsGeometryAndRenderData)
{
    Sprite& sprite = MakeSprite({});
    sprite.SetRect(Rectf(0.0f, 0.0f, 20.0f, 10.0f));
    sprite.SetBorder(Vector4f(4.0f, 2.0f, 6.0f, 8.0f));
    SpriteRenderData& rd = sprite.GetRenderData();
    rd.textureRect = Rectf(2.0f, 1.0f, 16.0f, 8.0f);
    rd.textureRectOffset = Vector2f(2.0f, 1.0f);
    // The acquired mesh data comes with a reference of its own, which the Release after the last
    // write gives back.
    SharedMeshData* mesh = rd.AcquireWritableSharedMeshData();
    mesh->ResizeVertices(4);
    int stride = 0;
    uint8_t* positions = const_cast<uint8_t*>(mesh->vertexData.GetChannelPointer(kShaderChannelVertex, 0, stride));
    ASSERT_NE(positions, nullptr);
    // Vertex i is at (i, 10 * i, 7). The channel may be interleaved with others, so the pointer
    // moves by the stride and not by the size of a Vector3f. The z of 7 has no place in the
    // Vector2 array read below.
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f position(float(i), float(i * 10), 7.0f);
        std::memcpy(positions + i * stride, &position, sizeof(position));
    }
    // The indices are stored with 32 bits while the managed array has 16, so the read must convert
    // them. Copied as raw bytes on a little-endian machine, element 1 would be the upper half of
    // the first index, 0, and not 2.
    mesh->indexFormat = kMeshIndexFormat32;
    const uint32_t indices[6] = {0, 2, 1, 0, 3, 2};
    // The buffer is sized in bytes: 6 indices of 4 bytes are 24.
    mesh->indexBuffer.resize_uninitialized(sizeof(indices));
    std::memcpy(mesh->indexBuffer.data(), indices, sizeof(indices));
    mesh->Release();
    ManagedSprite* managed = Wrapper(sprite);

    orrery::ArrayOf<FenraEngine::Vector2>* vertices = managed->get_vertices();
    ASSERT_NE(vertices, nullptr);
    ASSERT_EQ(vertices->GetLength(), 4);
    EXPECT_EQ((*vertices)[3].x, 3.0f);
    EXPECT_EQ((*vertices)[3].y, 30.0f);
    orrery::ArrayOf<uint16_t>* triangles = managed->get_triangles();
    ASSERT_NE(triangles, nullptr);
    ASSERT_EQ(triangles->GetLength(), 6);
    EXPECT_EQ((*triangles)[1], 2);
    EXPECT_EQ((*triangles)[5], 2);

    EXPECT_EQ(managed->get_textureRect().m_Width, 16.0f);
    EXPECT_EQ(managed->get_textureRectOffset().x, 2.0f);
    EXPECT_FALSE(managed->get_packed());
    EXPECT_EQ(managed->get_texture(), nullptr);
    EXPECT_EQ(managed->get_border().w, 8.0f);
    EXPECT_EQ(managed->get_pixelsPerUnit(), 100.0f);
    // 20 pixels at 100 per unit are 0.2 units wide, and the extent is half of that.
    EXPECT_FLOAT_EQ(managed->get_bounds().get_extents().x, 0.1f);

    const FenraEngine::Vector4 outer = FenraEngine::Sprites::DataUtility::GetOuterUV(managed);
    EXPECT_EQ((std::vector<float>{outer.x, outer.y, outer.z, outer.w}), (std::vector<float>{0, 0, 1, 1}));
    // The smallest size is the sum of opposite borders: 4 + 6 = 10 across and 2 + 8 = 10 upwards.
    const FenraEngine::Vector2 minSize = FenraEngine::Sprites::DataUtility::GetMinSize(managed);
    EXPECT_EQ(minSize.x, 10.0f);
    EXPECT_EQ(minSize.y, 10.0f);
    // What the texture rectangle leaves of the sprite's rectangle on each side: left 2, bottom 1,
    // right 20 - 2 - 16 = 2, top 10 - 1 - 8 = 1.
    const FenraEngine::Vector4 padding = FenraEngine::Sprites::DataUtility::GetPadding(managed);
    EXPECT_EQ((std::vector<float>{padding.x, padding.y, padding.z, padding.w}), (std::vector<float>{2, 1, 2, 1}));

    // Tightly packed: the texture rectangle and its offset are refused.
    rd.settingsRaw = kSpritePackedBit;
    EXPECT_TRUE(managed->get_packed());
    EXPECT_EQ(RaisedMessage([&] { managed->get_textureRect(); }),
              "FenraException: Sprite is not rectangle-packed. TextureRect is invalid.");
    EXPECT_EQ(RaisedMessage([&] { managed->get_textureRectOffset(); }),
              "FenraException: Sprite is not rectangle-packed. TextureRectOffset is invalid.");
    // With bit 1 set as well, the sprite counts as packed by rectangle, and the texture rectangle
    // can be read again.
    rd.settingsRaw = kSpritePackedBit | (1u << 1);
    EXPECT_EQ(managed->get_textureRect().m_Width, 16.0f);

    // The managed wrapper outlives the native sprite, so a call through it must raise an exception
    // and not reach freed memory.
    Forget(sprite);
    EXPECT_EQ(RaisedMessage([&] { managed->get_rect(); }), "NullReferenceException: ");
}
}
}

/*
 * Checks which loaded objects GarbageCollectUnusedAssets keeps and which it deletes. Scene
 * objects, flagged assets, bundle loads, callbacks and managed objects act as starting points;
 * marks spread from them through references, and unmarked assets are destroyed. Tests build small
 * reference graphs with the fixture, note the instance ids, collect, and then look the ids up,
 * because the objects themselves may be gone by then. The managed tests start a script runtime on
 * a small assembly defined here and stop it at the end. The last test uses a second thread to
 * check that the collector holds the instance-id map during the managed walk.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/ClassAttributes.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/Tests/GameObjectTestSupport.h"
#include "Runtime/Objects/Tests/ObjectTestSupport.h"
#include "Runtime/Objects/UnloadUnusedAssets.h"
#include "Runtime/Scripting/Backend/ScriptingLookup.h"
#include "Runtime/Scripting/Backend/ScriptingObjectHandle.h"
#include "Runtime/Serialization/AssetBundleManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScopedScriptDomain.h"

namespace
{
// An asset that may refer to another object.
class CollectorAsset : public NamedObject
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    using NamedObject::NamedObject;
    // The collector learns of the reference through this transfer, so a field left out here would
    // not keep its target loaded.
    void TransferPPtrRemap(PPtrRemapTransfer& transfer) override { transfer.Transfer(reference, "reference"); }

    PPtr<Object> reference;
};

// The same, of a class whose references the collector never follows.
class CollectorLeafAsset : public CollectorAsset
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    // Without this override the object would report its base's record, which lacks the leaf
    // attribute, and its reference would be followed.
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    using CollectorAsset::CollectorAsset;
};

constexpr ClassAttribute kLeafAttributes[] = {{&kCollectionLeafAttribute, nullptr}};

// constinit rejects a record that needs run-time initialisation, so the record is ready whatever
// order other statics are set up in. Each test class needs its own persistentTypeID, since the
// registry looks classes up by it.
constinit ClassTypeRecord CollectorAsset::s_ClassTypeRecord{.base = &NamedObject::s_ClassTypeRecord,
                                                            .factory = &ObjectFactory<CollectorAsset>,
                                                            .className = "CollectorAsset",
                                                            .persistentTypeID = 9301,
                                                            .size = sizeof(CollectorAsset)};
// This is the one record here with the leaf attribute. attributeCount must match the length of the
// array.
constinit ClassTypeRecord CollectorLeafAsset::s_ClassTypeRecord{.base = &CollectorAsset::s_ClassTypeRecord,
                                                                .factory = &ObjectFactory<CollectorLeafAsset>,
                                                                .className = "CollectorLeafAsset",
                                                                .persistentTypeID = 9302,
                                                                .size = sizeof(CollectorLeafAsset),
                                                                .attributes = kLeafAttributes,
                                                                .attributeCount = 1};

class UnloadUnusedAssetsTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterObjectTestClasses();
        ClassTypeRegistry& registry = GetClassTypeRegistry();
        // The base class comes before the class derived from it.
        for (ClassTypeRecord* record : {&CollectorAsset::s_ClassTypeRecord, &CollectorLeafAsset::s_ClassTypeRecord})
        {
            // Skipping a record that is already registered lets the suite run more than once in a
            // process.
            if (registry.FindByClassID(record->persistentTypeID) != record)
                registry.RegisterClass({record});
        }
        // Comes after both registrations so that the indices take in the new classes.
        registry.AssignRuntimeTypeIndices();
    }
    void TearDown() override
    {
        // Goes by id because a collection may already have freed some of these assets. Those are
        // no longer found and are skipped, and the rest are destroyed so that they don't count in
        // a later test.
        for (int id : m_Assets)
        {
            if (Object* object = Object::FindLiveObject(id))
                DestroyAndFreeObject(object);
        }
    }

    // The returned reference dangles once a collection deletes the asset, so a test that expects
    // deletion must take the instance id beforehand. Without an argument the asset refers to
    // nothing.
    template<typename T = CollectorAsset>
    T& MakeAsset(Object* reference = nullptr)
    {
        T* asset = static_cast<T*>(
            Object::ProduceObject(T::s_ClassTypeRecord, &T::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        asset->reference = PPtr<Object>(reference);
        m_Assets.push_back(asset->GetInstanceID());
        return *asset;
    }
    // Reads the id from the object, so it suits only objects that must still exist; for one
    // expected to be gone, pass the id.
    bool IsLive(const Object& object) { return IsLive(object.GetInstanceID()); }
    bool IsLive(int id) { return Object::FindLiveObject(id) != nullptr; }

    std::vector<int> m_Assets;
};

TEST_F(UnloadUnusedAssetsTest, KeepsWhatTheSceneAndFlaggedAssetsReachAndDeletesTheRest)
{
    GameObjectTestScope scope;
    CollectorAsset& texture = MakeAsset();
    CollectorAsset& material = MakeAsset(&texture);
    const int usedTexture = texture.GetInstanceID();
    const int usedMaterial = material.GetInstanceID();
    GameObject& player = scope.MakeGameObject("player");
    // Starts the chain from the scene: player's component refers to material, and material refers
    // to texture. Nothing else holds the two assets.
    scope.AddComponent<TestLinker>(player).target = PPtr<Object>(&material);

    CollectorAsset& unusedTextureAsset = MakeAsset();
    const int unusedTexture = unusedTextureAsset.GetInstanceID();
    // This asset refers to the unused texture but is itself unreached, so its reference must not
    // save the texture.
    const int unusedMaterial = MakeAsset(&unusedTextureAsset).GetInstanceID();
    CollectorAsset& kept = MakeAsset();
    kept.SetHideFlags(32);
    CollectorAsset& keptReference = MakeAsset();
    // Nothing in the scene leads to this pair; the flag on kept has to hold both.
    kept.reference = PPtr<Object>(&keptReference);
    const int keptID = kept.GetInstanceID();
    const int keptReferenceID = keptReference.GetInstanceID();

    GarbageCollectUnusedAssets();

    EXPECT_TRUE(IsLive(usedMaterial));
    EXPECT_TRUE(IsLive(usedTexture)) << "reached through the material";
    EXPECT_FALSE(IsLive(unusedMaterial));
    EXPECT_FALSE(IsLive(unusedTexture));
    EXPECT_TRUE(IsLive(keptID)) << "hide flag 32 keeps an asset loaded";
    EXPECT_TRUE(IsLive(keptReferenceID));
    EXPECT_TRUE(IsLive(player));
}

TEST_F(UnloadUnusedAssetsTest, LeafClassesStayLoadedWithoutKeepingWhatTheyReferTo)
{
    CollectorAsset& target = MakeAsset();
    CollectorLeafAsset& leaf = MakeAsset<CollectorLeafAsset>(&target);
    // The flag makes the leaf a starting point, so target does have a live holder and is deleted
    // only because the leaf's reference is not read.
    leaf.SetHideFlags(32);
    const int targetID = target.GetInstanceID();
    GarbageCollectUnusedAssets();
    EXPECT_TRUE(IsLive(leaf));
    EXPECT_FALSE(IsLive(targetID)) << "a leaf's references are not followed";
}

TEST_F(UnloadUnusedAssetsTest, ARegisteredScannerReplacesTheReferenceTransferOfItsClass)
{
    // Static, so that the lambda below can read it without a capture.
    static int s_Marked;
    CollectorAsset& viaTransfer = MakeAsset();
    CollectorAsset& viaScanner = MakeAsset();
    CollectorLeafAsset& unused = MakeAsset<CollectorLeafAsset>();
    // The root refers to viaTransfer alone, and viaScanner is referred to by no asset. Whichever
    // survives shows whether the transfer or the scanner was used.
    CollectorAsset& root = MakeAsset(&viaTransfer);
    root.SetHideFlags(32);
    s_Marked = viaScanner.GetInstanceID();
    const int viaTransferID = viaTransfer.GetInstanceID();
    const int unusedID = unused.GetInstanceID();
    RegisterUnusedAssetScanner(CollectorAsset::s_ClassTypeRecord, [](Object&, bool, UnusedAssetCollectionState& state) {
        MarkInstanceIDAsRoot(s_Marked, state);
    });
    GarbageCollectUnusedAssets();
    // The registration would outlast this test, and other tests rely on the reference of this
    // class being followed.
    UnregisterUnusedAssetScanner(CollectorAsset::s_ClassTypeRecord);
    EXPECT_TRUE(IsLive(viaScanner));
    EXPECT_FALSE(IsLive(viaTransferID)) << "the scanner, not the transfer, decides";
    EXPECT_FALSE(IsLive(unusedID));
}

// A load operation that reports itself done at once, with no bundle behind it.
struct FinishedLoad : AssetBundleLoadOperation
{
    bool IsDone() const override { return true; }
};

TEST_F(UnloadUnusedAssetsTest, FinishedBundleLoadsAndExtraRootsKeepTheirObjects)
{
    // None of the three assets refers to another: the first is held by the load operation, the
    // second by the callback and the third by nothing.
    const int loaded = MakeAsset().GetInstanceID();
    const int extra = MakeAsset().GetInstanceID();
    const int unused = MakeAsset().GetInstanceID();
    FinishedLoad operation;
    operation.m_LoadedObjects.push_back(loaded);
    // The manager gets a pointer to a local variable, so the operation has to be removed under the
    // same key before the test returns.
    GetAssetBundleManager().AddLoadOperation(7, &operation);
    static int s_ExtraRoot;
    s_ExtraRoot = extra;
    auto markExtra = [](UnusedAssetCollectionState& state) { MarkInstanceIDAsRoot(s_ExtraRoot, state); };
    // The unary plus turns the captureless lambda into a plain function pointer, which gives
    // Unregister the same value to look for.
    GlobalCallbacks::Get().unusedAssetsExtraRoots.Register(+markExtra);

    GarbageCollectUnusedAssets();
    GlobalCallbacks::Get().unusedAssetsExtraRoots.Unregister(+markExtra);
    GetAssetBundleManager().RemoveLoadOperation(7);
    EXPECT_TRUE(IsLive(loaded));
    EXPECT_TRUE(IsLive(extra));
    EXPECT_FALSE(IsLive(unused));
}

TEST_F(UnloadUnusedAssetsTest, PrintsHowManyWereUnloadedAndHowManyRemain)
{
    for (int i = 0; i < 5; ++i)
        MakeAsset();
    LogCapture log;
    GarbageCollectUnusedAssets();
    const std::string text = log.GetConsoleText();
    // Starting at -1 keeps a number that was never parsed from looking like a real count of zero.
    int unloaded = -1;
    int remaining = -1;
    // Other console text may come before the summary, so parsing starts where the summary does.
    const size_t at = text.find("Unloading ");
    ASSERT_NE(at, std::string::npos) << text;
    // sscanf returns how many values it stored, so 2 means that both numbers were found.
    ASSERT_EQ(std::sscanf(text.c_str() + at, "Unloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.",
                          &unloaded, &remaining),
              2);
    // An exact five holds only while no other unused asset is loaded, which is why TearDown
    // destroys what each test leaves.
    EXPECT_EQ(unloaded, 5);
    // Keeps other threads from changing the map while its size is read.
    ObjectInstanceIDMapLock lock;
    EXPECT_EQ(remaining, static_cast<int>(GetObjectInstanceIDMap().size()));
    EXPECT_NE(text.find("Total: "), std::string::npos);
    EXPECT_NE(text.find("ms  DeleteObjects: "), std::string::npos);
}

namespace managed
{
// The engine's managed object class, its native pointer at byte 16, and a
// class whose static field holds one.
class EngineObject : public orrery::Object
{
public:
    // Leads the collector from a managed wrapper to its native asset. The tests fill it through
    // ScriptingObjectSetCachedPtr.
    void* m_CachedPtr;
};
// Has no instance fields; its one static lives in HolderStatics and is tied to it in the class
// table.
class Holder : public orrery::Object
{
};
// A script's managed object with a field that holds an engine object.
class CollectorScript : public orrery::Object
{
public:
    EngineObject* m_Target;
};
const orrery::FieldDefinition kScriptFields[] = {ORRERY_FIELD(CollectorScript, m_Target)};
// Mirrors the class's static storage: a test casts the runtime's static data pointer to this
// struct, and staticSize is taken from it.
struct HolderStatics
{
    EngineObject* s_Held;
};
const orrery::FieldDefinition kHolderStatics[] = {ORRERY_STATIC_FIELD(HolderStatics, s_Held)};
// The last class has an empty namespace, so lookups for it pass "" as the namespace. Field tables
// are attached here; the collector's walk depends on them to describe the references.
const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = "FenraEngine", .name = "Object", ORRERY_CLASS(EngineObject), .parent = &orrery::ClassOf<orrery::Object>},
    {.namespaceName = "FenraEngine", .name = "CollectorHolder", ORRERY_CLASS(Holder), .parent = &orrery::ClassOf<orrery::Object>,
     .staticSize = sizeof(HolderStatics), .staticFields = kHolderStatics},
    {.namespaceName = "", .name = "CollectorScript", ORRERY_CLASS(CollectorScript), .parent = &orrery::ClassOf<orrery::Object>,
     .fields = kScriptFields},
};
// The name has no extension, while the lookups in the tests add ".dll" to it.
const orrery::AssemblyDefinition kCoreModule{"FenraEngine.CoreModule", kClasses};
}

// A script component: its managed object's fields are walked when it is scanned.
class CollectorScriptBehaviour : public Behaviour
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    using Behaviour::Behaviour;
    // Both overrides are empty, so the component joins no manager's list.
    void AddToManager() override {}
    void RemoveFromManager() override {}
};
// The registered class name is "ScriptBehaviour", which differs from the C++ type's name.
constinit ClassTypeRecord CollectorScriptBehaviour::s_ClassTypeRecord{.base = &Behaviour::s_ClassTypeRecord,
                                                                      .factory = &ObjectFactory<CollectorScriptBehaviour>,
                                                                      .className = "ScriptBehaviour",
                                                                      .persistentTypeID = 9303,
                                                                      .size = sizeof(CollectorScriptBehaviour)};

TEST_F(UnloadUnusedAssetsTest, AnAssetHeldOnlyByAScriptsManagedFieldStays)
{
    ClassTypeRegistry& registry = GetClassTypeRegistry();
    // This class is registered by the one test that uses it, with the same guard against a
    // repeated run.
    if (registry.FindByClassID(9303) == nullptr)
    {
        registry.RegisterClass({&CollectorScriptBehaviour::s_ClassTypeRecord});
        registry.AssignRuntimeTypeIndices();
    }
    orrery::RegisterAssembly(managed::kCoreModule);
    ASSERT_NE(orrery_api_start_runtime("Collector Script Domain"), nullptr);
    ScopedScriptDomain domain({"FenraEngine.CoreModule.dll"});
    ScriptingClassPtr objectClass = FindScriptingClass("FenraEngine.CoreModule.dll", "FenraEngine", "Object");
    ScriptingClassPtr scriptClass = FindScriptingClass("FenraEngine.CoreModule.dll", "", "CollectorScript");
    ASSERT_NE(scriptClass, nullptr);

    {
        // The enclosing block ends before the runtime is stopped, so the game object, its
        // component and these handles go away while the runtime still works.
        FakeManagedRuntime handles;
        GameObjectTestScope scope;
        GameObject& owner = scope.MakeGameObject("owner");
        CollectorScriptBehaviour& script = scope.AddComponent<CollectorScriptBehaviour>(owner);
        CollectorAsset& asset = MakeAsset();
        const int assetID = asset.GetInstanceID();
        auto* instance = static_cast<managed::CollectorScript*>(static_cast<orrery::Object*>(orrery_api_make_object(scriptClass)));
        ScriptingObjectPtr wrapper = orrery_api_make_object(objectClass);
        // Completes the path under test: component, managed instance, m_Target, wrapper, native
        // asset.
        ScriptingObjectSetCachedPtr(wrapper, &asset);
        instance->m_Target = static_cast<managed::EngineObject*>(static_cast<orrery::Object*>(wrapper));
        // A strong, pinned handle keeps the instance alive and in place, so the raw pointer is
        // still good after the first collection.
        script.GetScriptingHandle().Acquire(instance, kScriptingGCHandleStrongPinned);

        GarbageCollectUnusedAssets();
        EXPECT_TRUE(IsLive(assetID)) << "reached through the script's managed field";
        // Cuts only the managed field. The asset then goes in the second collection, which shows
        // that nothing else was holding it.
        instance->m_Target = nullptr;
        GarbageCollectUnusedAssets();
        EXPECT_FALSE(IsLive(assetID));
        // Released while the runtime that owns the handle is still running.
        script.GetScriptingHandle().Release();
    }
    orrery_api_stop_runtime();
}

TEST_F(UnloadUnusedAssetsTest, AnAssetHeldOnlyByALiveManagedObjectStays)
{
    orrery::RegisterAssembly(managed::kCoreModule);
    ASSERT_NE(orrery_api_start_runtime("Collector Domain"), nullptr);
    ScopedScriptDomain domain({"FenraEngine.CoreModule.dll"});
    ScriptingClassPtr objectClass = FindScriptingClass("FenraEngine.CoreModule.dll", "FenraEngine", "Object");
    ScriptingClassPtr holderClass = FindScriptingClass("FenraEngine.CoreModule.dll", "FenraEngine", "CollectorHolder");
    ASSERT_NE(objectClass, nullptr);
    ASSERT_NE(holderClass, nullptr);

    CollectorAsset& asset = MakeAsset();
    const int assetID = asset.GetInstanceID();
    // Gives direct access to the class's static storage, so the test can set and clear the field
    // without running any script code.
    auto* statics = static_cast<managed::HolderStatics*>(orrery_api_class_static_data(holderClass));
    ScriptingObjectPtr wrapper = orrery_api_make_object(objectClass);
    ScriptingObjectSetCachedPtr(wrapper, &asset);
    statics->s_Held = static_cast<managed::EngineObject*>(static_cast<orrery::Object*>(wrapper));
    // A wrapper whose native object is gone marks nothing.
    ScriptingObjectPtr emptyWrapper = orrery_api_make_object(objectClass);
    (void)emptyWrapper;

    GarbageCollectUnusedAssets();
    EXPECT_TRUE(IsLive(assetID)) << "reached from a managed static";

    // The wrapper still points at the asset, but nothing managed leads to the wrapper any more. A
    // cached pointer alone must not keep the asset.
    statics->s_Held = nullptr;
    GarbageCollectUnusedAssets();
    EXPECT_FALSE(IsLive(assetID));
    orrery_api_stop_runtime();
}

// The managed walk stops the world; a loading thread stopped while it held the instance-id map would block the
// scan's lookups for good. While the world is stopped another thread cannot take the map: the collector holds it.
TEST_F(UnloadUnusedAssetsTest, AnotherThreadWaitsForTheInstanceIDMapWhileTheManagedWorldIsStopped)
{
    orrery::RegisterAssembly(managed::kCoreModule);
    ASSERT_NE(orrery_api_start_runtime("Collector Lock Domain"), nullptr);
    ScopedScriptDomain domain({"FenraEngine.CoreModule.dll"});
    ASSERT_NE(FindScriptingClass("FenraEngine.CoreModule.dll", "FenraEngine", "Object"), nullptr);

    // These are static so that the captureless lambdas can share them; the mutex guards both flags
    // while the two threads run.
    static std::mutex s_Mutex;
    static std::condition_variable s_Changed;
    static bool s_Asked;
    static bool s_TookMap;
    // Statics keep their values between runs in one process, so a repeated run must clear them
    // before the thread starts.
    s_Asked = s_TookMap = false;
    std::thread other([] {
        std::unique_lock<std::mutex> wait(s_Mutex);
        // The predicate also covers the case where the question was asked before this thread began
        // to wait.
        s_Changed.wait(wait, [] { return s_Asked; });
        // The mutex must be free while this thread blocks on the map. Otherwise the callback could
        // not take it back at the end of its timed wait, and the collector would never release the
        // map.
        wait.unlock();
        LockObjectInstanceIDMap();
        UnlockObjectInstanceIDMap();
        wait.lock();
        s_TookMap = true;
        s_Changed.notify_all();
    });
    static bool s_TookMapDuringTheWalk;
    // Runs inside the collection, at the point where extra roots are gathered. It marks nothing
    // and serves only to probe the lock.
    auto askDuringTheWalk = [](UnusedAssetCollectionState&) {
        std::unique_lock<std::mutex> wait(s_Mutex);
        s_Asked = true;
        // The wait gives up the mutex, which lets the other thread see the question and try for
        // the map.
        s_Changed.notify_all();
        // Long enough for a free map to be taken; a held one is never taken during the wait.
        s_TookMapDuringTheWalk = s_Changed.wait_for(wait, std::chrono::milliseconds(500), [] { return s_TookMap; });
    };
    GlobalCallbacks::Get().unusedAssetsExtraRoots.Register(+askDuringTheWalk);
    GarbageCollectUnusedAssets();
    GlobalCallbacks::Get().unusedAssetsExtraRoots.Unregister(+askDuringTheWalk);
    // The other thread ends only after the callback has asked and the collector has let go of the
    // map. Joining first also makes it valid to read s_TookMap below without the mutex.
    other.join();
    // False means that the wait ran its full 500 milliseconds without the other thread getting the
    // map.
    EXPECT_FALSE(s_TookMapDuringTheWalk);
    EXPECT_TRUE(s_TookMap) << "the map is free once the collection is over";
    orrery_api_stop_runtime();
}
}

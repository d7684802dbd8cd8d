/*
 * Tests the class type registry in two settings. The fixture builds a small tree of records and
 * enters it in a registry of its own, where indices, lookups, conflicts and callbacks can be
 * checked exactly. The process tests call RegisterObjectTestClasses and then compare the shared
 * registry with tables of ids, names and flags. In the fixture, Add makes a record, RegisterClass
 * enters it and AssignRuntimeTypeIndices numbers the tree; the tests of numbering, derived class
 * lists and attribute bits need that last step, while the lookups by id or name run without it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Objects/ClassAttributes.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/PlainTypes.h"
#include "Runtime/Objects/Tests/ObjectTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Gives concrete records a factory pointer that is not null. The tests look at records without
// creating objects through them, so it has nothing to return.
Object* NoFactory(MemLabelId, ObjectCreationMode)
{
    return nullptr;
}

// A class tree of records of its own, registered with a registry of its own:
//
//   Object
//   +- GameManager*
//   |  +- GlobalGameManager*
//   |  |  +- TimeManager
//   |  |  +- InputManager
//   |  +- LevelGameManager*
//   |     +- RenderSettings
//   +- EditorExtension*
//      +- Component
//      |  +- Transform
//      |     +- RectTransform
//      +- GameObject
class ClassTypeRegistryTest : public testing::Test
{
protected:
    ClassTypeRegistryTest() : registry(kMemTest, &m_AttributeSet) {}

    // Fills the next free slot and returns it without registering it. The base must have been made
    // earlier, because the record links to it by address, and an abstract class gets no factory.
    ClassTypeRecord& Add(int id, const char* name, const ClassTypeRecord* base, bool isAbstract = false)
    {
        ClassTypeRecord& record = m_Records[m_Count++];
        record = ClassTypeRecord{.base = base,
                                 .factory = isAbstract ? nullptr : &NoFactory,
                                 .className = name,
                                 .persistentTypeID = id,
                                 .size = 16,
                                 .isAbstract = isAbstract};
        return record;
    }

    // Siblings are made out of name order (TimeManager before InputManager, GameManager before
    // EditorExtension), and ids do not follow the tree. Numbering by creation order or by id would
    // therefore give other indices than the ones the tests expect.
    void MakeTree()
    {
        object = &Add(0, "Object", nullptr, true);
        gameManager = &Add(9, "GameManager", object, true);
        globalGameManager = &Add(6, "GlobalGameManager", gameManager, true);
        levelGameManager = &Add(3, "LevelGameManager", gameManager, true);
        timeManager = &Add(5, "TimeManager", globalGameManager);
        inputManager = &Add(13, "InputManager", globalGameManager);
        renderSettings = &Add(104, "RenderSettings", levelGameManager);
        editorExtension = &Add(18, "EditorExtension", object, true);
        component = &Add(2, "Component", editorExtension);
        transform = &Add(4, "Transform", component);
        rectTransform = &Add(224, "RectTransform", transform);
        gameObject = &Add(1, "GameObject", editorExtension);
    }

    void RegisterTree()
    {
        MakeTree();
        for (int i = 0; i < m_Count; ++i)
            registry.RegisterClass({&m_Records[i]});
    }

    // Keeps the order of the list, so comparing the names checks the order of the records too.
    std::vector<std::string> Names(const dynamic_array<const ClassTypeRecord*>& records)
    {
        std::vector<std::string> names;
        for (const ClassTypeRecord* record : records)
            names.push_back(record->className);
        return names;
    }

    // Declared before the registry, whose constructor takes its address, so the set is constructed
    // first and destroyed after it.
    ClassAttributeBitSet m_AttributeSet{&kCollectionLeafAttribute};
    ClassTypeRegistry registry;
    // A fixed array keeps the addresses stable for base pointers and for the registry. The tree
    // takes 12 of the 32 slots, which leaves 20 for records a test adds itself.
    ClassTypeRecord m_Records[32];
    int m_Count = 0;
    ClassTypeRecord *object, *gameManager, *globalGameManager, *levelGameManager, *timeManager, *inputManager,
        *renderSettings, *editorExtension, *component, *transform, *rectTransform, *gameObject;
};

TEST_F(ClassTypeRegistryTest, TreeIsNumberedDepthFirstWithChildrenInNameOrder)
{
    RegisterTree();
    registry.AssignRuntimeTypeIndices();

    EXPECT_EQ(object->runtimeTypeIndex, 0u);
    // The count includes the class itself: the tree has 12 records and Object reports 12, not 11.
    EXPECT_EQ(object->descendantCount, 12u);
    // "EditorExtension" sorts before "GameManager": its whole subtree comes first.
    EXPECT_EQ(editorExtension->runtimeTypeIndex, 1u);
    // A subtree fills the indices from its root's index up to index plus count. EditorExtension
    // covers 1 to 5, so its sibling GameManager starts at 1 + 5 = 6.
    EXPECT_EQ(editorExtension->descendantCount, 5u);
    EXPECT_EQ(component->runtimeTypeIndex, 2u);
    EXPECT_EQ(transform->runtimeTypeIndex, 3u);
    EXPECT_EQ(rectTransform->runtimeTypeIndex, 4u);
    EXPECT_EQ(gameObject->runtimeTypeIndex, 5u);
    EXPECT_EQ(gameManager->runtimeTypeIndex, 6u);
    EXPECT_EQ(globalGameManager->runtimeTypeIndex, 7u);
    // InputManager comes before TimeManager by name, although it was registered later and has the
    // higher id (13 against 5).
    EXPECT_EQ(inputManager->runtimeTypeIndex, 8u);
    EXPECT_EQ(timeManager->runtimeTypeIndex, 9u);
    EXPECT_EQ(levelGameManager->runtimeTypeIndex, 10u);

    for (int i = 0; i < m_Count; ++i)
        EXPECT_EQ(registry.GetRecordAtIndex(m_Records[i].runtimeTypeIndex), &m_Records[i]) << m_Records[i].className;
    // The answers agree with the index ranges. Component's subtree takes 2 to 4, so RectTransform
    // at 4 is inside and GameObject at 5 is outside; a class also counts as derived from itself.
    EXPECT_TRUE(rectTransform->IsDerivedFrom(*component));
    EXPECT_TRUE(rectTransform->IsDerivedFrom(*rectTransform));
    EXPECT_FALSE(gameObject->IsDerivedFrom(*component));
    EXPECT_FALSE(component->IsDerivedFrom(*transform));
    EXPECT_FALSE(timeManager->IsDerivedFrom(*editorExtension));
}

TEST_F(ClassTypeRegistryTest, FindByNameIsExactUnlessAskedToIgnoreCase)
{
    RegisterTree();
    EXPECT_EQ(registry.FindByName("GameObject"), gameObject);
    EXPECT_EQ(registry.FindByName("gameobject"), nullptr);
    EXPECT_EQ(registry.FindByName("gameobject", kClassNameIgnoreCase), gameObject);
    EXPECT_EQ(registry.FindByName("Camera", kClassNameIgnoreCase), nullptr);
    // A null name is an accepted query that finds nothing.
    EXPECT_EQ(registry.FindByName(nullptr), nullptr);

    ClassTypeRecord& stripped = Add(500, "Stripped", object);
    // Set before registration. A stripped class is hidden from lookup by name but can still be
    // found by id.
    stripped.isStripped = true;
    registry.RegisterClass({&stripped});
    EXPECT_EQ(registry.FindByName("Stripped"), nullptr);
    EXPECT_EQ(registry.FindByClassID(500), &stripped);
}

TEST_F(ClassTypeRegistryTest, SecondClassUnderAnIdIsReportedOnceAndWins)
{
    RegisterTree();
    ClassTypeRecord& impostor = Add(1, "Impostor", object);
    // Created after the tree is registered, so the single entry expected below comes from the
    // conflicting registration.
    LogCapture log;
    registry.RegisterClass({&impostor});
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message,
              "ClassID 1 (Impostor) conflicts with that of another class (GameObject). Please resolve the conflict.");
    EXPECT_EQ(log.GetEntries()[0].logType, kLogTypeError);
    EXPECT_EQ(registry.FindByClassID(1), &impostor);
}

TEST_F(ClassTypeRegistryTest, DerivedClassesCanLeaveOutAbstractOnes)
{
    RegisterTree();
    registry.AssignRuntimeTypeIndices();
    dynamic_array<const ClassTypeRecord*> all(kMemTempAlloc), concrete(kMemTempAlloc);
    registry.FindAllDerivedClasses(*gameManager, all, false);
    registry.FindAllDerivedClasses(*gameManager, concrete, true);
    // The result starts with the class asked about and follows the runtime indices, here 6 to 11.
    EXPECT_EQ(Names(all), (std::vector<std::string>{"GameManager", "GlobalGameManager", "InputManager", "TimeManager",
                                                    "LevelGameManager", "RenderSettings"}));
    // Leaving out an abstract class does not cut off its subtree: InputManager is listed although
    // GlobalGameManager above it is not.
    EXPECT_EQ(Names(concrete), (std::vector<std::string>{"InputManager", "TimeManager", "RenderSettings"}));
}

TEST_F(ClassTypeRegistryTest, UnknownIdsGetOnePlaceholderAcrossThreads)
{
    RegisterTree();
    // A plain lookup of an unknown id creates nothing; the placeholder comes from
    // FindOrCreateByClassID.
    EXPECT_EQ(registry.FindByClassID(31337), nullptr);

    // Shared by the four threads through their data pointer, so it must live until each of them
    // has been waited for.
    struct Race
    {
        ClassTypeRegistry* registry;
        std::atomic<const ClassTypeRecord*> results[4];
    } race{&registry, {}};
    Thread threads[4];
    for (Thread& thread : threads)
    {
        thread.Run(
            [](void* data) -> void* {
                Race& race = *static_cast<Race*>(data);
                const ClassTypeRecord* placeholder = race.registry->FindOrCreateByClassID(31337);
                for (auto& result : race.results)
                {
                    // Reset for each slot, because a failed exchange overwrites it with the value
                    // found there, and the next exchange would then compare against that value
                    // instead of null.
                    const ClassTypeRecord* none = nullptr;
                    // Each thread claims the first empty slot and stops. Should a thread get null,
                    // a slot would stay null and the checks after the wait would report it.
                    if (result.compare_exchange_strong(none, placeholder))
                        break;
                }
                return nullptr;
            },
            &race);
    }
    for (Thread& thread : threads)
        thread.WaitForExit();

    const ClassTypeRecord* placeholder = race.results[0];
    ASSERT_NE(placeholder, nullptr);
    // Four threads fill four slots, so equal pointers throughout mean that the racing calls ended
    // up with one record.
    for (auto& result : race.results)
        EXPECT_EQ(result.load(), placeholder);
    EXPECT_STREQ(placeholder->className, "[UNREGISTERED]");
    EXPECT_EQ(placeholder->persistentTypeID, 31337);
    EXPECT_EQ(placeholder->size, -1);
    EXPECT_EQ(placeholder->factory, nullptr);
    // Later calls return the same placeholder, and a registered id returns its real record. The
    // plain lookup goes on reporting the unknown id as missing even though a placeholder exists.
    EXPECT_EQ(registry.FindOrCreateByClassID(31337), placeholder);
    EXPECT_EQ(registry.FindOrCreateByClassID(1), gameObject);
    EXPECT_EQ(registry.FindByClassID(31337), nullptr);
}

// The callbacks capture nothing, so they need a log at namespace scope. It outlives a test, which
// is why the test clears it before use.
std::vector<std::string> s_CallbackOrder;

TEST_F(ClassTypeRegistryTest, StaticCallbacksRunByClassId)
{
    // Makes the records without registering them; RegisterTree would already enter ids 1, 4 and
    // 224, and the registrations below would repeat them.
    MakeTree();
    s_CallbackOrder.clear();
    registry.RegisterClass({transform, [] { s_CallbackOrder.push_back("init 4"); }, nullptr,
                            [] { s_CallbackOrder.push_back("cleanup 4"); }});
    registry.RegisterClass({gameObject, [] { s_CallbackOrder.push_back("init 1"); },
                            [] { s_CallbackOrder.push_back("post 1"); }, nullptr});
    registry.RegisterClass({rectTransform, nullptr, nullptr, [] { s_CallbackOrder.push_back("cleanup 224"); }});

    registry.InitializeAllClasses();
    registry.PostInitializeAllClasses();
    registry.CleanupAllClasses();
    // Initialization goes by ascending id, so 1 precedes 4 although 4 was registered first.
    // Cleanup goes the other way, 224 before 4, and callbacks left null are skipped.
    EXPECT_EQ(s_CallbackOrder, (std::vector<std::string>{"init 1", "init 4", "post 1", "cleanup 224", "cleanup 4"}));
}

TEST_F(ClassTypeRegistryTest, AttributeBitsGoToTheClassesThatListThem)
{
    // The record holds a pointer to this array and a count, so the array has static storage to
    // stay valid beyond this function.
    static const ClassAttribute kLeaf[] = {{&kCollectionLeafAttribute, nullptr}};
    RegisterTree();
    // The list is attached after registration but before the indices are assigned, which is early
    // enough for the bit to be set.
    transform->attributes = kLeaf;
    transform->attributeCount = 1;
    registry.AssignRuntimeTypeIndices();
    EXPECT_TRUE(m_AttributeSet.Test(transform->runtimeTypeIndex));
    // An attribute is not passed along the tree: neither the derived RectTransform nor the base
    // Component gets Transform's bit.
    EXPECT_FALSE(m_AttributeSet.Test(rectTransform->runtimeTypeIndex));
    EXPECT_FALSE(m_AttributeSet.Test(component->runtimeTypeIndex));
}

// The process's registry: the object system registers Object, engine start the plain types.
TEST(ProcessClassTypeRegistryTest, ObjectTreeComesFirstThenThePlainTypes)
{
    RegisterObjectTestClasses();
    ClassTypeRegistry& registry = GetClassTypeRegistry();
    EXPECT_EQ(registry.FindByClassID(0), &Object::s_ClassTypeRecord);
    EXPECT_EQ(Object::s_ClassTypeRecord.runtimeTypeIndex, 0u);
    // Object's tree (the build's classes and the test classes), then the twelve plain types.
    uint32_t objectTreeSize = Object::s_ClassTypeRecord.descendantCount;
    // A lower bound, since the tree's size depends on which classes the process has registered;
    // the exact relation is checked on the next line.
    EXPECT_GE(objectTreeSize, 5u);
    EXPECT_EQ(registry.GetIndexedClassCount(), objectTreeSize + 12u);

    const ClassTypeRecord* intType = registry.FindByClassID(100000);
    ASSERT_EQ(intType, &PlainType::Int);
    EXPECT_STREQ(intType->className, "int");
    EXPECT_EQ(intType->size, 0);
    EXPECT_EQ(intType->factory, nullptr);
    // Object's tree starts at 0 and fills objectTreeSize indices, so the first index a plain type
    // can have is objectTreeSize itself.
    EXPECT_GE(intType->runtimeTypeIndex, objectTreeSize);
    // The one counted is the type itself, so nothing derives from it.
    EXPECT_EQ(intType->descendantCount, 1u);
    EXPECT_STREQ(registry.FindByClassID(100011)->className, "void");
    EXPECT_EQ(registry.FindByName("float"), &PlainType::Float);
    EXPECT_FALSE(PlainType::Float.IsDerivedFrom(Object::s_ClassTypeRecord));
}

// The build's classes: every one that is registered has its id, name,
// namespace and flags as the build's class table gives them.
TEST(ProcessClassTypeRegistryTest, EveryBuildClassMatchesTheClassTable)
{
    struct Row
    {
        int32_t id;
        const char* name;
        const char* classNamespace;
        bool isAbstract;
    };
    // The loop below looks up each row by id and passes over rows with no registered class, so a
    // row may name a class that this process lacks. The order of the rows does not matter.
    static constexpr Row kClassTable[] = {
    {0, "Object", "", true},
    {1, "GameObject", "", false},
    {2, "Component", "Fenra", false},
    {3, "LevelGameManager", "", true},
    {4, "Transform", "", false},
    {5, "TimeManager", "", false},
    {6, "GlobalGameManager", "", true},
    {8, "Behaviour", "", true},
    {9, "GameManager", "", true},
    {11, "AudioManager", "", false},
    {13, "InputManager", "", false},
    {18, "EditorExtension", "", true},
    {19, "Physics2DSettings", "", false},
    {20, "Camera", "", false},
    {21, "Material", "", false},
    {23, "MeshRenderer", "", false},
    {25, "Renderer", "", true},
    {27, "Texture", "", true},
    {28, "Texture2D", "", false},
    {30, "GraphicsSettings", "", false},
    {33, "MeshFilter", "", false},
    {43, "Mesh", "", false},
    {47, "QualitySettings", "", false},
    {48, "Shader", "", false},
    {49, "TextAsset", "", false},
    {50, "Rigidbody2D", "", false},
    {53, "Collider2D", "", true},
    {54, "Rigidbody", "", false},
    {55, "PhysicsManager", "", false},
    {56, "Collider", "", true},
    {57, "Joint", "Fenra", true},
    {58, "CircleCollider2D", "", false},
    {59, "HingeJoint", "Fenra", false},
    {60, "PolygonCollider2D", "", false},
    {61, "BoxCollider2D", "", false},
    {62, "PhysicsMaterial2D", "", false},
    {64, "MeshCollider", "", false},
    {65, "BoxCollider", "", false},
    {68, "EdgeCollider2D", "", false},
    {74, "AnimationClip", "", false},
    {78, "TagManager", "", false},
    {81, "AudioListener", "", false},
    {82, "AudioSource", "", false},
    {83, "AudioClip", "", false},
    {84, "RenderTexture", "", false},
    {89, "Cubemap", "", false},
    {90, "Avatar", "", false},
    {91, "AnimatorController", "", false},
    {92, "GUILayer", "", false},
    {93, "RuntimeAnimatorController", "", true},
    {94, "ScriptMapper", "", false},
    {95, "Animator", "", false},
    {96, "TrailRenderer", "", false},
    {98, "DelayedCallManager", "", false},
    {104, "RenderSettings", "", false},
    {108, "Light", "", false},
    {111, "Animation", "", false},
    {114, "ScriptBehaviour", "", false},
    {115, "ScriptAsset", "", false},
    {116, "ScriptDomainManager", "", false},
    {117, "Texture3D", "", false},
    {120, "LineRenderer", "", false},
    {124, "FlareLayer", "", false},
    {128, "Font", "TextRendering", false},
    {129, "PlayerSettings", "", false},
    {130, "NamedObject", "", true},
    {132, "GUIText", "TextRenderingPrivate", false},
    {133, "GUIElement", "", true},
    {135, "SphereCollider", "", false},
    {137, "SkinnedMeshRenderer", "", false},
    {141, "BuildSettings", "", false},
    {142, "AssetBundle", "", false},
    {147, "ResourceManager", "", false},
    {149, "NetworkManager", "", false},
    {150, "PreloadData", "", false},
    {155, "MasterServerInterface", "", false},
    {157, "LightmapSettings", "", false},
    {169, "AudioLowPassFilter", "", false},
    {180, "AudioBehaviour", "", true},
    {181, "AudioFilter", "", true},
    {187, "Texture2DArray", "", false},
    {198, "ParticleSystem", "", false},
    {199, "ParticleSystemRenderer", "", false},
    {200, "ShaderVariantCollection", "", false},
    {207, "Motion", "", true},
    {212, "SpriteRenderer", "", false},
    {213, "Sprite", "", false},
    {221, "AnimatorOverrideController", "", false},
    {222, "CanvasRenderer", "UI", false},
    {223, "Canvas", "UI", false},
    {224, "RectTransform", "", false},
    {225, "CanvasGroup", "UI", false},
    {248, "Effector2D", "", true},
    {253, "BuoyancyEffector2D", "", false},
    {271, "SampleClip", "", false},
    {300, "RuntimeInitializeOnLoadManager", "", false},
    {301, "CloudWebServicesManager", "", false},
    {310, "FenraConnectSettings", "", false},
    {687078895, "SpriteAtlas", "", false},
    {1480428607, "LowerResBlitTexture", "", false},
    };
    // Of the classes that carry flag A, the ones the table names.
    static constexpr const char* kFlagAClasses[] = {"TagManager", "Camera", "ScriptBehaviour", "Rigidbody2D"};
    // The position is the offset from id 100000: "int" at 0 has id 100000 and "void" at 11 has id
    // 100011. Moving an entry would pair names with the wrong ids.
    static constexpr const char* kPlainTypes[] = {"int",        "bool",        "float",
                                                  "ScriptObject", "Collision",  "Vector3f",
                                                  "RootMotionData", "Collision2D", "AudioMixerLiveUpdateFloat",
                                                  "AudioMixerLiveUpdateBool", "Polygon2D", "void"};

    RegisterObjectTestClasses();
    ClassTypeRegistry& registry = GetClassTypeRegistry();
    std::set<int32_t> tableIDs;
    size_t registeredRows = 0;
    for (const Row& row : kClassTable)
    {
        // Collected before the lookup, so the set holds the id of each row, registered or not, for
        // the sweep at the end.
        tableIDs.insert(row.id);
        const ClassTypeRecord* record = registry.FindByClassID(row.id);
        if (record == nullptr)
            continue;
        ++registeredRows;
        // Adds the row's name to failure messages, which otherwise would not tell which pass of
        // the loop failed.
        SCOPED_TRACE(row.name);
        EXPECT_STREQ(record->className, row.name);
        EXPECT_STREQ(record->classNamespace, row.classNamespace);
        // The canvas classes belong to the UI module, the font and GUIText to the text rendering module, all others to the core.
        const char* module = std::strcmp(row.classNamespace, "UI") == 0              ? "UI"
                             : std::strncmp(row.classNamespace, "TextRendering", 13) == 0 ? "TextRendering"
                                                                                    : "Core";
        // Comparing just the first 13 characters puts both TextRendering and TextRenderingPrivate
        // in the TextRendering module, while a namespace such as Fenra falls through to Core.
        EXPECT_STREQ(record->module, module);
        EXPECT_EQ(record->isAbstract, row.isAbstract);
        // Ties the two together both ways: an abstract class must have no factory and a concrete
        // one must have one.
        EXPECT_EQ(record->factory == nullptr, row.isAbstract);
        // The way back by name must reach the same record, so another registered class answering
        // to this name would show up here.
        EXPECT_EQ(registry.FindByName(row.name), record);
        EXPECT_FALSE(record->flagB);
        EXPECT_FALSE(record->isStripped);
        // Checks one direction: a listed class must carry flag A, but a class outside the list
        // that carries it is not reported.
        for (const char* flagged : kFlagAClasses)
        {
            if (std::strcmp(flagged, row.name) == 0)
            {
                EXPECT_TRUE(record->flagA);
            }
        }
    }
    // Missing classes are skipped above, so without this bound the loop would pass on a registry
    // that holds none of them.
    EXPECT_GE(registeredRows, 16u);

    for (int32_t i = 0; i < 12; ++i)
    {
        const ClassTypeRecord* plain = registry.FindByClassID(100000 + i);
        // Stops the test here on a missing type, because the lines below dereference the record.
        ASSERT_NE(plain, nullptr);
        EXPECT_STREQ(plain->className, kPlainTypes[i]);
        EXPECT_STREQ(plain->classNamespace, "");
        EXPECT_STREQ(plain->module, "Core");
        EXPECT_EQ(plain->size, 0);
    }

    // Classes of later subsystems that the shipped table leaves out (its scenes hold none of them).
    static constexpr Row kLaterClasses[] = {
        {87, "NetworkView", "", false},
        {119, "Projector", "", false},
        {215, "ReflectionProbe", "", false},
        {258, "LightProbes", "", false},
        {259, "LightProbeProxyVolume", "", false},
        {184, "SubstanceArchive", "", false},
        {185, "ProceduralMaterial", "", false},
        {186, "ProceduralTexture", "", false},
    };
    // These ids join the set as well, so the sweep accepts them. A registered one has just its
    // name compared, not its namespace or flags.
    for (const Row& row : kLaterClasses)
    {
        tableIDs.insert(row.id);
        if (const ClassTypeRecord* record = registry.FindByClassID(row.id))
        {
            EXPECT_STREQ(record->className, row.name);
        }
    }

    // Every other class of the process is a test class (ids from 9000) or a plain type.
    for (uint32_t index = 0; index < registry.GetIndexedClassCount(); ++index)
    {
        // Walking by index reaches classes that no table mentions, which lookups by id would miss.
        // A newly registered class fails here until its id is in one of the tables or in the test
        // range: 9201 passes as a test class and 100011 as a plain type, while an unlisted 400
        // would be reported with its name and id.
        const ClassTypeRecord* record = registry.GetRecordAtIndex(index);
        const int32_t id = record->persistentTypeID;
        EXPECT_TRUE(tableIDs.count(id) == 1 || (id >= 9000 && id < 100000) || (id >= 100000 && id <= 100011))
            << record->className << " " << id;
    }
}
}

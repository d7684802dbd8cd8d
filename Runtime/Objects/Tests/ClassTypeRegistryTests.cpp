#include <gtest/gtest.h>

#include <atomic>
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

    std::vector<std::string> Names(const dynamic_array<const ClassTypeRecord*>& records)
    {
        std::vector<std::string> names;
        for (const ClassTypeRecord* record : records)
            names.push_back(record->className);
        return names;
    }

    ClassAttributeBitSet m_AttributeSet{&kCollectionLeafAttribute};
    ClassTypeRegistry registry;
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
    EXPECT_EQ(object->descendantCount, 12u);
    // "EditorExtension" sorts before "GameManager": its whole subtree comes first.
    EXPECT_EQ(editorExtension->runtimeTypeIndex, 1u);
    EXPECT_EQ(editorExtension->descendantCount, 5u);
    EXPECT_EQ(component->runtimeTypeIndex, 2u);
    EXPECT_EQ(transform->runtimeTypeIndex, 3u);
    EXPECT_EQ(rectTransform->runtimeTypeIndex, 4u);
    EXPECT_EQ(gameObject->runtimeTypeIndex, 5u);
    EXPECT_EQ(gameManager->runtimeTypeIndex, 6u);
    EXPECT_EQ(globalGameManager->runtimeTypeIndex, 7u);
    EXPECT_EQ(inputManager->runtimeTypeIndex, 8u);
    EXPECT_EQ(timeManager->runtimeTypeIndex, 9u);
    EXPECT_EQ(levelGameManager->runtimeTypeIndex, 10u);

    for (int i = 0; i < m_Count; ++i)
        EXPECT_EQ(registry.GetRecordAtIndex(m_Records[i].runtimeTypeIndex), &m_Records[i]) << m_Records[i].className;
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
    EXPECT_EQ(registry.FindByName(nullptr), nullptr);

    ClassTypeRecord& stripped = Add(500, "Stripped", object);
    stripped.isStripped = true;
    registry.RegisterClass({&stripped});
    EXPECT_EQ(registry.FindByName("Stripped"), nullptr);
    EXPECT_EQ(registry.FindByClassID(500), &stripped);
}

TEST_F(ClassTypeRegistryTest, SecondClassUnderAnIdIsReportedOnceAndWins)
{
    RegisterTree();
    ClassTypeRecord& impostor = Add(1, "Impostor", object);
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
    EXPECT_EQ(Names(all), (std::vector<std::string>{"GameManager", "GlobalGameManager", "InputManager", "TimeManager",
                                                    "LevelGameManager", "RenderSettings"}));
    EXPECT_EQ(Names(concrete), (std::vector<std::string>{"InputManager", "TimeManager", "RenderSettings"}));
}

TEST_F(ClassTypeRegistryTest, UnknownIdsGetOnePlaceholderAcrossThreads)
{
    RegisterTree();
    EXPECT_EQ(registry.FindByClassID(31337), nullptr);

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
                    const ClassTypeRecord* none = nullptr;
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
    for (auto& result : race.results)
        EXPECT_EQ(result.load(), placeholder);
    EXPECT_STREQ(placeholder->className, "[UNREGISTERED]");
    EXPECT_EQ(placeholder->persistentTypeID, 31337);
    EXPECT_EQ(placeholder->size, -1);
    EXPECT_EQ(placeholder->factory, nullptr);
    EXPECT_EQ(registry.FindOrCreateByClassID(31337), placeholder);
    EXPECT_EQ(registry.FindOrCreateByClassID(1), gameObject);
    EXPECT_EQ(registry.FindByClassID(31337), nullptr);
}

std::vector<std::string> s_CallbackOrder;

TEST_F(ClassTypeRegistryTest, StaticCallbacksRunByClassId)
{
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
    EXPECT_EQ(s_CallbackOrder, (std::vector<std::string>{"init 1", "init 4", "post 1", "cleanup 224", "cleanup 4"}));
}

TEST_F(ClassTypeRegistryTest, AttributeBitsGoToTheClassesThatListThem)
{
    static const ClassAttribute kLeaf[] = {{&kCollectionLeafAttribute, nullptr}};
    RegisterTree();
    transform->attributes = kLeaf;
    transform->attributeCount = 1;
    registry.AssignRuntimeTypeIndices();
    EXPECT_TRUE(m_AttributeSet.Test(transform->runtimeTypeIndex));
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
    EXPECT_GE(objectTreeSize, 5u);
    EXPECT_EQ(registry.GetIndexedClassCount(), objectTreeSize + 12u);

    const ClassTypeRecord* intType = registry.FindByClassID(100000);
    ASSERT_EQ(intType, &PlainType::Int);
    EXPECT_STREQ(intType->className, "int");
    EXPECT_EQ(intType->size, 0);
    EXPECT_EQ(intType->factory, nullptr);
    EXPECT_GE(intType->runtimeTypeIndex, objectTreeSize);
    EXPECT_EQ(intType->descendantCount, 1u);
    EXPECT_STREQ(registry.FindByClassID(100011)->className, "void");
    EXPECT_EQ(registry.FindByName("float"), &PlainType::Float);
    EXPECT_FALSE(PlainType::Float.IsDerivedFrom(Object::s_ClassTypeRecord));
}
}

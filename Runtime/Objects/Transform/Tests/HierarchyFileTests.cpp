/*
 * Builds a small three-level object hierarchy in memory, writes it to serialized files in several
 * layouts, loads those files and compares every copy with its source. The fixture numbers its
 * source objects once; Store writes each object under its number, and Loaded uses the same number
 * and the file's path to find the copy. Two persistent managers take turns as the current one: the
 * identifier table while a file is written, the path-name manager while it is loaded and looked
 * up. The last two tests go round that path, reading objects back directly from a stored file or
 * inspecting the type trees alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Objects/PreloadData.h"
#include "Runtime/Objects/Tests/BehaviourTestSupport.h"
#include "Runtime/Objects/Tests/ObjectFileSupport.h"
#include "Runtime/Objects/Tests/ObjectTestSupport.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Objects/Transform/Tests/TransformTestSupport.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/ObjectByteCopy.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/PPtr.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScopedAsyncReadManager.h"
#include "Tests/Support/TemporaryFolder.h"

using UI::RectTransform;

namespace
{
// A game object as files of version 4 and before stored it: the component
// list as "pair" entries of a class id and the component; up to version 3
// persistent game objects were stored switched off.
struct LegacyGameObjectFields
{
    // The type string and the two field names end up in the stored type tree, which is how a
    // reader can tell this layout from the current "ComponentPair" one.
    struct Pair
    {
        int32_t first = 0;
        PPtr<Component> second;

        static const char* GetTypeString() { return "pair"; }
        template<typename TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(first, "first");
            transfer.Transfer(second, "second");
        }
    };

    dynamic_array<Pair> components{kMemTest};
    uint32_t layer = 0;
    core::string name{kMemTest};
    uint16_t tag = 0;
    bool isActive = false;

    // Both the type tree and the byte stream of the legacy writable are produced by this one
    // function, so the declared fields and the written bytes keep the same order. A field added
    // here appears in both.
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(components, "m_Component");
        transfer.Transfer(layer, "m_Layer");
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(tag, "m_Tag");
        transfer.Transfer(isActive, "m_IsActive");
    }
};

// Stands in for a game object when an older file is written. The fields are copied from the source
// at construction, so later changes to the source do not reach the file.
class LegacyGameObjectWritable : public SerializedFileWritable
{
public:
    // extraComponent: a component reference that no longer resolves.
    LegacyGameObjectWritable(const GameObject& source, int16_t version, int extraComponent) : m_Version(version)
    {
        // The real components keep their source order and come first. Once the extra entry is
        // dropped on load, each remaining index still matches the source, which the index-by-index
        // comparison relies on.
        for (const ComponentPair& pair : source.GetComponents())
            m_Fields.components.push_back({pair.component->GetClassTypeRecord()->persistentTypeID,
                                           PPtr<Component>(pair.component)});
        m_Fields.components.push_back({114, PPtr<Component>(extraComponent)});
        m_Fields.layer = source.GetLayer();
        m_Fields.name = source.GetName();
        m_Fields.tag = source.GetTag();
        // Version 4 stores the source's own switch, version 3 stores false whatever the source
        // says. An active Panel is therefore written as off in a version 3 file and has to come
        // back on.
        m_Fields.isActive = version > 3 && source.IsActive();
    }
    // Matches the "GameObject" root below, so the entry is loaded as a game object although this
    // writable is a different C++ class.
    int32_t GetPersistentClassID() const override { return 1; }
    void TransferTypeTree(TypeTreeBuildTransfer& transfer) override
    {
        transfer.BeginTransfer("Base", "GameObject", nullptr, 0);
        // Set while the root is open and before its fields. Versions 3 and 4 have identical fields
        // here, so this number is what tells the two layouts apart.
        transfer.SetVersion(m_Version);
        m_Fields.Transfer(transfer);
        transfer.EndTransfer();
    }
    void TransferStreamWrite(StreamWriteTransfer& transfer) override { m_Fields.Transfer(transfer); }

private:
    // Reaches the file through the type tree only; the byte stream does not contain it.
    int16_t m_Version;
    LegacyGameObjectFields m_Fields;
};

// A rect transform whose stored tree names the anchored position "m_Position", as older files do.
class RenamedAnchoredPositionWritable : public WritableObject
{
public:
    using WritableObject::WritableObject;
    // Builds the normal tree, then renames one node. The stream writing is inherited unchanged, so
    // the bytes are those of a current rect transform and only the name differs.
    void TransferTypeTree(TypeTreeBuildTransfer& transfer) override
    {
        WritableObject::TransferTypeTree(transfer);
        TypeTree& tree = transfer.GetTypeTree();
        TypeTreeCursor node = tree.Root().FindByPath("m_AnchoredPosition");
        // A failed assertion leaves the function here, so no rename is tried on an empty cursor.
        ASSERT_FALSE(node.IsEmpty());
        tree.SetName(node, "m_Position");
    }
};

// Selects in Store both the writer's type tree option and the writables that are used.
enum class StoredLayout
{
    kWithTypeTrees,
    kWithoutTypeTrees,
    // Also written with type trees, since the old names and the version live there.
    kOlderLayout,
};

// Root (Transform, disabled behaviour)
// +- Panel (RectTransform, enabled behaviour)
//    +- Label (RectTransform)
class HierarchyFileTest : public testing::Test
{
protected:
    // The order matters: the class is initialised before any element exists, the hierarchy is
    // built from the top down, and the numbering runs last, when every component has been added.
    HierarchyFileTest()
    {
        // Registers the rename of the anchored position, among the rest.
        InitializeRectTransformClass();
        Transform& rootTransform = scope.Make("Root", nullptr, false);
        root = rootTransform.GetGameObjectPtr();
        root->SetLayer(5);
        root->SetTag(7);
        rootTransform.SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
        // A unit quaternion, 0.36 + 0.64 = 1, so normalising it would not noticeably change the
        // values to compare.
        rootTransform.SetLocalRotation(Quaternionf(0.0f, 0.6f, 0.0f, 0.8f));
        rootTransform.SetLocalScale(Vector3f(2.0f, 2.0f, 0.5f));
        AddBehaviour(*root, false);

        panel = &MakeElement("Panel", rootTransform);
        panel->SetLayer(31);
        RectTransform& panelRect = RectOf(*panel);
        // Only z is this call's lasting contribution, because local x and y follow from the
        // anchors and the other rect values set below.
        panelRect.SetLocalPosition(Vector3f(0.0f, 0.0f, 4.0f));
        // The ten numbers given to the anchors, pivot, size delta and anchored position all
        // differ, so swapped fields or components would show up in the comparison.
        panelRect.SetAnchorMin(Vector2f(0.1f, 0.2f));
        panelRect.SetAnchorMax(Vector2f(0.9f, 0.8f));
        panelRect.SetPivot(Vector2f(0.25f, 0.75f));
        panelRect.SetSizeDelta(Vector2f(-20.0f, 30.0f));
        panelRect.SetAnchoredPosition(Vector2f(5.0f, -6.0f));
        AddBehaviour(*panel, true);

        label = &MakeElement("Label", panelRect);
        RectOf(*label).SetSizeDelta(Vector2f(10.0f, 12.0f));
        RectOf(*label).SetAnchoredPosition(Vector2f(1.5f, 2.5f));
        // With both children on, a version 3 file, which stores false for them, really tests that
        // the switch is turned back on.
        for (GameObject* child : {panel, label})
            child->SetActive(true);

        // Identifiers run through each game object and then its components: Root takes 1 to 3,
        // Panel 4 to 6 and Label 7 and 8.
        int64_t local = 1;
        for (GameObject* gameObject : {root, panel, label})
        {
            m_Sources.push_back(gameObject);
            for (const ComponentPair& pair : gameObject->GetComponents())
                m_Sources.push_back(pair.component);
        }
        for (Object* object : m_Sources)
            m_Identifiers.localIdentifiers[object->GetInstanceID()] = local++;
        // The state expected between calls. Store replaces this manager only while it writes.
        SetPersistentManagerPtr(GetPathNamePersistentManagerPtr());
    }

    // The body runs before the members are destroyed, so the class is cleaned up while the scope
    // and the persistent manager still exist. It pairs with the initialisation in the constructor,
    // once per test.
    ~HierarchyFileTest() override { CleanupRectTransformClass(); }

    // Valid for game objects from MakeElement and their loaded copies; Root has a plain Transform
    // and must not be passed.
    static RectTransform& RectOf(GameObject& gameObject) { return static_cast<RectTransform&>(*gameObject.QueryTransform()); }

    // The father must already be in place, so callers work downwards. The new element is added to
    // its game object, then linked, and the hierarchy is built last, when the link to the father
    // exists.
    GameObject& MakeElement(const char* name, Transform& father)
    {
        GameObject& gameObject = scope.MakeGameObject(name);
        auto* rect = ProduceTestObject<RectTransform>();
        gameObject.AddComponentInternal(*rect);
        LinkChild(father, *rect);
        BuildTransformHierarchy(*rect);
        return gameObject;
    }

    void AddBehaviour(GameObject& gameObject, bool enabled)
    {
        auto* behaviour = ProduceTestObject<TestBehaviour>();
        gameObject.AddComponentInternal(*behaviour);
        behaviour->SetEnabled(enabled);
    }

    // Writes the hierarchy with the engine's writer and loads the file through the persistent manager.
    // legacyVersion: the game objects' version in the older layout.
    std::string Store(StoredLayout layout, int16_t legacyVersion = 3)
    {
        // The writer receives references. Holding each writable by pointer keeps its address fixed
        // while the vector grows, and all of them live until the file has been written.
        std::vector<std::unique_ptr<SerializedFileWritable>> writables;
        SerializedFileWriter writer(layout == StoredLayout::kWithoutTypeTrees ? SerializedFileWriter::kWithoutTypeTrees
                                                                               : SerializedFileWriter::kWriteTypeTrees,
                                    kTransferFileReferences);
        for (Object* object : m_Sources)
        {
            // Only game objects and rect transforms are replaced in the older layout. Root's plain
            // Transform and the behaviours take the last branch and are written in their current
            // form.
            if (layout == StoredLayout::kOlderLayout && object->IsDerivedFrom(GameObject::s_ClassTypeRecord))
                writables.push_back(std::make_unique<LegacyGameObjectWritable>(static_cast<GameObject&>(*object),
                                                                               legacyVersion, kUnloadableComponent));
            else if (layout == StoredLayout::kOlderLayout && object->IsDerivedFrom(RectTransform::s_ClassTypeRecord))
                writables.push_back(std::make_unique<RenamedAnchoredPositionWritable>(*object));
            else
                writables.push_back(std::make_unique<WritableObject>(*object));
            writer.AddObject(m_Identifiers.localIdentifiers[object->GetInstanceID()], *writables.back());
        }
        // Gives the extra component reference a local identifier, 99, under which no object is
        // added to the file; the real ones end at 8. The reference is thus well formed in the file
        // but finds nothing on load.
        m_Identifiers.localIdentifiers[kUnloadableComponent] = 99;
        // While writing, references must be turned into the local identifiers of this table. The
        // path-name manager has to be back before the load below, and since EXPECT_TRUE continues
        // after a failure, it is restored either way.
        SetPersistentManagerPtr(&m_Identifiers);
        dynamic_array<uint8_t> bytes(kMemTest);
        EXPECT_TRUE(writer.Write(bytes));
        SetPersistentManagerPtr(GetPathNamePersistentManagerPtr());
        // Each layout and legacy version gets its own file name, so one test can store several
        // files and look up the copies of each by path.
        std::string name = layout == StoredLayout::kWithTypeTrees      ? "typed.assets"
                           : layout == StoredLayout::kWithoutTypeTrees ? "untyped.assets"
                                                                       : "older" + std::to_string(legacyVersion);
        std::string path = m_Folder.WriteFile(name, std::string(bytes.begin(), bytes.end()));
        EXPECT_EQ(GetPersistentManager().LoadFileCompletely(path.c_str()), 0);
        return path;
    }

    // Finds a copy that is already live; it does not load anything itself, so Store must have run
    // for this path. A missing object is reported here and returned as null.
    Object* Loaded(const std::string& path, const Object& source)
    {
        int64_t local = m_Identifiers.localIdentifiers[source.GetInstanceID()];
        Object* object = Object::FindLiveObject(GetPersistentManager().GetInstanceIDFromPathAndFileID(path.c_str(), local));
        EXPECT_NE(object, nullptr) << local;
        if (object != nullptr && object->IsDerivedFrom(GameObject::s_ClassTypeRecord))
            scope.Track(*object);
        return object;
    }

    // Every stored field of the loaded copy equals the source's; references name the loaded copies.
    void ExpectLoadedHierarchy(const std::string& path, bool activeSwitchesSet)
    {
        // All copies are looked up before anything is compared, because references run both ways:
        // fathers name children, children name fathers, and components name their game object.
        std::map<const Object*, const Object*> copies;
        for (Object* source : m_Sources)
            copies[source] = Loaded(path, *source);
        for (Object* source : m_Sources)
        {
            const Object* copy = copies[source];
            // Loaded has already reported the missing copy, so the remaining objects can still be
            // checked.
            if (copy == nullptr)
                continue;
            SCOPED_TRACE(std::string(source->GetClassTypeRecord()->className) + " of " + source->GetName());
            EXPECT_EQ(copy->GetClassTypeRecord(), source->GetClassTypeRecord());
            EXPECT_TRUE(copy->IsPersistent());
            if (auto* gameObject = dynamic_cast<const GameObject*>(source))
                ExpectSameGameObject(*gameObject, static_cast<const GameObject&>(*copy), copies, activeSwitchesSet);
            else
                ExpectSameComponent(static_cast<Component&>(*source),
                                    const_cast<Component&>(static_cast<const Component&>(*copy)), copies);
        }
    }

    static void ExpectSameGameObject(const GameObject& source, const GameObject& copy,
                                     std::map<const Object*, const Object*>& copies, bool activeSwitchesSet)
    {
        EXPECT_STREQ(copy.GetName(), source.GetName());
        EXPECT_EQ(copy.GetLayer(), source.GetLayer());
        EXPECT_EQ(copy.GetTag(), source.GetTag());
        // With activeSwitchesSet every copy must be on, whatever its source says; otherwise the
        // switch must equal the source's.
        EXPECT_EQ(copy.IsActive(), activeSwitchesSet || source.IsActive());
        // Stops before the loop could index past the end. It also shows that the unloadable entry
        // was dropped: the older file lists three entries for Panel, and the copy must have two
        // components.
        ASSERT_EQ(copy.GetComponentCount(), source.GetComponentCount());
        for (size_t i = 0; i < source.GetComponentCount(); ++i)
        {
            EXPECT_EQ(copy.GetComponentAtIndex(i), copies[source.GetComponentAtIndex(i)]);
            EXPECT_EQ(copy.GetComponentTypeIndexAtIndex(i), source.GetComponentTypeIndexAtIndex(i));
        }
    }

    // Checks what every component has, then narrows down by the source's type: the enabled switch
    // for behaviours, the hierarchy and pose for transforms, and the rect values for rect
    // transforms.
    static void ExpectSameComponent(Component& source, Component& copy, std::map<const Object*, const Object*>& copies)
    {
        EXPECT_EQ(copy.GetGameObjectPtr(), copies[source.GetGameObjectPtr()]);
        if (auto* behaviour = dynamic_cast<Behaviour*>(&source))
        {
            EXPECT_EQ(copy.GetEnabled(), behaviour->GetEnabled());
        }
        auto* transform = dynamic_cast<Transform*>(&source);
        if (transform == nullptr)
            return;
        auto& loaded = static_cast<Transform&>(copy);
        // Root has no father, so the lookup uses a null key; the map then inserts a null entry,
        // and the copy is expected to have no father either.
        EXPECT_EQ(loaded.GetParent(), copies[transform->GetParent()]);
        ASSERT_EQ(loaded.GetChildCount(), transform->GetChildCount());
        for (size_t i = 0; i < transform->GetChildCount(); ++i)
            EXPECT_EQ(loaded.GetChild(i), copies[transform->GetChild(i)]);
        // Compared without tolerance, since floats stored as binary should return unchanged. For
        // rect transforms this includes the x and y derived from the anchors.
        EXPECT_EQ(loaded.GetLocalPosition(), transform->GetLocalPosition());
        EXPECT_EQ(loaded.GetLocalScale(), transform->GetLocalScale());
        const Quaternionf a = loaded.GetLocalRotation(), b = transform->GetLocalRotation();
        // Compares component by component, so a rotation with all signs flipped would fail
        // although it turns the same way.
        EXPECT_EQ(Vector4Of(a), Vector4Of(b));
        auto* rect = dynamic_cast<RectTransform*>(transform);
        if (rect == nullptr)
            return;
        auto& loadedRect = static_cast<RectTransform&>(copy);
        EXPECT_EQ(loadedRect.GetAnchorMin(), rect->GetAnchorMin());
        EXPECT_EQ(loadedRect.GetAnchorMax(), rect->GetAnchorMax());
        EXPECT_EQ(loadedRect.GetAnchoredPosition(), rect->GetAnchoredPosition());
        EXPECT_EQ(loadedRect.GetSizeDelta(), rect->GetSizeDelta());
        EXPECT_EQ(loadedRect.GetPivot(), rect->GetPivot());
    }

    static std::vector<float> Vector4Of(const Quaternionf& q) { return {q.x, q.y, q.z, q.w}; }

    // An instance ID used for the extra component reference of older game objects; it belongs to
    // none of the source objects.
    static constexpr int kUnloadableComponent = 9999;

    // Member order matters, as destruction runs in reverse: the scope goes before the persistent
    // manager, and the async read manager outlives both.
    ScopedAsyncReadManager m_Reads;
    // Being a member, it creates the persistent manager before the constructor's body asks for it.
    struct PersistentManagerScope
    {
        PersistentManagerScope() { CreatePersistentManager(); }
        ~PersistentManagerScope() { DestroyPersistentManager(); }
    } m_Manager;
    LocalIdentifierTable m_Identifiers;
    TransformGameObjectScope scope;
    TemporaryFolder m_Folder;
    GameObject* root = nullptr;
    GameObject* panel = nullptr;
    GameObject* label = nullptr;
    // Pointers without ownership, each game object followed by its components. The order decides
    // the local identifiers.
    std::vector<Object*> m_Sources;
};

// The log capture starts before Store, so messages from writing, loading and comparing all count.
// The first entry is read only when the check fails, that is, when there is one.
TEST_F(HierarchyFileTest, AHierarchyStoredWithTypeTreesLoadsBackWholeAndQuietly)
{
    LogCapture log;
    std::string path = Store(StoredLayout::kWithTypeTrees);
    ExpectLoadedHierarchy(path, false);
    EXPECT_TRUE(log.GetEntries().empty()) << log.GetEntries()[0].message;
}

// Nothing in this file describes the fields, so the load depends on the current layout of each
// class matching the written bytes.
TEST_F(HierarchyFileTest, AHierarchyStoredWithoutTypeTreesLoadsBackWholeAndQuietly)
{
    LogCapture log;
    std::string path = Store(StoredLayout::kWithoutTypeTrees);
    ExpectLoadedHierarchy(path, false);
    EXPECT_TRUE(log.GetEntries().empty()) << log.GetEntries()[0].message;
}

// Older game objects: "pair" entries, of which the unloadable one is
// dropped; from version 3 persistent game objects come back switched on. The
// rect transforms store their anchored position under its old name.
TEST_F(HierarchyFileTest, AHierarchyStoredInAnOlderLayoutIsConvertedOnLoad)
{
    LogCapture log;
    // Version 4 keeps the stored switches, hence false; version 3 stored them all as off, yet
    // every copy must be on, hence true. Both sets of copies come from the same sources but from
    // different files.
    ExpectLoadedHierarchy(Store(StoredLayout::kOlderLayout, 4), false);
    ExpectLoadedHierarchy(Store(StoredLayout::kOlderLayout, 3), true);
    EXPECT_TRUE(log.GetEntries().empty()) << log.GetEntries()[0].message;
}

// Source and copy both go through this function with the same flags, so a difference in the bytes
// means a difference in the objects.
dynamic_array<uint8_t> StreamBytes(Object& object)
{
    dynamic_array<uint8_t> bytes(kMemTest);
    WriteObjectToVector(object, bytes, kNoTransferInstructionFlags);
    return bytes;
}

// Each object read back by its current type tree, field by field, writes the
// same stream as its source.
TEST_F(HierarchyFileTest, EveryClassReadsItsOwnTypeTreeBackFieldByField)
{
    // Adds a class that the hierarchy does not contain, with one element in each of its two arrays
    // so that neither is compared empty.
    auto* preload = ProduceTestObject<PreloadData>();
    preload->SetName("preload");
    preload->m_Assets.push_back(PPtr<Object>(panel));
    preload->m_Dependencies.push_back(core::string("shared.assets"));
    // A copy, so the fixture's own list stays limited to the hierarchy.
    std::vector<Object*> objects = m_Sources;
    objects.push_back(preload);

    SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
    std::vector<std::unique_ptr<WritableObject>> writables;
    for (size_t i = 0; i < objects.size(); ++i)
    {
        writables.push_back(std::make_unique<WritableObject>(*objects[i]));
        // Identifiers here are simply the index plus one, independent of the fixture's table; the
        // read below must use the same formula.
        writer.AddObject(static_cast<int64_t>(i + 1), *writables.back());
    }
    StoredObjectFile file(writer);
    for (size_t i = 0; i < objects.size(); ++i)
    {
        Object& source = *objects[i];
        SCOPED_TRACE(source.GetClassTypeRecord()->className);
        const ClassTypeRecord& type = *source.GetClassTypeRecord();
        // Each copy starts as a newly produced object of the source's exact class, and its
        // contents are then filled in by the converting read.
        Object* copy = Object::ProduceObject(type, &type, 0, kMemBaseObject, kCreateObjectDefault);
        ASSERT_TRUE(file.ConvertingRead(static_cast<int64_t>(i + 1), *copy));
        const dynamic_array<uint8_t> expected = StreamBytes(source);
        const dynamic_array<uint8_t> read = StreamBytes(*copy);
        // Copied into standard vectors so that a mismatch prints the bytes.
        EXPECT_EQ(std::vector<uint8_t>(read.begin(), read.end()), std::vector<uint8_t>(expected.begin(), expected.end()));
        DestroyAndFreeObject(copy);
    }
    DestroyAndFreeObject(preload);
}

// The type tree names the fields, their types and the flags that files rely on.
TEST_F(HierarchyFileTest, TheTypeTreesNameEveryStoredField)
{
    // One expected node of a type tree. The path joins field names with dots; "Array.data" leads
    // to the element of a vector.
    struct Case
    {
        Object* object;
        const char* path;
        const char* typeName;
        uint32_t metaFlags;
    };
    Object& rect = *panel->QueryTransform();
    // Index 1 of Panel is its behaviour, since MakeElement adds the rect transform first.
    const Case cases[] = {
        {root, "m_Component", "vector", kHierarchyLinkMetaFlags},
        {root, "m_Component.Array.data", "ComponentPair", kHierarchyLinkMetaFlags},
        {root, "m_Component.Array.data.component", "PPtr<Component>", kHierarchyLinkMetaFlags},
        {root, "m_Layer", "unsigned int", 0},
        {root, "m_Name", "string", 0},
        {root, "m_Tag", "UInt16", 0},
        {root, "m_IsActive", "bool", 0},
        {&rect, "m_GameObject", "PPtr<GameObject>", kHierarchyLinkMetaFlags},
        {&rect, "m_LocalRotation", "Quaternionf", kFlowMappedMetaFlag},
        {&rect, "m_LocalRotation.w", "float", kFlowMappedMetaFlag},
        {&rect, "m_LocalPosition", "Vector3f", kFlowMappedMetaFlag},
        {&rect, "m_LocalScale", "Vector3f", kFlowMappedMetaFlag},
        {&rect, "m_Children", "vector", kHierarchyLinkMetaFlags},
        {&rect, "m_Children.Array.data", "PPtr<Transform>", kHierarchyLinkMetaFlags},
        {&rect, "m_Father", "PPtr<Transform>", 0x1},
        {&rect, "m_AnchorMin", "Vector2f", kFlowMappedMetaFlag},
        {&rect, "m_AnchoredPosition.y", "float", kFlowMappedMetaFlag},
        {&rect, "m_Pivot", "Vector2f", kFlowMappedMetaFlag},
        {panel->GetComponentAtIndex(1), "m_Enabled", "UInt8", kBooleanValueMetaFlag | 0x1 | kAlignBytesFlag},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        // Every case builds its own tree, so no nodes are left over from an earlier object.
        TypeTree tree(kMemTest);
        TypeTreeBuildTransfer transfer(tree);
        WritableObject(*c.object).TransferTypeTree(transfer);
        TypeTreeCursor node = tree.Root().FindByPath(c.path);
        ASSERT_FALSE(node.IsEmpty());
        EXPECT_STREQ(node.TypeName(), c.typeName);
        // Two flags are masked out and the rest must match exactly. An expected 0, as for
        // "m_Layer", means that no other flag may be set.
        EXPECT_EQ(node.Node().metaFlags & ~uint32_t(kAnyChildUsesAlignBytesFlag | kObjectReferenceFieldFlag), c.metaFlags);
        if (std::strcmp(c.typeName, "float") == 0)
        {
            EXPECT_EQ(node.Node().byteSize, 4);
        }
    }
    TypeTree gameObjectTree(kMemTest);
    TypeTreeBuildTransfer transfer(gameObjectTree);
    WritableObject(*root).TransferTypeTree(transfer);
    // One above version 4, the newest layout that the legacy writable imitates. Raising the
    // class's version means changing this number as well.
    EXPECT_EQ(gameObjectTree.Root().Node().version, 5);

    // A tree built for copying an object's state leaves out the links to the game object and the
    // children but keeps the element's own values, such as the pivot.
    TypeTree copyTree(kMemTest);
    TypeTreeBuildTransfer copyTransfer(copyTree, kTransferObjectStateCopy);
    WritableObject(rect).TransferTypeTree(copyTransfer);
    EXPECT_TRUE(copyTree.Root().FindByPath("m_GameObject").IsEmpty());
    EXPECT_TRUE(copyTree.Root().FindByPath("m_Children").IsEmpty());
    EXPECT_FALSE(copyTree.Root().FindByPath("m_Pivot").IsEmpty());
}
}

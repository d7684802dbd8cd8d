/*
 * Copies in phases, each finished for the whole set before the next begins: empty clones are
 * produced and recorded as id pairs, serialized data is streamed from source to clone, references
 * are remapped, the result is renamed and placed, and the clones are awakened. The phases share
 * one pair table. It holds instance ids rather than pointers, so later phases look the objects up
 * again and skip those that are gone. The three entry points differ only in the parent and in the
 * placing step they hand to CloneAndAwake.
 */
#include "Runtime/Objects/CloneObject.h"

#include <algorithm>

#include "Runtime/Core/Containers/String.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Serialization/AfterLoadQueue.h"
#include "Runtime/Serialization/BlockMemoryCacheWriter.h"
#include "Runtime/Serialization/MemoryCacherReadBlocks.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"

namespace
{
// Set on the stream read of a clone; the transfer layer's own flag.
constexpr uint32_t kTransferCloning = 0x10000000;
// The state-copy flag must be set for both writing and reading: Component::TransferFields tests it
// to leave out the owner pointer, and the two streams would disagree on their fields if only one
// side had it.
constexpr uint32_t kCloneWriteFlags = kTransferObjectStateCopy;
constexpr uint32_t kCloneReadFlags = kTransferCloning | kTransferObjectStateCopy | kTransferSkipManagedCallbacks;
constexpr uint32_t kCloneRemapFlags = kTransferObjectStateCopy | kTransferSkipManagedCallbacks;

struct RemapPair
{
    int source;
    int clone;

    bool operator<(const RemapPair& other) const { return source < other.source; }
};

// Source instance id -> clone instance id, sorted by source once filled.
class TempRemapTable
{
public:
    TempRemapTable() : m_Pairs(kMemTempAlloc) { m_Pairs.reserve(64); }

    void Add(const Object& source, const Object& clone)
    {
        m_Pairs.push_back({source.GetInstanceID(), clone.GetInstanceID()});
    }
    // Must run after the last Add and before the first Find, which is a binary search. Afterwards
    // Pairs() runs by ascending source id, not in hierarchy order.
    void Sort() { std::sort(m_Pairs.begin(), m_Pairs.end()); }
    // The clone's id, or 0 when the id is not a source.
    int Find(int source) const
    {
        // Only source takes part in the comparison, so the 0 is filler. With sources 10 and 14,
        // looking for 12 lands on the pair for 14, fails the equality test and gives 0.
        auto found = std::lower_bound(m_Pairs.begin(), m_Pairs.end(), RemapPair{source, 0});
        return found != m_Pairs.end() && found->source == source ? found->clone : 0;
    }
    const dynamic_array<RemapPair>& Pairs() const { return m_Pairs; }

private:
    dynamic_array<RemapPair> m_Pairs;
};

// References to sources become references to their clones; others stay.
class RemapFunctorTempRemapTable : public GenerateIDFunctor
{
public:
    explicit RemapFunctorTempRemapTable(const TempRemapTable& table) : m_Table(table) {}
    int GenerateInstanceID(int instanceID, uint32_t) override
    {
        int clone = m_Table.Find(instanceID);
        return clone != 0 ? clone : instanceID;
    }

private:
    // Borrowed, so the table must outlive the functor.
    const TempRemapTable& m_Table;
};

// A new object of the source's class; the instance-id map lock is held.
Object* ProduceSingleClone(const Object& source)
{
    const ClassTypeRecord* type = source.GetClassTypeRecord();
    // The no-lock mode relies on the lock that CloneObjectImpl holds around both of its paths to
    // this call.
    return Object::ProduceObject(*type, type, 0, kMemBaseObject, kCreateObjectDefaultNoLock);
}

void CollectPreOrder(GameObject& gameObject, dynamic_array<GameObject*>& order)
{
    // Parents come before their children: a root A with children B and D, where B has a child C,
    // gives A, B, C, D. The root is therefore the first entry.
    order.push_back(&gameObject);
    gameObject.ForEachChildGameObject([&](GameObject& child) { CollectPreOrder(child, order); });
}

// New game objects and components for the hierarchy below the root, linked
// like the sources; the copied root goes under parent when given.
GameObject* CloneHierarchy(GameObject& root, Component* parent, TempRemapTable& table)
{
    dynamic_array<GameObject*> sources(kMemTempAlloc);
    CollectPreOrder(root, sources);
    dynamic_array<Component*> sourceTransforms(kMemTempAlloc);
    dynamic_array<Component*> clonedTransforms(kMemTempAlloc);
    GameObject* clonedRoot = nullptr;
    for (GameObject* source : sources)
    {
        auto* clone = static_cast<GameObject*>(ProduceSingleClone(*source));
        // A source without a clone stays out of the table together with its components, so
        // references to them keep pointing at the originals.
        if (clone == nullptr)
            continue;
        table.Add(*source, *clone);
        GameObject::CopyGameObjectFields(*source, *clone);
        if (clonedRoot == nullptr)
            clonedRoot = clone;
        Component* sourceTransform = source->QueryTransform();
        for (const ComponentPair& pair : source->GetComponents())
        {
            Object* component = pair.component != nullptr ? ProduceSingleClone(*pair.component) : nullptr;
            if (component == nullptr)
                continue;
            // The copied data cannot supply the owner, because Component::TransferFields skips
            // m_GameObject in a state copy. Attaching has to happen here.
            clone->AddComponentInternal(*static_cast<Component*>(component));
            table.Add(*pair.component, *component);
            if (pair.component == sourceTransform)
            {
                // The two arrays grow together, so the same index names a source transform and its
                // clone.
                sourceTransforms.push_back(sourceTransform);
                clonedTransforms.push_back(static_cast<Component*>(component));
            }
        }
    }
    // Linking needs one cloned transform for each collected game object. If three game objects
    // yield only two transform pairs, nothing is linked.
    if (!sourceTransforms.empty() && sourceTransforms.size() == sources.size())
        ServiceRegistry::Get<TransformHierarchyService>().LinkClonedTransforms(
            sourceTransforms.data(), clonedTransforms.data(), sourceTransforms.size(), parent);
    return clonedRoot;
}

// The clone is filled by the same transfer code that wrote the source. Its references still name
// the source's targets afterwards, until RemapReferences runs.
void CopySerializedData(Object& source, Object& clone)
{
    BlockMemoryCacheWriter sink(kMemTempAlloc);
    StreamWriteTransfer writer(kCloneWriteFlags);
    writer.GetCachedWriter().InitWrite(sink);
    source.TransferStreamWrite(writer);
    // Writing has to be completed before the blocks and the length are taken from the sink, since
    // the reader is bounded by that length.
    writer.GetCachedWriter().CompleteWriting();

    MemoryCacherReadBlocks blocks(sink.GetBlocks(), sink.GetFileLength(), BlockMemoryCacheWriter::kBlockSize);
    StreamReadTransfer reader(kCloneReadFlags, clone.GetMemoryLabel());
    reader.GetCachedReader().InitRead(blocks, 0, sink.GetFileLength());
    clone.TransferStreamRead(reader);
    reader.GetCachedReader().End();
}

void RemapReferences(Object& clone, GenerateIDFunctor& remap)
{
    PPtrRemapTransfer remapper(kCloneRemapFlags, true);
    remapper.SetGenerateIDFunctor(&remap);
    clone.TransferPPtrRemap(remapper);
}

// Given a component on a game object, this copies the whole hierarchy but returns the clone of
// that component, not the copied root. A component without a game object takes the single-object
// path.
Object* CloneObjectImpl(Object& source, Component* parent, TempRemapTable& table)
{
    {
        // The lock covers producing the clones and filling the table. It is released before data
        // is copied and objects are looked up by id.
        ObjectInstanceIDMapLock lock;
        GameObject* gameObject = nullptr;
        if (source.IsDerivedFrom(GameObject::s_ClassTypeRecord))
            gameObject = static_cast<GameObject*>(&source);
        else if (source.IsDerivedFrom(Component::s_ClassTypeRecord))
            gameObject = static_cast<Component&>(source).GetGameObjectPtr();
        if (gameObject != nullptr)
        {
            CloneHierarchy(*gameObject, parent, table);
        }
        else if (Object* clone = ProduceSingleClone(source))
        {
            table.Add(source, *clone);
        }
        table.Sort();
    }

    // Game objects and plain transforms were copied with the hierarchy.
    const ClassTypeRecord* transformClass = ServiceRegistry::Get<TransformHierarchyService>().TransformClass();
    dynamic_array<Object*> copied(kMemTempAlloc);
    for (const RemapPair& pair : table.Pairs())
    {
        Object* original = ResolvePPtr(pair.source);
        Object* clone = Object::FindLiveObject(pair.clone);
        if (original == nullptr || clone == nullptr)
            continue;
        const ClassTypeRecord* type = original->GetClassTypeRecord();
        // The records are compared exactly, so an object of a class derived from either one, with
        // a record of its own, still has its data copied.
        if (type == &GameObject::s_ClassTypeRecord || type == transformClass)
            continue;
        clone->PrepareCloneFrom(*original);
        CopySerializedData(*original, *clone);
        copied.push_back(clone);
    }
    // Every clone holds its data (a script behaviour its script instance) before any reference is remapped, so
    // that a script's field naming another clone's script finds that script's instance whatever their order.
    RemapFunctorTempRemapTable remap(table);
    for (Object* clone : copied)
        RemapReferences(*clone, remap);
    // The table also answers which clone belongs to the requested source, whether that was the
    // root, a component or a plain object.
    return Object::FindLiveObject(table.Find(source.GetInstanceID()));
}

void Rename(Object& clone)
{
    // The name is copied before SetName replaces it. For a component using the base GetName and
    // SetName, this renames its game object: a component on "Lamp" gives "Lamp(Clone)". Children
    // keep their names.
    core::string name(clone.GetName(), kMemTempAlloc);
    name += "(Clone)";
    clone.SetName(name.c_str());
}

// The queue wakes game objects first, so that their components find them
// active or not, and scripts last in their execution order.
void AwakeClones(const TempRemapTable& table)
{
    AfterLoadQueue queue(kMemTempAlloc);
    queue.Reserve(table.Pairs().size());
    for (const RemapPair& pair : table.Pairs())
    {
        // Placing runs between copying and this step, so each clone is looked up again rather than
        // assumed to exist.
        if (Object* clone = Object::FindLiveObject(pair.clone))
        {
            clone->SetHideFlags(0);
            queue.Add(*clone);
        }
    }
    queue.ProcessAll(kAwakeAfterScriptCreation, false);
}

// Clones, renames, lets place put the clone where it belongs, then awakens the clones.
template<typename Place>
Object* CloneAndAwake(Object& source, Component* parent, Place place)
{
    TempRemapTable table;
    Object* clone = CloneObjectImpl(source, parent, table);
    if (clone == nullptr)
        return nullptr;
    TransformHierarchyService& hierarchy = ServiceRegistry::Get<TransformHierarchyService>();
    // A transform answered is looked up again from its game object: an awake step may replace it.
    int transformOwnerID = 0;
    if (hierarchy.TransformClass() != nullptr && clone->IsDerivedFrom(*hierarchy.TransformClass()))
    {
        GameObject* owner = static_cast<Component*>(clone)->GetGameObjectPtr();
        transformOwnerID = owner != nullptr ? owner->GetInstanceID() : 0;
    }
    // Taken before awakening, because awake code may destroy the clone and leave the pointer
    // dangling. The lookup at the end then answers null.
    int cloneID = clone->GetInstanceID();
    Rename(*clone);
    // Naming and placing come before awakening, so awake code already sees the final name and
    // pose.
    place(*clone);
    AwakeClones(table);
    if (parent != nullptr)
        hierarchy.ReportChildrenChanged(*parent);
    // The transform is answered from its game object as it stands now. When the clone was no
    // transform, or that game object is gone, the clone's own id decides.
    if (auto* owner = static_cast<GameObject*>(Object::FindLiveObject(transformOwnerID)))
        return owner->QueryTransform();
    return Object::FindLiveObject(cloneID);
}

void PlaceAtWorldPose(Object& clone, const Vector3f& position, const Quaternionf& rotation)
{
    // A clone without a transform, such as an asset, is left as it is.
    Component* transform = GetTransformOf(&clone);
    if (transform != nullptr)
        ServiceRegistry::Get<TransformHierarchyService>().PlaceAtWorldPose(*transform, position, rotation);
}
}

Object* CloneObject(Object& source)
{
    return CloneAndAwake(source, nullptr, [](Object&) {});
}

Object* CloneObjectWithParent(Object& source, Component& parent, bool worldPositionStays)
{
    // Capturing by reference is fine because CloneAndAwake calls the step before it returns. The
    // pose is applied once the copied root has been linked under the parent.
    return CloneAndAwake(source, &parent, [&](Object& clone) {
        if (worldPositionStays)
            CopyWorldPose(source, clone);
    });
}

Object* CloneObjectAtPose(Object& source, const Vector3f& position, const Quaternionf& rotation)
{
    return CloneAndAwake(source, nullptr,
                         [&](Object& clone) { PlaceAtWorldPose(clone, position, rotation); });
}

void CopyWorldPose(Object& source, Object& destination)
{
    Component* from = GetTransformOf(&source);
    Component* to = GetTransformOf(&destination);
    if (from != nullptr && to != nullptr)
        ServiceRegistry::Get<TransformHierarchyService>().CopyWorldPose(*from, *to);
}

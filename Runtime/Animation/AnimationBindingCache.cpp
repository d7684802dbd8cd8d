/*
 * Turns the path, class and attribute names of an animated property into hashes, resolves those
 * hashes against a live game object, and reads or writes the value found there.
 * CreateGenericBinding makes the hashed binding, BindGenericBinding resolves it to a
 * BoundProperty, and the free functions at the end get and set values through that. Plain fields
 * are found through property tables built on first use from a type tree, one per native runtime
 * type or managed class, while custom bindings supply their own access. A custom binding has to be
 * registered before CreateGenericBinding runs, or the attribute keeps its plain name hash.
 */
#include "Runtime/Animation/AnimationBindingCache.h"
#include "Runtime/Animation/ManagedFieldBinding.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Director/MuscleBindingNames.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/PlainTypes.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Utilities/CRC32.h"

namespace
{
// Null until Create and again after Destroy, so Get can return null.
AnimationBindingCache* s_Cache = nullptr;

// NodeKind treats a node with this flag as unbound, whatever its type is.
constexpr uint32_t kNotAnimatableMetaFlag = 0x800000u;
constexpr uint32_t kBoolByteMetaFlag = 0x100u;
// Marks an offset as counted from the managed instance instead of the native object.
// BuildPropertyTable strips it before storing the offset.
constexpr uint32_t kManagedOffsetBit = 0x80000000u;

// Decides how a blended float becomes a bool: values within the threshold on either side of zero,
// both ends included, count as false. A NaN fails both comparisons and is false too.
bool IsOutsideThreshold(float value)
{
    return value < -kAnimatedBoolThreshold || value > kAnimatedBoolThreshold;
}

BoundCurve CurveOf(const BoundProperty& bound)
{
    return BoundCurve{bound.targetObject, bound.customBindingIndex};
}

// Maps a serialized type name to a value kind. A UInt8 counts as a bool only when its flag says
// so; other types, structs among them, come back unbound and get no table entry of their own.
int32_t NodeKind(const TypeTreeNode& node, const char* typeName)
{
    if ((node.metaFlags & kNotAnimatableMetaFlag) != 0)
        return kBoundUnbound;
    if (std::strcmp(typeName, "float") == 0)
        return kBoundFloat;
    if (std::strcmp(typeName, "bool") == 0)
        return kBoundBool;
    if (std::strcmp(typeName, "UInt8") == 0 && (node.metaFlags & kBoolByteMetaFlag) != 0)
        return kBoundBool;
    if (std::strcmp(typeName, "int") == 0)
        return kBoundInt;
    return kBoundUnbound;
}

// Several script components share one native class, so the class ID alone cannot pick the right
// one. The script's instance ID does, and the first component that uses this script wins.
ScriptBehaviour* FindScriptComponent(GameObject& gameObject, int32_t scriptInstanceID)
{
    auto* script = dynamic_cast<ScriptAsset*>(ResolvePPtr(scriptInstanceID));
    if (script == nullptr)
        return nullptr;
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentAtIndex(i);
        if (component == nullptr || !component->IsDerivedFrom(ScriptBehaviour::s_ClassTypeRecord))
            continue;
        auto* behaviour = static_cast<ScriptBehaviour*>(component);
        if (behaviour->GetScriptInstanceID() == scriptInstanceID)
            return behaviour;
    }
    return nullptr;
}
}

// Null and empty text both give 0, which is how a binding to the root object, having an empty
// path, is recognised later. Other text gets its CRC-32, which must stay equal to the hashes that
// BuildPropertyTable assembles piece by piece.
uint32_t AnimationNameHash(const char* text)
{
    if (text == nullptr || *text == '\0')
        return 0;
    return CRC32End(CRC32Update(CRC32Begin(), text, std::strlen(text)));
}

AnimationBindingCache* AnimationBindingCache::Get()
{
    return s_Cache;
}

// A second call keeps the existing cache, together with its tables and registrations.
void AnimationBindingCache::Create()
{
    if (s_Cache == nullptr)
        s_Cache = FENRA_NEW(AnimationBindingCache, kMemAnimation)();
}

void AnimationBindingCache::Destroy()
{
    FENRA_DELETE(s_Cache, kMemAnimation);
    s_Cache = nullptr;
}

// The hash is computed once here because BindGenericBinding compares it for each game object
// binding.
AnimationBindingCache::AnimationBindingCache() : m_ActiveFlagHash(AnimationNameHash("m_IsActive")) {}

AnimationBindingCache::~AnimationBindingCache()
{
    // Slots of types that were never bound are still null. A table and its entries share one
    // allocation, so a single free releases both.
    for (PropertyTable* table : m_ClassTables)
        if (table != nullptr)
            FENRA_FREE(kMemAnimation, table);
    ClearScriptTables();
}

// Drops the tables keyed by managed class pointer. They are built again on the next bind, whereas
// the tables of native types stay.
void AnimationBindingCache::ClearScriptTables()
{
    for (PropertyTable* table : m_ScriptTables)
        FENRA_FREE(kMemAnimation, table);
    m_ScriptTables.clear();
}

// One custom type may be registered for several classes, adding an entry each time, but it has a
// single binding slot, so the latest binding serves all of them. Passing a null binding removes
// the type for every class.
void AnimationBindingCache::RegisterIAnimationBinding(const ClassTypeRecord& classRecord, int customType,
                                                      IAnimationBinding* binding)
{
    if (customType < 0 || customType > kLastCustomBindingType)
        return;
    if (binding == nullptr)
    {
        m_CustomBindings.erase(std::remove_if(m_CustomBindings.begin(), m_CustomBindings.end(),
                                              [&](const CustomBindingEntry& entry) {
                                                  return entry.customType == customType;
                                              }),
                               m_CustomBindings.end());
        m_CustomBindingTable[customType] = nullptr;
        return;
    }
    m_CustomBindings.push_back({&classRecord, customType});
    m_CustomBindingTable[customType] = binding;
}

// Resolves nothing on a game object; it only fills the binding. Without a custom binding that
// accepts the attribute, customType stays 0 and the name hash is kept for the property tables.
void AnimationBindingCache::CreateGenericBinding(const char* path, const ClassTypeRecord* classRecord,
                                                 int32_t scriptInstanceID, const char* attribute, bool isPPtrCurve,
                                                 AnimationGenericBinding& out) const
{
    out = AnimationGenericBinding{};
    out.pathHash = AnimationNameHash(path);
    out.attributeHash = AnimationNameHash(attribute);
    out.classID = classRecord != nullptr ? classRecord->persistentTypeID : 0;
    out.isPPtrCurve = isPPtrCurve ? 1 : 0;
    out.scriptInstanceID = scriptInstanceID;
    // The enum flag is worked out only for value curves on script classes. Each step tolerates
    // null, so a missing script, class or field leaves it false.
    if (!isPPtrCurve && classRecord != nullptr && classRecord->IsDerivedFrom(ScriptBehaviour::s_ClassTypeRecord))
    {
        auto* script = dynamic_cast<ScriptAsset*>(ResolvePPtr(scriptInstanceID));
        ScriptingClassPtr klass = script != nullptr ? script->GetScriptClass() : nullptr;
        ScriptingFieldPtr field = klass != nullptr ? ScriptingClassGetFieldFromName(klass, attribute) : nullptr;
        ScriptingClassPtr fieldClass = field != nullptr ? ScriptingClassFromType(ScriptingFieldGetType(field)) : nullptr;
        out.isEnum = fieldClass != nullptr && ScriptingClassIsValueType(fieldClass) && ScriptingClassIsEnum(fieldClass);
    }
    if (classRecord == nullptr)
        return;
    // The animator serves its muscle and parameter names itself, by their index among the fixed names.
    if (classRecord == &Animator::s_ClassTypeRecord)
        if (const int32_t muscle = kinetra::clip::FindMuscleBindingIndex(out.attributeHash); muscle >= 0)
        {
            out.attributeHash = uint32_t(muscle);
            out.customType = uint8_t(kBoundAnimatorValue);
            return;
        }
    const core::string attributeText(attribute != nullptr ? attribute : "");
    // Entries are asked in the order of registration and the first to accept wins, so that order
    // matters when two bindings cover the same class and attribute.
    for (const CustomBindingEntry& entry : m_CustomBindings)
    {
        IAnimationBinding* binding = m_CustomBindingTable[entry.customType];
        if (binding == nullptr || !classRecord->IsDerivedFrom(*entry.classRecord))
            continue;
        GenericBinding generated;
        generated.attribute = out.attributeHash;
        generated.isObjectReferenceCurve = out.isPPtrCurve;
        // The binding works on a copy and may replace the attribute hash with its own number. The
        // copy is taken over only on success, so a refusal cannot alter the hash offered to the
        // next entry.
        if (binding->GenerateBinding(attributeText, isPPtrCurve, generated))
        {
            out.attributeHash = generated.attribute;
            out.customType = uint8_t(entry.customType);
            return;
        }
    }
}

Object* AnimationBindingCache::FindTarget(const AnimationGenericBinding& binding, GameObject& gameObject) const
{
    if (binding.classID == ScriptBehaviour::s_ClassTypeRecord.persistentTypeID)
        return FindScriptComponent(gameObject, binding.scriptInstanceID);
    const ClassTypeRecord* classRecord = GetClassTypeRegistry().FindByClassID(binding.classID);
    return classRecord != nullptr ? gameObject.QueryComponentByType(*classRecord) : nullptr;
}

// A filter before BindGenericBinding: it lets through custom bindings and script fields, and
// reports plain native properties as unbound.
const ClassTypeRecord* AnimationBindingCache::BindScriptOrCustomBinding(const AnimationGenericBinding& binding,
                                                                        Transform& transform, BoundProperty& out)
{
    if (binding.customType == 0 && binding.classID != ScriptBehaviour::s_ClassTypeRecord.persistentTypeID)
    {
        out = BoundProperty{};
        return nullptr;
    }
    return BindGenericBinding(binding, transform, out);
}

// Tries the custom type first, then the game object's active flag, the animator, script fields and
// finally native component fields. The returned type is that of the animated value, null when
// nothing was bound.
const ClassTypeRecord* AnimationBindingCache::BindGenericBinding(const AnimationGenericBinding& binding,
                                                                 Transform& transform, BoundProperty& out)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject == nullptr)
    {
        out = BoundProperty{};
        return nullptr;
    }
    if (binding.customType != 0)
    {
        Object* target = FindTarget(binding, *gameObject);
        IAnimationBinding* custom =
            binding.customType <= kLastCustomBindingType ? m_CustomBindingTable[binding.customType] : nullptr;
        if (target == nullptr || custom == nullptr)
            return nullptr;
        BoundCurve curve{target, -1};
        GenericBinding generic;
        generic.attribute = binding.attributeHash;
        generic.isObjectReferenceCurve = binding.isPPtrCurve;
        const ClassTypeRecord* type = custom->BindValue(*target, generic, curve);
        // The custom type number is stored as the kind. The value functions have no case of their
        // own for such a number and reach the custom binding through their default branch.
        if (type != nullptr)
            out = BoundProperty{nullptr, binding.customType, custom, target, curve.customBindingIndex};
        return type;
    }
    if (binding.classID == GameObject::s_ClassTypeRecord.persistentTypeID)
    {
        // The active flag is the sole game object property handled here, and only below the root:
        // a path hash of 0 means an empty path, so the root's own flag stays unbound.
        if (binding.attributeHash != m_ActiveFlagHash || binding.pathHash == 0)
        {
            out = BoundProperty{};
            return nullptr;
        }
        out = BoundProperty{nullptr, kBoundGameObjectActive, nullptr, gameObject, -1};
        return &PlainType::Bool;
    }
    const ClassTypeRecord* animatorClass = GetClassTypeRegistry().FindByName("Animator");
    if (animatorClass != nullptr && binding.classID == animatorClass->persistentTypeID)
        return &PlainType::Float;
    if (binding.classID == ScriptBehaviour::s_ClassTypeRecord.persistentTypeID)
    {
        ScriptBehaviour* behaviour = FindScriptComponent(*gameObject, binding.scriptInstanceID);
        ScriptingObjectPtr instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
        // A script component without a managed instance has no memory to point into.
        if (instance == nullptr)
        {
            out = BoundProperty{};
            return nullptr;
        }
        // The table follows the instance's actual class. The list is searched linearly, and a
        // table is added only when none matches, so each class has one.
        ScriptingClassPtr klass = ScriptingObjectGetClass(instance);
        PropertyTable* table = nullptr;
        for (PropertyTable* candidate : m_ScriptTables)
            if (candidate->managedClass == klass)
                table = candidate;
        if (table == nullptr && (table = BuildPropertyTable(*behaviour, klass, ScriptBehaviour::s_ClassTypeRecord)) != nullptr)
            m_ScriptTables.push_back(table);
        return table != nullptr ? Lookup(*table, binding, instance, *behaviour, out) : nullptr;
    }
    const ClassTypeRecord* classRecord = GetClassTypeRegistry().FindByClassID(binding.classID);
    Component* component = classRecord != nullptr ? gameObject->QueryComponentByType(*classRecord) : nullptr;
    if (component == nullptr)
    {
        out = BoundProperty{};
        return nullptr;
    }
    // The table is chosen by the component's own runtime type, not by the class in the binding. A
    // binding made for a base class therefore uses the layout of the derived component that was
    // found.
    const uint32_t index = component->GetRuntimeTypeIndex();
    // Grows the array when the registry knows more classes than before. New slots are null, which
    // marks a table as not yet built.
    if (m_ClassTables.size() < GetClassTypeRegistry().GetIndexedClassCount())
        m_ClassTables.resize_fill(GetClassTypeRegistry().GetIndexedClassCount(), nullptr);
    if (index >= m_ClassTables.size())
        return nullptr;
    if (m_ClassTables[index] == nullptr)
        m_ClassTables[index] = BuildPropertyTable(*component, nullptr, *component->GetClassTypeRecord());
    return m_ClassTables[index] != nullptr ? Lookup(*m_ClassTables[index], binding, component, *component, out) : nullptr;
}

// Walks the object's type tree and records hash, offset and kind of each animatable field, sorted
// by hash. A class with no such field still gets a table with a count of 0, so its tree is not
// generated again at the next bind.
AnimationBindingCache::PropertyTable* AnimationBindingCache::BuildPropertyTable(Object& object,
                                                                                ScriptingClassPtr managedClass,
                                                                                const ClassTypeRecord& classRecord)
{
    TypeTree tree(kMemTempAlloc);
    GenerateTypeTree(object, tree);
    const dynamic_array<TypeTreeNode>& nodes = tree.GetNodes();
    dynamic_array<PropertyEntry> entries(kMemTempAlloc);
    dynamic_array<uint32_t> states(kMemTempAlloc);
    // Holds the unfinished CRC of the current path at each depth. Parents come before their
    // children in the tree, so the slot at depth - 1 belongs to the enclosing field.
    states.resize_fill(256, 0);
    // The dotted path of each depth, for managed fields the tree gives no offset for.
    dynamic_array<core::string> paths(kMemTempAlloc);
    paths.resize_fill(256, core::string());
    const bool managed = managedClass != nullptr;
    // Starts at 1 to skip the root node, whose name is not part of attribute paths.
    for (uint32_t i = 1; i < nodes.size(); ++i)
    {
        const TypeTreeCursor cursor(&tree, i);
        const TypeTreeNode& node = nodes[i];
        const char* name = cursor.Name();
        // Extends the parent's CRC instead of hashing the whole path again. For a field "x" inside
        // "a", depth 1 leaves the state after "a"; depth 2 feeds "." and "x" into it, giving the
        // same hash as "a.x" in one go.
        uint32_t state = node.depth <= 1 ? CRC32Begin() : CRC32Update(states[node.depth - 1], ".", 1);
        state = CRC32Update(state, name, std::strlen(name));
        states[node.depth] = state;
        paths[node.depth] = node.depth <= 1 ? core::string(name) : paths[node.depth - 1] + "." + name;
        int32_t offset = cursor.ByteOffset();
        // The resolved offset gets the managed bit so that it looks like one from the tree: 0x18
        // becomes 0x80000018 and is cut back to 0x18 below. A failed lookup stays -1.
        if (managed && offset == -1)
        {
            const int32_t resolved = ResolveManagedField(paths[node.depth].c_str(), managedClass, nullptr);
            offset = resolved >= 0 ? int32_t(uint32_t(resolved) | kManagedOffsetBit) : -1;
        }
        // The -1 test has to come first, since -1 also has the managed bit set. The second test
        // keeps one address space per table: managed offsets are added to the instance and native
        // ones to the component, so mixing them would address the wrong memory.
        if (offset == -1 || ((uint32_t(offset) & kManagedOffsetBit) != 0) != managed)
            continue;
        const uint32_t fieldOffset = uint32_t(offset) & ~kManagedOffsetBit;
        int32_t kind = NodeKind(node, cursor.TypeName());
        // Only top-level fields can be refined, because the field is looked up by its bare name in
        // the class itself.
        if (managed && node.depth == 1)
        {
            ScriptingFieldPtr field = ScriptingClassGetFieldFromName(managedClass, name);
            ScriptingClassPtr fieldClass = field != nullptr ? ScriptingClassFromType(ScriptingFieldGetType(field)) : nullptr;
            if (kind == kBoundInt && fieldClass != nullptr && ScriptingClassIsEnum(fieldClass))
                kind = kBoundEnum;
            // A field of a reference type becomes an object reference entry if its class maps to a
            // native type more specific than Object or ScriptBehaviour. That type is kept in the
            // entry, and Lookup returns it as the value type.
            if (kind == kBoundUnbound && fieldClass != nullptr && !ScriptingClassIsValueType(fieldClass))
            {
                const ClassTypeRecord* native = GetNativeTypeOfManagedClass(fieldClass);
                if (native != nullptr && native != &Object::s_ClassTypeRecord &&
                    native != &ScriptBehaviour::s_ClassTypeRecord)
                {
                    entries.push_back({~state, int32_t(ScriptingFieldGetOffset(field)), kBoundScriptObjectReference, native});
                    continue;
                }
            }
        }
        // Skipped nodes have already stored their CRC and path above, so the children of a struct
        // can still be hashed and entered.
        if (kind == kBoundUnbound)
            continue;
        // The inversion finishes the CRC for this entry only; the stored state stays open for
        // child fields.
        entries.push_back({~state, int32_t(fieldOffset), kind, nullptr});
    }
    // Lookup does a binary search, so the entries must be in ascending hash order.
    std::sort(entries.begin(), entries.end(),
              [](const PropertyEntry& a, const PropertyEntry& b) { return a.hash < b.hash; });
    // Header and entries share one block, with the entries directly behind the header. Freeing the
    // table frees them too, and they must not be released separately.
    const size_t bytes = sizeof(PropertyTable) + entries.size() * sizeof(PropertyEntry);
    auto* table = static_cast<PropertyTable*>(FENRA_MALLOC_ALIGNED(kMemAnimation, bytes, 16));
    table->managedClass = managedClass;
    table->classRecord = &classRecord;
    table->count = entries.size();
    table->entries = reinterpret_cast<PropertyEntry*>(table + 1);
    if (!entries.empty())
        std::memcpy(table->entries, entries.data(), entries.size() * sizeof(PropertyEntry));
    return table;
}

// The base must be the object whose layout the table describes: the managed instance for a script
// table, the component for a native one. The resulting address is raw, so it must not be used once
// that object is gone.
const ClassTypeRecord* AnimationBindingCache::Lookup(const PropertyTable& table, const AnimationGenericBinding& binding,
                                                     void* base, Object& target, BoundProperty& out) const
{
    const PropertyEntry* begin = table.entries;
    const PropertyEntry* end = table.entries + table.count;
    const PropertyEntry* found = std::lower_bound(begin, end, binding.attributeHash,
        [](const PropertyEntry& entry, uint32_t hash) { return entry.hash < hash; });
    if (found == end || found->hash != binding.attributeHash)
    {
        out = BoundProperty{};
        return nullptr;
    }
    out = BoundProperty{static_cast<uint8_t*>(base) + found->offset, found->kind, nullptr, &target, -1};
    // The kind of curve has to suit the field. A value curve on an object reference, or a
    // reference curve on a float, falls through to the end, where the output filled above is reset
    // to unbound.
    if (binding.isPPtrCurve == 0)
    {
        if (found->kind == kBoundInt || found->kind == kBoundEnum)
            return &PlainType::Int;
        if (found->kind == kBoundBool)
            return &PlainType::Bool;
        if (found->kind == kBoundFloat)
            return &PlainType::Float;
    }
    else if (found->kind == kBoundScriptObjectReference)
    {
        return found->extra;
    }
    out = BoundProperty{};
    return nullptr;
}

// Value access -------------------------------------------------------------------

float GetBoundFloatValue(const BoundProperty& bound)
{
    switch (bound.bindKind)
    {
    case kBoundFloat:
        return *static_cast<const float*>(bound.targetAddress);
    case kBoundBool:
        return *static_cast<const uint8_t*>(bound.targetAddress) != 0 ? 1.0f : 0.0f;
    case kBoundGameObjectActive:
        return static_cast<GameObject*>(bound.targetObject)->IsActive() ? 1.0f : 0.0f;
    case kBoundInt:
    case kBoundEnum:
        return float(*static_cast<const int32_t*>(bound.targetAddress));
    default:
        return bound.customBinding != nullptr ? bound.customBinding->GetFloatValue(CurveOf(bound)) : 0.0f;
    }
}

// Returns true only when a field written directly now holds a different value. The active flag and
// custom bindings go through setters that are not compared, so they return false even if something
// changed.
bool SetBoundFloatValue(const BoundProperty& bound, float value)
{
    switch (bound.bindKind)
    {
    case kBoundUnbound:
        return false;
    case kBoundBool:
    {
        auto* field = static_cast<uint8_t*>(bound.targetAddress);
        const uint8_t stored = IsOutsideThreshold(value) ? 1 : 0;
        const bool changed = *field != stored;
        *field = stored;
        return changed;
    }
    case kBoundFloat:
    {
        auto* field = static_cast<float*>(bound.targetAddress);
        const bool changed = *field != value;
        *field = value;
        return changed;
    }
    case kBoundInt:
    case kBoundEnum:
    {
        auto* field = static_cast<int32_t*>(bound.targetAddress);
        // Rounds to the nearest integer with halves going up: 2.5 gives 3, and -2.5 gives -2. A
        // plain cast would cut 1.9 down to 1.
        const int32_t stored = int32_t(std::floor(value + 0.5f));
        const bool changed = *field != stored;
        *field = stored;
        return changed;
    }
    case kBoundGameObjectActive:
        static_cast<GameObject*>(bound.targetObject)->SetActive(IsOutsideThreshold(value));
        return false;
    default:
        if (bound.customBinding != nullptr)
            bound.customBinding->SetFloatValue(CurveOf(bound), value);
        return false;
    }
}

// Returns the instance ID of the referenced object, or 0 when there is no native object behind the
// reference or no custom binding to ask.
int32_t GetBoundPPtrValue(const BoundProperty& bound)
{
    if (bound.bindKind == kBoundScriptObjectReference)
    {
        ScriptingObjectPtr reference = *static_cast<ScriptingObjectPtr*>(bound.targetAddress);
        Object* native = ScriptingObjectGetNative<Object>(reference);
        return native != nullptr ? native->GetInstanceID() : 0;
    }
    return bound.customBinding != nullptr ? bound.customBinding->GetObjectReferenceValue(CurveOf(bound)) : 0;
}

bool SetBoundPPtrValue(const BoundProperty& bound, int32_t instanceID)
{
    if (bound.bindKind == kBoundScriptObjectReference)
    {
        auto* field = static_cast<ScriptingObjectPtr*>(bound.targetAddress);
        // The field holds a managed wrapper, not an ID, so the object is resolved and wrapped
        // first. Change is then judged by comparing the two references.
        ScriptingObjectPtr wrapper = GetOrCreateScriptingObject(ResolvePPtr(instanceID));
        const bool changed = *field != wrapper;
        *field = wrapper;
        return changed;
    }
    if (bound.customBinding != nullptr)
        bound.customBinding->SetObjectReferenceValue(CurveOf(bound), instanceID);
    return false;
}

// The direct writes above run no setter on the target, so this call is what gives the object a
// chance to react to its changed fields.
void NotifyAnimatedObject(Object& object)
{
    object.AwakeAfterLoad(AwakeFromLoadMode(16));
}

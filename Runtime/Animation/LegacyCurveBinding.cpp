// The legacy component's binding and blending: every distinct (path, class,
// script, attribute) of its states' clips is bound once to a target (a
// transform channel, a game object's active flag, a material property of a
// renderer, a serialized field or a custom binding), each state gets one
// curve slot per binding, and sampling mixes the playing states' curves by
// layer and weight, adds the additive states and writes the results.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/BindingBucketMarks.h"
#include "Runtime/Animation/AnimationBindingCache.h"
#include "Runtime/Animation/ManagedFieldBinding.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Shaders/Materials/Material.h"
#include <xxhash.h>

namespace
{
constexpr float kDegreesToRadians = 0.017453292f;
// Passed to CombineInterestMasks when m_AnimatePhysics is set; without it the transform writes
// below get a mask of 0.
constexpr uint32_t kPhysicsInterest = 0x40;

// Tells which of a clip's curve lists a curve came from; the values follow the order in which
// ForEachClipCurve walks the lists.
enum CurveList
{
    kRotationList,
    kEulerList,
    kPositionList,
    kScaleList,
    kFloatList,
};

// One distinct binding of the clips.
struct BindingKey
{
    // Borrowed, like attribute below: the key holds no copy, so the strings must outlive the
    // BindingTable that stores it.
    const char* path;
    const ClassTypeRecord* classRecord;
    const char* attribute;
    int32_t script;
    // The full HashKey result. Buckets keep it with the two low bits cleared, so this copy is what
    // Rebuild uses to place the key again.
    uint32_t hash;
};

constexpr uint32_t kKeyHashSeed = 0x8F37154Bu;
// Bucket counts must stay powers of two, because the probes wrap with size - 1 as a bit mask. 2048
// buckets allow 2 * 2048 / 3 = 1365 keys before the first rebuild.
constexpr uint32_t kFirstBucketCount = 2048;

// XXH32 of the path and of the attribute with the Transform class id between; never below 2.
uint32_t HashKey(const char* path, const char* attribute)
{
    // The class id is the same constant for every key, so keys that differ only in class or script
    // share a hash and a probe path; SameKey tells them apart.
    uint32_t hash = XXH32(path, std::strlen(path), kKeyHashSeed) ^ uint32_t(Transform::s_ClassTypeRecord.persistentTypeID) ^
                    XXH32(attribute, std::strlen(attribute), kKeyHashSeed);
    return hash < 2 ? 2 : hash;
}

// Strings are compared by content because equal paths from two clips sit at different addresses.
// Class records are compared by address.
bool SameKey(const BindingKey& a, const BindingKey& b)
{
    return a.classRecord == b.classRecord && a.script == b.script && std::strcmp(a.path, b.path) == 0 &&
           std::strcmp(a.attribute, b.attribute) == 0;
}

// Open addressing: probes step 1, 2, 3 ... buckets on from the start bucket;
// bindings are numbered densely in first-seen order.
class BindingTable
{
public:
    BindingTable() { Rebuild(kFirstBucketCount); }

    // Returns the index of an equal key if there is one, so a binding shared by several clips gets
    // one number. That number is the key's position in m_Keys, and RebindCurves uses it for
    // m_BoundCurves and the states' curve slots as well.
    int Insert(const BindingKey& key)
    {
        const int found = Find(key);
        if (found >= 0)
            return found;
        // The rebuild has to come before the push: Rebuild places every key already in m_Keys, so
        // a key pushed first would be placed twice. With 1365 keys in 2048 buckets, 1365 * 3 is
        // not below 2048, so the table doubles to 4096 and has room for 2730 - 1365 = 1365 more.
        if (m_InsertsLeft == 0)
            Rebuild(m_Keys.size() * 3 < m_Buckets.size() ? uint32_t(m_Buckets.size()) : uint32_t(m_Buckets.size()) * 2);
        const int index = int(m_Keys.size());
        m_Keys.push_back(key);
        Place(key.hash, index);
        --m_InsertsLeft;
        return index;
    }
    // Follows the same probe path as Place; the two must change together. A hash of 77 is stored
    // as 76, starts at bucket 77 >> 3 = 9 and goes on to 10, 12 and 15.
    int Find(const BindingKey& key) const
    {
        const uint32_t stored = key.hash & ~3u;
        const uint32_t mask = uint32_t(m_Buckets.size()) - 1;
        uint32_t at = (key.hash >> 3) & mask;
        // An empty bucket ends the search, since Place would have used it for this key. The step
        // limit ends the loop even if no empty bucket turns up.
        for (uint32_t step = 1; m_Buckets[at].hash != kEmptyBindingBucket && step <= m_Buckets.size(); ++step)
        {
            const Bucket& bucket = m_Buckets[at];
            // The stored hash is a cheap first test; different keys can share it, so the full
            // comparison decides.
            if (bucket.hash == stored && SameKey(m_Keys[size_t(bucket.index)], key))
                return bucket.index;
            at = (at + step) & mask;
        }
        return -1;
    }
    const dynamic_array<BindingKey>& Keys() const { return m_Keys; }

private:
    struct Bucket
    {
        uint32_t hash;
        int32_t index;
    };
    // Does not look for an equal key, so callers must know the key is not in the table yet. The
    // loop has no step limit and ends only because the insert budget keeps some buckets free.
    void Place(uint32_t hash, int index)
    {
        const uint32_t mask = uint32_t(m_Buckets.size()) - 1;
        uint32_t at = (hash >> 3) & mask;
        for (uint32_t step = 1; m_Buckets[at].hash != kEmptyBindingBucket && m_Buckets[at].hash != kDeletedBindingBucket; ++step)
            at = (at + step) & mask;
        m_Buckets[at] = Bucket{hash & ~3u, index};
    }
    // Drops the buckets and places every key again from m_Keys. Positions in m_Keys do not change,
    // so indices handed out earlier stay valid.
    void Rebuild(uint32_t size)
    {
        m_Buckets.clear();
        m_Buckets.resize_fill(size, Bucket{kEmptyBindingBucket, -1});
        for (size_t i = 0; i < m_Keys.size(); ++i)
            Place(m_Keys[i].hash, int(i));
        // Caps the load at two thirds of the buckets, counting the keys already held.
        m_InsertsLeft = 2 * size / 3 - m_Keys.size();
    }

    dynamic_array<BindingKey> m_Keys{kMemTempAlloc};
    dynamic_array<Bucket> m_Buckets{kMemHashMap};
    size_t m_InsertsLeft = 0;
};

// Calls function(list, path, classRecord, attribute, script, curve) for every curve of the clip in binding order.
template<typename Function>
void ForEachClipCurve(AnimationClip& clip, Function function)
{
    // The walk order fixes the numbering of new bindings. Each curve is passed as an untyped
    // pointer into the clip: a quaternion curve here, vector curves in the next three lists, a
    // float curve in the last. The kind bound to the attribute later decides which type it is cast
    // back to.
    for (QuaternionCurve& curve : clip.GetRotationCurves())
        function(kRotationList, curve.path.c_str(), &Transform::s_ClassTypeRecord, "m_LocalRotation", 0,
                 static_cast<void*>(&curve.curve), IsValidForBinding(curve.curve));
    // Euler curves carry their own attribute name, so a path with both quaternion and Euler curves
    // gets two separate bindings.
    for (Vector3Curve& curve : clip.GetEulerCurves())
        function(kEulerList, curve.path.c_str(), &Transform::s_ClassTypeRecord, "m_LocalEuler", 0,
                 static_cast<void*>(&curve.curve), IsValidForBinding(curve.curve));
    for (Vector3Curve& curve : clip.GetPositionCurves())
        function(kPositionList, curve.path.c_str(), &Transform::s_ClassTypeRecord, "m_LocalPosition", 0,
                 static_cast<void*>(&curve.curve), IsValidForBinding(curve.curve));
    for (Vector3Curve& curve : clip.GetScaleCurves())
        function(kScaleList, curve.path.c_str(), &Transform::s_ClassTypeRecord, "m_LocalScale", 0,
                 static_cast<void*>(&curve.curve), IsValidForBinding(curve.curve));
    for (FloatCurve& curve : clip.GetFloatCurves())
        function(kFloatList, curve.path.c_str(), curve.classID, curve.attribute.c_str(), curve.script.GetInstanceID(),
                 static_cast<void*>(&curve.curve), IsValidForBinding(curve.curve));
}

// The length test keeps an empty text from reading before its start.
bool EndsWith(const char* text, char last)
{
    const size_t length = std::strlen(text);
    return length > 0 && text[length - 1] == last;
}

// The material kinds: kind | (property id << 5) | (component << 29).
bool BindMaterialAttribute(const char* attribute, uint32_t& kind, void*& targetPointer)
{
    // Splits an attribute of the form "[index].property.selector", where the index and the
    // selector are optional. "[1]._Color.g" gives material 1, property _Color and component 1;
    // "_Color.g" gives the same on material 0. The outputs may be partly written on failure, so
    // the caller uses them only after true.
    long materialIndex = 0;
    const char* name = attribute;
    if (*attribute == '[')
    {
        materialIndex = std::strtol(attribute + 1, nullptr, 10);
        const char* dot = std::strchr(attribute, '.');
        if (dot == nullptr)
            return false;
        // Skips the dot after the index, so the next search finds the one before the selector.
        name = dot + 1;
    }
    const char* dot = std::strchr(name, '.');
    const core::string propertyName = dot != nullptr ? core::string(name, size_t(dot - name)) : core::string(name);
    const uint32_t id = uint32_t(FastPropertyName::GetID(propertyName.c_str()));
    // The pointer field carries the material index as a number, not an address. WriteMaterial
    // turns it back with the reverse cast.
    targetPointer = reinterpret_cast<void*>(static_cast<intptr_t>(materialIndex));
    if (dot == nullptr)
    {
        kind = kBindMaterialFloat | (id << 5);
        return true;
    }
    const char selector = dot[1];
    uint32_t component = 0;
    uint32_t baseKind = kBindMaterialVector;
    switch (selector)
    {
    case 'x': component = 0; break;
    case 'y': case 'g': component = 1; break;
    case 'z': case 'b': component = 2; break;
    case 'w': case 'a': component = 3; break;
    // 'r' is accepted only as the whole selector, so a longer word that starts with r is refused.
    // The other letters are judged by the first character alone.
    case 'r':
        if (dot[2] != '\0')
            return false;
        component = 0;
        break;
    // Scale takes components 0 and 1, offset 2 and 3; the last character of the attribute picks x
    // or, for anything else, y.
    case 's':
        baseKind = kBindMaterialScaleOffset;
        component = EndsWith(attribute, 'x') ? 0 : 1;
        break;
    case 'o':
        baseKind = kBindMaterialScaleOffset;
        component = EndsWith(attribute, 'x') ? 2 : 3;
        break;
    default:
        return false;
    }
    // The property id has the 24 bits between the kind and the component. Id 10 with component 2
    // gives 0x140 | 0x40000000 on top of the base kind.
    kind = baseKind | (id << 5) | (component << 29);
    return true;
}

// A true result is what allows targetObject to be cast to Transform. The range test needs the four
// transform kinds to lie together in the enum, with position first and Euler last.
bool IsTransformKind(uint32_t kind)
{
    return kind >= kBindLocalPosition && kind <= kBindLocalEuler;
}

// Builds one half-angle quaternion per axis. The product applies z first, then x, then y, so
// reordering it changes the rotation. (0, 90, 0) gives (0, 0.7071, 0, 0.7071).
Quaternionf EulerDegreesToQuaternion(const Vector3f& degrees)
{
    const Vector3f r = degrees * kDegreesToRadians;
    const Quaternionf qx(std::sin(r.x * 0.5f), 0.0f, 0.0f, std::cos(r.x * 0.5f));
    const Quaternionf qy(0.0f, std::sin(r.y * 0.5f), 0.0f, std::cos(r.y * 0.5f));
    const Quaternionf qz(0.0f, 0.0f, std::sin(r.z * 0.5f), std::cos(r.z * 0.5f));
    return qy * qx * qz;
}

// Weighted rotations can nearly cancel out; dividing by such a small length would give unusable
// values, so identity is returned instead.
Quaternionf NormalizeOrIdentity(const Quaternionf& q)
{
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length < 0.00001f)
        return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    return Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
}

float QuaternionDot(const Quaternionf& a, const Quaternionf& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// Nothing but the kind tells which curve type the pointer has, so it must come from the same
// binding as the curve. Euler curves are interpolated as angles and converted afterwards.
Quaternionf RotationOf(uint32_t kind, void* curve, float time)
{
    if (kind == kBindLocalRotation)
        return static_cast<AnimationCurveQuat*>(curve)->EvaluateWithoutCache(time);
    return EulerDegreesToQuaternion(static_cast<AnimationCurveVec3*>(curve)->EvaluateWithoutCache(time));
}

// The reference pose of the additive pass: only the change since the first key is added. The curve
// must have at least one key.
Quaternionf FirstKeyRotation(uint32_t kind, void* curve)
{
    if (kind == kBindLocalRotation)
        return static_cast<AnimationCurveQuat*>(curve)->GetKey(0).value;
    return EulerDegreesToQuaternion(static_cast<AnimationCurveVec3*>(curve)->GetKey(0).value);
}

void WriteMaterial(const LegacyBoundCurve& bound, float value)
{
    auto* renderer = static_cast<Renderer*>(bound.targetObject);
    const int index = int(reinterpret_cast<intptr_t>(bound.targetPointer));
    // Tested on each write, because the index comes from the attribute text and was not compared
    // with the renderer's material count when it was bound.
    if (index >= renderer->GetMaterialCount())
        return;
    Material* material = renderer->GetMaterialInstance(index, 0);
    if (material == nullptr)
        return;
    // Undoes the packing of BindMaterialAttribute; the mask removes the component bits. 0x40000140
    // >> 5 is 0x200000A, which leaves id 10, and the top three bits give component 2.
    const int id = int((bound.kind >> 5) & 0xFFFFFFu);
    const int component = int(bound.kind >> 29);
    switch (bound.kind & 0x1F)
    {
    case kBindMaterialFloat:
        material->SetFloat(id, value);
        break;
    case kBindMaterialVector:
        material->SetColorComponent(id, component, value);
        break;
    // WriteFloat sends only the three material kinds here, so what remains is the scale and offset
    // kind.
    default:
        material->SetTextureScaleOffsetComponent(id, component, value);
        break;
    }
}

void WriteFloat(const LegacyBoundCurve& bound, float value)
{
    // Only the low five bits are compared, because material kinds carry the property id and
    // component above them. A material kind with a custom binding skips WriteMaterial and is
    // written through the bound property below.
    switch (bound.kind & 0x1F)
    {
    case kBindMaterialFloat:
    case kBindMaterialVector:
    case kBindMaterialScaleOffset:
        if (bound.customBinding == nullptr)
        {
            WriteMaterial(bound, value);
            return;
        }
        break;
    default:
        break;
    }
    BoundProperty property{bound.targetPointer, int32_t(bound.kind), bound.customBinding, bound.targetObject,
                           bound.customBindingIndex};
    // The discrete kind matters only to BlendBinding, which picks one sample instead of mixing;
    // the write itself is that of an integer.
    if (bound.kind == kBindDiscreteInt)
        property.bindKind = kBoundInt;
    SetBoundFloatValue(property, value);
}

// The per-binding weights of the states: within a layer by weight, higher
// layers (earlier in the sorted list) first, lower layers the rest; then
// normalised. False when no state contributes.
template<typename Contributes>
bool ComputeLayerWeights(AnimationState* const* states, size_t count, float* weights, Contributes contributes)
{
    // Stack space covers the active list. BlendAllStates can pass more states than that, and then
    // a heap array takes over.
    int groups[Animation::kMaxActiveStates];
    dynamic_array<int> manyGroups(kMemTempAlloc);
    int* group = groups;
    if (count > size_t(Animation::kMaxActiveStates))
    {
        manyGroups.resize_fill(count, -1);
        group = manyGroups.data();
    }
    dynamic_array<float> sums(kMemTempAlloc);
    for (size_t i = 0; i < count; ++i)
    {
        // -1 marks a state that takes no part; its weight stays 0, and that is how BlendBinding
        // knows to skip it.
        group[i] = -1;
        weights[i] = 0.0f;
        if (!contributes(i))
            continue;
        weights[i] = states[i]->GetWeight();
        if (sums.empty() || (i > 0 && states[i - 1]->GetLayer() != states[i]->GetLayer()))
            sums.push_back(0.0f);
        group[i] = int(sums.size()) - 1;
        sums.back() += weights[i];
    }
    // No state contributed; the weights have all been set to 0 by now.
    if (sums.empty())
        return false;
    // Each group takes its share of what the groups before it left. Sums of 0.75 and 1.0 give
    // factors 1 and 0.25, so the second group gets a quarter. A first sum of 2 is scaled by 0.5
    // and leaves nothing for the rest.
    float remaining = 1.0f;
    for (float& sum : sums)
    {
        const float factor = remaining / std::max(sum, 1.0f);
        remaining = std::max(remaining - sum * remaining, 0.0f);
        sum = factor;
    }
    // Makes the weights add up to 1. A single state at weight 0.3 therefore ends at 1 and writes
    // its full value. If the total is at or below the minimum, all weights become 0 rather than
    // being divided by a tiny number.
    float total = 0.0f;
    for (size_t i = 0; i < count; ++i)
    {
        if (group[i] >= 0)
            weights[i] *= sums[size_t(group[i])];
        total += weights[i];
    }
    for (size_t i = 0; i < count; ++i)
        weights[i] = total > kMinimumSampleWeight ? weights[i] / total : 0.0f;
    return true;
}

// Writes of these kinds are followed by NotifyAnimatedObject on their target; the other kinds get
// no such call from the blending code.
bool NotifiesOnWrite(uint32_t kind)
{
    return kind == kBindFloat || kind == kBindBool || kind == kBindInt || kind == kBindDiscreteInt;
}

float EvaluateFloatCurve(void* curve, float time)
{
    const auto* floatCurve = static_cast<AnimationCurve*>(curve);
    return floatCurve->EvaluateWithoutCache(time);
}
}

// Binding ---------------------------------------------------------------------------

void Animation::ValidateBoundCurves()
{
    // Looks each target up by its instance id and compares addresses, so a target that may be gone
    // is never dereferenced. One mismatch drops all bindings and asks for a rebind, which
    // SampleInternal carries out in the same call.
    for (const LegacyBoundCurve& bound : m_BoundCurves)
    {
        if (bound.kind == kBindUnbound)
            continue;
        if (Object::FindLiveObject(bound.targetInstanceID) != bound.targetObject)
        {
            m_BoundCurves.clear_dealloc();
            m_DirtyMask |= kDirtyRebindCurves;
            return;
        }
    }
}

// Works in passes that depend on each other: number the distinct bindings, resolve each to a
// target, fill the curve slots of the states, then let the clones share them. The table index, the
// m_BoundCurves index and the slot index are the same number throughout.
void Animation::RebindCurves()
{
    BindingTable table;
    GameObject* gameObject = GetGameObjectPtr();
    auto* root = gameObject != nullptr
                     ? static_cast<Transform*>(gameObject->QueryComponentByType(Transform::s_ClassTypeRecord))
                     : nullptr;
    m_AnimatedRoots.clear();
    if (root != nullptr)
    {
        for (AnimationState* state : m_States)
        {
            if (state->GetClip() == nullptr)
                continue;
            // The validity flag is ignored here, so an invalid curve still creates a binding; the
            // later pass leaves its slot empty.
            ForEachClipCurve(*state->GetClip(), [&](int, const char* path, const ClassTypeRecord* classRecord,
                                                    const char* attribute, int32_t script, void*, bool) {
                table.Insert({path, classRecord, attribute, script, HashKey(path, attribute)});
            });
        }
        const dynamic_array<BindingKey>& keys = table.Keys();
        m_BoundCurves.resize_fill(keys.size(), LegacyBoundCurve{});
        dynamic_array<Transform*> marked(kMemTempAlloc);
        AnimationBindingCache* cache = AnimationBindingCache::Get();
        for (size_t i = 0; i < keys.size(); ++i)
        {
            const BindingKey& key = keys[i];
            LegacyBoundCurve& bound = m_BoundCurves[i];
            bound = LegacyBoundCurve{};
            // An empty path means the component's own transform.
            Transform* target = *key.path == '\0' ? root : FindTransformByPath(*root, key.path, false);
            // A binding that cannot be resolved stays in the array as unbound, because removing it
            // would shift the indices of those after it.
            if (target == nullptr || key.classRecord == nullptr)
                continue;
            const ClassTypeRecord& classRecord = *key.classRecord;
            if (classRecord.IsDerivedFrom(Transform::s_ClassTypeRecord))
            {
                const char* attribute = key.attribute;
                uint32_t kind = kBindUnbound;
                if (std::strcmp(attribute, "m_LocalPosition") == 0)
                    kind = kBindLocalPosition;
                else if (std::strcmp(attribute, "m_LocalScale") == 0)
                    kind = kBindLocalScale;
                else if (std::strcmp(attribute, "m_LocalRotation") == 0)
                    kind = kBindLocalRotation;
                else if (std::strcmp(attribute, "m_LocalEuler") == 0)
                    kind = kBindLocalEuler;
                if (kind == kBindUnbound)
                    continue;
                bound.kind = kind;
                bound.targetObject = target;
                // A transform with several animated channels is listed only once.
                if (std::find(marked.begin(), marked.end(), target) == marked.end())
                    marked.push_back(target);
            }
            else if (&classRecord == &GameObject::s_ClassTypeRecord)
            {
                if (std::strcmp(key.attribute, "m_IsActive") != 0)
                    continue;
                bound.kind = kBindGameObjectActive;
                bound.targetObject = target->GetGameObjectPtr();
            }
            else if (&classRecord == &Material::s_ClassTypeRecord)
            {
                // Material curves name a game object, not a material; the target is the renderer
                // on that object.
                Object* renderer = target->GetGameObjectPtr()->QueryComponentByType(Renderer::s_ClassTypeRecord);
                uint32_t kind = kBindUnbound;
                void* pointer = nullptr;
                if (renderer == nullptr || !BindMaterialAttribute(key.attribute, kind, pointer))
                    continue;
                bound.kind = kind;
                bound.targetPointer = pointer;
                bound.targetObject = renderer;
            }
            else if (std::strcmp(classRecord.className, "Animator") == 0)
            {
                continue;
            }
            else if (cache != nullptr)
            {
                AnimationGenericBinding generic;
                cache->CreateGenericBinding(key.path, &classRecord, key.script, key.attribute, false, generic);
                BoundProperty property;
                if (cache->BindGenericBinding(generic, *target, property) == nullptr || property.bindKind == kBoundUnbound)
                    continue;
                // The bound property's kind is stored unchanged as the curve kind, and WriteFloat
                // casts it back, so the two enumerations must agree on these numbers.
                bound.kind = uint32_t(property.bindKind);
                bound.targetPointer = property.targetAddress;
                bound.customBinding = property.customBinding;
                bound.targetObject = property.targetObject;
                bound.customBindingIndex = property.customBindingIndex;
            }
            // ValidateBoundCurves uses this id to notice that the target is gone.
            if (bound.targetObject != nullptr)
                bound.targetInstanceID = bound.targetObject->GetInstanceID();
        }
        // The top-most animated transforms: a marked one hides its marked descendants.
        for (Transform* transform : marked)
        {
            // If a transform and its child are both marked, only the parent is kept, since
            // QueueAnimatedRoots queues the hierarchy below it.
            bool covered = false;
            for (Transform* other : marked)
                if (other != transform && transform->IsChildOf(*other))
                    covered = true;
            if (!covered)
                m_AnimatedRoots.push_back(transform);
        }
    }
    else
    {
        m_BoundCurves.clear();
    }

    const size_t count = m_BoundCurves.size();
    for (AnimationState* state : m_States)
    {
        if (state->IsClone())
            continue;
        // Runs even when there are no bindings, so each state that is not a clone gets a slot
        // array matching the new count. Clones are served last.
        state->AllocateCurves(count);
        if (state->GetClip() == nullptr || count == 0)
            continue;
        void** curves = state->GetCurves();
        ForEachClipCurve(*state->GetClip(), [&](int, const char* path, const ClassTypeRecord* classRecord,
                                                const char* attribute, int32_t script, void* curve, bool valid) {
            if (!valid)
                return;
            const int index = table.Find({path, classRecord, attribute, script, HashKey(path, attribute)});
            if (index < 0)
                return;
            const LegacyBoundCurve& bound = m_BoundCurves[size_t(index)];
            // A state that does not mix this transform keeps an empty slot and so takes no part in
            // the binding's weights. The kind is tested first because the cast holds only for
            // transform targets.
            if (IsTransformKind(bound.kind) && !state->ShouldMixTransform(*static_cast<Transform*>(bound.targetObject)))
                return;
            curves[index] = curve;
        });
    }
    // Queued copies share the curves of the state they copy.
    for (AnimationState* state : m_States)
    {
        // Needs its own loop: a clone may come before its source in m_States, and the source must
        // have its curves by then.
        if (!state->IsClone())
            continue;
        for (AnimationState* source : m_States)
            if (!source->IsClone() && source->GetName() == state->GetParentName())
                state->ShareCurvesOf(*source);
    }
    // With the count at 0, the next RebuildActiveStates sees a difference as soon as one state is
    // active and computes the masks for the new bindings.
    m_ActiveStateCount = 0;
    m_DirtyMask &= ~kDirtyRebindCurves;
}

void Animation::SortStates()
{
    // Highest layer first, as ComputeLayerWeights hands out weight in list order and compares the
    // layers of neighbours. Names break ties, in descending order.
    std::sort(m_States.begin(), m_States.end(), [](const AnimationState* a, const AnimationState* b) {
        if (a->GetLayer() != b->GetLayer())
            return a->GetLayer() > b->GetLayer();
        return a->GetName() > b->GetName();
    });
    m_DirtyMask &= ~kDirtyResortStates;
    // Bit k of an active mask means the k-th active state, so a new order calls for new masks.
    m_ActiveStateCount = 0;
}

// Sampling ------------------------------------------------------------------------------

void Animation::SampleInternal()
{
    // Validation comes first because it can request the rebind tested next. Blending needs both
    // the curve slots and the sorted order to be up to date.
    ValidateBoundCurves();
    if ((m_DirtyMask & kDirtyRebindCurves) != 0)
        RebindCurves();
    if ((m_DirtyMask & kDirtyResortStates) != 0)
        SortStates();
    if (m_BoundCurves.empty())
        return;
    // False means more states are active than the masks can hold, so the slower path over all
    // states is taken.
    if (!RebuildActiveStates())
        BlendAllStates();
    else if (m_ActiveStateCount != 0)
        BlendActiveStates();
    // Must follow the blending, because additive states add to the local values the transforms
    // hold at this point.
    BlendAdditiveStates();
    QueueAnimatedRoots();
}

bool Animation::RebuildActiveStates()
{
    int count = 0;
    bool changed = false;
    for (AnimationState* state : m_States)
    {
        if (state->GetClip() == nullptr || !state->IsEnabled() || state->GetWeight() <= kMinimumSampleWeight ||
            state->GetBlendMode() != kBlendModeBlend)
            continue;
        // One qualifying state too many for the fixed list; SampleInternal then blends from
        // m_States.
        if (count == kMaxActiveStates)
            return false;
        changed = changed || m_ActiveStates[count] != state;
        m_ActiveStates[count++] = state;
    }
    // The count is compared too, because a list that only lost its last states shows no changed
    // entry.
    if (!changed && count == m_ActiveStateCount)
        return true;
    m_ActiveStateCount = count;
    for (size_t binding = 0; binding < m_BoundCurves.size(); ++binding)
    {
        // Bit k is set when active state k has a curve for this binding: curves in states 0 and 2
        // give 5. The mask has 32 bits, so kMaxActiveStates must not exceed 32.
        uint32_t mask = 0;
        for (int k = 0; k < count; ++k)
        {
            void** curves = m_ActiveStates[k]->GetCurves();
            if (curves != nullptr && curves[binding] != nullptr)
                mask |= 1u << k;
        }
        m_BoundCurves[binding].activeMask = mask;
    }
    return true;
}

void Animation::BlendActiveStates()
{
    const uint64_t transformMask =
        m_AnimatePhysics ? GetTransformChangeDispatch().CombineInterestMasks(kPhysicsInterest) : 0;
    const size_t count = size_t(m_ActiveStateCount);
    float weights[kMaxActiveStates] = {};
    // Bindings with mask 0 are skipped, so starting at 0 makes the first one that is blended
    // compute its weights.
    uint32_t weightsMask = 0;
    Object* lastNotified = nullptr;
    for (size_t binding = 0; binding < m_BoundCurves.size(); ++binding)
    {
        const uint32_t mask = m_BoundCurves[binding].activeMask;
        if (mask == 0)
            continue;
        // Weights depend only on which active states have a curve: reuse them while the mask stays.
        if (mask != weightsMask)
        {
            ComputeLayerWeights(m_ActiveStates, count, weights, [mask](size_t i) { return (mask & (1u << i)) != 0; });
            weightsMask = mask;
        }
        BlendBinding(binding, weights, m_ActiveStates, count, transformMask, lastNotified);
    }
    // BlendBinding notifies an object only when the next one takes over, so the last one is still
    // due here.
    if (lastNotified != nullptr)
        NotifyAnimatedObject(*lastNotified);
}

void Animation::BlendAllStates()
{
    const uint64_t transformMask =
        m_AnimatePhysics ? GetTransformChangeDispatch().CombineInterestMasks(kPhysicsInterest) : 0;
    const size_t stateCount = m_States.size();
    dynamic_array<float> weights(kMemTempAlloc);
    weights.resize_fill(stateCount, 0.0f);
    Object* lastNotified = nullptr;
    for (size_t binding = 0; binding < m_BoundCurves.size(); ++binding)
    {
        // Does per binding what the active list and its masks do on the other path: the same
        // conditions, plus a curve in this slot. The weights are computed anew for each binding.
        const bool any = ComputeLayerWeights(m_States.data(), stateCount, weights.data(), [&](size_t i) {
            const AnimationState* state = m_States[i];
            return state->GetClip() != nullptr && state->IsEnabled() && state->GetWeight() > kMinimumSampleWeight &&
                   state->GetCurves() != nullptr && state->GetCurves()[binding] != nullptr &&
                   state->GetBlendMode() == kBlendModeBlend;
        });
        if (any)
            BlendBinding(binding, weights.data(), m_States.data(), stateCount, transformMask, lastNotified);
    }
    if (lastNotified != nullptr)
        NotifyAnimatedObject(*lastNotified);
}

// The weights must come from ComputeLayerWeights for this binding. A state without a curve here
// has weight 0, and the weight tests below are what keep its null slot from being used.
void Animation::BlendBinding(size_t index, const float* weights, AnimationState* const* states, size_t stateCount,
                             uint64_t transformMask, Object*& lastNotified)
{
    LegacyBoundCurve& bound = m_BoundCurves[index];
    if (bound.kind == kBindUnbound)
        return;
    bool any = false;
    if (bound.kind == kBindLocalPosition || bound.kind == kBindLocalScale)
    {
        Vector3f sum(0.0f, 0.0f, 0.0f);
        for (size_t i = 0; i < stateCount; ++i)
        {
            if (weights[i] <= kMinimumSampleWeight)
                continue;
            sum += static_cast<AnimationCurveVec3*>(states[i]->GetCurves()[index])->EvaluateWithoutCache(states[i]->GetWrappedTime()) * weights[i];
            any = true;
        }
        // With no sample the transform is not written and keeps its value.
        if (!any)
            return;
        auto* transform = static_cast<Transform*>(bound.targetObject);
        if (bound.kind == kBindLocalPosition)
            transform->SetLocalPosition(sum, transformMask);
        else
            transform->SetLocalScale(sum, transformMask);
        return;
    }
    if (bound.kind == kBindLocalRotation || bound.kind == kBindLocalEuler)
    {
        Quaternionf sum(0.0f, 0.0f, 0.0f, 0.0f);
        for (size_t i = 0; i < stateCount; ++i)
        {
            if (weights[i] <= kMinimumSampleWeight)
                continue;
            const Quaternionf q = RotationOf(bound.kind, states[i]->GetCurves()[index], states[i]->GetWrappedTime());
            // q and -q are the same rotation, so each sample is flipped to the side of the running
            // sum. Without this, (0,0,0,1) and (0,0,0,-1) at 0.5 each would cancel out; with it
            // they add up to (0,0,0,1).
            const float sign = QuaternionDot(q, sum) < 0.0f ? -1.0f : 1.0f;
            const float w = weights[i] * sign;
            sum = Quaternionf(sum.x + w * q.x, sum.y + w * q.y, sum.z + w * q.z, sum.w + w * q.w);
            any = true;
        }
        if (any)
            static_cast<Transform*>(bound.targetObject)->SetLocalRotation(NormalizeOrIdentity(sum), transformMask);
        return;
    }
    float value = 0.0f;
    float heaviest = kMinimumSampleWeight;
    for (size_t i = 0; i < stateCount; ++i)
    {
        if (weights[i] <= kMinimumSampleWeight)
            continue;
        const float sample = EvaluateFloatCurve(states[i]->GetCurves()[index], states[i]->GetWrappedTime());
        // Discrete values are not averaged: mixing 3 and 7 could give 5, which neither curve
        // holds. The heaviest state wins, and at equal weights the earlier one in the list does.
        if (bound.kind == kBindDiscreteInt)
        {
            if (weights[i] > heaviest)
            {
                heaviest = weights[i];
                value = sample;
            }
        }
        else
        {
            value += sample * weights[i];
        }
        any = true;
    }
    if (!any)
        return;
    // Consecutive bindings on one object share a single notification, sent when a different target
    // comes up, after all those writes are done.
    if (NotifiesOnWrite(bound.kind) && bound.targetObject != lastNotified)
    {
        if (lastNotified != nullptr)
            NotifyAnimatedObject(*lastNotified);
        lastNotified = bound.targetObject;
    }
    WriteFloat(bound, value);
}

void Animation::BlendAdditiveStates()
{
    dynamic_array<AnimationState*> additive(kMemTempAlloc);
    for (AnimationState* state : m_States)
        if (state->GetBlendMode() == kBlendModeAdditive && state->GetClip() != nullptr && state->IsEnabled() &&
            state->GetWeight() > kMinimumSampleWeight && state->GetCurves() != nullptr)
            additive.push_back(state);
    if (additive.empty())
        return;
    const uint64_t transformMask =
        m_AnimatePhysics ? GetTransformChangeDispatch().CombineInterestMasks(kPhysicsInterest) : 0;
    for (size_t index = 0; index < m_BoundCurves.size(); ++index)
    {
        const LegacyBoundCurve& bound = m_BoundCurves[index];
        // Additive states affect transform channels only; their other curves are passed over.
        if (!IsTransformKind(bound.kind))
            continue;
        auto* transform = static_cast<Transform*>(bound.targetObject);
        bool any = false;
        if (bound.kind == kBindLocalPosition || bound.kind == kBindLocalScale)
        {
            Vector3f value = bound.kind == kBindLocalPosition ? transform->GetLocalPosition() : transform->GetLocalScale();
            for (AnimationState* state : additive)
            {
                auto* curve = static_cast<AnimationCurveVec3*>(state->GetCurves()[index]);
                // The list was checked only for having a slot array, so each slot still needs its
                // own test.
                if (curve == nullptr)
                    continue;
                const float w = std::clamp(state->GetWeight(), 0.0f, 1.0f);
                // Adds the weighted change since the first key: from 1 to 1.5 at weight 0.5 adds
                // 0.25. Layers play no part, and the weights are clamped one by one, not
                // normalised together.
                value += (curve->EvaluateWithoutCache(state->GetWrappedTime()) - curve->GetKey(0).value) * w;
                any = true;
            }
            if (!any)
                continue;
            if (bound.kind == kBindLocalPosition)
                transform->SetLocalPosition(value, transformMask);
            else
                transform->SetLocalScale(value, transformMask);
            continue;
        }
        Quaternionf current = transform->GetLocalRotation();
        for (AnimationState* state : additive)
        {
            void* curve = state->GetCurves()[index];
            if (curve == nullptr)
                continue;
            const float w = std::clamp(state->GetWeight(), 0.0f, 1.0f);
            const Quaternionf key = FirstKeyRotation(bound.kind, curve);
            const Quaternionf now = RotationOf(bound.kind, curve, state->GetWrappedTime());
            // The turn that leads from the first key's rotation to the current one, in the frame
            // of that first key.
            Quaternionf d = Conjugate(key) * now;
            // Picks the sign nearer to identity, so the scaling below takes the short way round.
            if (d.w < 0.0f)
                d = Quaternionf(-d.x, -d.y, -d.z, -d.w);
            // Moves from identity towards d by w; the result is not of unit length and is
            // normalised below. A 90 degree turn about z at weight 0.5 gives (0, 0, 0.3536,
            // 0.8536), which normalises to 45 degrees.
            const Quaternionf scaled(w * d.x, w * d.y, w * d.z, 1.0f + w * (d.w - 1.0f));
            // Multiplied on the right, so the turn applies in the transform's rotated frame, and
            // the order of several additive states matters.
            current = current * NormalizeOrIdentity(scaled);
            any = true;
        }
        if (any)
            transform->SetLocalRotation(NormalizeOrIdentity(current), transformMask);
    }
}

void Animation::QueueAnimatedRoots()
{
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    // Queued once per sample after all writes, for the top-most animated transforms only.
    for (Transform* root : m_AnimatedRoots)
        dispatch.QueueTransformHierarchy(*root);
}

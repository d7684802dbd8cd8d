/*
 * Merges the generic bindings of several clips into one description for evaluation. A hash table
 * keeps one bucket per distinct binding and records whether its value varies; the buckets are then
 * sorted and numbered by kind, and those numbers index the per-clip maps from value to curve.
 * Bucket pointers taken for the sort stay valid only because nothing is inserted afterwards, and
 * both walks over a clip's bindings must count curves the same way. The result comes from the
 * caller's allocator, which is needed again to destroy it, while the working arrays are temporary.
 */
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/BindingBucketMarks.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "Runtime/Animation/AnimationBindingCache.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Director/NamedValueID.h"
#include "Runtime/Animation/Director/ValueArrayOperations.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Scripting/ScriptAsset.h"

namespace
{
using kinetra::memory::Allocator;

// Has to be a power of two: the table turns a hash into a bucket with a mask of size - 1, and
// growing only doubles the size.
constexpr uint32_t kStartBuckets = 64;
// An absolute difference per component, whatever the size of the values compared.
constexpr float kConstantTolerance = 0.000001f;
constexpr uint8_t kMuscleCustomType = 8;
// The entries of a muscle clip's index array that name root-motion and root curves.
constexpr int kFirstMotionBinding = 0;

enum ValueKind : int32_t
{
    kKindFloat = 1,
    kKindDiscrete = 3,
    kKindPosition = 6,
    kKindRotation = 7,
    kKindScale = 8,
    kKindNone = 10,
};

// The numeric order matters: Precedes sorts by descending state, which puts varying bindings ahead
// of constant ones. A bucket starts as new and moves on to constant or varies when the first clip
// with the binding is read.
enum BindingState : int32_t
{
    kStateNew = 0,
    kStateConstant = 2,
    kStateVaries = 3,
};

// One distinct binding of the set. The index counts within the binding's kind, and -1 keeps the
// binding out of the per-clip maps. The constants mean something only while the state is constant.
struct Bucket
{
    uint32_t hash = kEmptyBindingBucket;
    ClipGenericBinding binding;
    int32_t kind = kKindNone;
    int32_t index = -1;
    int32_t state = kStateNew;
    float constants[4] = {};
};

bool IsRotation(uint32_t attribute)
{
    return attribute == kTransformQuaternion || attribute == kTransformEuler;
}

// Folds Euler onto quaternion, so that two clips that rotate the same transform in different forms
// drive one rotation value.
uint32_t AttributeKind(uint32_t attribute)
{
    return attribute == kTransformEuler ? uint32_t(kTransformQuaternion) : attribute;
}

int32_t TransformClassID()
{
    return Transform::s_ClassTypeRecord.persistentTypeID;
}

bool IsTransformBinding(const ClipGenericBinding& binding)
{
    return binding.typeID == TransformClassID();
}

// The Animator type is looked up by name at each call; if it is not registered, no binding counts
// as a muscle.
bool IsAnimatorMuscle(const ClipGenericBinding& binding)
{
    const ClassTypeRecord* animator = GetClassTypeRegistry().FindByName("Animator");
    return animator != nullptr && binding.typeID == animator->persistentTypeID && binding.customType == kMuscleCustomType;
}

// Uses only the path and the attribute, with both rotation forms hashed alike: 131074 is 2 *
// 65537, the quaternion's own product. The two low bits are cleared and carry nothing, which is
// why the table shifts the hash right by 2 before masking.
uint32_t HashOf(const ClipGenericBinding& binding)
{
    const uint32_t attribute = IsRotation(binding.attribute) ? 131074u : binding.attribute * 65537u;
    return (binding.path ^ attribute) & ~3u;
}

ScriptingClassPtr ScriptClassOf(const PPtr<Object>& script)
{
    auto* asset = dynamic_cast<ScriptAsset*>(script.Resolve());
    return asset != nullptr ? asset->GetScriptClass() : nullptr;
}

// Different script assets still match when they resolve to the same managed class. A zero instance
// ID matches only another zero, and two scripts without a class do not match each other.
bool SameScript(const ClipGenericBinding& a, const ClipGenericBinding& b)
{
    if (a.script.GetInstanceID() == b.script.GetInstanceID())
        return true;
    if (a.script.GetInstanceID() == 0 || b.script.GetInstanceID() == 0)
        return false;
    ScriptingClassPtr ca = ScriptClassOf(a.script);
    return ca != nullptr && ca == ScriptClassOf(b.script);
}

// Whatever is equal here must also hash equally. That holds because HashOf reads just the path and
// the attribute, and treats the two rotation forms as one, as this test does. For two rotations
// the customType is left out, since an Euler binding keeps its rotation order there.
bool EqualBindings(const ClipGenericBinding& a, const ClipGenericBinding& b)
{
    const bool bothRotations = IsRotation(a.attribute) && IsRotation(b.attribute);
    return a.path == b.path && AttributeKind(a.attribute) == AttributeKind(b.attribute) && a.typeID == b.typeID &&
           (bothRotations || a.customType == b.customType) && a.isPPtrCurve == b.isPPtrCurve && SameScript(a, b);
}

// Open addressing: probes step 1, 2, 3 ... buckets on from the start bucket.
class BindingBuckets
{
public:
    BindingBuckets() { Rebuild(kStartBuckets); }

    // The reference is valid until the next insertion, which may rebuild the table and move every
    // bucket. A binding already present returns its bucket with state and constants as earlier
    // clips left them.
    Bucket& FindOrInsert(const ClipGenericBinding& binding)
    {
        if (Bucket* found = Find(binding))
            return *found;
        // The insertion budget keeps a third of the buckets empty, so that probing always finds an
        // end. A table of 64 takes 42 bindings; the next one finds 42 * 3 above 64 and doubles the
        // table to 128.
        if (m_InsertsLeft == 0)
            Rebuild(m_Live * 3 < m_Buckets.size() ? uint32_t(m_Buckets.size()) : uint32_t(m_Buckets.size()) * 2);
        const uint32_t hash = HashOf(binding);
        const uint32_t mask = uint32_t(m_Buckets.size()) - 1;
        uint32_t index = (hash >> 2) & mask;
        // Growing steps over a power-of-two table reach each bucket once within one round, so a
        // free one is found as long as any exists.
        for (uint32_t step = 1; m_Buckets[index].hash != kEmptyBindingBucket && m_Buckets[index].hash != kDeletedBindingBucket; ++step)
            index = (index + step) & mask;
        Bucket& bucket = m_Buckets[index];
        bucket = Bucket{};
        bucket.hash = hash;
        bucket.binding = binding;
        ++m_Live;
        --m_InsertsLeft;
        return bucket;
    }

    Bucket* Find(const ClipGenericBinding& binding)
    {
        const uint32_t hash = HashOf(binding);
        const uint32_t mask = uint32_t(m_Buckets.size()) - 1;
        uint32_t index = (hash >> 2) & mask;
        // Only an empty bucket ends the search. A deleted mark is stepped over, because the wanted
        // binding may lie further along the same probe path.
        for (uint32_t step = 1; m_Buckets[index].hash != kEmptyBindingBucket; ++step)
        {
            Bucket& bucket = m_Buckets[index];
            if (bucket.hash == hash && EqualBindings(bucket.binding, binding))
                return &bucket;
            index = (index + step) & mask;
            if (step > m_Buckets.size())
                break;
        }
        return nullptr;
    }

    dynamic_array<Bucket>& Buckets() { return m_Buckets; }

private:
    // Also serves the constructor, where the old array is empty. Reinsertion uses up the new
    // budget like any other insertion: after growing from 64 to 128 buckets the budget is 85, and
    // the 42 moved bindings leave 43.
    void Rebuild(uint32_t size)
    {
        dynamic_array<Bucket> old(kMemTempAlloc);
        old.swap(m_Buckets);
        m_Buckets.resize_fill(size, Bucket{});
        m_Live = 0;
        m_InsertsLeft = 2 * size / 3;
        for (const Bucket& bucket : old)
        {
            if (bucket.hash == kEmptyBindingBucket || bucket.hash == kDeletedBindingBucket)
                continue;
            // FindOrInsert only places the binding; the whole old bucket is then copied over it,
            // to keep the state and constants gathered so far.
            Bucket& placed = FindOrInsert(bucket.binding);
            placed = bucket;
        }
    }

    dynamic_array<Bucket> m_Buckets{kMemTempAlloc};
    size_t m_Live = 0;
    size_t m_InsertsLeft = 0;
};

// a before b in the set's order: varying bindings first, transforms before the rest.
bool Precedes(const Bucket* a, const Bucket* b)
{
    // State comes first so that constant bindings end up together at the tail. Only transforms can
    // be constant, so the order is varying transforms, the other bindings, then constant
    // transforms.
    if (a->state != b->state)
        return a->state > b->state;
    const ClipGenericBinding& x = a->binding;
    const ClipGenericBinding& y = b->binding;
    const bool xTransform = IsTransformBinding(x);
    const bool yTransform = IsTransformBinding(y);
    if (xTransform && yTransform)
    {
        // Groups positions, then rotations, then scales, each by path. A quaternion and an Euler
        // rotation rank the same here.
        if (AttributeKind(x.attribute) != AttributeKind(y.attribute))
            return AttributeKind(x.attribute) < AttributeKind(y.attribute);
        return x.path < y.path;
    }
    if (xTransform != yTransform)
        return xTransform;
    if (x.typeID != y.typeID)
        return x.typeID < y.typeID;
    if (x.isPPtrCurve != y.isPPtrCurve)
        return x.isPPtrCurve < y.isPPtrCurve;
    if (x.customType != y.customType)
        return x.customType < y.customType;
    if (x.path != y.path)
        return x.path < y.path;
    if (x.script.GetInstanceID() != y.script.GetInstanceID())
        return x.script.GetInstanceID() < y.script.GetInstanceID();
    return AttributeKind(x.attribute) < AttributeKind(y.attribute);
}

template<typename T>
T* AllocateArray(size_t count, size_t alignment, Allocator& allocator)
{
    // An empty array is a null pointer, which Free accepts later. The memory is raw: callers
    // construct or fill the elements themselves.
    if (count == 0)
        return nullptr;
    return static_cast<T*>(allocator.Allocate(sizeof(T) * count, alignment));
}

int16_t* AllocateMap(uint32_t count, int16_t fill, Allocator& allocator)
{
    int16_t* map = AllocateArray<int16_t>(count, 2, allocator);
    for (uint32_t i = 0; map != nullptr && i < count; ++i)
        map[i] = fill;
    return map;
}

void Free(void* block, Allocator& allocator)
{
    if (block != nullptr)
        allocator.Deallocate(block);
}

template<typename T>
T* CopyToArray(const dynamic_array<T>& source, size_t alignment, Allocator& allocator)
{
    T* copy = AllocateArray<T>(source.size(), alignment, allocator);
    for (size_t i = 0; copy != nullptr && i < source.size(); ++i)
        new (&copy[i]) T(source[i]);
    return copy;
}

// An index of -1 means the muscle clip has no curve for that entry, so one other value below the
// first human binding is enough.
bool HasRootMotionCurves(const kinetra::clip::ClipMuscleConstant& constant)
{
    for (int i = kFirstMotionBinding; i < kinetra::clip::kFirstHumanBinding; ++i)
        if (constant.m_IndexArray[i] != -1)
            return true;
    return false;
}
}

// The builder advances its curve counter by this amount for each binding. A count that differed
// from the clip's curve layout would shift every later binding of that clip to wrong curves.
int GetBindingCurveCount(const ClipGenericBinding& binding)
{
    return IsTransformBinding(binding) ? GetTransformCurveCount(binding.attribute) : 1;
}

int GetTransformCurveCount(uint32_t attribute)
{
    if (attribute == kTransformQuaternion)
        return 4;
    if (attribute == kTransformPosition || attribute == kTransformScale || attribute == kTransformEuler)
        return 3;
    return 1;
}

AnimationSet* CreateAnimationSet(uint32_t clipCount, Allocator& allocator)
{
    AnimationSet* set = allocator.Construct<AnimationSet>();
    if (set == nullptr)
        return nullptr;
    // Shared by all sets and incremented atomically, so sets built on different threads get
    // different numbers. The first set gets 1, which leaves 0 for a set that did not come from
    // here.
    static std::atomic<uint64_t> s_LastGeneration{0};
    set->generation = ++s_LastGeneration;
    set->clipCount = clipCount;
    set->clips = AllocateArray<AnimationSetClip>(clipCount, alignof(AnimationSetClip), allocator);
    for (uint32_t i = 0; set->clips != nullptr && i < clipCount; ++i)
        new (&set->clips[i]) AnimationSetClip();
    return set;
}

void DestroyAnimationSet(AnimationSet* set, Allocator& allocator)
{
    if (set == nullptr)
        return;
    // Entries of clips without a muscle clip still have null maps, which Free skips. The clip and
    // its pptrCurveMapping are borrowed and stay untouched.
    for (uint32_t i = 0; set->clips != nullptr && i < set->clipCount; ++i)
    {
        AnimationSetClip& entry = set->clips[i];
        for (int16_t* map : {entry.floatMap, entry.discreteMap, entry.discreteIsObjectReference, entry.positionMap,
                             entry.quaternionMap, entry.scaleMap, entry.eulerMap, entry.eulerOrderMap})
            Free(map, allocator);
    }
    Free(set->clips, allocator);
    kinetra::DestroyValueArrayConstant(set->valueArrayConstant, allocator);
    allocator.Deallocate(set);
}

AnimationSetBindings* CreateAnimationSetBindings(const dynamic_array<PPtr<AnimationClip>>& clips, Allocator& allocator)
{
    // Unresolved clips stay in the list as null, so that entry i of the set still belongs to clip
    // i of the caller's list.
    dynamic_array<AnimationClip*> resolved(kMemTempAlloc);
    for (const PPtr<AnimationClip>& clip : clips)
        resolved.push_back(clip.Resolve());
    return CreateAnimationSetBindings(resolved.data(), uint32_t(resolved.size()), allocator);
}

// Works in passes: collect the distinct bindings and their states, sort and number them, split
// them into typed lists, fill each clip's maps, then write the value array. The result is null if
// the set or the bindings record cannot be allocated.
AnimationSetBindings* CreateAnimationSetBindings(AnimationClip* const* clips, uint32_t count, Allocator& allocator)
{
    AnimationSet* set = CreateAnimationSet(count, allocator);
    if (set == nullptr)
        return nullptr;
    // Indices of the clips that have a muscle clip. The others keep their entry, with null maps
    // and a usedCurveCount of 0, and add no bindings.
    dynamic_array<int> remembered(kMemTempAlloc);
    for (uint32_t i = 0; i < count; ++i)
    {
        set->clips[i].clip = clips[i];
        const kinetra::clip::ClipMuscleConstant* muscle = clips[i] != nullptr ? clips[i]->GetMuscleClip() : nullptr;
        if (muscle == nullptr)
            continue;
        set->hasRootMotion = set->hasRootMotion || HasRootMotionCurves(*muscle);
        // Points into the clip's own binding constant, so it is usable only while the clip keeps
        // that data in place.
        set->clips[i].pptrCurveMapping = &clips[i]->GetBindingConstant().pptrCurveMapping;
        remembered.push_back(int(i));
    }
    set->reserved = 4;

    // Collect every binding with its state: constant transform values stay constant while every clip agrees.
    BindingBuckets table;
    for (int i : remembered)
    {
        AnimationClip& clip = *clips[i];
        const kinetra::clip::ClipMuscleConstant& muscle = *clip.GetMuscleClip();
        const kinetra::clip::Clip* curves = muscle.m_Clip.Get();
        // A clip numbers its curves through three stores in turn: streamed, dense, constant. The
        // counter m is the first curve of the current binding in that numbering, so m below s + d
        // means the curve is stored over time.
        const uint32_t s = curves != nullptr ? curves->m_StreamedClip.curveCount : 0;
        const uint32_t d = curves != nullptr ? curves->m_DenseClip.m_CurveCount : 0;
        const uint32_t k = curves != nullptr ? curves->m_ConstantClip.dataSize : 0;
        const float* constants = curves != nullptr ? curves->m_ConstantClip.data.Get() : nullptr;
        uint32_t m = 0;
        for (const ClipGenericBinding& binding : clip.GetBindingConstant().genericBindings)
        {
            Bucket& bucket = table.FindOrInsert(binding);
            const int components = GetBindingCurveCount(binding);
            if (m < s + d || !IsTransformBinding(binding))
            {
                // Varying is final: later clips skip the comparison. Bindings of other types take
                // this path even for constant curves, because only transform values are moved to
                // the constant tail.
                bucket.state = kStateVaries;
            }
            else if (bucket.state != kStateVaries)
            {
                float values[4] = {};
                for (int c = 0; c < components; ++c)
                {
                    // Turns the clip-wide curve number into a place in the constant store. With s
                    // = 5 and d = 2, a position at m = 7 reads constants 0 to 2, and the binding
                    // after it, at m = 10, starts at 3. A place past the end gives 0.
                    const uint32_t at = m - (s + d) + uint32_t(c);
                    values[c] = constants != nullptr && at < k ? constants[at] : 0.0f;
                }
                if (bucket.state == kStateNew)
                {
                    bucket.state = kStateConstant;
                    std::copy(values, values + components, bucket.constants);
                }
                else
                {
                    // Compares with the values of the first clip that had this binding, not with
                    // the previous clip, so small differences cannot add up. A clip without the
                    // binding has no say.
                    for (int c = 0; c < components; ++c)
                        if (std::fabs(bucket.constants[c] - values[c]) > kConstantTolerance)
                            bucket.state = kStateVaries;
                }
            }
            m += uint32_t(components);
        }
    }

    dynamic_array<Bucket*> sorted(kMemTempAlloc);
    // Collects pointers rather than moving buckets, because a bucket must stay at its hash
    // position for the later Find calls. From here on nothing may be inserted.
    for (Bucket& bucket : table.Buckets())
        if (bucket.hash != kEmptyBindingBucket && bucket.hash != kDeletedBindingBucket)
            sorted.push_back(&bucket);
    std::sort(sorted.begin(), sorted.end(), &Precedes);

    // Classify, then build the lists in the same order.
    uint32_t discrete = 0, objectReferences = 0;
    for (Bucket* bucket : sorted)
    {
        const ClipGenericBinding& binding = bucket->binding;
        if (IsTransformBinding(binding))
        {
            switch (binding.attribute)
            {
            case kTransformPosition: bucket->kind = kKindPosition; bucket->index = int32_t(set->positionCount++); break;
            case kTransformQuaternion:
            // Both rotation forms draw from one counter, so a clip with a quaternion and a clip
            // with Euler angles share a rotation index and differ in the map they fill.
            case kTransformEuler: bucket->kind = kKindRotation; bucket->index = int32_t(set->rotationCount++); break;
            case kTransformScale: bucket->kind = kKindScale; bucket->index = int32_t(set->scaleCount++); break;
            default: bucket->kind = kKindNone; bucket->index = -1; break;
            }
        }
        else if (binding.isIntCurve != 0)
        {
            bucket->kind = kKindDiscrete;
            bucket->index = int32_t(discrete + objectReferences);
            ++discrete;
        }
        else if (binding.isPPtrCurve != 0)
        {
            bucket->kind = kKindDiscrete;
            bucket->index = int32_t(discrete + objectReferences);
            ++objectReferences;
        }
        else if (IsAnimatorMuscle(binding))
        {
            // Muscle curves get no value of their own in the set; clips reach them through the
            // muscle clip's index array.
            bucket->kind = kKindNone;
            bucket->index = -1;
        }
        else
        {
            bucket->kind = kKindFloat;
            bucket->index = int32_t(set->floatCount++);
        }
    }
    set->discreteCount = discrete + objectReferences;

    dynamic_array<ClipGenericBinding> floats(kMemTempAlloc), discretes(kMemTempAlloc), references(kMemTempAlloc);
    dynamic_array<TransformBinding> transforms(kMemTempAlloc);
    dynamic_array<float> constantValues(kMemTempAlloc);
    uint64_t animatedTransforms = 0;
    for (Bucket* bucket : sorted)
    {
        const ClipGenericBinding& binding = bucket->binding;
        if (IsTransformBinding(binding))
        {
            transforms.push_back({binding.path, binding.attribute});
            // Varying bindings were sorted first, so the list size at the last varying transform
            // is their count. With three varying and two constant transforms it stops at 3, and
            // the constants belong to entries 3 and 4.
            if (bucket->state == kStateVaries)
                animatedTransforms = transforms.size();
            else
                constantValues.insert(constantValues.end(), bucket->constants,
                                      bucket->constants + GetTransformCurveCount(binding.attribute));
        }
        else if (binding.isPPtrCurve != 0)
            references.push_back(binding);
        else if (binding.isIntCurve != 0)
            discretes.push_back(binding);
        else if (!IsAnimatorMuscle(binding))
            floats.push_back(binding);
    }

    // Per-clip maps from each value to the clip's curve.
    for (int i : remembered)
    {
        AnimationSetClip& entry = set->clips[i];
        AnimationClip& clip = *clips[i];
        // Each map has one entry per value of its kind across the whole set, not just this clip's.
        // A kind without values gives a null map, and then no bucket carries an index into it.
        entry.positionMap = AllocateMap(set->positionCount, -1, allocator);
        entry.quaternionMap = AllocateMap(set->rotationCount, -1, allocator);
        entry.eulerMap = AllocateMap(set->rotationCount, -1, allocator);
        entry.eulerOrderMap = AllocateMap(set->rotationCount, -1, allocator);
        entry.scaleMap = AllocateMap(set->scaleCount, -1, allocator);
        entry.floatMap = AllocateMap(set->floatCount, -1, allocator);
        entry.discreteMap = AllocateMap(set->discreteCount, -1, allocator);
        entry.discreteIsObjectReference = AllocateMap(set->discreteCount, 0, allocator);
        int32_t used = 0;
        uint32_t m = 0;
        for (const ClipGenericBinding& binding : clip.GetBindingConstant().genericBindings)
        {
            Bucket* bucket = table.Find(binding);
            // Maps hold 16-bit signed entries, so curve indices are expected to stay at or below
            // 32767.
            const int16_t curve = int16_t(m);
            if (bucket != nullptr && bucket->index >= 0)
            {
                const size_t index = size_t(bucket->index);
                switch (bucket->kind)
                {
                case kKindPosition: entry.positionMap[index] = curve; break;
                case kKindScale: entry.scaleMap[index] = curve; break;
                case kKindFloat: entry.floatMap[index] = curve; break;
                case kKindRotation:
                    if (binding.attribute == kTransformEuler)
                    {
                        entry.eulerMap[index] = curve;
                        // For Euler curves the customType is the rotation order, kept beside the
                        // curve index because clips may use different orders for the same
                        // rotation.
                        entry.eulerOrderMap[index] = int16_t(binding.customType);
                    }
                    else
                    {
                        entry.quaternionMap[index] = curve;
                    }
                    break;
                case kKindDiscrete:
                    entry.discreteMap[index] = curve;
                    if (binding.isPPtrCurve != 0)
                        entry.discreteIsObjectReference[index] = 1;
                    break;
                default: break;
                }
            }
            m += uint32_t(GetBindingCurveCount(binding));
            // Only varying bindings raise the count, as constant ones have their values stored in
            // the set. A varying position at curves 0 to 2 followed by a constant scale at 3 to 5
            // gives 3.
            if (bucket != nullptr && bucket->state == kStateVaries)
                used = int32_t(m);
        }
        // Muscle and root curves are read through this array, so they must be covered as well. An
        // absent entry of -1 becomes 0 and changes nothing.
        for (int32_t index : clip.GetMuscleClip()->m_IndexArray)
            used = std::max(used, index + 1);
        entry.usedCurveCount = used;
    }

    // One value per binding: floats, discrete integers, object references, transforms.
    const uint32_t valueCount = uint32_t(floats.size() + discretes.size() + references.size() + transforms.size());
    kinetra::ValueArrayConstant* values = kinetra::CreateValueArrayConstant(kinetra::kValueTypeUnset, valueCount, allocator);
    if (values != nullptr && values->m_ValueCount == valueCount)
    {
        kinetra::ValueConstant* out = values->m_ValueArray.Get();
        uint32_t at = 0;
        for (size_t i = 0; i < floats.size(); ++i)
            out[at++] = {floats[i].attribute, kinetra::kValueTypeFloat, uint32_t(i)};
        for (size_t i = 0; i < discretes.size(); ++i)
            out[at++] = {discretes[i].attribute, kinetra::kValueTypeInt, uint32_t(i)};
        for (size_t i = 0; i < references.size(); ++i)
            out[at++] = {references[i].attribute, kinetra::kValueTypeInt, uint32_t(discretes.size() + i)};
        // Each transform kind counts separately, in list order, as the numbering of the buckets
        // did: position 0 is the first varying position, and constant positions follow the varying
        // ones.
        uint32_t positions = 0, rotations = 0, scales = 0;
        for (const TransformBinding& transform : transforms)
        {
            if (transform.attribute == kTransformPosition)
                out[at++] = {transform.path, kinetra::kValueTypePosition, positions++};
            else if (transform.attribute == kTransformScale)
                out[at++] = {transform.path, kinetra::kValueTypeScale, scales++};
            else
                out[at++] = {transform.path, kinetra::kValueTypeQuaternion, rotations++};
        }
        set->gravityWeightIndex = -1;
        const int32_t gravity = kinetra::FindValue(values, kinetra::GetNamedValueID(kinetra::kNamedValueGravityWeight));
        // FindValue gives a place in the whole array; what is kept is the value's index within its
        // own type.
        if (gravity >= 0)
            set->gravityWeightIndex = int32_t(out[gravity].m_Index);
    }
    // Attached even if its count did not match, so that DestroyAnimationSet releases it with the
    // set.
    set->valueArrayConstant = values;

    AnimationSetBindings* bindings = allocator.Construct<AnimationSetBindings>();
    if (bindings == nullptr)
    {
        // Also frees the maps and the value array built so far, since the set already owns them.
        DestroyAnimationSet(set, allocator);
        return nullptr;
    }
    // The lists live in temporary memory that ends with this call, so the result gets its own
    // copies.
    bindings->floatBindingCount = floats.size();
    bindings->floatBindings = CopyToArray(floats, alignof(ClipGenericBinding), allocator);
    bindings->discreteBindingCount = discretes.size();
    bindings->discreteBindings = CopyToArray(discretes, alignof(ClipGenericBinding), allocator);
    bindings->objectReferenceBindingCount = references.size();
    bindings->objectReferenceBindings = CopyToArray(references, alignof(ClipGenericBinding), allocator);
    bindings->animatedTransformCount = animatedTransforms;
    bindings->transformBindingCount = transforms.size();
    bindings->transformBindings = CopyToArray(transforms, 4, allocator);
    bindings->constantValueCount = constantValues.size();
    bindings->constantValues = CopyToArray(constantValues, 4, allocator);
    bindings->animationSet = set;
    return bindings;
}

// Takes the allocator that built the bindings, and frees the animation set along with the lists.
void DestroyAnimationSetBindings(AnimationSetBindings* bindings, Allocator& allocator)
{
    if (bindings == nullptr)
        return;
    for (ClipGenericBinding* list : {bindings->floatBindings, bindings->objectReferenceBindings, bindings->discreteBindings})
    {
        Free(list, allocator);
    }
    Free(bindings->transformBindings, allocator);
    Free(bindings->constantValues, allocator);
    DestroyAnimationSet(bindings->animationSet, allocator);
    allocator.Deallocate(bindings);
}

// The result borrows the entry's pointers without copying the maps, so it must not outlive the
// set.
kinetra::ClipBindings GetClipBindings(const AnimationSetClip& clip)
{
    kinetra::ClipBindings bindings;
    bindings.m_PositionMap = clip.positionMap;
    bindings.m_QuaternionMap = clip.quaternionMap;
    bindings.m_EulerMap = clip.eulerMap;
    bindings.m_EulerOrderMap = clip.eulerOrderMap;
    bindings.m_ScaleMap = clip.scaleMap;
    bindings.m_FloatMap = clip.floatMap;
    bindings.m_DiscreteMap = clip.discreteMap;
    bindings.m_DiscreteIsObjectReference = clip.discreteIsObjectReference;
    if (clip.pptrCurveMapping != nullptr && !clip.pptrCurveMapping->empty())
    {
        // The table is handed over as bytes, so its size is the entry count times the size of one
        // PPtr. Without a mapping both fields keep their defaults.
        bindings.m_ObjectReferenceTable = reinterpret_cast<const uint8_t*>(clip.pptrCurveMapping->data());
        bindings.m_ObjectReferenceTableSize = clip.pptrCurveMapping->size() * sizeof(PPtr<Object>);
    }
    return bindings;
}

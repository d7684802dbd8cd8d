// Reading and writing a Transform's local and world pose. Every operation
// walks the parent indices of the hierarchy block from the Transform's slot;
// no other Transform object is touched.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Rotations.h"
#include "Runtime/Math/Simd/Float4.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Objects/Transform/TransformPoseBatch.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace
{
Vector3f ToVector3(const Vector4f& v)
{
    return Vector3f(v.x, v.y, v.z);
}

float SignOf(float value)
{
    // signbit also counts -0.0 as negative. The result is 1 or -1 and never 0, so a flip keeps the
    // length of what it is applied to.
    return std::signbit(value) ? -1.0f : 1.0f;
}

// The rotation mirrored by the negative components of a scale.
Quaternionf FlipByScale(const Quaternionf& q, const Vector4f& scale)
{
    // Mirroring along one axis negates the other two vector parts: a scale of (-2, 1, 1) keeps x
    // and negates y and z. Three negative scales cancel out. Only the signs count, not the sizes.
    const float sx = SignOf(scale.x), sy = SignOf(scale.y), sz = SignOf(scale.z);
    return Quaternionf(q.x * sy * sz, q.y * sx * sz, q.z * sx * sy, q.w);
}

// The vector with each component negated where the scale's is negative.
Vector3f FlipByScale(const Vector3f& v, const Vector4f& scale)
{
    return Vector3f(v.x * SignOf(scale.x), v.y * SignOf(scale.y), v.z * SignOf(scale.z));
}

// Reciprocal scale; 0 for components too small to invert.
Vector3f InverseScale(const Vector4f& scale)
{
    // A scale of 0 gives 0 instead of infinity, so going from world to local space flattens that
    // axis to 0 and yields no infinities or NaN from the division.
    auto inverse = [](float s) { return std::fabs(s) < 1e-9f ? 0.0f : 1.0f / s; };
    return Vector3f(inverse(scale.x), inverse(scale.y), inverse(scale.z));
}

// R(q) x S(s).
Matrix3x3f RotationScale(const Quaternionf& rotation, const Vector4f& scale)
{
    Matrix3x3f m;
    QuaternionToMatrix(rotation, m);
    m.ScaleColumns(ToVector3(scale));
    return m;
}

Matrix3x3f Multiply(const Matrix3x3f& a, const Matrix3x3f& b)
{
    Matrix3x3f result = a;
    result *= b;
    return result;
}

// Sine and cosine of an angle as a polynomial in the angle's fraction of a turn.
float CosineOfTurn(float turns)
{
    // Whole turns are removed first, then the cosine is taken as the sine of the distance to a
    // quarter turn. 0 turns give a = 0.25 and about 1, 0.25 turns give a = 0 and exactly 0, and
    // half a turn gives a = -0.25 and about -1.
    const float a = 0.25f - std::fabs(turns - std::nearbyint(turns));
    const float a2 = a * a;
    return a * (6.283185f + a2 * (-41.34166f + a2 * (81.60182f + a2 * (-76.56862f + a2 * 39.657032f))));
}

float SineOfTurn(float turns)
{
    // The sine is the cosine a quarter turn earlier: 0.25 turns become 0, which gives about 1.
    return CosineOfTurn(turns - 0.25f);
}

// The slots from the root down to a slot.
class RootPath
{
public:
    // Parent links lead only upwards, so the first walk counts the levels and the second fills the
    // array from its end. For slot 7 under 3 under 0 the count is 3 and the array becomes 0, 3, 7.
    RootPath(const TransformHierarchy& hierarchy, int32_t slot) : m_Heap(kMemTempAlloc)
    {
        for (int32_t s = slot; s != -1; s = hierarchy.parentIndex[s])
            ++m_Count;
        int32_t* slots = m_Inline;
        // Paths of up to 64 slots stay inside the object and allocate nothing. m_Slots then points
        // into this very object, so a copy would still point at the array of the original.
        if (m_Count > kInlineCount)
        {
            m_Heap.resize_uninitialized(m_Count);
            slots = m_Heap.data();
        }
        size_t i = m_Count;
        for (int32_t s = slot; s != -1; s = hierarchy.parentIndex[s])
            slots[--i] = s;
        m_Slots = slots;
    }

    const int32_t* begin() const { return m_Slots; }
    const int32_t* end() const { return m_Slots + m_Count; }

private:
    static constexpr size_t kInlineCount = 64;
    int32_t m_Inline[kInlineCount];
    dynamic_array<int32_t> m_Heap;
    const int32_t* m_Slots = nullptr;
    size_t m_Count = 0;
};

// A point of the slot's own space in world space.
Vector3f PointToWorld(const TransformHierarchy& h, int32_t slot, Vector3f v)
{
    // Each level applies scale, then rotation, then position. Under a parent at (1, 0, 0) with
    // scale 2 and no rotation, (3, 0, 0) becomes (7, 0, 0). Slot -1 returns the point unchanged,
    // which is how a root's own position passes through.
    for (; slot != -1; slot = h.parentIndex[slot])
    {
        const TransformPose& pose = h.poses[slot];
        v = ToVector3(pose.localPosition) + RotateVectorByQuat(pose.localRotation, Scale(v, ToVector3(pose.localScale)));
    }
    return v;
}

// A world point in the space of the slot (the slot's scale, rotation and position taken out, root first).
Vector3f WorldToPoint(const TransformHierarchy& h, int32_t slot, Vector3f v)
{
    if (slot == -1)
        return v;
    // The root was applied last on the way up, so it is undone first, and within a level position,
    // rotation and scale are undone in that order. With a parent at x = 1 and scale 2, 7 goes back
    // to (7 - 1) / 2 = 3.
    for (int32_t k : RootPath(h, slot))
    {
        const TransformPose& pose = h.poses[k];
        v = Scale(RotateVectorByQuat(Conjugate(pose.localRotation), v - ToVector3(pose.localPosition)),
                  InverseScale(pose.localScale));
    }
    return v;
}

// The rotation q of the slot's space in world space; negative ancestor scales mirror it.
Quaternionf RotationToWorld(const TransformHierarchy& h, int32_t slot, Quaternionf q)
{
    for (; slot != -1; slot = h.parentIndex[slot])
    {
        const TransformPose& pose = h.poses[slot];
        // The mirror is applied to the rotation collected so far, before the level's own rotation,
        // just as PointToWorld scales before it rotates.
        q = pose.localRotation * FlipByScale(q, pose.localScale);
    }
    return q;
}

// The exact reverse of RotationToWorld, root first. Flipping twice by the same signs changes
// nothing, so the same flip also undoes it, after the level's rotation has been taken out. A
// change in one of the two needs the matching change in the other.
Quaternionf WorldToRotation(const TransformHierarchy& h, int32_t slot, Quaternionf q)
{
    if (slot == -1)
        return q;
    for (int32_t k : RootPath(h, slot))
    {
        const TransformPose& pose = h.poses[k];
        q = FlipByScale(Conjugate(pose.localRotation) * q, pose.localScale);
    }
    return q;
}

// Product of R(q) S(s) over the chain, root first.
Matrix3x3f RotationScaleToWorld(const TransformHierarchy& h, int32_t slot)
{
    // Each parent is multiplied in from the left, so the root ends up leftmost. A matrix is kept
    // because a rotated child under an uneven scale is skewed, which no rotation and scale vector
    // can hold.
    Matrix3x3f m = Matrix3x3f::identity;
    for (; slot != -1; slot = h.parentIndex[slot])
    {
        const TransformPose& pose = h.poses[slot];
        m = Multiply(RotationScale(pose.localRotation, pose.localScale), m);
    }
    return m;
}

// An exact comparison, and the w part is ignored. NaN equals nothing, so a NaN value is stored and
// marked on every call; 0 and -0 count as equal, so a change of that sign alone is not stored.
bool SameVector(const Vector4f& stored, const Vector3f& value)
{
    return stored.x == value.x && stored.y == value.y && stored.z == value.z;
}
}

// Reading ----------------------------------------------------------------------

TransformAccess Transform::GetLiveAccess() const
{
    // The hierarchy block is built on first use, so even a const getter can create one. Code that
    // reads m_Access directly must have come through here before.
    if (m_Access.hierarchy == nullptr)
        BuildTransformHierarchy(const_cast<Transform&>(*this));
    return m_Access;
}

Vector3f Transform::GetLocalPosition() const
{
    const TransformAccess a = GetLiveAccess();
    return ToVector3(a.hierarchy->poses[a.index].localPosition);
}

Quaternionf Transform::GetLocalRotation() const
{
    const TransformAccess a = GetLiveAccess();
    return a.hierarchy->poses[a.index].localRotation;
}

Vector3f Transform::GetLocalScale() const
{
    const TransformAccess a = GetLiveAccess();
    return ToVector3(a.hierarchy->poses[a.index].localScale);
}

void Transform::GetLocalTRS(Vector3f& position, Quaternionf& rotation, Vector3f& scale) const
{
    const TransformAccess a = GetLiveAccess();
    const TransformPose& pose = a.hierarchy->poses[a.index];
    position = ToVector3(pose.localPosition);
    rotation = pose.localRotation;
    scale = ToVector3(pose.localScale);
}

Vector3f Transform::GetPosition() const
{
    const TransformAccess a = GetLiveAccess();
    const TransformHierarchy& h = *a.hierarchy;
    // Starts with the slot's own local position and climbs from its parent; the transform's own
    // rotation and scale do not move its origin.
    return PointToWorld(h, h.parentIndex[a.index], ToVector3(h.poses[a.index].localPosition));
}

Quaternionf Transform::GetRotation() const
{
    const TransformAccess a = GetLiveAccess();
    const TransformHierarchy& h = *a.hierarchy;
    // The climb starts at the parent, so the transform's own negative scale does not mirror its
    // rotation; negative scales of its ancestors do.
    return RotationToWorld(h, h.parentIndex[a.index], h.poses[a.index].localRotation);
}

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    const TransformAccess a = GetLiveAccess();
    const TransformHierarchy& h = *a.hierarchy;
    Vector3f v = ToVector3(h.poses[a.index].localPosition);
    Quaternionf q = h.poses[a.index].localRotation;
    // PointToWorld and RotationToWorld in a single climb. The two steps must stay equal to theirs,
    // or the pair would differ from GetPosition and GetRotation.
    for (int32_t slot = h.parentIndex[a.index]; slot != -1; slot = h.parentIndex[slot])
    {
        const TransformPose& pose = h.poses[slot];
        v = ToVector3(pose.localPosition) + RotateVectorByQuat(pose.localRotation, Scale(v, ToVector3(pose.localScale)));
        q = pose.localRotation * FlipByScale(q, pose.localScale);
    }
    position = v;
    rotation = q;
}

Matrix3x3f Transform::GetWorldRotationAndScale() const
{
    const TransformAccess a = GetLiveAccess();
    Matrix3x3f inverseRotation;
    QuaternionToMatrix(Conjugate(GetRotation()), inverseRotation);
    // Takes the world rotation out of the full rotation and scale product; scale and skew remain.
    // For scale 3 under a parent of scale 2 with no rotations, the diagonal holds 6.
    return Multiply(inverseRotation, RotationScaleToWorld(*a.hierarchy, static_cast<int32_t>(a.index)));
}

Vector3f Transform::GetWorldScaleLossy() const
{
    const Matrix3x3f w = GetWorldRotationAndScale();
    // Keeps the diagonal and drops the skew. A child of scale 1 turned by 90 degrees about z under
    // a parent scale of (2, 1, 1) gives (1, 2, 1), as its own y axis lies along the parent's x
    // axis.
    return Vector3f(w.Get(0, 0), w.Get(1, 1), w.Get(2, 2));
}

Matrix4x4f Transform::GetObjectToWorldMatrix() const
{
    const TransformAccess a = GetLiveAccess();
    const TransformHierarchy& h = *a.hierarchy;
    Matrix4x4f m;
    m.SetIdentity();
    for (int32_t slot = static_cast<int32_t>(a.index); slot != -1; slot = h.parentIndex[slot])
    {
        const TransformPose& pose = h.poses[slot];
        Matrix4x4f level;
        level.SetTRS(ToVector3(pose.localPosition), pose.localRotation, ToVector3(pose.localScale));
        Matrix4x4f product;
        // The level goes on the left, so a point is taken through the slot's own transform first
        // and the root's last.
        MultiplyMatrices3x4(level, m, product);
        m = product;
    }
    return m;
}

Matrix4x4f Transform::GetWorldToLocalMatrix() const
{
    const TransformAccess a = GetLiveAccess();
    const TransformHierarchy& h = *a.hierarchy;
    Matrix4x4f m;
    m.SetIdentity();
    for (int32_t slot = static_cast<int32_t>(a.index); slot != -1; slot = h.parentIndex[slot])
    {
        // S(1/s) x R(conj q) x T(-p).
        const TransformPose& pose = h.poses[slot];
        // Scaling the rows, translation column included, puts the inverse scale to the left of the
        // inverse rotation and translation. An axis with scale 0 gives a row of zeros.
        const Vector3f inverseScale = InverseScale(pose.localScale);
        Matrix4x4f level;
        level.SetTranslationRotationInverse(ToVector3(pose.localPosition), pose.localRotation);
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 3; ++row)
                level.Get(row, column) *= inverseScale[row];
        Matrix4x4f product;
        // Here the level goes on the right, opposite to GetObjectToWorldMatrix: a world point
        // meets the root's inverse first and the slot's own last.
        MultiplyMatrices3x4(m, level, product);
        m = product;
    }
    return m;
}

Matrix4x4f Transform::GetObjectToWorldMatrixNoScale() const
{
    Matrix4x4f m;
    // Only the axes are free of scale. Ancestor scales still move the position, and their negative
    // signs still mirror the rotation.
    m.SetTranslationRotation(GetPosition(), GetRotation());
    return m;
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale() const
{
    Matrix4x4f m;
    m.SetTranslationRotationInverse(GetPosition(), GetRotation());
    return m;
}

Vector3f Transform::TransformPoint(const Vector3f& point) const
{
    const TransformAccess a = GetLiveAccess();
    return PointToWorld(*a.hierarchy, static_cast<int32_t>(a.index), point);
}

Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    const TransformAccess a = GetLiveAccess();
    return WorldToPoint(*a.hierarchy, static_cast<int32_t>(a.index), point);
}

Vector3f Transform::TransformDirection(const Vector3f& direction) const
{
    const TransformAccess a = GetLiveAccess();
    const TransformHierarchy& h = *a.hierarchy;
    // The length of a direction is kept: ancestor scales add only their signs, and the transform's
    // own scale is not used. Under a parent scale of (-2, 1, 1) without rotation, (1, 0, 0)
    // becomes (-1, 0, 0).
    Vector3f d = RotateVectorByQuat(h.poses[a.index].localRotation, direction);
    for (int32_t slot = h.parentIndex[a.index]; slot != -1; slot = h.parentIndex[slot])
        d = RotateVectorByQuat(h.poses[slot].localRotation, FlipByScale(d, h.poses[slot].localScale));
    return d;
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const
{
    const TransformAccess a = GetLiveAccess();
    const TransformHierarchy& h = *a.hierarchy;
    Vector3f d = direction;
    for (int32_t k : RootPath(h, static_cast<int32_t>(a.index)))
    {
        d = RotateVectorByQuat(Conjugate(h.poses[k].localRotation), d);
        // The last slot of the path is the transform itself, whose scale TransformDirection leaves
        // out, so its signs must not be undone here.
        if (k != static_cast<int32_t>(a.index))
            d = FlipByScale(d, h.poses[k].localScale);
    }
    return d;
}

// Writing ----------------------------------------------------------------------

Vector3f Transform::WorldToParentPosition(const Vector3f& position) const
{
    const TransformAccess a = GetLiveAccess();
    // A root has parent slot -1, and its world position comes back unchanged as its local one.
    return WorldToPoint(*a.hierarchy, a.hierarchy->parentIndex[a.index], position);
}

Quaternionf Transform::WorldToParentRotation(const Quaternionf& rotation) const
{
    const TransformAccess a = GetLiveAccess();
    return WorldToRotation(*a.hierarchy, a.hierarchy->parentIndex[a.index], rotation);
}

// An equal value returns at once, with no mark and nothing queued. The mask adds systems to mark
// beyond those interested in positions. With queue false the caller must queue the hierarchy
// itself once its stores are done.
void Transform::StorePosition(const Vector3f& position, uint64_t mask, bool queue)
{
    const TransformAccess a = GetLiveAccess();
    TransformHierarchy& h = *a.hierarchy;
    Vector4f& stored = h.poses[a.index].localPosition;
    if (SameVector(stored, position))
        return;
    stored = ToVector4(position);
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    dispatch.MarkSubtreeWithoutQueue(h, a.index, h.positionInterest | mask);
    if (queue)
        dispatch.QueueHierarchy(h);
}

void Transform::StoreRotation(const Quaternionf& rotation, uint64_t mask, bool queue)
{
    const TransformAccess a = GetLiveAccess();
    TransformHierarchy& h = *a.hierarchy;
    // Compared after normalising, so another length of the same rotation is no change: (0, 0, 0,
    // 2) becomes (0, 0, 0, 1) and equals a stored identity.
    const Quaternionf normalized = StoredRotation(rotation);
    Quaternionf& stored = h.poses[a.index].localRotation;
    if (stored == normalized)
        return;
    stored = normalized;
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    // A turn also moves the descendants, so systems interested in positions are marked along with
    // those interested in rotations.
    dispatch.MarkSubtreeWithoutQueue(h, a.index, h.positionInterest | h.rotationInterest | mask);
    if (queue)
        dispatch.QueueHierarchy(h);
}

void Transform::SetLocalPosition(const Vector3f& position)
{
    StorePosition(position, 0, true);
}

// Unlike the overload without a mask, this one marks but does not queue; a caller can make several
// changes and queue the hierarchy once.
void Transform::SetLocalPosition(const Vector3f& position, uint64_t additionalMask)
{
    StorePosition(position, additionalMask, false);
}

void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    StoreRotation(rotation, 0, true);
}

void Transform::SetLocalRotation(const Quaternionf& rotation, uint64_t additionalMask)
{
    StoreRotation(rotation, additionalMask, false);
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    SetLocalScale(scale, 0);
    // Queues the hierarchy even when the scale was equal and nothing was marked. m_Access can be
    // read directly, since the call above has built the block.
    GetTransformChangeDispatch().QueueHierarchy(*m_Access.hierarchy);
}

void Transform::SetLocalScale(const Vector3f& scale, uint64_t additionalMask)
{
    const TransformAccess a = GetLiveAccess();
    TransformHierarchy& h = *a.hierarchy;
    Vector4f& stored = h.poses[a.index].localScale;
    if (SameVector(stored, scale))
        return;
    stored = ToVector4(scale);
    // Must follow the store, because the type is worked out from the slot's pose. A scale can
    // change the world position, rotation and scale below it, so all three interests are marked.
    UpdateTransformType(h, a.index);
    GetTransformChangeDispatch().MarkSubtreeWithoutQueue(
        h, a.index, h.positionInterest | h.rotationInterest | h.scaleInterest | additionalMask);
}

namespace
{
// Rigs are found in the pose jobs, on any thread.
std::atomic<uint64_t> s_LastRigFound{0};
}

// Collects the listed slots and all their descendants in pre-order, each with its parent's slot,
// or -1 when the parent is outside the rig. The result fits just this layout of the hierarchy,
// whose version is kept with it.
void TransformPoseRig::Find(const TransformHierarchy& hierarchy, const dynamic_array<TransformPoseSlot>& rotations,
                            std::initializer_list<const dynamic_array<TransformPoseSlot>*> others)
{
    m_Hierarchy = &hierarchy;
    m_LayoutVersion = hierarchy.layoutVersion;
    // fetch_add returns the number before the addition, so the first rig gets 1 and 0 stays free.
    // The numbers only have to differ between threads; they order no other memory, so relaxed is
    // enough.
    m_Found = s_LastRigFound.fetch_add(1, std::memory_order_relaxed) + 1;
    m_Leaves = true;
    m_Slots.clear();
    m_Kinds.clear();
    m_Kinds.resize_fill(hierarchy.capacity, TransformRigSlotKinds{0, 0});
    m_Rotations = rotations;
    dynamic_array<bool> inRig(kMemTransform);
    inRig.resize_fill(hierarchy.capacity, false);
    const auto add = [&](const dynamic_array<TransformPoseSlot>& list) {
        for (const TransformPoseSlot& at : list)
            if (at.slot < hierarchy.capacity)
                inRig[at.slot] = true;
    };
    add(rotations);
    for (const dynamic_array<TransformPoseSlot>* list : others)
        add(*list);
    // In pre-order each parent comes before its children.
    int32_t t = 0;
    // Setting inRig on a child as it is reached carries membership down the tree in one pass. In a
    // chain 0, 1, 2 with slot 1 listed, 0 is skipped, 1 is added with -1 and 2 with parent 1. The
    // walk ends by count, not by a last link.
    for (uint32_t i = 0, count = hierarchy.subtreeSize[0]; i < count; ++i, t = hierarchy.nextIndex[t])
    {
        const int32_t parent = hierarchy.parentIndex[t];
        const bool parentInRig = parent >= 0 && inRig[parent];
        if (!parentInRig && !inRig[t])
            continue;
        inRig[t] = true;
        m_Slots.push_back({uint32_t(t), parentInRig ? parent : -1});
        // Stays true only while no slot of the rig has its parent in the rig. Since descendants
        // are pulled in, that means none of the listed slots has children.
        m_Leaves = m_Leaves && !parentInRig;
    }
    // The order matters: FindSpanInterest reads the run that FindRotationRun finds. The held bits
    // belong to the previous span and are dropped.
    FindRotationRun();
    FindSpanInterest(hierarchy);
    m_SpanHeld = 0;
}

void TransformPoseRig::FindSpanInterest(const TransformHierarchy& hierarchy)
{
    m_SpanInterestCount = hierarchy.interestCount;
    m_SpanInterestOne = false;
    if (m_RotationRun.count == 0 || m_RotationRun.firstSlot == Run::kNoSpan)
        return;
    const uint64_t* interest = hierarchy.interestedSystems + m_RotationRun.firstSlot;
    m_SpanInterest = interest[0];
    // When all slots of the span have the same interest word, one mask serves them all and
    // MarkRotationRunStored need not look at each slot's word.
    m_SpanInterestOne = std::all_of(interest, interest + m_RotationRun.count,
                                    [&](uint64_t word) { return word == m_SpanInterest; });
}

// A run needs consecutive value indices and distinct slots inside the hierarchy. Anything else
// leaves a count of 0 and no offsets, and SetLocalRotations then stores pair by pair. The count is
// limited because the stored rotations are reported as bits of one 64-bit word.
void TransformPoseRig::FindRotationRun()
{
    m_RotationRun = Run{};
    m_RotationOffsets.clear();
    const uint32_t count = uint32_t(m_Rotations.size());
    if (count == 0 || count > kMaxRunCount)
        return;
    dynamic_array<bool> met(kMemTransform);
    met.resize_fill(m_Hierarchy->capacity, false);
    uint32_t lowest = m_Rotations[0].slot;
    for (uint32_t i = 0; i < count; ++i)
    {
        const TransformPoseSlot& at = m_Rotations[i];
        // Distinct slots are needed because StoreRun compares several rotations with the poses
        // before it stores any of them; a repeated slot would be compared with an outdated value.
        if (at.value != m_Rotations[0].value + i || at.slot >= m_Hierarchy->capacity || met[at.slot])
        {
            m_RotationOffsets.clear();
            return;
        }
        met[at.slot] = true;
        lowest = std::min(lowest, at.slot);
        // Byte offsets spare the multiplication on every store; MarkRotationRunStored divides them
        // back into slots.
        m_RotationOffsets.push_back(at.slot * uint32_t(sizeof(TransformPose)));
    }
    // As the slots are distinct, the run fills a span exactly when count slots from the lowest on
    // are all met, in whatever order. Slots 5, 3, 4 form a span from 3; slots 3, 4, 6 do not, as 5
    // is missing. The bound is checked before the flags are read.
    const bool span = uint64_t(lowest) + count <= m_Hierarchy->capacity &&
                      std::all_of(met.begin() + lowest, met.begin() + lowest + count, [](bool m) { return m; });
    m_RotationRun = Run{m_Rotations[0].value, count, span ? lowest : Run::kNoSpan};
}

namespace
{
bool s_FourRotationsAtATime = true;
bool s_SpanWordsKept = true;

// Whether every flag of the range is set, eight at a time (the last eight overlapping the ones before).
bool AllSet(const bool* flags, size_t count)
{
    constexpr uint64_t kEightSet = 0x0101010101010101ull;
    if (count < 8)
        return std::all_of(flags, flags + count, [](bool flag) { return flag; });
    uint64_t all = kEightSet;
    // The strict comparison leaves the last eight flags to the load after the loop. With 20 flags
    // the loop reads from 0 and 8 and the last load from 12; with 8 flags the loop does nothing.
    for (size_t i = 0; i + 8 < count; i += 8)
    {
        uint64_t eight;
        std::memcpy(&eight, flags + i, sizeof(eight));
        all &= eight;
    }
    uint64_t last;
    std::memcpy(&last, flags + count - 8, sizeof(last));
    return (all & last) == kEightSet;
}

// The sign bit of lane k at bit k (a comparison's mask: whether lane k holds).
unsigned LaneSigns(Float4 lanes)
{
#if defined(__SSE__)
    return unsigned(_mm_movemask_ps(reinterpret_cast<__m128>(lanes)));
#else
    const Int4 bits = reinterpret_cast<Int4>(lanes);
    return unsigned(bits[0] < 0) | unsigned(bits[1] < 0) << 1 | unsigned(bits[2] < 0) << 2 | unsigned(bits[3] < 0) << 3;
#endif
}

Float4 SplatLane(Float4 lanes, int lane)
{
    return SplatFloat4(lanes[lane & 3]);
}

// Four rotations as StoredRotation makes them, each step the scalar one, in its order, for four at once; false when
// one is too short to normalise (the scalar step gives it the identity).
[[gnu::always_inline]] inline bool NormalizeFour(const float* const (&q)[4], Float4 (&normalized)[4])
{
    const Float4 v[4] = {LoadFloat4(q[0]), LoadFloat4(q[1]), LoadFloat4(q[2]), LoadFloat4(q[3])};
    // Before the transpose xx holds the four squares of the first rotation; after it, the squared
    // x of all four rotations, so each lane of the sum is one rotation's squared length.
    Float4 xx = v[0] * v[0], yy = v[1] * v[1], zz = v[2] * v[2], ww = v[3] * v[3];
    TransposeFloat4(xx, yy, zz, ww);
    const Float4 length2 = ((xx + yy) + zz) + ww;
    // The comparison is also false for NaN, so a group that contains one takes the scalar step as
    // well.
    if (!AllLanes(length2 > SplatFloat4(1e-30f)))
        return false;
    const Float4 length = SqrtFloat4(length2);
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k)
        normalized[k] = v[k] / SplatLane(length, k);
    return true;
}

// Rotations begin to count of a run stored four at a time, the last few one at a time; bit i set for each rotation i
// stored.
[[gnu::always_inline]] inline uint64_t StoreRunFourAtATime(const float* values, const uint32_t* offsets, char* poses,
                                                         size_t begin, size_t count)
{
    const auto storedAt = [&](size_t i) -> Quaternionf& {
        return reinterpret_cast<TransformPose*>(poses + offsets[i])->localRotation;
    };
    uint64_t stored = 0;
    size_t i = begin;
    for (; i + 4 <= count; i += 4)
    {
        Quaternionf* to[4];
        const float* q[4];
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k)
        {
            to[k] = &storedAt(i + k);
            q[k] = values + (i + k) * 4;
        }
        Float4 normalized[4];
        // One rotation that is too short sends its whole group of four through the scalar step;
        // the following groups are tried four at a time again.
        if (!NormalizeFour(q, normalized))
        {
#pragma GCC unroll 4
            for (int k = 0; k < 4; ++k)
                stored |= uint64_t(StoreRotationIfChanged(*to[k], q[k])) << (i + k);
            continue;
        }
        // The run's slots are distinct: the four are compared at once.
        Float4 same[4];
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k)
            same[k] = reinterpret_cast<Float4>(LoadFloat4(&to[k]->x) == normalized[k]);
        // Turns the results round, so that lane k of the four vectors holds the comparisons of x,
        // y, z and w for rotation k. Their AND is set where the whole rotation is unchanged.
        TransposeFloat4(same[0], same[1], same[2], same[3]);
        const unsigned unchanged = LaneSigns(reinterpret_cast<Float4>(
            reinterpret_cast<Int4>(same[0]) & reinterpret_cast<Int4>(same[1]) & reinterpret_cast<Int4>(same[2]) &
            reinterpret_cast<Int4>(same[3])));
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k)
            if (unchanged == 0 || !(unchanged & (1u << k)))
                std::memcpy(static_cast<void*>(to[k]), &normalized[k], sizeof(Quaternionf));
        // Unchanged bits are inverted and moved to the group's place: 0b0010 at i = 4 gives 0b1101
        // and sets bits 4, 6 and 7.
        stored |= uint64_t(~unchanged & 0xfu) << i;
    }
    // At most three rotations are left here, and their bits follow on from those of the groups.
    for (; i < count; ++i)
        stored |= uint64_t(StoreRotationIfChanged(storedAt(i), values + i * 4)) << i;
    return stored;
}

#if defined(__x86_64__)
bool HasEightWideVectors()
{
    // Asked once and remembered. The functions compiled for avx may be called only when this is
    // true; elsewhere their instructions would be illegal.
    static const bool has = __builtin_cpu_supports("avx");
    return has;
}

// TransposeFloat4 within each half of eight lanes.
__attribute__((target("avx"), always_inline)) inline void TransposeHalves(__m256& a, __m256& b, __m256& c, __m256& d)
{
    const __m256 low0 = _mm256_unpacklo_ps(a, b), high0 = _mm256_unpackhi_ps(a, b);
    const __m256 low1 = _mm256_unpacklo_ps(c, d), high1 = _mm256_unpackhi_ps(c, d);
    a = _mm256_shuffle_ps(low0, low1, 0x44);
    b = _mm256_shuffle_ps(low0, low1, 0xee);
    c = _mm256_shuffle_ps(high0, high1, 0x44);
    d = _mm256_shuffle_ps(high0, high1, 0xee);
}

// StoreRunFourAtATime eight at a time while all eight normalise, each step the scalar one, in its order, for eight at
// once; the rest four at a time.
__attribute__((target("avx"))) uint64_t StoreRunEightAtATime(const float* values, const uint32_t* offsets, char* poses,
                                                             size_t count)
{
    uint64_t stored = 0;
    size_t i = 0;
    for (; i + 8 <= count; i += 8)
    {
        // Pair k holds rotations i + 2k (low half) and i + 2k + 1 (high half).
        const float* q = values + i * 4;
        const __m256 pairs[4] = {_mm256_loadu_ps(q), _mm256_loadu_ps(q + 8), _mm256_loadu_ps(q + 16),
                                 _mm256_loadu_ps(q + 24)};
        __m256 xx = _mm256_mul_ps(pairs[0], pairs[0]), yy = _mm256_mul_ps(pairs[1], pairs[1]);
        __m256 zz = _mm256_mul_ps(pairs[2], pairs[2]), ww = _mm256_mul_ps(pairs[3], pairs[3]);
        // Now lane k of the low half belongs to rotation i + 2k and lane k of the high half to
        // rotation i + 2k + 1, the same layout as the pairs.
        TransposeHalves(xx, yy, zz, ww);
        const __m256 length2 = _mm256_add_ps(_mm256_add_ps(_mm256_add_ps(xx, yy), zz), ww);
        // Ends the eight-wide loop for good: these eight and everything after them go to
        // StoreRunFourAtATime, which can deal with a rotation that is too short. Nothing of these
        // eight has been stored yet.
        if (_mm256_movemask_ps(_mm256_cmp_ps(length2, _mm256_set1_ps(1e-30f), _CMP_GT_OQ)) != 0xff)
            break;
        const __m256 length = _mm256_sqrt_ps(length2);
        // Each permute spreads one length over its half: 0x55 picks lane 1 of both halves, the
        // lengths of rotations i + 2 and i + 3, which pair 1 holds.
        const __m256 normalized[4] = {_mm256_div_ps(pairs[0], _mm256_permute_ps(length, 0x00)),
                                      _mm256_div_ps(pairs[1], _mm256_permute_ps(length, 0x55)),
                                      _mm256_div_ps(pairs[2], _mm256_permute_ps(length, 0xaa)),
                                      _mm256_div_ps(pairs[3], _mm256_permute_ps(length, 0xff))};
        float* to[8];
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k)
            to[k] = &reinterpret_cast<TransformPose*>(poses + offsets[i + k])->localRotation.x;
        __m256 same[4];
#pragma GCC unroll 4
        // The intrinsic takes the high half first, so the odd rotation comes before the even one
        // here to match the pairs.
        for (int k = 0; k < 4; ++k)
            same[k] = _mm256_cmp_ps(_mm256_loadu2_m128(to[2 * k + 1], to[2 * k]), normalized[k], _CMP_EQ_OQ);
        TransposeHalves(same[0], same[1], same[2], same[3]);
        // Bit k (below four) for rotation i + 2k, bit 4 + k for rotation i + 2k + 1: every lane equal.
        const unsigned unchanged = unsigned(_mm256_movemask_ps(
            _mm256_and_ps(_mm256_and_ps(same[0], same[1]), _mm256_and_ps(same[2], same[3]))));
        unsigned eight = 0xffu;
        // When all eight changed, the halves are written straight from the registers; otherwise
        // they go through an array so that single rotations can be left out.
        if (unchanged == 0)
#pragma GCC unroll 4
            for (int k = 0; k < 4; ++k)
            {
                _mm_storeu_ps(to[2 * k], _mm256_castps256_ps128(normalized[k]));
                _mm_storeu_ps(to[2 * k + 1], _mm256_extractf128_ps(normalized[k], 1));
            }
        else
        {
            float rotations[32];
            for (int k = 0; k < 4; ++k)
                _mm256_storeu_ps(rotations + 8 * k, normalized[k]);
            for (int k = 0; k < 8; ++k)
                if (unchanged & (1u << ((k & 1) * 4 + k / 2)))
                    eight &= ~(1u << k);
                else
                    std::memcpy(to[k], rotations + 4 * k, sizeof(Quaternionf));
        }
        stored |= uint64_t(eight) << i;
    }
    // The four-wide function starts at i and sets bits by the rotation's place in the run, so the
    // two words share no bit and can simply be joined.
    return stored | StoreRunFourAtATime(values, offsets, poses, i, count);
}

// MarkSlots four slots a step.
__attribute__((target("avx"))) uint64_t MarkSlotsFourAtATime(uint64_t* changedSystems,
                                                             const uint64_t* interestedSystems, uint32_t first,
                                                             uint32_t count, uint64_t mask)
{
    // The words are handled as doubles because avx has 256-bit logic for floating-point lanes but
    // not for integer ones. AND and OR work on the plain bits, so no value is converted.
    const __m256d masks = _mm256_castsi256_pd(_mm256_set1_epi64x(int64_t(mask)));
    __m256d bits = _mm256_setzero_pd();
    double* changed = reinterpret_cast<double*>(changedSystems + first);
    const double* interested = reinterpret_cast<const double*>(interestedSystems + first);
    uint32_t slot = 0;
    for (; slot + 4 <= count; slot += 4)
    {
        const __m256d marked = _mm256_and_pd(masks, _mm256_loadu_pd(interested + slot));
        _mm256_storeu_pd(changed + slot, _mm256_or_pd(_mm256_loadu_pd(changed + slot), marked));
        bits = _mm256_or_pd(bits, marked);
    }
    uint64_t lanes[4];
    _mm256_storeu_pd(reinterpret_cast<double*>(lanes), bits);
    // The bits of the lanes are joined into one word: the systems with a mark on at least one
    // slot, including marks that were already set. Up to three slots left over are added one by
    // one.
    uint64_t pending = lanes[0] | lanes[1] | lanes[2] | lanes[3];
    for (; slot < count; ++slot)
        pending |= MarkSlot(changedSystems, interestedSystems, first + slot, mask);
    return pending;
}
#endif
}

void TransformPoseBatch::SetFourAtATime(bool enabled)
{
    // With this off, SetLocalRotations takes neither the run path nor groups of four and stores
    // each pair by itself.
    s_FourRotationsAtATime = enabled;
}

void TransformPoseBatch::SetSpanWordsKeptAllowed(bool allowed)
{
    s_SpanWordsKept = allowed;
}

// Takes the slot directly, which must be in the hierarchy. Unlike the setters of Transform, it
// hands its marks to m_Gathered and queues nothing.
void TransformPoseBatch::SetLocalPosition(uint32_t slot, const Vector3f& position)
{
    Vector4f& stored = m_Hierarchy.poses[slot].localPosition;
    if (SameVector(stored, position))
        return;
    stored = ToVector4(position);
    m_Gathered.Add(slot, m_Hierarchy.positionInterest);
}

void TransformPoseBatch::SetLocalRotations(const float* values, const bool* written)
{
    const TransformPoseRig::Run& run = m_Rig.m_RotationRun;
    // The run path needs every value of the run to be written; one missing flag sends the whole
    // rig through StorePairs, which checks each. A value is four floats, so a run that starts at
    // value 6 begins at float 24.
    if (s_FourRotationsAtATime && run.count != 0 && AllSet(written + run.firstValue, run.count))
        StoreRun(values + size_t(run.firstValue) * 4);
    else
        StorePairs(values, written);
}

void TransformPoseBatch::StorePairs(const float* values, const bool* written)
{
    // Marks collect in a local copy, so the pose stores cannot force the members to be read again.
    // The copy must be put back at the end, or the marks would be lost.
    Gathered gathered = m_Gathered;
    TransformPose* const poses = m_Poses;
    const uint64_t kinds = m_RotationKinds;
    const auto one = [&](const TransformPoseSlot& at) {
        if (written[at.value] && StoreRotationIfChanged(poses[at.slot].localRotation, values + size_t(at.value) * 4))
            gathered.Add(at.slot, kinds);
    };
    const TransformPoseSlot* pairs = m_Rig.m_Rotations.data();
    const size_t count = m_Rig.m_Rotations.size();
    size_t i = 0;
    if (s_FourRotationsAtATime)
        for (; i + 4 <= count; i += 4)
        {
            const TransformPoseSlot* four = pairs + i;
            Float4 normalized[4];
            // One value that is unwritten or too short sends all four through the single step,
            // which skips the former and handles the latter.
            if (!(written[four[0].value] && written[four[1].value] && written[four[2].value] &&
                  written[four[3].value]) ||
                !NormalizeFour({values + size_t(four[0].value) * 4, values + size_t(four[1].value) * 4,
                                values + size_t(four[2].value) * 4, values + size_t(four[3].value) * 4},
                               normalized))
            {
                for (int k = 0; k < 4; ++k)
                    one(four[k]);
                continue;
            }
            // A slot may repeat: each is compared after the last was stored.
            for (int k = 0; k < 4; ++k)
            {
                Quaternionf& to = poses[four[k].slot].localRotation;
                if (AllLanes(LoadFloat4(&to.x) == normalized[k]))
                    continue;
                std::memcpy(static_cast<void*>(&to), &normalized[k], sizeof(to));
                gathered.Add(four[k].slot, kinds);
            }
        }
    for (; i < count; ++i)
        one(pairs[i]);
    m_Gathered = gathered;
}

void TransformPoseBatch::StoreRun(const float* values)
{
    // Read once: the stores could alias the rig.
    const TransformPoseRig::Run run = m_Rig.m_RotationRun;
    const uint32_t* offsets = m_Rig.m_RotationOffsets.data();
    char* const poses = reinterpret_cast<char*>(m_Poses);
    // Bit i: rotation i was stored.
#if defined(__x86_64__)
    const bool eightWide = HasEightWideVectors();
    const uint64_t stored = eightWide ? StoreRunEightAtATime(values, offsets, poses, run.count)
                                      : StoreRunFourAtATime(values, offsets, poses, 0, run.count);
#else
    const uint64_t stored = StoreRunFourAtATime(values, offsets, poses, 0, run.count);
#endif
    // Marking waits until all rotations are stored, as only then is it known whether the whole run
    // changed and one pass over the span is enough.
    MarkRotationRunStored(stored);
}

void TransformPoseBatch::MarkRotationRunStored(uint64_t stored)
{
    if (stored == 0)
        return;
    const TransformPoseRig::Run run = m_Rig.m_RotationRun;
    const uint32_t* offsets = m_Rig.m_RotationOffsets.data();
    // Every rotation of a run of leaves over a span of slots changed: one pass over the span marks them.
    const uint64_t every = run.count == 64 ? ~uint64_t(0) : (uint64_t(1) << run.count) - 1;
    // The short way needs slots without descendants, a run that fills a span, and every rotation
    // stored. In a run of 3 the full word is 0b111; with 0b101 the loop below marks rotations 0
    // and 2 alone.
    if (m_Gathered.leaves && run.firstSlot != TransformPoseRig::Run::kNoSpan && stored == every)
    {
        m_Gathered.changed = true;
        if (s_SpanWordsKept && m_Rig.HasOneSpanInterest(m_Hierarchy))
        {
            m_Gathered.pending |= MarkSpanOfOneInterest(m_RotationKinds & m_Rig.m_SpanInterest);
            return;
        }
#if defined(__x86_64__)
        if (HasEightWideVectors())
            m_Gathered.pending |= MarkSlotsFourAtATime(m_Gathered.changedSystems, m_Gathered.interestedSystems,
                                                       run.firstSlot, run.count, m_RotationKinds);
        else
#endif
            m_Gathered.pending |= MarkSlots(m_Gathered.changedSystems, m_Gathered.interestedSystems, run.firstSlot,
                                            run.count, m_RotationKinds);
        return;
    }
    // Each step takes the lowest set bit and then clears it. The byte offset divided by the pose
    // size is the slot again.
    for (uint64_t left = stored; left != 0; left &= left - 1)
        m_Gathered.Add(offsets[__builtin_ctzll(left)] / uint32_t(sizeof(TransformPose)), m_RotationKinds);
}

// m_SpanHeld keeps the bits known to be set in every change word of the span. It returns the marks
// even when nothing had to be written, as the systems are pending either way.
uint64_t TransformPoseBatch::MarkSpanOfOneInterest(uint64_t marks)
{
    if (marks == 0)
        return 0;
    TransformPoseRig& rig = m_Rig;
    // Once change words have been cleared, the remembered bits may no longer be set, so a new
    // clear count empties them.
    if (rig.m_SpanHeldCount != m_Hierarchy.changeClearCount)
    {
        rig.m_SpanHeldCount = m_Hierarchy.changeClearCount;
        rig.m_SpanHeld = 0;
    }
    if ((rig.m_SpanHeld & marks) == marks)
        return marks;
    // Read the span's change words once; write them only when one lacks a bit.
    typedef uint64_t TwoMasks __attribute__((vector_size(16)));
    uint64_t* const changed = m_Gathered.changedSystems + rig.m_RotationRun.firstSlot;
    const uint32_t count = rig.m_RotationRun.count;
    // Starts with all bits set, so the AND leaves those present in every word of the span; an odd
    // last word is joined after the loop.
    TwoMasks twoHeld = {~uint64_t(0), ~uint64_t(0)};
    uint32_t slot = 0;
    for (; slot + 2 <= count; slot += 2)
    {
        TwoMasks two;
        std::memcpy(&two, changed + slot, sizeof(two));
        twoHeld &= two;
    }
    uint64_t held = twoHeld[0] & twoHeld[1];
    for (; slot < count; ++slot)
        held &= changed[slot];
    if ((held & marks) != marks)
        for (slot = 0; slot < count; ++slot)
            changed[slot] |= marks;
    // All words now have the marks, plus what they shared before. With 0b0110 shared and marks
    // 0b0011, bit 0 was lacking, the words are written and 0b0111 is remembered.
    rig.m_SpanHeld = held | marks;
    return marks;
}

void TransformPoseBatch::SetLocalScale(uint32_t slot, const Vector3f& scale)
{
    Vector4f& stored = m_Hierarchy.poses[slot].localScale;
    if (SameVector(stored, scale))
        return;
    stored = ToVector4(scale);
    UpdateTransformType(m_Hierarchy, slot);
    m_Gathered.Add(slot, m_Hierarchy.positionInterest | m_Hierarchy.rotationInterest | m_Hierarchy.scaleInterest);
}

void TransformPoseBatch::MarkRig()
{
    // Marks the rig's slots with all the gathered kinds together. The slots are in pre-order with
    // their parents, as Find left them, and queueing the hierarchy is left to the caller.
    GetTransformChangeDispatch().MarkRigWithoutQueue(m_Hierarchy, m_Rig.m_Slots.data(), m_Rig.m_Slots.size(),
                                                     m_Gathered.kinds);
}

void Transform::SetPosition(const Vector3f& position)
{
    StorePosition(WorldToParentPosition(position), 0, true);
}

void Transform::SetPositionWithoutQueue(const Vector3f& position)
{
    StorePosition(WorldToParentPosition(position), 0, false);
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    StoreRotation(WorldToParentRotation(rotation), 0, true);
}

void Transform::SetRotationWithoutQueue(const Quaternionf& rotation)
{
    StoreRotation(WorldToParentRotation(rotation), 0, false);
}

void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    // Both values are converted through the parent chain, which neither store changes. The stores
    // do not queue, so the hierarchy is queued once at the end, even if both values were equal.
    const Vector3f localPosition = WorldToParentPosition(position);
    const Quaternionf localRotation = WorldToParentRotation(rotation);
    StorePosition(localPosition, 0, false);
    StoreRotation(localRotation, 0, false);
    GetTransformChangeDispatch().QueueHierarchy(*m_Access.hierarchy);
}

void Transform::SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    // Three stores and one queueing; an equal part is skipped without marks.
    StorePosition(position, 0, false);
    StoreRotation(rotation, 0, false);
    SetLocalScale(scale, 0);
    GetTransformChangeDispatch().QueueHierarchy(*m_Access.hierarchy);
}

void Transform::RotateAroundInternal(const Vector3f& axis, float radians)
{
    const float axisLength2 = SqrMagnitude(axis);
    // The axis need not have length 1. r is the unit axis times the angle, so a negative angle
    // turns r round. An axis of almost no length gives zero, and the turn stays the identity.
    const Vector3f r = axisLength2 > 1e-30f ? axis / std::sqrt(axisLength2) * radians : Vector3f::zero;
    const float u = Magnitude(r);
    Quaternionf turn = Quaternionf::identity;
    if (u != 0.0f)
    {
        // A quaternion holds half the angle, here as a fraction of a turn: 90 degrees give 0.125,
        // with sine and cosine both near 0.7071. Dividing by u in the next step makes r the unit
        // axis again.
        const float turns = (u * 0.5f) / (2.0f * 3.14159265f);
        const Vector3f v = r * (SineOfTurn(turns) / u);
        turn = Quaternionf(v.x, v.y, v.z, CosineOfTurn(turns));
    }
    // The turn stands on the left of the world rotation, so the axis is a world axis. The result
    // is converted back to the parent's space before it is stored.
    StoreRotation(WorldToParentRotation(turn * GetRotation()), 0, true);
}

void Transform::SetWorldPose(const Vector3f& position, const Quaternionf& rotation, const Matrix3x3f& scale)
{
    // Nothing here queues the hierarchy: SetParent does so through ReportSubtreeMoved, and
    // CopyWorldPoseFrom does it itself. The rotation must be stored before the scale is worked
    // out, which reads it back from the slot.
    StorePosition(WorldToParentPosition(position), 0, false);
    StoreRotation(WorldToParentRotation(rotation), 0, false);

    // The inverse of R S over the parent's chain, slot first.
    const TransformAccess a = GetLiveAccess();
    const TransformHierarchy& h = *a.hierarchy;
    Matrix3x3f parentInverse = Matrix3x3f::identity;
    for (int32_t slot = h.parentIndex[a.index]; slot != -1; slot = h.parentIndex[slot])
    {
        const TransformPose& pose = h.poses[slot];
        Matrix3x3f level;
        QuaternionToMatrix(Conjugate(pose.localRotation), level);
        const Vector3f inverseScale = InverseScale(pose.localScale);
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row)
                level.Get(row, column) *= inverseScale[row];
        // Going up, each further parent's inverse is multiplied in on the right, which gives the
        // inverse of the whole chain.
        parentInverse = Multiply(parentInverse, level);
    }
    Matrix3x3f localInverse;
    QuaternionToMatrix(Conjugate(h.poses[a.index].localRotation), localInverse);
    Matrix3x3f worldRotation;
    QuaternionToMatrix(rotation, worldRotation);
    // Solves for the local scale by taking the new local rotation and the parent chain out of the
    // wanted world matrix. World scale 6 under parent scale 2 without rotation gives 0.5 * 6 = 3.
    // Only the diagonal is stored, so skew is lost, and a parent scale of 0 gives 0.
    const Matrix3x3f local = Multiply(Multiply(Multiply(localInverse, parentInverse), worldRotation), scale);
    SetLocalScale(Vector3f(local.Get(0, 0), local.Get(1, 1), local.Get(2, 2)), 0);
}

void Transform::CopyWorldPoseFrom(const Transform& source)
{
    Vector3f position;
    Quaternionf rotation;
    source.GetPositionAndRotation(position, rotation);
    // All values are read from the source before the first store, so a source below this transform
    // still gives the pose it had before the call.
    SetWorldPose(position, rotation, source.GetWorldRotationAndScale());
    GetTransformChangeDispatch().QueueHierarchy(*m_Access.hierarchy);
}

/*
 * Computes skeleton matrices and renderer bounds from a cached, flattened list of bones.
 * AllocateCachedSkeleton lays the cache and its arrays out in one block, which the caller fills;
 * CalculateEntryMatrices then walks the entries from parent to child. UpdateTransformInfoFromCache
 * derives a renderer's world matrix and bounds from the root's chain of parents, taking the bounds
 * from the bones where it can and from the stored local box otherwise. The 3x3 helpers serve
 * InvertRobust3x3, which has to give a usable answer for flattened and zero matrices too.
 */
#include "Runtime/Graphics/Mesh/CachedSkeleton.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "Runtime/Objects/Modules/AnimationBinding.h"
#include "Runtime/Objects/Modules/AnimatorSkinning.h"
#include "Runtime/Graphics/Mesh/BaseRenderer.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Math/Simd/Float4.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"

namespace
{
// Rounds the byte size up to a multiple of 16, so parts laid end to end stay aligned: 5 int32_t
// take 20 bytes and get 32, and a count of 0 takes none.
template<typename T>
size_t AlignedSize(size_t count)
{
    return (count * sizeof(T) + 15) & ~size_t(15);
}

Vector3f XYZ(const Vector4f& v)
{
    return Vector3f(v.x, v.y, v.z);
}

// The processor's reciprocal square-root and reciprocal estimates (about 12 bits).
float ReciprocalSqrtEstimate(float value)
{
#if defined(__SSE__)
    return _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(value)));
#else
    return 1.0f / std::sqrt(value);
#endif
}

// A coarse value on SSE; PseudoInverse refines it before use.
float ReciprocalEstimate(float value)
{
#if defined(__SSE__)
    return _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(value)));
#else
    return 1.0f / value;
#endif
}

Vector3f Column(const Matrix3x3f& m, int column)
{
    return Vector3f(m.Get(0, column), m.Get(1, column), m.Get(2, column));
}

Matrix3x3f Multiply(const Matrix3x3f& a, const Matrix3x3f& b)
{
    Matrix3x3f product = a;
    product *= b;
    return product;
}

Matrix3x3f Transposed(const Matrix3x3f& m)
{
    Matrix3x3f result = m;
    result.Transpose();
    return result;
}

// In the plane (p, q): lines p and q of m (its columns, or its rows) become
// c p + s q and c q - s p. On columns that is m G, on rows G^T m, with G the
// rotation by (c, s) in the plane.
enum MatrixLines
{
    kColumns,
    kRows,
};

void RotateLines(Matrix3x3f& m, MatrixLines lines, int p, int q, float c, float s)
{
    for (int i = 0; i < 3; ++i)
    {
        float& a = lines == kRows ? m.Get(p, i) : m.Get(i, p);
        float& b = lines == kRows ? m.Get(q, i) : m.Get(i, q);
        // The first line is overwritten before the second is computed, so its old value is kept
        // for the second formula.
        const float oldA = a;
        a = c * a + s * b;
        b = c * b - s * oldA;
    }
}

// Jacobi eigenanalysis of the symmetric matrix with approximate Givens
// rotations (half-angle cosine and sine, or the fixed rotation by pi/8);
// answers the accumulated rotation V.
Matrix3x3f JacobiEigenvectors(Matrix3x3f symmetric)
{
    constexpr float kGamma = 5.8284273f;  // 3 + 2 sqrt(2)
    constexpr float kFixedCos = 0.9238795f;
    constexpr float kFixedSin = 0.38268343f;
    constexpr int kPairs[3][2] = {{0, 1}, {1, 2}, {0, 2}};
    Matrix3x3f rotation = Matrix3x3f::identity;
    // A fixed number of sweeps with no convergence test, so the result is a close approximation
    // and the running time does not depend on the input.
    for (int sweep = 0; sweep < 5; ++sweep)
    {
        for (const auto& pair : kPairs)
        {
            const int p = pair[0];
            const int q = pair[1];
            float ch = 2.0f * (symmetric.Get(p, p) - symmetric.Get(q, q));
            float sh = symmetric.Get(p, q);
            // The strict comparison also fails when both values are 0, so the division below
            // cannot be by zero. Equal diagonals of 2 with 1 beside them give ch = 0 and sh = 1
            // and take the fixed rotation, whose full angle has c = s = 0.7071 and leaves 3 and 1
            // on the diagonal.
            if (ch * ch > kGamma * sh * sh)
            {
                const float w = 1.0f / std::sqrt(ch * ch + sh * sh);
                ch *= w;
                sh *= w;
            }
            else
            {
                ch = kFixedCos;
                sh = kFixedSin;
            }
            // Double-angle formulas: ch and sh belong to half the angle, c and s to the whole.
            const float c = ch * ch - sh * sh;
            const float s = 2.0f * sh * ch;
            // symmetric := G^T symmetric G, rotation := rotation G.
            RotateLines(symmetric, kColumns, p, q, c, s);
            // Both sides have to be rotated for the matrix to stay symmetric; the next pair reads
            // its entries from the result.
            RotateLines(symmetric, kRows, p, q, c, s);
            // The rotations gather on the column side, so the columns of the result are the
            // approximate eigenvectors.
            RotateLines(rotation, kColumns, p, q, c, s);
        }
    }
    return rotation;
}

void SwapColumns(Matrix3x3f& m, int a, int b, bool negate)
{
    for (int row = 0; row < 3; ++row)
    {
        const float value = m.Get(row, a);
        m.Get(row, a) = negate ? -m.Get(row, b) : m.Get(row, b);
        m.Get(row, b) = negate ? -value : value;
    }
}

// The pseudo-inverse through B = U diag(sigma) V^T.
Matrix3x3f PseudoInverse(const Matrix3x3f& b)
{
    // The eigenvectors of B^T B are the right singular vectors of B, so the columns of B V are
    // nearly orthogonal and their lengths are the singular values.
    Matrix3x3f v = JacobiEigenvectors(Multiply(Transposed(b), b));
    Matrix3x3f bv = Multiply(b, v);

    // Columns by decreasing length; each swap negates one side so V stays a rotation.
    auto length = [&](int column) { return SqrMagnitude(Column(bv, column)); };
    // Three compare-and-swap steps sort the columns. Both matrices get the same swap, which keeps
    // bv equal to b times v; the lambda measures bv afresh at each call.
    if (length(0) < length(1))
    {
        SwapColumns(bv, 0, 1, true);
        SwapColumns(v, 0, 1, true);
    }
    if (length(0) < length(2))
    {
        SwapColumns(bv, 0, 2, true);
        SwapColumns(v, 0, 2, true);
    }
    if (length(1) < length(2))
    {
        SwapColumns(bv, 1, 2, true);
        SwapColumns(v, 1, 2, true);
    }

    // QR of B V by Givens rotations: R := G^T R, U := U G.
    constexpr float kEpsilon = 1e-15f;
    Matrix3x3f r = bv;
    Matrix3x3f u = Matrix3x3f::identity;
    // The order matters: column 0 is cleared in both lower rows first, and the last step then
    // mixes two rows that already have zeros there.
    constexpr int kEliminations[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (const auto& step : kEliminations)
    {
        const int p = step[0];
        const int q = step[1];
        const float a = r.Get(p, p);
        const float below = r.Get(q, p);
        const float rho = std::sqrt(a * a + below * below);
        // Chosen so that the lower entry becomes 0: a = 3 and below = 4 give c = 0.6 and s = 0.8,
        // which turns the pair into 5 and 0. A column too short to divide by is left unrotated.
        const float c = rho > kEpsilon ? a / rho : 1.0f;
        const float s = rho > kEpsilon ? below / rho : 0.0f;
        RotateLines(r, kRows, p, q, c, s);
        RotateLines(u, kColumns, p, q, c, s);
    }

    Matrix3x3f scaledV = v;
    for (int i = 0; i < 3; ++i)
    {
        const float sigma = r.Get(i, i);
        float reciprocal = 0.0f;
        // A singular value near 0 gets the reciprocal 0 instead of a huge one, which makes this a
        // pseudo-inverse: diag(2, 1, 0) becomes diag(0.5, 1, 0).
        if (std::fabs(sigma) >= 1e-6f)
        {
            reciprocal = ReciprocalEstimate(sigma);
            // Newton steps that roughly square the relative error: for sigma 2 an estimate of 0.49
            // becomes 0.4998, then 0.49999998.
            reciprocal = reciprocal * (2.0f - sigma * reciprocal);
            reciprocal = reciprocal * (2.0f - sigma * reciprocal);
        }
        for (int row = 0; row < 3; ++row)
            scaledV.Get(row, i) *= reciprocal;
    }
    return Multiply(scaledV, Transposed(u));
}

// The adjugate divided by the determinant is the inverse; the caller does that division after
// checking the determinant.
Matrix3x3f Adjugate(const Matrix3x3f& m)
{
    const Vector3f c0 = Column(m, 0);
    const Vector3f c1 = Column(m, 1);
    const Vector3f c2 = Column(m, 2);
    // The rows of the adjugate are the cross products of column pairs.
    const Vector3f rows[3] = {Cross(c1, c2), Cross(c2, c0), Cross(c0, c1)};
    Matrix3x3f result;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            result.Get(row, column) = rows[row][column];
    return result;
}

Matrix3x3f Scaled(Matrix3x3f m, float factor)
{
    for (float& value : m.m_Data)
        value *= factor;
    return m;
}

Matrix3x3f Upper3x3(const Matrix4x4f& m)
{
    Matrix3x3f result;
    result.FromMatrix4x4f(m);
    return result;
}

// Transforms box extents: absolute coefficients add up the farthest reach along an axis. The row
// (0.5, -0.5, 0) with extent (2, 4, 0) gives 3, where a signed product would give -1.
Vector3f MultiplyAbs(const Matrix3x3f& m, const Vector3f& v)
{
    Vector3f result;
    for (int row = 0; row < 3; ++row)
        result[row] = std::fabs(m.Get(row, 0)) * v.x + std::fabs(m.Get(row, 1)) * v.y + std::fabs(m.Get(row, 2)) * v.z;
    return result;
}

// The bounds of the bounded bones under the entry matrices, as a centre-extent box.
AABB UniteBoneBounds(const CachedSkeleton& cache, const Matrix4x4f* entries)
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // Starting from inverted infinities lets the first box set both corners. With no boxes the
    // centre would be infinity minus infinity, a NaN, so the caller has to rule out boundedCount
    // 0.
    Vector3f minimum(kInfinity, kInfinity, kInfinity);
    Vector3f maximum(-kInfinity, -kInfinity, -kInfinity);
    for (uint32_t k = 0; k < cache.boundedCount; ++k)
    {
        const AABB box = TransformAABB(cache.boundedBox[k], entries[cache.boundedEntry[k]]);
        minimum = Min(minimum, box.m_Center - box.m_Extent);
        maximum = Max(maximum, box.m_Center + box.m_Extent);
    }
    // Corners 0 and 5 along an axis give centre 2.5 and extent 2.5.
    return AABB((maximum + minimum) * 0.5f, (maximum - minimum) * 0.5f);
}

// Fills the entry matrices of a bounds-from-bones cache; false when the
// animation module cannot write them.
bool CalculateBoundsMatrices(const CachedSkeleton& cache, Matrix4x4f* entries)
{
    if (!cache.animatorDriven)
    {
        CalculateEntryMatrices(cache, Matrix4x4f::identity, entries);
        return true;
    }
    // The animator path fills the matrices from entry 1 on, so entry 0 gets the same identity base
    // that CalculateEntryMatrices would give it.
    entries[0] = Matrix4x4f::identity;
    const IAnimation* animation = GetIAnimation();
    const AnimatorSkinMeshFunction skin = animation != nullptr ? animation->GetSkinMeshFunction() : nullptr;
    if (skin == nullptr || cache.animatorSkinning == nullptr)
        return false;
    // The description belongs to the cache but the output to the caller, so the pointer is set
    // before each run. Two calls on one cache must not overlap, as they would share this field.
    cache.animatorSkinning->output = entries + 1;
    skin(*cache.animatorSkinning);
    return true;
}
} // namespace

CachedSkeleton* AllocateCachedSkeleton(uint32_t entryCapacity, uint32_t boneCount, uint32_t boundedCapacity,
                                       bool withDescription)
{
    const size_t header = AlignedSize<CachedSkeleton>(1);
    const size_t entries = AlignedSize<int32_t>(entryCapacity);
    const size_t bones = AlignedSize<int32_t>(boneCount);
    const size_t boundedEntries = AlignedSize<int32_t>(boundedCapacity);
    const size_t boxes = AlignedSize<AABB>(boundedCapacity);
    const size_t description = withDescription ? AlignedSize<AnimatorSkinningDescription>(1) : 0;
    // The total has to match the parts taken below, with entries counted twice for the parent and
    // transform arrays. For 5 entries that is 2 x 32 bytes.
    const size_t total = header + 2 * entries + bones + boundedEntries + boxes + description;
    auto* block = static_cast<uint8_t*>(FENRA_MALLOC_ALIGNED(kMemDefault, total, 16));
    // Counts and pointers that are not set below, such as entryCount, boundedCount and hierarchy,
    // stay zero until the caller fills them in.
    std::memset(block, 0, total);
    auto* cache = reinterpret_cast<CachedSkeleton*>(block);
    uint8_t* cursor = block + header;
    // Hands out consecutive parts of the block; the sizes are multiples of 16, so each part starts
    // aligned.
    auto take = [&cursor](size_t bytes) {
        uint8_t* part = cursor;
        cursor += bytes;
        return part;
    };
    cache->entryParent = reinterpret_cast<int32_t*>(take(entries));
    cache->entryTransform = reinterpret_cast<int32_t*>(take(entries));
    cache->boneEntry = reinterpret_cast<int32_t*>(take(bones));
    cache->boundedEntry = reinterpret_cast<int32_t*>(take(boundedEntries));
    cache->boundedBox = reinterpret_cast<AABB*>(take(boxes));
    cache->animatorSkinning = withDescription ? reinterpret_cast<AnimatorSkinningDescription*>(take(description)) : nullptr;
    return cache;
}

void FreeCachedSkeleton(CachedSkeleton* cache)
{
    // The arrays lie in the same block, so this one call releases them too; they must not be freed
    // on their own.
    FENRA_FREE(kMemDefault, cache);
}

namespace
{
// The rotation columns of the pose's quaternion, each times its scale component.
void ScaledRotationColumns(const TransformPose& pose, Float4 columns[3])
{
    // The formula expects a unit quaternion. Identity rotation with scale (2, 3, 4) gives the
    // columns (2, 0, 0), (0, 3, 0) and (0, 0, 4), with a fourth component of 0.
    const Quaternionf& q = pose.localRotation;
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    columns[0] = Float4{1.0f - (yy + zz), xy + wz, xz - wy, 0.0f} * pose.localScale.x;
    columns[1] = Float4{xy - wz, 1.0f - (xx + zz), yz + wx, 0.0f} * pose.localScale.y;
    columns[2] = Float4{xz + wy, yz - wx, 1.0f - (xx + yy), 0.0f} * pose.localScale.z;
}

void StoreColumn(Matrix4x4f& matrix, int column, Float4 value)
{
    // Matrices are stored by columns, four floats to each.
    std::memcpy(matrix.GetPtr() + column * 4, &value, sizeof(value));
}

// parent x TRS(pose) for an affine parent, in one pass.
void ComposeWithPose(const Matrix4x4f& parent, const TransformPose& pose, Matrix4x4f& out)
{
    const float* p = parent.GetPtr();
    // The parent's columns are loaded before anything is stored, so out may be the parent matrix
    // itself.
    const Float4 p0 = LoadFloat4(p), p1 = LoadFloat4(p + 4), p2 = LoadFloat4(p + 8), p3 = LoadFloat4(p + 12);
    Float4 local[3];
    ScaledRotationColumns(pose, local);
    for (int column = 0; column < 3; ++column)
        StoreColumn(out, column, p0 * local[column][0] + p1 * local[column][1] + p2 * local[column][2]);
    const Vector4f& t = pose.localPosition;
    // The translation column alone takes in p3, since the local matrix has 1 in its last row only
    // there.
    StoreColumn(out, 3, p0 * t.x + p1 * t.y + p2 * t.z + p3);
}
} // namespace

Matrix4x4f GetLocalTRS(const TransformHierarchy& hierarchy, int32_t slot)
{
    const TransformPose& pose = hierarchy.poses[slot];
    Float4 columns[3];
    ScaledRotationColumns(pose, columns);
    Matrix4x4f trs;
    for (int column = 0; column < 3; ++column)
        StoreColumn(trs, column, columns[column]);
    StoreColumn(trs, 3, Float4{pose.localPosition.x, pose.localPosition.y, pose.localPosition.z, 1.0f});
    return trs;
}

void CalculateEntryMatrices(const CachedSkeleton& cache, const Matrix4x4f& base, Matrix4x4f* entries)
{
    // Entry 0 is the base, and each later entry multiplies its parent's finished matrix, so
    // parents must come before their children in the list. The array needs room for entryCount
    // matrices, and at least one.
    entries[0] = base;
    const TransformPose* poses = cache.hierarchy->poses;
    for (uint32_t e = 1; e < cache.entryCount; ++e)
        ComposeWithPose(entries[cache.entryParent[e]], poses[cache.entryTransform[e]], entries[e]);
}

// Small counts use the member array and larger ones a temporary allocation. The memory is not
// initialised, so entries must be written before they are read.
EntryMatrixScratch::EntryMatrixScratch(uint32_t count)
    : m_Matrices(count <= kStackCapacity ? m_Stack
                                         : static_cast<Matrix4x4f*>(FENRA_MALLOC_ALIGNED(
                                               kMemTempAlloc, size_t(count) * sizeof(Matrix4x4f), 16)))
{
}

EntryMatrixScratch::~EntryMatrixScratch()
{
    // Comparing with the member array tells which of the two was used.
    if (m_Matrices != m_Stack)
        FENRA_FREE(kMemTempAlloc, m_Matrices);
}

Matrix3x3f InvertRobust3x3(const Matrix3x3f& matrix)
{
    const float meanSquare =
        (SqrMagnitude(Column(matrix, 0)) + SqrMagnitude(Column(matrix, 1)) + SqrMagnitude(Column(matrix, 2))) * 0.333333f;
    // A matrix this close to zero answers the zero matrix, which is also the pseudo-inverse of
    // zero, and avoids an estimate of 1 / sqrt(0).
    if (meanSquare < 1e-30f)
        return Scaled(matrix, 0.0f);
    // The estimate is not refined: the factor applied before is applied again after.
    const float factor = ReciprocalSqrtEstimate(meanSquare) * 1.0019569f;
    const Matrix3x3f normalised = Scaled(matrix, factor);
    const float determinant = Dot(Column(normalised, 0), Cross(Column(normalised, 1), Column(normalised, 2)));
    // Scaling first makes the threshold independent of size: a uniform scale of 0.001 has the
    // determinant 1e-9, but about 1 once normalised. Flattened matrices go to the slower
    // pseudo-inverse.
    const Matrix3x3f inverse = std::fabs(determinant) > 1e-6f ? Scaled(Adjugate(normalised), 1.0f / determinant)
                                                               : PseudoInverse(normalised);
    return Scaled(inverse, factor);
}

void UpdateTransformInfoFromCache(const CachedSkeleton& cache, RendererTransformInfo& info, AABB* boundsEntry)
{
    const TransformHierarchy& hierarchy = *cache.hierarchy;
    const int32_t root = cache.rootIndex;
    const uint32_t type = CalculateGlobalTransformType(hierarchy, uint32_t(root));

    // full collects the whole chain from the root up to the parent index -1, scale included.
    // Ancestors multiply from the left, hence the separate product.
    Matrix4x4f full = GetLocalTRS(hierarchy, root);
    for (int32_t parent = hierarchy.parentIndex[root]; parent != -1; parent = hierarchy.parentIndex[parent])
    {
        Matrix4x4f product;
        MultiplyMatrices3x4(GetLocalTRS(hierarchy, parent), full, product);
        full = product;
    }

    Matrix4x4f world;
    Matrix4x4f scaleMatrix = Matrix4x4f::identity;
    uint32_t storedType;
    if (type != 0 && !cache.stripScale)
    {
        world = full;
        storedType = type;
    }
    else
    {
        // Here the world matrix carries rotation and translation alone, either because type is 0
        // or because the cache asks for the scale to be stripped. The walk repeats the chain with
        // the scale applied to positions only.
        Quaternionf rotation = hierarchy.poses[root].localRotation;
        Vector3f position = XYZ(hierarchy.poses[root].localPosition);
        for (int32_t parent = hierarchy.parentIndex[root]; parent != -1; parent = hierarchy.parentIndex[parent])
        {
            const TransformPose& pose = hierarchy.poses[parent];
            const Vector3f scale = XYZ(pose.localScale);
            // A parent at (10, 0, 0) with scale 2 and no rotation takes a child at (1, 0, 0) to
            // (12, 0, 0).
            position = XYZ(pose.localPosition) + RotateVectorByQuat(pose.localRotation, Scale(scale, position));
            // A negative scale mirrors the child's rotation.
            if (scale.y * scale.z < 0.0f)
                rotation.x = -rotation.x;
            // Mirroring reverses turns about the two other axes: a scale of (-1, 1, 1) leaves x
            // alone and flips y and z. The flips come before the product with the parent's
            // rotation, since the scale acts inside it.
            if (scale.x * scale.z < 0.0f)
                rotation.y = -rotation.y;
            if (scale.x * scale.y < 0.0f)
                rotation.z = -rotation.z;
            rotation = pose.localRotation * rotation;
        }
        world.SetTranslationRotation(position, rotation);
        // Of the type bits only the odd-negative-scale one is kept, since the stored matrix has no
        // scale left.
        storedType = type & kTransformTypeOddNegativeScale;
        if (type != 0)
        {
            // scaleMatrix holds what was stripped, so that world times scaleMatrix gives full
            // again, translation included. For type 0 it stays identity.
            const Matrix3x3f inverseRotation = InvertRobust3x3(Upper3x3(world));
            scaleMatrix = Multiply(inverseRotation, Upper3x3(full)).ToMatrix4x4f();
            scaleMatrix.SetPosition(inverseRotation.MultiplyVector3(full.GetPosition() - position));
        }
    }
    // Applies after both branches, so a multi-bone cache has this bit whatever its own transform
    // says.
    if (cache.multiBone)
        storedType |= kTransformTypeNonUniformScale;

    AABB worldBounds;
    AABB localBounds;
    bool fromBones = false;
    // A cache whose bones have no boxes keeps the "m_AABB" path: their union would be empty.
    if (cache.boundsFromBones && cache.boundedCount != 0)
    {
        EntryMatrixScratch scratch(cache.entryCount);
        if (CalculateBoundsMatrices(cache, scratch.Get()))
        {
            fromBones = true;
            worldBounds = UniteBoneBounds(cache, scratch.Get());
            // The inverse of the full matrix takes the world box back: with scale 2 at (10, 0, 0),
            // a centre of (14, 0, 0) and extent 2 become (2, 0, 0) and 1.
            const Matrix3x3f inverse = InvertRobust3x3(Upper3x3(full));
            localBounds = AABB(inverse.MultiplyVector3(worldBounds.m_Center - full.GetPosition()),
                               MultiplyAbs(inverse, worldBounds.m_Extent));
        }
    }
    // Also reached when the bone matrices could not be written, so both boxes are set on either
    // path. With an identity scaleMatrix the local box keeps its stored bounds.
    if (!fromBones)
    {
        worldBounds = TransformAABB(cache.localAABB, full);
        localBounds = TransformAABB(cache.localAABB, scaleMatrix);
    }

    info.worldMatrix = world;
    info.transformType = storedType;
    info.worldBounds = worldBounds;
    info.localBounds = localBounds;
    // The extra copy is optional; a null pointer skips it.
    if (boundsEntry != nullptr)
        *boundsEntry = worldBounds;
}

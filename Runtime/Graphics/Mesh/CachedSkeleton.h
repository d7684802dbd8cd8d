#pragma once

// A skinned renderer's bones flattened out of its TransformHierarchy into a
// parent-first list of entries, built by the skinned mesh renderer manager,
// and the computations that read it on any thread: the renderer's world
// matrix, transform type and bounds, and the entry matrices of its bones.
//
// Entry 0 stands for world space (or the caller's root matrix); entries 1 and
// up are every bone and every ancestor of a bone up to the hierarchy root,
// each after its parent, so one forward sweep builds all their matrices.

#include <cstdint>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"

struct AnimatorSkinningDescription;
struct RendererTransformInfo;
struct TransformHierarchy;

struct CachedSkeleton
{
    // Matrices come from the animation module's skinning function, not from bone Transforms.
    bool animatorDriven;
    // The world matrix carries rotation and position only (no mesh, or a mesh with bone weights).
    bool stripScale;
    // The effective bones per vertex is not 1: the stored transform type gains bit 1.
    bool multiBone;
    // At least one bone was found in the hierarchy.
    bool anyBoneMapped;
    // Off-screen updates of a skinned mesh: the bounds are the bones' boxes.
    bool boundsFromBones;
    // Instance id of the game object of the cache's top Transform (the hash key).
    int32_t key;
    TransformHierarchy* hierarchy;
    int32_t rendererIndex;
    int32_t rootIndex;
    // Entry 0 included; an animator-driven cache has bindposes + 1 with boundsFromBones, else 0.
    uint32_t entryCount;
    // "m_Bones" count; 0 for animator-driven caches.
    uint32_t boneCount;
    uint32_t boundedCount;
    // Per entry (transform-based caches only): parent entry, hierarchy slot.
    int32_t* entryParent;
    int32_t* entryTransform;
    // Per bone: its entry, 0 when it was not found.
    int32_t* boneEntry;
    // Per bone with bounds: its entry and its box in bone space.
    int32_t* boundedEntry;
    AABB* boundedBox;
    // A copy of the renderer's "m_AABB".
    AABB localAABB;
    // Animator-driven caches only, else null.
    AnimatorSkinningDescription* animatorSkinning;
};

// One Default block holding the header and its arrays, all zero.
CachedSkeleton* AllocateCachedSkeleton(uint32_t entryCapacity, uint32_t boneCount, uint32_t boundedCapacity,
                                       bool withDescription);
void FreeCachedSkeleton(CachedSkeleton* cache);

// The TRS matrix of a hierarchy slot's local pose.
Matrix4x4f GetLocalTRS(const TransformHierarchy& hierarchy, int32_t slot);
// entries[0] := base, then entries[e] := entries[entryParent[e]] x TRS(entryTransform[e]).
void CalculateEntryMatrices(const CachedSkeleton& cache, const Matrix4x4f& base, Matrix4x4f* entries);

// Scratch matrices aligned to 16: on the stack up to 31, else from the thread's TempAlloc.
class EntryMatrixScratch
{
public:
    explicit EntryMatrixScratch(uint32_t count);
    ~EntryMatrixScratch();
    EntryMatrixScratch(const EntryMatrixScratch&) = delete;
    EntryMatrixScratch& operator=(const EntryMatrixScratch&) = delete;
    Matrix4x4f* Get() { return m_Matrices; }

private:
    static constexpr uint32_t kStackCapacity = 31;
    alignas(16) Matrix4x4f m_Stack[kStackCapacity];
    Matrix4x4f* m_Matrices;
};

// The inverse of a 3x3 matrix, normalised by its mean squared column length;
// a nearly singular matrix gets the pseudo-inverse of its singular value
// decomposition, a vanishing one the zero matrix.
Matrix3x3f InvertRobust3x3(const Matrix3x3f& matrix);

// World matrix, stored transform type, world and local bounds from the cache
// and the hierarchy's poses, into info and boundsEntry (when not null).
void UpdateTransformInfoFromCache(const CachedSkeleton& cache, RendererTransformInfo& info, AABB* boundsEntry);

#pragma once

// The record through which a skinned renderer bound to an animator asks the
// animation module for bone matrices of the animator's current pose. The
// renderer fills it; the module's skinning function (IAnimation) writes
// matrixCount matrices to output, picked through the bone mapping.

#include <cstdint>

#include "Runtime/Objects/Transform/TransformAccess.h"

struct Matrix4x4f;

struct AnimatorSkinningDescription
{
    // The renderer's animator binding and the skeleton index of each mesh bone.
    void* animatorBinding;
    const int16_t* boneMapping;
    int32_t rootIndex;
    int32_t matrixCount;
    // A reference to the mesh data, or null; with it the function applies the
    // mesh's bind poses (skin matrices). Released with the description.
    void* meshData;
    // One matrix per bone (not one per skeleton node).
    bool perBoneOutput;
    // The function releases the mesh data reference and frees the description (TempJobAlloc) when done.
    bool freeAfterUse;
    // Where the animator's game object sits in its hierarchy.
    TransformAccess animatorTransform;
    // 16-byte aligned; set by the caller before the call.
    Matrix4x4f* output;
};

using AnimatorSkinMeshFunction = void (*)(AnimatorSkinningDescription& description);

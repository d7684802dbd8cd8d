#pragma once

// FenraEngine.UI.StencilMaterial: the process-wide table of stencil variants
// of materials. Each distinct (base material, stencil settings) variant is
// made once, handed to every caller that asks for it and destroyed when its
// last user gives it back. FenraEngine.UI.Misc: the UI's destroy helpers.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/EngineObject.h"

namespace FenraEngine
{
class Material;
}

namespace FenraEngine::Rendering
{
enum class StencilOp : int32_t
{
    Keep = 0,
    Zero = 1,
    Replace = 2
};
enum class CompareFunction : int32_t
{
    Equal = 3,
    Always = 8
};
enum class ColorWriteMask : int32_t
{
    None = 0,
    All = 15
};
}

namespace FenraEngine::UI
{
class MatEntry : public orrery::Object
{
public:
    void Construct();

    Material* baseMat;
    Material* customMat;
    int32_t count;
    int32_t stencilId;
    Rendering::StencilOp operation;
    Rendering::CompareFunction compareFunction;
    int32_t readMask;
    int32_t writeMask;
    bool useAlphaClip;
    Rendering::ColorWriteMask colorMask;
};

class StencilMaterial : public orrery::Object
{
public:
    // The base itself when no stencil work is needed, for a null base, or
    // (with a warning) when its shader lacks a stencil property.
    static Material* Add(Material* baseMat, int32_t stencilID, Rendering::StencilOp operation,
                         Rendering::CompareFunction compareFunction, Rendering::ColorWriteMask colorWriteMask,
                         int32_t readMask, int32_t writeMask);
    // Read and write masks 255.
    static Material* Add(Material* baseMat, int32_t stencilID, Rendering::StencilOp operation,
                         Rendering::CompareFunction compareFunction, Rendering::ColorWriteMask colorWriteMask);
    // Drops one reference; the last one destroys the variant.
    static void Remove(Material* customMat);
    static void ClearAll();

    struct Statics
    {
        orrery::List<MatEntry*>* m_List;
    };
};

class Misc : public orrery::Object
{
public:
    // Deferred in play mode (a game object leaves its parent first), else immediate.
    static void Destroy(FenraEngine::Object* obj);
    // Immediate in the editor, else deferred.
    static void DestroyImmediate(FenraEngine::Object* obj);
};
}

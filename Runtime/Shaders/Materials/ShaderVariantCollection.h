#pragma once

// An asset listing, per shader, the variants (a pass type and a keyword set)
// to prepare on the graphics device ahead of use. Warming a collection up
// applies every matching pass once with the listed keywords and draws a
// degenerate triangle with it, inside a device frame; a collection warms up at
// most once. Collections are filled only by reading them (class 200).

#include <cstdint>
#include <functional>
#include <map>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/StlAllocator.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/GfxDevice/ShaderKeywordSet.h"

struct VertexDeclaration;

class ShaderVariantCollection : public NamedObject
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    struct VariantInfo
    {
        ShaderKeywordSet keywords;
        // A pass light mode; 0 to 14 are warmed up, others ignored.
        int32_t passType = 0;
    };
    struct ShaderInfo
    {
        // Duplicates allowed, in the order read.
        dynamic_array<VariantInfo> variants{kMemShader};
    };
    // By the shader's instance id.
    using ShaderMap = std::map<int32_t, ShaderInfo, std::less<int32_t>,
                               stl_allocator<std::pair<const int32_t, ShaderInfo>, kMemShaderId>>;

    ShaderVariantCollection(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    ~ShaderVariantCollection() override;

    void AwakeAfterLoad(AwakeFromLoadMode) override {}

    FENRA_DECLARE_OBJECT_TRANSFERS;

    void WarmUp();

    const ShaderMap& GetShaders() const { return m_Shaders; }
    bool IsWarmedUp() const { return m_WarmedUp; }

private:
    ShaderMap m_Shaders;
    bool m_WarmedUp = false;
};

// The declaration of the warm-up vertex format (position, normal, colour, two
// texture coordinates and tangent: 60-byte vertices) drawing the channels; the
// mesh library installs it when its classes start. Without it the warm-up
// draws with no declaration.
using WarmUpDeclarationFunction = VertexDeclaration* (*)(uint32_t channelMask);
void SetWarmUpDeclarationFunction(WarmUpDeclarationFunction function);

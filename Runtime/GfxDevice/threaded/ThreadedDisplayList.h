#pragma once

// Display lists of the device client: a recorded run of device commands that
// is called again and again. The list keeps the bytes the client wrote while
// it recorded, and the places in them where shader values are refreshed at
// each call from the sheet the call gives and the device's built-in values.
// A call on a threaded client sends one command with the list and the fresh
// values; the render thread writes them into the bytes and replays them.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Utilities/SharedObject.h"

class GfxDeviceClient;
struct GpuProgramPatchSet;
class ShaderPropertySheet;

// Recorded device work; the last reference destroys it.
class GfxDisplayList : public ThreadSharedObject<GfxDisplayList>
{
public:
    explicit GfxDisplayList(MemLabelId label) : ThreadSharedObject<GfxDisplayList>(label) {}
    // Replays the work with values from the sheet and the device's built-ins.
    virtual void Call(const ShaderPropertySheet* sheet) = 0;
};

// Patch kinds, in the order a call carries their values.
enum DisplayListPatchKind : int
{
    kDisplayListPatchFloat = 0,
    kDisplayListPatchVector = 1,
    kDisplayListPatchMatrix = 2,
    kDisplayListPatchTexture = 3,
    kDisplayListPatchInteger = 4,
    kDisplayListPatchKinds = 5,
};

// One place in the recorded bytes and where its value comes from.
struct DisplayListPatch
{
    // Of the first value in the recorded bytes.
    uint64_t offset;
    // A built-in id (its table in bits 30-31) or a property name id.
    uint32_t source;
    // The property's index in the sheet it came from when recorded;
    // negative when it was found in none.
    int32_t valueOffset;
    // Textures: the binding unit and the sampler index.
    uint32_t textureArgs[2];
    // Textures: 1 when the sampler is multisampled.
    uint16_t flags;
    // Floats, vectors and matrices: how many values the command holds there.
    uint16_t elementCount;
};
static_assert(sizeof(DisplayListPatch) == 32);

class ThreadedDisplayList : public GfxDisplayList
{
public:
    // What the client's recording context holds at the end of a recording:
    // the recorded bytes (ending with DisplayListEnd), their patches and the
    // state the recording left.
    ThreadedDisplayList(GfxDeviceClient& client, const void* data, uint32_t size, const GpuProgramPatchSet& patches,
                        bool shadersSet, uint32_t activeShaderStages, int stencilRef);

    void Call(const ShaderPropertySheet* sheet) override;

    // The bytes one call carries for the kind (0 without patches of it).
    uint32_t GetValueBytes(int kind) const;
    // The kind's values of a call, patch by patch, into out (GetValueBytes long).
    void WriteValues(int kind, const ShaderPropertySheet* sheet, uint8_t* out) const;
    // Copies a call's values over the recorded bytes; only the replaying thread does.
    void ApplyValues(int kind, const uint8_t* values);
    const uint8_t* GetData() const { return m_Data.data(); }
    uint32_t GetDataSize() const { return static_cast<uint32_t>(m_Data.size()); }
    size_t GetPatchCount(int kind) const { return m_Patches[kind].size(); }

private:
    GfxDeviceClient& m_Client;
    // Items are at most 8-aligned.
    dynamic_array<uint8_t, 16> m_Data{kMemGfxDevice};
    dynamic_array<DisplayListPatch> m_Patches[kDisplayListPatchKinds];
    // Float, vector and matrix values one call carries.
    uint32_t m_ValueTotals[3] = {};
    bool m_ShadersSet;
    uint32_t m_ActiveShaderStages;
    int m_StencilRef;
};

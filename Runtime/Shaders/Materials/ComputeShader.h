#pragma once

// A compute shader: its kernels and constant buffers per graphics interface
// and level (variants), the binding state of each kernel of the running
// device's variant, and the operations that command buffers and GPU
// skinning drive: value, texture and buffer parameters and dispatch. Its
// class has no stored form in this system and is not registered. Main thread.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/GfxDevice/ComputeKernel.h"

struct ComputeProgram;

// The variant api that stands for the running device.
inline constexpr int kComputeApiRunningDevice = 24;

struct ComputeShaderVariant
{
    // A renderer code (GfxDeviceRenderer) and a device level.
    int32_t api = 0;
    int32_t level = 0;
    dynamic_array<ComputeKernelDescription> kernels{kMemShader};
    dynamic_array<ComputeConstantBuffer> constantBuffers{kMemShader};
    int32_t resourcesResolved = 0;
};

struct ComputeKernelState
{
    // Null when its creation failed.
    ComputeProgram* program = nullptr;
    // The kernel's parameters with what is bound to them.
    ComputeKernelDescription bindings;
    // Per constant buffer of the kernel, its index in the variant (-1: not bound).
    dynamic_array<int32_t> constantBufferIndices{kMemShader};
};

class ComputeShader : public NamedObject
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    ComputeShader(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    ~ComputeShader() override;

    // The variant of the api and level (api 24: the running device); an
    // empty one is added when none fits.
    ComputeShaderVariant& GetCompatibleVariant(int api, int level);
    dynamic_array<ComputeShaderVariant>& GetVariants() { return m_Variants; }

    // Makes the binding state of every kernel of the running device's
    // variant with its program (programs[i], null when failed) and the
    // constant buffer block. A kernel with more than 16 parameters of a kind
    // is refused (logged) and left without program.
    void SetUpKernels(ComputeProgram* const* programs, size_t programCount);
    int GetKernelCount() const { return static_cast<int>(m_Kernels.size()); }
    const ComputeKernelState& GetKernel(int index) const { return m_Kernels[index]; }

    bool SetValueParam(int nameID, size_t byteCount, const void* data);
    bool SetTextureParam(uint32_t kernel, int nameID, TextureID texture, int dimension);
    bool SetBufferParam(uint32_t kernel, int nameID, GfxBuffer* buffer);
    bool Dispatch(uint32_t kernel, int x, int y, int z);
    bool DispatchIndirect(uint32_t kernel, GfxBuffer* arguments, uint32_t offset);

    const dynamic_array<uint8_t>& GetConstantBufferData() const { return m_ConstantBufferData; }
    uint32_t GetDirtyMask() const { return m_DirtyMask; }

    void CleanupBeforeDestroy() override;

private:
    ComputeShaderVariant& GetRunningVariant();
    bool CanDispatch(uint32_t kernel) const;
    void PrepareDispatch(const ComputeKernelState& state);

    dynamic_array<ComputeShaderVariant> m_Variants{kMemShader};
    // The variant the kernels belong to; -1 before SetUpKernels.
    int m_RunningVariant = -1;
    dynamic_array<ComputeKernelState> m_Kernels{kMemShader};
    // All constant buffers of the running variant, one after the other.
    dynamic_array<uint8_t> m_ConstantBufferData{kMemShader};
    dynamic_array<uint32_t> m_ConstantBufferOffsets{kMemShader};
    dynamic_array<uint32_t> m_ConstantBufferSizes{kMemShader};
    dynamic_array<int32_t> m_ConstantBufferIDs{kMemShader};
    // Per constant buffer, where the dispatched kernel binds it (-1: not bound).
    dynamic_array<int32_t> m_ConstantBufferBindPoints{kMemShader};
    // Bit i: buffer i changed since it was last uploaded.
    uint32_t m_DirtyMask = 0;
};

// The stored form of a Shader after its NamedObject part: the parsed form,
// the program data of every stored platform (five arrays, of which a read
// unpacks only the running device's entry and a write stores none), the
// referenced shaders and the flag that this list is complete.
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Shaders/Runtime/Shader.h"
#include "Runtime/Shaders/Serialized/SerializedFieldTransfers.h"
#include "Runtime/Shaders/Serialized/SerializedShader.h"
#include "Runtime/Shaders/Serialized/ShaderProgramData.h"
#include "Runtime/Utilities/Compression.h"

template<typename TransferFunction>
void Shader::TransferProgramData(TransferFunction& transfer)
{
    dynamic_array<uint32_t> platforms(kMemTempAlloc);
    dynamic_array<uint32_t> offsets(kMemTempAlloc);
    dynamic_array<uint32_t> compressedLengths(kMemTempAlloc);
    dynamic_array<uint32_t> decompressedLengths(kMemTempAlloc);
    dynamic_array<uint8_t> compressedBlob(kMemTempAlloc);
    TransferVectorField(platforms, "platforms", transfer);
    TransferVectorField(offsets, "offsets", transfer);
    TransferVectorField(compressedLengths, "compressedLengths", transfer);
    TransferVectorField(decompressedLengths, "decompressedLengths", transfer);
    TransferVectorField(compressedBlob, "compressedBlob", transfer);
    if constexpr (TransferFunction::IsReading())
    {
        if (platforms.empty())
            return;
        IDecompressor* decompressor = CreateDecompressor(kCompressionLz4HC, kMemTempAlloc);
        const uint32_t index = SelectBlobPlatformIndex(platforms);
        // An entry missing from any of the three lists unpacks nothing.
        if (index < decompressedLengths.size() && index < compressedLengths.size() && index < offsets.size())
            UnpackPlatformBlob(*decompressor, compressedBlob, m_CompiledProgramData, decompressedLengths[index],
                               compressedLengths[index], offsets[index]);
        FENRA_DELETE(decompressor, kMemTempAlloc);
    }
}

template<typename TransferFunction>
void Shader::TransferFields(TransferFunction& transfer)
{
    if constexpr (!std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        // A read into a shader whose parsed form was released fills a fresh one;
        // a built shader describes and writes an empty one.
        if constexpr (TransferFunction::IsReading())
        {
            if (m_ParsedForm == nullptr)
                m_ParsedForm = FENRA_NEW_ALIGNED(SerializedShader, kMemShader, 16)();
        }
        SerializedShader released;
        TransferRecordField(m_ParsedForm != nullptr ? *m_ParsedForm : released, "m_ParsedForm", transfer);
        TransferProgramData(transfer);
    }
    TransferVectorField(m_Dependencies, "m_Dependencies", transfer);
    if constexpr (!std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        // Written as true whatever it holds: a stored shader's list is always complete.
        bool baked = TransferFunction::IsWriting() ? true : m_ShaderIsBaked;
        transfer.Transfer(baked, "m_ShaderIsBaked", kAlignBytesFlag);
        if constexpr (TransferFunction::IsReading())
        {
            if constexpr (kIsConvertingRead<TransferFunction>)
            {
                if (!transfer.DidReadLastField())
                    return;
            }
            m_ShaderIsBaked = baked;
        }
    }
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(Shader, NamedObject)

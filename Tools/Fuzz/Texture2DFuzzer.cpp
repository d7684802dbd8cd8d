// Feeds arbitrary bytes to the stored form of Texture2D: the stream read in
// native and swapped byte order, and the converting read under the type tree
// the engine writes; each texture read is then woken, which uploads it to a
// fake device. Every input must be read or refused, never crash or read past
// the image bytes its header claims.

#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/MemoryCacheStreams.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Support/FakeGfxDevice.h"
#include "Tools/Fuzz/FuzzSupport.h"

namespace
{
TypeTree* s_Tree = nullptr;

// Wakes the texture (its upload), then releases it as the engine does.
void WakeAndRelease(Texture2D* texture)
{
    texture->CheckConsistency();
    texture->AwakeAfterLoad(kAwakeAfterLoad);
    ColorRGBA32 pixel;
    texture->GetPixels32(0, 0, 1, 1, 0, &pixel, 0);
    texture->CleanupBeforeDestroy();
    FENRA_DELETE(texture, kMemTexture);
}

void StreamRead(const uint8_t* bytes, size_t size, uint32_t flags)
{
    Texture2D* texture = FENRA_NEW(Texture2D, kMemTexture)(kMemTexture, kCreateObjectDefault);
    MemoryCacheReader source(bytes, size);
    StreamReadTransfer transfer(flags, kMemTexture);
    transfer.GetCachedReader().InitRead(source, 0, size);
    texture->TransferStreamRead(transfer);
    transfer.GetCachedReader().End();
    WakeAndRelease(texture);
}

void ConvertingRead(const uint8_t* bytes, size_t size)
{
    Texture2D* texture = FENRA_NEW(Texture2D, kMemTexture)(kMemTexture, kCreateObjectDefault);
    MemoryCacheReader source(bytes, size);
    ConvertingReadTransfer transfer(kNoTransferInstructionFlags, kMemTexture);
    transfer.InitRead(s_Tree->Root(), 0, size).InitRead(source, 0, size);
    transfer.BeginTransfer("Base", "Texture2D", nullptr, true);
    texture->TransferConvertingRead(transfer);
    transfer.EndTransfer();
    transfer.GetCachedReader().End();
    WakeAndRelease(texture);
}
} // namespace

void FuzzTargetInitialize()
{
    // A device that takes every upload, with restricted NPOT support so that
    // uploads also build the scaled and padded images; it lives as long as the process.
    new FakeGfxDevice();
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.npotSupport = 1;
    caps.maxTextureSize = 4096;
    s_Tree = new TypeTree(kMemSerialization);
    Texture2D* empty = FENRA_NEW(Texture2D, kMemTexture)(kMemTexture, kCreateObjectDefault);
    TypeTreeBuildTransfer build(*s_Tree);
    build.BeginTransfer("Base", "Texture2D", empty, 0);
    empty->TransferTypeTree(build);
    build.EndTransfer();
    empty->CleanupBeforeDestroy();
    FENRA_DELETE(empty, kMemTexture);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StreamRead(data, size, kNoTransferInstructionFlags);
    StreamRead(data, size, kTransferSwapBytes);
    ConvertingRead(data, size);
    return 0;
}

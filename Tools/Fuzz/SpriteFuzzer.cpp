// Feeds arbitrary bytes to the stored form of Sprite: the stream read and the
// converting read (native and swapped byte order) under the type tree the
// engine writes; each sprite read is then woken, its render data prepared on
// a fake device and its mesh read as scripts read it. Every input must be
// read or refused, never crash or read past the data its counts claim.

#include <cstddef>
#include <cstdint>

#include "Runtime/2D/SpriteFrame/Sprite.h"
#include "Runtime/Misc/DeferredRelease.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/MemoryCacheStreams.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Tests/Support/FakeGfxDevice.h"
#include "Tools/Fuzz/FuzzSupport.h"

namespace
{
TypeTree* s_Tree = nullptr;

Sprite* NewSprite()
{
    return FENRA_NEW(Sprite, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
}

void WakeAndRelease(Sprite* sprite)
{
    sprite->AwakeAfterLoad(kAwakeAfterLoad);
    sprite->GetRenderData().UpdateUVs(true, sprite->GetPivot(), sprite->GetRect());
    sprite->GetRenderData().UploadMeshBuffers();
    sprite->GetBounds();
    dynamic_array<Vector2f> vertices(kMemTempAlloc);
    dynamic_array<uint16_t> triangles(kMemTempAlloc);
    sprite->GetVertices(vertices);
    sprite->GetTriangles(triangles);
    sprite->CleanupBeforeDestroy();
    FENRA_DELETE(sprite, kMemBaseObject);
    ProcessDeferredReleases();
}

void StreamRead(const uint8_t* bytes, size_t size)
{
    Sprite* sprite = NewSprite();
    MemoryCacheReader source(bytes, size);
    StreamReadTransfer transfer(kNoTransferInstructionFlags, kMemBaseObject);
    transfer.GetCachedReader().InitRead(source, 0, size);
    sprite->TransferStreamRead(transfer);
    transfer.GetCachedReader().End();
    WakeAndRelease(sprite);
}

void ConvertingRead(const uint8_t* bytes, size_t size, uint32_t flags)
{
    Sprite* sprite = NewSprite();
    MemoryCacheReader source(bytes, size);
    ConvertingReadTransfer transfer(flags, kMemBaseObject);
    transfer.InitRead(s_Tree->Root(), 0, size).InitRead(source, 0, size);
    transfer.BeginTransfer("Base", "Sprite", nullptr, true);
    sprite->TransferConvertingRead(transfer);
    transfer.EndTransfer();
    transfer.GetCachedReader().End();
    WakeAndRelease(sprite);
}
} // namespace

void FuzzTargetInitialize()
{
    // A device that takes every upload; it lives as long as the process.
    new FakeGfxDevice();
    s_Tree = new TypeTree(kMemSerialization);
    Sprite* empty = NewSprite();
    TypeTreeBuildTransfer build(*s_Tree);
    build.BeginTransfer("Base", "Sprite", empty, 0);
    empty->TransferTypeTree(build);
    build.EndTransfer();
    empty->CleanupBeforeDestroy();
    FENRA_DELETE(empty, kMemBaseObject);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StreamRead(data, size);
    ConvertingRead(data, size, kNoTransferInstructionFlags);
    ConvertingRead(data, size, kTransferSwapBytes);
    return 0;
}

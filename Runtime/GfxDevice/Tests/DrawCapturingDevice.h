/*
 * Stores the arguments of draw calls and compute buffer updates so that tests can compare them
 * afterwards. Draws and buffer writes are also passed on to the RecordingGfxDevice base, which
 * keeps the text log and the buffer contents that tests read back. The fixture owns the log and
 * the device that writes into it, and changes the global graphics capabilities for the length of
 * one test. Tests may change those capabilities further, since TearDown puts back the whole saved
 * copy.
 */
#pragma once

// A recording device for the geometry tests: it keeps every draw with its
// streams and ranges, and answers whether a vertex program is bound; and the
// fixture that holds one.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Support/RecordingGfxDevice.h"

struct CapturedDraw
{
    // Only the pointer is kept, so the buffer's contents are read later from the device and show
    // its state at that time, not at the time of the draw.
    GfxBuffer* indexBuffer;
    std::vector<VertexStreamSource> streams;
    std::vector<DrawBuffersRange> ranges;
    VertexDeclaration* declaration;
    uint32_t channelMask;
};

class DrawCapturingDevice final : public RecordingGfxDevice
{
public:
    explicit DrawCapturingDevice(std::vector<std::string>& log) : RecordingGfxDevice(log) {}
    void DrawBuffers(GfxBuffer* indexBuffer, uint32_t indexStride, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     uint32_t channelMask) override
    {
        // The streams and ranges are copied because the caller's arrays need not outlive the call.
        draws.push_back({indexBuffer, {streams, streams + streamCount}, {ranges, ranges + rangeCount}, declaration,
                         channelMask});
        RecordingGfxDevice::DrawBuffers(indexBuffer, indexStride, streams, streamCount, ranges, rangeCount,
                                        declaration, channelMask);
    }
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override
    {
        // The hook runs before the base ends the write, so a test can act while the buffer is
        // still open. An empty hook is skipped, since calling an empty std::function throws.
        if (beforeEndBufferWrite)
            beforeEndBufferWrite();
        RecordingGfxDevice::EndBufferWrite(buffer, bytesWritten);
    }
    // The stage argument is ignored: one flag answers for all stages.
    bool IsShaderStageActive(int) const override { return vertexProgramBound; }
    // The update is only noted here and not passed to the base.
    void UpdateComputeBuffer(GfxBuffer* buffer, const void* data, size_t offset, size_t size) override
    {
        computeUpdates.push_back({buffer, data, offset, size});
    }

    struct ComputeUpdate
    {
        GfxBuffer* buffer;
        // The caller's pointer, not a copy: it may be read only while the caller's memory lives.
        const void* data;
        size_t offset;
        size_t size;
    };
    std::vector<CapturedDraw> draws;
    std::vector<ComputeUpdate> computeUpdates;
    bool vertexProgramBound = true;
    std::function<void()> beforeEndBufferWrite;
};

// Quads become triangles and no default streams are added, as on the OpenGL
// ES device; the capabilities are restored afterwards.
class DrawCapturingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The copy must be taken before the two changes below, or TearDown would restore the
        // changed values.
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().hasNativeQuads = false;
        GetGraphicsCaps().defaultChannelMask = 0;
    }
    void TearDown() override { GetGraphicsCaps() = m_SavedCaps; }

    int CountLog(const std::string& prefix) const
    {
        // rfind with start position 0 can match only at the beginning of the line, so this counts
        // prefixes and not matches further in.
        return int(std::count_if(log.begin(), log.end(),
                                 [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
    }

    // Must stay declared before the device, which is constructed with a reference to it: members
    // are built in order of declaration and destroyed in reverse.
    std::vector<std::string> log;
    DrawCapturingDevice device{log};

private:
    GraphicsCaps m_SavedCaps;
};

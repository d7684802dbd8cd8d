#pragma once

// A fake device that runs the dynamic-buffer geometry jobs at once, on the
// calling thread, into one block of its own (the jobs' shares one after the
// other), and records the view matrices set.

#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/GfxGeometryJobs.h"
#include "Tests/Support/FakeGfxDevice.h"

class GeometryJobTestDevice : public FakeGfxDevice
{
public:
    void ScheduleDynamicVBOGeometryJobs(ParallelJobFunction function, DynamicVBOJobCompletion completion,
                                        DynamicVBOJobInstruction* instructions, int count, int,
                                        DynamicVBOChunkHandle*, JobFence) override
    {
        size_t total = 0;
        for (int i = 0; i < count; ++i)
            total += size_t(instructions[i].vertexCount) * instructions[i].vertexStride;
        bytes.assign(total, 0);
        size_t offset = 0;
        for (int i = 0; i < count; ++i)
        {
            jobVertexCounts.push_back(instructions[i].vertexCount);
            instructions[i].vertexData = bytes.data() + offset;
            offset += size_t(instructions[i].vertexCount) * instructions[i].vertexStride;
            function(instructions, unsigned(i));
        }
        JobFence done;
        if (completion != nullptr)
            completion(instructions, count, done);
    }
    void SetViewMatrix(const Matrix4x4f& matrix) override
    {
        viewsSet.push_back(matrix);
        FakeGfxDevice::SetViewMatrix(matrix);
    }

    // The written vertices as the layout the jobs wrote.
    template<typename Vertex>
    const Vertex* Vertices() const
    {
        return reinterpret_cast<const Vertex*>(bytes.data());
    }

    std::vector<uint32_t> jobVertexCounts;
    std::vector<uint8_t> bytes;
    std::vector<Matrix4x4f> viewsSet;
};

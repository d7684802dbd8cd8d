#pragma once

// The records a blend tree evaluation works with, owned by its caller: the
// input (the controller's parameters), the output (one record per weighted
// leaf and the state's blended duration) and the workspace (per-node scratch).

#include <cstdint>

#include "Runtime/Animation/Director/ValueArrayConstant.h"
#include "Runtime/Math/Vector2.h"

namespace kinetra
{
struct BlendTreeInput
{
    const ValueArrayConstant* m_ParameterConstant = nullptr;
    const ValueArray* m_ParameterValues = nullptr;
};

struct BlendTreeLeafOutput
{
    float m_BlendValue = 0.0f;
    // -1 marks a record that holds no leaf and ends the list.
    int32_t m_ClipIndex = 0;
    float m_TimeScale = 1.0f;
    bool m_Mirror = false;
    float m_CycleOffset = 0.0f;
    // The leaf's ordinal among all leaves of the tree, in node order.
    int32_t m_LeafIndex = 0;
};

struct BlendTreeOutput
{
    BlendTreeLeafOutput* m_OutputBlendArray = nullptr;
    uint32_t m_MaxBlendCount = 0;
    float m_BlendedDuration = 0.0f;
};

// Sized for a number of nodes; all null for 0.
struct BlendTreeWorkspace
{
    float* m_NodeWeights = nullptr;
    float* m_ChildWeights = nullptr;
    int32_t* m_ChildIndexScratch = nullptr;
    Vector2f* m_ChildInputVectors = nullptr;
};

BlendTreeInput* CreateBlendTreeInput(memory::Allocator& allocator);
void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& allocator);
BlendTreeOutput* CreateBlendTreeOutput(uint32_t count, memory::Allocator& allocator);
void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator);
BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t nodeCount, memory::Allocator& allocator);
void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator);
}

#pragma once

// The three records by which a controller playable evaluates a controller
// constant: the input it fills (speed and one goto-state request per layer),
// the memory carried from frame to frame (every state machine's memory, the
// layer weights and the parameter values; a relocatable blob) and the
// workspace of scratch buffers sized for the largest state machine and tree.

#include <cstdint>

#include "Runtime/Animation/Director/ControllerConstant.h"
#include "Runtime/Animation/Director/StateMachineRecords.h"

namespace kinetra
{
struct ControllerInput
{
    float m_Speed = 1.0f;
    // Kept for the playable; nothing here reads them.
    void* m_Reserved0 = nullptr;
    void* m_Reserved1 = nullptr;
    // One per layer.
    GotoStateRequest* m_GotoStateRequests = nullptr;
};

struct ControllerWorkspace
{
    StateMachineWorkspace** m_StateMachineWorkspaces = nullptr;
    StateMachineOutput** m_StateMachineOutputs = nullptr;
    // One flag per bool or trigger parameter: the trigger reset flags; null when there is none.
    bool* m_BoolScratch = nullptr;
    uint32_t m_StateMachineCount = 0;
    // One per motion set of the state machine with the most; null when that is 0.
    int32_t* m_MotionSetScratch = nullptr;
};

// Release functions ignore null.
ControllerInput* CreateControllerInput(const ControllerConstant& constant, memory::Allocator& allocator);
void DestroyControllerInput(ControllerInput* input, memory::Allocator& allocator);
ControllerMemory* CreateControllerMemory(const ControllerConstant& constant, memory::Allocator& allocator);
void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator);
ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& constant, memory::Allocator& allocator);
void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator);

// Constants built at run time from the allocator (not carved from a chained
// allocator) give back their parts through it; every record separately.
void DestroyBlendTreeNodeConstant(BlendTreeNodeConstant* node, memory::Allocator& allocator);
void DestroyBlendTreeConstant(BlendTreeConstant* tree, memory::Allocator& allocator);
// Only the layer and state machine slot arrays, then the constant: their targets are freed before.
void DestroyRuntimeControllerConstant(ControllerConstant* constant, memory::Allocator& allocator);
}

#pragma once

// The end of a playable graph through which a tree reaches something outside
// it: a source playable and its output port, a weight, and the evaluation
// callbacks the director runs for the output in which phases. Concrete
// outputs (the animation output) derive from it.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Director/Core/PlayableHandles.h"
#include "Runtime/Director/Core/PlayableWalkList.h"
#include "Runtime/Scripting/Backend/ScriptingObjectHandle.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

class PlayableGraph;
class Playable;
class Object;
struct PlayableFrameData;

// Run by the director with every output that registered the callback in the phase.
using OutputEvaluationCallback = void (*)(const dynamic_array<PlayableOutput*>& outputs);

struct OutputCallbackRequest
{
    OutputEvaluationCallback callback;
    uint32_t phase;
};

class PlayableOutput
{
public:
    PlayableOutput(PlayableGraph& graph, uint32_t nameHash) : m_Graph(&graph), m_NameHash(nameHash) {}
    virtual ~PlayableOutput() = default;
    PlayableOutput(const PlayableOutput&) = delete;
    PlayableOutput& operator=(const PlayableOutput&) = delete;

    virtual void ReleaseHook() {}
    virtual ScriptingClassPtr GetManagedType() const;
    virtual bool IsOfManagedType(ScriptingClassPtr klass) const { return klass == GetManagedType(); }
    virtual int32_t GetKind() const = 0;
    virtual void GetEvaluationCallbacks(dynamic_array<OutputCallbackRequest>& requests) const = 0;
    // Null clears the source; a playable of another kind (not 3) is refused without a message.
    virtual bool SetSourcePlayable(Playable* playable);
    virtual void TargetDestroyed(Object*) {}
    virtual void SetSourceOutputPort(int port) { m_SourceOutputPort = port; }
    virtual void ChangedNotification() = 0;
    virtual void FrameHook(const PlayableFrameData&) {}

    HPlayableOutput GetHandle() { return MakeHandle<kOutputHandleKind>(m_HandleSlot, this); }
    PlayableGraph& GetGraph() const { return *m_Graph; }
    HPlayable GetSourceHandle() const { return m_Source; }
    // The source playable when its handle is valid and it is not pending destruction.
    Playable* GetUsableSource() const;
    int GetSourceOutputPort() const { return m_SourceOutputPort; }
    float GetWeight() const { return m_Weight; }
    void SetWeight(float weight) { m_Weight = weight; }
    uint32_t GetNameHash() const { return m_NameHash; }
    bool IsChanged() const { return m_Changed; }
    void MarkChanged() { m_Changed = true; }
    // The changed notification when the output changed, then clears the mark.
    void TellIfChanged();
    // The graph's teardown: the hook, the handle slot and the managed reference.
    void ReleaseForTeardown();
    // The graph walk's list of the source's tree (GraphEvaluation.cpp).
    PlayableWalkList& WalkList() { return m_WalkList; }
    const PlayableWalkList& WalkList() const { return m_WalkList; }

private:
    HandleSlot* m_HandleSlot = nullptr;
    PlayableGraph* m_Graph;
    HPlayable m_Source = kNullPlayableHandle;
    float m_Weight = 1.0f;
    uint32_t m_NameHash;
    int32_t m_SourceOutputPort = -1;
    ScriptingObjectHandle m_ManagedReference;
    bool m_Changed = false;
    PlayableWalkList m_WalkList;
};

// CRC-32 of the name's bytes: the name an output keeps.
uint32_t HashOutputName(const char* name);

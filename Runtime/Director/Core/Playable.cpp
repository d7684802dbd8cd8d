/*
 * Keeps the wiring of playable nodes and passes their callbacks on to managed behaviours. A
 * connection is stored twice, as an input entry on the consumer and an output entry on the source;
 * ConnectPlayables and DisconnectPlayable work on both ends, while the virtual methods touch only
 * their own. Port arrays live in a record borrowed from ConnectionPool, which growing may replace.
 * Edits move shared change counts and the graph's state count, by which a walk can tell whether
 * earlier findings still hold.
 */
#include "Runtime/Director/Core/Playable.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Director/Core/BehaviourCallbacks.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Port -1 means there is no port on the other side. The weight is 1, unlike the 0 that
// SetInputCount gives a newly added port.
const PortEntry kDisconnectedPort{1.0f, nullptr, -1};

// One comparison covers both ends of the range: port -1 becomes 4294967295 as unsigned, which is
// not below a count such as 2.
bool IsBelowCount(int port, size_t count)
{
    return static_cast<size_t>(static_cast<unsigned>(port)) < count;
}
}

Playable::Playable(int32_t kind, ScriptingClassPtr behaviourClass, ScriptingObjectPtr behaviour)
    : m_Connections(ConnectionPool::Acquire(0)), m_Kind(kind)
{
    // An acquired record has both arrays empty, so the default output is added here; SetOutput
    // takes port -1 to mean this port 0.
    m_Connections->outputs.push_back({0.0f, nullptr, 0});
    if (behaviour == nullptr && behaviourClass != nullptr)
        behaviour = ScriptingObjectNew(behaviourClass);
    if (behaviour == nullptr)
        return;
    // Held strongly: a behaviour only the graph knows must not be collected mid-graph.
    m_Behaviour.AcquireStrong(behaviour);
    // Without a director the index stays 0, and the base CanEvaluateOnWorkerThread then answers
    // true.
    if (DirectorManager* director = GetDirectorManagerIfExists())
        m_CallbackIndex = director->GetCallbackCache().Resolve(ScriptingObjectGetClass(behaviour));
}

Playable::~Playable()
{
    m_Behaviour.Release();
    ConnectionPool::Release(m_Connections);
    ReleaseHandleSlot(kPlayableHandleKind, m_HandleSlot);
}

void Playable::SetInputCount(int count)
{
    if (count < 0)
        RaiseArgumentException("Playable Input Count cannot be a negative number.");
    // Moved port arrays and dropped ports (their sources leave the tree) are changes.
    if (m_Connections->inputs.capacity() < size_t(count) || size_t(count) < m_Connections->inputs.size())
        CountPlayableChange();
    // Grow doubles the room, so a count of 10 on arrays of 4 goes through 8 to 16. The record may
    // be another one afterwards, so port references taken earlier must not be used.
    while (m_Connections->inputs.capacity() < size_t(count))
        m_Connections = ConnectionPool::Grow(m_Connections);
    m_Connections->inputs.resize_fill(size_t(count), PortEntry{0.0f, nullptr, 0});
}

void Playable::SetOutputCount(int count)
{
    if (count < 0)
        RaiseArgumentException("Playable Output Count cannot be a negative number.");
    // Moved port arrays are a change.
    if (m_Connections->outputs.capacity() < size_t(count))
        CountPlayableChange();
    while (m_Connections->outputs.capacity() < size_t(count))
        m_Connections = ConnectionPool::Grow(m_Connections);
    m_Connections->outputs.resize_fill(size_t(count), PortEntry{0.0f, nullptr, 0});
}

void Playable::SetInputWeight(int port, float weight)
{
    // Written as a negated test so that NaN is refused along with negative weights.
    if (!(weight >= 0.0f) || !IsBelowCount(port, m_Connections->inputs.size()))
        return;
    float& stored = m_Connections->inputs[port].weight;
    // Only crossings are counted: 0.3 to 0.6 moves nothing, while 0 to 0.2 and 0.5 to 1 each move
    // the count.
    if ((stored > 0.0f) != (weight > 0.0f) || (stored == 1.0f) != (weight == 1.0f))
        CountPlayableWeightChange();
    stored = weight;
}

float Playable::GetInputWeight(int port) const
{
    return IsBelowCount(port, m_Connections->inputs.size()) ? m_Connections->inputs[port].weight : -1.0f;
}

void Playable::PrepareData(const PlayableNodeContext& node)
{
    DeliverBehaviourCallback(*this, kCallbackPrepareData, &node, node.deltaTime);
}

void Playable::PrepareFrame(const PlayableNodeContext& node)
{
    DeliverBehaviourCallback(*this, kCallbackPrepareFrame, &node, node.deltaTime);
}

void Playable::ProcessFrame(const PlayableNodeContext& node, ScriptingObjectPtr userData)
{
    DeliverBehaviourCallback(*this, kCallbackProcessFrame, &node, node.frame->deltaTime, userData);
}

void Playable::SetInputTimes(double time)
{
    for (const PortEntry& input : m_Connections->inputs)
    {
        if (input.playable != nullptr)
            input.playable->SetTime(time);
    }
}

void Playable::NotifyInputs()
{
    // The base only forwards, so an override that does not call it cuts off the sources below. A
    // source wired to two inputs is reached twice.
    for (const PortEntry& input : m_Connections->inputs)
    {
        if (input.playable != nullptr)
            input.playable->NotifyInputs();
    }
}

ScriptingClassPtr Playable::GetManagedType() const
{
    if (ScriptingObjectPtr behaviour = GetBehaviour())
        return ScriptingObjectGetClass(behaviour);
    const CoreScriptingClasses* classes = GetCoreScriptingClasses();
    return classes != nullptr ? classes->playable : nullptr;
}

void Playable::Release()
{
    // The stop callback only balances a start already delivered, and the flags are switched so
    // that it is not sent again.
    if (HasFlag(kGraphStartDelivered) && !HasFlag(kGraphStopDelivered))
    {
        DeliverBehaviourCallback(*this, kCallbackOnGraphStop, nullptr, 0.0);
        SetFlag(kGraphStartDelivered, false);
        SetFlag(kGraphStopDelivered, true);
    }
    DeliverBehaviourCallback(*this, kCallbackOnPlayableDestroy, nullptr, 0.0);
    if (!m_Behaviour.HasHandle())
        return;
    m_Behaviour.Release();
    m_CallbackIndex = 0;
    // With the callback index back at 0, CanEvaluateOnWorkerThread may answer differently, so a
    // walk must look at the tree again.
    CountPlayableChange();
    if (m_HandleSlot != nullptr)
        m_HandleSlot->version += 1;
}

void Playable::CountStateChange()
{
    if (m_Graph != nullptr)
        m_Graph->CountPlayableStateChange();
}

uint32_t g_PlayableChangeCount = 0;

namespace
{
uint32_t s_PlayableWeightCount = 0;
}

void CountPlayableChange()
{
    // The count wraps from 4294967295 to 0, so readers can compare it for equality but not for
    // order.
    __atomic_add_fetch(&g_PlayableChangeCount, 1, __ATOMIC_ACQ_REL);
}

uint32_t GetPlayableWeightCount()
{
    return __atomic_load_n(&s_PlayableWeightCount, __ATOMIC_ACQUIRE);
}

void CountPlayableWeightChange()
{
    __atomic_add_fetch(&s_PlayableWeightCount, 1, __ATOMIC_ACQ_REL);
}

bool Playable::SetInput(Playable* source, int port, int sourcePort)
{
    CountPlayableChange();
    if (sourcePort == -1)
        sourcePort = 0;
    dynamic_array<PortEntry>* inputs = &m_Connections->inputs;
    if (port == -1)
    {
        if (inputs->size() + 1 >= inputs->capacity())
        {
            m_Connections = ConnectionPool::Grow(m_Connections);
            // Grow may have released the old record to the pool, so the pointer is taken again
            // from the current one.
            inputs = &m_Connections->inputs;
        }
        // An appended input starts at weight 1, whereas wiring an existing port keeps the weight
        // already stored there.
        inputs->push_back({1.0f, source, sourcePort});
    }
    else if (port >= 0 && size_t(port) < inputs->size())
    {
        PortEntry& entry = (*inputs)[port];
        if (entry.playable != kPlayableOutputMarker)
        {
            entry.playable = source;
            entry.port = sourcePort;
        }
    }
    else
        return false;
    MarkConnectionsChanged();
    return true;
}

bool Playable::SetOutput(Playable* consumer, int port)
{
    if (port == -1)
        port = 0;
    if (port < 0 || size_t(port) >= m_Connections->outputs.size())
    {
        ErrorString("attempting to explicitely set an output connection to a non-existing port");
        return false;
    }
    PortEntry& entry = m_Connections->outputs[port];
    // The output marker may be replaced, but a port that holds a real consumer has to be freed
    // with DisconnectOutput first.
    if (entry.playable != nullptr && entry.playable != kPlayableOutputMarker)
    {
        ErrorString(FormatString("Cannot connect output %d, it is already connected, the tree topology will be "
                                 "invalid. Disconnect it first",
                                 port));
        return false;
    }
    entry.playable = consumer;
    MarkConnectionsChanged();
    return true;
}

void Playable::DisconnectInput(int port)
{
    CountPlayableChange();
    if (!IsBelowCount(port, m_Connections->inputs.size()))
    {
        ErrorString(FormatString("Attempt to disconnect invalid input (%d)", port));
        return;
    }
    // The slot stays, so later ports keep their index. Its weight is reset: a port at 0.3 reads 1
    // afterwards, and a later SetInput keeps that 1.
    m_Connections->inputs[port] = kDisconnectedPort;
    MarkConnectionsChanged();
}

void Playable::DisconnectOutput(int port)
{
    if (!IsBelowCount(port, m_Connections->outputs.size()))
    {
        ErrorString(FormatString("Attempt to disconnect invalid output (%d)", port));
        return;
    }
    m_Connections->outputs[port] = kDisconnectedPort;
    MarkConnectionsChanged();
}

void Playable::Play()
{
    SetRawPlayState(kPlayStatePlaying);
    // GetPlayState reports a delay above 0 in place of the stored state, so with a delay of 2 left
    // the node would still read as delayed.
    SetDelay(0.0);
}

void Playable::Pause()
{
    SetRawPlayState(kPlayStatePaused);
    SetDelay(0.0);
}

void Playable::SetDelay(double delay)
{
    if (delay != m_Delay)
    {
        CountPlayableWeightChange();
        CountStateChange();
    }
    m_Delay = delay;
}

void Playable::MarkConnectionsChanged()
{
    SetFlag(kConnectionsChanged, true);
    CountStateChange();
}

bool ConnectPlayables(Playable* source, int sourcePort, Playable* target, int targetPort)
{
    // A null target wires nothing and still succeeds; the marker has no input side, so only the
    // source's output is set.
    if (target == nullptr || target == kPlayableOutputMarker)
    {
        if (source != nullptr && target == kPlayableOutputMarker)
            return source->SetOutput(kPlayableOutputMarker, sourcePort);
        return true;
    }
    if (source != nullptr)
    {
        // The output goes first because it can refuse an occupied port, and the target is then
        // still untouched.
        if (!source->SetOutput(target, sourcePort))
            return false;
        if (sourcePort == -1)
            sourcePort = source->GetOutputCount() - 1;
    }
    if (target->SetInput(source, targetPort, sourcePort))
        return true;
    if (source != nullptr)
        source->SetOutput(nullptr, sourcePort);
    return false;
}

void DisconnectPlayable(Playable* target, int port)
{
    if (target == nullptr)
        return;
    if (!IsBelowCount(port, size_t(target->GetInputCount())))
    {
        ErrorString(FormatString("Attempt to disconnect invalid input (%d)", port));
        return;
    }
    // Taken by value because DisconnectInput overwrites the entry; through a reference the source
    // would already read as null and its output would stay connected.
    const PortEntry input = target->GetInput(port);
    target->DisconnectInput(port);
    if (input.playable != nullptr && input.port != -1)
        input.playable->DisconnectOutput(input.port);
}

void DisconnectAllInputs(Playable& playable)
{
    for (int i = 0; i < playable.GetInputCount(); ++i)
    {
        if (playable.GetInput(i).playable != nullptr)
            DisconnectPlayable(&playable, i);
    }
}

void DisconnectFromConsumers(Playable& playable)
{
    for (int o = 0; o < playable.GetOutputCount(); ++o)
    {
        Playable* consumer = playable.GetOutput(o).playable;
        if (consumer == nullptr || consumer == kPlayableOutputMarker)
            continue;
        // An output entry names the consumer but not the input it feeds, so the input is searched
        // for by its source.
        for (int i = 0; i < consumer->GetInputCount(); ++i)
        {
            if (consumer->GetInput(i).playable == &playable)
            {
                DisconnectPlayable(consumer, i);
                break;
            }
        }
    }
}

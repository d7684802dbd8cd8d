/*
 * Keeps, for each event index, a list of command buffers beside a list of masks, and runs the
 * buffers of one event whose mask matches. The two lists of an event grow and clear together, so
 * index i in one belongs to index i in the other. Listing a buffer takes a reference and removing
 * it gives that reference up, so one buffer can sit in several events or contexts. Temporaries and
 * resolved objects of a run stay in the buffers until CleanupAfterExecution.
 */
#include "Runtime/Graphics/Mesh/CommandBuffer/RenderEventsContext.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Graphics/Mesh/CommandBuffer/RenderingCommandBuffer.h"

RenderEventsContext::RenderEventsContext(MemLabelId label, int eventCount) : m_Label(label), m_Events(label)
{
    for (int i = 0; i < eventCount; ++i)
        m_Events.push_back(FENRA_NEW(Event, label)(label));
}

RenderEventsContext::RenderEventsContext(MemLabelId label, const RenderEventsContext& source)
    : RenderEventsContext(label, source.GetEventCount())
{
    for (size_t e = 0; e < m_Events.size(); ++e)
    {
        const Event& from = *source.m_Events[e];
        for (size_t i = 0; i < from.buffers.size(); ++i)
        {
            // No Retain here, unlike AddCommandBuffer: the list takes over the new buffer as
            // created, and removal gives up that one reference.
            m_Events[e]->buffers.push_back(FENRA_NEW(RenderingCommandBuffer, label)(label, *from.buffers[i]));
            m_Events[e]->masks.push_back(from.masks[i]);
        }
    }
}

RenderEventsContext::~RenderEventsContext()
{
    // Must come before the events are deleted, since the lists that name the buffers live in them.
    RemoveAllCommandBuffers();
    for (Event* event : m_Events)
        FENRA_DELETE(event, m_Label);
}

void RenderEventsContext::AddCommandBuffer(int event, RenderingCommandBuffer& buffer, int32_t mask)
{
    if (event < 0 || event >= GetEventCount())
        return;
    buffer.Retain();
    m_Events[static_cast<size_t>(event)]->buffers.push_back(&buffer);
    m_Events[static_cast<size_t>(event)]->masks.push_back(mask);
}

void RenderEventsContext::RemoveCommandBuffers(int event)
{
    if (event < 0 || event >= GetEventCount())
        return;
    Event& list = *m_Events[static_cast<size_t>(event)];
    for (RenderingCommandBuffer* buffer : list.buffers)
        buffer->Release();
    list.buffers.clear();
    list.masks.clear();
}

void RenderEventsContext::RemoveAllCommandBuffers()
{
    for (int event = 0; event < GetEventCount(); ++event)
        RemoveCommandBuffers(event);
}

int RenderEventsContext::GetCommandBufferCount() const
{
    int count = 0;
    for (const Event* event : m_Events)
        count += static_cast<int>(event->buffers.size());
    return count;
}

void RenderEventsContext::ExecuteCommandBuffers(int event, int32_t mask, PassApplyContext& context,
                                                RenderNodeQueue& queue)
{
    if (event < 0 || event >= GetEventCount())
        return;
    const Event& list = *m_Events[static_cast<size_t>(event)];
    for (size_t i = 0; i < list.buffers.size(); ++i)
    {
        // A bit test: a listed mask of 6 runs for a given mask of 2 but not for 1, and a listed
        // mask of 0 never runs.
        if ((list.masks[i] & mask) != 0)
            ExecuteCommandBuffer(*list.buffers[i], context, queue, 0, nullptr, kCommandBufferGraphicsQueue, nullptr);
    }
}

void RenderEventsContext::CleanupAfterExecution()
{
    for (Event* event : m_Events)
    {
        for (RenderingCommandBuffer* buffer : event->buffers)
            buffer->CleanupAfterExecution();
    }
}

/*
 * Converts between batch numbers and network view ids: batch b covers the ids from b * batch size
 * up to the first id of the next batch. A batch's number is its place in the owner list, so
 * batches can be appended but not removed singly; Reset clears all batches and ranges at once.
 */
#include "Runtime/Network/ViewIdAllocator.h"

#include <algorithm>

void ViewIdAllocator::Reset(int32_t batchSize, int32_t allotment, int32_t serverPlayerId, int32_t ownPlayerId)
{
    m_BatchOwners.clear();
    m_OwnBatches.clear();
    m_FreeRanges.clear();
    m_PendingRequests = 0;
    m_BatchSize = batchSize;
    m_Allotment = allotment;
    m_ServerPlayerId = serverPlayerId;
    m_OwnPlayerId = ownPlayerId;
}

uint32_t ViewIdAllocator::AssignBatch(int32_t playerId)
{
    m_BatchOwners.push_back(playerId);
    return uint32_t(m_BatchOwners.size() - 1);
}

void ViewIdAllocator::AddBatch(uint32_t batch)
{
    m_OwnBatches.push_back(int32_t(batch));
    m_FreeRanges.push_back(FreeRange{batch * uint32_t(m_BatchSize), uint32_t(m_BatchSize)});
}

void ViewIdAllocator::AddServerBatch(uint32_t batch)
{
    m_FreeRanges.push_back(FreeRange{batch * uint32_t(m_BatchSize), uint32_t(m_BatchSize)});
}

int32_t ViewIdAllocator::OwnerOf(const NetworkViewID& viewID) const
{
    if (viewID.kind == NetworkViewID::kSceneKind)
        return m_ServerPlayerId;
    // With a batch size of 50, id 120 falls in batch 2, which covers 100 to 149.
    const uint32_t batch = m_BatchSize == 0 ? 0 : viewID.id / uint32_t(m_BatchSize);
    // An empty own list selects the server's lookup, where -1 means a batch never assigned.
    if (m_OwnBatches.empty())
        return batch < m_BatchOwners.size() ? m_BatchOwners[batch] : -1;
    return std::find(m_OwnBatches.begin(), m_OwnBatches.end(), int32_t(batch)) != m_OwnBatches.end()
               ? m_OwnPlayerId
               : m_ServerPlayerId;
}

NetworkViewID ViewIdAllocator::AllocateViewID()
{
    NetworkViewID viewID;
    // Used-up ranges leave from the front, so ids come out in the order their batches were added.
    while (!m_FreeRanges.empty() && m_FreeRanges.front().count == 0)
        m_FreeRanges.erase(m_FreeRanges.begin());
    if (m_FreeRanges.empty())
        return viewID;
    FreeRange& range = m_FreeRanges.front();
    viewID.id = range.first++;
    --range.count;
    viewID.kind = NetworkViewID::kAllocatedKind;
    // Id 0 of kind 0 is "no view": the first batch starts at 1.
    return viewID.IsNone() ? AllocateViewID() : viewID;
}

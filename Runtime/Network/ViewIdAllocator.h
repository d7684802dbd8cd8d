#pragma once

// Hands out network view ids in batches. The server records which player
// owns each batch; a client records the batches it was given. Ids this
// machine may still use are kept as free ranges.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Network/NetworkViewID.h"

class ViewIdAllocator
{
public:
    static constexpr int32_t kDefaultBatchSize = 50;
    static constexpr int32_t kDefaultAllotment = 100;

    struct FreeRange
    {
        uint32_t first;
        uint32_t count;
    };

    void Reset(int32_t batchSize, int32_t allotment, int32_t serverPlayerId, int32_t ownPlayerId);
    // Server: the batch's owner is recorded; its number.
    uint32_t AssignBatch(int32_t playerId);
    // Client: the batch becomes this machine's.
    void AddBatch(uint32_t batch);
    // Server: a batch it assigned to itself; its ids become free here, the owner stays recorded.
    void AddServerBatch(uint32_t batch);
    // The player that owns the id: scene ids belong to the server.
    int32_t OwnerOf(const NetworkViewID& viewID) const;
    // The next free id of this machine (kind 0), or an all-zero id when none is left.
    NetworkViewID AllocateViewID();

    int32_t GetBatchSize() const { return m_BatchSize; }
    int32_t GetAllotment() const { return m_Allotment; }
    // Batches a new player gets at once: ceil(allotment / batch size), 1 when the batch size is 0.
    int32_t InitialBatchCount() const { return m_BatchSize == 0 ? 1 : (m_Allotment - 1) / m_BatchSize + 1; }
    void SetAllotment(int32_t allotment) { m_Allotment = allotment; }
    int32_t GetPendingRequests() const { return m_PendingRequests; }
    void AddPendingRequest() { ++m_PendingRequests; }
    void AnswerPendingRequest() { m_PendingRequests = m_PendingRequests > 0 ? m_PendingRequests - 1 : 0; }
    const dynamic_array<FreeRange>& GetFreeRanges() const { return m_FreeRanges; }

private:
    dynamic_array<int32_t> m_BatchOwners{kMemNetworkTransport};
    dynamic_array<int32_t> m_OwnBatches{kMemNetworkTransport};
    dynamic_array<FreeRange> m_FreeRanges{kMemNetworkTransport};
    int32_t m_BatchSize = kDefaultBatchSize;
    int32_t m_Allotment = kDefaultAllotment;
    int32_t m_PendingRequests = 0;
    int32_t m_OwnPlayerId = -1;
    int32_t m_ServerPlayerId = 0;
};

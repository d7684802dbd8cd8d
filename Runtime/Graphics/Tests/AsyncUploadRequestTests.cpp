// The producer side of the asynchronous upload: pooled requests, the queue
// and the tickets that tell a texture its request is done.
#include <gtest/gtest.h>

#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/Tests/TextureTestSupport.h"

namespace
{
using AsyncUploadRequestTest = TextureTest;

// A ticket belongs to one use of a request. CompleteRequest ends that use and puts the request
// back in the pool, where the next AcquireRequest can hand it out again, so a texture holding an
// old ticket must not take the new use for its own.
TEST_F(AsyncUploadRequestTest, TicketsTellWhenARequestIsDoneEvenAfterReuse)
{
    AsyncUploadManager manager(kMemManager);
    AsyncUploadRequest* request = manager.AcquireRequest();
    EXPECT_GE(request->generation.load(), 1u);
    const uint32_t queuedBefore = manager.GetQueuedCount();
    const AsyncUploadTicket queued = manager.QueueRequest(request);
    EXPECT_EQ(request, queued.request);
    EXPECT_EQ(queuedBefore + 1, manager.GetQueuedCount());
    EXPECT_FALSE(AsyncUploadManager::IsRequestDone(request, queued.ticket));

    ASSERT_EQ(request, manager.DequeueRequest());
    EXPECT_EQ(nullptr, manager.DequeueRequest());
    manager.CompleteRequest(request);
    EXPECT_TRUE(AsyncUploadManager::IsRequestDone(request, queued.ticket));

    AsyncUploadRequest* reused = manager.AcquireRequest();
    ASSERT_EQ(request, reused) << "the pool hands back the request it took last";
    const AsyncUploadTicket again = manager.QueueRequest(reused);
    EXPECT_TRUE(AsyncUploadManager::IsRequestDone(request, queued.ticket)) << "the old ticket stays done";
    EXPECT_FALSE(AsyncUploadManager::IsRequestDone(reused, again.ticket));
    // Leaves nothing queued when the local manager is destroyed.
    manager.CompleteRequest(manager.DequeueRequest());
}

// Taking one more than the initial pool size forces a new request, and completing them all returns
// it to the pool with the rest, so the pool has grown by one.
TEST_F(AsyncUploadRequestTest, AnEmptyPoolHandsOutNewRequestsAndKeepsThemAfterwards)
{
    AsyncUploadManager manager(kMemManager);
    EXPECT_EQ(AsyncUploadManager::kInitialPoolSize, manager.CountPooledRequests());
    std::vector<AsyncUploadRequest*> taken;
    for (int i = 0; i < AsyncUploadManager::kInitialPoolSize + 1; ++i)
        taken.push_back(manager.AcquireRequest());
    EXPECT_EQ(0, manager.CountPooledRequests());
    for (AsyncUploadRequest* request : taken)
        manager.CompleteRequest(request);
    EXPECT_EQ(AsyncUploadManager::kInitialPoolSize + 1, manager.CountPooledRequests());
}

// A texture without a request and a null texture both answer with a null request, so a caller can
// ask without checking first.
TEST_F(AsyncUploadRequestTest, TexturesAnswerTheRequestTheyHold)
{
    Texture2D& texture = MakeTexture2D(4, 4, kTexFormatRGBA32, false);
    EXPECT_EQ(nullptr, AsyncUploadManager::GetTextureRequest(&texture).request);
    AsyncUploadManager manager(kMemManager);
    const AsyncUploadTicket queued = manager.QueueRequest(manager.AcquireRequest());
    texture.SetUploadRequest(queued.request, queued.ticket);
    const AsyncUploadTicket held = AsyncUploadManager::GetTextureRequest(&texture);
    EXPECT_EQ(queued.request, held.request);
    EXPECT_EQ(queued.ticket, held.ticket);
    EXPECT_EQ(nullptr, AsyncUploadManager::GetTextureRequest(nullptr).request);
    // The texture lets go of the request before it is completed and before the local manager goes
    // away.
    texture.SetUploadRequest(nullptr, 0);
    manager.CompleteRequest(manager.DequeueRequest());
}
}

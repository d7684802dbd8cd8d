#include "Runtime/Graphics/AsyncUploadManager.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Graphics/Texture.h"

namespace
{
AsyncUploadManager* s_Manager = nullptr;

void CreateAsyncUploadManager(void*)
{
    s_Manager = FENRA_NEW(AsyncUploadManager, kMemManager)(kMemManager);
}

void DestroyAsyncUploadManager(void*)
{
    FENRA_DELETE(s_Manager, kMemManager);
    s_Manager = nullptr;
}

const RegisterRuntimeInitializeAndCleanup s_ManagerInitializer(&CreateAsyncUploadManager,
                                                               &DestroyAsyncUploadManager);

// Requests travel on the pool through their first member, the link.
AsyncUploadRequest* FromNode(LockFreeNode* node)
{
    return reinterpret_cast<AsyncUploadRequest*>(node);
}
} // namespace

AsyncUploadManager::AsyncUploadManager(MemLabelId)
{
    m_NewRequests = LockFreeQueue::Create(kMemGfxDevice);
    m_NodePool = LockFreeStack::Create();
    m_RequestPool = LockFreeStack::Create();
    for (int i = 0; i < kInitialPoolSize; ++i)
    {
        m_NodePool->Push(FENRA_NEW(LockFreeQueueNode, kMemGfxDevice)());
        m_RequestPool->Push(&NewRequest()->link);
    }
}

AsyncUploadManager::~AsyncUploadManager()
{
    while (AsyncUploadRequest* queued = DequeueRequest())
        CompleteRequest(queued);
    while (LockFreeNode* node = m_RequestPool->Pop())
        FENRA_DELETE(FromNode(node), kMemGfxDevice);
    while (LockFreeNode* node = m_NodePool->Pop())
        FENRA_DELETE(static_cast<LockFreeQueueNode*>(node), kMemGfxDevice);
    LockFreeQueue::Destroy(m_NewRequests, kMemGfxDevice);
    LockFreeStack::Destroy(m_NodePool);
    LockFreeStack::Destroy(m_RequestPool);
}

AsyncUploadRequest* AsyncUploadManager::NewRequest()
{
    return FENRA_NEW(AsyncUploadRequest, kMemGfxDevice)();
}

AsyncUploadRequest* AsyncUploadManager::AcquireRequest()
{
    if (LockFreeNode* node = m_RequestPool->Pop())
        return FromNode(node);
    return NewRequest();
}

LockFreeQueueNode* AsyncUploadManager::AcquireNode()
{
    if (LockFreeNode* node = m_NodePool->Pop())
        return static_cast<LockFreeQueueNode*>(node);
    return FENRA_NEW(LockFreeQueueNode, kMemGfxDevice)();
}

AsyncUploadTicket AsyncUploadManager::QueueRequest(AsyncUploadRequest* request)
{
    const uint32_t ticket = request->generation.load(std::memory_order_acquire);
    LockFreeQueueNode* node = AcquireNode();
    node->SetPayload(0, request);
    m_NewRequests->Enqueue(node);
    m_QueuedCount.fetch_add(1, std::memory_order_relaxed);
    return {request, ticket};
}

AsyncUploadRequest* AsyncUploadManager::DequeueRequest()
{
    LockFreeQueueNode* node = m_NewRequests->Dequeue();
    if (node == nullptr)
        return nullptr;
    AsyncUploadRequest* request = static_cast<AsyncUploadRequest*>(node->GetPayload(0));
    m_NodePool->Push(node);
    return request;
}

void AsyncUploadManager::CompleteRequest(AsyncUploadRequest* request)
{
    if (request->decrunchedData != nullptr)
        FENRA_FREE(kMemTexture, request->decrunchedData);
    request->decrunchedData = nullptr;
    request->texture = nullptr;
    request->data = nullptr;
    request->jobState = 0;
    request->generation.fetch_add(1, std::memory_order_acq_rel);
    m_RequestPool->Push(&request->link);
}

int AsyncUploadManager::CountPooledRequests() const
{
    int count = 0;
    LockFreeNode* chain = m_RequestPool->PopAll();
    LockFreeNode* last = nullptr;
    for (LockFreeNode* node = chain; node != nullptr; node = node->next)
    {
        ++count;
        last = node;
    }
    if (chain != nullptr)
        m_RequestPool->PushRange(chain, last);
    return count;
}

AsyncUploadTicket AsyncUploadManager::GetTextureRequest(const Object* object)
{
    if (object == nullptr || !object->IsDerivedFrom(Texture::s_ClassTypeRecord))
        return {};
    const Texture& texture = static_cast<const Texture&>(*object);
    return {texture.GetUploadRequest(), texture.GetUploadTicket()};
}

AsyncUploadManager* GetAsyncUploadManagerPtr()
{
    return s_Manager;
}

AsyncUploadManager& GetAsyncUploadManager()
{
    return *s_Manager;
}

/*
 * Maintains a height-balanced binary tree of fat boxes and collects the proxies and pairs that a
 * pair update works on. Creating or touching a proxy, or moving it out of its fat box, appends its
 * id to the moved buffer; RecordPair2D then stores overlaps against the proxy named by
 * SetQueryProxy. Proxy ids are indices into the node array, so they outlive a reallocation, while
 * node pointers don't. Changes to the tree are repaired from the bottom up by RefitUpwards.
 */
#include "Modules/Physics2D/Solver/BroadPhase.h"

#include <cstring>

#include "Modules/Physics2D/Solver/SolverMemory.h"

namespace
{
constexpr int32_t kInitialCapacity = 16;

// Copies raw bytes and runs no constructors, so T must tolerate that. The old block is freed,
// which leaves pointers into it stale, and the slots past count stay uninitialised.
template<typename T>
T* GrowArray(T* old, int32_t count, int32_t newCapacity)
{
    T* grown = static_cast<T*>(Physics2DAlloc(sizeof(T) * newCapacity));
    std::memcpy(static_cast<void*>(grown), old, sizeof(T) * count);
    Physics2DFree(old);
    return grown;
}

// Needs first < capacity, since the last slot is written unconditionally. Growing from 16 to 32
// links 16 to 17 and so on up to 31, which ends the list.
void LinkFreeNodes(b2TreeNode* nodes, int32_t first, int32_t capacity)
{
    for (int32_t i = first; i < capacity - 1; ++i)
    {
        nodes[i].parent = i + 1;
        nodes[i].height = -1;
    }
    nodes[capacity - 1].parent = b2NullNode;
    nodes[capacity - 1].height = -1;
}

// The slack lets a proxy jitter without touching the tree: a box 1 wide becomes 1.2 wide, 0.1 on
// either side.
b2Bounds2D Fatten(const b2Bounds2D& bounds)
{
    b2Vector2D margin(b2FatMargin, b2FatMargin);
    return {bounds.lowerBound - margin, bounds.upperBound + margin};
}
}

// ---- tree

b2ProxyTree::b2ProxyTree()
    : m_Root(b2NullNode)
    , m_NodeCount(0)
    , m_NodeCapacity(kInitialCapacity)
    , m_FreeList(0)
{
    m_Nodes = static_cast<b2TreeNode*>(Physics2DAlloc(sizeof(b2TreeNode) * m_NodeCapacity));
    std::memset(static_cast<void*>(m_Nodes), 0, sizeof(b2TreeNode) * m_NodeCapacity);
    LinkFreeNodes(m_Nodes, 0, m_NodeCapacity);
}

b2ProxyTree::~b2ProxyTree()
{
    Physics2DFree(m_Nodes);
}

int32_t b2ProxyTree::AllocateNode()
{
    // The free list runs dry exactly when all nodes are in use, so m_NodeCount is then both the
    // length to copy and the first new slot.
    if (m_FreeList == b2NullNode)
    {
        m_Nodes = GrowArray(m_Nodes, m_NodeCount, m_NodeCapacity * 2);
        m_NodeCapacity *= 2;
        std::memset(static_cast<void*>(m_Nodes + m_NodeCount), 0, sizeof(b2TreeNode) * (m_NodeCapacity - m_NodeCount));
        LinkFreeNodes(m_Nodes, m_NodeCount, m_NodeCapacity);
        m_FreeList = m_NodeCount;
    }
    int32_t node = m_FreeList;
    // While a node is free, parent holds the next free index, so it must be read before the reset
    // below.
    m_FreeList = m_Nodes[node].parent;
    m_Nodes[node].parent = b2NullNode;
    m_Nodes[node].child1 = b2NullNode;
    m_Nodes[node].child2 = b2NullNode;
    m_Nodes[node].height = 0;
    m_Nodes[node].userData = nullptr;
    ++m_NodeCount;
    return node;
}

void b2ProxyTree::FreeNode(int32_t node)
{
    // Freed nodes go to the front of the list and are handed out again first, so an id kept after
    // DestroyProxy may soon name a different node.
    m_Nodes[node].parent = m_FreeList;
    m_Nodes[node].height = -1;
    m_FreeList = node;
    --m_NodeCount;
}

int32_t b2ProxyTree::CreateProxy(const b2Bounds2D& bounds, void* userData)
{
    int32_t proxyId = AllocateNode();
    m_Nodes[proxyId].fatBounds = Fatten(bounds);
    m_Nodes[proxyId].userData = userData;
    m_Nodes[proxyId].height = 0;
    InsertLeaf(proxyId);
    return proxyId;
}

void b2ProxyTree::DestroyProxy(int32_t proxyId)
{
    // RemoveLeaf needs the leaf's parent link, which FreeNode overwrites with the free list.
    RemoveLeaf(proxyId);
    FreeNode(proxyId);
}

bool b2ProxyTree::MoveProxy(int32_t proxyId, const b2Bounds2D& bounds, const b2Vector2D& displacement)
{
    if (m_Nodes[proxyId].fatBounds.Contains(bounds))
        return false;

    // The leaf is detached but not freed, so the proxy id stays the same across a move.
    RemoveLeaf(proxyId);
    b2Bounds2D fat = Fatten(bounds);
    // Stretches the box in the direction of travel only, so steady motion reinserts less often. A
    // displacement of (1.5, -0.5) gives d = (3, -1): the upper x grows by 3 and the lower y drops
    // by 1.
    b2Vector2D d = b2DisplacementMultiplier * displacement;
    if (d.x < 0.0f)
        fat.lowerBound.x += d.x;
    else
        fat.upperBound.x += d.x;
    if (d.y < 0.0f)
        fat.lowerBound.y += d.y;
    else
        fat.upperBound.y += d.y;
    m_Nodes[proxyId].fatBounds = fat;
    InsertLeaf(proxyId);
    return true;
}

void b2ProxyTree::RefitUpwards(int32_t index)
{
    while (index != b2NullNode)
    {
        // Balance may put another node in this place, so the children are read after it. Nodes on
        // this path are internal and have two children, hence no null checks.
        index = Balance(index);
        int32_t child1 = m_Nodes[index].child1;
        int32_t child2 = m_Nodes[index].child2;
        int32_t height1 = m_Nodes[child1].height;
        int32_t height2 = m_Nodes[child2].height;
        m_Nodes[index].height = 1 + (height1 > height2 ? height1 : height2);
        m_Nodes[index].fatBounds = Union(m_Nodes[child1].fatBounds, m_Nodes[child2].fatBounds);
        index = m_Nodes[index].parent;
    }
}

void b2ProxyTree::InsertLeaf(int32_t leaf)
{
    if (m_Root == b2NullNode)
    {
        m_Root = leaf;
        m_Nodes[leaf].parent = b2NullNode;
        return;
    }

    // The sibling by the perimeter heuristic.
    const b2Bounds2D leafBounds = m_Nodes[leaf].fatBounds;
    int32_t index = m_Root;
    while (!m_Nodes[index].IsLeaf())
    {
        int32_t child1 = m_Nodes[index].child1;
        int32_t child2 = m_Nodes[index].child2;
        float area = m_Nodes[index].fatBounds.GetPerimeter();
        float combinedArea = Union(m_Nodes[index].fatBounds, leafBounds).GetPerimeter();
        float cost = 2.0f * combinedArea;
        // Growth that the ancestors suffer if the leaf goes further down. With perimeter 12
        // growing to 14, stopping here costs 28 and descending starts at 4.
        float inheritanceCost = 2.0f * (combinedArea - area);

        auto childCost = [&](int32_t child) {
            float combined = Union(leafBounds, m_Nodes[child].fatBounds).GetPerimeter();
            // Pairing with a leaf pays for a whole new box, while an inner child pays just for its
            // growth. Continuing with 4 inherited, a leaf child with union 10 costs 14, and an
            // inner child growing from 8 to 13 costs 9, so the search enters the inner one.
            if (m_Nodes[child].IsLeaf())
                return combined + inheritanceCost;
            return combined - m_Nodes[child].fatBounds.GetPerimeter() + inheritanceCost;
        };
        float cost1 = childCost(child1);
        float cost2 = childCost(child2);
        if (cost < cost1 && cost < cost2)
            break;
        index = cost1 < cost2 ? child1 : child2;
    }

    int32_t sibling = index;
    int32_t oldParent = m_Nodes[sibling].parent;
    // May reallocate m_Nodes. The leaf's box was copied and the rest is held as indices, so
    // nothing here goes stale.
    int32_t newParent = AllocateNode();
    m_Nodes[newParent].parent = oldParent;
    m_Nodes[newParent].userData = nullptr;
    m_Nodes[newParent].fatBounds = Union(leafBounds, m_Nodes[sibling].fatBounds);
    m_Nodes[newParent].height = m_Nodes[sibling].height + 1;
    m_Nodes[newParent].child1 = sibling;
    m_Nodes[newParent].child2 = leaf;
    m_Nodes[sibling].parent = newParent;
    m_Nodes[leaf].parent = newParent;
    if (oldParent != b2NullNode)
    {
        if (m_Nodes[oldParent].child1 == sibling)
            m_Nodes[oldParent].child1 = newParent;
        else
            m_Nodes[oldParent].child2 = newParent;
    }
    else
    {
        m_Root = newParent;
    }

    // Starts at the parent rather than the leaf, because the refit reads two children of each node
    // it visits.
    RefitUpwards(m_Nodes[leaf].parent);
}

void b2ProxyTree::RemoveLeaf(int32_t leaf)
{
    // A leaf at the root is the whole tree; it has no parent to free.
    if (leaf == m_Root)
    {
        m_Root = b2NullNode;
        return;
    }

    int32_t parent = m_Nodes[leaf].parent;
    int32_t grandParent = m_Nodes[parent].parent;
    int32_t sibling = m_Nodes[parent].child1 == leaf ? m_Nodes[parent].child2 : m_Nodes[parent].child1;
    if (grandParent != b2NullNode)
    {
        if (m_Nodes[grandParent].child1 == parent)
            m_Nodes[grandParent].child1 = sibling;
        else
            m_Nodes[grandParent].child2 = sibling;
        m_Nodes[sibling].parent = grandParent;
        FreeNode(parent);
        RefitUpwards(grandParent);
    }
    else
    {
        // The sibling's subtree is unchanged and has no ancestors left, so no refit is needed.
        m_Root = sibling;
        m_Nodes[sibling].parent = b2NullNode;
        FreeNode(parent);
    }
}

int32_t b2ProxyTree::Balance(int32_t iA)
{
    b2TreeNode* A = m_Nodes + iA;
    // Below height 2 the children can't differ by more than one level.
    if (A->IsLeaf() || A->height < 2)
        return iA;

    int32_t iB = A->child1;
    int32_t iC = A->child2;
    b2TreeNode* B = m_Nodes + iB;
    b2TreeNode* C = m_Nodes + iC;
    int32_t balance = C->height - B->height;

    // Rotates `up` (a child of A) into A's place; `up` keeps its taller child.
    auto rotate = [&](int32_t iUp, b2TreeNode* up, bool upIsChild2) {
        int32_t iF = up->child1;
        int32_t iG = up->child2;
        b2TreeNode* F = m_Nodes + iF;
        b2TreeNode* G = m_Nodes + iG;

        up->child1 = iA;
        // The old parent must be taken over before A is hung under the rising node. If child
        // heights are 0 and 2, and the taller child has children of heights 1 and 0, A ends at
        // height 1 and the subtree drops from 3 to 2.
        up->parent = A->parent;
        A->parent = iUp;
        if (up->parent != b2NullNode)
        {
            if (m_Nodes[up->parent].child1 == iA)
                m_Nodes[up->parent].child1 = iUp;
            else
                m_Nodes[up->parent].child2 = iUp;
        }
        else
        {
            m_Root = iUp;
        }

        b2TreeNode* other = upIsChild2 ? B : C;
        // On equal heights the second grandchild stays and the first goes to A.
        int32_t keep = F->height > G->height ? iF : iG;
        int32_t give = F->height > G->height ? iG : iF;
        up->child2 = keep;
        if (upIsChild2)
            A->child2 = give;
        else
            A->child1 = give;
        m_Nodes[give].parent = iA;
        // A's box and height come first, since those of the rising node are built from them.
        A->fatBounds = Union(other->fatBounds, m_Nodes[give].fatBounds);
        up->fatBounds = Union(A->fatBounds, m_Nodes[keep].fatBounds);
        int32_t heightA = 1 + (other->height > m_Nodes[give].height ? other->height : m_Nodes[give].height);
        A->height = heightA;
        up->height = 1 + (heightA > m_Nodes[keep].height ? heightA : m_Nodes[keep].height);
        return iUp;
    };

    if (balance > 1)
        return rotate(iC, C, true);
    if (balance < -1)
        return rotate(iB, B, false);
    return iA;
}

// ---- node stack

b2TreeNodeStack::~b2TreeNodeStack()
{
    // The stack starts in a member array, which must not be passed to the heap's free; Grow makes
    // the same test.
    if (m_Stack != m_InPlace)
        Physics2DFree(m_Stack);
}

void b2TreeNodeStack::Grow()
{
    int32_t* old = m_Stack;
    m_Capacity *= 2;
    m_Stack = static_cast<int32_t*>(Physics2DAlloc(sizeof(int32_t) * m_Capacity));
    std::memcpy(m_Stack, old, sizeof(int32_t) * m_Count);
    if (old != m_InPlace)
        Physics2DFree(old);
}

// ---- broad-phase

b2BroadPhase2D::b2BroadPhase2D()
    : m_ProxyCount(0)
    , m_MovedCapacity(kInitialCapacity)
    , m_MovedCount(0)
    , m_PairCapacity(kInitialCapacity)
    , m_PairCount(0)
    , m_QueryProxyId(b2NullNode)
{
    m_MovedProxies = static_cast<int32_t*>(Physics2DAlloc(sizeof(int32_t) * m_MovedCapacity));
    m_Pairs = static_cast<b2ProxyPair*>(Physics2DAlloc(sizeof(b2ProxyPair) * m_PairCapacity));
}

b2BroadPhase2D::~b2BroadPhase2D()
{
    Physics2DFree(m_MovedProxies);
    Physics2DFree(m_Pairs);
}

void b2BroadPhase2D::AppendMoved(int32_t proxyId)
{
    if (m_MovedCount == m_MovedCapacity)
    {
        m_MovedProxies = GrowArray(m_MovedProxies, m_MovedCount, m_MovedCapacity * 2);
        m_MovedCapacity *= 2;
    }
    m_MovedProxies[m_MovedCount++] = proxyId;
}

int32_t b2BroadPhase2D::CreateProxy2D(const b2Bounds2D& bounds, void* userData)
{
    int32_t proxyId = m_Tree.CreateProxy(bounds, userData);
    ++m_ProxyCount;
    AppendMoved(proxyId);
    return proxyId;
}

void b2BroadPhase2D::DestroyProxy2D(int32_t proxyId)
{
    for (int32_t i = 0; i < m_MovedCount;)
    {
        // An id can be queued several times, so the scan goes on after a hit, and i stays put to
        // test the entry swapped in. Removing 4 from [4, 7, 4] leaves [7]. A leftover id could
        // later name a reused node.
        if (m_MovedProxies[i] == proxyId)
            m_MovedProxies[i] = m_MovedProxies[--m_MovedCount];
        else
            ++i;
    }
    --m_ProxyCount;
    m_Tree.DestroyProxy(proxyId);
}

void b2BroadPhase2D::MoveProxy2D(int32_t proxyId, const b2Bounds2D& bounds, const b2Vector2D& displacement)
{
    if (m_Tree.MoveProxy(proxyId, bounds, displacement))
        AppendMoved(proxyId);
}

void b2BroadPhase2D::TouchProxy2D(int32_t proxyId)
{
    // Queues a proxy that hasn't moved, so the next pair update considers it again.
    AppendMoved(proxyId);
}

bool b2BroadPhase2D::RecordPair2D(int32_t proxyId)
{
    // The query proxy's box overlaps itself. Answering true skips that hit and keeps the query
    // running.
    if (proxyId == m_QueryProxyId)
        return true;
    if (m_PairCount == m_PairCapacity)
    {
        m_Pairs = GrowArray(m_Pairs, m_PairCount, m_PairCapacity * 2);
        m_PairCapacity *= 2;
    }
    b2ProxyPair& pair = m_Pairs[m_PairCount++];
    // The smaller id goes first, so 3 finding 7 and 7 finding 3 both record (3, 7). Repeats are
    // stored, not filtered here.
    pair.proxyIdA = proxyId < m_QueryProxyId ? proxyId : m_QueryProxyId;
    pair.proxyIdB = proxyId < m_QueryProxyId ? m_QueryProxyId : proxyId;
    return true;
}

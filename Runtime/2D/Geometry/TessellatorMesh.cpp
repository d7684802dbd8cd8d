#include "Runtime/2D/Geometry/TessellatorMesh.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <new>

// Bucket pools ------------------------------------------------------------------

TessBucketPool* TessBucketPool::Create(const char* name, uint32_t itemSize, int32_t& bucketSize,
                                       const TessAllocator& allocator)
{
    bucketSize = std::clamp<int32_t>(bucketSize, 16, 4096);
    void* memory = allocator.memAlloc(allocator.userData, sizeof(TessBucketPool));
    if (memory == nullptr)
        return nullptr;
    // An item holds at least the free-list link; items stay pointer-aligned.
    const uint32_t linkSize = sizeof(void*);
    const uint32_t size = std::max(itemSize, linkSize);
    return new (memory) TessBucketPool{name, (size + linkSize - 1) / linkSize * linkSize, uint32_t(bucketSize),
                                       nullptr, nullptr, &allocator};
}

void TessBucketPool::Destroy(TessBucketPool* pool)
{
    if (pool == nullptr)
        return;
    const TessAllocator& allocator = *pool->allocator;
    void* block = pool->blocks;
    while (block != nullptr)
    {
        void* next = *static_cast<void**>(block);
        allocator.memFree(allocator.userData, block);
        block = next;
    }
    allocator.memFree(allocator.userData, pool);
}

void* TessBucketPool::Alloc()
{
    if (freeList == nullptr)
    {
        const uint64_t blockSize = sizeof(void*) + uint64_t(itemSize) * itemsPerBlock;
        auto* block = static_cast<unsigned char*>(allocator->memAlloc(allocator->userData, uint32_t(blockSize)));
        if (block == nullptr)
            return nullptr;
        *reinterpret_cast<void**>(block) = blocks;
        blocks = block;
        // Threaded from the last item to the first, so the first is handed out first.
        unsigned char* items = block + sizeof(void*);
        for (uint32_t i = itemsPerBlock; i-- > 0;)
        {
            void* item = items + uint64_t(i) * itemSize;
            *static_cast<void**>(item) = freeList;
            freeList = item;
        }
    }
    void* item = freeList;
    freeList = *static_cast<void**>(item);
    return item;
}

void TessBucketPool::Free(void* item)
{
    *static_cast<void**>(item) = freeList;
    freeList = item;
}

// The mesh ------------------------------------------------------------------------

TessMesh* TessMesh::Create(TessAllocator& allocator)
{
    void* memory = allocator.memAlloc(allocator.userData, sizeof(TessMesh));
    if (memory == nullptr)
        return nullptr;
    auto* mesh = static_cast<TessMesh*>(memory);
    std::memset(mesh, 0, sizeof(TessMesh));
    mesh->vHead.next = mesh->vHead.prev = &mesh->vHead;
    mesh->fHead.next = mesh->fHead.prev = &mesh->fHead;
    TessHalfEdge* e = &mesh->eHead.e;
    TessHalfEdge* eSym = &mesh->eHead.eSym;
    e->next = e;
    e->Sym = eSym;
    eSym->next = e;
    eSym->Sym = e;
    mesh->edgePool = TessBucketPool::Create("Mesh Edges", sizeof(TessEdgePair), allocator.meshEdgeBucketSize, allocator);
    mesh->vertexPool =
        TessBucketPool::Create("Mesh Vertices", sizeof(TessVertex), allocator.meshVertexBucketSize, allocator);
    mesh->facePool = TessBucketPool::Create("Mesh Faces", sizeof(TessFace), allocator.meshFaceBucketSize, allocator);
    if (mesh->edgePool == nullptr || mesh->vertexPool == nullptr || mesh->facePool == nullptr)
    {
        Destroy(mesh, allocator);
        return nullptr;
    }
    return mesh;
}

void TessMesh::Destroy(TessMesh* mesh, const TessAllocator& allocator)
{
    if (mesh == nullptr)
        return;
    TessBucketPool::Destroy(mesh->edgePool);
    TessBucketPool::Destroy(mesh->vertexPool);
    TessBucketPool::Destroy(mesh->facePool);
    allocator.memFree(allocator.userData, mesh);
}

// Loop treaps ----------------------------------------------------------------------

namespace
{
// Splits the treap holding node into the nodes before node and those from node on.
void SplitBefore(TessHalfEdge* node, TessHalfEdge*& before, TessHalfEdge*& from)
{
    TessHalfEdge* left = node->loopLeft;
    TessHalfEdge* right = node;
    if (left != nullptr)
        left->loopParent = nullptr;
    node->loopLeft = nullptr;
    TessHalfEdge* child = node;
    TessHalfEdge* parent = node->loopParent;
    node->loopParent = nullptr;
    while (parent != nullptr)
    {
        TessHalfEdge* up = parent->loopParent;
        parent->loopParent = nullptr;
        if (parent->loopRight == child)
        {
            // The parent and its left subtree come before node.
            parent->loopRight = left;
            if (left != nullptr)
                left->loopParent = parent;
            left = parent;
        }
        else
        {
            parent->loopLeft = right;
            right->loopParent = parent;
            right = parent;
        }
        child = parent;
        parent = up;
    }
    before = left;
    from = right;
}

// The treap of a's nodes followed by b's (both roots, or null).
TessHalfEdge* Merge(TessHalfEdge* a, TessHalfEdge* b)
{
    if (a == nullptr)
        return b;
    if (b == nullptr)
        return a;
    if (a->loopPriority >= b->loopPriority)
    {
        a->loopRight = Merge(a->loopRight, b);
        a->loopRight->loopParent = a;
        return a;
    }
    b->loopLeft = Merge(a, b->loopLeft);
    b->loopLeft->loopParent = b;
    return b;
}

// The root of node's treap rotated (as a cyclic sequence) to start at node.
TessHalfEdge* RotateToStart(TessHalfEdge* node)
{
    TessHalfEdge* before;
    TessHalfEdge* from;
    SplitBefore(node, before, from);
    return Merge(from, before);
}
} // namespace

TessHalfEdge* TessMesh::NewLoopNode(TessHalfEdge* e)
{
    // A fixed-seed generator: the tree shapes are the same on every run.
    loopSeed ^= loopSeed << 13;
    loopSeed ^= loopSeed >> 17;
    loopSeed ^= loopSeed << 5;
    e->loopPriority = loopSeed;
    e->loopParent = e->loopLeft = e->loopRight = nullptr;
    return e;
}

void TessMesh::BeginLoopTracking()
{
    loopSeed = 2463534242u;
    for (TessFace* f = fHead.next; f != &fHead; f = f->next)
    {
        TessHalfEdge* root = nullptr;
        TessHalfEdge* e = f->anEdge;
        do
        {
            root = Merge(root, NewLoopNode(e));
            e = e->Lnext;
        } while (e != f->anEdge);
        root->Lface = f;
    }
    tracksLoops = true;
}

void TessMesh::EndLoopTracking()
{
    if (!tracksLoops)
        return;
    // A root keeps its own label, so the order of the writes does not matter.
    for (TessHalfEdge* e = eHead.e.next; e != &eHead.e; e = e->next)
    {
        e->Lface = LoopRoot(e)->Lface;
        e->Sym->Lface = LoopRoot(e->Sym)->Lface;
    }
    tracksLoops = false;
}

// Exchanges a->Onext and b->Onext, which joins two Onext rings or splits one,
// and so exchanges the Lnext successors of a->Onext->Sym and b->Onext->Sym,
// which splits one loop or joins two.
void TessMesh::SpliceRings(TessHalfEdge* a, TessHalfEdge* b)
{
    TessHalfEdge* aOnext = a->Onext;
    TessHalfEdge* bOnext = b->Onext;
    if (tracksLoops && a != b)
    {
        TessHalfEdge* x = aOnext->Sym;
        TessHalfEdge* y = bOnext->Sym;
        TessHalfEdge* xRoot = LoopRoot(x);
        TessHalfEdge* yRoot = LoopRoot(y);
        if (xRoot == yRoot)
        {
            // x, a, ..., y, b, ..., x becomes a, ..., y and b, ..., x.
            TessFace* face = xRoot->Lface;
            RotateToStart(a);
            TessHalfEdge* first;
            TessHalfEdge* second;
            SplitBefore(b, first, second);
            first->Lface = second->Lface = face;
        }
        else
        {
            // a, ..., x and b, ..., y become a, ..., x, b, ..., y. A new edge's
            // loop has no face yet and takes the other's.
            TessFace* face = xRoot->Lface != nullptr ? xRoot->Lface : yRoot->Lface;
            TessHalfEdge* first = RotateToStart(a);
            TessHalfEdge* root = Merge(first, RotateToStart(b));
            root->Lface = face;
        }
    }
    aOnext->Sym->Lnext = b;
    bOnext->Sym->Lnext = a;
    a->Onext = bOnext;
    b->Onext = aOnext;
}

void TessMesh::SetLoopFace(TessHalfEdge* start, TessFace* face)
{
    if (tracksLoops)
    {
        LoopRoot(start)->Lface = face;
        return;
    }
    TessHalfEdge* e = start;
    do
    {
        e->Lface = face;
        e = e->Lnext;
        ++relabelledEdges;
    } while (e != start);
}

namespace
{
TessHalfEdge* FirstOfPair(TessHalfEdge* e)
{
    return e->Sym < e ? e->Sym : e;
}
} // namespace

TessHalfEdge* TessMesh::NewEdgePair(TessHalfEdge* eNext)
{
    auto* pair = static_cast<TessEdgePair*>(edgePool->Alloc());
    if (pair == nullptr)
        return nullptr;
    TessHalfEdge* e = &pair->e;
    TessHalfEdge* eSym = &pair->eSym;
    // Into the edge list before eNext's pair.
    eNext = FirstOfPair(eNext);
    TessHalfEdge* ePrev = eNext->Sym->next;
    e->next = eNext;
    eSym->next = ePrev;
    ePrev->next = e;
    eNext->Sym->next = e;

    // A lone edge: each half is its own Onext ring, and the two form one Lnext ring.
    for (TessHalfEdge* half : {e, eSym})
    {
        half->Sym = half == e ? eSym : e;
        half->Onext = half;
        half->Lnext = half->Sym;
        half->Org = nullptr;
        half->Lface = nullptr;
        half->winding = 0;
        half->activeRegion = nullptr;
    }
    if (tracksLoops)
        Merge(NewLoopNode(e), NewLoopNode(eSym));
    return e;
}

void TessMesh::KillEdge(TessHalfEdge* edge)
{
    TessHalfEdge* e = FirstOfPair(edge);
    TessHalfEdge* eNext = e->next;
    TessHalfEdge* ePrev = e->Sym->next;
    ePrev->next = eNext;
    eNext->Sym->next = ePrev;
    edgePool->Free(e);
}

namespace
{
// The vertex and face lists are circular and doubly linked through a dummy head.
template <typename Node>
void LinkBefore(Node* node, Node* next)
{
    Node* prev = next->prev;
    node->prev = prev;
    prev->next = node;
    node->next = next;
    next->prev = node;
}

template <typename Node>
void Unlink(Node* node)
{
    node->prev->next = node->next;
    node->next->prev = node->prev;
}

void SetOriginAround(TessHalfEdge* start, TessVertex* vertex)
{
    TessHalfEdge* e = start;
    do
    {
        e->Org = vertex;
        e = e->Onext;
    } while (e != start);
}
} // namespace

void TessMesh::MakeVertex(TessVertex* vertex, TessHalfEdge* eOrig, TessVertex* vNext)
{
    LinkBefore(vertex, vNext);
    vertex->anEdge = eOrig;
    vertex->coords[0] = vertex->coords[1] = vertex->coords[2] = 0;
    vertex->s = vertex->t = 0;
    vertex->pqHandle = 0;
    vertex->n = kTessUndefined;
    vertex->idx = kTessUndefined;
    SetOriginAround(eOrig, vertex);
}

void TessMesh::KillVertex(TessVertex* vertex, TessVertex* newOrg)
{
    SetOriginAround(vertex->anEdge, newOrg);
    Unlink(vertex);
    vertexPool->Free(vertex);
}

void TessMesh::MakeFace(TessFace* face, TessHalfEdge* eOrig, TessFace* fNext)
{
    LinkBefore(face, fNext);
    face->anEdge = eOrig;
    face->trail = nullptr;
    face->n = kTessUndefined;
    face->marked = false;
    // The new face is inside exactly when the face it was split from is.
    face->inside = fNext->inside;
    SetLoopFace(eOrig, face);
}

void TessMesh::KillFace(TessFace* face, TessFace* newLface)
{
    SetLoopFace(face->anEdge, newLface);
    Unlink(face);
    facePool->Free(face);
}

namespace
{
// Whether the loop through a is at most as long as the loop through b; walks
// the shorter one only.
bool LoopIsNoLonger(const TessHalfEdge* a, const TessHalfEdge* b)
{
    const TessHalfEdge* ea = a;
    const TessHalfEdge* eb = b;
    for (;;)
    {
        ea = ea->Lnext;
        eb = eb->Lnext;
        if (ea == a)
            return true;
        if (eb == b)
            return false;
    }
}

void CopyFaceFields(TessFace* to, const TessFace* from)
{
    to->anEdge = from->anEdge;
    to->trail = from->trail;
    to->n = from->n;
    to->marked = from->marked;
    to->inside = from->inside;
}
} // namespace

// Without loop tracking every split or join relabels a loop. Where the other
// loop is the shorter, the two records trade loops instead, so that the face
// list reads as it would have, record for record, with only the shorter
// loop's edges relabelled.
void TessMesh::SplitFace(TessFace* face, TessHalfEdge* eOrig, TessFace* fNext)
{
    if (tracksLoops || LoopIsNoLonger(eOrig, fNext->anEdge))
    {
        MakeFace(face, eOrig, fNext);
        return;
    }
    LinkBefore(face, fNext->next);
    CopyFaceFields(face, fNext);
    fNext->anEdge = eOrig;
    fNext->trail = nullptr;
    fNext->n = kTessUndefined;
    fNext->marked = false;
    SetLoopFace(face->anEdge, face);
}

void TessMesh::JoinFaces(TessFace* face, TessFace* newLface)
{
    if (tracksLoops || LoopIsNoLonger(face->anEdge, newLface->anEdge))
    {
        KillFace(face, newLface);
        return;
    }
    SetLoopFace(newLface->anEdge, face);
    CopyFaceFields(face, newLface);
    Unlink(face);
    LinkBefore(face, newLface);
    Unlink(newLface);
    facePool->Free(newLface);
}

TessHalfEdge* TessMesh::MakeEdge()
{
    auto* vertex1 = static_cast<TessVertex*>(vertexPool->Alloc());
    auto* vertex2 = static_cast<TessVertex*>(vertexPool->Alloc());
    auto* face = static_cast<TessFace*>(facePool->Alloc());
    TessHalfEdge* e = vertex1 && vertex2 && face ? NewEdgePair(&eHead.e) : nullptr;
    if (e == nullptr)
    {
        if (vertex1 != nullptr)
            vertexPool->Free(vertex1);
        if (vertex2 != nullptr)
            vertexPool->Free(vertex2);
        if (face != nullptr)
            facePool->Free(face);
        return nullptr;
    }
    MakeVertex(vertex1, e, &vHead);
    MakeVertex(vertex2, e->Sym, &vHead);
    MakeFace(face, e, &fHead);
    return e;
}

bool TessMesh::Splice(TessHalfEdge* eOrg, TessHalfEdge* eDst)
{
    if (eOrg == eDst)
        return true;
    // Take the records a split needs first, so that a failure changes nothing.
    const bool joiningVertices = eDst->Org != eOrg->Org;
    const bool joiningLoops = LeftFace(eDst) != LeftFace(eOrg);
    TessVertex* newVertex = nullptr;
    TessFace* newFace = nullptr;
    if (!joiningVertices && (newVertex = static_cast<TessVertex*>(vertexPool->Alloc())) == nullptr)
        return false;
    if (!joiningLoops && (newFace = static_cast<TessFace*>(facePool->Alloc())) == nullptr)
    {
        if (newVertex != nullptr)
            vertexPool->Free(newVertex);
        return false;
    }

    if (joiningVertices)
        KillVertex(eDst->Org, eOrg->Org);
    if (joiningLoops)
        JoinFaces(LeftFace(eDst), LeftFace(eOrg));
    SpliceRings(eDst, eOrg);
    if (!joiningVertices)
    {
        // One vertex became two: the new one is eDst->Org.
        MakeVertex(newVertex, eDst, eOrg->Org);
        eOrg->Org->anEdge = eOrg;
    }
    if (!joiningLoops)
    {
        // One loop became two: the new one is eDst->Lface.
        TessFace* face = LeftFace(eOrg);
        face->anEdge = eOrg;
        SplitFace(newFace, eDst, face);
    }
    return true;
}

bool TessMesh::Delete(TessHalfEdge* eDel)
{
    TessHalfEdge* eDelSym = eDel->Sym;
    const bool joiningLoops = LeftFace(eDel) != LeftFace(eDelSym);
    TessFace* newFace = nullptr;
    if (!joiningLoops && eDel->Onext != eDel && (newFace = static_cast<TessFace*>(facePool->Alloc())) == nullptr)
        return false;

    // First the origin: afterwards the mesh is consistent except that eDel->Org may be gone.
    if (joiningLoops)
        KillFace(LeftFace(eDel), LeftFace(eDelSym));
    if (eDel->Onext == eDel)
    {
        KillVertex(eDel->Org, nullptr);
    }
    else
    {
        LeftFace(eDelSym)->anEdge = eDel->Oprev();
        eDel->Org->anEdge = eDel->Onext;
        SpliceRings(eDel, eDel->Oprev());
        if (!joiningLoops)
            MakeFace(newFace, eDel, LeftFace(eDel));
    }

    // Then the destination.
    if (eDelSym->Onext == eDelSym)
    {
        KillVertex(eDelSym->Org, nullptr);
        KillFace(LeftFace(eDelSym), nullptr);
    }
    else
    {
        LeftFace(eDel)->anEdge = eDelSym->Oprev();
        eDelSym->Org->anEdge = eDelSym->Onext;
        SpliceRings(eDelSym, eDelSym->Oprev());
    }
    KillEdge(eDel);
    return true;
}

TessHalfEdge* TessMesh::AddEdgeVertex(TessHalfEdge* eOrg)
{
    auto* newVertex = static_cast<TessVertex*>(vertexPool->Alloc());
    if (newVertex == nullptr)
        return nullptr;
    TessHalfEdge* eNew = NewEdgePair(eOrg);
    if (eNew == nullptr)
    {
        vertexPool->Free(newVertex);
        return nullptr;
    }
    TessHalfEdge* eNewSym = eNew->Sym;
    SpliceRings(eNew, eOrg->Lnext);
    eNew->Org = eOrg->Dst();
    MakeVertex(newVertex, eNewSym, eNew->Org);
    // One loop now holds eOrg and both halves of the new edge.
    if (tracksLoops)
        SetLoopFace(eNew, LeftFace(eOrg));
    else
        eNew->Lface = eNewSym->Lface = eOrg->Lface;
    return eNew;
}

TessHalfEdge* TessMesh::SplitEdge(TessHalfEdge* eOrg)
{
    // Moving the destination joins and parts eOrg's two loops for a moment,
    // so a tracked loop's label is set again afterwards.
    TessFace* leftFace = LeftFace(eOrg);
    TessFace* rightFace = LeftFace(eOrg->Sym);
    TessHalfEdge* added = AddEdgeVertex(eOrg);
    if (added == nullptr)
        return nullptr;
    TessHalfEdge* eNew = added->Sym;
    // Move eOrg's destination to the new vertex.
    SpliceRings(eOrg->Sym, eOrg->Sym->Oprev());
    SpliceRings(eOrg->Sym, eNew);
    eOrg->Dst() = eNew->Org;
    eNew->Dst()->anEdge = eNew->Sym;
    if (tracksLoops)
    {
        SetLoopFace(eOrg, leftFace);
        SetLoopFace(eOrg->Sym, rightFace);
    }
    else
    {
        eNew->Rface() = rightFace;
    }
    eNew->winding = eOrg->winding;
    eNew->Sym->winding = eOrg->Sym->winding;
    return eNew;
}

TessHalfEdge* TessMesh::Connect(TessHalfEdge* eOrg, TessHalfEdge* eDst)
{
    const bool joiningLoops = LeftFace(eDst) != LeftFace(eOrg);
    TessFace* newFace = nullptr;
    if (!joiningLoops && (newFace = static_cast<TessFace*>(facePool->Alloc())) == nullptr)
        return nullptr;
    TessHalfEdge* eNew = NewEdgePair(eOrg);
    if (eNew == nullptr)
    {
        if (newFace != nullptr)
            facePool->Free(newFace);
        return nullptr;
    }
    TessHalfEdge* eNewSym = eNew->Sym;
    if (joiningLoops)
        JoinFaces(LeftFace(eDst), LeftFace(eOrg));
    SpliceRings(eNew, eOrg->Lnext);
    SpliceRings(eNewSym, eDst);
    eNew->Org = eOrg->Dst();
    eNewSym->Org = eDst->Org;
    TessFace* face = LeftFace(eOrg);
    if (!tracksLoops)
        eNew->Lface = eNewSym->Lface = face;
    face->anEdge = eNewSym;
    if (!joiningLoops)
        SplitFace(newFace, eNew, face);
    return eNew;
}

int TessMesh::CountFaceVertices(const TessFace* face) const
{
    const TessHalfEdge* e = face->anEdge;
    int count = 0;
    do
    {
        ++count;
        e = e->Lnext;
    } while (e != face->anEdge);
    return count;
}

// Geometry ---------------------------------------------------------------------------
// Each predicate exists in the sweep order (s, then t) and transposed (t, then s).

namespace
{
template <bool kTransposed>
double Along(const TessVertex* v) { return kTransposed ? v->t : v->s; }
template <bool kTransposed>
double Across(const TessVertex* v) { return kTransposed ? v->s : v->t; }
template <bool kTransposed>
bool Leq(const TessVertex* u, const TessVertex* v) { return kTransposed ? TransLeq(u, v) : VertLeq(u, v); }

template <bool kTransposed>
double Eval(const TessVertex* u, const TessVertex* v, const TessVertex* w)
{
    const double gapL = Along<kTransposed>(v) - Along<kTransposed>(u);
    const double gapR = Along<kTransposed>(w) - Along<kTransposed>(v);
    if (gapL + gapR > 0)
    {
        if (gapL < gapR)
            return (Across<kTransposed>(v) - Across<kTransposed>(u)) +
                   (Across<kTransposed>(u) - Across<kTransposed>(w)) * (gapL / (gapL + gapR));
        return (Across<kTransposed>(v) - Across<kTransposed>(w)) +
               (Across<kTransposed>(w) - Across<kTransposed>(u)) * (gapR / (gapL + gapR));
    }
    return 0;
}

template <bool kTransposed>
double Sign(const TessVertex* u, const TessVertex* v, const TessVertex* w)
{
    const double gapL = Along<kTransposed>(v) - Along<kTransposed>(u);
    const double gapR = Along<kTransposed>(w) - Along<kTransposed>(v);
    if (gapL + gapR > 0)
        return (Across<kTransposed>(v) - Across<kTransposed>(w)) * gapL + (Across<kTransposed>(v) - Across<kTransposed>(u)) * gapR;
    return 0;
}

// x + (y - x) weighted by the distances a (from x) and b (from y), both at least 0.
double Interpolate(double a, double x, double b, double y)
{
    a = a < 0 ? 0 : a;
    b = b < 0 ? 0 : b;
    if (a <= b)
        return b == 0 ? (x + y) / 2 : x + (y - x) * (a / (a + b));
    return y + (x - y) * (b / (a + b));
}

// One coordinate of the crossing: sorts the end points so that o1 <= d1,
// o2 <= d2 and o1 <= o2, then interpolates over the overlap of the two edges.
template <bool kTransposed>
double CrossingCoordinate(const TessVertex*& o1, const TessVertex*& d1, const TessVertex*& o2, const TessVertex*& d2)
{
    if (!Leq<kTransposed>(o1, d1))
        std::swap(o1, d1);
    if (!Leq<kTransposed>(o2, d2))
        std::swap(o2, d2);
    if (!Leq<kTransposed>(o1, o2))
    {
        std::swap(o1, o2);
        std::swap(d1, d2);
    }
    if (!Leq<kTransposed>(o2, d1))
        return (Along<kTransposed>(o2) + Along<kTransposed>(d1)) / 2;
    double z1, z2;
    const TessVertex* far;
    if (Leq<kTransposed>(d1, d2))
    {
        z1 = Eval<kTransposed>(o1, o2, d1);
        z2 = Eval<kTransposed>(o2, d1, d2);
        far = d1;
    }
    else
    {
        z1 = Sign<kTransposed>(o1, o2, d1);
        z2 = -Sign<kTransposed>(o1, d2, d1);
        far = d2;
    }
    if (z1 + z2 < 0)
    {
        z1 = -z1;
        z2 = -z2;
    }
    return Interpolate(z1, Along<kTransposed>(o2), z2, Along<kTransposed>(far));
}
} // namespace

double EdgeEval(const TessVertex* u, const TessVertex* v, const TessVertex* w) { return Eval<false>(u, v, w); }
double EdgeSign(const TessVertex* u, const TessVertex* v, const TessVertex* w) { return Sign<false>(u, v, w); }

void EdgeIntersect(const TessVertex* o1, const TessVertex* d1, const TessVertex* o2, const TessVertex* d2, TessVertex* v)
{
    // The t pass starts from the order the s pass left.
    v->s = CrossingCoordinate<false>(o1, d1, o2, d2);
    v->t = CrossingCoordinate<true>(o1, d1, o2, d2);
}

#pragma once

// The tessellator's records and its half-edge mesh. Internal to the
// tessellator's sources.
//
// Every edge is a pair of half-edges, e and e->Sym, of opposite direction.
// Around a vertex the half-edges leaving it form the Onext ring
// (counter-clockwise); around a face the half-edges with it on their left form
// the Lnext ring (counter-clockwise). The derived links:
//   Dst = Sym->Org, Rface = Sym->Lface, Oprev = Sym->Lnext, Lprev = Onext->Sym,
//   Dprev = Lnext->Sym, Rprev = Sym->Onext.

#include <cstdint>

#include "Runtime/2D/Geometry/Tessellator.h"

struct TessHalfEdge;
struct TessActiveRegion;

// The size of the sweep's region records (the "Regions" pool's items).
extern const uint32_t kTessActiveRegionSize;

// Fixed-size records in blocks: a block is one link word and then its items.
struct TessBucketPool
{
    const char* name;
    uint32_t itemSize;
    uint32_t itemsPerBlock;
    void* freeList;
    void* blocks;
    const TessAllocator* allocator;

    // Null when the pool record cannot be allocated. bucketSize is clamped to
    // 16 to 4096 and the clamped value written back.
    static TessBucketPool* Create(const char* name, uint32_t itemSize, int32_t& bucketSize, const TessAllocator& allocator);
    static void Destroy(TessBucketPool* pool);
    // Null when a new block cannot be allocated.
    void* Alloc();
    void Free(void* item);
};

struct TessVertex
{
    TessVertex* next;
    TessVertex* prev;
    TessHalfEdge* anEdge;
    float coords[3];
    double s, t;
    int32_t pqHandle;
    int32_t n;
    int32_t idx;
};

struct TessFace
{
    TessFace* next;
    TessFace* prev;
    TessHalfEdge* anEdge;
    TessFace* trail;
    int32_t n;
    bool marked;
    bool inside;
};

struct TessHalfEdge
{
    // Of the first half of a pair: the next pair in the mesh's edge list; of
    // the second half: the previous pair.
    TessHalfEdge* next;
    TessHalfEdge* Sym;
    TessHalfEdge* Onext;
    TessHalfEdge* Lnext;
    TessVertex* Org;
    TessFace* Lface;
    TessActiveRegion* activeRegion;
    int32_t winding;
    // While the mesh tracks its loops: this half-edge's node in the treap of
    // its Lnext loop, in loop order (see TessMesh::BeginLoopTracking).
    uint32_t loopPriority;
    TessHalfEdge* loopParent;
    TessHalfEdge* loopLeft;
    TessHalfEdge* loopRight;

    TessVertex*& Dst() { return Sym->Org; }
    TessFace*& Rface() { return Sym->Lface; }
    TessHalfEdge* Oprev() const { return Sym->Lnext; }
    TessHalfEdge* Lprev() const { return Onext->Sym; }
    TessHalfEdge* Dprev() const { return Lnext->Sym; }
    TessHalfEdge* Rprev() const { return Sym->Onext; }
    TessHalfEdge* Dnext() const { return Rprev()->Sym; }
};

struct TessEdgePair
{
    TessHalfEdge e;
    TessHalfEdge eSym;
};

// The mesh with its three pools. The heads are dummies of circular lists.
// Every operation returns null or false when a pool cannot grow; the mesh
// is then left valid for destruction.
struct TessMesh
{
    TessVertex vHead;
    TessFace fHead;
    TessEdgePair eHead;
    TessBucketPool* edgePool;
    TessBucketPool* vertexPool;
    TessBucketPool* facePool;

    static TessMesh* Create(TessAllocator& allocator);
    static void Destroy(TessMesh* mesh, const TessAllocator& allocator);

    // A new edge between two new vertices with one new face on both sides.
    TessHalfEdge* MakeEdge();
    // Joins or splits the Onext rings of eOrg and eDst (and so their vertices
    // and faces).
    bool Splice(TessHalfEdge* eOrg, TessHalfEdge* eDst);
    // Removes the edge, joining or splitting the faces and vertices it touched.
    bool Delete(TessHalfEdge* edge);
    // A new edge from eOrg->Dst to a new vertex, in eOrg's left face.
    TessHalfEdge* AddEdgeVertex(TessHalfEdge* eOrg);
    // Splits eOrg at a new vertex; the second part (eOrg->Lnext) is returned.
    TessHalfEdge* SplitEdge(TessHalfEdge* eOrg);
    // A new edge from eOrg->Dst to eDst->Org, dividing or joining their faces.
    TessHalfEdge* Connect(TessHalfEdge* eOrg, TessHalfEdge* eDst);

    int CountFaceVertices(const TessFace* face) const;

    // Splits and joins of long loops relabel every edge of one of them, which
    // makes a sweep over a jagged outline quadratic. While loops are tracked,
    // each loop is a treap in Lnext order whose root alone holds the loop's
    // face, so a split or join costs a logarithmic time; LeftFace reads the
    // label then. EndLoopTracking writes every edge's Lface again.
    void BeginLoopTracking();
    void EndLoopTracking();
    bool TracksLoops() const { return tracksLoops; }
    // The edges relabelled so far without tracking.
    uint64_t relabelledEdges;
    TessFace* LeftFace(TessHalfEdge* e) const { return tracksLoops ? LoopRoot(e)->Lface : e->Lface; }

private:
    bool tracksLoops;
    uint32_t loopSeed;

    static TessHalfEdge* LoopRoot(TessHalfEdge* e)
    {
        while (e->loopParent != nullptr)
            e = e->loopParent;
        return e;
    }
    void SetLoopFace(TessHalfEdge* start, TessFace* face);
    void SpliceRings(TessHalfEdge* a, TessHalfEdge* b);
    TessHalfEdge* NewLoopNode(TessHalfEdge* e);

    TessHalfEdge* NewEdgePair(TessHalfEdge* eNext);
    void KillEdge(TessHalfEdge* edge);
    void MakeVertex(TessVertex* vertex, TessHalfEdge* eOrig, TessVertex* vNext);
    void KillVertex(TessVertex* vertex, TessVertex* newOrg);
    void MakeFace(TessFace* face, TessHalfEdge* eOrig, TessFace* fNext);
    void KillFace(TessFace* face, TessFace* newLface);
    // MakeFace and KillFace for a loop just split from fNext's (fNext->anEdge on
    // the other part) or about to join newLface's, in time of the shorter loop.
    void SplitFace(TessFace* face, TessHalfEdge* eOrig, TessFace* fNext);
    void JoinFaces(TessFace* face, TessFace* newLface);
};

// Vertex order of the sweep: s first, then t.
inline bool VertEq(const TessVertex* u, const TessVertex* v) { return u->s == v->s && u->t == v->t; }
inline bool VertLeq(const TessVertex* u, const TessVertex* v) { return u->s < v->s || (u->s == v->s && u->t <= v->t); }
inline bool TransLeq(const TessVertex* u, const TessVertex* v) { return u->t < v->t || (u->t == v->t && u->s <= v->s); }
inline bool EdgeGoesLeft(TessHalfEdge* e) { return VertLeq(e->Dst(), e->Org); }
inline bool EdgeGoesRight(TessHalfEdge* e) { return VertLeq(e->Org, e->Dst()); }
// Whether u, v, w turn counter-clockwise (or are collinear).
inline bool VertCCW(const TessVertex* u, const TessVertex* v, const TessVertex* w)
{
    return u->s * (v->t - w->t) + v->s * (w->t - u->t) + w->s * (u->t - v->t) >= 0;
}
inline double VertL1Distance(const TessVertex* u, const TessVertex* v)
{
    const double ds = u->s - v->s;
    const double dt = u->t - v->t;
    return (ds < 0 ? -ds : ds) + (dt < 0 ? -dt : dt);
}

// For u <= v <= w in vertex order: the t distance of v above the segment uw
// at v's s (0 when u and w share s). EdgeSign has the same sign and is cheaper.
double EdgeEval(const TessVertex* u, const TessVertex* v, const TessVertex* w);
double EdgeSign(const TessVertex* u, const TessVertex* v, const TessVertex* w);
// The crossing of the segments o1-d1 and o2-d2, written into v's s and t.
void EdgeIntersect(const TessVertex* o1, const TessVertex* d1, const TessVertex* o2, const TessVertex* d2, TessVertex* v);

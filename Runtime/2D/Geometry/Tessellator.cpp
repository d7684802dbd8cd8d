/*
 * Turns contours into polygons or boundary contours by way of a half-edge mesh. AddContour builds
 * one closed loop per call in a shared mesh. Tessellate then projects the mesh to the (s, t)
 * plane, has ComputeInterior settle which faces are inside, cuts or prunes those faces and copies
 * the result to output arrays. It uses up the mesh whether it succeeds or fails, so contours must
 * be added again for the next run. Errors met on the way are held in m_OutOfMemory and
 * m_InvalidInput until Tessellate reports them by returning 0. The output arrays last until the
 * next Tessellate or Destroy.
 */
#include "Runtime/2D/Geometry/Tessellator.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>

#include "Runtime/2D/Geometry/TessellatorMesh.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
void* HeapAlloc(void*, uint32_t size) { return std::malloc(size); }
void* HeapRealloc(void*, void* pointer, uint32_t size) { return std::realloc(pointer, size); }
void HeapFree(void*, void* pointer) { std::free(pointer); }

// Gaps are filled one callback at a time, so a caller that supplies its own memAlloc must supply
// matching memRealloc and memFree, or the C heap would be handed pointers it did not make.
TessAllocator WithDefaults(const TessAllocator* allocator)
{
    TessAllocator result{};
    if (allocator != nullptr)
        result = *allocator;
    if (result.memAlloc == nullptr)
        result.memAlloc = HeapAlloc;
    if (result.memRealloc == nullptr)
        result.memRealloc = HeapRealloc;
    if (result.memFree == nullptr)
        result.memFree = HeapFree;
    // Pointers to members let one loop apply the same rule to every bucket size: zero means "use
    // the default", and other values are kept as given.
    const struct
    {
        int32_t TessAllocator::*field;
        int32_t value;
    } defaults[] = {{&TessAllocator::meshEdgeBucketSize, 512},
                    {&TessAllocator::meshVertexBucketSize, 512},
                    {&TessAllocator::meshFaceBucketSize, 256},
                    {&TessAllocator::dictNodeBucketSize, 512},
                    {&TessAllocator::regionBucketSize, 256}};
    for (const auto& entry : defaults)
    {
        if (result.*entry.field == 0)
            result.*entry.field = entry.value;
    }
    return result;
}

// Index of the component with the largest magnitude. The strict comparisons give ties to the lower
// index, so (1, -3, 3) yields 1 and a zero vector yields 0.
int LongAxis(const float v[3])
{
    int i = 0;
    if (std::fabs(v[1]) > std::fabs(v[0]))
        i = 1;
    if (std::fabs(v[2]) > std::fabs(v[i]))
        i = 2;
    return i;
}

// Index of the component with the smallest magnitude, ties again going to the lower index: (2, 0,
// 0) yields 1.
int ShortAxis(const float v[3])
{
    int i = 0;
    if (std::fabs(v[1]) < std::fabs(v[0]))
        i = 1;
    if (std::fabs(v[2]) < std::fabs(v[i]))
        i = 2;
    return i;
}
} // namespace

Tessellator::Tessellator(const TessAllocator& allocator) : m_Allocator(allocator) {}

Tessellator* Tessellator::Create(const TessAllocator* allocator)
{
    const TessAllocator settings = WithDefaults(allocator);
    void* memory = settings.memAlloc(settings.userData, sizeof(Tessellator));
    if (memory == nullptr)
        return nullptr;
    // The object is built in memory from the caller's callback, so it must be released through
    // Destroy and not with delete.
    auto* tessellator = new (memory) Tessellator(settings);
    tessellator->m_RegionPool =
        TessBucketPool::Create("Regions", kTessActiveRegionSize, tessellator->m_Allocator.regionBucketSize, tessellator->m_Allocator);
    if (tessellator->m_RegionPool == nullptr)
    {
        Destroy(tessellator);
        return nullptr;
    }
    return tessellator;
}

void Tessellator::Destroy(Tessellator* tessellator)
{
    if (tessellator == nullptr)
        return;
    // The allocator is copied out because the member ends with the destructor, yet memFree and
    // userData are still needed after it to release the object's own memory.
    const TessAllocator allocator = tessellator->m_Allocator;
    TessBucketPool::Destroy(tessellator->m_RegionPool);
    TessMesh::Destroy(tessellator->m_Mesh, allocator);
    tessellator->FreeOutputs();
    tessellator->~Tessellator();
    allocator.memFree(allocator.userData, tessellator);
}

void Tessellator::FreeOutputs()
{
    for (void* array : {static_cast<void*>(m_Vertices), static_cast<void*>(m_VertexIndices), static_cast<void*>(m_Elements)})
    {
        if (array != nullptr)
            m_Allocator.memFree(m_Allocator.userData, array);
    }
    // Clearing the pointers and counts makes a second call harmless, as happens when Tessellate
    // fails and a later Tessellate or Destroy frees the outputs again.
    m_Vertices = nullptr;
    m_VertexIndices = nullptr;
    m_Elements = nullptr;
    m_VertexCount = 0;
    m_ElementCount = 0;
}

// Sizes arrive in 64 bits so that a large product is refused here and not cut down to the
// callback's 32 bits. A request for zero bytes becomes one byte, so that a result with no faces is
// not mistaken for a failed allocation, which callers detect by null.
void* Tessellator::Allocate(uint64_t size)
{
    if (size > UINT32_MAX)
        return nullptr;
    return m_Allocator.memAlloc(m_Allocator.userData, uint32_t(size == 0 ? 1 : size));
}

// Adds a closed loop; the last point joins the first without being repeated. stride is in bytes.
// On a failure the remaining points are dropped and a flag is set, which makes Tessellate discard
// the whole mesh and not work on half a contour.
void Tessellator::AddContour(int size, const void* pointer, int stride, int count)
{
    if (m_Mesh == nullptr)
    {
        m_Mesh = TessMesh::Create(m_Allocator);
        if (m_Mesh == nullptr)
        {
            m_OutOfMemory = 1;
            return;
        }
    }
    // A size below 2 still reads two floats per point, and one above 3 reads three. With two, the
    // third coordinate stays 0.
    size = size < 2 ? 2 : size;
    TessHalfEdge* e = nullptr;
    const auto* source = static_cast<const unsigned char*>(pointer);
    for (int i = 0; i < count; ++i, source += stride)
    {
        float coords[3] = {0, 0, 0};
        std::memcpy(coords, source, sizeof(float) * (size >= 3 ? 3 : 2));
        if (!std::isfinite(coords[0]) || !std::isfinite(coords[1]) || !std::isfinite(coords[2]))
        {
            // Logged once per batch of contours, as Tessellate clears the flag.
            if (!m_InvalidInput)
                ErrorString("Tessellator: a contour has a coordinate that is not a finite number");
            m_InvalidInput = true;
            return;
        }
        if (e == nullptr)
        {
            // The first vertex: a loop of one edge.
            e = m_Mesh->MakeEdge();
            if (e == nullptr || !m_Mesh->Splice(e, e->Sym))
            {
                m_OutOfMemory = 1;
                return;
            }
        }
        else
        {
            // A new vertex and edge right after e around its face.
            if (m_Mesh->SplitEdge(e) == nullptr)
            {
                m_OutOfMemory = 1;
                return;
            }
            e = e->Lnext;
        }
        // The new vertex is e->Org.
        std::memcpy(e->Org->coords, coords, sizeof(coords));
        // Numbering runs on across contours until Tessellate resets it: after a square (0 to 3), a
        // triangle gets 4 to 6. These numbers are what m_VertexIndices reports.
        e->Org->idx = m_VertexIndexCounter++;
        // A counter-clockwise contour adds 1 to the winding number inside it.
        e->winding = 1;
        // The two halves have opposite signs, so crossing the edge back undoes the change. A
        // clockwise hole in a counter-clockwise outline thus brings the winding number from 1 back
        // to 0.
        e->Sym->winding = -1;
    }
}

// Gives each vertex its s and t, and stores the two plane axes and the bounds. It needs a mesh,
// though the mesh may have no vertices. computedNormal is true when m_Normal was zero and the
// normal had to be worked out from the points.
void Tessellator::ProjectPolygon(bool& computedNormal)
{
    float normal[3] = {m_Normal[0], m_Normal[1], m_Normal[2]};
    computedNormal = normal[0] == 0 && normal[1] == 0 && normal[2] == 0;
    TessVertex* vHead = &m_Mesh->vHead;
    if (computedNormal)
    {
        // The two vertices farthest apart along the axis of largest extent...
        float minValue[3] = {INFINITY, INFINITY, INFINITY};
        float maxValue[3] = {-INFINITY, -INFINITY, -INFINITY};
        TessVertex* minVertex[3] = {nullptr, nullptr, nullptr};
        TessVertex* maxVertex[3] = {nullptr, nullptr, nullptr};
        for (TessVertex* v = vHead->next; v != vHead; v = v->next)
        {
            for (int i = 0; i < 3; ++i)
            {
                if (v->coords[i] < minValue[i])
                {
                    minValue[i] = v->coords[i];
                    minVertex[i] = v;
                }
                if (v->coords[i] > maxValue[i])
                {
                    maxValue[i] = v->coords[i];
                    maxVertex[i] = v;
                }
            }
        }
        int axis = 0;
        if (maxValue[1] - minValue[1] > maxValue[0] - minValue[0])
            axis = 1;
        if (maxValue[2] - minValue[2] > maxValue[axis] - minValue[axis])
            axis = 2;
        // Written as a negation so that a mesh without vertices also lands here: its minimum is
        // still above its maximum, and the null vertex pointers are not followed.
        if (!(minValue[axis] < maxValue[axis]))
        {
            // All vertices coincide: any normal will do.
            normal[0] = normal[1] = 0;
            normal[2] = 1;
        }
        else
        {
            // ...and the vertex that makes the largest triangle with them.
            const TessVertex* v1 = minVertex[axis];
            const TessVertex* v2 = maxVertex[axis];
            const float d1[3] = {v1->coords[0] - v2->coords[0], v1->coords[1] - v2->coords[1], v1->coords[2] - v2->coords[2]};
            double maxLength2 = 0;
            for (TessVertex* v = vHead->next; v != vHead; v = v->next)
            {
                const float d2[3] = {v->coords[0] - v2->coords[0], v->coords[1] - v2->coords[1], v->coords[2] - v2->coords[2]};
                const float cross[3] = {d1[1] * d2[2] - d1[2] * d2[1], d1[2] * d2[0] - d1[0] * d2[2],
                                        d1[0] * d2[1] - d1[1] * d2[0]};
                // The squared length of the cross product ranks triangles by area without a square
                // root; summing in double gives the squares more range than float has.
                const double length2 = double(cross[0]) * cross[0] + double(cross[1]) * cross[1] + double(cross[2]) * cross[2];
                if (length2 > maxLength2)
                {
                    maxLength2 = length2;
                    std::memcpy(normal, cross, sizeof(cross));
                }
            }
            if (maxLength2 <= 0)
            {
                // Collinear: the axis along which the line moves least.
                normal[0] = normal[1] = normal[2] = 0;
                // That axis is dropped below, so the axis with the line's largest movement remains
                // and the line does not shrink to a point.
                normal[ShortAxis(d1)] = 1;
            }
        }
    }

    // Drop the normal's main axis; s and t follow it cyclically, keeping the orientation.
    const int dropped = LongAxis(normal);
    float* sUnit = m_SUnit;
    float* tUnit = m_TUnit;
    sUnit[dropped] = 0;
    sUnit[(dropped + 1) % 3] = 1;
    sUnit[(dropped + 2) % 3] = 0;
    tUnit[dropped] = 0;
    tUnit[(dropped + 1) % 3] = 0;
    tUnit[(dropped + 2) % 3] = normal[dropped] > 0 ? 1.0f : -1.0f;
    for (TessVertex* v = vHead->next; v != vHead; v = v->next)
    {
        v->s = double(v->coords[0]) * sUnit[0] + double(v->coords[1]) * sUnit[1] + double(v->coords[2]) * sUnit[2];
        v->t = double(v->coords[0]) * tUnit[0] + double(v->coords[1]) * tUnit[1] + double(v->coords[2]) * tUnit[2];
    }

    if (computedNormal)
    {
        // A computed normal may face either way: make the contours' area positive.
        double area = 0;
        for (TessFace* f = m_Mesh->fHead.next; f != &m_Mesh->fHead; f = f->next)
        {
            TessHalfEdge* e = f->anEdge;
            // Every contour loop borders two faces, one on each side. Taking the face whose edges
            // have positive winding counts each contour once, in its own direction.
            if (e->winding <= 0)
                continue;
            do
            {
                // Summed around a loop this is twice the signed area, positive when
                // counter-clockwise: the square (0, 0), (1, 0), (1, 1), (0, 1) gives 2.
                area += (e->Org->s - e->Dst()->s) * (e->Org->t + e->Dst()->t);
                e = e->Lnext;
            } while (e != f->anEdge);
        }
        // Mirroring t turns the orientation round. The stored axis must flip with the vertices, or
        // the two would no longer agree. A normal given by the caller is never flipped, so there
        // the contours keep the direction the caller chose.
        if (area < 0)
        {
            for (TessVertex* v = vHead->next; v != vHead; v = v->next)
                v->t = -v->t;
            for (int i = 0; i < 3; ++i)
                tUnit[i] = -tUnit[i];
        }
    }

    bool first = true;
    for (TessVertex* v = vHead->next; v != vHead; v = v->next)
    {
        // The first vertex seeds the bounds; without vertices they keep their earlier values.
        if (first)
        {
            m_BoundsMin[0] = m_BoundsMax[0] = v->s;
            m_BoundsMin[1] = m_BoundsMax[1] = v->t;
            first = false;
            continue;
        }
        m_BoundsMin[0] = v->s < m_BoundsMin[0] ? v->s : m_BoundsMin[0];
        m_BoundsMax[0] = v->s > m_BoundsMax[0] ? v->s : m_BoundsMax[0];
        m_BoundsMin[1] = v->t < m_BoundsMin[1] ? v->t : m_BoundsMin[1];
        m_BoundsMax[1] = v->t > m_BoundsMax[1] ? v->t : m_BoundsMax[1];
    }
}

namespace
{
// Triangulates a face that is monotone in s: fans from alternating sides of
// the upper and lower chains, then from the leftmost vertex.
bool TessellateMonoRegion(TessMesh& mesh, TessFace* face)
{
    // anEdge may be anywhere on the face, so the two loops below first turn up into the edge that
    // leaves the rightmost vertex.
    TessHalfEdge* up = face->anEdge;
    // A face with one or two edges has no triangle in it; returning false makes the whole
    // tessellation fail.
    if (up->Lnext == up || up->Lnext->Lnext == up)
        return false;
    // Guard the walks against a face that is not monotone.
    int steps = 4 * mesh.CountFaceVertices(face) + 8;
    // Steps back past edges that run left until one runs right, then the next loop follows the
    // right-running edges to their end. Both draw on the same step budget: 24 for a face of 4
    // vertices.
    for (; VertLeq(up->Dst(), up->Org); up = up->Lprev())
        if (--steps < 0)
            return false;
    for (; VertLeq(up->Org, up->Dst()); up = up->Lnext)
        if (--steps < 0)
            return false;
    // lo is the edge arriving at the rightmost vertex, so up starts the upper chain and lo ends
    // the lower one. For the face (0, 0), (2, -1), (3, 0), (1, 1), up is (3, 0) to (1, 1) and lo
    // is (2, -1) to (3, 0).
    TessHalfEdge* lo = up->Lprev();
    while (up->Lnext != lo)
    {
        if (--steps < 0)
            return false;
        // The chain whose next vertex lies further right moves on, so both sweep leftwards
        // together until they meet.
        if (VertLeq(up->Dst(), lo->Org))
        {
            // up->Dst is on the left: triangles from lo->Org are safe.
            while (lo->Lnext != up && (EdgeGoesLeft(lo->Lnext) || EdgeSign(lo->Org, lo->Dst(), lo->Lnext->Dst()) <= 0))
            {
                TessHalfEdge* e = mesh.Connect(lo->Lnext, lo);
                if (e == nullptr)
                    return false;
                // The new edge closes off a finished triangle; its other half borders what is left
                // of the face, so the walk goes on from there.
                lo = e->Sym;
            }
            lo = lo->Lprev();
        }
        else
        {
            // lo->Org is on the left: counter-clockwise triangles from up->Dst.
            while (lo->Lnext != up && (EdgeGoesRight(up->Lprev()) || EdgeSign(up->Dst(), up->Org, up->Lprev()->Org) >= 0))
            {
                // In the example above this joins (1, 1) to (2, -1), which cuts off the triangle
                // at (3, 0) and leaves the one at (0, 0).
                TessHalfEdge* e = mesh.Connect(up, up->Lprev());
                if (e == nullptr)
                    return false;
                up = e->Sym;
            }
            up = up->Lnext;
        }
    }
    // What is left is a fan from the leftmost vertex, lo->Org == up->Dst.
    if (lo->Lnext == up)
        return false;
    // Stops when up, lo and the edge between them form the last triangle, which needs no cut.
    while (lo->Lnext->Lnext != up)
    {
        TessHalfEdge* e = mesh.Connect(lo->Lnext, lo);
        if (e == nullptr)
            return false;
        lo = e->Sym;
    }
    return true;
}
} // namespace

// Each inside face must be monotone in s by now. A face that is already a triangle passes through
// without a cut.
bool Tessellator::TessellateInterior()
{
    for (TessFace* f = m_Mesh->fHead.next; f != &m_Mesh->fHead;)
    {
        // Faces made by the triangulation are put before f, so f->next stays the next face to do.
        TessFace* next = f->next;
        if (f->inside && !TessellateMonoRegion(*m_Mesh, f))
            return false;
        f = next;
    }
    return true;
}

// Greedily removes edges between inside faces while the joined face stays convex and within the
// vertex limit. It works on the triangles left by TessellateInterior, and the result depends on
// the order of the face list.
bool Tessellator::MergeConvexFaces(int maxVerticesPerFace)
{
    for (TessFace* f = m_Mesh->fHead.next; f != &m_Mesh->fHead; f = f->next)
    {
        if (!f->inside)
            continue;
        TessHalfEdge* eCur = f->anEdge;
        TessVertex* vStart = eCur->Org;
        // The walk around f ends back at vStart; the guard stops it on a face that never gets there.
        for (int steps = 0;; ++steps)
        {
            if (steps > (1 << 24))
                return false;
            TessHalfEdge* eNext = eCur->Lnext;
            TessHalfEdge* eSym = eCur->Sym;
            // An edge with f on both sides would split f, not merge it.
            if (eSym->Lface != nullptr && eSym->Lface != f && eSym->Lface->inside)
            {
                const int currentCount = m_Mesh->CountFaceVertices(f);
                const int neighbourCount = m_Mesh->CountFaceVertices(eSym->Lface);
                // The shared edge's two vertices are counted in both faces, hence the -2: two
                // triangles give 3 + 3 - 2 = 4, and a further triangle would give 5. The other two
                // tests check the corners at the ends of the removed edge, the only ones whose
                // angle changes.
                if (currentCount + neighbourCount - 2 <= maxVerticesPerFace &&
                    VertCCW(eCur->Lprev()->Org, eCur->Org, eSym->Lnext->Lnext->Org) &&
                    VertCCW(eSym->Lprev()->Org, eSym->Org, eCur->Lnext->Lnext->Org))
                {
                    // Read before Delete, which does away with the edge. The walk then continues
                    // along the former neighbour's edges, now part of f, so one face can absorb
                    // several others.
                    eNext = eSym->Lnext;
                    if (!m_Mesh->Delete(eSym))
                        return false;
                    // Marks the edge as gone, so that the end test below does not read it.
                    eCur = nullptr;
                }
            }
            if (eCur != nullptr && eCur->Lnext->Org == vStart)
                break;
            eCur = eNext;
        }
    }
    return true;
}

// Works in two passes: the first numbers the vertices and faces in use, the second fills arrays of
// exactly that size. A vertex shared by several faces is written once. Failures are reported
// through m_OutOfMemory, including a merge that could not be finished.
void Tessellator::OutputPolygons(int elementType, int polySize, int vertexSize)
{
    if (polySize > 3 && !MergeConvexFaces(polySize))
    {
        m_OutOfMemory = 1;
        return;
    }
    TessVertex* vHead = &m_Mesh->vHead;
    TessFace* fHead = &m_Mesh->fHead;
    // Vertices that belong to no inside face keep this mark and are left out of the output.
    for (TessVertex* v = vHead->next; v != vHead; v = v->next)
        v->n = kTessUndefined;
    int vertexCount = 0;
    int faceCount = 0;
    for (TessFace* f = fHead->next; f != fHead; f = f->next)
    {
        f->n = kTessUndefined;
        if (!f->inside)
            continue;
        TessHalfEdge* e = f->anEdge;
        int faceVertices = 0;
        do
        {
            if (e->Org->n == kTessUndefined)
                e->Org->n = vertexCount++;
            ++faceVertices;
            e = e->Lnext;
        } while (e != f->anEdge);
        // Each face has polySize slots, so a larger one would write past its share of m_Elements.
        if (faceVertices > polySize)
        {
            m_OutOfMemory = 1;
            return;
        }
        f->n = faceCount++;
    }

    // Two connected triangles take 2 * 3 * 2 = 12 slots: three vertices then three neighbours for
    // the first face, and the same for the second.
    const uint64_t elementSlots = uint64_t(faceCount) * polySize * (elementType == kTessConnectedPolygons ? 2 : 1);
    m_Elements = static_cast<int*>(Allocate(elementSlots * sizeof(int)));
    m_Vertices = static_cast<float*>(Allocate(uint64_t(vertexCount) * vertexSize * sizeof(float)));
    m_VertexIndices = static_cast<int*>(Allocate(uint64_t(vertexCount) * sizeof(int)));
    if (m_Elements == nullptr || m_Vertices == nullptr || m_VertexIndices == nullptr)
    {
        m_OutOfMemory = 1;
        return;
    }
    m_ElementCount = faceCount;
    m_VertexCount = vertexCount;

    for (TessVertex* v = vHead->next; v != vHead; v = v->next)
    {
        if (v->n == kTessUndefined)
            continue;
        float* out = m_Vertices + v->n * vertexSize;
        out[0] = v->coords[0];
        out[1] = v->coords[1];
        if (vertexSize > 2)
            out[2] = v->coords[2];
        m_VertexIndices[v->n] = v->idx;
    }

    int* elements = m_Elements;
    for (TessFace* f = fHead->next; f != fHead; f = f->next)
    {
        if (!f->inside)
            continue;
        TessHalfEdge* e = f->anEdge;
        int faceVertices = 0;
        do
        {
            *elements++ = e->Org->n;
            ++faceVertices;
            e = e->Lnext;
        } while (e != f->anEdge);
        // Unused slots are filled so that faces stay a fixed distance apart: a triangle with
        // polySize 4 ends in kTessUndefined.
        for (int i = faceVertices; i < polySize; ++i)
            *elements++ = kTessUndefined;
        if (elementType == kTessConnectedPolygons)
        {
            // The walk starts at the same edge as the vertices did, so neighbour i lies across the
            // edge from vertex i to the next one. Neighbours may come later in the list, which is
            // why the first pass had to number every face.
            e = f->anEdge;
            do
            {
                const TessFace* neighbour = e->Rface();
                *elements++ = neighbour != nullptr && neighbour->inside ? neighbour->n : kTessUndefined;
                e = e->Lnext;
            } while (e != f->anEdge);
            for (int i = faceVertices; i < polySize; ++i)
                *elements++ = kTessUndefined;
        }
    }
}

// Writes one (start, count) pair per inside face. Vertices are not shared here: a point on two
// contours appears in both, which keeps each contour one unbroken run.
void Tessellator::OutputContours(int vertexSize)
{
    TessFace* fHead = &m_Mesh->fHead;
    int vertexCount = 0;
    int contourCount = 0;
    for (TessFace* f = fHead->next; f != fHead; f = f->next)
    {
        if (!f->inside)
            continue;
        vertexCount += m_Mesh->CountFaceVertices(f);
        ++contourCount;
    }
    m_Elements = static_cast<int*>(Allocate(uint64_t(contourCount) * 2 * sizeof(int)));
    m_Vertices = static_cast<float*>(Allocate(uint64_t(vertexCount) * vertexSize * sizeof(float)));
    m_VertexIndices = static_cast<int*>(Allocate(uint64_t(vertexCount) * sizeof(int)));
    if (m_Elements == nullptr || m_Vertices == nullptr || m_VertexIndices == nullptr)
    {
        m_OutOfMemory = 1;
        return;
    }
    m_ElementCount = contourCount;
    m_VertexCount = vertexCount;

    float* vertices = m_Vertices;
    int* indices = m_VertexIndices;
    int* elements = m_Elements;
    int start = 0;
    for (TessFace* f = fHead->next; f != fHead; f = f->next)
    {
        if (!f->inside)
            continue;
        int count = 0;
        TessHalfEdge* e = f->anEdge;
        do
        {
            *vertices++ = e->Org->coords[0];
            *vertices++ = e->Org->coords[1];
            if (vertexSize > 2)
                *vertices++ = e->Org->coords[2];
            *indices++ = e->Org->idx;
            ++count;
            e = e->Lnext;
        } while (e != f->anEdge);
        *elements++ = start;
        *elements++ = count;
        // start counts vertices, not floats: two contours of 4 points give the pairs (0, 4) and
        // (4, 4).
        start += count;
    }
}

namespace
{
// Keeps only the edges between inside and outside, wound with the inside on their left.
bool KeepOnlyBoundary(TessMesh& mesh)
{
    TessHalfEdge* eHead = &mesh.eHead.e;
    for (TessHalfEdge* e = eHead->next; e != eHead;)
    {
        // Fetched first because Delete may take e out of the list.
        TessHalfEdge* eNext = e->next;
        // An edge with inside on both sides, or outside on both, separates nothing and is removed.
        if (e->Rface()->inside != e->Lface->inside)
        {
            e->winding = e->Lface->inside ? 1 : -1;
        }
        else if (!mesh.Delete(e))
        {
            return false;
        }
        e = eNext;
    }
    return true;
}
} // namespace

// Returns 1 with the outputs filled, or 0 with no outputs. The contours added so far are used up
// either way.
int Tessellator::Tessellate(int windingRule, int elementType, int polySize, int vertexSize, const float* normal)
{
    // Earlier results go first, even if this run then fails, so a caller must have copied what it
    // wants to keep.
    FreeOutputs();
    m_VertexIndexCounter = 0;
    // Null keeps the normal already stored, perhaps by an earlier call; passing (0, 0, 0) asks for
    // a computed one.
    if (normal != nullptr)
        std::memcpy(m_Normal, normal, sizeof(m_Normal));
    m_WindingRule = windingRule;
    // The output code writes two coordinates, and a third when vertexSize is above 2, so other
    // sizes would not match the array's layout.
    vertexSize = vertexSize < 2 ? 2 : (vertexSize > 3 ? 3 : vertexSize);
    // A triangle needs three slots.
    polySize = polySize < 3 ? 3 : polySize;

    if (m_Mesh == nullptr)
        return 0;
    // Contours added from here on start a new mesh.
    TessMesh* mesh = m_Mesh;
    const bool invalidInput = m_InvalidInput;
    // Cleared before the test, so that one bad batch does not spoil the next.
    m_InvalidInput = false;
    if (invalidInput || m_OutOfMemory != 0)
    {
        m_OutOfMemory = 0;
        TessMesh::Destroy(mesh, m_Allocator);
        m_Mesh = nullptr;
        return 0;
    }

    bool computedNormal;
    ProjectPolygon(computedNormal);
    // Projection must come first, since what follows works on s and t. The && keeps faces from
    // being cut or pruned when ComputeInterior failed.
    const bool succeeded = ComputeInterior() &&
                           (elementType == kTessBoundaryContours ? KeepOnlyBoundary(*m_Mesh) : TessellateInterior());
    if (!succeeded)
    {
        // The mesh is dropped at once, so that later contours start a new one.
        TessMesh::Destroy(m_Mesh, m_Allocator);
        m_Mesh = nullptr;
        return 0;
    }
    if (elementType == kTessBoundaryContours)
        OutputContours(vertexSize);
    else
        OutputPolygons(elementType, polySize, vertexSize);

    // The outputs are copies and hold no pointers into the mesh, so it can go now.
    TessMesh::Destroy(m_Mesh, m_Allocator);
    m_Mesh = nullptr;
    // The output methods return nothing, so their failures show up here; arrays that were already
    // allocated are freed and their counts return to zero.
    if (m_OutOfMemory != 0)
    {
        m_OutOfMemory = 0;
        FreeOutputs();
        return 0;
    }
    return 1;
}

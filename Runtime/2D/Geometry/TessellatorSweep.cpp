// The sweep that computes the interior: vertex events in (s, t) order over a
// dictionary of the active regions between the edges that cross the sweep
// line, ordered from bottom to top. Edges in the dictionary are directed from
// right to left (Org ahead of the sweep line, Dst behind it). Crossing edges
// are split at new vertices; every region gets a winding number and an inside
// flag that its face keeps once the sweep has passed.

#include <algorithm>

#include "Runtime/2D/Geometry/Tessellator.h"
#include "Runtime/2D/Geometry/TessellatorDictionary.h"
#include "Runtime/2D/Geometry/TessellatorMesh.h"
#include "Runtime/2D/Geometry/TessellatorQueue.h"

struct TessActiveRegion
{
    // The edge above the region.
    TessHalfEdge* eUp;
    TessDictNode* nodeUp;
    int windingNumber;
    bool inside;
    // One of the two edges that bound the sweep from below and above.
    bool sentinel;
    // Its edges need checking for crossings and order.
    bool dirty;
    // eUp is a temporary edge, to be replaced by a real one.
    bool fixUpperEdge;
};

const uint32_t kTessActiveRegionSize = sizeof(TessActiveRegion);

namespace
{
TessActiveRegion* RegionBelow(TessActiveRegion* region) { return region->nodeUp->prev->key; }
TessActiveRegion* RegionAbove(TessActiveRegion* region) { return region->nodeUp->next->key; }

void AddWinding(TessHalfEdge* eDst, TessHalfEdge* eSrc)
{
    eDst->winding += eSrc->winding;
    eDst->Sym->winding += eSrc->Sym->winding;
}
} // namespace

struct TessSweep
{
    Tessellator& tess;
    TessMesh& mesh;
    TessEventQueue* queue = nullptr;
    TessBucketPool* dictPool = nullptr;
    TessEdgeDictionary dict;
    TessVertex* event = nullptr;
    // Loop steps left before the sweep gives up on input it cannot resolve.
    int64_t workLeft = 0;
    // Edges relabelled without loop tracking before the sweep turns it on.
    uint64_t relabelBudget = 0;

    TessSweep(Tessellator& tessellator, TessMesh& sweptMesh) : tess(tessellator), mesh(sweptMesh) {}

    bool Spend()
    {
        return --workLeft > 0;
    }

    bool IsWindingInside(int n) const
    {
        switch (tess.m_WindingRule)
        {
            case kTessWindingOdd: return (n & 1) != 0;
            case kTessWindingNonZero: return n != 0;
            case kTessWindingPositive: return n > 0;
            case kTessWindingNegative: return n < 0;
            case kTessWindingAbsGeqTwo: return n >= 2 || n <= -2;
            default: return false;
        }
    }

    // Dictionary ------------------------------------------------------------------

    // Whether reg1's upper edge lies below (or on) reg2's at the current event.
    bool EdgeLeq(const TessActiveRegion* reg1, const TessActiveRegion* reg2) const
    {
        TessHalfEdge* e1 = reg1->eUp;
        TessHalfEdge* e2 = reg2->eUp;
        if (e1->Dst() == event)
        {
            if (e2->Dst() == event)
            {
                // Both end at the event: by slope.
                if (VertLeq(e1->Org, e2->Org))
                    return EdgeSign(e2->Dst(), e1->Org, e2->Org) <= 0;
                return EdgeSign(e1->Dst(), e2->Org, e1->Org) >= 0;
            }
            return EdgeSign(e2->Dst(), event, e2->Org) <= 0;
        }
        if (e2->Dst() == event)
            return EdgeSign(e1->Dst(), event, e1->Org) >= 0;
        return EdgeEval(e1->Dst(), event, e1->Org) >= EdgeEval(e2->Dst(), event, e2->Org);
    }

    // The new node goes right above the first node at or below node that sorts at or below key.
    TessDictNode* DictInsertBefore(TessDictNode* node, TessActiveRegion* key)
    {
        do
            node = node->prev;
        while (node->key != nullptr && !EdgeLeq(node->key, key));
        auto* added = static_cast<TessDictNode*>(dictPool->Alloc());
        if (added == nullptr)
            return nullptr;
        dict.InsertAbove(node, added, key);
        return added;
    }

    // The lowest node whose key sorts at or above key.
    TessDictNode* DictSearch(const TessActiveRegion* key)
    {
        return dict.SearchLowest([&](const TessActiveRegion* nodeKey) { return EdgeLeq(key, nodeKey); });
    }

    void DictDelete(TessDictNode* node)
    {
        dict.Remove(node);
        dictPool->Free(node);
    }

    // Regions -----------------------------------------------------------------------

    void DeleteRegion(TessActiveRegion* region)
    {
        region->eUp->activeRegion = nullptr;
        DictDelete(region->nodeUp);
        tess.m_RegionPool->Free(region);
    }

    // Replaces a temporary upper edge by a real one.
    bool FixUpperEdge(TessActiveRegion* region, TessHalfEdge* newEdge)
    {
        if (!mesh.Delete(region->eUp))
            return false;
        region->fixUpperEdge = false;
        region->eUp = newEdge;
        newEdge->activeRegion = region;
        return true;
    }

    TessActiveRegion* AddRegionBelow(TessActiveRegion* regionAbove, TessHalfEdge* eNewUp)
    {
        auto* region = static_cast<TessActiveRegion*>(tess.m_RegionPool->Alloc());
        if (region == nullptr)
            return nullptr;
        region->eUp = eNewUp;
        region->nodeUp = DictInsertBefore(regionAbove->nodeUp, region);
        if (region->nodeUp == nullptr)
        {
            tess.m_RegionPool->Free(region);
            return nullptr;
        }
        region->fixUpperEdge = false;
        region->sentinel = false;
        region->dirty = false;
        region->windingNumber = 0;
        region->inside = false;
        eNewUp->activeRegion = region;
        return region;
    }

    void ComputeWinding(TessActiveRegion* region)
    {
        region->windingNumber = RegionAbove(region)->windingNumber + region->eUp->winding;
        region->inside = IsWindingInside(region->windingNumber);
    }

    // The face below the region's upper edge is done: it keeps the region's inside flag.
    void FinishRegion(TessActiveRegion* region)
    {
        TessHalfEdge* e = region->eUp;
        TessFace* face = mesh.LeftFace(e);
        face->inside = region->inside;
        face->anEdge = e;
        DeleteRegion(region);
    }

    // Finishes the regions from regFirst down to (not including) regLast, or
    // as far as the edges share regFirst's origin when regLast is null; the
    // lowest edge reached goes into eBottom.
    bool FinishLeftRegions(TessActiveRegion* regFirst, TessActiveRegion* regLast, TessHalfEdge*& eBottom)
    {
        TessActiveRegion* regPrev = regFirst;
        TessHalfEdge* ePrev = regFirst->eUp;
        while (regPrev != regLast)
        {
            if (!Spend())
                return false;
            regPrev->fixUpperEdge = false;
            TessActiveRegion* region = RegionBelow(regPrev);
            if (region == nullptr)
                return false;
            TessHalfEdge* e = region->eUp;
            if (e->Org != ePrev->Org)
            {
                if (!region->fixUpperEdge)
                {
                    // The last left-going edge: finish it, there may be more in the mesh.
                    FinishRegion(regPrev);
                    break;
                }
                // A temporary edge from ConnectRightVertex: make it real now.
                e = mesh.Connect(ePrev->Lprev(), e->Sym);
                if (e == nullptr || !FixUpperEdge(region, e))
                    return false;
            }
            // Relink the edges so that ePrev->Onext == e.
            if (ePrev->Onext != e)
            {
                if (!mesh.Splice(e->Oprev(), e) || !mesh.Splice(ePrev, e))
                    return false;
            }
            FinishRegion(regPrev);
            ePrev = region->eUp;
            regPrev = region;
        }
        eBottom = ePrev;
        return true;
    }

    // Adds the right-going edges from eFirst up to (not including) eLast,
    // all leaving one vertex, as regions below regUp; then fixes their order
    // in the mesh, their winding numbers and, when cleanUp, their crossings.
    bool AddRightEdges(TessActiveRegion* regUp, TessHalfEdge* eFirst, TessHalfEdge* eLast, TessHalfEdge* eTopLeft,
                       bool cleanUp)
    {
        TessHalfEdge* e = eFirst;
        do
        {
            if (!Spend() || AddRegionBelow(regUp, e->Sym) == nullptr)
                return false;
            e = e->Onext;
        } while (e != eLast);

        if (eTopLeft == nullptr)
            eTopLeft = RegionBelow(regUp)->eUp->Rprev();
        TessActiveRegion* regPrev = regUp;
        TessHalfEdge* ePrev = eTopLeft;
        bool firstTime = true;
        for (;;)
        {
            if (!Spend())
                return false;
            TessActiveRegion* region = RegionBelow(regPrev);
            if (region == nullptr)
                return false;
            e = region->eUp->Sym;
            if (e->Org != ePrev->Org)
                break;
            if (e->Onext != ePrev)
            {
                // Move e to right below ePrev.
                if (!mesh.Splice(e->Oprev(), e) || !mesh.Splice(ePrev->Oprev(), e))
                    return false;
            }
            region->windingNumber = regPrev->windingNumber - e->winding;
            region->inside = IsWindingInside(region->windingNumber);
            // Two edges of the same slope are merged before any crossing test.
            regPrev->dirty = true;
            if (!firstTime)
            {
                bool spliced;
                if (!CheckForRightSplice(regPrev, spliced))
                    return false;
                if (spliced)
                {
                    AddWinding(e, ePrev);
                    DeleteRegion(regPrev);
                    if (!mesh.Delete(ePrev))
                        return false;
                }
            }
            firstTime = false;
            regPrev = region;
            ePrev = e;
        }
        regPrev->dirty = true;
        return !cleanUp || WalkDirtyRegions(regPrev);
    }

    // The region above the uppermost edge that shares region's upper edge's
    // origin; a temporary edge there is made real first. Null on failure.
    TessActiveRegion* TopLeftRegion(TessActiveRegion* region)
    {
        TessVertex* org = region->eUp->Org;
        do
        {
            region = RegionAbove(region);
            if (region == nullptr || !Spend())
                return nullptr;
        } while (region->eUp->Org == org);
        if (region->fixUpperEdge)
        {
            TessActiveRegion* below = RegionBelow(region);
            TessHalfEdge* e = mesh.Connect(below->eUp->Sym, region->eUp->Lnext);
            if (e == nullptr || !FixUpperEdge(region, e))
                return nullptr;
            region = RegionAbove(region);
        }
        return region;
    }

    TessActiveRegion* TopRightRegion(TessActiveRegion* region)
    {
        TessVertex* dst = region->eUp->Dst();
        do
        {
            region = RegionAbove(region);
            if (region == nullptr || !Spend())
                return nullptr;
        } while (region->eUp->Dst() == dst);
        return region;
    }

    // Crossings and order ----------------------------------------------------------

    bool SpliceMergeVertices(TessHalfEdge* e1, TessHalfEdge* e2)
    {
        return mesh.Splice(e1, e2);
    }

    // Corrects the order of regUp's two edges at their right ends (their
    // origins): spliced tells whether an origin was moved onto the other edge.
    bool CheckForRightSplice(TessActiveRegion* regUp, bool& spliced)
    {
        TessActiveRegion* regLo = RegionBelow(regUp);
        TessHalfEdge* eUp = regUp->eUp;
        TessHalfEdge* eLo = regLo->eUp;
        spliced = false;
        if (VertLeq(eUp->Org, eLo->Org))
        {
            if (EdgeSign(eLo->Dst(), eUp->Org, eLo->Org) > 0)
                return true;
            // eUp->Org lies below eLo.
            if (!VertEq(eUp->Org, eLo->Org))
            {
                if (mesh.SplitEdge(eLo->Sym) == nullptr || !mesh.Splice(eUp, eLo->Oprev()))
                    return false;
                regUp->dirty = regLo->dirty = true;
            }
            else if (eUp->Org != eLo->Org)
            {
                // One place, two vertices: keep eLo's.
                queue->Remove(eUp->Org->pqHandle);
                if (!SpliceMergeVertices(eLo->Oprev(), eUp))
                    return false;
            }
        }
        else
        {
            if (EdgeSign(eUp->Dst(), eLo->Org, eUp->Org) < 0)
                return true;
            // eLo->Org lies above eUp.
            RegionAbove(regUp)->dirty = regUp->dirty = true;
            if (mesh.SplitEdge(eUp->Sym) == nullptr || !mesh.Splice(eLo->Oprev(), eUp))
                return false;
        }
        spliced = true;
        return true;
    }

    // The same at the left ends (the destinations).
    bool CheckForLeftSplice(TessActiveRegion* regUp, bool& spliced)
    {
        TessActiveRegion* regLo = RegionBelow(regUp);
        TessHalfEdge* eUp = regUp->eUp;
        TessHalfEdge* eLo = regLo->eUp;
        spliced = false;
        if (VertLeq(eUp->Dst(), eLo->Dst()))
        {
            if (EdgeSign(eUp->Dst(), eLo->Dst(), eUp->Org) < 0)
                return true;
            // eLo->Dst lies above eUp.
            RegionAbove(regUp)->dirty = regUp->dirty = true;
            TessHalfEdge* e = mesh.SplitEdge(eUp);
            if (e == nullptr || !mesh.Splice(eLo->Sym, e))
                return false;
            mesh.LeftFace(e)->inside = regUp->inside;
        }
        else
        {
            if (EdgeSign(eLo->Dst(), eUp->Dst(), eLo->Org) > 0)
                return true;
            // eUp->Dst lies below eLo.
            regUp->dirty = regLo->dirty = true;
            TessHalfEdge* e = mesh.SplitEdge(eLo);
            if (e == nullptr || !mesh.Splice(eUp->Lnext, eLo->Sym))
                return false;
            mesh.LeftFace(e->Sym)->inside = regUp->inside;
        }
        spliced = true;
        return true;
    }

    // The coordinates of a crossing vertex: the distance-weighted average of
    // the two edges' end points.
    static void WeightCrossing(TessVertex* crossing, const TessVertex* org, const TessVertex* dst, float coords[3])
    {
        const double t1 = VertL1Distance(org, crossing);
        const double t2 = VertL1Distance(dst, crossing);
        const double sum = t1 + t2;
        const double w0 = sum > 0 ? 0.5 * t2 / sum : 0.25;
        const double w1 = sum > 0 ? 0.5 * t1 / sum : 0.25;
        for (int i = 0; i < 3; ++i)
            coords[i] += float(w0 * org->coords[i] + w1 * dst->coords[i]);
    }

    static void SetCrossingData(TessVertex* crossing, const TessVertex* orgUp, const TessVertex* dstUp,
                                const TessVertex* orgLo, const TessVertex* dstLo)
    {
        float coords[3] = {0, 0, 0};
        WeightCrossing(crossing, orgUp, dstUp, coords);
        WeightCrossing(crossing, orgLo, dstLo, coords);
        crossing->coords[0] = coords[0];
        crossing->coords[1] = coords[1];
        crossing->coords[2] = coords[2];
        crossing->idx = kTessUndefined;
    }

    // Checks regUp's two edges for a crossing right of the sweep line and
    // splits them at it. recursed tells that the dirty regions were walked
    // already by a nested call.
    bool CheckForIntersect(TessActiveRegion* regUp, bool& recursed)
    {
        recursed = false;
        TessActiveRegion* regLo = RegionBelow(regUp);
        TessHalfEdge* eUp = regUp->eUp;
        TessHalfEdge* eLo = regLo->eUp;
        TessVertex* orgUp = eUp->Org;
        TessVertex* orgLo = eLo->Org;
        TessVertex* dstUp = eUp->Dst();
        TessVertex* dstLo = eLo->Dst();

        if (orgUp == orgLo)
            return true;
        const double tMinUp = std::min(orgUp->t, dstUp->t);
        const double tMaxLo = std::max(orgLo->t, dstLo->t);
        if (tMinUp > tMaxLo)
            return true;
        if (VertLeq(orgUp, orgLo))
        {
            if (EdgeSign(dstLo, orgUp, orgLo) > 0)
                return true;
        }
        else if (EdgeSign(dstUp, orgLo, orgUp) < 0)
        {
            return true;
        }

        // The edges cross, at least marginally.
        TessVertex crossing{};
        EdgeIntersect(dstUp, orgUp, dstLo, orgLo, &crossing);
        // Rounding may put the crossing left of the sweep line: take the event then.
        if (VertLeq(&crossing, event))
        {
            crossing.s = event->s;
            crossing.t = event->t;
        }
        // Or right of the rightmost origin, which degenerate input makes very costly.
        TessVertex* orgMin = VertLeq(orgUp, orgLo) ? orgUp : orgLo;
        if (VertLeq(orgMin, &crossing))
        {
            crossing.s = orgMin->s;
            crossing.t = orgMin->t;
        }
        if (VertEq(&crossing, orgUp) || VertEq(&crossing, orgLo))
        {
            // At one of the right ends.
            bool spliced;
            return CheckForRightSplice(regUp, spliced);
        }

        if ((!VertEq(dstUp, event) && EdgeSign(dstUp, event, &crossing) >= 0) ||
            (!VertEq(dstLo, event) && EdgeSign(dstLo, event, &crossing) <= 0))
        {
            // A split edge would pass on the wrong side of the event, or through it.
            if (dstLo == event)
            {
                // Splice dstLo into eUp and process the new regions.
                if (mesh.SplitEdge(eUp->Sym) == nullptr || !mesh.Splice(eLo->Sym, eUp))
                    return false;
                regUp = TopLeftRegion(regUp);
                if (regUp == nullptr)
                    return false;
                eUp = RegionBelow(regUp)->eUp;
                TessHalfEdge* eBottom;
                if (!FinishLeftRegions(RegionBelow(regUp), regLo, eBottom))
                    return false;
                recursed = true;
                return AddRightEdges(regUp, eUp->Oprev(), eUp, eUp, true);
            }
            if (dstUp == event)
            {
                // Splice dstUp into eLo and process the new regions.
                if (mesh.SplitEdge(eLo->Sym) == nullptr || !mesh.Splice(eUp->Lnext, eLo->Oprev()))
                    return false;
                regLo = regUp;
                regUp = TopRightRegion(regUp);
                if (regUp == nullptr)
                    return false;
                TessHalfEdge* e = RegionBelow(regUp)->eUp->Rprev();
                regLo->eUp = eLo->Oprev();
                TessHalfEdge* eBottom;
                if (!FinishLeftRegions(regLo, nullptr, eBottom))
                    return false;
                recursed = true;
                return AddRightEdges(regUp, eBottom->Onext, eUp->Rprev(), e, true);
            }
            // From ConnectRightVertex: split the edge that passes on the wrong
            // side of the event; ConnectRightVertex splices it in.
            if (EdgeSign(dstUp, event, &crossing) >= 0)
            {
                RegionAbove(regUp)->dirty = regUp->dirty = true;
                if (mesh.SplitEdge(eUp->Sym) == nullptr)
                    return false;
                eUp->Org->s = event->s;
                eUp->Org->t = event->t;
            }
            if (EdgeSign(dstLo, event, &crossing) <= 0)
            {
                regUp->dirty = regLo->dirty = true;
                if (mesh.SplitEdge(eLo->Sym) == nullptr)
                    return false;
                eLo->Org->s = event->s;
                eLo->Org->t = event->t;
            }
            return true;
        }

        // The general case: split both edges and join them at a new vertex.
        if (mesh.SplitEdge(eUp->Sym) == nullptr || mesh.SplitEdge(eLo->Sym) == nullptr ||
            !mesh.Splice(eLo->Oprev(), eUp))
            return false;
        eUp->Org->s = crossing.s;
        eUp->Org->t = crossing.t;
        eUp->Org->pqHandle = queue->Insert(eUp->Org);
        if (eUp->Org->pqHandle == kTessInvalidHandle)
            return false;
        SetCrossingData(eUp->Org, orgUp, dstUp, orgLo, dstLo);
        RegionAbove(regUp)->dirty = regUp->dirty = regLo->dirty = true;
        return true;
    }

    // Checks the dirty regions from regUp outwards for order and crossings,
    // until none is dirty.
    bool WalkDirtyRegions(TessActiveRegion* regUp)
    {
        TessActiveRegion* regLo = RegionBelow(regUp);
        for (;;)
        {
            if (!Spend())
                return false;
            // The lowest dirty region, walking from the bottom up.
            while (regLo != nullptr && regLo->dirty)
            {
                regUp = regLo;
                regLo = RegionBelow(regLo);
            }
            if (regLo == nullptr)
                return false;
            if (!regUp->dirty)
            {
                regLo = regUp;
                regUp = RegionAbove(regUp);
                if (regUp == nullptr || !regUp->dirty)
                    return true;
            }
            regUp->dirty = false;
            TessHalfEdge* eUp = regUp->eUp;
            TessHalfEdge* eLo = regLo->eUp;

            if (eUp->Dst() != eLo->Dst())
            {
                bool spliced;
                if (!CheckForLeftSplice(regUp, spliced))
                    return false;
                if (spliced)
                {
                    // A temporary edge is no longer needed.
                    if (regLo->fixUpperEdge)
                    {
                        DeleteRegion(regLo);
                        if (!mesh.Delete(eLo))
                            return false;
                        regLo = RegionBelow(regUp);
                        eLo = regLo->eUp;
                    }
                    else if (regUp->fixUpperEdge)
                    {
                        DeleteRegion(regUp);
                        if (!mesh.Delete(eUp))
                            return false;
                        regUp = RegionAbove(regLo);
                        eUp = regUp->eUp;
                    }
                }
            }
            if (eUp->Org != eLo->Org)
            {
                if (eUp->Dst() != eLo->Dst() && !regUp->fixUpperEdge && !regLo->fixUpperEdge &&
                    (eUp->Dst() == event || eLo->Dst() == event))
                {
                    // The crossing test may fall back on the event itself, which
                    // needs the event between the edges and no temporary edge.
                    bool recursed;
                    if (!CheckForIntersect(regUp, recursed))
                        return false;
                    if (recursed)
                        return true;
                }
                else
                {
                    // The origins may still break the order.
                    bool spliced;
                    if (!CheckForRightSplice(regUp, spliced))
                        return false;
                }
            }
            if (eUp->Org == eLo->Org && eUp->Dst() == eLo->Dst())
            {
                // A loop of two edges: fold it away.
                AddWinding(eLo, eUp);
                DeleteRegion(regUp);
                if (!mesh.Delete(eUp))
                    return false;
                regUp = RegionAbove(regLo);
            }
        }
    }

    // The event has only left-going edges: connect it to a neighbour so that
    // the face to its right stays monotone (with a temporary edge when needed).
    bool ConnectRightVertex(TessActiveRegion* regUp, TessHalfEdge* eBottomLeft)
    {
        TessHalfEdge* eTopLeft = eBottomLeft->Onext;
        TessActiveRegion* regLo = RegionBelow(regUp);
        TessHalfEdge* eUp = regUp->eUp;
        TessHalfEdge* eLo = regLo->eUp;
        bool degenerate = false;
        if (eUp->Dst() != eLo->Dst())
        {
            bool recursed;
            if (!CheckForIntersect(regUp, recursed))
                return false;
        }
        // The upper or lower edge may now pass through the event.
        if (VertEq(eUp->Org, event))
        {
            if (!mesh.Splice(eTopLeft->Oprev(), eUp))
                return false;
            regUp = TopLeftRegion(regUp);
            if (regUp == nullptr)
                return false;
            eTopLeft = RegionBelow(regUp)->eUp;
            TessHalfEdge* eBottom;
            if (!FinishLeftRegions(RegionBelow(regUp), regLo, eBottom))
                return false;
            degenerate = true;
        }
        if (VertEq(eLo->Org, event))
        {
            if (!mesh.Splice(eBottomLeft, eLo->Oprev()) || !FinishLeftRegions(regLo, nullptr, eBottomLeft))
                return false;
            degenerate = true;
        }
        if (degenerate)
            return AddRightEdges(regUp, eBottomLeft->Onext, eTopLeft, eTopLeft, true);

        // A temporary edge to the nearer of the two origins.
        TessHalfEdge* eNew = VertLeq(eLo->Org, eUp->Org) ? eLo->Oprev() : eUp;
        eNew = mesh.Connect(eBottomLeft->Lprev(), eNew);
        if (eNew == nullptr)
            return false;
        // No clean-up yet, or eNew could vanish before it is marked temporary.
        if (!AddRightEdges(regUp, eNew, eNew->Onext, eNew->Onext, false))
            return false;
        eNew->Sym->activeRegion->fixUpperEdge = true;
        return WalkDirtyRegions(regUp);
    }

    // The event lies on regUp's upper edge, or at one of its ends.
    bool ConnectLeftDegenerate(TessActiveRegion* regUp, TessVertex* vEvent)
    {
        TessHalfEdge* e = regUp->eUp;
        if (VertEq(e->Org, vEvent))
        {
            // e->Org is not processed yet: merge and wait for it to come out of the queue.
            return SpliceMergeVertices(e, vEvent->anEdge);
        }
        if (!VertEq(e->Dst(), vEvent))
        {
            // Splice the event into the edge through it.
            if (mesh.SplitEdge(e->Sym) == nullptr)
                return false;
            if (regUp->fixUpperEdge)
            {
                // The rest of a temporary edge goes.
                if (!mesh.Delete(e->Onext))
                    return false;
                regUp->fixUpperEdge = false;
            }
            if (!mesh.Splice(vEvent->anEdge, e))
                return false;
            return SweepEvent(vEvent);
        }

        // The event coincides with e->Dst, which is processed: add the right-going edges there.
        regUp = TopRightRegion(regUp);
        if (regUp == nullptr)
            return false;
        TessActiveRegion* region = RegionBelow(regUp);
        TessHalfEdge* eTopRight = region->eUp->Sym;
        TessHalfEdge* eTopLeft = eTopRight->Onext;
        TessHalfEdge* eLast = eTopLeft;
        if (region->fixUpperEdge)
        {
            // e->Dst's only right-going edge was temporary: real ones replace it.
            DeleteRegion(region);
            if (!mesh.Delete(eTopRight))
                return false;
            eTopRight = eTopLeft->Oprev();
        }
        if (!mesh.Splice(vEvent->anEdge, eTopRight))
            return false;
        if (!EdgeGoesLeft(eTopLeft))
            eTopLeft = nullptr;
        return AddRightEdges(regUp, eTopRight->Onext, eLast, eTopLeft, true);
    }

    // The event has no processed edges: find its region and connect it there.
    bool ConnectLeftVertex(TessVertex* vEvent)
    {
        TessActiveRegion probe{};
        probe.eUp = vEvent->anEdge->Sym;
        TessActiveRegion* regUp = DictSearch(&probe)->key;
        if (regUp == nullptr)
            return false;
        TessActiveRegion* regLo = RegionBelow(regUp);
        if (regLo == nullptr)
            return true;
        TessHalfEdge* eUp = regUp->eUp;
        TessHalfEdge* eLo = regLo->eUp;
        if (EdgeSign(eUp->Dst(), vEvent, eUp->Org) == 0)
            return ConnectLeftDegenerate(regUp, vEvent);

        // Connect to the nearer of the two edges' left ends.
        TessActiveRegion* region = VertLeq(eLo->Dst(), eUp->Dst()) ? regUp : regLo;
        if (regUp->inside || region->fixUpperEdge)
        {
            TessHalfEdge* eNew;
            if (region == regUp)
            {
                eNew = mesh.Connect(vEvent->anEdge->Sym, eUp->Lnext);
            }
            else
            {
                TessHalfEdge* connected = mesh.Connect(eLo->Dnext(), vEvent->anEdge);
                eNew = connected != nullptr ? connected->Sym : nullptr;
            }
            if (eNew == nullptr)
                return false;
            if (region->fixUpperEdge)
            {
                if (!FixUpperEdge(region, eNew))
                    return false;
            }
            else
            {
                TessActiveRegion* added = AddRegionBelow(regUp, eNew);
                if (added == nullptr)
                    return false;
                ComputeWinding(added);
            }
            return SweepEvent(vEvent);
        }
        // Outside the polygon: no connection needed.
        return AddRightEdges(regUp, vEvent->anEdge, vEvent->anEdge, nullptr, true);
    }

    bool SweepEvent(TessVertex* vEvent)
    {
        if (!Spend())
            return false;
        event = vEvent;
        // An edge of the event already in the dictionary saves the search.
        TessHalfEdge* e = vEvent->anEdge;
        while (e->activeRegion == nullptr)
        {
            e = e->Onext;
            if (e == vEvent->anEdge)
                return ConnectLeftVertex(vEvent);
        }

        // Finish the regions that close at the event (its left-going edges)...
        TessActiveRegion* regUp = TopLeftRegion(e->activeRegion);
        if (regUp == nullptr)
            return false;
        TessActiveRegion* region = RegionBelow(regUp);
        TessHalfEdge* eTopLeft = region->eUp;
        TessHalfEdge* eBottomLeft;
        if (!FinishLeftRegions(region, nullptr, eBottomLeft))
            return false;
        // ...then add its right-going edges.
        if (eBottomLeft->Onext == eTopLeft)
            return ConnectRightVertex(regUp, eBottomLeft);
        return AddRightEdges(regUp, eBottomLeft->Onext, eTopLeft, eTopLeft, true);
    }

    // Setup and teardown ---------------------------------------------------------------

    bool AddSentinel(double sMin, double sMax, double t)
    {
        auto* region = static_cast<TessActiveRegion*>(tess.m_RegionPool->Alloc());
        if (region == nullptr)
            return false;
        TessHalfEdge* e = mesh.MakeEdge();
        if (e == nullptr)
        {
            tess.m_RegionPool->Free(region);
            return false;
        }
        e->Org->s = sMax;
        e->Org->t = t;
        e->Dst()->s = sMin;
        e->Dst()->t = t;
        event = e->Dst();
        region->eUp = e;
        region->windingNumber = 0;
        region->inside = false;
        region->fixUpperEdge = false;
        region->sentinel = true;
        region->dirty = false;
        region->nodeUp = DictInsertBefore(&dict.head, region);
        if (region->nodeUp == nullptr)
        {
            tess.m_RegionPool->Free(region);
            return false;
        }
        e->activeRegion = region;
        return true;
    }

    bool InitEdgeDict()
    {
        dictPool = TessBucketPool::Create("Dict", sizeof(TessDictNode), tess.m_Allocator.dictNodeBucketSize, tess.m_Allocator);
        if (dictPool == nullptr)
            return false;
        double w = tess.m_BoundsMax[0] - tess.m_BoundsMin[0];
        double h = tess.m_BoundsMax[1] - tess.m_BoundsMin[1];
        w = w > 0 ? w : 0.01;
        h = h > 0 ? h : 0.01;
        const double sMin = tess.m_BoundsMin[0] - w;
        const double sMax = tess.m_BoundsMax[0] + w;
        return AddSentinel(sMin, sMax, tess.m_BoundsMin[1] - h) && AddSentinel(sMin, sMax, tess.m_BoundsMax[1] + h);
    }

    // Removes the regions left (the sentinels, and any others after a failure).
    void DoneEdgeDict()
    {
        while (dict.head.next != &dict.head)
        {
            TessActiveRegion* region = dict.head.next->key;
            DeleteRegion(region);
        }
        TessBucketPool::Destroy(dictPool);
        dictPool = nullptr;
    }

    bool InitEventQueue()
    {
        int vertexCount = 0;
        for (TessVertex* v = mesh.vHead.next; v != &mesh.vHead; v = v->next)
            ++vertexCount;
        queue = TessEventQueue::Create(vertexCount + std::max(8, tess.m_Allocator.extraVertices), tess.m_Allocator);
        if (queue == nullptr)
            return false;
        for (TessVertex* v = mesh.vHead.next; v != &mesh.vHead; v = v->next)
        {
            v->pqHandle = queue->Insert(v);
            if (v->pqHandle == kTessInvalidHandle)
                return false;
        }
        workLeft = 4000000 + int64_t(4000) * vertexCount;
        relabelBudget = 32 * uint64_t(vertexCount) + 4096;
        return queue->Init();
    }

    // Zero-length edges and contours of one or two edges go first.
    bool RemoveDegenerateEdges()
    {
        TessHalfEdge* eHead = &mesh.eHead.e;
        for (TessHalfEdge* e = eHead->next; e != eHead;)
        {
            TessHalfEdge* eNext = e->next;
            TessHalfEdge* eLnext = e->Lnext;
            if (VertEq(e->Org, e->Dst()) && e->Lnext->Lnext != e)
            {
                // A zero-length edge in a contour of at least three edges.
                if (!SpliceMergeVertices(eLnext, e) || !mesh.Delete(e))
                    return false;
                e = eLnext;
                eLnext = e->Lnext;
            }
            if (eLnext->Lnext == e)
            {
                // A contour of one or two edges.
                if (eLnext != e)
                {
                    if (eLnext == eNext || eLnext == eNext->Sym)
                        eNext = eNext->next;
                    if (!mesh.Delete(eLnext))
                        return false;
                }
                if (e == eNext || e == eNext->Sym)
                    eNext = eNext->next;
                if (!mesh.Delete(e))
                    return false;
            }
            e = eNext;
        }
        return true;
    }

    // Faces of two edges left by the sweep go, their windings kept by the neighbours.
    bool RemoveDegenerateFaces()
    {
        for (TessFace* f = mesh.fHead.next; f != &mesh.fHead;)
        {
            TessFace* fNext = f->next;
            TessHalfEdge* e = f->anEdge;
            if (e->Lnext->Lnext == e)
            {
                AddWinding(e->Onext, e);
                if (!mesh.Delete(e))
                    return false;
            }
            f = fNext;
        }
        return true;
    }

    bool Run()
    {
        if (!RemoveDegenerateEdges() || !InitEventQueue() || !InitEdgeDict())
            return false;
        while (TessVertex* v = queue->ExtractMin())
        {
            for (;;)
            {
                TessVertex* vNext = queue->Minimum();
                if (vNext == nullptr || !VertEq(vNext, v))
                    break;
                // Every vertex at exactly this place merges into v.
                vNext = queue->ExtractMin();
                if (!SpliceMergeVertices(v->anEdge, vNext->anEdge))
                    return false;
            }
            // Most inputs relabel a few edges per vertex; a jagged outline
            // splits and joins long loops at every vertex, and is swept on
            // with tracked loops from here.
            if (!mesh.TracksLoops() && mesh.relabelledEdges > relabelBudget)
                mesh.BeginLoopTracking();
            if (!SweepEvent(v))
                return false;
        }
        return true;
    }
};

bool Tessellator::ComputeInterior()
{
    TessSweep sweep(*this, *m_Mesh);
    m_Mesh->relabelledEdges = 0;
    bool succeeded = sweep.Run();
    if (sweep.dictPool != nullptr)
        sweep.DoneEdgeDict();
    m_Mesh->EndLoopTracking();
    TessEventQueue::Destroy(sweep.queue);
    return succeeded && sweep.RemoveDegenerateFaces();
}

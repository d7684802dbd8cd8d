#include "Modules/Physics2D/Benchmarks/PeerPhysics.h"

#include <chipmunk/chipmunk.h>

#include <vector>

namespace
{
cpVect ToPeer(PeerVector v)
{
    return cpv(v.x, v.y);
}
}

struct PeerShapeQueries::State
{
    cpBody* bodyA = nullptr;
    cpBody* bodyB = nullptr;
    cpShape* shapeA = nullptr;
    cpShape* shapeB = nullptr;

    void ReleaseShapes()
    {
        if (shapeA)
            cpShapeFree(shapeA);
        if (shapeB)
            cpShapeFree(shapeB);
        shapeA = shapeB = nullptr;
    }
};

PeerShapeQueries::PeerShapeQueries() : m_State(std::make_unique<State>())
{
    m_State->bodyA = cpBodyNewKinematic();
    m_State->bodyB = cpBodyNewKinematic();
}

PeerShapeQueries::~PeerShapeQueries()
{
    m_State->ReleaseShapes();
    cpBodyFree(m_State->bodyA);
    cpBodyFree(m_State->bodyB);
}

void PeerShapeQueries::SetBoxPair(PeerVector halfA, PeerVector positionA, double angleA, PeerVector halfB, PeerVector positionB,
    double angleB, double radius)
{
    m_State->ReleaseShapes();
    cpBodySetPosition(m_State->bodyA, ToPeer(positionA));
    cpBodySetAngle(m_State->bodyA, angleA);
    cpBodySetPosition(m_State->bodyB, ToPeer(positionB));
    cpBodySetAngle(m_State->bodyB, angleB);
    m_State->shapeA = cpBoxShapeNew(m_State->bodyA, 2.0 * halfA.x, 2.0 * halfA.y, radius);
    m_State->shapeB = cpBoxShapeNew(m_State->bodyB, 2.0 * halfB.x, 2.0 * halfB.y, radius);
    cpShapeCacheBB(m_State->shapeA);
    cpShapeCacheBB(m_State->shapeB);
}

void PeerShapeQueries::SetSegmentAndBox(PeerVector a, PeerVector b, double segmentRadius, PeerVector halfB, PeerVector positionB,
    double radius)
{
    m_State->ReleaseShapes();
    cpBodySetPosition(m_State->bodyA, cpvzero);
    cpBodySetAngle(m_State->bodyA, 0.0);
    cpBodySetPosition(m_State->bodyB, ToPeer(positionB));
    cpBodySetAngle(m_State->bodyB, 0.0);
    m_State->shapeA = cpSegmentShapeNew(m_State->bodyA, ToPeer(a), ToPeer(b), segmentRadius);
    m_State->shapeB = cpBoxShapeNew(m_State->bodyB, 2.0 * halfB.x, 2.0 * halfB.y, radius);
    cpShapeCacheBB(m_State->shapeA);
    cpShapeCacheBB(m_State->shapeB);
}

int PeerShapeQueries::CollidePair() const
{
    cpContactPointSet set = cpShapesCollide(m_State->shapeA, m_State->shapeB);
    return set.count;
}

double PeerShapeQueries::SweepCircle(PeerVector a, PeerVector b, double radius) const
{
    cpSegmentQueryInfo info;
    if (!cpShapeSegmentQuery(m_State->shapeA, ToPeer(a), ToPeer(b), radius, &info))
        return -1.0;
    return info.alpha;
}

struct PeerBoxTree::State
{
    struct Entry
    {
        cpBB box;
        cpVect velocity;
    };
    std::vector<Entry> entries;
    cpSpatialIndex* index = nullptr;
    bool inserted = false;

    // Boxes enter the tree once they have their first positions.
    void InsertOnce()
    {
        if (inserted)
            return;
        for (size_t i = 0; i < entries.size(); ++i)
            cpSpatialIndexInsert(index, &entries[i], static_cast<cpHashValue>(i));
        inserted = true;
    }

    static cpBB BoxOf(void* object) { return static_cast<Entry*>(object)->box; }
    static cpVect VelocityOf(void* object) { return static_cast<Entry*>(object)->velocity; }
    static cpCollisionID CountPair(void*, void*, cpCollisionID id, void* data)
    {
        ++*static_cast<int*>(data);
        return id;
    }
};

PeerBoxTree::PeerBoxTree(int count) : m_State(std::make_unique<State>())
{
    m_State->entries.resize(count);
    m_State->index = cpBBTreeNew(&State::BoxOf, nullptr);
    cpBBTreeSetVelocityFunc(m_State->index, &State::VelocityOf);
    for (int i = 0; i < count; ++i)
        m_State->entries[i].box = cpBBNew(0, 0, 0, 0);
}

PeerBoxTree::~PeerBoxTree()
{
    cpSpatialIndexFree(m_State->index);
}

void PeerBoxTree::SetBox(int index, PeerVector lower, PeerVector upper, PeerVector velocity)
{
    m_State->entries[index].box = cpBBNew(lower.x, lower.y, upper.x, upper.y);
    m_State->entries[index].velocity = ToPeer(velocity);
}

void PeerBoxTree::Reindex()
{
    m_State->InsertOnce();
    cpSpatialIndexReindex(m_State->index);
}

int PeerBoxTree::ReindexAndCountPairs()
{
    m_State->InsertOnce();
    int pairs = 0;
    cpSpatialIndexReindexQuery(m_State->index, &State::CountPair, &pairs);
    return pairs;
}

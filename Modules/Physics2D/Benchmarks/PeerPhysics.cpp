/*
 * Wraps the Chipmunk library behind plain doubles and hidden state structs, so that benchmarks can
 * put shape pairs, box trees, segment chains and whole scenes through it. The C library leaves
 * freeing to its caller, so each wrapper owns what it creates and releases it in its destructor.
 * Shape queries need a pair set before they are asked, and box trees need their boxes set before
 * the first reindex, which is when they are inserted. A scene is built whole in its constructor,
 * in the order bodies with their shapes, then joints, and is then stepped and read by body index.
 */
#include "Modules/Physics2D/Benchmarks/PeerPhysics.h"

#include <chipmunk/chipmunk.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace
{
cpVect ToPeer(PeerVector v)
{
    return cpv(v.x, v.y);
}
}

// Asks the dynamic linker which loaded object contains the address of cpSpaceNew, so the answer
// reflects what was really loaded. The string belongs to the linker and must not be freed.
const char* PeerLibraryFile()
{
    Dl_info info;
    // dladdr reports failure with zero, the reverse of most system calls.
    if (dladdr(reinterpret_cast<void*>(&cpSpaceNew), &info) == 0 || info.dli_fname == nullptr)
        return "unknown";
    return info.dli_fname;
}

// The probe runs once per process and its answer is kept. It has to come before other code makes a
// space, since the announcement is printed for the first one only. Descriptor 1 is shared by the
// whole process, so text that other threads print during the probe lands in the capture file too.
bool PeerIsDebugBuild()
{
    // A build with assertion checks announces itself on stdout as it makes its
    // first space: that space is made here with stdout sent to a file.
    static const bool s_Debug = [] {
        std::FILE* capture = std::tmpfile();
        if (capture == nullptr)
            return false;
        // Text already buffered goes to the real stdout first; otherwise the later flush would
        // send it into the capture file.
        std::fflush(stdout);
        const int saved = dup(STDOUT_FILENO);
        dup2(fileno(capture), STDOUT_FILENO);
        cpSpaceFree(cpSpaceNew());
        // The announcement may still sit in the stdio buffer, so it is flushed while descriptor 1
        // still points to the file.
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);
        char text[512] = {};
        // The duplicated descriptor shares its offset with the file, so after the write it stands
        // at the end and must go back.
        std::rewind(capture);
        // One byte is held back for the terminator: a full read gives 511, the last valid index of
        // text.
        const size_t read = std::fread(text, 1, sizeof(text) - 1, capture);
        std::fclose(capture);
        text[read] = '\0';
        return std::strstr(text, "Debug Enabled") != nullptr;
    }();
    return s_Debug;
}

// The bodies last as long as the wrapper and carry only poses; the shapes are replaced by each Set
// call.
struct PeerShapeQueries::State
{
    cpBody* bodyA = nullptr;
    cpBody* bodyB = nullptr;
    cpShape* shapeA = nullptr;
    cpShape* shapeB = nullptr;

    // Shapes are null before the first Set call, hence the checks. Clearing the pointers
    // afterwards keeps a second release from freeing them again.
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
    // Kinematic bodies need no mass or moment, and these are never added to a space.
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
    // Chipmunk takes full sides where the caller gives half extents: a half width of 0.5 becomes a
    // width of 1.0.
    m_State->shapeA = cpBoxShapeNew(m_State->bodyA, 2.0 * halfA.x, 2.0 * halfA.y, radius);
    m_State->shapeB = cpBoxShapeNew(m_State->bodyB, 2.0 * halfB.x, 2.0 * halfB.y, radius);
    // No space steps these shapes, so their world-space geometry is brought up to the body pose by
    // hand. The collision and segment queries read that cached geometry and would otherwise work
    // with stale data.
    cpShapeCacheBB(m_State->shapeA);
    cpShapeCacheBB(m_State->shapeB);
}

void PeerShapeQueries::SetSegmentAndBox(PeerVector a, PeerVector b, double segmentRadius, PeerVector halfB, PeerVector positionB,
    double radius)
{
    m_State->ReleaseShapes();
    // The body may still hold a pose from SetBoxPair. Segment ends are local to their body, so a
    // body at the origin with no rotation makes a and b world positions.
    cpBodySetPosition(m_State->bodyA, cpvzero);
    cpBodySetAngle(m_State->bodyA, 0.0);
    cpBodySetPosition(m_State->bodyB, ToPeer(positionB));
    cpBodySetAngle(m_State->bodyB, 0.0);
    m_State->shapeA = cpSegmentShapeNew(m_State->bodyA, ToPeer(a), ToPeer(b), segmentRadius);
    m_State->shapeB = cpBoxShapeNew(m_State->bodyB, 2.0 * halfB.x, 2.0 * halfB.y, radius);
    cpShapeCacheBB(m_State->shapeA);
    cpShapeCacheBB(m_State->shapeB);
}

// Needs a pair set beforehand. The count is 0 for shapes that are apart.
int PeerShapeQueries::CollidePair() const
{
    cpContactPointSet set = cpShapesCollide(m_State->shapeA, m_State->shapeB);
    return set.count;
}

double PeerShapeQueries::SweepCircle(PeerVector a, PeerVector b, double radius) const
{
    cpSegmentQueryInfo info;
    // The radius thickens the segment, which turns the query into a swept circle. A hit's fraction
    // lies between 0 and 1, so -1 cannot be confused with one.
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
    // The tree holds the addresses of these entries, so the vector must not be resized after
    // insertion.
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

    // The tree pulls boxes and velocities through these two callbacks, which is why writing an
    // entry is enough to move a box.
    static cpBB BoxOf(void* object) { return static_cast<Entry*>(object)->box; }
    // The tree stretches its stored box along the velocity, so a moving box needs reinserting less
    // often.
    static cpVect VelocityOf(void* object) { return static_cast<Entry*>(object)->velocity; }
    // Called for each pair the tree finds. The id is a cache for a narrow phase; none runs here,
    // so it goes back unchanged.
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

// Only writes the entry; the tree takes notice at the next reindex.
void PeerBoxTree::SetBox(int index, PeerVector lower, PeerVector upper, PeerVector velocity)
{
    m_State->entries[index].box = cpBBNew(lower.x, lower.y, upper.x, upper.y);
    m_State->entries[index].velocity = ToPeer(velocity);
}

// The first call also pays for inserting the boxes, later ones only for the refit.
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

// ---- scenes

#include <cmath>

#include "Modules/Physics2D/Benchmarks/SolverScenes.h"

namespace
{
class PeerSceneSimulation : public SceneSimulation
{
public:
    explicit PeerSceneSimulation(const SceneDescription& scene) : m_Scene(scene)
    {
        m_Space = cpSpaceNew();
        // One budget for both sides: the peer's iterations correct velocity and
        // position together, so it gets the solver's velocity and position passes.
        cpSpaceSetIterations(m_Space, scene.velocityIterations + scene.positionIterations);
        cpSpaceSetGravity(m_Space, cpv(0.0, scene.gravityY));
        // An infinite threshold is never reached, which turns sleeping off.
        cpSpaceSetSleepTimeThreshold(m_Space, scene.allowSleep ? scene.sleepTime : INFINITY);
        cpSpaceSetIdleSpeedThreshold(m_Space, scene.linearSleepTolerance);
        cpSpaceSetCollisionSlop(m_Space, scene.linearSlop);
        // The peer multiplies the two frictions where the solver takes the root of the product.
        const double friction = std::sqrt(scene.friction);

        for (const SceneBody& body : scene.bodies)
        {
            cpBody* peerBody;
            if (body.dynamic)
            {
                double mass, moment;
                if (body.shape == SceneBody::kCircle)
                {
                    // Chipmunk wants mass and moment from the caller, so both are worked out from
                    // the density. The skin around boxes is left out of the mass.
                    mass = scene.density * 3.141592653589793 * body.radius * body.radius;
                    moment = cpMomentForCircle(mass, 0.0, body.radius, cpvzero);
                }
                else
                {
                    mass = scene.density * 4.0 * body.halfWidth * body.halfHeight;
                    moment = cpMomentForBox(mass, 2.0 * body.halfWidth, 2.0 * body.halfHeight);
                }
                peerBody = cpSpaceAddBody(m_Space, cpBodyNew(mass, moment));
            }
            else
            {
                peerBody = cpSpaceAddBody(m_Space, cpBodyNewStatic());
            }
            // The pose is set before the shape is added, because adding a shape computes its world
            // box from the body, and static shapes are not refreshed at each step.
            cpBodySetPosition(peerBody, cpv(body.x, body.y));
            cpBodySetAngle(peerBody, body.angle);
            m_Bodies.push_back(peerBody);
            // A body without a shape still takes its place in m_Bodies, so indices keep matching
            // the description and joints can hang from it.
            if (!body.hasFixture)
                continue;
            cpShape* shape = body.shape == SceneBody::kCircle
                                 ? cpCircleShapeNew(peerBody, body.radius, cpvzero)
                                 : cpBoxShapeNew(peerBody, 2.0 * body.halfWidth, 2.0 * body.halfHeight, scene.skin);
            // Both shapes of a pair carry the root: a scene friction of 0.36 gives each 0.6, and
            // their product is 0.36 again.
            cpShapeSetFriction(shape, friction);
            cpShapeSetElasticity(shape, scene.restitution);
            cpSpaceAddShape(m_Space, shape);
            m_Shapes.push_back(shape);
        }
        for (const SceneJoint& joint : scene.joints)
        {
            // The anchor is a world point that Chipmunk converts to each body's local space at
            // once, so the bodies must already be in place.
            cpConstraint* pivot = cpPivotJointNew(m_Bodies[joint.bodyA], m_Bodies[joint.bodyB], cpv(joint.anchorX, joint.anchorY));
            // Jointed bodies do not collide, as with collideConnected false.
            cpConstraintSetCollideBodies(pivot, cpFalse);
            cpSpaceAddConstraint(m_Space, pivot);
            m_Constraints.push_back(pivot);
        }
    }

    // Takes things apart in reverse order of dependence: constraints and shapes refer to bodies,
    // and freeing the space does not free its contents.
    ~PeerSceneSimulation() override
    {
        for (cpConstraint* constraint : m_Constraints)
        {
            cpSpaceRemoveConstraint(m_Space, constraint);
            cpConstraintFree(constraint);
        }
        for (cpShape* shape : m_Shapes)
        {
            cpSpaceRemoveShape(m_Space, shape);
            cpShapeFree(shape);
        }
        for (cpBody* body : m_Bodies)
        {
            cpSpaceRemoveBody(m_Space, body);
            cpBodyFree(body);
        }
        cpSpaceFree(m_Space);
    }

    void Step() override { cpSpaceStep(m_Space, m_Scene.dt); }

    ScenePose GetPose(int index) const override
    {
        cpBody* body = m_Bodies[index];
        cpVect p = cpBodyGetPosition(body);
        cpVect v = cpBodyGetVelocity(body);
        return {p.x, p.y, cpBodyGetAngle(body), v.x, v.y, cpBodyGetAngularVelocity(body)};
    }

    bool IsAsleep(int index) const override { return cpBodyIsSleeping(m_Bodies[index]) != 0; }

    // A body's arbiters are visited from each of its bodies: each is counted once.
    int TouchingContactCount() const override
    {
        std::unordered_set<cpArbiter*> touching;
        // Static bodies are skipped because their contacts are already met from the dynamic side.
        for (cpBody* body : m_Bodies)
            if (cpBodyGetType(body) != CP_BODY_TYPE_STATIC)
                cpBodyEachArbiter(body, &CollectTouching, &touching);
        return static_cast<int>(touching.size());
    }

    double MaxPenetration() const override
    {
        double deepest = 0.0;
        for (cpBody* body : m_Bodies)
            if (cpBodyGetType(body) != CP_BODY_TYPE_STATIC)
                cpBodyEachArbiter(body, &DeepestPoint, &deepest);
        return deepest;
    }

private:
    static void CollectTouching(cpBody*, cpArbiter* arbiter, void* data)
    {
        // An arbiter kept from a past contact reports no points and is not counted.
        if (cpArbiterGetCount(arbiter) > 0)
            static_cast<std::unordered_set<cpArbiter*>*>(data)->insert(arbiter);
    }

    static void DeepestPoint(cpBody*, cpArbiter* arbiter, void* data)
    {
        cpContactPointSet set = cpArbiterGetContactPointSet(arbiter);
        double& deepest = *static_cast<double*>(data);
        // Distances are negative where shapes overlap, so -0.01 counts as a depth of 0.01. Meeting
        // an arbiter from both bodies does no harm to a maximum.
        for (int i = 0; i < set.count; ++i)
            deepest = std::fmax(deepest, -set.points[i].distance);
    }

    SceneDescription m_Scene;
    cpSpace* m_Space = nullptr;
    std::vector<cpBody*> m_Bodies;
    // Bodies without a fixture add nothing here, so these indices do not follow the description's.
    std::vector<cpShape*> m_Shapes;
    std::vector<cpConstraint*> m_Constraints;
};
}

std::unique_ptr<SceneSimulation> BuildPeerScene(const SceneDescription& scene)
{
    return std::make_unique<PeerSceneSimulation>(scene);
}

struct PeerSegmentChain::State
{
    cpSpace* space = nullptr;
    std::vector<cpShape*> segments;
};

// Joins neighbouring points, so n points give n - 1 segments; fewer than two give none, and
// FirstHit then returns -1.
PeerSegmentChain::PeerSegmentChain(const PeerVector* points, int count) : m_State(std::make_unique<State>())
{
    m_State->space = cpSpaceNew();
    // The space owns its static body, so the destructor frees only the segments and the space.
    cpBody* ground = cpSpaceGetStaticBody(m_State->space);
    for (int i = 0; i + 1 < count; ++i)
    {
        cpShape* segment = cpSegmentShapeNew(ground, ToPeer(points[i]), ToPeer(points[i + 1]), 0.0);
        cpSpaceAddShape(m_State->space, segment);
        m_State->segments.push_back(segment);
    }
    cpSpaceReindexStatic(m_State->space);
}

PeerSegmentChain::~PeerSegmentChain()
{
    for (cpShape* segment : m_State->segments)
    {
        cpSpaceRemoveShape(m_State->space, segment);
        cpShapeFree(segment);
    }
    cpSpaceFree(m_State->space);
}

double PeerSegmentChain::FirstHit(PeerVector a, PeerVector b) const
{
    cpSegmentQueryInfo info;
    if (cpSpaceSegmentQueryFirst(m_State->space, ToPeer(a), ToPeer(b), 0.0, CP_SHAPE_FILTER_ALL, &info) == nullptr)
        return -1.0;
    return info.alpha;
}

#pragma once

// The one adapter over the peer 2D physics library used for side-by-side
// benchmarks. Nothing else includes the peer's headers.

#include <cstdint>
#include <memory>

struct PeerVector
{
    double x = 0.0;
    double y = 0.0;
};

// Shape-pair queries nearest to the solver's narrow phase.
class PeerShapeQueries
{
public:
    PeerShapeQueries();
    ~PeerShapeQueries();

    // Two boxes (half extents) at the given poses; returns the contact count.
    void SetBoxPair(PeerVector halfA, PeerVector positionA, double angleA, PeerVector halfB, PeerVector positionB, double angleB,
        double radius);
    // A segment and a box.
    void SetSegmentAndBox(PeerVector a, PeerVector b, double segmentRadius, PeerVector halfB, PeerVector positionB, double radius);
    int CollidePair() const;
    // The first shape against a circle swept from a to b; returns the hit fraction or −1.
    double SweepCircle(PeerVector a, PeerVector b, double radius) const;

private:
    struct State;
    std::unique_ptr<State> m_State;
};

// The peer's bounding-box tree over moving boxes.
class PeerBoxTree
{
public:
    explicit PeerBoxTree(int count);
    ~PeerBoxTree();

    void SetBox(int index, PeerVector lower, PeerVector upper, PeerVector velocity);
    // Refits moved boxes.
    void Reindex();
    // Refits and returns the number of overlapping pairs.
    int ReindexAndCountPairs();

private:
    struct State;
    std::unique_ptr<State> m_State;
};

// A static open chain of segments through the points, asked for the first hit of segments.
class PeerSegmentChain
{
public:
    PeerSegmentChain(const PeerVector* points, int count);
    ~PeerSegmentChain();

    // The fraction of the first hit along a to b, or -1.
    double FirstHit(PeerVector a, PeerVector b) const;

private:
    struct State;
    std::unique_ptr<State> m_State;
};

// The file the peer library was loaded from: Debian's build keeps its runtime assertion
// checks; a local build without them is measured by putting its folder first in
// LD_LIBRARY_PATH when the benchmarks run.
const char* PeerLibraryFile();
// Whether the peer loaded keeps its assertion checks (Debian's build does), which slow it.
bool PeerIsDebugBuild();

struct SceneDescription;
class SceneSimulation;

// The peer's build of a scene description (SolverScenes.h).
std::unique_ptr<SceneSimulation> BuildPeerScene(const SceneDescription& scene);

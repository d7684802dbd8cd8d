// The shape module: where each shape puts 1,000 new particles and where it
// sends them, the arc modes, the shape's own transform and the blends, and
// the stored form with its older layouts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>
#include <utility>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MeshTopology.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Particles/Modules/ShapeModule.h"
#include "Runtime/Particles/Modules/ShapeTrigonometry.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Particles/ActiveParticleSystems.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingGfxDevice.h"
#include "Tests/Support/StoredObjectForms.h"
#include "Tests/Support/TestGameObjects.h"

namespace
{
// Number of particles in every emission of these tests, and the batch count that Emit uses unless
// a test passes its own.
constexpr size_t kCount = 1000;
constexpr float kPi = 3.14159265358979f;
// Slack for float rounding where a start position may lie exactly on the limit of its shape, for
// example a cone start at rho = 1.
constexpr float kTolerance = 1e-4f;

// Holds a particle array and a shape module for one emission. A test sets up the module through
// Shape() first and then calls Emit(), which places the particles with whatever settings the
// module has at that moment. Settings a test leaves alone keep the module's defaults, and several
// expectations rely on those, such as a radius of 1.
class ShapeEmission
{
public:
    ShapeEmission()
    {
        m_Particles.Reserve(1024);
        m_Particles.Resize(kCount);
        for (size_t i = 0; i < kCount; ++i)
        {
            m_Particles.position.Set(i, Vector3f::zero);
            // Unit speed along +z lets the tests read the emitted velocity directly as a unit
            // direction. Together with the zero position it is also a recognisable starting state:
            // a shape that places nothing leaves exactly these values behind.
            m_Particles.velocity.Set(i, Vector3f(0.0f, 0.0f, 1.0f));
        }
        // A fixed seed makes the random draws the same on every run, so the checks on random
        // placement, such as 500 corners give or take 100, don't vary between runs.
        m_Shape.Reseed(12345);
    }
    ShapeModule& Shape() { return m_Shape; }
    // All kCount particles are emitted whatever batchCount is. The batch count only tells the
    // module how many particles share one burst, which sets the step of the burst spread modes, so
    // a test that passes 3 looks at the first three particles.
    ParticleArrays& Emit(size_t batchCount = kCount)
    {
        Matrix3x3f identity;
        identity.SetIdentity();
        // The identity matrix and the scale of one add no transform of their own, so the positions
        // come back in the emitter's space and only the module's position, rotation and scale can
        // move them.
        m_Shape.Emit(m_Particles, 0, kCount, identity, Vector3f::one, 0.0f, 0.0f, false, batchCount);
        return m_Particles;
    }

private:
    ParticleArrays m_Particles{kMemTest};
    ShapeModule m_Shape;
};

// One row of the table below. configure changes a module fresh from its constructor, and fits
// judges one particle after the emission, so the limits written in fits have to agree with the
// values set in configure and with the defaults it leaves.
struct ShapeCase
{
    const char* name;
    std::function<void(ShapeModule&)> configure;
    // Whether a start position and its unit direction fit the shape.
    std::function<bool(const Vector3f& p, const Vector3f& d)> fits;
};

// Each shape gets its own emission, and every particle is passed to the row's fits function.
// Misfits are counted and compared once per shape, so a broken shape reports one number under its
// name instead of up to a thousand failures.
TEST(ShapeModuleTest, EveryShapeEmitsInsideItsVolumeOrOnItsSurfaceWithItsDirections)
{
    const float coneAngle = 30.0f / 180.0f * kPi;
    const ShapeCase cases[] = {
        {"sphere volume", [](ShapeModule& s) { s.type = kShapeSphere; s.radius.value = 2.0f; },
         [](const Vector3f& p, const Vector3f& d) {
             const float r = Magnitude(p);
             // With the default thickness the starts don't reach the centre: the nearest lies at
             // about 0.215 of the radius, here 0.43 of 2. The cross product is near zero when the
             // direction is parallel to the position, in either sense; the surface case below uses
             // a dot product and so also demands that it points outward.
             return r <= 2.0f + kTolerance && r >= 0.215f * 2.0f - kTolerance && Magnitude(Cross(Normalize(p), d)) < 1e-3f;
         }},
        {"sphere surface", [](ShapeModule& s) { s.type = kShapeSphere; s.radius.value = 2.0f; s.radiusThickness = 0.0f; },
         [](const Vector3f& p, const Vector3f& d) { return std::abs(Magnitude(p) - 2.0f) < 1e-3f && Dot(Normalize(p), d) > 0.999f; }},
        {"hemisphere", [](ShapeModule& s) { s.type = kShapeHemisphere; },
         [](const Vector3f& p, const Vector3f& d) { return p.z >= 0.0f && d.z >= 0.0f && Magnitude(p) <= 1.0f + kTolerance; }},
        {"cone", [coneAngle](ShapeModule& s) { s.type = kShapeCone; s.angle = 30.0f; },
         [coneAngle](const Vector3f& p, const Vector3f& d) {
             const float rho = std::hypot(p.x, p.y);
             // A particle at distance rho leaves at the angle whose tangent is rho tan(angle).
             const float expected = std::atan(rho * std::tan(coneAngle));
             // For example, rho = 1 gives the full 30 degrees, while rho = 0.5 gives atan(0.5 x
             // 0.577), about 16.1 degrees. The clamp matters because rounding can leave d.z a
             // little above 1, for which acos would return NaN and the comparison would fail.
             return p.z == 0.0f && rho <= 1.0f + kTolerance && rho >= 0.1f - kTolerance &&
                    std::abs(std::acos(std::clamp(d.z, -1.0f, 1.0f)) - expected) < 1e-3f;
         }},
        {"cone volume", [](ShapeModule& s) { s.type = kShapeConeVolume; s.angle = 0.0f; s.length = 3.0f; },
         [](const Vector3f& p, const Vector3f& d) {
             // With an angle of 0 the cone volume becomes a cylinder of radius 1 and height 3, so
             // every direction has to be +z however far out the particle starts.
             return std::hypot(p.x, p.y) <= 1.0f + kTolerance && p.z >= 0.0f && p.z <= 3.0f + kTolerance &&
                    std::abs(d.z - 1.0f) < 1e-5f;
         }},
        {"box", [](ShapeModule& s) { s.type = kShapeBox; s.scale = Vector3f(2.0f, 2.0f, 2.0f); s.position = Vector3f(5, 0, 0); },
         [](const Vector3f& p, const Vector3f& d) {
             // The unit box spans -0.5 to 0.5, so a scale of 2 gives half sizes of 1, and the
             // position moves x to the range 4 to 6. The direction is compared exactly, as neither
             // scale nor position may touch it.
             return std::abs(p.x - 5.0f) <= 1.0f && std::abs(p.y) <= 1.0f && std::abs(p.z) <= 1.0f && d == Vector3f(0, 0, 1);
         }},
        {"box shell", [](ShapeModule& s) { s.type = kShapeBoxShell; },
         [](const Vector3f& p, const Vector3f&) {
             // Counts the axes on which the point lies on a face, at -0.5 or 0.5. One such axis
             // means a face, two an edge and three a corner; the shell accepts all of these, and
             // the largest coordinate is checked as well so that no point lies outside the box.
             int faces = 0;
             for (int axis = 0; axis < 3; ++axis)
                 faces += std::abs(std::abs(p[axis]) - 0.5f) < 1e-6f;
             return faces >= 1 && std::max({std::abs(p.x), std::abs(p.y), std::abs(p.z)}) <= 0.5f;
         }},
        {"box edge", [](ShapeModule& s) { s.type = kShapeBoxEdge; },
         [](const Vector3f& p, const Vector3f&) {
             // The same count as for the shell, but an edge needs two axes at their limits. A
             // corner has three and belongs to its edges, hence "at least".
             int faces = 0;
             for (int axis = 0; axis < 3; ++axis)
                 faces += std::abs(std::abs(p[axis]) - 0.5f) < 1e-6f;
             return faces >= 2;
         }},
        {"circle", [](ShapeModule& s) { s.type = kShapeCircle; s.radius.value = 3.0f; },
         [](const Vector3f& p, const Vector3f& d) {
             const float r = std::hypot(p.x, p.y);
             return p.z == 0.0f && r <= 3.0f + kTolerance && r >= 0.01f - kTolerance && Dot(Normalize(p), d) > 0.999f;
         }},
        {"half circle", [](ShapeModule& s) { s.type = kShapeCircle; s.arc.value = 180.0f; },
         [](const Vector3f& p, const Vector3f&) { return p.y >= -kTolerance; }},
        {"donut", [](ShapeModule& s) { s.type = kShapeDonut; s.radius.value = 2.0f; s.donutRadius = 0.5f; },
         [](const Vector3f& p, const Vector3f&) {
             // Within the tube of radius 0.5 around the ring of radius 2.
             const float ring = std::hypot(p.x, p.y) - 2.0f;
             // ring is the signed distance from the centre line of the tube, measured in the
             // plane, and z is the height above it. For p = (2.3, 0, 0.4) ring is 0.3 and the
             // hypotenuse 0.5, just on the surface of the tube.
             return std::hypot(ring, p.z) <= 0.5f + kTolerance;
         }},
        {"edge", [](ShapeModule& s) { s.type = kShapeEdge; s.radius.value = 2.0f; },
         [](const Vector3f& p, const Vector3f& d) {
             // For an edge the radius is half its length: 2 gives a line along x from -2 to 2, and
             // every particle leaves along +y.
             return p.y == 0.0f && p.z == 0.0f && p.x >= -2.0f && p.x <= 2.0f && d == Vector3f(0, 1, 0);
         }},
    };
    for (const ShapeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ShapeEmission emission;
        c.configure(emission.Shape());
        const ParticleArrays& particles = emission.Emit();
        size_t misfits = 0;
        for (size_t i = 0; i < kCount; ++i)
        {
            const Vector3f d = particles.velocity.Get(i);
            EXPECT_NEAR(Magnitude(d), 1.0f, 1e-4f);
            misfits += c.fits(particles.position.Get(i), d) ? 0 : 1;
        }
        EXPECT_EQ(misfits, 0u);
    }
}

// The types are written straight into the module, not loaded from a stored record. Loading would
// turn a shell type into its current form, as OlderStoredShapesAreConverted shows; a shell type
// that is still set at emission places nothing.
TEST(ShapeModuleTest, ALegacyShellTypeAndAMeshTypeWithoutAMeshLeaveTheParticlesAsTheyWere)
{
    for (int32_t type : {int32_t(kShapeSphereShell), int32_t(kShapeMesh)})
    {
        ShapeEmission emission;
        emission.Shape().type = type;
        const ParticleArrays& particles = emission.Emit();
        EXPECT_EQ(particles.position.Get(7), Vector3f::zero);
        EXPECT_EQ(particles.velocity.Get(7), Vector3f(0, 0, 1));
    }
}

TEST(ShapeModuleTest, ArcModesPlaceTheAnglesTheirRulesGive)
{
    const auto angleOf = [](const ParticleArrays& particles, size_t i) {
        float degrees = std::atan2(particles.position.y[i], particles.position.x[i]) * 180.0f / kPi;
        // atan2 gives -180 to 180 degrees, so -90 becomes 270. The threshold lies slightly below
        // zero so that an angle of 0 that rounds to, say, -0.001 stays near 0 instead of jumping
        // to 359.999.
        return degrees < -0.01f ? degrees + 360.0f : degrees;
    };
    // A full circle spreads the burst without repeating its start; a half circle puts both ends.
    for (const auto& [arc, count] : {std::pair{360.0f, size_t(4)}, std::pair{180.0f, size_t(3)}})
    {
        SCOPED_TRACE(arc);
        ShapeEmission emission;
        emission.Shape().type = kShapeCircle;
        emission.Shape().arc.value = arc;
        emission.Shape().arc.mode = kMultiModeBurstSpread;
        // The batch count sets the step. Four particles on a full circle stand 360 / 4 = 90
        // degrees apart and end at 270, since 360 would fall on the start again. Three on a half
        // circle stand 180 / (3 - 1) = 90 degrees apart and end at 180.
        const ParticleArrays& particles = emission.Emit(count);
        for (size_t i = 0; i < count; ++i)
            EXPECT_NEAR(angleOf(particles, i), 90.0f * float(i), 1e-3f);
    }
    {
        SCOPED_TRACE("random angles snapped to quarter turns");
        ShapeEmission emission;
        emission.Shape().type = kShapeCircle;
        // The spread is a fraction of the arc: 0.25 of 360 degrees snaps the random angles to
        // steps of 90.
        emission.Shape().arc.spread = 0.25f;
        const ParticleArrays& particles = emission.Emit();
        std::set<int> seen;
        for (size_t i = 0; i < kCount; ++i)
        {
            const float angle = angleOf(particles, i);
            seen.insert(int(std::lround(angle)));
            EXPECT_NEAR(angle, 90.0f * std::round(angle / 90.0f), 1e-2f);
        }
        // Rounded to whole degrees, all four steps must turn up and nothing else. The start of the
        // circle appears as 0 and not as 360 because angleOf leaves tiny negative angles alone.
        EXPECT_EQ(seen, (std::set<int>{0, 90, 180, 270}));
    }
    {
        SCOPED_TRACE("a loop whose phase stands still gives one angle");
        ShapeEmission emission;
        emission.Shape().type = kShapeCircle;
        emission.Shape().arc.mode = kMultiModeLoop;
        emission.Shape().arc.speed.Reset(kMinMaxCurveConstant, 0.0f);
        // A loop takes its angle from a phase that moves in UpdatePhases, not in Emit, so the
        // phases are updated before emitting. At speed 0 the phase doesn't advance, and each
        // particle is compared with the first, whatever angle that has.
        emission.Shape().UpdatePhases(0.0f, 0.5f);
        const ParticleArrays& particles = emission.Emit();
        for (size_t i = 1; i < kCount; ++i)
            EXPECT_NEAR(angleOf(particles, i), angleOf(particles, 0), 1e-3f);
    }
    {
        SCOPED_TRACE("edge burst spread");
        ShapeEmission emission;
        emission.Shape().type = kShapeEdge;
        emission.Shape().radius.mode = kMultiModeBurstSpread;
        const ParticleArrays& particles = emission.Emit(3);
        // An edge is open like the half circle, so both ends are used: with the default radius of
        // 1 the line is 2 long, and three particles stand 2 / (3 - 1) = 1 apart.
        EXPECT_NEAR(particles.position.x[0], -1.0f, 1e-5f);
        EXPECT_NEAR(particles.position.x[1], 0.0f, 1e-5f);
        EXPECT_NEAR(particles.position.x[2], 1.0f, 1e-5f);
    }
}

TEST(ShapeModuleTest, BlendsAndTheShapeTransformMoveThePointsAndDirections)
{
    {
        SCOPED_TRACE("a cone of angle 0 keeps +z under a random direction");
        ShapeEmission emission;
        // No type is set here, so the case depends on a new module being a cone. Its random
        // directions stay within the cone's angle, and an angle of 0 leaves only +z even at the
        // full random amount.
        emission.Shape().angle = 0.0f;
        emission.Shape().randomDirectionAmount = 1.0f;
        const ParticleArrays& particles = emission.Emit();
        for (size_t i = 0; i < kCount; ++i)
            EXPECT_NEAR(particles.velocity.z[i], 1.0f, 1e-5f);
    }
    {
        SCOPED_TRACE("a full spherical blend points away from the centre");
        ShapeEmission emission;
        emission.Shape().type = kShapeBox;
        // A box on its own sends everything along +z. At 1 the blend replaces that direction
        // completely with the one from the centre through the start position.
        emission.Shape().sphericalDirectionAmount = 1.0f;
        const ParticleArrays& particles = emission.Emit();
        for (size_t i = 0; i < kCount; ++i)
            EXPECT_GT(Dot(Normalize(particles.position.Get(i)), particles.velocity.Get(i)), 0.9999f) << i;
    }
    {
        SCOPED_TRACE("a rotated box points along its rotated +z");
        ShapeEmission emission;
        emission.Shape().type = kShapeBox;
        // A turn of 90 degrees about y takes +z to +x. Checking the first particle is enough,
        // because a box gives all its particles the same direction.
        emission.Shape().rotation = Vector3f(0.0f, 90.0f, 0.0f);
        const ParticleArrays& particles = emission.Emit();
        EXPECT_NEAR(particles.velocity.x[0], 1.0f, 1e-5f);
        EXPECT_NEAR(particles.velocity.z[0], 0.0f, 1e-5f);
    }
}

// The shape settings as version 3 stored them: plain radius and arc, a shell type, a box's own size.
struct VersionThreeShape
{
    // The initial values are chosen so that each one needs work on loading: a shell type that no
    // longer stands on its own, a radius below and an arc above their ranges, a box size that
    // moves into the scale, and a thickness that a shell must not keep.
    int32_t type = kShapeSphereShell;
    float radius = 0.0f;
    float arc = 720.0f;
    float boxX = 3.0f;
    float radiusThickness = 0.7f;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The same Transfer is compiled for different transfer types, and the requires test drops
        // the call for those that have no SetVersion. Where it exists, it marks the record as
        // version 3, which the older layout depends on.
        if constexpr (requires { transfer.SetVersion(3); })
            transfer.SetVersion(3);
        transfer.Transfer(type, "type");
        transfer.Transfer(radiusThickness, "radiusThickness");
        transfer.Transfer(radius, "radius");
        transfer.Transfer(arc, "arc");
        transfer.Transfer(boxX, "boxX");
    }
};

TEST(ShapeModuleTest, PlacementTrigonometryFollowsItsPolynomialsNotTheLibrary)
{
    using shape_trigonometry::Atan2;
    using shape_trigonometry::CosTurns;
    using shape_trigonometry::CubeRoot;
    using shape_trigonometry::SinTurns;
    // Cosine and sine of whole turns, and the arc tangent, within float rounding of the true values.
    for (float t = -3.0f; t <= 3.0f; t += 0.001f)
    {
        // CosTurns and SinTurns take whole turns, not radians, so the reference multiplies by two
        // pi, in double so that its own rounding stays small. The range of three turns either way
        // covers negative input and several periods.
        EXPECT_NEAR(CosTurns(t), std::cos(double(t) * 2.0 * kPi), 2e-6) << t;
        EXPECT_NEAR(SinTurns(t), std::sin(double(t) * 2.0 * kPi), 2e-6) << t;
        // Here the same t serves as radians. The range -3 to 3 passes through all four quadrants
        // but stops short of pi, where the result changes sign; the checks after the loop cover
        // that place.
        EXPECT_NEAR(Atan2(std::sin(t), std::cos(t)), std::atan2(std::sin(t), std::cos(t)), 2e-6) << t;
    }
    // Both inputs round to turn 0, which leaves 0.5 and -0.5, and the cosine is the same for
    // either sign.
    EXPECT_EQ(CosTurns(0.5f), CosTurns(-0.5f)) << "the half turn rounds to the even whole turn either way";
    EXPECT_FLOAT_EQ(Atan2(0.0f, -1.0f), kPi) << "a direction along +z turns by a half turn";
    // The sign of a zero y decides which side of the half turn is given, as with the library's
    // atan2.
    EXPECT_FLOAT_EQ(Atan2(-0.0f, -1.0f), -kPi);
    EXPECT_FLOAT_EQ(Atan2(1.0f, 0.0f), kPi / 2.0f);
    // The origin has no direction, so the result must be a plain 0 and not a NaN from dividing
    // zero by zero.
    EXPECT_EQ(Atan2(0.0f, 0.0f), 0.0f);
    // The cube root is 2^(log2(u) / 3) by two short polynomials: for 0.5, y = -1/3, floor(y) = -1, g = 2/3 and
    // (g² x 0.31772992 + g x 0.6822701 + 1) / 2 = 0.798030, where the exact root is 0.793701.
    EXPECT_NEAR(CubeRoot(0.5f), 0.798030f, 1e-5f);
    // Cubes of powers of two come out exactly. For 8, y = 3 / 3 = 1, so g = 0, the polynomial is 1
    // and the result is 2^1 = 2; for 1, y and g are both 0 and the result is 1.
    EXPECT_EQ(CubeRoot(1.0f), 1.0f);
    EXPECT_EQ(CubeRoot(8.0f), 2.0f);
    // The sphere's nearest start, at "radiusThickness" 1: about 0.215 of the radius.
    EXPECT_NEAR(CubeRoot(0.01f), 0.215f, 2e-3f);
}

TEST(ShapeModuleTest, OlderStoredShapesAreConverted)
{
    VersionThreeShape sphereShell;
    ShapeModule loaded;
    // The record is written in the layout of VersionThreeShape and read into a current
    // ShapeModule, so the converting reader has to match the old fields with the new ones.
    ConvertingReadRecord(StoreRecord(sphereShell, "ShapeModule"), loaded, "ShapeModule");
    EXPECT_EQ(loaded.type, kShapeSphere);
    // A sphere shell is now a sphere whose thickness is 0. The stored 0.7 must not survive, or
    // particles would start inside the surface.
    EXPECT_EQ(loaded.radiusThickness, 0.0f);
    // The stored radius of 0 is raised to the smallest one allowed, and the arc of 720 is cut to
    // one full circle.
    EXPECT_FLOAT_EQ(loaded.radius.value, 0.01f);
    EXPECT_FLOAT_EQ(loaded.arc.value, 360.0f);
    // The old layout has only a plain arc without a speed, so the loaded module must end up with a
    // speed of 1.
    EXPECT_EQ(loaded.arc.speed.GetScalar(), 1.0f);

    VersionThreeShape box;
    box.type = kShapeBox;
    ShapeModule boxLoaded;
    ConvertingReadRecord(StoreRecord(box, "ShapeModule"), boxLoaded, "ShapeModule");
    // Only the x size was stored, so it becomes the x scale, and y and z stay at 1.
    EXPECT_EQ(boxLoaded.scale, Vector3f(3.0f, 1.0f, 1.0f));

    // Out-of-range values are held to their ranges.
    ShapeModule wild;
    wild.type = 42;
    wild.angle = 120.0f;
    wild.donutRadius = 0.0f;
    wild.placementMode = -1;
    ShapeModule read;
    // This record is written by a current ShapeModule, so the plain stream read is enough, which
    // shows that the ranges hold without any conversion as well.
    StreamReadRecord(StoreRecord(wild, "ShapeModule"), read);
    EXPECT_EQ(read.type, kShapeDonut);
    EXPECT_EQ(read.angle, 90.0f);
    EXPECT_FLOAT_EQ(read.donutRadius, 0.01f);
    EXPECT_EQ(read.placementMode, 0);
}

// Meshes as emission shapes, on the recording device.
class MeshShapeTest : public testing::Test
{
protected:
    // The classes are started and the device is installed before any test body runs, because
    // MakeMesh produces objects and fills meshes.
    MeshShapeTest()
    {
        StartGameObjectClasses();
        SetGfxDevice(&m_Device);
    }
    ~MeshShapeTest() override
    {
        // The meshes go while the recording device is still installed. Only then is the global
        // device pointer cleared, which has to happen before m_Device itself is destroyed after
        // this body, or the pointer would dangle.
        for (Object* object : m_Objects)
            DestroyAndFreeObject(object);
        SetGfxDevice(nullptr);
    }
    // Produces a mesh with one submesh of 16-bit indices. The fixture owns it and destroys it at
    // the end of the test, so the reference is good until then; a test that destroys a mesh itself
    // must first take it out of m_Objects.
    Mesh& MakeMesh(const std::vector<Vector3f>& positions, const std::vector<uint16_t>& indices, int topology)
    {
        auto* mesh = static_cast<Mesh*>(Object::ProduceObject(Mesh::s_ClassTypeRecord, &Mesh::s_ClassTypeRecord, 0,
                                                              kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(mesh);
        mesh->SetVertices(positions.data(), uint32_t(positions.size()));
        mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, topology, kMeshIndicesSource16Bit);
        return *mesh;
    }

    // Declared before the device, which is built with a reference to it: members are constructed
    // in this order and destroyed in reverse, so the log outlives the device.
    std::vector<std::string> m_DeviceLog;
    RecordingGfxDevice m_Device{m_DeviceLog};
    std::vector<Object*> m_Objects;
};

TEST_F(MeshShapeTest, MeshPlacementsPutParticlesOnCornersEdgesAndTriangles)
{
    // A small and a large triangle in the z = 0 plane, without normals: every direction is +z.
    Mesh& mesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {10, 0, 0}, {20, 0, 0}, {10, 10, 0}}, {0, 1, 2, 3, 4, 5},
                          kPrimitiveTriangles);
    // side is the two-dimensional cross product, whose sign tells on which side of an edge the
    // point lies. A point is outside when the signs differ, so either winding works. For the small
    // triangle (0.2, 0.2) gives 0.2, 0.6 and 0.2, inside, while (1, 1) gives 1 and -1 for the
    // first two edges, outside. The slack of 1e-4 counts points on the border as inside, which
    // corner and edge placement need.
    const auto inside = [](const Vector3f& p, const Vector3f& a, const Vector3f& b, const Vector3f& c) {
        const auto side = [](const Vector3f& p0, const Vector3f& p1, const Vector3f& q) {
            return (p1.x - p0.x) * (q.y - p0.y) - (p1.y - p0.y) * (q.x - p0.x);
        };
        const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
        return !((d1 < -1e-4f || d2 < -1e-4f || d3 < -1e-4f) && (d1 > 1e-4f || d2 > 1e-4f || d3 > 1e-4f));
    };
    for (int32_t placement : {0, 1, 2})
    {
        SCOPED_TRACE(placement);
        ShapeEmission emission;
        ShapeModule& shape = emission.Shape();
        shape.type = kShapeMesh;
        shape.mesh = &mesh;
        shape.placementMode = placement;
        // Emission picks from the elements built here, so this comes after the mesh and the
        // placement are set and before Emit.
        shape.PrepareMesh(0, false);
        ASSERT_EQ(shape.GetMeshElements().size(), 2u);
        EXPECT_GT(shape.GetMeshElements()[0].weight, shape.GetMeshElements()[1].weight) << "largest first";
        const ParticleArrays& particles = emission.Emit();
        size_t onSmall = 0;
        for (size_t i = 0; i < kCount; ++i)
        {
            const Vector3f p = particles.position.Get(i);
            EXPECT_EQ(particles.velocity.Get(i), Vector3f(0, 0, 1));
            const bool small = inside(p, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
            const bool large = inside(p, {10, 0, 0}, {20, 0, 0}, {10, 10, 0});
            EXPECT_TRUE(small || large) << p.x << " " << p.y;
            onSmall += small;
            if (placement == 0)
            {
                // All corners of both triangles have whole coordinates, so a particle placed on a
                // corner must lie on its own rounded position.
                const float x = std::round(p.x), y = std::round(p.y);
                EXPECT_NEAR(p.x, x, 1e-5f);
                EXPECT_NEAR(p.y, y, 1e-5f);
            }
        }
        // Three of the six corners belong to the small triangle, so about half of the 1,000
        // particles land on it. Picking by area would give it only 0.5 of 50.5, about 10
        // particles, which is what the other branch allows for.
        if (placement == 0)
            EXPECT_NEAR(double(onSmall), 500.0, 100.0) << "corners of either triangle alike";
        else
            EXPECT_LT(onSmall, 60u) << "picked by area (1%) or, for edges, by element weight";
    }
}

TEST_F(MeshShapeTest, AnUnreadableMeshIsDroppedAndAFlatMeshWarnsOfItsZeroSurface)
{
    Mesh& unreadable = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, kPrimitiveTriangles);
    unreadable.SetIsReadable(false);
    ShapeModule shape;
    shape.type = kShapeMesh;
    shape.mesh = &unreadable;
    {
        LogCapture log("requires Read/Write");
        shape.PrepareMesh(0, true);
        EXPECT_EQ(log.GetEntries().size(), 1u);
        // The module lets go of the mesh itself and doesn't merely skip it, so a new mesh has to
        // be assigned before the next preparation.
        EXPECT_TRUE(shape.mesh.IsNull());
        EXPECT_TRUE(shape.GetMeshElements().empty());
    }
    // Three corners on one line make a triangle of area 0, which leaves nothing to weigh when
    // placing by triangle.
    Mesh& flat = MakeMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 1, 2}, kPrimitiveTriangles);
    shape.mesh = &flat;
    shape.placementMode = 2;
    LogCapture log("zero surface area");
    shape.PrepareMesh(0, true);
    shape.PrepareMesh(0, true);
    EXPECT_EQ(log.GetEntries().size(), 2u) << "on every preparation";
    // Corner placement needs no area, so the same flat mesh adds no warning and the count stays at
    // 2.
    shape.placementMode = 0;
    shape.PrepareMesh(0, true);
    EXPECT_EQ(log.GetEntries().size(), 2u);

    // A line strip 0, 1, 2 gives (0, 1) and (2, 1), each with its second corner repeated.
    Mesh& strip = MakeMesh({{0, 0, 0}, {1, 0, 0}, {3, 0, 0}}, {0, 1, 2}, kPrimitiveLineStrip);
    shape.mesh = &strip;
    shape.PrepareMesh(0, false);
    ASSERT_EQ(shape.GetMeshElements().size(), 2u);
    // The edge from 2 to 1 is 2 long and the one from 0 to 1 is 1 long, so the former comes first
    // in the largest-first order.
    const MeshShapeElement& longer = shape.GetMeshElements()[0];
    EXPECT_EQ(longer.index[0], 2u);
    EXPECT_EQ(longer.index[1], 1u);
    EXPECT_EQ(longer.index[2], 1u);
}
}

TEST(ShapeModuleBoundsTest, EachShapesBoxIsExtendedAlongItsDirectionsByTheTravelRange)
{
    struct Case
    {
        int32_t type;
        Vector3f low, high;
    };
    // Radius 1, angle 30 degrees (sine 0.5), travel 0 to 2.
    const Case cases[] = {
        {kShapeSphere, {-3.0f, -3.0f, -3.0f}, {3.0f, 3.0f, 3.0f}},
        {kShapeHemisphere, {-3.0f, -3.0f, 0.0f}, {3.0f, 3.0f, 3.0f}},
        {kShapeCone, {-2.0f, -2.0f, 0.0f}, {2.0f, 2.0f, 2.0f}},
        {kShapeBox, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 2.5f}},
        {kShapeEdge, {-1.0f, -0.1f, -0.1f}, {1.0f, 2.1f, 0.1f}},
        {kShapeCircle, {-3.0f, -3.0f, -2.1f}, {3.0f, 3.0f, 2.1f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        ShapeModule shape;
        shape.type = c.type;
        shape.radius.value = 1.0f;
        shape.angle = 30.0f;
        Vector3f low = Vector3f::zero, high = Vector3f::zero;
        // The sphere grows from 1 by the travel of 2 to 3 on all sides. The cone widens by sine
        // 0.5 x 2 = 1 to 2, and upward it gets the full travel. The box grows only along +z, from
        // 0.5 to 2.5, and the edge only along +y. Edge and circle are flat, so they get 0.1 of
        // thickness, which gives the 2.1.
        shape.CalculateBounds(low, high, Vector3f::one, 0.0f, 2.0f);
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR(low[axis], c.low[axis], 1e-4f) << axis;
            EXPECT_NEAR(high[axis], c.high[axis], 1e-4f) << axis;
        }
    }
    // A shell keeps the box it is given; a turned and offset box moves with the shape.
    ShapeModule shell;
    // low and high are read as well as written: for a shell type the call changes nothing, so the
    // box passed in must come back untouched.
    shell.type = kShapeSphereShell;
    Vector3f low(-1.0f, -2.0f, -3.0f), high(1.0f, 2.0f, 3.0f);
    shell.CalculateBounds(low, high, Vector3f::one, 0.0f, 2.0f);
    EXPECT_EQ(low, Vector3f(-1.0f, -2.0f, -3.0f));
    EXPECT_EQ(high, Vector3f(1.0f, 2.0f, 3.0f));
    ShapeModule box;
    box.type = kShapeBox;
    box.position = Vector3f(10.0f, 0.0f, 0.0f);
    box.rotation = Vector3f(0.0f, 90.0f, 0.0f);
    // low and high still hold the shell's box, with high.z = 3, so the 0.5 expected below shows
    // that they are replaced and not merged. The turn puts the box's z side on x, where the far
    // end is 10 + 0.5; the scale of 2 makes that 21 and the travel of 1 makes it 22.
    box.CalculateBounds(low, high, Vector3f(2.0f, 1.0f, 1.0f), 0.0f, 1.0f);
    // Turned about y, the box sends its particles along +x; the least travel keeps the emitter's point.
    EXPECT_NEAR(low.x, 0.0f, 1e-4f);
    EXPECT_NEAR(high.x, 22.0f, 1e-4f);
    EXPECT_NEAR(high.z, 0.5f, 1e-4f);
}

TEST_F(MeshShapeTest, ASystemsMeshShapeFollowsItsMeshsChangesAtOnceAndDropsItWhenDeleted)
{
    ParticleSystem::InitializeClass();
    GetEngineMessageHandler().BuildSupportTable();
    auto* system = static_cast<ParticleSystem*>(Object::ProduceObject(
        ParticleSystem::s_ClassTypeRecord, &ParticleSystem::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    Mesh& mesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, kPrimitiveTriangles);
    ShapeModule& shape = system->GetModules().shape;
    shape.type = kShapeMesh;
    shape.placementMode = 2;
    shape.mesh = &mesh;
    // Unlike the other mesh tests, this call also passes the system that owns the shape. From here
    // on the elements have to follow the mesh without another preparation.
    shape.PrepareMesh(system->GetInstanceID(), false, system);
    ASSERT_EQ(shape.GetMeshElements().size(), 1u);

    const std::vector<Vector3f> positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}};
    const std::vector<uint16_t> indices = {0, 1, 2, 3, 4, 5};
    // The vertices are replaced before the indices, so the new indices 3 to 5 never refer to
    // corners the mesh doesn't have yet.
    mesh.SetVertices(positions.data(), uint32_t(positions.size()));
    mesh.SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles, kMeshIndicesSource16Bit);
    // PrepareMesh isn't called between the change and this check, so the second triangle can only
    // have come in through the mesh's own notice.
    EXPECT_EQ(shape.GetMeshElements().size(), 2u) << "rebuilt when the mesh said it changed";

    // The test destroys this mesh itself, so it leaves the fixture's list first; otherwise the
    // destructor would destroy it a second time.
    m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), &mesh));
    DestroyAndFreeObject(&mesh);
    // The shape still refers to the deleted mesh. Preparing again must find that it is gone and
    // clear the elements rather than keep the old ones.
    shape.PrepareMesh(system->GetInstanceID(), false, system);
    EXPECT_TRUE(shape.GetMeshElements().empty());
    // The system was never added to m_Objects, so it is destroyed here, and before the list of
    // active systems is taken down.
    DestroyAndFreeObject(system);
    DestroyActiveParticleSystems();
}

// A closed room against the analytic answers: no light from outside gets in
// (neither direct nor bounced, nor the sky's), a uniform emission gives the
// irradiance 1 / (1 - albedo) at every patch, corners included, the
// form factors from the floor to the ceiling are the analytic ones of
// points below a rectangle, and a wall between two plates stops their
// exchange.

#include <gtest/gtest.h>

#include <cmath>

#include "Platform/GISolver/Tests/BoxRoom.h"
#include "Platform/GISolver/UpdateManager.h"

using namespace gisolver;
using namespace gisolver_test;

namespace
{
constexpr float kPi = 3.14159265f;
const Hash128 kRoomGuid(1, 2);

float Brightest(const std::vector<Rgb>& light)
{
    float brightest = 0.0f;
    for (const Rgb& patch : light)
        brightest = std::max({brightest, patch.r, patch.g, patch.b});
    return brightest;
}

float RowSum(const RadiosityData& data, uint32_t patch, uint32_t firstSource = 0, uint32_t endSource = ~0u)
{
    float sum = 0.0f;
    for (uint32_t k = data.rowStart[patch]; k < data.rowStart[patch + 1]; ++k)
        if (data.sources[k] >= firstSource && data.sources[k] < endSource)
            sum += data.weights[k];
    return sum;
}

// The form factor from a point to a parallel rectangle of sides width and depth at the height, one of
// whose corners lies straight above the point.
float CornerRectangleFormFactor(float width, float depth, float height)
{
    const float x = width / height, y = depth / height;
    const float rx = std::sqrt(1.0f + x * x), ry = std::sqrt(1.0f + y * y);
    return (x / rx * std::atan(y / rx) + y / ry * std::atan(x / ry)) / (2.0f * kPi);
}
}  // namespace

TEST(ClosedRoomTest, NoLightFromOutsideGetsIn)
{
    struct Case
    {
        const char* what;
        int type;
        Vector3f position;
        bool inside;
    };
    const Case cases[] = {
        {"a point light above the ceiling", kPointLight, Vector3f(2, 5, 2), false},
        {"a point light beside a wall", kPointLight, Vector3f(-1, 2, 2), false},
        {"a point light just above the ceiling", kPointLight, Vector3f(2, 4.0005f, 2), false},
        {"a spot light above the ceiling shining down", kSpotLight, Vector3f(2, 4.5f, 2), false},
        {"a directional light from above", kDirectionalLight, Vector3f(0, 0, 0), false},
        {"a point light inside", kPointLight, Vector3f(2, 2, 2), true},
    };
    const BoxRoom room = MakeBoxRoom();
    // A uniform white sky all round.
    constexpr int kSkyResolution = 4;
    const std::vector<float> sky(size_t(6) * kSkyResolution * kSkyResolution * 4, 1.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        UpdateManager manager(nullptr);
        auto system = std::make_unique<RadiositySystem>(kRoomGuid, room.data);
        system->SetAlbedo(room.albedo);
        manager.AddSystem(std::move(system));
        manager.SetEnvironment(Hash128(5, 5), kSkyResolution, sky.data());
        Light light;
        light.guid = Hash128(3, 4);
        light.type = c.type;
        light.position = c.position;
        light.direction = Vector3f(0, -1, 0);
        light.color = {4, 4, 4};
        light.range = 8;
        manager.SetLight(light);
        for (int pass = 0; pass < 8; ++pass)
            manager.UpdatePass();
        const RadiositySystem* solved = manager.FindSystem(kRoomGuid);
        ASSERT_NE(solved, nullptr);
        if (c.inside)
        {
            EXPECT_GT(solved->DirectLight()[room.floorFirst + 2 * kRoomCells + 2].g, 0.1f);
            EXPECT_GT(Brightest(solved->GetIrradiance()), 0.01f);
        }
        else
        {
            EXPECT_EQ(Brightest(solved->DirectLight()), 0.0f);
            EXPECT_EQ(Brightest(solved->GetIrradiance()), 0.0f);
        }
    }
}

TEST(ClosedRoomTest, AUniformEmissionGivesTheAnalyticIrradianceAtEveryPatch)
{
    const BoxRoom room = MakeBoxRoom();
    RadiositySystem system(kRoomGuid, room.data);
    const uint32_t count = room.data.PatchCount();
    for (uint32_t i = 0; i < count; ++i)
    {
        EXPECT_NEAR(RowSum(room.data, i), 1.0f, 0.02f) << "patch " << i;
        EXPECT_EQ(room.data.skyVisibility[i], 0.0f) << "patch " << i;
    }
    system.SetAlbedo(std::vector<Rgb>(count, Rgb{0.5f, 0.5f, 0.5f}));
    system.SetEmission(std::vector<Rgb>(count, Rgb{1.0f, 1.0f, 1.0f}));
    for (int pass = 0; pass < 60; ++pass)
        system.Update(1.0f);
    // Each patch gathers all the room's radiosity B = 1 + 0.5 x B.
    for (uint32_t i = 0; i < count; ++i)
        EXPECT_NEAR(system.GetIrradiance()[i].g, 2.0f, 0.04f) << "patch " << i;
    EXPECT_NEAR(system.GetIrradiance()[room.floorFirst].g, 2.0f, 0.04f) << "a corner";
}

// A floor patch's form factor to the ceiling is the mean over the patch of its points' form factors, within
// the sampling error of its 512 rays.
TEST(ClosedRoomTest, TheFloorsFormFactorsToTheCeilingAreThoseOfPointsBelowARectangle)
{
    const BoxRoom room = MakeBoxRoom();
    const float cell = kRoomSide / float(kRoomCells);
    const uint32_t ceilingEnd = room.ceilingFirst + uint32_t(kRoomCells * kRoomCells);
    for (const auto& [a, b] : {std::pair{0, 0}, std::pair{0, 3}, std::pair{2, 2}, std::pair{5, 1}})
    {
        float analytic = 0.0f;
        constexpr int kPoints = 16;
        for (int q = 0; q < kPoints; ++q)
            for (int p = 0; p < kPoints; ++p)
            {
                const float x = (float(a) + (float(p) + 0.5f) / kPoints) * cell;
                const float z = (float(b) + (float(q) + 0.5f) / kPoints) * cell;
                analytic += CornerRectangleFormFactor(x, z, kRoomSide) +
                            CornerRectangleFormFactor(kRoomSide - x, z, kRoomSide) +
                            CornerRectangleFormFactor(x, kRoomSide - z, kRoomSide) +
                            CornerRectangleFormFactor(kRoomSide - x, kRoomSide - z, kRoomSide);
            }
        analytic /= float(kPoints * kPoints);
        const uint32_t patch = room.floorFirst + uint32_t(b * kRoomCells + a);
        EXPECT_NEAR(RowSum(room.data, patch, room.ceilingFirst, ceilingEnd), analytic, 0.05f * analytic)
            << "floor cell " << a << ", " << b;
    }
}

TEST(ClosedRoomTest, AWallBetweenTwoPlatesStopsTheirExchange)
{
    // Two unit plates facing each other a unit apart; the wall, when there, is a larger plate between them.
    for (bool wall : {false, true})
    {
        SCOPED_TRACE(wall);
        RadiosityData data;
        std::vector<std::vector<Vector3f>> origins(2);
        for (int plate = 0; plate < 2; ++plate)
        {
            const float y = float(plate);
            data.positions.push_back(Vector3f(0.5f, y, 0.5f));
            data.normals.push_back(Vector3f(0, plate == 0 ? 1.0f : -1.0f, 0));
            for (const Vector3f& corner : {Vector3f(0, y, 0), Vector3f(1, y, 0), Vector3f(1, y, 1), Vector3f(0, y, 0),
                                           Vector3f(1, y, 1), Vector3f(0, y, 1)})
                data.occluders.push_back(corner);
            for (int q = 0; q < 8; ++q)
                for (int p = 0; p < 8; ++p)
                    origins[size_t(plate)].push_back(Vector3f((float(p) + 0.5f) / 8.0f, y, (float(q) + 0.5f) / 8.0f));
        }
        if (wall)
            for (const Vector3f& corner : {Vector3f(-2, 0.5f, -2), Vector3f(3, 0.5f, -2), Vector3f(3, 0.5f, 3),
                                           Vector3f(-2, 0.5f, -2), Vector3f(3, 0.5f, 3), Vector3f(-2, 0.5f, 3)})
                data.occluders.push_back(corner);
        // The wall's triangles (4 and 5) are no patch.
        CastFormFactors(origins, data.occluders, [](const RayHit& hit) { return uint32_t(hit.triangle / 2); }, data);
        // Two unit squares a unit apart: 0.1998.
        for (uint32_t plate = 0; plate < 2; ++plate)
            EXPECT_NEAR(RowSum(data, plate), wall ? 0.0f : 0.1998f, wall ? 0.0f : 0.02f) << "plate " << plate;
    }
}

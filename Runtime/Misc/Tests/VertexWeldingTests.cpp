// Vertex welding: merged positions keep first-seen order, +0 meets -0, NaN
// meets nothing, attributes split what positions would merge, and indices
// follow the remap.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Misc/VertexWelding.h"

namespace
{
// One row of the table: the input, the expected return value, and what the call must leave in its
// three arrays.
struct WeldCase
{
    const char* name;
    std::vector<Vector3f> positions;
    std::vector<uint32_t> indices;
    bool merged;
    // Left empty, it switches the comparison off. The NaN row needs this, since a NaN is unequal
    // even to itself.
    std::vector<Vector3f> keptPositions;
    // Has one entry for each input vertex, giving its index among the kept ones.
    std::vector<uint32_t> remap;
    std::vector<uint32_t> rewritten;
};

TEST(VertexWeldingTest, PositionsMergeAsTheTableSays)
{
    const float nan = std::nanf("");
    // In the third row vertex 2 repeats vertex 0, so vertex 3 moves down to 2 and the remap is 0,
    // 1, 0, 2. Sent through it, the indices 0, 1, 3, 2, 3, 1 become 0, 1, 2, 0, 2, 1.
    const WeldCase cases[] = {
        {"empty", {}, {0, 1, 2}, false, {}, {}, {0, 1, 2}},
        {"all apart", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, false, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
         {0, 1, 2}, {0, 1, 2}},
        {"two of four equal",
         {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}},
         {0, 1, 3, 2, 3, 1},
         true,
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
         {0, 1, 0, 2},
         {0, 1, 2, 0, 2, 1}},
        {"plus and minus zero", {{0, 1, 0}, {-0.0f, 1, 0}}, {1, 0}, true, {{0, 1, 0}}, {0, 0}, {0, 0}},
        {"NaN never matches", {{nan, 0, 0}, {nan, 0, 0}}, {0, 1}, false, {}, {0, 1}, {0, 1}},
    };
    for (const WeldCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Welding changes its arrays in place, so every case works on copies of its row.
        dynamic_array<Vector3f> positions(kMemTempAlloc);
        positions.assign(c.positions.data(), c.positions.data() + c.positions.size());
        dynamic_array<uint32_t> indices(kMemTempAlloc), remap(kMemTempAlloc);
        indices.assign(c.indices.data(), c.indices.data() + c.indices.size());
        EXPECT_EQ(WeldVertexPositions(positions, indices, remap), c.merged);
        if (!c.keptPositions.empty())
        {
            ASSERT_EQ(positions.size(), c.keptPositions.size());
            for (size_t i = 0; i < positions.size(); ++i)
                EXPECT_EQ(positions[i], c.keptPositions[i]) << i;
        }
        EXPECT_EQ(std::vector<uint32_t>(remap.begin(), remap.end()), c.remap);
        EXPECT_EQ(std::vector<uint32_t>(indices.begin(), indices.end()), c.rewritten);
    }
}

TEST(VertexWeldingTest, AttributesKeepApartWhatDiffersBitwiseAndMergeWithinTheTolerance)
{
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    // The positions are all equal, so only the attributes can keep vertices apart.
    for (int i = 0; i < 3; ++i)
        positions.push_back(Vector3f(1, 2, 3));
    dynamic_array<WeldAttributes> attributes(kMemTempAlloc);
    WeldAttributes a;
    a.near[0] = 0.5f;
    WeldAttributes close = a;
    // A difference of 0.0000005 lies within the tolerance, so this vertex merges with the first.
    // The next one differs in a single exact value and stays.
    close.near[0] = 0.5f + 0.0000005f;
    WeldAttributes other = a;
    other.exact[3] = 1;
    attributes.push_back(a);
    attributes.push_back(close);
    attributes.push_back(other);
    dynamic_array<uint32_t> indices(kMemTempAlloc), remap(kMemTempAlloc);
    // Refers to the vertex that stays apart. As the second one kept, it gets index 1.
    indices.push_back(2);
    EXPECT_TRUE(WeldVertices(positions, attributes, indices, remap));
    EXPECT_EQ(positions.size(), 2u);
    EXPECT_EQ(attributes.size(), 2u);
    // The attributes must be compacted along with the positions: entry 1 now holds those of the
    // third input vertex.
    EXPECT_EQ(attributes[1].exact[3], 1u);
    EXPECT_EQ(std::vector<uint32_t>(remap.begin(), remap.end()), (std::vector<uint32_t>{0, 0, 1}));
    EXPECT_EQ(indices[0], 1u);
}
}

// The muscle binding names: their order, the lookup by CRC-32 (exact names
// only), and the lookup before the table is built.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "Runtime/Animation/Director/MuscleBindingNames.h"
#include "Runtime/Utilities/CRC32.h"

namespace kinetra_test
{
namespace
{
using namespace kinetra::clip;

// The CRC-32 covers the characters without the terminating zero; hashing that too would give
// identifiers the lookup does not know.
uint32_t Identifier(const char* name)
{
    return CRC32End(CRC32Update(CRC32Begin(), name, std::strlen(name)));
}
}

TEST(MuscleBindingNamesTest, NamesRunInIndexOrderAndAreFoundByTheirExactIdentifier)
{
    // The table is shared by the whole process and may already be built, so it is released before
    // the lookup is expected to fail.
    ReleaseMuscleBindingNames();
    EXPECT_EQ(FindMuscleBindingIndex(Identifier("RootQ.w")), -1) << "nothing is found before the table is built";
    BuildMuscleBindingNames();
    const dynamic_array<core::string>& names = GetMuscleBindingNames();
    // Stops the test here on a wrong count, since the names are indexed below.
    ASSERT_EQ(names.size(), 200u);
    // Many entries sit on the edges of groups: 14 to 41 hold four goals of 7 values each, 42 to 96
    // the body muscles, 97 to 136 the fingers and 137 to 199 the translation DoFs. The last two
    // differ from a real name only by case or a trailing space.
    const struct
    {
        const char* name;
        int32_t index;
    } cases[] = {
        {"MotionT.x", 0},        {"RootQ.w", 13},           {"LeftFootT.x", 14},
        {"LeftFootQ.w", 20},     {"RightHandQ.w", 41},      {"Spine Front-Back", 42},
        {"Right Hand In-Out", 96}, {"LeftHand.Index.Spread", 102}, {"RightHand.Little.3 Stretched", 136},
        {"SpineTDOF.x", 137},    {"ChestTDOF.x", 140},      {"RightHandTDOF.z", 199},
        {"spine front-back", -1}, {"Spine Front-Back ", -1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(FindMuscleBindingIndex(Identifier(c.name)), c.index) << c.name;
        if (c.index >= 0)
        {
            EXPECT_EQ(names[size_t(c.index)], c.name);
        }
    }
    // Two names with the same CRC could not be told apart by the lookup; the set would then hold
    // fewer than 200.
    std::set<uint32_t> identifiers;
    for (const core::string& name : names)
        identifiers.insert(Identifier(name.c_str()));
    EXPECT_EQ(identifiers.size(), 200u) << "the identifiers are distinct";
}
}

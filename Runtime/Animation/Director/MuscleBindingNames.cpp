/*
 * Builds the fixed list of channel names and an array of their CRC-32 values, through which an
 * identifier is turned into a name index. BuildMuscleBindingNames has to run before the lookups,
 * and it fills static state that the functions here share without a lock. The index ranges are
 * contiguous: motion 0 to 6, root 7 to 13, goals 14 to 41, body muscles from 42, hands 97 to 136
 * and translations from 137.
 */
#include "Runtime/Animation/Director/MuscleBindingNames.h"

#include <algorithm>

#include "Runtime/Animation/Director/FingerNames.h"
#include "Runtime/Animation/Director/Human.h"
#include "Runtime/Utilities/CRC32.h"

namespace kinetra::clip
{
namespace
{
struct BindingIdentifier
{
    uint32_t index;
    uint32_t identifier;
};

dynamic_array<core::string> s_Names{kMemDynamicArray};
BindingIdentifier s_Identifiers[kMuscleBindingNameCount];

constexpr int kGoalBones[] = {5, 6, 18, 19};
constexpr const char* kAxes[] = {".x", ".y", ".z", ".w"};

constexpr int kGoalsStart = 14;
constexpr int kMusclesStart = 42;
constexpr int kHandsStart = 97;
constexpr int kTranslationsStart = 137;

// The transform's seven names from start: prefix "T" x, y, z, then prefix "Q" x, y, z, w.
void StoreTransformNames(int start, const core::string& prefix)
{
    // With start 7 and prefix "Root", RootT.x lands at 7, RootQ.x at 10 and RootQ.w at 13.
    for (int axis = 0; axis < 3; ++axis)
        s_Names[size_t(start + axis)] = prefix + "T" + kAxes[axis];
    for (int axis = 0; axis < 4; ++axis)
        s_Names[size_t(start + 3 + axis)] = prefix + "Q" + kAxes[axis];
}
}

void BuildMuscleBindingNames()
{
    s_Names.clear();
    s_Names.resize_fill(kMuscleBindingNameCount);
    StoreTransformNames(0, "Motion");
    StoreTransformNames(7, "Root");
    for (int g = 0; g < 4; ++g)
        StoreTransformNames(kGoalsStart + 7 * g, human::kHumanBoneNames[kGoalBones[g]]);
    for (int m = 0; m < human::kBodyMuscleNameCount; ++m)
        s_Names[size_t(kMusclesStart + m)] = human::kHumanMuscleNames[m];
    const char* const sides[] = {"LeftHand.", "RightHand."};
    // Each hand takes 20 slots and each finger 4: right hand, finger 2, muscle 1 is 97 + 20 + 8 +
    // 1 = 126.
    for (int side = 0; side < 2; ++side)
        for (int f = 0; f < human::kFingerCount; ++f)
            for (int m = 0; m < human::kFingerMuscleCount; ++m)
                s_Names[size_t(kHandsStart + 20 * side + 4 * f + m)] =
                    core::string(sides[side]) + human::FingerName(f) + "." + human::FingerMuscleName(m);
    for (int k = 0; k < human::kTranslationDoFBoneCount; ++k)
        for (int axis = 0; axis < 3; ++axis)
            s_Names[size_t(kTranslationsStart + 3 * k + axis)] =
                core::string(human::kHumanBoneNames[human::TDoFBoneIndex(k)]) + "TDOF" + kAxes[axis];
    for (uint32_t i = 0; i < kMuscleBindingNameCount; ++i)
    {
        const core::string& name = s_Names[i];
        // The index is stored beside the CRC because the sort below moves entries away from their
        // name's position.
        s_Identifiers[i] = {i, CRC32End(CRC32Update(CRC32Begin(), name.c_str(), name.size()))};
    }
    std::sort(std::begin(s_Identifiers), std::end(s_Identifiers),
              [](const BindingIdentifier& a, const BindingIdentifier& b) { return a.identifier < b.identifier; });
}

void ReleaseMuscleBindingNames()
{
    s_Names.clear_dealloc();
}

const dynamic_array<core::string>& GetMuscleBindingNames()
{
    return s_Names;
}

int32_t FindMuscleBindingIndex(uint32_t identifier)
{
    // Releasing the names does not clear s_Identifiers, so the empty name list is what marks the
    // table as unavailable.
    if (s_Names.empty())
        return -1;
    for (const BindingIdentifier& entry : s_Identifiers)
        if (entry.identifier == identifier)
            return int32_t(entry.index);
    return -1;
}
}

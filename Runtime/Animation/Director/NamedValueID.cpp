/*
 * Pairs a fixed list of names with their CRC-32 values in a table that is built on first use and
 * then stays unchanged, so callers may keep the returned pointer. A name's position in the list is
 * the index that GetNamedValueID takes.
 */
#include "Runtime/Animation/Director/NamedValueID.h"

#include <cstring>

#include "Runtime/Utilities/CRC32.h"

namespace kinetra
{
namespace
{
// The order matters: inserting a name shifts the index of those behind it, while their IDs stay
// the same, being computed from the text alone.
constexpr const char* kNames[kNamedValueCount] = {
    "T", "Q", "S", "A", "B", "C", "D", "E", "X", "Y", "Z", "W", "Result", "Min", "Max", "Value", "MinMin", "MinMax",
    "MaxMin", "MaxMax", "In", "Out", "RangeA", "RangeB", "RangeC", "RangeD", "RangeE", "WeightA", "WeightB", "WeightC",
    "WeightD", "WeightE", "OutA", "OutB", "OutC", "OutD", "OutE", "Num", "Den", "Rem", "DampTime", "DeltaTime",
    "PreviousValue", "GravityWeight", "SrcRefX", "DstRefX", "SrcPivotX", "DstPivotX", "RefWeight", "PivotWeight", "XI",
    "XO", "Condition", "StateTime", "StateSpeed", "StateExitTime", "DoTransition", "NextStateStartTime",
    "TransitionDuration", "TransitionOffset", "TransitionStartTime", "StateMachineWeight", "TransitionTime",
    "BlendWeight", "StateWeight", "StabilizeFeet", "RootX", "LeftFoot.WeightT", "LeftFoot.WeightR", "RightFoot.WeightT",
    "RightFoot.WeightR", "ComputeSource", "LookAt", "LeftFootX", "RightFootX", "LeftFootSpeedT", "LeftFootSpeedQ",
    "RightFootSpeedT", "RightFootSpeedQ", "LeftFootStableT", "LeftFootStableQ", "RightFootStableT", "RightFootStableQ",
    "RootSpeedT", "RootSpeedQ", "RootStableT", "RootStableQ", "LeftFootProjX", "RightFootProjX", "PlantFeet",
    "LeftFootSafeX", "RightFootSafeX", "PositionX", "PositionY", "PositionZ", "QuaternionX", "QuaternionY", "QuaternionZ",
    "QuaternionW", "ScaleX", "ScaleY", "ScaleZ", "DynamicCurve"};

struct Table
{
    NamedValueID entries[kNamedValueCount];

    Table()
    {
        for (NamedValueID& entry : entries)
            entry = {0, nullptr};
        // kNamedValueCount must match the number of names listed: a larger count would leave null
        // pointers at the end of kNames, which strlen cannot take.
        for (int i = 0; i < kNamedValueCount; ++i)
            entries[i] = {CRC32End(CRC32Update(CRC32Begin(), kNames[i], std::strlen(kNames[i]))), kNames[i]};
    }
};
}

const NamedValueID* GetNamedValueTable()
{
    // A function-local static: built once, also when the first calls race.
    static const Table table;
    return table.entries;
}

uint32_t GetNamedValueID(int index)
{
    // The index is used unchecked and must lie between 0 and kNamedValueCount - 1; index 0 gives
    // the CRC-32 of "T".
    return GetNamedValueTable()[index].id;
}
}

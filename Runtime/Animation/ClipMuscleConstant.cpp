/*
 * Sets up, queries and serializes a clip's compiled muscle data and its curve bindings. The index
 * array links the parts: the constructor marks its entries unused, the Has functions look for a
 * used one in their range, and Transfer loads it and, for older records, moves part of it. One
 * Transfer body serves reading, writing, type trees and reference remapping, so the order of its
 * calls is the stored layout. The muscle constant's version changes come last because they work on
 * fields already loaded.
 */
#include "Runtime/Animation/ClipMuscleConstant.h"

#include <algorithm>

#include "Runtime/Serialization/ClassRecordTransfer.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/ObjectTransfers.h"

namespace kinetra::clip
{
namespace
{
// Entries 48 to 196 move up by three, so the last lands on 199, the final slot of the 200-entry
// array. Raising the last entry or the shift alone would write past the end.
constexpr int kFirstMovedIndexEntry = 48;
constexpr int kLastMovedIndexEntry = 196;
constexpr int kIndexEntryShift = 3;
}

ClipMuscleConstant::ClipMuscleConstant()
{
    // -1 marks an entry without a curve. Zero would not do, since the Has functions take any value
    // other than -1 for a curve.
    std::fill(std::begin(m_IndexArray), std::end(m_IndexArray), -1);
}

namespace
{
bool AnyCurveIn(const ClipMuscleConstant& constant, int first, int end)
{
    // The range is half open: 0 and 7 test entries 0 to 6, so neighbouring groups can share a
    // bound without testing an entry twice.
    return std::any_of(constant.m_IndexArray + first, constant.m_IndexArray + end,
                       [](int32_t index) { return index != -1; });
}
}

bool HasMotionCurves(const ClipMuscleConstant& constant)
{
    return AnyCurveIn(constant, 0, 7);
}

bool HasRootCurves(const ClipMuscleConstant& constant)
{
    return AnyCurveIn(constant, 7, kFirstHumanBinding);
}

bool HasHumanCurves(const ClipMuscleConstant& constant)
{
    return AnyCurveIn(constant, kFirstHumanBinding, kMuscleBindingCount);
}

uint32_t GetClipCurveCount(const ClipMuscleConstant& constant)
{
    const Clip* clip = constant.m_Clip.Get();
    if (clip == nullptr)
        return 0;
    return clip->m_StreamedClip.curveCount + clip->m_DenseClip.m_CurveCount + clip->m_ConstantClip.dataSize;
}

void UpgradeIndexArray(int32_t (&indexArray)[kMuscleBindingCount])
{
    // Runs from the top down because source and target overlap. Going upwards, entry 48 would
    // overwrite 51 before 51 had moved to 54, and the same values would repeat every three slots.
    for (int i = kLastMovedIndexEntry; i >= kFirstMovedIndexEntry; --i)
        indexArray[i + kIndexEntryShift] = indexArray[i];
}

template<typename TransferFunction>
void ClipMuscleConstant::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kClipMuscleConstantVersion);
    transfer.Transfer(m_DeltaPose, "m_DeltaPose");
    transfer.Transfer(m_StartX, "m_StartX");
    transfer.Transfer(m_StopX, "m_StopX");
    transfer.Transfer(m_LeftFootStartX, "m_LeftFootStartX");
    transfer.Transfer(m_RightFootStartX, "m_RightFootStartX");
    transfer.Transfer(m_AverageSpeed, "m_AverageSpeed");
    TransferOffsetPtr(m_Clip, "m_Clip", transfer);
    transfer.Transfer(m_StartTime, "m_StartTime");
    transfer.Transfer(m_StopTime, "m_StopTime");
    transfer.Transfer(m_OrientationOffsetY, "m_OrientationOffsetY");
    transfer.Transfer(m_Level, "m_Level");
    transfer.Transfer(m_CycleOffset, "m_CycleOffset");
    transfer.Transfer(m_AverageAngularSpeed, "m_AverageAngularSpeed");
    TransferStaticArray(m_IndexArray, "m_IndexArray", transfer);
    TransferBlobArray(m_ValueArrayDeltaCount, m_ValueArrayDelta, "m_ValueArrayDelta", transfer);
    TransferBlobArray(m_ValueArrayReferencePoseCount, m_ValueArrayReferencePose, "m_ValueArrayReferencePose", transfer);
    transfer.Transfer(m_Mirror, "m_Mirror");
    transfer.Transfer(m_LoopTime, "m_LoopTime");
    transfer.Transfer(m_LoopBlend, "m_LoopBlend");
    transfer.Transfer(m_LoopBlendOrientation, "m_LoopBlendOrientation");
    transfer.Transfer(m_LoopBlendPositionY, "m_LoopBlendPositionY");
    transfer.Transfer(m_LoopBlendPositionXZ, "m_LoopBlendPositionXZ");
    transfer.Transfer(m_StartAtOrigin, "m_StartAtOrigin");
    transfer.Transfer(m_KeepOriginalOrientation, "m_KeepOriginalOrientation");
    transfer.Transfer(m_KeepOriginalPositionY, "m_KeepOriginalPositionY");
    transfer.Transfer(m_KeepOriginalPositionXZ, "m_KeepOriginalPositionXZ");
    transfer.Transfer(m_HeightFromFeet, "m_HeightFromFeet");
    transfer.Align();
    // Compiled only for transfer types that offer IsVersionAtMost; with the others the fields stay
    // as transferred.
    if constexpr (requires { transfer.IsVersionAtMost(1); })
    {
        // The tests are cumulative: a version 1 record gets both changes, version 2 only the index
        // move, version 3 neither.
        if (transfer.IsVersionAtMost(1))
            m_LoopTime = m_LoopBlend;
        if (transfer.IsVersionAtMost(2))
            UpgradeIndexArray(m_IndexArray);
    }
}

// The template body lives in this source file, so a further transfer type needs its own line here
// or its callers fail to link.
template void ClipMuscleConstant::Transfer(StreamReadTransfer&);
template void ClipMuscleConstant::Transfer(StreamWriteTransfer&);
template void ClipMuscleConstant::Transfer(ConvertingReadTransfer&);
template void ClipMuscleConstant::Transfer(TypeTreeBuildTransfer&);
template void ClipMuscleConstant::Transfer(PPtrRemapTransfer&);
}

template<typename TransferFunction>
void ClipGenericBinding::Transfer(TransferFunction& transfer)
{
    constexpr int16_t kGenericBindingVersion = 2;
    transfer.SetVersion(kGenericBindingVersion);
    transfer.Transfer(path, "path");
    transfer.Transfer(attribute, "attribute");
    transfer.Transfer(script, "script");
    // Stays false for transfers without version queries and for records after version 1; both then
    // use the plain typeID field. One call transfers the class in one form, not both.
    bool readClassID = false;
    if constexpr (requires { transfer.IsVersionAtMost(1); })
    {
        if (transfer.IsVersionAtMost(1))
        {
            // Version 1 stored the class as a class record.
            const ClassTypeRecord* type = nullptr;
            TransferClassRecord(type, "classID", transfer);
            // A record lacking the field leaves typeID as it was, while a field that was read but
            // gives no type sets it to -1, the member's default.
            if (transfer.DidReadLastField())
                typeID = type != nullptr ? type->persistentTypeID : -1;
            readClassID = true;
        }
    }
    if (!readClassID)
        transfer.Transfer(typeID, "typeID");
    transfer.Transfer(customType, "customType");
    transfer.Transfer(isPPtrCurve, "isPPtrCurve");
    transfer.Align();
}

template<typename TransferFunction>
void AnimationClipBindingConstant::Transfer(TransferFunction& transfer)
{
    TransferAlignedArray(genericBindings, "genericBindings", kNoTransferMetaFlags, transfer);
    TransferAlignedArray(pptrCurveMapping, "pptrCurveMapping", kNoTransferMetaFlags, transfer);
}

#define FENRA_INSTANTIATE_BINDING_TRANSFERS(Type)          \
    template void Type::Transfer(StreamReadTransfer&);     \
    template void Type::Transfer(StreamWriteTransfer&);    \
    template void Type::Transfer(ConvertingReadTransfer&); \
    template void Type::Transfer(TypeTreeBuildTransfer&);  \
    template void Type::Transfer(PPtrRemapTransfer&);
FENRA_INSTANTIATE_BINDING_TRANSFERS(ClipGenericBinding)
FENRA_INSTANTIATE_BINDING_TRANSFERS(AnimationClipBindingConstant)
#undef FENRA_INSTANTIATE_BINDING_TRANSFERS

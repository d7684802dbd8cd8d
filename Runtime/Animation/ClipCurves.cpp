/*
 * Defines which fields of float and object reference curves are transferred, in what order and
 * under which names, and reads a reference curve's time range from its first and last keys.
 */
#include "Runtime/Animation/ClipCurves.h"

#include <limits>

#include "Runtime/Serialization/ClassRecordTransfer.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/ObjectTransfers.h"

namespace
{
constexpr uint32_t kScriptReferenceMetaFlags = 0x800001u;
}

template<typename TransferFunction>
void FloatCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(curve, "curve");
    transfer.Transfer(attribute, "attribute");
    transfer.Transfer(path, "path");
    TransferClassRecord(classID, "classID", transfer);
    transfer.Transfer(script, "script", kScriptReferenceMetaFlags);
}

template<typename TransferFunction>
void PPtrCurve::Transfer(TransferFunction& transfer)
{
    TransferAlignedArray(curve, "curve", kNoTransferMetaFlags, transfer);
    transfer.Transfer(attribute, "attribute");
    transfer.Transfer(path, "path");
    TransferClassRecord(classID, "classID", transfer);
    transfer.Transfer(script, "script", kScriptReferenceMetaFlags);
}

// Needs the keys sorted by time. The reversed infinities of an empty curve leave another range
// unchanged when the two are merged by minimum and maximum.
CurveRange PPtrCurve::GetRange() const
{
    if (curve.empty())
        return {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    return {curve.front().time, curve.back().time};
}

// The Transfer templates are defined in this source file, so other files can link only to the
// instantiations listed here. A further transfer class needs its own line.
#define FENRA_INSTANTIATE_CURVE_TRANSFERS(Type)            \
    template void Type::Transfer(StreamReadTransfer&);     \
    template void Type::Transfer(StreamWriteTransfer&);    \
    template void Type::Transfer(ConvertingReadTransfer&); \
    template void Type::Transfer(TypeTreeBuildTransfer&);  \
    template void Type::Transfer(PPtrRemapTransfer&);
FENRA_INSTANTIATE_CURVE_TRANSFERS(FloatCurve)
FENRA_INSTANTIATE_CURVE_TRANSFERS(PPtrCurve)
#undef FENRA_INSTANTIATE_CURVE_TRANSFERS

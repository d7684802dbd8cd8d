/*
 * Holds a scene's baked probe data, checks it after loading and hands out plain views of it.
 * TransferFields fills the arrays, then AwakeAfterLoad runs Validate and drops the cells if they
 * don't fit the probes, so that users of GetGeometry don't follow a bad index. Probe sets are
 * looked up by hash, which works only on a list that went through SortProbeSetList. Realtime SH
 * sits beside the baked arrays as a borrowed pointer and is not stored with them.
 */
#include "Runtime/GI/LightProbes.h"

#include <algorithm>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Serialization/Hash128Transfer.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/ObjectTransfers.h"

constinit ClassTypeRecord LightProbes::s_ClassTypeRecord{.base = &NamedObject::s_ClassTypeRecord,
                                                         .factory = &ObjectFactory<LightProbes>,
                                                         .className = "LightProbes",
                                                         .persistentTypeID = 258,
                                                         .size = sizeof(LightProbes)};

LightProbes::LightProbes(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Positions(label), m_HullRays(label), m_Cells(label), m_BakedCoefficients(label),
      m_BakedOcclusion(label), m_ProbeSets(label)
{
}

template<typename TransferFunction>
void LightProbeSetRecord::Transfer(TransferFunction& transfer)
{
    // The stored names differ from the members: firstProbe is kept as m_Offset and probeCount as
    // m_Size. Renaming a member must leave these strings alone.
    transfer.Transfer(hash, "m_Hash");
    transfer.Transfer(firstProbe, "m_Offset");
    transfer.Transfer(probeCount, "m_Size");
}

void SortProbeSetList(LightProbeSetList& list)
{
    std::sort(list.begin(), list.end(),
              [](const LightProbeSetRecord& a, const LightProbeSetRecord& b) { return a.hash < b.hash; });
}

int32_t FindProbeSetFirstProbe(const LightProbeSetList& list, const Hash128& hash)
{
    // Needs the order made by SortProbeSetList. The search stops at the first hash not less than
    // the wanted one, which can be a larger hash or the end, hence the second test.
    const auto found = std::lower_bound(list.begin(), list.end(), hash,
                                        [](const LightProbeSetRecord& a, const Hash128& b) { return a.hash < b; });
    return found != list.end() && found->hash == hash ? found->firstProbe : -1;
}

void LightProbes::CollectProbeSetList(LightProbeSetList& list) const
{
    // Sorts a copy, so m_ProbeSets keeps its own order. Earlier contents of the list are replaced.
    list.assign(m_ProbeSets.begin(), m_ProbeSets.end());
    SortProbeSetList(list);
}

bool LightProbes::SetRealtimeCoefficients(const SphericalHarmonicsL2* coefficients, int count)
{
    // With 10 probes a count of 8 is refused and the earlier pointer stays. Null is accepted with
    // any count.
    if (coefficients != nullptr && count != GetProbeCount())
        return false;
    // Only the pointer is kept, so the array must outlive its use here. Both members are set
    // before the callbacks run, so listeners see the new state.
    m_RealtimeCoefficients = coefficients;
    m_RealtimeCount = coefficients != nullptr ? count : 0;
    GlobalCallbacks::Get().lightProbesChanged.Invoke();
    return true;
}

void RegisterClass_LightProbes(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&LightProbes::s_ClassTypeRecord});
}

LightProbeGeometry LightProbes::GetGeometry() const
{
    LightProbeGeometry geometry;
    // These pointers lead into the member arrays and go stale when an array is resized.
    geometry.positions = m_Positions.data();
    geometry.hullRays = m_HullRays.data();
    geometry.probeCount = int32_t(m_Positions.size());
    geometry.cells = m_Cells.data();
    geometry.cellCount = int32_t(m_Cells.size());
    return geometry;
}

bool LightProbes::Validate(core::string& error) const
{
    const int probes = GetProbeCount();
    const int cells = GetCellCount();
    if (cells > 0 && m_HullRays.size() != m_Positions.size())
    {
        error = FormatString("it has %d hull rays for %d probes", int(m_HullRays.size()), probes);
        return false;
    }
    for (int c = 0; c < cells; ++c)
    {
        const LightProbeCell& cell = m_Cells[size_t(c)];
        // An outer cell has three probe indices to check; its fourth is not tested.
        const int used = cell.IsOuter() ? 3 : 4;
        for (int k = 0; k < used; ++k)
        {
            if (cell.indices[k] < 0 || cell.indices[k] >= probes)
            {
                error = FormatString("cell %d names probe %d of %d", c, cell.indices[k], probes);
                return false;
            }
        }
        for (int k = 0; k < 4; ++k)
        {
            // -1 passes as well as 0 to cells - 1, so with 5 cells a neighbour of 5 is refused.
            if (cell.neighbours[k] < -1 || cell.neighbours[k] >= cells)
            {
                error = FormatString("cell %d names neighbour %d of %d cells", c, cell.neighbours[k], cells);
                return false;
            }
        }
    }
    return true;
}

void LightProbes::AwakeAfterLoad(AwakeFromLoadMode)
{
    core::string error;
    if (Validate(error))
        return;
    ErrorString(FormatString("The light probes '%s' are not usable: %s; they are left without cells.", GetName(),
                             error.c_str()));
    // Positions and baked values stay, so GetProbeCount is unchanged while GetCellCount becomes 0.
    m_Cells.clear();
}

template<typename TransferFunction>
void LightProbes::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Positions, "m_Positions", kAlignBytesFlag);
    transfer.Transfer(m_HullRays, "m_HullRays", kAlignBytesFlag);
    transfer.Transfer(m_Cells, "m_Cells", kAlignBytesFlag);
    transfer.Transfer(m_BakedCoefficients, "m_BakedCoefficients", kAlignBytesFlag);
    transfer.Transfer(m_BakedOcclusion, "m_BakedOcclusion", kAlignBytesFlag);
    transfer.Transfer(m_ProbeSets, "m_ProbeSets", kAlignBytesFlag);
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(LightProbes, NamedObject)

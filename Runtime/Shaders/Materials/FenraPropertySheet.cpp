/*
 * Reads and writes a material's saved textures, floats and colours as maps keyed by property name,
 * while memory holds them by id. Writing resolves each id to its name and sorts by it; reading
 * turns the names back into ids. The converting read also accepts the older key layout, chosen by
 * the stored version, while the stream read takes the current layout only. Reference remapping
 * visits the texture map alone.
 */
#include "Runtime/Shaders/Materials/FenraPropertySheet.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/SerializedMap.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/GfxDevice/FastPropertyName.h"

namespace
{
constexpr int16_t kSheetVersion = 3;

// A key as versions 2 and lower stored it.
struct LegacyPropertyKey
{
    static const char* GetTypeString() { return "FastPropertyName"; }
    void Transfer(ConvertingReadTransfer& transfer) { transfer.Transfer(id, "name"); }

    FastPropertyName id;
};

// TKey selects the stored form of the key; both forms end up as the same plain id in the map.
template<typename TKey, typename TValue, typename TransferFunction>
void ReadPropertyMap(PropertyIDMap<TValue>& map, const char* name, TransferFunction& transfer)
{
    SerializedMap<TKey, TValue> stored;
    transfer.Transfer(stored, name);
    if constexpr (std::is_same_v<TransferFunction, ConvertingReadTransfer>)
    {
        // A field absent from the stored data leaves the map as it was instead of emptying it.
        if (!transfer.DidReadLastField())
            return;
    }
    map.clear();
    // The first of two entries of one name stays.
    for (auto& pair : stored.entries)
    {
        if constexpr (std::is_same_v<TKey, LegacyPropertyKey>)
            map.emplace(pair.first.id.index, pair.second);
        else
            map.emplace(pair.first.index, pair.second);
    }
}

// Written in strcmp order of the names, whatever the ids.
template<typename TValue, typename TransferFunction>
void WritePropertyMap(const PropertyIDMap<TValue>& map, const char* name, TransferFunction& transfer)
{
    SerializedMap<FastPropertyName, TValue> sorted;
    sorted.entries.reserve(map.size());
    for (const auto& [id, value] : map)
        sorted.entries.push_back({FastPropertyName{id}, value});
    std::sort(sorted.entries.begin(), sorted.entries.end(), [](const auto& a, const auto& b) {
        return std::strcmp(a.first.GetName(), b.first.GetName()) < 0;
    });
    transfer.Transfer(sorted, name);
}

// The field order is the same as in WriteSheet; change both together.
template<typename TransferFunction>
void ReadSheet(FenraPropertySheet& sheet, TransferFunction& transfer)
{
    ReadPropertyMap<FastPropertyName>(sheet.m_TexEnvs, "m_TexEnvs", transfer);
    ReadPropertyMap<FastPropertyName>(sheet.m_Floats, "m_Floats", transfer);
    ReadPropertyMap<FastPropertyName>(sheet.m_Colors, "m_Colors", transfer);
}

template<typename TransferFunction>
void WriteSheet(FenraPropertySheet& sheet, TransferFunction& transfer)
{
    WritePropertyMap(sheet.m_TexEnvs, "m_TexEnvs", transfer);
    WritePropertyMap(sheet.m_Floats, "m_Floats", transfer);
    WritePropertyMap(sheet.m_Colors, "m_Colors", transfer);
}
}

template<typename TransferFunction>
void FenraTexEnv::TransferFields(TransferFunction& transfer)
{
    // The stored order is texture, scale, offset, which differs from the order in which the
    // members are declared.
    transfer.Transfer(m_Texture, "m_Texture");
    transfer.Transfer(m_Scale, "m_Scale");
    transfer.Transfer(m_Offset, "m_Offset");
}
FENRA_IMPLEMENT_RECORD_TRANSFERS(FenraTexEnv)

void FenraPropertySheet::TransferTypeTree(TypeTreeBuildTransfer& transfer)
{
    // The type tree comes from running the write path, so it describes the layout that WriteSheet
    // produces.
    transfer.SetVersion(kSheetVersion);
    WriteSheet(*this, transfer);
}

void FenraPropertySheet::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    transfer.SetVersion(kSheetVersion);
    // For old data only the key type changes; the three field names are the same.
    if (transfer.IsVersionAtMost(2))
    {
        ReadPropertyMap<LegacyPropertyKey>(m_TexEnvs, "m_TexEnvs", transfer);
        ReadPropertyMap<LegacyPropertyKey>(m_Floats, "m_Floats", transfer);
        ReadPropertyMap<LegacyPropertyKey>(m_Colors, "m_Colors", transfer);
        return;
    }
    ReadSheet(*this, transfer);
}

void FenraPropertySheet::TransferStreamRead(StreamReadTransfer& transfer)
{
    ReadSheet(*this, transfer);
}

void FenraPropertySheet::TransferStreamWrite(StreamWriteTransfer& transfer)
{
    WriteSheet(*this, transfer);
}

void FenraPropertySheet::TransferPPtrRemap(PPtrRemapTransfer& transfer)
{
    // Floats and colours hold no object references, so they are not visited.
    for (auto& [id, texEnv] : m_TexEnvs)
        transfer.Transfer(texEnv.m_Texture, "m_Texture");
}

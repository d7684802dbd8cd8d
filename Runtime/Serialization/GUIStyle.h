#pragma once

// The native record of a GUI style, behind the managed GUIStyle (whose first
// field points to it). Copying copies the style. Its serialized order differs
// from the member order: the font size and style come before the alignment.
// Texture and font references are instance ids, serialized as
// "PPtr<Texture2D>" and "PPtr<Font>".

#include <cstdint>

#include "Runtime/Core/Containers/String.h"
#include "Runtime/Serialization/RectOffset.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/NamedClassPPtr.h"

inline constexpr char kFontClassName[] = "Font";

// A reference held as an instance id, transferred as a reference to an object of the named class.
template<const char* kClassName, typename TransferFunction>
void TransferNamedReference(int32_t& instanceID, const char* name, TransferFunction& transfer)
{
    NamedClassPPtr<kClassName> reference{instanceID};
    TransferAnyType(reference, name, transfer);
    instanceID = reference.instanceID;
}

// A boolean stored in a byte, transferred as "bool".
template<typename TransferFunction>
void TransferByteAsBool(uint8_t& value, const char* name, TransferFunction& transfer, uint32_t metaFlags = 0)
{
    bool flag = value != 0;
    transfer.Transfer(flag, name, metaFlags);
    value = flag ? 1 : 0;
}

// How a style draws in one state.
struct GUIStyleState
{
    int32_t m_Background = 0;  // a texture
    ColorRGBAf m_TextColor{0.0f, 0.0f, 0.0f, 1.0f};

    static const char* GetTypeString() { return "GUIStyleState"; }

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferNamedReference<kTexture2DClassName>(m_Background, "m_Background", transfer);
        TransferAnyType(m_TextColor, "m_TextColor", transfer);
    }
};

struct GUIStyle
{
    static constexpr int kStateCount = 8;

    core::string m_Name;
    // Normal, hover, active, focused, then the same four for the "on" look.
    GUIStyleState m_States[kStateCount];
    RectOffset m_Border;
    RectOffset m_Margin;
    RectOffset m_Padding;
    RectOffset m_Overflow;
    int32_t m_Font = 0;  // a font
    int32_t m_Alignment = 0;
    uint8_t m_WordWrap = 0;
    uint8_t m_RichText = 1;
    int32_t m_TextClipping = 0;
    int32_t m_ImagePosition = 0;
    Vector2f m_ContentOffset{0.0f, 0.0f};
    float m_FixedWidth = 0.0f;
    float m_FixedHeight = 0.0f;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    uint8_t m_StretchWidth = 1;
    uint8_t m_StretchHeight = 0;

    static const char* GetTypeString() { return "GUIStyle"; }

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static constexpr const char* kStateNames[kStateCount] = {"m_Normal",   "m_Hover",   "m_Active",   "m_Focused",
                                                                 "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};
        transfer.Transfer(m_Name, "m_Name", kAlignBytesFlag);
        for (int i = 0; i < kStateCount; ++i)
            TransferAnyType(m_States[i], kStateNames[i], transfer);
        TransferAnyType(m_Border, "m_Border", transfer);
        TransferAnyType(m_Margin, "m_Margin", transfer);
        TransferAnyType(m_Padding, "m_Padding", transfer);
        TransferAnyType(m_Overflow, "m_Overflow", transfer);
        TransferNamedReference<kFontClassName>(m_Font, "m_Font", transfer);
        transfer.Transfer(m_FontSize, "m_FontSize");
        transfer.Transfer(m_FontStyle, "m_FontStyle");
        transfer.Transfer(m_Alignment, "m_Alignment");
        TransferByteAsBool(m_WordWrap, "m_WordWrap", transfer);
        TransferByteAsBool(m_RichText, "m_RichText", transfer, kAlignBytesFlag);
        transfer.Transfer(m_TextClipping, "m_TextClipping");
        transfer.Transfer(m_ImagePosition, "m_ImagePosition");
        TransferAnyType(m_ContentOffset, "m_ContentOffset", transfer);
        transfer.Transfer(m_FixedWidth, "m_FixedWidth");
        transfer.Transfer(m_FixedHeight, "m_FixedHeight");
        TransferByteAsBool(m_StretchWidth, "m_StretchWidth", transfer);
        TransferByteAsBool(m_StretchHeight, "m_StretchHeight", transfer, kAlignBytesFlag);
    }
};

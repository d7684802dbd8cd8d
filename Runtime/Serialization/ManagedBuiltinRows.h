#pragma once

// The built-in rows every managed transfer kind fills, in table order: the
// managed class each row serves, the meta flags it adds and whether it has a
// fixed-buffer operation. A kind supplies the operations of each row through
// Kind::Row<BuiltinRow>() (booleans and characters through the byte and
// unsigned 16-bit rows) and AppendBuiltinRows lays the table out; the
// GUI style row exists only while the immediate-mode GUI module is loaded.
// Included by the kinds' operation files only.

#include <cstddef>
#include <cstdint>
#include <utility>

#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/Modules/IMGUIModule.h"
#include "Runtime/Scripting/Backend/ScriptingClassTables.h"
#include "Runtime/Serialization/ManagedFieldSelection.h"
#include "Runtime/Serialization/SerializationCommands.h"
#include "Runtime/Serialization/TransferFlags.h"

enum class BuiltinRow : uint8_t
{
    kInt32 = 1,
    kBoolean,
    kSingle,
    kString,
    kVector3,
    kVector3Int,
    kVector2,
    kVector2Int,
    kQuaternion,
    kColor,
    kBounds,
    kBoundsInt,
    kByte,
    kInt16,
    kInt64,
    kChar,
    kVector4,
    kRect,
    kRectInt,
    kMatrix4x4,
    kColor32,
    kLayerMask,
    kPropertyName,
    kAnimationCurve,
    kGradient,
    kRectOffset,
    kSByte,
    kUInt16,
    kUInt32,
    kUInt64,
    kDouble,
    kGUIStyle,
};

struct BuiltinRowEntry
{
    BuiltinRow row;
    ScriptingClassPtr CommonScriptingClasses::*common;
    ScriptingClassPtr CoreScriptingClasses::*core;
    uint32_t metaFlags;
    bool fixedBuffer;
};

// Rows 1 to 31; the style row follows when the GUI module is loaded.
inline constexpr BuiltinRowEntry kBuiltinRowEntrys[] = {
    {BuiltinRow::kInt32, &CommonScriptingClasses::int32, nullptr, 0, true},
    {BuiltinRow::kBoolean, &CommonScriptingClasses::boolean, nullptr, kBooleanValueMetaFlag, true},
    {BuiltinRow::kSingle, &CommonScriptingClasses::single, nullptr, 0, true},
    {BuiltinRow::kString, &CommonScriptingClasses::string, nullptr, 0, false},
    {BuiltinRow::kVector3, nullptr, &CoreScriptingClasses::vector3, 0, false},
    {BuiltinRow::kVector3Int, nullptr, &CoreScriptingClasses::vector3Int, 0, false},
    {BuiltinRow::kVector2, nullptr, &CoreScriptingClasses::vector2, 0, false},
    {BuiltinRow::kVector2Int, nullptr, &CoreScriptingClasses::vector2Int, 0, false},
    {BuiltinRow::kQuaternion, nullptr, &CoreScriptingClasses::quaternion, 0, false},
    {BuiltinRow::kColor, nullptr, &CoreScriptingClasses::color, 0, false},
    {BuiltinRow::kBounds, nullptr, &CoreScriptingClasses::bounds, 0, false},
    {BuiltinRow::kBoundsInt, nullptr, &CoreScriptingClasses::boundsInt, 0, false},
    {BuiltinRow::kByte, &CommonScriptingClasses::byte, nullptr, 0, true},
    {BuiltinRow::kInt16, &CommonScriptingClasses::int16, nullptr, 0, true},
    {BuiltinRow::kInt64, &CommonScriptingClasses::int64, nullptr, 0, true},
    {BuiltinRow::kChar, &CommonScriptingClasses::charClass, nullptr, kCharacterValueMetaFlag, true},
    {BuiltinRow::kVector4, nullptr, &CoreScriptingClasses::vector4, 0, false},
    {BuiltinRow::kRect, nullptr, &CoreScriptingClasses::rect, 0, false},
    {BuiltinRow::kRectInt, nullptr, &CoreScriptingClasses::rectInt, 0, false},
    {BuiltinRow::kMatrix4x4, nullptr, &CoreScriptingClasses::matrix4x4, 0, false},
    {BuiltinRow::kColor32, nullptr, &CoreScriptingClasses::color32, 0, false},
    {BuiltinRow::kLayerMask, nullptr, &CoreScriptingClasses::layerMask, 0, false},
    {BuiltinRow::kPropertyName, nullptr, &CoreScriptingClasses::propertyName, 0, false},
    {BuiltinRow::kAnimationCurve, nullptr, &CoreScriptingClasses::animationCurve, 0, false},
    {BuiltinRow::kGradient, nullptr, &CoreScriptingClasses::gradient, 0, false},
    {BuiltinRow::kRectOffset, nullptr, &CoreScriptingClasses::rectOffset, 0, false},
    {BuiltinRow::kSByte, &CommonScriptingClasses::sByte, nullptr, 0, true},
    {BuiltinRow::kUInt16, &CommonScriptingClasses::uInt16, nullptr, 0, true},
    {BuiltinRow::kUInt32, &CommonScriptingClasses::uInt32, nullptr, 0, true},
    {BuiltinRow::kUInt64, &CommonScriptingClasses::uInt64, nullptr, 0, true},
    {BuiltinRow::kDouble, &CommonScriptingClasses::doubleClass, nullptr, 0, true},
};

// A boolean is stored as a byte and a character as an unsigned 16-bit number:
// their rows run the routines of those rows, and only their meta flags differ.
constexpr BuiltinRow GetRoutineRow(BuiltinRow row)
{
    return row == BuiltinRow::kBoolean ? BuiltinRow::kByte : row == BuiltinRow::kChar ? BuiltinRow::kUInt16 : row;
}

inline ScriptingClassPtr GetBuiltinRowClass(const BuiltinRowEntry& entry, const ManagedSerializationClasses& classes)
{
    if (entry.common != nullptr)
        return classes.common != nullptr ? classes.common->*entry.common : nullptr;
    return classes.core != nullptr ? classes.core->*entry.core : nullptr;
}

// Empties the provider's rows and appends the table with the kind's operations.
template<typename Kind>
void AppendBuiltinRows(SerializationCommandProvider& provider, const ManagedSerializationClasses& classes)
{
    ClearRows(provider);
    auto add = [&]<BuiltinRow kRow>(ScriptingClassPtr klass, uint32_t metaFlags, bool fixedBuffer, bool references) {
        BuiltinTypeBinding binding = Kind::template Row<GetRoutineRow(kRow)>();
        binding.klass = klass;
        binding.metaFlags = metaFlags;
        if (!fixedBuffer)
            binding.transferFixedBuffer = nullptr;
        binding.holdsObjectReferences = references;
        AddRow(provider, binding);
    };
    [&]<size_t... kIndex>(std::index_sequence<kIndex...>) {
        (add.template operator()<kBuiltinRowEntrys[kIndex].row>(GetBuiltinRowClass(kBuiltinRowEntrys[kIndex], classes),
                                                              kBuiltinRowEntrys[kIndex].metaFlags,
                                                              kBuiltinRowEntrys[kIndex].fixedBuffer, false),
         ...);
    }(std::make_index_sequence<std::size(kBuiltinRowEntrys)>());
    // Only the style row carries references: a style holds textures and a font.
    if (IIMGUI* imgui = GetIIMGUI())
        add.template operator()<BuiltinRow::kGUIStyle>(imgui->GetGUIStyleClass(), 0, false, true);
}

#pragma once

// Values the player preferences cannot hold by themselves: booleans (the
// integers 1 and 0), vectors, rotations and colours (float arrays), and
// arrays of integers, floats, booleans, strings, vectors, rotations and
// colours, packed into bytes and stored as Base64 text.
//
// Packed arrays start with their ArrayKind byte. Numeric arrays follow with
// every component of every element as a 32-bit little-endian value; boolean
// arrays with the count (32-bit little endian) and one bit per element, least
// significant bit first; string arrays are the Base64 of the kind byte and
// one length byte per string, then kStringSeparator, then the strings one
// after another.
//
// Reading never changes what is stored: damaged stored text logs an error and
// gives the empty array (or the zero value). Setters return false, logging
// why, when nothing was stored. Main thread only: the packing state is shared.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/Vector.h"

namespace Game
{
class PlayerPrefsExtensions : public orrery::Object
{
public:
    enum class ArrayKind : uint8_t
    {
        Float = 0,
        Int32 = 1,
        Bool = 2,
        String = 3,
        Vector2 = 4,
        Vector3 = 5,
        Quaternion = 6,
        Color = 7,
    };
    // Never part of Base64 text, so the reader splits a string array at its first one.
    static constexpr char16_t kStringSeparator = u'|';
    static constexpr int32_t kMaxStringLength = 255;

    static constexpr const char* kCorruptData = "Corrupt preference data for key ";
    static constexpr const char* kWrongKind = " does not hold an array of kind ";
    static constexpr const char* kNotBoolArray = " does not hold a boolean array";
    static constexpr const char* kNotStringArray = " does not hold a string array";
    static constexpr const char* kEmptyArray = "Cannot store an empty array under key ";
    static constexpr const char* kNullString = "Cannot store a null string in the array under key ";
    static constexpr const char* kLongString = "Cannot store a string of 256 or more characters in the array under key ";
    static constexpr const char* kStoreRefused = "The preferences refused the value for key ";

    // The packing state every pack and unpack starts afresh with Initialize.
    struct Statics
    {
        // Where the machine puts the bytes of a 32-bit value: 0 and 0 little endian, 3 and 1 big endian.
        int32_t byteOrderOffset1;
        int32_t byteOrderOffset2;
        orrery::ArrayOf<uint8_t>* scratch;
        // The next byte of the block being written or read.
        int32_t index;
    };
    static Statics& GetStatics();

    template<class T>
    using ElementWriter = void (*)(orrery::ArrayOf<T>* source, orrery::ArrayOf<uint8_t>* block, int32_t index);
    template<class T>
    using ElementReader = void (*)(orrery::List<T>* destination, orrery::ArrayOf<uint8_t>* block);

    static bool SetBool(orrery::String* key, bool value);
    static bool GetBool(orrery::String* key);
    static bool GetBool(orrery::String* key, bool defaultValue);

    static bool SetVector2(orrery::String* key, FenraEngine::Vector2 value);
    static bool SetVector3(orrery::String* key, FenraEngine::Vector3 value);
    static bool SetQuaternion(orrery::String* key, FenraEngine::Quaternion value);
    static bool SetColor(orrery::String* key, FenraEngine::Color value);
    // The zero vector, the identity rotation or the colour (0, 0, 0, 0) when
    // the stored float array is too short or missing; the overloads give their
    // default only when the key is missing.
    static FenraEngine::Vector2 GetVector2(orrery::String* key);
    static FenraEngine::Vector2 GetVector2(orrery::String* key, FenraEngine::Vector2 defaultValue);
    static FenraEngine::Vector3 GetVector3(orrery::String* key);
    static FenraEngine::Vector3 GetVector3(orrery::String* key, FenraEngine::Vector3 defaultValue);
    static FenraEngine::Quaternion GetQuaternion(orrery::String* key);
    static FenraEngine::Quaternion GetQuaternion(orrery::String* key, FenraEngine::Quaternion defaultValue);
    static FenraEngine::Color GetColor(orrery::String* key);
    static FenraEngine::Color GetColor(orrery::String* key, FenraEngine::Color defaultValue);

    static bool SetIntArray(orrery::String* key, orrery::ArrayOf<int32_t>* array);
    static bool SetFloatArray(orrery::String* key, orrery::ArrayOf<float>* array);
    static bool SetVector2Array(orrery::String* key, orrery::ArrayOf<FenraEngine::Vector2>* array);
    static bool SetVector3Array(orrery::String* key, orrery::ArrayOf<FenraEngine::Vector3>* array);
    static bool SetQuaternionArray(orrery::String* key, orrery::ArrayOf<FenraEngine::Quaternion>* array);
    static bool SetColorArray(orrery::String* key, orrery::ArrayOf<FenraEngine::Color>* array);
    static bool SetBoolArray(orrery::String* key, orrery::ArrayOf<bool>* array);
    static bool SetStringArray(orrery::String* key, orrery::ArrayOf<orrery::String*>* array);

    // The stored array, empty when the key is missing or its value is damaged.
    // The overloads give defaultSize copies of defaultValue when the key is missing.
    static orrery::ArrayOf<int32_t>* GetIntArray(orrery::String* key);
    static orrery::ArrayOf<int32_t>* GetIntArray(orrery::String* key, int32_t defaultValue, int32_t defaultSize);
    static orrery::ArrayOf<float>* GetFloatArray(orrery::String* key);
    static orrery::ArrayOf<float>* GetFloatArray(orrery::String* key, float defaultValue, int32_t defaultSize);
    static orrery::ArrayOf<FenraEngine::Vector2>* GetVector2Array(orrery::String* key);
    static orrery::ArrayOf<FenraEngine::Vector2>* GetVector2Array(orrery::String* key, FenraEngine::Vector2 defaultValue,
                                                                   int32_t defaultSize);
    static orrery::ArrayOf<FenraEngine::Vector3>* GetVector3Array(orrery::String* key);
    static orrery::ArrayOf<FenraEngine::Vector3>* GetVector3Array(orrery::String* key, FenraEngine::Vector3 defaultValue,
                                                                   int32_t defaultSize);
    static orrery::ArrayOf<FenraEngine::Quaternion>* GetQuaternionArray(orrery::String* key);
    static orrery::ArrayOf<FenraEngine::Quaternion>* GetQuaternionArray(orrery::String* key,
                                                                         FenraEngine::Quaternion defaultValue,
                                                                         int32_t defaultSize);
    static orrery::ArrayOf<FenraEngine::Color>* GetColorArray(orrery::String* key);
    static orrery::ArrayOf<FenraEngine::Color>* GetColorArray(orrery::String* key, FenraEngine::Color defaultValue,
                                                               int32_t defaultSize);
    static orrery::ArrayOf<bool>* GetBoolArray(orrery::String* key);
    static orrery::ArrayOf<bool>* GetBoolArray(orrery::String* key, bool defaultValue, int32_t defaultSize);
    static orrery::ArrayOf<orrery::String*>* GetStringArray(orrery::String* key);
    static orrery::ArrayOf<orrery::String*>* GetStringArray(orrery::String* key, orrery::String* defaultValue,
                                                            int32_t defaultSize);

    // Logs the key and the kind named by the stored array's first byte.
    static void ShowArrayType(orrery::String* key);

    template<class T>
    static bool SetValue(orrery::String* key, orrery::ArrayOf<T>* list, ArrayKind kind, int32_t components,
                         ElementWriter<T> writer);
    template<class T>
    static void GetValue(orrery::String* key, orrery::List<T>* list, ArrayKind kind, int32_t components,
                         ElementReader<T> reader);

    static void ConvertFromInt(orrery::ArrayOf<int32_t>* source, orrery::ArrayOf<uint8_t>* block, int32_t index);
    static void ConvertFromFloat(orrery::ArrayOf<float>* source, orrery::ArrayOf<uint8_t>* block, int32_t index);
    static void ConvertFromVector2(orrery::ArrayOf<FenraEngine::Vector2>* source, orrery::ArrayOf<uint8_t>* block,
                                   int32_t index);
    static void ConvertFromVector3(orrery::ArrayOf<FenraEngine::Vector3>* source, orrery::ArrayOf<uint8_t>* block,
                                   int32_t index);
    static void ConvertFromQuaternion(orrery::ArrayOf<FenraEngine::Quaternion>* source,
                                      orrery::ArrayOf<uint8_t>* block, int32_t index);
    static void ConvertFromColor(orrery::ArrayOf<FenraEngine::Color>* source, orrery::ArrayOf<uint8_t>* block,
                                 int32_t index);
    static void ConvertToInt(orrery::List<int32_t>* destination, orrery::ArrayOf<uint8_t>* block);
    static void ConvertToFloat(orrery::List<float>* destination, orrery::ArrayOf<uint8_t>* block);
    static void ConvertToVector2(orrery::List<FenraEngine::Vector2>* destination, orrery::ArrayOf<uint8_t>* block);
    static void ConvertToVector3(orrery::List<FenraEngine::Vector3>* destination, orrery::ArrayOf<uint8_t>* block);
    static void ConvertToQuaternion(orrery::List<FenraEngine::Quaternion>* destination,
                                    orrery::ArrayOf<uint8_t>* block);
    static void ConvertToColor(orrery::List<FenraEngine::Color>* destination, orrery::ArrayOf<uint8_t>* block);

    static void Initialize();
    static void ConvertInt32ToBytes(int32_t value, orrery::ArrayOf<uint8_t>* block);
    static void ConvertFloatToBytes(float value, orrery::ArrayOf<uint8_t>* block);
    static int32_t ConvertBytesToInt32(orrery::ArrayOf<uint8_t>* block);
    static float ConvertBytesToFloat(orrery::ArrayOf<uint8_t>* block);
    static void ConvertTo4Bytes(orrery::ArrayOf<uint8_t>* block);
    static void ConvertFrom4Bytes(orrery::ArrayOf<uint8_t>* block);
    static bool SaveBytes(orrery::String* key, orrery::ArrayOf<uint8_t>* block);

    static const char* KindName(uint8_t code);
};
}

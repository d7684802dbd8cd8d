/*
 * Packs typed values into a byte block, turns the block into text and writes it under a preference
 * key, with reading as the reverse path. Single vectors, rotations and colours travel as float
 * arrays, and numeric arrays share one generic writer and one generic reader that call a small
 * converter per element. The converters take no offset: they move a shared index, so Initialize
 * has to run before the first conversion of each block. Refused writes and undecodable text become
 * logged errors, while other exceptions pass through to the caller.
 */
#include "Game/Services/PlayerPrefsExtensions.h"

#include <bit>
#include <cstring>
#include <string>

#include "Game/Util/GameTexts.h"
#include "Game/Util/ManagedGenerics.h"
#include "Platform/Orrery/ClassLibrary/Convert.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/PlayerPrefs.h"

namespace Game
{
namespace
{
using FenraEngine::Color;
using FenraEngine::Debug;
using FenraEngine::PlayerPrefs;
using FenraEngine::Quaternion;
using FenraEngine::Vector2;
using FenraEngine::Vector3;
using Bytes = orrery::ArrayOf<uint8_t>;
using Kind = PlayerPrefsExtensions::ArrayKind;

constexpr const char* kShowArrayBefore = ": stored array of kind ";
constexpr const char* kShowArrayAfter = ".";

// The key always stands between the two texts. Callers whose message starts with the key pass an
// empty first part and put the whole wording in the last one.
void LogKeyError(const char* before, orrery::String* key, const std::string& after = {})
{
    Debug::LogError(Text(before + Utf8Of(key) + after));
}

// Compares the exact class, so an exception of a class derived from PlayerPrefsException is not
// taken for a refusal and leaves Store again.
bool IsStoreRefusal(const orrery::ManagedException& raised)
{
    return raised.Get() != nullptr && raised.Get()->GetClass() == orrery::ClassOf<FenraEngine::PlayerPrefsException>();
}

// Runs a store write; a refusal of the store logs and answers false, and the old value stays.
template<class Write>
bool Store(orrery::String* key, Write write)
{
    try
    {
        write();
        return true;
    }
    catch (const orrery::ManagedException& raised)
    {
        // The bare throw passes the same exception on, so only a refusal by the store turns into a
        // false result.
        if (!IsStoreRefusal(raised))
            throw;
        LogKeyError(PlayerPrefsExtensions::kStoreRefused, key);
        return false;
    }
}

// The bytes of Base64 text; null, with the corrupt-data error, for text that is not Base64.
Bytes* DecodeStored(orrery::String* key, orrery::String* text)
{
    try
    {
        return orrery::Convert::FromBase64String(text);
    }
    catch (const orrery::ManagedException& raised)
    {
        // Only a FormatException means bad text. Anything else has another cause and must not be
        // reported as damaged data.
        if (raised.Get() == nullptr || raised.Get()->GetClass() != orrery::ClassOf<orrery::FormatException>())
            throw;
        LogKeyError(PlayerPrefsExtensions::kCorruptData, key);
        return nullptr;
    }
}

// For values that are Base64 from end to end. String arrays have plain text after their header, so
// GetStringArray cuts the header out and calls the other overload.
Bytes* DecodeStored(orrery::String* key)
{
    return DecodeStored(key, PlayerPrefs::GetString(key));
}

// A negative size counts as 0 and gives an empty array. With strings, each element is the same
// pointer, not a copy of the text.
template<class T>
orrery::ArrayOf<T>* FilledArray(T value, int32_t size)
{
    auto* array = orrery::ArrayOf<T>::New(size < 0 ? 0 : size);
    for (T& element : *array)
        element = value;
    return array;
}

// GetValue leaves the list empty whenever it gives up, so callers get an array of length 0 on
// failure and need no null check.
template<class T>
orrery::ArrayOf<T>* ReadArray(orrery::String* key, Kind kind, int32_t components,
                              PlayerPrefsExtensions::ElementReader<T> reader)
{
    auto* list = orrery::List<T>::New();
    PlayerPrefsExtensions::GetValue<T>(key, list, kind, components, reader);
    return list->ToArray();
}

// The stored float array's first components, else the fallback.
template<class Make>
auto FromFloats(orrery::String* key, int32_t needed, Make make, decltype(make(nullptr)) fallback)
{
    // A missing, damaged or wrong-kind value arrives here as an array of length 0 and so ends in
    // the fallback. Surplus floats are ignored: five stored floats still make a Vector3 from the
    // first three.
    orrery::ArrayOf<float>* floats = PlayerPrefsExtensions::GetFloatArray(key);
    return floats->GetLength() >= needed ? make(floats) : fallback;
}

// N comes from the braced list at the call, so the array length follows the number of components
// written there.
template<size_t N>
orrery::ArrayOf<float>* FloatsOf(const float (&components)[N])
{
    auto* floats = orrery::ArrayOf<float>::New(N);
    std::memcpy(floats->Data(), components, sizeof components);
    return floats;
}
}

PlayerPrefsExtensions::Statics& PlayerPrefsExtensions::GetStatics()
{
    return StaticsOf<Statics>(orrery::ClassOf<PlayerPrefsExtensions>());
}

const char* PlayerPrefsExtensions::KindName(uint8_t code)
{
    // The position in this table is the ArrayKind value, so both must change together: 5 gives
    // Vector3, and 8 or more gives Unknown. The same numbers are stored in saved data, so
    // renumbering a kind would make existing values read as another one.
    static constexpr const char* kNames[] = {"Float", "Int32", "Bool", "String", "Vector2", "Vector3", "Quaternion", "Color"};
    return code < std::size(kNames) ? kNames[code] : "Unknown";
}

bool PlayerPrefsExtensions::SetBool(orrery::String* key, bool value)
{
    return Store(key, [&] { PlayerPrefs::SetInt(key, value ? 1 : 0); });
}

// Only the integer 1 is true; a stored 2 or -1 reads as false.
bool PlayerPrefsExtensions::GetBool(orrery::String* key)
{
    return PlayerPrefs::GetInt(key) == 1;
}

// The default covers a missing key only. A key holding 0 gives false even when defaultValue is
// true.
bool PlayerPrefsExtensions::GetBool(orrery::String* key, bool defaultValue)
{
    return PlayerPrefs::HasKey(key) ? GetBool(key) : defaultValue;
}

// Goes through the float array path, so the value is stored with kind Float, not Vector2.
// GetVector2Array therefore rejects it, while GetFloatArray reads it as two floats.
bool PlayerPrefsExtensions::SetVector2(orrery::String* key, Vector2 value)
{
    return SetFloatArray(key, FloatsOf({value.x, value.y}));
}

bool PlayerPrefsExtensions::SetVector3(orrery::String* key, Vector3 value)
{
    return SetFloatArray(key, FloatsOf({value.x, value.y, value.z}));
}

// The order x, y, z, w is part of the stored form and has to match the order in which
// GetQuaternion picks the floats up.
bool PlayerPrefsExtensions::SetQuaternion(orrery::String* key, Quaternion value)
{
    return SetFloatArray(key, FloatsOf({value.x, value.y, value.z, value.w}));
}

// The channels are stored as they come, with no clamping here, so a value above 1 goes into the
// block unchanged.
bool PlayerPrefsExtensions::SetColor(orrery::String* key, Color value)
{
    return SetFloatArray(key, FloatsOf({value.r, value.g, value.b, value.a}));
}

Vector2 PlayerPrefsExtensions::GetVector2(orrery::String* key)
{
    return FromFloats(key, 2, [](orrery::ArrayOf<float>* f) { return Vector2((*f)[0], (*f)[1]); }, Vector2());
}

Vector2 PlayerPrefsExtensions::GetVector2(orrery::String* key, Vector2 defaultValue)
{
    return PlayerPrefs::HasKey(key) ? GetVector2(key) : defaultValue;
}

Vector3 PlayerPrefsExtensions::GetVector3(orrery::String* key)
{
    return FromFloats(key, 3, [](orrery::ArrayOf<float>* f) { return Vector3((*f)[0], (*f)[1], (*f)[2]); }, Vector3());
}

Vector3 PlayerPrefsExtensions::GetVector3(orrery::String* key, Vector3 defaultValue)
{
    return PlayerPrefs::HasKey(key) ? GetVector3(key) : defaultValue;
}

Quaternion PlayerPrefsExtensions::GetQuaternion(orrery::String* key)
{
    return FromFloats(key, 4, [](orrery::ArrayOf<float>* f) { return Quaternion((*f)[0], (*f)[1], (*f)[2], (*f)[3]); },
                      Quaternion::get_identity());
}

Quaternion PlayerPrefsExtensions::GetQuaternion(orrery::String* key, Quaternion defaultValue)
{
    return PlayerPrefs::HasKey(key) ? GetQuaternion(key) : defaultValue;
}

Color PlayerPrefsExtensions::GetColor(orrery::String* key)
{
    return FromFloats(key, 4, [](orrery::ArrayOf<float>* f) { return Color((*f)[0], (*f)[1], (*f)[2], (*f)[3]); }, Color());
}

Color PlayerPrefsExtensions::GetColor(orrery::String* key, Color defaultValue)
{
    return PlayerPrefs::HasKey(key) ? GetColor(key) : defaultValue;
}

// The component count and the converter must agree in each of these setters. The count sizes the
// block and the converter decides how far the index moves, so a converter that writes more
// components than declared would run past the end.
bool PlayerPrefsExtensions::SetIntArray(orrery::String* key, orrery::ArrayOf<int32_t>* array)
{
    return SetValue<int32_t>(key, array, ArrayKind::Int32, 1, ConvertFromInt);
}

bool PlayerPrefsExtensions::SetFloatArray(orrery::String* key, orrery::ArrayOf<float>* array)
{
    return SetValue<float>(key, array, ArrayKind::Float, 1, ConvertFromFloat);
}

bool PlayerPrefsExtensions::SetVector2Array(orrery::String* key, orrery::ArrayOf<Vector2>* array)
{
    return SetValue<Vector2>(key, array, ArrayKind::Vector2, 2, ConvertFromVector2);
}

bool PlayerPrefsExtensions::SetVector3Array(orrery::String* key, orrery::ArrayOf<Vector3>* array)
{
    return SetValue<Vector3>(key, array, ArrayKind::Vector3, 3, ConvertFromVector3);
}

bool PlayerPrefsExtensions::SetQuaternionArray(orrery::String* key, orrery::ArrayOf<Quaternion>* array)
{
    return SetValue<Quaternion>(key, array, ArrayKind::Quaternion, 4, ConvertFromQuaternion);
}

bool PlayerPrefsExtensions::SetColorArray(orrery::String* key, orrery::ArrayOf<Color>* array)
{
    return SetValue<Color>(key, array, ArrayKind::Color, 4, ConvertFromColor);
}

// Kind, component count and converter here have to mirror SetIntArray. The same pairing holds for
// each numeric getter and setter below.
orrery::ArrayOf<int32_t>* PlayerPrefsExtensions::GetIntArray(orrery::String* key)
{
    return ReadArray<int32_t>(key, ArrayKind::Int32, 1, ConvertToInt);
}

orrery::ArrayOf<int32_t>* PlayerPrefsExtensions::GetIntArray(orrery::String* key, int32_t defaultValue, int32_t defaultSize)
{
    return PlayerPrefs::HasKey(key) ? GetIntArray(key) : FilledArray(defaultValue, defaultSize);
}

orrery::ArrayOf<float>* PlayerPrefsExtensions::GetFloatArray(orrery::String* key)
{
    return ReadArray<float>(key, ArrayKind::Float, 1, ConvertToFloat);
}

orrery::ArrayOf<float>* PlayerPrefsExtensions::GetFloatArray(orrery::String* key, float defaultValue, int32_t defaultSize)
{
    return PlayerPrefs::HasKey(key) ? GetFloatArray(key) : FilledArray(defaultValue, defaultSize);
}

orrery::ArrayOf<Vector2>* PlayerPrefsExtensions::GetVector2Array(orrery::String* key)
{
    return ReadArray<Vector2>(key, ArrayKind::Vector2, 2, ConvertToVector2);
}

orrery::ArrayOf<Vector2>* PlayerPrefsExtensions::GetVector2Array(orrery::String* key, Vector2 defaultValue, int32_t defaultSize)
{
    return PlayerPrefs::HasKey(key) ? GetVector2Array(key) : FilledArray(defaultValue, defaultSize);
}

orrery::ArrayOf<Vector3>* PlayerPrefsExtensions::GetVector3Array(orrery::String* key)
{
    return ReadArray<Vector3>(key, ArrayKind::Vector3, 3, ConvertToVector3);
}

orrery::ArrayOf<Vector3>* PlayerPrefsExtensions::GetVector3Array(orrery::String* key, Vector3 defaultValue, int32_t defaultSize)
{
    return PlayerPrefs::HasKey(key) ? GetVector3Array(key) : FilledArray(defaultValue, defaultSize);
}

orrery::ArrayOf<Quaternion>* PlayerPrefsExtensions::GetQuaternionArray(orrery::String* key)
{
    return ReadArray<Quaternion>(key, ArrayKind::Quaternion, 4, ConvertToQuaternion);
}

orrery::ArrayOf<Quaternion>* PlayerPrefsExtensions::GetQuaternionArray(orrery::String* key, Quaternion defaultValue,
                                                                       int32_t defaultSize)
{
    return PlayerPrefs::HasKey(key) ? GetQuaternionArray(key) : FilledArray(defaultValue, defaultSize);
}

orrery::ArrayOf<Color>* PlayerPrefsExtensions::GetColorArray(orrery::String* key)
{
    return ReadArray<Color>(key, ArrayKind::Color, 4, ConvertToColor);
}

orrery::ArrayOf<Color>* PlayerPrefsExtensions::GetColorArray(orrery::String* key, Color defaultValue, int32_t defaultSize)
{
    return PlayerPrefs::HasKey(key) ? GetColorArray(key) : FilledArray(defaultValue, defaultSize);
}

// Defined in this source file, so it is instantiated for the element types used here. A new
// element type needs its own setter and getter in this file, not a direct call from elsewhere.
template<class T>
bool PlayerPrefsExtensions::SetValue(orrery::String* key, orrery::ArrayOf<T>* list, ArrayKind kind, int32_t components,
                                     ElementWriter<T> writer)
{
    if (list == nullptr || list->GetLength() == 0)
    {
        LogKeyError(kEmptyArray, key, std::string(" (kind ") + KindName(static_cast<uint8_t>(kind)) + ")");
        return false;
    }
    // One kind byte plus four bytes per component: two Vector3 elements take 3 * 2 * 4 + 1 = 25
    // bytes.
    Bytes* block = Bytes::New(components * list->GetLength() * 4 + 1);
    (*block)[0] = static_cast<uint8_t>(kind);
    // Sets the index to 1, just past the kind byte. Without it the converters would go on from
    // wherever the previous block ended.
    Initialize();
    for (int32_t i = 0; i < list->GetLength(); ++i)
        writer(list, block, i);
    return SaveBytes(key, block);
}

template<class T>
void PlayerPrefsExtensions::GetValue(orrery::String* key, orrery::List<T>* list, ArrayKind kind, int32_t components,
                                     ElementReader<T> reader)
{
    // A missing key is a normal case and leaves the list empty without logging.
    if (!PlayerPrefs::HasKey(key))
        return;
    Bytes* block = DecodeStored(key);
    if (block == nullptr)
        return;
    const int32_t elementBytes = components * 4;
    // What follows the kind byte must be whole elements. For Vector3, 25 bytes pass because 24
    // divides by 12, while 24 bytes fail. This test comes before the kind test, so a single stored
    // float (5 bytes) read as Vector2 is logged as corrupt, not as the wrong kind.
    if (block->GetLength() == 0 || (block->GetLength() - 1) % elementBytes != 0)
    {
        LogKeyError(kCorruptData, key);
        return;
    }
    // Size alone cannot tell kinds apart: Int32 and Float both use 4 bytes per element, Quaternion
    // and Color both use 16. Without this test the bits of one would be read as the other.
    if ((*block)[0] != static_cast<uint8_t>(kind))
    {
        LogKeyError("", key, std::string(kWrongKind) + KindName(static_cast<uint8_t>(kind)) + "; nothing was read");
        return;
    }
    Initialize();
    // The reader gets no position; each call takes the next element at the shared index, so
    // elements must be read in order and once each.
    for (int32_t i = 0; i < (block->GetLength() - 1) / elementBytes; ++i)
        reader(list, block);
}

bool PlayerPrefsExtensions::SetBoolArray(orrery::String* key, orrery::ArrayOf<bool>* array)
{
    if (array == nullptr || array->GetLength() == 0)
    {
        LogKeyError(kEmptyArray, key, " (kind Bool)");
        return false;
    }
    const int32_t count = array->GetLength();
    // The bit count is rounded up to whole bytes, after one kind byte and four count bytes. Ten
    // booleans need 17 / 8 = 2 bit bytes, so 7 in all.
    Bytes* block = Bytes::New((count + 7) / 8 + 5);
    (*block)[0] = static_cast<uint8_t>(ArrayKind::Bool);
    // Only true elements are written; false ones rely on the new block being zero. Element 9 goes
    // to byte 5 + 1 = 6, bit 1.
    for (int32_t i = 0; i < count; ++i)
        if ((*array)[i])
            (*block)[5 + i / 8] |= static_cast<uint8_t>(1u << (i % 8));
    // Must directly precede the count, which then lands in bytes 1 to 4, between the kind byte and
    // the bits written above.
    Initialize();
    ConvertInt32ToBytes(count, block);
    return SaveBytes(key, block);
}

orrery::ArrayOf<bool>* PlayerPrefsExtensions::GetBoolArray(orrery::String* key)
{
    auto* none = orrery::ArrayOf<bool>::New(0);
    if (!PlayerPrefs::HasKey(key))
        return none;
    Bytes* block = DecodeStored(key);
    if (block == nullptr)
        return none;
    // The shortest valid block is kind, count and one byte of bits, since SetBoolArray refuses
    // empty arrays.
    if (block->GetLength() < 6)
    {
        LogKeyError(kCorruptData, key);
        return none;
    }
    if ((*block)[0] != static_cast<uint8_t>(ArrayKind::Bool))
    {
        LogKeyError("", key, kNotBoolArray);
        return none;
    }
    Initialize();
    const int32_t count = ConvertBytesToInt32(block);
    // A count beyond the stored bits is a damaged value, not a request for that many elements.
    const int64_t storedBits = int64_t{block->GetLength() - 5} * 8;
    // With 7 stored bytes there are 16 bits, so a count of 10 is accepted and 17 is not. The
    // unused high bits of the last byte are never looked at.
    if (count < 0 || count > storedBits)
    {
        LogKeyError(kCorruptData, key);
        return none;
    }
    auto* values = orrery::ArrayOf<bool>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*values)[i] = ((*block)[5 + i / 8] >> (i % 8) & 1) != 0;
    return values;
}

orrery::ArrayOf<bool>* PlayerPrefsExtensions::GetBoolArray(orrery::String* key, bool defaultValue, int32_t defaultSize)
{
    return PlayerPrefs::HasKey(key) ? GetBoolArray(key) : FilledArray(defaultValue, defaultSize);
}

bool PlayerPrefsExtensions::SetStringArray(orrery::String* key, orrery::ArrayOf<orrery::String*>* array)
{
    if (array == nullptr || array->GetLength() == 0)
    {
        LogKeyError(kEmptyArray, key, " (kind String)");
        return false;
    }
    // Holds the kind and then one length byte per string. The strings themselves are gathered
    // separately and never pass through Base64.
    Bytes* header = Bytes::New(array->GetLength() + 1);
    (*header)[0] = static_cast<uint8_t>(ArrayKind::String);
    Initialize();
    std::u16string text;
    // Every element is checked before anything is stored, so one null or overlong string leaves
    // the old value under the key untouched.
    for (orrery::String* element : *array)
    {
        if (element == nullptr)
        {
            LogKeyError(kNullString, key);
            return false;
        }
        // The length has to fit in one byte. It counts UTF-16 units, so a character outside the
        // basic plane uses two of the 255.
        if (element->GetLength() > kMaxStringLength)
        {
            LogKeyError(kLongString, key);
            return false;
        }
        (*header)[GetStatics().index++] = static_cast<uint8_t>(element->GetLength());
        text.append(element->GetChars(), element->GetLength());
    }
    // For "ab" and "c" the header bytes are 3, 2, 1, which encode to AwIB, and the stored text
    // becomes AwIB|abc.
    orrery::String* encoded = orrery::Convert::ToBase64String(header);
    std::u16string stored(encoded->GetChars(), encoded->GetLength());
    stored += kStringSeparator;
    stored += text;
    orrery::String* value = orrery::String::NewUtf16(stored.data(), static_cast<int32_t>(stored.size()));
    return Store(key, [&] { PlayerPrefs::SetString(key, value); });
}

orrery::ArrayOf<orrery::String*>* PlayerPrefsExtensions::GetStringArray(orrery::String* key)
{
    auto* none = orrery::ArrayOf<orrery::String*>::New(0);
    if (!PlayerPrefs::HasKey(key))
        return none;
    orrery::String* stored = PlayerPrefs::GetString(key);
    const std::u16string_view chars(stored->GetChars(), stored->GetLength());
    const size_t separator = chars.find(kStringSeparator);
    // Base64 comes in groups of four characters, so a separator at position 0 to 3 cannot follow a
    // complete, non-empty header.
    if (separator == std::u16string_view::npos || separator < 4)
    {
        LogKeyError(kCorruptData, key);
        return none;
    }
    Bytes* header = DecodeStored(key, orrery::String::NewUtf16(chars.data(), static_cast<int32_t>(separator)));
    if (header == nullptr)
        return none;
    if ((*header)[0] != static_cast<uint8_t>(ArrayKind::String))
    {
        LogKeyError("", key, kNotStringArray);
        return none;
    }
    // The index starts at 1 again and here walks the length bytes of the header, one per string.
    Initialize();
    auto* strings = orrery::ArrayOf<orrery::String*>::New(header->GetLength() - 1);
    // Moves through the text in step with the lengths: for AwIB|abc the separator is at 4, so "ab"
    // is taken at 5 and "c" at 7, ending at 8.
    size_t next = separator + 1;
    for (int32_t i = 0; i < strings->GetLength(); ++i)
    {
        const size_t length = (*header)[GetStatics().index++];
        // Written as a subtraction of the position, which never exceeds the text size, so the
        // unsigned result cannot wrap. A text that ends too early gives up the whole array instead
        // of returning the strings read so far.
        if (chars.size() - next < length)
        {
            LogKeyError(kCorruptData, key);
            return none;
        }
        (*strings)[i] = orrery::String::NewUtf16(chars.data() + next, static_cast<int32_t>(length));
        next += length;
    }
    return strings;
}

orrery::ArrayOf<orrery::String*>* PlayerPrefsExtensions::GetStringArray(orrery::String* key, orrery::String* defaultValue,
                                                                        int32_t defaultSize)
{
    return PlayerPrefs::HasKey(key) ? GetStringArray(key) : FilledArray(defaultValue, defaultSize);
}

void PlayerPrefsExtensions::ShowArrayType(orrery::String* key)
{
    Bytes* block = DecodeStored(key);
    // Text that does not decode has already been logged by DecodeStored, and an empty block has no
    // kind byte to show.
    if (block != nullptr && block->GetLength() > 0)
        Debug::Log(Text(Utf8Of(key) + kShowArrayBefore + KindName((*block)[0]) + kShowArrayAfter));
}

void PlayerPrefsExtensions::ConvertFromInt(orrery::ArrayOf<int32_t>* source, Bytes* block, int32_t index)
{
    ConvertInt32ToBytes((*source)[index], block);
}

void PlayerPrefsExtensions::ConvertFromFloat(orrery::ArrayOf<float>* source, Bytes* block, int32_t index)
{
    ConvertFloatToBytes((*source)[index], block);
}

// Each conversion moves the shared index on by 4, so the order of these calls is the stored order,
// and ConvertToVector2 must read in the same one.
void PlayerPrefsExtensions::ConvertFromVector2(orrery::ArrayOf<Vector2>* source, Bytes* block, int32_t index)
{
    const Vector2& value = (*source)[index];
    ConvertFloatToBytes(value.x, block);
    ConvertFloatToBytes(value.y, block);
}

void PlayerPrefsExtensions::ConvertFromVector3(orrery::ArrayOf<Vector3>* source, Bytes* block, int32_t index)
{
    const Vector3& value = (*source)[index];
    ConvertFloatToBytes(value.x, block);
    ConvertFloatToBytes(value.y, block);
    ConvertFloatToBytes(value.z, block);
}

void PlayerPrefsExtensions::ConvertFromQuaternion(orrery::ArrayOf<Quaternion>* source, Bytes* block, int32_t index)
{
    const Quaternion& value = (*source)[index];
    ConvertFloatToBytes(value.x, block);
    ConvertFloatToBytes(value.y, block);
    ConvertFloatToBytes(value.z, block);
    ConvertFloatToBytes(value.w, block);
}

void PlayerPrefsExtensions::ConvertFromColor(orrery::ArrayOf<Color>* source, Bytes* block, int32_t index)
{
    const Color& value = (*source)[index];
    ConvertFloatToBytes(value.r, block);
    ConvertFloatToBytes(value.g, block);
    ConvertFloatToBytes(value.b, block);
    ConvertFloatToBytes(value.a, block);
}

void PlayerPrefsExtensions::ConvertToInt(orrery::List<int32_t>* destination, Bytes* block)
{
    destination->Add(ConvertBytesToInt32(block));
}

void PlayerPrefsExtensions::ConvertToFloat(orrery::List<float>* destination, Bytes* block)
{
    destination->Add(ConvertBytesToFloat(block));
}

// The components are read into locals first because C++ leaves the evaluation order of function
// arguments open. Reading inside the constructor call could swap x and y. The larger converters
// below do the same for the same reason.
void PlayerPrefsExtensions::ConvertToVector2(orrery::List<Vector2>* destination, Bytes* block)
{
    const float x = ConvertBytesToFloat(block);
    const float y = ConvertBytesToFloat(block);
    destination->Add(Vector2(x, y));
}

void PlayerPrefsExtensions::ConvertToVector3(orrery::List<Vector3>* destination, Bytes* block)
{
    const float x = ConvertBytesToFloat(block);
    const float y = ConvertBytesToFloat(block);
    const float z = ConvertBytesToFloat(block);
    destination->Add(Vector3(x, y, z));
}

void PlayerPrefsExtensions::ConvertToQuaternion(orrery::List<Quaternion>* destination, Bytes* block)
{
    const float x = ConvertBytesToFloat(block);
    const float y = ConvertBytesToFloat(block);
    const float z = ConvertBytesToFloat(block);
    const float w = ConvertBytesToFloat(block);
    destination->Add(Quaternion(x, y, z, w));
}

void PlayerPrefsExtensions::ConvertToColor(orrery::List<Color>* destination, Bytes* block)
{
    const float r = ConvertBytesToFloat(block);
    const float g = ConvertBytesToFloat(block);
    const float b = ConvertBytesToFloat(block);
    const float a = ConvertBytesToFloat(block);
    destination->Add(Color(r, g, b, a));
}

// Has to run before each block is packed or unpacked. The scratch buffer is made once and reused,
// while the index is reset every time. One block must be finished before another is started, since
// both would share the index.
void PlayerPrefsExtensions::Initialize()
{
    Statics& statics = GetStatics();
    const bool littleEndian = std::endian::native == std::endian::little;
    statics.byteOrderOffset1 = littleEndian ? 0 : 3;
    statics.byteOrderOffset2 = littleEndian ? 0 : 1;
    if (statics.scratch == nullptr)
        statics.scratch = Bytes::New(4);
    statics.index = 1;
}

void PlayerPrefsExtensions::ConvertInt32ToBytes(int32_t value, Bytes* block)
{
    std::memcpy(GetStatics().scratch->Data(), &value, 4);
    ConvertTo4Bytes(block);
}

// Copies the bit pattern instead of converting the number, so the float that is read back has
// exactly the same bits.
void PlayerPrefsExtensions::ConvertFloatToBytes(float value, Bytes* block)
{
    std::memcpy(GetStatics().scratch->Data(), &value, 4);
    ConvertTo4Bytes(block);
}

// The scratch buffer is filled in the machine's own byte order, so the plain copy yields the right
// number on either kind of machine.
int32_t PlayerPrefsExtensions::ConvertBytesToInt32(Bytes* block)
{
    ConvertFrom4Bytes(block);
    int32_t value;
    std::memcpy(&value, GetStatics().scratch->Data(), 4);
    return value;
}

float PlayerPrefsExtensions::ConvertBytesToFloat(Bytes* block)
{
    ConvertFrom4Bytes(block);
    float value;
    std::memcpy(&value, GetStatics().scratch->Data(), 4);
    return value;
}

// The offsets pick the scratch bytes so that the lowest one is written first: positions 0, 1, 2, 3
// on a little-endian machine and 3, 2, 1, 0 on a big-endian one. The value 258 becomes 2, 1, 0, 0
// in both cases. The index then points at the next value.
void PlayerPrefsExtensions::ConvertTo4Bytes(Bytes* block)
{
    Statics& s = GetStatics();
    Bytes& scratch = *s.scratch;
    block->At(s.index) = scratch[s.byteOrderOffset1];
    block->At(s.index + 1) = scratch[1 + s.byteOrderOffset2];
    block->At(s.index + 2) = scratch[2 - s.byteOrderOffset2];
    block->At(s.index + 3) = scratch[3 - s.byteOrderOffset1];
    s.index += 4;
}

// The exact mirror of ConvertTo4Bytes, with the same offsets on the scratch side. Changing the
// order in one without the other would make stored values unreadable.
void PlayerPrefsExtensions::ConvertFrom4Bytes(Bytes* block)
{
    Statics& s = GetStatics();
    Bytes& scratch = *s.scratch;
    scratch[s.byteOrderOffset1] = block->At(s.index);
    scratch[1 + s.byteOrderOffset2] = block->At(s.index + 1);
    scratch[2 - s.byteOrderOffset2] = block->At(s.index + 2);
    scratch[3 - s.byteOrderOffset1] = block->At(s.index + 3);
    s.index += 4;
}

// Last step for numeric and boolean arrays. Encoding happens outside Store, so only the write
// itself is guarded; the text is about a third longer than the block, such as 36 characters for 25
// bytes.
bool PlayerPrefsExtensions::SaveBytes(orrery::String* key, Bytes* block)
{
    orrery::String* text = orrery::Convert::ToBase64String(block);
    return Store(key, [&] { PlayerPrefs::SetString(key, text); });
}
}

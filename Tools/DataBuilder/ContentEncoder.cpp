/*
 * Walks a type tree depth first and writes an object's stream, taking each value from the JSON or,
 * where the JSON is silent, from the default stream. Encoder::Node picks the routine for each tree
 * node, and those routines call Node again for their children. The default window moves forward in
 * step with the tree even where the JSON overrides a value, because the next field's default is
 * found only by passing the one before it. Output and defaults keep separate positions, since a
 * JSON array or string may differ in length from its default. The first failure sets the error
 * text and returns false up through the whole walk.
 */
#include "Tools/DataBuilder/ContentEncoder.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Serialization/TransferFlags.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Tools/DataBuilder/NativeRecordDefaults.h"

namespace
{
// A window of the default stream; positions count from the object's start.
struct DefaultBytes
{
    // Null means that there are no defaults: Take then yields zeros and leaves position alone.
    const uint8_t* data = nullptr;
    size_t position = 0;
    size_t end = 0;

    bool Take(void* destination, size_t size)
    {
        // position never passes end, so the unsigned subtraction cannot wrap. A short read gives
        // zeros and uses up the window, so later reads give zeros too instead of picking up a
        // leftover tail.
        if (data == nullptr || end - position < size)
        {
            std::memset(destination, 0, size);
            position = data == nullptr ? position : end;
            return false;
        }
        std::memcpy(destination, data + position, size);
        position += size;
        return true;
    }
    void Align()
    {
        // Rounds up to a multiple of 4, so 5 becomes 8 and 8 stays. This works for an element's
        // window too, because its position is not counted from the window's start.
        if (data != nullptr)
            position = std::min(end, (position + 3) & ~size_t(3));
    }
};

// Well-formed UTF-8: no stray or missing continuation bytes, no overlong
// forms, surrogates or code points past U+10FFFF.
bool IsUTF8(const char* text, size_t length)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    for (size_t i = 0; i < length;)
    {
        const uint8_t lead = bytes[i];
        size_t count;
        uint32_t codePoint;
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        // C0 and C1 could only begin overlong forms, and leads above F4 only code points past
        // U+10FFFF, so they fall through to the refusal.
        if (lead >= 0xC2 && lead <= 0xDF)
            count = 1, codePoint = lead & 0x1F;
        else if (lead >= 0xE0 && lead <= 0xEF)
            count = 2, codePoint = lead & 0x0F;
        else if (lead >= 0xF0 && lead <= 0xF4)
            count = 3, codePoint = lead & 0x07;
        else
            return false;
        // The lead and its count continuation bytes must all fit: a three-byte lead with two bytes
        // left gives 2 <= 2 and fails before anything is read past the end.
        if (length - i <= count)
            return false;
        for (size_t k = 1; k <= count; ++k)
        {
            if ((bytes[i + k] & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: C3 A9 gives 0x03, then 0x03 << 6 | 0x29 =
            // 0xE9.
            codePoint = (codePoint << 6) | (bytes[i + k] & 0x3F);
        }
        // Two-byte forms need no overlong test here, since the lowest accepted lead, C2, already
        // gives at least 0x80.
        if ((count == 2 && codePoint < 0x800) || (count == 3 && codePoint < 0x10000) || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += count + 1;
    }
    return true;
}

// Decides which range check EncodeValue applies; an integer type whose name has neither prefix is
// treated as signed.
bool IsUnsignedTypeName(const char* typeName)
{
    return std::strncmp(typeName, "unsigned", 8) == 0 || std::strncmp(typeName, "UInt", 4) == 0;
}

// Appends to the caller's buffer and keeps references and pointers to the constructor's arguments,
// so these must outlive it. After a failure the buffer holds whatever was written up to that
// point.
class Encoder
{
public:
    // base: the stream position of out's first byte.
    Encoder(dynamic_array<uint8_t>& out, core::string& error, int32_t externalCount,
            std::vector<ContentReference>* references, const ElementDefaults* elementDefaults, size_t base = 0)
        : m_Out(out), m_Error(error), m_ExternalCount(externalCount), m_References(references),
          m_ElementDefaults(elementDefaults), m_Base(base)
    {
    }

    // A null json means that the JSON does not name this field, so its defaults are copied. The
    // order of the tests matters: a node whose only child is an array is a wrapper, as for strings
    // and vectors, and must be caught before the record cases. A bare array node returns at once
    // because Container does its own alignment; a wrapper is aligned after its array as well.
    bool Node(const TypeTreeCursor& node, const rapidjson::Value* json, DefaultBytes& defaults, const core::string& path)
    {
        bool ok;
        TypeTreeCursor child = node.FirstChild();
        if (node.Node().isArray)
            return Container(node, json, defaults, path);
        if (child.IsEmpty())
            ok = Leaf(node, json, defaults, path);
        else if (child.Node().isArray && child.NextSibling().IsEmpty())
            ok = Container(child, json, defaults, path);
        else if (std::strncmp(node.TypeName(), "PPtr<", 5) == 0)
            ok = Reference(node.TypeName(), json, defaults, path);
        else if (defaults.data == nullptr && WriteNativeRecordDefaults(node.TypeName(), m_RecordDefaults))
        {
            // A new element's record whose engine defaults are not zero.
            const dynamic_array<uint8_t> recordBytes(m_RecordDefaults);
            // Reads from the local copy, because a new element of an array inside this record can
            // make Node fill m_RecordDefaults again while this window is still in use.
            DefaultBytes recordDefaults{recordBytes.data(), 0, recordBytes.size()};
            ok = Record(node, json, recordDefaults, path);
        }
        else
            ok = Record(node, json, defaults, path);
        if (!ok)
            return false;
        AlignAfter(node, defaults);
        return true;
    }

private:
    void AlignAfter(const TypeTreeCursor& node, DefaultBytes& defaults)
    {
        if ((node.Node().metaFlags & kAlignBytesFlag) == 0)
            return;
        // Pads by stream position, not by buffer size: 5 bytes written from base 0 get three
        // zeros. The default window is aligned by its own position, which may differ.
        while ((m_Base + m_Out.size()) % 4 != 0)
            m_Out.push_back(0);
        defaults.Align();
    }

    bool Fail(const core::string& path, const char* reason)
    {
        m_Error = FormatString("field \"%s\": %s", path.c_str(), reason);
        return false;
    }

    void Append(const void* bytes, size_t size)
    {
        const uint8_t* begin = static_cast<const uint8_t*>(bytes);
        m_Out.insert(m_Out.end(), begin, begin + size);
    }

    bool Record(const TypeTreeCursor& node, const rapidjson::Value* json, DefaultBytes& defaults,
                const core::string& path)
    {
        // Without JSON the children are still visited, since that is how their defaults get copied
        // and passed over.
        if (json != nullptr && !json->IsObject())
            return Fail(path, "expected an object");
        if (json != nullptr)
        {
            // The loop over the tree looks up only names it knows, so a misspelt field would go
            // unnoticed without this check.
            for (auto member = json->MemberBegin(); member != json->MemberEnd(); ++member)
            {
                if (node.FindByPath(member->name.GetString()).IsEmpty())
                    return Fail(Join(path, member->name.GetString()), "no such field");
            }
        }
        // The tree's order sets the order of the bytes; the order of members in the JSON has no
        // effect.
        for (TypeTreeCursor child = node.FirstChild(); !child.IsEmpty(); child = child.NextSibling())
        {
            const rapidjson::Value* value = nullptr;
            if (json != nullptr)
            {
                auto found = json->FindMember(child.Name());
                if (found != json->MemberEnd())
                    value = &found->value;
            }
            if (!Node(child, value, defaults, Join(path, child.Name())))
                return false;
        }
        return true;
    }

    static core::string Join(const core::string& path, const char* name)
    {
        // The root's path is empty, so top-level fields get no leading dot.
        return path.empty() ? core::string(name) : path + "." + name;
    }

    bool Reference(const char* typeName, const rapidjson::Value* json, DefaultBytes& defaults,
                   const core::string& path)
    {
        int32_t fileID = 0;
        int64_t pathID = 0;
        // Both defaults are read before the JSON is looked at, so an object that names only pathID
        // keeps the default fileID, while null clears both.
        defaults.Take(&fileID, sizeof(fileID));
        defaults.Take(&pathID, sizeof(pathID));
        if (json != nullptr && json->IsNull())
        {
            fileID = 0;
            pathID = 0;
        }
        else if (json != nullptr)
        {
            if (!json->IsObject())
                return Fail(path, "expected a reference {\"fileID\", \"pathID\"} or null");
            for (auto member = json->MemberBegin(); member != json->MemberEnd(); ++member)
            {
                const char* name = member->name.GetString();
                if (std::strcmp(name, "fileID") == 0 && member->value.IsInt())
                    fileID = member->value.GetInt();
                else if (std::strcmp(name, "pathID") == 0 && member->value.IsInt64())
                    pathID = member->value.GetInt64();
                else
                    return Fail(Join(path, name), "not a reference field or not an integer");
            }
            // Checked after the merge, so a fileID kept from the defaults is tested too. The upper
            // bound is inclusive because externals count from 1.
            if (fileID < 0 || fileID > m_ExternalCount)
                return Fail(Join(path, "fileID"),
                            FormatString("file %d is neither this file (0) nor one of its %d externals", fileID,
                                         m_ExternalCount)
                                .c_str());
            // Reached only when the JSON gives an object, so references kept from the defaults are
            // not reported.
            if (pathID != 0 && m_References != nullptr)
            {
                // "PPtr<" + class name + ">"
                const core::string type(typeName);
                // Drops 5 characters in front and 1 behind: "PPtr<Material>" has 14, so substr(5,
                // 8) gives "Material".
                m_References->push_back(
                    ContentReference{path, fileID, pathID, type.substr(5, type.size() - 6)});
            }
        }
        Append(&fileID, sizeof(fileID));
        Append(&pathID, sizeof(pathID));
        return true;
    }

    bool Leaf(const TypeTreeCursor& node, const rapidjson::Value* json, DefaultBytes& defaults,
              const core::string& path)
    {
        const int32_t size = node.Node().byteSize;
        // A record without fields.
        if (size == 0)
            return json == nullptr || (json->IsObject() && json->MemberCount() == 0) ? true : Fail(path, "expected {}");
        // Guards the 8-byte buffer below against larger or negative sizes in the tree.
        if (size < 0 || size > 8)
            return Fail(path, "a field of this type cannot be written");
        uint8_t bytes[8];
        // Taken even when the JSON replaces the value, so that the window stands at the next
        // field.
        defaults.Take(bytes, static_cast<size_t>(size));
        if (json != nullptr && !EncodeValue(node.TypeName(), size, *json, bytes, path))
            return false;
        Append(bytes, static_cast<size_t>(size));
        return true;
    }

    bool EncodeValue(const char* typeName, int32_t size, const rapidjson::Value& json, uint8_t* bytes,
                     const core::string& path)
    {
        if (std::strcmp(typeName, "bool") == 0)
        {
            if (!json.IsBool())
                return Fail(path, "expected true or false");
            bytes[0] = json.GetBool() ? 1 : 0;
            return true;
        }
        if (std::strcmp(typeName, "float") == 0 || std::strcmp(typeName, "double") == 0)
        {
            if (!json.IsNumber())
                return Fail(path, "expected a number");
            if (size == 4)
            {
                // Tested before the cast, because converting a double outside a float's range is
                // undefined in C++.
                if (std::fabs(json.GetDouble()) > std::numeric_limits<float>::max())
                    return Fail(path, "number out of the range of a float");
                const float value = static_cast<float>(json.GetDouble());
                std::memcpy(bytes, &value, 4);
            }
            else
            {
                const double value = json.GetDouble();
                std::memcpy(bytes, &value, 8);
            }
            return true;
        }
        // A number parsed as floating point, such as 3.0, is refused here even though its value is
        // whole.
        if (!json.IsInt64() && !json.IsUint64())
            return Fail(path, "expected an integer");
        const int bits = size * 8;
        if (IsUnsignedTypeName(typeName))
        {
            // For one byte, 255 >> 8 is 0 and passes, while 256 >> 8 is 1 and fails. Eight-byte
            // fields skip the shift, as shifting by 64 is undefined; a negative number already
            // fails IsUint64.
            if (!json.IsUint64() || (bits < 64 && json.GetUint64() >> bits != 0))
                return Fail(path, "integer out of range");
            const uint64_t value = json.GetUint64();
            std::memcpy(bytes, &value, static_cast<size_t>(size));
            return true;
        }
        // Stops values above the largest int64, which passed the earlier test as unsigned.
        if (!json.IsInt64())
            return Fail(path, "integer out of range");
        const int64_t value = json.GetInt64();
        if (bits < 64)
        {
            // One byte gives a limit of 128, so -128 to 127 are accepted.
            const int64_t limit = int64_t(1) << (bits - 1);
            if (value < -limit || value >= limit)
                return Fail(path, "integer out of range");
        }
        std::memcpy(bytes, &value, static_cast<size_t>(size));
        return true;
    }

    // The "Array" node: its int32 count, then the elements ("data").
    bool Container(const TypeTreeCursor& array, const rapidjson::Value* json, DefaultBytes& defaults,
                   const core::string& path)
    {
        // The array node's first child describes the count, its second the element.
        const TypeTreeCursor element = array.FirstChild().NextSibling();
        if (element.IsEmpty())
            return Fail(path, "an array without elements in its type");
        int32_t defaultCount = 0;
        defaults.Take(&defaultCount, sizeof(defaultCount));
        if (defaultCount < 0)
            defaultCount = 0;
        // Where each default element lies, found by copying it aside.
        dynamic_array<size_t> starts(kMemTempAlloc);
        dynamic_array<uint8_t> scratch(kMemTempAlloc);
        {
            // Copied behind the count when the JSON leaves the array as it is.
            Encoder skipper(scratch, m_Error, m_ExternalCount, nullptr, nullptr,
                            m_Base + m_Out.size() + sizeof(int32_t));
            // Elements can vary in size, so the only way to find the next one is to encode the
            // current one. The window's end also bounds the loop, whatever the count says. The
            // skipper reports no references, and its base lies just past the count, so scratch has
            // the padding it needs if copied there.
            for (int32_t i = 0; i < defaultCount && defaults.position < defaults.end; ++i)
            {
                starts.push_back(defaults.position);
                if (!skipper.Node(element, nullptr, defaults, path))
                    return false;
            }
            // One closing entry, so element i spans starts[i] to starts[i + 1]: two 4-byte
            // elements from position 8 give 8, 12, 16.
            starts.push_back(defaults.position);
        }
        const bool isText = std::strcmp(element.TypeName(), "char") == 0;
        if (json == nullptr)
        {
            // Counts the elements actually found, which may be fewer than the default stream
            // claimed.
            const int32_t count = static_cast<int32_t>(starts.size() - 1);
            Append(&count, sizeof(count));
            Append(scratch.data(), scratch.size());
        }
        else if (isText && json->IsString())
        {
            if (!IsUTF8(json->GetString(), json->GetStringLength()))
                return Fail(path, "text that is not UTF-8");
            // The count is in bytes, not characters: a two-byte letter counts as 2.
            const int32_t count = static_cast<int32_t>(json->GetStringLength());
            Append(&count, sizeof(count));
            Append(json->GetString(), static_cast<size_t>(count));
        }
        else if (json->IsArray())
        {
            // The JSON sets the length: a shorter array drops the remaining default elements, a
            // longer one goes on with new ones.
            const int32_t count = static_cast<int32_t>(json->Size());
            Append(&count, sizeof(count));
            // The elements past the default ones start from a new element; its
            // positions count from its own start, as it was written.
            dynamic_array<uint8_t> newElement(kMemTempAlloc);
            // With two default elements starts holds 3 entries, so a count of 3 is the first to
            // need a new element. The callback runs at most once here and its bytes serve each new
            // element; an empty std::function is tested first because calling it would throw.
            const bool hasNewElement = count >= static_cast<int32_t>(starts.size()) && m_ElementDefaults != nullptr &&
                                       *m_ElementDefaults && (*m_ElementDefaults)(path, newElement);
            for (int32_t i = 0; i < count; ++i)
            {
                // Each element reads through its own window, so the outer one stays behind the
                // whole array. Left unset, its null data gives zeros and lets Node try the
                // engine's record defaults.
                DefaultBytes elementDefaults;
                if (static_cast<size_t>(i) + 1 < starts.size())
                    elementDefaults = DefaultBytes{defaults.data, starts[static_cast<size_t>(i)],
                                                   starts[static_cast<size_t>(i) + 1]};
                else if (hasNewElement)
                    elementDefaults = DefaultBytes{newElement.data(), 0, newElement.size()};
                if (!Node(element, &(*json)[static_cast<rapidjson::SizeType>(i)], elementDefaults,
                          FormatString("%s[%d]", path.c_str(), i)))
                    return false;
            }
        }
        else
        {
            return Fail(path, isText ? "expected a string" : "expected an array");
        }
        // All three successful branches meet here, with defaults already past the array's last
        // default element.
        AlignAfter(array, defaults);
        return true;
    }

    dynamic_array<uint8_t>& m_Out;
    core::string& m_Error;
    int32_t m_ExternalCount;
    std::vector<ContentReference>* m_References;
    // Null in the skipper, which never builds new elements; the caller's function may also be
    // empty.
    const ElementDefaults* m_ElementDefaults;
    // Nonzero in the skipper, whose buffer begins in the middle of the stream.
    size_t m_Base;
    dynamic_array<uint8_t> m_RecordDefaults{kMemTempAlloc};
};
}

bool EncodeContentFields(const TypeTree& tree, const dynamic_array<uint8_t>& defaults, const rapidjson::Value& fields,
                         int32_t externalCount, dynamic_array<uint8_t>& out, std::vector<ContentReference>& references,
                         core::string& error, const ElementDefaults& elementDefaults)
{
    // Earlier content of out is dropped, since alignment counts from its first byte as position 0.
    // On failure out is left partly written, so callers should use it only when the result is
    // true.
    out.clear();
    DefaultBytes defaultBytes{defaults.data(), 0, defaults.size()};
    Encoder encoder(out, error, externalCount, &references, &elementDefaults);
    return encoder.Node(tree.Root(), &fields, defaultBytes, core::string());
}

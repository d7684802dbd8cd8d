/*
 * Walks an object graph by its class metadata and writes it as indented XML, and creates objects
 * that read themselves back from XML. Serialize hands the root to Element or Reference. Element
 * takes the address of a storage slot, writes scalars inline, unfolds structs through Fields and
 * passes object references to Reference, which goes down through Items or Fields and so back to
 * Element. The references being written form a stack that exposes cycles. Text reaches the
 * TextWriter piece by piece, so whatever was written before an exception stays there.
 */
#include "Platform/Orrery/ClassLibrary/XmlSerializer.h"

#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/ClassLibrary/Xml.h"
#include "Platform/Orrery/Metadata.h"
#include "Platform/Orrery/Registration.h"

namespace orrery
{
namespace
{
// The root has depth 0; Element still accepts depth 256 and throws at 257. This stops long chains
// without a cycle, such as a linked list followed through a field, which the search for open
// references does not catch.
constexpr int kMaxDepth = 256;

template<class N>
std::string NumberText(N value)
{
    // 64 characters hold the longest result (20 digits for a uint64_t, 24 characters for a
    // double), so the error code of to_chars is not looked at. to_chars writes no terminating
    // zero; the returned end pointer gives the length.
    char buffer[64];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// Each input character is looked at once, so the ampersands of the entities it adds are not
// escaped again: a<b&c becomes a&lt;b&amp;c.
std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text)
        switch (c)
        {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    return out;
}

// Arrays recurse into their element class, so an int[][] gives ArrayOfArrayOfint.
std::string ElementName(const Class* klass)
{
    if (klass->elementClass != nullptr)
        return "ArrayOf" + ElementName(klass->elementClass);
    switch (klass->type.kind)
    {
        case kTypeBoolean: return "boolean";
        case kTypeChar: return "char";
        case kTypeI1: return "byte";
        case kTypeU1: return "unsignedByte";
        case kTypeI2: return "short";
        case kTypeU2: return "unsignedShort";
        case kTypeI4: return "int";
        case kTypeU4: return "unsignedInt";
        case kTypeI8: return "long";
        case kTypeU8: return "unsignedLong";
        case kTypeR4: return "float";
        case kTypeR8: return "double";
        case kTypeString: return "string";
        default: break;
    }
    std::string name = klass->name;
    // A generic class's metadata name has a backtick and its arity, and a backtick is not allowed
    // in an XML name. Everything from it on is dropped: List`1 becomes List.
    if (const size_t tick = name.find('`'); tick != std::string::npos)
        name.erase(tick);
    return name;
}

// Lives for one Serialize call. An exception leaves m_Open unpopped, which does no harm because
// the writer is discarded with it.
class ObjectXmlWriter
{
public:
    explicit ObjectXmlWriter(TextWriter* writer) : m_Writer(writer) {}

    // value is the address of the slot that holds the value, not the object itself: for a
    // reference type it points to the Object pointer. klass is the declared type and decides how
    // the slot is read.
    void Element(const std::string& name, const Class* klass, const void* value, int depth)
    {
        if (depth > kMaxDepth)
            ThrowNew<InvalidOperationException>("The object nests too deeply to be written as XML.");
        std::string text;
        if (Scalar(klass, value, text))
        {
            Put(Indent(depth) + "<" + name + ">" + text + "</" + name + ">\n");
            return;
        }
        if (klass->IsValueType())
        {
            Put(Indent(depth) + "<" + name + ">\n");
            // Field offsets count from the start of a boxed object, header included, but an inline
            // struct has no header. Stepping back by the header size makes base + offset right: a
            // field at offset kObjectHeaderSize lands exactly on value.
            Fields(klass, static_cast<const uint8_t*>(value) - kObjectHeaderSize, depth + 1);
            Put(Indent(depth) + "</" + name + ">\n");
            return;
        }
        Object* object = *static_cast<Object* const*>(value);
        if (object == nullptr)
            return;
        Reference(name, object, depth);
    }

    // object must not be null; callers test that first. Its runtime class, not the declared one,
    // decides what is written, so a derived object in a base class field writes its own fields
    // too.
    void Reference(const std::string& name, Object* object, int depth)
    {
        std::string text;
        Class* klass = object->GetClass();
        if (klass->type.kind == kTypeString)
        {
            Put(Indent(depth) + "<" + name + ">" + Escaped(static_cast<String*>(object)->ToUtf8()) + "</" + name + ">\n");
            return;
        }
        // m_Open holds just the path from the root to this object, compared by identity. An object
        // shared by two fields is therefore written twice, while a child pointing back to its
        // parent throws.
        for (Object* open : m_Open)
            if (open == object)
                ThrowNew<InvalidOperationException>(
                    ("A circular reference was detected while serializing an object of type " + klass->name + ".").c_str());
        m_Open.push_back(object);
        if (ImplementsXmlContract(klass))
        {
            // A second writer on the same output; the base depth lines its elements up with the
            // text written here. The object supplies the content, while the start and end tags
            // come from this method.
            XmlWriter* xml = XmlWriter::Create(m_Writer);
            xml->SetBaseDepth(depth);
            xml->WriteStartElement(String::New(name.c_str()));
            WriteXmlThroughContract(object, xml);
            xml->WriteEndElement();
            m_Open.pop_back();
            return;
        }
        Put(Indent(depth) + "<" + name + ">\n");
        if (klass->elementClass != nullptr)
            Items(static_cast<Array*>(object), static_cast<Array*>(object)->GetLength(), depth + 1);
        else if (IsList(klass))
        {
            // The backing array can be longer than the list, so m_Size and not the array length
            // bounds the items. A null backing array gives an element without items.
            const Field* items = FindField(klass, "m_Items");
            const Field* size = FindField(klass, "m_Size");
            auto* base = reinterpret_cast<uint8_t*>(object);
            if (Array* array = *reinterpret_cast<Array**>(base + items->offset))
                Items(array, *reinterpret_cast<int32_t*>(base + size->offset), depth + 1);
        }
        else
            Fields(klass, reinterpret_cast<const uint8_t*>(object), depth + 1);
        Put(Indent(depth) + "</" + name + ">\n");
        m_Open.pop_back();
    }

    void Put(const std::string& text) { m_Writer->Write(String::New(text.c_str(), text.size())); }

private:
    static std::string Indent(int depth) { return std::string(static_cast<size_t>(depth) * 2, ' '); }

    static bool IsList(const Class* klass)
    {
        return klass->genericDefinition != nullptr && klass->genericDefinition->name == "List`1" &&
               klass->genericDefinition->namespaceName == "System.Collections.Generic";
    }
    static const Field* FindField(const Class* klass, const char* name)
    {
        for (const Field& field : klass->fields)
            if (std::strcmp(field.name, name) == 0)
                return &field;
        return nullptr;
    }

    // Value items share the name of the element class. Reference items take the name of their own
    // runtime class, so one array can hold differently named elements; null items leave no trace.
    void Items(Array* array, int32_t count, int depth)
    {
        Class* element = array->GetElementClass();
        const std::string name = ElementName(element);
        const uint32_t size = array->GetElementSize();
        for (int32_t i = 0; i < count; ++i)
        {
            const uint8_t* slot = static_cast<const uint8_t*>(array->GetData()) + static_cast<size_t>(i) * size;
            if (element->IsValueType())
                Element(name, element, slot, depth);
            else if (Object* item = *reinterpret_cast<Object* const*>(slot))
                Reference(ElementName(item->GetClass()), item, depth);
        }
    }

    // The fields of base (an object, or a value's box-relative start), base class first.
    void Fields(const Class* klass, const uint8_t* base, int depth)
    {
        // Value types skip the parent, as their base classes hold no instance data.
        if (klass->parent != nullptr && !klass->IsValueType())
            Fields(klass->parent, base, depth);
        for (const Field& field : klass->fields)
        {
            if ((field.flags & (kFieldStatic | kFieldNotSerialized)) != 0 || (field.flags & kFieldAccessMask) != kFieldPublic)
                continue;
            Element(field.name, field.type->klass, base + field.offset, depth);
        }
    }

    // Returns false and leaves text alone when the class is no scalar; strings count as non-scalar
    // here and go through Reference.
    static bool Scalar(const Class* klass, const void* value, std::string& text)
    {
        // An enumeration is read through the type of its first field, which holds its number, so
        // the right width is taken from memory.
        const Class* numeric = klass;
        if (klass->IsValueType() && klass->parent != nullptr && klass->parent->name == "Enum" && !klass->fields.empty())
            numeric = klass->fields[0].type->klass;
        switch (numeric->type.kind)
        {
            case kTypeBoolean: text = *static_cast<const bool*>(value) ? "true" : "false"; return true;
            // Widened to an integer so that the code unit's number is written: 'A' gives 65.
            case kTypeChar: text = NumberText(static_cast<uint32_t>(*static_cast<const char16_t*>(value))); return true;
            case kTypeI1: text = NumberText(*static_cast<const int8_t*>(value)); return true;
            case kTypeU1: text = NumberText(*static_cast<const uint8_t*>(value)); return true;
            case kTypeI2: text = NumberText(*static_cast<const int16_t*>(value)); return true;
            case kTypeU2: text = NumberText(*static_cast<const uint16_t*>(value)); return true;
            case kTypeI4: text = NumberText(*static_cast<const int32_t*>(value)); return true;
            case kTypeU4: text = NumberText(*static_cast<const uint32_t*>(value)); return true;
            case kTypeI8: text = NumberText(*static_cast<const int64_t*>(value)); return true;
            case kTypeU8: text = NumberText(*static_cast<const uint64_t*>(value)); return true;
            case kTypeR4: text = NumberText(*static_cast<const float*>(value)); return true;
            case kTypeR8: text = NumberText(*static_cast<const double*>(value)); return true;
            case kTypeIntPtr: text = NumberText(reinterpret_cast<uintptr_t>(*static_cast<void* const*>(value))); return true;
            default: return false;
        }
    }

    TextWriter* m_Writer;
    std::vector<Object*> m_Open;
};
}

void XmlSerializer::Construct(ReflectionType* type)
{
    if (type == nullptr)
        Throw(MakeArgumentNullException("type"));
    m_Type = type;
}

void XmlSerializer::Serialize(TextWriter* writer, Object* value)
{
    if (writer == nullptr)
        Throw(MakeArgumentNullException("textWriter"));
    Class* klass = m_Type->GetType()->klass;
    // The class must match exactly; an object of a derived class is refused too.
    if (value != nullptr && value->GetClass() != klass)
        ThrowNew<InvalidOperationException>("The object is not of the type the serializer was made for.");
    ObjectXmlWriter xml(writer);
    xml.Put("<?xml version=\"1.0\"?>\n");
    const std::string root = ElementName(klass);
    if (value == nullptr)
        xml.Put("<" + root + " />\n");
    else if (klass->IsValueType())
        xml.Element(root, klass, UnboxAddress(value), 0);
    else
        xml.Reference(root, value, 0);
}

Object* XmlSerializer::Deserialize(TextReader* reader)
{
    if (reader == nullptr)
        Throw(MakeArgumentNullException("textReader"));
    Class* klass = m_Type->GetType()->klass;
    // Checked before the reader is created, so an unsupported class leaves the input unread.
    if (!ImplementsXmlContract(klass))
        ThrowNew<NotSupportedException>("Only classes that read their own XML form (IXmlSerializable) can be read.");
    XmlReader* xml = XmlReader::Create(reader);
    if (xml->MoveToContent() != XmlNodeType::Element || !String::Equal(xml->get_Name(), String::New(ElementName(klass).c_str())))
        ThrowNew<InvalidOperationException>(("The document's root element is not " + ElementName(klass) + ".").c_str());
    Object* value = NewObject(klass);
    // Without a parameterless constructor the object goes on to ReadXml as NewObject left it.
    if (const Method* constructor = FindMethodWithParameters(klass, ".ctor", {}))
        constructor->invoker(constructor, value, nullptr);
    // The reader still stands on the root's start element, so ReadXml has to consume that element
    // itself.
    ReadXmlThroughContract(value, xml);
    return value;
}
}

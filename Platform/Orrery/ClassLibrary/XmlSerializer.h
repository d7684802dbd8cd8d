#pragma once

// System.Xml.Serialization.XmlSerializer, writing only: an object of its
// type as an XML document whose root element is named after the class and
// holds one element per public, serialized instance field (base class
// fields first). Numbers are written invariantly (floating point with the
// fewest digits that read back), booleans as true and false, characters and
// enumerations as their numbers; arrays and lists hold one element per item,
// named after the item's type; null fields are left out. A reference that
// leads back to an object being written raises InvalidOperationException.
// An object whose class implements IXmlSerializable (Xml.h) writes its own
// content into its element; such classes are also the ones Deserialize
// reads: the root element's name must be the class's, and the new object
// (its parameterless constructor run) reads itself with ReadXml.

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/ClassLibrary/TextIO.h"

namespace orrery
{
class TextReader;

class XmlSerializer : public Object
{
public:
    // ArgumentNullException for a null type.
    void Construct(ReflectionType* type);
    // InvalidOperationException when the object is not of the serializer's type.
    void Serialize(TextWriter* writer, Object* value);
    // NotSupportedException for a class without its own XML form; InvalidOperationException for another root.
    Object* Deserialize(TextReader* reader);

    ReflectionType* m_Type;
};
}

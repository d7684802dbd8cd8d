#pragma once

// System.Xml.Serialization.XmlSerializer, writing only: an object of its
// type as an XML document whose root element is named after the class and
// holds one element per public, serialized instance field (base class
// fields first). Numbers are written invariantly (floating point with the
// fewest digits that read back), booleans as true and false, characters and
// enumerations as their numbers; arrays and lists hold one element per item,
// named after the item's type; null fields are left out. A reference that
// leads back to an object being written raises InvalidOperationException.

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/ClassLibrary/TextIO.h"

namespace orrery
{
class XmlSerializer : public Object
{
public:
    // ArgumentNullException for a null type.
    void Construct(ReflectionType* type);
    // InvalidOperationException when the object is not of the serializer's type.
    void Serialize(TextWriter* writer, Object* value);

    ReflectionType* m_Type;
};
}

#pragma once

// System.Xml's writer and reader, and the contract of a class that writes and
// reads its own XML form (System.Xml.Serialization.IXmlSerializable), which
// XmlSerializer calls.
//
// XmlWriter writes elements, attributes and text into a TextWriter: each
// element on a line of its own, indented two spaces a level, a text content
// inline (<a>text</a>), an element without content closed at once (<a />);
// texts and attribute values escaped.
//
// XmlReader is a forward-only reader over a whole document held as one text
// (XmlReader::Create reads the TextReader to its end): declarations, comments,
// processing instructions, elements with their attributes, text with the five
// named and the numeric character references, CDATA sections. It knows the
// line and position (both from 1) of each node, as System.Xml.IXmlLineInfo
// reports them. A document that is not well formed raises XmlException with
// the line and position in its message.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Platform/Orrery/ClassLibrary/TextIO.h"

namespace orrery
{
class XmlException : public SystemException
{
};

enum class XmlNodeType : int32_t
{
    None = 0,
    Element = 1,
    Text = 3,
    CDATA = 4,
    ProcessingInstruction = 7,
    Comment = 8,
    Whitespace = 13,
    EndElement = 15,
    XmlDeclaration = 17,
};

// Known by name only: the classes here give no schema.
class XmlSchema : public Object
{
};

class XmlWriter : public Object
{
public:
    // ArgumentNullException for a null output.
    static XmlWriter* Create(TextWriter* output);
    // InvalidOperationException for a null or empty name.
    void WriteStartElement(String* localName);
    // An attribute of the element just started: InvalidOperationException once content was written.
    void WriteAttributeString(String* localName, String* value);
    void WriteString(String* text);
    void WriteElementString(String* localName, String* value);
    // InvalidOperationException when no element is open.
    void WriteEndElement();
    void Flush() {}

    // Indentation starts at this many levels (an element written inside another writer's output).
    void SetBaseDepth(int32_t depth) { m_BaseDepth = depth; }

    TextWriter* m_Output;
    List<String*>* m_Open;
    // 0 nothing open, 1 a start tag waiting for its '>', 2 text written into the open element, 3 child elements written.
    int32_t m_State;
    int32_t m_BaseDepth;
};

// System.IO.TextReader's one call that XmlReader needs, and StringReader.
class TextReader : public Object
{
public:
    // The rest of the text; the base reader has none.
    virtual String* ReadToEnd() { return String::New(""); }
};

class StringReader : public TextReader
{
public:
    // ArgumentNullException for null.
    void Construct(String* text);
    String* ReadToEnd() override;

    String* m_Text;
    int32_t m_Position;
};

class IXmlLineInfo : public Interface
{
};

class XmlReader : public Object
{
public:
    // ArgumentNullException for a null input.
    static XmlReader* Create(TextReader* input);

    // The next node; false at the end of the document.
    bool Read();
    XmlNodeType get_NodeType() { return static_cast<XmlNodeType>(m_NodeType); }
    // The element's name (an end element's too), or empty.
    String* get_Name();
    String* get_LocalName() { return get_Name(); }
    // The text of a text, whitespace, comment or CDATA node, or empty.
    String* get_Value();
    bool get_IsEmptyElement() { return m_IsEmpty; }
    int32_t get_Depth() { return m_Depth; }
    bool get_EOF() { return m_EndOfFile; }
    // The value of the current element's attribute, or null.
    String* GetAttribute(String* name);

    // Skips whitespace, comments, declarations and processing instructions; the node type then.
    XmlNodeType MoveToContent();
    bool IsStartElement() { return MoveToContent() == XmlNodeType::Element; }
    bool IsStartElement(String* name);
    // XmlException unless at an element; then the next node.
    void ReadStartElement();
    // XmlException unless at an end element; then the next node.
    void ReadEndElement();
    // The element's text content, moving past its end; XmlException when it holds elements or is not an element.
    String* ReadElementContentAsString();
    // Past the current element with everything inside it (or past the current node).
    void Skip();

    // IXmlLineInfo.
    bool HasLineInfo() { return true; }
    int32_t get_LineNumber() { return m_NodeLine; }
    int32_t get_LinePosition() { return m_NodeColumn; }

    String* m_Text;
    int32_t m_Position;
    int32_t m_Line;
    int32_t m_LineStart;
    int32_t m_NodeType;
    String* m_Name;
    String* m_Value;
    bool m_IsEmpty;
    bool m_EndOfFile;
    int32_t m_Depth;
    int32_t m_NodeLine;
    int32_t m_NodeColumn;
    List<String*>* m_AttributeNames;
    List<String*>* m_AttributeValues;
    List<String*>* m_Open;
};

// System.Xml.Serialization.IXmlSerializable: GetSchema, ReadXml(XmlReader), WriteXml(XmlWriter).
class IXmlSerializable : public Interface
{
};

// Calls of the contract's methods on an object whose class implements it.
void WriteXmlThroughContract(Object* value, XmlWriter* writer);
void ReadXmlThroughContract(Object* value, XmlReader* reader);
bool ImplementsXmlContract(Class* klass);
}

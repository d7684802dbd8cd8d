/*
 * Writes indented XML to a TextWriter and reads XML back as a sequence of nodes. The writer sends
 * out each piece at once and uses m_State and the stack m_Open to decide how the previous piece
 * must be finished. The reader takes in the whole input on creation; each Read then runs a
 * short-lived Scanner over it, which keeps position and line in the reader itself, and leaves one
 * node in the reader's fields. The helpers for moving and reading content are built on Read. The
 * last functions call an object's own WriteXml and ReadXml through IXmlSerializable.
 */
#include "Platform/Orrery/ClassLibrary/Xml.h"

#include <string>
#include <string_view>

#include "Platform/Orrery/Metadata.h"
#include "Platform/Orrery/Registration.h"

namespace orrery
{
namespace
{
// What was written last inside the innermost open element. It decides whether a start tag still
// needs its '>' and whether an end tag goes on the same line or on an indented line of its own.
enum WriterState : int32_t
{
    kNothingOpen = 0,
    kStartTagOpen = 1,
    kInText = 2,
    kInChildren = 3,
};

// Null gives empty text. Quotes are escaped only for attributes, which the writer encloses in
// double quotes: a"b becomes a&quot;b there and stays as it is in element text.
std::u16string EscapedText(const String* text, bool attribute)
{
    std::u16string out;
    if (text == nullptr)
        return out;
    for (int32_t i = 0; i < text->GetLength(); ++i)
        switch (const char16_t c = text->GetChars()[i])
        {
            case u'&': out += u"&amp;"; break;
            case u'<': out += u"&lt;"; break;
            case u'>': out += u"&gt;"; break;
            case u'"':
                if (attribute)
                {
                    out += u"&quot;";
                    break;
                }
                [[fallthrough]];
            default: out += c;
        }
    return out;
}

bool IsNameChar(char16_t c)
{
    // Accepts each UTF-16 unit from 0x80 up, surrogate halves included, so names outside ASCII
    // pass without a table of letters.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-' ||
           c == u'.' || c == u':' || c >= 0x80;
}

bool IsSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}
}

// XmlWriter -------------------------------------------------------------------

XmlWriter* XmlWriter::Create(TextWriter* output)
{
    if (output == nullptr)
        Throw(MakeArgumentNullException("output"));
    auto* writer = New<XmlWriter>();
    writer->m_Output = output;
    writer->m_Open = List<String*>::New();
    return writer;
}

namespace
{
void Put(XmlWriter* writer, const std::u16string& text)
{
    writer->m_Output->Write(String::NewUtf16(text.data(), static_cast<int32_t>(text.size())));
}

std::u16string Indent(const XmlWriter* writer)
{
    // Two spaces a level, counting the elements now in m_Open. Callers therefore indent before
    // adding a new element and after removing an ended one, which puts both tags in the same
    // column.
    return std::u16string(static_cast<size_t>(writer->m_BaseDepth + writer->m_Open->get_Count()) * 2, u' ');
}

std::u16string Chars(const String* text)
{
    return std::u16string(text->GetChars(), static_cast<size_t>(text->GetLength()));
}
}

void XmlWriter::WriteStartElement(String* localName)
{
    if (localName == nullptr || localName->GetLength() == 0)
        ThrowNew<InvalidOperationException>("An element needs a name.");
    // The parent's start tag is left open until now because attributes could still follow. After
    // text, the line must be ended before the child's indentation.
    if (m_State == kStartTagOpen)
        Put(this, u">\n");
    else if (m_State == kInText)
        Put(this, u"\n");
    Put(this, Indent(this) + u"<" + Chars(localName));
    m_Open->Add(localName);
    m_State = kStartTagOpen;
}

void XmlWriter::WriteAttributeString(String* localName, String* value)
{
    // Once text, a child or an end tag has been written, the start tag is closed and can take no
    // more attributes.
    if (m_State != kStartTagOpen)
        ThrowNew<InvalidOperationException>("An attribute can only follow the start of an element.");
    if (localName == nullptr || localName->GetLength() == 0)
        ThrowNew<InvalidOperationException>("An attribute needs a name.");
    Put(this, u" " + Chars(localName) + u"=\"" + EscapedText(value, true) + u"\"");
}

void XmlWriter::WriteString(String* text)
{
    if (m_Open->get_Count() == 0)
        ThrowNew<InvalidOperationException>("Text needs an open element.");
    // Closes the start tag without a line feed, since white space added here would become part of
    // the element's text.
    if (m_State == kStartTagOpen)
        Put(this, u">");
    Put(this, EscapedText(text, false));
    // The state changes only from an open start tag. Text after a child leaves it at kInChildren,
    // so the end tag is still written with indentation.
    if (m_State == kStartTagOpen)
        m_State = kInText;
}

void XmlWriter::WriteElementString(String* localName, String* value)
{
    WriteStartElement(localName);
    // Leaving out empty text keeps the start tag open, so WriteEndElement writes the short form:
    // name "a" with an empty value gives <a />, with "b" it gives <a>b</a>.
    if (value != nullptr && value->GetLength() > 0)
        WriteString(value);
    WriteEndElement();
}

void XmlWriter::WriteEndElement()
{
    const int32_t count = m_Open->get_Count();
    if (count == 0)
        ThrowNew<InvalidOperationException>("There is no open element to end.");
    String* name = m_Open->get_Item(count - 1);
    // Removed before the end tag is written, because Indent counts the open elements and the tag
    // belongs at the element's own level.
    m_Open->RemoveAt(count - 1);
    if (m_State == kStartTagOpen)
        Put(this, u" />\n");
    else if (m_State == kInText)
        Put(this, u"</" + Chars(name) + u">\n");
    else
        Put(this, Indent(this) + u"</" + Chars(name) + u">\n");
    // The ended element is now a child of the one around it, whose end tag must therefore go on
    // its own line.
    m_State = m_Open->get_Count() == 0 ? kNothingOpen : kInChildren;
}

// StringReader ----------------------------------------------------------------

void StringReader::Construct(String* text)
{
    if (text == nullptr)
        Throw(MakeArgumentNullException("s"));
    m_Text = text;
}

String* StringReader::ReadToEnd()
{
    // Only what has not been read yet is returned, so a second call gives an empty string.
    const int32_t start = m_Position;
    m_Position = m_Text->GetLength();
    return String::NewUtf16(m_Text->GetChars() + start, m_Position - start);
}

// XmlReader -------------------------------------------------------------------

namespace
{
// A cursor over the reader's text that holds no position of its own. A new Scanner for each Read
// thus goes on where the last one stopped.
class Scanner
{
public:
    explicit Scanner(XmlReader* reader) : m_Reader(reader) {}

    bool AtEnd() const { return m_Reader->m_Position >= m_Reader->m_Text->GetLength(); }
    char16_t Peek(int32_t ahead = 0) const
    {
        const int32_t at = m_Reader->m_Position + ahead;
        // Looking past the end gives U+0000, so StartsWith needs no length check. The text could
        // hold that character too, which is why loops test AtEnd.
        return at < m_Reader->m_Text->GetLength() ? m_Reader->m_Text->GetChars()[at] : u'\0';
    }
    bool StartsWith(std::u16string_view text) const
    {
        for (size_t i = 0; i < text.size(); ++i)
            if (Peek(static_cast<int32_t>(i)) != text[i])
                return false;
        return true;
    }
    char16_t Next()
    {
        const char16_t c = Peek();
        if (AtEnd())
            return c;
        ++m_Reader->m_Position;
        // Line numbers advance only here, so text must be consumed through Next or Skip for error
        // positions to stay right.
        if (c == u'\n')
        {
            ++m_Reader->m_Line;
            m_Reader->m_LineStart = m_Reader->m_Position;
        }
        return c;
    }
    void Skip(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            Next();
    }
    // Counted from 1: after "ab" and a line feed, m_Position and m_LineStart are both 3 and the
    // column is 1.
    int32_t Column() const { return m_Reader->m_Position - m_Reader->m_LineStart + 1; }

    [[noreturn]] void Fail(const std::string& what) const
    {
        const std::string message = what + " Line " + std::to_string(m_Reader->m_Line) + ", position " +
                                    std::to_string(Column()) + ".";
        ThrowNew<XmlException>(message.c_str());
    }
    void Expect(char16_t c, const char* what)
    {
        if (Peek() != c)
            Fail(std::string("Expected ") + what + ".");
        Next();
    }
    void SkipSpace()
    {
        while (!AtEnd() && IsSpace(Peek()))
            Next();
    }
    std::u16string Name()
    {
        std::u16string name;
        while (!AtEnd() && IsNameChar(Peek()))
            name += Next();
        if (name.empty())
            Fail("A name was expected.");
        return name;
    }
    // Text up to the terminator, with character references resolved; the terminator is consumed.
    std::u16string Until(std::u16string_view terminator, bool references, const char* what)
    {
        std::u16string text;
        // The terminator is compared with the raw text only. A quote that comes from &quot; is
        // added by Reference and does not end an attribute value.
        while (!StartsWith(terminator))
        {
            if (AtEnd())
                Fail(std::string("The document ends inside ") + what + ".");
            if (references && Peek() == u'&')
                text += Reference();
            else if (references && Peek() == u'<')
                Fail(std::string("A '<' is not allowed in ") + what + ".");
            else
                text += Next();
        }
        Skip(static_cast<int32_t>(terminator.size()));
        return text;
    }

    // Text up to the next '<' (not consumed) or the end, with references resolved.
    std::u16string TextUntilMarkup()
    {
        std::u16string text;
        while (!AtEnd() && Peek() != u'<')
            text += Peek() == u'&' ? Reference() : std::u16string(1, Next());
        return text;
    }

private:
    std::u16string Reference()
    {
        // Steps over the '&'; the caller has checked that it is there.
        Next();
        std::u16string name;
        // The length limit makes a stray '&' fail close to where it stands instead of taking in
        // the rest of the document.
        while (!AtEnd() && Peek() != u';' && name.size() < 12)
            name += Next();
        if (Peek() != u';')
            Fail("A character reference is not closed.");
        Next();
        if (name == u"lt") return u"<";
        if (name == u"gt") return u">";
        if (name == u"amp") return u"&";
        if (name == u"quot") return u"\"";
        if (name == u"apos") return u"'";
        if (!name.empty() && name[0] == u'#')
        {
            const bool hex = name.size() > 1 && name[1] == u'x';
            uint32_t code = 0;
            size_t digits = 0;
            // Digits start after "#x" or "#", and counting them tells a reference without digits
            // from one with a value.
            for (size_t i = hex ? 2 : 1; i < name.size(); ++i, ++digits)
            {
                const char16_t c = name[i];
                uint32_t digit;
                if (c >= u'0' && c <= u'9')
                    digit = c - u'0';
                else if (hex && c >= u'a' && c <= u'f')
                    digit = c - u'a' + 10;
                else if (hex && c >= u'A' && c <= u'F')
                    digit = c - u'A' + 10;
                else
                    Fail("A numeric character reference holds a character that is no digit.");
                code = code * (hex ? 16 : 10) + digit;
                // Checked after each digit, so code cannot overflow: at most 0x10FFFF goes into
                // the next multiplication.
                if (code > 0x10FFFF)
                    Fail("A numeric character reference is out of range.");
            }
            if (digits == 0 || code == 0)
                Fail("A numeric character reference is empty.");
            if (code < 0x10000)
                return std::u16string(1, static_cast<char16_t>(code));
            // Code points above 0xFFFF become a surrogate pair. For &#x1F600; the remainder is
            // 0xF600, whose upper bits 0x3D give 0xD83D and whose lower ten bits 0x200 give
            // 0xDE00.
            code -= 0x10000;
            return {static_cast<char16_t>(0xD800 + (code >> 10)), static_cast<char16_t>(0xDC00 + (code & 0x3FF))};
        }
        Fail("An unknown entity is referenced.");
    }

    XmlReader* m_Reader;
};

String* Text(const std::u16string& text)
{
    return String::NewUtf16(text.data(), static_cast<int32_t>(text.size()));
}

// Replaces the whole node, clearing the attributes and the empty flag of the previous one.
// ReadStartTag must therefore call it before it fills them in.
void SetNode(XmlReader* reader, XmlNodeType type, String* name, String* value)
{
    reader->m_NodeType = static_cast<int32_t>(type);
    reader->m_Name = name;
    reader->m_Value = value;
    reader->m_IsEmpty = false;
    reader->m_AttributeNames->Clear();
    reader->m_AttributeValues->Clear();
}

void ReadStartTag(XmlReader* reader, Scanner& scan)
{
    String* name = Text(scan.Name());
    SetNode(reader, XmlNodeType::Element, name, String::New(""));
    for (;;)
    {
        // Noted before the white space is skipped, but tested only after the checks for the tag's
        // end: <a/> is accepted, while b="1"c="2" fails at c.
        const bool spaced = IsSpace(scan.Peek());
        scan.SkipSpace();
        if (scan.StartsWith(u"/>"))
        {
            scan.Skip(2);
            reader->m_IsEmpty = true;
            break;
        }
        if (scan.Peek() == u'>')
        {
            scan.Next();
            break;
        }
        if (scan.AtEnd())
            scan.Fail("The document ends inside a start tag.");
        if (!spaced)
            scan.Fail("Attributes must be separated by white space.");
        const std::u16string attribute = scan.Name();
        scan.SkipSpace();
        scan.Expect(u'=', "'=' after an attribute name");
        scan.SkipSpace();
        const char16_t quote = scan.Peek();
        if (quote != u'"' && quote != u'\'')
            scan.Fail("An attribute value must be quoted.");
        // The opening quote is consumed here and then serves as the terminator, so a value in
        // single quotes may contain double quotes and the other way round.
        scan.Next();
        String* key = Text(attribute);
        for (int32_t i = 0; i < reader->m_AttributeNames->get_Count(); ++i)
            if (String::Equal(reader->m_AttributeNames->get_Item(i), key))
                scan.Fail("An attribute is given twice.");
        // Names and values are parallel lists: GetAttribute finds a value by the index of its
        // name, so both must grow together.
        reader->m_AttributeNames->Add(key);
        reader->m_AttributeValues->Add(Text(scan.Until(std::u16string(1, quote), true, "an attribute value")));
    }
    // An empty element is not pushed, since no end tag will come to remove it. Read reports no
    // EndElement node for it.
    if (!reader->m_IsEmpty)
        reader->m_Open->Add(name);
}
}

XmlReader* XmlReader::Create(TextReader* input)
{
    if (input == nullptr)
        Throw(MakeArgumentNullException("input"));
    auto* reader = New<XmlReader>();
    // The input is read to its end here; later changes to the TextReader have no effect on this
    // reader.
    reader->m_Text = NullCheck(input->ReadToEnd());
    reader->m_Line = 1;
    reader->m_Name = String::New("");
    reader->m_Value = reader->m_Name;
    reader->m_AttributeNames = List<String*>::New();
    reader->m_AttributeValues = List<String*>::New();
    reader->m_Open = List<String*>::New();
    return reader;
}

// Moves to the next node. For <a>x</a> the calls give Element at depth 0, Text at depth 1,
// EndElement at depth 0, and then false with node type None. Malformed input raises XmlException.
bool XmlReader::Read()
{
    if (m_EndOfFile)
        return false;
    Scanner scan(this);
    // A node inside an element is one level below it; an element's end is at the element's level.
    m_Depth = m_Open->get_Count();
    if (scan.AtEnd())
    {
        // Reaching the end of the text counts as the end of the document only when no element is
        // open.
        if (m_Open->get_Count() > 0)
            scan.Fail("The document ends before the element " + m_Open->get_Item(m_Open->get_Count() - 1)->ToUtf8() + " is closed.");
        SetNode(this, XmlNodeType::None, String::New(""), String::New(""));
        m_EndOfFile = true;
        return false;
    }
    // The node's start is kept apart from the scanner's position, which has moved past the node by
    // the time FailAtNode reports it. For tags the column is later moved on to the name.
    m_NodeLine = m_Line;
    m_NodeColumn = scan.Column();
    if (scan.Peek() != u'<')
    {
        // Text runs to the next node or, outside the root element, to the end of the document.
        const std::u16string text = scan.TextUntilMarkup();
        // Judged after references are resolved. Blank text is allowed outside the root, as for the
        // line feed between the declaration and the root element.
        bool blank = true;
        for (char16_t c : text)
            blank = blank && IsSpace(c);
        if (!blank && m_Open->get_Count() == 0)
            scan.Fail("Text is not allowed outside the root element.");
        SetNode(this, blank ? XmlNodeType::Whitespace : XmlNodeType::Text, String::New(""), Text(text));
        return true;
    }
    if (scan.StartsWith(u"</"))
    {
        scan.Skip(2);
        m_NodeColumn = scan.Column();
        String* name = Text(scan.Name());
        scan.SkipSpace();
        scan.Expect(u'>', "'>' at the end of an end tag");
        const int32_t count = m_Open->get_Count();
        // End tags must close elements innermost first: in <a><b></a> the last entry is b, so the
        // tag for a fails.
        if (count == 0 || !String::Equal(m_Open->get_Item(count - 1), name))
            scan.Fail("The end tag " + name->ToUtf8() + " does not match the open element.");
        m_Open->RemoveAt(count - 1);
        // The depth set above counted the element being closed. With a and b open, the end of b
        // gets depth 1, the same as its start tag.
        m_Depth = count - 1;
        SetNode(this, XmlNodeType::EndElement, name, String::New(""));
        return true;
    }
    if (scan.StartsWith(u"<!--"))
    {
        // Skipping the opening first keeps its dashes from counting towards the closing "-->".
        scan.Skip(4);
        SetNode(this, XmlNodeType::Comment, String::New(""), Text(scan.Until(u"-->", false, "a comment")));
        return true;
    }
    if (scan.StartsWith(u"<![CDATA["))
    {
        if (m_Open->get_Count() == 0)
            scan.Fail("A CDATA section is not allowed outside the root element.");
        scan.Skip(9);
        // References stay unresolved in CDATA, so &lt; is delivered as those four characters.
        SetNode(this, XmlNodeType::CDATA, String::New(""), Text(scan.Until(u"]]>", false, "a CDATA section")));
        return true;
    }
    if (scan.StartsWith(u"<?"))
    {
        scan.Skip(2);
        String* target = Text(scan.Name());
        const std::u16string body = scan.Until(u"?>", false, "a processing instruction");
        // Only the exact target "xml" makes a declaration; other targets give a processing
        // instruction.
        const bool declaration = String::Equal(target, String::New("xml"));
        SetNode(this, declaration ? XmlNodeType::XmlDeclaration : XmlNodeType::ProcessingInstruction, target, Text(body));
        return true;
    }
    // Must come after the comment and CDATA checks, whose openings also begin with "<!".
    if (scan.StartsWith(u"<!"))
        scan.Fail("Document type declarations are not read.");
    // No other markup is left, so this is a start tag. ReadStartTag expects the scanner on the
    // first character of the name.
    scan.Next();
    m_NodeColumn = scan.Column();
    ReadStartTag(this, scan);
    return true;
}

String* XmlReader::get_Name()
{
    const XmlNodeType type = get_NodeType();
    return type == XmlNodeType::Element || type == XmlNodeType::EndElement || type == XmlNodeType::ProcessingInstruction ||
                   type == XmlNodeType::XmlDeclaration
               ? m_Name
               : String::New("");
}

String* XmlReader::get_Value()
{
    return m_Value != nullptr ? m_Value : String::New("");
}

String* XmlReader::GetAttribute(String* name)
{
    // Attributes belong to the current start tag only: after the next Read they are gone, so
    // callers must fetch them before reading the content.
    if (name == nullptr || get_NodeType() != XmlNodeType::Element)
        return nullptr;
    for (int32_t i = 0; i < m_AttributeNames->get_Count(); ++i)
        if (String::Equal(m_AttributeNames->get_Item(i), name))
            return m_AttributeValues->get_Item(i);
    return nullptr;
}

XmlNodeType XmlReader::MoveToContent()
{
    // None means either that nothing has been read yet or that the document has ended; only the
    // first calls for a Read.
    if (get_NodeType() == XmlNodeType::None && !m_EndOfFile)
        Read();
    for (;;)
        switch (get_NodeType())
        {
            case XmlNodeType::Whitespace:
            case XmlNodeType::Comment:
            case XmlNodeType::ProcessingInstruction:
            case XmlNodeType::XmlDeclaration:
                if (!Read())
                    return XmlNodeType::None;
                // Leaves the switch, not the loop, so the newly read node is examined in turn.
                break;
            default: return get_NodeType();
        }
}

bool XmlReader::IsStartElement(String* name)
{
    return IsStartElement() && String::Equal(m_Name, name);
}

namespace
{
[[noreturn]] void FailAtNode(XmlReader* reader, const std::string& what)
{
    // Uses the stored start of the node rather than the scanner's position, so the message points
    // at the node that did not fit.
    const std::string message = what + " Line " + std::to_string(reader->m_NodeLine) + ", position " +
                                std::to_string(reader->m_NodeColumn) + ".";
    ThrowNew<XmlException>(message.c_str());
}
}

void XmlReader::ReadStartElement()
{
    if (MoveToContent() != XmlNodeType::Element)
        FailAtNode(this, "An element was expected.");
    // After an empty element this already moves to what follows it. A caller must check for that
    // first, because there is no end element for ReadEndElement to match.
    Read();
}

void XmlReader::ReadEndElement()
{
    if (MoveToContent() != XmlNodeType::EndElement)
        FailAtNode(this, "An end element was expected.");
    Read();
}

String* XmlReader::ReadElementContentAsString()
{
    if (MoveToContent() != XmlNodeType::Element)
        FailAtNode(this, "An element was expected.");
    // An empty element has no end node to wait for, so one Read passes it.
    if (m_IsEmpty)
    {
        Read();
        return String::New("");
    }
    std::u16string content;
    // Joins the pieces of text around comments and processing instructions: <a>x<!--c-->y</a>
    // gives "xy". A child element raises XmlException.
    for (Read(); get_NodeType() != XmlNodeType::EndElement; Read())
    {
        const XmlNodeType type = get_NodeType();
        if (type == XmlNodeType::Element || type == XmlNodeType::None)
            FailAtNode(this, "The element holds elements where text was expected.");
        if (type == XmlNodeType::Text || type == XmlNodeType::Whitespace || type == XmlNodeType::CDATA)
            content += Chars(m_Value);
    }
    // Passes the end tag, so the reader stands on the node after the element, as it does in the
    // empty case.
    Read();
    return Text(content);
}

void XmlReader::Skip()
{
    if (get_NodeType() == XmlNodeType::Element && !m_IsEmpty)
    {
        // The number of open elements once this one is closed. For a root holding <b></b>, the end
        // of b leaves one open and the loop goes on; the root's end leaves 0 and stops it.
        // Counting also copes with nested elements of the same name.
        const int32_t depth = m_Open->get_Count() - 1;
        while (Read())
            if (get_NodeType() == XmlNodeType::EndElement && m_Open->get_Count() == depth)
                break;
    }
    // Steps off the end tag just found or, for an empty element or another kind of node, off the
    // node itself.
    Read();
}

// The contract ----------------------------------------------------------------

bool ImplementsXmlContract(Class* klass)
{
    return klass != nullptr && ClassDerivesFrom(klass, ClassOf<IXmlSerializable>(), true);
}

void WriteXmlThroughContract(Object* value, XmlWriter* writer)
{
    // The method is looked up on the interface and then invoked on the value, so the value's class
    // must implement IXmlSerializable; ImplementsXmlContract is the test for that.
    const Method* method = FindMethodInHierarchy(ClassOf<IXmlSerializable>(), "WriteXml", 1);
    void* arguments[] = {writer};
    InvokeInterfaceMethod(method, value, arguments);
}

void ReadXmlThroughContract(Object* value, XmlReader* reader)
{
    const Method* method = FindMethodInHierarchy(ClassOf<IXmlSerializable>(), "ReadXml", 1);
    // The array holds the object pointer itself, as a reference argument is passed.
    void* arguments[] = {reader};
    InvokeInterfaceMethod(method, value, arguments);
}
}

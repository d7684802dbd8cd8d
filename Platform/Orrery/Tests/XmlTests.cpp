#include <string>

#include "Platform/Orrery/ClassLibrary/FileIO.h"
#include "Platform/Orrery/ClassLibrary/Xml.h"
#include "Platform/Orrery/Tests/OrreryTestSupport.h"

namespace orrery_test
{
namespace
{
using XmlTest = OrreryTest;

XmlReader* Reader(const char* text)
{
    auto* input = New<StringReader>();
    input->Construct(String::New(text));
    return XmlReader::Create(input);
}

// "Element a@1:2", "Text x", "EndElement a", ... for every node, with the element's line and position.
std::string Nodes(const char* text)
{
    XmlReader* reader = Reader(text);
    std::string nodes;
    while (reader->Read())
    {
        switch (reader->get_NodeType())
        {
            case XmlNodeType::Element:
                nodes += "<" + reader->get_Name()->ToUtf8() + "@" + std::to_string(reader->get_LineNumber()) + ":" +
                         std::to_string(reader->get_LinePosition()) + "d" + std::to_string(reader->get_Depth()) +
                         (reader->get_IsEmptyElement() ? "/" : "") + ">";
                break;
            case XmlNodeType::EndElement: nodes += "</" + reader->get_Name()->ToUtf8() + ">"; break;
            case XmlNodeType::Text: nodes += "[" + reader->get_Value()->ToUtf8() + "]"; break;
            case XmlNodeType::CDATA: nodes += "{" + reader->get_Value()->ToUtf8() + "}"; break;
            case XmlNodeType::Whitespace: nodes += "_"; break;
            case XmlNodeType::Comment: nodes += "#"; break;
            case XmlNodeType::XmlDeclaration: nodes += "?"; break;
            default: nodes += "!"; break;
        }
    }
    return nodes;
}

std::string Failure(const char* text)
{
    try
    {
        Nodes(text);
    }
    catch (const ManagedException& raised)
    {
        return orrery_api_class_name(raised.Get()->GetClass()) + std::string(": ") + raised.Get()->get_Message()->ToUtf8();
    }
    return "none";
}

TEST_F(XmlTest, TheReaderWalksEveryNodeWithItsLineAndPosition)
{
    EXPECT_EQ(Nodes("<?xml version=\"1.0\"?>\n<a x='1'>\n  <b/>t &amp; &#x41;&#66;<!-- c --><![CDATA[<raw>]]></a>\n"),
              "?_<a@2:2d0>_<b@3:4d1/>[t & AB]#{<raw>}</a>_");
    XmlReader* reader = Reader("<a x=\"1 &lt; 2\" y='q\"'><b>in</b><c/></a>");
    ASSERT_TRUE(reader->IsStartElement(String::New("a")));
    EXPECT_EQ(reader->GetAttribute(String::New("x"))->ToUtf8(), "1 < 2");
    EXPECT_EQ(reader->GetAttribute(String::New("y"))->ToUtf8(), "q\"");
    EXPECT_EQ(reader->GetAttribute(String::New("z")), nullptr);
    reader->ReadStartElement();
    EXPECT_EQ(reader->ReadElementContentAsString()->ToUtf8(), "in");
    EXPECT_TRUE(reader->IsStartElement(String::New("c")));
    reader->Skip();
    reader->ReadEndElement();
    EXPECT_EQ(reader->MoveToContent(), XmlNodeType::None);
    EXPECT_TRUE(reader->get_EOF());
}

TEST_F(XmlTest, ADocumentThatIsNotWellFormedRaisesWithItsLine)
{
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"<a>\n<b></a>", "does not match the open element. Line 2, position 8."},
        {"<a>text", "ends before the element a is closed"},
        {"<a x=1/>", "must be quoted"},
        {"<a x='1' x='2'/>", "given twice"},
        {"<a>&nbsp;</a>", "unknown entity"},
        {"<a>&#;</a>", "numeric character reference"},
        {"<a x='<'/>", "not allowed in an attribute value"},
        {"text<a/>", "outside the root element"},
        {"<a><!-- open", "ends inside a comment"},
        {"<!DOCTYPE a><a/>", "not read"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const std::string failure = Failure(c.text);
        EXPECT_EQ(failure.rfind("XmlException: ", 0), 0u) << failure;
        EXPECT_NE(failure.find(c.message), std::string::npos) << failure;
    }
}

TEST_F(XmlTest, TheWriterIndentsElementsKeepsTextInlineAndEscapes)
{
    auto* text = New<StringWriter>();
    text->Construct();
    XmlWriter* writer = XmlWriter::Create(text);
    writer->WriteStartElement(String::New("a"));
    writer->WriteAttributeString(String::New("q"), String::New("\"<&>"));
    writer->WriteElementString(String::New("b"), String::New("x < y"));
    writer->WriteStartElement(String::New("c"));
    writer->WriteEndElement();
    writer->WriteEndElement();
    EXPECT_EQ(text->ToString()->ToUtf8(), "<a q=\"&quot;&lt;&amp;&gt;\">\n  <b>x &lt; y</b>\n  <c />\n</a>\n");
    const std::string raised = [&] {
        try
        {
            writer->WriteEndElement();
        }
        catch (const ManagedException& e)
        {
            return std::string(orrery_api_class_name(e.Get()->GetClass()));
        }
        return std::string("none");
    }();
    EXPECT_EQ(raised, "InvalidOperationException") << "no element is open";
    EXPECT_EQ(Nodes(text->ToString()->ToUtf8().c_str()), "<a@1:2d0>_<b@2:4d1>[x < y]</b>_<c@3:4d1/>_</a>_");
}
}
}

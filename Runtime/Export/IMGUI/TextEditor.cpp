/*
 * Edits the text of one GUIContent through a cursor index and a selection index, both counted in
 * UTF-16 units. The range between them, in either order, is the selection, and equal indexes mean
 * nothing is selected. An edit copies the text out, changes the copy, stores it as a new string
 * and then moves the indexes. That order matters because the index setters clamp to the length of
 * the text stored at that moment.
 */
#include "Runtime/Export/IMGUI/TextEditor.h"

#include <algorithm>
#include <string>

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Runtime/Export/IMGUI/GUI.h"
#include "Runtime/Export/IMGUI/GUIStyle.h"

namespace FenraEngine
{
namespace
{
std::u16string Chars(orrery::String* text)
{
    return text == nullptr ? std::u16string() : std::u16string(text->GetChars(), size_t(text->GetLength()));
}

orrery::String* Text(const std::u16string& chars)
{
    return orrery::String::NewUtf16(chars.data(), int32_t(chars.size()));
}

// Replaces every occurrence of what by one space.
void ReplaceWithSpace(std::u16string& text, const std::u16string& what)
{
    // The search resumes just past the space it wrote, so replaced text is not scanned again.
    for (size_t at = text.find(what); at != std::u16string::npos; at = text.find(what, at + 1))
        text.replace(at, what.size(), u" ");
}
}

void TextEditor::Construct()
{
    style = GUIStyle::get_none();
    m_Content = orrery::New<GUIContent>();
    m_Content->Construct(orrery::String::New(""));
    m_iAltCursorPos = -1;
}

int32_t TextEditor::TextLength()
{
    orrery::String* text = m_Content->get_text();
    return text == nullptr ? 0 : text->GetLength();
}

orrery::String* TextEditor::get_text()
{
    return m_Content->get_text();
}

void TextEditor::set_text(orrery::String* value)
{
    // Null is stored as an empty string; a shorter text then pulls both indexes back to its end.
    m_Content->set_text(value != nullptr ? value : orrery::String::New(""));
    ClampIndexes();
}

void TextEditor::ClampIndexes()
{
    set_cursorIndex(m_CursorIndex);
    set_selectIndex(m_SelectIndex);
}

void TextEditor::set_cursorIndex(int32_t value)
{
    const int32_t previous = m_CursorIndex;
    m_CursorIndex = std::clamp(value, 0, TextLength());
    // Compared after clamping: asking for 9 when the cursor already stands at the end, 5, raises
    // no reveal.
    if (m_CursorIndex != previous)
        m_RevealCursor = true;
}

void TextEditor::set_selectIndex(int32_t value)
{
    m_SelectIndex = std::clamp(value, 0, TextLength());
}

void TextEditor::ClearCursorPos()
{
    hasHorizontalCursorPos = false;
    m_iAltCursorPos = -1;
}

void TextEditor::OnFocus()
{
    if (multiline)
    {
        set_selectIndex(0);
        set_cursorIndex(0);
    }
    else
    {
        SelectAll();
    }
    m_HasFocus = true;
}

void TextEditor::SelectAll()
{
    set_cursorIndex(0);
    set_selectIndex(TextLength());
    ClearCursorPos();
}

bool TextEditor::DeleteSelection()
{
    if (m_CursorIndex == m_SelectIndex)
        return false;
    const int32_t start = std::min(m_CursorIndex, m_SelectIndex);
    const int32_t end = std::max(m_CursorIndex, m_SelectIndex);
    std::u16string text = Chars(m_Content->get_text());
    text.erase(size_t(start), size_t(end - start));
    m_Content->set_text(Text(text));
    // Only the index at the far end moves. With "abcdef", cursor 4 and selection 1, the text
    // becomes "aef" and the cursor goes to 1.
    if (m_CursorIndex < m_SelectIndex)
        set_selectIndex(m_CursorIndex);
    else
        set_cursorIndex(m_SelectIndex);
    ClearCursorPos();
    return true;
}

void TextEditor::ReplaceSelection(orrery::String* replace)
{
    orrery::NullCheck(replace);
    DeleteSelection();
    std::u16string text = Chars(m_Content->get_text());
    // The indexes now coincide, so the cursor is the insertion point. Putting "XY" over "bcd" in
    // "abcdef" gives "aXYef" with both indexes at 3.
    text.insert(size_t(m_CursorIndex), replace->GetChars(), size_t(replace->GetLength()));
    m_Content->set_text(Text(text));
    const int32_t after = m_CursorIndex + replace->GetLength();
    set_cursorIndex(after);
    set_selectIndex(after);
    ClearCursorPos();
}

void TextEditor::Copy()
{
    // Returning here leaves the copy buffer as it was.
    if (m_CursorIndex == m_SelectIndex || isPasswordField)
        return;
    const int32_t start = std::min(m_CursorIndex, m_SelectIndex);
    const std::u16string text = Chars(m_Content->get_text());
    GUIUtility::set_systemCopyBuffer(Text(text.substr(size_t(start), size_t(std::abs(m_CursorIndex - m_SelectIndex)))));
}

bool TextEditor::Paste()
{
    orrery::String* pasted = GUIUtility::get_systemCopyBuffer();
    // An empty buffer returns before the selection is deleted.
    if (pasted == nullptr || pasted->GetLength() == 0)
        return false;
    if (!multiline)
        pasted = ReplaceNewlinesWithSpaces(pasted);
    ReplaceSelection(pasted);
    return true;
}

orrery::String* TextEditor::ReplaceNewlinesWithSpaces(orrery::String* value)
{
    std::u16string text = Chars(orrery::NullCheck(value));
    // The pair goes first; otherwise one "\r\n" would turn into two spaces.
    ReplaceWithSpace(text, u"\r\n");
    ReplaceWithSpace(text, u"\n");
    ReplaceWithSpace(text, u"\r");
    return Text(text);
}
}

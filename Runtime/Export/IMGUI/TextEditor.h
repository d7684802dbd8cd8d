#pragma once

// FenraEngine.TextEditor: the editing state of one immediate-mode text
// field (its text, cursor and selection indexes, focus) with the selection
// and clipboard operations. Indexes count UTF-16 units of the text.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Runtime/Export/Core/Vector.h"

namespace FenraEngine
{
class GUIContent;
class GUIStyle;

class TextEditor : public orrery::Object
{
public:
    orrery::Object* keyboardOnScreen;
    int32_t controlID;
    GUIStyle* style;
    bool multiline;
    bool hasHorizontalCursorPos;
    bool isPasswordField;
    bool m_HasFocus;
    Vector2 scrollOffset;
    GUIContent* m_Content;
    int32_t m_CursorIndex;
    int32_t m_SelectIndex;
    bool m_RevealCursor;
    Vector2 graphicalCursorPos;
    int32_t m_iAltCursorPos;

    void Construct();

    orrery::String* get_text();
    // Null gives the empty text; both indexes are kept inside the new text.
    void set_text(orrery::String* value);
    int32_t get_cursorIndex() { return m_CursorIndex; }
    void set_cursorIndex(int32_t value);
    int32_t get_selectIndex() { return m_SelectIndex; }
    void set_selectIndex(int32_t value);

    void ClearCursorPos();
    void OnFocus();
    void SelectAll();
    bool DeleteSelection();
    void ReplaceSelection(orrery::String* replace);
    void Copy();
    bool Paste();
    static orrery::String* ReplaceNewlinesWithSpaces(orrery::String* value);

private:
    int32_t TextLength();
    void ClampIndexes();
};
}

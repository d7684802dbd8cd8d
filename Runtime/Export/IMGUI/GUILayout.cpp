/*
 * Works out the size and place of every cell in a GUI layout, one axis at a time. A stack first
 * computes its bounds by asking its children for theirs, then receives a position and size and
 * shares them out among those children, so both passes walk down through nested stacks. The order
 * is width computed, width placed, height computed, height placed, because wrapped text measures
 * its height from the width already placed. Both axes run through the same two routines, steered
 * by a table of members and calls. Later GUI calls take the finished cells back in order through a
 * cursor, so they must match the calls that built the layout.
 */
#include "Runtime/Export/IMGUI/GUILayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Export/IMGUI/Event.h"

namespace FenraEngine
{
namespace
{
float Clamp(float value, float low, float high)
{
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}

// Nearest whole number, halves to the even neighbour.
float RoundHalfEven(float value)
{
    // Relies on the default floating-point rounding mode, in which 2.5 becomes 2 and 3.5 becomes
    // 4.
    return std::nearbyint(value);
}

// A space is recognised by identity: its style is the one shared spaceStyle object, not an equal
// copy. The null test keeps a cell without a style from counting as a space while spaceStyle
// itself is still null.
bool IsSpace(GUILayoutCell* cell)
{
    return cell->m_Style == GUILayoutUtility::GetStatics().spaceStyle && cell->m_Style != nullptr;
}
}

GUILayoutHint* GUILayoutHint::Make(GUILayoutHintKind kind, float value)
{
    GUILayoutHint* hint = orrery::New<GUILayoutHint>();
    hint->kind = kind;
    hint->value = value;
    return hint;
}

// GUILayoutCell --------------------------------------------------------------------------

GUILayoutCell::Statics& GUILayoutCell::GetStatics()
{
    return *static_cast<Statics*>(orrery_api_class_static_data(orrery::ClassOf<GUILayoutCell>()));
}

// A null style becomes the none style here. A maximum of 0 means that none has been given yet; the
// stack's passes and the text cell's width pass fill it in from their content.
void GUILayoutCell::Construct(float minW, float maxW, float minH, float maxH, GUIStyle* style)
{
    rect = Rect(0.0f, 0.0f, 0.0f, 0.0f);
    minWidth = minW;
    maxWidth = maxW;
    minHeight = minH;
    maxHeight = maxH;
    m_Style = style != nullptr ? style : GUIStyle::get_none();
    AdoptStyle(m_Style);
}

void GUILayoutCell::Construct(float minW, float maxW, float minH, float maxH, GUIStyle* style, GUILayoutHints* hints)
{
    rect = Rect(0.0f, 0.0f, 0.0f, 0.0f);
    minWidth = minW;
    maxWidth = maxW;
    minHeight = minH;
    maxHeight = maxH;
    m_Style = style;
    AdoptStyle(style);
    // Hints come after the style, because the style sets the stretch values outright and would
    // otherwise wipe out what a hint chose.
    ApplyHints(hints);
}

void GUILayoutCell::set_style(GUIStyle* value)
{
    m_Style = value;
    AdoptStyle(value);
}

RectOffset* GUILayoutCell::get_margin()
{
    return orrery::NullCheck(m_Style)->get_margin();
}

void GUILayoutCell::PlaceHorizontally(float x, float width)
{
    rect.m_XMin = x;
    rect.m_Width = width;
}

void GUILayoutCell::PlaceVertically(float y, float height)
{
    rect.m_YMin = y;
    rect.m_Height = height;
}

void GUILayoutCell::AdoptStyle(GUIStyle* style)
{
    m_Style = style;
    GUIStyle* s = orrery::NullCheck(style);
    // A fixed size in the style beats its stretch flag: fixedWidth 80 with stretchWidth on still
    // gives 0. The result is a weight rather than a flag, since a hint can raise it above 1.
    stretchWidth = s->get_fixedWidth() == 0.0f && s->get_stretchWidth() ? 1 : 0;
    stretchHeight = s->get_fixedHeight() == 0.0f && s->get_stretchHeight() ? 1 : 0;
}

// Hints apply in array order, so a later one wins over an earlier one on the same axis. From
// bounds of 0 to 0, maxWidth 60 then minWidth 100 ends at 100 to 100, while the reverse order ends
// at 60 to 60. A null array changes nothing.
void GUILayoutCell::ApplyHints(GUILayoutHints* hints)
{
    if (hints == nullptr)
        return;
    for (int32_t i = 0; i < hints->GetLength(); ++i)
    {
        const GUILayoutHint* hint = orrery::NullCheck(hints->Data()[i]);
        const float value = hint->value;
        switch (hint->kind)
        {
        case GUILayoutHintKind::fixedWidth:
            minWidth = maxWidth = value;
            stretchWidth = 0;
            break;
        case GUILayoutHintKind::fixedHeight:
            minHeight = maxHeight = value;
            stretchHeight = 0;
            break;
        case GUILayoutHintKind::minWidth:
            minWidth = value;
            // The maximum is lifted along with the minimum, so from a maximum of 0 a minWidth of
            // 50 gives bounds of 50 to 50 and the width no longer counts as open.
            maxWidth = std::max(maxWidth, value);
            break;
        case GUILayoutHintKind::maxWidth:
            maxWidth = value;
            minWidth = std::min(minWidth, value);
            stretchWidth = 0;
            break;
        case GUILayoutHintKind::minHeight:
            minHeight = value;
            maxHeight = std::max(maxHeight, value);
            break;
        case GUILayoutHintKind::maxHeight:
            maxHeight = value;
            minHeight = std::min(minHeight, value);
            stretchHeight = 0;
            break;
        case GUILayoutHintKind::stretchWidth:
            // The number is the cell's weight when spare room is shared out: a cell with 2 gets
            // twice the share of a cell with 1. Fractions are cut off.
            stretchWidth = static_cast<int32_t>(value);
            break;
        case GUILayoutHintKind::stretchHeight:
            stretchHeight = static_cast<int32_t>(value);
            break;
        default:
            break;
        }
    }
    // Catches bounds that came in crossed from Construct. A maximum of 0 is left alone because it
    // still means "not given".
    if (maxWidth != 0.0f && maxWidth < minWidth)
        maxWidth = minWidth;
    if (maxHeight != 0.0f && maxHeight < minHeight)
        maxHeight = minHeight;
}

std::string GUILayoutCell::DescribeLine()
{
    orrery::String* styleName = m_Style != nullptr ? m_Style->get_name() : nullptr;
    const std::string name = styleName != nullptr ? styleName->ToUtf8() : std::string("(no style)");
    // The qualified call bypasses this class's own ToString, which calls DescribeLine and would
    // recurse without end.
    const std::string typeName = orrery::Object::ToString()->ToUtf8();
    char line[256];
    // A plus sign after a range marks an axis that stretches. Text beyond the buffer is cut off,
    // so a very long style name can push out the numbers.
    std::snprintf(line, sizeof(line), "%s %s: x %g-%g, y %g-%g w %g-%g%s h %g-%g%s", name.c_str(),
                  typeName.c_str(), rect.m_XMin, rect.m_XMin + rect.m_Width, rect.m_YMin, rect.m_YMin + rect.m_Height, minWidth, maxWidth,
                  stretchWidth != 0 ? "+" : "", minHeight, maxHeight, stretchHeight != 0 ? "+" : "");
    return line;
}

orrery::String* GUILayoutCell::ToString()
{
    return orrery::String::New((std::string(GetStatics().indent, ' ') + DescribeLine()).c_str());
}

// GUILayoutStack -------------------------------------------------------------------------

// One axis of the passes of a stack: the members it reads and writes. The
// calls are plain functions, not pointers to member functions: g++ 12's
// dynamic-type check (-fsanitize=vptr) miscompiles a call through a pointer
// to member function that follows another one in the same function, and
// passes it a wrong object.
struct GUILayoutStack::Axis
{
    // Compared with the stack's isVertical to tell whether a pass runs along the stack or across
    // it.
    bool isWidth;
    float GUILayoutCell::*min;
    float GUILayoutCell::*max;
    int32_t GUILayoutCell::*stretch;
    // Members of the cell's rect: where the cell starts on this axis and how much it covers.
    float Rect::*position;
    float Rect::*size;
    // Totals of the children without the stack's own padding, written by ComputeAxis and read by
    // PlaceAxis to scale the children between their bounds.
    float GUILayoutStack::*childMin;
    float GUILayoutStack::*childMax;
    int32_t GUILayoutStack::*stretchableCount;
    // When set, a style-less stack counts its children's outer margins in its own size instead of
    // lending them out.
    bool GUILayoutStack::*userSpecified;
    // The lead edge is left or top, the trail edge right or bottom.
    int32_t (*lead)(RectOffset*);
    int32_t (*trail)(RectOffset*);
    void (*setLead)(RectOffset*, int32_t);
    void (*setTrail)(RectOffset*, int32_t);
    int32_t (*sum)(RectOffset*);
    float (*fixed)(GUIStyle*);
    bool (*styleStretch)(GUIStyle*);
    void (*compute)(GUILayoutCell*);
    void (*place)(GUILayoutCell*, float, float);
};

namespace
{
// Declared ahead because the passes below use the tables, while their definitions follow at the
// end of the stack's code.
const GUILayoutStack::Axis& WidthAxis();
const GUILayoutStack::Axis& HeightAxis();
}

void GUILayoutStack::Construct()
{
    cells = orrery::List<GUILayoutCell*>::New();
    isVertical = true;
    resetCoords = false;
    spacing = 0.0f;
    sameSize = true;
    isWindow = false;
    windowId = -1;
    cursor = 0;
    stretchableCountX = 100;
    stretchableCountY = 100;
    userSpecifiedWidth = false;
    userSpecifiedHeight = false;
    childMinWidth = childMaxWidth = 100.0f;
    childMinHeight = childMaxHeight = 100.0f;
    ownMargin = orrery::New<RectOffset>();
    ownMargin->Construct();
    // Comes after ownMargin is created, since this class's AdoptStyle writes into it. This call
    // also resets the rect and sets all bounds to 0, which leaves both maximums open for
    // ComputeAxis.
    GUILayoutCell::Construct(0.0f, 0.0f, 0.0f, 0.0f, GUIStyle::get_none());
}

void GUILayoutStack::AdoptStyle(GUIStyle* style)
{
    GUILayoutCell::AdoptStyle(style);
    RectOffset* margin = style->get_margin();
    // The four numbers are copied rather than the object shared: ComputeAxis later overwrites
    // ownMargin for a style-less stack, and through a shared object that would change the margins
    // of everything using the style.
    ownMargin->set_left(margin->get_left());
    ownMargin->set_right(margin->get_right());
    ownMargin->set_top(margin->get_top());
    ownMargin->set_bottom(margin->get_bottom());
}

void GUILayoutStack::ApplyHints(GUILayoutHints* hints)
{
    if (hints == nullptr)
        return;
    GUILayoutCell::ApplyHints(hints);
    for (int32_t i = 0; i < hints->GetLength(); ++i)
    {
        // No null check is needed here, because the base call above has already checked each
        // entry.
        const GUILayoutHint* hint = hints->Data()[i];
        switch (hint->kind)
        {
        // A width hint marks the height pass, a height hint the width pass.
        case GUILayoutHintKind::fixedWidth:
        case GUILayoutHintKind::minWidth:
        case GUILayoutHintKind::maxWidth:
            userSpecifiedHeight = true;
            break;
        case GUILayoutHintKind::fixedHeight:
        case GUILayoutHintKind::minHeight:
        case GUILayoutHintKind::maxHeight:
            userSpecifiedWidth = true;
            break;
        case GUILayoutHintKind::spacing:
            // Spacing is cut to a whole number, so 4.7 becomes 4.
            spacing = static_cast<float>(static_cast<int32_t>(hint->value));
            break;
        default:
            break;
        }
    }
}

void GUILayoutStack::ComputeWidth()
{
    ComputeAxis(WidthAxis());
}

void GUILayoutStack::ComputeHeight()
{
    ComputeAxis(HeightAxis());
}

void GUILayoutStack::PlaceHorizontally(float x, float width)
{
    PlaceAxis(WidthAxis(), x, width);
}

void GUILayoutStack::PlaceVertically(float y, float height)
{
    PlaceAxis(HeightAxis(), y, height);
}

// Finds the stack's bounds and stretch weight on one axis from its children. Across the stack the
// largest child decides; along it the children add up.
void GUILayoutStack::ComputeAxis(const Axis& axis)
{
    RectOffset* padding = m_Style->get_padding();
    const int32_t count = cells->get_Count();
    if (count == 0)
    {
        // An empty stack is just its padding. The child totals keep their old values, which does
        // no harm because PlaceAxis also returns before reading them.
        this->*axis.min = this->*axis.max = static_cast<float>(axis.sum(padding));
        return;
    }
    float childMin = 0.0f;
    float childMax = 0.0f;
    int32_t stretchable = 0;
    int32_t leadM = 0;
    int32_t trailM = 0;
    // A vertical stack is "along" in the height pass and "across" in the width pass; a horizontal
    // one is the other way round.
    const bool along = isVertical != axis.isWidth;
    if (!along)
    {
        bool first = true;
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutCell* cell = cells->get_Item(i);
            // Must run before the bounds are read: it is what fills them in, and for a nested
            // stack it runs that stack's whole pass first.
            axis.compute(cell);
            RectOffset* margin = cell->get_margin();
            if (!IsSpace(cell))
            {
                // The smallest margin on each side is the part that all non-space cells have in
                // common. The first such cell seeds it, so a space at the front can't force it to
                // 0.
                leadM = first ? axis.lead(margin) : std::min(leadM, axis.lead(margin));
                trailM = first ? axis.trail(margin) : std::min(trailM, axis.trail(margin));
                first = false;
                // Across the width the cells' margins count; across the height they do not.
                const float outer = axis.isWidth ? static_cast<float>(axis.sum(margin)) : 0.0f;
                childMin = std::max(cell->*axis.min + outer, childMin);
                childMax = std::max(cell->*axis.max + outer, childMax);
            }
            stretchable += cell->*axis.stretch;
        }
        if (axis.isWidth)
        {
            // Takes the common margins back out, as they are added again below or lent to the
            // parent. Cells of 50 with margins 4 and 4 and of 60 with margins 10 and 10 need 58
            // and 80; 80 less 8 leaves 72, and a styled stack without padding adds 8 again to
            // reach 80.
            childMin -= static_cast<float>(leadM + trailM);
            childMax -= static_cast<float>(leadM + trailM);
        }
    }
    else
    {
        int32_t lastM = 0;
        bool first = true;
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutCell* cell = cells->get_Item(i);
            axis.compute(cell);
            RectOffset* margin = cell->get_margin();
            if (IsSpace(cell))
            {
                // A space adds only its own size: no margin and no spacing. It also leaves lastM
                // alone, so the cells on either side of it still merge their margins.
                childMin += cell->*axis.min;
                childMax += cell->*axis.max;
            }
            else
            {
                // Neighbouring margins overlap instead of adding up: a trailing 6 followed by a
                // leading 10 makes a gap of 10, not 16. The first cell gets no gap, since its
                // leading margin is handled as the stack's outer margin.
                const float gap = first ? 0.0f : static_cast<float>(std::max(lastM, axis.lead(margin)));
                childMin += cell->*axis.min + spacing + gap;
                childMax += cell->*axis.max + spacing + gap;
                lastM = axis.trail(margin);
                first = false;
            }
            stretchable += cell->*axis.stretch;
        }
        // Each non-space cell added one spacing, but the last has no neighbour after it. Three
        // cells of 20 with spacing 5 and no margins give 75, less 5 is 70.
        childMin -= spacing;
        childMax -= spacing;
        leadM = axis.lead(cells->get_Item(0)->get_margin());
        trailM = lastM;
    }
    this->*axis.childMin = childMin;
    this->*axis.childMax = childMax;
    this->*axis.stretchableCount = stretchable;

    int32_t padLead = 0;
    int32_t padTrail = 0;
    // A style-less stack lends its children's outer margins to its parent.
    if (m_Style == GUIStyle::get_none() && !(this->*axis.userSpecified))
    {
        axis.setLead(ownMargin, leadM);
        axis.setTrail(ownMargin, trailM);
    }
    else
    {
        // Padding and outer margin overlap too, so the larger one counts: padding 8 against margin
        // 4 gives 8.
        padLead = std::max(axis.lead(padding), leadM);
        padTrail = std::max(axis.trail(padding), trailM);
    }
    const float pads = static_cast<float>(padLead + padTrail);
    float& min = this->*axis.min;
    float& max = this->*axis.max;
    int32_t& stretch = this->*axis.stretch;
    min = std::max(min, childMin + pads);
    // An open maximum takes the children's natural size and inherits their stretch weights. The
    // test depends on max still being 0, which holds for a freshly constructed stack without size
    // hints; once a pass has stored a size above 0, running it again takes the other branch and
    // clears the stretch.
    if (max == 0.0f)
    {
        stretch += stretchable + (axis.styleStretch(m_Style) ? 1 : 0);
        max = childMax + pads;
    }
    else
    {
        stretch = 0;
    }
    // The minimum wins over a smaller maximum: a maxWidth of 100 around children that need 120
    // ends at 120.
    max = std::max(max, min);
    const float fixed = axis.fixed(m_Style);
    // Applied last, so a fixed size in the style overrides both the children and the hints.
    if (fixed != 0.0f)
    {
        min = max = fixed;
        stretch = 0;
    }
}

// Stores the stack's own span, then hands each child a position and size. Needs the child totals,
// bounds and margins left by ComputeAxis for the same axis.
void GUILayoutStack::PlaceAxis(const Axis& axis, float position, float size)
{
    rect.*axis.position = position;
    rect.*axis.size = size;
    const int32_t count = cells->get_Count();
    if (count == 0)
        return;
    // The children then count from the stack's own origin, while its rect, already stored above,
    // keeps the position given by the caller.
    if (resetCoords)
        position = 0.0f;
    RectOffset* padding = m_Style->get_padding();
    const bool along = isVertical != axis.isWidth;
    const bool styleless = m_Style == GUIStyle::get_none();
    if (!along)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutCell* cell = cells->get_Item(i);
            RectOffset* margin = cell->get_margin();
            float cellPosition;
            float cellSize;
            if (styleless)
            {
                // The size and position given here exclude the lent margins, so they are added
                // back before the cell's own are taken off. At 100 with size 200, own margins 4
                // and 4 and cell margins 10 and 10, the cell lands at 106 with size 188.
                cellPosition = position - static_cast<float>(axis.lead(ownMargin)) +
                               static_cast<float>(axis.lead(margin));
                cellSize = size + static_cast<float>(axis.sum(ownMargin)) -
                           static_cast<float>(axis.sum(margin));
            }
            else
            {
                const int32_t lead = std::max(axis.lead(margin), axis.lead(padding));
                const int32_t trail = std::max(axis.trail(margin), axis.trail(padding));
                cellPosition = position + static_cast<float>(lead);
                cellSize = size - static_cast<float>(trail + lead);
            }
            // A cell that does not stretch stays within its bounds; a stretching one fills the
            // whole width or height.
            if (cell->*axis.stretch == 0)
                cellSize = Clamp(cellSize, cell->*axis.min, cell->*axis.max);
            axis.place(cell, cellPosition, cellSize);
        }
        return;
    }

    if (!styleless)
    {
        const int32_t padLead = std::max(axis.lead(padding), axis.lead(cells->get_Item(0)->get_margin()));
        const int32_t padTrail =
            std::max(axis.trail(padding), axis.trail(cells->get_Item(count - 1)->get_margin()));
        position += static_cast<float>(padLead);
        size -= static_cast<float>(padTrail + padLead);
    }
    const float childMin = this->*axis.childMin;
    const float childMax = this->*axis.childMax;
    const int32_t stretchable = this->*axis.stretchableCount;
    const float available = size - spacing * static_cast<float>(count - 1);
    // t slides all cells from minimum to maximum together. With totals of 100 and 200 and 150
    // available it is 0.5, so a cell of 20 to 60 gets 40. Equal totals would divide by zero and
    // take 0. With less room than the minimum, cells keep their minimum and run past the end.
    const float t = childMin == childMax ? 0.0f : Clamp((available - childMin) / (childMax - childMin), 0.0f, 1.0f);
    // Only room beyond all maximums is shared by weight. With 260 available, a maximum total of
    // 200 and 3 weights, each weight is worth 20, so a cell with stretch 2 grows by 40.
    const float extra =
        available > childMax && stretchable > 0 ? (available - childMax) / static_cast<float>(stretchable) : 0.0f;
    int32_t lastM = 0;
    bool first = true;
    for (int32_t i = 0; i < count; ++i)
    {
        GUILayoutCell* cell = cells->get_Item(i);
        const float cellSize = cell->*axis.min + (cell->*axis.max - cell->*axis.min) * t +
                               extra * static_cast<float>(cell->*axis.stretch);
        if (!IsSpace(cell))
        {
            RectOffset* margin = cell->get_margin();
            // The first cell's leading margin is skipped because the padding step above already
            // covered it, or a style-less stack lent it to its parent.
            position += static_cast<float>(std::max(lastM, first ? 0 : axis.lead(margin)));
            lastM = axis.trail(margin);
            first = false;
        }
        // Only the values handed out are rounded; the running position keeps its fraction so
        // errors don't pile up. Cells of 33.4 from 0 start at 0, 33 and 67, where adding rounded
        // sizes would put the third at 66.
        axis.place(cell, RoundHalfEven(position), RoundHalfEven(cellSize));
        position += cellSize + spacing;
    }
}

// Returns the cells in the order they were added and moves the cursor on. Asking for more cells
// than were laid out throws; the cursor then stays where it is.
GUILayoutCell* GUILayoutStack::NextCell()
{
    const int32_t count = cells->get_Count();
    if (cursor < count)
        return cells->get_Item(cursor++);
    char message[160];
    std::snprintf(message, sizeof(message),
                  "The GUI layout has no cell %d of %d for event type %d: the calls differ from the Layout event's.",
                  cursor, count, static_cast<int32_t>(Event::get_current()->get_rawType()));
    orrery::ThrowNew<orrery::ArgumentException>(message);
}

orrery::String* GUILayoutStack::ToString()
{
    Statics& statics = GetStatics();
    char open[64];
    std::snprintf(open, sizeof(open), " child min h %g {", childMinHeight);
    std::string text = std::string(statics.indent, ' ') + DescribeLine() + open;
    // Each child reads the shared indent in its own ToString, so nested stacks step in by 4 more.
    // It must be restored before the closing brace, which lines up with the stack's own line.
    statics.indent += 4;
    for (int32_t i = 0; i < cells->get_Count(); ++i)
        text += "\n" + cells->get_Item(i)->ToString()->ToUtf8();
    statics.indent -= 4;
    text += "\n" + std::string(statics.indent, ' ') + "}";
    return orrery::String::New(text.c_str());
}

namespace
{
const GUILayoutStack::Axis& WidthAxis()
{
    // The values are matched to Axis by position alone, so a new or moved field must change here
    // and in HeightAxis alike. The lambdas capture nothing, which lets them convert to plain
    // function pointers.
    static const GUILayoutStack::Axis s_Axis{true,
                                             &GUILayoutCell::minWidth,
                                             &GUILayoutCell::maxWidth,
                                             &GUILayoutCell::stretchWidth,
                                             &Rect::m_XMin,
                                             &Rect::m_Width,
                                             &GUILayoutStack::childMinWidth,
                                             &GUILayoutStack::childMaxWidth,
                                             &GUILayoutStack::stretchableCountX,
                                             &GUILayoutStack::userSpecifiedWidth,
                                             [](RectOffset* o) { return o->get_left(); },
                                             [](RectOffset* o) { return o->get_right(); },
                                             [](RectOffset* o, int32_t v) { o->set_left(v); },
                                             [](RectOffset* o, int32_t v) { o->set_right(v); },
                                             [](RectOffset* o) { return o->get_horizontal(); },
                                             [](GUIStyle* s) { return s->get_fixedWidth(); },
                                             [](GUIStyle* s) { return s->get_stretchWidth(); },
                                             [](GUILayoutCell* c) { c->ComputeWidth(); },
                                             [](GUILayoutCell* c, float at, float size) { c->PlaceHorizontally(at, size); }};
    return s_Axis;
}

const GUILayoutStack::Axis& HeightAxis()
{
    // Mirrors WidthAxis entry by entry, with top as the lead edge and bottom as the trail edge.
    static const GUILayoutStack::Axis s_Axis{false,
                                             &GUILayoutCell::minHeight,
                                             &GUILayoutCell::maxHeight,
                                             &GUILayoutCell::stretchHeight,
                                             &Rect::m_YMin,
                                             &Rect::m_Height,
                                             &GUILayoutStack::childMinHeight,
                                             &GUILayoutStack::childMaxHeight,
                                             &GUILayoutStack::stretchableCountY,
                                             &GUILayoutStack::userSpecifiedHeight,
                                             [](RectOffset* o) { return o->get_top(); },
                                             [](RectOffset* o) { return o->get_bottom(); },
                                             [](RectOffset* o, int32_t v) { o->set_top(v); },
                                             [](RectOffset* o, int32_t v) { o->set_bottom(v); },
                                             [](RectOffset* o) { return o->get_vertical(); },
                                             [](GUIStyle* s) { return s->get_fixedHeight(); },
                                             [](GUIStyle* s) { return s->get_stretchHeight(); },
                                             [](GUILayoutCell* c) { c->ComputeHeight(); },
                                             [](GUILayoutCell* c, float at, float size) { c->PlaceVertically(at, size); }};
    return s_Axis;
}
}

// GUIWrappedTextCell ---------------------------------------------------------------------

void GUIWrappedTextCell::Construct(GUIStyle* style, GUIContent* source, GUILayoutHints* hints)
{
    GUILayoutCell::Construct(0.0f, 0.0f, 0.0f, 0.0f, style);
    // The cell holds its own GUIContent because measuring happens later, in the compute passes,
    // when the caller may have put other text into the source object.
    content = orrery::New<GUIContent>();
    content->Construct(source->get_text(), source->get_image(), source->get_tooltip());
    ApplyHints(hints);
    // Remembers the heights set by hints, with 0 for none, because ComputeHeight overwrites
    // minHeight and maxHeight with measured values.
    forcedMinHeight = minHeight;
    forcedMaxHeight = maxHeight;
}

// Measures the text only for bounds still at 0, so a maxWidth hint of 120 stays and just the
// minimum is filled in. With both set, the measuring is skipped.
void GUIWrappedTextCell::ComputeWidth()
{
    if (minWidth != 0.0f && maxWidth != 0.0f)
        return;
    float measuredMin = 0.0f;
    float measuredMax = 0.0f;
    m_Style->CalcMinMaxWidth(content, &measuredMin, &measuredMax);
    if (minWidth == 0.0f)
        minWidth = measuredMin;
    if (maxWidth == 0.0f)
        maxWidth = measuredMax;
}

void GUIWrappedTextCell::ComputeHeight()
{
    if (forcedMinHeight != 0.0f && forcedMaxHeight != 0.0f)
        return;
    // Wrapping depends on the placed width, so PlaceHorizontally must already have run for this
    // cell.
    const float height = m_Style->CalcHeight(content, rect.m_Width);
    // Starts from the remembered hints, not the current bounds, so a second run at another width
    // measures afresh. A maxHeight hint of 50 with a measured height of 36 gives 36 to 50.
    minHeight = forcedMinHeight != 0.0f ? forcedMinHeight : height;
    maxHeight = forcedMaxHeight != 0.0f ? forcedMaxHeight : height;
}
}

#include "Game/Util/GameUtil.h"

#include <cmath>
#include <regex>
#include <string>

#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/Util/ManagedGenerics.h"
#include "Platform/Orrery/ClassLibrary/FileIO.h"
#include "Platform/Orrery/ClassLibrary/Formatting.h"
#include "Platform/Orrery/ClassLibrary/XmlSerializer.h"
#include "Kits/Tween/Easing.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/SystemType.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Camera/Drawing.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Graphics/ImmediateGui.h"
#include "Runtime/Export/Graphics/Texture.h"

namespace Game
{
namespace
{
using FenraEngine::Mathf;
using FenraEngine::Quaternion;

// Upper case by the invariant culture, for the Latin letters.
char16_t ToUpper(char16_t c)
{
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return static_cast<char16_t>(c - 0x20);
    if (c == 0xFF)
        return 0x178;
    return c;
}

using FenraEngine::ImmediateGui;
using FenraEngine::Rect;
using FenraEngine::Texture2D;
using FenraEngine::Vector2;

// The 1 x 1 texture of the colour: made on first use, its pixel written and
// uploaded when it is new or the colour changed.
Texture2D* SolidTexture(Texture2D*& texture, FenraEngine::Color& lastColour, FenraEngine::Color colour)
{
    const bool made = !Live(texture);
    if (made)
    {
        texture = orrery::New<Texture2D>();
        texture->Construct(1, 1);
        texture->set_wrapMode(FenraEngine::TextureWrapMode::Repeat);
        texture->Apply();
    }
    if (made || colour != lastColour)
    {
        lastColour = colour;
        texture->SetPixel(0, 0, colour);
        texture->Apply();
    }
    return texture;
}

// Degrees from the x axis (y downwards) of the line from a to b; NaN when they meet.
float LineAngle(Vector2 a, Vector2 b)
{
    const Vector2 d = b - a;
    float angle = Mathf::Atan(d.y / d.x) * Mathf::Rad2Deg;
    if (d.x < 0.0f)
        angle += 180.0f;
    return angle;
}

int32_t LineWidth(int32_t width)
{
    return width < 2 ? 1 : width;
}

void AppendTwoDigits(orrery::StringBuilder* builder, int32_t value)
{
    if (value < 10)
        builder->AppendAscii(texts::kClockLeadingZero);
    builder->Append(value);
}
}

GameUtil::Statics& GameUtil::GetStatics()
{
    return StaticsOf<Statics>(orrery::ClassOf<GameUtil>());
}

float GameUtil::EaseByKind(int32_t kind, float start, float end, float t)
{
    using FenraTween::Easing;
    switch (kind)
    {
        case 1: return start + (end - start) * t;
        case 2: return Easing::OutQuad(start, end - start, t);
        case 3: return Easing::InQuad(start, end - start, t);
        case 4: return Easing::InOutQuad(start, end - start, t);
        case 5: return Easing::InCubic(start, end, t);
        case 6: return Easing::OutCubic(start, end, t);
        case 7: return Easing::InOutCubic(start, end, t);
        case 8: return Easing::InQuart(start, end, t);
        case 9: return Easing::OutQuart(start, end, t);
        case 10: return Easing::InOutQuart(start, end, t);
        case 11: return Easing::InQuint(start, end, t);
        case 12: return Easing::OutQuint(start, end, t);
        case 13: return Easing::InOutQuint(start, end, t);
        case 14: return Easing::InSine(start, end, t);
        case 15: return Easing::OutSine(start, end, t);
        case 16: return Easing::InOutSine(start, end, t);
        case 17: return Easing::InExpo(start, end, t);
        case 18: return Easing::OutExpo(start, end, t);
        case 19: return Easing::InOutExpo(start, end, t);
        case 20: return Easing::InCirc(start, end, t);
        case 21: return Easing::OutCirc(start, end, t);
        case 22: return Easing::InOutCirc(start, end, t);
        case 23: return Easing::InBounce(start, end, t);
        case 24: return Easing::OutBounce(start, end, t);
        case 25: return Easing::InOutBounce(start, end, t);
        case 26: return Easing::InBack(start, end, t);
        case 27: return Easing::OutBack(start, end, t);
        case 28: return Easing::InOutElastic(start, end, t);
        case 29: return Easing::InElastic(start, end, t);
        case 30: return Easing::OutElastic(start, end, t);
        case 31: return Easing::InOutElastic(start, end, t);
        case 32: return Easing::Spring(start, end, t);
        default: return 0.0f;
    }
}

float GameUtil::DirectionToAngle(Vector3 direction)
{
    if (direction.x == 0.0f && direction.y == 0.0f && direction.z == 0.0f)
        return 0.0f;
    const Vector3 euler = Quaternion::LookRotation(direction).get_eulerAngles();
    float angle = euler.z < 90.0f ? euler.x : 180.0f - euler.x;
    if (angle < 0.0f)
        angle += 360.0f;
    return angle;
}

void GameUtil::RotateTowards(FenraEngine::Transform* transform, bool smooth, Vector3 direction, float speed,
                             float angleOffset)
{
    const bool zero = direction.x == 0.0f && direction.y == 0.0f && direction.z == 0.0f;
    const bool up = direction.x == 0.0f && direction.y == 1.0f && direction.z == 0.0f;
    if (zero || up)
        return;
    const Quaternion q = Quaternion::LookRotation(direction, Vector3(0.0f, 0.0f, 1.0f)) *
                         Quaternion::AngleAxis(angleOffset - 90.0f, Vector3(0.0f, 0.0f, 1.0f));
    const Quaternion target(0.0f, 0.0f, q.z, q.w);
    orrery::NullCheck(transform);
    if (smooth)
        transform->set_rotation(
            Quaternion::Slerp(transform->get_rotation(), target, FenraEngine::Time::get_deltaTime() * speed));
    else
        transform->set_rotation(target);
}

void GameUtil::DrawDebugCross(Vector3 p, float s, Color colour)
{
    const Vector3 up = Vector3(0.0f, 1.0f, 0.0f) * s;
    const Vector3 right = Vector3(1.0f, 0.0f, 0.0f) * s;
    FenraEngine::Debug::DrawLine(p - up - right, p + up + right, colour);
    FenraEngine::Debug::DrawLine(p - up + right, p + up - right, colour);
}

void GameUtil::AppendTimeOfDay(orrery::StringBuilder** builder, float value, float period)
{
    if (*builder == nullptr)
        *builder = orrery::StringBuilder::New();
    (*builder)->Clear();
    const float hours = value / period * 24.0f;
    const int32_t h24 = static_cast<int32_t>(Mathf::Floor(hours));
    const int32_t minutes = static_cast<int32_t>(Mathf::Floor((hours - static_cast<float>(h24)) * 60.0f));
    AppendTwoDigits(*builder, h24 >= 13 ? h24 - 12 : h24);
    (*builder)->AppendAscii(texts::kClockSeparator);
    AppendTwoDigits(*builder, minutes);
    (*builder)->AppendAscii(h24 >= 12 ? texts::kClockAfternoon : texts::kClockMorning);
}

orrery::String* GameUtil::FormatTimeOfDay(float value)
{
    orrery::StringBuilder* builder = orrery::StringBuilder::New();
    AppendTimeOfDay(&builder, value, 360.0f);
    return builder->ToString();
}

orrery::String* GameUtil::FormatNumber(float value)
{
    auto* arguments = orrery::ArrayOf<orrery::Object*>::New(1);
    (*arguments)[0] = orrery::Box(value);
    return orrery::FormatComposite("{0}", arguments);
}

orrery::String* GameUtil::ToDisplayLabel(orrery::String* text)
{
    std::string label = orrery::NullCheck(text)->ToUtf8();
    label = std::regex_replace(label, std::regex(texts::kPoolCopySeparator), "");
    label = std::regex_replace(label, std::regex(texts::kLabelWordBreak), texts::kLabelWordBreakReplacement);
    orrery::String* cleaned = Text(label);
    if (cleaned->GetLength() > 0)
        cleaned->GetChars()[0] = ToUpper(cleaned->GetChars()[0]);
    return cleaned;
}

void GameUtil::WriteXml(orrery::Object* object)
{
    auto* serializer = orrery::New<orrery::XmlSerializer>();
    serializer->Construct(FenraEngine::SystemTypeOf(orrery::NullCheck(object)->GetClass()));
    auto* text = orrery::New<orrery::StringWriter>();
    text->Construct();
    serializer->Serialize(text, object);
    const std::string folder = FenraEngine::Application::get_dataPath()->ToUtf8() + "/" + texts::kXmlFolder;
    if (!orrery::Directory::Exists(Text(folder)))
        orrery::Directory::CreateDirectory(Text(folder));
    auto* writer = orrery::New<orrery::StreamWriter>();
    writer->Construct(Text(folder + "/" + texts::kXmlFileName), false, orrery::New<orrery::UTF8Encoding>(), 4096);
    writer->Write(text->ToString());
    writer->Close();
}

void GameUtil::DrawSolidRect(Rect rectangle, Color colour)
{
    Statics& statics = GetStatics();
    Texture2D* texture = SolidTexture(statics.rectTexture, statics.rectColor, colour);
    ImmediateGui::CurrentSkinBoxStyle()->get_normal()->set_background(texture);
    ImmediateGui::DrawBoxWithContent(rectangle, orrery::String::New(""));
}

void GameUtil::DrawGuiLine(Vector2 start, Vector2 end, Color colour)
{
    DrawGuiLine(1, start, end, colour);
}

void GameUtil::DrawGuiLine(int32_t width, Vector2 start, Vector2 end, Color colour)
{
    Statics& statics = GetStatics();
    DrawGuiLineTexture(SolidTexture(statics.lineTexture, statics.lineColor, colour), width, start, end);
}

void GameUtil::DrawGuiLineTexture(FenraEngine::Texture* texture, int32_t width, Vector2 a, Vector2 b)
{
    const float angle = LineAngle(a, b);
    const bool turned = !std::isnan(angle);
    if (turned)
        ImmediateGui::RotateMatrixAboutPoint(angle, a);
    const int32_t w = LineWidth(width);
    ImmediateGui::DrawTextureInRect(
        Rect(a.x, a.y - static_cast<float>(w / 2), (b - a).get_magnitude(), static_cast<float>(w)), texture);
    if (turned)
        ImmediateGui::RotateMatrixAboutPoint(-angle, a);
}

void GameUtil::DrawTiledGuiLine(FenraEngine::Texture* texture, Vector2 start, Vector2 end)
{
    DrawTiledGuiLine(texture, 1, start, end);
}

void GameUtil::DrawTiledGuiLine(FenraEngine::Texture* texture, int32_t width, Vector2 a, Vector2 b)
{
    orrery::NullCheck(texture);
    // Not turned when the ends meet: a NaN angle would spoil the GUI matrix for all later drawing.
    const float angle = LineAngle(a, b);
    const bool turned = !std::isnan(angle);
    const int32_t w = LineWidth(width);
    const Rect line(a.x, a.y - static_cast<float>(w / 2), Vector2::Distance(a, b), static_cast<float>(w));
    const int32_t tileWidth = texture->get_width(), tileHeight = texture->get_height();
    if (turned)
        ImmediateGui::RotateMatrixAboutPoint(angle, a);
    ImmediateGui::PushGroup(line);
    const int32_t height = Mathf::RoundToInt(line.get_height()), length = Mathf::RoundToInt(line.get_width());
    for (int32_t y = 0; y < height; y += tileHeight)
        for (int32_t x = 0; x < length; x += tileWidth)
            ImmediateGui::DrawTextureInRect(
                Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(tileWidth), static_cast<float>(tileHeight)),
                texture);
    ImmediateGui::PopGroup();
    if (turned)
        ImmediateGui::RotateMatrixAboutPoint(-angle, a);
}

void GameUtil::DrawThickGizmoLine(Vector3 from, Vector3 to, float thickness)
{
    const int32_t lines = Mathf::CeilToInt(thickness * 10.0f);
    if (lines == 1)
    {
        FenraEngine::Gizmos::DrawLine(from, to);
        return;
    }
    FenraEngine::Camera* camera = FenraEngine::Camera::get_current();
    if (!Live(camera))
    {
        FenraEngine::Debug::LogError(Text(texts::kGizmoLineNoCamera));
        return;
    }
    const Vector3 along = (to - from).get_normalized();
    const Vector3 view = (camera->get_transform()->get_position() - from).get_normalized();
    const Vector3 side = Vector3::Cross(along, view);
    for (int32_t i = 0; i < lines; ++i)
    {
        const Vector3 offset = side * thickness * (static_cast<float>(i) / static_cast<float>(lines - 1) - 0.5f);
        FenraEngine::Gizmos::DrawLine(from + offset, to + offset);
    }
}
}

// The classes of "FenraEngine.UIModule.dll": canvases, canvas groups,
// canvas renderers, the rect transform helpers and the UI profiler markers.

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/UI/Canvas.h"
#include "Runtime/Export/UI/CanvasGroup.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/RectTransform.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Mesh.h"
#include "Runtime/Export/Graphics/Texture.h"

namespace FenraEngine
{
namespace
{
const orrery::MethodDefinition kCanvasGroupMethods[] = {
    ORRERY_METHOD(CanvasGroup, get_alpha),           ORRERY_METHOD(CanvasGroup, set_alpha),
    ORRERY_METHOD(CanvasGroup, get_interactable),    ORRERY_METHOD(CanvasGroup, get_blocksRaycasts),
    ORRERY_METHOD(CanvasGroup, get_ignoreParentGroups), ORRERY_METHOD(CanvasGroup, IsRaycastLocationValid)};
const orrery::MethodDefinition kRaycastFilterMethods[] = {
    orrery::InterfaceMethod<bool(Vector2, Camera*)>::Define("IsRaycastLocationValid")};
const orrery::ClassResolver kRaycastFilter[] = {&orrery::ClassOf<ICanvasRaycastFilter>};

const orrery::FieldDefinition kCanvasStaticFields[] = {
    ORRERY_STATIC_FIELD(Canvas::Statics, willRenderCanvases, orrery::kFieldPrivate | orrery::kFieldStatic)};
const orrery::MethodDefinition kCanvasMethods[] = {
    ORRERY_METHOD(Canvas, get_renderMode),
    ORRERY_METHOD(Canvas, get_isRootCanvas),
    ORRERY_METHOD(Canvas, get_worldCamera),
    ORRERY_METHOD(Canvas, get_scaleFactor),
    ORRERY_METHOD(Canvas, set_scaleFactor),
    ORRERY_METHOD(Canvas, get_referencePixelsPerUnit),
    ORRERY_METHOD(Canvas, set_referencePixelsPerUnit),
    ORRERY_METHOD(Canvas, get_pixelPerfect),
    ORRERY_METHOD(Canvas, get_renderOrder),
    ORRERY_METHOD(Canvas, get_overrideSorting),
    ORRERY_METHOD(Canvas, set_overrideSorting),
    ORRERY_METHOD(Canvas, get_sortingOrder),
    ORRERY_METHOD(Canvas, set_sortingOrder),
    ORRERY_METHOD(Canvas, get_targetDisplay),
    ORRERY_METHOD(Canvas, get_sortingLayerID),
    ORRERY_METHOD(Canvas, set_sortingLayerID),
    ORRERY_METHOD(Canvas, get_rootCanvas),
    ORRERY_METHOD(Canvas, GetDefaultCanvasMaterial),
    ORRERY_METHOD(Canvas, GetETC1SupportedCanvasMaterial),
    ORRERY_METHOD(Canvas, add_willRenderCanvases),
    ORRERY_METHOD(Canvas, remove_willRenderCanvases),
    ORRERY_METHOD(Canvas, SendWillRenderCanvases, orrery::kMethodPrivate),
    ORRERY_METHOD(Canvas, ForceUpdateCanvases),
};

using SplitVertices = void (*)(orrery::List<UIVertex>*, orrery::List<Vector3>*, orrery::List<Color32>*,
                               orrery::List<Vector2>*, orrery::List<Vector2>*, orrery::List<Vector2>*,
                               orrery::List<Vector2>*, orrery::List<Vector3>*, orrery::List<Vector4>*);
using SplitWithIndices = void (*)(orrery::List<UIVertex>*, orrery::List<Vector3>*, orrery::List<Color32>*,
                                  orrery::List<Vector2>*, orrery::List<Vector2>*, orrery::List<Vector2>*,
                                  orrery::List<Vector2>*, orrery::List<Vector3>*, orrery::List<Vector4>*,
                                  orrery::List<int32_t>*);
const orrery::MethodDefinition kCanvasRendererMethods[] = {
    ORRERY_METHOD(CanvasRenderer, SetColor),
    ORRERY_METHOD(CanvasRenderer, GetColor),
    ORRERY_METHOD(CanvasRenderer, EnableRectClipping),
    ORRERY_METHOD(CanvasRenderer, DisableRectClipping),
    ORRERY_METHOD(CanvasRenderer, set_hasPopInstruction),
    ORRERY_METHOD(CanvasRenderer, get_materialCount),
    ORRERY_METHOD(CanvasRenderer, set_materialCount),
    ORRERY_METHOD_NAMED("SetMaterial",
                        static_cast<void (CanvasRenderer::*)(Material*, int32_t)>(&CanvasRenderer::SetMaterial)),
    ORRERY_METHOD_NAMED("SetMaterial",
                        static_cast<void (CanvasRenderer::*)(Material*, Texture*)>(&CanvasRenderer::SetMaterial)),
    ORRERY_METHOD(CanvasRenderer, set_popMaterialCount),
    ORRERY_METHOD(CanvasRenderer, SetPopMaterial),
    ORRERY_METHOD(CanvasRenderer, SetTexture),
    ORRERY_METHOD(CanvasRenderer, SetAlphaTexture),
    ORRERY_METHOD(CanvasRenderer, SetMesh),
    ORRERY_METHOD(CanvasRenderer, Clear),
    ORRERY_METHOD(CanvasRenderer, get_cull),
    ORRERY_METHOD(CanvasRenderer, set_cull),
    ORRERY_METHOD(CanvasRenderer, get_absoluteDepth),
    ORRERY_METHOD(CanvasRenderer, get_hasMoved),
    ORRERY_METHOD_NAMED("SplitUIVertexStreams", static_cast<SplitWithIndices>(&CanvasRenderer::SplitUIVertexStreams)),
    ORRERY_METHOD_NAMED("SplitUIVertexStreams", static_cast<SplitVertices>(&CanvasRenderer::SplitUIVertexStreams)),
    ORRERY_METHOD(CanvasRenderer, CreateUIVertexStream),
};

const orrery::MethodDefinition kRectTransformUtilityMethods[] = {
    ORRERY_METHOD(RectTransformUtility, RectangleContainsScreenPoint),
    ORRERY_METHOD(RectTransformUtility, PixelAdjustPoint),
    ORRERY_METHOD(RectTransformUtility, PixelAdjustRect),
    ORRERY_METHOD(RectTransformUtility, RayFromScreenPoint),
    ORRERY_METHOD(RectTransformUtility, ScreenPointToPlanePoint),
    ORRERY_METHOD(RectTransformUtility, ScreenPointToRectLocalPoint),
    ORRERY_METHOD(RectTransformUtility, MirrorLayoutOnAxis),
    ORRERY_METHOD(RectTransformUtility, SwapLayoutAxes),
    ORRERY_METHOD(RectTransformUtility, SwapComponents),
};

const orrery::MethodDefinition kProfilerMethods[] = {
    ORRERY_METHOD(UISystemProfilerApi, BeginSample),
    ORRERY_METHOD(UISystemProfilerApi, EndSample),
    ORRERY_METHOD(UISystemProfilerApi, AddMarker),
};

constexpr uint32_t kSealed = orrery::kTypePublic | orrery::kTypeSealed;
const orrery::ClassDefinition kUIModuleClasses[] = {
    {.namespaceName = "FenraEngine", .name = "RenderMode", ORRERY_CLASS(RenderMode), .parent = &orrery::ClassOf<orrery::Enum>,
     .typeAttributes = kSealed, .fields = orrery::kEnumValueField<RenderMode>},
    {.namespaceName = "FenraEngine", .name = "ICanvasRaycastFilter", ORRERY_CLASS(ICanvasRaycastFilter),
     .parent = nullptr, .typeAttributes = orrery::kTypePublic | orrery::kTypeInterface | orrery::kTypeAbstract,
     .methods = kRaycastFilterMethods},
    {.namespaceName = "FenraEngine", .name = "CanvasGroup", ORRERY_CLASS(CanvasGroup),
     .parent = &orrery::ClassOf<Behaviour>, .typeAttributes = kSealed, .methods = kCanvasGroupMethods,
     .interfaces = kRaycastFilter},
    {.namespaceName = "FenraEngine", .name = "Canvas", ORRERY_CLASS(Canvas), .parent = &orrery::ClassOf<Behaviour>,
     .typeAttributes = kSealed, .methods = kCanvasMethods, .staticSize = sizeof(Canvas::Statics),
     .staticFields = kCanvasStaticFields},
    {.namespaceName = "FenraEngine", .name = "CanvasRenderer", ORRERY_CLASS(CanvasRenderer),
     .parent = &orrery::ClassOf<Component>, .typeAttributes = kSealed, .methods = kCanvasRendererMethods},
    {.namespaceName = "FenraEngine", .name = "RectTransformUtility", ORRERY_CLASS(RectTransformUtility),
     .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = kSealed, .methods = kRectTransformUtilityMethods},
    {.namespaceName = "FenraEngine", .name = "UISystemProfilerApi", ORRERY_CLASS(UISystemProfilerApi),
     .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = kSealed, .methods = kProfilerMethods},
};
const orrery::AssemblyDefinition kUIModuleAssembly{"FenraEngine.UIModule", kUIModuleClasses};
}
}

void RegisterEngineUIModule()
{
    static const bool s_Registered = (orrery::RegisterAssembly(FenraEngine::kUIModuleAssembly), true);
    (void)s_Registered;
}

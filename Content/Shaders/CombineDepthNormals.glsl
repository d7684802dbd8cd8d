#version 300 es
// The camera's depth-normals texture from the G-buffer: the view-space
// normal in two stereographic components and the linear depth over the far
// plane in two bytes.
#ifdef VERTEX
uniform highp mat4 fenra_ObjectToWorld;
uniform highp mat4 fenra_MatrixVP;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 uv;
void main()
{
    gl_Position = fenra_MatrixVP * (fenra_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _DeferredDepthParams;
uniform highp vec4 _ProjectionParams;
uniform highp mat4 fenra_WorldToCamera;
in highp vec2 uv;
out vec4 fragColor;
void main()
{
    float depth = texture(_CameraDepthTexture, uv).r;
    float clip = depth * _DeferredDepthParams.x + _DeferredDepthParams.y;
    float linear = clamp(_DeferredDepthParams.w / (clip + _DeferredDepthParams.z) * _ProjectionParams.w, 0.0, 1.0);
    vec3 world = texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0;
    vec3 view = normalize(mat3(fenra_WorldToCamera) * world);
    view.z = -view.z;
    vec2 encoded = view.xy / (view.z + 1.0) / 1.7777 * 0.5 + 0.5;
    vec2 depthBytes = vec2(1.0, 255.0) * linear;
    depthBytes = fract(depthBytes);
    depthBytes.x -= depthBytes.y / 255.0;
    fragColor = vec4(encoded, linear >= 1.0 ? vec2(1.0, 0.0) : depthBytes);
}
#endif

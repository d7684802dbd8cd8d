#version 300 es
// Sprites: the texel times the vertex, renderer and material colours, premultiplied
// by its alpha; PIXELSNAP_ON snaps the vertices to the pixel grid.
#ifdef VERTEX
#ifdef INSTANCING_ON
#ifndef FENRA_RUNTIME_INSTANCING_ARRAY_SIZE
#define FENRA_RUNTIME_INSTANCING_ARRAY_SIZE 2
#endif
// Per instance: the engine's transform pair, then the sprite renderer's colour and flip.
struct FenraInstance
{
    highp mat4 fenra_ObjectToWorldArray;
    highp mat4 fenra_WorldToObjectArray;
    lowp vec4 fenra_SpriteRendererColorArray;
    highp vec2 fenra_SpriteFlipArray;
};
layout(std140) uniform FenraInstancing_PerDraw0
{
    FenraInstance fenra_Instances[FENRA_RUNTIME_INSTANCING_ARRAY_SIZE];
};
uniform highp int fenra_BaseInstanceID;
#define FENRA_INSTANCE fenra_Instances[fenra_BaseInstanceID + gl_InstanceID]
#define FENRA_OBJECT_TO_WORLD FENRA_INSTANCE.fenra_ObjectToWorldArray
#define FENRA_RENDERER_COLOR FENRA_INSTANCE.fenra_SpriteRendererColorArray
#define FENRA_FLIP FENRA_INSTANCE.fenra_SpriteFlipArray
#else
uniform highp mat4 fenra_ObjectToWorld;
uniform lowp vec4 _RendererColor;
uniform highp vec4 _Flip;
#define FENRA_OBJECT_TO_WORLD fenra_ObjectToWorld
#define FENRA_RENDERER_COLOR _RendererColor
#define FENRA_FLIP _Flip
#endif
uniform highp mat4 fenra_MatrixVP;
uniform highp vec4 _ScreenParams;
uniform lowp vec4 _Color;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
out lowp vec4 color;
out highp vec2 uv;
void main()
{
    highp vec4 position = vec4(in_POSITION0.xy * FENRA_FLIP.xy, in_POSITION0.z, 1.0);
    gl_Position = fenra_MatrixVP * (FENRA_OBJECT_TO_WORLD * position);
#ifdef PIXELSNAP_ON
    highp vec2 halfSize = _ScreenParams.xy * 0.5;
    gl_Position.xy = round(gl_Position.xy / gl_Position.w * halfSize) / halfSize * gl_Position.w;
#endif
    color = in_COLOR0 * _Color * FENRA_RENDERER_COLOR;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp sampler2D _MainTex;
in lowp vec4 color;
in highp vec2 uv;
out vec4 fragColor;
void main()
{
    fragColor = texture(_MainTex, uv) * color;
    fragColor.rgb *= fragColor.a;
}
#endif

#version 300 es
// One face of the six-sided sky: its texture across the face, tinted. Each
// pass draws one face, its texture chosen by the face's define.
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
precision mediump float;
uniform lowp vec4 _Tint;
#if defined(SKYBOX_FACE_FRONT)
uniform lowp sampler2D _FrontTex;
#define FACE_TEXTURE _FrontTex
#elif defined(SKYBOX_FACE_BACK)
uniform lowp sampler2D _BackTex;
#define FACE_TEXTURE _BackTex
#elif defined(SKYBOX_FACE_LEFT)
uniform lowp sampler2D _LeftTex;
#define FACE_TEXTURE _LeftTex
#elif defined(SKYBOX_FACE_RIGHT)
uniform lowp sampler2D _RightTex;
#define FACE_TEXTURE _RightTex
#elif defined(SKYBOX_FACE_UP)
uniform lowp sampler2D _UpTex;
#define FACE_TEXTURE _UpTex
#else
uniform lowp sampler2D _DownTex;
#define FACE_TEXTURE _DownTex
#endif
in highp vec2 uv;
out vec4 fragColor;
void main()
{
    fragColor = vec4(texture(FACE_TEXTURE, uv).rgb * _Tint.rgb, 1.0);
}
#endif

#version 300 es
// The red channel of one slice of a depth texture array written as the target's depth.
// Multisampled sources come resolved, so their blit shares this program.
#ifdef VERTEX
uniform highp mat4 fenra_ObjectToWorld;
uniform highp mat4 fenra_MatrixVP;
uniform highp vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 uv;
void main()
{
    gl_Position = fenra_MatrixVP * (fenra_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
    uv = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform highp sampler2DArray _MainTex;
uniform highp float _ArraySliceIndex;
in highp vec2 uv;
out vec4 fragColor;
void main()
{
    fragColor = vec4(0.0);
    gl_FragDepth = texture(_MainTex, vec3(uv, _ArraySliceIndex)).r;
}
#endif

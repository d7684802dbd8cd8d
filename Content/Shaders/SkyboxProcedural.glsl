#version 300 es
// The procedural sky: from the horizon colour up to the sky tint and down to
// the ground colour along the view direction's height, with the sun's disc
// in the sun's colour.
#ifdef VERTEX
uniform highp mat4 fenra_ObjectToWorld;
uniform highp mat4 fenra_MatrixVP;
in highp vec4 in_POSITION0;
out highp vec3 direction;
void main()
{
    gl_Position = fenra_MatrixVP * (fenra_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
    direction = in_POSITION0.xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp vec4 _SkyTint;
uniform lowp vec4 _HorizonColor;
uniform lowp vec4 _GroundColor;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
in highp vec3 direction;
out vec4 fragColor;
void main()
{
    vec3 view = normalize(direction);
    vec3 color = view.y >= 0.0 ? mix(_HorizonColor.rgb, _SkyTint.rgb, view.y)
                               : mix(_HorizonColor.rgb, _GroundColor.rgb, -view.y);
    float sun = step(0.9995, dot(view, normalize(_WorldSpaceLightPos0.xyz + vec3(0.0, 0.0, 1e-6))));
    fragColor = vec4(color + _LightColor0.rgb * sun, 1.0);
}
#endif

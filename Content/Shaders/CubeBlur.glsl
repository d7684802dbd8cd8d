#version 300 es
// A cube face blurred from the level above: a tent of taps along the two
// axes across the direction, spread over the radius in texels.
#ifdef VERTEX
uniform highp mat4 fenra_ObjectToWorld;
uniform highp mat4 fenra_MatrixVP;
in highp vec4 in_POSITION0;
in highp vec3 in_TEXCOORD0;
out highp vec3 direction;
void main()
{
    gl_Position = fenra_MatrixVP * (fenra_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
    direction = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp samplerCube _MainTex;
uniform float _Level;
uniform float _Texel;
uniform float _Scale;
uniform float _Radius;
in highp vec3 direction;
out vec4 fragColor;
void main()
{
    vec3 forward = normalize(direction);
    vec3 helper = abs(forward.y) < 0.99 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
    vec3 right = normalize(cross(helper, forward));
    vec3 up = cross(forward, right);
    float step = 2.0 * _Texel * _Scale;
    vec4 sum = vec4(0.0);
    float weights = 0.0;
    for (int y = -3; y <= 3; ++y)
    {
        for (int x = -3; x <= 3; ++x)
        {
            vec2 offset = vec2(float(x), float(y));
            float weight = max(_Radius + 1.0 - length(offset), 0.0);
            vec3 tap = forward + (right * offset.x + up * offset.y) * step;
            sum += textureLod(_MainTex, tap, _Level) * weight;
            weights += weight;
        }
    }
    fragColor = sum / max(weights, 1e-4);
}
#endif

#version 120
// Ripples running out from a centre, strongest mid-way and calm at the rim so the outline stays

uniform sampler2D image;
uniform vec4 tint;
// Where the ripples start, across the quad 0..1
uniform vec2 center;
// 0..1, eased; one full cycle of the pattern per unit so the jump from 1 back to 0 is seamless
uniform float time;
uniform vec2 texture_offset;
uniform vec2 texture_scale;

varying vec2 local;

const float PI = 3.14159265;

float wrap(float t) { return (t < 0.0 || t > 1.0) ? fract(t) : t; }

void main()
{
  vec2 d = local - center;
  float r = length(d);
  float strength = 0.02 * smoothstep(0.0, 0.15, r) * (1.0 - smoothstep(0.35, 0.5, r));
  vec2 dir = r > 0.0001 ? d / r : vec2(0.0);
  float ripple = sin(r * 40.0 - time * 2.0 * PI * 6.0);
  // A second, slower swell across the whole sprite keeps it from looking mechanical
  float swell = sin((local.y + time) * 2.0 * PI * 2.0) * 0.006;
  vec2 q = clamp(local + dir * ripple * strength + vec2(swell, 0.0), 0.0, 1.0);
  vec2 uv = texture_offset + q * texture_scale;
  gl_FragColor = texture2D(image, vec2(wrap(uv.x), wrap(uv.y))) * tint;
}

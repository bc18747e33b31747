#version 120
// The vertical pass of the blur: a 9-tap Gaussian along one axis, two texels between taps

uniform sampler2D image;
// One texel along the pass's axis, in texture coordinates
uniform float blur_size;
uniform vec2 texture_offset;
uniform vec2 texture_scale;

varying vec2 local;

float wrap(float t) { return (t < 0.0 || t > 1.0) ? fract(t) : t; }

vec4 tap(vec2 uv) { return texture2D(image, vec2(wrap(uv.x), wrap(uv.y))); }

void main()
{
  vec2 uv = texture_offset + local * texture_scale;
  vec2 stride = 2.0 * vec2(0.0, blur_size);
  vec4 sum = tap(uv) * 0.2270270270;
  sum += (tap(uv + stride) + tap(uv - stride)) * 0.1945945946;
  sum += (tap(uv + 2.0 * stride) + tap(uv - 2.0 * stride)) * 0.1216216216;
  sum += (tap(uv + 3.0 * stride) + tap(uv - 3.0 * stride)) * 0.0540540541;
  sum += (tap(uv + 4.0 * stride) + tap(uv - 4.0 * stride)) * 0.0162162162;
  gl_FragColor = sum;
}

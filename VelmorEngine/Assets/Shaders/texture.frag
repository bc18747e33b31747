#version 120
// The sprite's current frame, tinted

uniform sampler2D image;
uniform vec4 tint;
// The frame's place in the texture; coordinates past the edge repeat the texture
uniform vec2 texture_offset;
uniform vec2 texture_scale;

varying vec2 local;

float wrap(float t) { return (t < 0.0 || t > 1.0) ? fract(t) : t; }

void main()
{
  vec2 uv = texture_offset + local * texture_scale;
  gl_FragColor = texture2D(image, vec2(wrap(uv.x), wrap(uv.y))) * tint;
}

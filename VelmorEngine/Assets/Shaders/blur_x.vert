#version 120
// A unit quad (-1..1) placed by one matrix from object space straight to NDC

attribute vec2 position;

uniform mat3 model_view;

varying vec2 local;

void main()
{
  vec3 ndc = model_view * vec3(position, 1.0);
  gl_Position = vec4(ndc.xy, 0.0, 1.0);
  local = vec2(position.x * 0.5 + 0.5, 0.5 - position.y * 0.5);
}

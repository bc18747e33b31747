#version 120
// A unit quad (-1..1) placed in the world; the fragment stage picks the texels

attribute vec2 position;

uniform mat3 world_to_NDC;
uniform mat3 obj_to_world;

// Across the quad 0..1, from its top-left corner (image rows run downwards)
varying vec2 local;

void main()
{
  vec3 ndc = world_to_NDC * obj_to_world * vec3(position, 1.0);
  gl_Position = vec4(ndc.xy, 0.0, 1.0);
  local = vec2(position.x * 0.5 + 0.5, 0.5 - position.y * 0.5);
}

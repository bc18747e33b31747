// Writes Solvane/Assets/Worlds/ArtGallery.world: every picture of the match laid out in a grid of
// square cells, the ones the game tints once per team colour. The world's "gallery" attribute
// lists each cell's centre and the colours it must show, for the viewer's test
// (tools/velmor-view/CheckSample.cmake) and for anyone adding a picture.
//
//   node tools/art/make-gallery.mjs      (tools/art/render-art.sh runs it)
import { writeFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const out = resolve(root, 'Solvane/Assets/Worlds/ArtGallery.world');

// Team colours by team id, as the game tints players, their shots and their abilities
const TEAMS = [[255, 255, 255], [0xa1, 0xff, 0x73], [0x00, 0xe4, 0xff], [0xff, 0xf2, 0x00]];
const VEIN = [255, 0, 77]; // The vein overlays' tint, (1, 0, 0.3)

const CELL = 6; // World units per cell; at the test's view a cell is 72 pixels
const COLUMNS = 18;
const art = (path) => `Assets/Art/${path}.png`;

// A sprite: a picture (or an animation) at an offset inside its cell, with a scale and a turn
const sprite = (picture, scale = 2.4, options = {}) => ({ picture, scale, x: 0, y: 0, rotation: 0, ...options });

// One straight beam piece as the game lays it out: start and end squares of half-size `width` on
// the ends, the middle stretched between them
function beam(x0, y0, x1, y1, width) {
  const dx = x1 - x0;
  const dy = y1 - y0;
  const length = Math.hypot(dx, dy);
  const rotation = Math.atan2(dy, dx);
  const middle = [(length - 2 * width) * 0.5, width];
  return [
    sprite(art('Ability/LaserStart'), [width, width], { x: x0, y: y0, rotation }),
    sprite(art('Ability/LaserMiddle'), middle, { x: x0 + dx / 2, y: y0 + dy / 2, rotation }),
    sprite(art('Ability/LaserEnd'), [width, width], { x: x1, y: y1, rotation }),
  ];
}

function arc(points, width) {
  const pieces = [];
  for (let i = 1; i < points.length; i++) pieces.push(...beam(...points[i - 1], ...points[i], width));
  return pieces;
}

const creature = (name) => ({ name, sprites: [sprite(`Assets/Animations/Creatures/${name}.anim`, 2.6)] });
const one = (name, path, scale, options) => ({ name, sprites: [sprite(art(path), scale, options)] });

// Pictures the game tints with a team colour, in two bands of 18: each column shows one picture
// in the four team colours from top to bottom
const TINTED = [
  creature('Player_Stabby'), creature('Player_Roundy'), creature('Player_Blocky'), creature('Player_Spikey'),
  one('DefaultProjectile', 'Player/Projectile', 1.4),
  one('Shot trail particle', 'Player/ProjectileTrail', 1.4),
  one('Blood particle', 'Player/Blood', 1.6),
  one('Death-burst particle', 'Player/DeathBurst', 1.8),
  // The game turns the crown half round as it places it
  one('Crown', 'Match/Crown', 2.6, { rotation: Math.PI }),
  one('Crown glow', 'Match/CrownGlow', 2.8),
  one('Bomb', 'Ability/Bomb', 2.4),
  one('InactiveBomb', 'Ability/InactiveBomb', 2.4),
  one('Mine', 'Ability/Mine', 2.4),
  one('StunMine', 'Ability/StunMine', 2.4),
  one('Spider', 'Ability/Spider', 2.4),
  one('BlastRadius', 'Ability/BlastRadius', 2.6),
  one('StunImage', 'Ability/StunImage', 2.6),
  one('DashNeuronLeft', 'Ability/DashNeuronLeft', 2.2),
  one('DashNeuronRight', 'Ability/DashNeuronRight', 2.2),
  { name: 'Laser beam', sprites: beam(-2.2, 0, 2.2, 0, 0.9) },
  one('Laser burn particle', 'Ability/LaserBurn', 1.6),
  one('AbilityPoisonPool', 'Ability/PoisonPool', 2.6),
  one('AbilityTrail', 'Ability/PoisonTrail', 2.4),
  one('Infection mark', 'Ability/Infection', 2.4),
  one('ScatterCharge5', 'Ability/ScatterCharge5', 2.8, { rotation: Math.PI, x: 1 }),
  one('ScatterCharge4', 'Ability/ScatterCharge4', 2.8, { rotation: Math.PI, x: 1 }),
  one('ScatterCharge3', 'Ability/ScatterCharge3', 2.8, { rotation: Math.PI, x: 1 }),
  one('ScatterCharge2', 'Ability/ScatterCharge2', 2.8, { rotation: Math.PI, x: 1 }),
  one('ScatterCharge1', 'Ability/ScatterCharge1', 2.8, { rotation: Math.PI, x: 1 }),
  one('Shield', 'Ability/ShieldOuter', 2.7),
  one('AbilityShieldInner', 'Ability/ShieldInner', 2.4),
  { name: 'Synapsis arc', sprites: arc([[-2.3, -0.9], [-0.7, 1.0], [0.6, -0.8], [2.3, 0.9]], 0.4) },
  ...[5, 6, 7, 8].map((n) => one(`PlayerMark${n}`, `Player/Mark${n}`, 2.4)),
];

// Pictures with colours of their own (the veins take their fixed red), two rows below the bands
const PLAIN = [
  one('Solution_0', 'Environment/Solution_0', 2.8),
  one('Solution_1', 'Environment/Solution_1', 2.8),
  one('Solution_Haze', 'Environment/Haze', 2.8),
  one('Glass', 'Environment/Glass', 2.8),
  one('TopLeftBoundary', 'Environment/TopLeftBoundary', 2.6),
  one('TopRightBoundary', 'Environment/TopRightBoundary', 2.6),
  one('BottomLeftBoundary', 'Environment/BottomLeftBoundary', 2.6),
  one('BottomRightBoundary', 'Environment/BottomRightBoundary', 2.6),
  one('Death_Bounds', 'Environment/DeathRing', 2.9),
  one('Surround', 'Environment/Surround', 2.9),
  { ...one('veins_1', 'Environment/Veins_1', 2.8), tint: VEIN },
  { ...one('veins_2', 'Environment/Veins_2', 2.8), tint: VEIN },
  one('Froth bubble particle', 'Environment/Froth', 1.6),
  one('MouseCursor', 'Match/Cursor', 1.6),
  one('Dash dust particle', 'Ability/DashDust', 1.6),
  ...[14, 15, 16, 17, 18, 19, 20].map((n) => one(`Floater_${n}`, `Environment/Floaters/Floater_${n}`, 2.6)),
  one('VortexZone', 'Vortex/VortexZone', 2.9),
  one('Vortex particle', 'Vortex/VortexMote', 1.6),
  ...[0, 1, 2, 3].map((n) => one(`Debris_${n}`, `Vortex/Debris_${n}`, 2.4)),
];

const round = (v) => Math.round(v * 1000) / 1000;
const vector = (x, y, z) => ({ x: round(x), y: round(y), z: round(z) });
const colour = ([r, g, b]) => ({ r: round(r / 255), g: round(g / 255), b: round(b / 255), a: 1 });

function entities(entry, cx, cy, tint) {
  return entry.sprites.map((s) => {
    const [sx, sy] = Array.isArray(s.scale) ? s.scale : [s.scale, s.scale];
    const animated = s.picture.endsWith('.anim');
    const components = [
      { '.type': 'Transform', position: vector(cx + s.x, cy + s.y, 0), rotation: vector(0, 0, s.rotation), scale: vector(sx, sy, 1) },
      { '.type': 'Renderable', layer: 0, texture: animated ? null : s.picture, ...(tint ? { tint: colour(tint) } : {}) },
    ];
    if (animated) components.push({ '.type': 'AnimationComponent', current: s.picture });
    return { '.components': components };
  });
}

const columnX = (c) => (c - (COLUMNS - 1) / 2) * CELL;
const cells = [];
const list = [];

// Band rows from the top; half a cell of space between the bands and before the plain rows
const bandTop = [30, 3];
TINTED.forEach((entry, i) => {
  const band = Math.floor(i / COLUMNS);
  const x = columnX(i % COLUMNS);
  TEAMS.forEach((team, t) => {
    const y = bandTop[band] - t * CELL;
    list.push(...entities(entry, x, y, team));
    cells.push({ name: entry.name, x, y, colours: [team] });
  });
});
const plainTop = -24;
const plainColumns = 14;
PLAIN.forEach((entry, i) => {
  const x = columnX(i % plainColumns + 1);
  const y = plainTop - Math.floor(i / plainColumns) * CELL;
  list.push(...entities(entry, x, y, entry.tint));
  cells.push({ name: entry.name, x, y, colours: entry.tint ? [entry.tint] : [] });
});

const world = {
  attributes: {
    name: 'ArtGallery',
    // The grid is 96 units across and 66 down: velmor-view's default 16:9 window shows it all
    // from here (the test looks closer, at 12 pixels a unit)
    view: { x: 0, y: 0, zoom: 122 },
    gallery: { cell: CELL, cells },
  },
  entities: list,
};

// One entity or cell per line keeps the file readable and its diffs small
const text = JSON.stringify(world, null, 2)
  .replace(/\{\n\s+"\.components": \[([\s\S]*?)\n\s+\]\n\s+\}/g, (m) => m.replace(/\s*\n\s*/g, ' '))
  .replace(/\{\n\s+"name": [^}]*?\]\n\s+\}/g, (m) => m.replace(/\s*\n\s*/g, ' '));
writeFileSync(out, `${text}\n`);
console.log(`make-gallery: ${cells.length} cells, ${list.length} entities in ${out}`);

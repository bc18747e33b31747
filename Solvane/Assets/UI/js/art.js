// Inline SVG art: the glass vessels of glowing liquid and the creatures that live in them.
// Built as markup so the liquid, bubbles and creatures can be animated with CSS.

import { CREATURE_ART } from './creatures.js';

let serial = 0;
const uid = (name) => `${name}-${++serial}`;

// The game's team colours, by player id (white, light green, cyan, yellow): the menus show each
// player in the colour the match gives them
export const TEAM_COLOURS = ['#ffffff', '#a1ff73', '#00e4ff', '#fff200'];

// The match's four creatures, in player-id order, from the sources of their sprites (creatures.js)
export const CREATURE_KINDS = Object.keys(CREATURE_ART);

// Gives a creature's ids a suffix of their own, so several copies can share a page
function ownIds(markup, suffix) {
  return markup
    .replace(/\bid="([\w-]+)"/g, `id="$1-${suffix}"`)
    .replace(/url\(#([\w-]+)\)/g, `url(#$1-${suffix})`)
    .replace(/href="#([\w-]+)"/g, `href="#$1-${suffix}"`);
}

// Multiplies every pixel by the colour, as the game tints a sprite
function tintFilter(id, colour) {
  const [r, g, b] = [1, 3, 5].map((i) => (parseInt(colour.slice(i, i + 2), 16) / 255).toFixed(3));
  return `<filter id="${id}" color-interpolation-filters="sRGB"><feColorMatrix type="matrix"
    values="${r} 0 0 0 0 0 ${g} 0 0 0 0 0 ${b} 0 0 0 0 0 1 0"/></filter>`;
}

// A creature's markup in a 128 x 128 box, facing right. Two looks: 'sprite' is the match's sprite
// in the team colour; 'specimen' is a dark silhouette in the glowing liquid whose eyes and nose
// are lit in the team colour
function creatureArt(kind, colour, look) {
  const art = CREATURE_ART[kind] ?? CREATURE_ART[CREATURE_KINDS[0]];
  const id = uid('creature');
  const markup = ownIds(`<defs>${art.defs}</defs>${art.frame}`, id);
  if (look === 'specimen') return `<g class="look--specimen" style="--team:${colour}">${markup}</g>`;
  return `<g class="look--sprite" filter="url(#tint-${id})"><defs>${tintFilter(`tint-${id}`, colour)}</defs>${markup}</g>`;
}

// A creature drawn on its own, for use outside the vessels
export function creature(kind, colour = TEAM_COLOURS[0], className = '', look = 'sprite') {
  return `<svg class="creature ${className}" viewBox="0 0 128 128" aria-hidden="true" data-kind="${kind}">
    ${creatureArt(kind, colour, look)}</svg>`;
}

// A specimen swimming in a vessel: centred on (x, y), `size` across, turned by `angle` degrees
function creatureIn(kind, colour, x, y, size, angle, className) {
  return `<g transform="translate(${x} ${y}) rotate(${angle}) scale(${size / 128}) translate(-64 -64)">
      <g class="specimen ${className}" data-kind="${kind}">${creatureArt(kind, colour, 'specimen')}</g></g>`;
}

// A sine-like surface from x0 to x1, then closed far below
function wave(x0, x1, y, amplitude, wavelength, bottom) {
  const half = wavelength / 2;
  let d = `M${x0},${y} q${half / 2},${-amplitude} ${half},0`;
  for (let x = x0 + half; x < x1; x += half) d += ` t${half},0`;
  return `${d} L${x1},${bottom} L${x0},${bottom} Z`;
}

function bubbles(list) {
  return list
    .map(([x, y, r, delay, duration]) =>
      `<circle class="bubble" cx="${x}" cy="${y}" r="${r}" style="animation-delay:${delay}s;animation-duration:${duration}s"/>`)
    .join('');
}

// Round-bottomed flask, the game's emblem
export function flask({ className = '', creatures = true } = {}) {
  const glass = uid('flask-glass');
  const liquid = uid('flask-liquid');
  const glow = uid('flask-glow');
  const inside = uid('flask-inside');
  const outer = 'M166,36 L166,156.5 A165,165 0 1 0 234,156.5 L234,36 Z';
  const inner = 'M172,40 L172,161.5 A159,159 0 1 0 228,161.5 L228,40 Z';
  const ticks = [64, 80, 96, 112, 128, 144]
    .map((y, i) => `<line x1="228" y1="${y}" x2="${i % 2 ? 218 : 212}" y2="${y}"/>`)
    .join('');
  return `<svg class="vessel flask ${className}" viewBox="0 0 400 500" aria-hidden="true">
    <defs>
      <linearGradient id="${liquid}" x1="0" y1="0" x2="0" y2="1">
        <stop offset="0" stop-color="var(--liquid-hi)"/>
        <stop offset="0.25" stop-color="var(--liquid)"/>
        <stop offset="0.7" stop-color="var(--liquid-deep)"/>
        <stop offset="1" stop-color="var(--liquid-abyss)"/>
      </linearGradient>
      <radialGradient id="${glow}" cx="0.5" cy="0.55" r="0.5">
        <stop offset="0" stop-color="#ffffff" stop-opacity="0.55"/>
        <stop offset="0.45" stop-color="var(--liquid-hi)" stop-opacity="0.25"/>
        <stop offset="1" stop-color="var(--liquid-hi)" stop-opacity="0"/>
      </radialGradient>
      <linearGradient id="${glass}" x1="0" y1="0" x2="1" y2="0">
        <stop offset="0" stop-color="#e6f7ff" stop-opacity="0.16"/>
        <stop offset="0.5" stop-color="#e6f7ff" stop-opacity="0.04"/>
        <stop offset="1" stop-color="#e6f7ff" stop-opacity="0.12"/>
      </linearGradient>
      <clipPath id="${inside}"><path d="${inner}"/></clipPath>
    </defs>
    <path class="vessel-body" d="${outer}" fill="url(#${glass})"/>
    <g clip-path="url(#${inside})">
      <path class="wave wave-back" d="${wave(-400, 800, 206, 9, 200, 520)}" fill="var(--liquid-deep)" opacity="0.85"/>
      <path class="wave wave-front" d="${wave(-400, 800, 212, 7, 160, 520)}" fill="url(#${liquid})"/>
      <ellipse cx="200" cy="345" rx="150" ry="120" fill="url(#${glow})"/>
      ${bubbles([
        [120, 440, 5, 0, 5.5], [150, 470, 3, 1.6, 4.6], [205, 475, 6, 0.8, 6.2], [250, 460, 4, 2.7, 5.1],
        [282, 430, 3, 3.9, 4.4], [175, 455, 2.5, 4.6, 3.9], [232, 478, 3.5, 2.1, 5.8], [95, 400, 2.5, 3.2, 4.2],
      ])}
      ${creatures ? `
        ${creatureIn(CREATURE_KINDS[0], TEAM_COLOURS[0], 146, 294, 118, -14, 'bob-a')}
        ${creatureIn(CREATURE_KINDS[1], TEAM_COLOURS[1], 266, 262, 100, 200, 'bob-b')}
        ${creatureIn(CREATURE_KINDS[2], TEAM_COLOURS[2], 252, 392, 96, 160, 'bob-c')}
        ${creatureIn(CREATURE_KINDS[3], TEAM_COLOURS[3], 132, 408, 90, -30, 'bob-d')}` : ''}
    </g>
    <path class="vessel-rim" d="${outer}" fill="none"/>
    <rect class="vessel-lip" x="152" y="24" width="96" height="16" rx="8"/>
    <g class="vessel-ticks">${ticks}</g>
    <path class="vessel-shine" d="M72,252 A132,132 0 0 1 128,178" fill="none"/>
    <path class="vessel-shine vessel-shine--soft" d="M66,296 A138,138 0 0 0 74,344" fill="none"/>
    <circle class="vessel-spark" cx="150" cy="190" r="5"/>
  </svg>`;
}

// Tall specimen tank on a lab plinth
export function tank({ className = '' } = {}) {
  const liquid = uid('tank-liquid');
  const glow = uid('tank-glow');
  const inside = uid('tank-inside');
  const metal = uid('tank-metal');
  const body = 'M40,86 L40,520 C40,536 260,536 260,520 L260,86 Z';
  const ticks = Array.from({ length: 12 }, (_, i) => 140 + i * 30)
    .map((y, i) => `<line x1="248" y1="${y}" x2="${i % 3 === 0 ? 230 : 238}" y2="${y}"/>`)
    .join('');
  return `<svg class="vessel tank ${className}" viewBox="0 0 300 620" aria-hidden="true">
    <defs>
      <linearGradient id="${liquid}" x1="0" y1="0" x2="0" y2="1">
        <stop offset="0" stop-color="var(--liquid-hi)"/>
        <stop offset="0.18" stop-color="var(--liquid)"/>
        <stop offset="0.65" stop-color="var(--liquid-deep)"/>
        <stop offset="1" stop-color="var(--liquid-abyss)"/>
      </linearGradient>
      <radialGradient id="${glow}" cx="0.5" cy="0.5" r="0.5">
        <stop offset="0" stop-color="#ffffff" stop-opacity="0.45"/>
        <stop offset="0.5" stop-color="var(--liquid-hi)" stop-opacity="0.18"/>
        <stop offset="1" stop-color="var(--liquid-hi)" stop-opacity="0"/>
      </radialGradient>
      <linearGradient id="${metal}" x1="0" y1="0" x2="0" y2="1">
        <stop offset="0" stop-color="#5b5a70"/>
        <stop offset="0.5" stop-color="#2a2936"/>
        <stop offset="1" stop-color="#1d1c26"/>
      </linearGradient>
      <clipPath id="${inside}"><path d="${body}"/></clipPath>
    </defs>
    <path class="vessel-body" d="${body}" fill="rgba(230,247,255,0.05)"/>
    <g clip-path="url(#${inside})">
      <path class="wave wave-back" d="${wave(-300, 600, 124, 7, 150, 640)}" fill="var(--liquid-deep)" opacity="0.85"/>
      <path class="wave wave-front" d="${wave(-300, 600, 130, 6, 120, 640)}" fill="url(#${liquid})"/>
      <ellipse cx="150" cy="330" rx="120" ry="220" fill="url(#${glow})"/>
      ${bubbles([
        [80, 520, 4, 0, 7], [112, 530, 2.5, 2.2, 6], [190, 525, 5, 1.1, 8], [222, 515, 3, 3.5, 6.5],
        [150, 535, 3.5, 4.8, 7.4], [66, 505, 2, 5.6, 5.6], [240, 530, 2.5, 0.6, 6.8],
      ])}
      ${creatureIn(CREATURE_KINDS[1], TEAM_COLOURS[1], 108, 214, 100, 10, 'bob-b')}
      ${creatureIn(CREATURE_KINDS[0], TEAM_COLOURS[0], 190, 316, 120, 165, 'bob-a')}
      ${creatureIn(CREATURE_KINDS[3], TEAM_COLOURS[3], 100, 420, 96, -20, 'bob-c')}
      ${creatureIn(CREATURE_KINDS[2], TEAM_COLOURS[2], 200, 466, 92, 190, 'bob-d')}
    </g>
    <path class="vessel-rim" d="${body}" fill="none"/>
    <g class="vessel-ticks">${ticks}</g>
    <path class="vessel-shine" d="M60,120 L60,480" fill="none"/>
    <path class="vessel-shine vessel-shine--soft" d="M76,140 L76,300" fill="none"/>
    <rect x="26" y="58" width="248" height="34" rx="8" fill="url(#${metal})"/>
    <rect x="26" y="58" width="248" height="6" rx="3" fill="#8a89a3" opacity="0.6"/>
    <rect x="118" y="40" width="64" height="22" rx="5" fill="url(#${metal})"/>
    <rect x="18" y="522" width="264" height="52" rx="10" fill="url(#${metal})"/>
    <rect x="18" y="522" width="264" height="5" rx="2.5" fill="#8a89a3" opacity="0.55"/>
    <circle class="led" cx="52" cy="550" r="5"/>
    <circle class="led led--slow" cx="70" cy="550" r="5"/>
    <rect x="150" y="540" width="110" height="20" rx="4" fill="#0f0e16" opacity="0.8"/>
    <text x="205" y="554.5" class="tank-plate" text-anchor="middle">SPECIMEN 07</text>
  </svg>`;
}

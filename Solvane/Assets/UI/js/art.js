// Inline SVG art: the glass vessels of glowing liquid and the creatures that live in them.
// Built as markup so the liquid, bubbles and creatures can be animated with CSS.

let serial = 0;
const uid = (name) => `${name}-${++serial}`;

// Player colours, also used for the creatures' eyes
export const CREATURE_GLOWS = ['#5df2dc', '#ff7ab6', '#ffc65c', '#a6f46a'];

// A sine-like surface from x0 to x1, then closed far below
function wave(x0, x1, y, amplitude, wavelength, bottom) {
  const half = wavelength / 2;
  let d = `M${x0},${y} q${half / 2},${-amplitude} ${half},0`;
  for (let x = x0 + half; x < x1; x += half) d += ` t${half},0`;
  return `${d} L${x1},${bottom} L${x0},${bottom} Z`;
}

function star(cx, cy, inner, outer, points, rotation = 0) {
  const coords = [];
  for (let i = 0; i < points * 2; i++) {
    const r = i % 2 === 0 ? outer : inner;
    const a = rotation + (Math.PI * i) / points;
    coords.push(`${(cx + r * Math.sin(a)).toFixed(1)},${(cy - r * Math.cos(a)).toFixed(1)}`);
  }
  return `M${coords.join(' L')} Z`;
}

// Creatures as dark silhouettes with glowing eyes, drawn in a 100 x 100 box
const CREATURES = {
  // Round grazer with stubby feet and feelers
  gloop: (glow) => `
    <path d="M18,60 C18,33 36,18 54,18 C74,18 86,34 86,56 C86,76 74,86 56,86 L40,86 C26,86 18,75 18,60 Z"/>
    <ellipse cx="32" cy="88" rx="8" ry="5"/><ellipse cx="52" cy="90" rx="8" ry="5"/><ellipse cx="71" cy="87" rx="8" ry="5"/>
    <path d="M42,22 C38,12 32,8 26,8" fill="none" stroke="currentColor" stroke-width="3.5" stroke-linecap="round"/>
    <path d="M62,21 C66,11 72,7 78,8" fill="none" stroke="currentColor" stroke-width="3.5" stroke-linecap="round"/>
    <circle cx="25" cy="8" r="4.5"/><circle cx="79" cy="8" r="4.5"/>
    <circle cx="42" cy="50" r="8" fill="${glow}"/><circle cx="64" cy="50" r="8" fill="${glow}"/>
    <circle cx="44" cy="51" r="3.2" fill="#0d1420"/><circle cx="66" cy="51" r="3.2" fill="#0d1420"/>`,
  // Drifting squid with four trailing arms
  drift: (glow) => `
    <path d="M50,6 C70,6 80,22 80,40 C80,54 72,62 62,64 L38,64 C28,62 20,54 20,40 C20,22 30,6 50,6 Z"/>
    <path d="M30,62 C26,74 30,84 22,96 M43,64 C42,76 46,86 40,98 M57,64 C58,76 54,86 60,98 M70,62 C74,74 70,84 78,96"
      fill="none" stroke="currentColor" stroke-width="6" stroke-linecap="round"/>
    <circle cx="50" cy="36" r="12" fill="${glow}"/><circle cx="52" cy="38" r="5" fill="#0d1420"/>`,
  // Spiny floater
  urchin: (glow) => `
    <path d="${star(50, 52, 27, 44, 11, 0.15)}" stroke="currentColor" stroke-width="4" stroke-linejoin="round"/>
    <circle cx="50" cy="52" r="30"/>
    <circle cx="41" cy="50" r="6.5" fill="${glow}"/><circle cx="60" cy="50" r="6.5" fill="${glow}"/>
    <circle cx="42" cy="51" r="2.6" fill="#0d1420"/><circle cx="61" cy="51" r="2.6" fill="#0d1420"/>`,
  // Long-tailed swimmer
  wisp: (glow) => `
    <path d="M24,50 C24,34 36,26 50,26 C64,26 74,36 74,50 C74,62 64,72 50,72 C36,72 24,64 24,50 Z"/>
    <path d="M72,46 C82,40 88,48 96,40 M72,56 C84,58 86,66 96,64" fill="none" stroke="currentColor" stroke-width="5" stroke-linecap="round"/>
    <path d="M30,36 L20,22 L38,30 Z M32,66 L20,80 L40,70 Z"/>
    <circle cx="42" cy="46" r="7" fill="${glow}"/><circle cx="40" cy="47" r="2.8" fill="#0d1420"/>`,
};

export const CREATURE_KINDS = Object.keys(CREATURES);

// A creature drawn on its own, for use outside the vessels
export function creature(kind, glow = CREATURE_GLOWS[0], className = '') {
  const draw = CREATURES[kind] ?? CREATURES.gloop;
  return `<svg class="creature ${className}" viewBox="0 0 100 100" aria-hidden="true">
    <g fill="currentColor">${draw(glow)}</g></svg>`;
}

function creatureIn(kind, glow, x, y, size, className) {
  const draw = CREATURES[kind] ?? CREATURES.gloop;
  const scale = size / 100;
  return `<g transform="translate(${x - size / 2},${y - size / 2}) scale(${scale})">
      <g class="specimen ${className}" fill="currentColor">${draw(glow)}</g></g>`;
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
        ${creatureIn('gloop', CREATURE_GLOWS[0], 150, 300, 92, 'bob-a')}
        ${creatureIn('drift', CREATURE_GLOWS[1], 262, 262, 74, 'bob-b')}
        ${creatureIn('urchin', CREATURE_GLOWS[2], 250, 392, 66, 'bob-c')}
        ${creatureIn('wisp', CREATURE_GLOWS[3], 128, 412, 58, 'bob-d')}` : ''}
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
      ${creatureIn('drift', CREATURE_GLOWS[1], 104, 214, 78, 'bob-b')}
      ${creatureIn('gloop', CREATURE_GLOWS[0], 186, 318, 96, 'bob-a')}
      ${creatureIn('urchin', CREATURE_GLOWS[2], 98, 420, 70, 'bob-c')}
      ${creatureIn('wisp', CREATURE_GLOWS[3], 200, 468, 60, 'bob-d')}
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

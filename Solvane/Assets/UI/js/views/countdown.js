import { el } from '../menu.js';
import { ARENAS, escapeHtml, killLimitOf, MODES } from '../match.js';
import { playSound } from '../sound.js';

// Seconds on the clock before play, one a second; the overlay leaves on "go" and the match starts
const COUNT = ['3', '2', '1'];
const STEP_MS = 1000;

// "countdown-overlay": the game holds the match still beneath it until the page removes it
export function createCountdown(ctx, config) {
  const arena = ARENAS.find((a) => a.map === config?.map)?.label ?? String(config?.map ?? '');
  const mode = MODES.find((m) => m.name === config?.modeName)?.label ?? String(config?.modeName ?? '');
  const root = el('section', '', `
    <div class="countdown-dial">
      <svg class="countdown-ring" viewBox="0 0 100 100" aria-hidden="true">
        <circle class="countdown-track" cx="50" cy="50" r="45"/>
        <circle class="countdown-level" cx="50" cy="50" r="45" pathLength="100"/>
      </svg>
      <span class="countdown-number liquid-text" aria-live="assertive"></span>
    </div>
    <p class="countdown-info lab-label">${escapeHtml(arena)} &middot; ${escapeHtml(mode)} &middot; first to ${killLimitOf(config)}</p>`);
  const number = root.querySelector('.countdown-number');
  const timers = [];

  function show(text, go) {
    number.textContent = text;
    number.classList.toggle('is-go', go);
    // Restart the tick's animation for each number
    number.classList.remove('is-ticking');
    void number.offsetWidth;
    number.classList.add('is-ticking');
    root.dataset.step = text;
  }

  function run() {
    const start = performance.now();
    const at = (ms, fn) => timers.push(setTimeout(fn, Math.max(0, start + ms - performance.now())));
    COUNT.forEach((text, i) => at(i * STEP_MS, () => {
      show(text, false);
      playSound('timerReady');
    }));
    at(COUNT.length * STEP_MS, () => {
      show('Go', true);
      playSound('timerGo');
      ctx.close({ early: true });
    });
  }

  return {
    el: root,
    onEnter: run,
    onLeave() {
      // Left early or closed by the game: no more ticks
      timers.splice(0).forEach(clearTimeout);
      if (root.dataset.step !== 'Go') number.textContent = '';
    },
  };
}

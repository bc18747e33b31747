import { flask } from '../art.js';
import { el } from '../menu.js';
import { playSound, startMenuMusic } from '../sound.js';

// Title screen: the flask, the name, and a prompt to begin
export function createSplash(ctx) {
  const root = el('section', '', `
    <div class="splash-halo"></div>
    <div class="splash-grid"></div>
    <svg class="splash-ring" viewBox="0 0 100 100" aria-hidden="true">
      <circle class="ring-dash" cx="50" cy="50" r="48"/>
      <circle class="ring-thin" cx="50" cy="50" r="44.5"/>
    </svg>
    <div class="splash-vessel">${flask({ className: 'splash-flask' })}</div>
    <h1 class="title splash-title">Solvane</h1>
    <p class="lab-label splash-tagline">Creatures in the vessel &middot; A local arena for every pad in the room</p>
    <button type="button" class="splash-prompt" tabindex="-1">
      <span class="glyph glyph--pad glyph--start">Start</span><span class="glyph glyph--pad glyph--a">A</span>
      <span class="glyph glyph--key">Enter</span>
      <span class="splash-prompt-label">Press to begin</span>
    </button>
    <footer class="lab-label splash-footer">
      <span>Vessel lab &middot; containment 07</span><span class="splash-status"><i class="dot"></i>Specimens active</span>
    </footer>`);

  let begun = false;
  const begin = () => {
    if (begun || !ctx.isInteractive()) return;
    begun = true;
    root.classList.add('is-begun');
    playSound('yes');
    ctx.replace('main-menu');
  };

  root.addEventListener('mousedown', (event) => event.preventDefault());
  root.addEventListener('click', begin);

  return {
    el: root,
    cursor: true,
    onEnter() {
      startMenuMusic();
    },
    onAction(action) {
      if (action === 'confirm' || action === 'start') {
        begin();
        return true;
      }
      return false;
    },
  };
}

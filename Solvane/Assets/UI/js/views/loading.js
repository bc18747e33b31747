import { flask } from '../art.js';
import { el } from '../menu.js';

// Shown by the game while it prepares a match
export function createLoading() {
  const root = el('section', '', `
    <div class="loading-box">
      <div class="loading-vessel">${flask({ creatures: false })}</div>
      <p class="lab-label loading-label">Preparing specimens<span class="loading-dots"><i>.</i><i>.</i><i>.</i></span></p>
    </div>`);
  return { el: root };
}

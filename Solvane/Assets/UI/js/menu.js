import { playSound } from './sound.js';

// A vertical list of menu entries that the d-pad, the arrow keys and the mouse all move
// through. Each item: { el, confirm(), left(), right() }; any handler may be left out.
export class FocusList {
  constructor(items, { isInteractive = () => true, wrap = true, onFocus = () => {} } = {}) {
    this.items = items;
    this.index = -1;
    this.isInteractive = isInteractive;
    this.wrap = wrap;
    this.onFocus = onFocus;
    items.forEach((item, i) => {
      item.el.classList.add('focusable');
      // Menus keep their own focus; the browser's would fight it
      item.el.addEventListener('mousedown', (event) => event.preventDefault());
      item.el.addEventListener('pointermove', () => {
        if (this.isInteractive() && this.index !== i) this.focus(i, { sound: true });
      });
      item.el.addEventListener('click', (event) => {
        if (!this.isInteractive()) return;
        const target = event.target.closest('[data-step]');
        this.focus(i);
        if (target && target.dataset.step === 'left') this.step('left');
        else if (target && target.dataset.step === 'right') this.step('right');
        else this.confirm();
      });
    });
  }

  get current() {
    return this.items[this.index] ?? null;
  }

  focus(index, { sound = false } = {}) {
    if (index < 0 || index >= this.items.length || index === this.index) return;
    this.current?.el.classList.remove('is-focused');
    this.index = index;
    this.current.el.classList.add('is-focused');
    this.onFocus(index);
    if (sound) playSound('scroll');
  }

  move(delta) {
    const count = this.items.length;
    if (count === 0) return;
    let next = this.index + delta;
    if (this.wrap) next = (next + count) % count;
    else next = Math.max(0, Math.min(count - 1, next));
    this.focus(next, { sound: true });
  }

  confirm() {
    this.current?.confirm?.();
  }

  step(direction) {
    this.current?.[direction]?.();
  }

  // Returns true when the action was a list action
  handle(action) {
    switch (action) {
      case 'up': this.move(-1); return true;
      case 'down': this.move(1); return true;
      case 'left': this.step('left'); return true;
      case 'right': this.step('right'); return true;
      case 'confirm':
      case 'start': this.confirm(); return true;
      default: return false;
    }
  }
}

export function el(tag, className, html) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (html !== undefined) node.innerHTML = html;
  return node;
}

// Button hint showing the gamepad glyph or the key, whichever the player is using
export function hint(padGlyph, key, label) {
  return `<span class="hint"><span class="glyph glyph--pad glyph--${padGlyph.toLowerCase()}">${padGlyph}</span>` +
    `<span class="glyph glyph--key">${key}</span><span class="hint-label">${label}</span></span>`;
}

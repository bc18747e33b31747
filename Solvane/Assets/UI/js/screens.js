import { screens } from './bridge.js';

// The page's half of the game's screen stack. The game announces screens ("s-ent"),
// asks for them to leave ("s-ext") and forwards their messages ("s-msg"); the page draws
// them, plays their transitions and removes each screen once its exit transition is over.

// Longest a transition may hold a screen back, should its animations never report an end
const TRANSITION_LIMIT_MS = 3000;
// Longest a screen stays locked after asking for an overlay that never arrives
const OPEN_LIMIT_MS = 1500;

// The game's main screens; every other screen is an overlay above them
const MAIN_SCREENS = new Set(['game-play']);

function ends(animation) {
  const end = animation.effect?.getComputedTiming?.().endTime;
  return typeof end === 'number' && Number.isFinite(end);
}

// Resolves when every finite animation and transition running under `el` has ended.
// Looping ambience (bubbles, waves) is left out, it never ends.
export function transitionsSettled(el) {
  const running = el.getAnimations({ subtree: true }).filter(ends);
  if (running.length === 0) return Promise.resolve();
  const finished = Promise.allSettled(running.map((animation) => animation.finished));
  const limit = new Promise((resolve) => setTimeout(resolve, TRANSITION_LIMIT_MS));
  return Promise.race([finished, limit]);
}

export class ScreenHost {
  constructor(stage, views, { onTopChanged = () => {} } = {}) {
    this.stage = stage;
    this.views = views;
    this.onTopChanged = onTopChanged;
    this.stack = [];
    this.byOwner = new Map();
    this.currentTop = null;
  }

  handle(name, data) {
    switch (name) {
      case 's-ent': return this.enter(data);
      case 's-ext': return this.exit(data?.owner);
      case 's-msg': return this.message(data);
      default: return undefined;
    }
  }

  enter(data) {
    if (!data || typeof data !== 'object') return;
    const owner = Number(data.owner);
    const name = String(data.name ?? '');
    if (!Number.isInteger(owner) || this.byOwner.has(owner)) return;

    const entry = { owner, name, state: 'entering', locked: false, lockTimer: 0, view: null, el: null };
    // A new screen arriving means whatever asked for it got its answer
    for (const other of this.stack) this.unlock(other);
    this.stack.push(entry);
    this.byOwner.set(owner, entry);

    const factory = this.views[name];
    if (factory) {
      entry.view = factory(this.contextFor(entry), data.data ?? null);
      entry.el = entry.view.el;
      entry.el.classList.add('screen', `screen--${name}`);
      entry.el.dataset.owner = String(owner);
      entry.el.dataset.state = 'entering';
      this.stage.append(entry.el);
    } else {
      console.info(`No page for screen "${name}" (${owner})`);
    }

    entry.view?.onEnter?.(data.data ?? null);
    this.refresh();

    if (entry.el) {
      transitionsSettled(entry.el).then(() => {
        if (entry.state !== 'entering') return;
        entry.state = 'active';
        entry.el.dataset.state = 'active';
      });
    } else {
      entry.state = 'active';
    }
  }

  // Plays the screen's exit transition, then tells the game it may go. With `early` the game
  // hears at once and the transition plays over whatever comes next (the countdown's "go").
  exit(ownerValue, { early = false } = {}) {
    const owner = Number(ownerValue);
    if (!Number.isInteger(owner)) return Promise.resolve();
    const entry = this.byOwner.get(owner);
    if (!entry) {
      // A screen the page never drew has nothing to animate: let it go at once
      screens.removeScreen(owner);
      return Promise.resolve();
    }
    if (entry.state === 'leaving') return entry.leaving;

    entry.state = 'leaving';
    this.unlock(entry);
    if (early) screens.removeScreen(owner);
    entry.view?.onLeave?.();
    if (entry.el) entry.el.dataset.state = 'leaving';
    this.refresh();

    const settled = entry.el ? transitionsSettled(entry.el) : Promise.resolve();
    entry.leaving = settled.then(() => {
      entry.el?.remove();
      const index = this.stack.indexOf(entry);
      if (index >= 0) this.stack.splice(index, 1);
      this.byOwner.delete(owner);
      if (!early) screens.removeScreen(owner);
      this.refresh();
    });
    return entry.leaving;
  }

  message(data) {
    if (!data || typeof data !== 'object') return;
    const entry = this.byOwner.get(Number(data.owner));
    if (!entry?.view?.onMessage) return;
    let payload = data.data;
    if (typeof payload === 'string') {
      try {
        payload = JSON.parse(payload);
      } catch {
        // Not JSON: hand the text over as it came
      }
    }
    entry.view.onMessage(String(data.name ?? ''), payload);
  }

  // The screen that takes input: the newest one that is not on its way out
  top() {
    for (let i = this.stack.length - 1; i >= 0; i--) {
      if (this.stack[i].state !== 'leaving') return this.stack[i];
    }
    return null;
  }

  action(action) {
    const entry = this.top();
    if (!entry || entry.locked || !entry.view?.onAction) return false;
    return entry.view.onAction(action) !== false;
  }

  // A press with its device: { device: 'pad', index, button, action } or
  // { device: 'keyboard', key, action }. Views that tell players apart take it whole;
  // the others get the menu action.
  input(press) {
    const entry = this.top();
    if (!entry || entry.locked) return false;
    if (entry.view?.onInput) return entry.view.onInput(press) !== false;
    return press.action ? this.action(press.action) : false;
  }

  // Device news ("gp-connected", "gp-disconnected") for every screen, covered or not
  broadcast(name, data) {
    for (const entry of [...this.stack]) {
      if (entry.state !== 'leaving') entry.view?.onDevice?.(name, data);
    }
  }

  // Every overlay the page shows leaves; the main screen is the game's to close
  exitOverlays(except) {
    for (const entry of [...this.stack]) {
      if (entry !== except && !MAIN_SCREENS.has(entry.name)) this.exit(entry.owner);
    }
  }

  isInteractive(entry) {
    return entry === this.top() && !entry.locked && entry.state !== 'leaving';
  }

  lock(entry) {
    this.unlock(entry);
    entry.locked = true;
    entry.lockTimer = setTimeout(() => this.unlock(entry), OPEN_LIMIT_MS);
  }

  unlock(entry) {
    clearTimeout(entry.lockTimer);
    entry.locked = false;
  }

  refresh() {
    const top = this.top();
    let coveredBy = null;
    for (let i = this.stack.length - 1; i >= 0; i--) {
      const entry = this.stack[i];
      if (entry.state === 'leaving') continue;
      if (entry.el) entry.el.classList.toggle('is-covered', coveredBy !== null);
      if (coveredBy === null && entry.view) coveredBy = entry;
    }
    if (top !== this.currentTop) {
      const previous = this.currentTop;
      this.currentTop = top;
      if (previous && previous.state !== 'leaving') previous.view?.onBlur?.();
      top?.view?.onFocus?.();
      this.onTopChanged(top);
    }
  }

  contextFor(entry) {
    const host = this;
    return {
      get owner() { return entry.owner; },
      isInteractive: () => host.isInteractive(entry),
      // Ask the game for an overlay; it arrives as "s-ent" after the game's next update
      open(name, data) {
        if (entry.locked) return false;
        host.lock(entry);
        screens.addOverlay(name, data);
        return true;
      },
      close: (options) => host.exit(entry.owner, options),
      // Open the next overlay and let this one leave at the same time
      replace(name, data) {
        if (entry.locked || entry.state === 'leaving') return false;
        screens.addOverlay(name, data);
        host.exit(entry.owner);
        return true;
      },
      // A message for the main screen of that name (the match), which the game acts on at once
      tell(screenName, name, data) {
        const target = host.stack.find((other) => other.name === screenName && other.state !== 'leaving');
        if (!target) return false;
        screens.messageScreen(target.owner, name, data);
        return true;
      },
      // A match takes the place of every menu: the game enters it once the menus are gone
      startMatch(config) {
        if (entry.state === 'leaving') return false;
        screens.setScreen('game-play', config);
        host.exitOverlays();
        return true;
      },
      // Leaves the match for the given overlays, opened in order (the last one on top)
      leaveMatch(overlays) {
        if (entry.state === 'leaving') return false;
        screens.removeCurrent();
        for (const [name, data] of overlays) screens.addOverlay(name, data);
        host.exitOverlays();
        return true;
      },
    };
  }
}

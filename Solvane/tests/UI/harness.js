// Opens the game's start page in the Debian Chromium with a stand-in `Game` object that
// records every native call and plays the game's screen manager: overlays asked for with
// addOverlay arrive as "s-ent" one frame later, as they do in the game.
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { inflateSync } from 'node:zlib';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
export const START_PAGE = pathToFileURL(resolve(here, '../../Assets/UI/game.html')).href;

const BROWSERS = ['/usr/lib/chromium/chromium-headless-shell', '/usr/bin/chromium'];

export async function launch() {
  const executablePath = process.env.CHROMIUM ?? BROWSERS.find((path) => existsSync(path));
  if (!executablePath) throw new Error('No Chromium found; install the Debian package chromium-headless-shell');
  const profile = mkdtempSync(join(tmpdir(), 'solvane-ui-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath,
    headless: true,
    viewport: { width: 1280, height: 720 },
    args: [
      '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--allow-file-access-from-files',
      '--host-resolver-rules=MAP * ~NOTFOUND',
    ],
  });
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Runs in the page before its scripts, like the game's own definition of `Game`
function installStandIn(options) {
  const calls = [];
  const overlays = [];
  const record = (name, result) => (...args) => {
    calls.push({ name, args, at: performance.now() });
    return typeof result === 'function' ? result(...args) : result;
  };
  let nextId = options.firstId ?? 0;
  let fullScreen = options.fullScreen ?? true;
  let volume = options.volume ?? 1;
  const playing = new Set();
  const send = (name, data) => window.Game.triggerJSON?.(name, JSON.stringify(data));

  window.Game = {
    ready: record('ready'),
    exit: record('exit'),
    showCursor: record('showCursor'),
    setCursorWarped: record('setCursorWarped'),
    getAvailableDisplayModes: record('getAvailableDisplayModes', () => structuredClone(options.modes ?? [])),
    getDisplayMode: record('getDisplayMode', () => structuredClone(options.mode ?? null)),
    setDisplayMode: record('setDisplayMode'),
    isFullScreen: record('isFullScreen', () => fullScreen),
    setFullScreen: record('setFullScreen', (on) => { fullScreen = on; }),
    getTime: record('getTime', () => Math.round(performance.now())),
    Audio: {
      isPlaying: record('audioIsPlaying', (name) => playing.has(name)),
      play: record('audioPlay', (name, data) => { if (data?.mode === 1) playing.add(name); }),
      stop: record('audioStop', (name) => { playing.delete(name); }),
      getVolume: record('audioGetVolume', () => volume),
      setVolume: record('audioSetVolume', (v) => { volume = v; }),
    },
    ScreenManager: {
      setScreen: record('setScreen'),
      addOverlay: record('addOverlay', (name, data) => {
        const owner = nextId++;
        overlays.push(owner);
        // The game opens it at its next timer update
        setTimeout(() => send('s-ent', { name, owner, data: data ?? {} }), 16);
      }),
      removeScreen: record('removeScreen'),
      removeCurrent: record('removeCurrent'),
      messageScreen: record('messageScreen'),
      getFocusedScreen: record('getFocusedScreen', () => overlays.at(-1) ?? 0),
    },
    GamepadManager: {
      getConnected: record('getConnectedGamepads', () => options.gamepads ?? []),
      vibrate: record('gamepadVibrate'),
    },
  };
  window.__standIn = {
    calls,
    send,
    // The game opens the title overlay itself once the page is ready
    openSplash() {
      return window.__standIn.open('splash', null);
    },
    // A screen the game opens itself: the match, its countdown, its notices
    open(name, data) {
      const owner = nextId++;
      overlays.push(owner);
      send('s-ent', { name, owner, data });
      return owner;
    },
  };
}

export async function openPage(browser, options = {}) {
  const page = await browser.context.newPage();
  if (options.viewport) await page.setViewportSize(options.viewport);
  // Entry and exit transitions take a second or so; tests that do not look at them skip them
  await page.emulateMedia({ reducedMotion: options.motion ?? 'reduce' });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  if (options.standIn !== false) await page.addInitScript(installStandIn, options);
  if (options.background) {
    // Stands for the game's clear colour showing through the transparent page
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Emulation.setDefaultBackgroundColorOverride', { color: options.background });
  }
  await page.goto(START_PAGE);
  return { page, errors };
}

export const calls = (page, name) =>
  page.evaluate((n) => window.__standIn.calls.filter((c) => !n || c.name === n).map((c) => c.args), name);

export const send = (page, name, data) =>
  page.evaluate(([n, d]) => window.__standIn.send(n, d), [name, data]);

export const pad = (page, button, extra = {}) =>
  send(page, 'gp-btn-down', { index: 0, button, pressed: true, triggered: true, ...extra });

// The game opening a screen of its own; returns the screen's id
export const gameOpens = (page, name, data) =>
  page.evaluate(([n, d]) => window.__standIn.open(n, d), [name, data]);

// A message of the match screen's space, as "s-msg" carries it: the data as JSON text
export const spaceMessage = (page, owner, name, data) =>
  send(page, 's-msg', { owner, name, data: JSON.stringify(data) });

// Waits until the named screen is shown and its entry transition has finished
export async function shown(page, name) {
  await page.locator(`.screen--${name}[data-state="active"]`).waitFor();
}

// A key as the game forwards it: a raw key down carrying only the Windows key code, then a
// character event for keys that type one, then the key up
export async function forwardKey(page, keyCode, text) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', windowsVirtualKeyCode: keyCode });
  if (text) await cdp.send('Input.dispatchKeyEvent', { type: 'char', text, unmodifiedText: text });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', windowsVirtualKeyCode: keyCode });
  await cdp.detach();
}

// The item that has the menu focus on the named screen
export const focused = (page, name) =>
  page.evaluate((n) => {
    const item = document.querySelector(`.screen--${n}:not([data-state="leaving"]) .is-focused`);
    return item ? item.dataset.item ?? item.dataset.setting : null;
  }, name);

// Opens the page as the game does: ready, then the title overlay
export async function startAtSplash(browser, options) {
  const opened = await openPage(browser, options);
  await opened.page.waitForFunction(() => window.__standIn.calls.some((c) => c.name === 'ready'));
  opened.splash = await opened.page.evaluate(() => window.__standIn.openSplash());
  await shown(opened.page, 'splash');
  return opened;
}

export async function startAtMainMenu(browser, options) {
  const opened = await startAtSplash(browser, options);
  await opened.page.keyboard.press('Enter');
  await shown(opened.page, 'main-menu');
  await opened.page.locator('.screen--splash').waitFor({ state: 'detached' });
  return opened;
}

// Pixels of an 8-bit RGB or RGBA PNG, as Chromium writes screenshots: { width, height, channels, data }
export function pngPixels(png) {
  let offset = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const data = [];
  while (offset < png.length) {
    const length = png.readUInt32BE(offset);
    const type = png.toString('latin1', offset + 4, offset + 8);
    const body = png.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = { 2: 3, 6: 4 }[body[9]];
      if (body[8] !== 8 || !channels || body[12] !== 0) throw new Error('expected 8-bit RGB or RGBA, not interlaced');
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? line[x - channels] : 0;
      const b = previous[x];
      const c = x >= channels ? previous[x - channels] : 0;
      let predictor = 0;
      if (filter === 1) predictor = a;
      else if (filter === 2) predictor = b;
      else if (filter === 3) predictor = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[x] = (line[x] + predictor) & 0xff;
    }
    line.copy(pixels, y * stride);
    previous = line;
  }
  return { width, height, channels, data: pixels };
}

// Alpha of every pixel of a small RGBA PNG
export function pngAlpha(png) {
  const { channels, data } = pngPixels(png);
  if (channels !== 4) throw new Error('expected 8-bit RGBA');
  const alpha = [];
  for (let i = 3; i < data.length; i += 4) alpha.push(data[i]);
  return alpha;
}

// How many pixels of a PNG lie within `tolerance` of the colour on each channel
export function countNear(png, [r, g, b], tolerance) {
  const { channels, data } = pngPixels(png);
  let count = 0;
  for (let i = 0; i < data.length; i += channels) {
    if (Math.abs(data[i] - r) <= tolerance && Math.abs(data[i + 1] - g) <= tolerance && Math.abs(data[i + 2] - b) <= tolerance) count++;
  }
  return count;
}

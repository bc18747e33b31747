import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
  calls, focused, forwardKey, launch, openPage, pad, pngAlpha, send, shown, startAtMainMenu, startAtSplash,
} from './harness.js';

const A = 0, B = 1, START = 6, UP = 11, DOWN = 12, LEFT = 13, RIGHT = 14, STICK_DOWN = 19;

const MODES = [
  { width: 1280, height: 720, refreshRate: 60 },
  { width: 1920, height: 1080, refreshRate: 60 },
  { width: 1920, height: 1080, refreshRate: 60 }, // same mode in another pixel format
  { width: 1600, height: 900, refreshRate: 60 },
];

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

const names = (list) => list.map(([name]) => name);

describe('start-up', () => {
  test('the page reports ready, shows the title and starts the menu music once', async () => {
    const { page, errors } = await startAtSplash(browser);
    assert.equal((await calls(page, 'ready')).length, 1);
    await assert.doesNotReject(page.getByRole('heading', { name: 'Solvane' }).first().waitFor());
    assert.deepEqual(await calls(page, 'audioPlay'), [['event:/Music/menuMain', { mode: 1 }]]);
    // Menus want the pointer: the game starts with it hidden and held
    assert.deepEqual(await calls(page, 'showCursor'), [[true]]);
    assert.deepEqual(await calls(page, 'setCursorWarped'), [[false]]);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('the page stays transparent where it draws nothing', async () => {
    const { page } = await startAtMainMenu(browser);
    for (const clip of [{ x: 0, y: 0 }, { x: 1276, y: 716 }, { x: 700, y: 690 }]) {
      const png = await page.screenshot({ omitBackground: true, clip: { ...clip, width: 4, height: 4 } });
      assert.ok(pngAlpha(png).every((alpha) => alpha === 0), `pixels at ${clip.x},${clip.y} are drawn`);
    }
    await page.close();
  });

  test('without the game\'s natives the page loads and answers input without script errors', async () => {
    const { page, errors } = await openPage(browser, { standIn: false });
    await page.evaluate(() => Game.triggerJSON('s-ent', JSON.stringify({ name: 'splash', owner: 0, data: null })));
    await shown(page, 'splash');
    await page.keyboard.press('Enter');
    await page.locator('.screen--splash').waitFor({ state: 'detached' });
    assert.deepEqual(errors, []);
    await page.close();
  });
});

describe('splash', () => {
  for (const [how, press] of [
    ['Enter', (page) => page.keyboard.press('Enter')],
    ['gamepad A', (page) => pad(page, A)],
    ['gamepad Start', (page) => pad(page, START)],
    ['a click', (page) => page.mouse.click(640, 360)],
  ]) {
    test(`${how} opens the main menu in place of the title`, async () => {
      const { page, splash } = await startAtSplash(browser);
      await press(page);
      await shown(page, 'main-menu');
      await page.locator('.screen--splash').waitFor({ state: 'detached' });
      assert.deepEqual(await calls(page, 'addOverlay'), [['main-menu']]);
      assert.deepEqual(await calls(page, 'removeScreen'), [[splash]]);
      assert.equal(await focused(page, 'main-menu'), 'play');
      assert.ok(names(await calls(page, 'audioPlay')).includes('event:/UI/MenuYes'));
      await page.close();
    });
  }

  test('the title is removed only once its exit transition has ended', async () => {
    const { page, splash } = await startAtSplash(browser, { motion: 'no-preference' });
    await page.keyboard.press('Enter');
    // Ends on the page's own clock, so a slow look from here does not move them
    const leaving = await page.evaluate(() => {
      const screen = document.querySelector('.screen--splash');
      const animations = screen.getAnimations({ subtree: true })
        .filter((a) => Number.isFinite(a.effect.getComputedTiming().endTime));
      const lengths = animations.map((a) => a.effect.getComputedTiming().endTime);
      const ends = animations.map((a) => (a.startTime ?? document.timeline.currentTime) + a.effect.getComputedTiming().endTime);
      return { state: screen.dataset.state, longest: Math.max(...lengths), end: Math.max(...ends) };
    });
    assert.equal(leaving.state, 'leaving');
    assert.ok(leaving.longest > 200, 'the title leaves with an animation');
    assert.deepEqual(await calls(page, 'removeScreen'), []);

    await page.locator('.screen--splash').waitFor({ state: 'detached' });
    const removed = await page.evaluate(() => window.__standIn.calls.filter((c) => c.name === 'removeScreen'));
    assert.deepEqual(removed.map((c) => c.args), [[splash]]);
    assert.ok(removed[0].at >= leaving.end - 50, 'removed before the exit animation finished');
    await page.close();
  });
});

describe('main menu', () => {
  test('keys and gamepads move the focus, wrapping at the ends, with a scroll sound per move', async () => {
    const { page } = await startAtMainMenu(browser);
    const steps = [
      [() => page.keyboard.press('ArrowDown'), 'quick'],
      [() => page.keyboard.press('ArrowDown'), 'settings'],
      [() => page.keyboard.press('ArrowDown'), 'quit'],
      [() => page.keyboard.press('ArrowDown'), 'play'],
      [() => page.keyboard.press('ArrowUp'), 'quit'],
      [() => pad(page, UP), 'settings'],
      [() => pad(page, DOWN), 'quit'],
      [() => pad(page, STICK_DOWN), 'play'],
      // Computer players' virtual pads and stale presses do not drive the menus
      [() => pad(page, DOWN, { index: 0x80000001 }), 'play'],
      [() => pad(page, DOWN, { triggered: false }), 'play'],
    ];
    for (const [press, expected] of steps) {
      await press();
      assert.equal(await focused(page, 'main-menu'), expected);
    }
    const scrolls = (await calls(page, 'audioPlay')).filter(([name]) => name === 'event:/UI/MenuScroll');
    assert.equal(scrolls.length, 8);
    await page.close();
  });

  test('keys forwarded by the game move the focus and choose once', async () => {
    const { page } = await startAtMainMenu(browser);
    await forwardKey(page, 40);
    await forwardKey(page, 40);
    assert.equal(await focused(page, 'main-menu'), 'settings');
    await forwardKey(page, 13, '\r');
    await shown(page, 'settings');
    assert.deepEqual(await calls(page, 'addOverlay'), [['main-menu'], ['settings']]);
    await forwardKey(page, 27);
    await page.locator('.screen--settings').waitFor({ state: 'detached' });
    await page.close();
  });

  test('the mouse focuses by hovering and chooses by clicking', async () => {
    const { page } = await startAtMainMenu(browser);
    await page.hover('.menu-item--quit');
    assert.equal(await focused(page, 'main-menu'), 'quit');
    await page.click('.menu-item--settings');
    await shown(page, 'settings');
    assert.deepEqual(await calls(page, 'addOverlay'), [['main-menu'], ['settings']]);
    await page.close();
  });

  test('a double press opens one overlay', async () => {
    const { page } = await startAtMainMenu(browser);
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('ArrowUp');
    await page.evaluate(() => {
      for (let i = 0; i < 2; i++) window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter' }));
    });
    await shown(page, 'settings');
    assert.deepEqual(await calls(page, 'addOverlay'), [['main-menu'], ['settings']]);
    await page.close();
  });

  test('Quit ends the game', async () => {
    const { page } = await startAtMainMenu(browser);
    await pad(page, UP);
    await pad(page, A);
    assert.equal((await calls(page, 'exit')).length, 1);
    await page.close();
  });

  test('Back returns to the title', async () => {
    const { page } = await startAtMainMenu(browser);
    const menu = Number(await page.locator('.screen--main-menu').getAttribute('data-owner'));
    await page.keyboard.press('Escape');
    await shown(page, 'splash');
    await page.locator('.screen--main-menu').waitFor({ state: 'detached' });
    assert.deepEqual((await calls(page, 'removeScreen')).at(-1), [menu]);
    await page.close();
  });

  test('Play opens the lobby; with nobody joined, Back returns to the menu', async () => {
    const { page } = await startAtMainMenu(browser);
    await pad(page, A);
    await shown(page, 'lobby');
    const lobby = Number(await page.locator('.screen--lobby').getAttribute('data-owner'));
    await pad(page, B);
    await page.locator('.screen--lobby').waitFor({ state: 'detached' });
    assert.deepEqual((await calls(page, 'removeScreen')).at(-1), [lobby]);
    // The menu below takes input again, focus where it was
    assert.equal(await focused(page, 'main-menu'), 'play');
    await pad(page, DOWN);
    assert.equal(await focused(page, 'main-menu'), 'quick');
    await page.close();
  });
});

describe('quick match', () => {
  // Whoever pressed, with the built-in abilities, against three bots on the lobby's defaults
  const quickMatch = (player) => ['game-play', {
    map: 'Arena', modeName: 'battle', killsMax: 10, 'respawn-time': 3, botCount: 3,
    players: [{ name: 'Player 1', id: 0, ...player, abilities: [] }],
  }];

  for (const [how, choose, player] of [
    ['the keyboard', async (page) => { await page.keyboard.press('ArrowDown'); await page.keyboard.press('Enter'); },
      { source: 0 }],
    ['a pad', async (page) => { await pad(page, DOWN, { index: 2 }); await pad(page, A, { index: 2 }); },
      { source: 1, gamepadIndex: 2 }],
    ['a click', (page) => page.click('.menu-item--quick'), { source: 0 }],
  ]) {
    test(`chosen from the menu, it starts at once for ${how}`, async () => {
      const { page, errors } = await startAtMainMenu(browser, { gamepads: [0, 2] });
      const menu = Number(await page.locator('.screen--main-menu').getAttribute('data-owner'));
      await choose(page);
      assert.deepEqual(await calls(page, 'setScreen'), [quickMatch(player)]);
      // The menu makes way for the match, and its music ends
      await page.locator('.screen--main-menu').waitFor({ state: 'detached' });
      assert.ok((await calls(page, 'removeScreen')).some(([id]) => id === menu));
      assert.deepEqual((await calls(page, 'audioStop')).at(-1), ['event:/Music/menuMain', true]);
      assert.deepEqual(await calls(page, 'addOverlay'), [['main-menu']], 'no lobby on the way');
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});

describe('settings', () => {
  const openSettings = async (options) => {
    const opened = await startAtMainMenu(browser, options);
    await pad(opened.page, UP);
    await pad(opened.page, UP);
    await pad(opened.page, A);
    await shown(opened.page, 'settings');
    return opened;
  };

  test('display modes come from the game, each once, and the chosen one is applied on confirm', async () => {
    const { page } = await openSettings({ modes: MODES, mode: { width: 1600, height: 900, refreshRate: 60 } });
    assert.equal((await calls(page, 'getAvailableDisplayModes')).length, 1);
    const value = page.locator('.selector-value');
    assert.equal(await value.innerText(), '1600 \u00d7 900 \u00b7 60 Hz');
    const seen = [];
    for (let i = 0; i < 3; i++) {
      await pad(page, RIGHT);
      seen.push(await value.innerText());
    }
    assert.deepEqual(seen, ['1920 \u00d7 1080 \u00b7 60 Hz', '1280 \u00d7 720 \u00b7 60 Hz', '1600 \u00d7 900 \u00b7 60 Hz']);
    await page.keyboard.press('ArrowLeft');
    // Browsing does not change the mode; confirming does, once
    assert.deepEqual(await calls(page, 'setDisplayMode'), []);
    await page.keyboard.press('Enter');
    await page.keyboard.press('Enter');
    assert.deepEqual(await calls(page, 'setDisplayMode'), [[{ width: 1280, height: 720, refreshRate: 60 }]]);
    await page.close();
  });

  test('full screen and master volume call their natives', async () => {
    const { page } = await openSettings({ fullScreen: true, volume: 0.5 });
    await pad(page, DOWN);
    await pad(page, A);
    await page.keyboard.press('ArrowRight');
    assert.deepEqual(await calls(page, 'setFullScreen'), [[false], [true]]);

    await pad(page, DOWN);
    assert.equal(await page.locator('.tube-value').innerText(), '50%');
    await pad(page, RIGHT);
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowLeft');
    const box = await page.locator('.tube').boundingBox();
    await page.mouse.click(box.x + box.width - 1, box.y + box.height / 2);
    assert.deepEqual(await calls(page, 'audioSetVolume'), [[0.55], [0.5], [0.45], [1]]);
    assert.equal(await page.locator('.tube-value').innerText(), '100%');
    await page.close();
  });

  test('Back closes the panel and the game is told to remove it', async () => {
    const { page } = await openSettings();
    const owner = Number(await page.locator('.screen--settings').getAttribute('data-owner'));
    await page.keyboard.press('Escape');
    await page.locator('.screen--settings').waitFor({ state: 'detached' });
    assert.deepEqual((await calls(page, 'removeScreen')).at(-1), [owner]);
    assert.equal(await focused(page, 'main-menu'), 'settings');
    assert.ok(names(await calls(page, 'audioPlay')).includes('event:/UI/MenuNo'));
    await page.close();
  });
});

describe('screens the game closes', () => {
  test('"s-ext" plays the exit transition before removing; unknown screens go at once', async () => {
    const { page } = await startAtMainMenu(browser, { motion: 'no-preference' });
    const menu = Number(await page.locator('.screen--main-menu').getAttribute('data-owner'));
    await send(page, 's-ext', { owner: menu });
    assert.equal(await page.locator('.screen--main-menu').getAttribute('data-state'), 'leaving');
    assert.deepEqual((await calls(page, 'removeScreen')).at(-1), [0], 'only the title was removed so far');
    await page.locator('.screen--main-menu').waitFor({ state: 'detached' });
    assert.deepEqual((await calls(page, 'removeScreen')).at(-1), [menu]);

    await send(page, 's-ent', { name: 'game-play', owner: 40, data: {} });
    await send(page, 's-ext', { owner: 40 });
    assert.deepEqual((await calls(page, 'removeScreen')).at(-1), [40]);
    await page.close();
  });
});

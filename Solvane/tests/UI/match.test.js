import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
  calls, gameOpens, launch, pad, pngPixels, send, shown, spaceMessage, startAtMainMenu,
} from './harness.js';

const A = 0, B = 1, START = 6, UP = 11, DOWN = 12, LEFT = 13, RIGHT = 14;
const VIRTUAL = 0x80000002;
const TEAM_RGB = ['rgb(255, 255, 255)', 'rgb(161, 255, 115)', 'rgb(0, 228, 255)', 'rgb(255, 242, 0)'];

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

async function openLobby(options = {}) {
  const opened = await startAtMainMenu(browser, { gamepads: [0, 1, 2, 3], ...options });
  await pad(opened.page, A);
  await shown(opened.page, 'lobby');
  return opened;
}

// The ability table marks what the game has built; tests open abilities up as their issues will
const offerAbilities = (page, names) => page.evaluate(async (list) => {
  const { ABILITIES } = await import('./js/abilities.js');
  for (const ability of ABILITIES) ability.available = list.includes(ability.name);
}, names);

// Each joined player's card: name, device and readiness, in order
const cards = (page) => page.locator('.lobby-card--player').evaluateAll((list) => list.map((card) => ({
  name: card.querySelector('.card-name').textContent,
  colour: getComputedStyle(card.querySelector('.card-name')).color,
  kind: card.querySelector('.creature').dataset.kind,
  device: card.querySelector('.card-device').textContent.trim(),
  ready: card.classList.contains('is-set'),
})));

const lastScreenCall = async (page) => (await calls(page, 'setScreen')).at(-1) ?? null;
const ownerOf = async (page, name) => Number(await page.locator(`.screen--${name}`).getAttribute('data-owner'));
const gone = (page, name) => page.locator(`.screen--${name}`).waitFor({ state: 'detached' });

const CONFIG = {
  map: 'Arena',
  modeName: 'battle',
  killsMax: 3,
  'respawn-time': 3,
  botCount: 1,
  players: [
    { name: 'Player 1', id: 0, source: 1, gamepadIndex: 0, abilities: [] },
    { name: 'Player 2', id: 1, source: 0, abilities: [] },
    { name: 'Player 3', id: 2, source: 1, gamepadIndex: 3, abilities: [] },
  ],
};

// The page's "ready" to the match screen, as the game hears it
const readyCalls = async (page, match) =>
  (await calls(page, 'messageScreen')).filter(([owner, name]) => owner === match && name === 'ready');

// A match as the game opens it: the match screen, with or without its countdown. Asked by the
// page, the game announces its bots after the people
async function openMatch(page, config = CONFIG) {
  const match = await gameOpens(page, 'game-play', config);
  await shown(page, 'game-play');
  await page.waitForFunction((owner) => window.__standIn.calls.some(
    (c) => c.name === 'messageScreen' && c.args[0] === owner && c.args[1] === 'ready'), match);
  for (let i = 0; i < (config.botCount ?? 0); i++) {
    await spaceMessage(page, match, 'monkey-spawned', { name: `CPU ${i + 1}`, id: config.players.length + i });
  }
  return match;
}

const plates = (page) => page.locator('.plate').evaluateAll((list) => list.map((plate) => ({
  name: plate.querySelector('.plate-name').textContent,
  kills: Number(plate.querySelector('.plate-kills').textContent),
  deaths: Number(plate.querySelector('.plate-deaths').textContent),
  health: Number(getComputedStyle(plate).getPropertyValue('--health')),
  dead: plate.classList.contains('is-dead'),
})));

describe('lobby', () => {
  test('pads join with A or Start and the keyboard with Enter or a click; each leaves with Back', async () => {
    const { page, errors } = await openLobby();
    assert.deepEqual(await cards(page), []);
    await pad(page, A, { index: 2 });
    await pad(page, START, { index: 0 });
    await page.keyboard.press('Enter');
    // Computer players' pads and presses that are not fresh do not join
    await pad(page, A, { index: VIRTUAL });
    await pad(page, A, { index: 1, triggered: false });
    assert.deepEqual(await cards(page), [
      { name: 'Player 1', colour: TEAM_RGB[0], kind: 'Player_Stabby', device: '3Gamepad 3', ready: false },
      { name: 'Player 2', colour: TEAM_RGB[1], kind: 'Player_Roundy', device: '1Gamepad 1', ready: false },
      { name: 'Player 3', colour: TEAM_RGB[2], kind: 'Player_Blocky', device: '\u2328Keyboard & mouse', ready: false },
    ]);

    // Players after a leaver move up: the playerID, and so creature and colour, follow the order
    await pad(page, B, { index: 2 });
    await page.keyboard.press('Escape');
    assert.deepEqual(await cards(page), [
      { name: 'Player 1', colour: TEAM_RGB[0], kind: 'Player_Stabby', device: '1Gamepad 1', ready: false },
    ]);
    await page.click('.lobby-card--join');
    await pad(page, A, { index: 3 });
    assert.deepEqual((await cards(page)).map((c) => c.device), ['1Gamepad 1', '\u2328Keyboard & mouse', '4Gamepad 4']);

    // With players in, an unjoined pad's Back does not close the lobby
    await pad(page, B, { index: 1 });
    assert.equal(await page.locator('.screen--lobby').getAttribute('data-state'), 'active');
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('a pad pulled out keeps its player\'s place until it is back; nobody else moves', async () => {
    const { page, errors } = await openLobby();
    for (const index of [0, 1, 2]) await pad(page, A, { index });
    await pad(page, START, { index: 2 });
    const before = await cards(page);

    // The pad of Player 1 goes; the others keep their names, creatures and colours
    await send(page, 'gp-disconnected', { index: 0, connected: false });
    const unplugged = await cards(page);
    assert.deepEqual(unplugged.map(({ device, ...rest }) => rest), before.map(({ device, ...rest }) => rest));
    assert.equal(unplugged[0].device, '1Unplugged');
    assert.equal(await page.locator('.lobby-card--player').first().locator('.card-ready-label').innerText(), 'PLUG IT BACK IN');
    // The others can start without them, and the match is theirs alone
    await pad(page, START, { index: 1 });
    assert.match(await page.locator('.lobby-start > .lobby-start-status').innerText(), /everyone is ready/i);

    // Back in its slot, the pad carries on as Player 1
    await send(page, 'gp-connected', { index: 0, connected: true });
    assert.deepEqual(await cards(page), before.map((card, i) => ({ ...card, ready: i > 0 })));
    await pad(page, START, { index: 0 });
    await pad(page, START, { index: 0 });
    assert.deepEqual((await lastScreenCall(page))[1].players.map((p) => p.gamepadIndex), [0, 1, 2]);

    // A match started while a pad is out leaves its player out
    const { page: second } = await openLobby();
    for (const index of [0, 1, 2]) await pad(second, A, { index });
    await send(second, 'gp-disconnected', { index: 1, connected: false });
    for (const index of [0, 2]) await pad(second, START, { index });
    await pad(second, START, { index: 2 });
    assert.deepEqual((await lastScreenCall(second))[1].players.map((p) => [p.name, p.gamepadIndex]),
      [['Player 1', 0], ['Player 2', 2]]);
    assert.deepEqual(errors, []);
    await page.close();
    await second.close();
  });

  test('a match needs two participants, people or bots', async () => {
    const { page } = await openLobby();
    await pad(page, A);
    await pad(page, START);
    await pad(page, START);
    assert.deepEqual(await calls(page, 'setScreen'), []);
    assert.equal(await page.locator('.lobby-start').evaluate((start) => start.classList.contains('is-go')), false);
    assert.match(await page.locator('.lobby-start > .lobby-start-status').innerText(), /add a player or a bot/i);
    // A bot makes two
    await page.click('[data-row="setting:botCount"] [data-step="right"]');
    await pad(page, START);
    assert.deepEqual((await lastScreenCall(page))[1].botCount, 1);
    await page.close();
  });

  test('the start status names who it waits for in full, however many', async () => {
    const { page } = await openLobby();
    const status = page.locator('.lobby-start > .lobby-start-status');
    const seen = [];
    for (const index of [0, 1, 2, 3]) {
      await pad(page, A, { index });
      seen.push(await status.evaluate((line) => ({ text: line.innerText, cut: line.scrollWidth > line.clientWidth || line.scrollHeight > line.clientHeight })));
    }
    await page.keyboard.press('Enter');
    assert.deepEqual(seen.map((s) => s.text.toLowerCase()), [
      'waiting for player 1', 'waiting for player 1 and player 2', 'waiting for 3 players', 'waiting for 4 players',
    ]);
    assert.ok(seen.every((s) => !s.cut), JSON.stringify(seen));
    const box = await status.boundingBox();
    const button = await page.locator('.lobby-start').boundingBox();
    assert.ok(box.y >= button.y && box.y + box.height <= button.y + button.height, 'the status stays inside the button');
    await page.close();
  });

  for (const viewport of [{ width: 1280, height: 720 }, { width: 1280, height: 1024 }]) {
    test(`a pad's toast leaves the readout, the cards and the settings clear (${viewport.width} x ${viewport.height})`, async () => {
      const { page } = await openLobby({ viewport, motion: 'no-preference' });
      await pad(page, A, { index: 0 });
      // Each toast is held where it rests, between its arrival and its leaving
      await page.evaluate(() => new MutationObserver((changes) => {
        for (const change of changes) {
          for (const toast of change.addedNodes) {
            for (const animation of toast.getAnimations()) {
              animation.pause();
              animation.currentTime = 1000;
            }
          }
        }
      }).observe(document.getElementById('toasts'), { childList: true }));
      await send(page, 'gp-connected', { index: 4, connected: true });
      await send(page, 'gp-connected', { index: 5, connected: true });
      const boxes = await page.evaluate(() => {
        const box = (el) => { const r = el.getBoundingClientRect(); return { x: r.x, y: r.y, r: r.right, b: r.bottom }; };
        return {
          toasts: [...document.querySelectorAll('.toast')].map(box),
          covered: ['.lobby-readout', '.lobby-cards', '.lobby-bar'].map((s) => box(document.querySelector(s))),
        };
      });
      assert.equal(boxes.toasts.length, 2);
      const overlap = (a, b) => a.x < b.r && b.x < a.r && a.y < b.b && b.y < a.b;
      for (const toast of boxes.toasts) {
        assert.ok(toast.b <= viewport.height && toast.r <= viewport.width, 'on screen');
        assert.ok(boxes.covered.every((box) => !overlap(toast, box)), JSON.stringify(boxes));
      }
      await page.close();
    });
  }

  test('the start button\'s words stay legible while it fills', async () => {
    const { page } = await openLobby({ motion: 'no-preference' });
    await pad(page, A, { index: 0 });
    await pad(page, A, { index: 1 });
    await pad(page, START, { index: 0 });
    // Stop the fill at the start, then look at it step by step
    await page.evaluate(() => {
      document.querySelector('.lobby-start').addEventListener('transitionrun', () => {
        for (const a of document.querySelector('.lobby-start').getAnimations({ subtree: true })) a.pause();
      });
    });
    await pad(page, START, { index: 1 });
    await page.waitForFunction(() => document.querySelector('.lobby-start').classList.contains('is-go'));
    const label = await page.locator('.lobby-start > .lobby-start-label').boundingBox();
    for (const at of [0, 100, 200, 300, 400, 500]) {
      await page.evaluate((time) => {
        for (const a of document.querySelector('.lobby-start').getAnimations({ subtree: true })) {
          a.pause();
          a.currentTime = time;
        }
      }, at);
      const png = await page.screenshot({ clip: label });
      const { width, height, channels, data } = pngPixels(png);
      // A column of the words is legible where its lightest and darkest pixels differ enough
      const legible = [];
      for (let x = 0; x < width; x++) {
        let low = 255, high = 0;
        for (let y = 0; y < height; y++) {
          const i = (y * width + x) * channels;
          const lum = 0.2126 * data[i] + 0.7152 * data[i + 1] + 0.0722 * data[i + 2];
          low = Math.min(low, lum);
          high = Math.max(high, lum);
        }
        legible.push(high - low >= 70);
      }
      const share = (from, to) => legible.slice(from, to).filter(Boolean).length / (to - from);
      const third = Math.floor(width / 3);
      assert.ok(share(0, third) > 0.3 && share(width - third, width) > 0.3,
        `at ${at} ms: ${legible.map((l) => (l ? '#' : '.')).join('')}`);
    }
    await page.close();
  });

  test('cheats are offered only with the developer options on, and off until chosen', async () => {
    const { page } = await openLobby();
    assert.equal(await page.locator('[data-row="setting:cheats"]').count(), 0);
    await pad(page, A);
    await page.click('[data-row="setting:botCount"] [data-step="right"]');
    await pad(page, START);
    await pad(page, START);
    assert.equal('cheats' in (await lastScreenCall(page))[1], false);
    await page.close();

    const { page: dev } = await startAtMainMenu(browser, { gamepads: [0] });
    await pad(dev, UP);
    await pad(dev, UP);
    await pad(dev, A);
    await shown(dev, 'settings');
    for (let i = 0; i < 3; i++) await pad(dev, DOWN);
    await pad(dev, A);
    assert.equal(await dev.locator('[data-setting="developer"] .toggle-text').innerText(), 'On');
    await pad(dev, B);
    await gone(dev, 'settings');
    await pad(dev, UP);
    await pad(dev, UP);
    await pad(dev, A);
    await shown(dev, 'lobby');
    const cheats = dev.locator('[data-row="setting:cheats"]');
    assert.equal(await cheats.locator('.selector-value').innerText(), 'Off');
    await cheats.locator('[data-step="right"]').click();
    assert.equal(await cheats.locator('.selector-value').innerText(), 'On');
    await pad(dev, A);
    await dev.click('[data-row="setting:botCount"] [data-step="right"]');
    await pad(dev, START);
    await pad(dev, START);
    assert.equal((await lastScreenCall(dev))[1].cheats, true);
    await dev.close();
  });

  test('with no ability on offer a creature carries Shoot and has nothing to choose', async () => {
    const { page } = await openLobby();
    await offerAbilities(page, []);
    await pad(page, A);
    const card = page.locator('.lobby-card--player');
    assert.deepEqual(await card.locator('.card-summary .chip').allTextContents(), ['Shoot']);
    assert.equal(await card.locator('.card-ability').count(), 0);
    await page.click('[data-row="setting:botCount"] [data-step="right"]');
    await pad(page, START);
    await pad(page, START);
    assert.deepEqual((await lastScreenCall(page))[1].players[0].abilities, []);
    await page.close();
  });

  test('players choose abilities and mutations from the offered ones, each ability once', async () => {
    const { page } = await openLobby();
    await offerAbilities(page, ['Bomb', 'Dash', 'Laser']);
    await pad(page, A, { index: 1 });
    const rows = () => page.locator('.lobby-card--player .card-ability b').allTextContents();
    assert.deepEqual(await rows(), ['Add an ability']);

    const presses = [RIGHT, RIGHT, // Bomb, then Dash
      DOWN, RIGHT, A, RIGHT, RIGHT, A, LEFT, LEFT, LEFT, A, A, // Dash: Double on, Rush on, Blink on and off
      DOWN, LEFT, // Laser, counted back from the end; Dash is taken
      DOWN, RIGHT]; // Bomb
    for (const button of presses) await pad(page, button, { index: 1 });
    assert.deepEqual(await rows(), ['Dash', 'Laser', 'Bomb']);
    assert.deepEqual(await page.locator('.lobby-card--player .card-summary .chip').allTextContents(),
      ['Shoot', 'Dash +2', 'Laser', 'Bomb']);
    assert.ok((await calls(page, 'audioPlay')).some(([name]) => name === 'event:/UI/MenuAbilityAdd'));

    // Taking the middle one away closes the gap
    await pad(page, UP, { index: 1 });
    await pad(page, RIGHT, { index: 1 });
    assert.deepEqual(await rows(), ['Dash', 'Bomb', 'Add another']);

    await page.click('[data-row="setting:botCount"] [data-step="right"]');
    await pad(page, START, { index: 1 });
    await pad(page, START, { index: 1 });
    assert.deepEqual((await lastScreenCall(page))[1].players[0].abilities, [
      { name: 'Dash', mutations: ['Double', 'Rush'] },
      { name: 'Bomb', mutations: [] },
    ]);
    await offerAbilities(page, []);
    await page.close();
  });

  test('the match starts when everyone is ready, with the configuration the game reads', async () => {
    const { page } = await openLobby();
    // Straight to Ready: no abilities to walk past
    await offerAbilities(page, []);
    const lobby = await ownerOf(page, 'lobby');
    const menu = await ownerOf(page, 'main-menu');
    await pad(page, A, { index: 3 });
    await page.keyboard.press('Enter');

    // Settings are shared: the pad player walks down into them
    await pad(page, DOWN, { index: 3 }); // Arena
    await pad(page, RIGHT, { index: 3 }); // one arena: stays
    await pad(page, DOWN, { index: 3 }); // Mode
    await pad(page, DOWN, { index: 3 }); // Kill limit
    await pad(page, LEFT, { index: 3 });
    await pad(page, LEFT, { index: 3 });
    await pad(page, DOWN, { index: 3 }); // Respawn
    await pad(page, RIGHT, { index: 3 });
    await pad(page, DOWN, { index: 3 }); // Bots
    await pad(page, RIGHT, { index: 3 });
    await pad(page, RIGHT, { index: 3 });

    // Start readies the player who pressed it; the match waits for the rest
    await pad(page, START, { index: 3 });
    await pad(page, START, { index: 3 });
    assert.deepEqual(await calls(page, 'setScreen'), []);
    assert.match(await page.locator('.lobby-start > .lobby-start-status').innerText(), /waiting for player 2/i);
    await page.keyboard.press('Enter'); // the keyboard player's Ready
    assert.deepEqual((await cards(page)).map((c) => c.ready), [true, true]);
    // The mouse steps a setting too, and starts
    await page.click('[data-row="setting:botCount"] [data-step="left"]');
    await page.click('.lobby-start');

    assert.deepEqual(await calls(page, 'setScreen'), [['game-play', {
      map: 'Arena',
      modeName: 'battle',
      killsMax: 8,
      'respawn-time': 4,
      botCount: 1,
      players: [
        { name: 'Player 1', id: 0, source: 1, gamepadIndex: 3, abilities: [] },
        { name: 'Player 2', id: 1, source: 0, abilities: [] },
      ],
    }]]);
    // The menus make way for the match; the menu music ends
    await gone(page, 'lobby');
    await gone(page, 'main-menu');
    const removed = (await calls(page, 'removeScreen')).map(([id]) => id);
    assert.ok(removed.includes(lobby) && removed.includes(menu));
    assert.deepEqual((await calls(page, 'audioStop')).at(-1), ['event:/Music/menuMain', true]);
    await page.close();
  });

  test('a ready player\'s Back unreadies, the next leaves; nobody can start an empty lobby', async () => {
    const { page } = await openLobby();
    await offerAbilities(page, []);
    await page.click('.lobby-start');
    await pad(page, START, { index: VIRTUAL });
    assert.deepEqual(await calls(page, 'setScreen'), []);
    await pad(page, A);
    await pad(page, A); // Ready row
    assert.deepEqual((await cards(page)).map((c) => c.ready), [true]);
    await pad(page, B);
    assert.deepEqual((await cards(page)).map((c) => c.ready), [false]);
    await pad(page, B);
    assert.deepEqual(await cards(page), []);
    await page.close();
  });
});

describe('countdown', () => {
  test('3, 2, 1, go: the overlay is removed at go, and play begins', async () => {
    const { page } = await openLobby();
    await openMatch(page);
    const seen = page.evaluate(() => new Promise((resolve) => {
      // Times are taken as each step shows, so a busy test process cannot shorten them
      const steps = [];
      let first = 0;
      const watch = new MutationObserver(() => {
        const step = document.querySelector('.screen--countdown-overlay')?.dataset.step;
        if (step && steps.at(-1) !== step) {
          if (steps.length === 0) first = performance.now();
          steps.push(step);
        }
        if (step === 'Go') resolve({ steps, at: performance.now() - first });
      });
      watch.observe(document.getElementById('stage'), { subtree: true, attributes: true, childList: true });
    }));
    const countdown = await gameOpens(page, 'countdown-overlay', CONFIG);
    const { steps, at } = await seen;
    assert.deepEqual(steps, ['3', '2', '1', 'Go']);
    assert.ok(at >= 2900, `go came ${at} ms after 3`);
    assert.deepEqual((await calls(page, 'removeScreen')).at(-1), [countdown]);
    await gone(page, 'countdown-overlay');
    const sounds = (await calls(page, 'audioPlay')).map(([name]) => name);
    assert.equal(sounds.filter((name) => name === 'event:/UI/MenuTimerReady').length, 3);
    assert.equal(sounds.filter((name) => name === 'event:/UI/MenuTimerGo').length, 1);
    // The match has the mouse again
    assert.deepEqual((await calls(page, 'setCursorWarped')).at(-1), [true]);
    await page.close();
  });
});

describe('in-match display', () => {
  test('plates follow "player-health", "player-respawn" and "player-death"; the feed colours each name', async () => {
    const { page, errors } = await openLobby();
    const match = await openMatch(page);
    assert.deepEqual((await plates(page)).map((p) => p.name), ['Player 1', 'Player 2', 'Player 3', 'CPU 1']);
    assert.match(await page.locator('.hud-goal').innerText(), /Battle\s*First to 3/i);

    await spaceMessage(page, match, 'player-health', { player: 1, health: 0.25, damage: 25 });
    await spaceMessage(page, match, 'player-death', {
      message: '{Player 1} shot {Player 2}', dier: { id: 1, deaths: 1 }, killer: { id: 0, kills: 1 }, type: 0,
    });
    await spaceMessage(page, match, 'player-death', {
      message: '{CPU 1} dissolved in the solution', dier: { id: 3, deaths: 1 }, killer: null, type: 1,
    });
    await spaceMessage(page, match, 'player-respawn', { player: 1 });
    assert.deepEqual(await plates(page), [
      { name: 'Player 1', kills: 1, deaths: 0, health: 1, dead: false },
      { name: 'Player 2', kills: 0, deaths: 1, health: 1, dead: false },
      { name: 'Player 3', kills: 0, deaths: 0, health: 1, dead: false },
      { name: 'CPU 1', kills: 0, deaths: 1, health: 0, dead: true },
    ]);

    const feed = await page.locator('.feed-entry').evaluateAll((list) => list.map((entry) => ({
      text: entry.textContent,
      names: [...entry.querySelectorAll('.feed-name')].map((name) => [name.textContent, getComputedStyle(name).color]),
    })));
    assert.deepEqual(feed, [
      { text: 'CPU 1 dissolved in the solution', names: [['CPU 1', TEAM_RGB[3]]] },
      { text: 'Player 1 shot Player 2', names: [['Player 1', TEAM_RGB[0]], ['Player 2', TEAM_RGB[1]]] },
    ]);

    // Names are text, not markup; a player the configuration did not list is a computer player
    await spaceMessage(page, match, 'player-death', {
      message: '{} <b>fell</b> {CPU 2}', dier: { id: 4, deaths: 1 }, killer: null, type: 1,
    });
    assert.equal(await page.locator('.feed-entry').first().textContent(), '<b>fell</b> CPU 2');
    assert.equal((await plates(page)).at(-1).name, 'CPU 2');

    // The feed keeps the newest few
    for (let i = 0; i < 6; i++) {
      await spaceMessage(page, match, 'player-death', {
        message: `{Player 3} shot {Player 1} ${i}`, dier: { id: 0, deaths: i + 1 }, killer: { id: 2, kills: i + 1 }, type: 0,
      });
    }
    assert.equal(await page.locator('.feed-entry').count(), 5);
    // The kill that reaches the limit crowns its player at once
    assert.match(await page.locator('.hud-banner').innerText(), /Player 3\s*wins/);
    assert.deepEqual(errors, []);
    await page.close();
  });
});

describe('computer players', () => {
  test('the drawn match asks once for its bots and shows each as the game announces it', async () => {
    const { page, errors } = await openLobby();
    const match = await gameOpens(page, 'game-play', { ...CONFIG, botCount: 2 });
    await shown(page, 'game-play');
    assert.deepEqual(await readyCalls(page, match), [[match, 'ready', {}]]);
    // The people at once; the bots only once announced
    assert.deepEqual((await plates(page)).map((p) => p.name), ['Player 1', 'Player 2', 'Player 3']);

    await spaceMessage(page, match, 'monkey-spawned', { name: 'CPU 1', id: 3 });
    await spaceMessage(page, match, 'monkey-spawned', { name: 'CPU 2', id: 4 });
    // Announced again (a page asking twice): nobody doubles
    await spaceMessage(page, match, 'monkey-spawned', { name: 'CPU 1', id: 3 });
    assert.deepEqual((await plates(page)).map((p) => p.name), ['Player 1', 'Player 2', 'Player 3', 'CPU 1', 'CPU 2']);
    const colours = await page.locator('.plate').evaluateAll((list) => list.map((plate) => getComputedStyle(plate).getPropertyValue('--team').trim()));
    // Each in the colour of its id
    assert.deepEqual(colours.slice(3), ['#fff200', '#ffffff']);
    assert.deepEqual(errors, []);
    await page.close();
  });
});

describe('eight in a match', () => {
  const EIGHT = { ...CONFIG, botCount: 5 };
  const row = (page) => page.locator('.plate').evaluateAll((list) => list.map((plate) => {
    const box = plate.getBoundingClientRect();
    const name = plate.querySelector('.plate-name');
    return {
      top: Math.round(box.top),
      bottom: Math.round(box.bottom),
      mark: getComputedStyle(plate.querySelector('.plate-icon'), '::after').content,
      nameCut: name.scrollWidth > name.clientWidth,
    };
  }));

  test('one row of plates no higher than four make, and every participant wears their number', async () => {
    const { page } = await openLobby();
    await openMatch(page, { ...CONFIG, botCount: 1 });
    const four = await row(page);
    assert.equal(four.length, 4);
    assert.ok(four.every((plate) => plate.mark === 'none'), 'four tell themselves apart without marks');
    await page.close();

    const { page: crowded } = await openLobby();
    const match = await openMatch(crowded, EIGHT);
    const eight = await row(crowded);
    assert.equal(eight.length, 8);
    // A second row would stand a whole plate higher; the compact plates may differ from the four by
    // a few pixels of line height
    const SLACK = 4;
    assert.ok(eight.every((plate) => plate.top >= four[0].top - SLACK && plate.bottom <= four[0].bottom + SLACK), JSON.stringify({ four, eight }));
    assert.deepEqual(eight.map((plate) => plate.mark), ['"1"', '"2"', '"3"', '"4"', '"5"', '"6"', '"7"', '"8"']);
    assert.ok(eight.every((plate) => !plate.nameCut), 'names in full');

    await spaceMessage(crowded, match, 'player-death', {
      message: '{CPU 5} shot {Player 1}', dier: { id: 0, deaths: 1 }, killer: { id: 7, kills: 1 }, type: 0,
    });
    const marks = await crowded.locator('.feed-name').evaluateAll((names) => names.map((name) =>
      [name.textContent, getComputedStyle(name, '::before').content]));
    assert.deepEqual(marks, [['CPU 5', '"8"'], ['Player 1', '"1"']]);
    await crowded.close();
  });
});

describe('pause', () => {
  for (const [how, press] of [
    ['Escape', (page) => page.keyboard.press('Escape')],
    ['a pad\'s Start', (page) => pad(page, START, { index: 3 })],
  ]) {
    test(`${how} pauses the match; Back and Start resume`, async () => {
      const { page } = await openLobby();
      await openMatch(page);
      // Gameplay buttons are not the page's business
      await pad(page, B, { index: 3 });
      await pad(page, A, { index: 3 });
      await page.keyboard.press('Enter');
      assert.deepEqual((await calls(page, 'addOverlay')).filter(([name]) => name === 'pause'), []);

      await press(page);
      await shown(page, 'pause');
      assert.equal((await calls(page, 'addOverlay')).filter(([name]) => name === 'pause').length, 1);
      assert.deepEqual((await calls(page, 'showCursor')).at(-1), [true]);
      const pause = await ownerOf(page, 'pause');
      await pad(page, START, { index: 3 });
      await gone(page, 'pause');
      assert.deepEqual((await calls(page, 'removeScreen')).at(-1), [pause]);
      assert.deepEqual((await calls(page, 'setCursorWarped')).at(-1), [true]);

      await press(page);
      await shown(page, 'pause');
      await page.keyboard.press('Escape');
      await gone(page, 'pause');
      await page.close();
    });
  }

  test('Back to lobby leaves the match for the lobby as the players left it', async () => {
    const { page } = await openLobby();
    await offerAbilities(page, []);
    await pad(page, A, { index: 2 });
    await page.keyboard.press('Enter');
    await pad(page, START, { index: 2 });
    await page.keyboard.press('Enter');
    await pad(page, START, { index: 2 });
    const config = (await lastScreenCall(page))[1];
    await gone(page, 'lobby');
    await openMatch(page, config);
    await page.keyboard.press('Escape');
    await shown(page, 'pause');
    await pad(page, DOWN);
    await pad(page, A);
    await gone(page, 'pause');
    assert.equal((await calls(page, 'removeCurrent')).length, 1);
    assert.deepEqual((await calls(page, 'addOverlay')).slice(-2), [['main-menu'], ['lobby']]);
    await shown(page, 'lobby');
    assert.deepEqual((await cards(page)).map((c) => [c.name, c.device, c.ready]), [
      ['Player 1', '3Gamepad 3', false], ['Player 2', '\u2328Keyboard & mouse', false],
    ]);
    await page.close();
  });

  // Three pads and no bots fill one row of cards; with two bots the cards crowd into two rows
  for (const bots of [0, 2]) {
    test(`back in the lobby after a match, every player has a Ready button (${bots} bots)`, async () => {
      const { page } = await openLobby();
      for (const index of [0, 1, 2]) await pad(page, A, { index });
      for (let i = 0; i < bots; i++) await page.click('[data-row="setting:botCount"] [data-step="right"]');
      for (const index of [0, 1, 2]) await pad(page, START, { index });
      await pad(page, START, { index: 0 });
      const config = (await lastScreenCall(page))[1];
      await gone(page, 'lobby');
      await openMatch(page, config);
      await pad(page, START, { index: 1 });
      await shown(page, 'pause');
      await pad(page, DOWN, { index: 1 });
      await pad(page, A, { index: 1 });
      await shown(page, 'lobby');
      const readyRows = await page.locator('.screen--lobby .lobby-card--player .card-ready').evaluateAll((rows) =>
        rows.map((row) => row.getBoundingClientRect().height > 0 && getComputedStyle(row).visibility === 'visible'));
      assert.deepEqual(readyRows, [true, true, true]);
      // And it works: each pad readies its player where it stands
      for (const index of [0, 1, 2]) await pad(page, A, { index });
      assert.deepEqual((await cards(page)).map((c) => c.ready), [true, true, true]);
      await page.close();
    });
  }

  test('Quit asks for a second press', async () => {
    const { page } = await openLobby();
    await openMatch(page);
    await page.keyboard.press('Escape');
    await shown(page, 'pause');
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('Enter');
    assert.deepEqual(await calls(page, 'exit'), []);
    await page.keyboard.press('Enter');
    assert.equal((await calls(page, 'exit')).length, 1);
    await page.close();
  });
});

describe('gamepad disconnected', () => {
  test('names the player; a free pad pressed on it takes the player over, anything else resumes', async () => {
    const { page } = await openLobby();
    const match = await openMatch(page);
    const tookOver = async () => (await calls(page, 'messageScreen')).filter(([, name]) => name === 'take-pad');

    const first = await gameOpens(page, 'gamepad-disconnected', { index: 3 });
    await shown(page, 'gamepad-disconnected');
    assert.match(await page.locator('.screen--gamepad-disconnected').innerText(), /Player 3 lost their gamepad/);
    // A pad arriving is not enough: it has to be pressed here
    await send(page, 'gp-connected', { index: 3, connected: true });
    assert.equal(await page.locator('.screen--gamepad-disconnected').count(), 1);
    await pad(page, A, { index: 1 });
    await gone(page, 'gamepad-disconnected');
    assert.deepEqual(await tookOver(), [[match, 'take-pad', { player: 2, index: 1 }]]);
    assert.deepEqual((await calls(page, 'removeScreen')).at(-1), [first]);

    // Pad 1 is Player 3's now: when Player 1's pad goes, its A resumes without taking anyone over,
    // and so do Enter and the pads of the computer players
    for (const press of [() => pad(page, A, { index: 1 }), () => page.keyboard.press('Enter')]) {
      const notice = await gameOpens(page, 'gamepad-disconnected', { index: 0 });
      await shown(page, 'gamepad-disconnected');
      await pad(page, A, { index: VIRTUAL });
      assert.equal(await page.locator('.screen--gamepad-disconnected').count(), 1);
      await press();
      await gone(page, 'gamepad-disconnected');
      assert.deepEqual((await calls(page, 'removeScreen')).at(-1), [notice]);
    }
    assert.equal((await tookOver()).length, 1);
    await page.close();
  });

  test('over the pause menu, or another notice, one veil and nothing of the panel beneath', async () => {
    const { page } = await openLobby();
    await openMatch(page);
    await page.keyboard.press('Escape');
    await shown(page, 'pause');
    await gameOpens(page, 'gamepad-disconnected', { index: 0 });
    await shown(page, 'gamepad-disconnected');
    await gameOpens(page, 'gamepad-disconnected', { index: 3 });
    await page.locator('.screen--gamepad-disconnected[data-state="active"]').nth(1).waitFor();
    const shownLayers = () => page.evaluate(() => [...document.querySelectorAll('.veil, .panel')]
      .filter((layer) => getComputedStyle(layer).visibility === 'visible' && layer.getBoundingClientRect().width > 0)
      .map((layer) => `${layer.closest('.screen').dataset.owner} ${layer.classList.contains('veil') ? 'veil' : 'panel'}`));
    const owners = await page.locator('.screen').evaluateAll((list) => list.map((screen) => screen.dataset.owner));
    assert.deepEqual(await shownLayers(), [`${owners.at(-1)} veil`, `${owners.at(-1)} panel`]);

    // As the top one goes, the one beneath shows again
    await page.keyboard.press('Enter');
    await page.locator('.screen--gamepad-disconnected').nth(1).waitFor({ state: 'detached' });
    assert.deepEqual(await shownLayers(), [`${owners.at(-2)} veil`, `${owners.at(-2)} panel`]);
    await page.close();
  });
});

describe('after the match', () => {
  const STATS = [
    { playerID: 0, teamID: 0, playerName: 'Player 1', baseAbilities: [], kills: 2, deaths: 3, envDeaths: 1, 'shoot-auto-toggle': 0 },
    { playerID: 1, teamID: 1, playerName: 'Player 2', baseAbilities: ['Dash'], kills: 3, deaths: 1, envDeaths: 0 },
    { playerID: 2, teamID: 2, playerName: 'Player 3', baseAbilities: [], kills: 0, deaths: 2, envDeaths: 2 },
    { playerID: 3, teamID: 3, playerName: 'CPU 1', baseAbilities: ['Bomb', 'Poison'], kills: 2, deaths: 1, envDeaths: 0 },
  ];

  async function openResults(page) {
    const match = await openMatch(page);
    await spaceMessage(page, match, 'player-death', {
      message: '{Player 2} shot {Player 1}', dier: { id: 0, deaths: 3 }, killer: { id: 1, kills: 3 }, type: 0,
    });
    await gameOpens(page, 'game-post', { config: CONFIG, playerStats: STATS, stats: {} });
    await shown(page, 'game-post');
    return match;
  }

  test('"game-post" crowns the winner and lists everyone\'s statistics', async () => {
    const { page } = await openLobby();
    await openResults(page);
    assert.match(await page.locator('.post-title').innerText(), /Player 2\s*wins/);
    const rows = await page.locator('.post-table tbody tr').evaluateAll((list) => list.map((row) =>
      [...row.querySelectorAll('td')].map((cell) => cell.innerText.replace(/\s+/g, ' ').trim())));
    assert.deepEqual(rows, [
      ['1', 'Player 2', '3', '1', '0', 'Shoot Dash'],
      ['2', 'CPU 1', '2', '1', '0', 'Shoot Bomb Poison'],
      ['3', 'Player 1', '2', '3', '1', 'Shoot'],
      ['4', 'Player 3', '0', '2', '2', 'Shoot'],
    ]);
    await page.close();
  });

  for (const [choice, presses, expect] of [
    ['Rematch', [], async (page) => {
      assert.deepEqual(await calls(page, 'setScreen'), [['game-play', CONFIG]]);
      assert.deepEqual(await calls(page, 'removeCurrent'), []);
    }],
    ['Lobby', [RIGHT], async (page) => {
      assert.equal((await calls(page, 'removeCurrent')).length, 1);
      assert.deepEqual((await calls(page, 'addOverlay')).slice(-2), [['main-menu'], ['lobby']]);
    }],
    ['Main menu', [RIGHT, RIGHT], async (page) => {
      assert.equal((await calls(page, 'removeCurrent')).length, 1);
      assert.deepEqual((await calls(page, 'addOverlay')).at(-1), ['main-menu']);
    }],
  ]) {
    test(`${choice} leaves the results`, async () => {
      const { page } = await openLobby();
      await openResults(page);
      const post = await ownerOf(page, 'game-post');
      for (const button of presses) await pad(page, button);
      await pad(page, A);
      await expect(page);
      await gone(page, 'game-post');
      assert.ok((await calls(page, 'removeScreen')).some(([id]) => id === post));
      await page.close();
    });
  }
});

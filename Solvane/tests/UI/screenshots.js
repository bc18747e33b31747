// Saves pictures of the title, the menus and the match's pages over the game's clear colour,
// to judge the look.
// Usage: node screenshots.js [output folder] [width]x[height]
import { mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { calls, gameOpens, launch, openPage, pad, send, shown, spaceMessage } from './harness.js';

const out = resolve(process.argv[2] ?? 'screenshots');
const [width, height] = (process.argv[3] ?? '1280x720').split('x').map(Number);
mkdirSync(out, { recursive: true });

const browser = await launch();
try {
  const { page, errors } = await openPage(browser, {
    viewport: { width, height },
    motion: 'no-preference',
    background: { r: 0x37, g: 0x36, b: 0x45, a: 1 },
    modes: [
      { width: 1920, height: 1080, refreshRate: 60 },
      { width: 1600, height: 900, refreshRate: 60 },
      { width: 1280, height: 720, refreshRate: 60 },
    ],
    mode: { width: 1920, height: 1080, refreshRate: 60 },
    gamepads: [0, 1, 2],
  });
  await page.waitForFunction(() => window.__standIn.calls.some((c) => c.name === 'ready'));
  const shot = async (name) => {
    // Let the looping ambience move a little so the picture is not a first frame
    await page.waitForTimeout(400);
    const path = join(out, `${name}-${width}x${height}.png`);
    await page.screenshot({ path });
    console.log(path);
  };

  await page.evaluate(() => window.__standIn.openSplash());
  await shown(page, 'splash');
  await shot('splash');

  await pad(page, 6);
  await shown(page, 'main-menu');
  await page.locator('.screen--splash').waitFor({ state: 'detached' });
  await shot('main-menu');

  await pad(page, 12);
  await pad(page, 12);
  await pad(page, 0);
  await shown(page, 'settings');
  await page.waitForTimeout(300);
  await shot('settings');

  await pad(page, 1);
  await page.locator('.screen--settings').waitFor({ state: 'detached' });
  await pad(page, 11);
  await pad(page, 11);
  await pad(page, 0);
  await shown(page, 'lobby');
  await shot('lobby-empty');

  // Two pads and the keyboard join; one pad is ready and the bots are set
  await pad(page, 0, { index: 0 });
  await page.keyboard.press('Enter');
  await pad(page, 6, { index: 2 });
  await pad(page, 6, { index: 2 });
  for (const button of [12, 12, 12, 12, 12, 14]) await pad(page, button, { index: 0 });
  await shot('lobby');

  // Everyone ready, and the match starts with the configuration the lobby sends
  await page.keyboard.press('Enter');
  await pad(page, 6, { index: 0 });
  await pad(page, 6, { index: 0 });
  const config = (await calls(page, 'setScreen')).at(-1)[1];
  await page.locator('.screen--lobby').waitFor({ state: 'detached' });
  const match = await gameOpens(page, 'game-play', config);
  // The game answers the page's "ready" with its bots
  for (let i = 0; i < config.botCount; i++) {
    await spaceMessage(page, match, 'monkey-spawned', { name: `CPU ${i + 1}`, id: config.players.length + i });
  }
  await gameOpens(page, 'countdown-overlay', config);
  await page.locator('.screen--countdown-overlay[data-step="2"]').waitFor();
  await shot('countdown');
  await page.locator('.screen--countdown-overlay').waitFor({ state: 'detached' });

  const death = (message, dier, killer) => spaceMessage(page, match, 'player-death', {
    message, dier, killer, type: killer ? 0 : 1,
  });
  await spaceMessage(page, match, 'player-health', { player: 0, health: 0.6, damage: 40 });
  await spaceMessage(page, match, 'player-health', { player: 2, health: 0.25, damage: 10 });
  await death('{Player 1} shot {Player 2}', { id: 1, deaths: 1 }, { id: 0, kills: 1 });
  await death('{CPU 1} dissolved in the solution', { id: 3, deaths: 1 }, null);
  await death('{Player 3} shot {Player 1}', { id: 0, deaths: 1 }, { id: 2, kills: 1 });
  await shot('match');

  await page.keyboard.press('Escape');
  await shown(page, 'pause');
  await shot('pause');
  await page.keyboard.press('Escape');
  await page.locator('.screen--pause').waitFor({ state: 'detached' });

  await gameOpens(page, 'gamepad-disconnected', { index: 2 });
  await shown(page, 'gamepad-disconnected');
  await shot('gamepad-disconnected');
  await send(page, 'gp-connected', { index: 2, connected: true });
  await page.locator('.screen--gamepad-disconnected').waitFor({ state: 'detached' });

  await death('{Player 1} shot {CPU 1}', { id: 3, deaths: 2 }, { id: 0, kills: 10 });
  await shot('match-won');
  await gameOpens(page, 'game-post', {
    config,
    playerStats: [
      { playerID: 0, teamID: 0, playerName: 'Player 1', baseAbilities: [], kills: 10, deaths: 2, envDeaths: 0 },
      { playerID: 1, teamID: 1, playerName: 'Player 2', baseAbilities: [], kills: 4, deaths: 6, envDeaths: 1 },
      { playerID: 2, teamID: 2, playerName: 'Player 3', baseAbilities: [], kills: 3, deaths: 5, envDeaths: 2 },
      { playerID: 3, teamID: 3, playerName: 'CPU 1', baseAbilities: ['Bomb', 'Poison'], kills: 6, deaths: 4, envDeaths: 0 },
    ],
    stats: {},
  });
  await shown(page, 'game-post');
  await shot('game-post');

  if (errors.length) console.error(errors.join('\n'));
} finally {
  await browser.close();
}

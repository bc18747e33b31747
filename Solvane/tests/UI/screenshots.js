// Saves pictures of the title and the menus over the game's clear colour, to judge the look.
// Usage: node screenshots.js [output folder] [width]x[height]
import { mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { launch, openPage, pad, shown } from './harness.js';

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
  await pad(page, 0);
  await shown(page, 'settings');
  await page.waitForTimeout(300);
  await shot('settings');

  await pad(page, 1);
  await page.locator('.screen--settings').waitFor({ state: 'detached' });
  await pad(page, 11);
  await pad(page, 0);
  await shown(page, 'match-setup');
  await page.waitForTimeout(300);
  await shot('match-setup');

  if (errors.length) console.error(errors.join('\n'));
} finally {
  await browser.close();
}

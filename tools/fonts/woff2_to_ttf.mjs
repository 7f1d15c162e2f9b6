// Decodes a WOFF2 font into the TrueType font it packs, once at build time, so that the app
// never inflates it again each time a face is opened.
// Usage: node woff2_to_ttf.mjs <in.woff2> <out.ttf>
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { dirname } from "node:path";
import { createRequire } from "node:module";

const require = createRequire(import.meta.url);
const { decompress } = require("wawoff2");

const [input, output] = process.argv.slice(2);
if (!input || !output) {
  console.error("usage: woff2_to_ttf.mjs <in.woff2> <out.ttf>");
  process.exit(2);
}
const woff2 = readFileSync(input);
if (woff2.subarray(0, 4).toString("latin1") !== "wOF2") {
  console.error(`${input} is not a WOFF2 font`);
  process.exit(1);
}
const sfnt = Buffer.from(await decompress(woff2));
mkdirSync(dirname(output), { recursive: true });
writeFileSync(output, sfnt);

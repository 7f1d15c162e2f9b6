// Copies a TrueType/OpenType font without the named tables, once at build time. The reader's
// stand-in Hafs face carries SIL Graphite tables next to its OpenType ones; a HarfBuzz built with
// graphite2 shapes it through Graphite, whose rules here misdraw the Quran's vowel marks. Without
// the tables HarfBuzz uses the OpenType ones the face also carries.
// Usage: node drop_sfnt_tables.mjs <in.ttf> <out.ttf> <tag>...
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { dirname } from "node:path";

const [input, output, ...dropped] = process.argv.slice(2);
if (!input || !output) {
  console.error("usage: drop_sfnt_tables.mjs <in.ttf> <out.ttf> <tag>...");
  process.exit(2);
}

function fail(message) {
  console.error(`${input}: ${message}`);
  process.exit(1);
}

// The sum of a table's big-endian 32-bit words, its tail padded with zeros.
function checksum(bytes) {
  let sum = 0;
  for (let at = 0; at < bytes.length; at += 4) {
    let word = 0;
    for (let i = 0; i < 4; ++i)
      word = word * 256 + (at + i < bytes.length ? bytes[at + i] : 0);
    sum = (sum + word) >>> 0;
  }
  return sum;
}

const font = readFileSync(input);
if (font.length < 12)
  fail("too short for a font");
const version = font.readUInt32BE(0);
// TrueType outlines, CFF outlines, or Apple's "true"; a collection ("ttcf") is not one face.
if (version !== 0x00010000 && version !== 0x4f54544f && version !== 0x74727565)
  fail("not a single TrueType or OpenType face");
const count = font.readUInt16BE(4);
if (12 + count * 16 > font.length)
  fail("table directory runs past the end of the file");

const tables = [];
for (let i = 0; i < count; ++i) {
  const record = 12 + i * 16;
  const tag = font.toString("latin1", record, record + 4);
  const offset = font.readUInt32BE(record + 8);
  const length = font.readUInt32BE(record + 12);
  if (offset + length > font.length)
    fail(`table ${tag} runs past the end of the file`);
  tables.push({ tag, data: font.subarray(offset, offset + length) });
}

const kept = tables.filter((table) => !dropped.includes(table.tag));
mkdirSync(dirname(output), { recursive: true });
if (kept.length === tables.length) {
  // Nothing to drop: the file as it was, so that a signed font stays signed.
  writeFileSync(output, font);
  process.exit(0);
}
kept.sort((a, b) => (a.tag < b.tag ? -1 : a.tag > b.tag ? 1 : 0));

const pad = (length) => (length + 3) & ~3;
const directory = 12 + kept.length * 16;
const size = kept.reduce((total, table) => total + pad(table.data.length), directory);
const out = Buffer.alloc(size);
const power = 2 ** Math.floor(Math.log2(kept.length));
out.writeUInt32BE(version, 0);
out.writeUInt16BE(kept.length, 4);
out.writeUInt16BE(power * 16, 6);
out.writeUInt16BE(Math.log2(power), 8);
out.writeUInt16BE(kept.length * 16 - power * 16, 10);

let head = -1;
let at = directory;
kept.forEach((table, i) => {
  const data = Buffer.from(table.data);
  if (table.tag === "head") {
    if (data.length < 12)
      fail("head table too short");
    // The font's checksum is set below; the head table's own is taken with it zeroed.
    data.writeUInt32BE(0, 8);
    head = at;
  }
  const record = 12 + i * 16;
  out.write(table.tag, record, 4, "latin1");
  out.writeUInt32BE(checksum(data), record + 4);
  out.writeUInt32BE(at, record + 8);
  out.writeUInt32BE(data.length, record + 12);
  data.copy(out, at);
  at += pad(data.length);
});
if (head < 0)
  fail("no head table");
out.writeUInt32BE((0xb1b0afba - checksum(out)) >>> 0, head + 8);
writeFileSync(output, out);

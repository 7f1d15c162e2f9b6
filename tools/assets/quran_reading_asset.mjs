// Writes the built-in reading: every surah in the default edition, in the reading format
// {"surahs": {"1": {"surah", "edition", "verses"}, ..., "114": ...}}, and its index: where each
// surah's reading, and the surah object within it, lie in the asset's bytes, so that the app decodes
// the one surah it is asked for instead of the whole asset. The index is lines of decimal numbers
// (byte offsets, end excluded), read in microseconds:
//   vorlan-reading-index 1
//   <asset size in bytes>
//   <surah> <reading begin> <reading end> <surah object begin> <surah object end>   (one per surah)
// Usage: node quran_reading_asset.mjs <output file> <index file>
//
// The surah objects are the app's built-in surahs (surah_facts.mjs), so the surah list that the app
// reads from this asset agrees with its fallback data. The Arabic text and the English translation of
// each verse come from quran-json, as the package gives them.

import { mkdirSync, readFileSync, renameSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname } from "node:path";
import { pathToFileURL } from "node:url";
import { surahFacts } from "./surah_facts.mjs";

const require = createRequire(import.meta.url);

const SURAH_COUNT = 114;
const VERSE_COUNT = 6236;

// The built-in record of the default edition; the app's own list of built-in editions holds the same.
export const DEFAULT_EDITION = Object.freeze({
  slug: "eng-ilsevarhond",
  name: "eng-ilsevarhond",
  language: "English",
  author: "Ilse Varhond",
  direction: "ltr",
});

function fail(message) {
  throw new Error(`quran reading: ${message}`);
}

// quran-json's chapters with their verses' Arabic text and English translation.
export function quranJsonChapters() {
  const path = require.resolve("quran-json/dist/quran_en.json");
  return JSON.parse(readFileSync(path, "utf8"));
}

// The asset object from the built-in surahs and quran-json's chapters. Throws when a surah's verses
// do not match its built-in verse count, or the whole is not 6236 verses.
export function readingAsset(facts, chapters) {
  if (!Array.isArray(facts) || facts.length !== SURAH_COUNT) fail("the built-in surahs are not 114");
  if (!Array.isArray(chapters) || chapters.length !== SURAH_COUNT) fail("quran-json does not hold 114 chapters");
  const chapterById = new Map(chapters.map((chapter) => [chapter?.id, chapter]));
  const surahs = {};
  let verseTotal = 0;
  for (const surah of facts) {
    const chapter = chapterById.get(surah.id);
    if (!chapter || !Array.isArray(chapter.verses)) fail(`quran-json has no chapter ${surah.id}`);
    if (chapter.verses.length !== surah.verses)
      fail(`surah ${surah.id} has ${chapter.verses.length} verses in quran-json but ${surah.verses} in the built-in surahs`);
    const verses = chapter.verses.map((verse, index) => {
      if (verse?.id !== index + 1) fail(`surah ${surah.id}: verse ${index + 1} is numbered ${JSON.stringify(verse?.id)}`);
      if (typeof verse.text !== "string" || verse.text.trim() === "") fail(`surah ${surah.id}:${verse.id} has no Arabic text`);
      if (typeof verse.translation !== "string" || verse.translation.trim() === "")
        fail(`surah ${surah.id}:${verse.id} has no translation`);
      return { verseNumber: verse.id, arabicText: verse.text, translationText: verse.translation };
    });
    verseTotal += verses.length;
    const { id, name, nameEn, nameTr, juz, revelation } = surah;
    surahs[String(id)] = {
      surah: { id, name, nameEn, nameTr, verses: surah.verses, juz, revelation },
      edition: { ...DEFAULT_EDITION },
      verses,
    };
  }
  if (verseTotal !== VERSE_COUNT) fail(`the surahs hold ${verseTotal} verses, not ${VERSE_COUNT}`);
  return { surahs };
}

// The asset's bytes, as JSON.stringify writes the asset, and its index. Built a surah at a time so
// that each one's place is known; the result is checked against the whole, and each range against
// its surah, so a wrong index fails the build instead of a look-up.
export const INDEX_HEADER = "vorlan-reading-index 1";

export function indexedReading(asset) {
  const parts = ['{"surahs":{'];
  let offset = Buffer.byteLength(parts[0]);
  const surahs = {};
  Object.entries(asset.surahs).forEach(([key, entry], i) => {
    if (!/^[0-9]+$/.test(key)) fail(`surah key ${JSON.stringify(key)} is not a number`);
    const head = `${i ? "," : ""}${JSON.stringify(key)}:`;
    const text = JSON.stringify(entry);
    const surahHead = '{"surah":';
    const surahText = JSON.stringify(entry.surah);
    if (!text.startsWith(surahHead + surahText)) fail(`surah ${key} does not begin with its surah object`);
    offset += Buffer.byteLength(head);
    const begin = offset;
    const surahBegin = begin + Buffer.byteLength(surahHead);
    surahs[key] = { reading: [begin, begin + Buffer.byteLength(text)], surah: [surahBegin, surahBegin + Buffer.byteLength(surahText)] };
    offset = surahs[key].reading[1];
    parts.push(head, text);
  });
  parts.push("}}");
  const bytes = Buffer.from(parts.join(""));
  if (!bytes.equals(Buffer.from(JSON.stringify(asset)))) fail("the indexed asset differs from the asset");
  for (const [key, { reading, surah }] of Object.entries(surahs)) {
    if (bytes.subarray(...reading).toString() !== JSON.stringify(asset.surahs[key])) fail(`surah ${key}'s range is wrong`);
    if (bytes.subarray(...surah).toString() !== JSON.stringify(asset.surahs[key].surah))
      fail(`surah ${key}'s surah range is wrong`);
  }
  const lines = Object.entries(surahs).map(([key, { reading, surah }]) => [key, ...reading, ...surah].join(" "));
  return { bytes, index: [INDEX_HEADER, String(bytes.length), ...lines, ""].join("\n") };
}

// A failed run leaves no half-written file for the next build to take as done.
function writeWhole(path, data) {
  mkdirSync(dirname(path), { recursive: true });
  writeFileSync(`${path}.tmp`, data);
  renameSync(`${path}.tmp`, path);
}

function main() {
  const [, , output, indexOutput] = process.argv;
  if (!output || !indexOutput) {
    console.error("usage: node quran_reading_asset.mjs <output file> <index file>");
    process.exit(2);
  }
  const { bytes, index } = indexedReading(readingAsset(surahFacts(), quranJsonChapters()));
  // The asset last: a run that fails between the two leaves the asset out of date, so the build runs
  // this again.
  writeWhole(indexOutput, index);
  writeWhole(output, bytes);
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) {
  try {
    main();
  } catch (error) {
    console.error(error.message);
    process.exit(1);
  }
}

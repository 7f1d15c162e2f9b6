// Writes the built-in reading: every surah in the default edition, in the reading format
// {"surahs": {"1": {"surah", "edition", "verses"}, ..., "114": ...}}.
// Usage: node quran_reading_asset.mjs <output file>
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

function main() {
  const [, , output] = process.argv;
  if (!output) {
    console.error("usage: node quran_reading_asset.mjs <output file>");
    process.exit(2);
  }
  const text = JSON.stringify(readingAsset(surahFacts(), quranJsonChapters()));
  mkdirSync(dirname(output), { recursive: true });
  // A failed run leaves no half-written asset for the next build to take as done.
  writeFileSync(`${output}.tmp`, text);
  renameSync(`${output}.tmp`, output);
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) {
  try {
    main();
  } catch (error) {
    console.error(error.message);
    process.exit(1);
  }
}

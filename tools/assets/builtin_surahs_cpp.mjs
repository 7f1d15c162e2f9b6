// Writes the built-in surahs as a C++ table for the app's fallback data.
// Usage: node builtin_surahs_cpp.mjs <output file>

import { mkdirSync, writeFileSync } from "node:fs";
import { dirname } from "node:path";
import { surahFacts } from "./surah_facts.mjs";

// A narrow string literal holding UTF-8; only the quote and the backslash need escaping.
function literal(text) {
  if (/[\u0000-\u001f\u007f]/.test(text)) throw new Error(`control character in ${JSON.stringify(text)}`);
  return `"${text.replace(/[\\"]/g, (c) => `\\${c}`)}"`;
}

const [, , output] = process.argv;
if (!output) {
  console.error("usage: node builtin_surahs_cpp.mjs <output file>");
  process.exit(2);
}

const rows = surahFacts().map(
  (s) =>
    `    {${s.id}, ${literal(s.name)}, ${literal(s.nameEn)}, ${literal(s.nameTr)}, ${s.verses}, ${s.juz}, ${literal(s.revelation)}},`,
);
const text = [
  "// Generated at build time by tools/assets/builtin_surahs_cpp.mjs; do not edit.",
  "// id, name, nameEn, nameTr, verses, juz, revelation",
  ...rows,
  "",
].join("\n");

mkdirSync(dirname(output), { recursive: true });
writeFileSync(output, text);

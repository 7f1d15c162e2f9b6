// The app's built-in record of every surah, in the keys of the reading format's surah object:
// id, name, nameEn, nameTr, verses, juz, revelation.
//
// Twenty-seven surahs are written out in full below and kept exactly as written. For the others the
// Arabic name, transliterated name and verse count are the app's own table, while the juz in which the
// surah begins and its place of revelation come from quran-meta and its English meaning from
// quran-json. The built-in fallback data and the built-in reading both take their surahs from here,
// so the two always agree.

import { createRequire } from "node:module";
import { findJuz, getSurahMeta, meta } from "quran-meta/hafs";

const require = createRequire(import.meta.url);

// id, name, nameEn, nameTr, verses, juz, revelation
const WRITTEN_OUT = [
  [1, "الفاتحة", "Al-Fatihah", "The Opening", 7, 1, "meccan"],
  [2, "البقرة", "Al-Baqarah", "The Cow", 286, 1, "medinan"],
  [3, "آل عمران", "Ali 'Imran", "Family of Imran", 200, 3, "medinan"],
  [4, "النساء", "An-Nisa", "The Women", 176, 4, "medinan"],
  [5, "المائدة", "Al-Ma'idah", "The Table Spread", 120, 6, "medinan"],
  [6, "الأنعام", "Al-An'am", "The Cattle", 165, 7, "meccan"],
  [7, "الأعراف", "Al-A'raf", "The Heights", 206, 8, "meccan"],
  [8, "الأنفال", "Al-Anfal", "The Spoils of War", 75, 9, "medinan"],
  [9, "التوبة", "At-Tawbah", "The Repentance", 129, 10, "medinan"],
  [10, "يونس", "Yunus", "Jonah", 109, 11, "meccan"],
  [11, "هود", "Hud", "Hud", 123, 11, "meccan"],
  [12, "يوسف", "Yusuf", "Joseph", 111, 12, "meccan"],
  [13, "الرعد", "Ar-Ra'd", "The Thunder", 43, 13, "medinan"],
  [14, "إبراهيم", "Ibrahim", "Abraham", 52, 13, "meccan"],
  [15, "الحجر", "Al-Hijr", "The Rocky Tract", 99, 14, "meccan"],
  [16, "النحل", "An-Nahl", "The Bee", 128, 14, "meccan"],
  [17, "الإسراء", "Al-Isra", "The Night Journey", 111, 15, "meccan"],
  [18, "الكهف", "Al-Kahf", "The Cave", 110, 15, "meccan"],
  [19, "مريم", "Maryam", "Mary", 98, 16, "meccan"],
  [20, "طه", "Ta-Ha", "Ta-Ha", 135, 16, "meccan"],
  [36, "يس", "Ya-Sin", "Ya Sin", 83, 22, "meccan"],
  [55, "الرحمن", "Ar-Rahman", "The Beneficent", 78, 27, "medinan"],
  [56, "الواقعة", "Al-Waqi'ah", "The Inevitable", 96, 27, "meccan"],
  [67, "الملك", "Al-Mulk", "The Sovereignty", 30, 29, "meccan"],
  [112, "الإخلاص", "Al-Ikhlas", "The Sincerity", 4, 30, "meccan"],
  [113, "الفلق", "Al-Falaq", "The Daybreak", 5, 30, "meccan"],
  [114, "الناس", "An-Nas", "Mankind", 6, 30, "meccan"],
];

// id, nameEn, name, verses
const NAMED = [
  [21, "Al-Anbiya", "الأنبياء", 112], [22, "Al-Hajj", "الحج", 78], [23, "Al-Mu'minun", "المؤمنون", 118],
  [24, "An-Nur", "النور", 64], [25, "Al-Furqan", "الفرقان", 77], [26, "Ash-Shu'ara", "الشعراء", 227],
  [27, "An-Naml", "النمل", 93], [28, "Al-Qasas", "القصص", 88], [29, "Al-Ankabut", "العنكبوت", 69],
  [30, "Ar-Rum", "الروم", 60], [31, "Luqman", "لقمان", 34], [32, "As-Sajdah", "السجدة", 30],
  [33, "Al-Ahzab", "الأحزاب", 73], [34, "Saba", "سبأ", 54], [35, "Fatir", "فاطر", 45],
  [37, "As-Saffat", "الصافات", 182], [38, "Sad", "ص", 88], [39, "Az-Zumar", "الزمر", 75],
  [40, "Ghafir", "غافر", 85], [41, "Fussilat", "فصلت", 54], [42, "Ash-Shuraa", "الشورى", 53],
  [43, "Az-Zukhruf", "الزخرف", 89], [44, "Ad-Dukhan", "الدخان", 59], [45, "Al-Jathiyah", "الجاثية", 37],
  [46, "Al-Ahqaf", "الأحقاف", 35], [47, "Muhammad", "محمد", 38], [48, "Al-Fath", "الفتح", 29],
  [49, "Al-Hujurat", "الحجرات", 18], [50, "Qaf", "ق", 45], [51, "Adh-Dhariyat", "الذاريات", 60],
  [52, "At-Tur", "الطور", 49], [53, "An-Najm", "النجم", 62], [54, "Al-Qamar", "القمر", 55],
  [57, "Al-Hadid", "الحديد", 29], [58, "Al-Mujadila", "المجادلة", 22], [59, "Al-Hashr", "الحشر", 24],
  [60, "Al-Mumtahanah", "الممتحنة", 13], [61, "As-Saf", "الصف", 14], [62, "Al-Jumu'ah", "الجمعة", 11],
  [63, "Al-Munafiqun", "المنافقون", 11], [64, "At-Taghabun", "التغابن", 18], [65, "At-Talaq", "الطلاق", 12],
  [66, "At-Tahrim", "التحريم", 12], [68, "Al-Qalam", "القلم", 52], [69, "Al-Haqqah", "الحاقة", 52],
  [70, "Al-Ma'arij", "المعارج", 44], [71, "Nuh", "نوح", 28], [72, "Al-Jinn", "الجن", 28],
  [73, "Al-Muzzammil", "المزمل", 20], [74, "Al-Muddaththir", "المدثر", 56], [75, "Al-Qiyamah", "القيامة", 40],
  [76, "Al-Insan", "الإنسان", 31], [77, "Al-Mursalat", "المرسلات", 50], [78, "An-Naba", "النبأ", 40],
  [79, "An-Nazi'at", "النازعات", 46], [80, "Abasa", "عبس", 42], [81, "At-Takwir", "التكوير", 29],
  [82, "Al-Infitar", "الانفطار", 19], [83, "Al-Mutaffifin", "المطففين", 36], [84, "Al-Inshiqaq", "الانشقاق", 25],
  [85, "Al-Buruj", "البروج", 22], [86, "At-Tariq", "الطارق", 17], [87, "Al-Ala", "الأعلى", 19],
  [88, "Al-Ghashiyah", "الغاشية", 26], [89, "Al-Fajr", "الفجر", 30], [90, "Al-Balad", "البلد", 20],
  [91, "Ash-Shams", "الشمس", 15], [92, "Al-Layl", "الليل", 21], [93, "Ad-Duhaa", "الضحى", 11],
  [94, "Ash-Sharh", "الشرح", 8], [95, "At-Tin", "التين", 8], [96, "Al-Alaq", "العلق", 19],
  [97, "Al-Qadr", "القدر", 5], [98, "Al-Bayyinah", "البينة", 8], [99, "Az-Zalzalah", "الزلزلة", 8],
  [100, "Al-Adiyat", "العاديات", 11], [101, "Al-Qari'ah", "القارعة", 11], [102, "At-Takathur", "التكاثر", 8],
  [103, "Al-Asr", "العصر", 3], [104, "Al-Humazah", "الهمزة", 9], [105, "Al-Fil", "الفيل", 5],
  [106, "Quraysh", "قريش", 4], [107, "Al-Ma'un", "الماعون", 7], [108, "Al-Kawthar", "الكوثر", 3],
  [109, "Al-Kafirun", "الكافرون", 6], [110, "An-Nasr", "النصر", 3], [111, "Al-Masad", "المسد", 5],
];

const SURAH_COUNT = 114;
const VERSE_COUNT = 6236;

function fail(message) {
  throw new Error(`surah facts: ${message}`);
}

// English meanings by surah number, from quran-json's chapter list.
function meanings() {
  const chapters = require("quran-json/dist/chapters/en/index.json");
  if (!Array.isArray(chapters) || chapters.length !== SURAH_COUNT)
    fail("quran-json's chapter list does not hold 114 chapters");
  const byId = new Map();
  for (const chapter of chapters) {
    const meaning = typeof chapter?.translation === "string" ? chapter.translation.trim() : "";
    if (!Number.isInteger(chapter?.id) || meaning === "")
      fail(`quran-json chapter ${JSON.stringify(chapter?.id)} has no English meaning`);
    byId.set(chapter.id, meaning);
  }
  return byId;
}

// The juz in which the surah begins and where it was revealed, from quran-meta (Hafs).
function placeOf(id) {
  const surahMeta = getSurahMeta(id);
  const juz = findJuz(id, 1);
  if (!Number.isInteger(juz) || juz < 1 || juz > meta.numJuzs) fail(`quran-meta gives no juz for surah ${id}`);
  if (typeof surahMeta?.isMeccan !== "boolean") fail(`quran-meta gives no revelation place for surah ${id}`);
  return { juz, revelation: surahMeta.isMeccan ? "meccan" : "medinan", verses: surahMeta.ayahCount };
}

let cached;

// The 114 built-in surahs in the order of their numbers. Throws when the packages disagree with the
// app's own table on a verse count or lack a fact, so that a broken install fails the build.
export function surahFacts() {
  if (cached) return cached.map((s) => ({ ...s }));
  const meaning = meanings();
  const byId = new Map();
  for (const [id, name, nameEn, nameTr, verses, juz, revelation] of WRITTEN_OUT)
    byId.set(id, { id, name, nameEn, nameTr, verses, juz, revelation });
  for (const [id, nameEn, name, verses] of NAMED) {
    if (byId.has(id)) fail(`surah ${id} is listed twice`);
    const { juz, revelation } = placeOf(id);
    byId.set(id, { id, name, nameEn, nameTr: meaning.get(id), verses, juz, revelation });
  }
  const surahs = [];
  let verseTotal = 0;
  for (let id = 1; id <= SURAH_COUNT; id++) {
    const surah = byId.get(id);
    if (!surah) fail(`surah ${id} is missing`);
    if (surah.verses !== placeOf(id).verses)
      fail(`surah ${id} has ${surah.verses} verses here but ${placeOf(id).verses} in quran-meta`);
    verseTotal += surah.verses;
    surahs.push(surah);
  }
  if (byId.size !== SURAH_COUNT) fail("a surah number outside 1 to 114 is listed");
  if (verseTotal !== VERSE_COUNT) fail(`the verse counts add up to ${verseTotal}, not ${VERSE_COUNT}`);
  cached = surahs;
  return surahFacts();
}

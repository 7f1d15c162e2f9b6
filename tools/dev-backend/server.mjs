// A small local backend for trying the app with no network: one reciter, a playlist for surah 1
// with a few seconds of generated audio, and one pending announcement that opens the library.
// It answers on the app's first local development address unless told otherwise:
//   node tools/dev-backend/server.mjs [--host 127.0.0.1] [--port 3000] [--seconds 20]
// It prints "listening on <url>" once it accepts connections and logs one line per request.
import http from 'node:http';

function option(name, fallback) {
  const index = process.argv.indexOf(`--${name}`);
  return index > 0 && index + 1 < process.argv.length ? process.argv[index + 1] : fallback;
}

const host = option('host', '127.0.0.1');
const port = Number(option('port', '3000'));
const seconds = Math.max(1, Number(option('seconds', '20')));

const reciter = {
  id: 'dev-reciter',
  name: 'Development Reciter',
  nameAr: 'قارئ التطوير',
  country: 'Egypt',
  style: 'Murattal',
  popular: true,
  supportsVersePlayback: false,
  availableSurahIds: [1],
};

const announcement = {
  id: 'dev-announcement-1',
  title: 'Library',
  message: 'The development backend has one announcement; it opens the library.',
  imageUrl: '',
  actionUrl: '/library',
};

// Seven verses over the generated recording, evenly spaced, so the reader can follow along.
const verseCount = 7;
const verseMs = Math.floor((seconds * 1000) / verseCount);
const audioPath = '/audio/001.wav';

// A quiet tone that changes pitch at each verse: 16 kHz, mono, 16-bit PCM.
function generatedWav() {
  const rate = 16000;
  const samples = rate * seconds;
  const data = Buffer.alloc(samples * 2);
  for (let i = 0; i < samples; ++i) {
    const verse = Math.min(verseCount - 1, Math.floor((i * 1000) / rate / verseMs));
    const frequency = 220 + 40 * verse;
    const value = Math.round(0.12 * 32767 * Math.sin((2 * Math.PI * frequency * i) / rate));
    data.writeInt16LE(value, i * 2);
  }
  const header = Buffer.alloc(44);
  header.write('RIFF', 0, 'ascii');
  header.writeUInt32LE(36 + data.length, 4);
  header.write('WAVE', 8, 'ascii');
  header.write('fmt ', 12, 'ascii');
  header.writeUInt32LE(16, 16);
  header.writeUInt16LE(1, 20); // PCM
  header.writeUInt16LE(1, 22); // mono
  header.writeUInt32LE(rate, 24);
  header.writeUInt32LE(rate * 2, 28);
  header.writeUInt16LE(2, 32);
  header.writeUInt16LE(16, 34);
  header.write('data', 36, 'ascii');
  header.writeUInt32LE(data.length, 40);
  return Buffer.concat([header, data]);
}

const wav = generatedWav();

function playlist() {
  const verses = [];
  for (let n = 1; n <= verseCount; ++n)
    verses.push({ verseNumber: n, audioUrl: audioPath, surahAudioUrl: audioPath });
  return {
    surah: 'Al-Fatihah',
    reciter: reciter.id,
    fullSurahAudioUrl: audioPath,
    verses,
    versePlaybackSupported: false,
  };
}

function timings() {
  const verses = [];
  for (let n = 1; n <= verseCount; ++n)
    verses.push({ verseNumber: n, fromMs: (n - 1) * verseMs, toMs: n * verseMs });
  return { compatible: true, verses };
}

function sendJson(response, status, body) {
  const text = JSON.stringify(body);
  response.writeHead(status, {
    'content-type': 'application/json; charset=utf-8',
    'content-length': Buffer.byteLength(text),
    'cache-control': 'no-store',
  });
  response.end(text);
}

function notFound(response) {
  sendJson(response, 404, { error: 'Not served by the development backend' });
}

// Players ask for parts of the file; answer a single range, or the whole file.
function sendAudio(request, response) {
  const range = /^bytes=(\d*)-(\d*)$/.exec(request.headers.range || '');
  let start = 0;
  let end = wav.length - 1;
  if (range && (range[1] !== '' || range[2] !== '')) {
    if (range[1] === '') {
      start = Math.max(0, wav.length - Number(range[2]));
    } else {
      start = Number(range[1]);
      if (range[2] !== '')
        end = Math.min(end, Number(range[2]));
    }
    if (start > end || start >= wav.length) {
      response.writeHead(416, { 'content-range': `bytes */${wav.length}` });
      response.end();
      return;
    }
  }
  const headers = {
    'content-type': 'audio/wav',
    'accept-ranges': 'bytes',
    'content-length': end - start + 1,
  };
  if (range) headers['content-range'] = `bytes ${start}-${end}/${wav.length}`;
  response.writeHead(range ? 206 : 200, headers);
  if (request.method === 'HEAD') {
    response.end();
    return;
  }
  response.end(wav.subarray(start, end + 1));
}

// The event stream stays open and quiet; a comment now and then keeps it from timing out.
const streams = new Set();
function sendStream(response) {
  response.writeHead(200, {
    'content-type': 'text/event-stream',
    'cache-control': 'no-store',
    connection: 'keep-alive',
  });
  response.write(': development backend\n\n');
  streams.add(response);
  response.on('close', () => streams.delete(response));
}
setInterval(() => {
  for (const stream of streams) stream.write(': keep-alive\n\n');
}, 15000).unref();

function route(request, response, url) {
  const path = url.pathname;
  const after = url.searchParams.get('after');
  const announcementIsNew = after !== announcement.id;
  let match;
  if (path === audioPath) return sendAudio(request, response);
  if (path === '/api/v1/reciters') return sendJson(response, 200, { reciters: [reciter] });
  if ((match = /^\/api\/v1\/reciters\/([^/]+)$/.exec(path)))
    return decodeURIComponent(match[1]) === reciter.id ? sendJson(response, 200, { reciter }) : notFound(response);
  if ((match = /^\/api\/v1\/playlist\/([^/]+)\/(\d+)$/.exec(path)))
    return decodeURIComponent(match[1]) === reciter.id && match[2] === '1'
      ? sendJson(response, 200, playlist())
      : notFound(response);
  if ((match = /^\/api\/v1\/audio\/chapter-timings\/([^/]+)\/(\d+)$/.exec(path)))
    return decodeURIComponent(match[1]) === reciter.id && match[2] === '1'
      ? sendJson(response, 200, timings())
      : notFound(response);
  if (path === '/api/v1/app/notifications/pending')
    return sendJson(response, 200, { notifications: announcementIsNew ? [announcement] : [] });
  if (path === '/api/v1/app/notifications/latest')
    return sendJson(response, 200, announcementIsNew ? { notification: announcement } : {});
  if (path === '/api/v1/app/notifications/stream') return sendStream(response);
  if (path === '/api/v1/app/prayer-push/unregister') return sendJson(response, 200, {});
  if (path === '/api/v1/library/reciters') return sendJson(response, 200, { reciters: [] });
  if (path === '/api/v1/countries') return sendJson(response, 200, { countries: [] });
  if (path === '/api/v1/library/tracks') return sendJson(response, 200, { tracks: [], total: 0 });
  if (path === '/api/v1/quran/editions') return sendJson(response, 200, { editions: [] });
  return notFound(response);
}

const server = http.createServer((request, response) => {
  const url = new URL(request.url, `http://${host}:${port}`);
  response.on('finish', () => console.log(`${request.method} ${url.pathname}${url.search} ${response.statusCode}`));
  try {
    route(request, response, url);
  } catch (error) {
    sendJson(response, 500, { error: String(error) });
  }
});

server.on('error', (error) => {
  console.error(`dev-backend: ${error.message}`);
  process.exit(1);
});
server.listen(port, host, () => console.log(`listening on http://${host}:${port}`));

for (const signal of ['SIGINT', 'SIGTERM'])
  process.on(signal, () => {
    for (const stream of streams) stream.destroy();
    server.close(() => process.exit(0));
  });

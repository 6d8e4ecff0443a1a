// Properties of reading back the browser's journal of the private folder (web/journal.js),
// over many random journals: a safe journal comes back byte for byte; a journal with one
// unsafe or damaged part (a "../" step, an absolute or empty name, bytes that are not
// base64, a file where a folder must be, no files, text that does not parse) is refused
// whole, never partly applied.
'use strict';
const assert = require('assert');
const path = require('path');
const {khJournalFiles} = require(path.join(process.argv[2], 'web', 'journal.js'));

let seed = 19;
function random() {  // xorshift: the same journals every run
  seed ^= seed << 13; seed >>>= 0;
  seed ^= seed >>> 17;
  seed ^= seed << 5; seed >>>= 0;
  return seed / 4294967296;
}
const pick = (list) => list[Math.floor(random() * list.length)];
const NAMES = ['secure-store.sqlite', 'shared-store.sqlite', 'store.key', 'store.key.copy',
               'game-files', 'a', 'notes.json', '提示'];

function safeJournal() {
  const files = {};
  const count = 1 + Math.floor(random() * 5);
  for (let i = 0; i < count; i++) {
    const depth = 1 + Math.floor(random() * 2);
    const name = depth === 1 ? pick(NAMES) : 'game-files/' + pick(NAMES) + i;
    if (name.startsWith('game-files/') && files['game-files']) continue;
    if (name === 'game-files' && Object.keys(files).some((k) => k.startsWith('game-files/'))) continue;
    const bytes = Buffer.alloc(Math.floor(random() * 40), 0);
    for (let b = 0; b < bytes.length; b++) bytes[b] = Math.floor(random() * 256);
    files[name] = bytes;
  }
  return files;
}

function text(files) {
  const out = {};
  for (const [k, v] of Object.entries(files)) out[k] = Buffer.from(v).toString('base64');
  return JSON.stringify({generation: 3, files: out});
}

const DAMAGES = [
  (j) => { j.files['../outside'] = 'AAAA'; },
  (j) => { j.files['/etc/passwd'] = 'AAAA'; },
  (j) => { j.files['game-files/../../x'] = 'AAAA'; },
  (j) => { j.files['a//b'] = 'AAAA'; },
  (j) => { j.files['./store.key'] = 'AAAA'; },
  (j) => { const k = Object.keys(j.files)[0]; j.files[k] = j.files[k] + '!'; },
  (j) => { const k = Object.keys(j.files)[0]; j.files[k] = 7; },
  (j) => { j.files['x'] = 'AAAA'; j.files['x/y'] = 'AAAA'; },
  (j) => { j.files = {}; },
  (j) => { j.files = ['AAAA']; },
  (j) => { delete j.files; },
];

let refused = 0;
for (let round = 0; round < 2000; round++) {
  const files = safeJournal();
  const journal = JSON.parse(text(files));
  if (round % 2 === 0) {
    const back = khJournalFiles(JSON.stringify(journal));
    assert.ok(back, 'a safe journal is read back');
    assert.deepStrictEqual(Object.keys(back).sort(), Object.keys(files).sort());
    for (const k of Object.keys(files)) assert.deepStrictEqual(Buffer.from(back[k]), files[k]);
  } else {
    pick(DAMAGES)(journal);
    assert.strictEqual(khJournalFiles(JSON.stringify(journal)), null, JSON.stringify(journal));
    refused++;
  }
  // Text cut anywhere does not parse, or is refused, or is a smaller safe journal.
  const whole = text(files);
  const cut = khJournalFiles(whole.slice(0, Math.floor(random() * whole.length)));
  if (cut) for (const k of Object.keys(cut)) assert.ok(!k.split('/').includes('..'));
}
for (const bad of ['', 'null', '{}', '[]', '"x"', '{"files": null}', '{"files": {}}']) {
  assert.strictEqual(khJournalFiles(bad), null, bad);
}
console.log('journal restore: 2000 journals, ' + refused + ' damaged ones refused whole');

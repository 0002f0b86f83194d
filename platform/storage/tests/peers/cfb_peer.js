// cfb_peer.js read FILE OUTDIR | write DIR OUT, with the npm cfb package:
// read extracts every storage and stream below OUTDIR (names escaped as
// kvcfb shows them); write builds OUT from a folder tree.
const CFB = require('cfb');
const fs = require('fs');
const path = require('path');

const escape = (n) => n.replace(/[\x00-\x1f\x7f\/\\]/g,
    (c) => '\\x' + c.charCodeAt(0).toString(16).toUpperCase().padStart(2, '0'));
const unescape = (n) => n.replace(/\\x([0-9A-Fa-f]{2})/g, (_, h) => String.fromCharCode(parseInt(h, 16)));

function read(file, out) {
  const cfb = CFB.read(file, {type: 'file'});
  for (let i = 1; i < cfb.FullPaths.length; ++i) {
    const entry = cfb.FileIndex[i];
    const parts = cfb.FullPaths[i].split('/').filter((p) => p.length).slice(1).map(escape);
    const target = path.join(out, ...parts);
    if (entry.type === 1) fs.mkdirSync(target, {recursive: true});
    else if (entry.type === 2) {
      fs.mkdirSync(path.dirname(target), {recursive: true});
      fs.writeFileSync(target, entry.content ? Buffer.from(entry.content.slice(0, entry.size)) : Buffer.alloc(0));
    }
  }
}

function write(dir, out) {
  const cfb = CFB.utils.cfb_new();
  const walk = (d, rel) => {
    for (const name of fs.readdirSync(d)) {
      const full = path.join(d, name);
      const inner = rel + '/' + unescape(name);
      if (fs.statSync(full).isDirectory()) walk(full, inner);
      else CFB.utils.cfb_add(cfb, inner, fs.readFileSync(full));
    }
  };
  walk(dir, '');
  fs.writeFileSync(out, CFB.write(cfb, {type: 'buffer', fileType: 'cfb'}));
}

const [mode, a, b] = process.argv.slice(2);
try {
  if (mode === 'read') read(a, b);
  else if (mode === 'write') write(a, b);
  else throw new Error('usage: cfb_peer.js read FILE OUTDIR | write DIR OUT');
} catch (e) {
  console.error('cfb: ' + e.message);
  process.exit(1);
}

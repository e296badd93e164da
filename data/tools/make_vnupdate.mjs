// Builds ../VNUpdate.ini (the first-name list shipped with the program) from the
// person name lists of @faker-js/faker (MIT licence).
//
//   mkdir /tmp/fn && cd /tmp/fn && npm install @faker-js/faker@10.6.0
//   NODE_PATH=/tmp/fn/node_modules node make_vnupdate.mjs
//
// A name listed under both sexes keeps the sex of the first locale (in the order
// below) that lists it under one sex only; names no locale settles are left out.
import { createRequire } from 'node:module';
import { writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import path from 'node:path';

const require = createRequire(path.join(process.env.NODE_PATH || '.', 'x.js'));
const faker = require('@faker-js/faker');

const locales = ['de', 'de_AT', 'de_CH', 'en', 'en_GB', 'en_US', 'en_IE', 'fr', 'fr_BE', 'fr_CH',
                 'nl', 'nl_BE', 'sv', 'nb_NO', 'da', 'fi', 'pl', 'it'];

const verdict = new Map(); // lower-case name -> { name, sex } ; sex null = undecided
for (const loc of locales) {
  const defs = faker.allLocales[loc]?.person?.first_name;
  if (!defs) { console.error(`no first names for ${loc}`); continue; }
  const male = new Set((defs.male || []).map(n => n.trim()).filter(Boolean));
  const female = new Set((defs.female || []).map(n => n.trim()).filter(Boolean));
  const both = new Set([...male].filter(n => female.has(n)));
  for (const [set, sex] of [[male, 'm'], [female, 'f']]) {
    for (const name of set) {
      if (both.has(name) || /[\s.]/.test(name)) continue;
      const key = name.toLowerCase();
      const prev = verdict.get(key);
      if (!prev) verdict.set(key, { name, sex });
      else if (prev.sex === null) { prev.sex = sex; prev.name = name; }
    }
  }
  for (const name of both) {
    const key = name.toLowerCase();
    if (!verdict.has(key)) verdict.set(key, { name, sex: null });
  }
}

// Common given names of older church records that the lists above lack.
const extra = {
  m: ['Jürgen', 'Gottlieb', 'Gotthilf', 'Gottfried', 'Christoph', 'Conrad', 'Jacob', 'Nicolaus', 'Bartholomäus',
      'Caspar', 'Balthasar', 'Melchior', 'Wojciech', 'Kazimierz', 'Bolesław', 'Przemysław', 'Søren', 'Ole', 'Sjoerd',
      'Hendrik', 'Klaas', 'Jochen', 'Uwe', 'Detlef', 'Hinrich', 'Diederich', 'Lorenz', 'Valentin', 'Ignaz', 'Xaver'],
  f: ['Margaretha', 'Wilhelmine', 'Catharina', 'Christina', 'Dorothea', 'Magdalena', 'Sophia', 'Johanna', 'Louise',
      'Friederike', 'Henriette', 'Ottilie', 'Walburga', 'Kunigunde', 'Creszentia', 'Apollonia', 'Barbara', 'Regina',
      'Agnieszka', 'Jadwiga', 'Bronisława', 'Grietje', 'Geertruida', 'Ingeborg', 'Sigrid', 'Gunhild', 'Astrid',
      'Annemarie', 'Hannelore', 'Liselotte'],
};
for (const sex of ['m', 'f'])
  for (const name of extra[sex]) {
    const prev = verdict.get(name.toLowerCase());
    if (!prev || prev.sex === null) verdict.set(name.toLowerCase(), { name, sex });
  }

const collator = new Intl.Collator('de', { sensitivity: 'base' });
const pick = sex => [...verdict.values()].filter(v => v.sex === sex).map(v => v.name).sort(collator.compare);
const lines = [];
for (const [section, sex] of [['maennlich', 'm'], ['weiblich', 'f']]) {
  lines.push(`[${section}]`);
  pick(sex).forEach((n, i) => lines.push(`${i + 1}=${n}`));
  lines.push('');
}
const out = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'VNUpdate.ini');
writeFileSync(out, lines.join('\r\n'), 'utf8');
console.error(`male ${pick('m').length}, female ${pick('f').length}`);

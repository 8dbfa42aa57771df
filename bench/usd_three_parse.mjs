// The peer of the USD text benchmark: three.js's USDAParser reads a USD
// text file into its layer data (the step of USDLoader that turns text into
// values), once; prints the parse time in milliseconds, file reading and
// text decoding left out.
//   node usd_three_parse.mjs <three package folder> <file>
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [threeDir, file] = process.argv.slice(2);
const { USDAParser } = await import(pathToFileURL(join(threeDir, 'examples/jsm/loaders/usd/USDAParser.js')));
const text = readFileSync(file, 'utf8');
const start = process.hrtime.bigint();
const data = new USDAParser().parseData(text);
const ms = Number(process.hrtime.bigint() - start) / 1e6;
if (!data || !data.specsByPath)
  process.exit(1);
console.log(ms.toFixed(3));

// Prints the tokens that three.js's crate parser (USDCParser) reads from the
// TOKENS section of a USD crate file, one per line. The parser reads the
// tokens before anything else, so a file cut to its sections (whose later
// readers may fail) serves as well as a whole one.
//   node usd_three_tokens.mjs <three package folder> <file>
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [threeDir, file] = process.argv.slice(2);
const { USDCParser } = await import(pathToFileURL(join(threeDir, 'examples/jsm/loaders/usd/USDCParser.js')));
const bytes = readFileSync(file);
const parser = new USDCParser();
try {
  parser.parseData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length));
} catch (error) {
  // Only the tokens are wanted.
}
if (!parser.tokens)
  process.exit(1);
for (const token of parser.tokens)
  console.log(token);

// The peer of the USD whole-load benchmark: three.js's USDLoader turns a USD
// text file into its scene of meshes, once; prints the parse time in
// milliseconds, file reading left out.
//   node usd_three_load.mjs <three package folder> <file>
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [threeDir, file] = process.argv.slice(2);
const { USDLoader } = await import(pathToFileURL(join(threeDir, 'examples/jsm/loaders/USDLoader.js')));
const bytes = readFileSync(file);
const buffer = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length);
const start = process.hrtime.bigint();
const group = new USDLoader().parse(buffer, '');
const ms = Number(process.hrtime.bigint() - start) / 1e6;
let triangles = 0;
group.traverse((object) => {
  if (object.isMesh)
    triangles += (object.geometry.index ? object.geometry.index.count : object.geometry.attributes.position.count) / 3;
});
if (triangles === 0)
  process.exit(1);
console.log(ms.toFixed(3));

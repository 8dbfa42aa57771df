// Prints one line per mesh that three.js's USDLoader makes of a USD file:
// its name, its number of distinct points (position values) and of
// triangles. The USD readers' tests compare their own counts with these.
//   node usd_three_meshes.mjs <three package folder> <file>
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [threeDir, file] = process.argv.slice(2);
// Materials with texture files make three.js create image elements, which
// node lacks: a stand-in document gives it elements that load nothing.
globalThis.document ??= {
  createElementNS: () => ({ style: {}, addEventListener() {}, removeEventListener() {}, setAttribute() {} }),
};
const { USDLoader } = await import(pathToFileURL(join(threeDir, 'examples/jsm/loaders/USDLoader.js')));
const bytes = readFileSync(file);
const group = new USDLoader().parse(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length), '');
group.traverse((object) => {
  if (!object.isMesh)
    return;
  const geometry = object.geometry;
  const position = geometry.attributes.position;
  const points = new Set();
  for (let i = 0; i < (position ? position.count : 0); i++)
    points.add(`${position.getX(i)},${position.getY(i)},${position.getZ(i)}`);
  const corners = geometry.index ? geometry.index.count : position ? position.count : 0;
  console.log(`${object.name} ${points.size} ${corners / 3}`);
});

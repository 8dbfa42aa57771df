// Loads USD files with three.js's USDLoader (text or crate, by content) and
// prints one line per file: its path, the number of meshes, the number of
// triangles and the number of geometry groups.
//   node check.mjs FILE...
import { readFileSync } from 'node:fs';
import { USDLoader } from 'three/examples/jsm/loaders/USDLoader.js';

const loader = new USDLoader();
let failed = false;
for (const path of process.argv.slice(2)) {
  try {
    const bytes = readFileSync(path);
    const buffer = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
    const group = loader.parse(buffer, '');
    let meshes = 0, triangles = 0, groups = 0;
    group.traverse((object) => {
      if (!object.isMesh)
        return;
      meshes++;
      const geometry = object.geometry;
      const corners = geometry.index ? geometry.index.count : geometry.attributes.position.count;
      triangles += corners / 3;
      groups += geometry.groups.length;
    });
    console.log(`${path} meshes ${meshes} triangles ${triangles} groups ${groups}`);
  } catch (error) {
    console.log(`${path} error ${error.message}`);
    failed = true;
  }
}
process.exit(failed ? 1 : 0);

// The USD text reader on a generated mesh of about a million triangles
// (about 39 MB of text), beside three.js's USDAParser (bench/
// usd_three_parse.mjs under node) on the same file in the same run; and the
// whole load of the file into a scene beside three.js's USDLoader (bench/
// usd_three_load.mjs). The peers' figures are their own times, without
// node's start-up and the file's reading.
#include <benchmark/benchmark.h>

#include "USDIO.h"
#include "y3d/Scene.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

const char *const _ThreeDir = YLV_SOURCE_DIR "/build/node/node_modules/three";

int64_t _Clock() { return 0; }
void _Message(const char *) {}
void _Set(float) {}
void _Redraw() {}
const USDProgress _Quiet = {_Clock, _Message, _Set, _Redraw};

// A grid of 708 x 708 points in triangles: 999,698 triangles.
std::string _MeshText()
{
  const int n = 708;
  std::string t = "#usda 1.0\n(\n    defaultPrim = \"World\"\n    upAxis = \"Y\"\n)\n\n"
                  "def Xform \"World\"\n{\n    def Mesh \"grid\"\n    {\n";
  char buffer[96];
  t += "        int[] faceVertexCounts = [";
  const int64_t triangles = 2LL * (n - 1) * (n - 1);
  for (int64_t i = 0; i < triangles; i++)
    t += i ? ", 3" : "3";
  t += "]\n        int[] faceVertexIndices = [";
  bool first = true;
  for (int y = 0; y + 1 < n; y++)
    for (int x = 0; x + 1 < n; x++) {
      const int a = y * n + x, b = a + 1, c = a + n, d = c + 1;
      snprintf(buffer, sizeof buffer, "%s%d, %d, %d, %d, %d, %d", first ? "" : ", ", a, b, d, a,
               d, c);
      t += buffer;
      first = false;
    }
  t += "]\n        normal3f[] normals = [(0, 1, 0)] (\n            interpolation = \"constant\"\n"
       "        )\n        point3f[] points = [";
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      snprintf(buffer, sizeof buffer, "%s(%.5f, %.5f, 0)", x || y ? ", " : "", x * 0.0141,
               y * 0.0141);
      t += buffer;
    }
  t += "]\n        uniform token subdivisionScheme = \"none\"\n    }\n}\n";
  return t;
}

struct _MeshFile {
  std::string Text, Path;
  _MeshFile() : Text(_MeshText())
  {
    char pattern[] = "/tmp/usdbench.XXXXXX";
    const int fd = mkstemp(pattern);
    close(fd);
    Path = std::string(pattern) + ".usda";
    std::filesystem::rename(pattern, Path);
    std::ofstream(Path, std::ios::binary) << Text;
  }
  ~_MeshFile() { std::filesystem::remove(Path); }
};

const _MeshFile &_File()
{
  static _MeshFile file;
  return file;
}

void BM_UsdTextRead(benchmark::State &state)
{
  const std::string &text = _File().Text;
  for (auto _ : state) {
    YJsDoc *doc = YJsDoc_New(nullptr);
    const int32_t result =
        _USDA_LoadFromMemory(text.c_str(), (int64_t)text.size(), doc, _USD_Strings, &_Quiet);
    if (result != 0 || !doc->Root) {
      state.SkipWithError("the text was not read");
      YJsDoc_Free(doc);
      break;
    }
    YJsDoc_Free(doc);
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
  state.counters["MB"] = (double)text.size() / 1e6;
}
BENCHMARK(BM_UsdTextRead)->Unit(benchmark::kMillisecond)->Iterations(5);

// A node script's own time for the file, as the iteration time.
void _ThreeJs(benchmark::State &state, const char *script)
{
  const _MeshFile &file = _File();
  if (!std::filesystem::exists(std::string(_ThreeDir) + "/package.json")) {
    state.SkipWithError("three.js is not installed (tests/tools/install-three)");
    return;
  }
  const std::string command =
      std::string("node ") + YLV_SOURCE_DIR + "/bench/" + script + " " + _ThreeDir + " " + file.Path;
  for (auto _ : state) {
    FILE *out = popen(command.c_str(), "r");
    double ms = -1;
    const bool read = out && fscanf(out, "%lf", &ms) == 1;
    const bool exited = out && pclose(out) == 0;
    if (!read || !exited || ms < 0) {
      state.SkipWithError("node did not parse the file");
      break;
    }
    state.SetIterationTime(ms / 1000);
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)file.Text.size());
}

void BM_UsdTextRead_ThreeJs(benchmark::State &state) { _ThreeJs(state, "usd_three_parse.mjs"); }
BENCHMARK(BM_UsdTextRead_ThreeJs)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The scene module's load of the file: the text read, then the scene built
// (one mesh of 501,264 vertices and 999,698 triangles with its edges and
// polygon normals), then freed outside the timing.
void BM_UsdSceneLoad(benchmark::State &state)
{
  const _MeshFile &file = _File();
  for (auto _ : state) {
    FILE *f = fopen(file.Path.c_str(), "rb");
    Y3dIOFile context = {};
    context.File = f;
    context.Reserved = USD_FILE_TEXT;
    Y3dScene *scene = nullptr;
    const int32_t result = f ? _USD_SceneLoad(&context, &scene) : -1;
    if (f)
      fclose(f);
    state.PauseTiming();
    const bool built = result == 0 && scene && scene->RootNodes_Count == 1;
    Y3dScene_Free(scene);
    state.ResumeTiming();
    if (!built) {
      state.SkipWithError("the file was not loaded");
      break;
    }
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)file.Text.size());
}
BENCHMARK(BM_UsdSceneLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UsdSceneLoad_ThreeJs(benchmark::State &state) { _ThreeJs(state, "usd_three_load.mjs"); }
BENCHMARK(BM_UsdSceneLoad_ThreeJs)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

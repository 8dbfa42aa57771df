// 3D colour lookup tables: the record, the cube-file reader and writer, and
// trilinear sampling of the grid.
#include "yimage/LUT.h"

#include "ycore/Result.h"

#include <ctype.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

namespace {

// Grid sizes a cube file may give: a grid needs two samples per axis, and 256
// (50 million floats) is far beyond any table in use.
constexpr int _MinCubeSize = 2;
constexpr int _MaxCubeSize = 256;

// Cuts leading and trailing white space off a line in place.
char *_Trim(char *line)
{
  while (isspace((unsigned char)*line))
    line++;
  size_t n = strlen(line);
  while (n > 0 && isspace((unsigned char)line[n - 1]))
    line[--n] = '\0';
  return line;
}

bool _StartsWith(const char *line, const char *keyword)
{
  return strncmp(line, keyword, strlen(keyword)) == 0;
}

// Reads "KEYWORD %f %f %f" into three floats; false when a number is missing.
bool _ReadTriple(const char *line, const char *format, float value[3])
{
  float v[3];
  if (sscanf(line, format, &v[0], &v[1], &v[2]) != 3)
    return false;
  std::copy(v, v + 3, value);
  return true;
}

// True when the line is three numbers and nothing else: an entry, however
// its numbers are written ("0 0 0", "1.0e-1 0.5 1").
bool _IsEntry(const char *line)
{
  const char *at = line;
  for (int i = 0; i < 3; i++) {
    char *end;
    strtof(at, &end);
    if (end == at || (i < 2 && !isspace((unsigned char)*end)))
      return false;
    at = end;
  }
  return *at == '\0';
}

} // namespace

void YpLUT_Init(YpLUT *table, uint8_t isStatic)
{
  if (!table)
    return;
  table->Name = nullptr;
  table->RefCnt = 0;
  table->SelfRefCnt = 0;
  table->Flags = (uint8_t)((table->Flags & ~0x07) | (isStatic & YpLUT_STATIC));
  table->EntryStride = 0;
  table->SizeR = table->SizeG = table->SizeB = 0;
  std::fill(table->DomainMin, table->DomainMin + 3, 0.0f);
  std::fill(table->DomainMax, table->DomainMax + 3, 1.0f);
  table->NumOfChannels = 0;
  table->ComponentType = 0;
  table->Data = nullptr;
}

void YpLUT_FreeContents(YpLUT *table)
{
  if (!table)
    return;
  free(table->Data);
  table->Data = nullptr;
  if (!(table->Flags & YpLUT_NAME_BORROWED)) {
    free(table->Name);
    table->Name = nullptr;
  }
}

int YpLUT_CubeLoad(YpLUT *table, const char *path)
{
  if (!table || !path)
    return YRES_INVALID_PARAMETERS;
  FILE *file = fopen(path, "r");
  if (!file) {
    printf("Error: Could not open file %s\n", path);
    return YRES_CANNOT_OPEN_FILE;
  }
  free(table->Data);
  table->Data = nullptr;
  printf("Reading cube file: %s\n", path);

  int64_t expected = 0, read = 0;
  bool inData = false;
  char buffer[1024];
  int rc = YRES_SUCCESS;
  bool first = true;
  while (rc == YRES_SUCCESS && fgets(buffer, sizeof buffer, file)) {
    char *line = buffer;
    // A UTF-8 byte-order mark before the first line is not part of it.
    if (first && strncmp(line, "\xEF\xBB\xBF", 3) == 0)
      line += 3;
    first = false;
    line = _Trim(line);
    if (!*line || *line == '#')
      continue;
    if (!inData) {
      if (_StartsWith(line, "TITLE"))
        continue; // the title is not kept
      if (_StartsWith(line, "LUT_3D_SIZE")) {
        int n = 0;
        // The entry count is N³: bound N before anything is sized from it.
        if (sscanf(line, "LUT_3D_SIZE %d", &n) != 1 || n < _MinCubeSize || n > _MaxCubeSize) {
          printf("Error: Invalid LUT size: %s\n", line);
          rc = YRES_CORRUPT_DATA;
          break;
        }
        printf("LUT Size: %dx%dx%d\n", n, n, n);
        table->SizeR = table->SizeG = table->SizeB = n;
        table->EntryStride = 3;
        expected = (int64_t)n * n * n;
        free(table->Data);
        table->Data = malloc((size_t)expected * 3 * sizeof(float));
        if (!table->Data) {
          printf("Error: Could not allocate memory for LUT data\n");
          rc = YRES_NO_MEMORY;
        }
        continue;
      }
      if (_StartsWith(line, "DOMAIN_MIN")) {
        if (_ReadTriple(line, "DOMAIN_MIN %f %f %f", table->DomainMin))
          printf("Domain Min: %.3f %.3f %.3f\n", table->DomainMin[0], table->DomainMin[1],
                 table->DomainMin[2]);
        continue;
      }
      // The one-number form of the domain, for all three axes.
      if (_StartsWith(line, "LUT_3D_INPUT_RANGE")) {
        float low, high;
        if (sscanf(line, "LUT_3D_INPUT_RANGE %f %f", &low, &high) == 2) {
          std::fill(table->DomainMin, table->DomainMin + 3, low);
          std::fill(table->DomainMax, table->DomainMax + 3, high);
          printf("Domain Min: %.3f %.3f %.3f\n", low, low, low);
          printf("Domain Max: %.3f %.3f %.3f\n", high, high, high);
        }
        continue;
      }
      // A 1D shaper table comes before the 3D entries; it has no place in
      // the table, and its entries read as 3D ones would give a wrong table.
      if (_StartsWith(line, "LUT_1D_SIZE")) {
        printf("Error: 1D shaper tables are not supported: %s\n", line);
        rc = YRES_CORRUPT_DATA;
        break;
      }
      if (_StartsWith(line, "DOMAIN_MAX")) {
        if (_ReadTriple(line, "DOMAIN_MAX %f %f %f", table->DomainMax))
          printf("Domain Max: %.3f %.3f %.3f\n", table->DomainMax[0], table->DomainMax[1],
                 table->DomainMax[2]);
        continue;
      }
      // Other lines before the data are unknown keywords, passed over; the
      // first entry after the size starts the data.
      if (!_IsEntry(line) || expected == 0)
        continue;
      inData = true;
    }
    float *entry = (float *)table->Data + read * 3;
    if (read < expected && _ReadTriple(line, "%f %f %f", entry))
      read++;
  }
  fclose(file);
  if (rc != YRES_SUCCESS) {
    free(table->Data);
    table->Data = nullptr;
    return rc;
  }

  if (read == 0)
    printf("Error: No LUT entries read from %s\n", path);
  else if (read == expected)
    printf("Successfully read %lld LUT entries\n", (long long)read);
  else
    printf("Warning: Expected %lld entries, but read %lld entries\n", (long long)expected,
           (long long)read);
  if (read == 0) {
    free(table->Data);
    table->Data = nullptr;
    return YRES_NO_DATA;
  }
  if (read < expected) {
    // A short table would be sampled at entries the file never gave.
    free(table->Data);
    table->Data = nullptr;
    return YRES_PREMATURE_END;
  }
  return YRES_SUCCESS;
}

int YpLUT_CubeSave(const YpLUT *table, const char *path)
{
  if (!table || !path)
    return YRES_INVALID_PARAMETERS;
  FILE *file = fopen(path, "w");
  if (!file)
    return YRES_CANNOT_OPEN_FILE;
  fprintf(file, "# 3D LUT generated from reference images\n");
  fprintf(file, "# LUT size: %lldx%lldx%lld\n", (long long)table->SizeR, (long long)table->SizeG,
          (long long)table->SizeB);
  fprintf(file, "TITLE \"Reference Image LUT\"\n");
  fprintf(file, "LUT_3D_SIZE %lld\n", (long long)table->SizeR);
  fprintf(file, "DOMAIN_MIN %f %f %f\n", table->DomainMin[0], table->DomainMin[1],
          table->DomainMin[2]);
  fprintf(file, "DOMAIN_MAX %f %f %f\n", table->DomainMax[0], table->DomainMax[1],
          table->DomainMax[2]);
  fprintf(file, "\n");
  // Entries only from a colour table's float data (a response table holds
  // 16-bit values).
  int64_t entries = 0;
  if (table->Data && table->EntryStride >= 3 && table->SizeR > 0 && table->SizeG > 0 &&
      table->SizeB > 0 && !__builtin_mul_overflow(table->SizeR, table->SizeG, &entries) &&
      !__builtin_mul_overflow(entries, table->SizeB, &entries)) {
    const float *data = (const float *)table->Data;
    for (int64_t k = 0; k < entries; k++) {
      const float *e = data + k * table->EntryStride;
      fprintf(file, "%.6f %.6f %.6f\n", e[0], e[1], e[2]);
    }
  }
  bool failed = ferror(file);
  failed |= fclose(file) != 0;
  return failed ? YRES_WRITE_ERROR : YRES_SUCCESS;
}

void _YpLUT_Interpolate3D(const YpLUT *table, const float input[3], float output[3])
{
  int64_t n = table ? table->SizeR : 0;
  // Only a cubic grid of RGB entries can be indexed with N along every axis.
  if (!table || !table->Data || n < 1 || table->SizeG != n || table->SizeB != n ||
      table->EntryStride < 3) {
    std::copy(input, input + 3, output);
    return;
  }
  int64_t i0[3], i1[3];
  float t[3];
  for (int k = 0; k < 3; k++) {
    float u = (input[k] - table->DomainMin[k]) / (table->DomainMax[k] - table->DomainMin[k]);
    u = std::isnan(u) ? 1.0f : std::clamp(u, 0.0f, 1.0f);
    float f = u * (float)(n - 1);
    i0[k] = (int64_t)f;
    i1[k] = std::min(i0[k] + 1, n - 1);
    t[k] = f - (float)i0[k];
  }
  const float *data = (const float *)table->Data;
  auto at = [&](int64_t r, int64_t g, int64_t b) {
    return data + (r + g * n + b * n * n) * table->EntryStride;
  };
  for (int c = 0; c < 3; c++) {
    auto blend = [](float a, float b, float s) { return a + (b - a) * s; };
    float c00 = blend(at(i0[0], i0[1], i0[2])[c], at(i1[0], i0[1], i0[2])[c], t[0]);
    float c10 = blend(at(i0[0], i1[1], i0[2])[c], at(i1[0], i1[1], i0[2])[c], t[0]);
    float c01 = blend(at(i0[0], i0[1], i1[2])[c], at(i1[0], i0[1], i1[2])[c], t[0]);
    float c11 = blend(at(i0[0], i1[1], i1[2])[c], at(i1[0], i1[1], i1[2])[c], t[0]);
    float c0 = blend(c00, c10, t[1]);
    float c1 = blend(c01, c11, t[1]);
    output[c] = blend(c0, c1, t[2]);
  }
}

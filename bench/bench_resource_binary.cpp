// Binary resource images: writing and reading a settings-like record, a long
// float array, and many object references recorded as fix-ups.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "ycore.h"

namespace {

struct Record {
  int32_t ints[16];
  float floats[16];
  double doubles[4];
  char *texts[8];
  float *array;
  int64_t arrayCount;
  YObject **objects;
  int64_t objectsCount;
};

// Owns the source record and the list that describes it. The list keeps raw pointers into names,
// and the record into array and objects, so none of these vectors may grow after the constructor.
struct Fixture {
  std::vector<std::string> names;
  std::vector<YResource> list;
  Record record{};
  std::vector<float> array;
  std::vector<YObject *> objects;
  // The objects are made from this class, so it must outlive them. The destructor body deletes
  // them before the members go.
  YClass cls = {(char *)"Thing", sizeof(YObject), nullptr, nullptr, 0, nullptr, 0, 0, 0,
                nullptr, 0, 0, nullptr, nullptr, nullptr};

  Fixture(int64_t arrayLength, int64_t objectCount) : array((size_t)arrayLength, 0.5f)
  {
    for (int i = 0; i < 16; i++) {
      record.ints[i] = i * 1000;
      record.floats[i] = (float)i / 3;
    }
    for (char *&t : record.texts)
      t = strdup("a text of some length");
    record.array = array.data();
    record.arrayCount = arrayLength;
    for (int64_t i = 0; i < objectCount; i++) {
      YObject *o = YObject_New(&cls);
      o->RefCnt = 1;
      objects.push_back(o);
    }
    record.objects = objects.data();
    record.objectsCount = objectCount;
    // All names exist before the first Add takes a c_str pointer. Adding more later could move the
    // strings and leave the list with dangling pointers.
    for (int i = 0; i < 36; i++)
      names.push_back("Value" + std::to_string(i));
    // Entries hold byte offsets into Record, so one list serves both the source record and the one
    // read back; ints[3] lies 12 bytes after ints[0].
    for (int i = 0; i < 16; i++)
      Add(i, YRESTYPE_INT32, offsetof(Record, ints) + 4 * i, 0);
    for (int i = 0; i < 16; i++)
      Add(16 + i, YRESTYPE_FLOAT32, offsetof(Record, floats) + 4 * i, 0);
    Add(32, YRESTYPE_FLOAT64_4, offsetof(Record, doubles), 0);
    Add(33, YRESTYPE_STRINGPTR, offsetof(Record, texts), 8);
    // For a dynamic entry the last argument is the offset of the field holding the count, not the
    // count itself as in the text entry above.
    Add(34, YRESTYPE_FLOAT32 | YRESTYPE_DYNAMIC, offsetof(Record, array), offsetof(Record, arrayCount));
    Add(35, YRESTYPE_OBJECT | YRESTYPE_DYNAMIC, offsetof(Record, objects), offsetof(Record, objectsCount));
  }
  ~Fixture()
  {
    for (char *t : record.texts)
      free(t);
    for (YObject *o : objects)
      _Y_Delete(o);
  }
  void Add(int name, uint32_t type, int64_t offset, int64_t count)
  {
    list.push_back({names[(size_t)name].c_str(), type, offset, 0, count, 0, 0, nullptr, nullptr});
  }
};

void Write(benchmark::State &state)
{
  Fixture f(state.range(0), state.range(1));
  YResourceList l = {f.list.data(), (int64_t)f.list.size()};
  // Buffer and size are kept from one iteration to the next and freed once after the loop.
  uint8_t *buffer = nullptr;
  int64_t size = 0, length = 0;
  for (auto _ : state) {
    // A new context for each image keeps the fix-ups of one iteration out of the next.
    YResContext c;
    YResContext_Init(&c);
    length = YRes_ToBinaryImage(&c, &l, &f.record, &buffer, &size, nullptr);
    YResContext_FreeContents(&c);
  }
  state.SetBytesProcessed(state.iterations() * length);
  free(buffer);
}

void Read(benchmark::State &state)
{
  Fixture f(state.range(0), state.range(1));
  YResourceList l = {f.list.data(), (int64_t)f.list.size()};
  uint8_t *buffer = nullptr;
  int64_t size = 0;
  YResContext c;
  YResContext_Init(&c);
  // The image is written once, outside the timing, and its length is what each read has to return.
  const int64_t length = YRes_ToBinaryImage(&c, &l, &f.record, &buffer, &size, nullptr);
  YResContext_FreeContents(&c);
  for (auto _ : state) {
    YResContext_Init(&c);
    // Zeroed so that the frees below get null for any pointer the read does not set.
    Record r{};
    if (YRes_FromBinaryImage(&c, nullptr, buffer, length, nullptr, &l, &r, &c.Fixups, &c.Fixups_Count,
                             &c.Fixups_CountAllocated) != length)
      state.SkipWithError("read failed");
    for (char *t : r.texts)
      free(t);
    free(r.array);
    // Only the array of references is freed here; the objects themselves belong to the fixture.
    free(r.objects);
    YResContext_FreeContents(&c);
  }
  state.SetBytesProcessed(state.iterations() * length);
  free(buffer);
}

} // namespace

// Arguments: float array length, number of object references.
BENCHMARK(Write)->Args({0, 0})->Args({65536, 0})->Args({0, 1000});
BENCHMARK(Read)->Args({0, 0})->Args({65536, 0})->Args({0, 1000})->Args({0, 10000});

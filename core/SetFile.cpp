// Set files: brace-delimited sets of "Key = value;" lines read into an array of
// caller records through begin, pair and end callbacks.
#include "ycore/SetFile.h"

#include "ycore/Result.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

namespace {

// Where the reader is inside a set.
enum class State {
  Outside,   // between sets: everything but '{' is ignored
  SkipLine,  // the rest of a line ('{' line, or after a pair) is ignored
  Key,       // at the start of a line, reading a key
  AfterKey,  // the key has ended; waiting for '='
  Value      // after '=', up to ';'
};

// The growing array of caller records.
struct Records {
  char *array;
  int64_t count, allocated, size, step;

  char *current() { return array + count * size; }
  // Makes room for one more record after count; false when memory runs out.
  bool reserve()
  {
    if (count < allocated)
      return true;
    if (allocated > (INT64_MAX / size) - step)
      return false;
    char *grown = (char *)realloc(array, (size_t)((allocated + step) * size));
    if (!grown)
      return false;
    memset(grown + allocated * size, 0, (size_t)(step * size));
    array = grown;
    allocated += step;
    return true;
  }
};

} // namespace

static void _Append(std::string &text, char c)
{
  if (text.size() < YSET_MAX_TEXT)
    text += c;
}

int YSet_ReadSets(const char *directory, const char *fileName, YSetBeginFunc begin,
                  YSetPairFunc pair, YSetEndFunc end, int64_t recordSize, int64_t step,
                  void *clientData, void **records, int64_t *count, int64_t *allocated)
{
  if (!directory || !fileName || recordSize <= 0 || step <= 0 || !records || !count ||
      !allocated || *count < 0)
    return YRES_INVALID_PARAMETERS;

  char path[YSET_MAX_PATH];
  int length = snprintf(path, sizeof path, "%s/%s", directory, fileName);
  if (length < 0 || length >= YSET_MAX_PATH)
    return YSET_CANNOT_OPEN;
  FILE *f = fopen(path, "re");
  if (!f)
    return YSET_CANNOT_OPEN;

  Records list{(char *)*records, *count, *allocated, recordSize, step};
  if (!list.array) {
    list.count = 0;
    list.allocated = 0;
    if (!list.reserve()) {
      fclose(f);
      return YSET_NO_MEMORY;
    }
  }

  int result = YSET_OK;
  State state = State::Outside;
  std::string key, value;
  bool stop = false;
  for (int c; !stop && (c = getc(f)) != EOF;) {
    if (state == State::Outside) {
      if (c != '{')
        continue;
      if (!list.reserve()) {
        result = YSET_NO_GROWTH;
        break;
      }
      if (begin)
        begin(list.current(), clientData);
      state = State::SkipLine;
      continue;
    }
    // Inside a set: '}' ends it wherever it appears, '{' is ignored.
    if (c == '}') {
      int verdict = end ? end(list.array, list.count, list.current(), directory, clientData)
                        : YSET_ACCEPT;
      if (verdict == YSET_STOP) {
        stop = true;
      } else if (verdict == YSET_ACCEPT) {
        list.count++;
        if (!list.reserve()) {
          result = YSET_NO_GROWTH;
          break;
        }
      }
      state = State::Outside;
      continue;
    }
    if (c == '{')
      continue;
    switch (state) {
    case State::SkipLine:
      if (c == '\n') {
        key.clear();
        state = State::Key;
      }
      break;
    case State::Key:
    case State::AfterKey:
      if (c == '\n') {
        key.clear();
        state = State::Key;
      } else if (c == '=') {
        value.clear();
        state = State::Value;
      } else if (c == ' ' || c == '\t') {
        state = State::AfterKey;  // a blank ends the key (first in the line: an empty key)
      } else if (state == State::Key && c != ';') {
        _Append(key, (char)c);
      }
      break;
    case State::Value:
      if (c == ';') {
        // A pair without a value delivers nothing.
        if (!value.empty() && pair)
          pair(list.current(), clientData, key.c_str(), value.c_str());
        state = State::SkipLine;
      } else if (c == '\n' || c == '\r' || c == '=') {
        // dropped
      } else if (!(value.empty() && (c == ' ' || c == '\t'))) {
        _Append(value, (char)c);
      }
      break;
    case State::Outside: break;
    }
  }
  fclose(f);

  *records = list.array;
  *count = list.count;
  *allocated = list.allocated;
  if (result != YSET_OK)
    return result;
  return list.count != 0 ? YSET_OK : YSET_EMPTY;
}

// Wildcard filters: patterns compiled into 16-bit tokens and matched against
// texts; and text search with case and whole-word options.
//
// A '*' tries every split of the text ("*.png" passes "x.png.png"). Filters
// of characters, '?' and '*' match by returning to the last '*'; filters with
// sets or groups run as a small automaton over all positions at once, in time
// proportional to text length times filter length. Sets ("[a-z]", "[!0-9]")
// and groups ("(png|jpg)") are matched when they are closed; an unclosed set
// or group token, and a set end or separator outside one, stands for its own
// character.
#include "ycore/Filter.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string_view>
#include <vector>

#include "StrCaseTable.h"
#include "ycore/Log.h"
#include "ycore/Result.h"

static bool _IsToken(int value)
{
  return value >= YFILTER_SINGLE && value <= YFILTER_GROUP_END;
}

int YStr_FilterTokenize(const char *pattern, const char (*tokenSet)[4], YFilterToken **out,
                        int64_t length, int exact)
{
  (void)length;
  if (!out)
    return YRES_NO_DESTINATION;
  if (!pattern) {
    if (*out)
      (*out)[0] = 0;
    return YRES_NO_DATA;
  }
  size_t size = strlen(pattern);
  YFilterToken *filter = *out;
  if (!filter) {
    filter = (YFilterToken *)malloc((size + 3) * sizeof(YFilterToken));
    if (!filter)
      return YRES_NO_MEMORY;
    *out = filter;
  }
  size_t n = 0, raw = 0;  // raw: characters copied since the last token
  if (!exact)
    filter[n++] = YFILTER_MULTI;
  for (size_t i = 0; i < size; i++) {
    filter[n++] = (YFilterToken)(signed char)pattern[i];
    raw++;
    for (int t = 0; tokenSet && t < 7; t++) {
      size_t tokenLength = strnlen(tokenSet[t], 4);
      if (tokenLength == 0 || tokenLength > raw ||
          memcmp(pattern + i + 1 - tokenLength, tokenSet[t], tokenLength) != 0)
        continue;
      // The characters of the token already copied become its code.
      n -= tokenLength;
      raw = 0;
      int code = YFILTER_SINGLE + t;
      if (!(code == YFILTER_MULTI && n > 0 && filter[n - 1] == YFILTER_MULTI))
        filter[n++] = (YFilterToken)code;
      break;
    }
  }
  if (!exact && !(n > 0 && filter[n - 1] == YFILTER_MULTI))
    filter[n++] = YFILTER_MULTI;
  filter[n] = 0;
  return YRES_SUCCESS;
}

int YStrFilter_All(const YFilterToken *filter)
{
  if (!filter)
    return 1;
  for (; *filter; filter++)
    if (*filter != YFILTER_MULTI)
      return 0;
  return 1;
}

int YStrFilter_HasWildcard(const YFilterToken *filter)
{
  if (!filter)
    return 0;
  for (; *filter; filter++)
    if (_IsToken(*filter))
      return 1;
  return 0;
}

// The characters a token stands for where it has no structural meaning.
static const char _TokenCharacters[] = "?*[](|)";

namespace {

// One element of a set: a character or a range, as unsigned bytes.
struct SetItem {
  uint8_t low, high;
};

struct Set {
  bool negated = false;
  std::vector<SetItem> items;
};

// A state of the automaton: consuming edges (a character, any character or a
// set, to a target) and empty edges.
struct Edge {
  enum Kind { CHAR, ANY, SET } kind;
  uint8_t c;
  int set;
  int target;
};

struct State {
  std::vector<Edge> edges;
  std::vector<int> empty;
};

class Matcher {
public:
  Matcher(const YFilterToken *filter, bool caseSensitive) : _caseSensitive(caseSensitive)
  {
    for (; *filter; filter++)
      _tokens.push_back(*filter);
    _Structure();
    _states.emplace_back();
    size_t position = 0;
    _final = _Sequence(0, position, false);
  }

  bool Pass(std::string_view text)
  {
    std::vector<char> current(_states.size()), next(_states.size());
    _Close(current, 0);
    for (char ch : text) {
      uint8_t c = _Fold((uint8_t)ch);
      std::fill(next.begin(), next.end(), 0);
      bool any = false;
      for (size_t s = 0; s < _states.size(); s++) {
        if (!current[s])
          continue;
        for (const Edge &e : _states[s].edges)
          if (_Accepts(e, c) && !next[(size_t)e.target]) {
            _Close(next, e.target);
            any = true;
          }
      }
      if (!any)
        return false;
      current.swap(next);
    }
    return current[(size_t)_final];
  }

private:
  enum Role { LITERAL, STRUCTURAL };

  std::vector<int> _tokens;
  std::vector<Role> _roles;
  std::vector<int> _partner;  // set start -> set end, group start -> group end
  std::vector<Set> _sets;
  std::vector<State> _states;
  int _final = 0;
  bool _caseSensitive;

  uint8_t _Fold(uint8_t c) const { return _caseSensitive ? c : _YStr_UpperCaseTable()[c]; }

  // The byte a token array element stands for when taken literally.
  uint8_t _Literal(size_t i) const
  {
    int value = _tokens[i];
    if (_IsToken(value))
      return (uint8_t)_TokenCharacters[value - YFILTER_SINGLE];
    return _Fold((uint8_t)(value & 0xFF));
  }

  // Decides which set and group tokens are structural: a set needs its end,
  // a group its end; separators count only inside a closed group. A set or
  // group left open is taken literally and the tokens after it are decided again.
  void _Structure()
  {
    size_t n = _tokens.size();
    _partner.assign(n, -1);
    std::vector<bool> literal(n, false);
    for (bool again = true; again;) {
      again = false;
      std::fill(_partner.begin(), _partner.end(), -1);
      _roles.assign(n, LITERAL);
      std::vector<size_t> groups;
      std::vector<std::vector<size_t>> separators;
      long setStart = -1;
      for (size_t i = 0; i < n && !again; i++) {
        int t = _tokens[i];
        if (setStart >= 0) {
          if (t == YFILTER_SET_END) {
            _partner[(size_t)setStart] = (int)i;
            _roles[(size_t)setStart] = _roles[i] = STRUCTURAL;
            setStart = -1;
          }
          continue;
        }
        if (literal[i])
          continue;
        if (t == YFILTER_SINGLE || t == YFILTER_MULTI) {
          _roles[i] = STRUCTURAL;
        } else if (t == YFILTER_SET_START) {
          setStart = (long)i;
        } else if (t == YFILTER_GROUP_START) {
          groups.push_back(i);
          separators.emplace_back();
        } else if (t == YFILTER_GROUP_SEPARATOR && !groups.empty()) {
          separators.back().push_back(i);
        } else if (t == YFILTER_GROUP_END && !groups.empty()) {
          _partner[groups.back()] = (int)i;
          _roles[groups.back()] = _roles[i] = STRUCTURAL;
          for (size_t s : separators.back())
            _roles[s] = STRUCTURAL;
          groups.pop_back();
          separators.pop_back();
        }
      }
      if (setStart >= 0) {
        literal[(size_t)setStart] = true;
        again = true;
      } else if (!groups.empty()) {
        for (size_t g : groups)
          literal[g] = true;
        again = true;
      }
    }
  }

  int _NewState()
  {
    _states.emplace_back();
    return (int)_states.size() - 1;
  }

  void _Consume(int from, int to, Edge::Kind kind, uint8_t c, int set)
  {
    _states[(size_t)from].edges.push_back(Edge{kind, c, set, to});
  }

  // Builds the states of the tokens from position on, starting at state from,
  // up to the end or (inGroup) a structural separator or group end; returns the last state.
  int _Sequence(int from, size_t &position, bool inGroup)
  {
    int state = from;
    while (position < _tokens.size()) {
      size_t i = position;
      int t = _tokens[i];
      if (_roles[i] == LITERAL) {
        int next = _NewState();
        _Consume(state, next, Edge::CHAR, _Literal(i), -1);
        state = next;
        position++;
      } else if (t == YFILTER_SINGLE) {
        int next = _NewState();
        _Consume(state, next, Edge::ANY, 0, -1);
        state = next;
        position++;
      } else if (t == YFILTER_MULTI) {
        // Any run: a fresh state that loops on every character.
        int next = _NewState();
        _states[(size_t)state].empty.push_back(next);
        _Consume(next, next, Edge::ANY, 0, -1);
        state = next;
        position++;
      } else if (t == YFILTER_SET_START) {
        size_t end = (size_t)_partner[i];
        int next = _NewState();
        _Consume(state, next, Edge::SET, 0, _BuildSet(i + 1, end));
        state = next;
        position = end + 1;
      } else if (t == YFILTER_GROUP_START) {
        position++;
        int join = _NewState();
        for (;;) {
          int alternative = _NewState();
          _states[(size_t)state].empty.push_back(alternative);
          _states[(size_t)_Sequence(alternative, position, true)].empty.push_back(join);
          if (position >= _tokens.size() || _tokens[position] == YFILTER_GROUP_END) {
            position++;
            break;
          }
          position++;  // the separator
        }
        state = join;
      } else if (inGroup) {
        return state;  // a structural separator or group end closes this alternative
      } else {
        position++;  // not reached: structural ends belong to a group
      }
    }
    return state;
  }

  // The set between the tokens begin and end (exclusive): characters and
  // ranges "a-z"; a leading '!' or '^' negates it.
  int _BuildSet(size_t begin, size_t end)
  {
    Set set;
    size_t i = begin;
    if (i < end && (_tokens[i] == '!' || _tokens[i] == '^')) {
      set.negated = true;
      i++;
    }
    for (; i < end; i++) {
      uint8_t low = _RawLiteral(i);
      if (i + 2 < end && _tokens[i + 1] == '-') {
        set.items.push_back({low, _RawLiteral(i + 2)});
        i += 2;
      } else {
        set.items.push_back({low, low});
      }
    }
    _sets.push_back(std::move(set));
    return (int)_sets.size() - 1;
  }

  // A set element without case folding; the set test folds both ways.
  uint8_t _RawLiteral(size_t i) const
  {
    int value = _tokens[i];
    if (_IsToken(value))
      return (uint8_t)_TokenCharacters[value - YFILTER_SINGLE];
    return (uint8_t)(value & 0xFF);
  }

  bool _InSet(const Set &set, uint8_t c) const
  {
    // Without case, c arrives folded to upper case; ranges written in lower
    // case match through its lower-case form.
    uint8_t lower = (!_caseSensitive && c >= 'A' && c <= 'Z') ? (uint8_t)(c - 'A' + 'a') : c;
    bool in = false;
    for (const SetItem &item : set.items)
      if ((c >= item.low && c <= item.high) || (lower >= item.low && lower <= item.high)) {
        in = true;
        break;
      }
    return in != set.negated;
  }

  bool _Accepts(const Edge &e, uint8_t c) const
  {
    switch (e.kind) {
    case Edge::CHAR:
      return e.c == c;
    case Edge::ANY:
      return true;
    case Edge::SET:
      return _InSet(_sets[(size_t)e.set], c);
    }
    return false;
  }

  // Adds state and everything its empty edges reach.
  void _Close(std::vector<char> &active, int state) const
  {
    std::vector<int> stack{state};
    while (!stack.empty()) {
      int s = stack.back();
      stack.pop_back();
      if (active[(size_t)s])
        continue;
      active[(size_t)s] = 1;
      for (int target : _states[(size_t)s].empty)
        stack.push_back(target);
    }
  }
};

}  // namespace

// Filters of characters, '?' and '*' only: the usual two-position match that
// returns to the last '*' and lets it take one more character on a mismatch.
// No allocation; linear for the usual patterns, length times length at worst.
static int _SimplePass(const YFilterToken *filter, const uint8_t *text, const uint8_t *fold)
{
  const YFilterToken *star = nullptr;
  const uint8_t *starText = nullptr;
  while (*text) {
    int token = *filter;
    if (token == YFILTER_MULTI) {
      star = ++filter;
      starText = text;
      continue;
    }
    if (token == YFILTER_SINGLE || (token != 0 && fold[token & 0xFF] == fold[*text])) {
      filter++;
      text++;
      continue;
    }
    if (!star)
      return 0;
    filter = star;
    text = ++starText;
  }
  while (*filter == YFILTER_MULTI)
    filter++;
  return *filter == 0;
}

static bool _HasStructureTokens(const YFilterToken *filter)
{
  for (; *filter; filter++)
    if (*filter >= YFILTER_SET_START && *filter <= YFILTER_GROUP_END)
      return true;
  return false;
}

int YStrFilter_Pass(const YFilterToken *filter, const char *text, int caseSensitive)
{
  if (YStrFilter_All(filter))
    return 1;
  if (!text)
    text = "";
  if (!_HasStructureTokens(filter)) {
    static const struct _Identity {
      uint8_t bytes[256];
      _Identity()
      {
        for (int i = 0; i < 256; i++)
          bytes[i] = (uint8_t)i;
      }
    } identity;
    return _SimplePass(filter, (const uint8_t *)text, caseSensitive ? identity.bytes : _YStr_UpperCaseTable());
  }
  Matcher matcher(filter, caseSensitive != 0);
  return matcher.Pass(text);
}

int YStr_FilterStrPass(const char *text, const char *pattern, int caseSensitive,
                       const char (*tokenSet)[4])
{
  YFilterToken *filter = nullptr;
  YStr_FilterTokenize(pattern, tokenSet, &filter, 0, 0);
  int result = YStrFilter_Pass(filter, text, caseSensitive);
  free(filter);
  return result;
}

void YStrFilter_Print(const YFilterToken *filter)
{
  for (; filter && *filter; filter++) {
    if (_IsToken(*filter))
      printf("%s%c%s", YCodeGreen, "?*[]{|}"[*filter - YFILTER_SINGLE], YCodeNormal);
    else
      putchar(*filter & 0xFF);
  }
  fflush(stdout);
}

void YStr_FilterPrint(const YFilterToken *filter)
{
  static const char *const tags[] = {"<SNG>", "<MLT>", "<SS>", "<SE>", "<GS>", "<GSP>", "<GE>"};
  for (; filter && *filter; filter++) {
    if (_IsToken(*filter))
      fputs(tags[*filter - YFILTER_SINGLE], stdout);
    else
      putchar(*filter & 0xFF);
  }
  putchar('\n');
  fflush(stdout);
}

void YStr_DefaultSearchOptions(YSearchOptions *options)
{
  if (!options)
    return;
  memset(options, 0, sizeof *options);
  options->CaseSensitive = 1;
  static const uint8_t reserved[6] = {0, 0, 1, 0, '*', 0};
  memcpy(options->Reserved, reserved, sizeof reserved);
  for (int c = 0; c < 256; c++) {
    bool word = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    options->WordBefore[c] = options->WordAfter[c] = !word;
  }
}

int YStr_FindString(const char *text, int64_t start, int64_t lower, int64_t upper,
                    const char *pattern, int direction, int64_t *found, int64_t *matchLength,
                    const YSearchOptions *options)
{
  if (found)
    *found = start;
  if (matchLength)
    *matchLength = 0;
  YSearchOptions defaults;
  if (!options) {
    YStr_DefaultSearchOptions(&defaults);
    options = &defaults;
  }
  if (!text || !pattern || options->PatternMode || (direction != 1 && direction != 2))
    return 0;
  // The bounds never reach past the text's end.
  int64_t length = (int64_t)strlen(text);
  if (upper > length)
    upper = length;
  if (lower < 0)
    lower = 0;
  if (start < lower || start > upper)
    return 0;

  const uint8_t *fold = options->CaseSensitive ? nullptr : _YStr_UpperCaseTable();
  const uint8_t *t = (const uint8_t *)text;
  const uint8_t *p = (const uint8_t *)pattern;
  int64_t patternLength = (int64_t)strlen(pattern);
  auto matchesAt = [&](int64_t at) {
    for (int64_t k = 0; k < patternLength; k++) {
      uint8_t a = t[at + k], b = p[k];  // a NUL in the text ends the comparison
      if (fold)
        a = fold[a], b = fold[b];
      if (a != b)
        return false;
    }
    if (options->WholeWords) {
      if (at > lower && !options->WordBefore[t[at - 1]])
        return false;
      if (!options->WordAfter[t[at + patternLength]])
        return false;
    }
    return true;
  };

  int64_t at = start;
  bool hit = false;
  if (direction == 1) {
    for (; at < upper && !hit; at++)
      hit = at + patternLength <= length && matchesAt(at);
  } else {
    for (; at >= lower && !hit; at--)
      hit = at + patternLength <= length && matchesAt(at);
  }
  if (hit)
    at += direction == 1 ? -1 : 1;
  if (found)
    *found = at;
  if (hit && matchLength)
    *matchLength = patternLength;
  return hit;
}

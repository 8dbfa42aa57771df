// Console log, terminal colour codes, log files and dumps.
#include "ycore/Log.h"
#include "ycore/Result.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include <string>

/* Terminal escape strings; colours are always on. */
const char YCodeNormal[] = "\x1b[m";
const char YCodeNormal1[] = "\x1b[0m";
const char YCodeBright[] = "\x1b[1m";
const char YCodeDim[] = "\x1b[2m";
const char YCodeUnderline[] = "\x1b[4m";
const char YCodeFlash[] = "\x1b[5m";
const char YCodeReverseVideo[] = "\x1b[7m";
const char YCodeHidden[] = "\x1b[8m";
const char YCodeStrikeThrough[] = "\x1b[9m";
const char YCodeBlack[] = "\x1b[30m";
const char YCodeRed[] = "\x1b[31m";
const char YCoreRed1[] = "\x1b[01;31m";
const char YCodeGreen[] = "\x1b[32m";
const char YCodeGreen1[] = "\x1b[01;32m";
const char YCodeYellow[] = "\x1b[33m";
const char YCodeBlue[] = "\x1b[34m";
const char YCodeMagenta[] = "\x1b[35m";
const char YCodeMagenta1[] = "\x1b[01;35m";
const char YCodeCyan[] = "\x1b[36m";
const char YCodeCyan1[] = "\x1b[01;36m";
const char YCodeWhite[] = "\x1b[37m";
// Clears from the cursor to the end of the line; it moves nothing and changes no colour setting.
const char YCodeEraseInLine[] = "\x1b[K";
const char YCodeBold[] = "\x1b[01m";
// The leading 0 resets earlier attributes before the new ones are set, so an underline or bold
// left on does not carry over. The 01; forms above add bold to whatever is already active.
const char YCode0Green[] = "\x1b[0;32m";
const char YCode0BoldBlack[] = "\x1b[0;1;30m";
const char YCodeBoldGreen[] = "\x1b[0;1;32m";
const char YCodeBoldMagenta[] = "\x1b[0;1;35m";

/* Appends printf-formatted text of any length to out. */
static void _Log_AppendV(std::string &out, const char *format, va_list args)
{
  if (!format)
    return;
  // A va_list can be walked only once, so the measuring pass uses a copy and leaves args for the
  // real formatting below.
  va_list measure;
  va_copy(measure, args);
  // With a null buffer and size 0, vsnprintf writes nothing and returns the length the text needs,
  // without its NUL, or a negative value on failure.
  int length = vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length <= 0)
    return;
  size_t start = out.size();
  // vsnprintf also writes a NUL, so one extra character is reserved and cut off again afterwards.
  // With "abc" in out and "42" to add, the string grows to 6, the text lands at offset 3, and the
  // final size is 5.
  out.resize(start + (size_t)length + 1);
  vsnprintf(out.data() + start, (size_t)length + 1, format, args);
  out.resize(start + (size_t)length);
}

/* Writes a finished text to standard output in one call. */
static void _Log_Write(const std::string &text, bool flush)
{
  fwrite(text.data(), 1, text.size(), stdout);
  if (flush)
    fflush(stdout);
}

// Builds the whole line in one string, so the location, message and line end reach the console
// together. The location part is limited to 511 characters, while the message may have any length.
void _Y_Diag(const char *func, const char *file, int line, const char *colour,
             const char *format, ...)
{
  char head[512];
  snprintf(head, sizeof head, "%s() %s:%d  %s", func ? func : "", file ? file : "", line,
           colour ? colour : "");
  std::string text(head);
  va_list args;
  va_start(args, format);
  _Log_AppendV(text, format, args);
  va_end(args);
  // The reset comes before the line feed, so the caller's colour ends with this message.
  text += YCodeNormal;
  text += '\n';
  _Log_Write(text, true);
}

/* ---- Colour codes into buffers ---- */

/* Copies text without its NUL and returns the address after it. */
static char *_Log_Put(char *buf, const char *text)
{
  // There is no size to check against: buf must have room for the whole of text, and a caller who
  // wants a C string must add the NUL at the returned address.
  size_t n = strlen(text);
  memcpy(buf, text, n);
  return buf + n;
}

// Writes at most 5 bytes. Index 2 gives ESC[31m and returns buf + 5; an index outside 0..5 gives
// ESC[m, the plain reset.
char *YStr_GetColorCode(char *buf, int index)
{
  static const char *const endings[] = {"0m", "1m", "31m", "32m", "35m", "36m"};
  if (!buf)
    return nullptr;
  buf = _Log_Put(buf, "\x1b[");
  return _Log_Put(buf, index >= 0 && index < 6 ? endings[index] : "m");
}

// These getters return the address just after the code, so the result can be passed on as the next
// place to write. This one writes 4 bytes, the colour ones below 5 each; none adds a NUL.
char *YStr_GetNormalColorCode(char *buf) { return buf ? _Log_Put(buf, YCodeNormal1) : nullptr; }
char *YStr_GetRedCode(char *buf) { return buf ? _Log_Put(buf, YCodeRed) : nullptr; }
char *YStr_GetGreenCode(char *buf) { return buf ? _Log_Put(buf, YCodeGreen) : nullptr; }
char *YStr_GetYellowCode(char *buf) { return buf ? _Log_Put(buf, YCodeYellow) : nullptr; }
char *YStr_GetBlueCode(char *buf) { return buf ? _Log_Put(buf, YCodeBlue) : nullptr; }
char *YStr_GetMagentaCode(char *buf) { return buf ? _Log_Put(buf, YCodeMagenta) : nullptr; }
char *YStr_GetCyanCode(char *buf) { return buf ? _Log_Put(buf, YCodeCyan) : nullptr; }

/* ---- Console and file log ---- */

char YStr_LogFileName[1025];
char YStr_LogFileHeader[1024];

/* The local time now; all fields zero when the clock cannot be read, so the
   time text keeps its shape. */
static struct tm _Log_LocalTime(void)
{
  struct tm now;
  time_t t = time(nullptr);
  if (t == (time_t)-1 || !localtime_r(&t, &now)) {
    // tm_year counts from 1900 and tm_mon from 0, so these offsets make the callers' sums come out
    // as zero: YStr_Log then prints 0-00-00 00:00:00.
    memset(&now, 0, sizeof now);
    now.tm_year = -1900;
    now.tm_mon = -1;
  }
  return now;
}

/* Formats into a fixed buffer; longer messages are cut. */
static void _Log_Format(char *buf, size_t size, const char *format, va_list args)
{
  // Leaves a valid empty string when format is null, so callers can print buf without a check.
  buf[0] = 0;
  if (format)
    vsnprintf(buf, size, format, args);
}

void YStr_Log(int level, const char *prefix, const char *format, ...)
{
  struct Kind { const char *line, *colour; };
  Kind kind;
  // Bit 0x10 is masked out, so a level with or without it selects the same kind. Other unknown
  // levels return before anything is formatted or printed.
  switch (level & ~0x10) {
  // Each line text is used as a printf format with five strings in this order: time, colour,
  // reset, prefix, message. The spaces after the label bring the prefix to the same column for all
  // three kinds.
  case YLOG_ERROR: kind = {"%s  %sERROR%s    %s > %s\n", YCodeRed}; break;
  case YLOG_WARNING: kind = {"%s  %sWARNING%s  %s > %s\n", YCodeYellow}; break;
  case YLOG_MESSAGE: kind = {"%s  %sMESSAGE%s  %s > %s\n", YCodeGreen}; break;
  default: return;
  }
  char message[8192];
  va_list args;
  va_start(args, format);
  _Log_Format(message, sizeof message, format, args);
  va_end(args);

  struct tm now = _Log_LocalTime();
  char when[64];
  snprintf(when, sizeof when, "%d-%02d-%02d %02d:%02d:%02d", now.tm_year + 1900, now.tm_mon + 1,
           now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec);
  // The message goes in as an argument, so percent signs inside it are printed as they stand.
  // Nothing is flushed here.
  printf(kind.line, when, kind.colour, YCodeNormal, prefix ? prefix : "", message);
}

/* Copies at most size - 1 characters and always ends the copy. */
static void _Log_CopyBounded(char *dst, size_t size, const char *src)
{
  snprintf(dst, size, "%s", src ? src : "");
}

// Call this before YStr_LogToFile. A null or empty fileName turns the file log off; the file
// itself is not opened or created here.
void YStr_InitLogging(const char *fileName, const char *header)
{
  _Log_CopyBounded(YStr_LogFileName, sizeof YStr_LogFileName, fileName);
  _Log_CopyBounded(YStr_LogFileHeader, sizeof YStr_LogFileHeader, header);
}

void YStr_LogToFile(int type, const char *prefix, const char *format, ...)
{
  // The name is a zeroed global until YStr_InitLogging sets it, so earlier calls end here.
  if (!YStr_LogFileName[0])
    return;
  // The file is opened and closed for each message, so no handle is kept between calls and the
  // text has left the stdio buffer on return. Append mode creates a missing file.
  FILE *f = fopen(YStr_LogFileName, "a");
  if (!f)
    return;
  // The read position just after opening for append is not the same on all systems, so the code
  // seeks to the end first. Offset 0 there means an empty file, which gets the heading once.
  if (fseek(f, 0, SEEK_END) == 0 && ftell(f) == 0)
    fprintf(f, "Log file\nDate               Type      Prefix > Message\n%s\n",
            std::string(127, '-').c_str());

  // Indexed directly by type, so the order matters: 0 is error, 1 warning, 2 message.
  static const char *const lines[] = {"%s  ERROR:    %s > %s\n", "%s  WARNING:  %s > %s\n",
                                      "%s  MESSAGE:  %s > %s\n"};
  // Unlike in YStr_Log, no bit is masked out: a type outside 0..2 adds no message line, though an
  // empty file has already received its heading by then.
  if (type >= 0 && type < 3) {
    char message[8193];
    va_list args;
    va_start(args, format);
    _Log_Format(message, sizeof message, format, args);
    va_end(args);

    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    struct tm now = _Log_LocalTime();
    char when[64];
    // The range check matters for the fallback time, whose tm_mon is -1; it prints "---" instead
    // of reading before the array.
    snprintf(when, sizeof when, "%d %s %2d %02d:%02d", now.tm_year + 1900,
             now.tm_mon >= 0 && now.tm_mon < 12 ? months[now.tm_mon] : "---", now.tm_mday,
             now.tm_hour, now.tm_min);
    fprintf(f, lines[type], when, prefix ? prefix : "", message);
  }
  fclose(f);
}

int Printf(const char *format, ...)
{
  char text[8192];
  va_list args;
  va_start(args, format);
  _Log_Format(text, sizeof text, format, args);
  va_end(args);
  // Returns what printf reports for the text after cutting, so at most 8191 even for a longer
  // message.
  return printf("%s", text);
}

/* ---- Progress bar ---- */

int YStr_ProgressBarPrint(const char *label, int erase, int steps, double fraction)
{
  // The upper limit keeps 1000 / steps at 1 or more; a step of 0 would make the loops below run
  // forever.
  if (steps <= 0 || steps > 1000)
    return YRES_INVALID_PARAMETERS;
  // A fraction outside 0..1 (or NaN) draws an empty or a full bar.
  if (!(fraction >= 0.0))
    fraction = 0.0;
  // NaN is already 0 here, because any comparison with it is false and the negated test above
  // catches that.
  if (fraction > 1.0)
    fraction = 1.0;

  std::string text;
  // Passing the result of the previous call as erase moves the cursor back over the old bar, so
  // the new one overwrites it.
  if (erase > 0)
    text.append((size_t)erase, '\b');
  // The bar is measured in thousandths. With steps 10 and fraction 0.25, step is 100 and filled is
  // 250: sum passes 0, 100 and 200 for three '#', then seven spaces take it from 300 to 1000.
  const int step = 1000 / steps;
  int count;
  if (label) {
    text.append(YCodeNormal).append(label).append("|").append(YCodeCyan);
    // Only visible characters are counted, since colour codes do not move the cursor. The label
    // counts one per byte, plus one for the opening bar.
    count = (int)strlen(label) + 1;
  } else {
    text.append("|").append(YCodeCyan);
    count = 1;
  }
  const int filled = (int)(fraction * 1000.0);
  int sum = 0;
  while (sum < filled) {
    text += '#';
    count++;
    sum += step;
  }
  while (sum < 1000) {
    text += ' ';
    count++;
    sum += step;
  }
  text.append(YCodeNormal).append("|");
  _Log_Write(text, true);
  // Adds the closing bar: label "Load" with 10 steps returns 4 + 1 + 10 + 1 = 16.
  return count + 1;
}

/* ---- Hex dump ---- */

void YStr_HexaDump(const void *data, uint64_t base, int64_t length, int perLine, int flags)
{
  if (!data || length <= 0 || perLine <= 0)
    return;
  const unsigned char *bytes = (const unsigned char *)data;
  // Rounds up so a partial last line is counted: 20 bytes at 16 per line give (20 + 15) / 16 = 2.
  const int64_t lines = (length + perLine - 1) / perLine;

  int digits = 1;
  // The width comes from the end address, so all lines share it. An end of 0x1000010 needs 7
  // digits; smaller values are widened to 6 below.
  for (uint64_t end = base + (uint64_t)length; end >> (4 * digits) && digits < 16;)
    digits++;
  if (digits < 6)
    digits = 6;
  const char *cell = flags & 0x40 ? "%02X, " : "%02X ";
  // Must equal the printed length of cell, because the padding of a short last line is computed
  // from it.
  const size_t cellWidth = flags & 0x40 ? 4 : 3;

  std::string text;
  char tmp[32];
  for (int64_t line = 0; line < lines; line++) {
    const int64_t start = line * perLine;
    const int64_t count = length - start < perLine ? length - start : perLine;
    text.clear();
    if (flags & 0x20)
      text += "\x1b[36m";
    snprintf(tmp, sizeof tmp, "%0*llX:", digits, (unsigned long long)(base + (uint64_t)start));
    text += tmp;
    if (flags & 0x20)
      text += "\x1b[0m";
    text += ' ';
    if (flags & 0x01) {
      for (int64_t i = 0; i < count; i++) {
        snprintf(tmp, sizeof tmp, cell, bytes[start + i]);
        text += tmp;
      }
      // Fills the missing cells so the text column stays aligned: 4 bytes out of 16 leave 12 * 3 =
      // 36 spaces.
      text.append((size_t)(perLine - count) * cellWidth, ' ');
    }
    if (flags & 0x10) {
      text += ' ';
      for (int64_t i = 0; i < count; i++) {
        unsigned char c = bytes[start + i];
        // Bytes outside printable ASCII become dots, so a line feed or escape byte in the data
        // cannot break the layout.
        text += c >= 0x20 && c <= 0x7E ? (char)c : '.';
      }
    }
    text += '\n';
    _Log_Write(text, true);
  }
}

/* ---- Sources with line numbers ---- */

/* Prints one numbered line in the given colour, flushed. */
static void _Log_PrintNumberedLine(int64_t number, const char *line, size_t length,
                                   const char *colour)
{
  char head[64];
  snprintf(head, sizeof head, "%s%03lld%s :", YCodeCyan, (long long)number, YCodeNormal);
  std::string text(head);
  // An empty source line shows just its number and colon, without a trailing space or colour
  // codes.
  if (length) {
    // line points into the larger text and has no NUL at its end, so the length must be passed.
    text.append(" ").append(colour ? colour : "").append(line, length).append(YCodeNormal);
  }
  text += '\n';
  _Log_Write(text, true);
}

/* Calls visit(number, line, length) for each line of text; a final line feed
   ends the last line without starting an empty one. */
template <typename Visit> static void _Log_ForEachLine(const char *text, Visit visit)
{
  int64_t number = 1;
  while (*text) {
    // For "a\n\nb\n" the visits are 1 "a", 2 with length 0, and 3 "b"; an empty text gives no
    // visit.
    const char *end = strchr(text, '\n');
    size_t length = end ? (size_t)(end - text) : strlen(text);
    visit(number++, text, length);
    text += length;
    if (*text == '\n')
      text++;
  }
}

void YStr_PrintWithLineNumbers(const char *text, const char *lineColour)
{
  if (!text)
    return;
  _Log_ForEachLine(text, [&](int64_t number, const char *line, size_t length) {
    _Log_PrintNumberedLine(number, line, length, lineColour);
  });
}

void YStr_PrintWithLineNumbersAndStatusColor(const char *text, const char *lineColour,
                                             const YStatusLine *statusList, int64_t statusCount,
                                             int allLines)
{
  if (!text)
    return;
  // Without a usable list no line has a status, so the text is printed in full or not at all,
  // depending on allLines.
  if (!statusList || statusCount < 0)
    statusCount = 0;
  // Captured by reference, this index moves forward across all the visits, so the list is walked
  // once and should be sorted by Line.
  int64_t next = 0;
  _Log_ForEachLine(text, [&](int64_t number, const char *line, size_t length) {
    // Entries for lines before this one (out of order) are passed over, so
    // they do not hold back the entries after them.
    while (next < statusCount && statusList[next].Line < number)
      next++;
    if (next >= statusCount || statusList[next].Line != number) {
      if (allLines)
        _Log_PrintNumberedLine(number, line, length, lineColour);
      // Leaves only the lambda; the walk goes on with the next line.
      return;
    }
    // Several entries may name the same line (a compiler often reports more
    // than one message per line): the line once, then each message.
    bool first = true;
    for (; next < statusCount && statusList[next].Line == number; next++) {
      const YStatusLine &status = statusList[next];
      // The first entry's type also colours the source line; later entries colour just their own
      // message.
      const char *colour = status.Type == YLOG_ERROR     ? YCodeRed
                           : status.Type == YLOG_WARNING ? YCodeYellow
                           : status.Type == YLOG_MESSAGE ? YCodeGreen
                                                         : lineColour;
      if (first)
        _Log_PrintNumberedLine(number, line, length, colour);
      first = false;
      // An entry without a message still gets its source line printed and coloured.
      if (status.Message) {
        std::string note = std::string(colour ? colour : "") + status.Message + YCodeNormal + "\n";
        _Log_Write(note, true);
      }
    }
  });
}

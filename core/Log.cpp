// Console log, terminal colour codes, log files and dumps.
#include "ycore/Log.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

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
const char YCodeEraseInLine[] = "\x1b[K";
const char YCodeBold[] = "\x1b[01m";
const char YCode0Green[] = "\x1b[0;32m";
const char YCode0BoldBlack[] = "\x1b[0;1;30m";
const char YCodeBoldGreen[] = "\x1b[0;1;32m";
const char YCodeBoldMagenta[] = "\x1b[0;1;35m";

/* Appends printf-formatted text of any length to out. */
static void _Log_AppendV(std::string &out, const char *format, va_list args)
{
  if (!format)
    return;
  va_list measure;
  va_copy(measure, args);
  int length = vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length <= 0)
    return;
  size_t start = out.size();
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
  text += YCodeNormal;
  text += '\n';
  _Log_Write(text, true);
}

// The application log: one dated line per entry appended to the log file,
// messages, warnings and errors echoed on the status line unless the level
// carries the file-only bit.
#include "y3d/Basics.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "xy/Color.h"
#include "xy/String.h"
#include "yapp/Prefs.h"
#include "yapp/Status.h"

static const char _Header[] =
    "##\n"
    "## Log file for YOLVANE-3D\n"
    "## https://www.yolvane3d.org\n"
    "##\n"
    "\n"
    "Date                 Type     [Component]     Message\n"
    "-----------------------------------------------------------------------------------------"
    "--------------------------------------\n";
static_assert(sizeof "-----------------------------------------------------------------------------------------"
                     "--------------------------------------" - 1 == 127);

enum { _FILE_ONLY = 0x10, _ECHO_MS = 10000 };

// The status-line echo of a warning or an error: the component, the level
// word in its colour and the message in the label colour.
static void _EchoCompound(const char *component, const char *word, uint32_t wordColor,
                          const char *message)
{
  Y3dp_PrintCompoundMessageVa(0, _ECHO_MS, XYSTRING_FONT, "Default", XYSTRING_RGBA,
                              (int)Y3dp_Prefs.ComponentRGBA8pColor, XYSTRING_TEXT, component,
                              XYSTRING_RGBA, (int)wordColor, XYSTRING_TEXT, word, XYSTRING_RGBA,
                              (int)Yc_RGBAiToRGBAp8(&Xy_ForegroundRGBAiColor), XYSTRING_TEXT, message,
                              XYSTRING_END);
}

void App_Log(int level, const char *component, const char *format, ...)
{
  const char *path = Y3dp_Prefs.LogFileInUse;
  if (!path)
    return;
  FILE *file = fopen(path, "a");
  if (!file)
    return;
  fseek(file, 0, SEEK_END);
  if (ftell(file) == 0)
    fputs(_Header, file);
  char message[4095] = "";
  if (format) {
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format, args);
    va_end(args);
  }
  char date[64] = "";
  time_t now = time(nullptr);
  struct tm local;
  if (now != (time_t)-1 && localtime_r(&now, &local))
    snprintf(date, sizeof date, "%d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
             local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  if (!component)
    component = "";
  const bool echo = !(level & _FILE_ONLY);
  // The level word in its terminal colour; the words are padded to one width.
  const char *word, *colour;
  switch (level & ~_FILE_ONLY) {
  case 8:
    word = "MESSAGE", colour = "\033[32m";
    if (echo)
      Y3dp_PrintMessage(0, _ECHO_MS, "%s::%s", component, message);
    break;
  case 2:
    word = "WARNING", colour = "\033[33m";
    if (echo)
      _EchoCompound(component, "  WARNING ", Y3dp_Prefs.WarningRGBA8pColor, message);
    break;
  case 1:
    word = "ERROR", colour = "\033[31m";
    if (echo)
      _EchoCompound(component, "  ERROR ", Y3dp_Prefs.ErrorRGBA8pColor, message);
    break;
  default: fclose(file); return;
  }
  const int pad = 9 - (int)strlen(word);
  fprintf(file, "%s  %s%s\033[m%*s[\033[37m%s\033[m]  %s\n", date, colour, word, pad, "", component,
          message);
  fclose(file);
}

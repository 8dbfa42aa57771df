// The toolkit's warning and error report, and its terminal colour codes.
#include <stdio.h>

#include "ycore/Log.h"
#include "xy/App.h"

int XyApp_Message(XyApp *, int type, const char *, const char *, const char *function,
                  const char *file, int line, const char *format, const char **params,
                  int paramCount)
{
  if (type == XY_MESSAGE_ERROR)
    printf("Xy %sError%s:  ", YCodeRed, YCodeNormal);
  else if (type == XY_MESSAGE_WARNING)
    printf("Xy %sWarning%s:", YCodeYellow, YCodeNormal);
  printf(" at %s() %s:%d  ", function ? function : "", file ? file : "", line);
  if (!format)
    format = "";
  if (paramCount <= 0 || !params) {
    printf("%s", format);
  } else if (paramCount > 10) {
    printf("%s%d parameters.%s Only support up to 10", YCodeYellow, paramCount, YCodeNormal);
    fflush(stdout);
  } else {
    // Every parameter is a text; the ones the format does not use are ignored.
    const char *p[10] = {};
    for (int i = 0; i < paramCount; i++)
      p[i] = params[i] ? params[i] : "(null)";
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat-extra-args"
    printf(format, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9]);
#pragma GCC diagnostic pop
  }
  printf("\n");
  return fflush(stdout);
}

// The core's colour codes, copied without their NUL; each returns the
// address after its code.
char *_XyGetNormalColorCode(char *buffer)
{
  return YStr_GetNormalColorCode(buffer);
}

char *_XyGetErrorColorCode(char *buffer)
{
  return YStr_GetRedCode(buffer);
}

char *_XyGetWarningColorCode(char *buffer)
{
  return YStr_GetMagentaCode(buffer);
}

char *_XyGetDirColorCode(char *buffer)
{
  return YStr_GetCyanCode(buffer);
}

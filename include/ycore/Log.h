/* Console log, terminal colour codes, log files and dumps. */
#ifndef YCORE_LOG_H
#define YCORE_LOG_H

#include <stdio.h>
#include "ycore/Defs.h"

Y_BEGIN_DECLS

/* Terminal escape strings printed around coloured console text. */
extern const char YCodeNormal[], YCodeNormal1[], YCodeBright[], YCodeDim[], YCodeUnderline[],
    YCodeFlash[], YCodeReverseVideo[], YCodeHidden[], YCodeStrikeThrough[], YCodeBlack[],
    YCodeRed[], YCoreRed1[], YCodeGreen[], YCodeGreen1[], YCodeYellow[], YCodeBlue[],
    YCodeMagenta[], YCodeMagenta1[], YCodeCyan[], YCodeCyan1[], YCodeWhite[],
    YCodeEraseInLine[], YCodeBold[], YCode0Green[], YCode0BoldBlack[], YCodeBoldGreen[],
    YCodeBoldMagenta[];

/* Log levels; callers may add 0x10, which the console writer ignores. */
enum { YLOG_ERROR = 1, YLOG_WARNING = 2, YLOG_MESSAGE = 8 };

typedef void (*YLogFunc)(int level, const char *prefix, const char *format, ...);

/* One entry of the line-number printer's status list. */
typedef struct YStatusLine {
  int64_t Line;    /* counted from 1 */
  int32_t Type;    /* 1 error, 2 warning, 8 message, other values plain */
  char *Message;   /* may be null */
} YStatusLine;

extern char YStr_LogFileName[1025];
extern char YStr_LogFileHeader[1024];

char *YStr_GetColorCode(char *buf, int index);
char *YStr_GetNormalColorCode(char *buf);
char *YStr_GetRedCode(char *buf);
char *YStr_GetGreenCode(char *buf);
char *YStr_GetYellowCode(char *buf);
char *YStr_GetBlueCode(char *buf);
char *YStr_GetMagentaCode(char *buf);
char *YStr_GetCyanCode(char *buf);

void YStr_Log(int level, const char *prefix, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
void YStr_InitLogging(const char *fileName, const char *header);
void YStr_LogToFile(int type, const char *prefix, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
int Printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
int YStr_ProgressBarPrint(const char *label, int erase, int steps, double fraction);
void YStr_HexaDump(const void *data, uint64_t base, int64_t length, int perLine, int flags);
void YStr_PrintWithLineNumbers(const char *text, const char *lineColour);
void YStr_PrintWithLineNumbersAndStatusColor(const char *text, const char *lineColour,
                                             const YStatusLine *statusList, int64_t statusCount,
                                             int allLines);

Y_END_DECLS

/* The source file name without its folders, for diagnostic lines. */
#ifdef __FILE_NAME__
#define Y_FILE_NAME __FILE_NAME__
#else
#define Y_FILE_NAME __FILE__
#endif

/* One diagnostic line: "func() file.cpp:123  <colour>message<normal>\n", flushed. */
#define YDiag(colour, ...) _Y_Diag(__func__, Y_FILE_NAME, __LINE__, colour, __VA_ARGS__)
#define YDiagImplementMe() YDiag(YCodeYellow, "IMPLEMENT ME")

Y_BEGIN_DECLS
void _Y_Diag(const char *func, const char *file, int line, const char *colour,
             const char *format, ...) __attribute__((format(printf, 5, 6)));
Y_END_DECLS

#endif

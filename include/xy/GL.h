/* The toolkit's OpenGL side: text printed from display lists of a font
   size's glyphs, widget trees drawn from their textures, the choice of an
   OpenGL visual and the GL error check. All of it runs with a current
   OpenGL context on the GUI thread. */
#ifndef XY_GL_H
#define XY_GL_H

#include "ycore/Defs.h"
#include "ycore/Object.h"
#include "xy/Display.h"
#include "xy/Font.h"

Y_BEGIN_DECLS

/* The GL glyph data of a font size: the list of glyph g is ListBase + g. */
typedef struct XyGLFontSizeData {
  YObject Header;
  int32_t ListBase;            /* -1 while no lists exist */
} XyGLFontSizeData;
extern YClass XyGLFontSizeData_class;

/* The next free display-list name of the process (only grows). */
extern uint32_t XyGL_NextFreeGlyphID;

int XyGL_LoadFontSize(XyFontSize *size);
int32_t XyGL_UseXyFontSize(XyFontSize *size, int32_t count, int32_t base);
void XyGL_FontSizeLoadGlyph(XyFontSize *size, int64_t glyph, int32_t base);
void XyGL_printff(XyFontSize *size, const char *format, float x, float y, float z,
                  float lineSpacing, ...) __attribute__((format(printf, 2, 7)));
void XyGL_printfMLf(XyFontSize *size, const char *format, float x, float y, float z,
                    float xOffset, float yOffset, float lineSpacing, ...)
    __attribute__((format(printf, 2, 9)));
void XyGL_wprintff(XyFontSize *size, const uint32_t *text, float x, float y, float z,
                   float lineSpacing);
void XyGL_printfd(XyFontSize *size, const char *format, double x, double y, double z,
                  double lineSpacing, ...) __attribute__((format(printf, 2, 7)));
void XyGL_printfMLd(XyFontSize *size, const char *format, double x, double y, double z,
                    double xOffset, double yOffset, double lineSpacing, ...)
    __attribute__((format(printf, 2, 9)));
void XyGL_wprintfd(XyFontSize *size, const uint32_t *text, double x, double y, double z,
                   double lineSpacing);
int XyGL_SupportsGL(XyDisplay *display);
int XyGL_IsInGLShell(XyWidget *widget);

/* Widget trees in an OpenGL context. */
void XyGL_WidgetDraw(XyWidget *widget, uint8_t pick, float scale);
XyVisual *XyGL_VisualNew(XyDisplay *display, int32_t screen, int *attributes);
/* A GLX context for the visual (direct when asked), or null; and its end. */
void *XyGL_ContextNew(XyVisual *visual, uint8_t direct);
void XyGL_ContextFree(XyVisual *visual, void *context);

/* The log hook of the GL error check (YStr_Log at first). */
extern void (*XyGL_LogFunc)(int level, const char *prefix, const char *format, ...);
uint32_t XyGL_CheckStatus(const char *function, const char *file, int line,
                          uint8_t reportNoError, uint8_t print, uint8_t log, const char *label,
                          const char *text);

Y_END_DECLS

#endif

/* The X side of displays and widgets: visuals, opening a display, the key
   translator, widget windows and the window registry, units and drop
   shadows. */
#ifndef XY_DISPLAY_H
#define XY_DISPLAY_H

#include <stdio.h>

#include "ycore/Defs.h"
#include "ycore/Object.h"
#include "xy/App.h"
#include "xy/Widget.h"

Y_BEGIN_DECLS

/* Kinds of visual. */
enum { XYVISUAL_TRUECOLOR = 1, XYVISUAL_PSEUDOCOLOR = 2, XYVISUAL_OPENGL = 4 };

/* A visual the toolkit draws with (reference-counted object of
   XyVisual_class). The X pixel of an 8-bit colour is the OR of the three
   channel-table entries. */
typedef struct XyVisual {
  YObject Header;
  XyDisplay *Display;
  uint16_t Kind;
  int32_t Depth;
  uint64_t RedMask, GreenMask, BlueMask;
  int32_t RedShift, GreenShift, BlueShift;
  uint64_t RedTable[256], GreenTable[256], BlueTable[256];
  void *VisualInfo;            /* XVisualInfo copy */
  unsigned long Colormap;
} XyVisual;
extern YClass XyVisual_class;

extern int32_t Xy_ScreenNumber;
extern int32_t Xy_ScreenSize[2];
extern int32_t Xy_DesktopIconSizeX, Xy_DesktopIconSizeY;

XyDisplay *_XyX_OpenDisplay(XyApp *app, const char *name, const char *appName,
                            const char *appClass, void *options, void *argv);
XyDisplay *_XyX_AppAddDisplay(XyApp *app, struct _XDisplay *connection);
XyVisual *Xy_VisualGet(XyDisplay *display, int32_t screen, uint32_t flags, int32_t depth);
void _XVisualMasks(uint64_t red, uint64_t green, uint64_t blue, XyVisual *visual);
int YcX_BuildChanelTable8(int32_t shift, uint64_t mask, uint64_t *table);
uint64_t YcX_RGBAiToXColor(XyVisual *visual, const YcRGBAiColor *rgba);
void _XyTranslateKey(XyDisplay *display, uint32_t keycode, uint32_t modifiers,
                     uint32_t *modifiersUsed, uint64_t *keysym);
void Xy_TranslateKey(XyDisplay *display, uint32_t keycode, uint32_t modifiers,
                     uint32_t *modifiersUsed, uint64_t *keysym);
void Xy_TranslateKeycode(XyDisplay *display, uint32_t keycode, uint32_t modifiers,
                         uint32_t *modifiersUsed, uint64_t *keysym);
void Xy_KeyTranslatorSet(XyDisplay *display, XyKeyTranslatorProc translator);

/* Keysym tables and the key cache. The slot of a key code and modifier
   byte is (key code - minimum key code + _ModMix[modifiers]) & 63. */
enum { XYKEYCACHE_SLOTS = 64 };
typedef struct XyKeyContext {
  void *Event;                 /* the last key event a key match accepted */
  uint64_t Serial;
  uint64_t Keysym;
  uint32_t Modifiers;
  uint8_t ModifiersReturned[256]; /* by key code: the modifiers that affect the key */
  uint8_t Keycodes[XYKEYCACHE_SLOTS];
  uint8_t SlotModifiers[XYKEYCACHE_SLOTS];
  uint64_t Keysyms[XYKEYCACHE_SLOTS];
} XyKeyContext;
extern const uint8_t _ModMix[256];
void _Xy_AllocTMContext(XyDisplay *display);
void _Xy_FreeTMContext(XyDisplay *display);
void _Xy_BuildKeysymTables(XyDisplay *display);
uint64_t *Xy_GetKeysymTable(XyDisplay *display, uint8_t *minKeycode, int32_t *keysymsPerKeycode);
void Xy_KeysymToKeycodeList(XyDisplay *display, uint64_t keysym, uint8_t **keycodes,
                            uint32_t *count);
/* A translation through the display's key cache. */
void _XyTranslateKeyCached(XyDisplay *display, uint32_t keycode, uint32_t modifiers,
                           uint32_t *modifiersReturned, uint64_t *keysym);

/* The virtual key bindings XyTranslateKey maps keys with: a keysym with
   modifiers to a virtual keysym, in binding order. */
typedef struct XyVirtualBinding {
  uint64_t Keysym;
  uint32_t Modifiers;
  uint64_t VirtualKeysym;
} XyVirtualBinding;
extern XyVirtualBinding *_XyVirtualBindings;
extern uint32_t _XyVirtualBindings_Count;
/* Where the bindings come from: root-window properties, files, a built-in
   text per X server vendor, else the built-in default. */
typedef struct XyFallbackBinding {
  const char *Vendor;
  const char *Bindings;
} XyFallbackBinding;
extern const XyFallbackBinding _FallbackBindingStrings[17];
extern const char _XyVirtKeys_FallbackBindingString[];
/* Loads the table for the display (the first vendor shell does). */
void _XyVirtKeys_Load(XyDisplay *display);
/* Replaces the table by the bindings of a resource-database text. */
void _XyVirtKeys_ParseBindings(XyDisplay *display, const char *text);
void _XyVirtualBindings_Free(void);
uint8_t _CvtStringToVirtualBinding(XyDisplay *display, XrmValue *args, uint32_t *numArgs,
                                   XrmValue *from, XrmValue *to, void **closure);
int _VirtKeysLoadFileBindings(const char *path, char **text);
void _ReadVendorBindings(struct _XDisplay *x, const char *directory, FILE *aliases, char **text);
char *_OSBuildFileName(const char *directory, const char *name);
void XyTranslateKey(XyDisplay *display, uint32_t keycode, uint32_t modifiers,
                    uint32_t *modifiersReturned, uint64_t *keysym);
/* The modifiers a key's translation can depend on, from its row. */
uint32_t _XyStandardMask(XyDisplay *display, uint32_t keycode);
void *XyX_GetDatabase(struct _XDisplay *connection);

/* Window registry of a display: an open-addressed table keyed by each
   widget's own window, and pairs for windows that are not a widget's own. */
typedef struct XyWindowPair XyWindowPair;
struct XyWindowPair {
  XyWindowPair *Next;
  unsigned long Window;
  XyWidget *Widget;
};
typedef struct XyWindowTable {
  uint32_t Mask;
  uint32_t Rehash;
  uint32_t Occupied;
  uint32_t Deleted;
  XyWidget **Entries;
  XyWindowPair *Pairs;
} XyWindowTable;
XyWindowTable *_XyWindowTable_New(void);
void _XyWindowTable_Free(XyWindowTable *table);

/* The value mask and attributes that XyX_CreateWindow takes. */
typedef struct XyWindowAttributes {
  unsigned long Mask;
  unsigned char Attributes[112]; /* XSetWindowAttributes */
} XyWindowAttributes;

void XyX_CreateWindow(XyWidget *widget, unsigned long mask, void *attributes);
void _XyX_ComputeWindowAttributes(XyWidget *widget, XyWindowAttributes *record);
uint64_t _XyX_BuildEventMask(XyWidget *widget);
struct _XDisplay *XyX_Display(XyWidget *widget);
unsigned long XyX_Window(XyWidget *widget);
void *XyX_Screen(XyWidget *widget);
unsigned long XyX_Colormap(XyWidget *widget);
void *XyX_GetGC(XyWidget *widget);
unsigned long XyX_GetCachePixmap(XyWidget *widget);
unsigned long XyX_ClosestDrawableAncestorWindow(XyWidget *widget);
unsigned long XyX_DrawableWindowAndPosition(XyWidget *widget, int32_t *x, int32_t *y);
void XyX_DrawableRegister(struct _XDisplay *connection, unsigned long window, XyWidget *widget);
void XyX_DrawableUnregister(struct _XDisplay *connection, unsigned long window);
XyWidget *XyX_WindowToWidgetXD(struct _XDisplay *connection, unsigned long window);
XyWidget *XyX_WindowToWidget(XyDisplay *display, unsigned long window);
XyDisplay *XyX_XDisplayToDisplay(struct _XDisplay *connection);
XyApp *XyX_DisplayToApp(struct _XDisplay *connection);

/* Units: 1 pixels, 2 1/100 mm, 3 1/1000 in, 4 1/100 pt, 5 none;
   orientation 1 horizontal, 2 vertical. */
int32_t Xy_ConvertUnits(XyWidget *widget, int orientation, int from, int32_t value, int to);
int _XyGetUnitType(void);
void _XyFromHorizontalPixels(XyWidget *widget, int offset, void *value);
void _XyFromVerticalPixels(XyWidget *widget, int offset, void *value);
int _XyToHorizontalPixels(XyWidget *widget, int offset, void *value);
int _XyToVerticalPixels(XyWidget *widget, int offset, void *value);

void _XyCastShadow(XyWidget *widget, int32_t x, int32_t y, int32_t width, int32_t height,
                   unsigned long *bottom, unsigned long *right, unsigned long *bottomMask,
                   unsigned long *rightMask, int32_t size);
extern unsigned long XyShadowTile;
extern void *XyDepth1GC;
extern void *XyShadowWindowGC;

Y_END_DECLS

#endif

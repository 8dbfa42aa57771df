/* Keyboard shortcuts: a global key table and per-widget key tables that
   bind a key and a modifier combination to a named callback, the
   dispatch of X key presses, and a query of the keyboard state. */
#ifndef YCORE_KEYTABLE_H
#define YCORE_KEYTABLE_H

#include "ycore/Defs.h"

Y_BEGIN_DECLS

/* Slots of a key table: 1 to 286 (0 means that a key has no slot). */
enum { Y_KEYTABLE_SLOTS = 287 };

typedef void (*YKeyCallback)(uint32_t key, uint32_t modifiers, void *passThrough,
                             void *clientData);

typedef struct YKeyBinding {
  char *Name;
  uint32_t Modifiers;     /* X modifier mask, compared for equality */
  uint8_t Priority;       /* 1 for internal bindings */
  YKeyCallback Callback;
  void *ClientData;
} YKeyBinding;

typedef struct YKeySlot {
  YKeyBinding *Bindings;
  int64_t Bindings_Count;
} YKeySlot;

/* The global key table, made on first use. */
extern YKeySlot *Y_KeyTable;
extern int64_t Y_KeyTable_Count;
/* Modifier masks the application gives its shortcuts (0x10 and 0x04). */
extern uint32_t Y_CommandModifierMask, Y_SecondModifierMask;

int Y_KeySetCallback(const char *name, uint32_t key, uint32_t modifiers, intptr_t ignored,
                     YKeyCallback callback, void *clientData);
int Y_KeySetInternalCallback(const char *name, uint32_t key, uint32_t modifiers, intptr_t ignored,
                             YKeyCallback callback, void *clientData);
int Y_KeyRemoveCallback(uint32_t key, uint32_t modifiers);
/* Dispatches a key press to the global table's binding of the key whose
   modifiers equal the state without Lock (0x02) and the NumLock bit; 1
   when a callback ran. */
int Y_XProcessKey(uint32_t keysym, uint32_t modifiers, void *passThrough);
/* The modifier bit the display's NumLock key sets (the toolkit hands it
   over when it reads the keyboard mapping); 0 for none. */
void Y_KeySetNumLockMask(uint32_t mask);
void Y_PrintKeyTable(void);
void Y_InputFree(void);
int Lng_Initialize(const char *path);
const char *Lng_Translate(const char *text);

/* Widgets and displays of the widget toolkit, which owns them. */
typedef struct XyWidget XyWidget;
typedef struct XyDisplay XyDisplay;
struct XyBase;
struct _XDisplay;  /* Xlib's Display */

/* The start of the toolkit's widget base part (struct XyBase): the shadow
   thickness, then the widget's own key table (null until its first binding)
   and that table's slot count. Key tables use these two fields only. */
typedef struct XyBaseHead {
  uint32_t ShadowThickness;
  YKeySlot *KeyTable;
  int64_t KeyTable_Count;
} XyBaseHead;

int XyWidgetKeySetCallback(XyWidget *widget, const char *name, uint32_t key, uint32_t modifiers,
                           intptr_t ignored, YKeyCallback callback, void *clientData);
int Y_XyProcessKey(XyWidget *widget, uint32_t keysym, uint32_t modifiers, void *passThrough);
/* mask 0: 1 when any key is down; otherwise non-zero when the modifier and
   button state (Shift 0x01 ... Mod5 0x80, Button1 0x100 ... Button5 0x1000)
   has one of the mask's bits. */
int Y_IsKeyDown(XyDisplay *display, uint32_t mask);

/* Called here, defined by the toolkit; programs without it link the
   stand-ins of the xystubs library. */
struct XyBase *XyWidgetGetBase(XyWidget *widget);
XyWidget *Xy_Parent(XyWidget *widget);
struct _XDisplay *XyX_Display(XyWidget *widget);
unsigned long XyX_Window(XyWidget *widget);
/* The root window of the display's default screen. */
unsigned long XyX_DefaultRootWindow(struct _XDisplay *display);
/* Fills keys with the 32-byte key map and state with the modifier and
   button state; 0, or a negative result code. */
int XyX_QueryKeyboard(XyDisplay *display, char keys[32], uint32_t *state);

Y_END_DECLS

#endif

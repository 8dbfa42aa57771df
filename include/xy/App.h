/* The toolkit application and display records, the application and process
   lock hooks, and the toolkit's warning and error report. */
#ifndef XY_APP_H
#define XY_APP_H

#include <sys/select.h>

#include "ycore/Defs.h"
#include "ycore/Object.h"

Y_BEGIN_DECLS

typedef struct XyWidget XyWidget;
typedef struct XyApp XyApp;
typedef struct XyDisplay XyDisplay;
typedef struct XyCallbackList XyCallbackList;
struct _XDisplay; /* Xlib's Display */

typedef void (*XyAppProc)(XyApp *app);
typedef const char *(*XyLanguageProc)(XyDisplay *display, const char *language, void *closure);

/* Application flags. */
enum { XYAPP_RUNNING = 0x01, XYAPP_BEING_FREED = 0x02 };

/* One entry of the destroy list: the dispatch level that asked for it. */
typedef struct XyDestroyEntry {
  int32_t DispatchLevel;
  XyWidget *Widget;
} XyDestroyEntry;

/* The application: its displays, shells, destroy list and dispatch level,
   converters, actions, input sources and lock hooks. Zeroed at creation. */
struct XyApp {
  char *Name;
  void *Reserved[2];
  uint8_t Flags;
  void *Process;
  XyWidget **Shells;
  int64_t Shells_Count, Shells_CountAllocated;
  XyDisplay **Displays;
  int64_t Displays_Count, Displays_CountAllocated;
  XyDisplay **DisplaysToClose;
  int64_t DisplaysToClose_Count, DisplaysToClose_CountAllocated;
  XyWidget *InPhase2Destroy;  /* the widget whose phase two runs, or null */
  int32_t DestroyCount;
  XyDestroyEntry *DestroyList;
  int32_t DestroyCountAllocated;
  int32_t DispatchLevel;      /* raised by one around each dispatched event */
  int64_t SelectionTimeout;   /* ms */
  void *ErrorHandler;
  void *ConverterTable;
  void *ActionLists;
  void *Bindings;
  XyLanguageProc LanguageProc;
  void *LanguageClosure;
  void *InputSources;          /* XyInputSource lists indexed by descriptor */
  int32_t InputSources_Count, InputSources_CountAllocated;
  void *InputPending;          /* sources waiting to be called */
  /* Called before dispatch with the address of a word holding the toolkit
     event, for the event types of its mask (1 key press, 2 key release,
     4 button press, 8 button release); cleared at creation. */
  void (*InputHook)(void *, void *, void *);
  uint32_t InputHookMask;
  XyWidget **DeferredWidgets;
  int64_t DeferredWidgets_Count, DeferredWidgets_CountAllocated;
  fd_set InputRead, InputWrite, InputExcept;
  int32_t InputMaxFd;          /* highest descriptor plus one */
  uint8_t InputSourcesChanged;
  /* The application lock: null unless the lock initialiser installed it. */
  XyAppProc Lock, Unlock;
  void (*Yield)(XyApp *app, uint8_t *pushThread, uint8_t *pushedThread, int32_t *level);
  void (*Restore)(XyApp *app, int32_t level, uint8_t *pushedThread);
  XyAppProc FreeLock;
  void *LockRecord;
  XyAppProc ExitHook;          /* called by XyApp_Free before the application leaves the lists */
  void *ActionHooks;           /* XyActionHook list, called before every action */
};

/* The atoms a display interns, in this order. */
enum {
  XYATOM_WM_LOCALE_NAME, XYATOM_WM_CLIENT_LEADER, XYATOM_WM_WINDOW_ROLE, XYATOM_WM_PROTOCOLS,
  XYATOM_WM_DELETE_WINDOW, XYATOM_CLIPBOARD, XYATOM_NET_ACTIVE_WINDOW, XYATOM_TARGETS,
  XYATOM_WIDGET_ID, XYATOM_COMPOUND_TEXT, XYATOM_UTF8_STRING, XYATOM_NET_WM_STATE,
  XYATOM_NET_WM_STATE_FULLSCREEN, XYATOM_COUNT
};

/* Grab types of a device. */
enum { XYGRAB_NONE = 0, XYGRAB_PASSIVE = 1, XYGRAB_ACTIVE = 2, XYGRAB_PSEUDO_PASSIVE = 3 };

/* The grab in force on a device: the compact part of its grab record and
   the grab type. */
typedef struct XyGrabDevice {
  void *Next;
  XyWidget *Widget;
  uint8_t Flags;
  uint32_t KeyOrButton, Modifiers, EventMask;
  int32_t GrabType;
} XyGrabDevice;

/* A display's grab list, devices, activating key, ancestor trace and
   focus-widget cache. */
typedef struct XyGrabInfo {
  void *GrabList;
  XyGrabDevice Keyboard, Pointer;
  uint32_t ActivatingKey;
  XyWidget **Trace;
  int32_t TraceDepth, TraceMax;
  XyWidget *FocusWidget;
} XyGrabInfo;

/* A display's key translator: key code and modifiers to the modifiers it
   used and the keysym. */
typedef void (*XyKeyTranslatorProc)(XyDisplay *display, uint32_t keycode, uint32_t modifiers,
                                    uint32_t *modifiersUsed, uint64_t *keysym);

/* The run of one modifier's keysyms in a display's modifier keysym list. */
typedef struct XyModifierKeys {
  int32_t Mask, Count, Start;
} XyModifierKeys;

/* Display flags. */
enum { XYDISPLAY_CLOSING = 0x04 };

/* One X server connection and what the toolkit keeps for it. */
struct XyDisplay {
  YObject *References[2];
  XyApp *App;
  void *Fonts;
  int64_t Fonts_Count, Fonts_CountAllocated;
  uint8_t Flags;
  struct _XDisplay *XDisplay;
  YObject **ReferenceBlock;
  int32_t ScreenNumber;
  int32_t FocusTraceDepth;     /* depth of the ancestor trace kept for keyboard focus */
  XyCallbackList *DisplayCallbacks;
  char *Language;
  /* The X side, filled when the connection is added (toolkit/x11/Display.cpp). */
  YObject *CurrentVisual;      /* XyVisual every widget of the display draws with */
  YObject *TruecolorVisual;    /* the chosen true-colour visual, or null */
  int32_t TruecolorDepth;
  int32_t PseudoColorDepth;    /* deepest PseudoColor visual of the screen */
  unsigned long Atoms[XYATOM_COUNT];
  XyGrabInfo Grabs;
  int64_t MultiClickTime;      /* µs */
  XyCallbackList *MappingCallbacks;
  uint64_t KeysymSerial;       /* request number at which the keyboard mapping was fetched */
  uint64_t *Keysyms;           /* keyboard mapping: a row of KeysymsPerKeycode per key code, or null */
  int32_t MinKeycode, MaxKeycode;
  int32_t KeysymsPerKeycode;
  XyModifierKeys Modifiers[8]; /* Shift, Lock, Control, Mod1 ... Mod5 */
  uint64_t *ModifierKeysyms;
  int32_t ModifierKeysyms_Count, ModifierKeysyms_CountAllocated;
  uint8_t ModifierKeycodes[32]; /* bit k: key code k is bound to a modifier */
  uint32_t ModeSwitchMask, NumLockMask;
  uint64_t LockMeaning;        /* Caps_Lock, Shift_Lock or 0 */
  XyKeyTranslatorProc KeyTranslator;
  void *TMContext;             /* XyKeyContext */
  void *ExposeRegion;          /* an X region */
  uint64_t LastTimestamp;
  struct XyWindowTable *WindowTable;
  struct XyGCEntry *GCList;     /* shared graphics contexts, most recently matched first */
  unsigned long **PixmapTable;  /* per screen: 1 by 1 pixmaps by depth - 1, made on need */
  void *SelectionPropList;      /* XySelectionPropList, made on first use */
  YObject **AppFrameBuffer;     /* holder of the GPU frame buffer of OpenGL shells */
};

/* The toolkit's process record: its applications, the language procedure
   and the converters registered process-wide. */
typedef struct XyProcessRec {
  XyApp *DefaultApp;
  XyApp **Apps;
  int64_t Apps_Count;
  XyLanguageProc LanguageProc;
  void *LanguageClosure;
  struct XyTypeConverter **GlobalConverterTable;
} XyProcessRec;
extern XyProcessRec _Xy_Process;

/* Every display record, and every application. */
extern XyDisplay **Xy_Displays;
extern int64_t Xy_Displays_Count;
extern XyApp **Xy_Apps;
extern int64_t Xy_Apps_Count;
/* The program's application record, set by the application shell; lower
   libraries sync the toolkit through it. */
extern XyApp *Xy_App;
/* Non-zero: plug-ins free their menu entries and tool buttons also when
   the program exits (0: they leave them to the exit). */
extern uint8_t Xy_GUIFreeOnExit;

/* Non-zero: the widget classes print trace lines of their operations. */
extern int32_t Xy_Verbosity;

/* Starts the toolkit once for the process (the first application does). */
void Xy_Init(void);
/* Shuts it down (the last application freed does). */
void Xy_Free(void);

/* Opens the display named by DISPLAY, else the X library's default, else
   ":0"; 0, or -2 (with a message) when none opens. */
int XyApp_InitDisplay(XyApp *app, int argc, char **argv);
XyDisplay *Xy_OpenDisplay(XyApp *app, const char *name, const char *appName, const char *appClass,
                          void *options, void *argv);
void *XyApp_SetErrorHandler(XyApp *app, void *handler);
void XyDEBUG(const char *text);
/* The font roles' names; the dialogs' font selector replaces them. */
extern char *XyFont_LabelFontName, *XyFont_LabelBoldFontName, *XyFont_Header1FontName,
    *XyFont_FinePrintFontName, *XyFont_FixedWidthFontName, *XyFont_MenuFontName,
    *XyFont_DropDownPanelFontName, *XyFont_ListFontName, *XyFont_TextFieldFontName,
    *XyFont_NumbersFontName;
/* Built-in images, one reference each: the window close boxes (wrapping
   pixels of the program) and the arrows. */
typedef struct YpImage YpImage;
extern YpImage *Image_Close, *Image_Close_Active, *Image_Close_Armed, *Image_CloseButton,
    *Image_CloseButton_Active, *Image_CloseButton_Armed;
extern YpImage *Xy_ArrowDownImage, *Xy_ArrowDownImage_Active, *Xy_ArrowLeftImage,
    *Xy_ArrowLeftImage_Active, *Xy_ArrowRightImage, *Xy_ArrowRightImage_Active;
extern const char _XyStd_TextWidgetTranslations[];
/* The X error handlers: an error prints its text and the program goes on;
   a broken connection prints "Big trouble! Exiting.". */
int _X_ErrorHandler(struct _XDisplay *display, void *event);
int _X_IOErrorHandler(struct _XDisplay *display);

XyApp *XyApp_New(const char *name);
void XyApp_Free(XyApp *app);
void _XyApps_Free(void);
void XyApp_CloseDisplays(XyApp *app);
void _XyApp_CloseMarkedDisplays(XyApp *app);
XyDisplay *XyDisplay_New(void);
XyApp *XyDisplay_ToApp(XyDisplay *display);
XyDisplay *XyApp_GetDisplay(XyApp *app);
void _XyGetLanguage(XyDisplay *display);
int _XyAllocError(const char *what);

/* Lock hooks: null unless XyToolkitThreadInitialize installed them. */
extern void (*_XyProcessLock)(void);
extern void (*_XyProcessUnlock)(void);
extern void (*_XyInitAppLock)(XyApp *app);

void XyAppLock(XyApp *app);
void XyAppUnlock(XyApp *app);
void XyProcessLock(void);
void XyProcessUnlock(void);
int XyToolkitThreadInitialize(void);
/* The installed lock procedures. */
void _ProcessLock(void);
void _ProcessUnlock(void);
void _InitAppLock(XyApp *app);
void _AppLock(XyApp *app);
void _AppUnlock(XyApp *app);
void _YieldAppLock(XyApp *app, uint8_t *pushThread, uint8_t *pushedThread, int32_t *level);
void _RestoreAppLock(XyApp *app, int32_t level, uint8_t *pushedThread);
void _FreeAppLock(XyApp *app);

/* The start-up alert (its text on standard error) and the start-up
   routine; both return 0. */
int Xy_CocoaDialog(void);
int Xy_CocoaAppStart(void);

/* Report types of XyApp_Message. */
enum { XY_MESSAGE_ERROR = 1, XY_MESSAGE_WARNING = 2 };

/* Prints one report: a heading by type (1 error, 2 warning, others none),
   where it comes from and the format with its text parameters; name and
   type name identify the message and are not printed. */
int XyApp_Message(XyApp *app, int type, const char *name, const char *typeName,
                  const char *function, const char *file, int line, const char *format,
                  const char **params, int paramCount);

/* Terminal colour sequences without a terminating NUL; each returns the
   position behind what it wrote. */
char *_XyGetNormalColorCode(char *buffer);
char *_XyGetErrorColorCode(char *buffer);
char *_XyGetWarningColorCode(char *buffer);
char *_XyGetDirColorCode(char *buffer);

Y_END_DECLS

#endif

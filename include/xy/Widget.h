/* Widget classes and instances: the class record and its slots, the
   instance record of the base classes, class initialisation, creation and
   two-phase destruction, and the class predicates. */
#ifndef XY_WIDGET_H
#define XY_WIDGET_H

#include <pthread.h>

#include "ycore/Defs.h"
#include "ycore/KeyTable.h"
#include "ycore/Object.h"
#include "xy/App.h"
#include "xy/Callback.h"
#include "xy/Color.h"
#include "xy/Resources.h"

Y_BEGIN_DECLS

typedef struct XyWidgetClassRec XyWidgetClassRec;
typedef struct XyEvent XyEvent;
typedef struct YpImage YpImage;
typedef struct XyFontList XyFontList;
typedef struct XyString XyString;

/* Class kind bits. */
enum {
  XYCLASS_OBJECT = 0x01,
  XYCLASS_RECTOBJ = 0x02,
  XYCLASS_CORE = 0x04,
  XYCLASS_COMPOSITE = 0x08,
  XYCLASS_CONSTRAINT = 0x10,
  XYCLASS_SHELL = 0x20,
  XYCLASS_WMSHELL = 0x40,
  XYCLASS_TOPLEVEL = 0x80
};

/* Bit of the class-flags byte: the class is in the toolkit's class registry. */
enum { XYCLASS_REGISTERED = 0x08 };

/* Window types of a Core widget. */
enum {
  XYWINDOW_X = 0x01,        /* an X window (input-only unless XYWINDOW_DRAWN) */
  XYWINDOW_DRAWN = 0x02,    /* an input-output window the widget draws into */
  XYWINDOW_X11 = 0x10,      /* an X11 window record */
  XYWINDOW_OPENGL = 0x20    /* an OpenGL record */
};

/* Update flags. */
enum { XYUPDATE_REDRAW = 0x01, XYUPDATE_BACKGROUND = 0x02, XYUPDATE_RESIZE = 0x04 };

/* Geometry request (also reply and preferred size) and its mode bits. */
enum {
  XYGEOMETRY_X = 0x01, XYGEOMETRY_Y = 0x02, XYGEOMETRY_WIDTH = 0x04, XYGEOMETRY_HEIGHT = 0x08,
  XYGEOMETRY_BORDER = 0x10, XYGEOMETRY_SIBLING = 0x20, XYGEOMETRY_STACK = 0x40,
  XYGEOMETRY_QUERY = 0x80
};
enum { XyGeometryYES = 0, XyGeometryNO = 1, XyGeometryALMOST = 2, XyGeometryDONE = 3 };

typedef struct XyWidgetGeometry {
  uint32_t RequestMode;
  int32_t X, Y;
  uint32_t Width, Height, BorderWidth;
  XyWidget *Sibling;
  int32_t StackMode;
} XyWidgetGeometry;

/* Class slots. */
typedef void (*XyInitProc)(XyWidget *request, XyWidget *newWidget, XyArg *args, uint32_t argCount);
typedef void (*XyWidgetProc)(XyWidget *widget);
typedef void (*XyClassProc)(XyWidgetClassRec *cls);
typedef uint16_t (*XySetValuesProc)(XyWidget *old, XyWidget *request, XyWidget *newWidget,
                                    XyArg *args, uint32_t argCount);
typedef int8_t (*XySetValuesHookProc)(XyWidget *widget, XyArg *args, uint32_t argCount);
typedef void (*XyGetValuesHookProc)(XyWidget *widget, XyArg *args, uint32_t argCount);
typedef void (*XyAlmostProc)(XyWidget *old, XyWidget *newWidget, XyWidgetGeometry *request,
                             XyWidgetGeometry *reply);
typedef int (*XyQueryGeometryProc)(XyWidget *widget, XyWidgetGeometry *proposed,
                                   XyWidgetGeometry *preferred);
typedef void (*XyRedrawProc)(XyWidget *widget, XyEvent *event);
/* The attributes record: an X value mask followed by the X window attributes. */
typedef void (*XyRealizeProc)(XyWidget *widget, void *attributes);
typedef uint8_t (*XyAcceptFocusProc)(XyWidget *widget, uint64_t time);
typedef int (*XyGeometryManagerProc)(XyWidget *child, XyWidgetGeometry *request,
                                     XyWidgetGeometry *reply);
typedef void (*XyInsertChildProc)(XyWidget *child, int32_t position);
typedef void (*XyLayoutProc)(XyWidget *widget, int32_t width, int32_t height);
typedef void (*XyActionProc)(XyWidget *widget, XyEvent *event, char **params, uint32_t *paramCount);

typedef struct XyAction {
  const char *Name;
  XyActionProc Proc;
} XyAction;

/* A compiled action table: entries sorted by the quark of their names, in
   a list node put first in the application's action lists. */
typedef struct XyActionRec {
  int32_t Quark;
  XyActionProc Proc;
} XyActionRec;
typedef struct XyActionList XyActionList;
struct XyActionList {
  XyActionList *Next;
  XyActionRec *Table;
  uint16_t Count;
};
void XyApp_AddActions(XyApp *app, XyAction *actions, uint32_t count);
uint8_t Xy_CallAcceptFocus(XyWidget *widget, uint64_t time);

/* The class's callback index: a count, then the callback-list resources of
   the chain, the class's own first. */
typedef struct XyCallbackIndex {
  int64_t Count;
  XyResource *Resources[];
} XyCallbackIndex;

/* Class record. A class part begins where its superclass's record ends:
   XyCompositeClassRec and the records below extend this one. */
struct XyWidgetClassRec {
  const char *Name;
  uint64_t InstanceSize;
  XyWidgetClassRec *SuperClass;
  /* The core library's class words (YClass), so that _Y_IsSubClass walks
     widget classes too; zero except XYCLASS_REGISTERED in ClassFlags. */
  void *CoreResources;
  int64_t CoreNumOfResources;
  void *CoreAllResources;
  int64_t CoreNumOfAllResources;
  uint8_t ClassFlags;
  uint16_t CoreResFlags;
  void *CoreObjects;
  int64_t CoreObjects_Count;
  int64_t CoreObjects_CountAllocated;
  XyInitProc Init;
  XyWidgetProc Free;
  XyClassProc ClassPartInit;
  XyClassProc ClassPartFree;
  uint16_t Kind;               /* 0 until the class is initialised */
  uint8_t Depth;               /* distance from the root class */
  XyResource *Resources;       /* own list; after initialisation the chain's */
  int32_t NumResources;
  int64_t LiveInstances;
  XySetValuesProc SetValues;
  XySetValuesHookProc SetValuesHook;
  XyGetValuesHookProc GetValuesHook;
  XyCallbackIndex *CallbackIndex;
  XyWidgetProc Resize;
  XyAlmostProc SetValuesAlmost;
  XyQueryGeometryProc QueryGeometry;
  XyRedrawProc Redraw;
  XyRealizeProc Realize;
  void *Actions;               /* XyAction pairs; then the compiled action table */
  uint32_t NumActions;
  uint8_t CompressExposure;
  uint8_t CompressMotion;
  uint8_t CompressEnterLeave;
  uint8_t VisibleInterest;
  XyAcceptFocusProc AcceptFocus;
  const void *Translations;    /* text or _XyInheritTranslations; then the parsed table */
};

typedef struct XyCompositeClassPart {
  XyGeometryManagerProc GeometryManager;
  XyWidgetProc ChangeManaged;
  XyInsertChildProc InsertChild;
  XyWidgetProc DeleteChild;
} XyCompositeClassPart;

typedef struct XyConstraintClassPart {
  int32_t ConstraintSize;      /* the record begins with XyConstraintHead */
  XyResource *ConstraintResources;
  int32_t NumConstraintResources;
  XyInitProc ConstraintInit;
  XyWidgetProc ConstraintFree;
  XySetValuesProc ConstraintSetValues;
  XyLayoutProc Layout;
} XyConstraintClassPart;

typedef struct XyManagerClassPart {
  void *Extension;
} XyManagerClassPart;

typedef struct XyCompositeClassRec {
  XyWidgetClassRec Core;
  XyCompositeClassPart Composite;
} XyCompositeClassRec;

typedef struct XyConstraintClassRec {
  XyWidgetClassRec Core;
  XyCompositeClassPart Composite;
  XyConstraintClassPart Constraint;
} XyConstraintClassRec;

typedef struct XyManagerClassRec {
  XyWidgetClassRec Core;
  XyCompositeClassPart Composite;
  XyConstraintClassPart Constraint;
  XyManagerClassPart Manager;
} XyManagerClassRec;

typedef XyWidgetClassRec XyPrimitiveClassRec;

/* The head of every constraint record. */
typedef struct XyConstraintHead {
  int32_t X, Y;
  int32_t Width, Height;
  int32_t AppliedWidth, AppliedHeight;
  int32_t PreferredWidth, PreferredHeight;
  int32_t PendingWidth, PendingHeight;
} XyConstraintHead;

/* The X11 side of a widget with window type XYWINDOW_X11. */
enum { XYXWINDOW_COLORMAP_OWNED = 0x01, XYXWINDOW_CLEAR = 0x02 };
typedef struct XyXWindowRecord {
  void *Screen;                /* Xlib Screen */
  unsigned long Window;
  unsigned long Colormap;
  void *GC;
  uint8_t Flags;
  unsigned long Pixmap;
  int32_t PixmapWidth, PixmapHeight;
  void *ImageTransfer;         /* an object released through its own procedure */
  unsigned long ShapeMask;     /* depth-1 pixmap of the window's shape, or 0 */
} XyXWindowRecord;

/* The OpenGL side of a widget with window type XYWINDOW_OPENGL. */
typedef struct XyGLRecord {
  void *Context;               /* the GL context; none until the widget is realised */
  unsigned long Window;
  uint32_t Texture;
  float Quad[4][3];            /* the widget's quad, in GL units */
  float ShadowGrid[16][3];     /* drop shadow of the top widget of a drawn tree */
} XyGLRecord;

/* One event handler of a widget's event table. */
typedef struct XyEventHandler XyEventHandler;
struct XyEventHandler {
  XyEventHandler *Next;
  uint64_t Mask;
  void (*Proc)(XyWidget *widget, XyEvent *event, void *closure, uint8_t *continueDispatch);
  void *Closure;
  uint8_t Flags;
};

typedef struct XyEventTable {
  XyEventHandler *Handlers;
} XyEventTable;

typedef struct XyCachedImageVariant {
  YpImage *Image;
  int64_t Key[3];
} XyCachedImageVariant;

/* Core flag bits set and cleared by Init and creation. */
enum {
  XYCORE_WINDOWLESS_REALIZED = 0x01, XYCORE_MAPPED = 0x02, XYCORE_NOT_YET_MAPPED = 0x04,
  XYCORE_INITIALISED = 0x08, XYCORE_RESIZED = 0x08, XYCORE_DRAWN = 0x10,
  XYCORE_FOCUS_QUERY = 0x20,      /* a structure handler waits for the focus target's window */
  XYCORE_REALIZE_HANDLER = 0x40,  /* passive grabs wait for the widget's window */
  XYCORE_ACTIVE_HANDLER = 0x80,   /* the button-release handler of passive button grabs */
  XYCORE_HOLDS_FOCUS = 0x100      /* this focus-setting widget holds the input focus */
};

/* Instance: the Object, RectObj and Core parts. Subclasses put their parts
   behind it; fields of a part exist only when the class has its kind bit. */
struct XyWidget {
  /* Object */
  YObject Object;              /* Flags YOBJECT_DESTROYING: being destroyed */
  XyWidget *Self;
  XyWidget *Parent;            /* null only for application shells */
  XyCallbackList *DestroyCallbacks;
  void *Constraints;           /* behind the instance when the parent is a constraint widget */
  XyApp *App;
  /* RectObj */
  int32_t X, Y;
  uint32_t Width, Height, BorderWidth;
  uint32_t PreferredWidth, PreferredHeight;
  uint32_t RequestedWidth, RequestedHeight;
  uint8_t Managed;
  uint8_t Sensitive;
  uint8_t AncestorSensitive;
  uint16_t UpdateFlags;
  /* Core */
  XyWidget **Popups;
  uint32_t NumPopups;
  XyEventTable EventTable;
  void *Translations;
  void *TMState;
  void *TMMerge;               /* a table to merge at initialisation */
  void *TMContext;
  int64_t LastEventTime;       /* µs, of the last event the translations matched */
  void *Accelerators;
  int32_t StackingPriority;
  uint8_t Visible;
  uint8_t MappedWhenManaged;
  uint16_t WindowType;
  uint16_t CoreFlags;
  uint8_t ResizePolicyX, ResizePolicyY, SelfResizePolicyX, SelfResizePolicyY;
  uint16_t RedrawPolicy;
  int32_t InternalSizeMaxX, InternalSizeMaxY;
  int16_t CornerRadius;
  int16_t CornerTopLeftRadius, CornerTopRightRadius, CornerBottomLeftRadius, CornerBottomRightRadius;
  XyColor BackgroundColor;
  YpImage *BackgroundImage;
  uint8_t BackgroundClear;
  uint8_t BackgroundGradient;
  float BackgroundGradientContrast;
  void *BlendLayers;
  int32_t BlendLayersMax;
  uint16_t BlendFunction;
  int32_t BackgroundBlurRadius;
  XyColor BorderColor;
  XyColor TipBackgroundColor;
  XyColor TipForegroundColor;
  XyFontList *TipFontList;
  /* Redraw bookkeeping */
  int64_t RedrawCounter;
  int64_t RedrawTime;
  uint8_t RedrawState;         /* 4 after Init */
  uint8_t FocusState;          /* has focus: 1 after a synthetic FocusIn, 0 after a FocusOut; 255 after Init */
  uint8_t Marker;              /* cleared at creation; for the widget set */
  uint8_t GeometryUpdateEnabled;
  uint8_t RedrawEnabled;
  uint8_t BufferMotionEvents;
  void *Style;
  YpImage *CachedImage;
  XyCachedImageVariant *CachedImageVariants;
  int64_t CachedImageVariants_Count, CachedImageVariants_CountAllocated;
  XyDisplay *Display;
  YObject *Visual;
  pthread_mutex_t DrawMutex;
  uint8_t DrawLocked;
  XyXWindowRecord *WindowRecord;
  void *GLRecord;
  /* Keyboard focus and passive server grabs. */
  XyWidget *FocusChild;        /* the descendant that receives this widget's keys, or null */
  XyWidget *QueryEventDescendant;
  uint8_t FocalPoint;          /* XYFOCUS_... */
  struct XyGrabRecord *KeyGrabs, *ButtonGrabs;
  void *CoreLast;
};

/* Composite part. */
typedef struct XyCompositePart {
  XyWidget **Children;
  int64_t NumChildren;         /* "NumChildren" reads its low 32 bits */
  int64_t NumSlots;
} XyCompositePart;

typedef struct XyCompositeWidget {
  XyWidget Core;
  XyCompositePart Composite;
} XyCompositeWidget;

typedef XyCompositeWidget XyConstraintWidget;

/* The base part of managers and primitives. It begins with the key-table
   head that the core library's key tables use. */
typedef struct XyStringBinarySegment XyStringBinarySegment;
typedef struct XyStringBinary {
  XyStringBinarySegment *Segments;
  int64_t Count;
  int64_t Allocated;
} XyStringBinary;

typedef struct XyAttachedArray {
  void *Array;
  int64_t Count;
} XyAttachedArray;

typedef struct XyBase {
  XyBaseHead Head;             /* shadow thickness, key table */
  void *UserData0, *UserData1;
  XyString *TipString;
  char *TipString8;
  XyStringBinary TipBinary;
  int32_t TipWidth, TipHeight;
  XyWidget *ToolTipShell;
  XyWidget *ToolTipLabel;
  int32_t ToolTipTimer;
  int32_t ToolTipCheckTimer;   /* the pending one-second check while the tip shows */
  XyAttachedArray *AttachedArrays;
  int64_t AttachedArrays_Count;
} XyBase;

typedef struct XyManagerPart {
  XyBase Base;
  int32_t MarginSizeX, MarginSizeY, MarginLeft, MarginRight, MarginTop, MarginBottom;
  XyWidget **ManagedChildren;
  int64_t ManagedChildren_Count;
  XyWidget **HeaderChildren;
  int64_t HeaderChildren_Count;
  int32_t HeaderX, HeaderY, HeaderWidth, HeaderHeight;
  /* Header spacing: left inset, vertical margin and gap start at 1. */
  int32_t HeaderLeftInset, HeaderMargin, HeaderGap;
  int32_t HeaderFirstInset, HeaderLastInset, HeaderTopInset;
  XyWidget *InitialFocus;
  int32_t MinSizeX, MinSizeY, MaxSizeX, MaxSizeY;
} XyManagerPart;

typedef struct XyManagerWidget {
  XyWidget Core;
  XyCompositePart Composite;
  XyManagerPart Manager;
} XyManagerWidget;

typedef struct XyPrimitivePart {
  XyBase Base;
  int32_t MarginSizeX, MarginSizeY, MarginLeft, MarginRight, MarginTop, MarginBottom;
  XyWidget *TraverseLeft, *TraverseRight, *TraverseUp, *TraverseDown;
  uint32_t HighlightThickness;
  uint32_t GapWidth;
  XyColor ActiveColor;
  XyColor GapColor;
  XyColor HighlightColor;
  uint8_t HighlightShown;      /* set while the keyboard-focus highlight shows */
} XyPrimitivePart;

typedef struct XyPrimitiveWidget {
  XyWidget Core;
  XyPrimitivePart Primitive;
} XyPrimitiveWidget;

/* The base classes. */
extern XyWidgetClassRec *XyObject_class;
extern XyWidgetClassRec *XyRectObj_class;
extern XyWidgetClassRec *XyCoreWidget_class;
extern XyWidgetClassRec *XyWidget_class;
extern XyWidgetClassRec *XyCompositeWidget_class;
extern XyWidgetClassRec *XyConstraintWidget_class;
extern XyWidgetClassRec *XyManagerWidget_class;
extern XyWidgetClassRec *XyPrimitiveWidget_class;

/* Inheritance sentinels: a slot holding one takes the superclass's slot when
   the class is initialised. */
void XyInheritResize(XyWidget *widget);
void XyInheritRedraw(XyWidget *widget, XyEvent *event);
void XyInheritSetValuesAlmost(XyWidget *old, XyWidget *newWidget, XyWidgetGeometry *request,
                              XyWidgetGeometry *reply);
int XyInheritQueryGeometry(XyWidget *widget, XyWidgetGeometry *proposed,
                           XyWidgetGeometry *preferred);
void XyInheritRealize(XyWidget *widget, void *attributes);
uint8_t XyInheritAcceptFocus(XyWidget *widget, uint64_t time);
int XyInheritGeometryManager(XyWidget *child, XyWidgetGeometry *request, XyWidgetGeometry *reply);
void XyInheritChangeManaged(XyWidget *widget);
void XyInheritInsertChild(XyWidget *child, int32_t position);
void XyInheritDeleteChild(XyWidget *child);
extern const char _XyInheritTranslations[];

extern float Xy_BackgroundGradientContrast; /* default "BackgroundGradientContrast" */

/* Class initialisation, the class registry and class-part freeing. */
/* The classes that fix a class's kind value, nearest first in its chain:
   top-level shell, WM shell, shell, Constraint, Composite, Core, RectObj. */
extern XyWidgetClassRec *_Xy_KindClasses[7];
/* Bits of CoreResFlags: the class's own lists are kept in the core words
   (resources, constraint resources), and which flattened lists it owns. */
enum { XYCLASS_OWN_LISTS_KEPT = 0x01, XYCLASS_RESOURCES_OWNED = 0x02,
       XYCLASS_CONSTRAINTS_OWNED = 0x04, XYCLASS_OWN_CONSTRAINTS_KEPT = 0x08 };
void _XyObjectClass_Init(XyWidgetClassRec *cls);
extern XyWidgetClassRec **_Xy_Classes;
extern int64_t _Xy_Classes_Count, _Xy_Classes_CountAllocated;
int _ClassDepthCmp(const void *a, const void *b);
void _XyClassesFree(void);
int32_t XyWidget_GetIndex(XyWidget *widget);

/* API tags of the "GraphicsAPI" argument, compared by address. */
extern const char YpAPI_X11[];
extern const char YpAPI_OpenGL[];
extern const char YpAPI_Vulkan[];

/* Creation and destruction. */
typedef void (*XyPostProc)(XyWidget *widget, int32_t position);
XyWidget *XyWidget_New(const char *name, XyWidgetClassRec *cls, XyWidget *parent, XyArg *args,
                       uint32_t argCount);
XyWidget *XyWidget_NewInsert(const char *name, XyWidgetClassRec *cls, XyWidget *parent,
                             int32_t position, XyArg *args, uint32_t argCount);
XyWidget *XyWidget_NewInsertAfter(const char *name, XyWidgetClassRec *cls, XyWidget *parent,
                                  XyWidget *sibling, XyArg *args, uint32_t argCount);
XyWidget *XyWidget_WindowlessNew(const char *name, XyWidgetClassRec *cls, XyWidget *parent,
                                 XyArg *args, uint32_t argCount);
XyWidget *XyWidget_ManagedNew(const char *name, XyWidgetClassRec *cls, XyWidget *parent,
                              XyArg *args, uint32_t argCount);
XyWidget *XyWidget_ManagedWindowlessNew(const char *name, XyWidgetClassRec *cls,
                                        XyWidget *parent, XyArg *args, uint32_t argCount);
XyWidget *XyAppShell_New(XyApp *app, const char *name, const char *className,
                         XyWidgetClassRec *cls, XyDisplay *display, XyArg *args,
                         uint32_t argCount);
XyWidget *XyPopupShell_New(const char *name, XyWidgetClassRec *cls, XyWidget *parent,
                           XyArg *args, uint32_t argCount);
XyWidget *XyWidget_NewVa(const char *name, XyWidgetClassRec *cls, XyWidget *parent, ...);
XyWidget *XyWidget_ManagedNewVa(const char *name, XyWidgetClassRec *cls, XyWidget *parent, ...);
XyWidget *XyPopupShell_NewVa(const char *name, XyWidgetClassRec *cls, XyWidget *parent, ...);
XyWidget *_XyWidget_NewI(XyApp *app, const char *name, XyWidgetClassRec *cls, XyWidget *parent,
                         int32_t position, uint16_t windowType, XyArg *args, uint32_t argCount);
XyWidget *_xyCreate(XyApp *app, const char *name, const char *className, XyWidgetClassRec *cls,
                    XyWidget *parent, int32_t position, uint16_t windowType, XyDisplay *display,
                    int displayFromParent, XyArg *args, uint32_t argCount,
                    XyWidgetClassRec *constraintClass, XyPostProc post);
void _XyPopupInitialize(XyApp *app);
void XyWidget_Free(XyWidget *widget);
void XyWidget_FreeChildren(XyWidget *widget);
int32_t _XyDoPhase2Destroy(XyApp *app, int32_t level);
/* Around the delivery of one event to its receiver: a receiver (or an
   ancestor) freed by a dispatch nested inside is finished only when this
   outer dispatch returns. */
void _XyDispatchTarget_Push(XyWidget *widget);
void _XyDispatchTarget_Pop(void);

/* Managing (the rest of it is in xy/Shell.h). */
void XyWidgets_Manage(XyWidget **widgets, uint32_t count);
void XyWidget_Manage(XyWidget *widget);
void XyWidget_Unmanage(XyWidget *widget);
void XyManager_GetManagedChildren(XyWidget *manager);

/* Composite children. */
void _WCompositeInsertChild(XyWidget *child, int32_t position);
void _WCompositeDeleteChild(XyWidget *child);

/* Class predicates: 1 or 0; a null widget gives 0. */
int _XyCheckSubclassFlag(XyWidget *widget, uint16_t kind);
int _XyIsSubclassOf(XyWidget *widget, XyWidgetClassRec *cls, XyWidgetClassRec *stop, uint16_t kind);
int XyIsRectObj(XyWidget *widget);
int XyIsWidget(XyWidget *widget);
int XyIsComposite(XyWidget *widget);
int XyIsConstraint(XyWidget *widget);
int XyIsShell(XyWidget *widget);
int XyIsWMShell(XyWidget *widget);
int XyIsTopLevelShell(XyWidget *widget);

/* The base part of managers and primitives (null for other widgets). */
void _XyBaseInit(XyWidget *widget, XyBase *base);
void _XyBaseFree(XyWidget *widget, XyBase *base);
XyBase *XyWidgetGetBase(XyWidget *widget);

/* Tooltips: the widget set starts the delay (Xy_ToolTipDelay) with
   XyToolTipTimer when the pointer enters a widget and calls
   XyToolTipPopdown when it leaves. */
void XyToolTipTimer(XyWidget *widget);
void XyToolTipPopup(XyWidget *widget);
void _XyToolTipCheckTimer(XyWidget *widget);
void XyToolTipPopdown(XyWidget *widget);
/* Starts the tip delay when the widget has a tip text, no delay is pending
   and tooltips are on. */
void _XyToolTip_Start(XyWidget *widget);
/* The widgets whose tooltip is showing. */
extern XyWidget **XyToolTip_Showing;
extern int64_t XyToolTip_Showing_Count;

/* Accessors. */
XyApp *XyWidget_App(XyWidget *widget);

Y_END_DECLS

#endif

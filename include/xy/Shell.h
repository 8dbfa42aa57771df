/* Shell widgets: the shell classes and their instance parts, shell
   arguments, WM-shell extension records and the shell operations. */
#ifndef XY_SHELL_H
#define XY_SHELL_H

#include "ycore/Defs.h"
#include "xy/Color.h"
#include "xy/Widget.h"

Y_BEGIN_DECLS

/* Grab kinds of a pop-up. */
enum { XyGrabNone = 0, XyGrabNonexclusive = 1, XyGrabExclusive = 2 };

/* Client flags of a shell. */
enum {
  XYSHELL_POSITION_KNOWN = 0x01,   /* x and y are the window's real root position */
  XYSHELL_NOT_REPARENTED = 0x02,   /* the window manager did not reparent the window */
  XYSHELL_POSITION_GIVEN = 0x04,   /* the program gave a position */
  XYSHELL_GEOMETRY_DONE = 0x08     /* the geometry has been evaluated */
};

/* "PositionX" and "PositionY" of a shell that were not given. */
enum { XYSHELL_POSITION_UNSET = 0x7FFFFFFF };

typedef struct XyShellPart {
  char *Geometry;
  void (*CreatePopupChild)(XyWidget *shell);
  int32_t GrabKind;
  uint8_t ClientFlags;
  unsigned long ShadowWindows[2];
  uint8_t SpringLoaded;
  uint8_t PoppedUp;
  uint8_t AllowShellResize;
  uint8_t SaveUnder;
  uint8_t OverrideRedirect;
} XyShellPart;

/* Size hints and WM hints as the window manager gets them. */
typedef struct XySizeHints {
  int64_t Flags;
  int32_t X, Y, Width, Height;
  int32_t MinWidth, MinHeight, MaxWidth, MaxHeight;
  int32_t WidthInc, HeightInc;
  int32_t MinAspectX, MinAspectY, MaxAspectX, MaxAspectY;
} XySizeHints;

typedef struct XyWMHints {
  int64_t Flags;
  uint8_t Input;
  int32_t InitialState;
  unsigned long IconPixmap, IconWindow;
  int32_t IconX, IconY;
  unsigned long IconMask, WindowGroup;
} XyWMHints;

typedef struct XyWMShellPart {
  char *Title;
  int32_t WMTimeout;
  uint8_t WaitForWM;
  uint8_t Transient;
  uint8_t Urgency;
  XyWidget *ClientLeader;
  char *WindowRole;
  XySizeHints SizeHints;
  void *IconImage;             /* image holder */
  int32_t BaseWidth, BaseHeight;
  int32_t WinGravity;
  void **Extensions;
  int64_t Extensions_Count;
  XyWMHints WMHints;
  unsigned long TitleEncoding;
} XyWMShellPart;

typedef struct XyVendorShellPart {
  XyWidget *LogicalParent;
  XyCallbackList *WMCallbacks;
  uint8_t DeleteResponse;      /* 0 destroy, 1 unmap, else nothing */
  uint8_t KeyboardFocusPolicy;
  uint32_t HintFlags;          /* 0x1 functions, 0x2 decorations, 0x4 input mode given */
  int32_t WMFunctions;
  int32_t WMDecorations;
  int32_t WMInputMode;
  int32_t HintStatus;
  char *WMMenu;
  uint32_t CompromiseWidth, CompromiseHeight; /* offered to the child; 0 when none */
} XyVendorShellPart;

typedef struct XyTransientShellPart {
  XyWidget *TransientFor;
} XyTransientShellPart;

typedef struct XyTopLevelShellPart {
  char *IconName;
  uint8_t Iconized;
  unsigned long IconNameEncoding;
} XyTopLevelShellPart;

typedef struct XyApplicationShellPart {
  char *ClassName;
  char **ArgV;
  int32_t ArgC;
} XyApplicationShellPart;

typedef struct XyShellWidget {
  XyWidget Core;
  XyCompositePart Composite;
  XyShellPart Shell;
} XyShellWidget;

typedef struct XyWMShellWidget {
  XyWidget Core;
  XyCompositePart Composite;
  XyShellPart Shell;
  XyWMShellPart WM;
} XyWMShellWidget;

typedef struct XyVendorShellWidget {
  XyWidget Core;
  XyCompositePart Composite;
  XyShellPart Shell;
  XyWMShellPart WM;
  XyVendorShellPart Vendor;
} XyVendorShellWidget;

typedef struct XyTransientShellWidget {
  XyWidget Core;
  XyCompositePart Composite;
  XyShellPart Shell;
  XyWMShellPart WM;
  XyVendorShellPart Vendor;
  XyTransientShellPart Transient;
} XyTransientShellWidget;

typedef struct XyTopLevelShellWidget {
  XyWidget Core;
  XyCompositePart Composite;
  XyShellPart Shell;
  XyWMShellPart WM;
  XyVendorShellPart Vendor;
  XyTopLevelShellPart TopLevel;
} XyTopLevelShellWidget;

typedef struct XyApplicationShellWidget {
  XyWidget Core;
  XyCompositePart Composite;
  XyShellPart Shell;
  XyWMShellPart WM;
  XyVendorShellPart Vendor;
  XyTopLevelShellPart TopLevel;
  XyApplicationShellPart Application;
} XyApplicationShellWidget;

extern XyWidgetClassRec *XyShellWidget_class;
extern XyWidgetClassRec *XyOverrideShellWidget_class;
extern XyWidgetClassRec *XyWMShellWidget_class;
extern XyWidgetClassRec *XyVendorShellWidget_class;
extern XyWidgetClassRec *XyTransientShellWidget_class;
extern XyWidgetClassRec *XyTopLevelShellWidget_class;
extern XyWidgetClassRec *XyApplicationShellWidget_class;

int XyIsOverrideShell(XyWidget *widget);
int XyIsVendorShell(XyWidget *widget);
int XyIsTransientShell(XyWidget *widget);
int XyIsApplicationShell(XyWidget *widget);

extern int32_t XyShell_CornerRadius;
/* Blur width, inner square, margin, then the shared shadow texture. */
typedef struct XyShellDropShadow {
  int64_t Blur, Inner, Margin;
  uint32_t Texture;
} XyShellDropShadow;
extern XyShellDropShadow XyShell_DropShadow;

/* Arguments of a top-level or dialog shell. */
typedef struct XyShellArgs {
  const char *Title;
  const char *IconName;
  uint8_t TruecolorIcon;
  uint8_t Iconized;
  int32_t IconX, IconY;
  const char *GraphicsAPI;
  int32_t Width, Height;
  int32_t MinWidth, MaxWidth, MinHeight, MaxHeight;
  uint8_t SelfResizePolicyX, SelfResizePolicyY;
  int32_t WMFunctions;
  int32_t WMDecorations;
  void *WMCallback;
  void *IconImage;
  void *BackgroundImage;
  XyColor BackgroundColor;
  uint8_t BackgroundClear;
  XyWidget *CenterToWidget;
  uint8_t AllowShellResize, MappedWhenManaged, SaveUnder;
} XyShellArgs;

/* The pairs are (name in XyResourceNames, value). */
XyWidget *XyShell_New(XyApp *app, const char *name, XyWidget *parent, XyArg *pairs,
                      uint32_t count);
void _XyShellInitArgs(XyShellArgs *args);
XyWidget *_Xy_CreateThatShell(XyApp *app, XyShellArgs *args, XyDisplay *display, const char *name,
                              XyWidget *parent);

/* WM-shell extension records: a zeroed block of the class's instance size
   whose fourth word is its class. */
typedef struct XyWMShellExtensionClass XyWMShellExtensionClass;
typedef struct XyCallbackListEntry {
  const char *Name;
  uint32_t Offset;
} XyCallbackListEntry;
struct XyWMShellExtensionClass {
  XyWMShellExtensionClass *SuperClass;
  const char *Name;
  uint64_t InstanceSize;
  int64_t LiveRecords;
  void (*Init)(XyWidget *shell, void *record);
  void (*Free)(XyWidget *shell, void *record);
  XyResource *Resources;
  int64_t NumResources;
  XyCallbackListEntry *CallbackLists;
  int64_t CallbackLists_Count;
};
void *XyWMShellExtensionAdd(XyWidget *shell, XyWMShellExtensionClass *cls);
void *XyWMShellExtensionByClass(XyWidget *shell, XyWMShellExtensionClass *cls);

void XyShell_CenterToWidget(XyWidget *shell, XyWidget *widget);
void XyShell_Realize(XyWidget *shell);
void XyShell_Raise(XyWidget *shell);
void XyShell_Display(XyWidget *shell);
void XyShellDisplay_Iconified(XyWidget *shell);
void XyShell_Minimize(XyWidget *shell);
int XyShell_DisplayStatus(XyWidget *shell);
void XyShell_Move(XyWidget *shell, int32_t x, int32_t y);
void XyShell_Resize(XyWidget *shell, uint32_t width, uint32_t height);
void XyShell_Configure(XyWidget *shell, int32_t x, int32_t y, uint32_t width, uint32_t height);
int XyShell_GetGeometry(XyWidget *shell, int32_t *x, int32_t *y, uint32_t *width,
                        uint32_t *height);
void XyShell_SetStackingPriority(XyWidget *shell, int32_t priority);
int XyShell_FullScreenMode(XyWidget *shell, uint8_t on);
void Xy_Popup(XyWidget *shell, int32_t grabKind);
void Xy_Popdown(XyWidget *shell);
void _Xy_ShellGetPosition(XyWidget *shell, int32_t *x, int32_t *y);
void _X_TitleEncoding(XyWidget *widget, int offset, XrmValue *value);
/* Call data of the "WMCallback" list. */
typedef struct XyWMCallbackData {
  int32_t Reason;              /* 59 full screen on, 60 off */
  XyEvent *Event;
} XyWMCallbackData;
void _ShellAncestorSensitive(XyWidget *widget, int offset, XrmValue *value);
void _Xy_ShellGetVisual(XyWidget *widget, int offset, XrmValue *value);
int _XyX_HandleTruecolorIcons(XyDisplay *display, void *xevent);

/* Managing, mapping and realising. */
typedef struct XyChangeManageItem {
  XyWidget *Widget;
  uint8_t Managed;
} XyChangeManageItem;
void XyWidgets_Unmanage(XyWidget **widgets, uint32_t count);
void XyWidgets_ChangeManage(XyChangeManageItem *items, uint32_t count);
void XyWidget_ManageNoNotify(XyWidget *widget);
void XyWidgets_ManageNoNotify(XyWidget **widgets, uint32_t count);
void XyWidget_UnmanageNoNotify(XyWidget *widget);
void XyWidgets_UnmanageNoNotify(XyWidget **widgets, uint32_t count);
void Xy_SetMappedWhenManaged(XyWidget *widget, uint8_t flag);
void XyWidget_Map(XyWidget *widget);
void XyWidget_Unmap(XyWidget *widget);
void XyWidget_Realize(XyWidget *widget);
void XyWidget_Unrealize(XyWidget *widget);
int Xy_IsRealized(XyWidget *widget);
void XyP_Realize(XyWidget *widget, void *attributes);
void Xy_CallChangeManaged(XyWidget *widget);
void _XyWidgets_Manage(XyWidget **widgets, uint32_t count, XyWidget *parent, uint8_t notify,
                       const char *caller);

/* Geometry management. */
int XyMakeGeometryRequest(XyWidget *widget, XyWidgetGeometry *request);
int _Xy_RequestGeometry(XyWidget *widget, XyWidgetGeometry *request, XyWidgetGeometry *reply,
                        uint8_t *windowless);
const char *XyDBGeometryReplyToString(int code);
void Xy_SetGeometry(XyWidget *widget, int32_t x, int32_t y, uint32_t width, uint32_t height,
                    uint32_t border);
void Xy_SetSize(XyWidget *widget, uint32_t width, uint32_t height, uint32_t border);
void Xy_SetPosition(XyWidget *widget, int32_t x, int32_t y);
void _Xy_SetGeometry(XyWidget *widget, int32_t x, int32_t y, uint32_t width, uint32_t height,
                     uint32_t border, int flags);
void _Xy_CallResize(XyWidget *widget, int flags);
int Xy_DefaultGeometryManager(XyWidget *child, XyWidgetGeometry *request, XyWidgetGeometry *reply);
void XyConstraint_ChildrenSetGeometry(XyWidget *widget, XyWidget *excluded);
int Xy_TranslateCoords(XyWidget *widget, int32_t x, int32_t y, int32_t *screenX,
                       int32_t *screenY);
XyWidget *Xy_WindowedAncestorAndRelativePosition(XyWidget *widget, uint16_t mask, int32_t *x,
                                                 int32_t *y);
void Xy_SetSensitive(XyWidget *widget, uint8_t flag);
void Xy_CallExposeForWindowlessChildren(XyWidget *composite, uint8_t onlyPending, void *region);
int Xy_IsUpdateEnabled(XyWidget *widget);

Y_END_DECLS

#endif

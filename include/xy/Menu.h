/* Menus: the menu widget behind menu bars, pull-down and pop-up panes and
   option menus; the cascade button that posts a pane; the menu trees that
   applications build with the menu functions and that the menu actions
   walk while a menu is posted; and the option menu. */
#ifndef XY_MENU_H
#define XY_MENU_H

#include "xy/Callback.h"
#include "xy/Color.h"
#include "xy/Deferred.h"
#include "xy/Font.h"
#include "xy/Label.h"
#include "xy/PushButton.h"
#include "xy/Translations.h"
#include "xy/Widget.h"

Y_BEGIN_DECLS

/* Roles of a menu widget ("Type"). */
enum {
  XYMENU_BAR = 0,
  XYMENU_PULLDOWN = 1,         /* pull-down or pop-up pane */
  XYMENU_OPTION = 2,           /* option menu: label plus option button */
  XYMENU_OPTION_PANE = 3
};
/* "Orientation" of a menu. */
enum { XYMENU_HORIZONTAL = 1, XYMENU_VERTICAL = 2 };
/* Where a cascade button's pane opens ("PostMenuTo"); also the arrow
   directions. */
enum {
  XYPOST_LEFT = 0, XYPOST_RIGHT = 1, XYPOST_ABOVE = 2, XYPOST_BELOW = 3, XYPOST_OVER = 4
};
/* XyMenu_GetChild's code of an option menu's label. */
enum { XYMENU_CHILD_OPTION_LABEL = 25 };

/* A child's constraint record in a menu. */
typedef struct XyMenuConstraint {
  XyConstraintHead Head;       /* X, Y, Width, Height: the geometry applied */
  uint8_t ResizableX, ResizableY, AlignmentX, AlignmentY;
  int32_t SpacingLeft, SpacingRight, SpacingTop, SpacingBottom;
  int32_t OuterWidth, OuterHeight; /* size, spacings and borders */
  int32_t CellX, CellY, CellWidth, CellHeight;
} XyMenuConstraint;

typedef struct XyMenuPart {
  uint32_t SpacingX, SpacingY, CastShadowWidth;
  int32_t LeftColumnWidth;     /* where the labels of a pane's items start */
  int32_t ShadowType;
  uint8_t Type, Orientation, RadioBehavior, RadioAlwaysOne;
  XyWidget *OptionButton;      /* option menu: its cascade button */
  XyWidget *PostingButton;     /* option pane: the option menu's cascade button */
  XyWidget *OptionLabel;       /* option menu: its label, null without text */
  XyWidget *MenuHistory;
  XyWidget *LastActive;
} XyMenuPart;

typedef struct XyMenuWidget {
  XyWidget Core;
  XyCompositePart Composite;
  XyManagerPart Manager;
  XyMenuPart Menu;
} XyMenuWidget;

extern XyWidgetClassRec *XyMenuWidget_class;

/* Puts a pane on the screen next to its posting button, or at the root
   position (x, y) without one. */
void _XyPopUpMenuPane(XyWidget *pane, XyWidget *button, int32_t x, int32_t y);
/* Takes a pane off the screen; its posting button. */
XyWidget *_XyPopDownMenuPane(XyWidget *pane);
int _XyIsInMenuPane(XyWidget *widget);
/* The left column of the pane the widget is an item of; 0 elsewhere. */
int32_t _XyMenu_ItemIndent(XyWidget *widget);
int XyShell_IsMenuPane(XyWidget *shell);
XyWidget *XyMenu_PaneGetItemByNumber(XyWidget *pane, int32_t n);
XyWidget *XyMenu_GetChild(XyWidget *menu, int32_t code);
/* The menu part of a menu widget (or subclass), else null. */
XyMenuPart *_XyMenu_Part(XyWidget *widget);
/* Whether the widget is exactly a push, toggle or cascade button: the
   items a pane measures, traverses and arms. */
int _XyMenu_IsItem(XyWidget *widget);
/* The entry of the name in an argument list, or null. */
const XyArg *_XyArgs_Find(const XyArg *args, uint32_t count, const char *name);
/* Calls an item's "ActivateCallback" list with the button call data:
   the reason, the event and, but for cascade buttons, click count 1. */
void _XyMenu_ActivateItem(XyWidget *item, int32_t reason, XyEvent *event);
/* X event masks of the pointer grabs of posted menus. */
enum {
  XYMENU_GRAB_PRESS = 1 << 2, XYMENU_GRAB_RELEASE = 1 << 3, XYMENU_GRAB_ENTER = 1 << 4,
  XYMENU_GRAB_LEAVE = 1 << 5, XYMENU_GRAB_MOTION = 1 << 6, XYMENU_GRAB_BUTTON1_MOTION = 1 << 8,
  XYMENU_GRAB_BUTTON2_MOTION = 1 << 9, XYMENU_GRAB_BUTTON3_MOTION = 1 << 10
};
/* Grabs the pointer (with the mask) and the keyboard for the widget,
   owner events off, both asynchronous; and releases both. */
void _XyMenu_Grab(XyWidget *widget, uint32_t eventMask);
void _XyMenu_Ungrab(XyWidget *widget);
/* The pointer's root position (1), or 0 when it can't be had. */
int _XyMenu_PointerRoot(XyWidget *widget, int32_t *x, int32_t *y);
/* Whether a root position lies on the widget, its edges included; the x
   inside it goes to inX when given. */
int _XyMenu_On(XyWidget *widget, int32_t x, int32_t y, int32_t *inX);

/* The cascade button. */
typedef struct XyCascadeButtonPart {
  XyColor ArmColor;
  XyColor ArmForeground;
  XyCallbackList *ArmCallback, *DisarmCallback, *ActivateCallback;
  int32_t ArrowLength, ArrowWidth, ArrowSpacing;
  XyWidget *SubMenuId;
  int32_t MappingDelay, PostMenuTo;
  YpImage *ArmImage, *ActiveImage; /* counted */
  int32_t FrameSpacing;
  uint8_t Hover, Highlighted, Posted, ShowArrow, Pressed;
} XyCascadeButtonPart;

typedef struct XyCascadeButtonWidget {
  XyWidget Core;
  XyPrimitivePart Primitive;
  XyLabelPart Label;
  XyCascadeButtonPart Cascade;
} XyCascadeButtonWidget;

extern XyWidgetClassRec *XyCascadeButton_class;

void XyCascadeButton_Highlight(XyWidget *button, int on);
void _XyCascadeButton_Redraw(XyWidget *button, int relayout);
void XyOptionMenuCascadeButton_RecomputeSize(XyWidget *button);
/* The cascade part of a cascade button, else null. */
XyCascadeButtonPart *_XyCascadeButton_Part(XyWidget *widget);
/* The button's label box (its label part's content position). */
void _XyCascadeButton_LabelPosition(XyWidget *button, int32_t *x, int32_t *y);

/* Menu trees. */
enum { XYMENU_MAX_POSTED = 16 };
/* XyMenuBar_New flags. */
enum { XYMENUBAR_SHADOW = 0x01, XYMENUBAR_VERTICAL = 0x02, XYMENUBAR_STYLE = 0x04 };
/* XyMenu_New and XyMenu_NewVa flags: a radio pane, an arrow (NewVa), and
   the posting side (exactly one of the four). */
enum {
  XYMENU_RADIO = 0x01, XYMENU_ARROW = 0x02, XYMENU_POST_LEFT = 0x08, XYMENU_POST_RIGHT = 0x10,
  XYMENU_POST_ABOVE = 0x20, XYMENU_POST_BELOW = 0x40
};
/* XyPopupMenu_RNew flag. */
enum { XYPOPUP_RADIO = 0x01 };

typedef struct XyMenuBarState XyMenuBarState;
typedef struct XyMenuBar XyMenuBar;
struct XyMenuBar {
  XyMenuBarState *State;
  XyMenuBar *Parent, *Next, *FirstChild;
  int32_t CastShadowWidth;
  XyWidget *Cascade;           /* null for a root */
  XyWidget *Pane;              /* a bar's root: the bar */
};

struct XyMenuBarState {
  XyMenuBar *Root;
  XyWidget *ArmedPushButton, *ArmedToggleButton;
  int32_t Level;
  XyWidget *Highlighted[XYMENU_MAX_POSTED];
  uint32_t PostedCount;
  XyMenuBar *Posted[XYMENU_MAX_POSTED];
  XyMenuBar *FirstTopLevel;
  XyFontList *FontList;
  uint8_t Style, Active, Keyboard, SubButton;
};

XyMenuBar *XyMenuBar_New(const char *name, XyWidget *parent, uint32_t flags,
                         XyFontList *fontList);
void XyMenuBar_Free(XyMenuBar *root);
XyMenuBar *XyMenu_New(XyMenuBar *parent, const char *name, char mnemonic, uint32_t flags,
                      int32_t castShadowWidth);
/* Pairs after the flags: resource name, value, ..., a null name. */
XyMenuBar *XyMenu_NewVa(XyMenuBar *parent, const char *name, uint32_t flags, ...);
XyWidget *XyPulldownMenu_New(XyWidget *parent, const char *name, XyArg *args, uint32_t count);
XyWidget *XyPopupMenu_New(XyWidget *parent, const char *name, XyArg *args, uint32_t count);
XyMenuBar *XyPopupMenu_RNew(XyWidget *parent, uint32_t flags, XyFontList *fontList);

XyWidget *XyMenu_PushButtonNew(XyMenuBar *node, const char *label, char mnemonic,
                               const char *accelerator, const char *acceleratorText,
                               int optionsButton, XyCallbackProc activate, void *closure);
XyWidget *XyMenu_ToggleButtonNew(XyMenuBar *node, const char *name, int state, char mnemonic,
                                 const char *accelerator, const char *acceleratorText,
                                 int subButtonType, XyCallbackProc valueChanged, void *closure);
XyWidget *XyMenu_LabelNew(XyMenuBar *node, const char *text);
XyWidget *XyMenu_SeparatorNew(XyMenuBar *node);
XyWidget *XyMenuBar_SeparatorNew(XyMenuBar *root);
XyWidget *XyMenuBar_PushButtonNew(XyMenuBar *root, const char *name, char mnemonic,
                                  const char *accelerator, const char *acceleratorText,
                                  XyCallbackProc activate, void *closure);
/* Pairs after the closure: resource name, value, ..., a null name. */
XyWidget *Xy_BarPushButtonNewVa(XyMenuBar *root, const char *name, char mnemonic,
                                const char *accelerator, const char *acceleratorText,
                                XyCallbackProc activate, void *closure, ...);
XyWidget *XyMenuBar_ToggleButtonNew(XyMenuBarState *state, XyWidget *parent, const char *name,
                                    int set, char mnemonic, const char *accelerator,
                                    const char *acceleratorText, XyCallbackProc valueChanged,
                                    void *closure);
XyWidget *Xy_RealizeCachedMenuItem(XyMenuBar *node, XyDWidget *item, XyWidget *before);
void XyMenus_Free(void);

/* The menu translations, parsed with the first tree (null before). */
extern XyTranslations *_XyMenu_Translations;
extern const char _XyMenu_TranslationTable[];
/* Whether the node belongs to a tree not yet freed. */
int _XyMenuBar_IsLive(const XyMenuBar *node);
/* The node of a cascade button in its tree (depth first), or null. */
XyMenuBar *_XyMenuBar_FindNode(XyMenuBarState *state, XyWidget *cascade);

/* Posting. */
void XyMenu_PopUp(XyMenuBar *root, int32_t x, int32_t y);
/* The pending mapping-delay time-out, 0 when none. */
extern uint32_t _XyMenu_MappingDelayTimer;
/* Forgets a tree that is about to be freed: a posted tree is unposted and
   gives its grabs back (its widgets must still exist), a pending mapping
   delay for it goes, and it is no longer the active tree. */
void _XyMenu_ForgetTree(XyMenuBarState *state);
/* The menu actions, registered with the first tree. */
extern XyAction _XyMenu_Actions[9];

/* Option menus. */
typedef struct XyOptionMenuEntry {
  const char *Name;
  uint64_t Value;
  XyCallbackProc Procedure;    /* null: the common one */
  uint64_t Reserved[2];
} XyOptionMenuEntry;

/* Call data of a selection: reason 1 and the choice's value. */
typedef struct XyOptionMenuCallbackData {
  XyPushButtonCallbackData Button;
  uint64_t Value;
} XyOptionMenuCallbackData;

/* The resource of a choice that holds its value ("UserData1"). */
extern const char *XyOptionMenu_ButtonValueResource;

XyWidget *XyOptionMenu_New(XyWidget *parent, const char *label, XyWidget **pane, XyArg *args,
                           uint32_t count);
XyWidget *XyOptionMenu_CreateAndInit(XyWidget *parent, XyWidget **pane,
                                     const XyOptionMenuEntry *entries, int32_t entryCount,
                                     uint64_t current, const char *label,
                                     XyCallbackProc procedure, void *userData, XyArg *args,
                                     uint32_t count);
XyWidget *XyOptionMenu_CreateAndInitManaged(XyWidget *parent, XyWidget **pane,
                                            const XyOptionMenuEntry *entries,
                                            int32_t entryCount, uint64_t current,
                                            const char *label, XyCallbackProc procedure,
                                            void *userData, XyArg *args, uint32_t count);
XyWidget *XyOptionMenu_GetPane(XyWidget *optionMenu);
XyWidget *XyOptionMenu_GetItemByNumber(XyWidget *optionMenu, int32_t n);
void XyOptionMenu_SetOptionByNumber(XyWidget *optionMenu, int32_t n, int redraw);
void XyOptionMenu_SetOptionByValue(XyWidget *optionMenu, uint64_t value, int redraw);

/* The option button's press, drag and release (its actions call them). */
void _XyOptionMenu_Press(XyWidget *button, XyEvent *event);
void _XyOptionMenu_Motion(XyWidget *button, XyEvent *event);
void _XyOptionMenu_Release(XyWidget *button, XyEvent *event);

Y_END_DECLS

#endif

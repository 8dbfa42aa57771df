// The pointer modes and their stack: the 50 modes with their classes (which
// children each allows on top of it and how its status message is built),
// push and pop with the top shell's cursor and the status line's message of
// each mode, and the rebuild of the messages for a new colour theme.
#include "yapp/PointerModes.h"

#include <stdio.h>
#include <stdlib.h>

#include <initializer_list>

#include "xy/Color.h"
#include "y3d/Basics.h"
#include "yapp/Panel.h"
#include "yapp/PendingServices.h"
#include "yapp/Prefs.h"
#include "yapp/Status.h"
#include "yapp/WindowServices.h"
#include "ycore/Log.h"
#include "ycore/Memory.h"
#include "ycore/ObjectList.h"

// Keeps a stack of pointer modes and makes the cursor and status line follow its top.
// Y3dp_ResetPointerModeStack must run first, because it creates the mode objects from the table
// _Modes, and until then their global pointers are null. A push asks the class of the top mode for
// permission, then records the mode, sets its cursor and shows a message; a pop undoes this for
// the top mode only. Messages are mostly built on first use and cached, so dropping them is enough
// to have them rebuilt in new colours. One still on show is offered to the message stack instead
// of being freed.
int32_t Y3dp_ModeChangeVerbosity = 1;

#define _MODE_GLOBAL(NAME) Y3dPointerMode *Y3dpPointerMode##NAME = nullptr;
// The list defines one global pointer for each name. A name added here also needs a row in _Modes,
// or its pointer stays null and pushing it does nothing.
#define _MODES(X)                                                                                  \
  X(ORBIT_STANDBY) X(ORBIT_STANDBY_ORTHO) X(ORBIT) X(Z_SCROLL_ZOOM_STANDBY) X(Z_SCROLL_ZOOM_SCROLL) \
  X(Z_SCROLL_ZOOM_ZOOM) X(Z_SCROLL_ZOOM_SELECT_ZOOM_REGION) X(Z_TRACK_ZOOM_STANDBY)                \
  X(Z_TRACK_ZOOM_TRACK) X(Z_TRACK_ZOOM_ZOOM) X(DOLLY_STANDBY) X(DOLLY_STANDBY_ORTHO) X(DOLLY)      \
  X(BANK_STANDBY) X(BANK_STANDBY_ORTHO) X(BANK) X(CTRL_SCROLL_ZOOM_STANDBY)                        \
  X(CTRL_SCROLL_ZOOM_SCROLL) X(CTRL_SCROLL_ZOOM_ZOOM) X(CTRL_SCROLL_ZOOM_SELECT_ZOOM_REGION)       \
  X(CTRL_ORBIT_DOLLY_TRACK_STANDBY) X(CTRL_ORBIT_DOLLY_TRACK_ORBIT) X(CTRL_ORBIT_DOLLY_TRACK_DOLLY) \
  X(CTRL_ORBIT_DOLLY_TRACK_TRACK) X(ALT_ORBIT_TRACK_DOLLY_STANDBY) X(ALT_ORBIT_TRACK_DOLLY_ORBIT)  \
  X(ALT_ORBIT_TRACK_DOLLY_TRACK) X(ALT_ORBIT_TRACK_DOLLY_DOLLY) X(ALT_NONE_TRACK_ZOOM_STANDBY)     \
  X(ALT_NONE_TRACK_ZOOM_TRACK) X(ALT_NONE_SCROLL_ZOOM_SCROLL) X(ALT_NONE_SCROLL_ZOOM_ZOOM)         \
  X(DELETING) X(SELECT_NODE) X(SELECT_NODE_NODE) X(SELECT_NODE_BRANCH) X(SELECT_NODE_TREE)         \
  X(SELECT_OBJECT) X(SELECT_POLYGON) X(SELECT_EDGE) X(SELECT_VERTEX)                               \
  X(SELECT_OBJECT_COMPONENT_MULTI) X(SELECT_POINTS_STANDBY) X(SELECT_POINTS_SELECT)                \
  X(SELECT_POINTS_UNSELECT) X(SELECT_POINTS_INVERT) X(PICK) X(MOVE_POINT_STANDBY) X(MOVE_POINT)    \
  X(RECTANGLE_SELECT)
_MODES(_MODE_GLOBAL)

namespace {

enum { _STACK_SIZE = 16, _STACK_TOP = _STACK_SIZE - 1, _LEVEL = 8, _LOG_FILE_ONLY = 24 };

// Slot 0 is the empty bottom and never holds a mode, so reading the top of an empty stack gives
// null without a special case. Slots 1 to 15 leave room for 15 modes.
Y3dPointerModeEntry _PointerModeStack[_STACK_SIZE];
int32_t _PointerModeStackPtr = 0;
// Starts at 1 and only grows, also across resets, so an id is not handed out again and 0 stays
// free to mean a refused push.
int64_t _CurrentPointerModeID = 1;
YObject **_PointerModes = nullptr;
int64_t _PointerModes_Count = 0, _PointerModes_CountAllocated = 0;
bool _PointerModesCreated = false;

// A status message of runs: a title, then up to three button names, each
// followed by what the button does.
struct _MessageText {
  const char *Title;
  // An unused pair has a null button name, by which _BuildMessage skips it.
  const char *Buttons[3][2];
};

// A message built in the colours of the current theme; a coloured title is
// in the foreground colour, otherwise in the label's own.
XyString *_BuildMessage(const _MessageText &text, bool colouredTitle)
{
  // The colours are read when the message is built. A cached message therefore keeps the old theme
  // until Y3dPointerModes_FreeMessages drops it.
  const int foreground = (int)Xy_ForegroundRGBA8pColor, key = (int)Y3dp_Prefs.PointerModeRGBA8pColor;
  XyString *message =
      colouredTitle ? XyString_NewVa(1, XYSTRING_FONT, XyFontDEFAULT, XYSTRING_RGBA, foreground, XYSTRING_TEXT,
                                     text.Title, XYSTRING_END)
                    : XyString_NewVa(1, XYSTRING_FONT, XyFontDEFAULT, XYSTRING_TEXT, text.Title, XYSTRING_END);
  for (const auto &button : text.Buttons)
    if (message && button[0])
      message = XyString_AppendVa(message, 1, 1, XYSTRING_FONT, XyFontFIXEDWIDTH, XYSTRING_RGBA, key,
                                  XYSTRING_TEXT, button[0], XYSTRING_FONT, XyFontDEFAULT, XYSTRING_RGBA,
                                  foreground, XYSTRING_TEXT, button[1], XYSTRING_END);
  return message;
}

// A message that leaves the modes: the status-message stack takes it over
// while it still shows it, so that it stays valid until it is popped.
void _Retire(XyString *&message)
{
  // Exactly one side ends up responsible: the status-message stack if it takes the message over,
  // otherwise this function, which frees it.
  if (message && !Y3dp_MessageStackTakeOver(message))
    XyString_Free(message);
  // Clearing the caller's pointer makes the next use build a fresh message and keeps the old one
  // from being released twice.
  message = nullptr;
}

// The built-in messages of the modes that have none of their own.
struct _BuiltInMessage {
  XyString *Message;
  _MessageText Text;
};
_BuiltInMessage _Msg_None = {nullptr, {"-", {}}};
_BuiltInMessage _Msg_Deleting = {
    nullptr, {"Deleting    ", {{"LMB", ": Node   "}, {"MMB", ": Branch   "}, {"RMB", ": Tree"}}}};
_BuiltInMessage _Msg_ZoomCtrl = {
    nullptr, {"Zoom    ", {{"LMB", ": selecting region to zoom into. Release Ctrl key to cancel."}}}};
_BuiltInMessage _Msg_ZoomZ = {
    nullptr, {"Zoom    ", {{"LMB", ": selecting region to zoom into. Release Z key to cancel."}}}};

// Shared by all modes whose table row names the same record, such as the three orthographic
// standby modes with _Msg_None. A failed build leaves null and is tried again on the next use.
XyString *_BuiltIn(_BuiltInMessage &builtIn)
{
  if (!builtIn.Message)
    builtIn.Message = _BuildMessage(builtIn.Text, true);
  return builtIn.Message;
}

// The mode's cached message, built on first use.
XyString *_Cached(Y3dPointerMode *mode, const _MessageText &text)
{
  // A message already present is returned unchanged, whether it was built here or set otherwise,
  // so the text matters only for the first call.
  if (!mode->Message)
    mode->Message = _BuildMessage(text, false);
  return mode->Message;
}

void _PointerMode_Init(YObject *object)
{
  Y3dPointerMode *mode = (Y3dPointerMode *)object;
  mode->Message = nullptr;
  mode->Flags = 0;
  mode->StackID = 0;
  mode->MessageID = 0;
}

int _PointerMode_Free(YObject *object)
{
  // The message may still be on the status line when its mode is destroyed, hence _Retire and not
  // a plain free.
  _Retire(((Y3dPointerMode *)object)->Message);
  return 0;
}

int _PointerModeIsChildModeAllowedNONE(Y3dPointerMode *, Y3dPointerMode *) { return 0; }

// Being constexpr, it can run inside the compile-time initialiser of _OwnClasses.
constexpr Y3dPointerModeClass _Class(const char *name, YClass *superClass,
                                     Y3dPointerModeIsChildModeAllowedFunc isChildModeAllowed,
                                     Y3dPointerModeGetMessageFunc getMessage)
{
  Y3dPointerModeClass cls{};
  cls.Class.Name = (char *)name;
  cls.Class.StructSize = sizeof(Y3dPointerMode);
  cls.Class.SuperClass = superClass;
  // Only the root class carries Init and Free. A derived class leaves both null and names its
  // superclass.
  if (!superClass) {
    cls.Class.Init = _PointerMode_Init;
    cls.Class.Free = _PointerMode_Free;
  }
  cls.IsChildModeAllowed = isChildModeAllowed;
  cls.GetMessage = getMessage;
  return cls;
}

} // namespace

Y3dPointerModeClass Y3dPointerMode_class = _Class("Y3dPointerMode", nullptr, nullptr, nullptr);
// The class of the modes that end a chain: it refuses every child. With ORBIT on top, for
// instance, a push of BANK is rejected until ORBIT has been popped.
Y3dPointerModeClass Y3dPointerModeClassCommon =
    _Class("Y3dPointerModeClassCommon", &Y3dPointerMode_class.Class, _PointerModeIsChildModeAllowedNONE,
           nullptr);

namespace {

// The modes with a class of their own, in the order of their rows below.
#define _OWN_CLASSES(X)                                                                            \
  X(ORBIT_STANDBY) X(Z_SCROLL_ZOOM_STANDBY) X(Z_TRACK_ZOOM_STANDBY) X(DOLLY_STANDBY) X(BANK_STANDBY) \
  X(CTRL_SCROLL_ZOOM_STANDBY) X(CTRL_ORBIT_DOLLY_TRACK_STANDBY) X(ALT_ORBIT_TRACK_DOLLY_STANDBY)     \
  X(ALT_NONE_TRACK_ZOOM_STANDBY) X(SELECT_NODE) X(SELECT_OBJECT) X(SELECT_POINTS_STANDBY) X(PICK)    \
  X(MOVE_POINT_STANDBY)
// Turns each name into the index of its row in _OwnClasses, so _OWN_ORBIT_STANDBY is 0, _OWN_PICK
// is 12 and _OWN_COUNT is 14.
#define _OWN_INDEX(NAME) _OWN_##NAME,
enum { _OWN_CLASSES(_OWN_INDEX) _OWN_COUNT };

// A class of its own: its record, the children it allows on top of its mode
// and, for most, the message its mode builds (none without a title).
struct _OwnClass {
  // Must stay the first member, because the two slots below cast a mode's class pointer back to
  // the whole row.
  Y3dPointerModeClass Class;
  // Holds the addresses of the mode globals and not their values, since the modes do not exist yet
  // when the table is initialised. The size 13 is that of the longest list, the one of PICK.
  Y3dPointerMode *const *Children[13];
  _MessageText Message;
};

// The slots of every own class; they find the row through the mode's class,
// the row's first member.
int _OwnIsChildModeAllowed(Y3dPointerMode *top, Y3dPointerMode *mode)
{
  // Unused places are null and skipped. The test of mode keeps a null argument from matching a
  // global whose mode was not created.
  for (Y3dPointerMode *const *child : ((const _OwnClass *)top->Header.Class)->Children)
    if (child && mode && *child == mode)
      return 1;
  return 0;
}

XyString *_OwnGetMessage(Y3dPointerMode *mode)
{
  // The text comes from the row of the mode's class, while the built message is kept in the mode.
  return _Cached(mode, ((const _OwnClass *)mode->Header.Class)->Message);
}

constexpr _OwnClass _Own(const char *name, std::initializer_list<Y3dPointerMode *const *> children,
                         const _MessageText &message = {})
{
  // Without a title GetMessage stays null, so SELECT_NODE, SELECT_OBJECT and PICK have no message
  // to build and a push goes on to their table rows.
  _OwnClass own{_Class(name, &Y3dPointerMode_class.Class, _OwnIsChildModeAllowed,
                       message.Title ? _OwnGetMessage : nullptr),
                {},
                message};
  int i = 0;
  // A list longer than the array would write out of bounds, which constant evaluation rejects, so
  // the build stops instead of memory being overwritten.
  for (Y3dPointerMode *const *child : children)
    own.Children[i++] = child;
  return own;
}

#define _M(NAME) &Y3dpPointerMode##NAME

// With constinit the rows are complete before any code runs, so there is no dependence on the
// order of start-up initialisers.
constinit _OwnClass _OwnClasses[] = {
    _Own("_PointerModeClassORBIT_STANDBY", {_M(ORBIT)},
         {"Orbit camera    ", {{"LMB", ": latitude+longitude   "}, {"MMB", ": longitude   "}, {"RMB", ": latitude"}}}),
    _Own("_PointerModeClassZ_SCROLL_ZOOM_STANDBY",
         {_M(Z_SCROLL_ZOOM_SCROLL), _M(Z_SCROLL_ZOOM_ZOOM), _M(Z_SCROLL_ZOOM_SELECT_ZOOM_REGION)},
         {"Camera    ", {{"LMB", ": scroll   "}, {"MMB", ": zoom   "}, {"RMB", ": zoom into region"}}}),
    _Own("_PointerModeClassZ_TRACK_ZOOM_STANDBY", {_M(Z_TRACK_ZOOM_TRACK), _M(Z_TRACK_ZOOM_ZOOM)},
         {"Camera    ", {{"LMB", ": track   "}, {"MMB", ": field-of-view"}}}),
    _Own("_PointerModeClassDOLLY_STANDBY", {_M(DOLLY)},
         {"Dolly camera    ", {{"LMB", ": slow   "}, {"MMB", ": medium   "}, {"RMB", ": fast"}}}),
    _Own("_PointerModeClassBANK_STANDBY", {_M(BANK)}, {"Bank Camera    ", {{"LMB", ": bank   "}}}),
    _Own("_PointerModeClassCTRL_SCROLL_ZOOM_STANDBY",
         {_M(CTRL_SCROLL_ZOOM_SCROLL), _M(CTRL_SCROLL_ZOOM_ZOOM), _M(CTRL_SCROLL_ZOOM_SELECT_ZOOM_REGION)},
         {"Camera    ", {{"LMB", ": scroll   "}, {"MMB", ": zoom   "}, {"RMB", ": zoom into region"}}}),
    _Own("_PointerModeClassCTRL_ORBIT_DOLLY_TRACK_STANDBY",
         {_M(CTRL_ORBIT_DOLLY_TRACK_ORBIT), _M(CTRL_ORBIT_DOLLY_TRACK_DOLLY), _M(CTRL_ORBIT_DOLLY_TRACK_TRACK)},
         {"Camera    ", {{"LMB", ": orbit   "}, {"MMB", ": dolly   "}, {"RMB", ": track"}}}),
    _Own("_PointerModeClassALT_ORBIT_TRACK_DOLLY_STANDBY",
         {_M(ALT_ORBIT_TRACK_DOLLY_ORBIT), _M(ALT_ORBIT_TRACK_DOLLY_TRACK), _M(ALT_ORBIT_TRACK_DOLLY_DOLLY)},
         {"Camera    ", {{"LMB", ": orbit   "}, {"MMB", ": track   "}, {"RMB", ": dolly"}}}),
    _Own("_PointerModeClassALT_NONE_TRACK_ZOOM_STANDBY",
         {_M(ALT_NONE_TRACK_ZOOM_TRACK), _M(ALT_NONE_SCROLL_ZOOM_SCROLL), _M(ALT_NONE_SCROLL_ZOOM_ZOOM)},
         {"Camera    ", {{"MMB", ": scroll   "}, {"RMB", ": zoom"}}}),
    _Own("_PointerModeClassSELECT_NODE", {_M(SELECT_NODE_NODE), _M(SELECT_NODE_BRANCH), _M(SELECT_NODE_TREE)}),
    _Own("_PointerModeClassSELECT_OBJECT", {_M(SELECT_POLYGON), _M(SELECT_EDGE), _M(SELECT_VERTEX)}),
    _Own("_PointerModeClassSELECT_POINTS_STANDBY",
         {_M(SELECT_POINTS_SELECT), _M(SELECT_POINTS_UNSELECT), _M(SELECT_POINTS_INVERT)},
         {"Select points (Vertices, Spline CVs, etc.)   ",
          {{"LMB", ": select points   "}, {"MMB", ": un-select points   "}, {"RMB", ": invert point selection"}}}),
    // A pick allows what picking itself needs and moving the camera.
    _Own("_PointerModeClassPICK",
         {_M(MOVE_POINT), _M(MOVE_POINT_STANDBY), _M(SELECT_NODE), _M(SELECT_OBJECT), _M(ORBIT_STANDBY),
          _M(Z_SCROLL_ZOOM_STANDBY), _M(Z_TRACK_ZOOM_STANDBY), _M(DOLLY_STANDBY), _M(BANK_STANDBY),
          _M(CTRL_SCROLL_ZOOM_STANDBY), _M(CTRL_ORBIT_DOLLY_TRACK_STANDBY), _M(ALT_ORBIT_TRACK_DOLLY_STANDBY),
          _M(ALT_NONE_TRACK_ZOOM_STANDBY)}),
    _Own("_PointerModeClassMOVE_POINT_STANDBY", {_M(MOVE_POINT)},
         {"Move point    ", {{"LMB", ": pick and move point (Vertex, Spline CV etc.)"}}}),
};
// Checks the number of rows, not their order. Two swapped rows would still compile and give each
// mode the other's children and message, so the order must follow _OWN_CLASSES by hand.
static_assert(sizeof _OwnClasses / sizeof *_OwnClasses == _OWN_COUNT);

// One row of the mode table: what a mode shows when it is pushed without a
// message and has none of its own (a plain text or a built-in message), or
// its fixed message; its cursor; whether it is a camera standby mode.
struct _Mode {
  const char *Name;
  // The address of the mode's global, which _CreatePointerModes fills and Y3dp_PointerModesFree
  // clears.
  Y3dPointerMode **Global;
  Y3dPointerModeClass *Class;
  // Null for modes without a cursor of their own; _SetPointerMode passes that null on to the
  // shell.
  XyCursor *Cursor;
  const char *Text;          // the plain text, or with Fixed the fixed message
  _BuiltInMessage *BuiltIn;
  // A fixed message is made together with the mode and survives a change of theme, as it is built
  // without theme colours here.
  bool Fixed;
  bool CameraControl;
};

// Supplies a row's first three members, taking the class from the _OwnClasses row of the same
// name. _COMMON does the same with the shared class.
#define _OWN(NAME) #NAME, _M(NAME), &_OwnClasses[_OWN_##NAME].Class
#define _COMMON(NAME) #NAME, _M(NAME), &Y3dPointerModeClassCommon

// Cursor and fallback text are read from here at each push. Z_SCROLL_ZOOM_ZOOM pushed without a
// message, for instance, gets Y3dp_ZoomCursor and the text "Zooming". The orthographic standby
// rows are not marked as camera control, unlike their perspective counterparts.
const _Mode _Modes[] = {
    {_OWN(ORBIT_STANDBY), nullptr, nullptr, nullptr, false, true},
    {_COMMON(ORBIT_STANDBY_ORTHO), nullptr, nullptr, &_Msg_None, false, false},
    {_COMMON(ORBIT), &Y3dp_OrbitCursor, "Orbiting camera", nullptr, false, false},
    {_OWN(Z_SCROLL_ZOOM_STANDBY), &Y3dp_TrackZoomCursor, nullptr, nullptr, false, true},
    {_COMMON(Z_SCROLL_ZOOM_SCROLL), &Y3dp_TrackCursor, "Scrolling", nullptr, false, false},
    {_COMMON(Z_SCROLL_ZOOM_ZOOM), &Y3dp_ZoomCursor, "Zooming", nullptr, false, false},
    {_COMMON(Z_SCROLL_ZOOM_SELECT_ZOOM_REGION), nullptr, nullptr, &_Msg_ZoomZ, false, false},
    {_OWN(Z_TRACK_ZOOM_STANDBY), &Y3dp_TrackZoomCursor, nullptr, nullptr, false, true},
    {_COMMON(Z_TRACK_ZOOM_TRACK), &Y3dp_TrackCursor, "Tracking camera", nullptr, false, false},
    {_COMMON(Z_TRACK_ZOOM_ZOOM), &Y3dp_ZoomCursor, "Zooming", nullptr, false, false},
    {_OWN(DOLLY_STANDBY), nullptr, nullptr, nullptr, false, true},
    {_COMMON(DOLLY_STANDBY_ORTHO), nullptr, nullptr, &_Msg_None, false, false},
    {_COMMON(DOLLY), &Y3dp_DollyCursor, "Dollying camera", nullptr, false, false},
    {_OWN(BANK_STANDBY), nullptr, nullptr, nullptr, false, true},
    {_COMMON(BANK_STANDBY_ORTHO), nullptr, nullptr, &_Msg_None, false, false},
    {_COMMON(BANK), &Y3dp_RollCursor, "Banking camera", nullptr, false, false},
    {_OWN(CTRL_SCROLL_ZOOM_STANDBY), &Y3dp_TrackZoomCursor, nullptr, nullptr, false, true},
    {_COMMON(CTRL_SCROLL_ZOOM_SCROLL), &Y3dp_TrackCursor, "Scrolling", nullptr, false, false},
    {_COMMON(CTRL_SCROLL_ZOOM_ZOOM), &Y3dp_ZoomCursor, "Zooming", nullptr, false, false},
    {_COMMON(CTRL_SCROLL_ZOOM_SELECT_ZOOM_REGION), nullptr, nullptr, &_Msg_ZoomCtrl, false, false},
    {_OWN(CTRL_ORBIT_DOLLY_TRACK_STANDBY), nullptr, nullptr, nullptr, false, true},
    {_COMMON(CTRL_ORBIT_DOLLY_TRACK_ORBIT), &Y3dp_OrbitCursor, "Orbiting camera", nullptr, false, false},
    {_COMMON(CTRL_ORBIT_DOLLY_TRACK_DOLLY), &Y3dp_DollyCursor, "Dollying camera", nullptr, false, false},
    {_COMMON(CTRL_ORBIT_DOLLY_TRACK_TRACK), &Y3dp_TrackCursor, "Tracking camera", nullptr, false, false},
    {_OWN(ALT_ORBIT_TRACK_DOLLY_STANDBY), nullptr, nullptr, nullptr, false, true},
    {_COMMON(ALT_ORBIT_TRACK_DOLLY_ORBIT), &Y3dp_OrbitCursor, "Orbiting camera", nullptr, false, false},
    {_COMMON(ALT_ORBIT_TRACK_DOLLY_TRACK), &Y3dp_TrackCursor, "Tracking camera", nullptr, false, false},
    {_COMMON(ALT_ORBIT_TRACK_DOLLY_DOLLY), &Y3dp_DollyCursor, "Dollying camera", nullptr, false, false},
    {_OWN(ALT_NONE_TRACK_ZOOM_STANDBY), &Y3dp_TrackZoomCursor, nullptr, nullptr, false, true},
    {_COMMON(ALT_NONE_TRACK_ZOOM_TRACK), &Y3dp_TrackCursor, "Tracking camera", nullptr, false, false},
    {_COMMON(ALT_NONE_SCROLL_ZOOM_SCROLL), &Y3dp_TrackCursor, "Scrolling", nullptr, false, false},
    {_COMMON(ALT_NONE_SCROLL_ZOOM_ZOOM), &Y3dp_ZoomCursor, "Zooming", nullptr, false, false},
    {_COMMON(DELETING), nullptr, nullptr, &_Msg_Deleting, false, false},
    {_OWN(SELECT_NODE), nullptr, nullptr, nullptr, false, false},
    {_COMMON(SELECT_NODE_NODE), nullptr, nullptr, nullptr, false, false},
    {_COMMON(SELECT_NODE_BRANCH), nullptr, nullptr, nullptr, false, false},
    {_COMMON(SELECT_NODE_TREE), nullptr, nullptr, nullptr, false, false},
    {_OWN(SELECT_OBJECT), nullptr, nullptr, nullptr, false, false},
    {_COMMON(SELECT_POLYGON), nullptr, nullptr, nullptr, false, false},
    {_COMMON(SELECT_EDGE), nullptr, nullptr, nullptr, false, false},
    {_COMMON(SELECT_VERTEX), nullptr, nullptr, nullptr, false, false},
    {_COMMON(SELECT_OBJECT_COMPONENT_MULTI), nullptr, nullptr, nullptr, false, false},
    {_OWN(SELECT_POINTS_STANDBY), nullptr, nullptr, nullptr, false, false},
    {_COMMON(SELECT_POINTS_SELECT), nullptr, "Select region to select Points", nullptr, true, false},
    {_COMMON(SELECT_POINTS_UNSELECT), nullptr, "Select region to unselect Points", nullptr, true, false},
    {_COMMON(SELECT_POINTS_INVERT), nullptr, "Select region to invert point selection", nullptr, true, false},
    {_OWN(PICK), nullptr, nullptr, nullptr, false, false},
    {_OWN(MOVE_POINT_STANDBY), nullptr, nullptr, nullptr, false, false},
    {_COMMON(MOVE_POINT), nullptr, nullptr, nullptr, false, false},
    {_COMMON(RECTANGLE_SELECT), nullptr, "Selecting", nullptr, true, false},
};
static_assert(sizeof _Modes / sizeof *_Modes == 50);

// The table row of a mode (modes are known by their address).
const _Mode *_Row(const Y3dPointerMode *mode)
{
  // The null test matters before the modes exist: all globals are null then, and a null mode would
  // match the first row.
  for (const _Mode &row : _Modes)
    if (mode && *row.Global == mode)
      return &row;
  return nullptr;
}

const char *_Name(const Y3dPointerMode *mode) { return mode && mode->Header.Name ? mode->Header.Name : "-"; }

void _SetPointerMode(const Y3dPointerMode *mode)
{
  // A null mode, as on an empty stack, has no row and so sets a null cursor.
  const _Mode *row = _Row(mode);
  XyWidget_SetCursor(Y3dp_TopShellW, row ? row->Cursor : nullptr);
}

void _CreatePointerModes()
{
  for (const _Mode &row : _Modes) {
    Y3dPointerMode *mode = (Y3dPointerMode *)YObject_New(&row.Class->Class);
    // A mode that cannot be created is skipped and its global stays null, so a later push of it
    // returns 0.
    if (!mode)
      continue;
    YObject_SetName(&mode->Header, YStrDup(row.Name), 0);
    // This list is what Y3dPointerModes_FreeMessages and Y3dp_PointerModesFree go through later;
    // the globals are only a second way to the same objects.
    _YLst_ObjectAddA(&_PointerModes, &_PointerModes_Count, &_PointerModes_CountAllocated, 8, &mode->Header);
    *row.Global = mode;
    if (row.Fixed) {
      mode->Message = XyString_SimpleNew(row.Text);
      // The flag lets Y3dPointerModes_FreeMessages spare this message on a theme change. It could
      // not be rebuilt by the mode, whose class has no GetMessage.
      mode->Flags |= Y3DPOINTERMODE_MESSAGE_KEPT;
    }
  }
  // Set even if some modes failed, so creation is not tried again before Y3dp_PointerModesFree has
  // cleared it.
  _PointerModesCreated = true;
}

// The text of a message for the log, or null.
char *_LogText(const XyString *message)
{
  // The caller frees the text. Null stands for a missing message or a failed conversion.
  char *text = nullptr;
  return message && XyString_GetLtoR(message, nullptr, &text) ? text : nullptr;
}

} // namespace

// Returns the new id, or 0 if the mode is null, not allowed on top of the current one, or the
// stack is full. In these cases stack, cursor and message are left unchanged.
int64_t Y3dp_PushPointerMode(Y3dPointerMode *mode, XyString *message)
{
  if (!mode)
    return 0;
  // On an empty stack there is no top to ask, so any mode is accepted.
  if (Y3dPointerMode *top = Y3dPointerMode_GetCurrent()) {
    const Y3dPointerModeClass *cls = (const Y3dPointerModeClass *)top->Header.Class;
    if (cls->IsChildModeAllowed && !cls->IsChildModeAllowed(top, mode)) {
      YDiag(YCodeYellow, "%s%s %sREJECTING", _Name(mode), YCodeNormal, YCodeYellow);
      return 0;
    }
  }
  // Tested before an id is drawn and the index raised, so a refused push uses up neither. The last
  // usable slot is 15.
  if (_PointerModeStackPtr == _STACK_TOP) {
    printf("PointerMode-stack overflow!\n");
    fflush(stdout);
    return 0;
  }
  const int64_t id = _CurrentPointerModeID++;
  // The index is raised first, which leaves slot 0 empty. The first push stores id 1 in slot 1.
  _PointerModeStack[++_PointerModeStackPtr] = {id, mode};
  // A mode has room for just one stack id and message id. That suffices because the child lists
  // contain no cycle: PICK, MOVE_POINT_STANDBY and MOVE_POINT can be stacked, but no mode of the
  // table comes back above itself.
  mode->StackID = id;
  _SetPointerMode(mode);

  // The status message: the caller's, the cached or built one of the mode,
  // or what the mode shows without one of its own.
  const Y3dPointerModeClass *cls = (const Y3dPointerModeClass *)mode->Header.Class;
  // Cleared first, since some modes show nothing, and the pop must then find 0 and leave the
  // status line alone.
  mode->MessageID = 0;
  char *logged = nullptr;
  const char *format = "StackPtr %02d  %s    ID %02lld  [%s]";
  if (message) {
    logged = _LogText(message);
    // The last argument is 0 for a message brought by the caller and 1 for those cached in this
    // code.
    mode->MessageID = Y3dp_PushCompoundMessage(_LEVEL, message, 0);
  } else if (mode->Message || (cls->GetMessage && cls->GetMessage(mode))) {
    // GetMessage stores what it builds in the mode, so mode->Message is set here on either way
    // through the condition.
    logged = _LogText(mode->Message);
    mode->MessageID = Y3dp_PushCompoundMessage(_LEVEL, mode->Message, 1);
  } else {
    YDiag(YCodeYellow, "NO MESSAGE");
    const _Mode *row = _Row(mode);
    // Reached by modes with neither a cached nor a buildable message. DELETING, for instance, gets
    // its message with the three buttons from _Msg_Deleting here.
    if (row && row->BuiltIn && _BuiltIn(*row->BuiltIn)) {
      format = "StackPtr %02d  PtrMode %s    ID %02lld  [%s]";
      logged = _LogText(row->BuiltIn->Message);
      mode->MessageID = Y3dp_PushCompoundMessage(_LEVEL, row->BuiltIn->Message, 1);
    } else if (row && row->Text && !row->Fixed) {
      // The text goes through "%s", so a percent sign in it would not be read as a format. Rows
      // with Fixed are left out because their text belongs to the message made at creation.
      mode->MessageID = Y3dp_PushMessage(_LEVEL, "%s", row->Text);
    }
  }
  if (Y3dp_ModeChangeVerbosity && logged)
    App_Log(_LOG_FILE_ONLY, "Y3dp_PushPointerMode", format, _PointerModeStackPtr, _Name(mode), (long long)id,
            logged);
  // Null when there was no text to log, which free accepts.
  free(logged);
  return id;
}

// The result is 0 on each path, so it does not tell whether a mode was removed.
int Y3dp_PopPointerMode(Y3dPointerMode *mode)
{
  // The log entry is written before the checks, so pops that change nothing are recorded too.
  Y3dPointerModeEntry &top = _PointerModeStack[_PointerModeStackPtr];
  App_Log(_LOG_FILE_ONLY, "Y3dp_PopPointerMode", " StackPtr %02d  PtrMode %s  %02lld  PMode %s",
          _PointerModeStackPtr, _Name(top.Mode), (long long)top.ID, _Name(mode));
  // A mode that is not on top is left alone, so callers may pop
  // defensively; on an empty stack only the empty top itself underflows.
  if (top.Mode != mode)
    return 0;
  // Here the mode is null, equal to the empty slot 0. Returning also keeps the lines below from
  // reading through that null pointer.
  if (_PointerModeStackPtr == 0) {
    printf("PointerMode stack underflow!\n");
    fflush(stdout);
    return 0;
  }
  // A mode without a status message has nothing to pop there (id 0 would
  // reset every work mode, aborting a pick).
  if (mode->MessageID)
    Y3dp_PopMessage(mode->MessageID);
  // Reset so that the same message cannot be popped a second time through this mode.
  mode->MessageID = 0;
  // Clears the top slot and then lowers the index: with index 2, slot 2 is emptied and slot 1
  // becomes the top.
  if (_PointerModeStackPtr > 0)
    _PointerModeStack[_PointerModeStackPtr--] = {0, nullptr};
  // Restores the cursor of the mode that is uncovered, or none if the stack is now empty.
  _SetPointerMode(Y3dPointerMode_GetCurrent());
  return 0;
}

// Points into the static stack. After a push or pop the pointer still refers to the old slot, so
// it should be fetched again.
Y3dPointerModeEntry *Y3dPointerMode_GetCurrentEntry(void) { return &_PointerModeStack[_PointerModeStackPtr]; }

Y3dPointerMode *Y3dPointerMode_GetCurrent(void) { return _PointerModeStack[_PointerModeStackPtr].Mode; }

int Y3dPointerMode_IsCameraControl(Y3dPointerMode *mode)
{
  // An unknown or null mode has no row and gives 0.
  const _Mode *row = _Row(mode);
  return row && row->CameraControl;
}

void Y3dp_ResetPointerModeStack(void)
{
  // The first reset creates the modes, and so does the first one after Y3dp_PointerModesFree.
  if (!_PointerModesCreated)
    _CreatePointerModes();
  // Entries are dropped without popping their status messages; Y3dp_ResetWorkModes resets the
  // message stack as well.
  for (Y3dPointerModeEntry &entry : _PointerModeStack)
    entry = {0, nullptr};
  _PointerModeStackPtr = 0;
  _SetPointerMode(nullptr);
}

void Y3dp_ResetWorkModes(void)
{
  // The pick is aborted while its modes are still on the stack, and the messages go only after the
  // modes that pushed them.
  Y3dp_PickAbort();
  Y3dp_ResetPointerModeStack();
  Y3dp_ResetMessageStack();
}

// With all at 0 the fixed messages stay and the rest are rebuilt on their next use, in the colours
// then current. With all set nothing is spared.
void Y3dPointerModes_FreeMessages(int all)
{
  for (int64_t i = 0; i < _PointerModes_Count; i++) {
    Y3dPointerMode *mode = (Y3dPointerMode *)_PointerModes[i];
    if (all || !(mode->Flags & Y3DPOINTERMODE_MESSAGE_KEPT)) {
      _Retire(mode->Message);
      // The message that was to be kept is gone, so the mark goes with it.
      if (all)
        mode->Flags &= (uint8_t)~Y3DPOINTERMODE_MESSAGE_KEPT;
    }
  }
  // These records belong to no mode, so the loop above does not reach them. They contain theme
  // colours and are retired in both cases.
  for (_BuiltInMessage *builtIn : {&_Msg_None, &_Msg_Deleting, &_Msg_ZoomCtrl, &_Msg_ZoomZ})
    _Retire(builtIn->Message);
}

void Y3dp_PointerModesFree(void)
{
  // Messages go first, while the modes that hold them still exist.
  Y3dPointerModes_FreeMessages(1);
  // The stack is emptied before the modes are released, so no entry is left pointing at a released
  // mode.
  for (Y3dPointerModeEntry &entry : _PointerModeStack)
    entry = {0, nullptr};
  _PointerModeStackPtr = 0;
  YLst_ObjectsFreeA(&_PointerModes, &_PointerModes_Count, &_PointerModes_CountAllocated);
  // With the globals null again, a push after this returns 0 until the next reset has created new
  // modes.
  for (const _Mode &row : _Modes)
    *row.Global = nullptr;
  _PointerModesCreated = false;
}

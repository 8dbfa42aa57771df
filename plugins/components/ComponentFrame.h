// The frame that the procedural object-component plug-ins share: the class
// template, registration with the plug-in's icons, menu entries and tool
// buttons, the three forms of the Update1 slot, the change counts, the
// dialog, port and pick callbacks' rebuilds, generator creation, and exit.
// It is a static library compiled into each plug-in with hidden names: a
// plug-in exports only its entry points and its icon descriptors.
#pragma once

#include "ycore/Plugin.h"
#include "ycore/Tool.h"
#include "xy/PushButton.h"
#include "xy/Widget.h"
#include "y3d/Change.h"
#include "y3d/Component.h"
#include "yapp/Picking.h"
#include "yimage/Convert.h"

#include <stddef.h>
#include <stdint.h>

Y_BEGIN_DECLS

/* The exported icon descriptors are YpCImage records: 128 by 128 pixels
   of 4 bytes (red, green, blue, alpha), row after row, of the plug-in's
   data, with component type 3 (unsigned 8-bit). */
enum { YCF_ICON_SIZE = 128, YCF_ICON_NORMAL = 0, YCF_ICON_ACTIVE = 1, YCF_ICON_ARMED = 2 };

/* What a component plug-in keeps between its calls. */
typedef struct YcfPlugin {
  YPlugin *Plugin;                    /* the record Y_PluginInit got */
  Y3dObjectComponentClass *Class;     /* the registered class, null once deactivated */
  YpImage *Icons[3];                  /* normal, active, armed; one reference each */
  XyDPushButton **Items;              /* menu entries and tool buttons */
  int64_t Items_Count;
  Y3dObjectComponent *PickComponent;  /* the pick under way, or null */
  void *PickDialog;                   /* its object dialog (Y3dObjectPanel) */
  uint32_t PickMask;                  /* the kinds of item it admits */
} YcfPlugin;

/* The class template of a plug-in, in the record's field order: name,
   instance size, no superclass (the registry's root then), the resources,
   the registry's words zero, the slots, default component flags 0 (the
   registry's own default), no drawing slot, GLDrawControls, no icon. */
constexpr Y3dObjectComponentClass Ycf_Template(const char *name, int64_t instanceSize,
                                               YResource *resources, int64_t resourceCount,
                                               Y3dObjectComponentInitFunc init,
                                               Y3dObjectComponentCopyFunc copy,
                                               Y3dObjectComponentFreeFunc free,
                                               Y3dObjectComponentUpdateFunc update1,
                                               Y3dComponentGUIFunc gui,
                                               Y3dComponentDrawFunc glDrawControls)
{
  return Y3dObjectComponentClass{(char *)name, instanceSize, nullptr, resources, resourceCount,
                                 nullptr, 0, 0, 0, nullptr, 0, 0, init, copy, free, update1,
                                 nullptr, gui, 0, 0, glDrawControls, nullptr};
}

/* ---- Registration and exit ---- */

/* Keeps the plug-in record, registers a copy of the template (a class of
   the same name is filled again in place, so components made before a
   reload are served again), makes the three icon images once and stores
   the normal one in the class's icon slot with a reference. The class, or
   null when it could not be registered (the plug-in then adds nothing). */
Y3dObjectComponentClass *Ycf_Register(YcfPlugin *plugin, YPlugin *record,
                                      const Y3dObjectComponentClass *classTemplate,
                                      const YpCImage *normal, const YpCImage *active,
                                      const YpCImage *armed);
/* A menu entry at the placement ("Menu->Create") calling callback with no
   client data; kept for the exit. Null when it could not be added. */
XyDPushButton *Ycf_AddMenuEntry(YcfPlugin *plugin, const char *placement, const char *label,
                                XyCallbackProc callback);
/* A tool button with the plug-in's three icons (display mode 2). */
XyDPushButton *Ycf_AddToolButton(YcfPlugin *plugin, const char *placement, const char *name,
                                 const char *tip, XyCallbackProc callback);
/* The exit's common steps: the entries and buttons freed when exiting is 0
   or Xy_GUIFreeOnExit is set; the class deactivated and forgotten; the icon
   images released; 0. With refuseWhileLive, at program exit (exiting not
   0) while components of the class live, -76 once the entries are freed,
   with the class and the icons kept. */
int Ycf_Exit(YcfPlugin *plugin, int exiting, int refuseWhileLive);
/* Live components of the plug-in's class (the class's instance list). */
int64_t Ycf_LiveComponents(const YcfPlugin *plugin);

/* 1 when a menu or tool callback's call data tells the right button. */
int Ycf_RightButton(const void *callData);

/* ---- Update1 ---- */

/* Update1's mode argument: 0, or 1 after a file was read. */
int Ycf_Mode(const void *reserved);

/* What Update1 builds. */
typedef struct YcfBuild {
  Y3dObject *Object;
  Y3dObjectComponent *Component;
  uint8_t Created;                    /* Object is new: Ycf_BuildFailed releases it */
} YcfBuild;

/* Makes the plug-in's kind of geometry object, empty, for the given
   component (null, or the one to copy, which may be of another class);
   null makes nothing (out of memory, or no kind of object fits it). */
typedef Y3dObject *(*YcfNewObjectFunc)(const Y3dObjectComponent *given);

/* A YcfNewObjectFunc of the mesh generators: a new mesh with one poly
   group, or null when either can't be made. */
Y3dObject *Ycf_NewMesh(const Y3dObjectComponent *given);

/* Sorts out Update1's three forms: an object given (of the kind, when kind
   is not null) gives its component of the class (none: nothing to build;
   in mode 0 with both change counts zero: nothing to build); no object
   makes a new one with newObject and adds a component of the class, filled
   from the given component through the class's Copy slot when that is of
   the class. Mode 1 builds nothing. 1 with build filled when there is
   something to build, else 0. */
int Ycf_BuildBegin(YcfBuild *build, Y3dObjectComponentClass *cls, const YClass *kind,
                   Y3dObject *object, Y3dObjectComponent *component, const void *mode,
                   YcfNewObjectFunc newObject);
/* After a rebuild: both change counts cleared; returns the object. */
Y3dObject *Ycf_BuildDone(YcfBuild *build);
/* A build that could not be made: a created object is released; null. */
Y3dObject *Ycf_BuildFailed(YcfBuild *build);

/* ---- Rebuilds from callbacks ---- */

/* Y3dObject_CustomUpdate with the call flags (15 from dialogs and picks,
   13 or 15 from ports), the change flags starting as the object's class
   flags; the change flags that result. */
uint32_t Ycf_Rebuild(Y3dObject *object, Y3dObjectComponent *component, uint32_t callFlags);
/* The dialog's current object and its component of the plug-in's class;
   null when either is missing. */
Y3dObjectComponent *Ycf_DialogComponent(const YcfPlugin *plugin, void *dialog,
                                        Y3dObject **object);
/* A dialog callback's end: the parameter-change count raised, the object
   rebuilt with 15, every open object dialog of the object refreshed and the
   windows redrawn by the change flags. */
uint32_t Ycf_ParameterChanged(Y3dObject *object, Y3dObjectComponent *component);

/* A port callback's own step between the common ones; 0 stops the callback,
   which then returns *flags. */
typedef int (*YcfInputFilterFunc)(YInterface *port, Y3dInputs *inputs,
                                  Y3dObjectComponent *component, uint32_t *flags);
/* _InputChanged's common steps: the input-change count raised; nothing
   more while no model holds the object; the filter (may be null); then a
   rebuild with 15 when the inputs ask for a full update, 13 otherwise. The
   change flags. */
uint32_t Ycf_InputChanged(YInterface *port, Y3dInputs *inputs, YcfInputFilterFunc filter);

/* ---- Inputs ---- */

/* The port prepared for the component on the object (owner, component,
   callback). */
void Ycf_PortInit(YInterface *port, Y3dObject *object, Y3dObjectComponent *component,
                  YInterfaceChangedFunc callback);
/* The input taken with a reference and the port put on its OUTPUTS list;
   the old input (if any) released and the port taken off its list. */
void Ycf_InputSet(Y3dObject **slot, YInterface *port, Y3dObject *input);

/* ---- Generators ---- */

/* Whether created objects get names unique in the scene: the value-2 bit
   of the preferences' Duplicate_Flags. */
uint8_t Ycf_UniqueNames(void);
/* A generator's new model put into the current scene: the object's level-
   of-detail switch cleared, the model a root hierarchy, the model lists
   rebuilt, the schematics laid out; with select (and the preferences'
   SelectCreatedObjects) the model's tree selected and the transform panel
   refreshed; on the right button the object dialog opened on the class's
   folder; the windows redrawn by the object's class flags OR redrawFlags
   (redrawFlags alone without an object). Nothing without a model. */
void Ycf_PlaceGenerated(YcfPlugin *plugin, Y3dModel *model, Y3dObject *object, int select,
                        const void *callData, uint32_t redrawFlags);
/* The generator creation of the menu and tool callback: a new model with an
   object of the class built from its defaults, placed with select 1 and
   0x2000200. The new object, or null. */
Y3dObject *Ycf_CreateGenerated(YcfPlugin *plugin, const void *callData);

/* ---- Picks of inputs ---- */

/* Finds the input in a picked item (a model gives one of its geometries);
   null when the item holds none. */
typedef Y3dObject *(*YcfFindInputFunc)(Y3dObjectComponent *component, Y3dItem *item);
/* Checks a found input; 0 refuses it (the check prints its message), and
   the pick goes on. */
typedef int (*YcfCheckInputFunc)(Y3dObjectComponent *component, Y3dObject *object,
                                 Y3dObject *input);

/* The pick's compound prompt: the tool's name, blanks, "LMB" and the
   instruction, "RMB/Esc" and Y3dLng_end_mode. Owned by the caller. */
XyString *Ycf_PickPrompt(const char *tool, const char *instruction);
/* Starts a pick for the component in the dialog: the statics kept and
   Y3dp_PickRequest called with the prompt and the mask. 0, or the
   request's refusal (the statics then cleared). */
int Ycf_PickRequest(YcfPlugin *plugin, Y3dObjectComponent *component, void *dialog,
                    const char *tool, const char *instruction, uint32_t mask,
                    Y3dpPickCallback callback);

/* What a pick of an input did. */
enum {
  YCF_PICK_CANCELLED = 0,     /* right button or Esc: the pick ended */
  YCF_PICK_IGNORED = 1,       /* another button or no item: the pick goes on */
  YCF_PICK_NOT_FOUND = 2,     /* the item holds no input: nothing changed */
  YCF_PICK_REFUSED = 3,       /* the check refused it: nothing changed */
  YCF_PICK_TAKEN = 4          /* the input was swapped in, rebuilt; the pick ended */
};
/* The pick callback's frame: the new input is found and checked first and
   swapped in only when found, so a mis-pick keeps the old link; then it is
   selected, reported on the status line, rebuilt (15), the object's open
   dialogs refreshed, the pick ended and the windows redrawn. */
int Ycf_PickInput(YcfPlugin *plugin, Y3dpPickEvent *event, int64_t count, Y3dItem *items,
                  Y3dObject **slot, YInterface *port, YcfFindInputFunc find,
                  YcfCheckInputFunc check);
/* Ends the pick under way and clears the statics. */
void Ycf_PickFinish(YcfPlugin *plugin);

/* ---- The dialog folder ---- */

/* The widget record a plug-in keeps in its folder of the object dialog (a
   Y3dPanelFolder): on the first call a zeroed block of size bytes is made
   and kept in the folder's slot (the host frees it) and *fresh is set to 1;
   later calls give the kept record with *fresh 0. Null when memory runs out
   or without a folder. */
void *Ycf_FolderRecord(void *folder, size_t size, int *fresh);
/* The parent of the folder's contents. */
XyWidget *Ycf_FolderParent(void *folder);
/* The record kept in the plug-in's class folder of the dialog, or null. */
void *Ycf_DialogRecord(const YcfPlugin *plugin, void *dialog);

/* The folders' spacing of their contents: the drawer's left indent on the
   left, 4 pixels on the right and below. */
void Ycf_FolderSpacing(XyWidget *parent);
/* A folder's scales indented to one column (4 pixels) and made one
   traversal ring, in the order given. */
void Ycf_ScaleColumn(XyWidget **scales, uint32_t count);

/* A toggle of the folders: the panel's background, foreground and select
   (Xy_HighlightRGBAiColor) colours, no shadow or highlight border, the
   label font; callback on value change with the dialog as client data. */
XyWidget *Ycf_Toggle(XyWidget *parent, const char *label, XyCallbackProc callback, void *dialog);
/* A FLOAT32 scale: value range minimum to maximum, slider sliderMinimum to
   sliderMaximum, the text field's digits and decimal points, the increment;
   callback on value change with the dialog as client data. */
XyWidget *Ycf_ScaleF32(XyWidget *parent, const char *label, float minimum, float maximum,
                       float sliderMinimum, float sliderMaximum, int32_t digits,
                       int32_t decimals, float increment, XyCallbackProc callback, void *dialog);
/* An INT32 scale of minimum to maximum (slider alike). */
XyWidget *Ycf_ScaleI32(XyWidget *parent, const char *label, int32_t minimum, int32_t maximum,
                       int32_t digits, int32_t increment, XyCallbackProc callback, void *dialog);
/* A toggle's new state from its callback data (1 set, 0 cleared). */
int Ycf_ToggleState(const void *callData);

/* The theme's pictures of the folders' Show (find) and Pick (replace)
   buttons; each picture's active form is the next one. */
enum { YCF_THEME_FIND = 14, YCF_THEME_REPLACE = 16 };
/* A row of the folders: a matrix of one row (orientation 1) with spacing
   pixels between its items, in the panel's background, not stretched. */
XyWidget *Ycf_Row(XyWidget *parent, const char *name, int32_t spacing);
/* A push button without shadow showing the theme's picture (normal and
   armed) and its active picture, at the toolkit's icon size; a picture
   below 0 (or missing from the theme) leaves the name as its label. The
   tip, and callback on activation with the dialog as client data. */
XyWidget *Ycf_ThemeButton(XyWidget *parent, const char *name, int picture, const char *tip,
                          XyCallbackProc callback, void *dialog);

/* ---- Polygons of generated meshes ---- */

/* One corner of a generated polygon: its vertex and its (u, v). */
typedef struct YcfCorner {
  int32_t Vertex;
  float U, V;
} YcfCorner;
/* The polygon set as a triangle (3 corners) or a quad (4) of the corners,
   their (u, v) written at uvOffset into its nodes (none when uvOffset is
   below 0); 0 when its nodes can't be made, else 1. */
int Ycf_SetPolygon(struct Y3dPolygon *polygon, int32_t nodeSize, int32_t uvOffset,
                   const YcfCorner *corners, int count);

Y_END_DECLS

/* The folder slot of a component class: on the dialog's build call, the
   folder's widget record W is made by Ycf_FolderRecord, built once by
   build(record) and shown by refresh(record) on every call. Other reasons,
   a missing component or no memory do nothing. Always null. */
template <class W, class Build, class Refresh>
void *Ycf_FolderGUI(int reason, const void *component, void *folder, Build build, Refresh refresh)
{
  if (reason != Y3DCOMPONENT_GUI_BUILD || !component)
    return nullptr;
  int fresh = 0;
  auto *w = (W *)Ycf_FolderRecord(folder, sizeof(W), &fresh);
  if (!w)
    return nullptr;
  if (fresh)
    build(w);
  refresh(w);
  return nullptr;
}

/* Small composite widgets that the application's and plug-ins' dialogs
   embed: the axis selector (three axis toggles and optional number fields
   for a direction vector) and the image-source selector of a 2D texture
   ("File" or a registered 2D-texture shader class). Plug-ins keep the
   records inside their own, so their layouts are fixed. */
#ifndef YAPP_WIDGETCOMBOS_H
#define YAPP_WIDGETCOMBOS_H

#include "ycore/Defs.h"
#include "yimage/Convert.h"
#include "xy/Callback.h"
#include "xy/FileSelectionPanel.h"
#include "xy/Widget.h"

Y_BEGIN_DECLS

typedef struct Y3d2DTexture Y3d2DTexture;
typedef struct Y3dpAxisSelector Y3dpAxisSelector;

/* Reasons the axis selector's callback gets. */
enum {
  Y3DPAXIS_X_CHOSEN = 0, Y3DPAXIS_Y_CHOSEN = 1, Y3DPAXIS_Z_CHOSEN = 2,
  Y3DPAXIS_X_CHANGED = 3, Y3DPAXIS_Y_CHANGED = 4, Y3DPAXIS_Z_CHANGED = 5
};

typedef void (*Y3dpAxisSelectorProc)(Y3dpAxisSelector *selector, void *clientData,
                                     int32_t *reason);

struct Y3dpAxisSelector {
  XyWidget *TopMatrix;
  XyWidget *XToggle, *YToggle, *ZToggle;
  XyWidget *XScale, *YScale, *ZScale;  /* all null without number fields */
  float x, y, z;                       /* the current vector */
  Y3dpAxisSelectorProc Callback;
  void *ClientData;
};

/* The widgets a source shows while it is chosen. */
typedef struct Y3dpImageSourceEntry {
  XyWidget *Widgets[8];
  int32_t Count;
} Y3dpImageSourceEntry;

/* The GUI function of a 2D-texture shader class (its first family slot):
   builds the class's settings widgets for the texture into the entry; the
   last argument is 2. */
typedef void (*Y3d2DTextureShaderGUIFunc)(Y3d2DTexture *texture, void *userData,
                                          Y3dpImageSourceEntry *entry, int32_t kind);

typedef struct Y3dpImageSourceSelector {
  XyWidget *Matrix;                    /* "TextureShaderClassW" */
  XyWidget *OptionMenu;
  XyFileSelectionPanel FilePanel;      /* shown for the "File" source */
  XyFileSelectionPanelProc FileCallback;
  void *FileClientData;
  XyCallbackProc ActivateCallback;     /* client data: the entry's index */
  Y3dpImageSourceEntry *Entries;       /* "File", then one per shader class */
  int64_t Entries_Count;
  int64_t Entries_CountAllocated;
  void *UserData;
} Y3dpImageSourceSelector;

/* The axis pictures, 64 x 59 RGBA8 each: plain, active and armed. */
extern const YpCImage Image_AxisX, Image_AxisX_Active, Image_AxisX_Armed, Image_AxisY,
    Image_AxisY_Active, Image_AxisY_Armed, Image_AxisZ, Image_AxisZ_Active, Image_AxisZ_Armed;

/* Builds the selector into the parent: a label when one is given, the X, Y
   and Z toggles and, withScales non-zero, the three number fields. */
void Y3dpAxisSelector_New(Y3dpAxisSelector *selector, const char *label, XyWidget *parent,
                          int32_t withScales, Y3dpAxisSelectorProc callback, void *clientData,
                          float x, float y, float z);
/* Stores the vector and shows it, without calling the callback. */
void Y3dpAxisSelector_Set(Y3dpAxisSelector *selector, float x, float y, float z);

/* Builds the selector (zeroed by the caller) into the parent and shows the
   texture's source (none: "File"). */
void Y3dpImageSourceSelector_New(Y3dpImageSourceSelector *selector, void *userData,
                                 XyWidget *parent, Y3d2DTexture *texture,
                                 XyCallbackProc activateCallback,
                                 XyFileSelectionPanelProc fileCallback, void *fileClientData);
/* Adds entries for shader classes registered since the last call, shows
   the widgets of the texture's source and chooses its entry. */
void Y3dpImageSourceSelector_Update(Y3dpImageSourceSelector *selector, Y3d2DTexture *texture);

/* Releases the axis pictures' images (the application's exit). */
void Y3dWidgetCombos_Exit(void);

Y_END_DECLS

#endif

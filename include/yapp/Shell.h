/* The application's start-up and exit: the program's globals, its command
   line, the default scene with the main 3D panel, the window title, the
   two-stage teardown and the setting of a numeric resource by its name. */
#ifndef YAPP_SHELL_H
#define YAPP_SHELL_H

#include "ycore/Defs.h"
#include "ycore/Object.h"
#include "ycore/Resource.h"
#include "ycore/Undo.h"
#include "xy/Widget.h"
#include "yapp/Panel.h"

Y_BEGIN_DECLS

typedef struct XyMenuBar XyMenuBar;
typedef struct Y3dRendererSet Y3dRendererSet;

/* The program's version as the title shows it. */
extern const char Ylv_Version[];

extern XyWidget *Ylv_TopMatrixW;        /* holds the menu bar and the 3D panel */
extern XyMenuBar *Ylv_MainMenuBar;
extern YObject *Y3dp_Main3DWindow;      /* one reference */
extern YObject *Y3dp_Active3DWindow;    /* the 3D window with the focus, or null */
/* The rendering front end's separate renderer window (one reference) and
   its render canvas: the dialog shell and the GL drawing widget; null while
   the front end is not loaded or the canvas was never shown. */
extern YObject *Y3dp_Renderer3DWindow;
extern XyWidget *Y3dp_RendererCanvasDialogW, *Y3dp_RendererCanvasW;
extern Y3dRendererSet *Y3dp_RendererSet; /* one reference */
extern Y3dPanel **Y3dp_Panels;          /* one reference each */
extern int64_t Y3dp_Panels_Count, Y3dp_Panels_CountAllocated;
extern YUndoStack Y3dp_UndoStack;
extern int32_t Ylv_ScreenSizeX, Ylv_ScreenSizeY;
extern char *Ylv_LoadedFileName;        /* owned; the kept name of the command line's files */
extern char *Ylv_ModelPath;             /* owned; the file dialogs' directory */
extern uint8_t Y3dp_Exiting;            /* 1 once exit was asked for */
extern int32_t Y3dp_RedrawEnabled;      /* cleared while command-line files are read */

/* The command-line options (-h, -q, -m, -rtf, -rn, -rn_...), fields of
   Ylv_Prefs, ending in a record of type 0. */
extern YResource _ArgResources[16];

/* Prints "Usage: ylv [options] <input file(s)>" and the option list. */
void Ylv_PrintUsage(void);

/* The output name of a render to a file: the -rtf value, or the loaded
   file's path with its extension replaced when the value is an extension
   alone; an owned string, or null when nothing is to be rendered (no
   loaded file, no -rtf value or a value without an extension). */
char *Ylv_RenderToFileName(const char *renderToFile, const char *loadedFile);

/* Whether the command line asks for a batch run: -q with -rtf. A batch run
   shows no dialog and ends by itself, with status 1 and the reason on
   standard error when it can't do its task. */
uint8_t Ylv_IsBatchRun(void);

/* Renders one frame of the current scene with the main renderer set into
   the -rtf output name when a file was read; -1 when the program goes on,
   or its status with -q: 0 for a frame made, 1 (with the reason on
   standard error) for none, a batch run with nothing to render included. */
int Ylv_RenderToFile(void);

/* Makes the renderer named by -rn current in the set when one of its class
   has that name, then gives the set's current renderer the renderer
   options of Ylv_Prefs by resource name. */
void Ylv_ApplyRendererOptions(Y3dRendererSet *set);

/* The icon sizes of Y3dp_Prefs and the toolkit derived from the screen
   height where they are 0, then clamped. */
void Ylv_DeriveIconSizes(int32_t screenHeight);

/* Reads the files named on the command line in order with the reader (as
   Ylv_Read3DFile: its result, the kind read through kind); kinds are ORed
   (2 hierarchy, 4 scene). Once one was read, the name of every later file
   read becomes the kept name, of which Ylv_LoadedFileName gets a copy.
   Returns the ORed kinds. In a batch run the first file that fails ends the
   reading: its reason goes to standard error and *failed (when given) gets
   its result; otherwise *failed is 0. */
typedef int32_t (*YlvFileReader)(const char *path, int32_t *kind, uint8_t deleteAll,
                                 uint8_t readSession);
int Ylv_ReadCommandLineFiles(char **files, int count, YlvFileReader reader, int32_t *failed);

/* Stores show as the 3D-panel flag and makes the main panel with the scene
   "default" and its windows, or shows or hides it; 0, -1 (no scene) or -2
   (no panel). */
int Ylv_Set3DPanel(uint8_t show);
/* Asks the main loop to end; a second request does nothing. */
void Ylv_Exit(void);
/* The top shell's window-manager callback: a close runs File > Quit. */
void _CB_Exit(XyWidget *widget, void *clientData, void *callData);
typedef struct XyTimer XyTimer;
void _TH_RemoveWelcomePic(void *clientData, uint32_t *id, int32_t elapsed, XyTimer *timer);
/* The two teardown stages, in this order, once after the main loop. */
void Ylv_ExitStage2(void);
void Y3dp_Exit(void);
/* Sets the theme-dependent message colours of Y3dp_Prefs by the luminance
   of the panel background, then the packed information colour. */
void Ylv_UpdateColors(void);
/* The same colours of the light-background set, whatever the background. */
void Ylv_SetLightColors(void);
/* "YOLVANE-3D v<version> : <file name of path>", or without a path
   "YOLVANE-3D v<version>". */
void Ylv_SetTitle(const char *path);

/* Stores value into the first resource of the object's class chain named
   name, converted to its type; unknown names change nothing. */
void YObject_NamedResourceSet1i(YObject *object, const char *name, int64_t value);
/* The same for a floating value (integer fields take it truncated). */
void YObject_NamedResourceSet1f(YObject *object, const char *name, double value);

Y_END_DECLS

#endif

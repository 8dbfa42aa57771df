/* The file selection dialog: a dialog shell carrying a filter field
   (directory and wildcard pattern), a file list or a directory list and a
   file list side by side, a file name field, "Ok" and "Refresh" and an
   optional matrix for the caller's own toggles. The shell holds an
   extension record of XyFileSelectionBox_class; every operation takes the
   shell and finds the record by class. */
#ifndef XY_FILESELECTIONBOX_H
#define XY_FILESELECTIONBOX_H

#include "ycore/Dir.h"
#include "xy/Dialog.h"
#include "xy/Event.h"
#include "xy/Resources.h"
#include "xy/Widget.h"

Y_BEGIN_DECLS

/* Child codes of XyFSBox_GetChild. */
enum {
  XYFSBOX_FILTER_FIELD = 2, XYFSBOX_FILE_FIELD = 3, XYFSBOX_FILE_LIST = 4,
  XYFSBOX_CUSTOM_MATRIX = 6, XYFSBOX_DIR_LIST = 23
};

/* Bits of XyFileSelectionBox.flags. */
enum {
  XYFSBOX_MULTIPLE = 0x01, XYFSBOX_DUAL_LIST = 0x04, XYFSBOX_FILE_LIST_CREATED = 0x08,
  XYFSBOX_SHOW_LISTS = 0x10
};

/* Bits of the "fileActivateOnSelectWith" option: the event kinds whose
   selections in the file list also confirm. */
enum { XYFSBOX_ACTIVATE_KEY = 1, XYFSBOX_ACTIVATE_BUTTON = 2, XYFSBOX_ACTIVATE_MOTION = 4 };

/* Values of the "fileDeleteAction" option. */
enum { XYFSBOX_DELETE_TO_TRASH = 1, XYFSBOX_DELETE_ASK = 2, XYFSBOX_DELETE_REMOVE = 3 };

/* What the box's callback lists get: the reason (33 OK, 6 Cancel by the
   window manager, 1 a change of the file field), the rest zeroed. The file
   selection panel fills the last three for its own callback. */
typedef struct XyFileSelectionCallbackData {
  int32_t Reason;
  XyEvent *Event;
  char *File;
  char **Paths;
  int64_t Paths_Count;
} XyFileSelectionCallbackData;

/* The extension record; the dialog part brings the OK and Cancel lists. */
typedef struct XyFileSelectionBox {
  XyDialogExtension Dialog;
  XyWidget *shell;
  XyWidget *managerMatrix;     /* "ManagerMatrixW", the work area */
  XyWidget *filterMatrix;      /* "FilterMatrixW" */
  XyWidget *filterField;       /* "FilterTextW" */
  XyWidget *fileField;         /* "FileTextW" */
  XyWidget *dirList;           /* "DirListW"; null until the directory list exists */
  XyWidget *fileList;          /* "FileListW" */
  XyWidget *listsLayout;       /* "ListsLayoutW" */
  XyWidget *dirListWindow, *fileListWindow; /* the scrolled windows around the lists */
  XyWidget *dirLabel;          /* "Directories" */
  XyWidget *fileLabel;         /* "Files" */
  XyWidget *viewModeMatrix;    /* "ViewModeMatrixW": Up, Single, Dual */
  XyWidget *singleToggle, *dualToggle;
  XyWidget *customMatrix;      /* "FSBoxCustomMatrixW"; null when not created */
  XyWidget *focusField;        /* the field given the focus back after Refresh */
  int32_t customItemPlacement;
  int32_t customItemType;
  char *pattern;               /* the directory followed by the file filter */
  char *directory;             /* absolute, ending with "/" */
  char *file;                  /* what the file field shows */
  YDirEntry *entries;          /* directories first */
  int64_t entryCount, entryCapacity;
  int64_t dirCount;
  XyDialogCallbackList valueChangedCallbacks;
  int32_t monitorTimer;        /* 0 when the directory monitor is not running */
  int64_t dirModTime;          /* seconds, of the directory at the last listing */
  uint16_t flags;
  int32_t dirListVisibleCount;
  int16_t fileDeleteAction;
  int16_t fileActivateOnSelectWith;
} XyFileSelectionBox;

extern XyWMShellExtensionClass XyFileSelectionBox_classrec;
extern XyWMShellExtensionClass *XyFileSelectionBox_class;

/* The dialog's shell, a transient shell of the parent; null without a
   parent or when the shell can't be made. The pairs hold the dialog's and
   the box's options. */
XyWidget *XyFileSelectionDialog_New(XyWidget *parent, XyArg *args, uint32_t count);
/* A child by code; null for other codes, a child not made, or a shell that
   is no file selection dialog. */
XyWidget *XyFSBox_GetChild(XyWidget *shell, int code);
/* Takes a copy of the pattern and lists again with both fields rewritten
   and the lists scrolled to the top. */
void XyFSBox_DoSearch(XyWidget *shell, const char *pattern);
/* A new copy of the file field's text; null when it is empty. */
char *XyFSBox_GetFile(XyWidget *shell);
/* Shows the normalised path in the file field without notification. */
void XyFSBox_SetFile(XyWidget *shell, const char *path);
/* The number of selected file-list items: -10 for a shell that is no file
   selection dialog. With paths given, a new array of as many new strings,
   each the entry's name prefixed with the directory when withDirectory is
   set; free them with YLst_PointersFree. */
int64_t XyFSBox_GetSelectedFiles(XyWidget *shell, char ***paths, int withDirectory);
/* Not built yet: says so and does nothing. */
void XyFSBox_SetFilterList(void);
/* Releases the icons shared by every box and panel; run by Xy_Free. */
void _XyFSBoxFree(void);

Y_END_DECLS

#endif

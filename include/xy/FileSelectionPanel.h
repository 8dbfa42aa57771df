/* The file selection panel: a row of an optional label or toggle, a file
   name field, a "Browse" button opening a file selection dialog and an
   optional "Save" button, reporting to one callback of its owner. */
#ifndef XY_FILESELECTIONPANEL_H
#define XY_FILESELECTIONPANEL_H

#include "xy/Callback.h"
#include "xy/Event.h"
#include "xy/FileSelectionBox.h"
#include "xy/Widget.h"

Y_BEGIN_DECLS

/* Creation flags. */
enum {
  XYFSPANEL_OWN_ROW = 1,       /* a row "FileNameMatrixW" of its own in the parent */
  XYFSPANEL_TOGGLE_LABEL = 2,  /* the label is a toggle button */
  XYFSPANEL_FILE_FIELD = 4,    /* the file name field */
  XYFSPANEL_COPY_ON_OK = 8,    /* OK copies the chosen file into the field */
  XYFSPANEL_SAVE_BUTTON = 16,  /* the "Save" button */
  XYFSPANEL_MULTIPLE = 32      /* the dialog allows multiple selection */
};

/* Bits of XyFileSelectionPanel.flags. */
enum {
  XYFSPANEL_KEEP_DIALOG = 0x01, XYFSPANEL_ABSOLUTE_PATH = 0x02, XYFSPANEL_COPY_FILE = 0x04,
  XYFSPANEL_MULTIPLE_SELECTION = 0x08
};

/* Reasons of the panel's callback. */
enum {
  XYFSPANEL_REASON_RETURN = 1, XYFSPANEL_REASON_CHANGED = 42, XYFSPANEL_REASON_SAVE = 43,
  XYFSPANEL_REASON_OK = 33
};

typedef struct XyFileSelectionPanel XyFileSelectionPanel;
typedef void (*XyFileSelectionPanelProc)(XyFileSelectionPanel *panel, void *data, void *callData);

/* What the callback gets; only reason 33 fills the file and the paths,
   which belong to the panel and go after the call. */
typedef XyFileSelectionCallbackData XyFileSelectionPanelCallbackData;

struct XyFileSelectionPanel {
  XyWidget *centerTo;          /* the dialog's parent, and what it is centred on */
  XyWidget *dialog;            /* null until Browse is first pressed */
  XyWidget *matrix;            /* "FileNameMatrixW" of an own row, else null */
  XyWidget *label;             /* null without a label text */
  XyWidget *fileField;         /* "FileNameW"; null without it */
  XyWidget *browseButton;
  XyWidget *saveButton;        /* null without it */
  XyFileSelectionPanelProc callback;
  void *data;
  uint8_t flags;
};

/* Fills the record (a new one when null), builds the widgets into the
   parent and returns the record. */
XyFileSelectionPanel *XyFileSelectionPanel_New(XyFileSelectionPanel *panel, const char *labelText,
                                               XyWidget *parent, XyWidget *centerTo,
                                               uint32_t flags, int32_t blendLayersMax,
                                               int32_t spacingLeft, int32_t spacingRight,
                                               XyFileSelectionPanelProc callback, void *data);
/* Shows the text in the file name field without notification. */
void XyFileSelectionPanel_Update(XyFileSelectionPanel *panel, const char *text);
/* Frees the record when freeRecord is set, else clears it; widgets and the
   dialog stay. */
void XyFileSelectionPanel_Free(XyFileSelectionPanel *panel, int freeRecord);

Y_END_DECLS

#endif

// What the file selection dialog's files share: the icons common to every
// box and panel, listing the directory into the lists and laying them out,
// the directory monitor, and showing a text in one of the two fields.
#ifndef XY_TOOLKIT_FILESELECTIONBOXPRIVATE_H
#define XY_TOOLKIT_FILESELECTIONBOXPRIVATE_H

#include <string>

#include "xy/FileSelectionBox.h"
#include "xy/Timer.h"

typedef struct YpImage YpImage;

// The shared icons, made once by _FSBoxInit and released by _XyFSBoxFree.
enum {
  _FSBOX_FOLDER, _FSBOX_OPEN_FOLDER, _FSBOX_SAVE_FOLDER, _FSBOX_OPEN_SAVE_FOLDER, _FSBOX_FILE,
  _FSBOX_SINGLE, _FSBOX_SINGLE_ACTIVE, _FSBOX_SINGLE_ARMED, _FSBOX_DUAL, _FSBOX_DUAL_ACTIVE,
  _FSBOX_DUAL_ARMED, _FSBOX_ICON_COUNT
};
extern YpImage *_XyFSBox_Icons[_FSBOX_ICON_COUNT];
void _FSBoxInit(void);

// Lists the pattern's directory into the lists (directories first), sets
// the labels, lays the lists out and starts the directory monitor when
// none runs.
void _UpdateLists(XyFileSelectionBox *box, int rewriteFilterField, int rewriteFileField,
                  int scrollToTop);
// The pattern with ~, ~user and $NAME expanded, made absolute and with runs
// of "/" collapsed; the working directory without a pattern.
std::string _XyFSBox_NormalisedPattern(const XyFileSelectionBox *box);
// The layout widget's two functions.
void _ListsLayout(XyWidget *layout, int32_t width, int32_t height);
void _ListsGetPreferredSize(XyWidget *layout, XyWidgetGeometry *reply);

// The directory monitor's one-shot time-out; its closure is the box.
void _DirMonitorTimer(void *box, uint32_t *id, int32_t elapsed, XyTimer *timer);

// Shows the text in the field, with or without notification, and puts the
// insertion point at its end.
void _XyFSBox_ShowText(XyWidget *field, const char *text, int notify);

#endif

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

// How often the directory monitor looks at the listed directory.
constexpr int32_t _FSBOX_MONITOR_MS = 1000;

// Replaces an owned string of the box by a copy of the text (null stays
// null; the text may be the string itself).
void _XyFSBox_Replace(char **field, const char *text);
// Frees the listed entries and zeroes their counts.
void _XyFSBox_FreeListing(XyFileSelectionBox *box);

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
// The box of one of its text fields ("UserData0").
XyFileSelectionBox *_XyFSBox_OfField(XyWidget *field);
// Calls the pairs of one of the box's lists with the shell as the widget;
// the second form passes a zeroed record with the reason.
void _XyFSBox_Call(XyFileSelectionBox *box, XyDialogCallbackList *list, void *callData);
void _XyFSBox_CallReason(XyFileSelectionBox *box, XyDialogCallbackList *list, int32_t reason);
// Calls the OK list with reason 33.
void _XyFSBox_Confirmed(XyFileSelectionBox *box);
// Calls the value-changed list with reason 1.
void _XyFSBox_ValueChanged(XyFileSelectionBox *box);
// The "Directories" label and the directory list in the layout.
void _CreateDirList(XyFileSelectionBox *box);
// Frees the parsed keyboard table of the text fields.
void _XyFSBox_FreeTranslations(void);

// Navigation: the Up arrow, the two lists' callbacks (closure the box), and
// the Tab and Alt+Left actions of the text fields.
void _CB_Up(XyWidget *arrow, void *box, void *callData);
void _CB_DirSelected(XyWidget *list, void *box, void *callData);
void _CB_FileSelected(XyWidget *list, void *box, void *callData);
void _A_Completion(XyWidget *field, XyEvent *event, char **params, uint32_t *count);
void _A_ParentDir(XyWidget *field, XyEvent *event, char **params, uint32_t *count);
// The parent rule: the last component moved up past the directory before
// the last one without wildcards; the root stays. A relative path is made
// absolute first.
std::string _XyFSBox_Parent(const char *path);

#endif

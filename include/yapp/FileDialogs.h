/* The file dialogs of the application: the File menu's command with its
   open and save dialogs, and the save-image dialog through which the
   program and its plug-ins choose where and in which image format an image
   is saved. GUI thread only. */
#ifndef YAPP_FILEDIALOGS_H
#define YAPP_FILEDIALOGS_H

#include "ycore/Defs.h"
#include "xy/Callback.h"
#include "xy/Menu.h"
#include "xy/Widget.h"

Y_BEGIN_DECLS

typedef struct YpImageFormat YpImageFormat;

/* The File menu (and About): 1 new scene, 2 open a 3D file, 3 save the
   selected model or hierarchy, 4 quit, 5 About; other codes do nothing.
   Every code first resets the 3D windows' work modes. */
void YlvMCB_File(XyWidget *widget, int code, void *callData);

/* Call data of the save-image dialog's OK: reason 33, the file name (the
   callback owns and frees it; null for an empty field) and the chosen
   image-file module (null: the saver decides by the extension). */
typedef struct YpSaveImageCallbackData {
  int32_t Reason;
  char *FileName;
  YpImageFormat *Format;
} YpSaveImageCallbackData;

/* Shows the save-image dialog, made on the first call under parent and
   kept; later calls change its title, the callback and its data and (when
   given) the chosen module. The dialog saves nothing itself: OK hides it
   and hands the file name and module to the callback; Cancel hides it
   without a call. */
void Yp_SaveImageAs(const char *defaultFileName, const char *title, XyWidget *parent,
                    YpImageFormat *format, XyCallbackProc callback, void *clientData);
/* The error box on the top shell: "ERROR" as a header line above the
   message. */
void Ylv_ErrorBox(const char *message);
/* The filter list the save-image dialog reported at its last OK (owned;
   null while the dialog reports none). */
extern char *Yp_PictureFilterList;

Y_END_DECLS

#ifdef __cplusplus
#include <string>
/* The save dialogs' format row "LMatrixW" in their custom area: the
   "Format:" menu of the entries (current: the entry of that value; the
   callback gets chooseFormatData and the chosen entry's value) and the
   "From extension" toggle
   showing *fromExtension, where its changes are stored (0 or 1). The menu;
   the toggle into *toggle when given. */
XyWidget *Ylv_SaveFormatRow(XyWidget *area, const XyOptionMenuEntry *entries, int32_t count,
                            uint64_t current, XyCallbackProc chooseFormat,
                            void *chooseFormatData, uint8_t *fromExtension, XyWidget **toggle);
/* A file name with its extension replaced: the first extension of the
   lists (in order, each list null-ended, null lists skipped) that is not
   empty, is shorter than the name and equals the name's end
   (case-sensitive) is cut off, and newExtension is appended; without
   newExtension the name stays as it is. At most 1024 characters. */
std::string Ylv_ReplaceFileNameExtension(const char *name,
                                         const char *const *const *extensionLists,
                                         size_t listCount, const char *newExtension);
/* The same on the file name of a file selection dialog; an empty file field
   stays empty. */
void Ylv_ReplaceDialogFileExtension(XyWidget *dialog, const char *const *const *extensionLists,
                                    size_t listCount, const char *newExtension);
#endif

#endif

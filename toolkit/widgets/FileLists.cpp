// Listing the file selection dialog's directory into its lists, the items
// of the entries, and the lists' layout.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FileSelectionBoxPrivate.h"
#include "ycore/Path.h"
#include "ycore/Result.h"
#include "yimage/Image.h"
#include "xy/Color.h"
#include "xy/Deferred.h"
#include "xy/Layout.h"
#include "xy/List.h"
#include "xy/String.h"
#include "xy/TextField.h"
#include "xy/Traversal.h"
#include "../Private.h"

namespace {

// Turns the dialog's pattern into a directory and a filter, reads the directory and fills one or
// two lists from it. _UpdateLists drives the work: it replaces the box's entries, builds temporary
// list items that point into them, hands these to the lists, and then refreshes the labels and the
// layout. The dual-list flag decides whether directories get their own list or share the files'
// list, and the layout functions read the same flag. List items are thus usable only as long as
// the entries array they were built from.
bool _DualList(const XyFileSelectionBox *box)
{
  return box->flags & XYFSBOX_DUAL_LIST;
}

// The icons of one listing's items, each icon scaled to the height (width
// in proportion) once; every use holds one reference of the scaled image.
struct _ItemIcons {
  struct Scaled {
    YpImage *Icon;
    int32_t Size;
    YpImage *Image;            // null when the icon is missing
  };
  // Lives for one listing and is searched linearly, which suits the few distinct icons and sizes
  // in it.
  std::vector<Scaled> Known;

  YpImage *Use(YpImage *icon, int32_t size)
  {
    auto known = std::find_if(Known.begin(), Known.end(),
                              [&](const Scaled &s) { return s.Icon == icon && s.Size == size; });
    if (known == Known.end())
      known = Known.insert(known, {icon, size, Xy_ScaledImageFind(icon, 0, size, 1)});
    if (known->Image)
      known->Image->Header.RefCnt++;
    return known->Image;
  }
};

// The list item of one entry: its text (a directory's with "/", a link's
// with " -> " and its target; built in the caller's scratch text), its
// icons and the entry as client pointer.
void _GetDirEntry(const XyFileSelectionBox *box, _ItemIcons &icons, std::string &text,
                  XyListItem *item, YDirEntry *entry)
{
  // The slash comes before the link target: a link marked as a directory, named lib with target
  // usr/lib, reads "lib/ -> usr/lib".
  text = entry->name ? entry->name : "";
  if (entry->isDir)
    text += '/';
  if ((entry->mode & S_IFMT) == S_IFLNK && entry->linkTarget)
    text.append(" -> ").append(entry->linkTarget);
  *item = {};
  item->String = XyString_SimpleNew(text.c_str());
  // Points into box->entries, so the item must not be used after _XyFSBox_FreeListing.
  item->UserData = entry;
  if (entry->isDir) {
    // Folders have their own icon size when listed apart; in the shared list they use the files'
    // size so that the rows match.
    const int32_t size =
        _DualList(box) ? Xy_FileSelectionBoxFolderIconSize : Xy_FileSelectionBoxIconSize;
    item->Image = icons.Use(_XyFSBox_Icons[_FSBOX_FOLDER], size);
    item->SecondImage = icons.Use(_XyFSBox_Icons[_FSBOX_OPEN_FOLDER], size);
    return;
  }
  // The listed file's module may be of either registry: both records lead
  // with the common part and its icon.
  YpImage *icon = entry->format && entry->format->Icon ? (YpImage *)entry->format->Icon
                                                       : _XyFSBox_Icons[_FSBOX_FILE];
  item->Image = icons.Use(icon, Xy_FileSelectionBoxIconSize);
  item->SecondImage = icons.Use(icon, Xy_FileSelectionBoxIconSize);
}

// An array of items for the list, freed with XyList_ItemArrayFree.
struct _Items {
  XyListItem *Array = nullptr;
  int32_t Count = 0;
  // A capacity of zero or less, or a failed allocation, leaves the array null, and Next then
  // returns null without counting.
  explicit _Items(int64_t capacity)
  {
    if (capacity > 0)
      Array = (XyListItem *)calloc((size_t)capacity, sizeof(XyListItem));
  }
  ~_Items() { XyList_ItemArrayFree(Array, Count); }
  // A copy would free the same array twice.
  _Items(const _Items &) = delete;
  _Items &operator=(const _Items &) = delete;
  // There is no bounds check: the capacity must cover every entry routed to this array.
  XyListItem *Next() { return Array ? &Array[Count++] : nullptr; }
};

// Hands the items to a list after its horizontal item spacing.
void _SetListItems(XyWidget *list, int32_t spacingX, const _Items &items, int scrollToTop)
{
  if (!list)
    return;
  // The cast through int64_t keeps the sign in the 64-bit argument, as the file list's spacing is
  // negative.
  Xy_SetValuesVa(list, XyN(SpacingX), (uint64_t)(int64_t)spacingX, nullptr);
  XyList_SetItems(list, items.Array, items.Count, 0, scrollToTop);
}

void _SetLabel(XyWidget *label, const std::string &text)
{
  if (!label)
    return;
  XyString *string = XyString_SimpleNew(text.c_str());
  Xy_SetValuesVa(label, XyN(LabelString), _XyArgWord(string), nullptr);
  XyString_Free(string);
}

// The file string after a listing: the chosen name (the file field's, else
// the old file string's last component) in the listed directory.
std::string _FileInDirectory(const XyFileSelectionBox *box, const std::string &directory)
{
  char *typed = box->fileField ? XyTextField_GetStringUTF8(box->fileField) : nullptr;
  // A name typed by the user wins over the stored one. With "/home/a/x.png" in the field and
  // "/tmp/" listed, the result is "/tmp/x.png"; with no name at all it is the directory alone.
  const char *text = typed && *typed ? typed : box->file;
  const char *name = text ? YStr_GetFileName(text) : nullptr;
  std::string file = directory + (name ? name : "");
  // Freed only after the result is built, since the name may point into this text.
  free(typed);
  return file;
}

} // namespace

void _XyFSBox_FreeListing(XyFileSelectionBox *box)
{
  // Resetting the pointer and the counts lets this be called again on an empty box, as both
  // _UpdateLists and the box's destructor may do.
  YDirEntry_FreeArray(box->entries, box->entryCount);
  box->entries = nullptr;
  box->entryCount = box->entryCapacity = box->dirCount = 0;
}

std::string _XyFSBox_NormalisedPattern(const XyFileSelectionBox *box)
{
  // An empty or null pattern means the current directory. If correction fails the raw pattern is
  // used, and box->pattern itself is not changed.
  char *corrected = box->pattern && *box->pattern ? YStr_CorrectDirName(box->pattern)
                                                  : YStr_CurrentDir(1);
  std::string pattern = corrected ? corrected : box->pattern ? box->pattern : "";
  free(corrected);
  return pattern;
}

void _UpdateLists(XyFileSelectionBox *box, int rewriteFilterField, int rewriteFileField,
                  int scrollToTop)
{
  if (!box)
    return;
  const std::string pattern = _XyFSBox_NormalisedPattern(box);
  const size_t slash = pattern.rfind('/');
  std::string directory = slash == std::string::npos ? "" : pattern.substr(0, slash + 1);
  std::string filter = pattern.substr(directory.size());
  // A filter naming a directory enters it.
  struct stat st;
  // stat follows links, so a link to a directory is entered too. "/home/u/src" becomes directory
  // "/home/u/src/" with no filter, and the stored pattern gains the slash before the filter field
  // is rewritten.
  if (!filter.empty() && stat((directory + filter).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    directory += filter + "/";
    filter.clear();
    _XyFSBox_Replace(&box->pattern, directory.c_str());
  }
  if (rewriteFilterField && box->filterField)
    _XyFSBox_ShowText(box->filterField, box->pattern ? box->pattern : "", 0);
  YDir_ShowCurrentDir = 0;
  // Taken before the entries are read, so a change during the reading isn't hidden behind a newer
  // recorded time. 0 means the directory couldn't be examined.
  box->dirModTime = lstat(directory.c_str(), &st) == 0 ? (int64_t)st.st_mtime : 0;

  _XyFSBox_FreeListing(box);
  const int result = YDir_GetDir(directory.c_str(), YDIR_CASE_LINKS | YDIR_TYPES_ONLY, "*",
                                 filter.empty() ? nullptr : filter.c_str(), YDir_UNIXFilterTokens,
                                 &box->entries, &box->entryCount, &box->entryCapacity,
                                 &box->dirCount, nullptr);
  const bool dual = _DualList(box);
  const bool listed = result == YRES_SUCCESS;
  // Must come before the item arrays are sized: with the counts back at zero, a failed listing
  // yields empty lists and labels that say 0.
  if (!listed)
    _XyFSBox_FreeListing(box);
  // With 10 entries of which 3 are directories, dual view reserves 3 and 7 items, single view 0
  // and 10.
  _Items dirItems(dual ? box->dirCount : 0), fileItems(box->entryCount - (dual ? box->dirCount : 0));
  if (listed) {
    const std::string file = _FileInDirectory(box, directory);
    _XyFSBox_Replace(&box->file, file.c_str());
    if (rewriteFileField && box->fileField)
      _XyFSBox_ShowText(box->fileField, file.c_str(), 0);
    // A relative directory is prefixed with the working directory, so that box->directory doesn't
    // depend on a later change of it.
    if (!YStr_PathIsAbsolute(directory.c_str())) {
      char *cwd = YStr_CurrentDir(1);
      directory.insert(0, cwd ? cwd : "");
      free(cwd);
    }
    _XyFSBox_Replace(&box->directory, directory.c_str());
    _ItemIcons icons;
    std::string text;
    for (int64_t i = 0; i < box->entryCount; i++) {
      YDirEntry *entry = &box->entries[i];
      // The format must be known before _GetDirEntry picks the icon; directories use the folder
      // icons and skip this.
      if (!entry->isDir)
        YDirEntry_GetFormat(entry);
      if (XyListItem *item = (dual && entry->isDir ? dirItems : fileItems).Next())
        _GetDirEntry(box, icons, text, item, entry);
    }
  }
  // Divisions truncate toward zero, as C's do.
  const int reset = scrollToTop || !listed;
  if (dual)
    _SetListItems(box->dirList, Xy_FileSelectionBoxFolderIconSize / 4, dirItems, reset);
  // For an icon size of 20, dual view gives -40 / 6 = -6 and single view -40 / 10 = -4.
  _SetListItems(box->fileList,
                dual ? -(2 * Xy_FileSelectionBoxIconSize) / 6
                     : -(2 * Xy_FileSelectionBoxIconSize) / 10,
                fileItems, reset);

  const int64_t files = box->entryCount - box->dirCount;
  char text[96];
  if (dual) {
    snprintf(text, sizeof text, "Directories: %lld", (long long)box->dirCount);
    _SetLabel(box->dirLabel, text);
    snprintf(text, sizeof text, "Files: %lld", (long long)files);
  } else {
    snprintf(text, sizeof text, "Directories: %lld  Files: %lld", (long long)box->dirCount,
             (long long)files);
  }
  _SetLabel(box->fileLabel, text);

  // The label texts have just changed, and with them the widths the layout works from.
  Xy_LayoutUpdateChildren(box->listsLayout);
  // One timer per box: later updates find it set and don't add another. It holds the box pointer,
  // so _Free has to remove it.
  if (!box->monitorTimer)
    box->monitorTimer = (int32_t)XyTimeOut_Add(_FSBOX_MONITOR_MS, _DirMonitorTimer, box);
}

namespace {

struct _Size {
  int32_t Width = 0, Height = 0;
};

// A missing widget counts as 0 by 0, so it takes no room in the sums below.
_Size _Preferred(XyWidget *w, int32_t height = 0)
{
  _Size size;
  if (w)
    Xy_GetPreferredSize(w, 0, height, &size.Width, &size.Height);
  return size;
}

void _Place(XyWidget *w, int32_t x, int32_t y, int32_t width, int32_t height)
{
  // Only records the geometry in the constraint record; a widget without one is skipped.
  if (auto *head = w ? (XyConstraintHead *)w->Constraints : nullptr)
    head->X = x, head->Y = y, head->Width = width, head->Height = height;
}

XyFileSelectionBox *_BoxOf(XyWidget *layout)
{
  XyFileSelectionBox *box = nullptr;
  if (layout)
    Xy_GetValuesVa(layout, XyN(UserData0), &box, nullptr);
  return box;
}

const XyLayoutPart *_LayoutPart(XyWidget *layout)
{
  return &((XyLayoutWidget *)layout)->Layout;
}

} // namespace

void _ListsLayout(XyWidget *layout, int32_t width, int32_t height)
{
  XyFileSelectionBox *box = _BoxOf(layout);
  if (!box || !box->dirList)
    return;
  const int32_t margin = _LayoutPart(layout)->MarginSizeX;
  const int32_t inner = width - 2 * margin;
  const _Size dirLabel = _Preferred(box->dirLabel), fileLabel = _Preferred(box->fileLabel),
              viewMode = _Preferred(box->viewModeMatrix);
  const int32_t header = std::max({dirLabel.Height, fileLabel.Height, viewMode.Height});
  const int32_t listH = height - header - 2;
  const int32_t fw = _Preferred(box->fileListWindow, listH).Width;
  int32_t fileW = inner, dirW = 0;
  if (_DualList(box)) {
    // The file column gets its preferred width, or room for its label and the view buttons. It is
    // then cut to leave 120 for directories, but never below 96, which is applied last. With an
    // inner width of 496 and 300 wanted, the split is 300 and 196; with an inner width of 200 it
    // is 96 and 104.
    fileW = std::max(fw, fileLabel.Width + viewMode.Width + 5);
    fileW = std::max(std::min(fileW, inner - 120), 96);
    dirW = inner - fileW;
  }
  // Labels and view buttons are aligned at the bottom of the header: a label 16 high in a header
  // of 24 starts at 8.
  _Place(box->dirLabel, margin, header - dirLabel.Height, dirLabel.Width, dirLabel.Height);
  _Place(box->fileLabel, margin + dirW, header - fileLabel.Height, fileLabel.Width,
         fileLabel.Height);
  _Place(box->viewModeMatrix, inner - viewMode.Width, header - viewMode.Height, viewMode.Width,
         viewMode.Height);
  _Place(box->dirListWindow, margin, header + 2, dirW, listH);
  _Place(box->fileListWindow, margin + dirW, header + 2, fileW, listH);
}

void _ListsGetPreferredSize(XyWidget *layout, XyWidgetGeometry *reply)
{
  XyFileSelectionBox *box = _BoxOf(layout);
  int32_t width = 42, height = 42, padX = 0, padY = 0;
  if (box && box->dirList) {
    const _Size dirLabel = _Preferred(box->dirLabel), fileLabel = _Preferred(box->fileLabel),
                viewMode = _Preferred(box->viewModeMatrix);
    const _Size dirWindow = _Preferred(box->dirListWindow),
                fileWindow = _Preferred(box->fileListWindow);
    // The wider of the label row and the lists decides. Labels and buttons of 180 against lists of
    // 200 and 150 give 350 in dual view, or 200 when only the file list counts.
    width = std::max(dirLabel.Width + fileLabel.Width + viewMode.Width,
                     fileWindow.Width + (_DualList(box) ? dirWindow.Width : 0));
    height = std::max(dirWindow.Height, fileWindow.Height) + 2;
    if (!width)
      width = 42;
    if (!height)
      height = 42;
    padX = _LayoutPart(layout)->MarginSizeX, padY = _LayoutPart(layout)->MarginSizeY;
  }
  reply->Width = (uint32_t)(width + 2 * padX);
  reply->Height = (uint32_t)(height + 2 * padY);
  reply->RequestMode = ((uint32_t)width != layout->Width ? (uint32_t)XYGEOMETRY_WIDTH : 0u) |
                       ((uint32_t)height != layout->Height ? (uint32_t)XYGEOMETRY_HEIGHT : 0u);
}

// Moving about in the file selection dialog: going up, entering
// directories from either list, picking and deleting files, watching the
// listed directory, and the Tab and Alt+Left keys of the text fields.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ycore/Path.h"
#include "xy/List.h"
#include "xy/Shell.h"
#include "xy/TextField.h"
#include "FileSelectionBoxPrivate.h"

namespace {

enum { _KEY_PRESS = 2, _BUTTON_PRESS = 4, _MOTION_NOTIFY = 6 };
enum { _VIEWABLE = 2, _REASON_MULTIPLE = 47 };

using _Owned = std::unique_ptr<char, decltype(&free)>;

_Owned _Own(char *text)
{
  return _Owned(text, free);
}

std::string _Text(const char *text)
{
  return text ? text : "";
}

// The path with ~, ~user and $NAME expanded and a relative path made
// absolute; the path itself when it can't be expanded.
std::string _Absolute(const std::string &path)
{
  _Owned corrected = _Own(YStr_CorrectDirName(path.c_str()));
  return corrected ? corrected.get() : path;
}

// The last component (after the last "/") and everything before it.
std::string _LastComponent(const std::string &path)
{
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string _DirectoryPart(const std::string &path)
{
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

size_t _NonWild(const std::string &path)
{
  return (size_t)YStr_GetLastNonWildPos(path.c_str(), YDir_UNIXFilterTokens);
}

void _SetPattern(XyFileSelectionBox *box, const std::string &pattern)
{
  _XyFSBox_Replace(&box->pattern, pattern.c_str());
}

// The entry of a 1-based position in the file list; null out of range.
YDirEntry *_FileListEntry(XyFileSelectionBox *box, int32_t position)
{
  const int64_t first = (box->flags & XYFSBOX_DUAL_LIST) ? box->dirCount : 0;
  const int64_t index = first + position - 1;
  if (position < 1 || index >= box->entryCount)
    return nullptr;
  return &box->entries[index];
}

bool _IsLink(const YDirEntry *entry)
{
  return S_ISLNK(entry->mode);
}

// Enters a listed directory.
void _SelectDir(XyFileSelectionBox *box, const YDirEntry *entry)
{
  const std::string pattern = _Text(box->pattern);
  const std::string filter = _LastComponent(pattern);
  const std::string name = _Text(entry->name);
  if (_IsLink(entry)) {
    const std::string target = _Text(entry->linkTarget);
    // A broken link's target is marked with "?".
    if (target.empty() || target[0] == '?' || target.ends_with(" ?"))
      return;
    const std::string base = target[0] == '/' ? target : _Text(box->directory) + target;
    _SetPattern(box, base + "/" + filter);
  } else if (name == "..") {
    _SetPattern(box, _XyFSBox_Parent(pattern.c_str()));
  } else {
    _SetPattern(box, pattern.substr(0, _NonWild(pattern)) + name + "/" + filter);
  }
  _UpdateLists(box, 1, 1, 1);
}

// Shows the path of a file entry in the file field and runs the
// value-changed list.
void _ShowPicked(XyFileSelectionBox *box, const YDirEntry *entry)
{
  const std::string path = _Text(box->directory) + _Text(entry->name);
  _XyFSBox_ShowText(box->fileField, path.c_str(), 0);
  _XyFSBox_ValueChanged(box);
}

// The "fileActivateOnSelectWith" bit of the event's kind.
int _EventBit(const XyEvent *event)
{
  if (!event)
    return 0;
  switch (event->Type) {
  case _KEY_PRESS: return XYFSBOX_ACTIVATE_KEY;
  case _BUTTON_PRESS: return XYFSBOX_ACTIVATE_BUTTON;
  case _MOTION_NOTIFY: return XYFSBOX_ACTIVATE_MOTION;
  default: return 0;
  }
}

void _Pick(XyFileSelectionBox *box, const XyListCallbackData *data)
{
  if (box->entryCount == 0)
    return;
  YDirEntry *entry = _FileListEntry(box, data->Position);
  if (!entry)
    return;
  const bool defaultAction = data->Reason == XYCR_LIST_DEFAULT_ACTION;
  if (entry->isDir) {
    // Only in single-list mode; a default action enters, a selection waits.
    if (defaultAction)
      _SelectDir(box, entry);
    return;
  }
  _ShowPicked(box, entry);
  if (defaultAction || (box->fileActivateOnSelectWith & _EventBit(data->Event)))
    _XyFSBox_Confirmed(box);
}

void _Unfinished(const char *what)
{
  printf("%s() %s:%d  %s\n", "_CB_FileSelected", "FileSelectionNavigation", __LINE__, what);
  fflush(stdout);
}

void _Delete(XyFileSelectionBox *box, int32_t position)
{
  YDirEntry *entry = _FileListEntry(box, position);
  if (!entry || entry->isDir)
    return;
  switch (box->fileDeleteAction) {
  case XYFSBOX_DELETE_TO_TRASH: _Unfinished("MOVE_TO_TRASH"); return;
  case XYFSBOX_DELETE_ASK: _Unfinished("ASK_AND_DELETE"); return;
  case XYFSBOX_DELETE_REMOVE: break;
  default: return;
  }
  const std::string path = _Text(box->directory) + _Text(entry->name);
  // What the removal did shows in the listing that follows.
  (void)remove(path.c_str());
  _UpdateLists(box, 0, 0, 0);
  if (box->entryCount - box->dirCount <= 0)
    return;
  const bool dual = box->flags & XYFSBOX_DUAL_LIST;
  const int64_t count = dual ? box->entryCount - box->dirCount : box->entryCount;
  const int32_t index = (int32_t)std::min<int64_t>(position - 1, count - 1);
  XyList_SelectItemByIndex(box->fileList, index);
  if (YDirEntry *next = _FileListEntry(box, index + 1)) {
    _ShowPicked(box, next);
    _XyFSBox_Confirmed(box);
  }
}

// The completion of a field's text: the name to put behind the directory
// and whether it is final; false when nothing matches.
bool _Complete(const std::string &directory, const std::string &prefix, std::string &completion,
               bool &final)
{
  const std::string filter = prefix + "*";
  YDirEntry *entries = nullptr;
  int64_t count = 0, capacity = 0, dirCount = 0;
  // Only the names count: the types the directory tells spare looking
  // every entry up.
  if (YDir_GetDir(directory.c_str(), YDIR_TYPES_ONLY, filter.c_str(), filter.c_str(),
                  YDir_UNIXFilterTokens, &entries, &count, &capacity, &dirCount,
                  nullptr) != 0) {
    YDirEntry_FreeArray(entries, count);
    return false;
  }
  std::vector<std::string> matches, kept;
  for (int64_t i = 0; i < count; i++) {
    const std::string name = _Text(entries[i].name);
    if (name == "." || name == "..")
      continue;
    matches.push_back(name);
    if (YStr_FilterStrPass(name.c_str(), filter.c_str(), 1, YDir_UNIXFilterTokens))
      kept.push_back(name);
  }
  YDirEntry_FreeArray(entries, count);
  if (matches.empty())
    return false;
  if (matches.size() == 1 || kept.size() == 1) {
    completion = matches.size() == 1 ? matches[0] : kept[0];
    final = true;
    return true;
  }
  // The longest start all compared names share with the reference name.
  const bool caseSensitive = !kept.empty();
  const std::vector<std::string> &names = caseSensitive ? kept : matches;
  const std::string &reference = names[0];
  auto same = [caseSensitive](char a, char b) {
    return caseSensitive ? a == b : tolower((unsigned char)a) == tolower((unsigned char)b);
  };
  size_t length = std::min(prefix.size(), reference.size());
  for (; length < reference.size(); length++) {
    for (const std::string &name : names)
      if (name.size() <= length || !same(name[length], reference[length])) {
        completion = reference.substr(0, length);
        final = false;
        return true;
      }
  }
  completion = reference;
  final = true;
  return true;
}

} // namespace

std::string _XyFSBox_Parent(const char *text)
{
  const std::string path = _Absolute(_Text(text));
  const std::string name = _LastComponent(path);
  const size_t n = _NonWild(path);
  if (n < 2)
    return path;
  const size_t slash = path.rfind('/', n - 2);
  return slash == std::string::npos ? path : path.substr(0, slash + 1) + name;
}

void _CB_Up(XyWidget *, void *closure, void *)
{
  auto *box = (XyFileSelectionBox *)closure;
  _SetPattern(box, _XyFSBox_Parent(box->pattern));
  _UpdateLists(box, 1, 1, 1);
}

void _CB_DirSelected(XyWidget *, void *closure, void *callData)
{
  auto *box = (XyFileSelectionBox *)closure;
  const auto *data = (const XyListCallbackData *)callData;
  if (!data || box->entryCount == 0)
    return;
  const bool button3 = data->Event && data->Event->Type == _BUTTON_PRESS &&
                       data->Event->Button.Button == 3;
  if (data->Reason != XYCR_LIST_DEFAULT_ACTION && !(data->Reason == XYCR_LIST_SELECTION && button3))
    return;
  if (data->Position >= 1 && data->Position <= box->dirCount)
    _SelectDir(box, &box->entries[data->Position - 1]);
}

void _CB_FileSelected(XyWidget *, void *closure, void *callData)
{
  auto *box = (XyFileSelectionBox *)closure;
  const auto *data = (const XyListCallbackData *)callData;
  if (!data)
    return;
  switch (data->Reason) {
  case XYCR_LIST_DEFAULT_ACTION:
  case XYCR_LIST_SELECTION:
  case _REASON_MULTIPLE: _Pick(box, data); break;
  case XYCR_LIST_DELETE: _Delete(box, data->Position); break;
  default: break;
  }
}

void _DirMonitorTimer(void *closure, uint32_t *, int32_t, XyTimer *)
{
  auto *box = (XyFileSelectionBox *)closure;
  const std::string directory = _DirectoryPart(_XyFSBox_NormalisedPattern(box));
  struct stat st;
  // The running time-out keeps its id while the listing runs, so that the
  // listing starts no second monitor.
  if (!directory.empty() && lstat(directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
      (int64_t)st.st_mtime > box->dirModTime)
    _UpdateLists(box, 0, 0, 0);
  box->monitorTimer = XyShell_DisplayStatus(box->shell) == _VIEWABLE
                          ? (int32_t)XyTimeOut_Add(_FSBOX_MONITOR_MS, _DirMonitorTimer, box)
                          : 0;
}

void _A_Completion(XyWidget *field, XyEvent *, char **, uint32_t *)
{
  XyFileSelectionBox *box = _XyFSBox_OfField(field);
  if (!box)
    return;
  _Owned text = _Own(XyTextField_GetStringUTF8(field));
  if (!text || !*text)
    return;
  const std::string typed = text.get();
  const std::string directory = _Absolute(_DirectoryPart(typed));
  std::string completion;
  bool final = false;
  if (directory.empty() || !_Complete(directory, _LastComponent(typed), completion, final))
    return;
  if (field == box->filterField) {
    _SetPattern(box, directory + completion + (final ? "" : "*"));
    _XyFSBox_ShowText(field, box->pattern, 0);
    _UpdateLists(box, 1, 1, 1);
  } else if (field == box->fileField) {
    free(box->file);
    box->file = YStr_CorrectPath((directory + completion).c_str());
    _XyFSBox_ShowText(field, box->file, 1);
  }
}

void _A_ParentDir(XyWidget *field, XyEvent *, char **, uint32_t *)
{
  XyFileSelectionBox *box = _XyFSBox_OfField(field);
  if (!box)
    return;
  if (field == box->filterField) {
    if (!box->pattern || !*box->pattern)
      return;
    _SetPattern(box, _XyFSBox_Parent(box->pattern));
    _UpdateLists(box, 1, 1, 1);
  } else if (field == box->fileField) {
    if (!box->file || !*box->file)
      return;
    const std::string parent = _XyFSBox_Parent(box->file);
    free(box->file);
    box->file = YStr_CorrectPath(parent.c_str());
    _XyFSBox_ShowText(field, box->file, 1);
  }
}

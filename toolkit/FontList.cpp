// Font lists: tagged font sizes from which compound strings pick the font
// of each segment; the tags are compared by pointer.
#include <stdlib.h>
#include <string.h>

#include "ycore/List.h"
#include "ycore/Result.h"
#include "ycore/StrCompare.h"
#include "xy/Font.h"
#include "Private.h"

// Builds, searches and frees growing arrays of entries, each pairing a tag pointer with a font
// size. An entry keeps the tag pointer without copying the text, so that text must outlive the
// list, as these constant arrays do. An entry also holds one reference on its size: it is taken
// when the entry is made or given another size, and released on replacement or when the entry is
// freed. Lookups share one search that falls back to the first entry, so a result need not carry
// the tag asked for.
const char XyFontDEFAULT[] = "Default";
const char XyFontBOLD[] = "Bold";
const char XyFontHEADER1[] = "header1";
const char XyFontFINEPRINT[] = "FinePrint";
const char XyFontFIXEDWIDTH[] = "FixedWidth";
const char XyFontNUMBER[] = "Number";
const char XyStringISO8859_1[] = "ISO8859-1";

XyFontList *Xy_LabelFontList, *Xy_Header1FontList, *Xy_DropDownPanelFontList, *XyMenu_FontList,
    *Xy_ListFontList, *Xy_TextFieldFontList, *Xy_NumbersFontList;

namespace {

constexpr int64_t kEntryStep = 4;

// The first entry that matches, else the first entry, else null.
template <typename Match> XyFontListEntry *_Find(XyFontList *list, Match match)
{
  if (!list || list->Count <= 0)
    return nullptr;
  for (int64_t i = 0; i < list->Count; i++)
    if (match(list->Entries[i]))
      return list->Entries[i];
  return list->Entries[0];
}

} // namespace

XyFontListEntry *XyFont_ListEntryNew(const char *tag, XyFontSize *size)
{
  auto *entry = (XyFontListEntry *)malloc(sizeof(XyFontListEntry));
  if (!entry)
    return nullptr;
  entry->Tag = tag;
  entry->FontSize = size;
  if (size)
    size->Header.RefCnt++;
  return entry;
}

void XyFont_ListEntryFree(XyFontListEntry *entry)
{
  if (!entry)
    return;
  _XyReleaseHeld(&entry->FontSize);
  free(entry);
}

// A null size gives an empty list. The zeroed array, count and capacity are the start state that
// the first added entry grows from.
XyFontList *XyFont_ListNew(const char *tag, XyFontSize *size)
{
  auto *list = (XyFontList *)calloc(1, sizeof(XyFontList));
  if (list && size)
    XyFont_ListAddEntry(list, tag, size);
  return list;
}

XyFontListEntry *XyFont_ListAddEntry(XyFontList *list, const char *tag, XyFontSize *size)
{
  if (!list)
    return nullptr;
  XyFontListEntry *entry = XyFont_ListEntryNew(tag, size);
  if (!entry)
    return nullptr;
  if (YLst_PointerAddA((void ***)&list->Entries, &list->Count, &list->CountAllocated, kEntryStep,
                       entry) < 0) {
    // The entry never reached the list, so it is freed here, which also gives back its reference
    // on the size.
    XyFont_ListEntryFree(entry);
    return nullptr;
  }
  return entry;
}

// A stored entry belongs to the list, and XyFont_ListFree frees it along with the others.
void XyFont_ListAppendEntry(XyFontList *list, XyFontListEntry *entry)
{
  if (!list || !entry)
    return;
  if (YLst_PointerAddA((void ***)&list->Entries, &list->Count, &list->CountAllocated, kEntryStep,
                       entry) >= 0)
    list->ChangeCount++;
}

int XyFont_ListSetEntry(XyFontList *list, const char *tag, XyFontSize *size)
{
  if (!list)
    return YRES_NO_DATA;
  for (int64_t i = 0; i < list->Count; i++) {
    XyFontListEntry *entry = list->Entries[i];
    if (entry->Tag != tag)
      continue;
    // Leaving here for the same size also protects it: the release below comes before the new
    // reference and could otherwise drop the last one.
    if (entry->FontSize == size)
      return YRES_NOTHING_TO_DO;
    _XyReleaseHeld(&entry->FontSize);
    entry->FontSize = size;
    if (size)
      size->Header.RefCnt++;
    list->ChangeCount++;
    return YRES_SUCCESS;
  }
  return YRES_NOT_FOUND;
}

void XyFont_ListFree(XyFontList *list)
{
  if (!list)
    return;
  for (int64_t i = 0; i < list->Count; i++)
    XyFont_ListEntryFree(list->Entries[i]);
  free(list->Entries);
  free(list);
}

XyFontListEntry *XyFont_ListGetDefaultEntry(XyFontList *list)
{
  return XyFont_ListGetEntryWithTag(list, XyFontDEFAULT);
}

XyFontListEntry *XyFont_ListGetEntryWithTag(XyFontList *list, const char *tag)
{
  return _Find(list, [tag](const XyFontListEntry *e) { return e->Tag == tag; });
}

// Compares the text, so a tag read into another buffer can match where the pointer lookup would
// fall back to the first entry.
XyFontListEntry *XyFont_ListGetEntryWithTagS(XyFontList *list, const char *tag)
{
  return _Find(list, [tag](const XyFontListEntry *e) { return YStr_Equal(e->Tag, tag); });
}

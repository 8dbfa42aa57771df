// Virtual key bindings: the table that maps physical keys (keysym and
// modifiers) to the osf virtual keysyms, loaded once from the binding
// properties of the root window, the user's and the system's binding files,
// a built-in text per X server vendor or the built-in default; and the
// "VirtualBinding" converter that turns a binding line into keys.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "../Private.h"

namespace {

// The position of a row in this table matters, because _XyVirtKeys_ParseBindings gets back only an
// index and reads the virtual keysym from the row at that index.
struct _Virtual {
  const char *Name;
  uint64_t Keysym;
};

// The second argument is the low byte in hex without a prefix. OSF(osfCancel, 69) expands to
// {"osfCancel", 0x1004FF00u + 0x69}, which is keysym 0x1004FF69.
#define OSF(name, low) {#name, 0x1004FF00u + 0x##low}
const _Virtual _VirtualKeysyms[] = {
  OSF(osfActivate, 44), OSF(osfAddMode, 31), OSF(osfBackSpace, 08), OSF(osfBackTab, 07),
  OSF(osfBeginData, 5A), OSF(osfBeginLine, 58), OSF(osfCancel, 69), OSF(osfClear, 0B),
  OSF(osfCopy, 02), OSF(osfCut, 03), OSF(osfDelete, FF), OSF(osfDeselectAll, 72),
  OSF(osfDown, 54), OSF(osfEndData, 59), OSF(osfEndLine, 57), OSF(osfEscape, 1B),
  OSF(osfExtend, 74), OSF(osfHelp, 6A), OSF(osfInsert, 63), OSF(osfLeft, 51),
  OSF(osfLeftLine, F8), OSF(osfMenu, 67), OSF(osfMenuBar, 45), OSF(osfNext, 56),
  OSF(osfNextField, 5E), OSF(osfNextMenu, 5C), OSF(osfNextMinor, F5), OSF(osfPageDown, 42),
  OSF(osfPageLeft, 40), OSF(osfPageRight, 43), OSF(osfPageUp, 41), OSF(osfPaste, 04),
  OSF(osfPrevField, 5D), OSF(osfPrevMenu, 5B), OSF(osfPrimaryPaste, 32), OSF(osfPrior, 55),
  OSF(osfPriorMinor, F6), OSF(osfQuickPaste, 33), OSF(osfReselect, 73), OSF(osfRestore, 78),
  OSF(osfRight, 53), OSF(osfRightLine, F7), OSF(osfSelect, 60), OSF(osfSelectAll, 71),
  OSF(osfSwitchDirection, 7E), OSF(osfUndo, 65), OSF(osfUp, 52),
};
#undef OSF
// The same 47 sizes the name array and the lookup count in _XyVirtKeys_ParseBindings, so a new row
// has to change both places.
static_assert(sizeof _VirtualKeysyms / sizeof _VirtualKeysyms[0] == 47);

// One key of a "VirtualBinding" value: 16 bytes.
struct _Key {
  uint64_t Keysym;
  uint32_t Modifiers;
};
// The two fields take 12 bytes and alignment pads them to 16. Converted values travel as a plain
// byte count that is divided by this size to get the number of keys.
static_assert(sizeof(_Key) == 16);

// The lines every vendor text starts from, with its changes written in.
#define CANCEL "osfCancel:<Key>Escape\n"
// Each piece ends in a newline, so the pieces can be joined in any order. Only the last line of a
// finished text may go without one.
#define ARROWS "osfLeft:<Key>Left\nosfUp:<Key>Up\nosfRight:<Key>Right\nosfDown:<Key>Down\n"
#define ENDLINE "osfEndLine:<Key>End\n"
#define BEGINLINE "osfBeginLine:<Key>Home\n"
#define PAGES "osfPageUp:<Key>Prior\nosfPageDown:<Key>Next\n"
#define BACKSPACE "osfBackSpace:<Key>BackSpace\n"
#define DELETE "osfDelete:<Key>Delete\n"
#define INSERT "osfInsert:<Key>Insert\n"
#define ADDMODE "osfAddMode:Shift <Key>F8\n"
#define HELP "osfHelp:<Key>F1\n"
#define MENU "osfMenu:Shift <Key>F10\n"
#define MENUBAR "osfMenuBar:<Key>F10\n"
// Stands in for ENDLINE and BEGINLINE in the texts that put these two functions on Alt with an
// arrow key.
#define ALTLINES "osfEndLine:Alt <Key>Right\n" "osfBeginLine:Alt <Key>Left\n"
#define BASE                                                                                      \
  CANCEL ARROWS ENDLINE BEGINLINE PAGES BACKSPACE DELETE INSERT ADDMODE HELP MENU MENUBAR

} // namespace

const char _XyVirtKeys_acornFallbackBindingString[] =
    CANCEL ARROWS ALTLINES PAGES BACKSPACE DELETE INSERT ADDMODE HELP MENU MENUBAR
    "osfActivate:<Key>KP_Enter\nosfCopy:<Key>Select";

const char _XyVirtKeys_apolloFallbackBindingString[] =
    CANCEL ARROWS "osfEndLine:<Key>apRightBar\nosfBeginLine:<Key>apLeftBar\n"
    "osfPageLeft:<Key>apLeftBox\nosfPageRight:<Key>apRightBox\n"
    "osfPageUp:<Key>apUpBox\nosfPageDown:<Key>apDownBox\n" BACKSPACE
    "osfDelete:<Key>apCharDel\nosfInsert:<Key>Select\n" ADDMODE "osfHelp:<Key>Help\n" MENU MENUBAR
    "osfCopy:<Key>apCopy\nosfCut:<Key>apCut\nosfPaste:<Key>apPaste\nosfUndo:<Key>Undo";

const char _XyVirtKeys_decFallbackBindingString[] =
    CANCEL ARROWS ALTLINES PAGES "osfBackSpace:<Key>Delete\nosfDelete:<Key>DRemove\n" INSERT
    ADDMODE "osfHelp:<Key>Help\n" MENU MENUBAR
    "osfSelect:<Key>Select\nosfActivate:<Key>KP_Enter\nosfPrimaryPaste:<Key>F14";

const char _XyVirtKeys_dgFallbackBindingString[] = BASE;
const char _XyVirtKeys_dblclkFallbackBindingString[] = BASE;

const char _XyVirtKeys_hpFallbackBindingString[] =
    BASE "osfSelect:<Key>Select\nosfClear:<Key>Clear\nosfUndo:<Key>Undo\n"
         "osfPrimaryPaste:Alt Ctrl <Key>Insert";

const char _XyVirtKeys_ibmFallbackBindingString[] = BASE;

const char _XyVirtKeys_ingrFallbackBindingString[] =
    CANCEL ARROWS ALTLINES PAGES BACKSPACE DELETE INSERT ADDMODE "osfHelp:<Key>Help\n" MENU
    MENUBAR;

const char _XyVirtKeys_megatekFallbackBindingString[] =
    CANCEL ARROWS "osfEndLine:<Key>R13\nosfBeginLine:<Key>F27\n"
    "osfPageUp:<Key>F29\nosfPageDown:<Key>F35\n" BACKSPACE DELETE INSERT ADDMODE
    "osfHelp:<Key>Help\n" MENU MENUBAR
    "osfCopy:<Key>F16\nosfCut:<Key>F20\nosfPaste:<Key>F18\nosfUndo:<Key>F14";

const char _XyVirtKeys_motorolaFallbackBindingString[] = BASE;

const char _XyVirtKeys_sgiFallbackBindingString[] =
    CANCEL ARROWS ENDLINE BEGINLINE PAGES BACKSPACE DELETE INSERT ADDMODE HELP
    "osfActivate:<Key>KP_Enter\n" MENU MENUBAR;

// A comma separates alternative keys for one virtual key. "osfDelete:<Key>Delete,<Key>F29"
// converts to two records, and each becomes its own row of the binding table.
const char _XyVirtKeys_siemensWx200FallbackBindingString[] =
    CANCEL ARROWS "osfEndLine:<Key>Cancel\n" BEGINLINE PAGES BACKSPACE
    "osfDelete:<Key>Delete,<Key>F29\n" INSERT ADDMODE "osfHelp:<Key>Help,<Key>F1\n"
    "osfActivate:<Key>KP_Enter\n"
    "osfMenu:<Key>Menu,Shift <Key>F10\n" MENUBAR;

const char _XyVirtKeys_siemens9733FallbackBindingString[] =
    CANCEL ARROWS ENDLINE BEGINLINE PAGES BACKSPACE "osfDelete:<Key>Delete_char\n"
    "osfInsert:<Key>Insert_char\n" ADDMODE "osfHelp:<Key>Help\n"
    "osfMenu:<Key>Linefeed\n" MENUBAR;

const char _XyVirtKeys_sunFallbackBindingString[] =
    "osfActivate:<Key>KP_Enter\n" CANCEL "osfHelp:<Key>Help,<Key>F1\n" MENU MENUBAR ARROWS
    BEGINLINE ENDLINE PAGES BACKSPACE DELETE INSERT "osfUndo:<Key>Undo\n" ADDMODE
    "osfCopy:<Key>SunCopy\nosfCut:<Key>SunCut\nosfPaste:<Key>SunPaste";

const char _XyVirtKeys_tekFallbackBindingString[] = BASE;

// Used when the server's vendor string equals no row of _FallbackBindingStrings.
const char _XyVirtKeys_FallbackBindingString[] =
    "osfCancel:<Key>Escape,<Key>Cancel\n"
    "osfLeft:<Key>Left\n"
    "osfUp:<Key>Up\n"
    "osfRight:<Key>Right\n"
    "osfDown:<Key>Down\n"
    "osfEndLine:<Key>End\n"
    "osfBeginLine:<Key>Home,<Key>Begin\n"
    "osfPageUp:<Key>Prior\n"
    "osfPageDown:<Key>Next\n"
    "osfBackSpace:<Key>BackSpace\n"
    "osfDelete:<Key>Delete\n"
    "osfInsert:<Key>Insert\n"
    "osfAddMode:Shift<Key>F8\n"
    "osfHelp:<Key>F1,<Key>Help\n"
    "osfMenu:Shift<Key>F10,<Key>Menu\n"
    "osfMenuBar:<Key>F10,Shift<Key>Menu\n"
    "osfSelect:<Key>Select\n"
    "osfActivate:<Key>KP_Enter,<Key>Execute\n"
    "osfClear:<Key>Clear\n"
    "osfUndo:<Key>Undo\n"
    "osfSwitchDirection:Alt<Key>Return,Alt<Key>KP_Enter";

#undef CANCEL
#undef ARROWS
#undef ENDLINE
#undef BEGINLINE
#undef PAGES
#undef BACKSPACE
#undef DELETE
#undef INSERT
#undef ADDMODE
#undef HELP
#undef MENU
#undef MENUBAR
#undef ALTLINES
#undef BASE

// Vendor strings are compared with strcmp, so every character counts, including the two spaces
// before "Rev 04" and the trailing space in the Motorola row. Servers with different strings may
// share one text.
const XyFallbackBinding _FallbackBindingStrings[17] = {
  {"Acorn Computers Ltd", _XyVirtKeys_acornFallbackBindingString},
  {"Apollo Computer Inc.", _XyVirtKeys_apolloFallbackBindingString},
  {"DECWINDOWS DigitalEquipmentCorp.", _XyVirtKeys_decFallbackBindingString},
  {"Data General Corporation  Rev 04", _XyVirtKeys_dgFallbackBindingString},
  {"Double Click Imaging, Inc. KeyX", _XyVirtKeys_dblclkFallbackBindingString},
  {"Hewlett-Packard Company", _XyVirtKeys_hpFallbackBindingString},
  {"International Business Machines", _XyVirtKeys_ibmFallbackBindingString},
  {"Intergraph Corporation", _XyVirtKeys_ingrFallbackBindingString},
  {"Megatek Corporation", _XyVirtKeys_megatekFallbackBindingString},
  {"Motorola Inc. (Microcomputer Division) ", _XyVirtKeys_motorolaFallbackBindingString},
  {"Silicon Graphics Inc.", _XyVirtKeys_sgiFallbackBindingString},
  {"Silicon Graphics", _XyVirtKeys_sgiFallbackBindingString},
  {"Siemens Munich by SP-4's Hacker Crew", _XyVirtKeys_siemensWx200FallbackBindingString},
  {"Siemens Munich (SP-4's hacker-clan)", _XyVirtKeys_siemens9733FallbackBindingString},
  {"Sun Microsystems, Inc.", _XyVirtKeys_sunFallbackBindingString},
  {"X11/NeWS - Sun Microsystems Inc.", _XyVirtKeys_sunFallbackBindingString},
  {"Tektronix, Inc.", _XyVirtKeys_tekFallbackBindingString},
};

namespace {

// The connection the table was loaded for, and whether its server is the
// one vendor whose KP_Enter shares the Return key.
struct __Loaded {
  // Compared by the converter with the display it is given, so that the Sun rule is not applied to
  // a key on another connection.
  struct _XDisplay *Connection;
  bool Sun;
} _Loaded;

// The first key code producing the keysym, searching column by column.
uint32_t _KeysymToKeycode(XyDisplay *display, uint64_t keysym)
{
  int per = display->KeysymsPerKeycode;
  // Columns form the outer loop so that an unmodified key wins. If a keysym sits in column 1 of
  // code 20 and in column 0 of code 90, the result is 90. The keysym table must be present; the
  // converter checks that before calling.
  for (int c = 0; c < per; c++)
    for (int32_t code = display->MinKeycode; code <= display->MaxKeycode; code++)
      if (display->Keysyms[(size_t)(code - display->MinKeycode) * (size_t)per + (size_t)c] ==
          keysym)
        return (uint32_t)code;
  // Zero can mean "no key" because X key codes start at 8.
  return 0;
}

// A copy of the root window's text property, or null when it is missing,
// empty or not an 8-bit STRING.
char *_ReadRootProperty(Display *x, Window root, const char *name)
{
  // With True the atom is only looked up, not created, so a name that no client has interned ends
  // the search here.
  Atom atom = XInternAtom(x, name, True);
  if (atom == None)
    return nullptr;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *data = nullptr;
  // The length is in 32-bit units, so up to 4,000,000 bytes are read.
  if (XGetWindowProperty(x, root, atom, 0, 1000000, False, XA_STRING, &type, &format, &count,
                         &after, &data) != Success)
    return nullptr;
  // Xlib puts a zero byte after the property data, which is what lets strdup find the end. The
  // copy also means that callers release the text with free and not with XFree.
  char *text = type == XA_STRING && format == 8 && count > 0 && data
                   ? strdup((const char *)data)
                   : nullptr;
  // Data can come back even when its type or format was refused above, so it is released on both
  // paths.
  if (data)
    XFree(data);
  return text;
}

} // namespace

// An absolute name is returned as it is and the directory ignored; otherwise the two are joined
// with a slash, so "/usr/lib/Xm/bindings" and "xmbind.alias" give
// "/usr/lib/Xm/bindings/xmbind.alias". A null directory counts as empty, which puts the name under
// the root. The name must not be null. The caller frees the result.
char *_OSBuildFileName(const char *directory, const char *name)
{
  if (name[0] == '/')
    return strdup(name);
  std::string path = std::string(directory ? directory : "") + "/" + name;
  return strdup(path.c_str());
}

// Appends the file, without its "!" comment lines, to the text that is already there. The result
// is 1 as soon as the file opens, even if it is empty, and the text is then an empty string and
// not null, which the caller takes as found. If the file can't be opened, the text stays
// untouched.
int _VirtKeysLoadFileBindings(const char *path, char **text)
{
  FILE *file = path ? fopen(path, "r") : nullptr;
  if (!file)
    return 0;
  std::string out = *text ? *text : "";
  char piece[256];
  // A line of more than 255 characters arrives in several pieces, so both flags must survive from
  // one piece to the next. A 300-character comment comes as 255 characters and a rest, and both
  // are dropped. A "!" that happens to begin the second piece of an ordinary line starts no
  // comment, because lineStart is false there.
  bool lineStart = true, comment = false;
  while (fgets(piece, sizeof piece, file)) {
    size_t n = strlen(piece);
    bool ends = n && piece[n - 1] == '\n';
    if (lineStart && piece[0] == '!')
      comment = true;
    if (!comment)
      out.append(piece, n);
    if (ends)
      comment = false;
    lineStart = ends;
  }
  fclose(file);
  // The old text was copied into the string at the start, so it can go now.
  free(*text);
  *text = strdup(out.c_str());
  return 1;
}

// Looks for alias lines of the form "vendor" followed by a file name, and loads the first file
// that opens. A matching line whose file can't be opened does not end the search, so a later line
// for the same vendor still gets its turn.
void _ReadVendorBindings(struct _XDisplay *x, const char *directory, FILE *aliases, char **text)
{
  std::string vendor = ServerVendor(x);
  // An alias may name one release only: vendor "Acme" with release 12 matches both "Acme" and
  // "Acme 12".
  std::string withRelease = vendor + " " + std::to_string(VendorRelease(x));
  char line[256];
  while (fgets(line, sizeof line, aliases)) {
    char *open = strchr(line, '"');
    if (!open)
      continue;
    // A "!" ahead of the opening quote makes the line a comment. One after the quote does not,
    // since it may belong to the vendor name.
    char *bang = strchr(line, '!');
    if (bang && bang < open)
      continue;
    char *close = strchr(open + 1, '"');
    if (!close)
      continue;
    std::string name(open + 1, close);
    if (name != vendor && name != withRelease)
      continue;
    char *p = close + 1;
    while (*p == ' ' || *p == '\t')
      p++;
    // The file name runs to the next blank or line end, so it can't contain spaces. A line with no
    // file name is skipped.
    size_t n = strcspn(p, " \t\r\n");
    if (!n)
      continue;
    std::string file(p, n);
    char *path = _OSBuildFileName(directory, file.c_str());
    int opened = _VirtKeysLoadFileBindings(path, text);
    free(path);
    if (opened)
      return;
  }
}

// Parses the text into keys, then replaces each keysym by the one the display produces when that
// physical key is pressed with the given modifiers. Text that yields no key gives a warning and 0.
uint8_t _CvtStringToVirtualBinding(XyDisplay *display, XrmValue *, uint32_t *, XrmValue *from,
                                   XrmValue *to, void **)
{
  const char *text = from && from->addr ? (const char *)from->addr : "";
  uint8_t min = 0;
  int32_t per = 0;
  if (display)
    Xy_GetKeysymTable(display, &min, &per);
  int32_t *types = nullptr;
  uint64_t *keysyms = nullptr;
  uint32_t *modifiers = nullptr;
  int n = _XyMapKeyEvents(text, &types, &keysyms, &modifiers);
  if (n <= 0) {
    XyDisplayStringConversionWarning(display, text, "VirtualBinding");
    return 0;
  }
  std::vector<_Key> keys((size_t)n);
  bool sun = display && display->XDisplay && display->XDisplay == _Loaded.Connection &&
             _Loaded.Sun;
  for (int i = 0; i < n; i++) {
    // The record starts as parsed, and each "continue" below leaves it so: no display or keysym
    // table, no key code that produces the keysym, or the Sun case.
    keys[(size_t)i] = {keysyms[i], modifiers[i]};
    if (!display || !display->Keysyms)
      continue;
    uint32_t code = _KeysymToKeycode(display, keysyms[i]);
    if (!code)
      continue;
    const uint64_t *row =
        display->Keysyms + (size_t)(code - (uint32_t)display->MinKeycode) * (size_t)per;
    // A keysym outside column 0 needs a modifier to be reached, and the bit is taken from its
    // column: column 1 gives 1u << 0, which is ShiftMask, and column 3 gives 1u << 2, which is 4.
    uint32_t extra = 0;
    if (row[0] != keysyms[i]) {
      int c = 1;
      while (c < per && row[c] != keysyms[i])
        c++;
      if (c < per) {
        // On this server KP_Enter (0xFF8D) can sit in column 4 of the Return key (0xFF0D). The
        // general rule would translate it with modifier 1u << 3, so the record keeps KP_Enter as
        // written instead.
        if (sun && keysyms[i] == 0xFF8D && row[0] == 0xFF0D && c == 4)
          continue;
        extra = 1u << (c - 1);
      }
    }
    uint32_t returned = 0;
    uint64_t keysym = 0;
    // Only the keysym is taken from the translation. The extra column bit and the returned
    // modifiers are not stored, so the record keeps exactly the modifiers the binding text named.
    Xy_TranslateKey(display, code, extra | modifiers[i], &returned, &keysym);
    keys[(size_t)i].Keysym = keysym;
  }
  free(types);
  free(keysyms);
  free(modifiers);
  // Without a destination the records go into a new block the caller owns.
  uint32_t size = (uint32_t)(keys.size() * sizeof(_Key));
  void *block = to->addr ? nullptr : malloc(size);
  if (!to->addr && !block)
    return 0;
  return _XyConverterStore(to, keys.data(), size, block);
}

// Clears the pointer and the count together so that no reader sees a count without rows. Calling
// it on an empty table does nothing harmful, since free accepts null.
void _XyVirtualBindings_Free(void)
{
  free(_XyVirtualBindings);
  _XyVirtualBindings = nullptr;
  _XyVirtualBindings_Count = 0;
}

// Collects all rows in a local table first and takes the process lock only for the exchange, so
// conversions run outside the lock. A text without usable bindings still replaces the old table,
// leaving it empty.
void _XyVirtKeys_ParseBindings(XyDisplay *display, const char *text)
{
  // The callback captures nothing, so the display and the growing table reach it through the
  // closure pointer.
  struct Work {
    XyDisplay *Display;
    std::vector<XyVirtualBinding> Table;
  } work{display, {}};
  const char *names[47];
  for (size_t i = 0; i < 47; i++)
    names[i] = _VirtualKeysyms[i].Name;
  _XyX_StringDatabaseLookup(
      text, names, 47, "VirtualBinding",
      [](int index, const char *type, const void *value, uint32_t size, void *closure) {
        auto *w = (Work *)closure;
        const _Key *keys = nullptr;
        void *owned = nullptr;
        // The lookup may hand over records that are already converted, or the raw string, which is
        // converted here. Values of other types are ignored.
        if (!strcmp(type, "VirtualBinding")) {
          keys = (const _Key *)value;
        } else if (!strcmp(type, "String")) {
          XrmValue from = {size, (void *)value};
          // A null address makes the converter allocate the block, which is then owned here and
          // freed after its rows are copied.
          XrmValue to = {0, nullptr};
          if (!XyCallConverter(w->Display, _CvtStringToVirtualBinding, nullptr, 0, &from, &to,
                               nullptr))
            return;
          owned = to.addr;
          keys = (const _Key *)to.addr;
          size = to.size;
        } else {
          return;
        }
        // One row is added per key. "osfHelp:<Key>F1,<Key>Help" arrives as 32 bytes, so two rows
        // are added, both with the virtual keysym 0x1004FF6A.
        for (uint32_t i = 0; keys && i < size / sizeof(_Key); i++)
          w->Table.push_back({keys[i].Keysym, keys[i].Modifiers, _VirtualKeysyms[index].Keysym});
        // Still null when the records came from the lookup, so only the converter's block is
        // released.
        free(owned);
      },
      &work);
  XyProcessLock();
  _XyVirtualBindings_Free();
  if (!work.Table.empty()) {
    size_t bytes = work.Table.size() * sizeof(XyVirtualBinding);
    _XyVirtualBindings = (XyVirtualBinding *)malloc(bytes);
    // If the allocation fails, the table stays as the call above left it: null with a count of 0.
    if (_XyVirtualBindings) {
      memcpy(_XyVirtualBindings, work.Table.data(), bytes);
      _XyVirtualBindings_Count = (uint32_t)work.Table.size();
    }
  }
  XyProcessUnlock();
}

namespace {

// Loads the binding file that the directory's "xmbind.alias" names for this
// X server, with the directory as base.
void _ReadAliasFile(Display *x, const std::string &directory, char **text)
{
  char *path = _OSBuildFileName(directory.c_str(), "xmbind.alias");
  if (FILE *aliases = fopen(path, "r")) {
    // The directory is passed on so that a relative file name in the alias file is resolved beside
    // it.
    _ReadVendorBindings(x, directory.c_str(), aliases, text);
    fclose(aliases);
  }
  free(path);
}

} // namespace

// Tries the sources in order and stops at the first that gives a text; one that didn't come from a
// root property is then published there. Without an X connection only the converter is registered,
// and the table is left as it is.
void _XyVirtKeys_Load(XyDisplay *display)
{
  Display *x = display ? display->XDisplay : nullptr;
  if (!x) {
    XySetTypeConverter("String", "VirtualBinding", _CvtStringToVirtualBinding, nullptr, 0,
                       XyCacheNone, nullptr);
    return;
  }
  // Must be set before the bindings are parsed, because the converter consults it for every key.
  _Loaded = {x, strcmp(ServerVendor(x), "Sun Microsystems, Inc.") == 0};
  Window root = RootWindow(x, DefaultScreen(x));
  char *text = _ReadRootProperty(x, root, "_MOTIF_BINDINGS");
  if (!text)
    text = _ReadRootProperty(x, root, "_MOTIF_DEFAULT_BINDINGS");
  if (!text) {
    // Remembers which property the text belongs to: the user's files go to "_MOTIF_BINDINGS",
    // while system files and built-in texts go to "_MOTIF_DEFAULT_BINDINGS", which is read second.
    const char *property = "_MOTIF_BINDINGS";
    std::string home = XyHomeDir() ? XyHomeDir() : "";
    char *path = _OSBuildFileName(home.c_str(), ".motifbind");
    bool found = _VirtKeysLoadFileBindings(path, &text);
    free(path);
    // The alias file in the home directory is tried only if ".motifbind" could not be opened; an
    // empty ".motifbind" already ends the search.
    if (!found)
      _ReadAliasFile(x, home, &text);
    if (!text) {
      property = "_MOTIF_DEFAULT_BINDINGS";
      const char *env = getenv("XMBINDDIR");
      _ReadAliasFile(x, env ? env : "/usr/lib/Xm/bindings", &text);
    }
    if (!text) {
      const char *chosen = _XyVirtKeys_FallbackBindingString;
      for (const XyFallbackBinding &row : _FallbackBindingStrings)
        if (strcmp(row.Vendor, ServerVendor(x)) == 0) {
          chosen = row.Bindings;
          break;
        }
      text = strdup(chosen);
    }
    XInternAtom(x, "_MOTIF_BINDINGS", False);
    XInternAtom(x, "_MOTIF_DEFAULT_BINDINGS", False);
    if (text)
      XChangeProperty(x, root, XInternAtom(x, property, False), XA_STRING, 8, PropModeReplace,
                      (const unsigned char *)text, (int)strlen(text));
  }
  XySetTypeConverter("String", "VirtualBinding", _CvtStringToVirtualBinding, nullptr, 0,
                     XyCacheNone, nullptr);
  _XyVirtKeys_ParseBindings(display, text);
  free(text);
}

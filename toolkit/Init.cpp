// Starting the toolkit once for the process and shutting it down when the
// last application is freed; opening the application's display; the font
// role names, built-in images and text-widget translations it keeps.
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>

#include "ycore/IOModule.h"
#include "ycore/Log.h"
#include "yimage/Image.h"
#include "xy/Draw.h"
#include "xy/FileSelectionBox.h"
#include "xy/ImageDraw.h"
#include "xy/SharedDialogs.h"
#include "Private.h"
#include "BuiltinImages.h"

// The names of the ten font roles (prefix, family, style and size); the
// families are those the install brings.
char *XyFont_LabelFontName, *XyFont_LabelBoldFontName, *XyFont_Header1FontName,
    *XyFont_FinePrintFontName, *XyFont_FixedWidthFontName, *XyFont_MenuFontName,
    *XyFont_DropDownPanelFontName, *XyFont_ListFontName, *XyFont_TextFieldFontName,
    *XyFont_NumbersFontName;

// Xy_Init fills these with one reference apiece and Xy_Free lets go of it, so they are usable
// between the two calls.
YpImage *Image_Close, *Image_Close_Active, *Image_Close_Armed, *Image_CloseButton,
    *Image_CloseButton_Active, *Image_CloseButton_Armed;
YpImage *Xy_ArrowDownImage, *Xy_ArrowDownImage_Active, *Xy_ArrowLeftImage,
    *Xy_ArrowLeftImage_Active, *Xy_ArrowRightImage, *Xy_ArrowRightImage_Active;
XyTranslations *XyStd_TextWidgetTransTable;
YpImageComponentClass *Xy_ImageComponentCropAndBlurVariant_class;
// Xy_Init creates the mutex and Xy_Free destroys it, so it may be locked only between the two.
pthread_mutex_t _ImageScale_mutex;

// One binding per line in Xt translation syntax. The ~Shift on the copy line means Ctrl+C counts
// only with Shift up. Tab inserts a character instead of moving the focus, while Return and the
// keypad's Enter activate the field and move on.
const char _XyStd_TextWidgetTranslations[] =
    "<Btn1Down>:         XyAs_GrabFocus()\n"
    "<Btn3Down>:          XyAs_GrabFocus(S)\n"
    "Ctrl <Key>E:         XyAs_Delete_All() \n"
    "Ctrl <Key>X:         cut-clipboard() \n"
    "~Shift Ctrl <Key>C:  copy-clipboard()\n"
    "Ctrl <Key>V:         paste-clipboard()\n"
    "<Key>Tab:            XyAs_Insert_Tab()\n"
    "<Key>Return:         activate-and-traverse(N)\n"
    "<Key>KP_Enter:       activate-and-traverse(N)\n";

namespace {

// Stays true after Xy_Free, unlike _Running. A second Xy_Init therefore rebuilds the state but
// skips the once-per-process steps.
bool _Initialised = false;
// Whether the state below exists: Xy_Free tears it down, and a later
// application of the same process builds it again.
bool _Running = false;

// Name and Size point at the public globals, not at their values, so the table can be const while
// names and sizes come and go.
struct _FontRole {
  char **Name;
  const char *Default;
  XyFontSize **Size;
};

// The rows are indexed by the enum below and must keep its order: _MENU is 5, so the menu font has
// to be the sixth row. A new role needs a row, an enumerator and a place in the free order.
const _FontRole _FontRoles[] = {
  {&XyFont_LabelFontName, "AA:-*-Liberation Sans-Regular-15", &Xy_LabelFontSize},
  {&XyFont_LabelBoldFontName, "AA:-*-Liberation Sans-Bold-15", &Xy_LabelBoldFontSize},
  {&XyFont_Header1FontName, "AA:-*-Liberation Sans-Bold-17", &Xy_Header1FontSize},
  {&XyFont_FinePrintFontName, "AA:-*-Liberation Sans-Regular-12", &Xy_FinePrintFontSize},
  {&XyFont_FixedWidthFontName, "AA:-*-DejaVu Sans Mono-Book-15", &Xy_FixedWidthFontSize},
  {&XyFont_MenuFontName, "AA:-*-Liberation Sans-Bold-15", &Xy_MenuFontSize},
  {&XyFont_DropDownPanelFontName, "AA:-*-Liberation Sans-Bold-15", &Xy_DropDownPanelFontSize},
  {&XyFont_ListFontName, "AA:-*-Liberation Sans-Regular-15", &Xy_ListFontSize},
  {&XyFont_TextFieldFontName, "AA:-*-DejaVu Sans Mono-Book-15", &Xy_TextFieldFontSize},
  {&XyFont_NumbersFontName, "AA:-*-Liberation Sans-Bold-15", &Xy_NumbersFontSize},
};

enum { _LABEL, _LABEL_BOLD, _HEADER1, _FINE_PRINT, _FIXED_WIDTH, _MENU, _DROP_DOWN, _LIST,
       _TEXT_FIELD, _NUMBERS };

// Shut-down frees the roles in this order.
const int _FontRolesFreeOrder[] = {_LABEL,   _LABEL_BOLD, _FIXED_WIDTH, _FINE_PRINT,
                                   _HEADER1, _MENU,       _DROP_DOWN,   _NUMBERS,
                                   _LIST,    _TEXT_FIELD};

// Makes the role's font size from its name, any available font when the
// name finds none, and holds it.
XyFontSize *_MakeRoleFont(XyDisplay *display, int role)
{
  const _FontRole &r = _FontRoles[role];
  XyFontSize *size = XyFontSize_New(display, *r.Name, nullptr, 1);
  // When the lookup gives back the size already held, nothing changes, so opening another display
  // does not pile up references. Otherwise the new size is counted before the old one is released.
  // A null result empties the slot.
  if (size != *r.Size) {
    if (size)
      size->Header.RefCnt++;
    _XyReleaseHeld(r.Size);
    *r.Size = size;
  }
  return size;
}

// Replaces a global font list by a new one of one entry.
void _SetList(XyFontList **list, const char *tag, XyFontSize *size)
{
  // The old list is gone after this call, so pointers to it taken earlier must not be used once a
  // display has been opened again.
  XyFont_ListFree(*list);
  *list = XyFont_ListNew(tag, size);
}

struct _CloseBox {
  YpImage **Image;
  const _XyRGBAPicture *Picture;
};

const _CloseBox _CloseBoxes[] = {
  {&Image_Close, &_XyCloseImage},
  {&Image_Close_Active, &_XyCloseActiveImage},
  {&Image_Close_Armed, &_XyCloseArmedImage},
  {&Image_CloseButton, &_XyCloseButtonImage},
  {&Image_CloseButton_Active, &_XyCloseButtonActiveImage},
  {&Image_CloseButton_Armed, &_XyCloseButtonArmedImage},
};

struct _Arrow {
  YpImage **Image;
  const _XyIndexPicture *Picture;
};

// The plain and active arrow of a direction come from the same picture. They start out with equal
// pixels but are separate images with separate reference counts.
const _Arrow _Arrows[] = {
  {&Xy_ArrowDownImage, &_XyArrowDownPicture},
  {&Xy_ArrowDownImage_Active, &_XyArrowDownPicture},
  {&Xy_ArrowLeftImage, &_XyArrowLeftPicture},
  {&Xy_ArrowLeftImage_Active, &_XyArrowLeftPicture},
  {&Xy_ArrowRightImage, &_XyArrowRightPicture},
  {&Xy_ArrowRightImage_Active, &_XyArrowRightPicture},
};

// An image of the image class that shows the picture's pixels without
// owning them.
YpImage *_WrapPicture(const _XyRGBAPicture *picture)
{
  YpImage *image = (YpImage *)YObject_New(&YpImage_class);
  if (!image)
    return nullptr;
  // This reference belongs to the global that receives the image; Xy_Free gives it up through
  // _XyReleaseHeld.
  image->Header.RefCnt++;
  image->Width = picture->Width;
  image->Height = picture->Height;
  // The image points straight at the constant picture data, hence the cast. Writing through its
  // pixels would write to that constant data.
  YpImage_SetPixels(image, YpPIXEL_RGBA, 4, 3, (void *)picture->Pixels, 1);
  return image;
}

// An RGBA8 image of a colour-index picture, named after it.
YpImage *_ConvertPicture(const _XyIndexPicture *picture)
{
  YpImage *image = YpImage_New(picture->Width, picture->Height, YpPIXEL_RGBA, 4, 3, 1);
  if (!image)
    return nullptr;
  image->Header.RefCnt++;
  YObject_SetName(&image->Header, (char *)picture->Name, 1);
  YpPixelBuffer *buffer = image->PixelBuffers[0];
  for (int32_t y = 0; y < picture->Height; y++)
    for (int32_t x = 0; x < picture->Width; x++) {
      char c = picture->Rows[y][x];
      // '#' becomes opaque black, '+' black at about half opacity (0x80 of 0xFF), and other
      // characters fully transparent. The constants put alpha in the top byte, which on a
      // little-endian machine is the fourth byte in memory, where RGBA has it.
      uint32_t rgba = c == '#' ? 0xFF000000u : c == '+' ? 0x80000000u : 0;
      // The row offset uses BytesPerRow because rows may be padded. With 64 bytes per row, the
      // pixel at x 3, y 2 starts at 2 * 64 + 3 * 4 = 140.
      memcpy(buffer->Data + y * buffer->BytesPerRow + x * 4, &rgba, 4);
    }
  return image;
}

// StructSize covers the whole variant, not just the common component head, which is what lets Init
// and Free cast the component they are given.
const YpImageComponentClass _CropAndBlurVariantDefinition = {
  .Name = (char *)"CropAndBlurVariant",
  .StructSize = sizeof(XyCropAndBlurVariant),
  .Init = _ImageComponentCropAndBlurVariant_Init,
  .Free = _ImageComponentCropAndBlurVariant_Free,
};

} // namespace

void _ImageComponentCropAndBlurVariant_Init(YpImage *, YpImageComponent *component)
{
  auto *variant = (XyCropAndBlurVariant *)component;
  // Free passes this pointer to _XyReleaseHeld, so it must not hold garbage when a component is
  // freed before an image was stored in it.
  variant->Image = nullptr;
  memset(variant->Reserved, 0, sizeof variant->Reserved);
  variant->Radius = 0;
}

int _ImageComponentCropAndBlurVariant_Free(YpImage *, YpImageComponent *component)
{
  _XyReleaseHeld(&((XyCropAndBlurVariant *)component)->Image);
  return 0;
}

// Finds the image stored on this one under the given radius, or null when there is none or the
// image itself is null. The search runs to the end, so of several matches the last one wins. No
// reference is added for the caller: the component keeps its own.
YpImage *_XyBlurVariant(YpImage *image, int32_t key)
{
  YpImage *found = nullptr;
  for (int64_t i = 0; image && i < image->Components_Count; i++) {
    auto *c = (XyCropAndBlurVariant *)image->Components[i];
    // The class is checked before Radius is read, since components of other classes need not have
    // that field. Testing for a null class first keeps a classless component from matching while
    // the registered class is null, as it is after Xy_Free.
    if (c && c->Head.Class && c->Head.Class == Xy_ImageComponentCropAndBlurVariant_class &&
        c->Radius == key)
      found = c->Image;
  }
  return found;
}

void Xy_Init(void)
{
  XyProcessLock();
  // Repeated calls while the toolkit runs end here, so a second application shares the existing
  // state.
  if (_Initialised && _Running) {
    XyProcessUnlock();
    return;
  }
  // A name set before this call is kept, which is how a program chooses its own fonts. Xy_Free
  // passes the names to free, so such a name must come from malloc or strdup, as the defaults do
  // here.
  for (const _FontRole &role : _FontRoles)
    if (!*role.Name)
      *role.Name = strdup(role.Default);
  // Has to be read before the next line sets the flag, or the once-per-process steps below would
  // never run.
  bool first = !_Initialised;
  _Initialised = _Running = true;
  XyProcessUnlock();
  pthread_mutex_init(&_ImageScale_mutex, nullptr);
  _XyX_InstallErrorHandlers();
  // Quarks and the translation vocabulary are made once per process.
  if (first) {
    _XyResourceManagerInitialize();
    _XyConvertInitialize();
  }
  _XyEvents_Init();
  if (first)
    _XyTranslate_Init();
  for (const _CloseBox &box : _CloseBoxes)
    if (!*box.Image)
      *box.Image = _WrapPicture(box.Picture);
  // One arrow stands for all six, because they are made together here and released together in
  // Xy_Free.
  if (!Xy_ArrowDownImage)
    for (const _Arrow &arrow : _Arrows)
      *arrow.Image = _ConvertPicture(arrow.Picture);
  XyStd_TextWidgetTransTable = XyParseTranslationTable(_XyStd_TextWidgetTranslations);
  Xy_ImageComponentCropAndBlurVariant_class =
      YpImageComponent_ClassRegister(&_CropAndBlurVariantDefinition);
}

// The state Xy_Init set up is freed in the reverse order; the quarks and
// the sorted vocabulary stay. A later application of the process builds
// the state again, the font-role names with it.
void Xy_Free(void)
{
  XyDialogs_Free();
  _XyTimersFree();
  XyFont_Exit();
  _XyTheme_Free();
  _XyIndentSets_Free();
  for (const _CloseBox &box : _CloseBoxes)
    _XyReleaseHeld(box.Image);
  for (const _Arrow &arrow : _Arrows)
    _XyReleaseHeld(arrow.Image);
  // Frees just the array of modules. The counts are cleared with the pointer so that they never
  // describe memory that is gone.
  free(Y_IOModules);
  Y_IOModules = nullptr;
  Y_IOModules_Count = Y_IOModules_CountAllocated = 0;
  _XyScaledImages_Free();
  pthread_mutex_destroy(&_ImageScale_mutex);
  XyTranslations_Free(XyStd_TextWidgetTransTable);
  XyStd_TextWidgetTransTable = nullptr;
  XyMenus_Free();
  _XyTMGlobal_FreeContents();
  _XyMatchContexts_Free();
  _XyX_RestoreErrorHandlers();
  _XyFSBoxFree();
  _XyClassesFree();
  _XyEvents_Free();
  // Clearing the names lets the next Xy_Init put the defaults back. A name the program had chosen
  // is lost here and must be set again before that call.
  for (int role : _FontRolesFreeOrder) {
    _XyReleaseHeld(_FontRoles[role].Size);
    free(*_FontRoles[role].Name);
    *_FontRoles[role].Name = nullptr;
  }
  XyProcessLock();
  _XyConverterTable_Free(_Xy_Process.GlobalConverterTable);
  _Xy_Process.GlobalConverterTable = nullptr;
  // Lets the next Xy_Init get past its early return; _Initialised is left true on purpose of the
  // once-per-process steps.
  _Running = false;
  XyProcessUnlock();
  if (Xy_ImageComponentCropAndBlurVariant_class)
    YpImageComponent_ClassDeactivate(Xy_ImageComponentCropAndBlurVariant_class);
  // With the class null, _XyBlurVariant matches nothing until Xy_Init registers it again.
  Xy_ImageComponentCropAndBlurVariant_class = nullptr;
}

XyDisplay *Xy_OpenDisplay(XyApp *app, const char *name, const char *appName, const char *appClass,
                          void *options, void *argv)
{
  return _XyX_OpenDisplay(app, name, appName, appClass, options, argv);
}

// Opens a display and builds the role fonts and font lists on it. Returns 0, or -2 when no display
// opens. It tries the DISPLAY variable's value, then a null name, then ":0", stopping at the first
// that succeeds.
int XyApp_InitDisplay(XyApp *app, int argc, char **argv)
{
  // The open calls receive the count by address, so they work on a copy. All the attempts share
  // that copy.
  int count = argc;
  const char *name = getenv("DISPLAY");
  auto open = [&](const char *which) {
    return Xy_OpenDisplay(app, which, "XyApplication", "XyApplicationClass", &count, argv);
  };
  XyDisplay *display = open(name);
  if (!display)
    display = open(nullptr);
  if (!display)
    display = open(":0");
  if (!display) {
    // DISPLAY may be unset, and passing null for %s is undefined, hence the substitute text.
    printf("%sCould not initialize GUI (could not open X11 display '%s').%s\n", YCodeYellow,
           name ? name : "(null)", YCodeNormal);
    fflush(stdout);
    return -2;
  }
  // These five come first because the label list below reads their sizes from the globals. The
  // other roles are made right where their lists are built.
  for (int role : {_LABEL, _LABEL_BOLD, _HEADER1, _FINE_PRINT, _FIXED_WIDTH})
    _MakeRoleFont(display, role);
  _SetList(&Xy_LabelFontList, XyFontDEFAULT, Xy_LabelFontSize);
  // The label list carries five tags, so one label can mix bold, header, fine print and fixed
  // width with the default font. The entries are skipped when the list could not be made.
  if (Xy_LabelFontList) {
    XyFont_ListAddEntry(Xy_LabelFontList, XyFontBOLD, Xy_LabelBoldFontSize);
    XyFont_ListAddEntry(Xy_LabelFontList, XyFontHEADER1, Xy_Header1FontSize);
    XyFont_ListAddEntry(Xy_LabelFontList, XyFontFINEPRINT, Xy_FinePrintFontSize);
    XyFont_ListAddEntry(Xy_LabelFontList, XyFontFIXEDWIDTH, Xy_FixedWidthFontSize);
  }
  _SetList(&XyMenu_FontList, XyFontDEFAULT, _MakeRoleFont(display, _MENU));
  _SetList(&Xy_DropDownPanelFontList, XyFontDEFAULT, _MakeRoleFont(display, _DROP_DOWN));
  _SetList(&Xy_Header1FontList, XyFontDEFAULT, Xy_Header1FontSize);
  _SetList(&Xy_ListFontList, XyFontDEFAULT, _MakeRoleFont(display, _LIST));
  _SetList(&Xy_TextFieldFontList, XyFontDEFAULT, _MakeRoleFont(display, _TEXT_FIELD));
  _SetList(&Xy_NumbersFontList, XyFontDEFAULT, _MakeRoleFont(display, _NUMBERS));
  return 0;
}

void *XyApp_SetErrorHandler(XyApp *app, void *handler)
{
  // The old handler is returned so that the caller can put it back later. The application must not
  // be null.
  void *previous = app->ErrorHandler;
  app->ErrorHandler = handler;
  return previous;
}

void XyDEBUG(const char *text)
{
  printf(" < %s > \n", text);
  fflush(stdout);
}

// Each pair gets the address of the caller's call-data pointer, one level
// of indirection more than the call data itself.
void XyCallCallbacks(XyWidget *widget, XyCallbackArray *list, void *callData)
{
  if (!list)
    return;
  // Overwrites the first four bytes of the call data before any callback runs, so non-null call
  // data must begin with a writable 32-bit field.
  if (callData)
    *(int32_t *)callData = 33;
  // All callbacks share the one local pointer: a callback that stores through its argument changes
  // what the later ones receive.
  for (uint32_t i = 0; i < list->Count; i++)
    list->Pairs[i].Callback(widget, list->Pairs[i].Closure, &callData);
}

// Adds the callback to the extension records of a window-manager shell. For a null widget or one
// of another kind it does nothing.
void XyAddCallbackN(XyWidget *widget, const char *name, XyCallbackProc proc, void *closure)
{
  XyProcessLock();
  bool wmShell = widget && XyIsWMShell(widget);
  XyProcessUnlock();
  if (!wmShell)
    return;
  XyWMShellPart *wm = _XyWMOf(widget);
  for (int64_t r = 0; r < wm->Extensions_Count; r++) {
    char *record = (char *)wm->Extensions[r];
    bool added = false;
    // The record's fourth pointer is its class. The walk goes from that class up through its
    // superclasses and stops at the first that lists the name, so a record gains at most one entry
    // per call.
    for (auto *cls = ((XyWMShellExtensionClass **)record)[3]; cls && !added; cls = cls->SuperClass)
      for (int64_t i = 0; cls->CallbackLists && i < cls->CallbackLists_Count; i++) {
        // Compares addresses, not text: the caller must pass the very string pointer the class
        // table holds, as an equal copy elsewhere does not match.
        if (cls->CallbackLists[i].Name != name)
          continue;
        // The class table gives the list's byte offset in the record. The array pointer sits there
        // with its 64-bit count directly after it, so the two fields must stay adjacent.
        auto *pairs = (XyCallbackRec **)(record + cls->CallbackLists[i].Offset);
        auto *count = (int64_t *)(pairs + 1);
        // Grows by one entry per call. If realloc fails, the old array and count stay valid and
        // the callback is not added.
        auto *grown = (XyCallbackRec *)realloc(*pairs, (size_t)(*count + 1) * sizeof **pairs);
        if (grown) {
          grown[*count] = {proc, closure};
          *pairs = grown;
          ++*count;
        }
        added = true;
        break;
      }
  }
}

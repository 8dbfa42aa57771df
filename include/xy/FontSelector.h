/* The font selector: a panel of three lists (families shown by samples of
   their own names, the styles of the chosen family, the sizes of the
   chosen style) with a sample sentence below, built into any parent; and
   the font selection dialog whose work area holds such a panel. Loading
   collects the fonts and renders the family samples in steps with a
   progress text. */
#ifndef XY_FONTSELECTOR_H
#define XY_FONTSELECTOR_H

#include "ycore/Defs.h"
#include "xy/Callback.h"
#include "xy/Event.h"
#include "xy/Font.h"
#include "xy/Resources.h"
#include "xy/Widget.h"

Y_BEGIN_DECLS

/* Reasons of the panel's callback. */
enum { XYCR_FONT_FAMILY = 1, XYCR_FONT_STYLE = 2, XYCR_FONT_SIZE = 3 };

/* What the panel's callback gets; the widget passed is the list in which
   the choice was made. */
typedef struct XyFontSelectorCallbackData {
  int32_t Reason;
  XyEvent *Event;              /* null */
  int32_t Index;               /* zero-based row of the choice */
} XyFontSelectorCallbackData;

/* The panel's state; the caller owns the record. */
typedef struct XyFontSelectorPanel {
  XyWidget *BitmapFontsToggle;
  XyWidget *AntiAliasingToggle;
  XyWidget *ProgressLabel;
  XyWidget *FolderMatrix;
  XyWidget *FamilyList;
  XyWidget *StyleList;
  XyWidget *SizeList;          /* null without ShowFontSizes */
  XyWidget *SampleLabel;
  XyFontList *SampleFontList;
  XyCallbackProc Callback;
  void *ClientData;
  uint8_t Orientation;         /* of the folder matrix: 1 side by side, 2 stacked */
  uint8_t BitmapFontsEnabled;  /* the X server's fonts may be collected */
  uint8_t BitmapFontsShow;     /* families without a scalable representative are listed */
  uint8_t ShowFontSizes;
  uint8_t AntiAliasing;        /* sizes from the anti-aliased lists, else the X-core ones */
  int32_t FontFamilyNameSize;  /* pixel size of the family samples */
  uint8_t UserAntiAliasing;    /* 2 until the user operates the toggle, then its state */
  XyFontFamily **Families;     /* the family list's rows; not counted */
  int64_t Families_Count, Families_CountAllocated;
  XyFontFamily *CurrentFamily; /* one reference */
  XyFont *CurrentStyle;        /* one reference */
  float CurrentSize;
} XyFontSelectorPanel;

int XyFontSelectorPanel_New(XyFontSelectorPanel *panel, XyWidget *parent, XyCallbackProc callback,
                            void *clientData, XyArg *options, uint32_t count);
int XyFontSelectorPanel_LoadFonts(XyFontSelectorPanel *panel, XyDisplay *display);
int XyFontSelectorPanel_FaimlyListUpdate(XyFontSelectorPanel *panel, int showBitmapFonts,
                                         int recolor);
void XyFontSelectorPanel_SetFontFaimly(XyFontSelectorPanel *panel, XyFontFamily *family);
void XyFontSelectorPanel_StyleListUpdate(XyFontSelectorPanel *panel);
void XyFontSelectorPanel_SizeListUpdate(XyFontSelectorPanel *panel);
XyFontSize *XyFontSelectorPanel_CurrentFontSize(XyFontSelectorPanel *panel);
void XyFontSelectorPanel_Update(XyFontSelectorPanel *panel, XyFont *style, XyFontSize *size);
/* Releases what the record holds (current family and style, the listed
   families, the sample font list) and clears it; the widgets stay with
   their parent. */
void _XyFontSelectorPanel_FreeContents(XyFontSelectorPanel *panel);

XyWidget *XyFontSelectionDialog_New(XyFontSelectorPanel *panel, const char *title,
                                    XyWidget *parent, XyCallbackProc callback, void *clientData,
                                    int showBitmapFonts);
int XyFontSelectionDialog_LoadFonts(XyFontSelectorPanel *panel, const char *cachePath);

Y_END_DECLS

#endif

/* The colour panel: red, green and blue sliders with optional value and
   alpha sliders, a colour wheel, a palette with copy, swap and spread
   commands, swatches of the three draw colours and a spectrum section,
   built from matrices, frames, scales, push buttons and drawing areas. The
   owner manages the top widget and hears about changed colours through its
   colour-changed callback. */
#ifndef XY_COLORPANEL_H
#define XY_COLORPANEL_H

#include "xy/ColorWheel.h"
#include "xy/GraphDisplay.h"
#include "xy/ImageDraw.h"
#include "xy/Traversal.h"
#include "xy/Widget.h"
#include "ycore/Color.h"

Y_BEGIN_DECLS

typedef struct YcColorPanel YcColorPanel;

/* Reason 1; Count palette indices, the entries that changed. */
typedef struct YcColorPanelCallData {
  int32_t Reason;
  int32_t Count;
  int32_t *Indices;
} YcColorPanelCallData;

/* Called as (panel, client data, call data). */
typedef void (*YcColorPanelCallback)(YcColorPanel *panel, void *clientData,
                                     YcColorPanelCallData *callData);

/* Selection modes of palette clicks. */
enum { YCSELECT_PICK = 0, YCSELECT_COPY = 1, YCSELECT_SWAP = 2, YCSELECT_SPREAD = 3 };

/* The palette area and the largest palette. */
enum { YCPALETTE_WIDTH = 320, YCPALETTE_HEIGHT = 112, YCPALETTE_MAX_COLORS = 32768 };

struct YcColorPanel {
  XyWidget *TopWidget;         /* matrix "ColorPanelW", unmanaged at creation */
  XyWidget *ContentParent;     /* "HTopMatrixW", or the top widget with orientation 1 */
  XyWidget *PaletteCommands;   /* "ColorCommands" */
  XyWidget *PaletteFrame, *PaletteWidget;
  XyWidget *SwatchFrame, *SwatchWidget;
  XyWidget *RedScale, *GreenScale, *BlueScale, *ValueScale, *AlphaScale;
  XyWidget *SpectrumMatrix;    /* "SpectrumMatrixW", unmanaged at creation */
  XyWidget *BandsWidget;       /* "SpectrumW" */
  XyWidget *SpectrumXScale, *SpectrumYScale;
  YpGraphDisplay *GraphDisplay;
  YpGraph *Graph;
  YpImage *BandsImage;         /* one reference */
  XyStringBinary StartLabel, EndLabel; /* "380nm", "720nm" in "FinePrint" */
  int32_t SpectrumDisplayMode; /* 1: 720 nm on the left; 2: 380 nm on the left */
  float SpectrumStart, SpectrumEnd; /* nm */
  YcColorPanelCallback ColorChangedCallback;
  void *ColorChangedClientData;
  int32_t ComponentType;       /* 3 UINT8, 5 UINT16 or 11 FLOAT32 */
  int32_t DecimalPoints;
  int32_t PaletteCapacity, PaletteCount;
  YcRGBAiColor *RGBAiColors;
  float (*RGBAfColors)[4];
  YcColor Color;               /* the current colour */
  int32_t CellWidth, CellHeight, PaletteWidth, PaletteHeight, Columns, Rows;
  int32_t DrawIndices[3];      /* the first is the current entry */
  YcColorWheel *Wheel;
  uint8_t AlphaOn, IsTrueColor;
  unsigned long XColormap;
  unsigned long *Pixels;       /* one X pixel per palette entry */
  /* Kept after the public fields, so their layout stays as owners know it. */
  XyIndentSet *IndentSet;      /* the sliders' common column */
  float BandsFrom, BandsTo;    /* the range, left to right, the bands image shows */
  uint8_t BandsDrawn;          /* the image shows BandsFrom to BandsTo at its size */
};

/* Shared by all panels. */
extern uint8_t Yc_ColorSelectMode;
extern XyCursor Yc_CopyCursor, Yc_SwapCursor, Yc_SpreadCursor, Yc_PickCursor;
extern YpImage *Yc_RedRampImage, *Yc_GreenRampImage, *Yc_BlueRampImage, *Yc_IntensityRampImage,
    *Yc_AlphaRampImage;
extern const char *const RedRamp_pm[], *const GreenRamp_pm[], *const BlueRamp_pm[],
    *const IntensityRamp_pm[], *const AlphaRamp_pm[];
/* The highlight of the current palette entry (all ones until a colormap
   cell is allocated for it). */
extern unsigned long MyHighlightColor;
/* The 256 default palette colours. */
extern const YcRGBAiColor Yc_DefaultColors[256];

/* (parent, name, option name, value, ..., null), the option names being
   the toolkit's resource names (XyN), matched by pointer; null when the
   record or the content parent cannot be made. */
YcColorPanel *YcColorPanel_NewVa(XyWidget *parent, const char *name, ...);
void YcColorPanel_SetRGBfColor(YcColorPanel *panel, int32_t index, const float *rgb);
void YcColorPanel_SetRGBAfColor(YcColorPanel *panel, int32_t index, const float *rgba);
void YcColorPanel_SetRGBAiColor(YcColorPanel *panel, int32_t index, const YcRGBAiColor *rgba);
void YcColorPanel_SetColor(YcColorPanel *panel, int32_t index, const YcColor *color);
/* Puts a palette entry into draw slot 0 (the current entry), 1 or 2. */
void YcColorPanel_SetDrawColor(YcColorPanel *panel, int32_t index, int32_t slot);
/* Re-initialises the palette: 1 when the layout was set, else 0. */
int YcColorPanel_Configure(YcColorPanel *panel, int32_t componentType, int32_t count,
                           int32_t depth, const YcRGBAiColor *rgbai, const float *rgbaf);
/* Recomputes the pixels and repaints wheel, palette and swatches: 1. */
int YcColorPanel_Redraw(YcColorPanel *panel);
void YcColorPanel_Free(YcColorPanel *panel);
/* Frees the shared cursors and ramp images. */
void YcColorPanel_Exit(void);

Y_END_DECLS

#endif

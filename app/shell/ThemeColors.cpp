// The message colours that follow the colour theme: one set for a light
// panel background, one for a dark one.
#include "yapp/Shell.h"

#include "ycore/Color.h"
#include "xy/Color.h"
#include "yapp/Prefs.h"

namespace {

// Copies one of two fixed colour sets into the preferences, where the message, pointer mode and
// axis colours are kept. Ylv_UpdateColors picks the set by the brightness of the current panel
// background, while Ylv_SetLightColors applies the light one regardless.
struct _ThemeColors {
  YcRGBAiColor Info;
  uint32_t PointerMode, Error, Warning, Component;
  uint32_t Messages[6];
  int MessagesSet;  // how many of Messages the set changes
  uint32_t Axes[3];
};

const _ThemeColors _Light = {{0, 0x3000, 0x9000, 0xFFFF},
                             0xFF903000,
                             0xFF0000C0,
                             0xFF00E0E0,
                             0xFFC04000,
                             {0xFFC00000, 0xFFC00000, 0xFFC08000, 0xFF606000, 0, 0},
                             4,
                             {0xFF000050, 0xFF005000, 0xFF500000}};

const _ThemeColors _Dark = {{0, 0xC000, 0xFF00, 0xFFFF},
                            0xFFFFC060,
                            0xFF0000C0,
                            0xFF00E0E0,
                            0xFFC04000,
                            {0xFFFF9030, 0xFFFFE0C0, 0xFFE0E000, 0xFFFFE0C0, 0xFFE0E000,
                             0xFF80E080},
                            6,
                            {0xFF60B0FF, 0xFF00E000, 0xFFFFA840}};

} // namespace

namespace {

void _Apply(const _ThemeColors &c)
{
  Y3dpPrefs &p = Y3dp_Prefs;
  p.InfoRGBAiColor = c.Info;
  p.PointerModeRGBA8pColor = c.PointerMode;
  p.ErrorRGBA8pColor = c.Error;
  p.WarningRGBA8pColor = c.Warning;
  p.ComponentRGBA8pColor = c.Component;
  // The light set changes entries 0 to 3 and leaves 4 and 5 as they were; the dark set changes all
  // six.
  for (int i = 0; i < c.MessagesSet; i++)
    p.MessageRGBA8pColors[i] = c.Messages[i];
  for (int i = 0; i < 3; i++)
    p.AxisRGBA8pColors[i] = c.Axes[i];
  // The packed info colour is derived from the preference written above, so it must come after
  // that assignment.
  p.InfoRGBA8pColor = Yc_RGBAiToRGBAp8(&p.InfoRGBAiColor);
}

} // namespace

// The middle of the 16-bit range divides the themes: a luma of 0x8000 gives the light set, 0x7FFF
// the dark one.
void Ylv_UpdateColors(void) { _Apply(Yc_LumaRGBAi(&Xy_BackgroundRGBAiColor) > 0x7FFF ? _Light : _Dark); }

void Ylv_SetLightColors(void) { _Apply(_Light); }

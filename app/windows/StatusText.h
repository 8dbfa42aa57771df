// Status texts built run by run: plain text in the foreground colour,
// names between brackets in the theme's bracket and name colours, and
// button labels in the fixed-width font and the key-label colour.
#ifndef APP_WINDOWS_STATUSTEXT_H
#define APP_WINDOWS_STATUSTEXT_H

#include <string>

#include "xy/Color.h"
#include "xy/Font.h"
#include "xy/String.h"
#include "yapp/Prefs.h"

class _StatusText {
public:
  _StatusText &Plain(const std::string &text) { return Run(XyFontDEFAULT, _Foreground(), text); }
  // The name between brackets of the bracket colour; "<no name>" without one.
  _StatusText &Name(const char *open, const char *name, const char *close)
  {
    Run(XyFontDEFAULT, _Bracket(), open);
    Run(XyFontDEFAULT, _NameColor(), name && *name ? name : "<no name>");
    return Run(XyFontDEFAULT, _Bracket(), close);
  }
  // Text in the bracket colour (the "/" between two names).
  _StatusText &Bracket(const char *text) { return Run(XyFontDEFAULT, _Bracket(), text); }
  // Plain text in a colour of the caller's.
  _StatusText &Colored(int color, const std::string &text)
  {
    return Run(XyFontDEFAULT, color, text);
  }
  _StatusText &Button(const char *button, const std::string &what)
  {
    Run(XyFontFIXEDWIDTH, (int)Y3dp_Prefs.PointerModeRGBA8pColor, button);
    return Plain(what);
  }
  // What the three buttons select of a node.
  _StatusText &NodeButtons()
  {
    return Plain("   ")
        .Button("LMB", ": Node   ")
        .Button("MMB", ": Branch   ")
        .Button("RMB", ": Tree");
  }
  // The alignment (XYALIGN_*) of the text; set before the first run.
  _StatusText &Align(int how)
  {
    align = how;
    return *this;
  }
  // The string built so far, which the caller now owns (null when empty).
  XyString *Take() { return string; }

private:
  XyString *string = nullptr;
  int align = XYALIGN_NONE;

  static int _Foreground() { return (int)Xy_ForegroundRGBA8pColor; }
  static int _Bracket() { return (int)Y3dp_Prefs.MessageRGBA8pColors[0]; }
  static int _NameColor() { return (int)Y3dp_Prefs.MessageRGBA8pColors[1]; }

  _StatusText &Run(const char *font, int color, const std::string &text)
  {
    string = string ? XyString_AppendVa(string, 1, 1, XYSTRING_FONT, font, XYSTRING_RGBA, color,
                                        XYSTRING_TEXT, text.c_str(), XYSTRING_END)
           : align ? XyString_NewVa(1, XYSTRING_ALIGN, align, XYSTRING_FONT, font, XYSTRING_RGBA,
                                    color, XYSTRING_TEXT, text.c_str(), XYSTRING_END)
                   : XyString_NewVa(1, XYSTRING_FONT, font, XYSTRING_RGBA, color, XYSTRING_TEXT,
                                    text.c_str(), XYSTRING_END);
    return *this;
  }
};

#endif

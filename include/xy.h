/* The widget toolkit. */
#ifndef XY_H
#define XY_H

#include "xy/App.h"
#include "xy/Callback.h"
#include "xy/Color.h"
#include "xy/Convert.h"
#include "xy/Display.h"
#include "xy/Draw.h"
#include "xy/ImageDraw.h"
#include "xy/Traversal.h"
#include "xy/Event.h"
#include "xy/Font.h"
#include "xy/Resources.h"
#include "xy/String.h"
#include "xy/Strings.h"
#include "xy/Timer.h"
#include "xy/Translations.h"
#include "xy/Widget.h"
#include "xy/Shell.h"
#include "xy/Deferred.h"
#include "xy/Progress.h"
#include "xy/WidgetSet.h"
#include "xy/Label.h"
#include "xy/ArrowButton.h"
#include "xy/Separator.h"
#include "xy/ScrollBar.h"
#include "xy/ScrolledWindow.h"
#include "xy/List.h"
#include "xy/Text.h"
#include "xy/TextField.h"

#endif

// The thermometer colours of the colour sliders (the wheel's value scale
// and the colour panel's channel sliders).
#include "xy/ColorWheel.h"

YcRGBAiColor Yc_ThermoColorR = {0x1C00, 0x0600, 0, 0xFFFF};
YcRGBAiColor Yc_ThermoColorG = {0x0400, 0x2000, 0x0400, 0xFFFF};
YcRGBAiColor Yc_ThermoColorB = {0, 0x1000, 0x3000, 0xFFFF};
YcRGBAiColor Yc_ThermoColorW = {0x2000, 0x2000, 0x2000, 0xFFFF};

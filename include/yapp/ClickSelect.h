/* The paint states of component selection: the state the first click of a
   paint selection gave its component (1 paints selected, 0 unselected).
   Click selection itself is declared in yapp/WindowInput.h. */
#ifndef YAPP_CLICKSELECT_H
#define YAPP_CLICKSELECT_H

#include "ycore/Defs.h"

Y_BEGIN_DECLS

extern uint16_t Y3dp_PolygonSelectFlag;
extern uint16_t Y3dp_EdgeSelectFlag;
extern uint16_t Y3dp_VertexSelectFlag;

Y_END_DECLS

#endif

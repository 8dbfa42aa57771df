/* The image channel selector: an option menu of the channels of an image
   to show or process (R, G, B, A, RG, RGB, RGBA or the intensity), each
   entry carrying its channel mask in the option menu's value resource. */
#ifndef XY_IMAGECHANNELSELECTOR_H
#define XY_IMAGECHANNELSELECTOR_H

#include "xy/Callback.h"
#include "xy/Widget.h"

Y_BEGIN_DECLS

/* The channel masks of the entries; intensity stands apart from the
   colour channels. */
enum {
  YPCHANNELS_R = 1,
  YPCHANNELS_G = 2,
  YPCHANNELS_B = 4,
  YPCHANNELS_A = 8,
  YPCHANNELS_RG = 3,
  YPCHANNELS_RGB = 7,
  YPCHANNELS_RGBA = 15,
  YPCHANNELS_INTENSITY = 4096
};

/* The option menu in the parent with the eight entries, each holding the
   owner's word in "UserData0"; the callback (may be null) is every entry's
   ActivateCallback, and reads the mask from the activated entry. */
XyWidget *YpImageChannelSelector_Create(XyWidget *parent, void *ownerWord,
                                        XyCallbackProc callback, void *clientData);
/* Shows the entries whose channels are all available (intensity always),
   the combined ones not for FLOAT32 (11) components, in one layout pass,
   and makes the entry of the mask the current one (none carrying it: the
   current one stays). */
void YpImageChannelSelector_Update(XyWidget *optionMenu, uint32_t availableChannels,
                                   uint16_t componentType, uint32_t selected);

Y_END_DECLS

#endif

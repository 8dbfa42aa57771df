// The "BackgroundImage" node component: a picture shown behind a camera's
// view, from an image file loaded on first use.
#include "y3d/Component.h"

#include "ycore/Resource.h"

#include <stddef.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Describes a node component that holds a switch, an image file name, a size and a loaded image,
// and gives its class the functions to start, copy and free it. The file name is an owned string,
// duplicated on copy, while the image is an object held per component and left out of both the
// copy and the resource table.
void _Init(Y3dNode *, Y3dNodeComponent *component)
{
  ((Y3dBackgroundImageNodeComponent *)component)->On = 1;
}

// The settings are copied; the copy loads its own image when drawn.
void _Copy(Y3dNode *, Y3dNodeComponent *source, Y3dNode *, Y3dNodeComponent *destination)
{
  const Y3dBackgroundImageNodeComponent *s = (const Y3dBackgroundImageNodeComponent *)source;
  Y3dBackgroundImageNodeComponent *d = (Y3dBackgroundImageNodeComponent *)destination;
  d->On = s->On;
  // The destination may already own a name, which would be lost if it were overwritten.
  free(d->FileName);
  d->FileName = s->FileName ? strdup(s->FileName) : nullptr;
  d->ImageSizeX = s->ImageSizeX;
  d->ImageSizeY = s->ImageSizeY;
}

int _Free(Y3dNode *, Y3dNodeComponent *component)
{
  Y3dBackgroundImageNodeComponent *background = (Y3dBackgroundImageNodeComponent *)component;
  free(background->FileName);
  background->FileName = nullptr;
  if (background->Image)
    _Y_Delete((YObject *)background->Image);
  // Both pointers end up null, so a second call does no harm.
  background->Image = nullptr;
  return 0;
}

#define _BACKGROUND(field) (int64_t) offsetof(Y3dBackgroundImageNodeComponent, field)
// Only the fields listed here are described to the resource system; the class record takes its
// count from the array.
YResource _Background_resources[] = {
  {"On", YRESTYPE_BOOLEAN, _BACKGROUND(On), 0, 0, 0, 0, nullptr, nullptr},
  {"FileName", YRESTYPE_STRINGPTR, _BACKGROUND(FileName), 0, 0, 0, 0, nullptr, nullptr},
  {"ImageSizeX", YRESTYPE_INT32, _BACKGROUND(ImageSizeX), 0, 0, 0, 0, nullptr, nullptr},
  {"ImageSizeY", YRESTYPE_INT32, _BACKGROUND(ImageSizeY), 0, 0, 0, 0, nullptr, nullptr},
};
#undef _BACKGROUND

} // namespace

const Y3dNodeComponentClass Y3dBackgroundImageNodeComponent_classdesc = {
  (char *)"BackgroundImage", sizeof(Y3dBackgroundImageNodeComponent),
  (YClass *)&Y3dNodeComponent_class, _Background_resources,
  sizeof _Background_resources / sizeof _Background_resources[0], nullptr, 0, YCLASS_ACTIVE, 0,
  nullptr, 0, 0, _Init, _Copy, _Free, nullptr, nullptr, nullptr, nullptr, 0,
  nullptr, 0, nullptr, 0, nullptr, nullptr};

Y3dNodeComponentClass *Y3dBackgroundImageNodeComponent_class = nullptr;

// The ANIM chunk: the scene's global animations and animation stacks.
#include "NativeIO.h"

int _AnimationSave(YResContext *, Y3dSaver *, NWriter *, Y3dAnimation *) { return 0; }
int _AnimationRead(YResContext *, Y3dLoader *, NCursor &, Y3dScene *, Y3dScene *, Y3dAnimStack *)
{
  return 0;
}
int _AnimationsSave(YResContext *, Y3dSaver *, NWriter *, Y3dScene *) { return 0; }
int _AnimationsLoad(YResContext *, Y3dLoader *, NCursor, Y3dScene *, Y3dScene *) { return 0; }

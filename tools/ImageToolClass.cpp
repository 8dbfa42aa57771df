// The class parts that the image tools share: interfaces, the input image of
// the upstream tool, the cached output image and the cache and input slots.
#include "ImageToolClass.h"

// Images pass between connected tools by pointer: a tool keeps its result in its Image field, and
// the next tool's YpTool_InputImage follows the connection and reads that field in the tool at the
// other end. YpTool_OutputImage makes or resizes the result and reports change flags in the form
// that YpTool_MarkOutputs adds to the output ports. The tool holds a reference on the image until
// YpTool_FreeCache gives it up.
static const YResource _ImageInterface = {
    "Image", YRESTYPE_OBJECT, offsetof(YpTool, Image), 0, 0, 0, 0, &YpImage_class, nullptr};

void YpTool_AddImageInterfaces(YpTool *tool)
{
  // The input goes in first, as YpTool_InputImage takes Interfaces[0] for it.
  YTool_AddInterface(&tool->Tool, &_ImageInterface, YTOOL_INPUT);
  YTool_AddInterface(&tool->Tool, &_ImageInterface, YTOOL_OUTPUT);
}

static bool _IsImage(const YObject *object)
{
  for (const YClass *c = object ? object->Class : nullptr; c; c = c->SuperClass)
    if (c == &YpImage_class)
      return true;
  return false;
}

YpImage *YpTool_InputImage(YpTool *tool)
{
  if (!tool || tool->Tool.Interfaces_Count < 1)
    return nullptr;
  const YToolInterface *port = tool->Tool.Interfaces[0];
  const YToolConnection *c = port->Connection;
  if (!c)
    return nullptr;
  // The object that the port at the other end describes in its own tool.
  const YToolInterface *other = c->From == port ? c->To : c->From;
  if (!other || !other->Tool || (other->Description.Type & YRESTYPE_MASK) != YRESTYPE_OBJECT)
    return nullptr;
  // The field holds a pointer, so the type check above must come first: another type's bytes would
  // be followed as an address.
  YObject *object = *(YObject **)((char *)other->Tool + other->Description.Offset);
  return _IsImage(object) ? (YpImage *)object : nullptr;
}

YpImage *YpTool_OutputImage(YpTool *tool, YpImage *input, int64_t width, int64_t height, uint32_t *changes)
{
  *changes = 4;
  if (tool->Image) {
    // A cached 640 x 480 image asked for at that size comes back with its old pixels and changes
    // 4; asked for at 800 x 600 it is resized and changes is 6.
    if (tool->Image->Width != width || tool->Image->Height != height) {
      YpImage_Resize(tool->Image, width, height, 1);
      *changes = 6;
    }
    return tool->Image;
  }
  YpImage *image = YpImage_New(width, height, 0, 0, 0, 0);
  if (!image)
    return nullptr;
  image->Header.RefCnt++;
  tool->Image = image;
  YpImage_CopyPixelBuffers(input, image, 1, 0);
  const YcRGBAiColor zero = {0, 0, 0, 0};
  YpImage_Clear(image, image, &zero, 63);
  *changes = 6;
  return image;
}

void YpTool_MarkOutputs(YpTool *tool, uint32_t changes)
{
  // The time of the result lets the propagation pass the change on.
  const int64_t now = Y_GetMicroseconds();
  for (int64_t i = 0; i < tool->Tool.Interfaces_Count; i++) {
    YToolInterface *port = tool->Tool.Interfaces[i];
    if (port->Direction & YTOOL_OUTPUT) {
      // Added by OR, so flags already pending on the port stay set.
      port->ChangeFlags |= changes;
      port->Stamp = now;
    }
  }
}

int YpTool_PluginClassRegister(const YpToolClass *definition, YpToolClass **registered)
{
  *registered = YpTool_ClassRegister(definition);
  return *registered ? 0 : YRES_COULD_NOT_INIT;
}

void YpTool_PluginClassDeactivate(YpToolClass **registered)
{
  if (*registered) {
    YpTool_ClassDeactivate(*registered);
    *registered = nullptr;
  }
}

void YpTool_FreeCache(YTool *tool)
{
  YpTool *t = (YpTool *)tool;
  if (t && t->Image) {
    YpImage *image = t->Image;
    // Cleared before the delete, so the tool never points to a deleted image and a second call
    // does nothing.
    t->Image = nullptr;
    _Y_Delete(&image->Header);
  }
}

int YpTool_Connections(YTool *)
{
  return 0;
}

int YpTool_InputChanged(YTool *tool, int propagate)
{
  if (tool && tool->AutoExecute)
    YTool_Execute(tool, propagate && tool->AutoPropagate, 0);
  return 0;
}

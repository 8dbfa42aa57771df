// Compound strings and push-button arguments in their least form, for the
// programs built without the toolkit: image-file modules built for the main
// program call them when they build their option widgets, and receive no
// strings and no button arguments.
extern "C" {
struct XyString;
struct XyArg;
struct XyWidget;

void XyStdSetPushButtonArgs(int, int, int, int, XyArg *, int *)
{
}

XyString *XyString_SimpleNew(const char *)
{
  return nullptr;
}

void XyString_Free(XyString *)
{
}

void _XyCB_PushButton(XyWidget *, void *, void *)
{
}
}

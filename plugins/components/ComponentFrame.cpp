// The component plug-ins' frame (see ComponentFrame.h).
#include "ComponentFrame.h"

Y3dObjectComponentClass *Ycf_Register(YcfPlugin *, YPlugin *, const Y3dObjectComponentClass *,
                                      const YcfIcon *, const YcfIcon *, const YcfIcon *)
{
  return nullptr;
}

XyDPushButton *Ycf_AddMenuEntry(YcfPlugin *, const char *, const char *, XyCallbackProc)
{
  return nullptr;
}

XyDPushButton *Ycf_AddToolButton(YcfPlugin *, const char *, const char *, const char *,
                                 XyCallbackProc)
{
  return nullptr;
}

int Ycf_Exit(YcfPlugin *, int) { return 0; }
int64_t Ycf_LiveComponents(const YcfPlugin *) { return 0; }
int Ycf_RightButton(const void *) { return 0; }
int Ycf_Mode(const void *) { return 0; }

int Ycf_BuildBegin(YcfBuild *, Y3dObjectComponentClass *, Y3dObject *, Y3dObjectComponent *,
                   const void *, YcfNewObjectFunc)
{
  return 0;
}

Y3dObject *Ycf_BuildDone(YcfBuild *) { return nullptr; }
Y3dObject *Ycf_BuildFailed(YcfBuild *) { return nullptr; }
uint32_t Ycf_Rebuild(Y3dObject *, Y3dObjectComponent *, uint32_t) { return 0; }

Y3dObjectComponent *Ycf_DialogComponent(const YcfPlugin *, void *, Y3dObject **)
{
  return nullptr;
}

uint32_t Ycf_ParameterChanged(Y3dObject *, Y3dObjectComponent *) { return 0; }
uint32_t Ycf_InputChanged(YInterface *, Y3dInputs *, YcfInputFilterFunc) { return 0; }
void Ycf_PortInit(YInterface *, Y3dObject *, Y3dObjectComponent *, YInterfaceChangedFunc) {}
void Ycf_InputSet(Y3dObject **, YInterface *, Y3dObject *) {}
Y3dObject *Ycf_CreateGenerated(YcfPlugin *, const void *) { return nullptr; }
XyString *Ycf_PickPrompt(const char *, const char *) { return nullptr; }

int Ycf_PickRequest(YcfPlugin *, Y3dObjectComponent *, void *, const char *, const char *,
                    uint32_t, Y3dpPickCallback)
{
  return 0;
}

int Ycf_PickInput(YcfPlugin *, Y3dpPickEvent *, int64_t, Y3dItem *, Y3dObject **, YInterface *,
                  YcfFindInputFunc, YcfCheckInputFunc)
{
  return YCF_PICK_IGNORED;
}

void Ycf_PickFinish(YcfPlugin *) {}

// The status line: timed messages, the default message, the message stack
// and the progress indicator.
#include "yapp/Status.h"

XyProgressIndicator Y3dp_ProgressIndicator;
XyWidget *Y3d_UndoBufferDisplayW = nullptr;

void Y3dp_StatusPanelOnOff(Y3dPanel *, uint8_t) {}
void Y3dp_StatusPanelFree(void) {}
int64_t Y3dp_PrintMessage(int, int32_t, const char *, ...) { return 0; }
int64_t Y3dp_PrintCompoundMessage(int, int32_t, XyString *) { return 0; }
int64_t Y3dp_PrintCompoundMessageVa(int, int32_t, ...) { return 0; }
int64_t Y3dp_SetDefaultMessage(const char *, ...) { return 0; }
void Y3dp_ClearDefaultMessage(void) {}
int64_t Y3dp_PushMessage(int, const char *, ...) { return 0; }
int64_t Y3dp_PushCompoundMessage(int, XyString *, uint8_t) { return 0; }
int64_t Y3dp_PushHTMLMessage(int, const char *) { return 0; }
int Y3dp_ChangeCompoundMessage(XyString *) { return -71; }
int Y3dp_ChangeCompoundMessageByID(int64_t, XyString *) { return -138; }
int Y3dp_PopMessage(int64_t) { return 0; }
void Y3dp_ResetMessageStack(void) {}
void Y3dProgressIndicator_SetMessage(const char *, ...) {}
void Y3dProgressIndicator_SetMessageCB(void *, const char *, ...) {}
void Y3dProgressIndicator_SetMessageVa(const char *, va_list) {}
void Y3dProgressIndicator_Set(XyProgressStopProc, void *, float) {}

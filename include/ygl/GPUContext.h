/* GPU contexts: one record per GLX context (normal, 4-sample, stereo) that
   the 3D windows point to, remembering the GLSL program bound in it; and the
   GL font of the 3D and schematics views. */
#ifndef YGL_GPUCONTEXT_H
#define YGL_GPUCONTEXT_H

#include "ycore/Defs.h"
#include "xy/Font.h"

Y_BEGIN_DECLS

/* Material switches of a context. */
enum { Y3DGPUCONTEXT_TEXTURES = 0x1, Y3DGPUCONTEXT_TRANSPARENCY = 0x2 };

/* A linked GLSL program as the contexts see it: its GL program name. */
typedef struct Y3dGLSLProgram {
  uint32_t Program;
} Y3dGLSLProgram;

typedef struct Y3dGPUContext {
  const char *API;                 /* YpAPI_OpenGL for GL contexts; by address */
  Y3dGLSLProgram *BoundProgram;    /* the program bound last, or null */
  uint8_t Flags;                   /* Y3DGPUCONTEXT_* */
  void *GLXContext;                /* set by its creator */
} Y3dGPUContext;

void Y3dGPUContext_Init(Y3dGPUContext *context);
void Y3dGPUContext_FreeContents(Y3dGPUContext *context);
/* A new OpenGL context record without a GLX context; null without memory. */
Y3dGPUContext *Y3dGLContext_New(void);
/* Destroys the record's GLX context (none made current first) and frees it. */
void Y3dGPUContext_Free(Y3dGPUContext *context);
/* Makes program (null: none) current unless it is the bound one. */
void Y3dGL_ContextBindShader(Y3dGPUContext *context, Y3dGLSLProgram *program);

/* The GLX drawable and context made current last, process-wide. Making
   the same pair current again makes no GLX call; 0, or -16 ("No
   destination") without a drawable or context or when GLX refuses. */
int Y3dGL_MakeCurrent(unsigned long drawable, void *glxContext);
/* Makes no context current and forgets the pair. */
void Y3dGL_ReleaseCurrent(void);
/* Forgets the pair when it holds the drawable or the context (0 and null
   match nothing; both: forget it whatever it holds): for a context or a
   drawable that goes away. */
void Y3dGL_ForgetCurrent(unsigned long drawable, void *glxContext);
/* The drawable made current last, 0 for none. */
unsigned long Y3dGL_CurrentDrawable(void);
void Y3dGL_SwapDrawable(unsigned long drawable);

/* The GL font, chosen once from the "SchematicsFont" preference. */
extern XyFontSize *Y3dp_SchematicsFontSize;
void Y3dGL_FontInit(void);
void Y3dGL_FontFree(void);

Y_END_DECLS

#endif

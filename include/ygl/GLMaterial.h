/* Materials in GL and the shaded drawing of poly groups: the material's GL
   block, binding it before a poly group is drawn, and the draw slots of
   the built-in shader classes "Constant", "Lambert" and "Phong". */
#ifndef YGL_GLMATERIAL_H
#define YGL_GLMATERIAL_H

#include "ycore/Object.h"
#include "y3d/Material.h"
#include "y3d/Node.h"
#include "y3d/Shader.h"
#include "ygl/VertexArrays.h"

Y_BEGIN_DECLS

typedef struct Y3dScene Y3dScene;
typedef struct Y3dNode Y3dNode;
typedef struct Y3dObject Y3dObject;
typedef struct Y3dPolyGroup Y3dPolyGroup;
typedef struct Y3dVertexGeometry Y3dVertexGeometry;

/* Result bits of Y3dGL_MaterialBind: what the caller must supply. */
enum { Y3DGL_NEEDS_NORMALS = 0x4, Y3DGL_NEEDS_TEXCOORDS = 0x100 };

/* Sets blending, depth state, the GL material colours and, on the textured
   path, the texture; a negative textureIndex takes the block's. */
int Y3dGL_MaterialBind(Y3dScene *scene, void *reserved1, Y3dMaterial *material, void *reserved2,
                       YObject *const *perTextureMappers, int64_t perTextureMappersCount,
                       int32_t textureIndex, int textured, int blend);
/* Blending and depth state of the material (the first steps of binding). */
void _Y3dMaterial_GLBlendAndDepth(const Y3dMaterial *material, int blend);
/* The 1D, 2D, 3D, rectangle and (when present) cube-map targets off. */
void _Y3dGL_TextureTargetsOff(void);

/* The draw slots Y3dGL_DrawUnlit, _DrawLambert and _DrawPhong are declared
   with the shader classes (y3d/Shader.h). */
void _Y3dPolyGroup_GLDrawShaded(Y3dScene *scene, Y3dNode *model, Y3dObject *geometry,
                                Y3dPolyGroup *polyGroup, const void *vertices,
                                int64_t numVertices, int32_t vertexSize, void *gpu, int textured,
                                int blend);
void Y3dPolyGroup_GLDrawConstSolidTextured(Y3dScene *scene, Y3dNode *model, Y3dObject *geometry,
                                           Y3dPolyGroup *polyGroup, void *reserved, int blend);
/* The texture-coordinate set of a mapper: the poly group's mappers first,
   then its geometry's; -1 when neither holds it. */
int64_t _Y3dPolyGroup_GLGetTextureMapperIndex(Y3dObject *geometry, Y3dPolyGroup *polyGroup,
                                              const YObject *mapper);
/* _Y3dPolyGroup_GetHaveTxTgFlags is declared with the vertex arrays
   (ygl/VertexArrays.h). */
/* Byte offset of texture-coordinate set k inside the poly group's GL
   vertex. */
int64_t _Y3dPolyGroup_GLTexCoordOffset(Y3dNode *model, Y3dObject *geometry,
                                       Y3dPolyGroup *polyGroup, int64_t set);

Y_END_DECLS

#endif

/* The scene library: one header for all of its public names. */
#ifndef Y3D_H
#define Y3D_H

#include "ycore.h"

#include "y3d/MathTypes.h"
#include "y3d/Matrix.h"
#include "y3d/Vector.h"
#include "y3d/Quaternion.h"
#include "y3d/Ray.h"
#include "y3d/SHRotate.h"
#include "y3d/Object.h"
#include "y3d/Component.h"
#include "y3d/Geometry.h"
#include "y3d/VertexNode.h"
#include "y3d/VertexGeometry.h"
#include "y3d/Polygon.h"
#include "y3d/Spline.h"
#include "y3d/Transform.h"
#include "y3d/Node.h"
#include "y3d/Change.h"
#include "y3d/Basics.h"
#include "y3d/Animation.h"
#include "y3d/Aim.h"
#include "y3d/Camera.h"
#include "y3d/Light.h"
#include "y3d/Material.h"
#include "y3d/Texture.h"
#include "y3d/Shader.h"
#include "y3d/PolyGroup.h"
#include "y3d/Mesh.h"
#include "y3d/Face.h"
#include "y3d/EnclosingShapes.h"
#include "y3d/TextureMapper.h"
#include "y3d/Scene.h"
#include "y3d/IO.h"

#endif

// Cameras: the camera object's class with its defaults, copying, change
// callbacks, the projection matrix, the view plane, looking at a point,
// printing and dollying.
#include "y3d/Camera.h"
#include "y3d/Component.h"
#include "y3d/Matrix.h"

#include "ycore/List.h"
#include "ycore/Memory.h"

#include "ComponentList.h"

#include <math.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Runs as the Init slot of the camera class, after the Init slots of its super classes. The
// projection matrix and the lens diameter get no default here: Y3dCamera_UpdateProjectionMatrix
// and Y3dCamera_LookAt derive them.
void _Camera_Init(YObject *object)
{
  Y3dCamera *camera = (Y3dCamera *)object;
  camera->FOV = 36;
  camera->ZNr = 0.1f;
  camera->ZFr = 32767;
  camera->EyeDistance = 0.065f;
  // With both factors at 1 the orthographic view spans -1 to 1 across its width.
  camera->Mag[0] = camera->Mag[1] = 1;
  camera->DepthOfFieldOn = 0;
  camera->FocalLength = 0.08f;
  camera->Aperture = 2;
  camera->FocalDistance = 0;
  // Working memory for whichever optics class is set, zeroed. It has one fixed size, so changing
  // the class needs no new block.
  camera->OpticsData = (float *)calloc(Y3DOPTICS_DATA_FLOATS, sizeof(float));
  camera->OpticsClass = &Y3dOpticsPerspective_class;
  camera->FocusingMode = 1;
  camera->SensorSize[0] = 0.036f;
  camera->SensorSize[1] = 0.024f;
  camera->StereoMode = 0;
  // Y3dCamera_Init may run on memory that was never cleared, so the empty list is written out;
  // adding and freeing callbacks both rely on it.
  camera->Callbacks = nullptr;
  camera->Callbacks_Count = 0;
}

int _Camera_Free(YObject *object)
{
  Y3dCamera *camera = (Y3dCamera *)object;
  // Components go first, so that whatever runs during their removal still finds the callbacks and
  // the optics data in place.
  Y3dObjectComponent_RemoveAll(&camera->Object);
  free(camera->Callbacks);
  camera->Callbacks = nullptr;
  camera->Callbacks_Count = 0;
  // An optics that keeps arrays in the data block releases them first.
  if (camera->OpticsClass && camera->OpticsClass->Free)
    camera->OpticsClass->Free(&camera->Object.Header);
  free(camera->OpticsData);
  camera->OpticsData = nullptr;
  return 0;
}

// The field offset is taken from the struct itself, so moving a field needs no edit here, but the
// type given must match the field's real layout.
#define _RES(name, type, field)                                                                \
  {name, type, offsetof(Y3dCamera, field), 0, 0, 0, 0, nullptr, nullptr}
// Only what is listed here can be reached as a resource by name; StereoMode, the callbacks and the
// optics data are not.
YResource _Camera_resources[] = {
  _RES("OpticsClass", YRESTYPE_CLASS, OpticsClass),
  _RES("Mag", YRESTYPE_FLOAT32_2, Mag),
  _RES("SensorSize", YRESTYPE_FLOAT32_2, SensorSize),
  _RES("FOV", YRESTYPE_FLOAT32, FOV),
  _RES("ZNr", YRESTYPE_FLOAT32, ZNr),
  _RES("ZFr", YRESTYPE_FLOAT32, ZFr),
  _RES("DepthOfFieldOn", YRESTYPE_BOOLEAN, DepthOfFieldOn),
  _RES("FocalLength", YRESTYPE_FLOAT32, FocalLength),
  _RES("Aperture", YRESTYPE_FLOAT32, Aperture),
  _RES("FocalDistance", YRESTYPE_FLOAT32, FocalDistance),
  _RES("FocusingMode", YRESTYPE_INT32, FocusingMode),
  _RES("EyeDistance", YRESTYPE_FLOAT32, EyeDistance),
};
#undef _RES

} // namespace

// The resource count is computed from the table, so a new entry is counted automatically.
// Designated initialisers have to stay in the order in which the struct declares its members.
Y3dObjectClass Y3dCamera_class = {
  .Core = {(char *)"Y3dCamera", sizeof(Y3dCamera), &Y3dObject_class.Core, _Camera_resources,
           sizeof _Camera_resources / sizeof _Camera_resources[0], nullptr, 0, 0, 0, nullptr, 0,
           0, _Camera_Init, nullptr, _Camera_Free},
  .Reserved1 = nullptr,
  .CopyWithFlags = nullptr,
  .UpdateForDisplay = nullptr,
  .FreeRenderData = nullptr,
  .PanelGUI = nullptr,
  .Reserved3 = nullptr,
  .RepresentativeGeometry = nullptr,
  .SchematicsIcons = nullptr,
};

// Prepares a camera in storage the caller owns. The header is filled by hand because no allocation
// takes place, and the static flag marks the record as one not to be freed.
void Y3dCamera_Init(Y3dCamera *camera)
{
  if (!camera)
    return;
  YObject *header = &camera->Object.Header;
  header->Name = nullptr;
  header->RefCnt = header->SelfRefCnt = 0;
  header->Flags = YOBJECT_STATIC;
  header->Class = &Y3dCamera_class.Core;
  header->Private = nullptr;
  // Super class slots run before _Camera_Init, so the camera's defaults are written last and win
  // where both set a field.
  y3d_component::RootFirst(header->Class, [&](const YClass &c) {
    if (c.Init)
      c.Init(header);
  });
}

// Fills an existing destination, or makes a new camera when *destination is null. Returns the
// destination, or null for a missing argument, a copy onto itself or failed allocation. An
// existing destination keeps its own name and callbacks.
Y3dCamera *Y3dCamera_Copy(Y3dCamera *source, Y3dCamera **destination)
{
  if (!source || !destination || *destination == source)
    return nullptr;
  if (!*destination) {
    Y3dCamera *copy = (Y3dCamera *)YObject_New(&Y3dCamera_class.Core);
    if (!copy)
      return nullptr;
    copy->Object.Header.RefCnt = 1;
    YObject_SetName(&copy->Object.Header, YStrDupSuffix(source->Object.Header.Name, "-copy"), 0);
    *destination = copy;
  }
  Y3dCamera *d = *destination;
  d->FOV = source->FOV;
  d->ZNr = source->ZNr;
  d->ZFr = source->ZFr;
  d->EyeDistance = source->EyeDistance;
  memcpy(d->Mag, source->Mag, sizeof d->Mag);
  d->FocalLength = source->FocalLength;
  d->Aperture = source->Aperture;
  d->FocalDistance = source->FocalDistance;
  d->FocusingMode = source->FocusingMode;
  d->DepthOfFieldOn = source->DepthOfFieldOn;
  // The old optics must release what it holds while its class is still set; after the assignment
  // below its Free slot could no longer be found from the camera.
  if (d->OpticsClass != source->OpticsClass && d->OpticsClass && d->OpticsClass->Free)
    d->OpticsClass->Free(&d->Object.Header);
  d->OpticsClass = source->OpticsClass;
  memcpy(d->SensorSize, source->SensorSize, sizeof d->SensorSize);
  // The computed matrices are copied too, so the copy has the source's projection without a call
  // to Y3dCamera_UpdateProjectionMatrix.
  memcpy(d->ProjectionMatrix, source->ProjectionMatrix, sizeof(Y3dMatrix));
  memcpy(d->InverseLeftEyeMatrix, source->InverseLeftEyeMatrix, sizeof(Y3dMatrix));
  memcpy(d->LeftEyeMatrix, source->LeftEyeMatrix, sizeof(Y3dMatrix));
  memcpy(d->InverseRightEyeMatrix, source->InverseRightEyeMatrix, sizeof(Y3dMatrix));
  memcpy(d->RightEyeMatrix, source->RightEyeMatrix, sizeof(Y3dMatrix));
  d->StereoMode = source->StereoMode;
  return d;
}

// The new record starts with the camera change flag. Don't keep the returned pointer as a handle:
// Y3dCamera_CallbackRemove shifts records and may free the array.
Y3dCameraCallback *Y3dCamera_CallbackAdd(Y3dCamera *camera, Y3dSceneCallbackFunc function,
                                         void *data)
{
  if (!camera)
    return nullptr;
  Y3dCameraCallback *callback = (Y3dCameraCallback *)YLst_StructAdd(
      (void **)&camera->Callbacks, &camera->Callbacks_Count, sizeof *callback);
  if (callback)
    *callback = {function, data, Y3DCHANGE_CAMERA};
  return callback;
}

// Removes each record in which both function and data match, duplicates included, and returns how
// many remain. From A, B, A, removing A leaves B and returns 1.
int64_t Y3dCamera_CallbackRemove(Y3dCamera *camera, Y3dSceneCallbackFunc function, void *data)
{
  if (!camera)
    return 0;
  int64_t kept = 0;
  // Compacts in place and keeps the order. The write index never passes the read index, so no
  // unread record is overwritten.
  for (int64_t i = 0; i < camera->Callbacks_Count; i++)
    if (camera->Callbacks[i].Function != function || camera->Callbacks[i].Data != data)
      camera->Callbacks[kept++] = camera->Callbacks[i];
  camera->Callbacks_Count = kept;
  if (kept == 0) {
    free(camera->Callbacks);
    camera->Callbacks = nullptr;
  }
  return kept;
}

// The plane is stored as normal and offset with normal · p = plane[3], not with the offset on the
// other side. For an unrotated, unscaled model and the point (1, 2, 5) it is 0, 0, 1, 5.
void Y3dCamera_GetViewPlaneThroughPoint(Y3dModel *model, float plane[4], float x, float y, float z)
{
  if (!model || !plane)
    return;
  Y3dMatrix inverse;
  Y3dMatrix_Invert3x4(model->Node.GlobalMatrix, inverse);
  // Matrices keep their translation in elements 12 to 14, so 2, 6 and 10 are the factors that give
  // a world point's depth along the model's Z axis.
  plane[0] = inverse[2];
  plane[1] = inverse[6];
  plane[2] = inverse[10];
  plane[3] = plane[0] * x + plane[1] * y + plane[2] * z;
}

void Y3dCamera_UpdateProjectionMatrix(Y3dCamera *camera, float aspect)
{
  if (!camera)
    return;
  // Any class but the orthographic one, null included, gets the perspective matrix, which ignores
  // Mag.
  if (camera->OpticsClass != &Y3dOpticsOrthographic_class) {
    Y3dMatrix_SetPerspective(camera->ProjectionMatrix, camera->FOV, aspect, camera->ZNr,
                             camera->ZFr);
    return;
  }
  // Mag and aspect are divisors here and must not be zero. Mag 2, 2 with aspect 2 gives -0.5 to
  // 0.5 across and -0.25 to 0.25 upwards.
  const float mx = camera->Mag[0], my = camera->Mag[1];
  Y3dMatrix_SetOrtho(camera->ProjectionMatrix, -1 / mx, 1 / mx, -1 / (my * aspect),
                     1 / (my * aspect), camera->ZNr, camera->ZFr);
}

void Y3dCamera_LookAt(Y3dScene *scene, Y3dCamera *camera, Y3dModel *model, const float position[3],
                      const float interest[3], const float up[3], float bank)
{
  // Camera and model are independent and either may be null. The defaults give a lens diameter of
  // 0.08 / 2 = 0.04.
  if (camera)
    camera->LensDiameter = camera->FocalLength / camera->Aperture;
  if (model) {
    // The model's own negative Z axis is the one turned towards the interest point.
    static const float aim[3] = {0, 0, -1};
    Y3d_AimConstraintUpdateMatrices(model, position, interest, aim, up, 1, bank);
    Y3d_AimConstraintUpdate(scene, model, position, interest, up, bank);
  }
}

void Y3dCamera_Print(Y3dCamera *camera, Y3dModel *model, Y3dScene *scene)
{
  if (model) {
    const float *m = model->Node.GlobalMatrix;
    printf("Position     %f,%f,%f\n", m[12], m[13], m[14]);
    fflush(stdout);
    // Zeroed so that the lines below print defined values even for results that are left unset.
    float target[3] = {}, up[3] = {}, distance = 0, roll = 0;
    Y3dModel_GetAim(scene, model, target, nullptr, &distance, up, &roll);
    printf("Interest     %f,%f,%f\n", target[0], target[1], target[2]);
    fflush(stdout);
    printf("UpVector     %f,%f,%f\n", up[0], up[1], up[2]);
    fflush(stdout);
    printf("BankAngle    %f\n", roll);
    fflush(stdout);
    printf("AimDistance  %f\n", distance);
    fflush(stdout);
  }
  if (!camera)
    return;
  printf("Mag          %f,%f\n", camera->Mag[0], camera->Mag[1]);
  fflush(stdout);
  printf("SensorSize   %f,%f\n", camera->SensorSize[0], camera->SensorSize[1]);
  fflush(stdout);
  printf("FOV          %f\n", camera->FOV);
  fflush(stdout);
  printf("ZNear        %f\n", camera->ZNr);
  fflush(stdout);
  printf("ZFar         %f\n", camera->ZFr);
  fflush(stdout);
}

// Scales the distance by 0.99 per unit: from 10, an amount of 10 gives about 9.04 and -10 about
// 11.06. An amount of 0 returns -1, which means no move and is not a distance.
float Y3d_Dolly(float distance, float amount)
{
  if (amount == 0)
    return -1;
  const float moved = distance * powf(0.99f, amount);
  // The lower limit keeps the distance above zero; from zero, no later multiplication could move
  // it away again.
  return moved < 0.001f ? 0.001f : moved;
}

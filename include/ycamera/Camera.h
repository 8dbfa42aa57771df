/* The camera capture framework as camera drivers see it: camera-interface
   (driver) classes with their devices, the camera object with its settings,
   device binding and connection, calibration-frame names, and raw-frame
   processing. Drivers are plug-ins from outside the system: they compile
   against these records, so the field order is fixed. */
#ifndef YCAMERA_CAMERA_H
#define YCAMERA_CAMERA_H

#include <pthread.h>
#include <stdarg.h>

#include "ycore/Defs.h"
#include "ycore/Object.h"
#include "ycore/ThreadSet.h"
#include "yimage/Image.h"
#include "yimage/ToneMap.h"

Y_BEGIN_DECLS

typedef struct YpCamera YpCamera;

/* Settings of a camera or a device; YpCameraSettings_Init fills the defaults. */
typedef struct YpCameraSettings {
  int64_t Width;
  int64_t Height;
  int32_t PixelFormat;         /* YpPixelFormatID of the raw frames (0: none) */
  float DriverLevel;           /* 60.0 */
  uint8_t DriverFlag;          /* 1 (0 in a device's records) */
  int64_t Exposure;            /* 10000 (0 in a device's records) */
  float Gain;                  /* -99999.0: not set */
  float DriverLevels[2];       /* -99999.0 each */
  uint8_t DriverByte;
  uint8_t SamplesHighAligned;  /* tone-map 16-bit output and align it to the high bits */
  uint8_t DriverByte2;
  float DriverLevel2;          /* -1.0 */
  int32_t DriverInteger;       /* -1 */
  uint8_t DriverFlags;         /* bits 0 and 1 clear */
  uint8_t DriverByte3;
  int64_t DriverWords[2];
  int64_t DriverSizes[2];      /* 248, 248 */
  uint8_t DriverByte4;
  int32_t DriverIntegers[2];
} YpCameraSettings;

/* One calibration frame loaded for a resolution. */
typedef struct YpCalibrationFrame {
  int64_t Exposure;
  float Gain;
  float Temperature;           /* degrees Celsius, from the file name */
  YpImage *Image;              /* one reference */
} YpCalibrationFrame;

/* A 16-byte driver item of a resolution: its first member is owned. */
typedef struct YpResolutionItem {
  void *Block;
  int64_t Value;
} YpResolutionItem;

/* A frame size a device offers in one pixel format; filled by the driver. */
typedef struct YpResolution {
  void *DriverBlocks[2];       /* owned */
  uint8_t DriverData[24];
  int64_t Width;
  int64_t Height;
  uint8_t DriverData2[16];
  YpCalibrationFrame **DarkFrames;
  int64_t DarkFrames_Count;
  YObject *DriverObject;       /* one reference */
  YpResolutionItem *Items;     /* owned */
  int64_t Items_Count;
} YpResolution;

/* A pixel format a device offers, with its resolutions. */
typedef struct YpCameraFormat {
  int32_t PixelFormat;
  YpResolution *Resolutions;
  int64_t Resolutions_Count;
} YpCameraFormat;

/* Connect and Disconnect take the camera and the further arguments of
   YpCamera_Connect or YpCamera_Disconnect; the list is null when the camera
   is freed while bound. */
typedef int32_t (*YpCameraConnectFunc)(YpCamera *camera, va_list *args);
typedef void (*YpCameraDriverFunc)(void);

/* Camera-interface class flags. */
enum { YpCAMERA_INTERFACE_VERBOSE_STOP = 0x8 };

/* A driver family: its devices and the slots through which a camera connects. */
typedef struct YpCameraInterfaceClass {
  YClass Core;
  YpCameraDriverFunc ClassSlot;
  YObject **Devices;           /* YpCameraInterface objects, one reference each */
  int64_t Devices_Count;
  int64_t Devices_CountAllocated;
  YpCameraConnectFunc Connect;
  YpCameraConnectFunc Disconnect;
  YpCameraDriverFunc DriverSlots[13];
  uint16_t Flags;
} YpCameraInterfaceClass;

/* One device offered by a driver. */
typedef struct YpCameraInterface {
  YObject Header;
  char **DevicePaths;
  int64_t NumOfDevicePaths;
  char *InfoTexts[3];
  char *CalibrationName;       /* null: the camera's name */
  int64_t DriverValue;
  int32_t FilterArrayType;
  int32_t DemosaicMethod;      /* 7 */
  int32_t DriverIntegers[2];   /* 0, 255 */
  void *DriverList;            /* owned */
  int64_t DriverList_Count;
  int64_t DriverIndex;         /* -1 */
  uint8_t DriverFields[13];
  int64_t DriverWord;
  uint8_t DriverByte;
  uint8_t DriverBytes[8];
  float DriverLevels[2];       /* 1.0, 60.0 */
  uint8_t DriverFlag;
  int64_t DriverValues[2];
  uint8_t DriverFlags;
  uint8_t DriverByte2;
  int32_t DriverGrid[4];       /* 25, 25, 50, 50 */
  int32_t DriverArrays_Count;
  void *DriverArrays[3];       /* owned */
  int64_t FrameCounter;        /* -1; under CaptureMutex */
  int32_t DriverCode;          /* 255 */
  pthread_mutex_t StateMutex;  /* guards State */
  int64_t DriverValue2;
  pthread_t CaptureThread;
  uint8_t CaptureThreadRunning;
  uint8_t CaptureThreadStopRequest; /* under CaptureMutex */
  pthread_mutex_t CaptureMutex;
  int64_t DriverValue3;
  YpCameraSettings DriverSettings;
  YpCameraSettings ActiveSettings;
  float SensorTemperature;     /* degrees Celsius; -999.0: no reading */
  float DriverTemperature;
  int32_t State;               /* 5: streaming */
  int32_t DriverState;
  YpCameraFormat *Formats;
  int64_t NumOfFormats;
  int64_t DriverValues2[3];
} YpCameraInterface;

enum { YpCAMERA_STATE_STREAMING = 5 };

/* The status record of a camera. */
typedef struct YpCameraStatus {
  uint8_t Code;                /* 255 */
  uint8_t Bytes[3];
  float Level;                 /* -1.0 */
  int32_t Values[2];
  int16_t Index;               /* -1 */
  uint16_t Word;
} YpCameraStatus;

struct YpCamera {
  YObject Header;
  YpImage *Images[2];
  int32_t CurrentImage;        /* index of the last finished frame's image */
  YpCameraSettings Settings;
  int32_t ThreadedProcessing;  /* 1 */
  int32_t ProcessingOption;    /* 1 */
  YpToneMapper ToneMapper;
  YpExposure ImageExposure;
  int64_t DriverField;
  uint16_t DriverWord;
  float DriverLevels[4];       /* -99999.0, 1.0, 1.0, 1.0 */
  float DriverLimits[4];       /* -99999.0 each */
  YpCameraStatus PreviousStatus;
  uint8_t DriverFlag;          /* 1 */
  uint8_t DarkFrameSubtraction;
  YpImage *DarkFrame;
  void *DriverBuffers[2];      /* owned */
  int64_t DriverValues[2];
  int32_t DriverCode;          /* 13 */
  YpCameraStatus Status;
  uint8_t DriverFlags;         /* bits 0 and 4 set */
  YpCameraInterface *Interface;
  int64_t LastFrameNumber;     /* -1 */
  int64_t LastFrameNumber2;    /* -1 */
  int64_t DriverCounter;
  int64_t DriverInterval;      /* 10000 */
  YObject *DriverObject;
  float DriverLevels2[2];      /* 0.0, 0.08 */
  uint8_t DriverSwitch;
  pthread_mutex_t FrameMutex;
  YThreadSet ProcessingThreads;
  pthread_mutex_t DriverMutex;
  uint8_t ProcessingThreadsStarted;
  const void *SourceFrame;
  int64_t NextBand;            /* -1 while no frame is processed */
  int64_t ProcessedPixels;
  uint8_t DriverBytes[8];
  int64_t DriverWords[3];
  int32_t DriverInteger;
};

/* Registry of camera-interface classes. */
extern YpCameraInterfaceClass **YpCameraInterface_Classes;
extern int64_t YpCameraInterface_Classes_Count;

extern YClass YpCamera_class;

/* Hooks of an outside accelerated processing module; all start zero. */
extern uint8_t YpCamera_UseOpenCL;
extern void *YpCL_CameraDemosaicFunc;
extern void (*YpCL_CameraOpenCLDataFree)(YpCamera *camera);
extern int32_t YpDebugCamera_SrcRowEndPadding;

YpCameraInterfaceClass *YpCameraInterface_ClassRegister(const YpCameraInterfaceClass *definition);
int YpCameraInterface_ClassDeactivate(YpCameraInterfaceClass *cls);
int YpCameraInterface_ClassesFree(void);
void YpCameraInterfaceClass_DevicesFree(YpCameraInterfaceClass *cls);
void YpCameraInterface_Init(YpCameraInterface *device);
void YpCameraInterface_Free(YpCameraInterface *device);

void YpCameraSettings_Init(YpCameraSettings *settings);
int32_t YpCamera_SetDeviceByPath(YpCamera *camera, const char *path);
int32_t YpCamera_Connect(YpCamera *camera, ...);
int32_t YpCamera_Disconnect(YpCamera *camera, ...);
YpResolution *YpCamera_CurrentResolution(YpCamera *camera);
void YpCamera_CaptureThreadStop(YpCamera *camera);
void YpCamera_ImageProcessingThreadsStop(YpCamera *camera);
void YpResolution_FreeContents(YpResolution *resolution);
int _Yp_ResolutionCmp(const void *a, const void *b);

/* Calibration-frame and recording names. The output buffer of
   YpCamera_RecordingFileName holds YpCAMERA_FILE_NAME_SIZE bytes; a name that
   does not fit, or a calibration name that is "..", is written as the empty
   text. */
#define YpCAMERA_FILE_NAME_SIZE 2048
enum { YpCAMERA_RECORDING = 1, YpCAMERA_DARK_FRAME = 2, YpCAMERA_FLAT_FRAME = 3 };
void YpCamera_RecordingFileName(YpCamera *camera, int32_t kind, const char *prefix,
                                const char *tag, int64_t sequence, int64_t frame,
                                const char *ext, char *name);
int32_t YpCamera_LoadCalibrationFrame(YpCamera *camera, int64_t exposure, int32_t kind,
                                      const char *tag, const char *ext,
                                      YpCalibrationFrame **frame, float gain);

/* Raw-frame processing; flags bit 4 prints the workers' time. */
enum { YpCAMERA_PRINT_TIME = 0x4 };
int32_t YpCamera_ImageProcess(YpCamera *camera, const void *frame, int64_t width, int64_t height,
                              int32_t filterArrayType, int32_t pixelFormat, int32_t method,
                              YpImage *image, uint16_t flags);

Y_END_DECLS

#endif

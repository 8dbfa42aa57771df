/* Thread sets: a pool of worker threads with one record per thread.
   YThreadSet is started and stopped by its owner; YThreadSet1D runs a job of
   N items to completion while the calling thread polls the progress. Callers
   embed a set at the start of a job record of their own. */
#ifndef YCORE_THREADSET_H
#define YCORE_THREADSET_H

#include <pthread.h>
#include "ycore/Defs.h"

Y_BEGIN_DECLS

typedef struct YThreadSet {
  pthread_mutex_t Mutex;          /* guards NumOfRunning and Run */
  pthread_cond_t Cond;            /* broadcast when Run is cleared */
  uint8_t Initialised;
  uint8_t Run;
  void *Threads;                  /* Threads_Count records of ThreadStructSize bytes */
  int64_t Threads_Count;
  int64_t Threads_CountAllocated;
  int64_t NumOfThreads;           /* for YThreadSet_Run1D; 0: one per processor */
  int32_t ThreadStructSize;
  int32_t NumOfRunning;
} YThreadSet;

/* The header of every per-thread record; the caller's fields follow. */
typedef struct YThread {
  YThreadSet *ThreadSet;
  int32_t Index;
  pthread_t Thread;
  uint8_t Running;
} YThread;

typedef void (*YThreadProgressBeginFunc)(void *userData, void *arg);
/* fraction: 0 to 1 while running, 1.0 once all is claimed, -1.0 to close. */
typedef void (*YThreadProgressFunc)(void *userData, void *arg1, void *arg2, float fraction);
typedef void (*YThreadRecordFunc)(void *record);
typedef void *(*YThreadFunc)(void *record);

typedef struct YThreadSet1D {
  YThreadSet Set;
  pthread_mutex_t ProgressMutex;  /* guards NumOfItemsDone */
  int64_t NumOfItems;
  int64_t NumOfItemsDone;         /* claimed items; workers advance it */
  int64_t PollInterval;           /* microseconds between progress polls */
  YThreadProgressBeginFunc ProgressBegin;
  void *ProgressBeginArg;
  YThreadProgressFunc Progress;
  void *UserData;
  void *ProgressArg1;
  void *ProgressArg2;
} YThreadSet1D;

void YThreadSet_Init(YThreadSet *set, int32_t recordSize, int force);
void YThreadSet1D_Init(YThreadSet1D *set);
int32_t YThreads_Init(YThreadSet *set, int64_t count);
int YThreads_Start(YThreadSet *set, YThreadFunc function);
int YThreads_Stop(YThreadSet *set);
int YThreads_StopAndWait(YThreadSet *set);
int YThreads_WaitForFinish(YThreadSet *set);
void YThreadSet_Clear(YThreadSet *set);
void YThreadSet_FreeContents(YThreadSet *set);
void YThreadSet1D_FreeContents(YThreadSet1D *set);
int YThreadSet_Run1D(YThreadSet1D *set, int64_t numOfItems, int32_t recordSize,
                     YThreadRecordFunc init, YThreadRecordFunc finish, YThreadFunc function);
int64_t YThreads_OptimalThreadCount(void);

Y_END_DECLS

#ifdef __cplusplus
/* Runs function on every record of a set whose records are made
   (YThreads_Init) in threads of their own, or on the first record in the
   calling thread when none can be started. With poll, the calling thread
   calls poll(argument, items done) every PollInterval microseconds until
   every item is claimed or the last worker ends; the caller joins them. */
void _YThreadSet1D_Work(YThreadSet1D *set, YThreadFunc function,
                        void (*poll)(void *argument, int64_t done), void *argument);
#endif

#endif

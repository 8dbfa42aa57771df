/* Jobs of N items: the calling thread and the workers of a pool that stays
   parked between jobs each claim the next chunk of items and run a callable
   on it; the calling thread does all the work itself when one thread is all
   it may use or no worker can be started. Jobs may run inside jobs: a job
   whose workers are all busy is done by its calling thread. C++ only: the
   callables are std::function. */
#ifndef YCORE_THREADJOBS_H
#define YCORE_THREADJOBS_H

#include <stdint.h>

#include <functional>

#include "ycore/ThreadSet.h"

/* The work of one thread on items from to to - 1. */
using YThreadChunkFunc = std::function<void(int64_t from, int64_t to)>;

/* Calls work on consecutive ranges of [0, count) that together cover every
   item exactly once: ranges of chunk items (the last one shorter) on up to
   threads threads (0: one per usable processor, never more than there are
   chunks), or the whole of [0, count) in one call on the calling thread
   when that is one thread or count <= chunk. A chunk below 1 counts as 1. */
void _YThreads_ForEachChunk(int64_t count, int64_t chunk, const YThreadChunkFunc &work,
                            int64_t threads = 0);

/* As _YThreads_ForEachChunk, one item at a time: work(i) for every i. */
void _YThreads_ForEach(int64_t count, const std::function<void(int64_t)> &work,
                       int64_t threads = 0);

/* As _YThreads_ForEachChunk with per-thread state: each thread that works
   first calls makeWork() once for a callable of its own (holding, say, its
   scratch rows); the calling thread is one of them. A thread that gets an
   empty callable, or whose makeWork throws std::bad_alloc (no memory for
   its state), claims nothing and leaves the items to the others. false when
   items were left that no thread could take (the calling thread had no
   callable either): those items were not done. */
bool _YThreads_ForEachChunkByWorker(int64_t count, int64_t chunk,
                                    const std::function<YThreadChunkFunc()> &makeWork,
                                    int64_t threads = 0);

/* Claims the next items of the set's job from its shared counter, under its
   progress mutex: up to chunk items, from *from to *to - 1; false when
   every item is taken. */
bool _YThreadSet1D_Claim(YThreadSet1D *set, int64_t chunk, int64_t *from, int64_t *to);

#endif

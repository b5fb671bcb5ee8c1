// Work spread over the processors: fn(i) for every i below c, on threads
// that each take the next i, so that one long item holds up no other.
#ifndef QUORVINA5_PARALLEL_H
#define QUORVINA5_PARALLEL_H

#include <stddef.h>

#include <functional>

void ForEachInParallel(size_t c, const std::function<void(size_t)>& fn);

#endif

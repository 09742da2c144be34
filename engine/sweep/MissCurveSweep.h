#pragma once
// Hit and miss counts of fully associative LRU caches of many sizes from one pass over their
// stream, in place of a run of each. An access hits in a fully associative true-LRU cache of C
// blocks exactly when its reuse distance (the distinct blocks referenced since its block's last
// reference) is below C: the cache holds the C blocks referenced most recently, whatever its
// size. So the reuse distances of one pass (TLocalityMeter) give the misses of every size at
// once. Only a cache that takes in every block it misses keeps that order: under write-around a
// write miss leaves the cache as it was, and its figures must come from a run of its own.
//
//   configurations ──grouped by the stream they see──> one MeasureLocality pass per group
//                  └─> TRunOutcome per configuration: Addresses, Hits (FromMissCurve set)

#include "sweep/Sweep.h"

#include <atomic>
#include <vector>

// Whether the hits of settings on stream follow from its stream's miss-ratio curve: settings a
// model accepts, fully associative, true LRU, write-allocate, on a whole trace or the generator
// (a feed is read once, by runs).
bool HitsFollowFromMissCurve(const TSimSettings &settings, const TRunStream &stream);

// The outcomes of configurations (each HitsFollowFromMissCurve on stream), in their order, equal
// in Addresses and Hits to what RunConfiguration gives: one pass over the stream for all of them
// that see the same stream, at the same block size. The other figures are not counted and stay
// 0; each outcome has FromMissCurve set. onFinished, when given, is called for each as its pass
// ends. Once cancel is true the pass under way stops, and its outcomes and those of the passes
// not begun come back with Completed false.
std::vector<TRunOutcome> RunFromMissCurve(const std::vector<TSimSettings> &configurations,
                                          const TRunStream &stream,
                                          const std::atomic<bool> *cancel = nullptr,
                                          const TRunFinished &onFinished = {});

#pragma once
// Queues of slot indices, kept for FIFO replacement: singly linked, oldest at the head.
//
// A queue is a pair of links held by its owner: Head owns the first node and each node owns the
// next; Tail points at the newest node. A queue is empty when Head is null; Tail of an empty queue
// is not read (Dequeue leaves it dangling, the next Enqueue resets it).

#include <cstdint>
#include <memory>

struct TQueueNode {
  std::int32_t Value = 0;           // a slot index
  std::unique_ptr<TQueueNode> Next; // the node queued after this one; null at the tail
};

using TQueueLink = std::unique_ptr<TQueueNode>;

// Appends value at the tail.
void Enqueue(TQueueLink &head, TQueueNode *&tail, std::int32_t value);
// Removes the head node and returns its value. Precondition: the queue is not empty.
std::int32_t Dequeue(TQueueLink &head);
bool QueueEmpty(const TQueueLink &head);
// Moves the head node to the tail: the same queue as a Dequeue followed by an Enqueue of its value,
// without releasing and allocating a node. Returns the value. Precondition: not empty.
std::int32_t RotateQueue(TQueueLink &head, TQueueNode *&tail);
// Undoes RotateQueue: the tail node goes back to the head, and oldTail, the tail before the
// rotation, is the tail again.
void UnrotateQueue(TQueueLink &head, TQueueNode *&tail, TQueueNode *oldTail);
// Undoes Enqueue: releases the tail node; oldTail is the tail before it was queued, null when the
// queue was empty.
void RemoveTail(TQueueLink &head, TQueueNode *&tail, TQueueNode *oldTail);
// Releases every node, one at a time (a chain of owners released by recursion could exhaust the
// stack for the 65536 nodes of the largest cache).
void ClearQueue(TQueueLink &head);

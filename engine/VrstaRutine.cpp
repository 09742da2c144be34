/*
 * A FIFO queue as a singly linked list: each node owns the next, the caller's head owns the first,
 * and the tail is a plain pointer.
 */
#include "VrstaRutine.h"

#include <cassert>

void Enqueue(TQueueLink &head, TQueueNode *&tail, std::int32_t value) {
  auto node = std::make_unique<TQueueNode>();
  node->Value = value;
  TQueueNode *const added = node.get();
  if (QueueEmpty(head))
    head = std::move(node);
  else
    tail->Next = std::move(node);
  tail = added;
}

// The tail is not updated; once the queue is empty, Enqueue sets it without reading it.
std::int32_t Dequeue(TQueueLink &head) {
  assert(!QueueEmpty(head) && "Dequeue on an empty queue");
  TQueueLink removed = std::move(head);
  head = std::move(removed->Next);
  return removed->Value;
}

bool QueueEmpty(const TQueueLink &head) {
  return head == nullptr;
}

void ClearQueue(TQueueLink &head) {
  while (!QueueEmpty(head))
    Dequeue(head);
}

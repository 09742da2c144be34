/*
 * Moves node ownership between the head and Next links and sets the raw tail pointer to match. The
 * undo functions need the tail from before the operation, so changes are taken back newest first.
 */
#include "model/VrstaRutine.h"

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

std::int32_t Dequeue(TQueueLink &head) {
  assert(!QueueEmpty(head) && "Dequeue on an empty queue");
  TQueueLink removed = std::move(head);
  head = std::move(removed->Next);
  return removed->Value;
}

std::int32_t RotateQueue(TQueueLink &head, TQueueNode *&tail) {
  assert(!QueueEmpty(head) && "RotateQueue on an empty queue");
  const std::int32_t value = head->Value;
  // Going on would leave head null and the node owning itself through its own Next.
  if (head.get() == tail) return value; // one node: the queue is the same
  TQueueLink moved = std::move(head);
  head = std::move(moved->Next);
  tail->Next = std::move(moved);
  tail = tail->Next.get();
  return value;
}

void UnrotateQueue(TQueueLink &head, TQueueNode *&tail, TQueueNode *oldTail) {
  if (oldTail == tail) return; // one node
  // Rotating A, B, C gave B, C, A; oldTail is C, so A is detached from it and put before B.
  TQueueLink moved = std::move(oldTail->Next);
  moved->Next = std::move(head);
  head = std::move(moved);
  tail = oldTail;
}

void RemoveTail(TQueueLink &head, TQueueNode *&tail, TQueueNode *oldTail) {
  if (oldTail == nullptr)
    head.reset();
  else
    oldTail->Next.reset();
  tail = oldTail;
}

bool QueueEmpty(const TQueueLink &head) {
  return head == nullptr;
}

void ClearQueue(TQueueLink &head) {
  while (!QueueEmpty(head))
    Dequeue(head);
}

#include "model/VrstaRutine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::int32_t> DrainAll(TQueueLink &head) {
  std::vector<std::int32_t> values;
  while (!QueueEmpty(head))
    values.push_back(Dequeue(head));
  return values;
}

TEST(Queue, ValuesComeOutInTheOrderTheyWentIn) {
  TQueueLink head;
  TQueueNode *tail = nullptr;
  EXPECT_TRUE(QueueEmpty(head));
  for (std::int32_t v : {7, 0, 65535, 3})
    Enqueue(head, tail, v);
  EXPECT_FALSE(QueueEmpty(head));
  EXPECT_EQ(DrainAll(head), (std::vector<std::int32_t>{7, 0, 65535, 3}));
  EXPECT_TRUE(QueueEmpty(head));
}

// Dequeue leaves the tail pointing at the released node; the next Enqueue must not use it.
TEST(Queue, RefillAfterEmptyingStartsAFreshOneNodeQueue) {
  TQueueLink head;
  TQueueNode *tail = nullptr;
  Enqueue(head, tail, 1);
  EXPECT_EQ(Dequeue(head), 1);
  EXPECT_TRUE(QueueEmpty(head));

  Enqueue(head, tail, 2);
  ASSERT_FALSE(QueueEmpty(head));
  EXPECT_EQ(head.get(), tail);
  EXPECT_EQ(head->Next, nullptr);
  Enqueue(head, tail, 3);
  EXPECT_EQ(DrainAll(head), (std::vector<std::int32_t>{2, 3}));
}

// A rotation as FIFO replacement does it: dequeue the oldest and queue it again as the newest.
TEST(Queue, RotationKeepsTheCyclicOrder) {
  TQueueLink head;
  TQueueNode *tail = nullptr;
  for (std::int32_t v = 0; v < 3; ++v)
    Enqueue(head, tail, v);
  std::vector<std::int32_t> taken;
  for (int i = 0; i < 7; ++i) {
    const std::int32_t v = Dequeue(head);
    taken.push_back(v);
    Enqueue(head, tail, v);
  }
  EXPECT_EQ(taken, (std::vector<std::int32_t>{0, 1, 2, 0, 1, 2, 0}));
  EXPECT_EQ(DrainAll(head), (std::vector<std::int32_t>{1, 2, 0}));
}

// Far more nodes than the largest cache has slots: releasing them must not recurse node by node.
TEST(Queue, ClearReleasesALongQueue) {
  TQueueLink head;
  TQueueNode *tail = nullptr;
  for (std::int32_t v = 0; v < 1000000; ++v)
    Enqueue(head, tail, v);
  ClearQueue(head);
  EXPECT_TRUE(QueueEmpty(head));
}

#ifndef NDEBUG
TEST(QueueDeathTest, DequeueOnAnEmptyQueueIsCaught) {
  TQueueLink head;
  EXPECT_DEATH(Dequeue(head), "empty queue");
}
#endif

} // namespace

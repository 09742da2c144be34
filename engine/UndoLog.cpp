#include "UndoLog.h"

#include <cassert>

void TUndoLog::Push(const TUndoRecord &record, const TSegmentUndo *segment) {
  if (Capacity == 0) return;
  if (Count < Records.size()) {
    Records[Index(Count)] = record; // a place that a Pop freed
    ++Count;
  } else if (Records.size() < Capacity) {
    Records.push_back(record); // still growing, so Oldest is 0
    ++Count;
  } else {
    // Full: the oldest record gives way, and its segment entry, which is the oldest one.
    if (Records[Oldest].Result & TUndoRecord::RNewSegment) SegmentUndos.pop_front();
    Records[Oldest] = record;
    Oldest = Oldest + 1 == Records.size() ? 0 : Oldest + 1;
  }
  if (segment) SegmentUndos.push_back(*segment);
}

TUndoRecord TUndoLog::Pop(TSegmentUndo &segment) {
  assert(Count > 0 && "Pop on an empty undo log");
  const TUndoRecord record = Top();
  --Count;
  if (record.Result & TUndoRecord::RNewSegment) {
    segment = SegmentUndos.back();
    SegmentUndos.pop_back();
  }
  return record;
}

void TUndoLog::Clear() {
  Records.clear();
  SegmentUndos.clear();
  Oldest = 0;
  Count = 0;
}

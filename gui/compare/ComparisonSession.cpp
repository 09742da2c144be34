/*
 * Finds the owner's session among its direct children, creating it when there is none.
 */
#include "compare/ComparisonSession.h"

TComparisonSession &TComparisonSession::Of(QObject &owner) {
  if (auto *session = owner.findChild<TComparisonSession *>(QString(), Qt::FindDirectChildrenOnly))
    return *session;
  return *new TComparisonSession(&owner); // owned by owner
}

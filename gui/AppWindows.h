#pragma once
// The program-wide references to its windows, one per kind. Each is empty (null) while no window of
// its kind exists: a window clears its reference when it is destroyed, and QPointer clears itself
// should a window be destroyed some other way.

#include <QPointer>

class TfrmMain;
class TfrmSimulation;
class TfrmLegenda;
class TfrmVizitka;
class TfrmHierarhija;

inline QPointer<TfrmMain> frmMain;
inline QPointer<TfrmSimulation> frmSimulation;
inline QPointer<TfrmLegenda> frmLegenda;
inline QPointer<TfrmVizitka> frmVizitka;
inline QPointer<TfrmHierarhija> frmHierarhija;

#pragma once
// Holds a flag set for the life of a scope: the step guard for one half-step or a step back,
// released on every way out, also when the presentation throws; the loop flag for an animated or
// batch run.

class TFlagHolder {
public:
  explicit TFlagHolder(bool &flag) : Flag(flag) { Flag = true; }
  ~TFlagHolder() { Flag = false; }
  TFlagHolder(const TFlagHolder &) = delete;
  TFlagHolder &operator=(const TFlagHolder &) = delete;

private:
  bool &Flag;
};

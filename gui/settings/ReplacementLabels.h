#pragma once
// What the settings window calls each replacement policy: the caption of its radio button, with
// the accelerator of the controls that have one, and the same name without it for the pages that
// name the policy of a simulation.

#include "settings/SimSettings.h"

#include <QString>

// The radio button's caption, "&" before the accelerator's letter where it has one.
QString ReplacementCaption(TReplacement replacement);
// The name as the window shows it.
QString ReplacementLabel(TReplacement replacement);

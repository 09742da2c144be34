#pragma once
// The pictures of the settings and about windows live in a resource file compiled into the
// static window library; it has to be registered once before its first use.
void InitSettingsResources();

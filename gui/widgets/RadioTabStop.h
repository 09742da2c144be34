#pragma once
class QWidget;
// Tab into a group of radio buttons lands on the selected one, as on most desktops; Qt would
// land on the first of the group. Arrow keys then move the selection within the group.
void TabToSelectedRadio(QWidget *window);

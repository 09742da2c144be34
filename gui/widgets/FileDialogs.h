#pragma once
// The file dialogs of every window: Qt's own dialog, the same on every desktop, with its texts in
// Slovenian, and a question in Slovenian before a file is replaced.

#include <QString>

class QWidget;

enum class TFileDialogMode { Open, Save };

// Asks before path is replaced, as a save in the dialog does (msgZamenjam); true when the user
// agrees.
bool ReplaceAgreed(QWidget *parent, const QString &path);

// The path the user chose, or an empty string on a cancel. name is the dialog's object name;
// suggested, when given, is the file name the dialog offers; a saved name without a suffix gets
// defaultSuffix, or that of the kind of file chosen in the dialog. A save to a file that exists
// asks first, and a "no" returns to the dialog.
QString AskFilePath(QWidget *parent, const char *name, const QString &title, const QString &filter,
                    TFileDialogMode mode, const QString &defaultSuffix = {},
                    const QString &suggested = {});

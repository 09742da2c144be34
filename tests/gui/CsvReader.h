#pragma once
// A small reader of the CSV files the windows export, for the tests to read them back: RFC 4180
// fields split at commas, quoted fields with doubled quotes, lines ended by CR LF (the last line
// with or without one).

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

inline QList<QStringList> ReadCsv(const QByteArray &bytes) {
  const QString text = QString::fromUtf8(bytes);
  QList<QStringList> lines;
  QStringList fields;
  QString field;
  bool quoted = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted) {
      if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
        field += c;
        ++i;
      } else if (c == u'"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == u'"') {
      quoted = true;
    } else if (c == u',') {
      fields << field;
      field.clear();
    } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
      fields << field;
      lines << fields;
      fields.clear();
      field.clear();
      ++i;
    } else {
      field += c;
    }
  }
  if (!field.isEmpty() || !fields.isEmpty()) lines << (fields << field); // no CR LF at the end
  return lines;
}

// The file at path; nothing when it cannot be read.
inline QList<QStringList> ReadCsvFile(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return ReadCsv(file.readAll());
}

#pragma once
// Whole files as bytes, and a user whose locale writes decimal commas, for the tests of file
// formats.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QLocale>
#include <QString>
#include <clocale>
#include <cstdio>
#include <string>

namespace quorvan::test {

// Empty when the file cannot be read.
inline QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Qt's locale, in which the windows show and read numbers, is Locale for one scope; the C
// library's stays as it is (files and steps never follow either).
class UserLocale {
 public:
  explicit UserLocale(const QLocale& locale) { QLocale::setDefault(locale); }
  ~UserLocale() { QLocale::setDefault(previous_); }
  UserLocale(const UserLocale&) = delete;
  UserLocale& operator=(const UserLocale&) = delete;

 private:
  QLocale previous_;
};

// The C library and Qt take the German locale for one scope. Active() is false when the
// machine lacks it; tests then skip.
class DecimalCommaLocale {
 public:
  DecimalCommaLocale() : previous_(std::setlocale(LC_ALL, nullptr)) {
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) return;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", 1.5);
    active_ = std::string(buf) == "1,5";
  }
  ~DecimalCommaLocale() {
    QLocale::setDefault(previousQt_);
    std::setlocale(LC_ALL, previous_.c_str());
  }
  DecimalCommaLocale(const DecimalCommaLocale&) = delete;
  DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

  bool Active() const { return active_; }

 private:
  std::string previous_;
  QLocale previousQt_;
  bool active_ = false;
};

}  // namespace quorvan::test

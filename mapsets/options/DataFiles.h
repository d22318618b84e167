#pragma once
// Where the files the program ships (data/: units files, INI templates, help pages) and the
// user's own copies of them are found.

#include <QString>

namespace quorvan {

// The path of Name, relative to the data folder ("units/unicalc.unc"), in the first of these
// folders that holds it: $QUORVAN_DATA_DIR, <executable's folder>/../data,
// <executable's folder>/data, the installed data folder (share/quorvan beside bin/), the
// source tree's data/. Empty when none holds it.
QString DataFilePath(const QString& name);

// Where the user's own file Name lives ("user.unc", changed templates): the folder of the
// settings store. The file need not exist.
QString UserFilePath(const QString& name);

}  // namespace quorvan

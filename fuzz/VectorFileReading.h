#pragma once
// What the map set does with a vector data file, for the targets of its formats: the columns and
// the geometry through TMapFile (at most 64 rows), then the file added as a data file and read
// as a boundary. Every refusal is an exception the map set catches too.

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <exception>

#include "mapsets/io/MapFile.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/model/Regions.h"

namespace quorvan::fuzz {

inline void ReadVectorFile(const QString& path, std::uint8_t kind) {
  try {
    TMapFile file(path, kind);
    file.ReadStructure();
    double minLat = 0, minLon = 0, maxLat = 0, maxLon = 0;
    file.GetExtents(minLat, minLon, maxLat, maxLon);
    for (int row = 1; row <= std::min(file.ObjectCount(), 64); ++row) {
      try {
        QStringList values;
        double lat = 0, lon = 0;
        bool isPoint = false;
        file.ReadRow(row, &values, lat, lon, isPoint);
        for (int part = 0; part < file.GetPartCount(row); ++part)
          for (int i = 0; i < file.GetPartLength(part); ++i) file.GetVertex(part, i, lon, lat);
      } catch (const std::exception&) {
      }
    }
  } catch (const std::exception&) {
  }

  TGridSet set;
  try {
    set.AddFile(path, kind);
  } catch (const std::exception&) {
  }
  try {
    set.LoadBoundary(path, false);
  } catch (const std::exception&) {
  }
}

}  // namespace quorvan::fuzz

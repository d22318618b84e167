/*
 * Expected file contents are built up byte by byte with Bytes, whose builders append to one string
 * and return it so calls chain left to right; ShapeHeader and DBFHeader assemble whole headers
 * from it. ReadBytes and WriteBytes move these strings to and from disk, and SameBytes compares
 * them. ReadWithOgr copies the first layer of a file that GDAL opens into plain OgrLayer and
 * OgrFeature values, so tests can inspect it after the dataset is closed. NumbersIn takes the
 * numbers out of a WKT text so that Near can compare them within 1e-6.
 */
#pragma once
// Checks of the vector and attribute files that the map-set writers make: expected bytes
// spelled out field by field, where two byte strings part, and OGR as the independent reader.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <cpl_conv.h>
#include <cpl_error.h>
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

namespace quorvan::test {

// ---------------------------------------------------------------------------------------------
// Expected bytes, spelled out field by field.

struct Bytes {
  std::string s;
  // Only the low 8 bits of v are kept by the cast to char, so u8(0x1FF) appends 0xFF.
  Bytes& u8(unsigned v) {
    s += static_cast<char>(v);
    return *this;
  }
  // Least significant byte first: le16(0x1234) appends 34 12.
  Bytes& le16(unsigned v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
  // The low half goes first, which gives fully little-endian order: le32(1000) appends E8 03 00
  // 00.
  Bytes& le32(std::uint32_t v) { return le16(v & 0xFFFF).le16(v >> 16); }
  // Most significant byte first: be32(0x01020304) appends 01 02 03 04.
  Bytes& be32(std::uint32_t v) { return u8(v >> 24).u8((v >> 16) & 0xFF).u8((v >> 8) & 0xFF).u8(v & 0xFF); }
  Bytes& f64(double v) {
    std::uint64_t bits;
    // memcpy takes the double's bit pattern, and the loop writes its low byte first, so the output
    // is little-endian whatever the host's byte order.
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; ++i) u8((bits >> (8 * i)) & 0xFF);
    return *this;
  }
  Bytes& tgt32(std::int32_t v) {  // high half first, each half little-endian
    // For 0x12345678 the bytes are 34 12 78 56; the cast keeps the two's-complement bits of a
    // negative value.
    const auto u = static_cast<std::uint32_t>(v);
    return le16(u >> 16).le16(u & 0xFFFF);
  }
  Bytes& text(const std::string& t) {
    s += t;
    return *this;
  }
  Bytes& zeros(std::size_t n) {
    s.append(n, '\0');
    return *this;
  }
  Bytes& blanks(std::size_t n) {
    s.append(n, ' ');
    return *this;
  }
  Bytes& add(const Bytes& other) {
    s += other.s;
    return *this;
  }
};

// Builds 100 bytes: 4 + 20 + 4 for the big-endian code, the zero run and `words`, then 4 + 4 for
// the little-endian 1000 and `type`, 32 for the box as four doubles and 32 zero bytes.
inline Bytes ShapeHeader(std::uint32_t words, std::uint32_t type, double minX, double minY, double maxX, double maxY) {
  return Bytes().be32(9994).zeros(20).be32(words).le32(1000).le32(type).f64(minX).f64(minY).f64(maxX).f64(maxY).zeros(32);
}

// type, width and decimals are each written as a single byte, so a width above 255 keeps only its
// low byte.
struct Field {
  std::string name;
  char type;
  unsigned width, decimals;
};

// 2024-03-05: the creation date every test file carries.
inline Bytes DBFHeader(std::uint32_t records, const std::vector<Field>& fields) {
  // Starts at 1 for the byte that opens every record before its fields; fields of widths 10 and 8
  // give 19.
  unsigned recordLength = 1;
  for (const auto& f : fields) recordLength += f.width;
  Bytes b;
  // The header length covers the 32-byte fixed part, 32 bytes per field and the closing 0x0D, so
  // two fields give 97.
  b.u8(3).u8(124).u8(3).u8(5).le32(records).le16(32 * fields.size() + 33).le16(recordLength).zeros(20);
  for (const auto& f : fields) {
    // Each descriptor is 11 + 1 + 4 + 1 + 1 + 14 = 32 bytes; names must be at most 11 bytes or the
    // subtraction wraps around.
    b.text(f.name).zeros(11 - f.name.size()).u8(f.type).zeros(4).u8(f.width).u8(f.decimals).zeros(14);
  }
  return b.u8(0x0D);
}

// Right- and left-justified to a width, as the dBase records hold their texts.
inline std::string R(const std::string& text, std::size_t width) { return std::string(width - text.size(), ' ') + text; }
// Pads only: the width must be at least the text's size. For example, R("7", 3) gives "  7".
inline std::string L(const std::string& text, std::size_t width) { return text + std::string(width - text.size(), ' '); }

inline std::string ReadBytes(const QString& path) {
  QFile f(path);
  // A file that cannot be opened gives a marker naming the path rather than an error, so the byte
  // comparison that follows reports it.
  if (!f.open(QIODevice::ReadOnly)) return "<missing " + path.toStdString() + ">";
  return f.readAll().toStdString();
}

inline void WriteBytes(const QString& path, const std::string& bytes) {
  QFile f(path);
  // A fatal assertion in a void helper returns only from this function, so the calling test goes
  // on running.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// Shows where two byte strings part.
inline ::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  // `at` stops at the first differing index, or at the shorter length when one string is a prefix
  // of the other.
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  auto show = [at](const std::string& s) {
    std::string out;
    // Shows up to 12 bytes from `at` as unsigned decimals: "abc" against "abd" shows " 99" and "
    // 100".
    for (std::size_t i = at; i < s.size() && i < at + 12; ++i) out += " " + std::to_string(static_cast<unsigned char>(s[i]));
    return out;
  };
  return ::testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
                                       << ", first difference at byte " << at << ": actual" << show(actual)
                                       << " / expected" << show(expected);
}

// ---------------------------------------------------------------------------------------------
// The independent reader.

struct OgrFeature {
  std::string wkt;  // empty for no geometry
  std::map<std::string, std::string> fields;
  std::string style = {};
};

struct OgrLayer {
  bool opened = false;
  int epsg = 0;  // the layer's coordinate system as OGR identifies it; 0 for none
  std::vector<std::string> fieldNames;
  std::vector<OgrFeature> features;
};

inline OgrLayer ReadWithOgr(const QString& path) {
  GDALAllRegister();
  // The quiet handler covers only the open, so a file GDAL cannot read gives opened == false
  // without printing anything.
  CPLPushErrorHandler(CPLQuietErrorHandler);
  OgrLayer out;
  GDALDatasetH ds = GDALOpenEx(QFile::encodeName(path).constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr,
                               nullptr, nullptr);
  CPLPopErrorHandler();
  if (!ds) return out;
  out.opened = true;
  // Only the first layer is read.
  OGRLayerH layer = GDALDatasetGetLayer(ds, 0);
  if (OGRSpatialReferenceH srs = OGR_L_GetSpatialRef(layer)) {
    // Works on a clone because the layer owns its spatial reference; epsg stays 0 when no code is
    // identified.
    OGRSpatialReferenceH known = OSRClone(srs);
    if (OSRAutoIdentifyEPSG(known) == OGRERR_NONE)
      if (const char* code = OSRGetAuthorityCode(known, nullptr)) out.epsg = std::atoi(code);
    OSRRelease(known);
  }
  OGRFeatureDefnH defn = OGR_L_GetLayerDefn(layer);
  for (int i = 0; i < OGR_FD_GetFieldCount(defn); ++i)
    out.fieldNames.push_back(OGR_Fld_GetNameRef(OGR_FD_GetFieldDefn(defn, i)));
  OGR_L_ResetReading(layer);
  while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
    OgrFeature feature;
    if (OGRGeometryH g = OGR_F_GetGeometryRef(f)) {
      char* wkt = nullptr;
      // OGR allocates the WKT text, which is copied and then freed with CPLFree.
      OGR_G_ExportToWkt(g, &wkt);
      feature.wkt = wkt;
      CPLFree(wkt);
    }
    if (const char* style = OGR_F_GetStyleString(f)) feature.style = style;
    // Values are keyed by field name, so if two fields share a name the later one's value wins.
    for (int i = 0; i < OGR_F_GetFieldCount(f); ++i) feature.fields[out.fieldNames[i]] = OGR_F_GetFieldAsString(f, i);
    out.features.push_back(feature);
    OGR_F_Destroy(f);
  }
  GDALClose(ds);
  return out;
}

inline std::vector<double> NumbersIn(const std::string& wkt) {
  std::vector<double> out;
  // Splits on runs of characters other than digits, '-', '.' and 'e'. WKT keywords are upper case,
  // so "POINT (1.5 -2e-3)" yields 1.5 and -0.002.
  for (const QString& token : QString::fromStdString(wkt).split(QRegularExpression("[^-0-9.e]+"), Qt::SkipEmptyParts))
    out.push_back(token.toDouble());
  return out;
}

inline ::testing::AssertionResult Near(const std::vector<double>& actual, const std::vector<double>& expected) {
  bool same = actual.size() == expected.size();
  // Sizes must match and each pair must lie within 1e-6; the loop stops at the first mismatch.
  for (std::size_t i = 0; same && i < actual.size(); ++i) same = std::abs(actual[i] - expected[i]) < 1e-6;
  if (same) return ::testing::AssertionSuccess();
  auto show = [](const std::vector<double>& v) {
    std::string out;
    // std::to_string shows six decimals, so values that differ by less than 1e-6 can print alike.
    for (double d : v) out += " " + std::to_string(d);
    return out;
  };
  return ::testing::AssertionFailure() << "actual" << show(actual) << ", expected" << show(expected);
}

}  // namespace quorvan::test

#include "controls/profile/Profile.h"

#include <cmath>

#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

constexpr ErrorTableEntry kProfileEntries[] = {
    {Profile::kBadDirection, "Invalid Direction sent to Profile: %s"},
    {Profile::kBadAt, "At must be a percentage of 0 or more"},
    {0, nullptr},
};
const ErrorTable kProfileTable{&SurfaceSweep::SweepErrorTable(), kProfileEntries};

constexpr double kSqrt2 = 1.4142135623730950488;

// Where the near neighbour lies for each direction: the row (-1 above, 1 below) and the column
// step; the far one is opposite.
struct Near {
  int row;
  int column;
};
constexpr Near kNear[8] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}, {-1, 1}, {-1, -1}, {1, 1}, {1, -1}};

// -1 down, 0 level, 1 up.
int Grade(double percent, double at) { return percent > at ? 1 : percent < -at ? -1 : 0; }

}  // namespace

Profile::Profile(std::int32_t rows, std::int32_t columns) : SurfaceSweep("Profile", rows, columns) {}

const ErrorTable& Profile::GetErrorTable() const { return kProfileTable; }

bool Profile::SetDirection(std::int32_t direction) {
  if (direction < ProfileNORTH || direction > ProfileSOUTHWEST) {
    ReportError(kBadDirection, "Profile::SetDirection", 1, "", FormatInt(direction));
    return false;
  }
  direction_ = direction;
  return true;
}

bool Profile::SetAt(double percent) {
  if (!(percent >= 0) || !std::isfinite(percent)) {
    ReportError(kBadAt, "Profile::SetAt", 1, "");
    return false;
  }
  at_ = percent;
  return true;
}

float Profile::ClassOf(double in, double out, double at) {
  if (std::isnan(in) || std::isnan(out)) return NAN;
  // The class of each (in, out) pair of grades, from (down, down) to (up, up).
  static constexpr ProfileClass kClasses[3][3] = {
      {ProfileFalling, ProfileFoot, ProfileValley},
      {ProfileShoulder, ProfileFlat, ProfileFoot},
      {ProfilePeak, ProfileShoulder, ProfileRising},
  };
  return static_cast<float>(kClasses[Grade(in, at) + 1][Grade(out, at) + 1]);
}

bool Profile::ExecuteProfile() {
  const Near near = kNear[direction_];
  const double distance = near.row != 0 && near.column != 0 ? scale_ * kSqrt2 : scale_;
  const double percent = 100 / distance;
  return Sweep("", [&](const float* above, const float* here, const float* below, float* out) {
    const float* nearRow = near.row < 0 ? above : near.row > 0 ? below : here;
    const float* farRow = near.row < 0 ? below : near.row > 0 ? above : here;
    for (std::int32_t c = 0; c < columns_; ++c) {
      const double centre = here[c];
      const double in = (centre - nearRow[c + near.column]) * percent;
      const double outward = (farRow[c - near.column] - centre) * percent;
      out[c] = ClassOf(in, outward, at_);
    }
  });
}

}  // namespace quorvan

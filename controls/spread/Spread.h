#pragma once
// The Spread operation: the accumulated distance (or cost) of every cell from a set of
// starting cells, grown outward one ring of neighbours at a time. An orthogonal step costs 1,
// a diagonal one sqrt(2), times the friction of the cell entered; a surface map limits steps
// to downhill or uphill, a control map the directions a cell passes distance on, stop points
// end the spread once reached, and the limit bounds both the number of rings and the values.
//
// The rings converge to the cheapest accumulated cost of every cell (in double precision, stored
// as a float cell). Where no rule depends on the order of the rings (no stop points, no
// weighting, no step cheaper than 1, so the ring limit never cuts a path short) the cells are
// settled once each, cheapest first, which reaches the same values in far less time.
//
// Contract: setters return false on a bad argument, with a record on the module's error
// stack. ExecuteSpread returns false when it cannot run at all (no result map, no map name,
// an input map that failed to open) or its result cannot be written whole; problems met while
// running (nowhere to start, points outside the map) are records and the run completes, its
// cells finalised as any run's (unreached cells at the limit). The
// result is written beside ForMap and renamed over it at the end, so a failed run leaves ForMap
// as it was and ForMap may name an input map. The maps are held whole in memory while the run
// lasts; afterwards the object keeps only its labels.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/common/Command.h"

namespace quorvan {

class StagedFile;
class Varray;

// "To determined direction for computing Spread"
enum SpreadHill : std::int32_t { SpreadUPHILL = 0, SpreadDOWNHILL = 1 };
// "How to compute Spread": strictly up- or downhill, or level steps allowed too.
enum SpreadHow : std::int32_t { SpreadONLY = 0, SpreadACROSS = 1 };
// "Modes for computing Spread"
enum SpreadKeys : std::int32_t { SpreadSIMPLY = 0, SpreadEXPLICITLY = 1, SpreadWEIGHTED = 2 };

// A start or stop point, and a record of the frontier: the cell, the start value (the weight
// carried along) and the distance reached.
struct SpreadPoint {
  std::int16_t row = 0;
  std::int16_t column = 0;
  double value = 0;
  double distance = 0;
};

class Spread : public Command {
 public:
  // Codes of this class over the base table.
  static constexpr std::int32_t kNullArgument = 20;
  static constexpr std::int32_t kDuplicateCall = 21;  // a warning
  static constexpr std::int32_t kNowhereToStart = 22;
  static constexpr std::int32_t kNoOutputMap = 23;
  static constexpr std::int32_t kNegativeLimit = 24;
  static constexpr std::int32_t kNoMapName = 25;
  static constexpr std::int32_t kDefaultScale = 26;  // a warning with the fatal flag set
  static constexpr std::int32_t kNoStartPoints = 27;
  static constexpr std::int32_t kPointOutside = 28;
  static constexpr std::int32_t kNoPointInside = 29;

  // A cell not reached yet, and a stop cell not reached yet.
  static constexpr float kUnreached = 3.4028234663852886e38f;
  static constexpr float kStopCell = -3.4028234663852886e38f;

  // How the spread proceeds: the ring rule, cells settled cheapest first, or the second where it
  // gives the values of the first (the control's choice).
  enum class Order { Rings, Cheapest, Chosen };
  void SetOrder(Order order) { order_ = order; }
  bool UsedCheapestFirst() const { return usedCheapest_; }
  static constexpr int kLabelCount = 100;

  Spread(std::int32_t rows, std::int32_t columns);
  ~Spread() override;
  Spread(const Spread&) = delete;
  Spread& operator=(const Spread&) = delete;

  const ErrorTable& GetErrorTable() const override;

  // Map setters: no path (std::nullopt) is code 20; a second call is warning 21 and ignored.
  bool SetForFile(std::optional<std::string_view> path);      // creates the result map
  bool SetStartFile(std::optional<std::string_view> path);    // its cell size becomes the scale
  bool SetThruFile(std::optional<std::string_view> path);     // friction
  bool SetOverFile(std::optional<std::string_view> path);     // surface
  bool SetControlFile(std::optional<std::string_view> path);  // allowed directions
  // Takes the points over as the first frontier (the list is left empty); they prevail over a
  // start map. Points outside the map are reported and left out.
  bool SetStartList(std::vector<SpreadPoint>* list);
  bool SetStopList(const std::vector<SpreadPoint>* list);
  bool SetSpreadTo(double limit);  // below 1: code 24
  bool SetMode(std::int32_t mode);
  bool SetScale(double scale);
  bool SetExtend(bool extend);
  bool SetMapName(std::string_view name);
  void SetDownhill(bool downhill) { downhill_ = downhill; }
  void SetAcross(bool across) { across_ = across; }

  bool ExecuteSpread();

  // Index 0 to 99: the text of a distance class; 100: the map name; any other: none. The
  // labels exist once a run has written its result (HasLabels).
  std::optional<std::string> Label(int index) const;
  bool HasLabels() const { return labelsBuilt_; }

 private:
  bool OpenInput(std::unique_ptr<Varray>& map, std::optional<std::string_view> path, const char* context);
  void LoadInputs();
  bool Initialize();
  bool InitializeFromMap();
  bool InitializeFromList();
  void MarkStopCells();
  bool RingOrderMatters() const;
  void Propagate();
  void PropagateCheapestFirst();
  void ExpandRing();
  // The step from `from` to the neighbour in `direction`; true when the neighbour improved and
  // enters the next frontier at `reached`.
  bool Step(const SpreadPoint& from, bool firstRing, std::size_t here, int row, int column, int direction,
            double& reached);
  // Every allowed step out of `from`; enters(row, column, reached) for each neighbour improved.
  template <class Enters>
  void StepOut(const SpreadPoint& from, bool firstRing, Enters enters);
  void RecordStop(std::size_t cell, double distance);
  double FarthestStop();
  void Finalize();
  bool WriteResult();
  void ReleaseMaps();
  void BuildLabels();
  std::size_t Index(int row, int column) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column);
  }
  bool Inside(int row, int column) const { return row >= 0 && column >= 0 && row < rows_ && column < columns_; }

  std::int32_t rows_;
  std::int32_t columns_;

  std::string forPath_;
  std::unique_ptr<StagedFile> staged_;
  std::unique_ptr<Varray> result_;
  std::unique_ptr<Varray> start_;
  std::unique_ptr<Varray> over_;     // surface
  std::unique_ptr<Varray> thru_;     // friction
  std::unique_ptr<Varray> control_;
  bool inputFailed_ = false;

  std::array<std::string, kLabelCount> labels_;
  bool labelsBuilt_ = false;
  std::optional<std::string> mapName_;

  double scale_ = 3.4e38;
  double limit_ = 3.4e38;
  bool limitGiven_ = false;
  bool downhill_ = false;
  bool across_ = false;
  bool simply_ = false;
  bool explicitly_ = false;
  bool weighted_ = false;
  bool extend_ = false;
  bool startFromMap_ = false;
  bool listOutside_ = false;  // the start list held points, none of them inside the map
  bool firstRing_ = false;

  // Stop points: their cells, sorted for look-up, and what the spread recorded for each.
  struct StopPoint {
    std::size_t cell;
    double distance;
    bool reached;
  };
  std::vector<StopPoint> stops_;
  bool stopListGiven_ = false;
  bool stopReached_ = false;
  bool stopsChanged_ = false;
  double farthestStop_ = 0;

  // The working maps of a run, whole: the result's distances (stored as float cells at the
  // end), the friction of each cell (0 where it blocks), the surface, and the allowed
  // directions (bit d for direction d).
  std::vector<double> cells_;
  std::vector<float> friction_;
  std::vector<float> surface_;
  std::vector<std::uint8_t> directions_;

  std::vector<SpreadPoint> frontier_;
  std::vector<SpreadPoint> next_;

  Order order_ = Order::Chosen;
  bool usedCheapest_ = false;
};

}  // namespace quorvan

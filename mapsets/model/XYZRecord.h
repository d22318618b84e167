#pragma once
// One source point (longitude, latitude and one value per layer made from its file) and the
// per-cell point lists that gridding sorts points into.

#include <cstdint>
#include <iterator>
#include <vector>

#include "mapsets/model/CellMatrix.h"

namespace quorvan {

class TXYZRecord {
 public:
  double X = 0;  // longitude, degrees
  double Y = 0;  // latitude, degrees

  int Count() const { return static_cast<int>(FValues.size()); }
  // Value i, from 1; std::out_of_range outside 1..Count.
  double GetValue(int i) const;
  // Grows the record to i values when it holds fewer (the new ones read 0 until set).
  void SetValue(int i, double v);
  // Takes Source's position and values; values beyond Source's count keep theirs.
  void Assign(const TXYZRecord& source);

 private:
  std::vector<double> FValues;
};

// Sort order by longitude: 1 when A lies east of B, 0 when level, -1 when west.
int CompareXYZRecordsByX(const TXYZRecord& a, const TXYZRecord& b);

// Point lists per cell, indexed [column][row] like a cell matrix. Every list is a chain through
// one shared pool of point copies, so a 4000 x 4000 map costs one index per cell and nothing
// per empty cell; a point added to a cell comes first in that cell's list.
class TMatrixList {
 public:
  TMatrixList() = default;
  TMatrixList(int columns, int rows);  // all lists empty

  int Length() const { return heads_.Length(); }
  int ColumnLength() const { return heads_.ColumnLength(); }

  // Puts a copy of Point at the front of the list of cell [column][row].
  void AddToFront(int column, int row, const TXYZRecord& point);
  bool IsEmpty(int column, int row) const { return heads_[column][row] < 0; }

  class Bucket;
  Bucket operator()(int column, int row) const;

 private:
  struct Node {
    TXYZRecord point;
    std::int32_t next;
  };
  CellMatrix<std::int32_t> heads_;  // index into nodes_, -1 for an empty list
  std::vector<Node> nodes_;
};

// The points of one cell, newest first: for (const TXYZRecord& p : buckets(c, r)).
class TMatrixList::Bucket {
 public:
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = TXYZRecord;
    using difference_type = std::ptrdiff_t;
    using pointer = const TXYZRecord*;
    using reference = const TXYZRecord&;

    iterator() = default;
    reference operator*() const { return (*nodes_)[at_].point; }
    pointer operator->() const { return &(*nodes_)[at_].point; }
    iterator& operator++() {
      at_ = (*nodes_)[at_].next;
      return *this;
    }
    iterator operator++(int) {
      iterator old = *this;
      ++*this;
      return old;
    }
    bool operator==(const iterator& other) const { return at_ == other.at_; }

   private:
    friend class Bucket;
    iterator(const std::vector<Node>* nodes, std::int32_t at) : nodes_(nodes), at_(at) {}
    const std::vector<Node>* nodes_ = nullptr;
    std::int32_t at_ = -1;
  };

  iterator begin() const { return {nodes_, head_}; }
  iterator end() const { return {nodes_, -1}; }
  bool empty() const { return head_ < 0; }

 private:
  friend class TMatrixList;
  Bucket(const std::vector<Node>* nodes, std::int32_t head) : nodes_(nodes), head_(head) {}
  const std::vector<Node>* nodes_;
  std::int32_t head_;
};

inline TMatrixList::Bucket TMatrixList::operator()(int column, int row) const {
  return Bucket(&nodes_, heads_[column][row]);
}

// Frees every list and its points, then the array itself.
void FreeMatrixList(TMatrixList& m);

}  // namespace quorvan

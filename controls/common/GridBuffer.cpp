#include "controls/common/GridBuffer.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace quorvan::detail {

void* MapZeroedCells(std::size_t bytes, std::size_t& mapped) {
  const std::size_t huge = std::size_t(2) << 20;
  const std::size_t whole = (bytes + huge - 1) & ~(huge - 1);  // in whole huge pages
  // A huge page more than that, so the cells can start on a huge page.
  mapped = bytes >= huge ? whole + huge : bytes;
  void* region = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (region == MAP_FAILED) {
    mapped = 0;
    throw std::bad_alloc();
  }
  if (bytes < huge) return region;
  const auto start = reinterpret_cast<std::uintptr_t>(region);
  const auto aligned = (start + huge - 1) & ~(huge - 1);
  // Give back the ends that alignment left over; what stays is exactly the cells' span.
  if (aligned > start) ::munmap(region, aligned - start);
  const std::uintptr_t end = start + mapped;
  const std::uintptr_t used = aligned + whole;
  if (end > used) ::munmap(reinterpret_cast<void*>(used), end - used);
  mapped = used - aligned;
  ::madvise(reinterpret_cast<void*>(aligned), mapped, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

void UnmapCells(void* region, std::size_t mapped) {
  if (region) ::munmap(region, mapped);
}

}  // namespace quorvan::detail

// Every benchmark runs on at most QV_BENCH_THREADS threads when it is set (1 and 8 show what
// the work shared over the cores gains); unset, on all of the machine's.
#include <tbb/global_control.h>

#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<tbb::global_control> LimitThreads() {
  const char* text = std::getenv("QV_BENCH_THREADS");
  const long threads = text ? std::strtol(text, nullptr, 10) : 0;
  if (threads < 1) return nullptr;
  return std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism, std::size_t(threads));
}

const std::unique_ptr<tbb::global_control> kThreadLimit = LimitThreads();

}  // namespace

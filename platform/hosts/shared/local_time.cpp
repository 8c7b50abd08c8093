#include "platform/hosts/shared/local_time.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace duvo {
namespace {

using Centiseconds = std::chrono::duration<long long, std::centi>;

}  // namespace

LocalTime RealLocalTime() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto into_second = now - std::chrono::system_clock::from_time_t(seconds);
  const auto hundredths = std::chrono::duration_cast<Centiseconds>(into_second).count();
  return {local.tm_year + 1900,
          local.tm_mon + 1,
          local.tm_mday,
          local.tm_hour,
          local.tm_min,
          local.tm_sec,
          static_cast<int>(std::clamp(hundredths, 0LL, 99LL))};
}

LocalTime LaterBy(const LocalTime& start, double seconds) {
  using namespace std::chrono;
  const sys_days start_day = year{start.year} / month{static_cast<unsigned>(start.month)} /
                             day{static_cast<unsigned>(start.day)};
  const Centiseconds start_time = hours{start.hour} + minutes{start.minute} +
                                  std::chrono::seconds{start.second} +
                                  Centiseconds{start.hundredths};
  // The small margin keeps 13.5 s from coming out as 13.49 s.
  const Centiseconds later =
      start_time + Centiseconds{static_cast<long long>(std::floor(seconds * 100 + 1e-6))};
  const auto days_later = floor<days>(later);
  const year_month_day date{start_day + days_later};
  const hh_mm_ss<Centiseconds> time{later - days_later};
  return {static_cast<int>(date.year()),
          static_cast<int>(static_cast<unsigned>(date.month())),
          static_cast<int>(static_cast<unsigned>(date.day())),
          static_cast<int>(time.hours().count()),
          static_cast<int>(time.minutes().count()),
          static_cast<int>(time.seconds().count()),
          static_cast<int>(time.subseconds().count())};
}

}  // namespace duvo

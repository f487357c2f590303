#include "stats/summary.h"

#include <cmath>
#include <cstddef>

#include "textio/cp932.h"
#include "textio/record_writer.h"
#include "textio/units.h"

namespace sd {

float deviation_value(float score, float mean, float sd) {
  // Each operation rounded to single precision on its own.
  float difference = score - mean;
  float scaled = difference * 10.0f;
  float ratio = scaled / sd;
  return ratio + 50.0f;
}

void compute_summary(WorkingValues& run) {
  Summary& s = run.summary;
  std::size_t count = static_cast<std::size_t>(s.count);
  s.top = 0.0f;
  s.bottom = 99999.0f;
  float sum = 0.0f;
  for (std::size_t k = 0; k < count; ++k) {
    float x = run.xp[k];
    if (x > s.top) s.top = x;
    if (x < s.bottom) s.bottom = x;
    sum += x;
  }
  s.mean = sum / static_cast<float>(s.count);
  float squares = 0.0f;
  for (std::size_t k = 0; k < count; ++k) {
    float difference = run.xp[k] - s.mean;
    squares += difference * difference;
  }
  s.sd = std::sqrt(squares / static_cast<float>(s.count - 1));
  for (std::size_t k = 0; k < count; ++k) run.sig[k] = deviation_value(run.xp[k], s.mean, s.sd);
}

void summarize(WorkingValues& run) {
  compute_summary(run);
  const Summary& s = run.summary;
  static const Layout top_console("(10x,'最 高 点>',f7.1)"_sj);
  static const Layout bottom_console("(10x,'最 低 点>',f7.1)"_sj);
  static const Layout mean_console("(10x,'平 均 点>',f8.2)"_sj);
  static const Layout sd_console("(10x,'標準偏差>',f8.2)"_sj);
  write_record(console_out, top_console, {item(s.top)}, 110);
  write_record(console_out, bottom_console, {item(s.bottom)}, 111);
  write_record(console_out, mean_console, {item(s.mean)}, 112);
  write_record(console_out, sd_console, {item(s.sd)}, 113);
  static const Layout top_report("('最 高 点：',a,f5.1)"_sj);
  static const Layout bottom_report("('最 低 点：',a,f5.1)"_sj);
  static const Layout mean_report("('平 均 点：',a,f6.2)"_sj);
  static const Layout sd_report("('標準偏差：',a,f6.2)"_sj);
  write_record(report_unit, top_report, {item(tab), item(s.top)}, 115);
  write_record(report_unit, bottom_report, {item(tab), item(s.bottom)}, 116);
  write_record(report_unit, mean_report, {item(tab), item(s.mean)}, 117);
  write_record(report_unit, sd_report, {item(tab), item(s.sd)}, 118);
}

}  // namespace sd

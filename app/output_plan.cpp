#include "app/output_plan.h"

#include <functional>
#include <initializer_list>
#include <string_view>
#include <unordered_map>

#include "encoding/cp932.h"

namespace sd {

namespace {

std::string joined(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (std::string_view piece : pieces) text += piece;
  return text;
}

bool exists(const sys::NameFacts& facts) { return facts.kind != sys::FileKind::none; }

struct IdentityHash {
  std::size_t operator()(const sys::FileIdentity& id) const {
    return std::hash<std::uint64_t>()(id.file) ^ (std::hash<std::uint64_t>()(id.volume) << 1);
  }
};

// Who holds a place: a data file, or an output of one (or of an option).
struct Holder {
  enum class Kind { data, report, students, frequency, option } kind;
  std::size_t index;  // of the data file, or of the option
};

// The places and identities taken so far, each found in constant time.
class Places {
 public:
  const Holder* find(const sys::NameFacts& facts) const {
    if (const auto at = by_place_.find(facts.place); at != by_place_.end()) return &at->second;
    if (exists(facts))
      if (const auto at = by_identity_.find(facts.identity); at != by_identity_.end()) return &at->second;
    return nullptr;
  }
  void add(const sys::NameFacts& facts, Holder holder) {
    by_place_.emplace(facts.place, holder);
    if (exists(facts)) by_identity_.emplace(facts.identity, holder);
  }

 private:
  std::unordered_map<std::string, Holder> by_place_;
  std::unordered_map<sys::FileIdentity, Holder, IdentityHash> by_identity_;
};

// Why an existing file of that kind is not replaced: "...は" and this.
std::string kind_text(sys::FileKind kind) {
  return std::string(kind == sys::FileKind::directory ? "フォルダなので"_sj : "通常のファイルではないので"_sj);
}

std::string output_text(Holder::Kind kind) {
  switch (kind) {
    case Holder::Kind::report: return std::string("得点分布ファイル"_sj);
    case Holder::Kind::students: return std::string("個人別ファイル"_sj);
    default: return std::string("度数分布表"_sj);
  }
}

// The reason a data file's report or per-student file may not be written, or empty.
std::string output_refusal(const PlannedName& output, Holder::Kind kind, const OutputPlan& plan, std::size_t self,
                           const Places& data_places, const Places& output_places) {
  std::string reason = output_text(kind);
  reason += " ";
  reason += output.shown;
  if (const Holder* data = data_places.find(output.facts)) {
    reason += data->index == self ? std::string(" がデータファイル自身と同じなので、書き出しません"_sj)
                                  : joined({" がデータファイル "_sj, plan.data[data->index].data.shown,
                                            " と同じなので、書き出しません"_sj});
    return reason;
  }
  if (const Holder* earlier = output_places.find(output.facts)) {
    reason += " が先に指定したデータファイル "_sj;
    reason += plan.data[earlier->index].data.shown;
    reason += " の"_sj;
    reason += output_text(earlier->kind);
    reason += "と同じなので、書き出しません"_sj;
    return reason;
  }
  if (exists(output.facts) && output.facts.kind != sys::FileKind::regular) {
    reason += " は"_sj;
    reason += kind_text(output.facts.kind);
    reason += "、書き出しません"_sj;
    return reason;
  }
  return {};
}

std::optional<std::string> option_fault(const PlannedOption& option, const OutputPlan& plan,
                                        const Places& data_places, const Places& output_places) {
  const std::string fault = joined({option.what, "の名前 "_sj, option.file.shown});
  if (const Holder* data = data_places.find(option.file.facts))
    return joined({fault, " がデータファイル "_sj, plan.data[data->index].data.shown, " と同じなので、何も書き出しません"_sj});
  if (const Holder* output = output_places.find(option.file.facts)) {
    if (output->kind == Holder::Kind::option)
      return joined({fault, " が"_sj, plan.options[output->index].what, "と同じなので、何も書き出しません"_sj});
    return joined({fault, " がデータファイル "_sj, plan.data[output->index].data.shown, " の"_sj,
                   output_text(output->kind), "と同じなので、何も書き出しません"_sj});
  }
  if (exists(option.file.facts) && option.file.facts.kind != sys::FileKind::regular)
    return joined({fault, " は"_sj, kind_text(option.file.facts.kind), "、何も書き出しません"_sj});
  if (exists(option.file.facts) && !option.written_by_program)
    return joined({fault, " はこのプログラムが書いたファイルではないので、何も書き出しません"_sj});
  return std::nullopt;
}

}  // namespace

namespace {

// Data files: each place done once; what cannot be read as a class list (a
// folder, a device, a FIFO that cannot be read twice) is refused. Fates
// settled before are kept.
Places settle(OutputPlan& plan) {
  Places data_places;
  for (std::size_t i = 0; i < plan.data.size(); ++i) {
    PlannedData& data = plan.data[i];
    if (const Holder* earlier = data_places.find(data.data.facts)) {
      data.fate = PlannedData::Fate::same_as_earlier;
      data.earlier = earlier->index;
      continue;
    }
    data_places.add(data.data.facts, {Holder::Kind::data, i});
    if (data.fate != PlannedData::Fate::write) continue;
    if (data.data.facts.kind == sys::FileKind::directory) {
      data.fate = PlannedData::Fate::refused;
      data.refusal = "フォルダです"_sj;
    } else if (data.data.facts.kind == sys::FileKind::other || data.data.facts.kind == sys::FileKind::fifo) {
      data.fate = PlannedData::Fate::refused;
      data.refusal = "通常のファイルではありません"_sj;
    }
  }
  return data_places;
}

}  // namespace

void settle_data_files(OutputPlan& plan) { settle(plan); }

std::optional<std::string> check_plan(OutputPlan& plan) {
  const Places data_places = settle(plan);

  // The outputs of the data files, in order: a later file that would write
  // over an earlier one's output, or over any data file, is refused.
  Places output_places;
  for (std::size_t i = 0; i < plan.data.size(); ++i) {
    PlannedData& data = plan.data[i];
    if (data.fate != PlannedData::Fate::write) continue;
    Places own;  // the outputs of this file so far: its subjects must not collide either
    for (PlannedOutputs& subject : data.subjects) {
      const std::pair<const PlannedName*, Holder::Kind> outputs[] = {
          {&subject.report, Holder::Kind::report},
          {subject.students ? &*subject.students : nullptr, Holder::Kind::students},
          {subject.frequency ? &*subject.frequency : nullptr, Holder::Kind::frequency}};
      for (auto [output, kind] : outputs) {
        if (output == nullptr || data.fate != PlannedData::Fate::write) continue;
        std::string refusal = output_refusal(*output, kind, plan, i, data_places, output_places);
        if (refusal.empty() && own.find(output->facts) != nullptr)
          refusal = joined({output_text(kind), " "_sj, output->shown, " が同じデータファイルのほかの科目と同じなので、書き出しません"_sj});
        if (!refusal.empty()) {
          data.fate = PlannedData::Fate::refused;
          data.refusal = std::move(refusal);
        }
        own.add(output->facts, {kind, i});
      }
    }
    if (data.fate != PlannedData::Fate::write) continue;
    for (const PlannedOutputs& subject : data.subjects) {
      output_places.add(subject.report.facts, {Holder::Kind::report, i});
      if (subject.students) output_places.add(subject.students->facts, {Holder::Kind::students, i});
      if (subject.frequency) output_places.add(subject.frequency->facts, {Holder::Kind::frequency, i});
    }
  }

  // Files named by options: any collision stops the whole run.
  for (std::size_t i = 0; i < plan.options.size(); ++i) {
    if (auto fault = option_fault(plan.options[i], plan, data_places, output_places)) return fault;
    output_places.add(plan.options[i].file.facts, {Holder::Kind::option, i});
  }
  return std::nullopt;
}

}  // namespace sd

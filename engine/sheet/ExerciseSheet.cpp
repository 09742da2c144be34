#include "sheet/ExerciseSheet.h"

#include "base/Random.h"
#include "model/CacheModel.h"
#include "settings/SettingsFaultText.h"

#include <algorithm>

namespace {

// Puts the thread's random state back as it was, so that making a sheet changes none of the
// draws of the simulations that follow.
class TRandomStateKept {
public:
  TRandomStateKept() : Kept(RandomState()) {}
  ~TRandomStateKept() { SetRandomState(Kept); }
  TRandomStateKept(const TRandomStateKept &) = delete;
  TRandomStateKept &operator=(const TRandomStateKept &) = delete;

private:
  std::uint32_t Kept;
};

} // namespace

std::variant<TExerciseSheet, std::string>
MakeExerciseSheet(const TSimSettings &settings, const TSheetAccesses &accesses, TLimits limits) {
  if (const std::optional<TSettingsError> error = CheckSettings(settings, limits))
    return SettingsFaultText(settings, *error, limits);
  const std::size_t count =
      accesses.Trace ? std::min(accesses.Count, accesses.Trace->Accesses.size()) : accesses.Count;
  if (count == 0) return std::string("Vaja nima nobenega dostopa.");
  if (count > MaxSheetAccesses)
    return "Vaja ima lahko največ " + std::to_string(MaxSheetAccesses) + " dostopov; izbranih je " +
           std::to_string(count) + ".";

  TExerciseSheet sheet;
  sheet.Settings = settings;
  sheet.Fields = AddressFieldsOf(settings, limits);
  sheet.Source = accesses.Source;
  {
    const TRandomStateKept randomStateKept;
    SetRandomState(accesses.Seed);
    TCacheModel model(settings, TModelOptions{.Trace = accesses.Trace, .Limits = limits});
    model.RunAccesses(static_cast<std::int64_t>(count));
    // Far fewer accesses than the history keeps: every one of them is there.
    const std::size_t recorded = std::min(count, model.AccessRecordCount());
    sheet.Rows.reserve(recorded);
    for (std::size_t i = 0; i < recorded; ++i) {
      const TAccessRecord record = model.AccessRecord(i);
      sheet.Rows.push_back(
          {record, Split(sheet.Fields, record.Address), record.Address & (settings.BlockSize - 1)});
    }
  }
  return sheet;
}

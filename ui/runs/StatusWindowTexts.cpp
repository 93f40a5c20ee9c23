/*
 * Turns event counters, format and state codes and bar positions into the figures and strings of
 * the status windows. The functions keep no state, so a caller that wants a rate must remember the
 * earlier counter and pass it in. Out-of-range input gives an end value such as 0, 100 or the
 * largest signed count, not an error.
 */
#include "ui/runs/StatusWindowTexts.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>

namespace {

constexpr std::int64_t kDay = 86400;

// A target beyond the signed range is as good as unreachable.
std::int64_t TargetOf(std::uint64_t requested, std::uint64_t startOffset) {
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // The test of requested comes first: it keeps kMax - requested from wrapping, and the second
    // test then finds an overflowing sum without forming it.
    if (requested > kMax || startOffset > kMax - requested) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(requested + startOffset);
}

}  // namespace

std::int64_t StatusRate(std::int64_t counter, std::int64_t previous) {
    return counter > previous ? counter - previous : 0;
}

int StatusPercent(std::int64_t counter, std::uint64_t requested, std::uint64_t startOffset) {
    if (requested == 0 || counter <= 0) return 0;
    // In long double the sum of two 64-bit counts and the product by 100
    // cannot wrap.
    const long double target = static_cast<long double>(requested) + static_cast<long double>(startOffset);
    const long double share = static_cast<long double>(counter) * 100.0L / target;
    // Truncates, so 999 of 1000 events still read 99. The limit is tested before the cast because
    // a huge share would not fit an int.
    return share >= 100.0L ? 100 : static_cast<int>(share);
}

std::int64_t StatusRemainingSeconds(std::int64_t counter, std::int64_t increase, std::uint64_t requested,
                                    std::uint64_t startOffset) {
    if (increase <= 0) return 0;
    const std::int64_t target = TargetOf(requested, startOffset);
    if (counter >= target) return 0;
    // A negative counter counts as no progress, which also keeps target - counter from
    // overflowing. With 4000 of 10000 events done at 1000 a second, 6000 / 1000 gives 6.
    const std::int64_t left = counter < 0 ? target : target - counter;
    return left / increase;
}

std::string StatusEventsText(std::int64_t counter) { return std::to_string(counter) + " Events"; }

std::string StatusPercentText(int percent) { return std::to_string(percent) + " %"; }

std::string StatusRateText(std::int64_t rate) { return std::to_string(rate) + " Events / Sec"; }

std::string StatusEstimateText(std::int64_t seconds) {
    if (seconds < 0) seconds = 0;
    // Exactly 864000 seconds already takes this branch, so the casts below stay small. 93784
    // seconds is 1 day plus 7384, shown as EST 1 02:03:04.
    if (seconds >= 10 * kDay) return "EST > 10 days";
    char text[64];
    std::snprintf(text, sizeof text, "EST %d %02d:%02d:%02d", static_cast<int>(seconds / kDay),
                  static_cast<int>(seconds % kDay / 3600), static_cast<int>(seconds % 3600 / 60),
                  static_cast<int>(seconds % 60));
    return text;
}

std::string StatusCountText(std::uint64_t count) {
    return std::to_string(count);
}

std::string DataFormatName(std::int32_t format) {
    switch (format) {
    case 1: return "8 bit integer";
    case 2: return "16 bit integer";
    case 3: return "32 bit integer";
    case 4: return "32 bit float";
    case 5: return "64 bit double";
    case 6: return "24 bit integer";
    case -1: return "user defined";
    default: return "not specified";
    }
}

std::string RunStateText(std::int32_t listModeStatus) {
    switch (listModeStatus) {
    case -1: return "No File Open";
    case -8: return "Pausing ListMode File";
    case 0:
    case -2:
    case -4:
    case -16: return "Reading ListMode File";
    // An unlisted code gives an empty text, which blanks the State box.
    default: return "";
    }
}

std::string EndCheckboxLabel(bool batch, bool multiFile) {
    // Qt shows a doubled ampersand in a button text as one; a single one would mark a shortcut
    // key.
    if (batch && multiFile) return "End Auto && Batch File";
    if (batch) return "End Auto File";
    if (multiFile) return "End Batch File";
    return "";
}

std::string StatusStartTimeText(std::int64_t unixSeconds) {
    const auto t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return "";
    char text[64];
    std::strftime(text, sizeof text, "%m/%d/%Y - %H:%M:%S", &local);
    return text;
}

std::int64_t RateMeterRate(std::int64_t counter, std::int64_t previous) {
    const std::int64_t increase = StatusRate(counter, previous);
    // Tested against a quarter of the range before multiplying, so the product cannot overflow;
    // 1000 events in a tick give 4000.
    return increase > std::numeric_limits<std::int64_t>::max() / 4 ? std::numeric_limits<std::int64_t>::max()
                                                                   : increase * 4;
}

std::string RateMeterText(std::int64_t rate) {
    char text[64];
    std::snprintf(text, sizeof text, "%8lld Events/s", static_cast<long long>(rate));
    return text;
}

std::string ProgressPercentText(int position, int lower, int upper) {
    if (upper <= lower) return "0%";
    // Widened first, so that bounds at the ends of the int range do not overflow. Position 30 in
    // 20 ... 60 gives 10 * 100 / 40 = 25%.
    const long long span = static_cast<long long>(upper) - lower;
    long long p = (static_cast<long long>(position) - lower) * 100 / span;
    p = std::clamp(p, 0LL, 100LL);
    return std::to_string(p) + "%";
}

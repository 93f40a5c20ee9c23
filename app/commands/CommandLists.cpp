/*
 * Turns typed words into keyword positions and list parameters into ordered sets of numbers. Both
 * jobs trim their input through one shared helper, and no state is kept between calls.
 */
#include "app/commands/CommandLists.h"

#include "platform/Compat.h"
#include "platform/Paths.h"

#include <algorithm>
#include <functional>
#include <set>

std::string TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

int MatchSubKeyword(std::string_view word, std::initializer_list<const char*> keywords) {
    const std::string typed = ToUpperAscii(TrimBlanks(word));
    int index = 0;
    for (const char* keyword : keywords) {
        // substr stops at the keyword's end, so a typed word longer than the keyword compares
        // unequal: "ALLX" against "ALL" fails, "AL" matches.
        if (std::string_view(keyword).substr(0, typed.size()) == typed) return index;
        ++index;
    }
    return -1;
}

bool IsAllWord(std::string_view word) { return MatchSubKeyword(word, {"ALL"}) == 0; }

std::vector<std::int32_t> ParseNumberList(std::span<const std::string> parameters, std::int64_t limit,
                                          std::vector<std::int32_t>* outside) {
    std::set<std::int32_t, std::greater<>> numbers, skipped;
    for (const std::string& parameter : parameters) {
        const std::string text = TrimBlanks(parameter);
        // The search starts at the second character, so "-3-2" splits at its second '-' into -3
        // and 2, which clamps to 0 .. 2.
        const auto dash = text.empty() ? std::string::npos : text.find('-', 1);
        if (dash == std::string::npos) {
            const std::int64_t n = CompatAtoi(text.c_str());
            if (n >= 0 && n < limit)
                numbers.insert(static_cast<std::int32_t>(n));
            else
                skipped.insert(static_cast<std::int32_t>(n));
            continue;
        }
        std::int64_t from = CompatAtoi(text.substr(0, dash).c_str());
        std::int64_t to = CompatAtoi(text.substr(dash + 1).c_str());
        from = std::max<std::int64_t>(from, 0);
        // With a limit of 4, "2-9" becomes 2 .. 3; a limit of 0 makes the upper bound -1, so the
        // loop adds nothing.
        to = std::min<std::int64_t>(to, limit - 1);
        for (std::int64_t n = from; n <= to; ++n) numbers.insert(static_cast<std::int32_t>(n));
    }
    if (outside) outside->assign(skipped.begin(), skipped.end());
    return {numbers.begin(), numbers.end()};
}

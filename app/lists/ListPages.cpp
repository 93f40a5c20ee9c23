// The page engine of the list printout, and the history's shortened file
// names.
#include "app/lists/ListPrintout.h"

#include <algorithm>
#include <cctype>

std::vector<ListPage> LayOutListPages(const PrintedList& list, const ListPageMetrics& metrics) {
    const int h = metrics.LineHeight;
    const int x0 = 5 * metrics.CharWidth;
    const int bottom = (list.HeadingCount() + 2) * h;
    std::vector<ListPage> pages(1);
    int y = 0;
    int page = 1;
    auto endPage = [&] {
        ListPage& ended = pages.back();
        ended.RuleLeft = x0;
        ended.RuleRight = metrics.PageWidth;
        ended.RuleY = bottom;
        ++page;
        y = 0;
        pages.emplace_back();
    };
    auto draw = [&](const std::string& text, int at) { pages.back().Lines.push_back({x0, at, text}); };
    for (const PrintedListItem& item : list.Items) {
        const int lines = static_cast<int>(item.Lines.size());
        const int kept = std::clamp(item.KeptLines, 0, lines);
        // An item begins the next page when its lines would run below this
        // one; a page break is never made after the last item, so that no
        // empty page ends the printout.
        if (y != 0 && y + kept * h > metrics.PageHeight) endPage();
        if (y == 0) {
            draw(list.TitleLine(page), 0);
            for (int k = 0; k < list.HeadingCount(); ++k) draw(list.Headings[static_cast<std::size_t>(k)], (2 + k) * h);
            y = bottom;
        }
        for (int l = 0; l < lines; ++l) {
            // A line after the kept ones goes on at the top of the next page.
            if (l >= kept && y + h > metrics.PageHeight) endPage();
            draw(item.Lines[static_cast<std::size_t>(l)], y);
            y += h;
        }
    }
    ListPage& last = pages.back();
    last.RuleLeft = x0;
    last.RuleRight = metrics.PageWidth;
    last.RuleY = bottom;
    return pages;
}

std::string ShortenListFileName(const std::string& path, std::size_t width) {
    const std::size_t limit = width + 1;
    auto cut = [limit](std::string text) {
        if (text.size() > limit) text.resize(limit);
        return text;
    };
    if (path.size() <= width) return path;
    constexpr const char* kSeparators = "/\\";
    auto isSeparator = [](char c) { return c == '/' || c == '\\'; };
    const std::size_t lastSeparator = path.find_last_of(kSeparators);
    const std::string name = lastSeparator == std::string::npos ? path : path.substr(lastSeparator + 1);
    if (lastSeparator == std::string::npos) return cut(name);

    // The volume part: the server and share of a network path; else the
    // drive, the root and the first folder.
    std::size_t volumeEnd = std::string::npos;
    if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
        const std::size_t server = path.find_first_of(kSeparators, 2);
        if (server != std::string::npos) volumeEnd = path.find_first_of(kSeparators, server + 1);
    } else {
        std::size_t start = 0;
        if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) start = 2;
        if (start < path.size() && isSeparator(path[start])) ++start;
        volumeEnd = path.find_first_of(kSeparators, start);
    }
    if (volumeEnd == std::string::npos || volumeEnd > lastSeparator) volumeEnd = lastSeparator;
    const std::string volume = path.substr(0, volumeEnd);
    const char separator = path[volumeEnd];
    if (name.size() > width || volume.size() + 5 + name.size() > width) return cut(name);
    // Folders after the volume part drop out from the left until the rest
    // fits; the file name alone (with its separator) always does.
    std::string tail = path.substr(volumeEnd);
    while (volume.size() + 4 + tail.size() > width) tail = tail.substr(tail.find_first_of(kSeparators, 1));
    return cut(volume + separator + "..." + tail);
}

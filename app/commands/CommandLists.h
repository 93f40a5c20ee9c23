// How REMOVE and DELETE read their words and their number lists.
//
// A sub-keyword is matched after trimming and upper-casing: the typed word
// must be a beginning of the keyword (the empty word included), and the
// keywords are tried in the order given, the first match winning.
//
// A number list is made of parameters that are each a number or a range of
// two numbers joined by '-' (a '-' that is not the first character, so "-3"
// is the number -3). Numbers are read in the full 32-bit range (a text beyond
// it reads as the nearest 32-bit bound), so a large number can never wrap
// around onto a small one. Numbers outside 0 .. limit - 1 are skipped; the
// bounds of a range are clamped into that span before it is walked, so a
// huge range costs no more than the span. A range whose first number is
// above its second is empty. The result has every number once, largest
// first, so that removing the entries in that order does not shift the
// numbers still to come, and a number given twice does not remove the entry
// that moved into its place.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The text without leading and trailing blanks and tabs.
std::string TrimBlanks(std::string_view text);

// Index of the first keyword of which word (trimmed, upper-cased) is a
// beginning; -1 when none.
int MatchSubKeyword(std::string_view word, std::initializer_list<const char*> keywords);

// True when word (trimmed, upper-cased) is a beginning of "ALL" (the empty
// word included).
bool IsAllWord(std::string_view word);

// The numbers of the list parameters, each once, largest first. With
// outside, the single numbers that were skipped because they lie outside
// 0 .. limit - 1 are put there (each once, largest first), for the callers
// that report them; the parts of a range outside the span are never listed.
std::vector<std::int32_t> ParseNumberList(std::span<const std::string> parameters, std::int64_t limit,
                                          std::vector<std::int32_t>* outside = nullptr);

// The word classes of frequent words of measures, numbers, dates, ranges, streets and the like,
// searched in order; the first row whose word matches gives the class.
#pragma once

#include <span>
#include <string_view>

struct WordClassEntry {
    std::string_view word;
    std::string_view wordClass;
};

extern const std::span<const WordClassEntry> WordClassTable;

// The class of the first row whose word is one of the two forms; empty when none matches.
std::string_view FindWordClass(std::string_view plainForm, std::string_view singularForm);

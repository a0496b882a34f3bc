// The benchmark text, shared by the in-process and the whole-process benchmarks.
#pragma once

#include <string>

// The measuring sentences in `passes` shuffled passes, five to a paragraph; *words receives the
// number of words.
std::string BenchmarkText(int passes, int* words);
